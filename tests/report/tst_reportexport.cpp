// What leaves the engine: PDF text read back with pdftotext, XLSX cells read back from the
// workbook's XML, RTF, one image per page, barcodes, the automatic layouts, CSV input and the
// headless render command.

#include "AutoLayout.h"
#include "CsvDataSet.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportFixtures.h"
#include "ReportRender.h"
#include "Xlsx.h"

#include <QBuffer>
#include <QImageReader>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixtures;

namespace {

// Writes the bytes to the named file and overwrites any earlier content; the QFile closes when it
// leaves scope, so the file is complete before the caller reads it.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // QVERIFY returns from this helper only, so a failed open is recorded but the calling test
    // keeps running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test object whose private slots run in declaration order against one shared temporary
// directory; each `_data` slot feeds rows to the slot of the same name without the suffix.
class TestReportExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pdfTextReadsBack();
    void xlsxHasOneRowPerBandWithNumbersAsNumbers();
    void xlsxCutsOverLongTextToWhatACellHolds();
    void rtfHasRowsAndPageBreaks();
    void imagesOnePerPage();
    void barcodesAreShapesAndBadInputIsListed();
    void imagesComeFromTheTemplateOrABlobField();
    void printsThePrintersPageRange();

    void listLayoutShowsVisibleColumnsAndFilledCriteria();
    void autoLayoutFitsTurnsShrinksOrGoesAcross_data();
    void autoLayoutFitsTurnsShrinksOrGoesAcross();
    void autoLayoutNeverCutsANumberAndDropsUnnamedEmptyUserFields();
    void listLayoutGivesDatesRoomAndTheWorkbookATitleAcross();
    void billLayoutTotalsQuantitiesNotPrices();

    void csvColumnsGetTypesFromValues();
    void renderCommand_data();
    void renderCommand();
    void renderCommandReadsStoredTemplate();

private:
    // Created with the test object and removed with it, so files written by one test are still
    // there in later ones; the render tests rewrite their inputs for that reason.
    QTemporaryDir m_dir;
    // Joins the name onto the temporary directory without creating anything, so a name with
    // missing subdirectories points nowhere.
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// Exports 100 items to PDF and reads the text back through pdftotext, which ends every page with a
// form feed, so three form feeds mean three pages.
void TestReportExport::pdfTextReadsBack()
{
    REQUIRE_TOOL("pdftotext");
    auto d0 = Items(100);
    const TPreparedReport r = Prepare(List(), {d0.get()});
    const QString file = path(QStringLiteral("list.pdf"));
    ReportExport::ExportPdf(r, file);
    const QString text = PdfText(file);
    QCOMPARE(text.count(QLatin1Char('\f')), 3); // one form feed after every page
    QVERIFY(text.contains(QStringLiteral("设备清单")));
    // The `\s+` gaps accept whatever spacing pdftotext puts between the cells of one printed row.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("A-001\\s+设备1\\s+1.50"))));
    QVERIFY(text.contains(QStringLiteral("A-100")));
    QVERIFY(
        text.contains(QRegularExpression(QStringLiteral("第\\s*3\\s*页\\s*/\\s*共\\s*3\\s*页"))));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("共\\s*100\\s*条"))));

    // `path()` creates no subdirectories, so this target cannot be opened and the export must
    // throw EError rather than fail quietly.
    QVERIFY_THROWS_EXCEPTION(EError,
                             ReportExport::ExportPdf(r, path(QStringLiteral("no/such/dir/x.pdf"))));
}

// Checks that the workbook is built from bands, not from pages: a repeated column header appears
// once, page footers are left out, and typed values keep their cell types.
void TestReportExport::xlsxHasOneRowPerBandWithNumbersAsNumbers()
{
    XLSX_REQUIRE_UNZIP();
    auto d0 = Items(60);
    TReportTemplate t = List();
    // Two elements placed right of the list's columns become sheet columns D (the date) and E (the
    // price).
    t.sections[0].data.elements << Text(190, 0, 0, 6, QStringLiteral("[d0.BillDate]"));
    TReportElement money = Text(190, 0, 0, 6, QStringLiteral("[d0.Price]"));
    // Even with a display format, the price cell must stay numeric: column E is checked as the
    // value 10, not as formatted text.
    money.format = TValueFormat{TValueFormat::Number, QStringLiteral("#,##0.00"), false};
    money.rect.moveLeft(200);
    t.sections[0].data.elements << money;
    const TPreparedReport r = Prepare(t, {d0.get()});
    // Two pages make sure the column header is printed twice in the report, so the single header
    // row in the sheet shows deduplication.
    QCOMPARE(r.PageCount(), 2);
    const QString file = path(QStringLiteral("list.xlsx"));
    ReportExport::ExportXlsx(r, file);
    // Rows are indexed by the sheet's 1-based row number and cells by column letter: row 1 title,
    // row 2 header, rows 3 to 62 data, row 63 footer.
    const auto rows = Xlsx::ReadCells(file);
    // Title, one column header although two pages had one, 60 rows, footer; no page footers.
    QCOMPARE(rows.size(), 63);
    QCOMPARE(rows[1][QStringLiteral("A")].text, QStringLiteral("设备清单"));
    QCOMPARE(rows[2][QStringLiteral("B")].text, QStringLiteral("名称"));
    QCOMPARE(rows[3][QStringLiteral("A")].text, QStringLiteral("A-001"));
    // A code such as "A-001" stays a text cell while the price in column C is stored as a number.
    QVERIFY(!rows[3][QStringLiteral("A")].number);
    QVERIFY(rows[3][QStringLiteral("C")].number);
    QCOMPARE(rows[3][QStringLiteral("C")].text.toDouble(), 1.5);
    QCOMPARE(rows[62][QStringLiteral("C")].text.toDouble(), 90.0);
    QVERIFY(rows[3][QStringLiteral("D")].number); // a date is a date serial
    // Column D holds a spreadsheet day serial instead of date text, so the cell is numeric and its
    // raw value is the integer 45292.
    QCOMPARE(rows[3][QStringLiteral("D")].text, QStringLiteral("45292"));
    QCOMPARE(rows[3][QStringLiteral("E")].text.toDouble(), 10.0);
    QCOMPARE(rows[63][QStringLiteral("A")].text, QStringLiteral("共 60 条"));
}

