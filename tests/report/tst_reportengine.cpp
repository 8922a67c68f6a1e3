// The report engine without any output device: the template file format, expressions and
// their errors, aggregates by scope, and the facts of the layout (pages, repeated headers,
// growing bands, page numbers).

#include "ReportEngine.h"
#include "ReportFixtures.h"
#include "ReportFormat.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixtures;
using namespace ReportUnits;

namespace {

// Every kind of band and element with values different from the defaults.
TReportTemplate richTemplate()
{
    // Starts from the List() fixture, then changes page size, orientation and left margin, so the
    // round trip covers page settings as well as bands and elements.
    TReportTemplate t = List();
    t.page.width = 148;
    t.page.height = 210;
    t.page.landscape = true;
    t.page.marginLeft = 12.5;
    t.pageHeader =
        Band(TBandKind::PageHeader, 8, {Text(0, 0, 50, 8, QStringLiteral("页眉 [Date]"))});
    // The page header is switched off for the first page here, and the page footer further down
    // for the last page, so both print flags pass through the file format.
    t.pageHeader->printOnFirstPage = false;
    t.summary = Band(TBandKind::Summary, 10);
    // One text element carries many style properties at once: font, colours, a partial frame,
    // alignment, growth, padding, a number format, a row-span expression and the expressions
    // switch. If ToJson or FromJson drops any one of them, the equality check in
    // templateRoundTripsThroughJson fails.
    TReportElement styled = Text(1.25, 2, 30, 5, QStringLiteral("[SUM(d0.Qty, 'page')]"));
    styled.name = QStringLiteral("Total1");
    styled.font = TReportFont{QStringLiteral("Noto Serif CJK SC"), 10.5, true, true, true};
    styled.color = QColor(0x12, 0x34, 0x56);
    styled.fill = QColor(0xee, 0xee, 0xee, 0x80);
    styled.frame.left = styled.frame.bottom = true;
    styled.frame.width = 0.5;
    styled.frame.color = Qt::red;
    styled.hAlign = THAlign::Right;
    styled.vAlign = TVAlign::Bottom;
    styled.wordWrap = false;
    styled.canGrow = true;
    styled.stretch = true;
    styled.padding = 1;
    styled.format = TValueFormat{TValueFormat::Number, QStringLiteral("#,##0.00"), true};
    styled.rowSpan = QStringLiteral("[Show1('AssetId', RecNo)]");
    styled.expressions = false;
    t.summary->elements << styled;
    TReportElement line;
    line.kind = TElementKind::Line;
    line.rect = QRectF(0, 9, 190, 0);
    TReportElement box;
    box.kind = TElementKind::Rect;
    box.rect = QRectF(0, 0, 20, 9);
    // SetAll turns on all four sides of the frame, unlike the styled text above, which has only
    // its left and bottom sides.
    box.frame.SetAll(true);
    TReportElement image;
    image.kind = TElementKind::Image;
    image.rect = QRectF(30, 0, 10, 10);
    QImage pixel(2, 2, QImage::Format_RGB32);
    pixel.fill(Qt::blue);
    // A 2×2 blue square is encoded as PNG through a QBuffer straight into imageData, so the
    // element carries embedded bytes that the JSON must store and restore exactly.
    QBuffer buffer(&image.imageData);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    image.keepAspect = false;
    // The photo has no embedded bytes, only a source expression, and the barcode takes its content
    // from an expression. Together with the embedded image they put both kinds of image and a
    // barcode through the format.
    TReportElement photo;
    photo.kind = TElementKind::Image;
    photo.source = QStringLiteral("[d0.Photo]");
    TReportElement code;
    code.kind = TElementKind::Barcode;
    code.symbology = QStringLiteral("qr");
    code.text = QStringLiteral("[d0.Code]");
    code.showText = false;
    t.summary->elements << line << box << image << photo << code;
    // A group with keepTogether and startNewPage both set and with header and footer bands is
    // added to the first section of List().
    TReportGroup g;
    g.condition = QStringLiteral("[d0.Dept]");
    g.keepTogether = true;
    g.startNewPage = true;
    g.header = Band(TBandKind::GroupHeader, 6, {Text(0, 0, 50, 6, QStringLiteral("[d0.Dept]"))});
    g.footer =
        Band(TBandKind::GroupFooter, 6, {Text(0, 0, 50, 6, QStringLiteral("[SUM(d0.Qty)]"))});
    t.sections[0].groups << g;
    // These turn off column-header repetition and turn on page breaks for the first section's data
    // band. The second section, added below, iterates d1, so the template holds two sections over
    // different data sets.
    t.sections[0].columnHeader->repeatOnEveryPage = false;
    t.sections[0].data.startNewPage = true;
    t.pageFooter->printOnLastPage = false;
    TDataSection second;
    second.dataSet = QStringLiteral("d1");
    second.data = Band(TBandKind::Data, 5, {Text(0, 0, 10, 5, QStringLiteral("[d1.X]"))});
    t.sections << second;
    return t;
}

// Builds a fresh engine, gives it the template and data sets, pins the clock, lets the caller
// adjust the engine and then runs Prepare. The engine exists only inside this call; the prepared
// report is what the caller keeps.
TPreparedReport prepare(const TReportTemplate &t, const QList<TDataSet *> &sets,
                        const std::function<void(TReportEngine &)> &setup = {})
{
    TReportEngine engine;
    engine.SetTemplate(t);
    engine.SetDataSets(sets);
    // A fixed moment makes Date, Time and FormatDateTime expressions print the same text on every
    // run; the expressions test compares against exactly this moment.
    engine.SetNow(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 0)));
    // setup runs after template and data sets are set and just before Prepare. That lets it
    // register variables, functions, span values or a script timeout that Prepare will use.
    if (setup)
        setup(engine);
    return engine.Prepare();
}

