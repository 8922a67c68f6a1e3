/*
 * Builds the pieces the equipment movement modules share: read-only columns joined from the
 * equipment alias e, an audit hook that turns a list of register columns into two guarded update
 * statements, the query for equipment with unaudited bills, and the fill of a new bill from the
 * equipment row. TMovementSet holds a module's workflow and criteria descriptors by reference and
 * builds its list, its count and its statement from one where clause.
 */
#include "Movements.h"

#include "Database.h"
#include "RowSource.h"

namespace {
using S = QString;

TFieldDesc joined(const QString &column, const QString &label, const QString &expression)
{
    return Joined(Fld(column, label, TFieldType::String, 50), expression);
}

// "coalesce(e.Fixplace,'')": a null equals the empty value of its type.
QString orEmpty(const QString &expression, bool text)
{
    return S("coalesce(%1,%2)").arg(expression, text ? S("''") : S("0"));
}
} // namespace

QList<TFieldDesc> Movements::AssetFields()
{
    return {joined(S("AssetCode"), S("设备编号"), S("e.Code")),
            joined(S("AssetName"), S("设备名称"), S("e.EqiName")),
            joined(S("AssetPartno"), S("型号规格"), S("e.PartNo"))};
}

std::function<bool(TDatabase &, const TRecord &, TWorkflowStep, bool)>
Movements::RegisterHook(const QString &billTable, const QList<TRegisterColumn> &columns)
{
    // Both statements are written once, when the module's descriptor is made.
    const auto statement = [&](bool taking) {
        QStringList sets, guards;
        for (const TRegisterColumn &c : columns) {
            const QString from = taking ? c.before : c.after;
            const QString to = taking ? c.after : c.before;
            sets << S("%1=m.%2").arg(c.column, to);
            // For {UseDeptId, UseDeptId1, UseDeptId2, false} when taking, this adds the set
            // "UseDeptId=m.UseDeptId2" and the guard
            // "coalesce(equipments.UseDeptId,0)=coalesce(m.UseDeptId1,0)"; giving back swaps the
            // two bill columns.
            guards << S("%1=%2").arg(orEmpty(S("equipments.") + c.column, c.text), orEmpty(S("m.") + from, c.text));
        }
        // The guards make the update change no row when the register no longer holds the starting
        // values, and m.Id=:Id limits it to the one bill.
        return S("update equipments set %1 from %2 m where equipments.Id=m.AssetId and %3 and m.Id=:Id")
            .arg(sets.join(QLatin1Char(',')), billTable, guards.join(S(" and ")));
    };
    const QString take = statement(true), giveBack = statement(false);
    // The finished statements are captured by value, so the hook does not depend on columns after
    // RegisterHook returns.
    return [take, giveBack](TDatabase &db, const TRecord &bill, TWorkflowStep step, bool taking) {
        // Steps other than the audit leave the register alone and report success.
        if (step != TWorkflowStep::Audit)
            return true;
        // A count other than 1, for example 0 when a guard fails because the register has moved
        // on, makes the hook return false.
        return db.ExecSQL(taking ? take : giveBack, {DBParam(S("Id"), bill.Id())}) == 1;
    };
}

QList<int> Movements::UnauditedAssets(const TWorkflowDesc &desc)
{
    const QString alias = desc.table->Alias();
    const TRowSource source(desc.from);
    TWhereBuilder where = source.Where();
    where.Add(alias + S(".CheckTime is null"));
    // The source's own restrictions are kept and only bills with no CheckTime are added; the ids
    // returned are the bills' AssetId values.
    return source.Ids(alias + S(".AssetId"), where);
}

bool Movements::FillAsset(TRecord &record, int assetId)
{
    const auto q = TDatabase::Instance().CreateCommand(
        S("select Code, EqiName, PartNo from equipments where Id=:Id"));
    q->Bind({DBParam(S("Id"), assetId)});
    q->Exec();
    // With no equipment row the record is left untouched.
    if (!q->Next())
        return false;
    record.SetValue(S("AssetId"), assetId);
    record.SetValue(S("AssetCode"), q->Value(0));
    record.SetValue(S("AssetName"), q->Value(1));
    record.SetValue(S("AssetPartno"), q->Value(2));
    return true;
}

// ---------------------------------------------------------------------------------------------

TMovementSet::TMovementSet(const TWorkflowDesc &desc, const TCriteriaDesc &criteria, QObject *parent)
    : TQuerySet(parent), m_desc(desc), m_criteria(criteria)
{
    // The table descriptor declares its fields on the set, so they exist before any query opens
    // it.
    desc.table->DeclareFields(*this);
}

// Query, Count and Statement all take their filter from here, so a list and its count select the
// same bills.
TWhereBuilder TMovementSet::where(const TCustomWhere &criteria) const
{
    return TRowSource(m_desc.from).Where(m_criteria, criteria);
}

QString TMovementSet::Statement(const TCustomWhere &criteria, TDBParameters &params) const
{
    const TWhereBuilder builder = where(criteria);
    const TTableDesc &t = *m_desc.table;
    params = builder.Params();
    // The order is by the table alias and its id column, e.g. "m" and the moves id column for
    // transfers.
    return S("select %1 from %2%3 order by %4.%5")
        .arg(t.SelectList(), m_desc.from, builder.Where(), t.Alias(), t.IdColumn());
}

int TMovementSet::Query(const TCustomWhere &criteria)
{
    TDBParameters params;
    // Statement replaces params with the builder's parameters, so the caller's object needs no
    // prior contents.
    const QString sql = Statement(criteria, params);
    return OpenSql(sql, params);
}

int TMovementSet::Count(const TCustomWhere &criteria) const
{
    return TRowSource(m_desc.from).Count(where(criteria));
}
