/*
 * Defines the equipment transfer module: a table descriptor of the moves bill with its joined
 * equipment and department names, its list criteria, and a workflow descriptor whose audit hook
 * moves the equipment's department, install place and operator between the bill's before and after
 * values. Each descriptor is a function-local static built on first use; Workflow stores Table's
 * address, and the set and criteria classes are built on these same statics. StartFromRegister
 * seeds a new bill's before values from the register.
 */
#include "Moves.h"

#include "Bizlay.h"

namespace {
using S = QString;
} // namespace

QString Moves::OutOfSync()
{
    // The text Workflow sets as the toggle failure, alongside the register hook.
    return S("\r\n审核失败,无法更新,台账信息与调拨记录不同步\t");
}

void Moves::StartFromRegister(TRecord &move, int assetId)
{
    // The aliases make the result's columns carry the bill's before names; the left join keeps the
    // row for equipment without a department, leaving UseDeptName1 null.
    const TRecord reg = TRecord::Read(
        Table(),
        S("select e.UseDeptId as UseDeptId1, d.Name as UseDeptName1, e.Fixplace as Fixplace1, "
          "e.Functionary as Functionary1 from equipments e left join department d on d.Id=e.UseDeptId "
          "where e.Id=:Id"),
        {DBParam(S("Id"), assetId)});
    // Only the four before values are copied; the after values and the rest of the bill keep what
    // they hold.
    for (const char *c : {"UseDeptId1", "UseDeptName1", "Fixplace1", "Functionary1"})
        move.SetValue(QLatin1String(c), reg.Value(QLatin1String(c)));
}

const TTableDesc &Moves::Table()
{
    // Built once and kept for the program's life, so the address Workflow stores stays valid.
    static const TTableDesc desc = [] {
        QList<TFieldDesc> fields{HiddenFld(S("Id")), HiddenFld(S("AssetId"))};
        fields << Movements::AssetFields();
        fields << Fld(S("MoveDate"), S("调拨日期"), TFieldType::Date)
               << HiddenFld(S("UseDeptId1")) << HiddenFld(S("UseDeptId2"))
               << Joined(Fld(S("UseDeptName1"), S("调出部门"), TFieldType::String, 50), S("d1.Name"))
               << Joined(Fld(S("UseDeptName2"), S("调入部门"), TFieldType::String, 50), S("d2.Name"))
               << Fld(S("Fixplace1"), S("原安装地点"), TFieldType::String, 50)
               << Fld(S("Fixplace2"), S("现安装地点"), TFieldType::String, 50)
               << Fld(S("Functionary1"), S("原操作员"), TFieldType::String, FunctionarySize)
               << Fld(S("Functionary2"), S("现操作员"), TFieldType::String, FunctionarySize)
               << Fld(S("MoveReason"), S("调拨原因"), TFieldType::Memo)
               << Fld(S("Handman"), S("经办人"), TFieldType::String, 50)
               << Fld(S("Billman"), S("制单人"), TFieldType::String, 50)
               << Fld(S("BillTime"), S("制单时间"), TFieldType::DateTime)
               << Fld(S("Checkman"), S("审核人"), TFieldType::String, 50)
               << Fld(S("CheckTime"), S("审核时间"), TFieldType::DateTime)
               << Fld(S("Remarks"), S("备注"), TFieldType::String, 250);
        // The alias m is the one the criteria and the from clause use for the bill.
        return TTableDesc(S("moves"), S("m"), fields);
    }();
    return desc;
}

const TCriteriaDesc &Moves::Criteria()
{
    using C = TCriterionDesc;
    // Each entry gives the criteria field, its label (empty where the list sets the value itself),
    // the test and the tested columns; e, d1 and d2 are aliases defined only in Workflow's from
    // clause.
    static const TCriteriaDesc desc({
        {S("Id"), S(), C::Equals, {S("m.Id")}},
        {S("AssetId"), S(), C::Equals, {S("m.AssetId")}},
        {S("AssetCode"), S(), C::Contains, {S("e.Code")}, 30}, // the list adds it with its picker
        {S("AssetName"), S(), C::Contains, {S("e.EqiName")}},
        {S("MoveDate1"), S("调拨日期"), C::DateFrom, {S("m.MoveDate")}},
        {S("MoveDate2"), S("至"), C::DateTo, {S("m.MoveDate")}},
        {S("MoveReason"), S("调拨原因"), C::Contains, {S("m.MoveReason")}},
        {S("UseDeptId1"), S(), C::Equals, {S("m.UseDeptId1")}},
        {S("UseDeptId2"), S(), C::Equals, {S("m.UseDeptId2")}},
        // A department and every department below it; the list picks them.
        {S("UseDeptCode1"), S(), C::StartsWith, {S("d1.Code")}},
        {S("UseDeptCode2"), S(), C::StartsWith, {S("d2.Code")}},
        {S("Checked"), S(), C::NullTest, {S("m.CheckTime")}},
    });
    return desc;
}

const TWorkflowDesc &Moves::Workflow()
{
    static const TWorkflowDesc desc = [] {
        // Starts from the business layer's row for TMove, then sets the table, the joins, the list
        // report group and the audit hook.
        TWorkflowDesc d = Bizlay::Describe(S("TMove"));
        d.table = &Table();
        d.from = S("moves m left join equipments e on e.Id=m.AssetId left join department d1 on "
                   "m.UseDeptId1=d1.Id left join department d2 on m.UseDeptId2=d2.Id");
        d.listReportGroup = ListReportGroup;
        // The department id compares as a number and the install place and operator as text, so an
        // empty place on the bill matches a null place in the register.
        d.onToggle = Movements::RegisterHook(
            S("moves"), {{S("UseDeptId"), S("UseDeptId1"), S("UseDeptId2"), false},
                         {S("Fixplace"), S("Fixplace1"), S("Fixplace2"), true},
                         {S("Functionary"), S("Functionary1"), S("Functionary2"), true}});
        d.toggleFailure = OutOfSync();
        return d;
    }();
    return desc;
}

// ---------------------------------------------------------------------------------------------

TMoveWhere::TMoveWhere(QObject *parent) : TCustomWhere(parent)
{
    Moves::Criteria().DeclareFields(*this);
}

// Both descriptors are statics, so the references TMovementSet holds stay valid.
TMoveSet::TMoveSet(QObject *parent) : TMovementSet(Moves::Workflow(), Moves::Criteria(), parent) {}

QList<int> TMoveSet::UnauditedAssets()
{
    // Runs on the transfer workflow's from clause, so the operator's visibility restrictions
    // apply.
    return Movements::UnauditedAssets(Moves::Workflow());
}
