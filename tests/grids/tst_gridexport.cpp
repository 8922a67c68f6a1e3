// The list exports: the grids' one-click workbook and web page, and the export wizard with its
// four formats, for values that break naive writers (markup, commas, quotes, tabs, line breaks,
// Chinese text, text a spreadsheet would run as a formula). Text files and workbooks are read
// back with Python's csv module and openpyxl.

#include "DataExporterFrm.h"
#include "GridExport.h"
#include "GridFixture.h"
#include "Prompts.h"
#include "PyRead.h"
#include "Tools.h"
#include "Xlsx.h"
#include "dzDBGrids.h"

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace GridFixture;

namespace {
// Three rows built to break writers: a leading-zero code, markup with an ampersand, a comma,
// double quotes and a CR LF inside Chinese text.
std::unique_ptr<TDataSet> trickySet()
{
    return MakeSet({{1, QStringLiteral("007"), QStringLiteral("<b>Tom & Jerry</b>"), 1.5, 2},
                    {2, QStringLiteral("a,b"), QStringLiteral("say \"hi\""), 0, 0},
                    {3, QStringLiteral("L1"), QStringLiteral("第一行\r\n第二行"), 2.25, 1}});
}

// Returns an empty string when the file cannot be opened, so content checks fail instead of
// crashing.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of a CSV file, which starts with the UTF-8 byte-order mark for spreadsheet programs.
QString csvText(const QString &file)
{
    // Returns a marker text instead of an empty string on failure, so a failing QCOMPARE shows
    // why.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(unreadable)");
    const QByteArray bytes = f.readAll();
    // These three bytes are the UTF-8 byte-order mark. They are checked and then cut off before
    // decoding.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("(no byte-order mark)");
    return QString::fromUtf8(bytes.mid(3));
}

// Replaces the program's document opener with one that logs each path and reports `available` as
// the result. The destructor resets the opener to empty. The lambda holds `this`, so the guard
// must stay where it was built.
class TOpenerGuard
{
public:
    explicit TOpenerGuard(bool available)
    {
        GridExport::SetDocumentOpener([this, available](const QString &f) {
            opened << f;
            return available;
        });
    }
    ~TOpenerGuard() { GridExport::SetDocumentOpener({}); }
    QStringList opened;
};
} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test runs with the operator's rights set to ",10004,".
    void init();

    void htmlEscapesValuesAndDeclaresUtf8();
    void htmlOfEmptySetStillHasTheHeaderRow();
    void gridHtmlExportAsksToOpenWithItsGridsQuestion_data();
    void gridHtmlExportAsksToOpenWithItsGridsQuestion();
    void csvQuotesOnlyWhatNeedsIt_data();
    void csvQuotesOnlyWhatNeedsIt();
    void chooserShowsEachFilterPatternOnce_data();
    void chooserShowsEachFilterPatternOnce();
    void wizardGivesATypedNameTheFormatsExtension();
    void exportedFilesFollowTheUmask_data();
    void exportedFilesFollowTheUmask();
    void textAndCsvFilesEndEveryValueWithTheSeparator();
    void textFilesWriteFormulasAsText_data();
    void textFilesWriteFormulasAsText();
    void textFilesKeepRowsAndColumnsForAReader_data();
    void textFilesKeepRowsAndColumnsForAReader();
    void workbookHoldsVisibleColumnsAndReadsBack();
    void workbookHoldsNumbersAndDatesAsSuch();
    void gridWorkbookOpensInTheSpreadsheetProgram();
    void withoutSpreadsheetProgramTheWorkbookIsSavedWhereAsked();

    void gridExportCommandNeedsTheInstalledWizard();
    void wizardRefusesUntilColumnsFormatAndFileAreGiven();
    void wizardMovesItemsBetweenListsAndKeepsSelection();
    void wizardOffersTheListsVisibleColumnsOnce();
    void wizardChoosesAllOrSeveralAtOnce();
    void wizardSwitchesExtensionWithTheFormat();
    void wizardAsksBeforeOverwriting();
    void wizardWritesEachFormatInTheChosenOrder_data();
    void wizardWritesEachFormatInTheChosenOrder();

private:
    // One temporary directory serves the whole run, so each test writes under its own file names.
    QTemporaryDir m_dir;
};

void TestGridExport::init()
{
    SetOperator(QStringLiteral(",10004,"));
}

void TestGridExport::htmlEscapesValuesAndDeclaresUtf8()
{
    auto ds = trickySet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // Hiding Price, Qty and Id leaves Code and Name, because MakeSet already makes Note and Total
    // invisible.
    grid.SetColumnVisible(grid.ColumnOfField("Price"), false);
    grid.SetColumnVisible(grid.ColumnOfField("Qty"), false);
    grid.SetColumnVisible(grid.ColumnOfField("Id"), false);
    const QString html = GridExport::HtmlText(ds.get(), grid.ExportColumns());
    // Lines end in CR LF, and each cell ends with &nbsp;. <, >, & and " are escaped, while a line
    // break inside a value is written as it is.
    const QString expected = QStringLiteral(
        "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n</head>\r\n<body>\r\n"
        "<table>\r\n<tr>\r\n<td nowrap>代码&nbsp;</td>\r\n<td nowrap>名称&nbsp;</td>\r\n</tr>\r\n"
        "<tr>\r\n<td nowrap>007&nbsp;</td>\r\n"
        "<td nowrap>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;&nbsp;</td>\r\n</tr>\r\n"
        "<tr>\r\n<td nowrap>a,b&nbsp;</td>\r\n<td nowrap>say &quot;hi&quot;&nbsp;</td>\r\n</tr>\r\n"
        "<tr>\r\n<td nowrap>L1&nbsp;</td>\r\n<td nowrap>第一行\r\n第二行&nbsp;</td>\r\n</tr>\r\n"
        "</table>\r\n</body>\r\n</html>\r\n");
    QCOMPARE(html, expected);
}

