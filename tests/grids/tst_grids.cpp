// The list grids: saved layouts on syscols and the two grids' rules for them, the list tools and
// their rights and messages, sorting, filtering, batch update, the keyboard, footers and drawing.

#include "BatchUpdateFrm.h"
#include "FltrDlgFrm.h"
#include "GridFixture.h"
#include "Prompts.h"
#include "SortFrm.h"
#include "TestDb.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"
#include "xVisibleFrm.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

// Exercises the list grids TdzGridcx, TdzDBGrid, TGridcx and TEditGrid against a fresh test
// database for each test. The operator's rights string is set in init and narrowed inside single
// tests. Layout tests read and write syscols rows through the helpers below. F02 holds the layout
// id, and F06 holds the layout text, one "Field=<True|False><width>\r\n" line per column. Messages
// are captured by TScriptedPromptsGuard, whose onDialog handlers drive each modal dialog before
// the grid reads its result. Most tests build the same four-record set with MakeStandardSet and
// read fields back through Column.
PD_DB_TEST

using namespace GridFixture;

namespace {

// Counts the syscols rows stored under one layout id. The save tests expect 1 after two saves, so
// a second save must update the row rather than add another.
int syscolsRows(int id)
{
    return TDatabase::Instance()
        .Scalar(QStringLiteral("select count(*) from syscols where F02=:I"),
                {DBParam(QStringLiteral("I"), id)})
        .toInt();
}

// Reads back the layout text kept in F06 for an id, so tests can compare the exact text a save
// wrote.
QString savedText(int id)
{
    return TDatabase::Instance()
        .Scalar(QStringLiteral("select F06 from syscols where F02=:I"),
                {DBParam(QStringLiteral("I"), id)})
        .toString();
}

// Plants a layout row directly, bypassing SaveLayout, so load tests can feed hand-written, partial
// or malformed texts.
void saveText(int id, const QString &text)
{
    TDatabase::Instance().ExecSQL(
        QStringLiteral("insert into syscols (F02,F06) values (:I,:T)"),
        {DBParam(QStringLiteral("I"), id), DBParam(QStringLiteral("T"), text)});
}

// Field names of the columns the grid shows, in the order VisibleColumns yields them; hidden
// columns are left out.
QStringList shownFields(const TCustomDzGrid &grid)
{
    QStringList names;
    for (int c : grid.VisibleColumns())
        names << grid.ColumnField(c)->FieldName();
    return names;
}

// Field names of every column, hidden ones included, in display order, so a reordering can be
// checked apart from visibility.
QStringList orderedFields(const TCustomDzGrid &grid)
{
    QStringList names;
    for (int c : grid.ColumnsInOrder())
        names << grid.ColumnField(c)->FieldName();
    return names;
}

// Replaces the view's selection with whole rows. Clearing first means only the listed rows end up
// selected, and SelectedCount, IsRowSelected and the batch update read that selection.
void selectRows(TCustomDzGrid &grid, const QList<int> &rows)
{
    QItemSelectionModel *sm = grid.View()->selectionModel();
    sm->clearSelection();
    for (int r : rows)
        sm->select(grid.DataSource()->index(r, 0),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Sends one press and release of a key to the grid's view, the widget whose key handling the
// keyboard tests check.
void pressKey(TCustomDzGrid &grid, Qt::Key key)
{
    QTest::keyClick(grid.View(), key);
}
} // namespace

class TestGrids : public QObject
{
    Q_OBJECT
private:
    // A separate database for each test, created in init and dropped in cleanup, so syscols rows
    // written by one test never reach the next.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();

    void gridWithoutSavedLayoutShowsEveryVisibleFieldAndSavingInsertsThenUpdates();
    void layoutTextListsEveryColumnInOrderAndRoundTrips();
    void fieldMissingFromLayoutIsHiddenInGridcxAndShownInDBGrid();
    void faultyLayoutAppliesUpToTheBadEntryAndGoesOn();
    void layoutNamingVanishedFieldsKeepsTheOrderOfTheRest();
    void dbGridLayoutIdFallsBackToTagAndSettingItLoads();
    void convenienceConstructorFillsParentAndLoadsLayout();
    void modelPassesTheTester();

    void saveLayoutNeedsRight10006();
    void columnChooserNeedsRight10008AndTogglesVisibility();
    void exportsNeedRight10004AndWriteNothingWhenRefused_data();
    void exportsNeedRight10004AndWriteNothingWhenRefused();
    void commandsOnMissingOrClosedDataSayWhy_data();
    void commandsOnMissingOrClosedDataSayWhy();
    void popupMenuHasItsEntriesInOrder();

    void titleClickCyclesMarkersThroughTheDataSetsSort();
    void sortDialogReadsAndWritesTheSortText();
    void sortDialogOnEmptyChoiceClearsTheSort();
    void sortClickAssignsTheDialogsChoice();

    void keywordFilterMatchesAnyTextField_data();
    void keywordFilterMatchesAnyTextField();
    void keywordFilterWithoutTextFieldsClears();
    void filterDialogFiltersOneFieldAndEmptyKeywordShowsAll();

    void batchUpdateChangesSelectedRecordsAndCallsTheProcedure();
    void batchUpdateMessagesWithoutDataSetOrProcedure_data();
    void batchUpdateMessagesWithoutDataSetOrProcedure();
    void batchUpdateDialogOffersModifiableColumnsAndNeedsAChoice();
    void batchUpdateClickRunsTheDialogsChoice();

    void dbGridKeyboardMovesDataSetAndVisibleColumns();
    void gridFollowsTheDataSetCursorAndBack();
    void footerSumsFormatIntegersAndDecimals();
    void evenRowsCreamAndRowNumbersBoldForTheCurrentRecord();
    void rowTextColourFromFieldAndColourNames_data();
    void rowTextColourFromFieldAndColourNames();
    void ownersCellColoursWinOverCreamRowsAndTheColourField();
    void unfocusableColumnsAreSteppedOverAndButtonColumnsRaiseTheirEvent();
    void readOnlyAndEditGridEditing();
    void refreshCaptionsTakesNewLabels();
};

// Gives each test its own database and an operator holding 10004, 10006 and 10008, the rights that
// the export, save-layout and column-chooser tools check. Refusal tests replace this string with a
// narrower one.
void TestGrids::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(m_db->ok());
    SetOperator(QStringLiteral(",10004,,10006,,10008,"));
}

// Drops the database and clears the operator, so rights set by one test do not carry into the
// next.
void TestGrids::cleanup()
{
    m_db.reset();
    dzProj::CurrentOperator().Clear();
}

// ---- layouts

void TestGrids::gridWithoutSavedLayoutShowsEveryVisibleFieldAndSavingInsertsThenUpdates()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // Nothing is stored under id 41 yet, so the load reports failure and every field keeps the
    // default width of 75.
    QVERIFY(!grid.LoadLayout(41));
    QCOMPARE(shownFields(grid), QStringList({"Id", "Code", "Name", "Price", "Qty"}));
    for (int c = 0; c < grid.ColumnCount(); ++c)
        QCOMPARE(grid.ColumnWidth(c), 75);

