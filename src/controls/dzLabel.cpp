/*
 * Implements a label that can act as a link, painted by paintLink and repainted on enter and
 * leave. Its caption can also be read and written as a date-time through the same parser and
 * formatter the edits use.
 */
#include "dzLabel.h"

#include "Errors.h"
#include "Globals.h"
#include "dzEdit.h"

#include <QMouseEvent>

TdzLabel::TdzLabel(QWidget *parent)
    : QLabel(parent)
{
}

TdzLabel::TdzLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

TdzLabel::~TdzLabel() = default;

void TdzLabel::SetLink(bool on)
{
    m_link = on;
    if (on) {
        setCursor(Qt::PointingHandCursor);
        paintLink(false);
    } else {
        unsetCursor();
        // A default QPalette drops the link colours, so the label falls back to the application's
        // normal look.
        setPalette(QPalette());
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
}

void TdzLabel::paintLink(bool hot)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hot ? Qt::red : Qt::blue);
    setPalette(p);
    QFont f = font();
    f.setUnderline(hot);
    setFont(f);
}

QVariant TdzLabel::AsDateTime() const
{
    if (text().trimmed().isEmpty())
        return {};
    // Text that does not parse reads as null rather than raising, unlike TdzEdit.
    try {
        return TdzEdit::TextToDateTime(text());
    } catch (const EError &) {
        return {};
    }
}

void TdzLabel::SetAsDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    // A QDate is shown at midnight through the same date-time format as any other value.
    const QDateTime dt = value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay()
                                                                   : value.toDateTime();
    setText(Globals::FormatDateTime(dt));
}

void TdzLabel::enterEvent(QEnterEvent *event)
{
    if (m_link)
        paintLink(true);
    QLabel::enterEvent(event);
}

void TdzLabel::leaveEvent(QEvent *event)
{
    if (m_link)
        paintLink(false);
    QLabel::leaveEvent(event);
}

void TdzLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Clicked();
}
