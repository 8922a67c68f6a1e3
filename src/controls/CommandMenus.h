#pragma once
// Menus of module commands built from the command table's menu rows (Commands::DesktopMenuRows):
// the desktop's module menus, the equipment list's spare-parts menu and its ledger entries. An
// item runs its facade operation; an operation nobody has registered yet is hidden, and so is a
// sub-menu or menu left with nothing to offer.

#include "Commands.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class QAction;
class QIcon;
class QMenu;
class QWidget;

namespace ModuleCommands {
const Commands::TDesktopAction *FindAction(const QString &name);
// The picture of a desktop action (an SVG of the desktop's pictures), null without one.
QIcon ActionPicture(const char *picture);
// Whether the operation's window exists: registered with the facade, or one of the openers the
// facade holds as slots of their own.
bool Available(const QString &operation);
// Runs the operation through the facade (which checks its right); false when it does not exist.
bool Run(const QString &operation);
} // namespace ModuleCommands

class TCommandMenus : public QObject
{
    Q_OBJECT
public:
    explicit TCommandMenus(QWidget *owner);

    // A menu owned by the owner, filled with the rows of the menu of that object name (and their
    // sub-menus); group is the menu's "GroupIndex" (1: merged into the main window's menu bar).
    QMenu *Build(const char *rowsOf, const QString &title, int group = 1);
    // Appends the rows of the menu named rowsOf to an existing menu.
    void Fill(QMenu *menu, const char *rowsOf);
    // Shows the items whose operation exists, hides the rest and the menus left empty.
    void Refresh();
    QList<QMenu *> Menus() const;

private:
    struct TItem
    {
        QAction *action;
        QString operation;
    };
    QWidget *m_owner;
    QList<TItem> m_items;
    QList<QPointer<QMenu>> m_subMenus;
    QList<QPointer<QMenu>> m_menus;
};
