#pragma once
// TWinFrm: a modeless window that frees itself when closed. Show() opens it inside the main
// window's workspace (as a child of the MDI frame); without a workspace (tools, tests) it opens as
// a top-level window kept above the main window. Nobody keeps a pointer to it afterwards; hold a
// QPointer when a reference is needed.

#include "a.h"

class QMdiSubWindow;

class TWinFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TWinFrm(QWidget *parent = nullptr);
    ~TWinFrm() override;

    // Shows the window modelessly: in the workspace when there is one, else on its own.
    virtual void Show();
    // The workspace frame around the window, or null when it is not in the workspace.
    QMdiSubWindow *SubWindow() const;

    static constexpr int DefaultWidth = 638;
    static constexpr int DefaultHeight = 437;

protected:
    // Sizes the workspace frame before it first shows (the list windows take the main window's).
    virtual void PlaceSubWindow(QMdiSubWindow *sub);
};
