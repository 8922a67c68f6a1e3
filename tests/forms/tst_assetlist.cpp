// The equipment list: the catalog and department trees choose the rows, reminder groups show only
// when they hold equipment, the keyword narrows rows in memory, deleting drops the row, and the
// status bar and the dossier follow the focused row.

#include "AssetReminders.h"
#include "Assets.h"
#include "ClassTrees.h"
#include "CodeRights.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzEdit.h"
#include "equipment/AssetFindFrm.h"
#include "equipment/AssetFra.h"
#include "equipment/AssetListFrm.h"
#include "equipment/AssetEditFrm.h"
#include "Errors.h"
#include "Facade.h"
#include "equipment/AssetSections.h"
#include "Attachments.h"

#include <QMenu>
#include <QToolBar>
#include <QStatusBar>
#include <QMdiArea>

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// Checks the equipment list window and its compact variant against a test database. init seeds a
// catalog tree and a department tree, four pieces of equipment spread across their nodes, a free
// code restriction and an operator. Choosing a tree node, a reminder group or a find result
// reloads the rows. The keyword box and deletes then work on that loaded set, and the status texts
// and the dossier follow the current row. Menu contents depend on what the main object and the
// static StatWindow hook register, so the tests that set the hook reset it with a scope guard.
// Reminder registrations are cleared before and after each test.
PD_DB_TEST

namespace {
TDatabase &db()
{
    return TDatabase::Instance();
}

// 机床 (车床), 泵: catalog ids 1, 2, 3; departments 一车间 (装配组), 二车间: ids 1, 2, 3.
void storeTree(const TTreeDesc &desc, const char *parent, const char *child, const char *other)
{
    TTree tree;
    // Each node is a keyed record of the tree's table with id 0 and only a name, so the ids come
    // from SaveTree.
    const auto rec = [&](const char *name) {
        return TRecord::Keyed(desc.table, 0, {{QStringLiteral("Name"), QString::fromUtf8(name)}});
    };
    // The inner Add returns the parent's node, under which the child is added.
    tree.Add(tree.Add(TTree::Root, rec(parent)), rec(child));
    tree.Add(TTree::Root, rec(other));
    TTreeSet set(desc);
    set.SaveTree(tree);
}

void addEquipment(int id, const char *code, int cata, int dept)
{
    // Every row shares the name 设备, model X1, adder op01 and a stamp of 2026-03-04 08:09:10, which
    // the status bar checks read back; only the code, catalog and department vary. Equipment 1 to
    // 4 sit in catalogs 1, 2, 2, 3 and departments 1, 2, 3, 3.
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo, CataId, UseDeptId, Addman, AddTime) "
                                "values (:Id, :Code, '设备', 'X1', :Cata, :Dept, 'op01', :At)"),
                 {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QString::fromLatin1(code)),
                  DBParam(QStringLiteral("Cata"), cata), DBParam(QStringLiteral("Dept"), dept),
                  DBParam(QStringLiteral("At"), QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)))});
}

// The captions of a menu's items as the user sees them (hidden ones and separators left out).
QStringList shownItems(QMenu *menu)
{
    // Menus filled when they are about to show are populated first, so the captions reflect what
    // is registered at the time of the call.
    Q_EMIT menu->aboutToShow();
    QStringList out;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            out << a->text();
    return out;
}

QMenu *subMenu(QMenu *menu, const QString &title)
{
    // Returns the first submenu whose caption matches, or null when there is none.
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

QStringList itemTexts(QTreeWidget *tree)
{
    QStringList out;
    // Walks every item depth-first, so children follow their parent.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << (*it)->text(0);
    return out;
}
} // namespace

