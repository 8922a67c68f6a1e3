// The classification windows of the equipment register: the tree window as catalog and
// department editor and picker, the flags and states lists, the numbering dialogs, and the
// openers and pickers they give the facade and the data restrictions. Offscreen, with scripted
// prompts.

#include "ClassTrees.h"
#include "CodeRights.h"
#include "Facade.h"
#include "KeyValue.h"
#include "NamedColors.h"
#include "Modules.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzDBGrids.h"
#include "equipment/CoderFrm.h"
#include "equipment/EquiStatusEditGrid.h"
#include "equipment/RefListFrm.h"
#include "equipment/TreeFrm.h"
#include "system/CodeRightEditorFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Drives the equipment register's classification windows against a fresh test database, with
// message boxes and dialogs answered by a scripted prompts guard. QtTest runs init before each
// test function: it empties the classification tables and logs in a test operator. cleanup clears
// that operator and the static department-picker hook. The tree tests store one five-node example
// through storeExample and read it back through treeCodes. The expected strings therefore follow
// from the ids 1-5 the example gets. The other tests click the list, numbering, restriction and
// facade windows' buttons, then compare prompt texts, dialog results and stored rows.
PD_DB_TEST

namespace {
TDatabase &db()
{
    return TDatabase::Instance();
}

// Loads the stored tree of the descriptor and lists each node as Name=Code in depth-first order,
// joined by commas. One string then checks both shape and codes. For the example it reads
// "A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=5.": each code is the chain of ids from the top node down,
// each id followed by a dot.
QString treeCodes(const TTreeDesc &desc)
{
    TTreeSet set(desc);
    const TTree tree = set.LoadTree();
    QStringList out;
    for (int n : tree.DepthFirst())
        out << tree.Data(n).AsString(QStringLiteral("Name")) + QLatin1Char('=') +
                   tree.Data(n).AsString(QStringLiteral("Code"));
    return out.join(QLatin1Char(','));
}

// A (A1, A2 (A21)), B stored as a tree of the descriptor: ids 1-5 in that order.
void storeExample(const TTreeDesc &desc)
{
    // Every record is keyed with 0, so the ids 1-5 are only assigned when SaveTree stores the
    // tree.
    TTree tree;
    const auto rec = [&](const char *name) {
        return TRecord::Keyed(desc.table, 0, {{QStringLiteral("Name"), QString::fromLatin1(name)}});
    };
    const int a = tree.Add(TTree::Root, rec("A"));
    tree.Add(a, rec("A1"));
    // Add returns the new node's index, so this line adds A2 under A and then A21 under A2.
    tree.Add(tree.Add(a, rec("A2")), rec("A21"));
    tree.Add(TTree::Root, rec("B"));
    TTreeSet set(desc);
    set.SaveTree(tree);
}

// Exact, recursive match on the visible text, or null. The tests rely on every name in the example
// being unique.
QTreeWidgetItem *item(TTreeFrm &window, const QString &name)
{
    const auto found = window.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

// Each private slot is one test case. A slot ending in _data feeds rows to the slot of the same
// name, and init and cleanup run around every case.
class TestEquipmentForms : public QObject
{
    Q_OBJECT
private:
    // Made in init and destroyed in cleanup, so each test case gets its own database.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();
    void catalogEditorEditsTheTreeInMemoryAndSavesOnOk();
    void catalogEditorReopensOnTheLastNode();
    void pickerHandsTheChosenNodeToItsCaller();
    void departmentEditorRefusesADepartmentInUse();
    void restrictionsAddAPickedDepartment();
    void statesEditorDrawsRowsInTheirColour_data();
    void statesEditorDrawsRowsInTheirColour();
    void statesEditorAddsAndRefusesAStateInUse();
    void statesReadAndChooseChineseColourNames();
    void flagsPickerChecksTheCallersFlags();
    void autoNumberingMakesTheCode();
    void ruleSettingsSaveOnOk();
    void facadeOpensTheClassificationWindows();
};

void TestEquipmentForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(m_db->ok());
    // The tables are emptied so storeExample and the tests' inserts get the ids the comparisons
    // expect, e.g. department B is id 5.
    for (const char *table :
         {"equicatas", "department", "equikinds", "equistatus", "codes", "boxfields", "editbox"})
        db().ExecSQL(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // The operator holds rights 1, 108 and 199, the three the facade test finds demanded by the
    // catalogue, department and states openers.
    SetTestOperator(QStringLiteral(",1,,108,,199,"));
}

void TestEquipmentForms::cleanup()
{
    dzProj::CurrentOperator().Clear();
    // A static hook outlives any window, so it is reset here to keep one test's picker out of the
    // next.
    TCodeRightEditorFrm::PickDepartments = nullptr;
    m_db.reset();
}

void TestEquipmentForms::catalogEditorEditsTheTreeInMemoryAndSavesOnOk()
{
    TScriptedPromptsGuard prompts;
    storeExample(EquiCatas::Tree());
    TTreeFrm window(EquiCatas::Tree(), TTreeFrm::Editor);
    QCOMPARE(window.windowTitle(), QStringLiteral("设备分类"));
    // With no node selected, delete and the name box stay disabled until a node is current.
    QVERIFY(!window.DeleteBtn1->isEnabled() && !window.edtName1->isEnabled());

    window.TreeView1->setCurrentItem(item(window, QStringLiteral("A21")));
    // The parent box shows the ancestors of the current node, each followed by a backslash: A21
    // gives "A\A2\".
    QCOMPARE(window.edtParent1->text(), QStringLiteral("A\\A2\\"));
    QVERIFY(window.DeleteBtn1->isEnabled());

    // "新增" under A, renamed as the user types.
    window.TreeView1->setCurrentItem(item(window, QStringLiteral("A")));
    window.AddBtn1->click();
    // A new node is added under the current node, selected, and renamed live as the name box is
    // typed into.
    QCOMPARE(window.TreeView1->currentItem()->text(0), QStringLiteral("新的分类"));
    QTest::keyClicks(window.edtName1, QStringLiteral("A3"));
    QCOMPARE(window.TreeView1->currentItem()->text(0), QStringLiteral("A3"));

    // Drops onto the node itself, its parent or a descendant are refused.
    QVERIFY(!window.DropOn(item(window, QStringLiteral("A2")), item(window, QStringLiteral("A2"))));
    QVERIFY(!window.DropOn(item(window, QStringLiteral("A2")), item(window, QStringLiteral("A"))));
    QVERIFY(!window.DropOn(item(window, QStringLiteral("A")), item(window, QStringLiteral("A21"))));
    QVERIFY(window.DropOn(item(window, QStringLiteral("A1")), item(window, QStringLiteral("B"))));
    QCOMPARE(item(window, QStringLiteral("A1"))->parent(), item(window, QStringLiteral("B")));

    // Deleting asks first; a node with children names them.
    window.TreeView1->setCurrentItem(item(window, QStringLiteral("A2")));
    // The first delete is answered Cancel and A2 stays. The second is answered Ok and removes A2
    // with its child A21. Both times the same question is asked.
    prompts->answer(QMessageBox::Cancel);
    window.DeleteBtn1->click();
    QVERIFY(item(window, QStringLiteral("A2")));
    prompts->answer(QMessageBox::Ok);
    window.DeleteBtn1->click();
    QVERIFY(!item(window, QStringLiteral("A21")));
    QCOMPARE(prompts->texts(),
             (QStringList{QStringLiteral("\r\n确定要删除 A2 及其以下所有子项吗?"),
                          QStringLiteral("\r\n确定要删除 A2 及其以下所有子项吗?")}));
    // Nothing is stored before "确定".
    QCOMPARE(treeCodes(EquiCatas::Tree()), QStringLiteral("A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=5."));

    window.TreeView1->setCurrentItem(item(window, QStringLiteral("B")));
    window.OkBtn1->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Saving stores the edited shape: A2 and A21 are gone, A3 sits under A, and A1 sits under B.
    // The codes follow the new depth-first order: A3 becomes 1.2. and A1 becomes 3.4.
    QCOMPARE(treeCodes(EquiCatas::Tree()), QStringLiteral("A=1.,A3=1.2.,B=3.,A1=3.4."));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from editbox where Id=103")).toInt(), 0);
    // The last-node key holds 5, the id B had when the window loaded, because B was current when
    // OK was pressed.
    QCOMPARE(TKeyValue2::ReadIntDefault(EquiCatas::LastNodeKey, 0), 5);
}

void TestEquipmentForms::catalogEditorReopensOnTheLastNode()
{
    storeExample(EquiCatas::Tree());
    // Key 4 is A21's id, so the editor must open with A21 selected and its name loaded.
    TKeyValue2::WriteIntOnly(EquiCatas::LastNodeKey, 4);
    TTreeFrm window(EquiCatas::Tree(), TTreeFrm::Editor);
    QCOMPARE(window.Selected().AsString(QStringLiteral("Name")), QStringLiteral("A21"));
    QCOMPARE(window.edtName1->text(), QStringLiteral("A21"));
    // setText and then typing appends, so "x" plus "note" is stored as "xnote" on A21's row when
    // OK saves.
    window.findChild<QLineEdit *>(QStringLiteral("edtNote1"))->setText(QStringLiteral("x"));
    QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("edtNote1")),
                     QStringLiteral("note"));
    window.OkBtn1->click();
    QCOMPARE(db().Scalar(QStringLiteral("select Note from equicatas where Id=4")).toString(),
             QStringLiteral("xnote"));
}

