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
    Q_UNUSED(sub);
}