// A title band with a 40000-character text next to a short one checks that only the long cell is
// shortened.
void TestReportExport::xlsxCutsOverLongTextToWhatACellHolds()
{
    XLSX_REQUIRE_UNZIP();
    // A note pasted from a long document: the workbook writer refuses text past a cell's limit.
    const QString note = QString(40000, QLatin1Char('x'));
    TReportTemplate t;
    t.reportTitle = Band(TBandKind::ReportTitle, 20,
                         {Text(0, 0, 100, 10, note), Text(100, 0, 90, 10, QStringLiteral("备注"))});
    const TPreparedReport r = Prepare(t, {});
    const QString file = path(QStringLiteral("long.xlsx"));
    ReportExport::ExportXlsx(r, file);
    const auto rows = Xlsx::ReadCells(file);
    // 32767 characters is the most a cell's text may hold in the workbook format; the writer keeps
    // the first 32767 and drops the rest.
    QCOMPARE(rows[1][QStringLiteral("A")].text.size(), 32767);
    QCOMPARE(rows[1][QStringLiteral("A")].text, note.left(32767));
    // The neighbouring cell in column B is written unchanged.
    QCOMPARE(rows[1][QStringLiteral("B")].text, QStringLiteral("备注"));
}

// The RTF is built in memory so its control words can be counted directly.
void TestReportExport::rtfHasRowsAndPageBreaks()
{
    auto d0 = Items(60);
    const TPreparedReport r = Prepare(List(), {d0.get()});
    const QByteArray rtf = ReportExport::RtfDocument(r);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.endsWith("}\n"));
    // `\page` appears only between pages, so N pages give N - 1 breaks.
    QCOMPARE(rtf.count("\\page\n"), r.PageCount() - 1);
    int bands = 0;
    for (int p = 0; p < r.PageCount(); ++p)
        bands += int(r.pages[size_t(p)].bands.size());
    // Each band of each page becomes exactly one table row ending in `\row`.
    QCOMPARE(int(rtf.count("\\row\n")), bands);
    QVERIFY(rtf.contains("\\u-29762?\\u22791?1\\cell")); // 设备1: code units as signed 16 bits
    const QString file = path(QStringLiteral("list.rtf"));
    ReportExport::ExportRtf(r, file);
    // The file export writes the same document; more than 1000 bytes only shows it is not empty or
    // truncated.
    QVERIFY(QFileInfo(file).size() > 1000);
}

// Renders each page to its own image file, numbered from the second page on.
void TestReportExport::imagesOnePerPage()
{
    auto d0 = Items(100);
    const TPreparedReport r = Prepare(List(), {d0.get()});
    const QStringList files =
        ReportExport::ExportImages(r, path(QStringLiteral("page.png")), "PNG", 50);
    QCOMPARE(files,
             (QStringList{path(QStringLiteral("page.png")), path(QStringLiteral("page-2.png")),
                          path(QStringLiteral("page-3.png"))}));
    for (const QString &f : files) {
        const QImage image(f);
        // A4 is 210 × 297 mm; at 50 dpi that is 210 / 25.4 × 50 ≈ 413 and 297 / 25.4 × 50 ≈ 585
        // pixels.
        QCOMPARE(image.size(), QSize(413, 585)); // A4 at 50 dpi
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 200;
        QVERIFY(dark > 100);
    }
    const QStringList jpegs =
        ReportExport::ExportImages(r, path(QStringLiteral("page.jpg")), "JPEG", 50);
    // QImageReader checks the file's content, so this proves the format argument chose the
    // encoder, not only the file suffix.
    QCOMPARE(QImageReader(jpegs.last()).format(), QByteArray("jpeg"));
}