void TestEquipmentForms::pickerHandsTheChosenNodeToItsCaller()
{
    TScriptedPromptsGuard prompts;
    storeExample(EquiCatas::Tree());
    TTreeFrm picker(EquiCatas::Tree(), TTreeFrm::Picker);
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择..."));
    // Picker mode expands top-level nodes only: A is open, A2 is not.
    QVERIFY(item(picker, QStringLiteral("A"))->isExpanded());
    QVERIFY(!item(picker, QStringLiteral("A2"))->isExpanded());
    QList<int> handed;
    bool accept = false;
    picker.OnSelect = [&](const TRecord &node) {
        handed << node.Id();
        return accept;
    };
    // Shown so that isVisible later proves the window stayed open after a refusal.
    picker.show();
    picker.TreeView1->setCurrentItem(nullptr);
    // OK with no current node only prompts for a choice. With node 3 (A2) chosen, an OnSelect
    // returning false gives the second prompt and keeps the picker open.
    picker.OkBtn1->click();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n请选择分类..."));
    picker.SelectId(3);
    picker.OkBtn1->click();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n选择事件没有返回成功标志"));
    QVERIFY(picker.isVisible());
    accept = true;
    // A double click chooses the node, a folder as much as a leaf (its arrow opens it).
    QVERIFY(!picker.TreeView1->expandsOnDoubleClick());
    // Double-clicking accepts even the folder A, because double-click expansion is off. handed
    // records 3 from the refused OK and then 1.
    emit picker.TreeView1->itemDoubleClicked(item(picker, QStringLiteral("A")), 0);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(handed, (QList<int>{3, 1}));
}

