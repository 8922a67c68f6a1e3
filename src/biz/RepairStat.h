#pragma once
// The maintenance statistics over the repair orders, as period cross tabulations: here the spare
// parts the orders used ("备件消耗统计"), one row per part with the quantities used per month,
// quarter, year and weekday.

#include "PeriodStat.h"

namespace RepairStat {
// The consumption statistics' layouts: PartStatLayout + 3 × period + content (242 to 253).
constexpr int PartStatLayout = 242;

// The rows of the parts statistic (the parts count): the order's date, the part, the line's
// amount and its quantity, one row per line of every repair order.
QString PartRows();
} // namespace RepairStat

// The parts used by the repair orders by period: A sums the quantity, B the lines' amounts.
class TRepairPartStat : public TPeriodStatSet
{
    Q_OBJECT
public:
    explicit TRepairPartStat(QObject *parent = nullptr);

protected:
    QString RowStatement() const override;
    QString DescribeStatement() const override;
    QString UnknownKeyText(qint64 key) const override;
};
