/*
 * Describes the equipment state-change bill: its columns, its list criteria and the workflow that
 * binds them to a source, report group and audit hook. Workflow starts from Bizlay's description
 * for TState, then adds the table and a source that joins the equipment and two status lookups, t1
 * for the status before and t2 for the status after. The onToggle hook from Movements ties the
 * register's StatusId to StateId1 and StateId2. TStateWhere and TStateSet declare their fields
 * from these same descriptions, so a column or criterion added here reaches the list.
 * StartFromRegister seeds a new bill's before-status.
 */
#include "States.h"

#include "Bizlay.h"
#include "Moves.h"

namespace {
using S = QString;
} // namespace

void States::StartFromRegister(TRecord &state, int assetId)
{
    // The aliases name the columns as the state table's fields. The left join leaves the name null
    // when the register has no status.
    const TRecord reg = TRecord::Read(Table(),
                                      S("select e.StatusId as StateId1, t.Name as StateName1 from equipments e "
                                        "left join equistatus t on t.Id=e.StatusId where e.Id=:Id"),
                                      {DBParam(S("Id"), assetId)});
    // Only the two before-status fields are copied; the rest of the bill is left alone.
    for (const char *c : {"StateId1", "StateName1"})
        state.SetValue(QLatin1String(c), reg.Value(QLatin1String(c)));
}

const TTableDesc &States::Table()
{
    static const TTableDesc desc = [] {
        QList<TFieldDesc> fields{HiddenFld(S("Id")), HiddenFld(S("AssetId"))};
        fields << Movements::AssetFields();
        fields << Fld(S("ChgDate"), S("变动日期"), TFieldType::Date)
               << HiddenFld(S("StateId1")) << HiddenFld(S("StateId2"))
               << Joined(Fld(S("StateName1"), S("变更前"), TFieldType::String, 50), S("t1.Name"))
               << Joined(Fld(S("StateName2"), S("变更后"), TFieldType::String, 50), S("t2.Name"))
               << Fld(S("Remarks"), S("备注"), TFieldType::Memo)
               << Fld(S("Billman"), S("制单人"), TFieldType::String, 50)
               << Fld(S("BillTime"), S("制单时间"), TFieldType::DateTime)
               << Fld(S("Checkman"), S("审核人"), TFieldType::String, 50)
               << Fld(S("CheckTime"), S("审核时间"), TFieldType::DateTime);
        return TTableDesc(S("states"), S("a"), fields);
    }();
    return desc;
}

const TCriteriaDesc &States::Criteria()
{
    using C = TCriterionDesc;
    // Each criterion maps a filter field to a column of the Workflow source; a criterion with an
    // empty label is set by the list itself rather than shown with a caption.
    static const TCriteriaDesc desc({
        {S("Id"), S(), C::Equals, {S("a.Id")}},
        {S("AssetId"), S(), C::Equals, {S("a.AssetId")}},
        {S("AssetCode"), S(), C::Contains, {S("e.Code")}, 30}, // the list adds it with its picker
        {S("ChgDate1"), S("变更日期"), C::DateFrom, {S("a.ChgDate")}},
        {S("ChgDate2"), S("至"), C::DateTo, {S("a.ChgDate")}},
        // The list chooses them from the status drop-downs.
        {S("StateId1"), S(), C::Equals, {S("a.StateId1")}},
        {S("StateId2"), S(), C::Equals, {S("a.StateId2")}},
        {S("Checked"), S(), C::NullTest, {S("a.CheckTime")}},
    });
    return desc;
}

const TWorkflowDesc &States::Workflow()
{
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d = Bizlay::Describe(S("TState"));
        d.table = &Table();
        d.from = S("states a left join equipments e on a.AssetId=e.Id left join equistatus t1 on "
                   "a.StateId1=t1.Id left join equistatus t2 on a.StateId2=t2.Id");
        d.listReportGroup = ListReportGroup;
        // The hook rewrites the register's StatusId between the bill's StateId1 and StateId2 when
        // the audit is toggled.
        d.onToggle = Movements::RegisterHook(S("states"), {{S("StatusId"), S("StateId1"), S("StateId2"), false}});
        d.toggleFailure = Moves::OutOfSync();
        return d;
    }();
    return desc;
}

// ---------------------------------------------------------------------------------------------

TStateWhere::TStateWhere(QObject *parent) : TCustomWhere(parent)
{
    States::Criteria().DeclareFields(*this);
}

TStateSet::TStateSet(QObject *parent) : TMovementSet(States::Workflow(), States::Criteria(), parent) {}

QList<int> TStateSet::UnauditedAssets()
{
    // The answer comes from the same workflow description, so it uses the same table and source as
    // the list.
    return Movements::UnauditedAssets(States::Workflow());
}