void TestGridExport::htmlOfEmptySetStillHasTheHeaderRow()
{
    auto ds = MakeSet({});
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    const QString html = GridExport::HtmlText(ds.get(), grid.ExportColumns());
    QVERIFY(html.contains(QStringLiteral("<tr>\r\n<td nowrap>编号&nbsp;</td>")));
    // A single <tr> means the header row is written even when there are no records.
    QCOMPARE(html.count(QStringLiteral("<tr>")), 1);
}

void TestGridExport::gridHtmlExportAsksToOpenWithItsGridsQuestion_data()
{
    QTest::addColumn<bool>("dbGrid");
    QTest::addColumn<QString>("question");
    // The DBGrid's question has no record count, while the Gridcx question names the 3 records.
    QTest::newRow("DBGrid") << true << "\r\n导出成功,是否现在就打开?    ";
    QTest::newRow("Gridcx") << false << "\r\n导出成功, 共 3 条记录,是否现在就打开?    ";
}

void TestGridExport::gridHtmlExportAsksToOpenWithItsGridsQuestion()
{
    QFETCH(bool, dbGrid);
    QFETCH(QString, question);
    auto ds = trickySet();
    std::unique_ptr<TCustomDzGrid> grid;
    if (dbGrid)
        grid = std::make_unique<TdzDBGrid>();
    else
        grid = std::make_unique<TdzGridcx>();
    grid->SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    TOpenerGuard opener(true);
    const QString base = m_dir.filePath(dbGrid ? QStringLiteral("db") : QStringLiteral("cx"));
    // One file name is queued for each of the two exports below; the chooser returns the name
    // without an extension.
    prompts->fileNames << base << base;
    // The first export is answered Cancel, so nothing is opened; the second is answered Ok, which
    // opens the file.
    prompts->answer(QMessageBox::Cancel);
    prompts->answer(QMessageBox::Ok);
    grid->SaveToHtmlClick();
    QCOMPARE(prompts->lastText(), question);
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(readAll(base + QStringLiteral(".html")).contains(QStringLiteral("Tom &amp; Jerry")));
    grid->SaveToHtmlClick();
    // The opener gets the chosen name with ".html" added.
    QCOMPARE(opener.opened, QStringList({base + QStringLiteral(".html")}));
}

void TestGridExport::csvQuotesOnlyWhatNeedsIt_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    // Only a comma, a double quote, a line feed or CR LF causes quoting; quotes inside are
    // doubled, e.g. say "hi" becomes "say ""hi""". Markup, Chinese and empty values stay bare.
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("Chinese") << "数控车床"
                             << "数控车床";
    QTest::newRow("markup") << "<b>&"
                            << "<b>&";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "\"a\r\nb\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestGridExport::csvQuotesOnlyWhatNeedsIt()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(GridExport::CsvValue(value), written);
}

void TestGridExport::chooserShowsEachFilterPatternOnce_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    // The "description|patterns" pairs become name filters. A description that already holds its
    // patterns in brackets gets them once, separated by spaces. Brackets with other words stay,
    // and "|" pairs are joined with ";;".
    QTest::newRow("patterns in the description") << "网页文件(*.htm;*.html)|*.htm;*.html"
                                                 << "网页文件 (*.htm *.html)";
    QTest::newRow("spaced") << "Microsoft Excel 电子表格 (*.xlsx)|*.xlsx"
                            << "Microsoft Excel 电子表格 (*.xlsx)";
    QTest::newRow("plain description") << "报表|*.json"
                                       << "报表 (*.json)";
    QTest::newRow("words in brackets stay") << "报表(横向)|*.json"
                                            << "报表(横向) (*.json)";
    QTest::newRow("two entries") << "文本文件(*.txt)|*.txt|CSV文件|*.csv"
                                 << "文本文件 (*.txt);;CSV文件 (*.csv)";
}

void TestGridExport::chooserShowsEachFilterPatternOnce()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    QCOMPARE(GridExport::ChooserFilter(filter), shown);
}

void TestGridExport::gridExportCommandNeedsTheInstalledWizard()
{
    auto ds = trickySet();
    TScriptedPromptsGuard prompts;
    // With no exporter installed, the grid hides the export command and ExportClick opens no
    // dialog.
    TCustomDzGrid::SetExporter({});
    {
        // Without the tools the command is not offered, and running it shows nothing.
        TdzGridcx grid;
        grid.SetDataSet(ds.get());
        QVERIFY(!grid.ActionExport()->isVisible());
        grid.ExportClick();
        QVERIFY(prompts->ranDialogs.isEmpty());
    }
    // Installing the tools makes the command visible and runs the wizard dialog.
    InstallTools();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    QVERIFY(grid.ActionExport()->isVisible());
    grid.ActionExport()->trigger();
    QCOMPARE(prompts->ranDialogs, QStringList{QStringLiteral("DataExporterFrm")});
    // Uninstalls the exporter again, so later tests start without it.
    TCustomDzGrid::SetExporter({});
}

