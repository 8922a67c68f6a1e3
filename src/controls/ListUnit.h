#pragma once
// TListFrm: the base of the list windows. It takes the main window's area inset by 50 pixels on
// every side (in the workspace: that area as seen from the workspace), so every list opens large
// and alike; it frees itself when closed like every TWinFrm.

#include "Win.h"

class TListFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TListFrm(QWidget *parent = nullptr);
    ~TListFrm() override;

    static constexpr int Inset = 50;
    // A rectangle inset by 50 on every side (left and top plus 50, width and height minus 100).
    static QRect InsetRect(const QRect &r);
    // Sizes a list's workspace frame to the main window's area inset by 50.
    static void PlaceIn(QMdiSubWindow *sub);

protected:
    void PlaceSubWindow(QMdiSubWindow *sub) override;
};
