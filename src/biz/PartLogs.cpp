/*
 * Builds the descriptors of the installation and repair logs (their columns with the joined part,
 * equipment and department columns, their criteria and their workflows) and the sets and list
 * controllers built on them. Each descriptor is a function-local static, built once on first call
 * and shared by every set and window. Both sets query through a TRowSource over the set's From(),
 * with the criteria applied to a where object whose fields those same criteria declare. The
 * installation set adds a calculated running-time field filled from RunMinutes. SaveFix checks the
 * picked equipment and part before handing the record to the list's Save.
 */
#include "PartLogs.h"

#include "Database.h"
#include "RowSource.h"
#include "dzLib.h"

#include <cmath>

namespace {
using S = QString;

// A plain string column; the size defaults to 50 characters unless the column gives its own (30
// for the fitters, 250 for notes).
TFieldDesc text(const QString &column, const QString &label, int size = 50)
{
    return Fld(column, label, TFieldType::String, size);
}

// A string column whose value is the given expression over an alias of the join (p, e, d in
// FixFrom; f in RepairFrom).
TFieldDesc joinedText(const QString &column, const QString &label, const QString &expression)
{
    return Joined(text(column, label), expression);
}

// A part column whose caption is the spare parts' label definition (brand, unit, S7, S8).
TFieldDesc labelledText(const QString &column, const QString &label, int labelKey,
                        const QString &expression)
{
    TFieldDesc f = joinedText(column, label, expression);
    f.labelKey = labelKey;
    return f;
}

// Date-time columns shown only to the hour, with the hour marked by 时.
TFieldDesc hourStamp(const QString &column, const QString &label)
{
    TFieldDesc f = Fld(column, label, TFieldType::DateTime);
    f.format = S("yyyy-MM-dd hh时");
    return f;
}

// Left joins keep an installation whose part, equipment or department row is missing; its joined
// columns then come back null. The department is reached through the equipment's UseDeptId, not
// through the installation.
const QString FixFrom = S("Partfixs pf left join parts p on pf.PartId=p.Id left join equipments e "
                          "on e.Id=pf.EqiId left join department d on d.Id=e.UseDeptId");
// The part is aliased f here, not p, so every joined expression in Repairs() must use f.
const QString RepairFrom = S("Partrepairs r left join parts f on r.PartId=f.Id");

} // namespace

// AssetId is the joined e.Id, so it is null when the equipment row is missing, while the hidden
// EqiId still holds the stored value.
const TTableDesc &PartLogs::Fixes()
{
    static const TTableDesc desc(
        S("Partfixs"), S("pf"),
        {HiddenFld(S("Id")), HiddenFld(S("PartId")), HiddenFld(S("EqiId")),
         joinedText(S("PartCode"), S("备件编号"), S("p.Code")),
         joinedText(S("PartName"), S("备件名称"), S("p.Name")),
         joinedText(S("PartPartno"), S("型号规格"), S("p.Partno")),
         joinedText(S("PartManufactory"), S("制造厂商"), S("p.Manufactory")),
         labelledText(S("PartBrand"), S("品牌"), 55, S("p.Brand")),
         labelledText(S("PartUnitx"), S("单位"), 56, S("p.Unitx")),
         labelledText(S("PartS7"), S("字符型7"), 57, S("p.S7")),
         labelledText(S("PartS8"), S("字符型8"), 58, S("p.S8")),
         Joined(HiddenFld(S("AssetId")), S("e.Id")),
         joinedText(S("AssetCode"), S("设备编号"), S("e.Code")),
         joinedText(S("AssetName"), S("设备名称"), S("e.EqiName")),
         joinedText(S("AssetPartno"), S("型号规格"), S("e.Partno")),
         joinedText(S("AssetUseDept"), S("使用部门"), S("d.Name")),
         joinedText(S("AssetFixplace"), S("安装地点"), S("e.Fixplace")),
         joinedText(S("AssetFunctionary"), S("操作员"), S("e.Functionary")),
         hourStamp(S("Fixtime"), S("安装时间")), text(S("Fixman"), S("安装人"), 30),
         [] {
             // The quantity shows up to four decimals with no trailing zeros.
             TFieldDesc f = Fld(S("FixQty"), S("数量"), TFieldType::Float);
             f.format = S("0.####");
             return f;
         }(),
         hourStamp(S("Unfixtime"), S("拆卸时间")), text(S("Unfixman"), S("拆卸人"), 30),
         text(S("UnfixReason"), S("拆卸原因")), Fld(S("Remarks"), S("备注"), TFieldType::Memo)});
    return desc;
}