void TestGridExport::wizardGivesATypedNameTheFormatsExtension()
{
    auto ds = trickySet();
    TDataExporterFrm dlg(ds.get());
    // Moves the current source column, which the CSV header shows to be 编号, into the chosen list.
    dlg.MoveToChosen();
    dlg.SetFormat(TDataExporterFrm::fmtCsv);
    const QString typed = m_dir.filePath(QStringLiteral("typed"));
    dlg.SetFileName(typed);
    TScriptedPromptsGuard prompts;
    // Cancel answers the "open now?" question after the file is written.
    prompts->answer(QMessageBox::Cancel);
    QVERIFY(dlg.Confirm());
    // The typed name has no extension, so the file is written under that name plus ".csv", and the
    // dialog's name is updated to match.
    QVERIFY(!QFile::exists(typed));
    QVERIFY(csvText(typed + QStringLiteral(".csv")).startsWith(QStringLiteral("编号,")));
    QCOMPARE(dlg.FileName(), typed + QStringLiteral(".csv"));
}

void TestGridExport::exportedFilesFollowTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("othersRead");
    // With 022 group and others can read the file; with 077 only the owner can, and others never
    // get write access.
    QTest::newRow("022") << 022 << true;
    QTest::newRow("077") << 077 << false;
}

void TestGridExport::exportedFilesFollowTheUmask()
{
    QFETCH(int, mask);
    QFETCH(bool, othersRead);
    // Sets the process umask for the write, and the scope guard restores it even when a check
    // fails.
    const mode_t previous = ::umask(mode_t(mask));
    auto restore = qScopeGuard([previous] { ::umask(previous); });
    auto ds = trickySet();
    const QList<GridExport::TColumn> columns{
        {ds->FieldByName(QStringLiteral("Code")), QStringLiteral("代码")}};
    const QString file = m_dir.filePath(QStringLiteral("mask%1.txt").arg(mask));
    GridExport::WriteText(file, ds.get(), columns, GridExport::TSeparator::Tab);
    const QFile::Permissions p = QFileInfo(file).permissions();
    QVERIFY(p.testFlag(QFile::ReadOwner) && p.testFlag(QFile::WriteOwner));
    QCOMPARE(p.testFlag(QFile::ReadOther), othersRead);
    QCOMPARE(p.testFlag(QFile::ReadGroup), othersRead);
    QVERIFY(!p.testFlag(QFile::WriteOther));
}

void TestGridExport::textAndCsvFilesEndEveryValueWithTheSeparator()
{
    auto ds = trickySet();
    const QList<GridExport::TColumn> columns{
        {ds->FieldByName(QStringLiteral("Code")), QStringLiteral("代码")},
        {ds->FieldByName(QStringLiteral("Name")), QStringLiteral("名称")}};
    const QString csv = m_dir.filePath(QStringLiteral("t.csv"));
    // WriteText returns the number of data rows written: 3 for the tricky set.
    QCOMPARE(GridExport::WriteText(csv, ds.get(), columns, GridExport::TSeparator::Comma), 3);
    // Every value, header and last column included, is followed by the separator, and each line
    // ends with CR LF.
    QCOMPARE(
        csvText(csv),
        QStringLiteral("代码,名称,\r\n007,<b>Tom & Jerry</b>,\r\n\"a,b\",\"say \"\"hi\"\"\",\r\n"
                       "L1,\"第一行\r\n第二行\",\r\n"));
    const QString txt = m_dir.filePath(QStringLiteral("t.txt"));
    GridExport::WriteText(txt, ds.get(), columns, GridExport::TSeparator::Tab);
    // With tabs, "a,b" needs no quotes. Quotes and line breaks are still quoted, and so a tab
    // inside a value would be as well.
    QCOMPARE(readAll(txt),
             QStringLiteral("代码\t名称\t\r\n007\t<b>Tom & Jerry</b>\t\r\n"
                            "a,b\t\"say \"\"hi\"\"\"\t\r\nL1\t\"第一行\r\n第二行\"\t\r\n"));
}

