/*
 * Implements the form combo box on QComboBox. Items may carry a code in ItemValueRole, which Code
 * reads and SetCode matches, while SetText and ClearChoice choose by text or clear the choice.
 * User activity reaches Changed through activated, through the line edit's textEdited, and through
 * Delete in a fixed list. The focus events paint and restore the aqua background through
 * FocusPaint.
 */
#include "dzComboBox.h"

#include "FocusPaint.h"
#include "dzLib.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Codes compare as integers when both convert, so 5 and "5" match; otherwise their texts must be
// equal.
bool sameCode(const QVariant &a, const QVariant &b)
{
    bool na = false, nb = false;
    const qlonglong ia = a.toLongLong(&na);
    const qlonglong ib = b.toLongLong(&nb);
    if (na && nb)
        return ia == ib;
    return a.toString() == b.toString();
}
} // namespace

TdzComboBox::TdzComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, &TdzComboBox::Changed);
}

TdzComboBox::~TdzComboBox() = default;

void TdzComboBox::AddItem(const QString &text, const QVariant &code)
{
    addItem(text);
    setItemData(count() - 1, code, ItemValueRole);
}

void TdzComboBox::SetItems(const QStringList &texts)
{
    // The typed text is saved before clear() and put back after the new items are in, with nothing
    // chosen.
    const QString typed = isEditable() ? currentText() : QString();
    clear();
    addItems(texts);
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(typed);
}

bool TdzComboBox::HasCodes() const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i, ItemValueRole).isValid())
            return true;
    return false;
}

QVariant TdzComboBox::Code() const
{
    const int i = currentIndex();
    if (i < 0)
        return {};
    return itemData(i, ItemValueRole);
}

void TdzComboBox::SetCode(const QVariant &code)
{
    // An invalid or null code, or one that no item carries, ends with no item chosen.
    if (code.isValid() && !code.isNull()) {
        for (int i = 0; i < count(); ++i) {
            const QVariant v = itemData(i, ItemValueRole);
            if (v.isValid() && sameCode(v, code)) {
                setCurrentIndex(i);
                return;
            }
        }
    }
    setCurrentIndex(-1);
}

void TdzComboBox::SetText(const QString &text)
{
    const int i = findText(text, Qt::MatchExactly);
    setCurrentIndex(i);
    if (isEditable())
        setEditText(text);
}

void TdzComboBox::ClearChoice()
{
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
}

void TdzComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Enter moves the focus only while the popup list is closed; with the list open it picks the
    // item as usual.
    if (enter && m_tabOnEnter && !view()->isVisible()) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && !isEditable() && event->modifiers() == Qt::NoModifier) {
        ClearChoice();
        Q_EMIT Changed();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TdzComboBox::focusInEvent(QFocusEvent *event)
{
    // The completer is dropped on the first focus of an editable box, and the unique connection
    // stops a repeated setup from firing Changed twice per keystroke.
    if (isEditable() && completer()) {
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, &TdzComboBox::Changed,
                Qt::UniqueConnection);
    }
    FocusPaint::Paint(this, FocusPaint::Aqua);
    QComboBox::focusInEvent(event);
}

void TdzComboBox::focusOutEvent(QFocusEvent *event)
{
    FocusPaint::Restore(this);
    QComboBox::focusOutEvent(event);
}