const TTableDesc &PartLogs::Repairs()
{
    static const TTableDesc desc(
        S("Partrepairs"), S("r"),
        {HiddenFld(S("Id")), HiddenFld(S("PartId")),
         joinedText(S("PartCode"), S("备件编号"), S("f.Code")),
         joinedText(S("PartName"), S("备件名称"), S("f.Name")),
         joinedText(S("PartPartno"), S("型号规格"), S("f.Partno")),
         Fld(S("RepairDate"), S("维修日期"), TFieldType::DateTime),
         Fld(S("Troubles"), S("故障描述"), TFieldType::Memo),
         Fld(S("RepairDetails"), S("维修描述"), TFieldType::Memo),
         text(S("Repairman"), S("维修人"), 20),
         Fld(S("CostTime"), S("维修工时"), TFieldType::Float),
         MoneyFld(S("CostMoney"), S("维修费用")), text(S("Notes"), S("备注"), 250)});
    return desc;
}

const TCriteriaDesc &PartLogs::FixCriteria()
{
    using C = TCriterionDesc;
    // Columns are qualified with pf because the joined part and equipment tables have columns of
    // the same names (Id, Partno). The Fixman and Unfixman sizes of 30 match their columns in
    // Fixes().
    static const TCriteriaDesc desc({
        {S("FixId"), QString(), C::Equals, {S("pf.Id")}},
        {S("Fixtime1"), S("安装日期"), C::DateFrom, {S("pf.Fixtime")}},
        {S("Fixtime2"), S("至"), C::DateTo, {S("pf.Fixtime")}},
        {S("Unfixtime1"), S("拆卸日期"), C::DateFrom, {S("pf.Unfixtime")}},
        {S("Unfixtime2"), S("至"), C::DateTo, {S("pf.Unfixtime")}},
        {S("Unfixreason"), S("拆卸原因"), C::Contains, {S("pf.UnfixReason")}},
        {S("Remarks"), S("备注"), C::Contains, {S("pf.Remarks")}},
        {S("Fixman"), QString(), C::Is, {S("pf.Fixman")}, 30},
        {S("Unfixman"), QString(), C::Is, {S("pf.Unfixman")}, 30},
        // Picked by the window ("备件", "设备").
        {S("PartId"), QString(), C::Equals, {S("pf.PartId")}},
        {S("AssetId"), QString(), C::Equals, {S("pf.EqiId")}},
    });
    return desc;
}

const TCriteriaDesc &PartLogs::RepairCriteria()
{
    using C = TCriterionDesc;
    // The id condition names its table: the joined part has an Id too.
    static const TCriteriaDesc desc({
        {S("RepairId"), QString(), C::Equals, {S("r.Id")}},
        {S("RepairDate1"), S("维修日期"), C::DateFrom, {S("r.RepairDate")}},
        {S("RepairDate2"), S("至"), C::DateTo, {S("r.RepairDate")}},
        {S("Repairman"), S("维修人"), C::Is, {S("r.Repairman")}, 20},
        {S("Troubles"), S("故障描述"), C::Contains, {S("r.Troubles")}},
        {S("RepairDetails"), S("维修描述"), C::Contains, {S("r.RepairDetails")}},
        {S("Notes"), S("备注"), C::Contains, {S("r.Notes")}},
        {S("PartId"), QString(), C::Equals, {S("r.PartId")}},
    });
    return desc;
}

const TWorkflowDesc &PartLogs::FixFlow()
{
    // Built once from Fixes() and the add, change and delete rights 145 to 147.
    static const TWorkflowDesc desc =
        Attachments::RecordFlow(S("备件安装"), Fixes(), FixAddRight, FixChangeRight, FixDeleteRight);
    return desc;
}

const TWorkflowDesc &PartLogs::RepairFlow()
{
    static const TWorkflowDesc desc =
        Attachments::RecordFlow(S("备件维修"), Repairs(), RepairAddRight, RepairChangeRight, RepairDeleteRight);
    return desc;
}

// The select's aliases match the column names of Fixes() and Repairs(), so TRecord::Read fills
// exactly those fields of the record: PartId and three part columns, or EqiId and three equipment
// columns.
TRecord PartLogs::Picked(const TTableDesc &table, bool part, int id)
{
    const QString sql = part ? S("select p.Id as PartId, p.Code as PartCode, p.Name as PartName, "
                                 "p.Partno as PartPartno from parts p where p.Id=:Id")
                             : S("select e.Id as EqiId, e.Code as AssetCode, e.EqiName as "
                                 "AssetName, e.Partno as AssetPartno from equipments e where "
                                 "e.Id=:Id");
    return TRecord::Read(table, sql, {DBParam(S("Id"), id)});
}