void TestEquipmentForms::departmentEditorRefusesADepartmentInUse()
{
    TScriptedPromptsGuard prompts;
    storeExample(Departments::Tree());
    // The equipment row uses department 5, which is B in the stored example.
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, UseDeptId) values (1, 'CC-01', 5)"));
    TTreeFrm window(Departments::Tree(), TTreeFrm::Editor);
    QCOMPARE(window.windowTitle(), QStringLiteral("部门"));
    // Opens on the first top-level department, expanded.
    QCOMPARE(window.Selected().AsString(QStringLiteral("Name")), QStringLiteral("A"));
    QVERIFY(item(window, QStringLiteral("A"))->isExpanded());
    auto *linkman = window.findChild<QLineEdit *>(QStringLiteral("edtLinkman1"));
    QVERIFY(linkman && window.findChild<QPlainTextEdit *>(QStringLiteral("edtNote1")));
    // Typed into A's contact so the test can show that a refused save stores none of the window's
    // edits.
    QTest::keyClicks(linkman, QStringLiteral("Wang"));

    window.TreeView1->setCurrentItem(item(window, QStringLiteral("B")));
    prompts->answer(QMessageBox::Ok);
    // B's deletion is answered Ok in memory. The check against equipment in use only happens at
    // OK, which shows the count and one example code and keeps the window open.
    window.DeleteBtn1->click();
    window.show();
    window.OkBtn1->click();
    QVERIFY(window.isVisible());
    QCOMPARE(prompts->lastText(),
             QStringLiteral("\r\n部门\"B\"有 1 台设备在用(如 CC-01), 不能删除."));
    // All five departments remain, and A's typed contact was not stored either.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from department")).toInt(), 5);
    QVERIFY(db().Scalar(QStringLiteral("select Linkman from department where Id=1")).isNull());
}