// The printed text of a one-element report title.
QString titleText(const QString &text, TDataSet *d0, TDataSet *d1,
                  const std::function<void(TReportEngine &)> &setup = {})
{
    // Only the report title carries the text under test. d1 is passed as a second data set only
    // when the caller supplies one.
    TReportTemplate t;
    t.reportTitle = Band(TBandKind::ReportTitle, 10, {Text(0, 0, 190, 10, text)});
    TDataSection s; // a data band over d0 so aggregates have rows
    s.data = Band(TBandKind::Data, 5);
    t.sections << s;
    QList<TDataSet *> sets{d0};
    if (d1)
        sets << d1;
    const TPreparedReport r = prepare(t, sets, setup);
    // Without an element index CellTexts reads the first element of each band of that kind. The
    // report has a single title, so value(0) is its printed text, or an empty string if no title
    // was placed.
    const QStringList texts = CellTexts(r, TBandKind::ReportTitle);
    return texts.value(0);
}

// Matches the stored expression text exactly; as failingExpressionsPrintErrAndAreListed shows,
// that text is kept without its brackets. Message and page are not looked at.
bool hasError(const TPreparedReport &r, const QString &expression)
{
    return std::any_of(r.errors.begin(), r.errors.end(),
                       [&](const TReportError &e) { return e.expression == expression; });
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the QtTest rows for the slot of
// the same name without the suffix.
class TestReportEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateRoundTripsThroughJson();
    void templateRejectsDamagedOrNewerFiles_data();
    void templateRejectsDamagedOrNewerFiles();

    void expressions_data();
    void expressions();
    void fieldOfSetNotIteratedReadsItsCurrentRow();
    void failingExpressionsPrintErrAndAreListed();
    void runawayScriptIsInterrupted();

    void aggregatesByScope();
    void pageTotalsCountOnlyTheirPage();
    void spansHideAndStretchCells();

    void pagesRepeatColumnHeaderAndKeepRowsInOrder();
    void totalPagesIsKnownOnEveryPage();
    void canGrowTextStretchesItsRow();
    void emptyDataSetStillPrintsHeadersAndFooter();
    void groupsKeepTogetherAndStartNewPages();
    void keptTogetherGroupMeasuresEachRowWithItsNumbers_data();
    void keptTogetherGroupMeasuresEachRowWithItsNumbers();
    void bandTallerThanPageDoesNotLoop();
    void missingDataSetIsListedNotFatal();
};

void TestReportEngine::templateRoundTripsThroughJson()
{
    // Reading the written JSON must give an equal template, and writing that again must give
    // identical bytes. So nothing is lost in either direction and the output is deterministic.
    const TReportTemplate t = richTemplate();
    const QByteArray json = t.ToJson();
    const TReportTemplate back = TReportTemplate::FromJson(json);
    QVERIFY(back == t);
    QCOMPARE(back.ToJson(), json);
    // An unstyled element writes only what differs from the defaults.
    QVERIFY(!json.contains("\"wordWrap\": true"));

    // The temporary directory is removed when it goes out of scope. Saving and loading through a
    // real file checks SaveToFile and FromFile, not only the in-memory JSON.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.json"));
    t.SaveToFile(file);
    QVERIFY(TReportTemplate::FromFile(file) == t);
}

void TestReportEngine::templateRejectsDamagedOrNewerFiles_data()
{
    // Each row pairs a malformed or unsupported document with a fragment that the thrown message
    // must contain. This checks the reason given to the user, not just that loading failed.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    // A valid header shared by the later rows; each row's remaining text closes the object, so
    // only the one defect under test is present.
    const QByteArray head = "{\"format\":\"plantdesk-report\",\"version\":1,";
    QTest::newRow("empty") << QByteArray() << QStringLiteral("已损坏");
    QTest::newRow("truncated") << QByteArray(R"({"format":"plantdesk-report","vers)")
                               << QStringLiteral("已损坏");
    QTest::newRow("array") << QByteArray("[1,2]") << QStringLiteral("不是一个对象");
    QTest::newRow("other format") << QByteArray(R"({"format":"other","version":1})")
                                  << QStringLiteral("不是 PlantDesk");
    QTest::newRow("no version") << QByteArray(R"({"format":"plantdesk-report"})")
                                << QStringLiteral("version");
    QTest::newRow("newer") << QByteArray(R"({"format":"plantdesk-report","version":2})")
                           << QStringLiteral("版本 2");
    // The message names the path of the bad value, the first band's height, so it can be found in
    // the file.
    QTest::newRow("text as number") << head + R"("bands":[{"kind":"summary","height":"ten"}]})"
                                    << QStringLiteral("bands[0].height 应为数字");
    QTest::newRow("negative") << head + R"("bands":[{"kind":"summary","height":-1}]})"
                              << QStringLiteral("超出范围");
    QTest::newRow("unknown band") << head + R"("bands":[{"kind":"footnote"}]})"
                                  << QStringLiteral("footnote");
    QTest::newRow("two page headers")
        << head + R"("bands":[{"kind":"pageHeader"},{"kind":"pageHeader"}]})"
        << QStringLiteral("只能有一个");
    QTest::newRow("unknown element")
        << head + R"("bands":[{"kind":"summary","elements":[{"type":"chart"}]}]})"
        << QStringLiteral("chart");
    QTest::newRow("element not object") << head + R"("bands":[{"kind":"summary","elements":[3]}]})"
                                        << QStringLiteral("elements[0] 应为对象");
    QTest::newRow("bad colour")
        << head + R"("bands":[{"kind":"summary","elements":[{"color":"blue"}]}]})"
        << QStringLiteral("不是颜色");
    QTest::newRow("bad image")
        << head + R"("bands":[{"kind":"summary","elements":[{"type":"image","image":"@@"}]}]})"
        << QStringLiteral("Base64");
    QTest::newRow("bad symbology")
        << head +
               R"("bands":[{"kind":"summary","elements":[{"type":"barcode","symbology":"ean"}]}]})"
        << QStringLiteral("code128");
    // Left and right margins of 10 mm on a 20 mm wide page leave no width to print in, and the
    // loader rejects this as a margin problem.
    QTest::newRow("no printable area")
        << head + R"("page":{"width":20,"height":20,"marginLeft":10,"marginRight":10}})"
        << QStringLiteral("页边距");
    // 1e999 lies beyond the range of a double; the expected message fragment is the same as for
    // the empty and truncated inputs.
    QTest::newRow("huge number") << head + R"("page":{"width":1e999}})" << QStringLiteral("已损坏");
}

