/*
 * An editor for one repair record. Unlike the installation editor, every editable value is bound
 * directly to the buffer, so Prepare leaves the record unchanged. The part can be chosen with
 * "..." only when the record is new. The picked part's columns are copied into the buffer through
 * PartLogs::Picked.
 */
#include "PartrepairEditFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "PartLogs.h"
#include "PartPickFrm.h"
#include "PickCombos.h"
#include "RecordBuffer.h"
#include "dzComboBox.h"
#include "dzLib.h"

#include <QLineEdit>
#include <QPushButton>

TPartrepairEditFrm::TPartrepairEditFrm(QWidget *parent)
    : TRecordDlgFrm(PartLogs::Repairs(), parent)
{
    setObjectName(QStringLiteral("PartrepairEditFrm"));
    setWindowTitle(QStringLiteral("备件维修"));
    // Builds a read-only edit bound to one column, named "edt" plus the column, for example
    // "edtPartName".
    auto shown = [this](const char *column) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(column));
        edit->setReadOnly(true);
        TFieldLink::Bind(edit, f(column));
        return edit;
    };
    btnPart1 = Layouting::ellipsisButton("btnPart1");
    auto *repairman = new TdzComboBox;
    repairman->setObjectName(QStringLiteral("cbbRepairman1"));
    FillKeyValueList(repairman, PartLogs::HandmanList);
    using namespace Layouting;
    Form{field(QStringLiteral("备件编号"), withButton(shown("PartCode"), btnPart1)), br,
         field(QStringLiteral("备件名称"), shown("PartName")), br,
         field(QStringLiteral("型号规格"), shown("PartPartno")), br,
         field(f("RepairDate")), br, field(f("Troubles")), br, field(f("RepairDetails")), br,
         field(f("Repairman"), repairman), br, field(f("CostTime")), br, field(f("CostMoney")), br,
         field(f("Notes"))}
        .attachTo(this);
    connect(btnPart1, &QPushButton::clicked, this, [this] {
        if (const std::optional<TRecord> part = TPartPickFrm::Pick(this, f("PartId")->AsInteger()))
            SetPart(part->Id());
    });
}

bool TPartrepairEditFrm::Edit(const TRecord &repair, TSave save, QWidget *parent)
{
    TPartrepairEditFrm dialog(parent);
    // A repair that already has a positive Id keeps its part, because the picker button is
    // disabled.
    dialog.btnPart1->setEnabled(repair.Id() <= 0);
    return dialog.Execute(repair, std::move(save));
}

void TPartrepairEditFrm::SetPart(int partId)
{
    const TRecord part = PartLogs::Picked(PartLogs::Repairs(), true, partId);
    for (const QString &c : part.Columns())
        Buffer()->SetValue(c, part.Value(c));
}

// Nothing is derived here, because the bound fields have already filled the record.
void TPartrepairEditFrm::Prepare(TRecord &record)
{
    Q_UNUSED(record);
}
