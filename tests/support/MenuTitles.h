#pragma once
// The titles of a window's menu bar as the user sees them: hidden menus left out.

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>

inline QStringList VisibleMenuTitles(QMainWindow &window)
{
    QStringList titles;
    for (QAction *action : window.menuBar()->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}
