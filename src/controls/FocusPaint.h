#pragma once
// The focus colours shared by the input controls: aqua while focused, yellow when the focused
// control is read-only; the control's own colours come back when the focus leaves.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace FocusPaint {
inline const QColor Aqua = QColor(0x00, 0xFF, 0xFF);
inline const QColor Yellow = QColor(0xFF, 0xFF, 0x00);

// Paints the field background (and the face of a fixed-list combo box).
inline void Paint(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    w->setPalette(p);
}

// Back to the colours inherited from the window.
inline void Restore(QWidget *w)
{
    w->setPalette(QPalette());
}
} // namespace FocusPaint
