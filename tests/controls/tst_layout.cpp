// The layout helper and data-aware controls: field() picks the control for the field's type, the
// controls follow the cursor and write the user's changes back, and half-typed text is caught
// when the set asks for pending edits.
//
// With PLANTDESK_DEMO=<seconds> the demo() case shows a dialog and a list window built with the
// helper for that long (for screenshots under a virtual screen); PLANTDESK_DEMO_HELP adds the help
// window.

#include "DataLink.h"
#include "DataSetModel.h"
#include "Errors.h"
#include "Facade.h"
#include "HelpFrm.h"
#include "Layout.h"
#include "ListUnit.h"
#include "PickCombos.h"
#include "QuerySet.h"
#include "aDlg.h"
#include "dzCtrls.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace Layouting;

namespace {
// A small equipment table.
struct TAssetFixture
{
    // The set is declared first, so it is built before the field initializers below call AddField
    // on it; members initialize in declaration order, and CreateTable in the constructor body then
    // sees every field.
    TDataSet ds;
    // The third argument is the field size: 10 here, which becomes the edit's maxLength, and -1
    // for the sized-less types below; the last argument is the caption the form's label shows.
    TField *Code = ds.AddField(TFieldType::String, "Code", 10, true, "设备编号");
    // Controls and labels are named from the field name, not the member, so this one is looked up
    // as "edtEqiName".
    TField *Name = ds.AddField(TFieldType::String, "EqiName", 40, true, "设备名称");
    TField *Qty = ds.AddField(TFieldType::Integer, "Qty", -1, true, "数量");
    TField *Price = ds.AddField(TFieldType::Float, "Price", -1, true, "单价");
    TField *Used = ds.AddField(TFieldType::Boolean, "Used", -1, true, "在用");
    TField *BuyDate = ds.AddField(TFieldType::Date, "BuyDate", -1, true, "购置日期");
    TField *CheckTime = ds.AddField(TFieldType::DateTime, "CheckTime", -1, true, "审核时间");
    // An integer code that the cases below show through a combo filled by FillRequestStates; the
    // rows store 1, 4 and 0.
    TField *State = ds.AddField(TFieldType::Integer, "State", -1, true, "状态");
    TField *Note = ds.AddField(TFieldType::Memo, "Note", -1, true, "备注");

    // Builds three rows and leaves the cursor on the first, so any form built afterwards starts on
    // A-001.
    TAssetFixture()
    {
        // CreateTable has to come after every AddField and before the first Append.
        ds.CreateTable();
        add("A-001", "离心泵", 2, 1250.5, true, QDate(2020, 3, 1), 1);
        // A default QDate leaves BuyDate null on this row, which controlsFollowTheCursor uses to
        // check that a null date clears the picker.
        add("A-002", "空压机", 1, 0, false, QDate(), 4);
        add("A-003", "数控车床", 1, 286000, true, QDate(2018, 11, 20), 0);
        // Each Post leaves the cursor on the row just added, so the fixture rewinds to row one.
        ds.First();
    }

    // Appends and posts one full row; the text arguments are UTF-8 literals, Note always gets the
    // same two-line text, and CheckTime is left null.
    void add(const char *code, const char *name, int qty, double price, bool used,
             const QDate &bought, int state)
    {
        ds.Append();
        Code->SetValue(QString::fromUtf8(code));
        Name->SetValue(QString::fromUtf8(name));
        Qty->SetValue(qty);
        Price->SetValue(price);
        Used->SetAsBoolean(used);
        // Only a valid date is written, so passing QDate() keeps the field null rather than
        // storing an invalid value.
        if (bought.isValid())
            BuyDate->SetValue(bought);
        State->SetValue(state);
        Note->SetValue(QStringLiteral("第一行\n第二行"));
        ds.Post();
    }
};

// Finds a named descendant of type T; a miss logs the name and returns null, so the following
// check fails at that lookup.
template<class T> T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}
} // namespace

