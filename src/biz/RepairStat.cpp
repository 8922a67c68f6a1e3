#include "RepairStat.h"

namespace {
using S = QString;

TFieldDesc text(const QString &column, const QString &label, int width)
{
    TFieldDesc f = Fld(column, label, TFieldType::String, 100);
    f.width = width;
    return f;
}
} // namespace

QString RepairStat::PartRows()
{
    // Lines only: an order without parts adds nothing. The amount is the line's own.
    return S("select r.RepairDate, s.PartId, s.Fund, s.Qty from repairspt s join repairs r on "
             "r.Id=s.RepairId");
}

TRepairPartStat::TRepairPartStat(QObject *parent)
    : TPeriodStatSet({HiddenFld(S("PartId")), text(S("PartCode"), S("备件编号"), 100),
                      text(S("PartName"), S("备件名称"), 120), text(S("PartPartno"), S("型号规格"), 120),
                      text(S("PartFactory"), S("制造厂商"), 120), text(S("PartUnitx"), S("单位"), 50)},
                     false, parent)
{}

QString TRepairPartStat::RowStatement() const
{
    return RepairStat::PartRows();
}

QString TRepairPartStat::DescribeStatement() const
{
    // The whole part master, read once: cheaper than asking which parts the lines name.
    return S("select p.Id, p.Code, p.Name, p.Partno, p.Manufactory, p.Unitx from parts p");
}

QString TRepairPartStat::UnknownKeyText(qint64 key) const
{
    return S("未知%1").arg(key);
}