    // The first save inserts a row. The second save, after Code is widened to 120, must rewrite
    // that same row: the count stays at one and the text picks up "Code=True120".
    QVERIFY(grid.SaveLayout(41));
    QCOMPARE(syscolsRows(41), 1);
    grid.SetColumnWidth(grid.ColumnOfField("Code"), 120);
    QVERIFY(grid.SaveLayout(41));
    QCOMPARE(syscolsRows(41), 1);
    QVERIFY(savedText(41).contains(QStringLiteral("Code=True120\r\n")));
}

void TestGrids::layoutTextListsEveryColumnInOrderAndRoundTrips()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    grid.SetColumnWidth(grid.ColumnOfField("Name"), 180);
    grid.SetColumnVisible(grid.ColumnOfField("Price"), false);
    grid.MoveColumn(grid.ColumnOfField("Qty"), 0);
    // Traced from the three changes above: Qty, moved to position 0, comes first. Name carries its
    // new width 180. Price stays in the list with False, because hidden columns are still written.
    const QString expected = QStringLiteral(
        "Qty=True75\r\nId=True75\r\nCode=True75\r\nName=True180\r\nPrice=False75\r\n");
    QCOMPARE(grid.Layout(), expected);
    QVERIFY(grid.SaveLayout(5));
    QCOMPARE(savedText(5), expected);

    // Both grid kinds must load this text back to an identical layout, order included, so the
    // format is shared between them.
    for (bool dbGrid : {false, true}) {
        std::unique_ptr<TCustomDzGrid> other = MakeGrid(dbGrid);
        other->SetDataSet(ds.get());
        QVERIFY(other->LoadLayout(5));
        QCOMPARE(other->Layout(), expected);
        QCOMPARE(orderedFields(*other), QStringList({"Qty", "Id", "Code", "Name", "Price"}));
    }
    // A sort or filter of the set keeps the columns as they are.
    TdzDBGrid again;
    again.SetDataSet(ds.get());
    again.LoadLayout(5);
    ds->SetSort(QStringLiteral("Name"));
    FilterDataSetByKeyword(ds.get(), QStringLiteral("床"));
    QCOMPARE(again.Layout(), expected);
}

void TestGrids::fieldMissingFromLayoutIsHiddenInGridcxAndShownInDBGrid()
{
    // The layout names only Code, Id and Name. Price and Qty have no entry, and the two grid kinds
    // treat such fields differently.
    saveText(9, QStringLiteral("Code=True90\r\nId=False40\r\nName=True100\r\n"));
    auto ds = MakeStandardSet();
    TdzGridcx cx;
    cx.SetDataSet(ds.get());
    QVERIFY(cx.LoadLayout(9));
    // TdzGridcx hides every field the layout does not name, and Id is hidden by its own False
    // entry, which leaves Code and Name. The hidden Price keeps the default width 75.
    QCOMPARE(shownFields(cx), QStringList({"Code", "Name"}));
    QCOMPARE(cx.ColumnWidth(cx.ColumnOfField("Price")), 75);

    TdzDBGrid db;
    db.SetDataSet(ds.get());
    QVERIFY(db.LoadLayout(9));
    // TdzDBGrid leaves unnamed fields visible and puts them after the named ones in their field
    // order. The named ones take the stored widths 90 and 40, even the hidden Id.
    QCOMPARE(shownFields(db), QStringList({"Code", "Name", "Price", "Qty"}));
    QCOMPARE(orderedFields(db), QStringList({"Code", "Id", "Name", "Price", "Qty"}));
    QCOMPARE(db.ColumnWidth(db.ColumnOfField("Code")), 90);
    QCOMPARE(db.ColumnWidth(db.ColumnOfField("Id")), 40);
}

void TestGrids::faultyLayoutAppliesUpToTheBadEntryAndGoesOn()
{
    // The third entry, for Price, is malformed; loading must get past it.
    saveText(11, QStringLiteral("Qty=True40\r\nCode=False70\r\nPrice=trueabc\r\nId=True55\r\n"));
    auto ds = MakeStandardSet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    // LoadLayout still reports success for a text holding a malformed entry.
    QVERIFY(grid.LoadLayout(11));
    // Columns are applied in column order: Id and Code before Price; Qty after it is untouched,
    // and the order is not applied.
    QCOMPARE(grid.ColumnWidth(grid.ColumnOfField("Id")), 55);
    QVERIFY(!grid.ColumnVisible(grid.ColumnOfField("Code")));
    QCOMPARE(grid.ColumnWidth(grid.ColumnOfField("Code")), 70);
    // Price still ends up hidden, though its own entry is the malformed one.
    QVERIFY(!grid.ColumnVisible(grid.ColumnOfField("Price")));
    QVERIFY(grid.ColumnVisible(grid.ColumnOfField("Qty")));
    QCOMPARE(grid.ColumnWidth(grid.ColumnOfField("Qty")), 75);
    QCOMPARE(orderedFields(grid), QStringList({"Id", "Code", "Name", "Price", "Qty"}));
    // The grid still works.
    grid.SetColumnWidth(grid.ColumnOfField("Qty"), 44);
    QVERIFY(grid.SaveLayout(11));
    QVERIFY(savedText(11).contains(QStringLiteral("Qty=True44")));
}

void TestGrids::layoutNamingVanishedFieldsKeepsTheOrderOfTheRest()
{
    auto ds = MakeStandardSet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    // Gone and Old match no field and are skipped. Name and Code are placed first in the order
    // given, and the remaining Id, Price and Qty follow in their field order.
    grid.SetLayout(QStringLiteral("Gone=True10\r\nName=True80\r\nOld=False5\r\nCode=True60\r\n"));
    QCOMPARE(orderedFields(grid), QStringList({"Name", "Code", "Id", "Price", "Qty"}));
}

