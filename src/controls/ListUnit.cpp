#include "ListUnit.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TListFrm::TListFrm(QWidget *parent)
    : TWinFrm(parent)
{
    if (QWidget *main = MainWindow())
        setGeometry(InsetRect(main->geometry()));
}

TListFrm::~TListFrm() = default;

QRect TListFrm::InsetRect(const QRect &r)
{
    return {r.left() + Inset, r.top() + Inset, r.width() - 2 * Inset, r.height() - 2 * Inset};
}

void TListFrm::PlaceSubWindow(QMdiSubWindow *sub)
{
    // The main window's area inset by 50, as seen from the workspace (which lies below the
    // menu), clipped to the workspace so the frame never opens partly hidden.
    QMdiArea *area = sub->mdiArea();
    if (!area)
        return;
    QWidget *main = area->window();
    const QRect inMain = InsetRect(main->rect());
    const QRect view = area->viewport()->rect();
    QRect r(area->viewport()->mapFrom(main, inMain.topLeft()), inMain.size());
    r = r.intersected(view);
    if (r.width() < 200 || r.height() < 150)
        r = view;
    sub->setGeometry(r);
}
