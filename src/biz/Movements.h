#pragma once
// What the audited equipment movements (transfers, state changes, discards) share: the
// equipment's columns every bill shows, the list set over a module's descriptors, the audit hook
// that rewrites the equipment register, and the equipment-id queries of the reminders.

#include "Criteria.h"
#include "Workflow.h"

#include <QList>

namespace Movements {

// The equipment's code, name and model ("设备编号", "设备名称", "型号规格"), read through the
// alias "e", never written.
QList<TFieldDesc> AssetFields();

// A register column a checked bill rewrites: the equipment's column and the bill's columns of
// the value before and after.
struct TRegisterColumn
{
    QString column; // "UseDeptId"
    QString before; // "UseDeptId1"
    QString after;  // "UseDeptId2"
    bool text = false;
};

// The audit hook of a bill table that moves the register: taking the audit writes the "after"
// values where the register still holds the "before" values, giving it back writes the "before"
// values where it holds the "after" ones. A null in the register or the bill equals an empty
// value, so a register with no install place still matches a bill that starts from none. False
// unless exactly one equipment changed.
std::function<bool(TDatabase &, const TRecord &, TWorkflowStep, bool)>
RegisterHook(const QString &billTable, const QList<TRegisterColumn> &columns);

// The equipment with a bill of the kind still waiting for its audit, in id order (of the
// equipment the operator may see).
QList<int> UnauditedAssets(const TWorkflowDesc &desc);

// The editors' new bill: the equipment's id, code, name and model; false when there is no such
// equipment.
bool FillAsset(TRecord &record, int assetId);

} // namespace Movements

// The list set of a movement kind: its descriptors' select list and joins, the criteria record
// applied through its criteria descriptor, in id order; the source restricts it to the equipment
// the operator may see.
class TMovementSet : public TQuerySet
{
    Q_OBJECT
public:
    TMovementSet(const TWorkflowDesc &desc, const TCriteriaDesc &criteria, QObject *parent = nullptr);

    // The bills the criteria select; the row count.
    int Query(const TCustomWhere &where);
    // How many bills the criteria select, without loading them.
    int Count(const TCustomWhere &where) const;
    // The statement Query runs, with its parameters.
    QString Statement(const TCustomWhere &where, TDBParameters &params) const;

private:
    TWhereBuilder where(const TCustomWhere &criteria) const;

    const TWorkflowDesc &m_desc;
    const TCriteriaDesc &m_criteria;
};