void TestGrids::dbGridLayoutIdFallsBackToTagAndSettingItLoads()
{
    saveText(21, QStringLiteral("Name=False50\r\n"));
    auto ds = MakeStandardSet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    // Setting the layout id loads that layout at once, so Name is hidden by the stored False entry
    // without any LoadLayout call.
    grid.SetLayoutId(21);
    QVERIFY(!grid.ColumnVisible(grid.ColumnOfField("Name")));

    TScriptedPromptsGuard prompts;
    TdzDBGrid tagged;
    tagged.SetDataSet(ds.get());
    // With no layout id set, SaveLayoutClick saves under Tag, here 22, and reports success through
    // the prompts.
    tagged.Tag = 22;
    tagged.SaveLayoutClick();
    QCOMPARE(syscolsRows(22), 1);
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n列样式保存成功.\t"));
    // Once a layout id is set, the next save lands under 23 instead of the tag.
    tagged.SetLayoutId(23);
    tagged.SaveLayoutClick();
    QCOMPARE(syscolsRows(23), 1);
}

void TestGrids::convenienceConstructorFillsParentAndLoadsLayout()
{
    saveText(1, QStringLiteral("Code=True66\r\nName=True99\r\n"));
    auto ds = MakeStandardSet();
    QWidget host;
    // The constructor takes parent, layout id and data set. The grid is added to the host's layout
    // and keeps the id in Tag. It then loads layout 1, which names only Code and Name, so just
    // those two show.
    auto *grid = new TGridcx(&host, 1, ds.get());
    QCOMPARE(grid->parentWidget(), &host);
    QVERIFY(host.layout() && host.layout()->indexOf(grid) >= 0);
    QCOMPARE(grid->Tag, 1);
    QCOMPARE(shownFields(*grid), QStringList({"Code", "Name"}));
    QCOMPARE(grid->ColumnWidth(grid->ColumnOfField("Name")), 99);
    // This kind shows the row indicator and does not use cell selection.
    QVERIFY(grid->Indicator());
    QVERIFY(!grid->CellSelect());
}

void TestGrids::modelPassesTheTester()
{
    auto ds = MakeStandardSet();
    TEditGrid grid;
    // The tester is attached before the data set is bound, so it also checks the signals sent when
    // the set arrives. Each step after that must emit a consistent model signal sequence, or the
    // test fails through QtTest. The steps are sort, filter, append, post, delete and unfilter.
    QAbstractItemModelTester tester(grid.DataSource(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.SetDataSet(ds.get());
    ds->SetSort(QStringLiteral("Name DESC"));
    FilterDataSetByKeyword(ds.get(), QStringLiteral("a"));
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(9);
    ds->Post();
    ds->Delete();
    FilterDataSetByKeyword(ds.get(), QString());
}

// ---- rights and messages

void TestGrids::saveLayoutNeedsRight10006()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    grid.Tag = 31;
    TScriptedPromptsGuard prompts;
    // The narrowed rights lack 10006. The click must therefore abort with TAbort after a single
    // denial message and write no row.
    SetOperator(QStringLiteral(",10004,,10008,"));
    QVERIFY_THROWS_EXCEPTION(TAbort, grid.SaveLayoutClick());
    QCOMPARE(prompts->texts(), QStringList({DeniedText(10006)}));
    QCOMPARE(syscolsRows(31), 0);

    // With 10006 alone, the same click saves under Tag 31 and reports success.
    SetOperator(QStringLiteral(",10006,"));
    grid.SaveLayoutClick();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n列样式保存成功.\t"));
    QCOMPARE(syscolsRows(31), 1);
}

void TestGrids::columnChooserNeedsRight10008AndTogglesVisibility()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // Name is moved first so that the chooser's list can be seen to follow display order rather
    // than field order.
    grid.MoveColumn(grid.ColumnOfField("Name"), 0);
    TScriptedPromptsGuard prompts;
    SetOperator(QStringLiteral(",10006,"));
    // Without 10008 the chooser never opens; the click aborts after the denial message.
    QVERIFY_THROWS_EXCEPTION(TAbort, grid.PickColumnsClick());
    QCOMPARE(prompts->texts(), QStringList({DeniedText(10008)}));

    SetOperator(QStringLiteral(",10008,"));
    grid.SetColumnVisible(grid.ColumnOfField("Qty"), false);
    QStringList listed;
    // The handler runs when the grid opens the dialog modally. QCOMPARE returns from its enclosing
    // function on failure, so the checks sit in an inner void lambda while the outer one still
    // hands the dialog's result back to the grid.
    prompts->onDialog<TxVisibleFrm>([&](TxVisibleFrm &d) {
        auto *dlg = &d;
        [&] {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("列选择"));
            // Each entry is read as the label plus its mark column, so visible columns carry a
            // tick and the hidden Qty carries none.
            for (int r = 0; r < dlg->ColumnList->topLevelItemCount(); ++r)
                listed << dlg->ColumnList->topLevelItem(r)->text(0) +
                              dlg->ColumnList->topLevelItem(r)->text(1);
            dlg->Toggle(0); // 名称 off
            dlg->Toggle(4); // 数量 on
            dlg->OkBtn1->click();
        }();
        return d.result();
    });
    grid.PickColumnsClick();
    // The list follows display order with Name first. Toggling row 0 hid Name and toggling row 4
    // showed Qty, while the column order itself is unchanged.
    QCOMPARE(listed, QStringList({"名称√", "编号√", "代码√", "单价√", "数量"}));
    QCOMPARE(shownFields(grid), QStringList({"Id", "Code", "Price", "Qty"}));
    QCOMPARE(orderedFields(grid), QStringList({"Name", "Id", "Code", "Price", "Qty"}));

    // A toggle followed by Cancel must be discarded, leaving visibility as the first dialog left
    // it.
    prompts->onDialog<TxVisibleFrm>([&](TxVisibleFrm &d) {
        auto *dlg = &d;
        [&] {
            dlg->Toggle(1);
            dlg->CancelBtn1->click();
        }();
        return d.result();
    });
    grid.PickColumnsClick();
    QCOMPARE(shownFields(grid), QStringList({"Id", "Code", "Price", "Qty"}));
}

void TestGrids::exportsNeedRight10004AndWriteNothingWhenRefused_data()
{
    QTest::addColumn<int>("command");
    // The index picks which command runs: 0 is the Excel export, 1 the HTML export, and anything
    // else the export wizard.
    QTest::newRow("Excel") << 0;
    QTest::newRow("HTML") << 1;
    QTest::newRow("wizard") << 2;
}

