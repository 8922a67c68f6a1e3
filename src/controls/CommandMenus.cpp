/*
 * Turns the command table's menu rows into Qt menus whose items run facade operations by name.
 * Fill walks every row once and finds each row's parent menu by object name, so a sub-menu created
 * earlier in the walk receives later rows. Refresh runs after each Fill and before a built menu
 * shows. It hides unavailable items, then any menu left without visible items. Available and Run
 * share three named fallbacks for openers the facade holds as members.
 */
#include "CommandMenus.h"

#include "Facade.h"
#include "Paths.h"
#include "a.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QMenu>

namespace ModuleCommands {

const Commands::TDesktopAction *FindAction(const QString &name)
{
    // This is a linear search by name and yields null when nothing matches.
    for (const Commands::TDesktopAction &a : Commands::DesktopActions())
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

QIcon ActionPicture(const char *picture)
{
    if (!picture)
        return QIcon();
    return QIcon(Paths::Resource(QStringLiteral("desktop/%1.svg").arg(QLatin1String(picture))));
}

bool Available(const QString &operation)
{
    const TMain *main = TMain::Instance();
    if (!main)
        return false;
    if (main->IsRegistered(operation))
        return true;
    // A fallback opener counts as available only when its callable member is set.
    if (operation == QLatin1String("OpenAssetList"))
        return bool(main->OpenAssetList);
    if (operation == QLatin1String("OpenRepair"))
        return bool(main->OpenRepair);
    if (operation == QLatin1String("OpenRepairapp"))
        return bool(main->OpenRepairapp);
    return false;
}

bool Run(const QString &operation)
{
    TMain *main = TMain::Instance();
    if (!main || !Available(operation))
        return false;
    // Registered operations take precedence over the fallbacks, and their result is returned; a
    // fallback that is called always reports true.
    if (main->IsRegistered(operation))
        return main->Open(operation);
    // Editors opened from a menu start on the module's latest record: -1 names none.
    if (operation == QLatin1String("OpenAssetList"))
        main->OpenAssetList();
    else if (operation == QLatin1String("OpenRepair"))
        main->OpenRepair(-1);
    else if (operation == QLatin1String("OpenRepairapp"))
        main->OpenRepairapp(TaFrm::MainWindow(), -1);
    return true;
}

} // namespace ModuleCommands

namespace {
// The main window takes a child's menus with this property set to 1 as its module menus.
constexpr char GroupIndexProperty[] = "GroupIndex";
} // namespace

TCommandMenus::TCommandMenus(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
}

QMenu *TCommandMenus::Build(const char *rowsOf, const QString &title, int group)
{
    auto *menu = new QMenu(title, m_owner);
    menu->setObjectName(QLatin1String(rowsOf));
    menu->setProperty(GroupIndexProperty, group);
    // Refreshing on aboutToShow shows items whose operation was registered after the menu was
    // built.
    connect(menu, &QMenu::aboutToShow, this, &TCommandMenus::Refresh);
    m_menus << menu;
    Fill(menu, rowsOf);
    return menu;
}

void TCommandMenus::Fill(QMenu *target, const char *rowsOf)
{
    // Only the target is known at first, so rows naming any other menu are skipped until a
    // sub-menu of that name has been added.
    QHash<QString, QMenu *> menus{{QLatin1String(rowsOf), target}};
    for (const Commands::TMenuRow &row : Commands::DesktopMenuRows()) {
        QMenu *menu = menus.value(QLatin1String(row.menu));
        if (!menu)
            continue;
        // A sub-menu row only creates and registers the sub-menu; its items come in later rows.
        if (row.submenu) {
            QMenu *sub = menu->addMenu(QString::fromUtf16(row.caption));
            sub->setObjectName(QLatin1String(row.submenu));
            menus.insert(sub->objectName(), sub);
            m_subMenus << sub;
            continue;
        }
        // A row with neither an action nor an operation becomes a separator.
        if (!row.action && !row.operation) {
            menu->addSeparator();
            continue;
        }
        QString name, operation, caption;
        QIcon picture;
        // Action rows take their name, operation, caption and picture from the action table; bare
        // operation rows use the operation as the name and get no picture.
        if (row.action) {
            const Commands::TDesktopAction *a = ModuleCommands::FindAction(QLatin1String(row.action));
            Q_ASSERT(a);
            name = QLatin1String(a->name);
            operation = QLatin1String(a->operation);
            caption = QString::fromUtf16(a->caption);
            picture = ModuleCommands::ActionPicture(a->picture);
        } else {
            operation = QLatin1String(row.operation);
            name = operation;
        }
        if (row.caption)
            caption = QString::fromUtf16(row.caption);
        QAction *item = menu->addAction(picture, caption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [operation] { ModuleCommands::Run(operation); });
        m_items.append({item, operation});
    }
    Refresh();
}

void TCommandMenus::Refresh()
{
    for (const TItem &item : std::as_const(m_items))
        item.action->setVisible(ModuleCommands::Available(item.operation));
    // A visible sub-menu's menuAction counts as an item, so sub-menus must be settled before their
    // parents are checked.
    auto hasItems = [](const QMenu *menu) {
        for (const QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                return true;
        return false;
    };
    // Sub-menus first: they come after their parents.
    for (auto it = m_subMenus.crbegin(); it != m_subMenus.crend(); ++it)
        if (*it)
            (*it)->menuAction()->setVisible(hasItems(*it));
    // Top-level menus are checked last; the QPointer checks skip menus already deleted.
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        if (menu)
            menu->menuAction()->setVisible(hasItems(menu));
}

QList<QMenu *> TCommandMenus::Menus() const
{
    QList<QMenu *> out;
    for (const QPointer<QMenu> &m : m_menus)
        if (m)
            out << m;
    return out;
}