void TestReportEngine::templateRejectsDamagedOrNewerFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // Only ETemplateError is caught. If FromJson returns normally, QFAIL ends the row; any other
    // exception type would escape the test function.
    try {
        TReportTemplate::FromJson(json);
        QFAIL("accepted");
    } catch (const ETemplateError &e) {
        // QVERIFY2 prints the actual message when the expected fragment is missing.
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
}

// Each row is the text of a single title element and the exact string printed. d0 has three rows
// with Qty 1.5, 3 and 4.5, and d1 one row whose Name is cleared in expressions().
void TestReportEngine::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field") << "[d0.Code]"
                           << "A-001";
    QTest::newRow("field any case") << "[D0.code]"
                                    << "A-001";
    // A plain field keeps its display format: the first row's Qty of 1.5 prints as 1.50. A script
    // result is printed plainly, so 1.5 × 3 gives 4.5.
    QTest::newRow("field display format") << "[d0.Qty]"
                                          << "1.50";
    QTest::newRow("date field") << "[d0.BillDate]"
                                << "2024-01-01";
    QTest::newRow("literal around") << "编号: [d0.Code] ([d0.Name])"
                                    << "编号: A-001 (设备1)";
    QTest::newRow("script arithmetic") << "[d0.Qty * 3]"
                                       << "4.5";
    QTest::newRow("script text") << "[d0.Name + '/' + d0.Code]"
                                 << "设备1/A-001";
    // d1 is a separate one-row set, so its first Code is also A-001.
    QTest::newRow("second set") << "[d1.Code]"
                                << "A-001";
    QTest::newRow("variable") << "[u_Company]"
                              << "天工机械";
    QTest::newRow("variable of u") << "[u.u_Company]"
                                   << "天工机械";
    QTest::newRow("variable in script") << "[u_Company + '有限公司']"
                                        << "天工机械有限公司";
    // An empty variable prints a single space between the angle brackets, whereas the null field
    // further down prints nothing at all.
    QTest::newRow("empty variable is a blank") << "<[u_Fax]>"
                                               << "< >";
    // A name after u. that is not a set variable prints the name itself rather than failing.
    QTest::newRow("unknown u name answers itself") << "[u.Remark]"
                                                   << "Remark";
    // The report has one page, so both the page number and the total are 1.
    QTest::newRow("page") << "[Page]/[TotalPages]"
                          << "1/1";
    QTest::newRow("date") << "[Date]"
                          << "2024-03-05";
    QTest::newRow("time") << "[Time]"
                          << "08:30:00";
    // FormatDateTime reads the pinned clock through Date, so the month pattern gives a fixed
    // result.
    QTest::newRow("script date") << "[FormatDateTime('yyyy年M月', Date)]"
                                 << "2024年3月";
    QTest::newRow("script Date constructor") << "[new Date(2020, 0, 2).getFullYear()]"
                                             << "2020";
    QTest::newRow("format float") << "[FormatFloat('#,##0.00', 1234.5)]"
                                  << "1,234.50";
    QTest::newRow("format percent") << "[FormatFloat('0.0%', 0.256)]"
                                    << "25.6%";
    // IIF picks its branch by the first row's Qty: 1.5 > 1, so the first text is printed.
    QTest::newRow("iif") << "[IIF(d0.Qty > 1, '多', '少')]"
                         << "多";
    // Show1 returns what SetSpanValue stored for the key and record number. A stored 0 stays 0,
    // and a record without an entry gives 1.
    QTest::newRow("show1 stored") << "[Show1('AssetId', 2)]"
                                  << "3";
    QTest::newRow("show1 stored zero") << "[Show1('AssetId', 3)]"
                                       << "0";
    QTest::newRow("show1 without entry") << "[Show1('AssetId', 5)]"
                                         << "1";
    QTest::newRow("registered function") << "[Add(2, 3)]"
                                         << "5";
    // Brackets nest: the outer pair delimits the expression and the inner pairs form a script
    // array read at index 1, giving 20. A bracket inside a quoted string does not end the
    // expression either.
    QTest::newRow("nested brackets") << "[[10, 20, 30][1]]"
                                     << "20";
    QTest::newRow("bracket in string") << "['x]y']"
                                       << "x]y";
    // An opening bracket with no closing one is kept as literal text and is not treated as an
    // error.
    QTest::newRow("unmatched bracket") << "a [ b"
                                       << "a [ b";
    QTest::newRow("null field") << "<[d1.Name]>"
                                << "<>";
    // The title is printed before any data row, yet COUNT() and SUM() already give the totals of
    // all three rows: 3 and 1.5 + 3 + 4.5 = 9. So aggregates are known ahead of printing.
    QTest::newRow("count ahead") << "[COUNT()]"
                                 << "3";
    QTest::newRow("sum ahead") << "[SUM(d0.Qty)]"
                               << "9";
    QTest::newRow("min max avg") << "[MIN(d0.Qty)] [MAX(d0.Qty)] [AVG(d0.Qty)]"
                                 << "1.5 4.5 3";
    // Each failure replaces only its bracketed part with #ERR; literal text around it stays, as
    // the syntax error row shows.
    QTest::newRow("unknown field") << "[d0.Nothing]"
                                   << "#ERR";
    QTest::newRow("unknown field in script") << "[d0.Nothing + 1]"
                                             << "#ERR";
    QTest::newRow("unknown name") << "[nothing + 1]"
                                  << "#ERR";
    QTest::newRow("syntax error") << "x[d0.Qty +]y"
                                  << "x#ERRy";
    QTest::newRow("unclosed aggregate") << "[SUM(d0.Qty]"
                                        << "#ERR";
    // Aggregates cannot be nested, and only known scope names are accepted; 'year' is not one of
    // them.
    QTest::newRow("nested aggregate") << "[SUM(COUNT())]"
                                      << "#ERR";
    QTest::newRow("bad scope") << "[SUM(d0.Qty, 'year')]"
                               << "#ERR";
    QTest::newRow("unknown set") << "[d7.Code]"
                                 << "#ERR";
    // Show1 called with one argument throws inside the script, and the cell prints #ERR.
    QTest::newRow("function throws") << "[Show1('AssetId')]"
                                     << "#ERR";
    QTest::newRow("empty expression") << "[]"
                                      << "#ERR";
}

