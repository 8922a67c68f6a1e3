/*
 * Turns a laid-out TPreparedReport into PDF, per-page images, printer output, an XLSX workbook or
 * an RTF document. PDF, images and printing draw each page through TReportPainter::DrawPage,
 * scaled to the target resolution, on a page layout taken from the first page's size. XLSX and RTF
 * instead rebuild a table: splitBand groups a band's cells into lines by their top edge rounded to
 * half a millimetre, and TableRows drops page headers and footers and keeps each section's column
 * header once. Export dispatches on TFormat, and FindFormat maps a name or file suffix onto an
 * entry of Formats.
 */
#include "ReportExport.h"

#include "FileOutput.h"
#include "ReportFormat.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <tuple>
#include <xlsxwriter.h>

using namespace ReportUnits;

namespace ReportExport {

namespace {

// Qt wants a portrait size plus an orientation, so the shorter side becomes the width: a 297 x 210
// mm page gives 210 x 297 mm, Landscape. An empty report falls back to 210 x 297 mm. Zero margins
// keep the painter's origin at the paper corner.
QPageLayout pageLayout(const TPreparedReport &report)
{
    const QSizeF size =
        report.pages.empty() ? QSizeF(FromMm(210), FromMm(297)) : report.pages.front().size;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait(ToMm(qMin(size.width(), size.height())),
                          ToMm(qMax(size.width(), size.height())));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The cells of a band split into lines by their top edge (a bill header has several).
void splitBand(const TPlacedBand &band, TBandKind kind, QVector<TTableRow> &rows)
{
    // The key is the top in half-millimetre steps, so tops of 12.3 mm (24.6) and 12.4 mm (24.8)
    // both round to 25 and share a line; the map keeps lines in top-to-bottom order.
    std::map<qint64, QVector<const TReportCell *>> lines;
    for (const TReportCell &c : band.cells)
        lines[qRound64(c.rect.top() / PerMm * 2)].append(&c); // half-millimetre steps
    for (auto &[top, cells] : lines) {
        // Sorting by left edge makes each line read left to right, which the XLSX column mapping
        // and the RTF cell sequence both rely on.
        std::sort(cells.begin(), cells.end(), [](const TReportCell *a, const TReportCell *b) {
            return a->rect.left() < b->rect.left();
        });
        rows.append({kind, cells});
    }
}

} // namespace

QVector<TTableRow> TableRows(const TPreparedReport &report)
{
    QVector<TTableRow> rows;
    // Section numbers whose column header is already in the table, so a header repeated on every
    // page appears once.
    QSet<int> headerShown;
    for (const TPreparedPage &page : report.pages) {
        for (const TPlacedBand &band : page.bands) {
            // Page headers and footers repeat per page and are not table content.
            if (band.kind == TBandKind::PageHeader || band.kind == TBandKind::PageFooter)
                continue;
            if (band.kind == TBandKind::ColumnHeader) {
                if (headerShown.contains(band.section))
                    continue;
                headerShown.insert(band.section);
            }
            splitBand(band, band.kind, rows);
        }
    }
    return rows;
}

void ExportPdf(const TPreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    // With the resolution equal to PerInch, one layout unit is one device unit, matching the
    // PerInch scale passed to DrawPage.
    writer.setResolution(int(PerInch));
    writer.setPageLayout(pageLayout(report));
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("PlantDesk"));
    QPainter painter;
    // begin fails when the file cannot be opened for writing.
    if (!painter.begin(&writer))
        FileOutput::CannotWrite(fileName);
    for (int i = 0; i < report.PageCount(); ++i) {
        // The writer already holds the first page, so a new page is started only before each later
        // one.
        if (i > 0)
            writer.newPage();
        TReportPainter::DrawPage(painter, report, i, PerInch, PerInch);
    }
    if (!painter.end())
        FileOutput::CannotWrite(fileName);
}

// The first page keeps the given name and later pages get "-N" before the suffix: "out.png" for
// three pages gives out.png, out-2.png, out-3.png; a name without suffix gives "out", "out-2".
QStringList ImageFileNames(const QString &fileName, int pageCount)
{
    QStringList names{fileName};
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = fileName.left(fileName.size() - suffix.size());
    for (int i = 2; i <= pageCount; ++i)
        names << QStringLiteral("%1-%2%3").arg(base).arg(i).arg(suffix);
    return names;
}

QStringList ExportImages(const TPreparedReport &report, const QString &fileName, const char *format,
                         int dpi)
{
    // At least one name is built; with zero pages the loop draws nothing and the returned slice is
    // empty.
    const QStringList names = ImageFileNames(fileName, qMax(1, report.PageCount()));
    for (int i = 0; i < report.PageCount(); ++i) {
        // Layout units scale to pixels by dpi / PerInch: a 210 mm wide page at 150 dpi is 8.27 in,
        // about 1240 pixels.
        const QSizeF size = report.pages[size_t(i)].size * (dpi / PerInch);
        // qMax keeps a zero-sized page from producing a null image.
        QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())),
                     QImage::Format_RGB32);
        // Dots per metre from dots per inch: 300 dpi gives 11811.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        // RGB32 images start with undefined pixels, so the page background is painted white first.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        TReportPainter::DrawPage(painter, report, i, dpi, dpi);
        // The painter must be ended before save so the image holds the finished drawing.
        painter.end();
        if (!image.save(names[i], format, 90))
            FileOutput::CannotWrite(names[i]);
    }
    return names.mid(0, report.PageCount());
}

