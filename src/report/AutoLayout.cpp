#include "AutoLayout.h"

#include "DataSet.h"
#include "ReportEngine.h"
#include "ReportFormat.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace ReportAutoLayout {

namespace {

constexpr double RowHeight = 6;    // mm at the base size
constexpr double HeaderHeight = 7; // mm at the base size
constexpr double Padding = 0.8;    // mm left and right of a cell's text
constexpr double Slack = 0.4;      // mm, so rounding never pushes a measured text to a new line
constexpr double TextCap = 45;     // mm at the base size: longer texts wrap
constexpr int SampleRows = 1000;   // texts measured per column; numbers read every row
// Key columns repeated on the pages across take at most this share of the page.
constexpr double KeyShare = 0.4;

enum class TColumnKind { Text, Number, Date, Flag };

struct TColumn
{
    const TField *field = nullptr;
    TColumnKind kind = TColumnKind::Text;
    TValueFormat format;
    bool summed = false; // the bill's footer adds the column up
    double headerMm = 0; // the title's width at the base size, bold
    double valueMm = 0;  // the widest value's (and total's) width at the base size
};

// Widths at the base size of the font every automatic template prints with.
class TMeasure
{
public:
    TMeasure()
        : m_plain(MakeReportFont(font(false)))
        , m_bold(MakeReportFont(font(true)))
    {
    }
    double Mm(const QString &text, bool bold) const
    {
        const QFontMetricsF &fm = bold ? m_bold : m_plain;
        double widest = 0;
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            widest = qMax(widest, fm.horizontalAdvance(line.toString()));
        return ReportUnits::ToMm(widest);
    }

private:
    static TReportFont font(bool bold)
    {
        TReportFont f;
        f.size = BaseFontSize;
        f.bold = bold;
        return f;
    }
    QFontMetricsF m_plain;
    QFontMetricsF m_bold;
};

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

bool isEmptyValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (ReportFormat::IsNumeric(v))
        return v.toDouble() == 0;
    return v.toString().trimmed().isEmpty();
}

// A user field nobody named still carries its generic caption ("字符型7", "数字型1").
bool isUnnamedUserField(const TField *f)
{
    static const QRegularExpression generic(
        QStringLiteral("^(字符型|数字型|日期型|备注型|布尔型|整数型)\\d+$"));
    return generic.match(f->DisplayLabel()).hasMatch();
}

// Unit prices and rates do not add up; quantities and amounts do.
bool addsUp(const TField *f)
{
    return f->DataType() == TFieldType::Float &&
           !f->DisplayLabel().contains(QStringLiteral("价")) &&
           !f->DisplayLabel().contains(QStringLiteral("率"));
}

TColumn describe(const TField *f, bool withTotals, const TMeasure &measure)
{
    TColumn c;
    c.field = f;
    switch (f->DataType()) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        c.kind = TColumnKind::Number;
        break;
    case TFieldType::Float:
        c.kind = TColumnKind::Number;
        if (!f->DisplayFormat().isEmpty()) {
            c.format.kind = TValueFormat::Number;
            c.format.pattern = f->DisplayFormat();
        }
        c.summed = withTotals && addsUp(f);
        break;
    case TFieldType::Boolean:
        c.kind = TColumnKind::Flag;
        break;
    case TFieldType::Date:
    case TFieldType::DateTime:
        c.kind = TColumnKind::Date;
        if (f->DataType() == TFieldType::Date || datesOnly(f)) {
            c.format.kind = TValueFormat::Date;
            c.format.pattern = QStringLiteral("yyyy-MM-dd");
        }
        break;
    default:
        break;
    }
    c.headerMm = measure.Mm(f->DisplayLabel(), true);

    const int rows = f->DataSet()->RecordCount();
    switch (c.kind) {
    case TColumnKind::Flag:
        c.valueMm = measure.Mm(QStringLiteral("√"), false);
        break;
    case TColumnKind::Date:
        c.valueMm =
            measure.Mm(c.format.kind == TValueFormat::Date ? QStringLiteral("2000-12-28")
                                                           : QStringLiteral("2000-12-28 20:08:28"),
                       false);
        break;
    case TColumnKind::Number: {
        // A number's text grows with its magnitude: the smallest and the largest value (and
        // the total a footer prints) are the widest, so no number of the list is cut.
        std::optional<double> low, high;
        double positives = 0, negatives = 0;
        for (int row = 0; row < rows; ++row) {
            if (f->IsNullAt(row))
                continue;
            const double v = f->ValueAt(row).toDouble();
            low = low ? qMin(*low, v) : v;
            high = high ? qMax(*high, v) : v;
            (v < 0 ? negatives : positives) += v;
        }
        QList<double> widest;
        if (low)
            widest << *low << *high;
        if (c.summed)
            widest << positives << negatives;
        for (const double v : widest) {
            const QVariant value =
                f->DataType() == TFieldType::Float ? QVariant(v) : QVariant(qint64(v));
            c.valueMm = qMax(c.valueMm, measure.Mm(ReportFormat::Format(value, c.format), false));
        }
        break;
    }
    case TColumnKind::Text: {
        const int step = rows > SampleRows ? rows / SampleRows : 1;
        for (int row = 0; row < rows; row += step)
            if (!f->IsNullAt(row))
                c.valueMm = qMax(
                    c.valueMm, measure.Mm(ReportFormat::Format(f->ValueAt(row), c.format), false));
        break;
    }
    }
    return c;
}