void TestGrids::exportsNeedRight10004AndWriteNothingWhenRefused()
{
    QFETCH(int, command);
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    int opened = 0;
    // Replaces the step that opens an exported document with a counter, so an export that got that
    // far would raise the count above zero.
    GridExport::SetDocumentOpener([&](const QString &) { return ++opened, true; });
    // These rights lack 10004, which each of the three export commands checks.
    SetOperator(QStringLiteral(",10006,,10008,"));
    auto run = [&] {
        if (command == 0)
            grid.SaveToExcelClick();
        else if (command == 1)
            grid.SaveToHtmlClick();
        else
            grid.ExportClick();
    };
    QVERIFY_THROWS_EXCEPTION(TAbort, run());
    // Restores the default opener before the checks. A failing QCOMPARE returns early, and the
    // lambda must not stay bound to this test's locals.
    GridExport::SetDocumentOpener({});
    QCOMPARE(prompts->texts(), QStringList({DeniedText(10004)}));
    QCOMPARE(opened, 0);
}

void TestGrids::commandsOnMissingOrClosedDataSayWhy_data()
{
    // Two failure cases for each grid kind: no data set, whose message names the grid kind, and a
    // closed set, whose message is shared.
    QTest::addColumn<bool>("dbGrid");
    QTest::addColumn<bool>("withSet");
    QTest::addColumn<QString>("message");
    QTest::newRow("DBGrid without set")
        << true << false << "系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!";
    QTest::newRow("Gridcx without set")
        << false << false << "系统错误: 没有为TdzGridcx.DataSource指定DataSet对象,请与作者联系!";
    QTest::newRow("DBGrid closed set") << true << true << "系统提示: 请先打开数据再操作!";
    QTest::newRow("Gridcx closed set") << false << true << "系统提示: 请先打开数据再操作!";
}

void TestGrids::commandsOnMissingOrClosedDataSayWhy()
{
    QFETCH(bool, dbGrid);
    QFETCH(bool, withSet);
    QFETCH(QString, message);
    auto ds = MakeStandardSet();
    // The set is closed before binding, so the rows with a set reach the closed-set check instead
    // of the missing-set one.
    ds->Close();
    std::unique_ptr<TCustomDzGrid> grid = MakeGrid(dbGrid);
    if (withSet)
        grid->SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    // Prompts are framed by a leading CR LF and a trailing tab. Each of the four commands must
    // show exactly one such message and return without throwing.
    const QString framed = QStringLiteral("\r\n") + message + QStringLiteral("\t");
    grid->SortClick();
    grid->FilterClick();
    grid->SaveToHtmlClick();
    grid->SaveToExcelClick();
    QCOMPARE(prompts->texts(), QStringList({framed, framed, framed, framed}));
    grid->ExportClick(); // the wizard opens only on an open set, silently
    // The count is still four after the wizard command.
    QCOMPARE(prompts->texts().size(), 4);
}

void TestGrids::popupMenuHasItsEntriesInOrder()
{
    TdzDBGrid grid;
    QStringList texts;
    // Separators are recorded as "-" so their positions between entries are checked as well.
    for (QAction *a : grid.PopupMenuDz()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, QStringList({"排序", "-", "列选择", "保存表格样式", "-", "导出到Excel文档",
                                 "导出到Html网页文件"}));
    // Export and Sort exist as actions of their own; Export is not among the popup entries.
    QCOMPARE(grid.ActionExport()->text(), QStringLiteral("导出"));
    QCOMPARE(grid.ActionSort()->text(), QStringLiteral("排序"));
}

// ---- sorting

void TestGrids::titleClickCyclesMarkersThroughTheDataSetsSort()
{
    auto ds = MakeStandardSet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    const int code = grid.ColumnOfField("Code"), name = grid.ColumnOfField("Name");
    // A plain click on an unsorted column sorts it ascending with marker 1. A second plain click
    // turns it descending with marker 2.
    grid.TitleClick(code, false);
    QCOMPARE(ds->Sort(), QStringLiteral("Code"));
    QCOMPARE(grid.SortMarker(code), 1);
    // b-02 falls between A-01 and C-03, so the ascending order ignores letter case.
    QCOMPARE(Column(ds.get(), "Code"), QStringList({"A-01", "b-02", "C-03", "D-04"}));
    grid.TitleClick(code, false);
    QCOMPARE(ds->Sort(), QStringLiteral("Code DESC"));
    QCOMPARE(grid.SortMarker(code), 2);
    // With the flag true, the click appends Name to the existing sort instead of replacing it.
    grid.TitleClick(name, true);
    QCOMPARE(ds->Sort(), QStringLiteral("Code DESC, Name"));
    // A flagged click on the descending Code removes it from the sort. Its marker drops to 0,
    // leaving "Name".
    grid.TitleClick(code, true);
    QCOMPARE(ds->Sort(), QStringLiteral("Name"));
    QCOMPARE(grid.SortMarker(code), 0);
    // This flagged click adds Code ascending after Name. The plain click that follows turns the
    // ascending Name descending and drops Code.
    grid.TitleClick(code, true);
    grid.TitleClick(name, false); // a plain click keeps only the clicked column
    QCOMPARE(ds->Sort(), QStringLiteral("Name DESC"));
    // A plain click on a descending column removes the sort altogether, giving an empty sort text.
    grid.TitleClick(name, false);
    QCOMPARE(ds->Sort(), QString());
    // The header's own click does the same.
    QHeaderView *h = grid.View()->horizontalHeader();
    // The header needs a shown, exposed window before a mouse click can reach a section. 10 pixels
    // in from the Code section's left edge lands inside it, and the click sorts the empty sort by
    // Code.
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(code) + 10, h->height() / 2));
    QCOMPARE(ds->Sort(), QStringLiteral("Code"));
}

void TestGrids::sortDialogReadsAndWritesTheSortText()
{
    auto ds = MakeStandardSet();
    ds->SetSort(QStringLiteral("Name DESC, Code"));
    // The dialog lists the fields of the set's sort first, in sort order, then the remaining
    // sortable fields in field order.
    TSortFrm dlg(ds.get());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("排序"));
    // Data fields that are not memos or calculated, visible or not.
    QCOMPARE(dlg.RowFields(), QStringList({"Name", "Code", "Id", "Price", "Qty"}));
    // The first two rows take their directions from the set's sort: descending for Name, ascending
    // for Code.
    QCOMPARE(dlg.SortGrid->topLevelItem(0)->text(1), QStringLiteral("降序"));
    QCOMPARE(dlg.SortGrid->topLevelItem(1)->text(1), QStringLiteral("升序"));
    // The dialog writes no space after the comma and spells out ASC, unlike the set's sort text
    // above.
    QCOMPARE(dlg.SortText(), QStringLiteral("Name DESC,Code ASC"));
    QCOMPARE(dlg.SortGrid->toolTip(), QStringLiteral("双击可改变当前值"));

    dlg.CycleDirection(4); // Qty: ascending
    dlg.CycleDirection(0); // Name: descending -> none
    // Moves row 4, Qty, up by four to the top, giving rows Qty, Name, Code, Id, Price. The text
    // then skips Name, which now has no direction.
    dlg.MoveRow(4, -4);
    QCOMPARE(dlg.SortText(), QStringLiteral("Qty ASC,Code ASC"));
    dlg.SortGrid->setCurrentItem(dlg.SortGrid->topLevelItem(0));
    // On the top row Up is disabled and Down enabled. Clicking Down swaps Qty with the Name below
    // it.
    QVERIFY(!dlg.UpBtn->isEnabled());
    QVERIFY(dlg.DownBtn->isEnabled());
    dlg.DownBtn->click();
    QCOMPARE(dlg.RowFields().mid(0, 2), QStringList({"Name", "Qty"}));
    dlg.SortGrid->setCurrentItem(dlg.SortGrid->topLevelItem(4));
    // On the last row Down is disabled.
    QVERIFY(!dlg.DownBtn->isEnabled());
}