void TestEquipmentForms::restrictionsAddAPickedDepartment()
{
    TScriptedPromptsGuard prompts;
    storeExample(Departments::Tree());
    db().ExecSQL(QStringLiteral("insert into operator (LoginId, Name) values ('op1', 'op1')"));
    TMain main;
    RegisterModules(main);
    // The handler answers the next tree dialog by choosing node 3 (A2). The department added to
    // the restriction carries A2's code "1.3.".
    prompts->onDialog<TTreeFrm>([](TTreeFrm &picker) {
        picker.SelectId(3);
        picker.OkBtn1->click();
        return picker.result();
    });
    TCodeRightEditorFrm window;
    QVERIFY(window.AddDeptBtn1->isEnabled());
    window.AddDeptBtn1->click();
    QCOMPARE(window.lbDepts1->count(), 1);
    QCOMPARE(window.Restrictions()[0].Depts[0].Code, QStringLiteral("1.3."));

    prompts->onDialog<TTreeFrm>([](TTreeFrm &picker) {
        picker.SelectId(5);
        picker.OkBtn1->click();
        return picker.result();
    });
    // This handler answers only one picker: the first call returns 5 (B). The second call finds no
    // handler, the picker is not accepted, and 0 comes back.
    QCOMPARE(main.PickDepartment(nullptr), 5);
    QCOMPARE(main.PickDepartment(nullptr), 0); // cancelled
}

void TestEquipmentForms::statesEditorDrawsRowsInTheirColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    // Each row gives a ForceColor text and the expected text colour of the row. An invalid QColor
    // means the grid keeps its own colour.
    QTest::newRow("clRed") << "clRed" << QColor(255, 0, 0);
    QTest::newRow("clYellow") << "clYellow" << QColor(255, 255, 0);
    QTest::newRow("any case") << "CLBLUE" << QColor(0, 0, 255);
    // A "$" number is read with red in the last two hex digits, so "$0000FF" is full red, not
    // blue.
    QTest::newRow("a colour number is blue-green-red") << "$0000FF" << QColor(255, 0, 0);
    QTest::newRow("no such name: the grid's own") << "clNothing" << QColor();
}

void TestEquipmentForms::statesEditorDrawsRowsInTheirColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    db().ExecSQL(
        QStringLiteral(
            "insert into equistatus (Id, Name, IsGood, ForceColor) values (1, '在用', 1, :c)"),
        {DBParam(QStringLiteral("c"), name)});
    TRefListFrm window(RefListWindows::States(), TRefListFrm::Editor);
    auto *grid = qobject_cast<TEquiStatusEditGrid *>(window.Grid1);
    QVERIFY(grid);
    // Draws row 0's Name cell. DrawCell writes the state's colour into TextColor, and a focused
    // cell gets a white background.
    TCellDraw cell;
    cell.Row = 0;
    cell.Field = window.Set()->FieldByName(QStringLiteral("Name"));
    grid->DrawCell(cell);
    QCOMPARE(cell.TextColor, color);
    cell.Focused = true;
    grid->DrawCell(cell);
    QCOMPARE(cell.Background, QColor(Qt::white));
    // IsGood 1 is displayed as the word "是", not as the number.
    QCOMPARE(window.Set()->FieldByName(QStringLiteral("IsGood"))->DisplayText(),
             QStringLiteral("是"));
}

