#include "Win.h"

#include "Facade.h"

#include <QMdiArea>
#include <QMdiSubWindow>

TWinFrm::TWinFrm(QWidget *parent)
    : TaFrm(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(DefaultWidth, DefaultHeight);
}

TWinFrm::~TWinFrm() = default;

QMdiSubWindow *TWinFrm::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TWinFrm::Show()
{
    TMain *main = TMain::Instance();
    if (main && main->Workspace()) {
        if (!SubWindow()) {
            const QSize size = this->size();
            main->ShowChild(this);
            if (QMdiSubWindow *sub = SubWindow()) {
                // The frame adds its title bar and borders around the window's own size.
                const QMargins m = sub->contentsMargins();
                sub->resize(size + QSize(m.left() + m.right(), m.top() + m.bottom()));
                PlaceSubWindow(sub);
                // A window that closes itself takes its workspace frame along.
                connect(this, &QDialog::finished, sub, [sub] { sub->close(); });
            }
        } else {
            SubWindow()->show();
        }
        if (QMdiSubWindow *sub = SubWindow())
            main->Workspace()->setActiveSubWindow(sub);
        return;
    }
    // Without a workspace the window floats above the main window (or on its own).
    if (!parentWidget())
        if (QWidget *mainWindow = MainWindow())
            setParent(mainWindow, windowFlags() | Qt::Window);
    show();
    raise();
    activateWindow();
}

void TWinFrm::PlaceSubWindow(QMdiSubWindow *sub)
{
    // Wherever the workspace put it, the frame stays whole inside the visible workspace: moved
    // back in, and made smaller only when it is larger than the workspace.
    QMdiArea *area = sub->mdiArea();
    if (!area)
        return;
    const QRect view = area->viewport()->rect();
    if (view.width() < 200 || view.height() < 150)
        return;
    QRect r = sub->geometry();
    r.setSize(r.size().boundedTo(view.size()));
    r.moveLeft(qBound(0, r.left(), view.width() - r.width()));
    r.moveTop(qBound(0, r.top(), view.height() - r.height()));
    sub->setGeometry(r);
}