class TestAssetList : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    // Counts the rows the list has loaded, not the rows in the table.
    int rows(TAssetListFrm &list) { return list.Assets()->DataSet()->RecordCount(); }

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>();
        storeTree(EquiCatas::Tree(), "机床", "车床", "泵");
        storeTree(Departments::Tree(), "一车间", "装配组", "二车间");
        addEquipment(1, "A-1", 1, 1);
        addEquipment(2, "A-2", 2, 2);
        addEquipment(3, "B-3", 2, 3);
        addEquipment(4, "A-4", 3, 3);
        // The same free restriction with every fact visible, reset from a default so no earlier
        // prefix remains.
        TCodeRightData &r = CurrentCodeRight();
        r = TCodeRightData();
        r.IsFree = true;
        r.ValueVisible = r.PartnoVisible = r.FactoryVisible = true;
        SetTestOperator(QStringLiteral(",118,119,120,"));
        AssetReminders::Clear();
    }
    void cleanup()
    {
        AssetReminders::Clear();
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }
    void treesChooseTheSubtreeUnderTheRestriction();
    void statusAndDossierFollowTheRow();
    void keywordNarrowsInMemoryAndDeleteDropsTheRow();
    void remindersShowOnlyGroupsWithEquipment();
    void findDialogStartsEmptyAndWritesWhatItShows();
    void findDialogBoxesTakeNoMoreThanTheirCriteriaHold();
    void menusOfferWhatIsRegistered_data();
    void menusOfferWhatIsRegistered();
    void printDropDownListsTheGroupsTemplates();
    void statisticsAndImportCheckTheirRights();
    void cardFromTheListWalksItsRowsAndEmptiesPastTheLast();
    void panelFollowsTheCardsSaveAndTreesWhatTheListShows();
    void dossierSectionsShowTheEquipmentsRows();
    void compactListOpensOnItsOpenersCriteria();
};

void TestAssetList::treesChooseTheSubtreeUnderTheRestriction()
{
    {
        TAssetListFrm list;
        // It opens on the first catalog node: the machine tools with their lathes.
        QCOMPARE(list.CataTree1->currentItem()->text(0), QStringLiteral("机床"));
        // 机床 includes its child 车床, so catalogs 1 and 2 give equipment 1, 2 and 3.
        QCOMPARE(rows(list), 3);
        // The second status text shows the current row's position among the rows, here the first
        // of three.
        QCOMPARE(list.StatusText(1), QStringLiteral("1 / 3"));
        list.NavTabs1->setCurrentIndex(1);
        QCOMPARE(itemTexts(list.DeptTree1), (QStringList{QStringLiteral("一车间"), QStringLiteral("装配组"),
                                                         QStringLiteral("二车间")}));
        list.DeptTree1->setCurrentItem(list.DeptTree1->topLevelItem(0));
        // Department 1 with its group, department 2, gives equipment 1 and 2.
        QCOMPARE(rows(list), 2); // the workshop and its group
    }
    // A prefix: every node still shows, only permitted equipment is listed.
    CurrentCodeRight().IsFree = false;
    CurrentCodeRight().Prefix = QStringLiteral("A-");
    TAssetListFrm list;
    // All three catalog nodes remain.
    QCOMPARE(itemTexts(list.CataTree1).size(), 3);
    // Under 机床 only A-1 and A-2 pass the prefix; B-3 is left out.
    QCOMPARE(rows(list), 2);
    // An empty catalog code lists every catalog: A-1, A-2 and A-4.
    list.ShowCatalog(QString());
    QCOMPARE(rows(list), 3);
}