// Barcodes must come out as vector paths, and a value a symbology cannot encode must print `#ERR`
// and add one entry to the report's error list.
void TestReportExport::barcodesAreShapesAndBadInputIsListed()
{
    auto d0 = Items(2);
    // Moves to the second row and gives it a Chinese code, which Code 128 cannot encode but a QR
    // code can.
    d0->Last();
    d0->Edit();
    d0->FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("设备"));
    d0->Post();
    TReportTemplate t;
    TDataSection s;
    TReportElement bars = Text(0, 0, 60, 15, QStringLiteral("[d0.Code]"));
    bars.kind = TElementKind::Barcode;
    // The QR text mixes a literal prefix with the field reference, so the field is substituted
    // inside a longer string.
    TReportElement qr = Text(70, 0, 20, 20, QStringLiteral("https://example.invalid/[d0.Code]"));
    qr.kind = TElementKind::Barcode;
    qr.symbology = QStringLiteral("qr");
    s.data = Band(TBandKind::Data, 22, {bars, qr});
    t.sections << s;
    const TPreparedReport r = Prepare(t, {d0.get()});
    int paths = 0;
    QStringList texts;
    // Page items form a variant; `get_if` picks out path and text items and skips the rest.
    for (const TPageItem &item : r.pages[0].items) {
        if (const auto *p = std::get_if<TPathItem>(&item)) {
            ++paths;
            // Both symbols are wider than 15 mm (the Code 128 box is 60 mm and the QR box 20 mm),
            // so each path is checked to be drawn at roughly its element's size.
            QVERIFY(p->path.boundingRect().width() > ReportUnits::FromMm(15));
        } else if (const auto *text = std::get_if<TTextItem>(&item)) {
            texts << text->text;
        }
    }
    // Code 128 and QR of the first row, QR of the second; Code 128 cannot hold Chinese.
    QCOMPARE(paths, 3);
    // The readable text under the first Code 128 and the `#ERR` marker for the second; a QR code
    // adds no text item.
    QCOMPARE(texts, (QStringList{QStringLiteral("A-001"), QStringLiteral("#ERR")}));
    QCOMPARE(r.errors.size(), 1);
    QVERIFY(r.errors[0].message.startsWith(QStringLiteral("条码无法生成")));
}

// An image element's picture comes either from bytes stored in the template or from a blob field
// of the current record.
void TestReportExport::imagesComeFromTheTemplateOrABlobField()
{
    // Makes PNG bytes of a solid image of the given size, held in memory through QBuffer.
    auto png = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    TDataSet photos;
    photos.AddField(TFieldType::Blob, QStringLiteral("Photo"));
    photos.CreateTable();
    // Row one holds a valid 40 × 20 picture; row two holds bytes that no image decoder accepts.
    for (const QByteArray &bytes : {png(QSize(40, 20)), QByteArray("not a picture")}) {
        photos.Append();
        photos.Field(0)->SetValue(bytes);
        photos.Post();
    }
    TReportTemplate t;
    TReportElement logo;
    logo.kind = TElementKind::Image;
    logo.rect = QRectF(0, 0, 30, 30);
    logo.imageData = png(QSize(10, 10));
    // With `keepAspect` off, the 10 × 10 logo is stretched to fill its whole 30 × 30 box.
    logo.keepAspect = false;
    t.reportTitle = Band(TBandKind::ReportTitle, 30, {logo});
    TReportElement photo;
    photo.kind = TElementKind::Image;
    photo.rect = QRectF(0, 0, 40, 40);
    // Here `keepAspect` is left at its default, which this test expects to keep the picture's
    // proportions.
    photo.source = QStringLiteral("[d0.Photo]");
    TDataSection s;
    s.data = Band(TBandKind::Data, 40, {photo});
    t.sections << s;
    const TPreparedReport r = Prepare(t, {&photos});
    QList<QRectF> rects;
    for (const TPageItem &item : r.pages[0].items)
        if (const auto *image = std::get_if<TImageItem>(&item))
            rects << image->rect;
    // The logo fills its box; the photo keeps its 2:1 shape; bytes that are no picture draw
    // nothing.
    QCOMPARE(rects.size(), 2);
    QCOMPARE(rects[0].size(), QSizeF(ReportUnits::FromMm(30), ReportUnits::FromMm(30)));
    QCOMPARE(rects[1].width(), ReportUnits::FromMm(40));
    // A 40 × 20 picture fitted into a 40 × 40 box with its shape kept becomes 40 mm wide and 40 ×
    // 20 / 40 = 20 mm high.
    QCOMPARE(rects[1].height(), ReportUnits::FromMm(20));
}

// Printing must respect the printer's from/to range; a PDF printer makes the output readable
// through pdftotext.
void TestReportExport::printsThePrintersPageRange()
{
    REQUIRE_TOOL("pdftotext");
    auto d0 = Items(100);
    const TPreparedReport r = Prepare(List(), {d0.get()});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    // Asks for pages 2 and 3 only, so two form feeds are expected and page 1's first item must be
    // absent.
    printer.setFromTo(2, 3);
    ReportExport::Print(r, printer);
    const QString text = PdfText(path(QStringLiteral("printed.pdf")));
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    QVERIFY(!text.contains(QStringLiteral("A-001")));
    QVERIFY(text.contains(QStringLiteral("A-043")));
    QVERIFY(text.contains(QStringLiteral("A-100")));
}

