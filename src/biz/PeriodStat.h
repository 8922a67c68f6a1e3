#pragma once
// The period cross tabulation of the maintenance statistics: one row per key (a part, an
// equipment, a department), one column group per calendar period — the twelve months, the four
// quarters, the seven weekdays and the years present, all years together in the months,
// quarters and weekdays — and the total. Every period column P has three fields: PA the count
// (or the quantity summed), PB the amount summed to the cent, PX the amount followed by the
// count in brackets ("350.00(4)"), all captioned with the period ("1月", "第一季度", "2025年",
// "合计"). A cell no row reached stays empty.
//
// A statistic states its rows (date, key, amount, measure), the statement that describes its
// keys, and its key columns; TPeriodStatSet reads the rows in one pass, finds each key's row in
// memory, and writes the table once. The shown columns (one period group and the total, in one
// content) are chosen afterwards without reading anything again.

#include "FieldDesc.h"
#include "QuerySet.h"

#include <QStringList>

class TPeriodStatSet : public TDzClientDataSet
{
    Q_OBJECT
public:
    // The order of the window's "周期" choice.
    enum TPeriod { ByMonth, ByQuarter, ByYear, ByWeekday };
    // The order of the window's "内容" choice: the A, B or X fields.
    enum TContent { Counts, Amounts, Both };
    static constexpr int PeriodCount = 4;
    static constexpr int ContentCount = 3;

    // "月度环比", "季度环比", "年度环比", "周环比".
    static QStringList PeriodNames();
    // A window's layout ids run base + 3 × period + content.
    static int LayoutId(int base, TPeriod period, TContent content);

    // Reads the rows and builds the table (rows in order of the first descriptive field, then
    // the key); every source row reports progress (rows done, all rows). Returns the number of
    // source rows. The columns shown afterwards are those of the last Shape.
    int Calculate();
    // Shows the period group and the total in the content; hides every other period field.
    void Shape(TPeriod period, TContent content);
    TPeriod Period() const { return m_period; }
    TContent Content() const { return m_content; }

    // The period columns of a group, in order ("Jan" … "Dec"; "Year2025" …; "Total" for none).
    QStringList Columns(TPeriod period) const;
    QStringList TotalColumns() const { return {QStringLiteral("Total")}; }
    // The years the last calculation found, ascending.
    const QList<int> &Years() const { return m_years; }
    // The field of a period column in a content ("JanA").
    static QString FieldName(const QString &column, TContent content);

protected:
    // keyFields: the key (an integer, hidden) and the texts that describe it. countRows: A
    // counts the rows (an integer); otherwise it sums the measure ("0.00").
    TPeriodStatSet(QList<TFieldDesc> keyFields, bool countRows, QObject *parent = nullptr);

    // The source rows: the date, the key, the amount and the measure, in these positions.
    virtual QString RowStatement() const = 0;
    // The key and its texts (in the order of the key fields) of every key the rows may name.
    virtual QString DescribeStatement() const = 0;
    // The first text of a key the description does not know; empty leaves it empty.
    virtual QString UnknownKeyText(qint64 key) const;

private:
    void declareFields();

    QList<TFieldDesc> m_keyFields;
    bool m_countRows;
    QList<int> m_years;
    TPeriod m_period = ByMonth;
    TContent m_content = Counts;
};
