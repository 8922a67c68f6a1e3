#include "ReportExport.h"

#include "ReportFormat.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <xlsxwriter.h>

using namespace ReportUnits;

namespace ReportExport {

namespace {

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

[[noreturn]] void cannotWrite(const QString &fileName, const QString &why = QString())
{
    throw EError(why.isEmpty() ? QStringLiteral("无法写入文件 %1").arg(fileName)
                               : QStringLiteral("无法写入文件 %1: %2").arg(fileName, why));
}

// The cells of a band split into lines by their top edge (a bill header has several).
void splitBand(const TPlacedBand &band, TBandKind kind, QVector<TTableRow> &rows)
{
    std::map<qint64, QVector<const TReportCell *>> lines;
    for (const TReportCell &c : band.cells)
        lines[qRound64(c.rect.top() / PerMm * 2)].append(&c); // half-millimetre steps
    for (auto &[top, cells] : lines) {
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
    QSet<int> headerShown;
    for (const TPreparedPage &page : report.pages) {
        for (const TPlacedBand &band : page.bands) {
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
    writer.setResolution(int(PerInch));
    writer.setPageLayout(pageLayout(report));
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("PlantDesk"));
    QPainter painter;
    if (!painter.begin(&writer))
        cannotWrite(fileName);
    for (int i = 0; i < report.PageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        TReportPainter::DrawPage(painter, report, i, PerInch, PerInch);
    }
    if (!painter.end())
        cannotWrite(fileName);
}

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
    const QStringList names = ImageFileNames(fileName, qMax(1, report.PageCount()));
    for (int i = 0; i < report.PageCount(); ++i) {
        const QSizeF size = report.pages[size_t(i)].size * (dpi / PerInch);
        QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())),
                     QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        TReportPainter::DrawPage(painter, report, i, dpi, dpi);
        painter.end();
        if (!image.save(names[i], format, 90))
            cannotWrite(names[i]);
    }
    return names.mid(0, report.PageCount());
}

void Print(const TPreparedReport &report, QPrinter &printer)
{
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
        TReportPainter::DrawPage(painter, report, i - 1, dpi, dpi);
    }
    painter.end();
}

// ---- XLSX

namespace {

QString excelNumberFormat(const TValueFormat &f, const QVariant &value)
{
    if (f.kind == TValueFormat::Number && !f.pattern.isEmpty())
        return f.pattern;
    if (ReportFormat::IsDateLike(value)) {
        if (f.kind == TValueFormat::Date && !f.pattern.isEmpty())
            return f.pattern; // Qt and Excel agree on y, M, d, H, m and s
        const QDateTime dt = ReportFormat::ToDateTime(value);
        return dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd")
                                        : QStringLiteral("yyyy-mm-dd hh:mm:ss");
    }
    return QString();
}

class TXlsxFormats
{
public:
    explicit TXlsxFormats(lxw_workbook *wb)
        : m_wb(wb)
    {
    }
    lxw_format *get(const QString &numberFormat, bool bold, THAlign align)
    {
        const QString key =
            numberFormat + QChar(0) + QChar(bold ? '1' : '0') + QChar('0' + int(align));
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(m_wb);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        if (align == THAlign::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (align == THAlign::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        m_formats.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    std::map<QString, lxw_format *> m_formats;
};

} // namespace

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

    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb)
        cannotWrite(fileName);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    TXlsxFormats formats(wb);

    std::vector<double> widths(lefts.size(), 0);
    lxw_row_t excelRow = 0;
    for (const TTableRow &r : rows) {
        for (const TReportCell *c : r.cells) {
            const lxw_col_t col = column(c);
            const bool bold =
                c->font >= 0 && c->font < report.fonts.size() && report.fonts[c->font].bold();
            widths[col] = qMax(widths[col], ToMm(c->rect.width()));
            const QVariant &v = c->value;
            lxw_format *f = formats.get(excelNumberFormat(c->format, v), bold, c->align);
            if (ReportFormat::IsNumeric(v) && !c->text.isEmpty()) {
                worksheet_write_number(ws, excelRow, col, v.toDouble(), f);
            } else if (ReportFormat::IsDateLike(v)) {
                const QDateTime dt = ReportFormat::ToDateTime(v);
                lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(ws, excelRow, col, &d, f);
            } else if (!c->text.isEmpty()) {
                worksheet_write_string(ws, excelRow, col, c->text.toUtf8().constData(), f);
            }
        }
        ++excelRow;
    }
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                                 qBound(4.0, widths[i] / 1.9, 120.0), nullptr);
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        cannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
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
    QStringList families;
    for (const QFont &f : report.fonts)
        if (!families.contains(f.family()))
            families << f.family();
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

    for (int p = 0; p < report.PageCount(); ++p) {
        if (p > 0)
            out += "\\pard\\page\n";
        for (const TPlacedBand &band : report.pages[size_t(p)].bands) {
            QVector<TTableRow> lines;
            splitBand(band, band.kind, lines);
            for (const TTableRow &line : lines) {
                double top = band.rect.bottom(), bottom = band.rect.top();
                for (const TReportCell *c : line.cells) {
                    top = qMin(top, c->rect.top());
                    bottom = qMax(bottom, c->rect.bottom());
                }
                out += "\\trowd\\trgaph0\\trleft0\\trrh" + QByteArray::number(twips(bottom - top));
                // Cells laid out edge to edge; a gap before a cell becomes an empty cell.
                QByteArray cells, defs;
                double x = 0;
                for (const TReportCell *c : line.cells) {
                    const double left = qMax(x, c->rect.left());
                    if (left > x + 1) {
                        defs += "\\cellx" + QByteArray::number(twips(left));
                        cells += "\\pard\\intbl\\cell ";
                    }
                    const double right = qMax(left + 1, c->rect.right());
                    if (c->framed)
                        defs += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
                    defs += "\\clvertalc\\cellx" + QByteArray::number(twips(right));
                    const QFont font = c->font >= 0 && c->font < report.fonts.size()
                                           ? report.fonts[c->font]
                                           : QFont();
                    const char *align = c->align == THAlign::Center  ? "\\qc"
                                        : c->align == THAlign::Right ? "\\qr"
                                                                     : "\\ql";
                    cells += "\\pard\\intbl";
                    cells += align;
                    cells += "\\f" + QByteArray::number(
                                         qMax<qsizetype>(0, families.indexOf(font.family())));
                    cells += "\\fs" +
                             QByteArray::number(qMax(2, qRound(font.pixelSize() / PerPoint * 2)));
                    cells += font.bold() ? "\\b " : "\\b0 ";
                    cells += rtfText(c->text) + "\\cell ";
                    x = right;
                }
                out += defs + '\n' + cells + "\\row\n";
            }
        }
    }
    out += "}\n";
    return out;
}

void ExportRtf(const TPreparedReport &report, const QString &fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(RtfDocument(report)) < 0 || !f.commit())
        cannotWrite(fileName, f.errorString());
}

} // namespace ReportExport