void TestGridExport::textFilesWriteFormulasAsText_data()
{
    // A text value and a number; what a CSV reader gets back for each.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("textRead");
    QTest::addColumn<QString>("numberRead");
    // Each row gives a text value, a number, and what a CSV reader gets back for each. A leading
    // =, +, @, -, tab or CR gets an apostrophe. A value that reads as a number, such as -12.5 or
    // +8613800000000, stays as it is, and so does a sign later in the text. A lone "-" is not a
    // number and gets the apostrophe.
    QTest::newRow("hyperlink") << "=HYPERLINK(\"http://x.example/?a\",\"看\")" << 1.0
                               << "'=HYPERLINK(\"http://x.example/?a\",\"看\")"
                               << "1";
    QTest::newRow("command") << "+cmd|' /C calc'!A0" << 0.0 << "'+cmd|' /C calc'!A0"
                             << "0";
    QTest::newRow("at") << "@SUM(1)" << 2.5 << "'@SUM(1)"
                        << "2.5";
    QTest::newRow("minus formula") << "-2+3" << -3.0 << "'-2+3"
                                   << "-3";
    QTest::newRow("tab first") << "\t=1" << 0.0 << "'\t=1"
                               << "0";
    QTest::newRow("CR first") << "\r=1" << 0.0 << "'\r=1"
                              << "0";
    QTest::newRow("negative number as text") << "-12.5" << -12.5 << "-12.5"
                                             << "-12.5";
    QTest::newRow("signed number as text") << "+8613800000000" << 0.0 << "+8613800000000"
                                           << "0";
    QTest::newRow("later sign") << "A=B+C" << 0.0 << "A=B+C"
                                << "0";
    QTest::newRow("lone minus") << "-" << 0.0 << "'-"
                                << "0";
}

void TestGridExport::textFilesWriteFormulasAsText()
{
    PYREAD_REQUIRE("csv");
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QString, textRead);
    QFETCH(QString, numberRead);
    // Code "=c" is not among the exported columns; the "=名称" caption checks that headers are
    // guarded too.
    auto ds = MakeSet({{1, QStringLiteral("=c"), text, number, 0}});
    const QList<GridExport::TColumn> columns{
        {ds->FieldByName(QStringLiteral("Name")), QStringLiteral("=名称")},
        {ds->FieldByName(QStringLiteral("Price")), QStringLiteral("单价")}};
    // Both separators run through the same checks, each into its own file.
    for (const auto separator : {GridExport::TSeparator::Tab, GridExport::TSeparator::Comma}) {
        const bool csv = separator == GridExport::TSeparator::Comma;
        const QString file =
            m_dir.filePath(csv ? QStringLiteral("f.csv") : QStringLiteral("f.txt"));
        GridExport::WriteText(file, ds.get(), columns, separator);
        QString error;
        const QList<QStringList> rows =
            PyRead::ReadDelimited(file, csv ? QLatin1Char(',') : QLatin1Char('\t'), &error);
        QVERIFY2(rows.size() == 2, qPrintable(error));
        // A caption is text too (user fields are labelled by the user).
        QCOMPARE(rows[0], QStringList({"'=名称", "单价", ""}));
        QCOMPARE(rows[1], QStringList({textRead, numberRead, ""}));
    }
}

void TestGridExport::textFilesKeepRowsAndColumnsForAReader_data()
{
    QTest::addColumn<bool>("csv");
    QTest::newRow("tab") << false;
    QTest::newRow("comma") << true;
}

void TestGridExport::textFilesKeepRowsAndColumnsForAReader()
{
    PYREAD_REQUIRE("csv");
    QFETCH(bool, csv);
    // Names with a tab, a line feed, quotes, a CR LF, a comma, a trailing tab and an empty string.
    const QStringList names{QStringLiteral("a\tb"),
                            QStringLiteral("x\ny"),
                            QStringLiteral("say \"hi\""),
                            QStringLiteral("\"quoted\""),
                            QStringLiteral("第一行\r\n第二行"),
                            QStringLiteral("a,b"),
                            QStringLiteral("tail\t"),
                            QString()};
    QList<TRow> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({i + 1, QStringLiteral("C%1").arg(i + 1), names[i], 0.5, i});
    auto ds = MakeSet(rows);
    const QList<GridExport::TColumn> columns{
        {ds->FieldByName(QStringLiteral("Code")), QStringLiteral("代码")},
        {ds->FieldByName(QStringLiteral("Name")), QStringLiteral("名\t称")},
        {ds->FieldByName(QStringLiteral("Qty")), QStringLiteral("数量")}};
    const QString file = m_dir.filePath(csv ? QStringLiteral("r.csv") : QStringLiteral("r.txt"));
    QCOMPARE(
        GridExport::WriteText(file, ds.get(), columns,
                              csv ? GridExport::TSeparator::Comma : GridExport::TSeparator::Tab),
        int(names.size()));
    QString error;
    const QList<QStringList> read =
        PyRead::ReadDelimited(file, csv ? QLatin1Char(',') : QLatin1Char('\t'), &error);
    // One header plus one line per record means no embedded separator or line break split a row or
    // a column.
    QVERIFY2(read.size() == names.size() + 1, qPrintable(error));
    QCOMPARE(read[0], QStringList({"代码", "名\t称", "数量", ""}));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(read[i + 1],
                 QStringList({QStringLiteral("C%1").arg(i + 1), names[i], QString::number(i), ""}));
}