// Printer page numbers are 1-based and 0 means no range was chosen: on a 5-page report, 0/0 prints
// 1..5 and a "to" of 9 is cut to 5.
void Print(const TPreparedReport &report, QPrinter &printer)
{
    // Full-page mode puts the origin at the paper corner, matching the zero-margin layout.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(report));
    printer.setDocName(report.title);
    int from = printer.fromPage(), to = printer.toPage();
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > report.PageCount())
        to = report.PageCount();
    QPainter painter;
    if (!painter.begin(&printer))
        throw EError(QStringLiteral("无法开始打印."));
    const double dpi = printer.resolution();
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        // Report pages are 0-based, hence i - 1.
        TReportPainter::DrawPage(painter, report, i - 1, dpi, dpi);
    }
    painter.end();
}

// ---- XLSX

namespace {

// What decides a cell's workbook format. A pattern is the template's own string, shared rather
// than copied, so working out a cell's style allocates nothing.
struct TXlsxStyle
{
    // Plain sets no number format, Pattern uses the template's pattern, DateOnly and DateTime use
    // fixed date formats.
    enum Kind { Plain, Pattern, DateOnly, DateTime };
    bool bold = false;
    THAlign align = THAlign::Left;
    Kind kind = Plain;
    QString pattern;
    // All four fields take part, so cells differing only in pattern still get separate formats.
    bool operator<(const TXlsxStyle &o) const
    {
        return std::tie(bold, align, kind, pattern) < std::tie(o.bold, o.align, o.kind, o.pattern);
    }
};

// Caches one workbook format per distinct style, so a sheet of thousands of cells adds only as
// many formats as it has styles; the formats are created by the workbook and belong to it.
class TXlsxFormats
{
public:
    explicit TXlsxFormats(lxw_workbook *wb)
        : m_wb(wb)
    {
    }
    lxw_format *get(const TXlsxStyle &style)
    {
        auto it = m_formats.find(style);
        if (it != m_formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(m_wb);
        switch (style.kind) {
        case TXlsxStyle::Pattern:
            format_set_num_format(f, style.pattern.toUtf8().constData());
            break;
        case TXlsxStyle::DateOnly:
            format_set_num_format(f, "yyyy-mm-dd");
            break;
        case TXlsxStyle::DateTime:
            format_set_num_format(f, "yyyy-mm-dd hh:mm:ss");
            break;
        case TXlsxStyle::Plain:
            break;
        }
        if (style.bold)
            format_set_bold(f);
        if (style.align == THAlign::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (style.align == THAlign::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        m_formats.emplace(style, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    std::map<TXlsxStyle, lxw_format *> m_formats;
};

} // namespace

// Rows come from TableRows and become worksheet rows in order; cell positions become columns by
// left edge.
void ExportXlsx(const TPreparedReport &report, const QString &fileName)
{
    const QVector<TTableRow> rows = TableRows(report);
    // A column per distinct left edge (to half a millimetre) of the cells.
    std::vector<qint64> lefts;
    for (const TTableRow &r : rows)
        for (const TReportCell *c : r.cells)
            lefts.push_back(qRound64(c->rect.left() / PerMm * 2));
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    auto column = [&](const TReportCell *c) {
        return lxw_col_t(
            std::lower_bound(lefts.begin(), lefts.end(), qRound64(c->rect.left() / PerMm * 2)) -
            lefts.begin());
    };
    // Boldness per font index, looked up for each cell without touching QFont again.
    std::vector<bool> boldFonts;
    for (const QFont &f : report.fonts)
        boldFonts.push_back(f.bold());

    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb)
        FileOutput::CannotWrite(fileName);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    TXlsxFormats formats(wb);

    // The last column a cell covers: a title across the table spans the columns below it.
    auto lastColumn = [&](const TReportCell *c) {
        // lower_bound on right - 1 finds the first column starting within half a millimetre of the
        // right edge or later; the one before it is the last covered. With lefts {0, 40, 80} and a
        // cell from 0 to 80, lower_bound(79) is index 2, so the cell covers columns 0 and 1.
        const qint64 right = qRound64(c->rect.right() / PerMm * 2);
        return lxw_col_t(std::lower_bound(lefts.begin(), lefts.end(), right - 1) - lefts.begin() -
                         1);
    };

    std::vector<double> widths(lefts.size(), 0);
    lxw_row_t excelRow = 0;
    for (const TTableRow &r : rows) {
        for (qsizetype i = 0; i < r.cells.size(); ++i) {
            const TReportCell *c = r.cells[i];
            const lxw_col_t col = column(c);
            // A merge never reaches past the column before the next cell on the line; when that
            // cell sits in the same or an earlier column, no merge is made.
            lxw_col_t last = qMax(col, lastColumn(c));
            if (i + 1 < r.cells.size()) {
                const lxw_col_t next = column(r.cells[i + 1]);
                last = next > col ? qMin(last, lxw_col_t(next - 1)) : col;
            }
            // A cell over several columns is merged across them and sizes none of them.
            if (last == col)
                widths[col] = qMax(widths[col], ToMm(c->rect.width()));
            const QVariant &v = c->value;
            TXlsxStyle style;
            style.bold = c->font >= 0 && size_t(c->font) < boldFonts.size() && boldFonts[c->font];
            style.align = c->align;
            const bool dateLike = ReportFormat::IsDateLike(v);
            const QDateTime dt = dateLike ? ReportFormat::ToDateTime(v) : QDateTime();
            const TValueFormat &f = c->format;
            // A number pattern wins; a date pattern applies only to date-like values; other
            // date-like values get DateOnly when the time is exactly midnight and DateTime
            // otherwise, so 08:30 keeps its time.
            if (f.kind == TValueFormat::Number && !f.pattern.isEmpty()) {
                style.kind = TXlsxStyle::Pattern;
                style.pattern = f.pattern;
            } else if (dateLike && f.kind == TValueFormat::Date && !f.pattern.isEmpty()) {
                style.kind = TXlsxStyle::Pattern; // Qt and Excel agree on y, M, d, H, m and s
                style.pattern = f.pattern;
            } else if (dateLike) {
                style.kind = dt.time() == QTime(0, 0) ? TXlsxStyle::DateOnly : TXlsxStyle::DateTime;
            }
            lxw_format *format = formats.get(style);
            lxw_error rc = LXW_NO_ERROR;
            // The merge fills the range with an empty string in the cell's format; the value
            // written next lands on its first cell.
            if (last > col)
                rc = worksheet_merge_range(ws, excelRow, col, excelRow, last, "", format);
            // Numeric values are written as numbers only when the cell prints text, so a
            // blank-printing cell stays blank; numbers are checked before dates.
            if (rc == LXW_NO_ERROR && ReportFormat::IsNumeric(v) && !c->text.isEmpty()) {
                rc = worksheet_write_number(ws, excelRow, col, v.toDouble(), format);
            } else if (rc == LXW_NO_ERROR && dateLike) {
                // Seconds are passed as whole seconds, so milliseconds are dropped.
                lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                rc = worksheet_write_datetime(ws, excelRow, col, &d, format);
            } else if (rc == LXW_NO_ERROR && !c->text.isEmpty()) {
                rc = worksheet_write_string(ws, excelRow, col,
                                            FileOutput::XlsxText(c->text).constData(), format);
            }
            // A cell the writer refuses would be missing from the workbook without a word.
            if (rc != LXW_NO_ERROR) {
                // Freeing without workbook_close writes no file before the error is reported.
                lxw_workbook_free(wb);
                FileOutput::CannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
            }
        }
        ++excelRow;
    }
    // Width in millimetres divided by 1.9 and bounded to 4..120: 38 mm gives 20, 5 mm gives 2.6
    // raised to 4. Columns no single-column cell sized keep the default width.
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                                 qBound(4.0, widths[i] / 1.9, 120.0), nullptr);
    // workbook_close is what writes the file, so its error is the write error.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        FileOutput::CannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
}

// ---- RTF

namespace {

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// RTF measures in twips, 1440 per inch: 210 mm gives 11906.
qint64 twips(double units)
{
    return qRound64(units * 1440 / PerInch);
}

} // namespace

QByteArray RtfDocument(const TPreparedReport &report)
{
    QByteArray out;
    const QSizeF size =
        report.pages.empty() ? QSizeF(FromMm(210), FromMm(297)) : report.pages.front().size;
    // A family's index in this list is its \fN number in the font table.
    QStringList families;
    for (const QFont &f : report.fonts)
        if (!families.contains(f.family()))
            families << f.family();
    // The font table always gets one entry, so \f0 and \deff0 refer to a real font.
    if (families.isEmpty())
        families << DefaultReportFontFamily();
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < families.size(); ++i)
        out +=
            "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + rtfText(families[i]) + ";}";
    out += "}\n";
    out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
           QByteArray::number(twips(size.height()));
    if (size.width() > size.height())
        out += "\\landscape";
    out += "\\margl0\\margr0\\margt0\\margb0\n";

