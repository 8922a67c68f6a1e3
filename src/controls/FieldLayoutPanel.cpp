/*
 * Draws a style's fields on a canvas inside the scroll area and reads their values back. Show
 * clears the previous widgets, places each visible field's caption with PlaceCaption and, for
 * fields that are not system fields, a control that createControl picks from the field's type,
 * then sizes the canvas to cover them all. m_labels and m_controls get one entry per field of
 * m_style, in the same order and null where nothing was built, so one index joins a field, its
 * caption and its control. writeValue and readValue convert between a field's QVariant and its
 * control, chosen by the control's class.
 */
#include "FieldLayoutPanel.h"

#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzLib.h"
#include "dzMemo.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>

namespace {
// Blank space left to the right of and below the furthest caption or control when Show sizes the
// canvas.
constexpr int Margin = 10;
} // namespace

TFieldLayoutPanel::TFieldLayoutPanel(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("FieldLayoutPanel"));
    setWidget(m_canvas);
    // The canvas keeps the size Show gives it, so the scroll bars appear when the layout is larger
    // than the viewport instead of the canvas being squeezed into it.
    setWidgetResizable(false);
    verticalScrollBar()->setTracking(true);
}

// Deletes through the guarded pointers: an entry whose widget is already gone reads as null, and
// deleting null does nothing. The lists are emptied so the next Show starts again at index 0.
void TFieldLayoutPanel::clear()
{
    for (const auto &w : m_controls)
        delete w.data();
    for (const auto &l : m_labels)
        delete l.data();
    m_controls.clear();
    m_labels.clear();
}

// Returns a new control parented to the canvas, or null for a type it does not know.
QWidget *TFieldLayoutPanel::createControl(const RField &field)
{
    switch (field.FldType) {
    case Fields::NumberKind:
    case Fields::IntegerKind: {
        auto *edit =
            new TdzEdit(field.FldType == Fields::NumberKind ? etNumber : etInteger, m_canvas);
        return edit;
    }
    case Fields::TextKind:
        // A pick id of 1 or more makes the field a pick list; its items are PickItem split at line
        // breaks with empty lines dropped, so "A\r\nB\n\nC" gives A, B and C.
        if (field.PickId >= 1) {
            auto *combo = new TdzComboBox(m_canvas);
            combo->setEditable(true);
            combo->SetItems(field.PickItem.split(QRegularExpression(QStringLiteral("\r?\n")),
                                                 Qt::SkipEmptyParts));
            return combo;
        } else {
            auto *edit = new TdzEdit(m_canvas);
            edit->setMaxLength(Fields::TextSize);
            return edit;
        }
    case Fields::DateKind: {
        auto *picker = new TdzDateTimePicker(m_canvas);
        // The check box lets the date be left empty: readValue gives a null value while it is
        // unchecked.
        picker->SetShowCheckbox(true);
        return picker;
    }
    case Fields::MemoKind: {
        return new TdzMemo(m_canvas);
    }
    case Fields::BooleanKind:
        // The caption stands beside it like every other field's.
        return new QCheckBox(m_canvas);
    }
    // The error is shown and null returned; Show then leaves the field with its caption only.
    ShowError(QStringLiteral("\r\n不能识别的字段类型%1,配置不正确.").arg(field.FldType));
    return nullptr;
}