void TestEquipmentForms::statesEditorAddsAndRefusesAStateInUse()
{
    TScriptedPromptsGuard prompts;
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood, ForceColor) values "
                                "(1, '在用', 1, 'clBlack'), (2, '封存', 0, 'clRed')"));
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, StatusId) values (1, 'A', 2)"));
    TRefListFrm window(RefListWindows::States(), TRefListFrm::Editor);
    QCOMPARE(window.windowTitle(), QStringLiteral("设备状态"));
    QCOMPARE(window.lblNote1->text(),
             QStringLiteral("   注: 颜色是设备列表中该状态设备的文字颜色, 在颜色一栏的下拉列表中选择."));
    // OK stays disabled until the list changes. Adding a row enables it, and the new row defaults
    // to "新状态" in clBlack.
    QVERIFY(!window.OkBtn1->isEnabled());
    window.AddBtn1->click();
    QVERIFY(window.OkBtn1->isEnabled());
    TRefListSet *set = window.Set();
    QCOMPARE(set->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("新状态"));
    QCOMPARE(set->FieldByName(QStringLiteral("ForceColor"))->AsString(), QStringLiteral("clBlack"));
    set->DataSet()->Locate(QStringLiteral("Id"), 2);
    // State 2 is used by the inserted equipment. Deleting it is refused at OK with a count of the
    // equipment, the window stays open, and both rows stay stored.
    window.DeleteBtn1->click();
    window.show();
    window.OkBtn1->click();
    QVERIFY(window.isVisible());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n设备状态\"封存\"有 1 台设备在用, 不能删除."));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equistatus")).toInt(), 2);

    // Without the deletion the list is stored and the caller gets the current row.
    TRefListFrm again(RefListWindows::States(), TRefListFrm::Editor);
    // The added row becomes id 3. In editor mode OK stores the list and accepts even though
    // OnSelect returns false, and the new state is stored as good (IsGood 1).
    again.AddBtn1->click();
    int handed = -1;
    again.OnSelect = [&](const TRecord &row) {
        handed = row.Id();
        return false;
    };
    again.OkBtn1->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(handed, 3);
    QCOMPARE(db().Scalar(QStringLiteral("select IsGood from equistatus where Id=3")).toInt(), 1);
}

void TestEquipmentForms::statesReadAndChooseChineseColourNames()
{
    // ColorCaption matches program colour names without regard to case and returns any other
    // spelling unchanged.
    QCOMPARE(ColorCaption(QStringLiteral("clRed")), QStringLiteral("红色"));
    QCOMPARE(ColorCaption(QStringLiteral("CLBLACK")), QStringLiteral("黑色"));
    QCOMPARE(ColorCaption(QStringLiteral("#ff8800")), QStringLiteral("#ff8800"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood, ForceColor) values "
                                "(1, '在用', 1, 'clRed'), (2, '外借', 1, '#ff8800')"));
    TRefListFrm window(RefListWindows::States(), TRefListFrm::Editor);
    const int column = window.Grid1->ColumnOfField(QStringLiteral("ForceColor"));
    QAbstractItemView *view = window.Grid1->View();
    QAbstractItemDelegate *delegate = view->itemDelegateForColumn(column);
    QVERIFY(delegate);
    // The cell reads the Chinese name; the drop-down offers every named colour and keeps a
    // colour written another way; the choice is stored under the program's colour name.
    const QModelIndex red = view->model()->index(0, column);
    // The editor is created directly rather than by opening the view's editor, so the test owns
    // and deletes it.
    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), red));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    delegate->setEditorData(combo, red);
    QCOMPARE(combo->currentText(), QStringLiteral("红色"));
    // One entry per named colour. Choosing 黄色 stores clYellow in row 1's field and enables OK.
    QCOMPARE(combo->count(), NamedColors().size());
    combo->setCurrentIndex(combo->findText(QStringLiteral("黄色")));
    delegate->setModelData(combo, view->model(), red);
    window.Set()->DataSet()->Locate(QStringLiteral("Id"), 1);
    QCOMPARE(window.Set()->FieldByName(QStringLiteral("ForceColor"))->AsString(), QStringLiteral("clYellow"));
    QVERIFY(window.OkBtn1->isEnabled());
    const QModelIndex orange = view->model()->index(1, column);
    delegate->setEditorData(combo, orange);
    // A colour not written as a program name, such as "#ff8800", is shown as its raw text.
    QCOMPARE(combo->currentText(), QStringLiteral("#ff8800"));
    // The picker reads the names too.
    TRefListFrm picker(RefListWindows::States(), TRefListFrm::Picker);
    QVERIFY(picker.Grid1->View()->itemDelegateForColumn(picker.Grid1->ColumnOfField(QStringLiteral("ForceColor"))));
}