class tst_Layout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldPicksControlByType();
    void formLinesUpLabelsAndControls();
    void controlsFollowTheCursor();
    void userChangesReachTheField();
    void cancelRestoresControls();
    void halfTypedTextRaisesWhenPendingEditsAreAsked();
    void dialogContentGoesAboveButtonRow();
    void demo();
};

void tst_Layout::fieldPicksControlByType()
{
    TAssetFixture f;
    // Each br ends a line, so this is one column of seven label and control pairs; emerge hands
    // back a widget the caller owns, hence the unique_ptr.
    std::unique_ptr<QWidget> w(Form{field(f.Code), br, field(f.Qty), br, field(f.Price), br,
                                    field(f.Used), br, field(f.BuyDate), br, field(f.CheckTime), br,
                                    field(f.Note)}
                                   .emerge());
    auto *code = child<TdzEdit>(w.get(), "edtCode");
    QVERIFY(code);
    // A string field gives a free-text edit whose maxLength is the field size, 10.
    QCOMPARE(code->EditType(), etFree);
    QCOMPARE(code->maxLength(), 10);
    QCOMPARE(child<TdzEdit>(w.get(), "edtQty")->EditType(), etInteger);
    QCOMPARE(child<TdzEdit>(w.get(), "edtPrice")->EditType(), etNumber);
    // A boolean becomes a checkbox carrying the caption itself, which is why no lblUsed label is
    // made.
    QCOMPARE(child<QCheckBox>(w.get(), "edtUsed")->text(), QStringLiteral("在用"));
    // Date and DateTime fields both get a picker; only the DateTime one shows the time.
    QVERIFY(!child<TdzDateTimePicker>(w.get(), "edtBuyDate")->ShowTime());
    QVERIFY(child<TdzDateTimePicker>(w.get(), "edtCheckTime")->ShowTime());
    QVERIFY(child<TdzMemo>(w.get(), "edtNote"));
    QCOMPARE(child<QLabel>(w.get(), "lblCode")->text(), QStringLiteral("设备编号"));
    // The label's buddy is the control, so the label's mnemonic moves focus to it.
    QCOMPARE(child<QLabel>(w.get(), "lblCode")->buddy(), code);
    QVERIFY(!w->findChild<QLabel *>(QStringLiteral("lblUsed")));

    // A read-only field gives a read-only control; the out-parameter form hands it over.
    f.Name->SetReadOnly(true);
    // The out-parameter is filled with the control field() creates, so the caller can reach it
    // without a name lookup.
    TdzEdit *name = nullptr;
    std::unique_ptr<QWidget> w2(Form{field(f.Name, name)}.emerge());
    QVERIFY(name && name->isReadOnly());
}

void tst_Layout::formLinesUpLabelsAndControls()
{
    TAssetFixture f;
    // A control passed to field() replaces the default for the type; it is filled before emerge so
    // the current row's code can be shown as text.
    auto *state = new TdzComboBox;
    FillRequestStates(state);
    // Inside the group the form has two pairs per line: Code and Name, then State and Qty, so Code
    // and State share the first column and Name and Qty the second.
    std::unique_ptr<QWidget> w(Column{
        Group{title("基本信息"),
              Form{field(f.Code), field(f.Name), br, field(f.State, state), field(f.Qty)}},
        Row{st, new QPushButton(QStringLiteral(
                    "查询"))}}.emerge());
    // Geometry only settles once the widget is shown and exposed; the position checks below depend
    // on it.
    w->resize(600, 200);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *group = w->findChild<QGroupBox *>();
    QCOMPARE(group->title(), QStringLiteral("基本信息"));
    // Labels of one column share a right edge; controls of one column share a left edge.
    auto *lblCode = child<QLabel>(w.get(), "lblCode");
    auto *lblState = child<QLabel>(w.get(), "lblState");
    QCOMPARE(lblCode->geometry().right(), lblState->geometry().right());
    QCOMPARE(child<QWidget>(w.get(), "edtCode")->x(), state->x());
    QCOMPARE(child<QWidget>(w.get(), "edtEqiName")->x(), child<QWidget>(w.get(), "edtQty")->x());
    // The second column's controls start to the right of the first column's widest control.
    QVERIFY(child<QWidget>(w.get(), "edtEqiName")->x() > state->geometry().right());
    auto *search = w->findChild<QPushButton *>();
    // The st stretch pushes the button to the far right; 20 pixels is the tolerance against the
    // group's edge.
    QVERIFY(search->geometry().right() > group->geometry().right() - 20); // pushed right by st
    // Row A-001 stores state 1, which the combo shows as the text FillRequestStates gives that
    // code.
    QCOMPARE(state->Text(), QStringLiteral("已审核"));
}

