#include "AutoLayout.h"

#include "DataSet.h"
#include "dzLib.h"

#include <numeric>

namespace ReportAutoLayout {

namespace {

constexpr double RowHeight = 6;
constexpr double HeaderHeight = 7;
constexpr double CharWidth = 1.75; // mm per half-width character at 9 pt

// A field's width in its grid (pixels on a 96 dpi screen) is the width given to its column;
// the type decides for a field without one. Never narrower than its title.
double naturalWidth(const TField *f)
{
    double mm = f->DisplayWidth() * 25.4 / 96;
    if (!f->HasDisplayWidth() || f->DisplayWidth() <= 0) {
        int chars = 0;
        switch (f->DataType()) {
        case TFieldType::Integer:
            chars = 8;
            break;
        case TFieldType::LargeInt:
        case TFieldType::Float:
            chars = 12;
            break;
        case TFieldType::Boolean:
            chars = 4;
            break;
        case TFieldType::Date:
            chars = 10;
            break;
        case TFieldType::DateTime:
            chars = 19;
            break;
        default:
            chars = qBound(4, f->Size() > 0 ? f->Size() : DefaultStringSize, 30);
        }
        mm = chars * CharWidth + 2;
    }
    return qMax(mm, AnsiByteLength(f->DisplayLabel()) * CharWidth + 2);
}

QString fieldRef(const QString &set, const TField *f)
{
    const QString &name = f->FieldName();
    bool plain = !name.isEmpty() && (name.at(0).isLetter() || name.at(0) == QLatin1Char('_'));
    for (const QChar c : name)
        plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    if (plain)
        return set + QLatin1Char('.') + name;
    QString escaped = name;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("%1[\"%2\"]").arg(set, escaped);
}

TReportElement textElement(const QRectF &rect, const QString &text)
{
    TReportElement e;
    e.kind = TElementKind::Text;
    e.rect = rect;
    e.text = text;
    return e;
}

// A date-time column whose every time is midnight shows its dates only.
bool datesOnly(const TField *f)
{
    if (f->DataType() != TFieldType::DateTime)
        return false;
    for (int row = 0; row < f->DataSet()->RecordCount(); ++row)
        if (!f->IsNullAt(row) && f->ValueAt(row).toDateTime().time() != QTime(0, 0))
            return false;
    return true;
}

// The width a date column needs for its text; narrower, the dates would be cut.
double dateWidth(const TField *f, bool dateOnly)
{
    switch (f->DataType()) {
    case TFieldType::Date:
        return 10 * CharWidth + 2;
    case TFieldType::DateTime:
        return (dateOnly ? 10 : 19) * CharWidth + 2;
    default:
        return 0;
    }
}

// The cell of a data row showing a field.
TReportElement valueCell(const QString &set, const TField *f, double x, double width, bool dateOnly)
{
    TReportElement e = textElement(QRectF(x, 0, width, RowHeight), QString());
    const QString ref = fieldRef(set, f);
    e.text = QLatin1Char('[') + ref + QLatin1Char(']');
    e.frame.SetAll(true);
    e.stretch = true;
    e.padding = 0.8;
    switch (f->DataType()) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        e.hAlign = THAlign::Right;
        break;
    case TFieldType::Float:
        e.hAlign = THAlign::Right;
        if (!f->DisplayFormat().isEmpty()) {
            e.format.kind = TValueFormat::Number;
            e.format.pattern = f->DisplayFormat();
        }
        break;
    case TFieldType::Boolean:
        e.hAlign = THAlign::Center;
        e.text = QStringLiteral("[IIF(%1 == 1, '√', '')]").arg(ref);
        break;
    case TFieldType::Date:
    case TFieldType::DateTime:
        e.hAlign = THAlign::Center;
        if (dateOnly) {
            e.format.kind = TValueFormat::Date;
            e.format.pattern = QStringLiteral("yyyy-MM-dd");
        }
        break;
    default:
        e.canGrow = true; // long names wrap and the row grows, nothing is cut off
        break;
    }
    return e;
}

struct TColumns
{
    QList<const TField *> fields;
    QList<double> widths;
    QList<bool> datesOnly;
};

// The visible columns, widened or narrowed to the content width; a table wider than a portrait
// page turns the page.
TColumns fitColumns(const TDataSet &set, TPageSetup &page)
{
    TColumns cols;
    for (const TField *f : set.Fields()) {
        if (!f->Visible() || f->DataType() == TFieldType::Blob)
            continue;
        const bool dateOnly = datesOnly(f);
        cols.fields << f;
        cols.datesOnly << dateOnly;
        cols.widths << qMax(naturalWidth(f), dateWidth(f, dateOnly));
    }
    const double total = std::accumulate(cols.widths.begin(), cols.widths.end(), 0.0);
    if (total > page.ContentWidth())
        page.landscape = true;
    if (total <= 0)
        return cols;
    double dates = 0;
    for (int i = 0; i < cols.fields.size(); ++i)
        dates += dateWidth(cols.fields[i], cols.datesOnly[i]) > 0 ? cols.widths[i] : 0;
    const double content = page.ContentWidth();
    if (total > content && dates < content && total > dates) {
        // Narrowing takes from the other columns: the dates keep the width of their text.
        const double scale = (content - dates) / (total - dates);
        for (int i = 0; i < cols.fields.size(); ++i)
            if (dateWidth(cols.fields[i], cols.datesOnly[i]) <= 0)
                cols.widths[i] *= scale;
    } else {
        const double scale = content / total;
        for (double &w : cols.widths)
            w *= scale;
    }
    return cols;
}

TReportBand columnHeader(const TColumns &cols)
{
    TReportBand b(TBandKind::ColumnHeader);
    b.height = HeaderHeight;
    double x = 0;
    for (int i = 0; i < cols.fields.size(); ++i) {
        TReportElement e =
            textElement(QRectF(x, 0, cols.widths[i], HeaderHeight), cols.fields[i]->DisplayLabel());
        e.expressions = false;
        e.font.bold = true;
        e.fill = QColor(0xee, 0xee, 0xee);
        e.frame.SetAll(true);
        e.hAlign = THAlign::Center;
        e.stretch = true;
        b.elements << e;
        x += cols.widths[i];
    }
    return b;
}

TReportBand dataBand(const QString &set, const TColumns &cols)
{
    TReportBand b(TBandKind::Data);
    b.height = RowHeight;
    double x = 0;
    for (int i = 0; i < cols.fields.size(); ++i) {
        b.elements << valueCell(set, cols.fields[i], x, cols.widths[i], cols.datesOnly[i]);
        x += cols.widths[i];
    }
    return b;
}

// The heading; without a title the band holds nothing and takes no room.
TReportBand titleBand(const QString &title, double width)
{
    TReportBand b(TBandKind::ReportTitle);
    b.height = title.isEmpty() ? 0 : 12;
    if (title.isEmpty())
        return b;
    TReportElement e = textElement(QRectF(0, 0, width, 10), title);
    e.expressions = false;
    e.font.size = 16;
    e.font.bold = true;
    e.hAlign = THAlign::Center;
    b.elements << e;
    return b;
}

TReportBand pageFooter(double width)
{
    TReportBand b(TBandKind::PageFooter);
    b.height = 6;
    TReportElement date =
        textElement(QRectF(0, 1, width / 2, 5), QStringLiteral("打印日期: [Date]"));
    TReportElement page = textElement(QRectF(width / 2, 1, width / 2, 5),
                                      QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"));
    page.hAlign = THAlign::Right;
    b.elements << date << page;
    return b;
}

} // namespace

TReportTemplate ListLayout(const TDataSet &rows, const TDataSet *criteria, const QString &title)
{
    TReportTemplate t;
    t.title = title;
    const TColumns cols = fitColumns(rows, t.page);
    const double width = t.page.ContentWidth();

    TReportBand head = titleBand(title, width);
    if (criteria) {
        // Only the criteria that were filled in; the function skips empty ones.
        const double top = title.isEmpty() ? 0 : 11;
        TReportElement c =
            textElement(QRectF(0, top, width, 5), QStringLiteral("[Criteria('d1')]"));
        c.canGrow = true;
        head.elements << c;
        head.height = top + 6;
    }
    t.reportTitle = head;

    TDataSection s;
    s.dataSet = QStringLiteral("d0");
    s.columnHeader = columnHeader(cols);
    s.data = dataBand(QStringLiteral("d0"), cols);
    TReportBand footer(TBandKind::DataFooter);
    footer.height = 7;
    footer.elements << textElement(QRectF(0, 1, width, 6), QStringLiteral("共 [COUNT()] 条记录"));
    s.footer = footer;
    t.sections << s;
    t.pageFooter = pageFooter(width);
    return t;
}

TReportTemplate BillLayout(const TDataSet &header, const TDataSet &lines, const QString &title)
{
    TReportTemplate t;
    t.title = title;
    const TColumns cols = fitColumns(lines, t.page);
    const double width = t.page.ContentWidth();

    TReportBand head = titleBand(title, width);
    constexpr int perLine = 3;
    const double cellWidth = width / perLine;
    const double top = title.isEmpty() ? 0 : 12;
    int n = 0;
    for (const TField *f : header.Fields()) {
        if (!f->Visible() || f->DataType() == TFieldType::Blob)
            continue;
        const double x = (n % perLine) * cellWidth;
        const double y = top + (n / perLine) * RowHeight;
        TReportElement e = textElement(QRectF(x, y, cellWidth, RowHeight),
                                       f->DisplayLabel() + QStringLiteral(": [") +
                                           fieldRef(QStringLiteral("d0"), f) + QLatin1Char(']'));
        e.wordWrap = false;
        head.elements << e;
        ++n;
    }
    head.height = top + ((n + perLine - 1) / perLine) * RowHeight + 2;
    t.reportTitle = head;

    TDataSection s;
    s.dataSet = QStringLiteral("d1");
    s.columnHeader = columnHeader(cols);
    s.data = dataBand(QStringLiteral("d1"), cols);
    // Totals under the quantity and amount columns; unit prices and rates do not add up.
    TReportBand footer(TBandKind::DataFooter);
    footer.height = RowHeight;
    double x = 0;
    for (int i = 0; i < cols.fields.size(); ++i) {
        const TField *f = cols.fields[i];
        TReportElement e = textElement(QRectF(x, 0, cols.widths[i], RowHeight), QString());
        e.frame.SetAll(true);
        e.stretch = true;
        e.padding = 0.8;
        if (i == 0) {
            e.text = QStringLiteral("合计");
            e.font.bold = true;
            e.hAlign = THAlign::Center;
        } else if (f->DataType() == TFieldType::Float &&
                   !f->DisplayLabel().contains(QStringLiteral("价")) &&
                   !f->DisplayLabel().contains(QStringLiteral("率"))) {
            e.text = QStringLiteral("[SUM(%1)]").arg(fieldRef(QStringLiteral("d1"), f));
            e.hAlign = THAlign::Right;
            if (!f->DisplayFormat().isEmpty()) {
                e.format.kind = TValueFormat::Number;
                e.format.pattern = f->DisplayFormat();
            }
        }
        footer.elements << e;
        x += cols.widths[i];
    }
    s.footer = footer;
    t.sections << s;
    t.pageFooter = pageFooter(width);
    return t;
}

} // namespace ReportAutoLayout
