/*
 * Lays out the discard bill's fields in three groups on the movement editor base. Before a new
 * bill starts, it checks whether the equipment already has a discard. Its kind gives no captions,
 * so the open dialog keeps the base's "日期" and "截止" boxes.
 */
#include "DiscardEditFrm.h"

#include "Discards.h"
#include "Globals.h"
#include "Layout.h"
#include "Prompts.h"

TDiscardEditFrm::TDiscardEditFrm(QWidget *parent)
    : TMovementEditFrm({&Discards::Workflow(), &Discards::Criteria(), QStringLiteral("DisDate"),
                        Discards::OpenLayout},
                       parent)
{
    setObjectName(QStringLiteral("DiscardEditFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    for (const char *shown : {"Billman", "BillTime", "Checkman", "CheckTime"})
        f(shown)->SetReadOnly(true);
    f("Handman")->SetDisplayLabel(QStringLiteral("经手人"));

    using namespace Layouting;
    auto shown = [&](const char *name) { return field(f(name)); };
    Column{
        Group{title(QStringLiteral("设备")),
              Form{shown("AssetCode"), shown("AssetName"), br, shown("AssetPartno"), empty}},
        Group{title(QStringLiteral("报废")),
              Form{shown("DisDate"), shown("Handman"), br,
                   shown("DisKind"), shown("DisCost"), br,
                   span(4, shown("DisReason")), br,
                   span(4, shown("Remarks"))}},
        Group{Form{shown("Billman"), shown("BillTime"), br, shown("Checkman"), shown("CheckTime")}},
    }
        .attachTo(Inputs());
    resize(600, 440);
}

TDiscardEditFrm::~TDiscardEditFrm() = default;

bool TDiscardEditFrm::StartNew(TRecord &record, int assetId)
{
    // The check runs before the base StartNew, so a refused bill is never filled with the
    // equipment's values.
    if (const int existing = TDiscardSet::DiscardOf(assetId); existing > 0) {
        if (Prompts().Message(TPromptKind::Question, Globals::AppTitle(),
                              Discards::AlreadyDiscardedQuestion(), QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok)
            == QMessageBox::Ok)
            LoadRecord(existing);
        // Both answers refuse the new bill.
        return false;
    }
    return TMovementEditFrm::StartNew(record, assetId);
}