void TestReportEngine::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    auto d0 = Items(3);
    auto d1 = Items(1);
    // d1's only Name is cleared and posted, so the null field row has a null value to print.
    d1->Edit();
    d1->FieldByName(QStringLiteral("Name"))->Clear();
    d1->Post();
    QString printed = titleText(text, d0.get(), d1.get(), [](TReportEngine &e) {
        // Before Prepare the engine gets two variables (one of them empty), span entries for
        // record numbers 2 and 3, and an Add function that sums its first two arguments as
        // doubles.
        e.SetUserVariableRules({true, true});
        e.SetVariable(QStringLiteral("u_Company"), QStringLiteral("天工机械"));
        e.SetVariable(QStringLiteral("u_Fax"), QString());
        e.SetSpanValue(QStringLiteral("AssetId"), 2, 3);
        e.SetSpanValue(QStringLiteral("AssetId"), 3, 0);
        e.RegisterFunction(QStringLiteral("Add"), [](const QVariantList &a) -> QVariant {
            return a.value(0).toDouble() + a.value(1).toDouble();
        });
    });
    QCOMPARE(printed, expected);
}

void TestReportEngine::fieldOfSetNotIteratedReadsItsCurrentRow()
{
    auto d0 = Items(3);
    auto d1 = Items(4);
    // No band iterates d1, so the title reads the row its cursor points at, record 3.
    d1->SetRecNo(3);
    QCOMPARE(titleText(QStringLiteral("[d1.Code]"), d0.get(), d1.get()), QStringLiteral("A-003"));
    QCOMPARE(d1->RecNo(), 3); // reading does not move the cursor

    // Inside the data band d0 reads the row being printed, d1 still its current row.
    TReportTemplate t;
    TDataSection s;
    s.data = Band(TBandKind::Data, 5, {Text(0, 0, 50, 5, QStringLiteral("[d0.Code]/[d1.Code]"))});
    t.sections << s;
    // d0 is moved to its last row first, yet the data band still begins at A-001; after Prepare d0
    // reports record 3.
    d0->Last();
    const TPreparedReport r = prepare(t, {d0.get(), d1.get()});
    // Each data row pairs d0's row being printed with d1's unchanged row A-003.
    QCOMPARE(CellTexts(r, TBandKind::Data),
             (QStringList{QStringLiteral("A-001/A-003"), QStringLiteral("A-002/A-003"),
                          QStringLiteral("A-003/A-003")}));
    QCOMPARE(d0->RecNo(), 3);

    // When the set that is not iterated has no rows, its field prints as empty text, not #ERR.
    auto empty = Items(0);
    QCOMPARE(titleText(QStringLiteral("<[d1.Code]>"), d0.get(), empty.get()), QStringLiteral("<>"));
}