void tst_Layout::controlsFollowTheCursor()
{
    TAssetFixture f;
    auto *state = new TdzComboBox;
    FillRequestStates(state);
    std::unique_ptr<QWidget> w(Form{field(f.Code), field(f.Name), br, field(f.Qty), field(f.Price),
                                    br, field(f.Used), field(f.BuyDate), br, field(f.State, state),
                                    field(f.Note)}
                                   .emerge());
    auto *code = child<TdzEdit>(w.get(), "edtCode");
    auto *qty = child<TdzEdit>(w.get(), "edtQty");
    auto *price = child<TdzEdit>(w.get(), "edtPrice");
    auto *used = child<QCheckBox>(w.get(), "edtUsed");
    auto *bought = child<TdzDateTimePicker>(w.get(), "edtBuyDate");
    auto *note = child<TdzMemo>(w.get(), "edtNote");

    // The controls load the current row as soon as they are created, before any navigation.
    QCOMPARE(code->text(), QStringLiteral("A-001"));
    QCOMPARE(qty->AsInteger(), 2);
    // The float is shown without trailing zeros: 1250.5, not 1250.50.
    QCOMPARE(price->text(), QStringLiteral("1250.5"));
    QVERIFY(used->isChecked());
    QCOMPARE(bought->AsDate(), QVariant(QDate(2020, 3, 1)));
    QCOMPARE(state->Text(), QStringLiteral("已审核"));
    QCOMPARE(note->Text(), QStringLiteral("第一行\n第二行"));

    // Moving the cursor refreshes every linked control: A-002 has price 0, no purchase date and
    // state 4.
    f.ds.Next();
    QCOMPARE(code->text(), QStringLiteral("A-002"));
    QCOMPARE(price->text(), QStringLiteral("0"));
    QVERIFY(!used->isChecked());
    QVERIFY(!bought->AsDate().isValid()); // a null date unchecks the picker
    QCOMPARE(state->Text(), QStringLiteral("已完工"));

    // Sorting by Code descending and going to the first row lands on A-003, so the controls follow
    // the sorted order.
    f.ds.SetSort(QStringLiteral("Code DESC"));
    f.ds.First();
    QCOMPARE(code->text(), QStringLiteral("A-003"));
    // Closing the set blanks the text controls and leaves the combo holding no code.
    f.ds.Close();
    QCOMPARE(code->text(), QString());
    QVERIFY(!state->Code().isValid());
}