void TestEquipmentForms::flagsPickerChecksTheCallersFlags()
{
    TScriptedPromptsGuard prompts;
    db().ExecSQL(QStringLiteral(
        "insert into equikinds (Id, KindName) values (1, '进口'), (2, '精密'), (3, '关键')"));
    QStringList chosen;
    prompts->onDialog<TRefListFrm>([&](TRefListFrm &picker) {
        TRefListSet *set = picker.Set();
        // The handler refuses the dialog unless the check-box field is the first visible column.
        if (picker.Grid1->ColumnField(picker.Grid1->VisibleColumns().first()) != set->CheckBoxFld)
            return int(QDialog::Rejected);
        set->DataSet()->Locate(QStringLiteral("Id"), 2);
        // Clicking the check cell toggles row 2. Clicking row 3's name cell does not, so only 精密
        // joins the preset 进口.
        emit picker.Grid1->CellClick(set->CheckBoxFld);
        set->DataSet()->Locate(QStringLiteral("Id"), 3);
        emit picker.Grid1->CellClick(set->FieldByName(QStringLiteral("KindName"))); // not the check
        picker.OkBtn1->click();
        return picker.result();
    });
    // The third argument pre-checks rows by KindName. The result is empty when the picker is not
    // accepted, which is why it is tested for truth before use.
    const auto rows =
        TRefListFrm::Pick(RefListWindows::Flags(), nullptr, {QStringLiteral("进口")}, {});
    QVERIFY(rows);
    for (const TRecord &r : *rows)
        chosen << r.AsString(QStringLiteral("KindName"));
    QCOMPARE(chosen, (QStringList{QStringLiteral("进口"), QStringLiteral("精密")}));

    // A double-click picks its row.
    prompts->onDialog<TRefListFrm>([](TRefListFrm &picker) {
        picker.Set()->DataSet()->Locate(QStringLiteral("Id"), 3);
        // A double-click returns just the current row, id 3, ignoring check marks.
        emit picker.Grid1->DblClick();
        return picker.result();
    });
    const auto clicked = TRefListFrm::Pick(RefListWindows::Flags(), nullptr, {}, {});
    QVERIFY(clicked && clicked->size() == 1);
    QCOMPARE(clicked->first().AsString(QStringLiteral("KindName")), QStringLiteral("关键"));
}

