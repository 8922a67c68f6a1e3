/*
 * Sets up the list window of one kind of stock bill, as a bill list or a line list, and answers
 * the base list's hooks. The constructor takes the workflow, criteria, query set and layout from
 * the kind's descriptor according to the mode. Query casts the shared where and set back to their
 * part-bill types and runs them, and only bill mode passes the one-shot unaudited flag. OpenRecord
 * sends a row to the bill window that asked for the list, or to a new bill window.
 */
#include "PartBillListFrm.h"

#include "DataLink.h"
#include "PartBillFrm.h"
#include "PickCombos.h"
#include "dzComboBox.h"

#include <QPushButton>
#include <utility>

namespace {
// Line mode gets the line set and bill mode the bill set; the base list takes the returned set.
TQuerySet *setOf(PartBills::TKind kind, bool lines)
{
    if (lines)
        return new TPartBillLineSet(kind);
    return new TPartBillSet(kind);
}
} // namespace

TPartBillListFrm::TPartBillListFrm(PartBills::TKind kind, bool lines, QWidget *parent)
    : TRecordListFrm(lines ? PartBills::Kind(kind).lineListWorkflow : PartBills::Kind(kind).workflow,
                     lines ? PartBills::Kind(kind).lineCriteria : PartBills::Kind(kind).billCriteria,
                     new TPartBillWhere(kind, lines), setOf(kind, lines),
                     lines ? PartBills::Kind(kind).lineListLayout : PartBills::Kind(kind).listLayout,
                     parent),
      m_kind(kind), m_lineMode(lines)
{
    const PartBills::TKindDesc &k = PartBills::Kind(kind);
    // names[kind] is read by the kind's value, so that value must fall within these four entries.
    static const char *const names[] = {"PartappListFrm", "PartinListFrm", "PartuseListFrm",
                                        "PartoutListFrm"};
    setObjectName(QLatin1String(names[kind]));
    setWindowTitle(k.listCaption);
    btnNew1->setVisible(false);
    if (lines) {
        btnFind1->setText(QStringLiteral("查询"));
        // The progress choice appears only when the kind's descriptor gives it a label.
        // Applications fill it with purchase states and every other kind with issue states.
        if (!k.progressLabel.isEmpty()) {
            cbbProgress1 = new TdzComboBox(this);
            cbbProgress1->setObjectName(QStringLiteral("cbbProgress1"));
            if (kind == PartBills::App)
                FillPurchaseProgress(cbbProgress1);
            else
                FillOutProgress(cbbProgress1);
            // The combo is bound to the where's Progress field, so its choice becomes part of each
            // line search.
            TFieldLink::Bind(cbbProgress1, Where()->FieldByName(QStringLiteral("Progress")));
            AddCriterion(k.progressLabel, cbbProgress1);
        }
    }
    // Nothing is read until the user searches.
    SetQueryOnShow(false);
}

TPartBillListFrm::~TPartBillListFrm() = default;

void TPartBillListFrm::ShowUnaudited()
{
    Where()->Clear();
    // The flag is set before Query, so the bill set's query gets true once. Query's exchange
    // clears it, so the next search runs without the unaudited condition.
    m_unauditedOnce = true;
    Query();
}

int TPartBillListFrm::Query()
{
    auto &where = static_cast<TPartBillWhere &>(*Where());
    if (m_lineMode)
        return static_cast<TPartBillLineSet *>(Set())->Query(where);
    // std::exchange hands over the flag and clears it in one step.
    return static_cast<TPartBillSet *>(Set())->Query(where, std::exchange(m_unauditedOnce, false));
}

int TPartBillListFrm::Count()
{
    return 0; // no shortcut labels
}

TRecordEditFrm *TPartBillListFrm::CreateEditor()
{
    return new TPartBillFrm(m_kind, TaFrm::MainWindow());
}

void TPartBillListFrm::OpenRecord(int id)
{
    // The QPointer turns null once its bill window is gone. While it is live in bill mode, the
    // bill is shown there and no new window is made.
    if (!m_lineMode && m_bill) {
        m_bill->ShowBill(id);
        return;
    }
    auto *bill = new TPartBillFrm(m_kind, TaFrm::MainWindow());
    // Only a bill-mode list records itself as the new window's list window; a line list leaves the
    // window unlinked.
    if (!m_lineMode)
        bill->SetListWindow(this);
    // The window is shown first, and the bill is then loaded into it.
    bill->Show();
    bill->ShowBill(id);
}