// The automatic list layout takes its columns from visible fields and prints a line with only the
// criteria that hold a value.
void TestReportExport::listLayoutShowsVisibleColumnsAndFilledCriteria()
{
    auto rows = Items(3);
    // Hiding Price must drop its column, so the expected headers skip it.
    rows->FieldByName(QStringLiteral("Price"))->SetVisible(false);
    TDataSet criteria;
    // The fourth argument marks whether a field is shown; `Secret` is added with false and must
    // not appear.
    criteria.AddField(TFieldType::String, QStringLiteral("EqiName"), 20, true,
                      QStringLiteral("设备名称"));
    criteria.AddField(TFieldType::String, QStringLiteral("Dept"), 20, true, QStringLiteral("部门"));
    criteria.AddField(TFieldType::Date, QStringLiteral("DateFrom"), -1, true,
                      QStringLiteral("起始日期"));
    criteria.AddField(TFieldType::Boolean, QStringLiteral("Checked"), -1, true,
                      QStringLiteral("已审核"));
    criteria.AddField(TFieldType::Boolean, QStringLiteral("Scrapped"), -1, true,
                      QStringLiteral("已报废"));
    criteria.AddField(TFieldType::String, QStringLiteral("Secret"), 20, false,
                      QStringLiteral("隐藏"));
    criteria.CreateTable();
    // Only name, start date and the two flags are set; `Dept` stays empty and `Scrapped` is false,
    // so neither may print.
    criteria.Append();
    criteria.FieldByName(QStringLiteral("EqiName"))->SetValue(QStringLiteral("车床"));
    criteria.FieldByName(QStringLiteral("DateFrom"))->SetValue(QDate(2024, 1, 1));
    criteria.FieldByName(QStringLiteral("Checked"))->SetValue(1);
    criteria.FieldByName(QStringLiteral("Scrapped"))->SetValue(0);
    criteria.FieldByName(QStringLiteral("Secret"))->SetValue(QStringLiteral("x"));
    criteria.Post();

    const TReportTemplate t =
        ReportAutoLayout::ListLayout(*rows, &criteria, QStringLiteral("设备台帐"));
    // Six narrow columns fit the page upright, so the layout must not turn it.
    QVERIFY(!t.page.landscape);
    QStringList labels;
    double width = 0;
    for (const TReportElement &e : t.sections[0].columnHeader->elements) {
        labels << e.text;
        width += e.rect.width();
    }
    QCOMPARE(labels,
             (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("部门"),
                          QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("标志")}));
    // The header cells must together span exactly the page's content width.
    QCOMPARE(width, t.page.ContentWidth());
    // The template survives being stored.
    QVERIFY(TReportTemplate::FromJson(t.ToJson()) == t);

    // The criteria set is passed second, so the layout reads it as data set `d1`.
    const TPreparedReport r = Prepare(t, {rows.get(), &criteria});
    QVERIFY(r.errors.isEmpty());
    const QString text = r.PageText(0);
    // A true boolean prints only its label; filled criteria are joined with four spaces.
    QVERIFY2(text.contains(QStringLiteral("设备名称: 车床    起始日期: 2024-01-01    已审核")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("已报废")));
    QVERIFY(!text.contains(QStringLiteral("隐藏")));
    // A true flag prints as `√`, and the price shows two decimals.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("A-002 设备2 D1 3.00 2024-01-02 √"))));
    QVERIFY(text.contains(QStringLiteral("共 3 条记录")));
    QVERIFY(text.contains(QStringLiteral("第 1 页 / 共 1 页")));
}

// Date columns get room for their full text whatever the grid width says, and the workbook title
// is merged across columns instead of widening column A.
void TestReportExport::listLayoutGivesDatesRoomAndTheWorkbookATitleAcross()
{
    TDataSet set;
    set.AddField(TFieldType::String, QStringLiteral("Name"), 40, true, QStringLiteral("名称"));
    set.AddField(TFieldType::String, QStringLiteral("Note"), 60, true, QStringLiteral("说明"));
    // Narrow grid columns: the dates must still fit their text.
    set.AddField(TFieldType::DateTime, QStringLiteral("FixedAt"), -1, true,
                 QStringLiteral("维修时间"))
        ->SetDisplayWidth(40);
    set.AddField(TFieldType::DateTime, QStringLiteral("PlanDay"), -1, true,
                 QStringLiteral("计划日"))
        ->SetDisplayWidth(40);
    set.CreateTable();
    for (int i = 0; i < 3; ++i) {
        set.Append();
        set.Field(0)->SetValue(QStringLiteral("设备%1").arg(i));
        set.Field(1)->SetValue(QStringLiteral("说明"));
        set.Field(2)->SetValue(QDateTime(QDate(2024, 5, 1 + i), QTime(13, 45, 30)));
        // Every plan time is midnight, so this column is expected to print as a date alone.
        set.Field(3)->SetValue(QDateTime(QDate(2024, 6, 1 + i), QTime(0, 0)));
        set.Post();
    }
    const TReportTemplate t =
        ReportAutoLayout::ListLayout(set, nullptr, QStringLiteral("维修清单"));
    QMap<QString, double> widths;
    for (const TReportElement &e : t.sections[0].columnHeader->elements)
        widths[e.text] = e.rect.width();
    // 19 characters of "yyyy-MM-dd HH:mm:ss"; 10 of a date whose times are all midnight.
    QVERIFY2(widths[QStringLiteral("维修时间")] >= 19 * 1.75,
             qPrintable(QString::number(widths[QStringLiteral("维修时间")])));
    QVERIFY(widths[QStringLiteral("计划日")] >= 10 * 1.75);

    const TPreparedReport r = Prepare(t, {&set});
    QVERIFY(r.errors.isEmpty());
    const QString text = r.PageText(0);
    QVERIFY2(text.contains(QStringLiteral("2024-05-01 13:45:30")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("2024-06-01")));
    // Midnight times must not print their `00:00` part.
    QVERIFY(!text.contains(QStringLiteral("2024-06-01 00:00")));

    // The title spans the table's columns in the workbook instead of widening column A.
    XLSX_REQUIRE_UNZIP();
    const QString file = path(QStringLiteral("dates.xlsx"));
    ReportExport::ExportXlsx(r, file);
    const QString sheet =
        QString::fromUtf8(Xlsx::Unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Four columns start at A, so the merge must reach at least column D on row 1.
    QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<mergeCell ref=\"A1:[D-Z]1\"/>"))),
             qPrintable(sheet.left(2000)));
    const QRegularExpressionMatch colA =
        QRegularExpression(QStringLiteral("<col min=\"1\" max=\"1\" width=\"([0-9.]+)\""))
            .match(sheet);
    QVERIFY(colA.hasMatch());
    // A title that widened column A would push its width up; below 40 shows it stayed a merge.
    QVERIFY2(colA.captured(1).toDouble() < 40, qPrintable(colA.captured(1)));
}

