#pragma once
// Equipment transfers "设备调拨": the equipment changes its using department, install place and
// operator. The audit rewrites the register from the bill's "before" values to its "after"
// values in the same transaction that stamps the bill; giving the audit back restores them.

#include "Movements.h"

namespace Moves {
constexpr int ViewRight = 203;
constexpr int EditRight = 204;
constexpr int PrintRight = 205;
constexpr int AuditRight = 206;
constexpr int BillReportGroup = 159;
constexpr int ListReportGroup = 100;
constexpr int ListLayout = 204;
constexpr int OpenLayout = 255;
// The register's operator column is narrower than the bill's: an operator is capped at it.
constexpr int FunctionarySize = 20;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();
QString OutOfSync();
// A new transfer starts from what the register holds: the equipment's department (id and name),
// install place and operator become the "before" values.
void StartFromRegister(TRecord &move, int assetId);
} // namespace Moves

class TMoveWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TMoveWhere(QObject *parent = nullptr);
};

class TMoveSet : public TMovementSet
{
    Q_OBJECT
public:
    explicit TMoveSet(QObject *parent = nullptr);
    // Equipment with transfers waiting for their audit.
    static QList<int> UnauditedAssets();
};

// The transfer's business commands: save, delete, audit under the transfer rights.
class TMove : public TWorkflow
{
public:
    TMove() : TWorkflow(Moves::Workflow()) {}
    explicit TMove(TDatabase &db) : TWorkflow(Moves::Workflow(), db) {}
};
