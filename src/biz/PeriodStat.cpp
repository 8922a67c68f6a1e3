/*
 * Builds the period cross tabulation in memory. Calculate reads the statistic's source rows once
 * into compact records and folds each into its key's row of twenty-four fixed cells plus one cell
 * per year found. It then reads the key descriptions once, sorts the rows and writes the whole
 * table in a single load. declareFields must lay out the fields in exactly the order the row
 * writer emits them: key and texts, then A, B and X of the months, quarters, weekdays, years and
 * total. It runs again after each calculation because the year fields depend on the years found,
 * while Shape only toggles visibility and reads nothing.
 */
#include "PeriodStat.h"

#include "Database.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {
using S = QString;

// Field-name stems whose index matches the period's cell: MonthColumns[2] names cell 2, and
// QuarterColumns[1] names cell 12 + 1 = 13.
const char *const MonthColumns[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const QuarterColumns[] = {"Spring", "Summer", "Autumn", "Winter"};
const char16_t *const QuarterCaptions[] = {u"第一季度", u"第二季度", u"第三季度", u"第四季度"};
const char *const WeekdayColumns[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
const char16_t *const WeekdayCaptions[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                           u"星期五", u"星期六", u"星期日"};

// The fixed cells of a row: months 0-11, quarters 12-15, weekdays 16-22, the total 23.
constexpr int QuarterBase = 12;
constexpr int WeekdayBase = 16;
constexpr int TotalCell = 23;
constexpr int FixedCells = 24;

// Indexed by TContent: Counts gives A, Amounts B and Both X, so FieldName("Jan", Amounts) is
// "JanB".
constexpr char ContentSuffix[] = {'A', 'B', 'X'};

// One period cell of one key. set tells a cell no row reached, which is written as three nulls,
// from one whose rows happen to sum to zero, which is written with zeros.
struct TCell
{
    qint64 cents = 0;   // the amounts, summed to the cent
    double measure = 0; // the rows counted or the quantities summed
    bool set = false;

    void add(qint64 amountCents, double value)
    {
        cents += amountCents;
        measure += value;
        set = true;
    }
};

// The accumulated row of one key. The months, quarters, weekdays and total sit at fixed indexes,
// while the key's years are kept apart because their number is known only after reading.
struct TKeyRow
{
    qint64 key = 0;
    std::array<TCell, FixedCells> cells;
    std::vector<std::pair<int, TCell>> years; // few: looked up in place

    TCell &year(int y)
    {
        for (auto &[year, cell] : years)
            if (year == y)
                return cell;
        years.emplace_back(y, TCell());
        return years.back().second;
    }
};

// One source row reduced to what the accumulation needs. month runs 1-12 and weekday 1 (Monday) to
// 7 (Sunday), and both mean something only when year is not 0.
struct TSourceRow
{
    qint64 key;
    qint64 cents;
    double measure;
    int year; // 0: no date
    qint8 month;
    qint8 weekday;
};

// Writes "whole.ff" of a number in hundredths; with trim, trailing zeros (and the point) go.
char *writeHundredths(char *out, char *last, qint64 hundredths, bool trim)
{
    if (hundredths < 0) {
        *out++ = '-';
        hundredths = -hundredths;
    }
    out = std::to_chars(out, last, hundredths / 100).ptr;
    const int frac = int(hundredths % 100);
    // With trim, 250 gives "2.5", 200 gives "2" and 205 gives "2.05"; without trim, 250 gives
    // "2.50".
    if (trim && frac == 0)
        return out;
    *out++ = '.';
    *out++ = char('0' + frac / 10);
    if (!trim || frac % 10 != 0)
        *out++ = char('0' + frac % 10);
    return out;
}

// "20.50(2)": the amount, and in brackets the count or the quantity (whole numbers without
// decimals, else up to two). The cells are many: written without allocating.
std::string_view cellText(char (&buffer)[64], qint64 cents, double measure, bool countRows)
{
    char *const last = buffer + sizeof buffer;
    // The amount always keeps two decimals: 35000 cents with 4 counted rows gives "350.00(4)", and
    // a summed quantity of 2.5 gives "(2.5)".
    char *out = writeHundredths(buffer, last, cents, false);
    *out++ = '(';
    if (countRows)
        out = std::to_chars(out, last, std::llround(measure)).ptr;
    else
        out = writeHundredths(out, last, std::llround(measure * 100.0), true);
    *out++ = ')';
    return std::string_view(buffer, size_t(out - buffer));
}

// Keeps the first ten characters, the yyyy-mm-dd part of a date-time text; shorter text is kept
// whole.
std::string_view dayPart(std::string_view text)
{
    return text.substr(0, std::min<size_t>(text.size(), 10));
}
} // namespace

TPeriodStatSet::TPeriodStatSet(QList<TFieldDesc> keyFields, bool countRows, QObject *parent)
    : TDzClientDataSet(parent), m_keyFields(std::move(keyFields)), m_countRows(countRows)
{
    // Declared here with no years, so year fields exist only after Calculate fills m_years and
    // declares again.
    declareFields();
}

QStringList TPeriodStatSet::PeriodNames()
{
    return {S("月度环比"), S("季度环比"), S("年度环比"), S("周环比")};
}

int TPeriodStatSet::LayoutId(int base, TPeriod period, TContent content)
{
    // With base 100, ByYear (2) and Both (2) give 100 + 3 × 2 + 2 = 108, so each window uses
    // twelve ids from its base.
    return base + ContentCount * int(period) + int(content);
}

QString TPeriodStatSet::FieldName(const QString &column, TContent content)
{
    return column + QLatin1Char(ContentSuffix[content]);
}

QString TPeriodStatSet::UnknownKeyText(qint64) const
{
    return {};
}

QStringList TPeriodStatSet::Columns(TPeriod period) const
{
    QStringList columns;
    switch (period) {
    case ByMonth:
        for (const char *c : MonthColumns)
            columns << QLatin1String(c);
        break;
    case ByQuarter:
        for (const char *c : QuarterColumns)
            columns << QLatin1String(c);
        break;
    case ByWeekday:
        for (const char *c : WeekdayColumns)
            columns << QLatin1String(c);
        break;
    case ByYear:
        // Before any Calculate m_years is empty, so ByYear yields no columns and Shape then shows
        // only the total.
        for (int y : m_years)
            columns << S("Year%1").arg(y);
        break;
    }
    return columns;
}

void TPeriodStatSet::declareFields()
{
    TDataSet *ds = m_dataSet.get();
    ds->Close();
    ds->ClearFields();
    for (const TFieldDesc &f : m_keyFields) {
        TField *field = AddFieldDef(f.type, f.column, f.size, f.visible, f.label);
        if (f.width > 0)
            field->SetDisplayWidth(f.width);
    }
    // Adds the A, B and X fields of one period column, in the order the row writer fills them.
    const auto period = [this](const QString &column, const QString &caption) {
        TField *a = AddField(m_countRows ? TFieldType::Integer : TFieldType::Float,
                             FieldName(column, Counts), true, caption);
        if (!m_countRows)
            a->SetDisplayFormat(S("0.00"));
        TField *b = AddField(TFieldType::Float, FieldName(column, Amounts), true, caption);
        b->SetDisplayFormat(S("0.00"));
        AddFieldDef(TFieldType::String, FieldName(column, Both), 40, true, caption);
    };
    for (int m = 0; m < 12; ++m)
        period(QLatin1String(MonthColumns[m]), S("%1月").arg(m + 1));
    for (int q = 0; q < 4; ++q)
        period(QLatin1String(QuarterColumns[q]), QString::fromUtf16(QuarterCaptions[q]));
    for (int w = 0; w < 7; ++w)
        period(QLatin1String(WeekdayColumns[w]), QString::fromUtf16(WeekdayCaptions[w]));
    // Year fields sit between the weekdays and the total, matching the writer, which emits cells
    // 0-22, then the years in m_years order, then cell 23.
    for (int y : m_years)
        period(S("Year%1").arg(y), S("%1年").arg(y));
    period(S("Total"), S("合计"));
    CreateTable();
}

int TPeriodStatSet::Calculate()
{
    TDatabase &db = TDatabase::Instance();
    if (!db.Connected())
        db.SetConnected(true);

    // The rows, read once into a compact form.
    std::vector<TSourceRow> rows;
    {
        auto q = db.CreateCommand(RowStatement());
        q->Exec();
        while (q->Next()) {
            // Zero-initialised, so a row with no or unparsable date keeps year 0 and reaches only
            // the total.
            TSourceRow r{};
            if (!q->IsNull(0)) {
                const QDate date = ParseSqlDate(dayPart(q->Text(0)));
                if (date.isValid()) {
                    int y, m, d;
                    date.getDate(&y, &m, &d);
                    r.year = y;
                    r.month = qint8(m);
                    r.weekday = qint8(date.dayOfWeek());
                }
            }
            // A null key gathers under key 0.
            r.key = q->IsNull(1) ? 0 : q->Int(1);
            // The amount to the cent, as the column shows it.
            r.cents = q->IsNull(2) ? 0 : qint64(std::llround(q->Float(2) * 100.0));
            // When counting rows each row adds 1, so A becomes the row count; otherwise column 3
            // is summed, with null as 0.
            r.measure = m_countRows ? 1.0 : (q->IsNull(3) ? 0.0 : q->Float(3));
            rows.push_back(r);
        }
        q->Finish();
    }

    // One pass: each row finds its key's row in memory and adds itself to its five cells.
    std::vector<TKeyRow> keyRows;
    QHash<qint64, int> rowOfKey;
    QList<int> years;
    const int count = int(rows.size());
    // Reports at most about 200 times: 1000 rows give step 5 and reports at 5, 10 … 995, and the
    // final report follows the written table.
    const int step = std::max(1, count / 200);
    for (int i = 0; i < count; ++i) {
        const TSourceRow &r = rows[size_t(i)];
        auto it = rowOfKey.constFind(r.key);
        if (it == rowOfKey.constEnd()) {
            it = rowOfKey.insert(r.key, int(keyRows.size()));
            keyRows.emplace_back();
            keyRows.back().key = r.key;
        }
        TKeyRow &row = keyRows[size_t(*it)];
        if (r.year != 0) {
            // A row of month 5 that falls on a Friday (5) goes to cell 4, quarter cell 12 + 4/3 =
            // 13, weekday cell 16 + 4 = 20, its year and the total.
            row.cells[size_t(r.month - 1)].add(r.cents, r.measure);
            row.cells[size_t(QuarterBase + (r.month - 1) / 3)].add(r.cents, r.measure);
            row.cells[size_t(WeekdayBase + r.weekday - 1)].add(r.cents, r.measure);
            row.year(r.year).add(r.cents, r.measure);
            if (!years.contains(r.year))
                years << r.year;
        }
        row.cells[TotalCell].add(r.cents, r.measure);
        if ((i + 1) % step == 0 && i + 1 < count)
            ReportProgress(count, i + 1);
    }
    std::sort(years.begin(), years.end());

    // The keys' texts, read once.
    QHash<qint64, QStringList> texts;
    if (!keyRows.empty()) {
        auto q = db.CreateCommand(DescribeStatement());
        q->Exec();
        const int columns = q->ColumnCount();
        while (q->Next()) {
            const qint64 key = q->Int(0);
            // Descriptions of keys that no row named are dropped.
            if (!rowOfKey.contains(key))
                continue;
            QStringList values;
            for (int c = 1; c < columns; ++c) {
                const std::string_view t = q->IsNull(c) ? std::string_view() : q->Text(c);
                values << QString::fromUtf8(t.data(), qsizetype(t.size()));
            }
            texts.insert(key, values);
        }
        q->Finish();
    }
    // Keys without a description get the subclass's fallback text. An empty fallback leaves an
    // empty list, so their text fields are written null and they sort with an empty first text.
    for (const TKeyRow &row : keyRows)
        if (!texts.contains(row.key)) {
            const QString unknown = UnknownKeyText(row.key);
            texts.insert(row.key, unknown.isEmpty() ? QStringList() : QStringList{unknown});
        }
    // Rows in the order of their first text, then of their key.
    std::vector<std::pair<QString, qint64>> order;
    order.reserve(keyRows.size());
    for (const TKeyRow &row : keyRows)
        order.emplace_back(texts.value(row.key).value(0), row.key);
    // Equal first texts, several empty ones included, fall back to the key, so the row order does
    // not depend on hash order.
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });

    // The table, written once, in the order of its fields: the key and its texts, then A, B and
    // X of the months, quarters, weekdays, years and the total.
    m_years = years;
    TDataSet *ds = m_dataSet.get();
    ds->DisableControls();
    // m_years is set just before so the year fields get declared. Redeclaring recreates every
    // field visible, which is why Shape is reapplied below.
    declareFields();
    const int keyCount = int(m_keyFields.size());
    char text[64];
    ds->LoadRows(qint64(order.size()), [&](qint64 r, TDataSet::TRowWriter &w) {
        // Table row r is the r-th entry of the sorted order, mapped back through its key to the
        // accumulated row.
        const TKeyRow &row = keyRows[size_t(rowOfKey.value(order[size_t(r)].second))];
        w.Int(row.key);
        const QStringList &values = texts[row.key];
        // Field 0 holds the key, fields 1 to keyCount-1 take the texts in order, and any text the
        // description lacks is written null.
        for (int k = 1; k < keyCount; ++k)
            if (k - 1 < values.size())
                w.Text(values[k - 1]);
            else
                w.Null();
        // A is the rounded count or the measure rounded to two decimals, B the cents as a currency
        // amount, and X the combined text built in the shared buffer.
        const auto cell = [&](const TCell *c) {
            if (!c || !c->set) {
                w.Null();
                w.Null();
                w.Null();
                return;
            }
            if (m_countRows)
                w.Int(std::llround(c->measure));
            else
                w.Double(std::round(c->measure * 100.0) / 100.0);
            w.Double(double(c->cents) / 100.0);
            w.Utf8(cellText(text, c->cents, c->measure, m_countRows));
        };
        for (int c = 0; c < TotalCell; ++c)
            cell(&row.cells[size_t(c)]);
        // A key with no row in a year leaves that year's cell empty.
        for (int y : m_years) {
            const TCell *found = nullptr;
            for (const auto &[year, c] : row.years)
                if (year == y)
                    found = &c;
            cell(found);
        }
        cell(&row.cells[TotalCell]);
    });
    // Restores the period and content last chosen, since the fields were recreated.
    Shape(m_period, m_content);
    ds->First();
    ds->EnableControls();
    ReportProgress(count, count);
    // The number of source rows read, not the number of table rows.
    return count;
}

void TPeriodStatSet::Shape(TPeriod period, TContent content)
{
    m_period = period;
    m_content = content;
    QStringList shown;
    for (const QString &c : Columns(period) + TotalColumns())
        shown << FieldName(c, content);
    const int keyCount = int(m_keyFields.size());
    TDataSet *ds = m_dataSet.get();
    // Key fields keep their declared visibility. Any other field shows only when it belongs to the
    // chosen group or the total in the chosen content; ByQuarter with Both shows SpringX to
    // WinterX and TotalX.
    for (int i = keyCount; i < ds->FieldCount(); ++i) {
        TField *f = ds->Field(i);
        f->SetVisible(shown.contains(f->FieldName()));
    }
}
