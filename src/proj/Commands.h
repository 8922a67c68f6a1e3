#pragma once
// The command table: one row per menu command, naming the menu it sits in, its object name and
// caption, the facade operation that opens its window, and the right that operation demands. The
// menus are built from it and the facade checks the right from it — each written once, checked
// once, before the opener runs (the openers themselves check nothing).

#include <QList>
#include <QString>

namespace Commands {

constexpr int NoRight = -1;
constexpr int SaOnly = -2; // for the system operator "sa" alone

struct TCommand
{
    const char *menu;       // object name of the menu ("miFile1")
    const char *objectName; // the action's object name; a separator when caption is null
    const char16_t *caption;
    const char *operation;  // the facade operation; null for a command of the frame itself
    int right = NoRight;
};

// Operation names of the system commands.
inline constexpr char EditCompany[] = "EditCompany";
inline constexpr char OpenOperators[] = "OpenOperators";
inline constexpr char OpenCodeRights[] = "OpenCodeRights";
inline constexpr char OpenOperationLog[] = "OpenOperationLog";
inline constexpr char OpenLabels[] = "OpenLabels";
inline constexpr char OpenPickLists[] = "OpenPickLists";
inline constexpr char OpenOptions[] = "OpenOptions";
inline constexpr char OpenDepartments[] = "OpenDepartments";
inline constexpr char OpenDataClear[] = "OpenDataClear";
inline constexpr char OpenUpgrade[] = "OpenUpgrade";
inline constexpr char OpenBackup[] = "OpenBackup";
inline constexpr char ChangePassword[] = "ChangePassword";
inline constexpr char OpenSqlTool[] = "OpenSqlTool";
inline constexpr char OpenToolbox[] = "OpenToolbox";
inline constexpr char OpenDocuments[] = "OpenDocuments";
inline constexpr char OpenAbout[] = "OpenAbout";

// Operation names of the spare-part master.
inline constexpr char OpenPartCatalog[] = "OpenPartCatalog";
inline constexpr char EditPart[] = "EditPart";
inline constexpr char OpenPartList[] = "OpenPartList";

// The main window's system menus, in menu order.
const QList<TCommand> &SystemMenus();
// The master-data entries of the spare-parts module menu "备件(&J)", in menu order; the module
// windows that carry the menu build it from here.
const QList<TCommand> &PartMenu();

// The right an operation demands: the command table's, else the one a module registered with
// its operation (RegisterRight), else NoRight.
int RightOf(const QString &operation);
// A module's operation that no system menu carries (its list, its editor) and the right it
// demands.
void RegisterRight(const QString &operation, int right);

// The desktop's commands: each one a named action (its name keys the operator's stored icon
// position) with a caption, a picture and the facade operation it runs. The icons of a page are
// its actions in table order; the actions of no page are offered only by the module menus.
enum class TDesktopPage { None, Equipment, Parts };

struct TDesktopAction
{
    const char *name;
    const char16_t *caption;
    const char *operation;
    TDesktopPage page = TDesktopPage::None;
    const char *picture = nullptr; // an SVG of the desktop's pictures, without extension
};
const QList<TDesktopAction> &DesktopActions();

// The desktop's module menus "设备(&B)" and "备件(&J)", and the equipment list's "备件(&B)" and
// ledger entries, in menu order. A row is an item (action set, or an operation of no desktop
// action with its caption), a separator (action, operation and caption null) or a sub-menu
// (submenu set: its object name, caption its title); an item's caption, when given, replaces its
// action's in the menu.
struct TMenuRow
{
    const char *menu; // object name of the menu holding the row
    const char *action;
    const char16_t *caption = nullptr;
    const char *submenu = nullptr;
    const char *operation = nullptr;
};
struct TModuleMenu
{
    const char *objectName;
    const char16_t *title;
};
const QList<TModuleMenu> &DesktopMenus();
const QList<TMenuRow> &DesktopMenuRows();

} // namespace Commands