// The columns a table prints: the visible ones but pictures, and no user field nobody named
// that is empty in every row.
QList<TColumn> columnsOf(const TDataSet &set, bool withTotals)
{
    const TMeasure measure;
    QList<TColumn> cols;
    for (const TField *f : set.Fields()) {
        if (!f->Visible() || f->DataType() == TFieldType::Blob)
            continue;
        if (isUnnamedUserField(f)) {
            bool empty = true;
            for (int row = 0; row < set.RecordCount() && empty; ++row)
                empty = isEmptyValue(f->ValueAt(row));
            if (empty)
                continue;
        }
        cols << describe(f, withTotals, measure);
    }
    return cols;
}

// How a table goes onto paper: the type size, the page's orientation and the blocks of columns
// printed one after the other (more than one: pages across), each with its columns' widths.
struct TPlan
{
    double fontSize = BaseFontSize;
    QList<QList<int>> blocks;
    QList<QList<double>> widths;
};

double scaleOf(double fontSize)
{
    return fontSize / BaseFontSize;
}

// The least width that shows the title and the widest value, long texts wrapping at the cap.
double naturalWidth(const TColumn &c, double fontSize)
{
    const double value = c.kind == TColumnKind::Text ? qMin(c.valueMm, TextCap) : c.valueMm;
    return scaleOf(fontSize) * qMax(c.headerMm, value) + 2 * Padding + Slack;
}

double totalWidth(const QList<TColumn> &cols, const QList<int> &which, double fontSize)
{
    double total = 0;
    for (const int i : which)
        total += naturalWidth(cols[i], fontSize);
    return total;
}

// Widens a block's columns to the content width: texts cut at the cap get their full width
// first, then every column a share of what is left.
QList<double> spread(const QList<TColumn> &cols, const QList<int> &block, double fontSize,
                     double content)
{
    QList<double> widths;
    for (const int i : block)
        widths << naturalWidth(cols[i], fontSize);
    double extra = content;
    for (const double w : widths)
        extra -= w;
    if (extra <= 0)
        return widths;
    QList<double> wanted;
    double wantedTotal = 0;
    for (int j = 0; j < block.size(); ++j) {
        const TColumn &c = cols[block[j]];
        const double full = scaleOf(fontSize) * c.valueMm + 2 * Padding + Slack;
        wanted << (c.kind == TColumnKind::Text ? qMax(0.0, full - widths[j]) : 0.0);
        wantedTotal += wanted.last();
    }
    if (wantedTotal > 0) {
        const double share = qMin(1.0, extra / wantedTotal);
        for (int j = 0; j < block.size(); ++j)
            widths[j] += wanted[j] * share;
        extra -= wantedTotal * share;
    }
    double total = 0;
    for (const double w : widths)
        total += w;
    if (extra > 0 && total > 0)
        for (double &w : widths)
            w += w / total * extra;
    return widths;
}

// The columns repeated on every page across, so each page tells which row is which: the code
// and the name where the list has them ("设备编号", "备件名称"), else its first column.
QList<int> keyColumns(const QList<TColumn> &cols, double fontSize, double content)
{
    QList<int> keys;
    for (const QString &word :
         {QStringLiteral("编号"), QStringLiteral("单号"), QStringLiteral("名称")}) {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].kind == TColumnKind::Text && cols[i].field->DisplayLabel().contains(word)) {
                if (!keys.contains(i) && (word != QLatin1String("单号") || keys.isEmpty()))
                    keys << i;
                break;
            }
    }
    if (keys.isEmpty())
        keys << 0;
    std::sort(keys.begin(), keys.end());
    while (keys.size() > 1 && totalWidth(cols, keys, fontSize) > KeyShare * content)
        keys.removeLast();
    return keys;
}

