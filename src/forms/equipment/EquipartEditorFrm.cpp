/*
 * A record dialog over the Equiparts table. It shows the part's code, name and model as read-only
 * edits bound to their columns, with an editable quantity and note. Edit builds the dialog and
 * runs Execute with the record and a save callback. Prepare puts 0 into a null or blank quantity.
 */
#include "EquipartEditorFrm.h"

#include "DataLink.h"
#include "Equiparts.h"
#include "Layout.h"
#include "RecordBuffer.h"
#include "dzEdit.h"

#include <QLineEdit>

TEquipartEditorFrm::TEquipartEditorFrm(QWidget *parent)
    : TRecordDlgFrm(Equiparts::Table(), parent)
    , edtQty(nullptr)
{
    setObjectName(QStringLiteral("EquipartEditorFrm"));
    // Each shown column gets an edit named "edt" plus the column, bound through TFieldLink.
    auto shown = [this](const char *column) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(column));
        edit->setReadOnly(true);
        TFieldLink::Bind(edit, f(column));
        return edit;
    };
    using namespace Layouting;
    Form{QStringLiteral("备件编号"),
         shown("PartCode"),
         br,
         QStringLiteral("备件名称"),
         shown("PartName"),
         br,
         QStringLiteral("规格型号"),
         shown("PartNo"),
         br,
         field(f("Qty"), edtQty),
         br,
         field(f("dlNote"))}
        .attachTo(this);
    // Only after attachTo, because field() is what fills in edtQty.
    edtQty->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setWindowTitle(QStringLiteral("编辑"));
}

bool TEquipartEditorFrm::Edit(const TRecord &equipart, TSave save, QWidget *parent)
{
    TEquipartEditorFrm dialog(parent);
    return dialog.Execute(equipart, std::move(save));
}

void TEquipartEditorFrm::Prepare(TRecord &record)
{
    // Example: a Qty of "  " trims to empty and is replaced by 0.0, as is a null one.
    if (record.IsNull(QStringLiteral("Qty")) ||
        record.AsString(QStringLiteral("Qty")).trimmed().isEmpty())
        record.SetValue(QStringLiteral("Qty"), 0.0);
}
