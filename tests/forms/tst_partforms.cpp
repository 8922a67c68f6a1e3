// The spare-part windows: the picker narrowing its rows as the user types, the part card's new,
// save, steps and refused deletion, the parts list's category tree, and what the module gives the
// facade. Offscreen, with scripted prompts.

#include "Facade.h"
#include "Modules.h"
#include "Parts.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzEdit.h"
#include "dzPopupMenu.h"
#include "parts/PartEditFrm.h"
#include "parts/PartFindFrm.h"
#include "parts/PartListFrm.h"
#include "parts/PartPickFrm.h"
#include "equipment/TreeFrm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

PD_DB_TEST

namespace {
using S = QString;

TDatabase &db()
{
    return TDatabase::Instance();
}

// Looks up a TdzEdit child by object name. Qt's findChild returns null when no child has that name
// and type, so a misspelt name makes the calling test crash at its first use of the result.
TdzEdit *edit(QWidget &w, const char *name)
{
    return w.findChild<TdzEdit *>(QLatin1String(name));
}

// Types the text as key presses (Chinese included, which QTest::keyClicks cannot).
void type(QWidget *w, const QString &text)
{
    // One click per character, with Key_unknown and the character as the event text, so widgets
    // get text input through their key handlers. setText would bypass those handlers.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Counts the rows of the grid view's model, which is what the view shows after any filtering.
int shownRows(TCustomDzGrid *grid)
{
    return grid->View()->model()->rowCount();
}
} // namespace

// Each slot runs against a fresh database built in init and dropped in cleanup.
class TestPartForms : public QObject
{
    Q_OBJECT
private:
    // Owns the per-test database. It is reset in cleanup only after the windows built on it are
    // deleted.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();
    void pickerNarrowsTheLoadedRowsAsTheUserTypes();
    void cardNewSaveStepsAndRefusedDeletion();
    void cardToolbarFindAndCategoryShownAtOnce();
    void listTreeSetsTheCriteria();
    void panelSearchReachesEveryPart();
    void finderReplacesTheCriteriaAndTheListDeletes();
    void moduleFillsTheFacade();
};

void TestPartForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // Categories link through SlfId and PrtId, not Id. Category 11 has PrtId 1, which is category
    // 10's SlfId, so 11 sits under 10. Categories 10 and 12 (PrtId 0) are the two top-level ones.
    db().ExecSQL(S("insert into partscata (Id, Code, Name, SlfId, PrtId) values (10, '1.', '轴承', "
                   "1, 0), (11, '1.2.', '滚珠轴承', 2, 1), (12, '3.', '皮带', 3, 0)"));
    // Parts 1 to 3 have a category and part 4 has none. So "classified" gives three rows,
    // "unclassified" gives one, and "all" gives four.
    db().ExecSQL(
        S("insert into parts (Id, Code, Name, Partno, CataId, LifeMonth, MinQty) values "
          "(1, 'BJ-1', '深沟球轴承', '6204', 11, 1, 5), (2, 'BJ-2', '圆锥滚子轴承', '30205', "
          "10, 1, 0), (3, 'BJ-3', 'V带', 'A1000', 12, 1, 0), (4, 'BJ-4', '密封圈', "
          "'O-50', null, 1, 0)"));
    // Only part 1 has a stock row. Its stock of 2 is under its MinQty of 5, and it has 4 on order.
    // That makes part 1 the single row for both BelowLimit and OnOrder in the tests below.
    db().ExecSQL(S("insert into partstock (PartId, StockQty, BuyingQty) values (1, 2, 4)"));
    db().ExecSQL(S("update parts set F1=3 where Id=2"));
    db().ExecSQL(S("update parts set F1=0 where Id=3"));
}