void TestReportEngine::failingExpressionsPrintErrAndAreListed()
{
    auto d0 = Items(5);
    TReportTemplate t = List();
    // Two texts are appended to List()'s data band: a script calling toFixed on Qty and a field
    // that does not exist. In CellTexts, index 3 reads the script and index 4 the bad field.
    t.sections[0].data.elements << Text(0, 0, 10, 6, QStringLiteral("[d0.Qty.toFixed()]"))
                                << Text(10, 0, 10, 6, QStringLiteral("[d0.Bogus]"));
    const TPreparedReport r = prepare(t, {d0.get()});
    // The first row's bad field prints #ERR, while the script beside it prints 1.5.toFixed(),
    // which is "2".
    QCOMPARE(CellTexts(r, TBandKind::Data, 4).value(0), QStringLiteral("#ERR"));
    QCOMPARE(CellTexts(r, TBandKind::Data, 3).value(0),
             QStringLiteral("2")); // a good script next to it
    // Each fault is listed once, with the page where it first showed.
    QCOMPARE(r.errors.size(), 1);
    // The bad field fails on all five rows but is recorded once. Its expression is stored without
    // brackets, and its message names the missing field.
    QCOMPARE(r.errors[0].expression, QStringLiteral("d0.Bogus"));
    QVERIFY(r.errors[0].message.contains(QStringLiteral("Bogus")));
    QCOMPARE(r.errors[0].page, 1);
}

void TestReportEngine::runawayScriptIsInterrupted()
{
    auto d0 = Items(2);
    TReportTemplate t;
    TDataSection s;
    // The first text runs an endless loop. The second is an ordinary script in the same band, so
    // the test can see what happens to it and to later rows.
    s.data = Band(TBandKind::Data, 5,
                  {Text(0, 0, 50, 5, QStringLiteral("[(function() { while (true) {} })()]")),
                   Text(50, 0, 50, 5, QStringLiteral("[d0.Qty + 1]"))});
    t.sections << s;
    QElapsedTimer timer;
    timer.start();
    // SetScriptTimeout gives the engine a limit for scripts. The check on elapsed time only shows
    // that Prepare returned instead of hanging.
    const TPreparedReport r =
        prepare(t, {d0.get()}, [](TReportEngine &e) { e.SetScriptTimeout(100); });
    QVERIFY(timer.elapsed() < 5000);
    // Element 0 is the looping text; it prints #ERR on both rows, so each row's run is cut off
    // again.
    QCOMPARE(CellTexts(r, TBandKind::Data, 0),
             (QStringList{QStringLiteral("#ERR"), QStringLiteral("#ERR")}));
    // The engine is usable again after an interruption.
    QCOMPARE(CellTexts(r, TBandKind::Data, 1),
             (QStringList{QStringLiteral("2.5"), QStringLiteral("4")}));
    // Although the loop fails on two rows, one error is listed, and its message carries the
    // interruption fragment.
    QCOMPARE(r.errors.size(), 1);
    QVERIFY(r.errors[0].message.contains(QStringLiteral("中断")));
}

void TestReportEngine::aggregatesByScope()
{
    // Departments of 3, 3 and 1 rows; Qty = 1.5 × row number.
    auto d0 = Items(7, 3);
    TReportTemplate t;
    TDataSection s;
    TReportGroup g;
    g.condition = QStringLiteral("[d0.Dept]");
    // In a group header COUNT() already counts the rows of the group that follows: 3, 3 and 1.
    g.header = Band(TBandKind::GroupHeader, 6,
                    {Text(0, 0, 60, 6, QStringLiteral("[d0.Dept]: [COUNT()] 行"))});
    // In the group footer the default scope is the group. D1 sums 1.5 + 3 + 4.5 = 9 (average 3),
    // D2 sums 6 + 7.5 + 9 = 22.5 (average 7.5), and D3 is 10.5. The 'report' scope gives the
    // running total so far: 9, 31.5, 42.
    g.footer =
        Band(TBandKind::GroupFooter, 6,
             {Text(0, 0, 60, 6, QStringLiteral("[d0.Dept] 小计 [SUM(d0.Qty)] 平均 [AVG(d0.Qty)]")),
              Text(60, 0, 60, 6, QStringLiteral("[SUM(d0.Qty, 'report')]"))});
    s.groups << g;
    // In the data band, Line counts rows within the group and SUM without a scope is the running
    // total over all rows so far. The 'group' scope restarts at each group, so row 4 gives 6 and
    // row 5 gives 6 + 7.5 = 13.5.
    s.data = Band(TBandKind::Data, 6,
                  {Text(0, 0, 30, 6, QStringLiteral("[Line]")),
                   Text(30, 0, 30, 6, QStringLiteral("[SUM(d0.Qty)]")),
                   Text(60, 0, 30, 6, QStringLiteral("[SUM(d0.Qty, 'group')]"))});
    // The data footer sees all seven rows: COUNT gives 7, SUM gives 42, and MAX over the Code text
    // gives A-007.
    s.footer = Band(TBandKind::DataFooter, 6,
                    {Text(0, 0, 90, 6, QStringLiteral("[COUNT()] [SUM(d0.Qty)] [MAX(d0.Code)]"))});
    t.sections << s;
    // The summary aggregates an expression rather than a bare field: 2 × 42 = 84.
    t.summary =
        Band(TBandKind::Summary, 6, {Text(0, 0, 90, 6, QStringLiteral("[SUM(d0.Qty * 2)]"))});
    const TPreparedReport r = prepare(t, {d0.get()});

    QCOMPARE(CellTexts(r, TBandKind::GroupHeader),
             (QStringList{QStringLiteral("D1: 3 行"), QStringLiteral("D2: 3 行"),
                          QStringLiteral("D3: 1 行")}));
    QCOMPARE(
        CellTexts(r, TBandKind::GroupFooter),
        (QStringList{QStringLiteral("D1 小计 9 平均 3"), QStringLiteral("D2 小计 22.5 平均 7.5"),
                     QStringLiteral("D3 小计 10.5 平均 10.5")}));
    // Index 1 reads the second text of each group footer, the report-scoped sum.
    QCOMPARE(CellTexts(r, TBandKind::GroupFooter, 1),
             (QStringList{QStringLiteral("9"), QStringLiteral("31.5"), QStringLiteral("42")}));
    QCOMPARE(CellTexts(r, TBandKind::Data, 0).join(QLatin1Char(',')),
             QStringLiteral("1,2,3,1,2,3,1"));
    QCOMPARE(CellTexts(r, TBandKind::Data, 1).join(QLatin1Char(',')),
             QStringLiteral("1.5,4.5,9,15,22.5,31.5,42"));
    QCOMPARE(CellTexts(r, TBandKind::Data, 2).join(QLatin1Char(',')),
             QStringLiteral("1.5,4.5,9,6,13.5,22.5,10.5"));
    QCOMPARE(CellTexts(r, TBandKind::DataFooter), QStringList{QStringLiteral("7 42 A-007")});
    QCOMPARE(CellTexts(r, TBandKind::Summary), QStringList{QStringLiteral("84")});
}