void TestGrids::sortDialogOnEmptyChoiceClearsTheSort()
{
    auto ds = MakeStandardSet();
    ds->SetSort(QStringLiteral("Code DESC"));
    TSortFrm dlg(ds.get());
    dlg.CycleDirection(0); // descending -> none
    // Cycling the only sorted field to none leaves no field with a direction, so the sort text is
    // empty.
    QCOMPARE(dlg.SortText(), QString());
}

void TestGrids::sortClickAssignsTheDialogsChoice()
{
    TScriptedPromptsGuard prompts;
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    prompts->onDialog<TSortFrm>([&](TSortFrm &d) {
        auto *dlg = &d;
        [&] {
            dlg->CycleDirection(3);
            dlg->CycleDirection(3); // Price descending
            dlg->OkBtn1->click();
        }();
        return d.result();
    });
    grid.SortClick();
    // OK makes the grid write the dialog's choice as the set's sort text.
    QCOMPARE(ds->Sort(), QStringLiteral("Price DESC"));
    // Descending by Price gives the ids 3, 1, 4, 2, which shows that the set was sorted again.
    QCOMPARE(Column(ds.get(), "Id"), QStringList({"3", "1", "4", "2"}));
}

// ---- filters

void TestGrids::keywordFilterMatchesAnyTextField_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("ids");
    // Each row pairs a keyword with the ids left after filtering. Matching ignores case and takes
    // the keyword as plain text, so markup, percent signs, quotes and stars are matched literally.
    QTest::newRow("code, any case") << "B-0" << QStringList{"2"};
    QTest::newRow("name, Chinese") << "床" << QStringList{"1", "3"};
    QTest::newRow("markup taken literally") << "<main>" << QStringList{"2"};
    QTest::newRow("percent is no wildcard") << "50%" << QStringList{"4"};
    QTest::newRow("percent alone") << "%" << QStringList{"4"};
    QTest::newRow("quote is no syntax") << "'off'" << QStringList{"4"};
    QTest::newRow("star is no wildcard") << "A*" << QStringList{};
    // Only text fields are searched, so a keyword that reads as a number finds nothing.
    QTest::newRow("numbers are not text") << "12.5" << QStringList{};
    // An empty keyword removes the filter, so all four records return.
    QTest::newRow("empty shows all") << "" << QStringList{"1", "2", "3", "4"};
}

void TestGrids::keywordFilterMatchesAnyTextField()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, ids);
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // A first keyword that matches nothing shows that the second call replaces the earlier filter
    // rather than narrowing it.
    grid.FilterByKeyword(QStringLiteral("zzz"));
    QCOMPARE(grid.RowCount(), 0);
    grid.FilterByKeyword(keyword);
    QCOMPARE(Column(ds.get(), "Id"), ids);
    QCOMPARE(grid.RowCount(), ids.size());
    // Filtered is on for any non-empty keyword, even one that matches nothing, and off for the
    // empty one.
    QCOMPARE(ds->Filtered(), !keyword.isEmpty());
}

void TestGrids::keywordFilterWithoutTextFieldsClears()
{
    auto ds = std::make_unique<TDataSet>();
    ds->AddField(TFieldType::Integer, QStringLiteral("Id"));
    ds->CreateTable();
    for (int i = 1; i <= 3; ++i) {
        ds->Append();
        ds->Field(0)->SetAsInteger(i);
        ds->Post();
    }
    // An ordinary filter is in force first, leaving 2 of the 3 records.
    ds->SetFilter(QStringLiteral("Id > 1"));
    ds->SetFiltered(true);
    QCOMPARE(ds->RecordCount(), 2);
    // With no text field to search, the keyword filter switches filtering off entirely. The
    // earlier filter goes too, and all 3 records show.
    FilterDataSetByKeyword(ds.get(), QStringLiteral("x"));
    QVERIFY(!ds->Filtered());
    QCOMPARE(ds->RecordCount(), 3);
}

void TestGrids::filterDialogFiltersOneFieldAndEmptyKeywordShowsAll()
{
    auto ds = MakeStandardSet();
    TFltrDlgFrm dlg(ds.get());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("过滤"));
    QStringList labels;
    for (int i = 0; i < dlg.lstFields->count(); ++i)
        labels << dlg.lstFields->item(i)->text();
    // Only the text fields Code and Name are offered, by their labels.
    QCOMPARE(labels, QStringList({"代码", "名称"}));
    // Next stays disabled until a field is chosen.
    QVERIFY(!dlg.btnNext->isEnabled());
    dlg.lstFields->setCurrentRow(0);
    QVERIFY(dlg.btnNext->isEnabled());
    dlg.btnNext->click();
    QCOMPARE(dlg.Pages->currentIndex(), 1);
    dlg.edtKeyword->setText(QStringLiteral("c-0"));
    // Return in the keyword box accepts the dialog. "c-0" matches C-03 regardless of case, leaving
    // record 3.
    QTest::keyClick(dlg.edtKeyword, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(Column(ds.get(), "Id"), QStringList({"3"}));

    TFltrDlgFrm again(ds.get());
    again.lstFields->setCurrentRow(1);
    // Name chosen with an empty keyword: filtering stays switched on, yet every record passes.
    again.NextPage();
    again.Confirm();
    QVERIFY(ds->Filtered());
    QCOMPARE(ds->RecordCount(), 4);
}

// ---- batch update