void TestAssetList::statusAndDossierFollowTheRow()
{
    TAssetListFrm list;
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    // The status texts are code, name, model and department; position; adder; and creation stamp,
    // all for the current row, equipment 2 in department 2.
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 设备 X1 装配组"));
    QCOMPARE(list.StatusText(1), QStringLiteral("2 / 3"));
    QCOMPARE(list.StatusText(2), QStringLiteral("op01"));
    QCOMPARE(list.StatusText(3), QStringLiteral("创建日期: 2026-03-04 08:09:10"));
    // The dossier follows the same row and hides its "nothing selected" label.
    QCOMPARE(list.Dossier()->Asset().Id, 2);
    QVERIFY(!list.Dossier()->lblNone1->isVisibleTo(&list));
    // The model is left out for an operator who may not see it.
    CurrentCodeRight().PartnoVisible = false;
    // Refresh reads the rows again and returns to equipment 2.
    list.Refresh();
    QCOMPARE(list.Assets()->AsData().Id, 2);
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 设备 装配组"));
    // An empty id list leaves no rows, an empty position text and a dossier on id 0.
    list.ShowAssets({});
    QCOMPARE(rows(list), 0);
    QCOMPARE(list.StatusText(1), QString());
    QCOMPARE(list.Dossier()->Asset().Id, 0);
}

void TestAssetList::keywordNarrowsInMemoryAndDeleteDropsTheRow()
{
    TScriptedPromptsGuard prompts;
    TAssetListFrm list;
    // Rows added elsewhere meanwhile are not read again by either.
    addEquipment(5, "A-5", 1, 1);
    // A-5 was added after loading; filtering and clearing work only on the three loaded rows.
    list.edtKeyword1->setText(QStringLiteral("A-2"));
    QCOMPARE(rows(list), 1);
    list.edtKeyword1->clear();
    QCOMPARE(rows(list), 3);
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 1);
    prompts->answer(QMessageBox::Ok);
    // The confirmed delete drops the row from the loaded set and removes equipment 1 from the
    // table.
    list.DeleteClick();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    QCOMPARE(rows(list), 2);
    QVERIFY(!list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 5));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equipments where Id=1")).toInt(), 0);
    // Deleting needs its right.
    SetTestOperator(QStringLiteral(",118,"));
    // DeleteClick throws TAbort when the operator holds only 118, and the rows stay as they were.
    QVERIFY_THROWS_EXCEPTION(TAbort, list.DeleteClick());
    QCOMPARE(rows(list), 2);
}

void TestAssetList::remindersShowOnlyGroupsWithEquipment()
{
    // Captured by reference, so changing it changes what the next BuildReminders counts.
    QList<int> overdue{2, 4};
    // Each group has a number, a caption whose %d takes the count, and a supplier of equipment
    // ids.
    AssetReminders::Register({5, QStringLiteral("出租超期未还(%d)"), [&] { return overdue; }});
    AssetReminders::Register({6, QStringLiteral("出租中的所有(%d)"), [] { return QList<int>(); }});
    AssetReminders::Register({1, QStringLiteral("保养提醒本月(%d)"), [] { return QList<int>{3}; }});
    TAssetListFrm list;
    list.NavTabs1->setCurrentIndex(2);
    // Group 6 is empty and is left out; the groups were registered as 5, 6, 1 but show as 1 then
    // 5.
    QCOMPARE(itemTexts(list.ReminderTree1),
             (QStringList{QStringLiteral("保养提醒本月(1)"), QStringLiteral("出租超期未还(2)")}));
    list.ReminderTree1->setCurrentItem(list.ReminderTree1->topLevelItem(1));
    // The overdue group lists equipment 2 and 4.
    QCOMPARE(rows(list), 2);
    overdue = {4};
    // BuildReminders calls the suppliers again, so the caption's count drops to 1.
    list.BuildReminders();
    QCOMPARE(itemTexts(list.ReminderTree1).last(), QStringLiteral("出租超期未还(1)"));
}