void tst_Layout::userChangesReachTheField()
{
    TAssetFixture f;
    auto *state = new TdzComboBox;
    FillRequestStates(state);
    std::unique_ptr<QWidget> w(Form{field(f.Name), field(f.Qty), br, field(f.Used),
                                    field(f.BuyDate), br, field(f.State, state), field(f.Note)}
                                   .emerge());
    // QTest key events only reach a focused control in an active window.
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *name = child<TdzEdit>(w.get(), "edtEqiName");
    auto *qty = child<TdzEdit>(w.get(), "edtQty");
    auto *used = child<QCheckBox>(w.get(), "edtUsed");
    auto *bought = child<TdzDateTimePicker>(w.get(), "edtBuyDate");

    // Record numbers start at 1 here: record 2 is A-002, so typing "B" appends to its stored name.
    f.ds.SetRecNo(2);
    name->setFocus();
    // The first keystroke puts the set into Edit, and the field is updated per keystroke, not when
    // focus leaves.
    QTest::keyClicks(name, QStringLiteral("B"));
    QCOMPARE(f.ds.State(), TDataSetState::Edit); // typing starts the edit
    QCOMPARE(f.Name->AsString(), QStringLiteral("空压机B"));
    QCOMPARE(name->text(), QStringLiteral("空压机B"));

    qty->setFocus();
    // Selecting all before typing replaces the stored 1 with 12 instead of giving 112.
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("12"));
    QCOMPARE(f.Qty->AsInteger(), 12);
    qty->selectAll();
    // Deleting all the text stores null, not 0.
    QTest::keyClick(qty, Qt::Key_Delete);
    QVERIFY(f.Qty->IsNull()); // an emptied number is null in the record

    used->setFocus();
    // A-002 is unchecked, so Space checks it and the field stores 1.
    QTest::keyClick(used, Qt::Key_Space);
    QCOMPARE(f.Used->AsInteger(), 1);

    // Keys go to the picker's inner editor; A-002 has no date, so Up both picks a date and checks
    // the box, and Delete then clears it back to null.
    bought->Editor()->setFocus();
    QTest::keyClick(bought->Editor(), Qt::Key_Up); // picks a date: checks the box
    QVERIFY(!f.BuyDate->IsNull());
    QTest::keyClick(bought->Editor(), Qt::Key_Delete);
    QVERIFY(f.BuyDate->IsNull());

    state->setFocus();
    // Down moves from the entry for code 4 to the next one, code 5; Delete leaves the combo with
    // no code and the field null.
    QTest::keyClick(state, Qt::Key_Down);
    QCOMPARE(f.State->AsInteger(), 5);
    QTest::keyClick(state, Qt::Key_Delete);
    QVERIFY(f.State->IsNull());

    // After posting, leaving the row and coming back reloads it from the set, so these checks see
    // what was stored, not what the controls still hold.
    f.ds.Post();
    f.ds.First();
    f.ds.SetRecNo(2);
    QCOMPARE(f.Name->AsString(), QStringLiteral("空压机B"));
    QVERIFY(f.Qty->IsNull());
    QCOMPARE(name->text(), QStringLiteral("空压机B"));
    QVERIFY(!state->Code().isValid());

    // An empty set takes the first keystroke as a new row.
    f.ds.CreateTable();
    // CreateTable leaves the set with no rows, and the linked controls go blank.
    QCOMPARE(name->text(), QString());
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("N"));
    QCOMPARE(f.ds.State(), TDataSetState::Insert);
    QCOMPARE(f.Name->AsString(), QStringLiteral("N"));
}

void tst_Layout::cancelRestoresControls()
{
    TAssetFixture f;
    // The window is never shown; the key events go straight to the widgets.
    std::unique_ptr<QWidget> w(Form{field(f.Name), field(f.Price)}.emerge());
    auto *name = child<TdzEdit>(w.get(), "edtEqiName");
    auto *price = child<TdzEdit>(w.get(), "edtPrice");
    // The first keystroke starts Edit; the price is then cleared and retyped so the field holds
    // 9.5.
    QTest::keyClicks(name, QStringLiteral("X"));
    price->clear();
    QTest::keyClicks(price, QStringLiteral("9.5"));
    QCOMPARE(f.Price->AsFloat(), 9.5);
    // Cancel drops the pending changes, and both controls reload the stored values, the price in
    // its usual format.
    f.ds.Cancel();
    QCOMPARE(name->text(), QStringLiteral("离心泵"));
    QCOMPARE(price->text(), QStringLiteral("1250.5"));

    // A set that may not be changed keeps its controls read-only.
    f.ds.SetReadOnly(true);
    // A form built over a read-only set gives read-only controls, even though the Name field is no
    // longer read-only itself.
    std::unique_ptr<QWidget> w2(Form{field(f.Name)}.emerge());
    QVERIFY(child<TdzEdit>(w2.get(), "edtEqiName")->isReadOnly());
}

