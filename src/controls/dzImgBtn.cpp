/*
 * Implements an image label that swaps to the hover picture while the mouse is over it, when
 * swapping is on and a hover picture is set. It reports enter, leave and left clicks that are
 * released inside it.
 */
#include "dzImgBtn.h"

#include <QMouseEvent>

TdzImgBtn::TdzImgBtn(QWidget *parent)
    : QLabel(parent)
{
}

TdzImgBtn::~TdzImgBtn() = default;

void TdzImgBtn::SetNormalPicture(const QPixmap &p)
{
    m_normal = p;
    setPixmap(p);
}

void TdzImgBtn::enterEvent(QEnterEvent *event)
{
    if (m_swap && !m_hover.isNull())
        setPixmap(m_hover);
    QLabel::enterEvent(event);
    Q_EMIT MouseEnter();
}

void TdzImgBtn::leaveEvent(QEvent *event)
{
    if (m_swap)
        setPixmap(m_normal);
    QLabel::leaveEvent(event);
    Q_EMIT MouseLeave();
}

void TdzImgBtn::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Clicked();
}