void TestAssetList::findDialogStartsEmptyAndWritesWhatItShows()
{
    TScriptedPromptsGuard prompts;
    TAssetListFrm list;
    TAssetWhere *where = list.Assets()->Where();
    where->Set(QStringLiteral("Code"), QStringLiteral("A-"));
    where->AssetIds = {1, 2, 3};
    bool openedEmpty = false;
    prompts->onDialog<TAssetFindFrm>([&](TAssetFindFrm &dialog) -> int {
        // It opens empty, whatever the criteria hold.
        openedEmpty = dialog.edtCode1->text().isEmpty();
        // The padded name is stored trimmed, as 设备.
        dialog.edtEqiName1->setText(QStringLiteral(" 设备 "));
        dialog.edtKeyword1->setText(QStringLiteral("B-"));
        dialog.OkBtn1->click();
        return dialog.result();
    });
    QVERIFY(list.FindClick());
    QVERIFY(openedEmpty);
    // The code it showed empty is cleared; the reminder's equipment stay.
    QVERIFY(where->FieldByName(QStringLiteral("Code"))->IsNull());
    QCOMPARE(where->FieldByName(QStringLiteral("EqiName"))->AsString(), QStringLiteral("设备"));
    QCOMPARE(where->AssetIds, (QList<int>{1, 2, 3}));
    // Keyword B- within ids 1, 2 and 3 leaves only B-3, equipment 3; the cleared code criterion no
    // longer excludes it.
    QCOMPARE(rows(list), 1);
    QCOMPARE(list.Assets()->AsData().Id, 3);
}

void TestAssetList::findDialogBoxesTakeNoMoreThanTheirCriteriaHold()
{
    // A pasted 100 KB text: the boxes keep what their criteria hold, the search runs and finds
    // nothing, and no message is shown (on SQLite a pattern that long was a statement error).
    TScriptedPromptsGuard prompts;
    TAssetListFrm list;
    TAssetWhere *where = list.Assets()->Where();
    // 102400 copies of 'A'.
    const QString pasted(100 * 1024, QLatin1Char('A'));
    QList<qsizetype> kept;
    prompts->onDialog<TAssetFindFrm>([&](TAssetFindFrm &dialog) -> int {
        // The keyword, code, maker and fund source boxes each keep 50 characters, and the criteria
        // store the same 50.
        for (QLineEdit *box : {dialog.edtKeyword1, dialog.edtCode1, dialog.edtManufactory1,
                               dialog.cbxFundSource1->lineEdit()}) {
            box->setText(pasted);
            kept << box->text().size();
        }
        dialog.OkBtn1->click();
        return dialog.result();
    });
    QVERIFY(list.FindClick());
    QCOMPARE(kept, (QList<qsizetype>{50, 50, 50, 50}));
    for (const char *name : {"Keyword", "Code", "Manufactory", "FundSource"})
        QCOMPARE(where->FieldByName(QLatin1String(name))->AsString().size(), 50);
    QCOMPARE(rows(list), 0);
    QCOMPARE(prompts->shown.size(), 0);
}

void TestAssetList::menusOfferWhatIsRegistered_data()
{
    // Each row gives a menu's object name, the operations to register, and the captions expected.
    // "import" and "stat" are markers that the test turns into hooks; any other name is registered
    // with the main object.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("shown");
    const auto S = [](const char *t) { return QString::fromUtf8(t); };
    QTest::newRow("报表 empty") << S("mnuLedgers1") << QStringList{} << QStringList{};
    // The captions follow the menu's own order, not the registration order: the running list shows
    // before the parts.
    QTest::newRow("报表 with the rentals, the fitted parts and the running list")
        << S("mnuLedgers1") << QStringList{S("OpenRentList"), S("OpenEquipartList"), S("OpenRunonList")}
        << QStringList{S("设备租赁台账"), S("运行中的设备"), S("备件与设备")};
    // The view menu's fixed items come first, with a registered ledger added after 刷新.
    QTest::newRow("视图 with a ledger")
        << S("mnuView1") << QStringList{S("OpenMoveList")}
        << QStringList{S("导航栏"), S("工具栏"), S("查找栏"), S("详情栏"), S("状态栏"), S("刷新"),
                       S("设备调拨台账")};
    QTest::newRow("备件 with the master only")
        << S("mnuAssetParts1") << QStringList{S("OpenPartCatalog"), S("EditPart"), S("OpenPartList")}
        << QStringList{S("备件分类"), S("备件登记"), S("备件资料")};
    // The inbound bill and its lines appear together as one 备件入库 item, which the test opens as a
    // submenu.
    QTest::newRow("备件 with the inbound bills")
        << S("mnuAssetParts1") << QStringList{S("OpenPartList"), S("EditPartin"), S("OpenPartinLines")}
        << QStringList{S("备件资料"), S("备件入库")};
    QTest::newRow("编辑 without the import wizard and the statistics")
        << S("mnuEdit1") << QStringList{}
        << QStringList{S("添加"), S("查找"), S("打印"), S("删除")};
    // Import and statistics take fixed places among the edit items.
    QTest::newRow("编辑 with them")
        << S("mnuEdit1") << QStringList{S("import"), S("stat")}
        << QStringList{S("添加"), S("从Excel导入..."), S("查找"), S("打印"), S("统计"), S("删除")};
    QTest::newRow("其他 with them") << S("mnuOther1") << QStringList{S("import"), S("stat")}
                                    << QStringList{S("统计"), S("从Excel导入...")};
}

