#pragma once
// Repair orders reached through their sources. Every order in `repairs` points at one source — a
// spot-inspection problem, a periodic-maintenance plan, an overhaul-plan line, a repair request,
// an accident or the equipment itself — and reaches its equipment, and so the using department,
// along that source's path. A list of repair orders is therefore the union of one select per
// source, each with the same columns. RepairUnion builds that union for any column list: from the
// orders alone (the repair ledger) or from the parts they used (the consumption detail), always
// with the criteria of TRepairWhere applied to every branch as bound values.

#include "Criteria.h"
#include "FieldDesc.h"
#include "QuerySet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace RepairUnion {
// The consumption detail "备件消耗明细".
constexpr int PartuseLayout = 146;
constexpr int PartuseReportGroup = 131;
constexpr int HandmanList = 114; // 职工

// One source of repair orders; kind is its number (the item index of "维修类别").
struct TSource
{
    int kind;
    QString name;   // "点检问题"
    QString column; // the order's column that points at it ("r.DianId")
    QString joins;  // from the order r to its equipment e
    QString code;   // the source's number shown ("sb.Code")
    // The test that the order's source belongs to the equipment bound as %1, on the order's own
    // column: the engine then starts from the equipment's sources and reaches the orders by
    // their index, instead of walking every order of the kind to its equipment.
    QString ofAsset;
};
const QList<TSource> &Sources();
// "点检问题", "定期保养", "检修计划", "临修申请", "事故维修", "其他维修".
QStringList SourceNames();

// The columns every row of a union carries about its order's source, filled branch by branch:
// SourceKind and SourceId (hidden), SourceName "维修类别" and SourceCode "相关单号".
QList<TFieldDesc> SourceFields();
// The order's equipment: AssetId (hidden) and the seven columns code, name, model, manufacturer,
// department, install place and operator, read from e and the department a.
QList<TFieldDesc> AssetFields();

// Every criterion of TRepairWhere, without captions; PartId compares partColumn. SourceKind
// (0 to 5, null for all sources) and IsFinish ("已完成", "未完成", anything else for all) are
// applied by Statement itself.
TCriteriaDesc Criteria(const QString &partColumn);

// What a union is made of: its columns (the fields of SourceFields are filled per source), what
// each branch starts from (it names the orders r), what it joins after the equipment's
// department, and the order of the rows (output column names).
struct TUnionDesc
{
    const TTableDesc *columns = nullptr;
    QString from;
    QString joins;
    QString orderBy;
};

// The union statement for the criteria record; its values go into params.
QString Statement(const TUnionDesc &desc, const TCriteriaDesc &criteria, const TCustomWhere &where,
                  TDBParameters *params);

// The consumption detail: the parts used by the repair orders, one row per line.
const TTableDesc &PartuseTable();
const TUnionDesc &PartuseUnion();
// Its criteria as its window's panel shows them: 消耗日期 from and to, 经手人, the part, the
// equipment and the using department (each picked).
const TCriteriaDesc &PartuseCriteria();
} // namespace RepairUnion

// The criteria of the lists over repair orders.
class TRepairWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TRepairWhere(QObject *parent = nullptr);
};

// The spare-part lines of the repair orders with their part, order dates and equipment.
class TPartuseUnionSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TPartuseUnionSet(QObject *parent = nullptr);

    TRepairWhere *Where() const { return m_where; }
    // The lines the criteria select, in order of their repair order; returns the row count.
    int Query();

private:
    TRepairWhere *m_where;
};