namespace {
// A list of `columns` text columns whose every value is `chars` characters long, the first
// headed "编号" and the second "名称" as a register's are.
std::unique_ptr<TDataSet> textColumns(int columns, int chars, int rows = 5)
{
    // Field size is 60 for every column; the data, not the size, is meant to drive the widths
    // tested below.
    auto set = std::make_unique<TDataSet>();
    for (int i = 0; i < columns; ++i)
        set->AddField(TFieldType::String, QStringLiteral("F%1").arg(i), 60, true,
                      i == 0   ? QStringLiteral("编号")
                      : i == 1 ? QStringLiteral("名称")
                               : QStringLiteral("列%1").arg(i));
    set->CreateTable();
    for (int r = 0; r < rows; ++r) {
        set->Append();
        for (int i = 0; i < columns; ++i)
            set->Field(i)->SetValue(
                QStringLiteral("R%1C%2").arg(r).arg(i).leftJustified(chars, QLatin1Char('x')));
        set->Post();
    }
    return set;
}

// Collects the texts of a section's data elements, used as field references in the column-order
// checks.
QStringList dataRefs(const TDataSection &s)
{
    QStringList refs;
    for (const TReportElement &e : s.data.elements)
        refs << e.text;
    return refs;
}
} // namespace

// Each row grows the table until the next fallback is needed: upright, then landscape, then a
// smaller font, then extra sections printed across pages.
void TestReportExport::autoLayoutFitsTurnsShrinksOrGoesAcross_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("smallerType");
    QTest::addColumn<bool>("pagesAcross");
    QTest::newRow("fits portrait") << 5 << 8 << false << false << false;
    QTest::newRow("needs landscape") << 10 << 12 << true << false << false;
    QTest::newRow("needs a smaller type") << 14 << 12 << true << true << false;
    QTest::newRow("needs pages across") << 24 << 16 << true << true << true;
}

void TestReportExport::autoLayoutFitsTurnsShrinksOrGoesAcross()
{
    QFETCH(int, columns);
    QFETCH(int, chars);
    QFETCH(bool, landscape);
    QFETCH(bool, smallerType);
    QFETCH(bool, pagesAcross);
    const auto set = textColumns(columns, chars);
    const TReportTemplate t = ReportAutoLayout::ListLayout(*set, nullptr, QStringLiteral("宽表"));
    QCOMPARE(t.page.landscape, landscape);
    // The font of the first data cell shows which type size the layout settled on.
    const double size = t.sections[0].data.elements[0].font.size;
    QCOMPARE(size < ReportAutoLayout::BaseFontSize, smallerType);
    QVERIFY(size >= ReportAutoLayout::MinFontSize);
    // More than one section means the columns were split into blocks printed one after another.
    QCOMPARE(t.sections.size() > 1, pagesAcross);

    // Every column is printed once, besides the key columns repeated on the pages across; every
    // block fills the page's width.
    QSet<QString> printed;
    for (int k = 0; k < t.sections.size(); ++k) {
        const TDataSection &s = t.sections[k];
        double width = 0;
        for (const TReportElement &e : s.columnHeader->elements)
            width += e.rect.width();
        // Each block's header cells must add up to the content width within 0.01.
        QVERIFY2(qAbs(width - t.page.ContentWidth()) < 0.01, qPrintable(QString::number(width)));
        // Only the blocks after the first start on a new page.
        QCOMPARE(s.columnHeader->startNewPage, k > 0);
        const QStringList refs = dataRefs(s);
        // Each later block repeats the first two columns so a printed row can be matched across
        // pages.
        if (k > 0)
            QCOMPARE(refs.mid(0, 2), dataRefs(t.sections[0]).mid(0, 2));
        for (const QString &ref : refs)
            printed.insert(ref);
    }
    // The set drops repeated key columns, so its size must equal the number of fields if each
    // column was printed.
    QCOMPARE(printed.size(), columns);

    // No value is cut or broken: each prints whole on one line.
    const TPreparedReport r = Prepare(t, {set.get()});
    QVERIFY(r.errors.isEmpty());
    QString text;
    for (int page = 0; page < r.PageCount(); ++page)
        text += r.PageText(page) + QLatin1Char('\n');
    for (int i = 0; i < columns; ++i)
        QVERIFY2(text.contains(set->Field(i)->AsString()), qPrintable(set->Field(i)->AsString()));
    if (pagesAcross)
        QVERIFY(r.PageCount() >= int(t.sections.size()));
}

