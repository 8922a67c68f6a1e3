#pragma once
// Equipment state changes "设备状态变更": the equipment changes its status. The audit rewrites the
// register's status from the bill's "before" status to its "after" status in the same
// transaction that stamps the bill; giving the audit back restores it.

#include "Movements.h"

namespace States {
constexpr int ViewRight = 207;
constexpr int EditRight = 208;
constexpr int PrintRight = 209;
constexpr int AuditRight = 210;
constexpr int BillReportGroup = 160;
constexpr int ListReportGroup = 161;
constexpr int ListLayout = 205;
constexpr int OpenLayout = 256;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();
// A new state change starts from the register's status (id and name) as its "before" status.
void StartFromRegister(TRecord &state, int assetId);
} // namespace States

class TStateWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TStateWhere(QObject *parent = nullptr);
};

class TStateSet : public TMovementSet
{
    Q_OBJECT
public:
    explicit TStateSet(QObject *parent = nullptr);
    // Equipment with state changes waiting for their audit.
    static QList<int> UnauditedAssets();
};

// The state change's business commands: save, delete, audit under the state-change rights.
class TState : public TWorkflow
{
public:
    TState() : TWorkflow(States::Workflow()) {}
    explicit TState(TDatabase &db) : TWorkflow(States::Workflow(), db) {}
};