    // The font commands of every font index, worked out once rather than per cell; the last
    // entry serves cells whose index is out of range.
    std::vector<QByteArray> fontCommands;
    // The family index falls back to 0 when not found; \fs is in half-points, so a 10.5 pt font
    // gives 21, with 2 as the floor.
    auto fontCommand = [&](const QFont &font) {
        return "\\f" + QByteArray::number(qMax<qsizetype>(0, families.indexOf(font.family()))) +
               "\\fs" + QByteArray::number(qMax(2, qRound(font.pixelSize() / PerPoint * 2))) +
               (font.bold() ? "\\b " : "\\b0 ");
    };
    for (const QFont &f : report.fonts)
        fontCommands.push_back(fontCommand(f));
    // The default-font entry comes last so out-of-range indexes have something to use.
    fontCommands.push_back(fontCommand(QFont()));

    for (int p = 0; p < report.PageCount(); ++p) {
        if (p > 0)
            out += "\\pard\\page\n";
        for (const TPlacedBand &band : report.pages[size_t(p)].bands) {
            QVector<TTableRow> lines;
            splitBand(band, band.kind, lines);
            for (const TTableRow &line : lines) {
                // Starting with top at the band bottom and bottom at the band top lets the min and
                // max below settle on the line's own extent.
                double top = band.rect.bottom(), bottom = band.rect.top();
                for (const TReportCell *c : line.cells) {
                    top = qMin(top, c->rect.top());
                    bottom = qMax(bottom, c->rect.bottom());
                }
                out += "\\trowd\\trgaph0\\trleft0\\trrh" + QByteArray::number(twips(bottom - top));
                // Cells laid out edge to edge; a gap before a cell becomes an empty cell.
                QByteArray cells, defs;
                // x is the right edge of the previous cell; a cell overlapping it is pushed to
                // start at x, and a gap of more than one layout unit gets an empty filler cell.
                double x = 0;
                for (const TReportCell *c : line.cells) {
                    const double left = qMax(x, c->rect.left());
                    if (left > x + 1) {
                        defs += "\\cellx" + QByteArray::number(twips(left));
                        cells += "\\pard\\intbl\\cell ";
                    }
                    // Every cell is at least one layout unit wide so its right boundary exceeds
                    // its left.
                    const double right = qMax(left + 1, c->rect.right());
                    if (c->framed)
                        defs += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
                    defs += "\\clvertalc\\cellx" + QByteArray::number(twips(right));
                    const char *align = c->align == THAlign::Center  ? "\\qc"
                                        : c->align == THAlign::Right ? "\\qr"
                                                                     : "\\ql";
                    cells += "\\pard\\intbl";
                    cells += align;
                    // A font index outside the report's fonts takes the last, default entry.
                    cells += fontCommands[c->font >= 0 && c->font < report.fonts.size()
                                              ? size_t(c->font)
                                              : fontCommands.size() - 1];
                    cells += rtfText(c->text) + "\\cell ";
                    x = right;
                }
                // The row's cell definitions must precede its cell contents, and \row closes it.
                out += defs + '\n' + cells + "\\row\n";
            }
        }
    }
    out += "}\n";
    return out;
}

void ExportRtf(const TPreparedReport &report, const QString &fileName)
{
    FileOutput::SaveBytes(fileName, RtfDocument(report));
}

// ---- every format

const QList<TFormatInfo> &Formats()
{
    // Built once on first use; FindFormat matches against each entry's name and suffix list, where
    // JPEG accepts both jpg and jpeg.
    static const QList<TFormatInfo> formats{
        {TFormat::Pdf,
         QStringLiteral("pdf"),
         QStringLiteral("PDF 文件"),
         QStringLiteral("PDF 文件|*.pdf"),
         {QStringLiteral("pdf")}},
        {TFormat::Png,
         QStringLiteral("png"),
         QStringLiteral("PNG 图片 (每页一个)"),
         QStringLiteral("PNG 图片|*.png"),
         {QStringLiteral("png")}},
        {TFormat::Jpeg,
         QStringLiteral("jpg"),
         QStringLiteral("JPEG 图片 (每页一个)"),
         QStringLiteral("JPEG 图片|*.jpg;*.jpeg"),
         {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {TFormat::Xlsx,
         QStringLiteral("xlsx"),
         QStringLiteral("Excel 工作簿"),
         QStringLiteral("Excel 工作簿|*.xlsx"),
         {QStringLiteral("xlsx")}},
        {TFormat::Rtf,
         QStringLiteral("rtf"),
         QStringLiteral("RTF 文档"),
         QStringLiteral("RTF 文档|*.rtf"),
         {QStringLiteral("rtf")}},
    };
    return formats;
}

const TFormatInfo *FindFormat(const QString &nameOrSuffix)
{
    // Matching is case-insensitive against name or suffix, so "JPEG" finds the JPEG entry; the
    // pointer refers into the static list and stays valid.
    const QString key = nameOrSuffix.toLower();
    for (const TFormatInfo &f : Formats())
        if (f.name == key || f.suffixes.contains(key))
            return &f;
    return nullptr;
}

// Image formats return one file name per page and use dpi; the others write the single given file
// and ignore dpi.
QStringList Export(const TPreparedReport &report, const QString &fileName, TFormat format, int dpi)
{
    switch (format) {
    case TFormat::Pdf:
        ExportPdf(report, fileName);
        break;
    case TFormat::Png:
        return ExportImages(report, fileName, "PNG", dpi);
    case TFormat::Jpeg:
        return ExportImages(report, fileName, "JPEG", dpi);
    case TFormat::Xlsx:
        ExportXlsx(report, fileName);
        break;
    case TFormat::Rtf:
        ExportRtf(report, fileName);
        break;
    }
    return {fileName};
}

} // namespace ReportExport
