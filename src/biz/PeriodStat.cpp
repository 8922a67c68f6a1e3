#include "PeriodStat.h"

#include "Database.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
using S = QString;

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

constexpr char ContentSuffix[] = {'A', 'B', 'X'};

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

struct TSourceRow
{
    QDate date;
    qint64 key;
    qint64 cents;
    double measure;
};

QString amountText(qint64 cents)
{
    return QString::number(double(cents) / 100.0, 'f', 2);
}

// A quantity as the brackets show it: whole numbers without decimals, else up to two.
QString measureText(double measure, bool countRows)
{
    if (countRows)
        return QString::number(qint64(std::llround(measure)));
    QString text = QString::number(measure, 'f', 2);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

std::string_view dayPart(std::string_view text)
{
    return text.substr(0, std::min<size_t>(text.size(), 10));
}
} // namespace

TPeriodStatSet::TPeriodStatSet(QList<TFieldDesc> keyFields, bool countRows, QObject *parent)
    : TDzClientDataSet(parent), m_keyFields(std::move(keyFields)), m_countRows(countRows)
{
    declareFields();
}

QStringList TPeriodStatSet::PeriodNames()
{
    return {S("月度环比"), S("季度环比"), S("年度环比"), S("周环比")};
}

int TPeriodStatSet::LayoutId(int base, TPeriod period, TContent content)
{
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
            TSourceRow r;
            r.date = q->IsNull(0) ? QDate() : ParseSqlDate(dayPart(q->Text(0)));
            r.key = q->IsNull(1) ? 0 : q->Int(1);
            // The amount to the cent, as the column shows it.
            r.cents = q->IsNull(2) ? 0 : qint64(std::llround(q->Float(2) * 100.0));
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
        if (r.date.isValid()) {
            const int month = r.date.month();
            row.cells[size_t(month - 1)].add(r.cents, r.measure);
            row.cells[size_t(QuarterBase + (month - 1) / 3)].add(r.cents, r.measure);
            row.cells[size_t(WeekdayBase + r.date.dayOfWeek() - 1)].add(r.cents, r.measure);
            row.year(r.date.year()).add(r.cents, r.measure);
            if (!years.contains(r.date.year()))
                years << r.date.year();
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
            if (!rowOfKey.contains(key))
                continue;
            QStringList values;
            for (int c = 1; c < columns; ++c)
                values << (q->IsNull(c) ? QString() : q->Value(c).toString());
            texts.insert(key, values);
        }
        q->Finish();
    }
    for (const TKeyRow &row : keyRows)
        if (!texts.contains(row.key)) {
            const QString unknown = UnknownKeyText(row.key);
            texts.insert(row.key, unknown.isEmpty() ? QStringList() : QStringList{unknown});
        }
    const auto firstText = [&texts](qint64 key) { return texts.value(key).value(0); };
    std::sort(keyRows.begin(), keyRows.end(), [&](const TKeyRow &a, const TKeyRow &b) {
        const int c = firstText(a.key).compare(firstText(b.key));
        return c != 0 ? c < 0 : a.key < b.key;
    });

    // The table, written once.
    m_years = years;
    TDataSet *ds = m_dataSet.get();
    ds->DisableControls();
    declareFields();
    const int keyCount = int(m_keyFields.size());
    QList<std::array<TField *, 3>> fixedFields;
    const auto fieldsOf = [this](const QString &column) {
        return std::array<TField *, 3>{FieldByName(FieldName(column, Counts)),
                                       FieldByName(FieldName(column, Amounts)),
                                       FieldByName(FieldName(column, Both))};
    };
    for (TPeriod p : {ByMonth, ByQuarter, ByWeekday})
        for (const QString &c : Columns(p))
            fixedFields << fieldsOf(c);
    fixedFields << fieldsOf(S("Total"));
    QHash<int, std::array<TField *, 3>> yearFields;
    for (int y : m_years)
        yearFields.insert(y, fieldsOf(S("Year%1").arg(y)));
    const auto write = [this](const std::array<TField *, 3> &f, const TCell &cell) {
        if (!cell.set)
            return;
        if (m_countRows)
            f[0]->SetValue(qint64(std::llround(cell.measure)));
        else
            f[0]->SetValue(std::round(cell.measure * 100.0) / 100.0);
        f[1]->SetValue(double(cell.cents) / 100.0);
        f[2]->SetValue(S("%1(%2)").arg(amountText(cell.cents), measureText(cell.measure, m_countRows)));
    };
    for (const TKeyRow &row : keyRows) {
        ds->Append();
        ds->Field(0)->SetValue(row.key);
        const QStringList &values = texts[row.key];
        for (int k = 1; k < keyCount && k - 1 < values.size(); ++k)
            ds->Field(k)->SetValue(values[k - 1]);
        for (int c = 0; c < FixedCells; ++c)
            write(fixedFields[c], row.cells[size_t(c)]);
        for (const auto &[year, cell] : row.years)
            write(yearFields.value(year), cell);
        ds->Post();
    }
    Shape(m_period, m_content);
    ds->First();
    ds->EnableControls();
    ReportProgress(count, count);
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
    for (int i = keyCount; i < ds->FieldCount(); ++i) {
        TField *f = ds->Field(i);
        f->SetVisible(shown.contains(f->FieldName()));
    }
}