void TestAssetList::menusOfferWhatIsRegistered()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, registered);
    QFETCH(QStringList, shown);
    TMain main;
    // The hook is static, so it is reset even when a check fails, so it cannot leak into later
    // tests.
    const auto statGuard = qScopeGuard([] { TAssetListFrm::StatWindow() = nullptr; });
    TAssetListFrm list;
    for (const QString &operation : registered) {
        // Registration happens after the list is built, so each menu has to collect its items when
        // shown, which shownItems triggers.
        if (operation == QLatin1String("import"))
            main.ImportAssets = [](QWidget *) { return false; };
        else if (operation == QLatin1String("stat"))
            TAssetListFrm::StatWindow() = [](TAssetSet *, QWidget *) {};
        else
            main.Register(operation, [] {});
    }
    auto *m = list.findChild<QMenu *>(menu);
    QVERIFY(m);
    QCOMPARE(shownItems(m), shown);
    // The menus the main window merges, and the tool bar's drop-downs.
    for (QMenu *merged : {list.mnuEdit1, list.mnuView1, list.mnuParts1})
        QCOMPARE(merged->property("GroupIndex").toInt(), 1);
    // The parts menu carries an accelerator in its title.
    QCOMPARE(list.mnuParts1->title(), QStringLiteral("备件(&B)"));
    QCOMPARE(list.actLedger1->menu(), list.mnuLedgers1);
    if (menu == QLatin1String("mnuAssetParts1") && registered.contains(QStringLiteral("EditPartin")))
        QCOMPARE(shownItems(subMenu(m, QStringLiteral("备件入库"))),
                 (QStringList{QStringLiteral("备件入库单"), QStringLiteral("备件入库明细表")}));
    // The parts menu is hidden while it has nothing to offer.
    if (registered.isEmpty())
        QVERIFY(!list.mnuParts1->menuAction()->isVisible());
}

void TestAssetList::printDropDownListsTheGroupsTemplates()
{
    // Only group 1's templates are listed; the template of group 141 is left out, and the design
    // item comes first.
    db().ExecSQL(QStringLiteral("insert into report (Id, GrpId, Title) values (1, 1, '设备卡片'), "
                                "(2, 1, '台账'), (3, 141, '别的组')"));
    TAssetListFrm list;
    const QStringList expected{QStringLiteral("打印设计..."), QStringLiteral("台账"), QStringLiteral("设备卡片")};
    QCOMPARE(shownItems(list.mnuPrint1), expected);
    // Read again each time it opens, and the edit menu's copy alike.
    db().ExecSQL(QStringLiteral("delete from report where Id=2"));
    QCOMPARE(shownItems(list.mnuPrint1), (QStringList{QStringLiteral("打印设计..."), QStringLiteral("设备卡片")}));
    QCOMPARE(shownItems(subMenu(list.mnuEdit1, QStringLiteral("打印"))),
             (QStringList{QStringLiteral("打印设计..."), QStringLiteral("设备卡片")}));
    // Printing needs its right.
    TScriptedPromptsGuard prompts;
    // Triggering a template throws TAbort, with the denial for 10002, because the operator does
    // not hold it.
    QVERIFY_THROWS_EXCEPTION(TAbort, list.mnuPrint1->actions().last()->trigger());
    QCOMPARE(prompts->lastText(), DeniedText(10002));
}