// A bill layout under pressure from many text columns must still print every amount and the total
// in full.
void TestReportExport::autoLayoutNeverCutsANumberAndDropsUnnamedEmptyUserFields()
{
    // A bill's lines squeezed by many text columns still print their amounts and totals whole.
    auto lines = textColumns(18, 14, 3);
    // Closing the set allows more fields; `CreateTable` then rebuilds it with 22 columns and the
    // rows are added again.
    lines->Close();
    lines->AddField(TFieldType::Float, QStringLiteral("Amount"), -1, true, QStringLiteral("金额"))
        ->SetDisplayFormat(QStringLiteral("#,##0.00"));
    // User fields with generic labels: `S7` is never set and `N1` holds only zero, so both are
    // expected to be dropped, while `S8` has a value and stays.
    lines->AddField(TFieldType::String, QStringLiteral("S7"), 20, true, QStringLiteral("字符型7"));
    lines->AddField(TFieldType::Float, QStringLiteral("N1"), -1, true, QStringLiteral("数字型1"));
    lines->AddField(TFieldType::String, QStringLiteral("S8"), 20, true, QStringLiteral("字符型8"));
    lines->CreateTable();
    // The amounts sum to 240 + 1234567.5 - 0.25 = 1234807.25, which must appear as "1,234,807.25".
    const QList<double> amounts{240, 1234567.5, -0.25};
    for (const double amount : amounts) {
        lines->Append();
        for (int i = 0; i < 18; ++i)
            lines->Field(i)->SetValue(QStringLiteral("名称很长的一种备件%1").arg(i));
        lines->FieldByName(QStringLiteral("Amount"))->SetValue(amount);
        lines->FieldByName(QStringLiteral("N1"))->SetValue(0.0);
        lines->FieldByName(QStringLiteral("S8"))->SetValue(QStringLiteral("有值"));
        lines->Post();
    }
    TDataSet header;
    header.AddField(TFieldType::String, QStringLiteral("BillNo"), 20, true, QStringLiteral("单号"));
    header.CreateTable();
    header.Append();
    header.Field(0)->SetValue(QStringLiteral("BJCK-0001"));
    header.Post();

    const TReportTemplate t =
        ReportAutoLayout::BillLayout(header, *lines, QStringLiteral("备件出库单"));
    QStringList titles;
    for (const TDataSection &s : t.sections)
        for (const TReportElement &e : s.columnHeader->elements)
            titles << e.text;
    QVERIFY(!titles.contains(QStringLiteral("字符型7")));
    QVERIFY(!titles.contains(QStringLiteral("数字型1")));
    QVERIFY(titles.contains(QStringLiteral("字符型8")));

    const TPreparedReport r = Prepare(t, {&header, lines.get()});
    QVERIFY(r.errors.isEmpty());
    QString text;
    for (int page = 0; page < r.PageCount(); ++page)
        text += r.PageText(page) + QLatin1Char('\n');
    for (const QString &number : {QStringLiteral("240.00"), QStringLiteral("1,234,567.50"),
                                  QStringLiteral("-0.25"), QStringLiteral("1,234,807.25")})
        QVERIFY2(text.contains(number), qPrintable(number + QStringLiteral(" in ") + text));
    // Nothing of a number column is clipped.
    for (const TPreparedPage &page : r.pages)
        for (const TPageItem &item : page.items)
            if (const auto *t = std::get_if<TTextItem>(&item))
                if (t->text.contains(QRegularExpression(QStringLiteral("^-?[0-9,]+\\.[0-9]{2}$"))))
                    QVERIFY2(t->clip.isEmpty(), qPrintable(t->text));
}