void TestEquipmentForms::autoNumberingMakesTheCode()
{
    TScriptedPromptsGuard prompts;
    // Kind A rows give the leading code and kind B rows give a separator plus a running number.
    // MaxId is the last number used and Digit the width it is padded to.
    db().ExecSQL(QStringLiteral("insert into codes (Id, Kind, Label, Code, MaxId, Digit) values "
                                "(1, 'A', 'A机修', 'JX', 0, 0), (2, 'A', 'B电修', 'DX', 0, 0), "
                                "(3, 'B', 'A流水', '-', 12, 3), (4, 'B', 'B满', '+', 999, 3)"));
    TCoderFrm window(TCoderFrm::Numbering);
    QCOMPARE(window.windowTitle(), QStringLiteral("自动编号"));
    // The list holds one row per kind, and each row has a combo of that kind's labels in
    // ValueBox(row).
    QCOMPARE(window.ListView1->rowCount(), 2);
    QCOMPARE(window.ListView1->item(1, 0)->text(), QStringLiteral("B"));
    QCOMPARE(window.ValueBox(0)->currentText(), QStringLiteral("A机修"));
    QString code;
    window.OnCode = [&](const QString &c) {
        code = c;
        return true;
    };
    window.ValueBox(1)->setCurrentIndex(1);
    window.show();
    window.OkBtn1->click();
    QVERIFY(window.isVisible());
    // B满 has MaxId 999 and 3 digits, so its next number 1000 does not fit. The prompt names it,
    // OnCode is not called, and the window stays open.
    QCOMPARE(prompts->lastText(), QStringLiteral("编号越位1000"));
    QVERIFY(code.isEmpty());
    window.ValueBox(1)->setCurrentIndex(0);
    window.OkBtn1->click();
    // With A机修 (JX) and A流水 ('-', MaxId 12, 3 digits), the next number 13 is padded to 013, giving
    // "JX-013".
    QCOMPARE(code, QStringLiteral("JX-013"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestEquipmentForms::ruleSettingsSaveOnOk()
{
    db().ExecSQL(QStringLiteral(
        "insert into codes (Id, Kind, Label, Code, MaxId, Digit) values (5, 'A', 'a', 'X', 0, 0)"));
    TCoderFrm window(TCoderFrm::Settings);
    QCOMPARE(window.windowTitle(), QStringLiteral("编号规则"));
    // As in the states editor, OK stays disabled until a row is added.
    QVERIFY(!window.OkBtn1->isEnabled());
    window.AddBtn1->click();
    QVERIFY(window.OkBtn1->isEnabled());
    window.Set()->KindFld->SetValue(QStringLiteral("B"));
    // The new row's kind is posted before row 5 is located and deleted, so OK stores one addition
    // and one deletion together.
    window.Set()->DataSet()->Post();
    window.Set()->DataSet()->Locate(QStringLiteral("Id"), 5);
    window.DeleteBtn1->click();
    window.OkBtn1->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from codes where Id=5")).toInt(), 0);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from codes where Kind='B'")).toInt(), 1);
}

void TestEquipmentForms::facadeOpensTheClassificationWindows()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    RegisterModules(main);
    for (const char *op : {"OpenEquiCatalog", "OpenDepartments", "OpenEquiStatus", "OpenEquiKinds"})
        QVERIFY2(main.IsRegistered(QString::fromLatin1(op)), op);
    QCOMPARE(TMain::DemandedRight(QStringLiteral("OpenEquiCatalog")), 199);
    QCOMPARE(TMain::DemandedRight(QStringLiteral("OpenDepartments")), 108);
    QCOMPARE(TMain::DemandedRight(QStringLiteral("OpenEquiStatus")), 1);

    prompts->answerDialog(QDialog::Rejected);
    // Open returns true even though the dialog is rejected. ranDialogs records the object name of
    // the window run for the catalogue.
    QVERIFY(main.Open(QStringLiteral("OpenEquiCatalog")));
    QCOMPARE(prompts->ranDialogs, QStringList{QStringLiteral("TreeEditFrm")});

    SetTestOperator(QStringLiteral(",1,"));
    prompts->shown.clear();
    // An operator with only right 1 lacks 108. Open shows the denial text for 108 and aborts with
    // TAbort.
    QVERIFY_THROWS_EXCEPTION(TAbort, main.Open(QStringLiteral("OpenDepartments")));
    QCOMPARE(prompts->texts(), QStringList{DeniedText(108)});
}

QTEST_MAIN(TestEquipmentForms)
#include "tst_equipmentforms.moc"
