#pragma once
// Equipment discards "设备报废": the equipment is scrapped, with the way it is disposed of and the
// cost. At most one discard per equipment, held by the save itself so that two workstations
// cannot both discard the same equipment. The audit stamps the bill and changes nothing else.

#include "Movements.h"

namespace Discards {
constexpr int ViewRight = 211;
constexpr int EditRight = 212;
constexpr int PrintRight = 213;
constexpr int AuditRight = 214;
constexpr int BillReportGroup = 162;
constexpr int ListReportGroup = 163;
constexpr int ListLayout = 206;
constexpr int OpenLayout = 257;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();
// Asked at "新增" when the equipment already has a discard.
QString AlreadyDiscardedQuestion();
// A save that would give the equipment a second discard.
QString AlreadyDiscarded();
} // namespace Discards

class TDiscardWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TDiscardWhere(QObject *parent = nullptr);
};

class TDiscardSet : public TMovementSet
{
    Q_OBJECT
public:
    explicit TDiscardSet(QObject *parent = nullptr);
    // Equipment with discards waiting for their audit.
    static QList<int> UnauditedAssets();
    // The discard of the equipment, 0 when it has none.
    static int DiscardOf(int assetId);
};

// The discard's business commands: save, delete, audit under the discard rights.
class TDiscard : public TWorkflow
{
public:
    TDiscard() : TWorkflow(Discards::Workflow()) {}
    explicit TDiscard(TDatabase &db) : TWorkflow(Discards::Workflow(), db) {}
};