void tst_Layout::halfTypedTextRaisesWhenPendingEditsAreAsked()
{
    // A criteria set with no table behind it; its AddField takes no size argument.
    TCustomWhere where;
    TField *from = where.AddField(TFieldType::Date, QStringLiteral("FromDate"), true,
                                  QStringLiteral("开始日期"));
    TField *qty =
        where.AddField(TFieldType::Integer, QStringLiteral("Qty"), true, QStringLiteral("数量"));
    where.Clear();
    // A plain edit given for a Date field makes the date typed as text, so half-finished dates can
    // sit in the control.
    auto *fromEdit = new TdzEdit; // a date typed as text
    std::unique_ptr<QWidget> w(Form{field(from, fromEdit), field(qty)}.emerge());
    // Links the criteria set to the controls under w, which lets PostEdits reach text still
    // pending in fromEdit.
    TFieldLink::ConnectSource(&where, w.get());

    // "2024-1" is not yet a date, so the field stays null and nothing is raised while typing.
    QTest::keyClicks(fromEdit, QStringLiteral("2024-1"));
    QVERIFY(from->IsNull());
    // Only asking for pending edits turns the bad text into an EError; the text is unchanged, so
    // the second call raises again and its message is checked.
    QVERIFY_THROWS_EXCEPTION(EError, where.PostEdits());
    try {
        where.PostEdits();
    } catch (const EError &e) {
        QCOMPARE(e.Message(), QStringLiteral("\"2024-1\" 不是有效的日期."));
    }
    // Appending "-5" gives "2024-1-5", read as 5 January 2024 with a one-digit month and day,
    // after which PostEdits succeeds.
    QTest::keyClicks(fromEdit, QStringLiteral("-5"));
    QCOMPARE(from->Value(), QVariant(QDate(2024, 1, 5)));
    where.PostEdits();

    QTest::keyClicks(child<TdzEdit>(w.get(), "edtQty"), QStringLiteral("3"));
    QCOMPARE(qty->AsInteger(), 3);
    // Clearing the criteria empties the controls.
    where.Clear();
    // Clearing the criteria nulls the fields, and the linked controls follow.
    QCOMPARE(fromEdit->text(), QString());
    QCOMPARE(child<TdzEdit>(w.get(), "edtQty")->text(), QString());

    // Half-typed text survives another control putting the set into edit.
    TAssetFixture f;
    // A text edit again for a date, this time on a table field; it is cleared first because it
    // loads A-001's date.
    auto *bought = new TdzEdit;
    std::unique_ptr<QWidget> w2(Form{field(f.BuyDate, bought), field(f.Name)}.emerge());
    bought->clear();
    QTest::keyClicks(bought, QStringLiteral("2021-0"));
    // An incomplete date does not start an edit; the set stays in Browse.
    QCOMPARE(f.ds.State(), TDataSetState::Browse);
    // Typing into another control starts Edit and refreshes the controls; the half-typed text in
    // bought must survive that refresh rather than be replaced by the stored date.
    QTest::keyClicks(child<TdzEdit>(w2.get(), "edtEqiName"), QStringLiteral("X"));
    QCOMPARE(f.ds.State(), TDataSetState::Edit);
    QCOMPARE(bought->text(), QStringLiteral("2021-0"));
    // "2021-0" plus "6-30" gives 30 June 2021.
    QTest::keyClicks(bought, QStringLiteral("6-30"));
    QCOMPARE(f.BuyDate->Value(), QVariant(QDate(2021, 6, 30)));
}