QVariant PartLogs::RunMinutes(const QVariant &fixtime, const QVariant &unfixtime, const QDateTime &now)
{
    // A missing or unparsable fitting time gives a null, so the list shows no running time for
    // that row.
    if (fixtime.isNull() || !fixtime.toDateTime().isValid())
        return {};
    // Without a valid removal time the part counts as still fitted, and its figure grows with each
    // recalculation.
    const QDateTime end = unfixtime.isNull() || !unfixtime.toDateTime().isValid()
                              ? now
                              : unfixtime.toDateTime();
    // Seconds are floored to whole minutes: fitted at 08:00:00 and removed at 09:30:59 gives 5459
    // s, which is 90.98 minutes, so 90.
    return qint64(std::floor(double(fixtime.toDateTime().secsTo(end)) / 60.0));
}

// ---------------------------------------------------------------------------------------------

TPartfixsWhere::TPartfixsWhere(QObject *parent) : TCustomWhere(parent)
{
    // The where object gets exactly the fields FixCriteria declares, so Query can apply the same
    // criteria to it by name.
    PartLogs::FixCriteria().DeclareFields(*this);
}

TPartfixsSet::TPartfixsSet(QObject *parent)
    : TAttachmentSet(PartLogs::Fixes(), FixFrom, S("pf.EqiId"), parent)
{
    // Runtimes is a calculated field, not read from the SQL, so it is filled only through
    // OnCalcFields.
    TField *runtimes = m_dataSet->AddField(TFieldType::LargeInt, S("Runtimes"), -1, true,
                                           S("运行台时"), TFieldKind::Calculated);
    // Each calculation uses the row's times and the current time, so a still-fitted part's value
    // is as fresh as the last calculation.
    m_dataSet->OnCalcFields = [runtimes](TDataSet &ds) {
        runtimes->SetValue(PartLogs::RunMinutes(ds.FieldByName(S("Fixtime"))->Value(),
                                                ds.FieldByName(S("Unfixtime"))->Value()));
    };
}

int TPartfixsSet::Query(const TPartfixsWhere &where)
{
    const TRowSource source(From());
    const TWhereBuilder builder = source.Where(PartLogs::FixCriteria(), where);
    // Ordering by pf.Id keeps the list in id order whatever the criteria.
    return OpenSql(source.Select(m_desc.SelectList(), builder, S("order by pf.Id")),
                   builder.Params());
}

int TPartfixsSet::QueryFittedSince(const QDateTime &from)
{
    const TRowSource source(From());
    // Ignores the window's criteria and uses a single condition; >= includes a part fitted exactly
    // at the given moment, and a null Fixtime never matches.
    TWhereBuilder where = source.Where();
    where.Add(S("pf.Fixtime>=:From"), {DBParam(S("From"), from)});
    return OpenSql(source.Select(m_desc.SelectList(), where, S("order by pf.Id")), where.Params());
}

TPartrepairsWhere::TPartrepairsWhere(QObject *parent) : TCustomWhere(parent)
{
    PartLogs::RepairCriteria().DeclareFields(*this);
}

TPartrepairsSet::TPartrepairsSet(QObject *parent)
    : TAttachmentSet(PartLogs::Repairs(), RepairFrom, S("r.PartId"), parent)
{}

int TPartrepairsSet::Query(const TPartrepairsWhere &where)
{
    const TRowSource source(From());
    const TWhereBuilder builder = source.Where(PartLogs::RepairCriteria(), where);
    return OpenSql(source.Select(m_desc.SelectList(), builder, S("order by r.Id")),
                   builder.Params());
}

// The set passed in is a TPartfixsSet, which Fixes() relies on when it casts Set().
TPartfixList::TPartfixList(QObject *parent)
    : TAttachmentList(PartLogs::FixFlow(), new TPartfixsSet, parent)
{}

bool TPartfixList::SaveFix(TRecord &record)
{
    // An id of zero, a negative id or a missing id counts as not picked; the message is shown and
    // nothing is saved.
    if (record.AsInteger(S("EqiId")) <= 0 || record.AsInteger(S("PartId")) <= 0) {
        ShowInfo(S("请选择相应设备和备件"));
        return false;
    }
    // Without a removal time the remover and the reason are cleared, so a still-fitted record
    // never keeps a stale removal.
    if (record.IsNull(S("Unfixtime")))
        for (const char *column : {"Unfixman", "UnfixReason"})
            record.SetValue(QLatin1String(column), QVariant());
    return Save(record);
}

// The set passed in is a TPartrepairsSet, which Repairs() relies on when it casts Set().
TPartrepairList::TPartrepairList(QObject *parent)
    : TAttachmentList(PartLogs::RepairFlow(), new TPartrepairsSet, parent)
{}