// The bill layout prints the header fields on one line, the lines as rows, and a totals row that
// sums quantities only.
void TestReportExport::billLayoutTotalsQuantitiesNotPrices()
{
    TDataSet header;
    header.AddField(TFieldType::String, QStringLiteral("BillNo"), 20, true, QStringLiteral("单号"));
    header.AddField(TFieldType::Date, QStringLiteral("BillTime"), -1, true, QStringLiteral("日期"));
    header.AddField(TFieldType::String, QStringLiteral("Maker"), 20, true,
                    QStringLiteral("制单人"));
    // Added as not shown, so it must stay out of the header line checked below.
    header.AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false);
    header.CreateTable();
    header.Append();
    header.FieldByName(QStringLiteral("BillNo"))->SetValue(QStringLiteral("BJRK-0007"));
    header.FieldByName(QStringLiteral("BillTime"))->SetValue(QDate(2024, 5, 6));
    header.FieldByName(QStringLiteral("Maker"))->SetValue(QStringLiteral("张三"));
    header.Post();
    auto lines = Items(3);

    const TReportTemplate t =
        ReportAutoLayout::BillLayout(header, *lines, QStringLiteral("备件入库单"));
    const TPreparedReport r = Prepare(t, {&header, lines.get()});
    QVERIFY(r.errors.isEmpty());
    const QString text = r.PageText(0);
    // Header fields print as "label: value" pairs separated by single spaces.
    QVERIFY2(text.contains(QStringLiteral("单号: BJRK-0007 日期: 2024-05-06 制单人: 张三")),
             qPrintable(text));
    // One data band per line of the bill.
    QCOMPARE(CellTexts(r, TBandKind::Data).size(), 3);
    const QStringList totals = [&] {
        QStringList list;
        // The totals band is the last band, or the one before it when a page footer closes the
        // page.
        for (const TReportCell &c : r.pages[0].bands.last().kind == TBandKind::PageFooter
                                        ? r.pages[0].bands[r.pages[0].bands.size() - 2].cells
                                        : r.pages[0].bands.last().cells)
            list << c.text;
        return list;
    }();
    // Code, Name, Dept, Qty, Price, BillDate, Flag: only the quantity adds up.
    QCOMPARE(totals, (QStringList{QStringLiteral("合计"), QString(), QString(),
                                  QStringLiteral("9.00"), QString(), QString(), QString()}));
}

// CSV columns get their types from their values, and a `name:label` header sets both the field
// name and its display label.
void TestReportExport::csvColumnsGetTypesFromValues()
{
    TDataSet set;
    ReportCsv::LoadText(
        QStringLiteral("\xFEFF"
                       "Code:编号,Qty,Price,Day,At,Note\r\n"
                       "007,12,1.5,2024-01-05,2024-01-05 08:00:00,\"a, \"\"b\"\"\nc\"\n"
                       "010,-3,2,2024-02-29,,\n"),
        set);
    // The quoted note spans a line break, so three physical data lines hold two records; `\r\n`
    // and `\n` endings are both accepted.
    QCOMPARE(set.RecordCount(), 2);
    QCOMPARE(set.FieldByName(QStringLiteral("Code"))->DataType(),
             TFieldType::String); // leading zero
    QCOMPARE(set.FieldByName(QStringLiteral("Code"))->DisplayLabel(), QStringLiteral("编号"));
    QCOMPARE(set.FieldByName(QStringLiteral("Qty"))->DataType(), TFieldType::Integer);
    // "1.5" and "2" together make the column floating point rather than integer.
    QCOMPARE(set.FieldByName(QStringLiteral("Price"))->DataType(), TFieldType::Float);
    QCOMPARE(set.FieldByName(QStringLiteral("Day"))->DataType(), TFieldType::Date);
    QCOMPARE(set.FieldByName(QStringLiteral("At"))->DataType(), TFieldType::DateTime);
    QCOMPARE(set.FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("a, \"b\"\nc"));
    QCOMPARE(set.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("007"));
    set.Next();
    // An empty value in a date-time column reads as null, not as an invalid date.
    QVERIFY(set.FieldByName(QStringLiteral("At"))->IsNull());
    QCOMPARE(set.FieldByName(QStringLiteral("Qty"))->AsInteger(), -3);

    // An unterminated quote and empty input both must throw EError.
    QVERIFY_THROWS_EXCEPTION(EError, ReportCsv::LoadText(QStringLiteral("A,B\n\"open"), set));
    QVERIFY_THROWS_EXCEPTION(EError, ReportCsv::LoadText(QString(), set));
}

// Exit code 0 means success, 2 a usage error found in the arguments, and 1 a failure while loading
// or rendering.
void TestReportExport::renderCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a file that must exist afterwards
    const QString d0 = path(QStringLiteral("d0.csv")), d1 = path(QStringLiteral("d1.csv"));
    const QString tpl = path(QStringLiteral("list.json"));
    QTest::newRow("automatic list to pdf")
        << QStringList{"--data",  "d0=" + d0 + ",d1=" + d1, "--out", path("auto.pdf"), "--title",
                       "设备清单"}
        << 0 << path("auto.pdf");
    // The bill layout is given the one-row CSV as `d0` and the item CSV as `d1`, swapping the
    // files of the list case.
    QTest::newRow("bill to png") << QStringList{"--data",   "d0=" + d1, "--data", "d1=" + d0,
                                                "--layout", "bill",     "--out",  path("bill.png"),
                                                "--dpi",    "40"}
                                 << 0 << path("bill.png");
    QTest::newRow("template to xlsx")
        << QStringList{"--template", tpl, "--data", "d0=" + d0, "--out", path("t.xlsx")} << 0
        << path("t.xlsx");
    QTest::newRow("template to rtf")
        << QStringList{"--template", tpl, "--data", "d0=" + d0, "--out", path("t.rtf")} << 0
        << path("t.rtf");
    // Each usage error exits with 2, from a missing `--out` to giving both `--template` and
    // `--id`.
    QTest::newRow("no output") << QStringList{"--data", "d0=" + d0} << 2 << QString();
    QTest::newRow("unknown option")
        << QStringList{"--fast", "--out", path("x.pdf")} << 2 << QString();
    QTest::newRow("unknown format")
        << QStringList{"--data", "d0=" + d0, "--out", path("x.doc")} << 2 << QString();
    QTest::newRow("bad data option")
        << QStringList{"--data", "d0", "--out", path("x.pdf")} << 2 << QString();
    QTest::newRow("both sources") << QStringList{"--template", tpl,     "--id",
                                                 "3",          "--out", path("x.pdf")}
                                  << 2 << QString();
    // Inputs that parse but cannot be loaded or used exit with 1.
    QTest::newRow("missing csv") << QStringList{"--data", "d0=" + path("none.csv"), "--out",
                                                path("x.pdf")}
                                 << 1 << QString();
    QTest::newRow("no data for automatic layout")
        << QStringList{"--out", path("x.pdf")} << 1 << QString();
    // A CSV file given as the template cannot be read as one.
    QTest::newRow("corrupt template")
        << QStringList{"--template", d0, "--data", "d0=" + d0, "--out", path("x.pdf")} << 1
        << QString();
    QTest::newRow("id without database")
        << QStringList{"--id", "3", "--out", path("x.pdf")} << 1 << QString();
}