// The other columns in blocks that fit beside the keys, none wider than `cap`, in order.
QList<QList<int>> chunks(const QList<TColumn> &cols, const QList<int> &rest, double fontSize,
                         double cap)
{
    QList<QList<int>> result;
    QList<int> chunk;
    double width = 0;
    for (const int i : rest) {
        const double w = naturalWidth(cols[i], fontSize);
        if (!chunk.isEmpty() && width + w > cap) {
            result << chunk;
            chunk.clear();
            width = 0;
        }
        chunk << i;
        width += w;
    }
    if (!chunk.isEmpty())
        result << chunk;
    return result;
}

TPlan plan(const QList<TColumn> &cols, TPageSetup &page)
{
    TPlan p;
    QList<int> all;
    for (int i = 0; i < cols.size(); ++i)
        all << i;
    const double portrait = page.ContentWidth();
    if (totalWidth(cols, all, BaseFontSize) > portrait)
        page.landscape = true;
    const double content = page.ContentWidth();
    double size = BaseFontSize;
    if (totalWidth(cols, all, size) > content) {
        // Text widths shrink with the type, the paddings do not.
        const double padding = cols.size() * (2 * Padding + Slack);
        const double atBase = totalWidth(cols, all, BaseFontSize) - padding;
        size = std::floor(BaseFontSize * (content - padding) / atBase * 10) / 10;
        size = qBound(MinFontSize, size, BaseFontSize);
    }
    if (totalWidth(cols, all, size) <= content || cols.size() < 2) {
        p.fontSize = size;
        p.blocks << all;
    } else {
        // As few pages across as the smallest type needs; then the largest type that needs no
        // more, and the columns shared out so the blocks are about as wide as each other.
        const auto layoutAt = [&](double fontSize, double cap) {
            const QList<int> keys = keyColumns(cols, fontSize, content);
            QList<int> rest;
            for (const int i : all)
                if (!keys.contains(i))
                    rest << i;
            return std::pair{keys, chunks(cols, rest, fontSize, cap)};
        };
        const auto roomBeside = [&](double fontSize) {
            return content - totalWidth(cols, keyColumns(cols, fontSize, content), fontSize);
        };
        const qsizetype across = layoutAt(MinFontSize, roomBeside(MinFontSize)).second.size();
        size = MinFontSize;
        for (double candidate = BaseFontSize; candidate > MinFontSize; candidate -= 0.5)
            if (layoutAt(candidate, roomBeside(candidate)).second.size() <= across) {
                size = candidate;
                break;
            }
        double low = 0, high = roomBeside(size);
        for (int step = 0; step < 30; ++step) {
            const double mid = (low + high) / 2;
            (layoutAt(size, mid).second.size() <= across ? high : low) = mid;
        }
        const auto [keys, blocks] = layoutAt(size, high);
        for (QList<int> block : blocks) {
            block << keys;
            std::sort(block.begin(), block.end());
            p.blocks << block;
        }
        p.fontSize = size;
    }
    for (const QList<int> &block : std::as_const(p.blocks))
        p.widths << spread(cols, block, p.fontSize, content);
    return p;
}

double rowHeight(double fontSize)
{
    return RowHeight * qMax(scaleOf(fontSize), 0.8);
}

// The cell of a data row showing a column.
TReportElement valueCell(const QString &set, const TColumn &c, double x, double width,
                         double fontSize)
{
    TReportElement e = textElement(QRectF(x, 0, width, rowHeight(fontSize)), QString());
    const QString ref = fieldRef(set, c.field);
    e.text = QLatin1Char('[') + ref + QLatin1Char(']');
    e.font.size = fontSize;
    e.frame.SetAll(true);
    e.stretch = true;
    e.padding = Padding;
    e.format = c.format;
    switch (c.kind) {
    case TColumnKind::Number:
        e.hAlign = THAlign::Right;
        e.wordWrap = false; // a number broken over two lines would show only its first part
        break;
    case TColumnKind::Flag:
        e.hAlign = THAlign::Center;
        e.text = QStringLiteral("[IIF(%1 == 1, '√', '')]").arg(ref);
        break;
    case TColumnKind::Date:
        e.hAlign = THAlign::Center;
        e.wordWrap = false;
        break;
    case TColumnKind::Text:
        e.canGrow = true; // long names wrap and the row grows, nothing is cut off
        break;
    }
    return e;
}