void tst_Layout::dialogContentGoesAboveButtonRow()
{
    TAssetFixture f;
    // The dialog comes with a client area for content and a standard OK, Cancel and Help row below
    // the line Bevel1.
    TADlgFrm dlg;
    dlg.setWindowTitle(QStringLiteral("x"));
    // attachTo puts the form into the client area, and title() becomes the window title, replacing
    // "x".
    Form{title("设备登记"), field(f.Code), br, field(f.Name)}.attachTo(&dlg);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("设备登记"));
    auto *code = child<QWidget>(&dlg, "edtCode");
    QVERIFY(dlg.ClientArea()->isAncestorOf(code));
    // The bottom of the edit sits above the line, so the content is laid out over the button row.
    QVERIFY(code->mapTo(&dlg, QPoint(0, code->height())).y() < dlg.Bevel1->y());
    QVERIFY(dlg.Bevel1->isVisible());
    QVERIFY(dlg.OkBtn1->mapTo(&dlg, QPoint()).y() > dlg.Bevel1->y());
    // The buttons run left to right: OK, Cancel, Help.
    QVERIFY(dlg.OkBtn1->x() < dlg.CancelBtn1->x());
    QVERIFY(dlg.CancelBtn1->x() < dlg.HelpBtn1->x());
    // The row sits at the bottom right.
    QVERIFY(dlg.HelpBtn1->mapTo(&dlg, QPoint(dlg.HelpBtn1->width(), 0)).x() > dlg.width() - 20);
    QCOMPARE(dlg.OkBtn1->text(), QStringLiteral("确定(&O)"));

    // Buttons placed by the window itself leave no empty standard row behind.
    TADlgFrm own;
    // The dialog's own buttons are placed in the layout, so they move into the client area and the
    // line is hidden.
    Column{field(QStringLiteral("名称"), new TdzEdit),
           Row{st, own.OkBtn1, own.CancelBtn1, own.HelpBtn1}}
        .attachTo(&own);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    QVERIFY(!own.Bevel1->isVisible());
    QVERIFY(own.ClientArea()->isAncestorOf(own.OkBtn1));
}

void tst_Layout::demo()
{
    // ok turns false when the variable is unset or not a number; zero or a negative value also
    // skips.
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("PLANTDESK_DEMO", &ok);
    if (!ok || seconds <= 0)
        QSKIP("set PLANTDESK_DEMO=<seconds> to show the demo windows");

    TAssetFixture f;
    // Adds A-004 to A-030, 27 rows, for 30 in all. For example, i = 4 gives code "A-004", qty 4,
    // price 401, used true, bought 2019-01-05 and state 4.
    for (int i = 4; i <= 30; ++i)
        f.add(QStringLiteral("A-%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
              i % 2 ? "液压站" : "桥式起重机", i, i * 100.25, i % 3, QDate(2019, 1, i % 28 + 1),
              i % 6);
    f.ds.First();

    // The facade gets the MDI area as its workspace before any list window is shown.
    TMain facade;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("设备管理系统 - 演示"));
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    facade.SetWorkspace(area);
    main.setGeometry(0, 0, 1920, 1040);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    auto *list = new TListFrm;
    list->setWindowTitle(QStringLiteral("设备台账"));
    auto *grid = new QTableView;
    // The model is parented to the grid, and attachTo then puts the grid into the list window.
    auto *model = new TDataSetModel(&f.ds, grid);
    grid->setModel(model);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *keyword = new TdzEdit;
    keyword->setPlaceholderText(QStringLiteral("输入关键字"));
    auto *dept = new TdzComboBox;
    FillRequestStates(dept);
    // Plain string literals in a Row become labels; st pushes the buttons and the count to the
    // left.
    Column{Row{"关键字", keyword, "状态", dept, new QPushButton(QStringLiteral("查询")),
               new QPushButton(QStringLiteral("打印")), st},
           grid, Row{"共 30 条记录", st}}
        .attachTo(list);
    list->Show();

    auto *state = new TdzComboBox;
    FillRequestStates(state);
    // The dialog is parented to the main window; span(3, ...) gives the memo its own wider cell.
    TADlgFrm dlg(&main);
    dlg.setObjectName(QStringLiteral("AssetEditFrm"));
    Column{title("设备登记"),
           Group{title("基本信息"), Form{field(f.Code), field(f.Name), br, field(f.Qty),
                                         field(f.Price), br, field(f.BuyDate), field(f.CheckTime),
                                         br, field(f.State, state), field(f.Used)}},
           Group{title("备注"), Form{span(3, field(f.Note))}}}
        .attachTo(&dlg);
    dlg.show();
    if (qEnvironmentVariableIsSet("PLANTDESK_DEMO_HELP"))
        THelpFrm::ShowTopic(QStringLiteral("faq"));
    // qWait keeps the event loop running, so the windows stay live for the given number of
    // seconds.
    QTest::qWait(seconds * 1000);
}

QTEST_MAIN(tst_Layout)
#include "tst_layout.moc"
