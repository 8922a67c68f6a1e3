#include "ListUnit.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// Places a list frame once its workspace has a size: a list opened while the main window is
// still being laid out (the start window right after the login) would otherwise open as a sliver.
class TPlaceWhenSized : public QObject
{
public:
    TPlaceWhenSized(QMdiSubWindow *sub, QWidget *viewport) : QObject(viewport), m_sub(sub) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *viewport = static_cast<QWidget *>(watched);
            if (viewport->width() >= 200 && viewport->height() >= 150) {
                if (m_sub)
                    TListFrm::PlaceIn(m_sub);
                deleteLater();
            }
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_sub;
};
} // namespace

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
    PlaceIn(sub);
    QMdiArea *area = sub->mdiArea();
    if (area && (area->viewport()->width() < 200 || area->viewport()->height() < 150))
        area->viewport()->installEventFilter(new TPlaceWhenSized(sub, area->viewport()));
}

void TListFrm::PlaceIn(QMdiSubWindow *sub)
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
