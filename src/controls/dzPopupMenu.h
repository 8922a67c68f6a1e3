#pragma once
// TdzPopupMenu and the menu-building operations. The operations work on any QMenu; a "parent item"
// is a submenu of it (null: the menu's top level).

#include <QMenu>
#include <functional>

class QPushButton;

class TdzPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TdzPopupMenu(QWidget *parent = nullptr);
    ~TdzPopupMenu() override;
};

// Inserts the action itself (shared, not copied) at index (-1: at the end).
QAction *AddActionItem(QMenu *menu, QAction *action, int index = -1, QMenu *parentItem = nullptr);
// A new item owned by the menu: at position 0 when atTop, else at the end.
QAction *AddMenuItem(QMenu *menu, const QString &caption, bool atTop,
                     std::function<void()> onClick);
// A separator at index (-1: at the end).
QAction *AddSeparator(QMenu *menu, int index = -1, QMenu *parentItem = nullptr);
// Removes every top-level item, last first; items the menu owns (and its submenus) are freed,
// shared actions only taken out.
void ClearMenu(QMenu *menu);
// "功能 ▼": a button that pops the menu up below itself (a grid's tool menu beside its criteria;
// the grid may come after the button).
QPushButton *MenuButton(std::function<QMenu *()> menu, const char *objectName = "btnMenu1");