void TestGridExport::workbookHoldsVisibleColumnsAndReadsBack()
{
    XLSX_REQUIRE_UNZIP();
    auto ds = trickySet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    // Id is hidden and Qty is moved first, and the workbook follows the grid's visible columns in
    // that order.
    grid.SetColumnVisible(grid.ColumnOfField("Id"), false);
    grid.MoveColumn(grid.ColumnOfField("Qty"), 0);
    const QString file = m_dir.filePath(QStringLiteral("w.xlsx"));
    QCOMPARE(GridExport::WriteXlsx(file, ds.get(), grid.ExportColumns()), 3);
    const QList<QStringList> rows = Xlsx::ReadSheet(file);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], QStringList({"数量", "代码", "名称", "单价"}));
    // "007" keeps its leading zeros as text, and Price is written as 1.5.
    QCOMPARE(rows[1], QStringList({"2", "007", "<b>Tom & Jerry</b>", "1.5"}));
    QCOMPARE(rows[2], QStringList({"0", "a,b", "say \"hi\"", "0"}));
    QCOMPARE(rows[3].value(2), QStringLiteral("第一行\r\n第二行"));
    // Text columns are formatted as text (built-in format 49, "@").
    QVERIFY(Xlsx::Unzip(file, QStringLiteral("xl/styles.xml")).contains("numFmtId=\"49\""));
}

