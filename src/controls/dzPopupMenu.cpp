/*
 * Builds and empties QMenu contents and makes a button that opens a menu. insertAt is the one
 * placing rule the builders share: an index outside the current list appends, and any other index
 * inserts before the action now at that index. Ownership follows the action's parent: items and
 * separators made here are parented to their menu, which ClearMenu uses to decide what to delete.
 */
#include "dzPopupMenu.h"

#include <QPushButton>

TdzPopupMenu::TdzPopupMenu(QWidget *parent)
    : QMenu(parent)
{
}

TdzPopupMenu::~TdzPopupMenu() = default;

namespace {
void insertAt(QMenu *target, QAction *action, int index)
{
    const QList<QAction *> items = target->actions();
    // Example: in a menu of three items, index 3 or -1 appends, and index 0 puts the action first.
    if (index < 0 || index >= items.size())
        target->addAction(action);
    else
        target->insertAction(items.at(index), action);
}
} // namespace

QAction *AddActionItem(QMenu *menu, QAction *action, int index, QMenu *parentItem)
{
    insertAt(parentItem ? parentItem : menu, action, index);
    return action;
}

QAction *AddMenuItem(QMenu *menu, const QString &caption, bool atTop, std::function<void()> onClick)
{
    auto *action = new QAction(caption, menu);
    // The connection uses the menu as context, so it ends when the menu is destroyed; an empty
    // onClick leaves the item unconnected.
    if (onClick)
        QObject::connect(action, &QAction::triggered, menu, [onClick] { onClick(); });
    insertAt(menu, action, atTop ? 0 : -1);
    return action;
}

QAction *AddSeparator(QMenu *menu, int index, QMenu *parentItem)
{
    QMenu *target = parentItem ? parentItem : menu;
    auto *separator = new QAction(target);
    separator->setSeparator(true);
    insertAt(target, separator, index);
    return separator;
}

void ClearMenu(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QAction *action = *it;
        menu->removeAction(action);
        // A submenu the menu parents is deleted as a whole; other actions are deleted only when
        // the menu is their parent, and the rest are only removed.
        if (QMenu *sub = QMenu::menuInAction(action); sub && sub->parent() == menu)
            delete sub;
        else if (action->parent() == menu)
            delete action;
    }
}

QPushButton *MenuButton(std::function<QMenu *()> menu, const char *objectName)
{
    auto *button = new QPushButton(QStringLiteral("功能 ▼"));
    button->setObjectName(QLatin1String(objectName));
    // The factory is called at each click, so the menu it returns may be created after the button;
    // a null result shows nothing.
    QObject::connect(button, &QPushButton::clicked, button, [menu = std::move(menu), button] {
        if (QMenu *m = menu())
            m->popup(button->mapToGlobal(button->rect().bottomLeft()));
    });
    return button;
}
