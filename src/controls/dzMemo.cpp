/*
 * Implements a multi-line text field that enforces an optional length limit and paints its focus
 * colour. A textChanged handler clips over-long text and emits Changed. m_setting keeps both that
 * clipping and SetText from emitting Changed.
 */
#include "dzMemo.h"

#include "FocusPaint.h"

TdzMemo::TdzMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_setting)
            return;
        if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
            // Typing or pasting past the limit keeps the text that fits.
            m_setting = true;
            QTextCursor c = textCursor();
            // The caret is clamped to the limit, since the clipped text may be shorter than its
            // old position.
            const int pos = qMin(c.position(), m_maxLength);
            // This setPlainText fires textChanged again; m_setting makes that nested call return
            // at once.
            setPlainText(toPlainText().left(m_maxLength));
            c = textCursor();
            c.setPosition(pos);
            setTextCursor(c);
            m_setting = false;
        }
        Q_EMIT Changed();
    });
}

TdzMemo::~TdzMemo() = default;

QSize TdzMemo::sizeHint() const
{
    const QSize base = QPlainTextEdit::sizeHint();
    const int lines = fontMetrics().lineSpacing() * 4;
    return {base.width(), lines + 2 * frameWidth() + 8};
}

void TdzMemo::SetText(const QString &text)
{
    // Writing equal text is skipped, because setPlainText would reset the caret and the undo
    // history.
    if (text == toPlainText())
        return;
    m_setting = true;
    setPlainText(text);
    m_setting = false;
}

void TdzMemo::focusInEvent(QFocusEvent *event)
{
    FocusPaint::Paint(this, isReadOnly() ? FocusPaint::Yellow : FocusPaint::Aqua);
    QPlainTextEdit::focusInEvent(event);
}

void TdzMemo::focusOutEvent(QFocusEvent *event)
{
    FocusPaint::Restore(this);
    QPlainTextEdit::focusOutEvent(event);
}
