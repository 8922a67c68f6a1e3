#pragma once
// The shared data module: the actions and icon lists that the desktop and the main window share.
// It is not a window; one instance lives from start-up to the end.

#include <QIcon>
#include <QList>
#include <QObject>

class QAction;

class TPubFrm : public QObject
{
    Q_OBJECT
public:
    explicit TPubFrm(QObject *owner = nullptr);
    ~TPubFrm() override;

    // The process-wide data module; null before start-up creates it.
    static TPubFrm *Instance();

    // "导航栏" and "标题栏": show or hide the desktop's navigation and title bars.
    QAction *NavBarAction = nullptr;
    QAction *TitleBarAction = nullptr;

    // 32x32 icons of the desktop's icon view and the small icons of menus and tool bars, at the
    // same indexes.
    QList<QIcon> LargeImages;
    QList<QIcon> SmallImages;
    static constexpr int LargeIconSize = 32;
    static constexpr int SmallIconSize = 16;
};