void TestGrids::batchUpdateChangesSelectedRecordsAndCallsTheProcedure()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetMultiSelect(true);
    grid.SetDataSet(ds.get());
    // Changing the sort field moves records while the batch runs.
    ds->SetSort(QStringLiteral("Name"));
    // Record 2 of the sorted set is current, and the batch must bring the cursor back to this
    // bookmark.
    ds->SetRecNo(2);
    const TBookmark start = ds->Bookmark();
    QStringList seen;
    // The procedure runs once for each selected record, with the cursor on that record, so it
    // records the id it sees there.
    grid.BatchProc = [&] {
        seen << ds->FieldByName(QStringLiteral("Id"))->AsString();
    };
    const QStringList before = Column(ds.get(), "Id");
    selectRows(grid, {0, 3});
    QCOMPARE(grid.SelectedCount(), 2);
    QVERIFY(grid.IsRowSelected(3));
    QVERIFY(!grid.IsRowSelected(1));
    // Rows 0 and 3 each get the name "A 改" and one run of the procedure. The new name sorts
    // differently, so records move, yet the ids seen must match the rows chosen beforehand.
    grid.BatchUpdate(ds->FieldByName(QStringLiteral("Name")), QStringLiteral("A 改"));
    QCOMPARE(seen, QStringList({before[0], before[3]}));
    QCOMPARE(ds->Bookmark(), start);
    int changed = 0;
    // Counts the new name across all records; exactly two must carry it.
    for (const QString &n : Column(ds.get(), "Name"))
        changed += n == QStringLiteral("A 改");
    QCOMPARE(changed, 2);
}

void TestGrids::batchUpdateMessagesWithoutDataSetOrProcedure_data()
{
    QTest::addColumn<bool>("dbGrid");
    QTest::addColumn<bool>("withSet");
    QTest::addColumn<QString>("message");
    QTest::newRow("DBGrid no set") << true << false << "没有指定数据集DataSet, 操作被取消.";
    QTest::newRow("Gridcx no set") << false << false << "没有指定数据集DataSet, 操作被取消.";
    QTest::newRow("DBGrid no procedure")
        << true << true << "没有指定更新过程BatchProc, 操作被取消.";
    // The missing-procedure message differs between the two grid kinds, while the missing-set
    // message is shared.
    QTest::newRow("Gridcx no procedure")
        << false << true << "没有指定BatchUpdate更新过程, 操作被取消.";
}

void TestGrids::batchUpdateMessagesWithoutDataSetOrProcedure()
{
    QFETCH(bool, dbGrid);
    QFETCH(bool, withSet);
    QFETCH(QString, message);
    auto ds = MakeStandardSet();
    std::unique_ptr<TCustomDzGrid> grid = MakeGrid(dbGrid);
    if (withSet)
        grid->SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    grid->BatchUpdateClick();
    QCOMPARE(prompts->texts(),
             QStringList({QStringLiteral("\r\n") + message + QStringLiteral("\t")}));
}

void TestGrids::batchUpdateDialogOffersModifiableColumnsAndNeedsAChoice()
{
    TBatchUpdateFrm dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("修改"));
    // Each item pairs a shown label with a field name. FieldName stays empty until an item is
    // chosen.
    dlg.AddItem(QStringLiteral("名称"), QStringLiteral("Name"));
    dlg.AddItem(QStringLiteral("数量"), QStringLiteral("Qty"));
    QCOMPARE(dlg.FieldName(), QString());
    dlg.show();
    // OK with no field chosen keeps the dialog open, so an empty choice never reaches the update.
    dlg.OkBtn1->click();
    QVERIFY(dlg.isVisible()); // nothing chosen: stays open
    dlg.cbxField->setCurrentIndex(1);
    dlg.edtValue->setText(QStringLiteral("5"));
    // With Qty chosen and a value typed, OK closes the dialog, and FieldName and Value return
    // both.
    dlg.OkBtn1->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.FieldName(), QStringLiteral("Qty"));
    QCOMPARE(dlg.Value(), QStringLiteral("5"));
}

void TestGrids::batchUpdateClickRunsTheDialogsChoice()
{
    TScriptedPromptsGuard prompts;
    auto ds = MakeStandardSet();
    // Code is made read-only, so it must be missing from the fields offered.
    ds->FieldByName(QStringLiteral("Code"))->SetReadOnly(true);
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    int calls = 0;
    grid.BatchProc = [&] {
        ++calls;
    };
    selectRows(grid, {1, 2});
    QStringList offered;
    prompts->onDialog<TBatchUpdateFrm>([&](TBatchUpdateFrm &d) {
        auto *dlg = &d;
        [&] {
            for (int i = 0; i < dlg->cbxField->count(); ++i)
                offered << dlg->cbxField->itemText(i);
            dlg->cbxField->setCurrentIndex(dlg->cbxField->findText(QStringLiteral("数量")));
            dlg->edtValue->setText(QStringLiteral("42"));
            dlg->OkBtn1->click();
        }();
        return d.result();
    });
    grid.BatchUpdateClick();
    // The remaining four fields are offered. The procedure runs for both selected rows, so Qty of
    // rows 1 and 2 becomes 42 while rows 0 and 3 keep 3 and 0.
    QCOMPARE(offered, QStringList({"编号", "名称", "单价", "数量"}));
    QCOMPARE(calls, 2);
    QCOMPARE(Column(ds.get(), "Qty"), QStringList({"3", "42", "42", "0"}));
}

// ---- keyboard, cursor, footer, drawing, editing

void TestGrids::dbGridKeyboardMovesDataSetAndVisibleColumns()
{
    auto ds = MakeStandardSet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    // Code is hidden, so horizontal moves must step over it.
    grid.SetColumnVisible(grid.ColumnOfField("Code"), false);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QList<int> keys;
    // KeyDown is raised for every key the view receives, including keys with no built-in action.
    connect(&grid, &TCustomDzGrid::KeyDown, this, [&](QKeyEvent *e) { keys << e->key(); });
    grid.SetFocusedColumn(grid.ColumnOfField("Id"));

    pressKey(grid, Qt::Key_Left); // already the first visible column
    QCOMPARE(grid.FocusedColumn(), grid.ColumnOfField("Id"));
    pressKey(grid, Qt::Key_Right); // Code is hidden
    QCOMPARE(grid.FocusedColumn(), grid.ColumnOfField("Name"));
    pressKey(grid, Qt::Key_Left);
    QCOMPARE(grid.FocusedColumn(), grid.ColumnOfField("Id"));

    // Down and Up move the set's record. RecNo counts from 1 while view rows count from 0, so
    // record 3 is row 2.
    QCOMPARE(ds->RecNo(), 1);
    pressKey(grid, Qt::Key_Down);
    pressKey(grid, Qt::Key_Down);
    QCOMPARE(ds->RecNo(), 3);
    QCOMPARE(grid.View()->currentIndex().row(), 2);
    pressKey(grid, Qt::Key_Up);
    QCOMPARE(ds->RecNo(), 2);
    pressKey(grid, Qt::Key_PageDown); // no built-in action
    QCOMPARE(ds->RecNo(), 2);
    QCOMPARE(keys, QList<int>({Qt::Key_Left, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down,
                               Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}));
}