void TestReportExport::renderCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // Rewritten for every data row because each run must find its inputs in the shared directory.
    writeFile(path(QStringLiteral("d0.csv")),
              "Code:编号,Name:名称,Qty:数量\nA-1,车床,2\nA-2,铣床,3.5\n");
    writeFile(path(QStringLiteral("d1.csv")), "BillNo:单号,Dept:部门\nRK-1,机修车间\n");
    // Saves the list template after a JSON round trip, as the template cases read it from disk.
    TReportTemplate::FromJson(List().ToJson()).SaveToFile(path(QStringLiteral("list.json")));
    if (!output.isEmpty())
        QFile::remove(output);
    QCOMPARE(Report::RenderCommand(args), exitCode);
    if (!output.isEmpty())
        QVERIFY(QFileInfo(output).size() > 0);
    // Checks the content only when pdftotext is installed; the file check above runs either way.
    if (output.endsWith(QLatin1String("auto.pdf")) &&
        !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = PdfText(output);
        QVERIFY(text.contains(QStringLiteral("设备清单")));
        QVERIFY(text.contains(
            QRegularExpression(QStringLiteral("单号:\\s*RK-1\\s+部门:\\s*机修车间"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("A-2\\s+铣床\\s+3.5"))));
    }
}

// With `--id`, the render command gets the template from a loader callback, and the admin program
// reads it from the report table.
void TestReportExport::renderCommandReadsStoredTemplate()
{
    writeFile(path(QStringLiteral("d0.csv")), "Code,Name,Qty\nA-1,车床,2\n");
    QList<int> asked;
    // Records each requested id; id 9 throws as a lookup for a missing template would.
    auto loader = [&](int id) -> QByteArray {
        asked << id;
        if (id == 9)
            throw EError(QStringLiteral("数据库中没有编号为 9 的报表模板"));
        return id == 1 ? List().ToJson() : QByteArray(); // 2: a template never designed
    };
    const QString d0 = QStringLiteral("d0=") + path(QStringLiteral("d0.csv"));
    QCOMPARE(Report::RenderCommand({"--id", "1", "--data", d0, "--out", path("id1.pdf")}, loader),
             0);
    QCOMPARE(Report::RenderCommand({"--id", "2", "--data", d0, "--out", path("id2.pdf")}, loader),
             0);
    QCOMPARE(Report::RenderCommand({"--id", "9", "--data", d0, "--out", path("id9.pdf")}, loader),
             1);
    // Each run calls the loader exactly once with its own id.
    QCOMPARE(asked, (QList<int>{1, 2, 9}));
    // The empty template for id 2 still renders with exit 0, but its file is expected to be
    // smaller than the designed one.
    QVERIFY(QFileInfo(path("id1.pdf")).size() > QFileInfo(path("id2.pdf")).size());

    // The administration program reads the template from the database's report table.
    const QString admin =
        QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin");
    if (!QFileInfo::exists(admin))
        QSKIP("plantdesk-admin is not built");
    const QString dbFile = path(QStringLiteral("reports.db"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reports"));
        db.setDatabaseName(dbFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table report (Id integer primary key, GrpId integer, "
                                      "Title varchar(60), Fr3File blob)")));
        QVERIFY(q.prepare(QStringLiteral(
            "insert into report (Id, GrpId, Title, Fr3File) values (5, 108, 'x', ?)")));
        // The template's JSON is bound as the blob column's value for report 5.
        q.addBindValue(List().ToJson());
        QVERIFY(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reports"));
    QProcess p;
    p.start(admin,
            {"report", "--sqlite", dbFile, "--id", "5", "--data", d0, "--out", path("admin.pdf")});
    // Waits up to 60 seconds for the admin program to exit.
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Exit 2 with "report" in the error output is read as a build without the report command, and
    // the rest is skipped.
    if (p.exitCode() == 2 && err.contains(QStringLiteral("report")))
        QSKIP("this plantdesk-admin has no report command yet");
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QFileInfo(path("admin.pdf")).size() > 0);
    // Id 6 is not in the table, so the program must exit 1 and name the missing id.
    p.start(admin,
            {"report", "--sqlite", dbFile, "--id", "6", "--data", d0, "--out", path("admin6.pdf")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("没有编号为 6")));
}

// Generates `main` for this test object; the moc include supplies the meta-object code for its
// private slots.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
