/*
 * Builds the accessory editing dialog and the input form it shares with the accessories window.
 * Inputs binds every control to a field of the buffer it is given: free texts, right-aligned
 * numbers, and editable drop-downs filled from the key-value store. Edit runs a dialog on the
 * stack, and m_zero decides whether Prepare turns empty numbers into 0 before the record is saved.
 */
#include "AccessoryEditorFrm.h"

#include "Attachments.h"
#include "DataLink.h"
#include "KeyValue.h"
#include "Layout.h"
#include "RecordBuffer.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "dzLib.h"

namespace {
TdzComboBox *pickCombo(int keyValue, const char *name)
{
    // The combo is editable, so any typed text is kept besides the listed items. The list comes
    // from the comma text stored under the key.
    auto *combo = new TdzComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->SetItems(CommaTextToList(TKeyValue2::ReadStrDefault(keyValue, QString())));
    return combo;
}
} // namespace

TAccessoryEditorFrm::TAccessoryEditorFrm(QWidget *parent)
    : TRecordDlgFrm(Attachments::Accessories(), parent)
{
    setObjectName(QStringLiteral("AccessoryEditorFrm"));
    using namespace Layouting;
    Column{Inputs(Buffer())}.attachTo(this);
    setWindowTitle(QStringLiteral("附件"));
}

QWidget *TAccessoryEditorFrm::Inputs(TRecordBuffer *buffer)
{
    auto fld = [buffer](const char *column) {
        return buffer->FieldByName(QLatin1String(column));
    };
    auto bound = [&](const char *column, QWidget *control) {
        // This name replaces the one pickCombo set, so the unit drop-down ends up as "edtUnit" and
        // not "Unit".
        control->setObjectName(QStringLiteral("edt") + QLatin1String(column));
        TFieldLink::Bind(control, fld(column));
        return control;
    };
    auto text = [&](const char *column) {
        auto *edit = new TdzEdit;
        // The length limit comes from the column's size in the buffer's description, so typing
        // stops at what the column holds.
        edit->setMaxLength(buffer->Desc().Field(QLatin1String(column)).size);
        return bound(column, edit);
    };
    auto number = [&](const char *column) {
        auto *edit = new TdzEdit;
        edit->SetEditType(etNumber);
        edit->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return bound(column, edit);
    };
    auto caption = [&](const char *column) {
        // The captions of S1–S3 and F1–F3 come from the fields' display labels, so they follow the
        // label definitions.
        return fld(column)->DisplayLabel();
    };

    using namespace Layouting;
    return Form{
        QStringLiteral("名称"),
        text("ProductName"),
        QStringLiteral("规格"),
        text("PartNo"),
        br,
        QStringLiteral("产地"),
        text("Madein"),
        QStringLiteral("单位"),
        bound("Unit", pickCombo(Attachments::UnitPickList, "Unit")),
        br,
        QStringLiteral("分类"),
        bound("ClassA", pickCombo(Attachments::AccessoryClassPickList, "ClassA")),
        br,
        caption("S1"),
        text("S1"),
        caption("F1"),
        number("F1"),
        br,
        caption("S2"),
        text("S2"),
        caption("F2"),
        number("F2"),
        br,
        caption("S3"),
        text("S3"),
        caption("F3"),
        number("F3"),
        br,
        QStringLiteral("备注"),
        span(3, text("Remark")),
    }
        .emerge();
}

void TAccessoryEditorFrm::EmptyNumbersToZero(TRecord &record)
{
    // A null value and a blank one are both replaced, so "  " in F2 becomes 0.0. A filled value is
    // left as it is.
    for (const char *column : {"F1", "F2", "F3"})
        if (record.IsNull(QLatin1String(column)) ||
            record.AsString(QLatin1String(column)).trimmed().isEmpty())
            record.SetValue(QLatin1String(column), 0.0);
}

bool TAccessoryEditorFrm::Edit(const TRecord &accessory, TSave save, QWidget *parent,
                               bool emptyNumbersAsZero)
{
    TAccessoryEditorFrm dialog(parent);
    // This is set before Execute so that Prepare sees it when the record is saved.
    dialog.m_zero = emptyNumbersAsZero;
    return dialog.Execute(accessory, std::move(save));
}