void TFieldLayoutPanel::Show(const REditStyle &style)
{
    clear();
    m_style = style;
    // Starts as a 1x1 rect at the origin, so an empty style still gives a canvas of Margin x
    // Margin (right() and bottom() of this rect are 0).
    QRect used(0, 0, 1, 1);
    for (const RBoxField &b : m_style.Fields) {
        QWidget *control = nullptr;
        QLabel *label = nullptr;
        // An invisible field still appends a null label and a null control, keeping the lists
        // aligned with m_style.Fields.
        if (b.Field.IsVisible) {
            label = PlaceCaption(b, m_canvas);
            label->show();
            used |= label->geometry();
            if (!b.Field.IsSystem && (control = createControl(b.Field))) {
                control->setObjectName(b.Field.FldName);
                control->adjustSize();
                // With a ControlSize of (120, 0) and a size hint 150 wide, the control becomes 150
                // wide at its natural height; with (200, 80) it is fixed at exactly 200 x 80.
                const QSize size = BoxFields::ControlSize(b.Field.FldType);
                // A one-line control is never narrower than it needs to show its value whole; a
                // memo scrolls.
                if (size.width() > 0)
                    control->setFixedWidth(size.height() > 0
                                               ? size.width()
                                               : qMax(size.width(), control->sizeHint().width()));
                if (size.height() > 0)
                    control->setFixedHeight(size.height());
                // Check boxes sit 2 pixels below the stored top; every other control sits exactly
                // at PosTop.
                control->move(b.PosLeft,
                              b.PosTop + (b.Field.FldType == Fields::BooleanKind ? 2 : 0));
                control->show();
                used |= control->geometry();
            }
        }
        m_labels << label;
        m_controls << control;
    }
    // For a furthest widget ending at x 399 and y 249, the canvas becomes 409 x 259.
    m_canvas->resize(used.right() + Margin, used.bottom() + Margin);
    // Values are written only after every control exists and the canvas is sized.
    for (int i = 0; i < m_controls.size(); ++i)
        writeValue(i);
}

// Does nothing for an index out of range or a field without a control, since value() then gives a
// null pointer. A null or invalid value shows as empty text or an unchecked box; edits and pickers
// receive the variant itself.
void TFieldLayoutPanel::writeValue(int index)
{
    QWidget *w = m_controls.value(index);
    if (!w)
        return;
    const QVariant &v = m_style.Fields[index].Value;
    const bool null = !v.isValid() || v.isNull();
    if (auto *edit = qobject_cast<TdzEdit *>(w))
        edit->SetAsVariant(v);
    else if (auto *combo = qobject_cast<TdzComboBox *>(w))
        combo->SetText(null ? QString() : v.toString());
    else if (auto *picker = qobject_cast<TdzDateTimePicker *>(w))
        picker->SetAsDate(v);
    else if (auto *memo = qobject_cast<TdzMemo *>(w))
        memo->SetText(null ? QString() : v.toString());
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(!null && v.toBool());
}

// Empty text reads back as a null value rather than an empty string. A field without a control
// returns its stored value, so Collect keeps the values of hidden and system fields unchanged.
QVariant TFieldLayoutPanel::readValue(int index) const
{
    QWidget *w = m_controls.value(index);
    const auto textValue = [](const QString &text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    if (auto *edit = qobject_cast<TdzEdit *>(w))
        return edit->EditType() == etFree ? textValue(edit->text()) : edit->AsVariant();
    if (auto *combo = qobject_cast<TdzComboBox *>(w))
        return textValue(combo->Text());
    if (auto *picker = qobject_cast<TdzDateTimePicker *>(w))
        return picker->Checked() ? picker->AsDate() : QVariant();
    if (auto *memo = qobject_cast<TdzMemo *>(w))
        return textValue(memo->Text());
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked();
    return m_style.Fields.value(index).Value;
}

// Overwrites the stored values and returns a copy of the style.
REditStyle TFieldLayoutPanel::Collect()
{
    for (int i = 0; i < m_style.Fields.size(); ++i)
        m_style.Fields[i].Value = readValue(i);
    return m_style;
}

// The label is sized to its text before it is moved, and as a child of area it is destroyed with
// it.
QLabel *TFieldLayoutPanel::PlaceCaption(const RBoxField &field, QWidget *area)
{
    auto *label = new QLabel(field.Field.FldLabel, area);
    label->adjustSize();
    label->move(field.LabelLeft, field.LabelTop);
    return label;
}

void TFieldLayoutPanel::SetValue(const QString &fldName, const QVariant &value)
{
    // An unknown name throws before anything is stored.
    const int i = BoxFields::IndexOf(m_style.Fields, fldName);
    if (i < 0)
        throw EError(QStringLiteral("没有找到%1字段").arg(fldName));
    m_style.Fields[i].Value = value;
    writeValue(i);
}

QWidget *TFieldLayoutPanel::Control(const QString &fldName) const
{
    // An unknown name gives index -1, for which value() returns a null pointer.
    return m_controls.value(BoxFields::IndexOf(m_style.Fields, fldName));
}