void TestGrids::gridFollowsTheDataSetCursorAndBack()
{
    auto ds = MakeStandardSet();
    TGridcx grid;
    grid.SetDataSet(ds.get());
    QList<bool> selectChanges;
    connect(&grid, &TCustomDzGrid::SelectChanged, this, [&](bool row) { selectChanges << row; });
    // Moving the set to its last record makes row 3 current and the only selected row.
    ds->Last();
    QCOMPARE(grid.View()->currentIndex().row(), 3);
    QCOMPARE(grid.SelectedRows(), QList<int>({3}));
    // The other direction: making row 1 current moves the set to record 2, and SelectChanged is
    // raised with true at least once.
    grid.View()->setCurrentIndex(grid.DataSource()->index(1, 2));
    QCOMPARE(ds->RecNo(), 2);
    QVERIFY(selectChanges.contains(true));
    TField *clicked = nullptr;
    connect(&grid, &TCustomDzGrid::CellDblClick, this, [&](TField *f) { clicked = f; });
    // Column 2 is Name, so a double click on the current cell reports that field.
    Q_EMIT grid.View()->doubleClicked(grid.View()->currentIndex());
    QCOMPARE(clicked, ds->FieldByName(QStringLiteral("Name")));
}

void TestGrids::footerSumsFormatIntegersAndDecimals()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // The footer stays hidden until a first sum is added.
    QVERIFY(!grid.FooterVisible());
    grid.AddFooterSum(QStringLiteral("Qty"));
    grid.AddFooterSum(QStringLiteral("Price"));
    QVERIFY(grid.FooterVisible());
    // Qty's sum of 14 shows no decimals, while Price sums to 119.75 with its fraction. A column
    // without a sum gives a null text.
    QCOMPARE(grid.FooterText(grid.ColumnOfField("Qty")), QStringLiteral("14"));
    QCOMPARE(grid.FooterText(grid.ColumnOfField("Price")), QStringLiteral("119.75"));
    QVERIFY(grid.FooterText(grid.ColumnOfField("Name")).isNull());
    // Sums cover only the records that pass the filter: the two records matching the keyword give
    // 4 and 112.5.
    grid.FilterByKeyword(QStringLiteral("床"));
    QCOMPARE(grid.FooterText(grid.ColumnOfField("Qty")), QStringLiteral("4"));
    QCOMPARE(grid.FooterText(grid.ColumnOfField("Price")), QStringLiteral("112.5"));
    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("Price"))->SetAsFloat(0.004);
    ds->Post();
    // The new sum is 112.5, minus the first record's old price, plus 0.004. The expected "100"
    // shows that so small a fraction is not printed.
    QCOMPARE(grid.FooterText(grid.ColumnOfField("Price")), QStringLiteral("100"));
}

void TestGrids::evenRowsCreamAndRowNumbersBoldForTheCurrentRecord()
{
    auto ds = MakeStandardSet();
    TGridcx grid;
    grid.SetDataSet(ds.get());
    auto draw = [&](int row, bool selected) {
        TCellDraw cell;
        cell.Row = row;
        cell.Column = 0;
        cell.Field = grid.ColumnField(0);
        cell.Selected = selected;
        grid.DrawCell(cell);
        // DrawCell fills the TCellDraw in place. An invalid Background afterwards means no
        // background was set.
        return cell.Background;
    };
    // Even rows 0 and 2 get the cream colour 255, 251, 240. Odd rows and selected cells get none.
    QCOMPARE(draw(0, false), QColor(255, 251, 240));
    QCOMPARE(draw(2, false), QColor(255, 251, 240));
    QVERIFY(!draw(1, false).isValid());
    QVERIFY(!draw(0, true).isValid());

    QAbstractItemModel *m = grid.DataSource();
    // Row headers number records from 1, so row 2 shows 3.
    QCOMPARE(m->headerData(2, Qt::Vertical).toInt(), 3);
    ds->SetRecNo(3);
    // The current record's row header is bold, and other rows return no font at all.
    QVERIFY(m->headerData(2, Qt::Vertical, Qt::FontRole).value<QFont>().bold());
    QVERIFY(!m->headerData(0, Qt::Vertical, Qt::FontRole).isValid());
    // The view holds a button named IndicatorTitle.
    auto *corner = grid.View()->findChild<QAbstractButton *>(QStringLiteral("IndicatorTitle"));
    QVERIFY(corner);
    QVERIFY(grid.Indicator());
    // TGridcx shows the indicator, while a default-built TdzGridcx does not.
    QVERIFY(!TdzGridcx().Indicator());
}

void TestGrids::rowTextColourFromFieldAndColourNames_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("cl name") << QVariant("clRed") << QColor(255, 0, 0);
    QTest::newRow("cl name, any case") << QVariant("CLNAVY") << QColor(0, 0, 128);
    // Numbers are read as BGR with red in the low byte, so 0xFF0000 is blue and 255 is red.
    QTest::newRow("number is BGR") << QVariant(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("number as text") << QVariant("255") << QColor(255, 0, 0);
    // A leading $ marks hex, read in the same order, so 0x0000FF00 is green.
    QTest::newRow("hex number") << QVariant("$0000FF00") << QColor(0, 255, 0);
    QTest::newRow("web colour") << QVariant("#336699") << QColor(0x33, 0x66, 0x99);
    QTest::newRow("plain name") << QVariant("green") << QColor(0, 128, 0);
    // Unrecognised text, the negative value and null all give an invalid colour.
    QTest::newRow("nonsense") << QVariant("nicht") << QColor();
    QTest::newRow("system colour") << QVariant(-16777201) << QColor();
    QTest::newRow("null") << QVariant() << QColor();
}

void TestGrids::rowTextColourFromFieldAndColourNames()
{
    QFETCH(QVariant, value);
    QFETCH(QColor, colour);
    // First the value goes through ColorFromValue alone. Then the same value, stored in Code of
    // the first record, drives the text colour of that row's Name cell.
    QCOMPARE(ColorFromValue(value), colour);

    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    ds->Edit();
    ds->FieldByName(QStringLiteral("Code"))->SetValue(value);
    ds->Post();
    // Code supplies the colour and only Name is coloured by it; Qty in the same row keeps no text
    // colour.
    grid.SetRowTextColorField(QStringLiteral("Code"), QStringLiteral("Name"));
    TCellDraw cell;
    cell.Row = 0;
    cell.Field = ds->FieldByName(QStringLiteral("Name"));
    grid.DrawCell(cell);
    QCOMPARE(cell.TextColor, colour);
    TCellDraw other;
    other.Row = 0;
    other.Field = ds->FieldByName(QStringLiteral("Qty"));
    grid.DrawCell(other);
    QVERIFY(!other.TextColor.isValid());
}

