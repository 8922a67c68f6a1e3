/*
 * Describes the discards table, its list criteria and its workflow. The workflow joins each
 * discard to its equipment and runs requireOnlyDiscard on save. TDiscardSet works through the
 * shared movement set, and DiscardOf finds an equipment's earliest discard.
 */
#include "Discards.h"

#include "Bizlay.h"
#include "Errors.h"

namespace {
using S = QString;

// Within the save's transaction: the equipment's row is locked first (PostgreSQL; SQLite's write
// transactions already run one at a time), so a second workstation saving a discard of the same
// equipment waits and then counts this one.
void requireOnlyDiscard(TDatabase &db, TRecord &discard)
{
    const QVariant assetId = discard.Value(S("AssetId"));
    if (db.IsPostgres()) {
        auto q = db.CreateCommand(S("select Id from equipments where Id=:Id for update"));
        q->Bind({DBParam(S("Id"), assetId)});
        q->Exec();
        // The rows are read through so the locking select runs to its end. Their values are not
        // used.
        while (q->Next()) {
        }
    }
    // A count of 2 or more throws, while a single row for the equipment passes.
    if (db.Scalar(S("select count(*) from discards where AssetId=:AssetId"), {DBParam(S("AssetId"), assetId)})
            .toInt()
        > 1)
        throw EUserError(Discards::AlreadyDiscarded());
}
} // namespace

QString Discards::AlreadyDiscardedQuestion()
{
    return S("\r\n该设备已经报废,是否查看相关信息?\t");
}

QString Discards::AlreadyDiscarded()
{
    return S("\r\n该设备已经报废,不能再次报废\t");
}

const TTableDesc &Discards::Table()
{
    static const TTableDesc desc = [] {
        // Id and AssetId are hidden and followed by the equipment's fields shared by the
        // movements.
        QList<TFieldDesc> fields{HiddenFld(S("Id")), HiddenFld(S("AssetId"))};
        fields << Movements::AssetFields();
        fields << Fld(S("DisDate"), S("报废日期"), TFieldType::Date)
               << Fld(S("DisKind"), S("清理方式"), TFieldType::String, 50)
               << MoneyFld(S("DisCost"), S("清理费用"))
               << Fld(S("DisReason"), S("报废原因"), TFieldType::String, 50)
               << Fld(S("Handman"), S("经办人"), TFieldType::String, 50)
               << Fld(S("Remarks"), S("备注"), TFieldType::Memo)
               << Fld(S("Billman"), S("制单人"), TFieldType::String, 50)
               << Fld(S("BillTime"), S("制单时间"), TFieldType::DateTime)
               << Fld(S("Checkman"), S("审核人"), TFieldType::String, 50)
               << Fld(S("CheckTime"), S("审核时间"), TFieldType::DateTime);
        return TTableDesc(S("discards"), S("a"), fields);
    }();
    return desc;
}

const TCriteriaDesc &Discards::Criteria()
{
    using C = TCriterionDesc;
    // DisDate1 and DisDate2 bound a range on a.DisDate. Checked tests whether CheckTime is null,
    // which separates audited bills from the others.
    static const TCriteriaDesc desc({
        {S("Id"), S(), C::Equals, {S("a.Id")}},
        {S("AssetId"), S(), C::Equals, {S("a.AssetId")}},
        {S("AssetCode"), S(), C::Contains, {S("e.Code")}, 30}, // the list adds it with its picker
        {S("DisDate1"), S("报废日期"), C::DateFrom, {S("a.DisDate")}},
        {S("DisDate2"), S("至"), C::DateTo, {S("a.DisDate")}},
        // The list's boxes for these are applied too: a box that filters nothing misleads.
        {S("DisKind"), S("清理方式"), C::Contains, {S("a.DisKind")}},
        {S("DisReason"), S("报废原因"), C::Contains, {S("a.DisReason")}},
        {S("Handman"), S(), C::Contains, {S("a.Handman")}},
        {S("Checked"), S(), C::NullTest, {S("a.CheckTime")}},
    });
    return desc;
}

const TWorkflowDesc &Discards::Workflow()
{
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d = Bizlay::Describe(S("TDiscard"));
        d.table = &Table();
        // The left join keeps a discard whose equipment row no longer exists. e.Code is the column
        // the AssetCode criterion searches.
        d.from = S("discards a left join equipments e on a.AssetId=e.Id");
        d.listReportGroup = ListReportGroup;
        d.onSave = requireOnlyDiscard;
        return d;
    }();
    return desc;
}

// ---------------------------------------------------------------------------------------------

TDiscardWhere::TDiscardWhere(QObject *parent) : TCustomWhere(parent)
{
    Discards::Criteria().DeclareFields(*this);
}

TDiscardSet::TDiscardSet(QObject *parent)
    : TMovementSet(Discards::Workflow(), Discards::Criteria(), parent)
{
}

QList<int> TDiscardSet::UnauditedAssets()
{
    return Movements::UnauditedAssets(Discards::Workflow());
}

int TDiscardSet::DiscardOf(int assetId)
{
    const QVariant id = TDatabase::Instance().Scalar(
        S("select min(Id) from discards where AssetId=:AssetId"), {DBParam(S("AssetId"), assetId)});
    // min(Id) is the earliest discard. When there is none the result is null and 0 is returned.
    return id.isNull() ? 0 : id.toInt();
}