void TestReportEngine::pageTotalsCountOnlyTheirPage()
{
    // Content 100 mm, footer 10 mm: nine 10 mm rows a page.
    auto d0 = Items(20);
    TReportTemplate t;
    t.page.height = 120;
    TDataSection s;
    s.data = Band(TBandKind::Data, 10, {Text(0, 0, 30, 10, QStringLiteral("[d0.Qty]"))});
    t.sections << s;
    // The zero-height page header takes no space but still holds a text, so it can show a total
    // without changing the nine-row layout.
    t.pageHeader = Band(TBandKind::PageHeader, 0);
    t.pageFooter = Band(TBandKind::PageFooter, 10,
                        {Text(0, 0, 90, 10, QStringLiteral("本页 [COUNT()] 行 [SUM(d0.Qty)]"))});
    // Inside page bands SUM without a scope counts only that page, in the header just as in the
    // footer.
    t.pageHeader->elements << Text(0, 0, 90, 0, QStringLiteral("[SUM(d0.Qty)]"));
    const TPreparedReport r = prepare(t, {d0.get()});
    // 20 rows at nine a page give 9 + 9 + 2 rows, hence three pages.
    QCOMPARE(r.PageCount(), 3);
    // Rows 1-9: 1.5 × 45; rows 10-18: 1.5 × 126; rows 19-20: 1.5 × 39.
    QCOMPARE(CellTexts(r, TBandKind::PageFooter),
             (QStringList{QStringLiteral("本页 9 行 67.5"), QStringLiteral("本页 9 行 189"),
                          QStringLiteral("本页 2 行 58.5")}));
    // A page header knows its page's total from the first pass.
    QCOMPARE(CellTexts(r, TBandKind::PageHeader),
             (QStringList{QStringLiteral("67.5"), QStringLiteral("189"), QStringLiteral("58.5")}));
}

void TestReportEngine::spansHideAndStretchCells()
{
    // The lubrication list's rule: the first row of a run of k equal rows gets k, the others 0.
    auto d0 = Items(4);
    TReportTemplate t;
    TDataSection s;
    TReportElement name = Text(0, 0, 40, 6, QStringLiteral("[d0.Name]"));
    // The row span is itself an expression: Show1 looks up the value stored under AssetId for the
    // current RecNo.
    name.rowSpan = QStringLiteral("[Show1('AssetId', RecNo)]");
    s.data = Band(TBandKind::Data, 6, {name, Text(40, 0, 40, 6, QStringLiteral("[d0.Code]"))});
    t.sections << s;
    // Record 1 starts a run of three rows, records 2 and 3 lie under it, and record 4 has no
    // entry.
    const TPreparedReport r = prepare(t, {d0.get()}, [](TReportEngine &e) {
        e.SetSpanValue(QStringLiteral("AssetId"), 1, 3);
        e.SetSpanValue(QStringLiteral("AssetId"), 2, 0);
        e.SetSpanValue(QStringLiteral("AssetId"), 3, 0);
    });
    const auto &bands = r.pages[0].bands;
    // Each of the four records is placed as its own data band.
    QCOMPARE(bands.size(), 4);
    QCOMPARE(bands[0].cells.size(), 2);
    QCOMPARE(bands[0].cells[0].rect.height(), FromMm(18)); // three rows tall
    QCOMPARE(bands[1].cells.size(), 1);                    // hidden under the merged cell
    QCOMPARE(bands[2].cells.size(), 1);
    QCOMPARE(bands[3].cells[0].text, QStringLiteral("设备4")); // a lone row has no entry: 1
    QCOMPARE(bands[3].cells[0].rect.height(), FromMm(6));
}