void TestPartForms::cleanup()
{
    // Pointers are gathered first and deleted afterwards, because deleting one window may delete
    // another. QPointer then turns null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TPartEditFrm *>(w) || qobject_cast<TPartListFrm *>(w))
            windows << w;
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    // The operator set by a test is cleared so the next test starts without one.
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestPartForms::pickerNarrowsTheLoadedRowsAsTheUserTypes()
{
    TScriptedPromptsGuard prompts;
    // The picker is built with part 3 as the caller's current part.
    TPartPickFrm picker(nullptr, 3);
    QCOMPARE(picker.windowTitle(), S("请选择备件"));
    QCOMPARE(picker.Selected().Id(), 3); // opened on the caller's part
    // All four parts are loaded, whatever their category.
    QCOMPARE(shownRows(picker.Grid1), 4);
    // A part below its lower limit is written in red; an empty user field colours nothing.
    QList<bool> red;
    // Each row is drawn into a TCellDraw without painting, so its text colour can be read. Only
    // row 0 comes out red: part 1, with 2 in stock against a minimum of 5.
    for (int row = 0; row < 4; ++row) {
        TCellDraw cell;
        cell.Row = row;
        picker.Grid1->DrawCell(cell);
        red << (cell.TextColor == QColor(192, 0, 0));
    }
    QCOMPARE(red, (QList<bool>{true, false, false, false}));
    // "轴承" occurs in the names of parts 1 and 2 only.
    type(picker.edtSearch1, S("轴承"));
    QCOMPARE(shownRows(picker.Grid1), 2);
    // "o-5" matches only part 4's number "O-50". The selection follows the single remaining row.
    picker.edtSearch1->setText(S("o-5")); // any text column, letters in any case
    QCOMPARE(shownRows(picker.Grid1), 1);
    QCOMPARE(picker.Selected().Id(), 4);
    picker.edtSearch1->setText(S("%")); // typed text is never a pattern
    QCOMPARE(shownRows(picker.Grid1), 0);
    // An empty filter shows all four rows again.
    picker.edtSearch1->clear();
    QCOMPARE(shownRows(picker.Grid1), 4);

    // "库存" reads again, and the typed filter still applies.
    picker.cbbStock1->setCurrentIndex(picker.cbbStock1->findData(int(Parts::OnOrder)));
    // Only part 1 has a quantity on order.
    QCOMPARE(shownRows(picker.Grid1), 1);
    picker.cbbStock1->setCurrentIndex(picker.cbbStock1->findData(int(Parts::AnyStock)));
    // With the stock choice back to AnyStock, the code BJ-2 leaves part 2 alone.
    picker.edtSearch1->setText(S("BJ-2"));
    QCOMPARE(shownRows(picker.Grid1), 1);

    // The caller's refusal keeps the picker open; its consent closes it.
    bool accept = false;
    // OnSelect receives the selected record; its result decides whether the picker closes. Here it
    // consents only when the flag is set and the row is part 2.
    picker.OnSelect = [&](const TRecord &part) {
        return accept && part.AsString(S("Name")) == S("圆锥滚子轴承");
    };
    // The first click is refused while the flag is false, so the dialog's result stays short of
    // Accepted.
    picker.OkBtn1->click();
    QVERIFY(picker.result() != QDialog::Accepted);
    accept = true;
    picker.OkBtn1->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
}

void TestPartForms::cardNewSaveStepsAndRefusedDeletion()
{
    TScriptedPromptsGuard prompts;
    // The card runs under an operator named keeper with the listed rights.
    TOperatorGuard op(S("keeper"), S(",122,123,124,"));
    TPartEditFrm card;
    QCOMPARE(card.windowTitle(), S("备件登记"));
    // Part 1 is loaded. Its category name comes from category 11.
    card.LoadRecord(1);
    QCOMPARE(card.lblNo1->text(), S("NO.1"));
    QCOMPARE(edit(card, "edtCataName")->text(), S("滚珠轴承"));
    // The stock quantity comes from partstock and cannot be edited on the card.
    QVERIFY(edit(card, "edtStockQty")->isReadOnly());

    card.PriorClick(); // the lowest id: nothing happens
    QCOMPARE(card.CurrentId(), 1);
    QCOMPARE(card.Mode(), TRecordEditFrm::Saved);
    // Moving next goes to the following id, 2.
    card.NextClick();
    QCOMPARE(card.CurrentId(), 2);

    // A new record starts with LifeMonth 1, MinQty 0 and no category.
    card.NewClick();
    QCOMPARE(card.Mode(), TRecordEditFrm::Editing);
    QCOMPARE(edit(card, "edtLifeMonth")->text(), S("1"));
    QCOMPARE(edit(card, "edtMinQty")->text(), S("0"));
    QVERIFY(edit(card, "edtCataName")->text().isEmpty());
    QVERIFY(edit(card, "edtF1")->validator()); // numbers only
    // Typed as key presses so the card registers the edits.
    type(edit(card, "edtCode"), S("BJ-9"));
    type(edit(card, "edtName"), S("链条"));
    // OkClick reports success. The new row takes id 5, after the four seeded parts.
    QVERIFY(card.OkClick());
    QCOMPARE(card.Mode(), TRecordEditFrm::Saved);
    QCOMPARE(card.CurrentId(), 5);
    QCOMPARE(card.lblNo1->text(), S("NO.5"));
    QCOMPARE(db().Scalar(S("select Name from parts where Id=5")).toString(), S("链条"));
    QCOMPARE(db().Scalar(S("select LifeMonth from parts where Id=5")).toDouble(), 1.0);

    // A part fitted on equipment stays, and so does the card.
    db().ExecSQL(S("insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 1, 5, 1)"));
    prompts->answer(QMessageBox::Ok);
    card.DeleteClick(); // the refusal is shown by the card
    QVERIFY(prompts->lastText().contains(S("备件已被使用")));
    QCOMPARE(card.CurrentId(), 5);
    QCOMPARE(db().Scalar(S("select count(*) from parts where Id=5")).toInt(), 1);
    db().ExecSQL(S("delete from equiparts"));
    // With the fitting gone, the scripted Ok answers the confirmation and the row is deleted.
    prompts->answer(QMessageBox::Ok);
    card.DeleteClick();
    QCOMPARE(prompts->lastText(), S("\r\n确定要删除备件记录吗?\t"));
    QCOMPARE(db().Scalar(S("select count(*) from parts where Id=5")).toInt(), 0);
}

void TestPartForms::cardToolbarFindAndCategoryShownAtOnce()
{
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(S("keeper"), S(",122,123,124,"));
    TPartEditFrm card;
    QStringList commands;
    // The visible commands are collected in toolbar order. Separators are skipped, and so is the
    // labels button, which moduleFillsTheFacade checks.
    for (QAction *a : card.findChild<QToolBar *>(S("ToolBar1"))->actions())
        if (!a->isSeparator() && a->isVisible() && a != card.btnLabels1)
            commands << a->text();
    QCOMPARE(commands, (QStringList{S("新建"), S("删除"), S("查找"), S("前一个"), S("下一个"),
                                    S("确定"), S("取消"), S("退出")}));

    // "查找": the picked part is shown.
    prompts->onDialog<TPartPickFrm>([](TPartPickFrm &picker) {
        picker.Grid1->DataSet()->Locate(S("Id"), 4);
        picker.OkBtn1->click();
        return picker.result();
    });
    // Part 4 has no category, so the category field is empty after loading it.
    card.btnOpen1->trigger();
    QCOMPARE(card.CurrentId(), 4);
    QVERIFY(edit(card, "edtCataName")->text().isEmpty());

    // A double-click on a category (one with sub-categories too) picks it; 分类 shows it at once.
    prompts->onDialog<TTreeFrm>([](TTreeFrm &dialog) {
        dialog.show();
        const QPoint at = dialog.TreeView1->visualItemRect(dialog.TreeView1->topLevelItem(0)).center();
        QTest::mouseClick(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at);
        return dialog.result();
    });
    // Picking a category puts the card into Editing and fills in the name at once, before any
    // save.
    card.PickCategory();
    QCOMPARE(edit(card, "edtCataName")->text(), S("轴承"));
    QCOMPARE(card.Mode(), TRecordEditFrm::Editing);
    QVERIFY(card.OkClick());
    // The saved CataId is 10, the category picked by the double-click.
    QCOMPARE(db().Scalar(S("select CataId from parts where Id=4")).toInt(), 10);
    QCOMPARE(edit(card, "edtCataName")->text(), S("轴承"));
}

void TestPartForms::listTreeSetsTheCriteria()
{
    TScriptedPromptsGuard prompts;
    // Shown so the tree and grid are laid out as in use.
    TPartListFrm list;
    list.show();
    QCOMPARE(list.windowTitle(), S("备件资料"));
    QCOMPARE(list.TreeView1->currentItem(), list.ClassifiedNode1);
    // The classified parts are parts 1, 2 and 3.
    QCOMPARE(list.Parts()->RecordCount(), 3); // opens on the classified parts
    QCOMPARE(list.ClassifiedNode1->childCount(), 2);
    QTreeWidgetItem *bearings = list.ClassifiedNode1->child(0);
    QCOMPARE(bearings->text(0), S("轴承"));
    QCOMPARE(bearings->child(0)->text(0), S("滚珠轴承"));

    // Expected row counts per node: unclassified gives part 4; all gives four; bearings gives part
    // 2 plus part 1 through sub-category 11, so a category includes its sub-categories; ball
    // bearings gives part 1.
    const QList<std::pair<QTreeWidgetItem *, int>> nodes{
        {list.UnclassifiedNode1, 1}, {list.AllNode1, 4}, {bearings, 2}, {bearings->child(0), 1}};
    for (const auto &[node, rows] : nodes) {
        list.SelectNode(node);
        QCOMPARE(list.Parts()->RecordCount(), rows);
    }
    list.SelectNode(list.AllNode1);
    // Over all parts, BelowLimit leaves only part 1. Find returns the row count.
    list.cbbStock1->setCurrentIndex(list.cbbStock1->findData(int(Parts::BelowLimit)));
    QCOMPARE(list.Find(), 1);

    // The tree is read again with the selected category kept.
    db().ExecSQL(S("insert into partscata (Id, Code, Name, SlfId, PrtId) values (13, '4.', "
                   "'电机', 4, 0)"));
    list.TreeView1->setCurrentItem(bearings);
    list.LoadTree();
    QCOMPARE(list.ClassifiedNode1->childCount(), 3);
    // The kept node is checked by its text after the reload.
    QCOMPARE(list.TreeView1->currentItem()->text(0), S("轴承"));
}

void TestPartForms::panelSearchReachesEveryPart()
{
    TScriptedPromptsGuard prompts;
    TPartListFrm list;
    list.show();
    QCOMPARE(list.TreeView1->currentItem(), list.ClassifiedNode1);
    // The keyword finds the unclassified seal the "已分类" node left out; the tree says "全部".
    type(edit(list, "edtKeyword"), S("密封"));
    list.btnFind1->click();
    QCOMPARE(list.Parts()->RecordCount(), 1);
    QCOMPARE(list.Parts()->DataSet()->FieldByName(S("Id"))->AsInteger(), 4);
    QCOMPARE(list.TreeView1->currentItem(), list.AllNode1);
    // A node chosen afterwards starts afresh from its own condition.
    list.SelectNode(list.ClassifiedNode1->child(1));
    QCOMPARE(list.Parts()->RecordCount(), 1);
    QCOMPARE(list.Parts()->DataSet()->FieldByName(S("Id"))->AsInteger(), 3);
    QCOMPARE(list.TreeView1->currentItem(), list.ClassifiedNode1->child(1));
}

void TestPartForms::finderReplacesTheCriteriaAndTheListDeletes()
{
    TScriptedPromptsGuard prompts;
    TPartListFrm list;
    list.show();
    // A code typed into the panel before the finder runs, so the test can see it replaced.
    type(edit(list, "edtCode"), S("BJ-3"));
    // Scripts the finder: reset, type a name, choose a stock flag, accept. Then the list is run
    // and the ids of the resulting rows are collected in dataset order.
    const auto find = [&](const QString &name, int stockFlag) {
        prompts->onDialog<TPartFindFrm>([&](TPartFindFrm &finder) {
            finder.btnReset1->click();
            type(edit(finder, "edtName"), name);
            finder.cbbStock1->setCurrentIndex(finder.cbbStock1->findData(stockFlag));
            return int(QDialog::Accepted);
        });
        list.FindClick();
        QList<int> ids;
        for (TDataSet *ds = list.Parts()->DataSet(); !ds->Eof(); ds->Next())
            ids << ds->FieldByName(S("Id"))->AsInteger();
        return ids;
    };
    // The tree's node and the panel's code are replaced by the finder's criteria.
    QCOMPARE(find(S("轴承"), Parts::AnyStock), (QList<int>{1, 2}));
    QVERIFY(edit(list, "edtCode")->text().isEmpty());
    QCOMPARE(edit(list, "edtName")->text(), S("轴承"));
    // BelowLimit narrows to part 1, and the list's own stock choice follows the finder.
    QCOMPARE(find(S("轴承"), Parts::BelowLimit), (QList<int>{1}));
    QCOMPARE(list.cbbStock1->currentData().toInt(), int(Parts::BelowLimit));

    // The deletion below runs under an operator holding only the listed right.
    TOperatorGuard op(S("keeper"), S(",124,"));
    QCOMPARE(find(S("V带"), Parts::AnyStock), (QList<int>{3}));
    prompts->answer(QMessageBox::Ok);
    list.DeleteClick();
    QCOMPARE(prompts->lastText(), S("\r\n确定要删除备件记录吗?\t"));
    // The deleted row leaves both the list and the table.
    QCOMPARE(list.Parts()->RecordCount(), 0);
    QCOMPARE(db().Scalar(S("select count(*) from parts where Id=3")).toInt(), 0);
}

void TestPartForms::moduleFillsTheFacade()
{
    TScriptedPromptsGuard prompts;
    // A bare facade; RegisterModules fills in its operations and callbacks.
    TMain main;
    RegisterModules(main);
    for (const char *operation : {"OpenPartList", "EditPart", "OpenPartCatalog"})
        QVERIFY2(main.IsRegistered(QLatin1String(operation)), operation);
    // The right demanded for opening the catalog is read from the facade by operation name.
    QCOMPARE(TMain::DemandedRight(S("OpenPartCatalog")), Parts::CataRight);
    QVERIFY(main.PickPart);
    // "V带" leaves only part 3, so PickPart returns its id.
    prompts->onDialog<TPartPickFrm>([](TPartPickFrm &picker) {
        picker.edtSearch1->setText(S("V带"));
        return int(QDialog::Accepted);
    });
    QCOMPARE(main.PickPart(nullptr), 3);

    // The card on its own shows the last part.
    TOperatorGuard op(S("keeper"), S(""));
    QVERIFY(main.Open(S("EditPart")));
    TPartEditFrm *card = nullptr;
    // The opened card is found among the top-level windows.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<TPartEditFrm *>(w))
            card = c;
    QVERIFY(card);
    // On its own, the card opens on the highest id, 4.
    QCOMPARE(card->CurrentId(), 4);
    // "标签" opens the label definitions through the facade, under their own right.
    QVERIFY(card->btnLabels1->isVisible());
    // The operator lacks the labels right, so the trigger throws TAbort after showing the denial.
    QVERIFY_THROWS_EXCEPTION(TAbort, card->btnLabels1->trigger());
    QCOMPARE(prompts->lastText(), DeniedText(1));

    // The list's "添加" drops down the import, which reads the list again when rows came in.
    QVERIFY(main.ImportParts);
    // The import is replaced by a stub. It inserts part 5 into category 10, which makes it
    // classified, and reports that rows came in.
    main.ImportParts = [](QWidget *) {
        db().ExecSQL(S("insert into parts (Id, Code, Name, CataId) values (5, 'BJ-5', '齿轮', 10)"));
        return true;
    };
    TPartListFrm list;
    list.show();
    QVERIFY(list.actImport1->isVisible());
    QCOMPARE(list.btnNew1->menu()->actions().value(0), list.actImport1);
    QCOMPARE(list.Parts()->RecordCount(), 3);
    list.actImport1->trigger();
    // After the import the classified node shows 3 + 1 rows.
    QCOMPARE(list.Parts()->RecordCount(), 4);
    // The grid's menu: "修改" at its top, "删除" at its end.
    const QList<QAction *> items = list.Grid()->PopupMenuDz()->actions();
    QCOMPARE(items.first()->text(), S("修改"));
    QCOMPARE(items.last()->text(), S("删除"));
}

QTEST_MAIN(TestPartForms)
#include "tst_partforms.moc"