void TestGridExport::workbookHoldsNumbersAndDatesAsSuch()
{
    PYREAD_REQUIRE("openpyxl");
    TDataSet ds;
    ds.AddField(TFieldType::String, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    ds.AddField(TFieldType::Integer, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    // The display formats are carried over as cell formats: "#,##0.00" is kept, while "0.####"
    // gives General in the checks below.
    ds.AddField(TFieldType::Float, QStringLiteral("Value"), -1, true, QStringLiteral("原值"))
        ->SetDisplayFormat(QStringLiteral("#,##0.00"));
    ds.AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"))
        ->SetDisplayFormat(QStringLiteral("0.####"));
    ds.AddField(TFieldType::Date, QStringLiteral("Day"), -1, true, QStringLiteral("日期"));
    // A DateTime field shown as yyyy-MM-dd is written as the date alone at midnight. AddTime has
    // no format and keeps its time.
    ds.AddField(TFieldType::DateTime, QStringLiteral("BuyDate"), -1, true,
                QStringLiteral("购置日期"))
        ->SetDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ds.AddField(TFieldType::DateTime, QStringLiteral("AddTime"), -1, true,
                QStringLiteral("添加时间"));
    ds.CreateTable();
    auto add = [&](const QVariantList &values) {
        ds.Append();
        for (int i = 0; i < values.size(); ++i)
            ds.Fields()[size_t(i)]->SetValue(values[i]);
        ds.Post();
    };
    add({QStringLiteral("007"), 3, 1234567.5, 0.125, QDate(2024, 2, 29),
         QDateTime(QDate(2023, 12, 31), QTime(9, 18, 44)),
         QDateTime(QDate(2024, 6, 30), QTime(8, 9, 10))});
    // The second row has a formula-like code and nulls, which become empty cells.
    add({QStringLiteral("=1+1"), -2, -0.5, QVariant(), QVariant(), QVariant(), QVariant()});
    QList<GridExport::TColumn> columns;
    for (TField *f : ds.Fields())
        columns.append({f, f->DisplayLabel()});
    const QString file = m_dir.filePath(QStringLiteral("typed.xlsx"));
    QCOMPARE(GridExport::WriteXlsx(file, &ds, columns), 2);

    QString error;
    const QList<QList<PyRead::TCell>> rows = PyRead::ReadWorkbook(file, &error);
    QVERIFY2(rows.size() == 3, qPrintable(error));
    QStringList captions;
    for (const PyRead::TCell &c : rows[0])
        captions << c.type + QLatin1Char(':') + c.value;
    QCOMPARE(captions, QStringList({"s:编号", "s:数量", "s:原值", "s:单价", "s:日期", "s:购置日期",
                                    "s:添加时间"}));
    // An empty format leaves the format unchecked, and an empty value for an "n" cell means the
    // cell is empty.
    const struct
    {
        int row, column;
        const char *type, *value, *format;
    } cells[] = {
        {1, 0, "s", "007", "@"},
        {1, 1, "n", "3", "General"},
        {1, 2, "n", "1234567.5", "#,##0.00"},
        {1, 3, "n", "0.125", "General"},
        {1, 4, "d", "2024-02-29T00:00:00", "yyyy-mm-dd"},
        {1, 5, "d", "2023-12-31T00:00:00", "yyyy-mm-dd"}, // the day the list shows
        {1, 6, "d", "2024-06-30T08:09:10", "yyyy-mm-dd hh:mm:ss"},
        // A workbook cell holds text as text: nothing there runs as a formula.
        {2, 0, "s", "=1+1", "@"},
        {2, 1, "n", "-2", "General"},
        {2, 2, "n", "-0.5", "#,##0.00"},
        {2, 3, "n", "", ""}, // empty cells
        {2, 4, "n", "", ""},
    };
    for (const auto &c : cells) {
        const PyRead::TCell cell = rows[c.row].value(c.column);
        const QString where = QStringLiteral("row %1 column %2").arg(c.row).arg(c.column);
        QVERIFY2(cell.type == QLatin1String(c.type), qPrintable(where + ": " + cell.type));
        // Numbers are compared as numbers when a value is expected; every other cell is compared
        // as text.
        if (cell.type == QLatin1String("n") && *c.value)
            QCOMPARE(cell.number, QString::fromLatin1(c.value).toDouble());
        else
            QCOMPARE(cell.value, QString::fromUtf8(c.value));
        QVERIFY2(!*c.format || cell.format == QLatin1String(c.format),
                 qPrintable(where + ": " + cell.format));
    }
}

void TestGridExport::gridWorkbookOpensInTheSpreadsheetProgram()
{
    auto ds = trickySet();
    TdzGridcx grid;
    grid.SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    TOpenerGuard opener(true);
    // With a working opener, the workbook goes to a temporary .xlsx that is opened at once, with
    // no prompt and no file chooser.
    grid.SaveToExcelClick();
    QCOMPARE(opener.opened.size(), 1);
    const QString temp = opener.opened.first();
    QVERIFY(temp.endsWith(QStringLiteral(".xlsx")));
    if (Xlsx::UnzipAvailable())
        QCOMPARE(Xlsx::ReadSheet(temp).value(1).value(1), QStringLiteral("007"));
    QVERIFY(prompts->shown.isEmpty());
    QFile::remove(temp);
}

void TestGridExport::withoutSpreadsheetProgramTheWorkbookIsSavedWhereAsked()
{
    auto ds = trickySet();
    TdzDBGrid grid;
    grid.SetDataSet(ds.get());
    TScriptedPromptsGuard prompts;
    // The opener fails, so an error is shown and the workbook is saved under the queued name plus
    // ".xlsx".
    TOpenerGuard opener(false);
    const QString target = m_dir.filePath(QStringLiteral("saved"));
    prompts->fileNames << target;
    grid.SaveToExcelClick();
    QCOMPARE(prompts->shown.first().text, QStringLiteral("Excel 没有正确安装!"));
    QCOMPARE(prompts->shown.first().kind, TPromptKind::Error);
    QVERIFY(QFile::exists(target + QStringLiteral(".xlsx")));
    if (Xlsx::UnzipAvailable())
        QCOMPARE(Xlsx::ReadSheet(target + QStringLiteral(".xlsx")).value(0).value(0),
                 QStringLiteral("编号"));
    // The temporary file that was given to the opener is removed afterwards.
    QVERIFY(!QFile::exists(opener.opened.first()));

    // Cancelling the chooser leaves nothing behind.
    grid.SaveToExcelClick();
    // The second click still tries the opener first. No file name is queued, so the chooser is
    // cancelled, and the temporary workbook is removed as well.
    QCOMPARE(opener.opened.size(), 2);
    QVERIFY(!QFile::exists(opener.opened.last()));
}

void TestGridExport::wizardRefusesUntilColumnsFormatAndFileAreGiven()
{
    auto ds = trickySet();
    TDataExporterFrm dlg(ds.get());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("导出..."));
    TScriptedPromptsGuard prompts;
    QCOMPARE(dlg.PageIndex(), 0);
    QVERIFY(!dlg.btnPrior->isEnabled());
    // Next goes from page 0 to page 1, where the button turns into 确定.
    dlg.NextClick();
    QCOMPARE(dlg.PageIndex(), 1);
    QCOMPARE(dlg.btnNext->text(), QStringLiteral("确定(&N)"));
    // With no columns chosen, the dialog shows the first message and stays on the page.
    dlg.NextClick();
    dlg.PriorClick();
    QCOMPARE(dlg.btnNext->text(), QStringLiteral("下一步(&N)"));
    dlg.MoveToChosen();
    // With one column chosen, the second Next on page 1 finds no format; after the format is set,
    // the next Next finds no file.
    dlg.NextClick();
    dlg.NextClick();
    dlg.SetFormat(TDataExporterFrm::fmtCsv);
    dlg.NextClick();
    QCOMPARE(prompts->texts(),
             QStringList({"\r\n没有选择任何要导出的列,请返回上一步并选择.\t",
                          "\r\n必须指定要导出的格式.\t", "\r\n必须指定要导出的文件位置.\t"}));
    // None of the three refusals accepted the dialog.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void TestGridExport::wizardMovesItemsBetweenListsAndKeepsSelection()
{
    auto ds = trickySet();
    TDataExporterFrm dlg(ds.get());
    // Id, Code, Name, Price and Qty; Note and Total are invisible, so they are not offered.
    QCOMPARE(dlg.lstSource->count(), 5); // the visible fields
    QVERIFY(!dlg.btnRemove->isEnabled());
    dlg.lstSource->setCurrentRow(1);
    dlg.MoveToChosen(); // 代码
    // After an item leaves, the one that moved up into its row is selected.
    QCOMPARE(dlg.lstSource->currentItem()->text(), QStringLiteral("名称"));
    dlg.lstSource->setCurrentRow(dlg.lstSource->count() - 1);
    dlg.MoveToChosen(); // 数量, the last: the previous one is selected next
    QCOMPARE(dlg.lstSource->currentItem()->text(), QStringLiteral("单价"));
    QCOMPARE(dlg.ChosenFields(), QStringList({"Code", "Qty"}));
    // Moves the current chosen item (Qty, the last one moved) up one place.
    dlg.MoveChosen(-1);
    QCOMPARE(dlg.ChosenFields(), QStringList({"Qty", "Code"}));
    dlg.MoveBack();
    // A column moved back is added at the end of the source list.
    QCOMPARE(dlg.lstSource->item(dlg.lstSource->count() - 1)->text(), QStringLiteral("数量"));
    dlg.MoveBack();
    QVERIFY(!dlg.btnRemove->isEnabled());
    while (dlg.lstSource->count() > 0)
        dlg.MoveToChosen();
    // Once the source list is empty, the add button is disabled.
    QVERIFY(!dlg.btnAdd->isEnabled());
}

void TestGridExport::wizardOffersTheListsVisibleColumnsOnce()
{
    // As the equipment list: internal ids hidden, one value under two fields of one caption.
    TDataSet ds;
    // Id is visible in the set but hidden in the grid. CataId, PartNo and StatusId are invisible
    // fields, and PartNo/PartNo1 and Manufactory1/Maker share captions.
    ds.AddField(TFieldType::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    ds.AddField(TFieldType::Integer, QStringLiteral("CataId"), -1, false);
    ds.AddField(TFieldType::String, QStringLiteral("Code"), 30, true, QStringLiteral("设备编号"));
    ds.AddField(TFieldType::String, QStringLiteral("PartNo"), 50, false,
                QStringLiteral("型号规格"));
    ds.AddField(TFieldType::String, QStringLiteral("PartNo1"), 50, true,
                QStringLiteral("型号规格"));
    ds.AddField(TFieldType::Integer, QStringLiteral("StatusId"), -1, false);
    ds.AddField(TFieldType::String, QStringLiteral("Manufactory1"), 50, true,
                QStringLiteral("制造厂家"));
    ds.AddField(TFieldType::String, QStringLiteral("Maker"), 50, true, QStringLiteral("制造厂家"));
    ds.AddField(TFieldType::Float, QStringLiteral("Value"), -1, true, QStringLiteral("设备原值"));
    ds.CreateTable();
    TdzGridcx grid;
    grid.SetDataSet(&ds);
    grid.SetColumnVisible(grid.ColumnOfField(QStringLiteral("Id")), false);
    grid.MoveColumn(grid.ColumnOfField(QStringLiteral("Value")), 0);

    InstallTools();
    // Uninstalls the exporter even when a check fails.
    auto uninstall = qScopeGuard([] { TCustomDzGrid::SetExporter({}); });
    TScriptedPromptsGuard prompts;
    QStringList offered, chosen;
    prompts->onDialog<TDataExporterFrm>([&](TDataExporterFrm &dlg) {
        for (int i = 0; i < dlg.lstSource->count(); ++i)
            offered << dlg.lstSource->item(i)->text();
        dlg.ChooseAll();
        chosen = dlg.ChosenFields();
        return int(QDialog::Rejected);
    });
    grid.ExportClick();
    // The offer follows the grid's column order without the hidden Id, and each caption appears
    // once. The chosen fields show that the visible PartNo1 stands for 型号规格 and Manufactory1, the
    // earlier field, stands for 制造厂家.
    QCOMPARE(offered, QStringList({"设备原值", "设备编号", "型号规格", "制造厂家"}));
    QCOMPARE(chosen, QStringList({"Value", "Code", "PartNo1", "Manufactory1"}));
}

void TestGridExport::wizardChoosesAllOrSeveralAtOnce()
{
    auto ds = trickySet();
    TDataExporterFrm dlg(ds.get());
    QCOMPARE(dlg.btnAddAll->text(), QStringLiteral("全选"));
    // Several picked together move together, in the list's order.
    dlg.lstSource->clearSelection();
    dlg.lstSource->item(4)->setSelected(true);
    dlg.lstSource->item(1)->setSelected(true);
    // Items 4 and 1 move together in list order (Code before Qty), not in the order they were
    // selected.
    dlg.MoveToChosen();
    QCOMPARE(dlg.ChosenFields(), QStringList({"Code", "Qty"}));
    // After the move, the item that now sits in the first vacated row (名称) is the only one
    // selected.
    QCOMPARE(dlg.lstSource->currentItem()->text(), QStringLiteral("名称"));
    QCOMPARE(dlg.lstSource->selectedItems().size(), 1);
    // "全选" adds the rest behind them.
    dlg.btnAddAll->click();
    // Select all adds the remaining columns after those already chosen, in source order, and then
    // both add buttons are disabled.
    QCOMPARE(dlg.ChosenFields(), QStringList({"Code", "Qty", "Id", "Name", "Price"}));
    QVERIFY(!dlg.btnAddAll->isEnabled());
    QVERIFY(!dlg.btnAdd->isEnabled());
    dlg.lstDest->clearSelection();
    dlg.lstDest->item(0)->setSelected(true);
    dlg.lstDest->item(4)->setSelected(true);
    // Moving back chosen rows 0 and 4 (Code and Price) leaves Qty, Id and Name.
    dlg.MoveBack();
    QCOMPARE(dlg.ChosenFields(), QStringList({"Qty", "Id", "Name"}));
    QVERIFY(dlg.btnAddAll->isEnabled());
}

void TestGridExport::wizardSwitchesExtensionWithTheFormat()
{
    auto ds = trickySet();
    TDataExporterFrm dlg(ds.get());
    dlg.SetFormat(TDataExporterFrm::fmtText);
    dlg.SetFileName(QStringLiteral("/tmp/list.txt"));
    const QStringList ext{"txt", "xlsx", "html", "csv"};
    // Each format button's id equals the format, and clicking it replaces the file's extension.
    for (int f = 3; f >= 0; --f) {
        dlg.rgFormat->button(f)->click();
        QCOMPARE(dlg.Format(), f);
        QCOMPARE(dlg.FileName(), QStringLiteral("/tmp/list.") + ext[f]);
    }
    QCOMPARE(TDataExporterFrm::FormatCaptions().first(), QStringLiteral("文本文件 (*.txt)"));

    TScriptedPromptsGuard prompts;
    prompts->fileNames << QStringLiteral("/tmp/chosen");
    dlg.SetFormat(TDataExporterFrm::fmtHtml);
    // The name from the chooser gets the current format's extension, here ".html".
    dlg.btnBrowse->click();
    QCOMPARE(dlg.FileName(), QStringLiteral("/tmp/chosen.html"));
}

void TestGridExport::wizardAsksBeforeOverwriting()
{
    auto ds = trickySet();
    const QString file = m_dir.filePath(QStringLiteral("exists.csv"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TDataExporterFrm dlg(ds.get());
    dlg.MoveToChosen();
    dlg.SetFormat(TDataExporterFrm::fmtCsv);
    dlg.SetFileName(file);
    TScriptedPromptsGuard prompts;
    TOpenerGuard opener(true);
    // Answering No leaves the old file as it was, and Confirm reports failure.
    prompts->answer(QMessageBox::No);
    QVERIFY(!dlg.Confirm());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"));
    QCOMPARE(readAll(file), QStringLiteral("old"));
    // Yes allows the overwrite and Ok answers the "open now?" question, so the opener gets the
    // file.
    prompts->answer(QMessageBox::Yes);
    prompts->answer(QMessageBox::Ok);
    QVERIFY(dlg.Confirm());
    QCOMPARE(prompts->lastText(),
             QStringLiteral("\r\n数据导出成功,共 3条记录,是否现在就打开?    "));
    QCOMPARE(opener.opened, QStringList({file}));
    // Only 编号 is chosen, and in this unsorted set the first record's Id is 1.
    QVERIFY(csvText(file).startsWith(QStringLiteral("编号,\r\n1,\r\n")));
}

void TestGridExport::wizardWritesEachFormatInTheChosenOrder_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("text") << int(TDataExporterFrm::fmtText);
    QTest::newRow("workbook") << int(TDataExporterFrm::fmtExcel);
    QTest::newRow("web page") << int(TDataExporterFrm::fmtHtml);
    QTest::newRow("csv") << int(TDataExporterFrm::fmtCsv);
}

void TestGridExport::wizardWritesEachFormatInTheChosenOrder()
{
    QFETCH(int, format);
    auto ds = trickySet();
    // The export must follow the Id DESC order and leave the cursor on record 2.
    ds->SetSort(QStringLiteral("Id DESC"));
    ds->SetRecNo(2);
    TDataExporterFrm dlg(ds.get());
    // Source row 2 is 名称. Once it is moved, 编号 is still row 0, so the chosen order is 名称, 编号.
    dlg.lstSource->setCurrentRow(2);
    dlg.MoveToChosen(); // 名称
    dlg.lstSource->setCurrentRow(0);
    dlg.MoveToChosen(); // 编号
    dlg.NextClick();
    dlg.SetFormat(format);
    const QString file =
        m_dir.filePath(QStringLiteral("out.") + TDataExporterFrm::DefaultExtension(format));
    dlg.SetFileName(file);
    TScriptedPromptsGuard prompts;
    prompts->answer(QMessageBox::Cancel);
    dlg.NextClick();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(ds->RecNo(), 2);
    QCOMPARE(prompts->lastText(),
             QStringLiteral("\r\n数据导出成功,共 3条记录,是否现在就打开?    "));
    const QString text = readAll(file);
    switch (format) {
    case TDataExporterFrm::fmtText:
        // Id DESC puts record 3 first, with its multi-line name quoted, then record 2.
        QVERIFY(text.startsWith(QStringLiteral(
            "名称\t编号\t\r\n\"第一行\r\n第二行\"\t3\t\r\n\"say \"\"hi\"\"\"\t2\t\r\n")));
        break;
    case TDataExporterFrm::fmtCsv:
        QVERIFY(csvText(file).startsWith(
            QStringLiteral("名称,编号,\r\n\"第一行\r\n第二行\",3,\r\n\"say \"\"hi\"\"\",2,\r\n")));
        break;
    case TDataExporterFrm::fmtHtml:
        QVERIFY(text.contains(
            QStringLiteral("<td nowrap>名称&nbsp;</td>\r\n<td nowrap>编号&nbsp;</td>")));
        QVERIFY(text.contains(
            QStringLiteral("<td nowrap>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;&nbsp;</td>")));
        break;
    default: {
        XLSX_REQUIRE_UNZIP();
        const QList<QStringList> rows = Xlsx::ReadSheet(file);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], QStringList({"名称", "编号"}));
        // The last row is record 1 in the descending order.
        QCOMPARE(rows[3], QStringList({"<b>Tom & Jerry</b>", "1"}));
    }
    }
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