TReportBand columnHeader(const QList<TColumn> &cols, const QList<int> &block,
                         const QList<double> &widths, double fontSize)
{
    TReportBand b(TBandKind::ColumnHeader);
    b.height = HeaderHeight * qMax(scaleOf(fontSize), 0.8);
    double x = 0;
    for (int j = 0; j < block.size(); ++j) {
        TReportElement e =
            textElement(QRectF(x, 0, widths[j], b.height), cols[block[j]].field->DisplayLabel());
        e.expressions = false;
        e.font.bold = true;
        e.font.size = fontSize;
        e.fill = QColor(0xee, 0xee, 0xee);
        e.frame.SetAll(true);
        e.hAlign = THAlign::Center;
        e.stretch = true;
        e.padding = Padding;
        b.elements << e;
        x += widths[j];
    }
    return b;
}

TReportBand dataBand(const QString &set, const QList<TColumn> &cols, const QList<int> &block,
                     const QList<double> &widths, double fontSize)
{
    TReportBand b(TBandKind::Data);
    b.height = rowHeight(fontSize);
    double x = 0;
    for (int j = 0; j < block.size(); ++j) {
        b.elements << valueCell(set, cols[block[j]], x, widths[j], fontSize);
        x += widths[j];
    }
    return b;
}

// The bill's totals under the columns that add up, "合计" under the first.
TReportBand totalsBand(const QString &set, const QList<TColumn> &cols, const QList<int> &block,
                       const QList<double> &widths, double fontSize)
{
    TReportBand b(TBandKind::DataFooter);
    b.height = rowHeight(fontSize);
    double x = 0;
    for (int j = 0; j < block.size(); ++j) {
        const TColumn &c = cols[block[j]];
        TReportElement e = textElement(QRectF(x, 0, widths[j], b.height), QString());
        e.font.size = fontSize;
        e.frame.SetAll(true);
        e.stretch = true;
        e.padding = Padding;
        if (j == 0) {
            e.text = QStringLiteral("合计");
            e.font.bold = true;
            e.hAlign = THAlign::Center;
        } else if (c.summed) {
            e.text = QStringLiteral("[SUM(%1)]").arg(fieldRef(set, c.field));
            e.hAlign = THAlign::Right;
            e.wordWrap = false;
            e.format = c.format;
        }
        b.elements << e;
        x += widths[j];
    }
    return b;
}

// One section per block of columns; the blocks after the first start on a new page. The footer
// (a count, or totals) closes each block.
QList<TDataSection> tableSections(const QString &set, const QList<TColumn> &cols, const TPlan &p,
                                  const std::function<TReportBand(int block)> &footer)
{
    QList<TDataSection> sections;
    for (int k = 0; k < p.blocks.size(); ++k) {
        TDataSection s;
        s.dataSet = set;
        s.columnHeader = columnHeader(cols, p.blocks[k], p.widths[k], p.fontSize);
        s.columnHeader->startNewPage = k > 0;
        s.data = dataBand(set, cols, p.blocks[k], p.widths[k], p.fontSize);
        s.footer = footer(k);
        sections << s;
    }
    return sections;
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
    const QList<TColumn> cols = columnsOf(rows, false);
    const TPlan p = plan(cols, t.page);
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

    const QString set = QStringLiteral("d0");
    t.sections = tableSections(set, cols, p, [&](int) {
        TReportBand footer(TBandKind::DataFooter);
        footer.height = 7;
        footer.elements << textElement(QRectF(0, 1, width, 6),
                                       QStringLiteral("共 [COUNT()] 条记录"));
        return footer;
    });
    t.pageFooter = pageFooter(width);
    return t;
}

TReportTemplate BillLayout(const TDataSet &header, const TDataSet &lines, const QString &title)
{
    TReportTemplate t;
    t.title = title;
    const QList<TColumn> cols = columnsOf(lines, true);
    const TPlan p = plan(cols, t.page);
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

    const QString set = QStringLiteral("d1");
    t.sections = tableSections(set, cols, p, [&](int k) {
        return totalsBand(set, cols, p.blocks[k], p.widths[k], p.fontSize);
    });
    t.pageFooter = pageFooter(width);
    return t;
}

} // namespace ReportAutoLayout
