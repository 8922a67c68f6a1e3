/*
 * A list of part consumption lines built on TRecordListFrm, fed by a TPartuseUnionSet and that
 * set's own criteria. It offers no "new" command, and it opens a line's repair order only when the
 * main facade provides OpenRepair. The grid totals the Fund column in its footer, and Query
 * delegates to the set.
 */
#include "PartusetailFrm.h"

#include "Facade.h"
#include "RepairUnion.h"
#include "dzDBGrids.h"

#include <QAction>

namespace {
const TWorkflowDesc &detailDesc()
{
    // The descriptor is built once, on the first call, and every window shares it.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d;
        d.name = QStringLiteral("备件消耗明细");
        d.table = &RepairUnion::PartuseTable();
        d.listReportGroup = RepairUnion::PartuseReportGroup;
        return d;
    }();
    return desc;
}

bool canOpenRepair()
{
    const TMain *main = TMain::Instance();
    return main && main->OpenRepair;
}
} // namespace

TPartusetailFrm::TPartusetailFrm(QWidget *parent) : TPartusetailFrm(new TPartuseUnionSet, parent) {}

TPartusetailFrm::TPartusetailFrm(TPartuseUnionSet *set, QWidget *parent)
    : TRecordListFrm(detailDesc(), RepairUnion::PartuseCriteria(), set->Where(), set,
                     RepairUnion::PartuseLayout, parent)
{
    setObjectName(QStringLiteral("PartusetailFrm"));
    btnNew1->setVisible(false);
    // The repair orders' editor belongs to the repair module; without it nothing opens.
    btnOpen1->setVisible(canOpenRepair());
    // The footer shows the sum of the Fund column over the listed lines.
    Grid()->AddFooterSum(QStringLiteral("Fund"));
    // If the criteria panel has a widget named "cbxHandman", it is widened; if there is none,
    // nothing changes.
    if (auto *handman = findChild<QWidget *>(QStringLiteral("cbxHandman")))
        handman->setMinimumWidth(120);
}

TPartusetailFrm::~TPartusetailFrm() = default;

TPartuseUnionSet *TPartusetailFrm::Lines() const
{
    // The cast relies on Set() being the TPartuseUnionSet given to the constructor.
    return static_cast<TPartuseUnionSet *>(Set());
}

int TPartusetailFrm::Query()
{
    return Lines()->Query();
}

void TPartusetailFrm::OpenRecord(int id)
{
    // A non-positive id, or no repair module, does nothing.
    if (canOpenRepair() && id > 0)
        TMain::Instance()->OpenRepair(id);
}