void TestReportEngine::pagesRepeatColumnHeaderAndKeepRowsInOrder()
{
    auto d0 = Items(100);
    const TPreparedReport r = prepare(List(), {d0.get()});
    // Page 1: 277 - 12 title - 7 header - 6 footer = 252 mm → 42 rows; later pages 44 rows.
    QCOMPARE(r.PageCount(), 3);
    QStringList codes;
    // The lowest bottom a data band may have: the 297 mm page less its 10 mm bottom margin and the
    // 6 mm page footer, plus a small tolerance for the conversion.
    const double limit = FromMm(297 - 10 - 6) + 0.01;
    for (int p = 0; p < r.PageCount(); ++p) {
        // Every page must have one column header and one page footer, and the title only on page
        // 1. The first band is the title on page 1 and the column header on later pages.
        QCOMPARE(r.BandCount(p, TBandKind::ColumnHeader), 1);
        QCOMPARE(r.BandCount(p, TBandKind::PageFooter), 1);
        QCOMPARE(r.BandCount(p, TBandKind::ReportTitle), p == 0 ? 1 : 0);
        const auto &bands = r.pages[size_t(p)].bands;
        QCOMPARE(bands.first().kind, p == 0 ? TBandKind::ReportTitle : TBandKind::ColumnHeader);
        for (const TPlacedBand &b : bands) {
            if (b.kind == TBandKind::Data) {
                codes << b.cells[0].text;
                QVERIFY(b.rect.bottom() <= limit);
            }
        }
    }
    // Page 2 has no title, so it holds 264 / 6 = 44 rows, and page 3 takes the remaining 100 - 42
    // - 44 = 14.
    QCOMPARE(r.BandCount(0, TBandKind::Data), 42);
    QCOMPARE(r.BandCount(1, TBandKind::Data), 44);
    QCOMPARE(codes.size(), 100);
    QCOMPARE(codes.first(), QStringLiteral("A-001"));
    QCOMPARE(codes.last(), QStringLiteral("A-100"));
    // The codes are zero-padded, so text order equals row order; together with the count and the
    // ends, is_sorted shows that no row was lost or reordered across page breaks.
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    // The data footer's count covers all 100 rows, not just those on the last page.
    QCOMPARE(CellTexts(r, TBandKind::DataFooter), QStringList{QStringLiteral("共 100 条")});
}

void TestReportEngine::totalPagesIsKnownOnEveryPage()
{
    auto d0 = Items(100);
    const TPreparedReport r = prepare(List(), {d0.get()});
    // Page 1 already prints the total of 3, which is known only once every page has been laid out.
    QCOMPARE(CellTexts(r, TBandKind::PageFooter),
             (QStringList{QStringLiteral("第 1 页 / 共 3 页"), QStringLiteral("第 2 页 / 共 3 页"),
                          QStringLiteral("第 3 页 / 共 3 页")}));
    // PageText(2) is the third page, and its text ends with the footer line.
    QVERIFY(r.PageText(2).endsWith(QStringLiteral("第 3 页 / 共 3 页")));
}

void TestReportEngine::canGrowTextStretchesItsRow()
{
    auto d0 = Items(3);
    // Record 2 gets a name of 12 × 7 = 84 characters, so only the second row should grow.
    d0->SetRecNo(2);
    d0->Edit();
    d0->FieldByName(QStringLiteral("Name"))
        ->SetValue(QStringLiteral("很长的设备名称").repeated(12));
    d0->Post();
    TReportTemplate t;
    TDataSection s;
    TReportElement name = Text(0, 0, 40, 6, QStringLiteral("[d0.Name]"));
    // The name may grow downward, and the code is marked stretch so that it takes on the row's
    // final height.
    name.canGrow = true;
    name.frame.SetAll(true);
    TReportElement code = Text(40, 0, 30, 6, QStringLiteral("[d0.Code]"));
    code.stretch = true;
    code.frame.SetAll(true);
    s.data = Band(TBandKind::Data, 6, {name, code});
    t.sections << s;
    const TPreparedReport r = prepare(t, {d0.get()});
    const auto &bands = r.pages[0].bands;
    // The first row keeps its designed 6 mm height.
    QCOMPARE(bands[0].rect.height(), FromMm(6));
    QVERIFY(bands[1].rect.height() > FromMm(20)); // 84 characters in a 40 mm column: 7 lines
    QCOMPARE(bands[1].cells[1].rect.height(), bands[1].rect.height()); // the neighbour follows
    // The third row starts exactly where the grown second row ends, so nothing overlaps.
    QCOMPARE(bands[2].rect.top(), bands[1].rect.bottom());
    // Every character is printed, none clipped.
    QString printed;
    // Every text item on page 1 must have no clip rectangle, and the joined texts must contain the
    // whole long name.
    for (const TPageItem &item : r.pages[0].items)
        if (const auto *text = std::get_if<TTextItem>(&item)) {
            QVERIFY(text->clip.isEmpty());
            printed += text->text;
        }
    QVERIFY(printed.contains(QStringLiteral("很长的设备名称").repeated(12)));
}

void TestReportEngine::emptyDataSetStillPrintsHeadersAndFooter()
{
    auto d0 = Items(0);
    // With zero rows the report still has one page, with its column header and data footer placed
    // and no data bands.
    const TPreparedReport r = prepare(List(), {d0.get()});
    QCOMPARE(r.PageCount(), 1);
    QCOMPARE(r.BandCount(0, TBandKind::ColumnHeader), 1);
    QCOMPARE(r.BandCount(0, TBandKind::Data), 0);
    QCOMPARE(CellTexts(r, TBandKind::DataFooter), QStringList{QStringLiteral("共 0 条")});
    // An empty data set is not reported as an error.
    QVERIFY(r.errors.isEmpty());
    // The column titles of List() appear in the page's text.
    QVERIFY(r.PageText(0).contains(QStringLiteral("编号 名称 数量")));
}