void TestAssetList::statisticsAndImportCheckTheirRights()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    int imported = 0;
    // Counts calls and adds A-5 in catalog 1, so a refresh after the import is visible.
    main.ImportAssets = [&](QWidget *) {
        ++imported;
        addEquipment(5, "A-5", 1, 1);
        return true;
    };
    TAssetSet *seen = nullptr;
    // Records the set it is handed and moves it to the last row, so the test can check that the
    // list returns to its own row.
    TAssetListFrm::StatWindow() = [&](TAssetSet *assets, QWidget *) {
        seen = assets;
        assets->DataSet()->Last(); // the window reads every row
    };
    const auto statGuard = qScopeGuard([] { TAssetListFrm::StatWindow() = nullptr; });
    TAssetListFrm list;
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    // The initial operator holds neither right, so both throw TAbort; the import's denial is the
    // last message shown and nothing is imported.
    QVERIFY_THROWS_EXCEPTION(TAbort, list.StatClick());
    QVERIFY_THROWS_EXCEPTION(TAbort, list.ImportClick());
    QCOMPARE(prompts->lastText(), DeniedText(TAssetListFrm::ImportRight));
    QCOMPARE(imported, 0);
    SetTestOperator(QStringLiteral(",109,121,"));
    list.StatClick();
    QCOMPARE(seen, list.Assets());
    QCOMPARE(list.Assets()->AsData().Id, 2); // the list is back on its row
    QVERIFY(list.ImportClick());
    QCOMPARE(imported, 1);
    // A-5 is in catalog 1, under the open 机床 node, so the refreshed list has four rows and stays
    // on equipment 2.
    QCOMPARE(rows(list), 4); // refreshed
    QCOMPARE(list.Assets()->AsData().Id, 2);
}

void TestAssetList::cardFromTheListWalksItsRowsAndEmptiesPastTheLast()
{
    TAssetListFrm list;
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    list.OpenClick();
    // The card may be a child of the list or a top-level window, so both places are searched.
    auto *card = list.findChild<TAssetEditFrm *>();
    if (!card)
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((card = qobject_cast<TAssetEditFrm *>(w)))
                break;
    QVERIFY(card);
    QCOMPARE(card->CurrentId(), 2);
    card->NextClick(); // the list's next row: 4 is in another catalog node
    QCOMPARE(card->CurrentId(), 3);
    card->NextClick();
    // Stepping past the list's last row empties the card, while the list stays on equipment 3.
    QCOMPARE(card->Mode(), TRecordEditFrm::Empty);
    QCOMPARE(list.Assets()->AsData().Id, 3); // the list stays on its last row
    card->close();
}