void TestGrids::ownersCellColoursWinOverCreamRowsAndTheColourField()
{
    auto ds = MakeStandardSet();
    ds->Edit();
    ds->FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("clRed"));
    ds->Post();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // With no column named, the colour field colours every column of the row, as the Qty cell
    // below shows.
    grid.SetRowTextColorField(QStringLiteral("Code"));
    TField *name = ds->FieldByName(QStringLiteral("Name"));
    // The handler's colours replace both the cream background and the red text, but for Name only.
    grid.OnDrawCell = [name](TCellDraw &cell) {
        if (cell.Field == name) {
            cell.Background = Qt::yellow;
            cell.TextColor = Qt::blue;
        }
    };
    auto draw = [&](int row, const char *field) {
        TCellDraw cell;
        cell.Row = row;
        cell.Field = ds->FieldByName(QLatin1String(field));
        cell.Column = grid.ColumnOfField(QLatin1String(field));
        grid.DrawCell(cell);
        return cell;
    };
    // Row 0 is an even (cream) row whose colour field names red.
    const TCellDraw owned = draw(0, "Name");
    QCOMPARE(owned.Background, QColor(Qt::yellow));
    QCOMPARE(owned.TextColor, QColor(Qt::blue));
    // Cells the handler ignores keep both defaults.
    const TCellDraw plain = draw(0, "Qty");
    QCOMPARE(plain.Background, TdzGridcx::Cream());
    QCOMPARE(plain.TextColor, QColor(255, 0, 0));
    // Odd row 1 gets no background.
    QVERIFY(!draw(1, "Qty").Background.isValid());
}

void TestGrids::unfocusableColumnsAreSteppedOverAndButtonColumnsRaiseTheirEvent()
{
    auto ds = MakeStandardSet();
    TEditGrid grid;
    grid.SetDataSet(ds.get());
    // Code cannot take the focus, and Name gets an edit button.
    grid.SetColumnFocusable(QStringLiteral("Code"), false);
    grid.SetColumnButton(QStringLiteral("Name"), true);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.View()->setCurrentIndex(grid.DataSource()->index(0, grid.ColumnOfField("Id")));
    // Tab from Id skips the unfocusable Code and lands on Name.
    QTest::keyClick(grid.View(), Qt::Key_Tab);
    QCOMPARE(grid.FocusedColumn(), grid.ColumnOfField("Name"));
    // A click on the unfocusable column keeps the focus out of it.
    grid.View()->setCurrentIndex(grid.DataSource()->index(1, grid.ColumnOfField("Code")));
    QVERIFY(grid.FocusedColumn() != grid.ColumnOfField("Code"));
    // The row part of that move still applies, so the set moves to record 2.
    QCOMPARE(ds->RecNo(), 2);

    TField *pressed = nullptr;
    connect(&grid, &TCustomDzGrid::EditButtonClick, this, [&](TField *f) { pressed = f; });
    // The editing grid opens the focused cell's editor at once.
    const QModelIndex nameCell = grid.DataSource()->index(1, grid.ColumnOfField("Name"));
    grid.View()->setCurrentIndex(nameCell);
    auto *editor = qobject_cast<QLineEdit *>(grid.View()->indexWidget(nameCell));
    QVERIFY(editor);
    // The Name editor is read-only but shows the cell text. Its first action is the button, and
    // triggering it raises EditButtonClick for Name.
    QVERIFY(editor->isReadOnly());
    QCOMPARE(editor->text(), QStringLiteral("Pump <main>"));
    QVERIFY(!editor->actions().isEmpty());
    editor->actions().first()->trigger();
    QCOMPARE(pressed, ds->FieldByName(QStringLiteral("Name")));
}

void TestGrids::readOnlyAndEditGridEditing()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    const QModelIndex cell = grid.DataSource()->index(0, grid.ColumnOfField("Qty"));
    // TdzGridcx starts read-only, so cells lack the editable flag until SetReadOnly(false).
    QVERIFY(!(grid.DataSource()->flags(cell) & Qt::ItemIsEditable));
    grid.SetReadOnly(false);
    QVERIFY(grid.DataSource()->flags(cell) & Qt::ItemIsEditable);

    TEditGrid edit;
    edit.SetDataSet(ds.get());
    edit.resize(600, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    int valueChanges = 0;
    connect(&edit, &TCustomDzGrid::EditValueChanged, this, [&] { ++valueChanges; });
    // The focused cell's editor opens at once.
    const QModelIndex qty = edit.DataSource()->index(0, edit.ColumnOfField("Qty"));
    edit.View()->setCurrentIndex(qty);
    QWidget *editor = edit.View()->indexWidget(qty);
    QVERIFY(editor);
    // The editor type depends on the field. A line edit takes text, and other editors take the
    // value property.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(QStringLiteral("7"));
    else
        QVERIFY(editor->setProperty("value", 7));
    // Return commits 7 to Qty of the first record and raises EditValueChanged exactly once.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(ds->FieldByName(QStringLiteral("Qty"))->ValueAt(0).toInt(), 7);
    QCOMPARE(valueChanges, 1);
    // Enter went on to the next cell: past the last column, the first of the next row.
    QCOMPARE(edit.View()->currentIndex(), edit.DataSource()->index(1, edit.ColumnOfField("Id")));
    // Leaving a cell without a change writes nothing.
    edit.View()->setCurrentIndex(edit.DataSource()->index(2, edit.ColumnOfField("Name")));
    QCOMPARE(valueChanges, 1);
    // A new record takes the focus in its first cell.
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(5);
    ds->Post();
    // Four records precede the appended one, so it is row 4.
    QCOMPARE(edit.View()->currentIndex(), edit.DataSource()->index(4, edit.ColumnOfField("Id")));
}

void TestGrids::refreshCaptionsTakesNewLabels()
{
    auto ds = MakeStandardSet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // The label changes on the field only. RefreshCaptions must send exactly one
    // headerDataChanged, after which the column shows the new caption.
    ds->FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("设备名称"));
    QSignalSpy spy(grid.DataSource(), &QAbstractItemModel::headerDataChanged);
    grid.RefreshCaptions();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(grid.ColumnCaption(grid.ColumnOfField("Name")), QStringLiteral("设备名称"));
}

// Creates the application and runs every slot of TestGrids, each one between init and cleanup.
QTEST_MAIN(TestGrids)
#include "tst_grids.moc"