void TestReportEngine::groupsKeepTogetherAndStartNewPages()
{
    // Groups of 5 rows of 10 mm with a 10 mm header: 60 mm a group on a 100 mm page.
    auto d0 = Items(15, 5);
    TReportTemplate t;
    t.page.height = 120;
    TDataSection s;
    TReportGroup g;
    g.condition = QStringLiteral("[d0.Dept]");
    g.keepTogether = true;
    g.header = Band(TBandKind::GroupHeader, 10, {Text(0, 0, 30, 10, QStringLiteral("[d0.Dept]"))});
    s.groups << g;
    s.data = Band(TBandKind::Data, 10, {Text(0, 0, 30, 10, QStringLiteral("[d0.Code]"))});
    t.sections << s;
    TPreparedReport r = prepare(t, {d0.get()});
    QCOMPARE(r.PageCount(), 3); // the second group would not fit under the first: whole to page 2
    // Each page holds exactly one whole group: one header and its five rows.
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(r.BandCount(p, TBandKind::GroupHeader), 1);
        QCOMPARE(r.BandCount(p, TBandKind::Data), 5);
    }

    // On a 297 mm page without keepTogether, the three 60 mm groups, 180 mm in all, fit on one
    // page.
    t.page.height = 297;
    t.sections[0].groups[0].keepTogether = false;
    r = prepare(t, {d0.get()});
    QCOMPARE(r.PageCount(), 1);
    // startNewPage puts each group on a page of its own, even though all three would fit together.
    t.sections[0].groups[0].startNewPage = true;
    r = prepare(t, {d0.get()});
    QCOMPARE(r.PageCount(), 3);
    // No page or column header is set in this template, so the first band on page 2 is the group
    // header, which prints D2.
    QCOMPARE(r.pages[1].bands.first().cells.first().text, QStringLiteral("D2"));
}

void TestReportEngine::keptTogetherGroupMeasuresEachRowWithItsNumbers_data()
{
    QTest::addColumn<QString>("tall");
    // Both rows make records 5 and 6 tall and record 4 short. One uses the record number RecNo;
    // the other uses the line number within the group together with the department.
    QTest::newRow("RecNo") << QStringLiteral("RecNo > 4");
    QTest::newRow("Line") << QStringLiteral("Line > 1 && d0.Dept == 'D2'");
}

void TestReportEngine::keptTogetherGroupMeasuresEachRowWithItsNumbers()
{
    // Groups of 3 rows on a 100 mm page; the first group takes 40 mm. In the second only its
    // first row is short: measured with that row's numbers for every row it would seem to fit
    // under the first group, and then be split over two pages.
    QFETCH(QString, tall);
    auto d0 = Items(6, 3);
    TReportTemplate t;
    t.page.height = 120;
    TDataSection s;
    TReportGroup g;
    g.condition = QStringLiteral("[d0.Dept]");
    g.keepTogether = true;
    g.header = Band(TBandKind::GroupHeader, 10, {Text(0, 0, 30, 10, QStringLiteral("[d0.Dept]"))});
    s.groups << g;
    // The C++ literal holds \n escapes that the script reads as newlines, so the tall text has
    // eight lines and the short text the single letter a.
    TReportElement text = Text(
        0, 0, 30, 10, QStringLiteral("[IIF(%1, 'a\\nb\\nc\\nd\\ne\\nf\\ng\\nh', 'a')]").arg(tall));
    text.canGrow = true;
    s.data = Band(TBandKind::Data, 10, {text});
    t.sections << s;
    const TPreparedReport r = prepare(t, {d0.get()});
    QVERIFY(r.errors.isEmpty());
    // The first group stays on page 1 with its three rows, and the second moves to page 2 as a
    // whole, header included.
    QCOMPARE(r.PageCount(), 2);
    QCOMPARE(r.BandCount(0, TBandKind::Data), 3);
    QCOMPARE(r.BandCount(1, TBandKind::GroupHeader), 1);
    QCOMPARE(r.BandCount(1, TBandKind::Data), 3);
    // The last band on page 2 is one of the tall rows, which must have grown past 25 mm.
    QVERIFY(r.pages[1].bands.last().rect.height() > FromMm(25)); // the tall rows did grow
}

void TestReportEngine::bandTallerThanPageDoesNotLoop()
{
    auto d0 = Items(3);
    TReportTemplate t;
    TDataSection s;
    // The 400 mm data band is taller than the content area of the page.
    s.data = Band(TBandKind::Data, 400, {Text(0, 0, 30, 400, QStringLiteral("[d0.Code]"))});
    t.sections << s;
    const TPreparedReport r = prepare(t, {d0.get()});
    QCOMPARE(r.PageCount(), 3); // one row a page, cut at the bottom
    // The overflow is recorded as an error whose expression is <data>.
    QVERIFY(hasError(r, QStringLiteral("<data>")));
}

void TestReportEngine::missingDataSetIsListedNotFatal()
{
    auto d0 = Items(2);
    TReportTemplate t = List();
    // The section names a data set, d3, that is not passed to Prepare.
    t.sections[0].dataSet = QStringLiteral("d3");
    const TPreparedReport r = prepare(t, {d0.get()});
    // Prepare still returns a one-page report with no data rows and lists an error that names d3.
    QCOMPARE(r.PageCount(), 1);
    QCOMPARE(r.BandCount(0, TBandKind::Data), 0);
    QVERIFY(hasError(r, QStringLiteral("d3")));
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