void TestAssetList::panelFollowsTheCardsSaveAndTreesWhatTheListShows()
{
    TScriptedPromptsGuard prompts;
    TAssetListFrm list;
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 设备 X1 装配组"));
    list.OpenClick();
    TAssetEditFrm *card = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((card = qobject_cast<TAssetEditFrm *>(w)))
            break;
    QVERIFY(card);
    // Clears the name and types the new one key by key, as a user would.
    card->edtEqiName1->selectAll();
    QTest::keyClick(card->edtEqiName1, Qt::Key_Delete);
    for (const QChar c : QStringLiteral("摇臂钻床"))
        QTest::sendKeyEvent(QTest::Click, card->edtEqiName1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QVERIFY(card->OkClick());
    card->close();
    // The row, the status bar and the dossier's facts show the saved equipment at once.
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 摇臂钻床 X1 装配组"));
    QCOMPARE(list.Dossier()->Asset().EqiName, QStringLiteral("摇臂钻床"));
    // The 基本 section's box named 设备名称 also shows the new name.
    QWidget *basic = list.Dossier()->SectionView(QStringLiteral("基本"));
    QVERIFY(basic);
    QCOMPARE(basic->findChild<QLineEdit *>(QStringLiteral("设备名称"))->text(), QStringLiteral("摇臂钻床"));

    // A department chosen: the catalog tree no longer describes the list.
    list.NavTabs1->setCurrentIndex(1);
    // 二车间 holds equipment 3 and 4.
    list.DeptTree1->setCurrentItem(list.DeptTree1->topLevelItem(1));
    QCOMPARE(rows(list), 2);
    QVERIFY(!list.CataTree1->currentItem() && list.CataTree1->selectedItems().isEmpty());
    // Found rows answer the dialog, no node: no tree keeps a highlight, and a click on the node
    // that was highlighted chooses it again.
    prompts->onDialog<TAssetFindFrm>([](TAssetFindFrm &dialog) -> int {
        // The keyword A- across all equipment finds A-1, A-2 and A-4.
        dialog.edtKeyword1->setText(QStringLiteral("A-"));
        dialog.OkBtn1->click();
        return dialog.result();
    });
    QVERIFY(list.FindClick());
    QCOMPARE(rows(list), 3);
    QVERIFY(!list.DeptTree1->currentItem() && list.DeptTree1->selectedItems().isEmpty());
    // Because no item is current after the find, setting 二车间 again counts as a change and reloads
    // its two rows.
    list.DeptTree1->setCurrentItem(list.DeptTree1->topLevelItem(1));
    QCOMPARE(rows(list), 2);
    // A node chosen in code highlights itself.
    list.ShowCatalog(QStringLiteral("1."));
    QCOMPARE(list.CataTree1->currentItem()->text(0), QStringLiteral("机床"));
    QVERIFY(!list.DeptTree1->currentItem());
}

void TestAssetList::dossierSectionsShowTheEquipmentsRows()
{
    // Registers the attachment sections that the dossier's section captions refer to.
    AssetSections::RegisterAttachments();
    db().ExecSQL(QStringLiteral("insert into accessories (Id, EqiId, ProductName) values (1, 1, '油泵'), "
                                "(2, 2, '电机'), (3, 2, '皮带')"));
    db().ExecSQL(QStringLiteral("insert into eqievents (Id, EqiId, EvnDate, Details) values (1, 2, :D, '大修')"),
                 {DBParam(QStringLiteral("D"), QDateTime(QDate(2026, 1, 5), QTime(0, 0)))});
    db().ExecSQL(QStringLiteral("insert into eqifile (Id, EqiId, Subject, FileName, Handman) values "
                                "(1, 1, 'a.pdf', 'a.pdf', 'op01')"));
    db().ExecSQL(QStringLiteral("insert into parts (Id, Code, Name) values (1, 'P-1', '轴承')"));
    db().ExecSQL(QStringLiteral("insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 2, 1, 2)"));
    TScriptedPromptsGuard prompts;
    TAssetListFrm list;
    TAssetFra *dossier = list.Dossier();
    QCOMPARE(dossier->Tabs1->tabText(0), QStringLiteral("资料"));
    // Returns -1 when the section cannot be shown, 0 when its grid has no active data, and
    // otherwise the number of loaded rows.
    auto sectionRows = [&](const char *caption) {
        if (!dossier->ShowSection(QString::fromUtf8(caption)))
            return -1;
        auto *view = qobject_cast<TAssetSectionView *>(dossier->SectionView(QString::fromUtf8(caption)));
        TDataSet *ds = view && view->Grid() ? view->Grid()->DataSet() : nullptr;
        return ds && ds->Active() ? ds->RecordCount() : 0;
    };
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 1);
    // Equipment 1 has one accessory and one document and no parts; equipment 2 has two
    // accessories, no document and one part.
    QCOMPARE(sectionRows("附件"), 1);
    QCOMPARE(sectionRows("文档"), 1);
    QCOMPARE(sectionRows("备件"), 0);
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    QCOMPARE(sectionRows("附件"), 2);
    QCOMPARE(sectionRows("文档"), 0);
    QCOMPARE(sectionRows("备件"), 1);
    // The events show to an operator who may read them.
    QCOMPARE(sectionRows("记事"), 0);
    SetTestOperator(QStringLiteral(",118,119,120,136,"));
    // Stepping to equipment 1 and back to 2 changes the row, so the sections reload under the new
    // operator.
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 1);
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    QCOMPARE(sectionRows("记事"), 1);
    // Deleting an accessory asks first and needs the right; the section's list follows.
    sectionRows("附件");
    auto *view = qobject_cast<TAssetSectionView *>(dossier->SectionView(QStringLiteral("附件")));
    prompts->answer(QMessageBox::Ok);
    // The confirmed delete removes one of equipment 2's two accessories from the grid and the
    // table.
    view->findChild<QPushButton *>(QStringLiteral("btnDelete1"))->click();
    QCOMPARE(view->Grid()->DataSet()->RecordCount(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from accessories where EqiId=2")).toInt(), 1);
    SetTestOperator(QStringLiteral(",118,"));
    // Without 120 the click shows the denial for 120 and leaves the grid as it was.
    view->findChild<QPushButton *>(QStringLiteral("btnDelete1"))->click();
    QCOMPARE(prompts->lastText(), DeniedText(120));
    QCOMPARE(view->Grid()->DataSet()->RecordCount(), 1);
}

void TestAssetList::compactListOpensOnItsOpenersCriteria()
{
    TAssetWhere criteria;
    // Code A-, an empty kind list and the ids {1} are handed to the compact list.
    criteria.Set(QStringLiteral("Code"), QStringLiteral("A-"));
    criteria.Kinds = QStringList{};
    criteria.AssetIds = {1};
    TAssetListXFrm list(criteria);
    QCOMPARE(list.windowTitle(), QStringLiteral("设备台账"));
    QCOMPARE(rows(list), 3); // its code, not the ids
    // The compact list has no dossier, reminder tree, edit menu or ledger menu; it has two
    // navigation tabs and a hidden status bar.
    QVERIFY(!list.Dossier() && !list.ReminderTree1 && !list.mnuEdit1 && !list.mnuLedgers1);
    QCOMPARE(list.NavTabs1->count(), 2);
    QVERIFY(!list.StatusBar1->isVisibleTo(&list));
    QStringList tools;
    for (QAction *a : list.ToolBar1->actions())
        if (!a->isSeparator())
            tools << a->text();
    QCOMPARE(tools, (QStringList{QStringLiteral("导航"), QStringLiteral("添加"), QStringLiteral("打开"),
                                 QStringLiteral("删除"), QStringLiteral("打印"), QStringLiteral("其他"),
                                 QStringLiteral(" 退出 ")}));
    // Clears the department tree's current item first, so that setting 二车间 below counts as a
    // change.
    list.DeptTree1->setCurrentItem(nullptr);
    list.NavTabs1->setCurrentIndex(1);
    list.DeptTree1->setCurrentItem(list.DeptTree1->topLevelItem(1));
    // 二车间's two rows include B-3, so the chosen node replaces the opener's code criterion.
    QCOMPARE(rows(list), 2);
}

QTEST_MAIN(TestAssetList)
#include "tst_assetlist.moc"
