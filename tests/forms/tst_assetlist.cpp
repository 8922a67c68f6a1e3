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
#include "dzDBGrids.h"
#include "equipment/AssetFindFrm.h"
#include "equipment/AssetFra.h"
#include "equipment/AssetListFrm.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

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
    const auto rec = [&](const char *name) {
        return TRecord::Keyed(desc.table, 0, {{QStringLiteral("Name"), QString::fromUtf8(name)}});
    };
    tree.Add(tree.Add(TTree::Root, rec(parent)), rec(child));
    tree.Add(TTree::Root, rec(other));
    TTreeSet set(desc);
    set.SaveTree(tree);
}

void addEquipment(int id, const char *code, int cata, int dept)
{
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo, CataId, UseDeptId, Addman, AddTime) "
                                "values (:Id, :Code, '设备', 'X1', :Cata, :Dept, 'op01', :At)"),
                 {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QString::fromLatin1(code)),
                  DBParam(QStringLiteral("Cata"), cata), DBParam(QStringLiteral("Dept"), dept),
                  DBParam(QStringLiteral("At"), QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)))});
}

QStringList itemTexts(QTreeWidget *tree)
{
    QStringList out;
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
};

void TestAssetList::treesChooseTheSubtreeUnderTheRestriction()
{
    {
        TAssetListFrm list;
        // It opens on the first catalog node: the machine tools with their lathes.
        QCOMPARE(list.CataTree1->currentItem()->text(0), QStringLiteral("机床"));
        QCOMPARE(rows(list), 3);
        QCOMPARE(list.StatusText(1), QStringLiteral("1 / 3"));
        list.NavTabs1->setCurrentIndex(1);
        QCOMPARE(itemTexts(list.DeptTree1), (QStringList{QStringLiteral("一车间"), QStringLiteral("装配组"),
                                                         QStringLiteral("二车间")}));
        list.DeptTree1->setCurrentItem(list.DeptTree1->topLevelItem(0));
        QCOMPARE(rows(list), 2); // the workshop and its group
    }
    // A prefix: every node still shows, only permitted equipment is listed.
    CurrentCodeRight().IsFree = false;
    CurrentCodeRight().Prefix = QStringLiteral("A-");
    TAssetListFrm list;
    QCOMPARE(itemTexts(list.CataTree1).size(), 3);
    QCOMPARE(rows(list), 2);
    list.ShowCatalog(QString());
    QCOMPARE(rows(list), 3);
}

void TestAssetList::statusAndDossierFollowTheRow()
{
    TAssetListFrm list;
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 2);
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 设备 X1 装配组"));
    QCOMPARE(list.StatusText(1), QStringLiteral("2 / 3"));
    QCOMPARE(list.StatusText(2), QStringLiteral("op01"));
    QCOMPARE(list.StatusText(3), QStringLiteral("创建日期: 2026-03-04 08:09:10"));
    QCOMPARE(list.Dossier()->Asset().Id, 2);
    QVERIFY(!list.Dossier()->lblNone1->isVisibleTo(&list));
    // The model is left out for an operator who may not see it.
    CurrentCodeRight().PartnoVisible = false;
    list.Refresh();
    QCOMPARE(list.Assets()->AsData().Id, 2);
    QCOMPARE(list.StatusText(0), QStringLiteral("A-2 设备 装配组"));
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
    list.edtKeyword1->setText(QStringLiteral("A-2"));
    QCOMPARE(rows(list), 1);
    list.edtKeyword1->clear();
    QCOMPARE(rows(list), 3);
    list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 1);
    prompts->answer(QMessageBox::Ok);
    list.DeleteClick();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    QCOMPARE(rows(list), 2);
    QVERIFY(!list.Assets()->DataSet()->Locate(QStringLiteral("Id"), 5));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equipments where Id=1")).toInt(), 0);
    // Deleting needs its right.
    SetTestOperator(QStringLiteral(",118,"));
    QVERIFY_THROWS_EXCEPTION(TAbort, list.DeleteClick());
    QCOMPARE(rows(list), 2);
}

void TestAssetList::remindersShowOnlyGroupsWithEquipment()
{
    QList<int> overdue{2, 4};
    AssetReminders::Register({5, QStringLiteral("出租超期未还(%d)"), [&] { return overdue; }});
    AssetReminders::Register({6, QStringLiteral("出租中的所有(%d)"), [] { return QList<int>(); }});
    AssetReminders::Register({1, QStringLiteral("保养提醒本月(%d)"), [] { return QList<int>{3}; }});
    TAssetListFrm list;
    list.NavTabs1->setCurrentIndex(2);
    QCOMPARE(itemTexts(list.ReminderTree1),
             (QStringList{QStringLiteral("保养提醒本月(1)"), QStringLiteral("出租超期未还(2)")}));
    list.ReminderTree1->setCurrentItem(list.ReminderTree1->topLevelItem(1));
    QCOMPARE(rows(list), 2);
    overdue = {4};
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
    QCOMPARE(rows(list), 1);
    QCOMPARE(list.Assets()->AsData().Id, 3);
}

QTEST_MAIN(TestAssetList)
#include "tst_assetlist.moc"
