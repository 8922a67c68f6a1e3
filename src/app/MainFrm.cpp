/*
 * The program's main frame: a multiple-document area that it hands to the facade for module
 * windows, a menu bar built from the command table, and a status bar naming the operator and the
 * database. Every menu command runs through addCommand, so its exceptions reach
 * TApplication::HandleException with the frame as sender. Commands with an operation open modules
 * through TMain; the others use the frame's own handlers. RefreshCommands sets command visibility
 * before any top menu opens, and MergeChildMenus shows the active window's module menus in front
 * of the tools menu. Login, desktop switching and closing share CloseChildren and openBaseChild,
 * with m_desktop tracking the desktop window.
 */
#include "MainFrm.h"

#include "Application.h"
#include "Commands.h"
#include "Database.h"
#include "Facade.h"
#include "Globals.h"
#include "HelpFrm.h"
#include "Paths.h"
#include "Rights.h"
#include "dzLib.h"
#include "dzProj.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QLabel>
#include <QStatusBar>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The setting's command when it names one, else the first candidate on the search path.
QStringList desktopProgram(const char *setting, std::initializer_list<const char *> candidates)
{
    // The environment variable wins over the search, and splitCommand lets it carry arguments:
    // "kate -n" gives {"kate", "-n"}.
    const QString named = qEnvironmentVariable(setting).trimmed();
    if (!named.isEmpty())
        return QProcess::splitCommand(named);
    // Candidates are tried in the listed order, so the first one installed is used.
    for (const char *candidate : candidates) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(candidate));
        if (!found.isEmpty())
            return {found};
    }
    // An empty list tells startDesktopProgram that no program was found.
    return {};
}

// Whether the desktop names a program for the file's type. Unsure (no xdg-mime to ask), the
// desktop is left to try.
bool desktopOpens(const QString &path)
{
    // Without xdg-mime the answer is unknown, and true lets QDesktopServices try.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true;
    QProcess query;
    // The MIME type is taken from the file's name and content; the query prints the default
    // application for that type, or nothing when there is none.
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    // A query that takes more than three seconds counts as unsure, so true is returned.
    if (!query.waitForFinished(3000))
        return true;
    // Empty output means the desktop has no program for the type, which sends openResourceFile to
    // the help window.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// The readme and the news open in the desktop's program for text; where the desktop has none,
// the program's own help window shows them.
void openResourceFile(const QString &name)
{
    const QString path = Paths::Resource(name);
    // A missing file is only reported; neither the desktop nor the help window is tried.
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("没有找到文件 %1").arg(name));
        return;
    }
    // Short-circuiting calls openUrl only when the desktop has a program; the help window also
    // takes over when openUrl fails.
    if (!desktopOpens(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        THelpFrm::ShowFile(path);
}

// The menu commands' icons: a name of the freedesktop icon naming scheme where one fits the
// command, and our own picture (resources/menu/) where none does or the desktop's theme lacks it.
// A desktop without the theme's icon (or without any icon theme) gets the style's standard
// picture where one fits, else ours.
struct TCommandIcon
{
    // Matched against the action's object name by createMenus and CommandIcon.
    const char *objectName;
    // Tried first through themeIcon; nullptr skips the theme.
    const char *themeName;
    // A resource path without its suffix, to which CommandIcon appends ".svg".
    const char *own;
    // SP_CustomBase marks "no standard picture"; the style is asked only for other values.
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase;
};
// A row whose object name matches no action in the menus is skipped by createMenus.
constexpr TCommandIcon commandIcons[] = {
    {"miCompany1", nullptr, "menu/company"},
    {"N38", "system-users", "menu/operators"},
    {"N36", nullptr, "menu/coderights"},
    {"N1111", "document-open-recent", nullptr, QStyle::SP_FileDialogDetailedView},
    {"N8", nullptr, "menu/labels"},
    {"N1", nullptr, "menu/picklists"},
    {"N4", "preferences-system", "menu/options"},
    {"N50", nullptr, "menu/departments"},
    {"N39", nullptr, "menu/cleardata"},
    {"N5", nullptr, "menu/upgrade"},
    {"N35", nullptr, "menu/backup"},
    {"N40", "system-switch-user", nullptr, QStyle::SP_BrowserReload},
    {"N9", "dialog-password", "menu/password"},
    {"N6", "user-desktop", nullptr, QStyle::SP_DesktopIcon},
    {"N41", "application-exit", nullptr, QStyle::SP_DialogCloseButton},
    {"SQL1", nullptr, "menu/sqltool"},
    {"N16", "accessories-text-editor", nullptr, QStyle::SP_FileIcon},
    {"N17", "accessories-calculator", "menu/calculator"},
    {"N19", nullptr, "menu/toolbox"},
    {"N2", "folder-documents", nullptr, QStyle::SP_DirIcon},
    {"N11", "help-contents", nullptr, QStyle::SP_DialogHelpButton},
    {"miTip1", "dialog-information", nullptr, QStyle::SP_MessageBoxInformation},
    {"N22", "help-faq", nullptr, QStyle::SP_MessageBoxQuestion},
    {"N44", "text-x-generic", nullptr, QStyle::SP_FileIcon},
    {"N45", nullptr, "menu/whatsnew"},
    {"N26", nullptr, "menu/feedback"},
    {"N24", "web-browser", "menu/website"},
    {"N25", "mail-send", "menu/mail"},
    {"N30", "help-about", "plantdesk"},
};

QIcon themeIcon(const QString &name)
{
    // Without a desktop session (no platform theme) Qt looks in hicolor alone: Adwaita, which
    // Debian's desktops carry, stands in then. Many of its icons exist only in the symbolic form.
    static const bool themed = [] {
        // The lambda runs once, on the first call, so the theme is chosen then; an empty or
        // "hicolor" name is taken to mean no desktop theme.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themed);
    // For "help-faq" the plain icon is tried first, then "help-faq-symbolic"; a null result lets
    // CommandIcon fall back to its next source.
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}

// A module's menus are the window's direct QMenu children whose GroupIndexProperty equals
// ModuleMenuGroup; nested or untagged menus are ignored.
QList<QMenu *> moduleMenusOf(QWidget *child)
{
    QList<QMenu *> menus;
    // No active window yields no menus, so MergeChildMenus removes the merged ones.
    if (!child)
        return menus;
    for (QMenu *menu : child->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        if (menu->property(TmainFrm::GroupIndexProperty).toInt() == TmainFrm::ModuleMenuGroup)
            menus << menu;
    return menus;
}
} // namespace

TmainFrm::TmainFrm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(Globals::MainCaption());
    setWindowIcon(QIcon(Paths::Resource(QStringLiteral("plantdesk.svg"))));
    resize(1024, 700);

    // The area must exist before createMenus and the activation connection below, which both use
    // it.
    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIClient);
    createMenus();
    // The labels are created before UpdateStatusBar, which writes to them.
    m_operatorLabel = new QLabel(this);
    m_operatorLabel->setObjectName(QStringLiteral("lblOperator"));
    m_databaseLabel = new QLabel(this);
    m_databaseLabel->setObjectName(QStringLiteral("lblDatabase"));
    m_engineLabel = new QLabel(this);
    m_engineLabel->setObjectName(QStringLiteral("lblEngine"));
    for (QLabel *label : {m_operatorLabel, m_databaseLabel, m_engineLabel}) {
        label->setContentsMargins(6, 0, 6, 0);
        statusBar()->addPermanentWidget(label);
    }
    UpdateStatusBar();
    // Each activation re-merges, including a switch to no window when the last one closes.
    connect(MDIClient, &QMdiArea::subWindowActivated, this, [this] { MergeChildMenus(); });

    // Without a facade instance the frame still shows, but module windows have no area to open in.
    if (TMain *main = TMain::Instance())
        main->SetWorkspace(MDIClient);
}

TmainFrm::~TmainFrm()
{
    // The workspace deactivates its windows while the frame is torn down: no merging then.
    MDIClient->disconnect(this);
    // The facade's workspace is cleared only when it is still this area, so one set by another
    // frame is kept.
    TMain *main = TMain::Instance();
    if (main && main->Workspace() == MDIClient)
        main->SetWorkspace(nullptr);
}

// The handler runs inside try, so its exception is shown by HandleException naming this frame's
// class. A row without a frame handler stores an empty std::function, whose call throws
// std::bad_function_call and is handled the same way.
QAction *TmainFrm::addCommand(QMenu *menu, const char *name, const QString &text,
                              std::function<void()> handler)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        try {
            handler();
        } catch (...) {
            TApplication::HandleException(this, std::current_exception());
        }
    });
    return action;
}

// The action is recorded with its operation so RefreshCommands can hide it while no module has
// registered the operation.
QAction *TmainFrm::addModuleCommand(QMenu *menu, const char *name, const QString &text,
                                    const QString &operation)
{
    // The facade checks the operation's right from the command table; nothing checks it here.
    QAction *action = addCommand(menu, name, text, [operation] {
        // Without a facade instance the command does nothing.
        if (TMain *main = TMain::Instance())
            main->Open(operation);
    });
    m_moduleCommands.append({action, operation});
    return action;
}

// Creates the four top menus, then adds the rows of Commands::SystemMenus in table order. Each
// row's object name selects its icon and its handler in frameCommands, and the member pointers are
// looked up by name afterwards.
void TmainFrm::createMenus()
{
    // The frame's own commands, by object name; every other row of the command table opens a
    // module's window through the facade.
    const QHash<QString, std::function<void()>> frameCommands{
        {QStringLiteral("N40"), [this] { LoginStep(); }},
        {QStringLiteral("N6"), [this] { SwitchDesktop(); }},
        {QStringLiteral("N41"), [this] { close(); }},
        {QStringLiteral("N16"),
         [this] { startDesktopProgram(NotepadCommand(), QStringLiteral("记事本")); }},
        {QStringLiteral("N17"),
         [this] { startDesktopProgram(CalculatorCommand(), QStringLiteral("计算器")); }},
        {QStringLiteral("N11"), [] { THelpFrm::ShowTopic(QString()); }},
        {QStringLiteral("miTip1"),
         [this] {
             // The tip and feedback callbacks are optional; RefreshCommands also hides their
             // commands while they are unset.
             if (TMain *main = TMain::Instance(); main && main->ShowTipOfDay)
                 main->ShowTipOfDay(this);
         }},
        {QStringLiteral("N22"), [] { THelpFrm::ShowTopic(QStringLiteral("faq")); }},
        {QStringLiteral("N44"), [] { openResourceFile(QStringLiteral("readme.txt")); }},
        {QStringLiteral("N45"), [] { openResourceFile(QStringLiteral("whatsnew.txt")); }},
        {QStringLiteral("N26"),
         [this] {
             if (TMain *main = TMain::Instance(); main && main->ShowFeedback)
                 main->ShowFeedback(this);
         }},
        {QStringLiteral("N24"), [] { OpenUrl(QUrl(QLatin1String(Globals::WebSite))); }},
        {QStringLiteral("N25"),
         [] {
             // The subject carries the application title, so the mail opens as "<title> 技术支持".
             QUrl mail(QStringLiteral("mailto:") + QString::fromUtf16(Globals::SupportContact));
             QUrlQuery query;
             query.addQueryItem(QStringLiteral("subject"),
                                QStringLiteral("%1 技术支持").arg(Globals::AppTitle()));
             mail.setQuery(query);
             OpenUrl(mail);
         }},
    };

    QMenuBar *bar = menuBar();
    struct TMenuSpec
    {
        QMenu **menu;
        const char *name;
        const char16_t *title;
    };
    // Each spec writes its new menu into a member through the pointer, so miFile1 to miHelp1 are
    // set before any command is added.
    const TMenuSpec menus[] = {{&miFile1, "miFile1", u"文件(&F)"},
                               {&miTools1, "miTools1", u"工具(&T)"},
                               {&miDocs1, "miDocs1", u"文档(&D)"},
                               {&miHelp1, "miHelp1", u"帮助(&H)"}};
    QHash<QString, QMenu *> byName;
    for (const TMenuSpec &m : menus) {
        *m.menu = bar->addMenu(QString::fromUtf16(m.title));
        (*m.menu)->setObjectName(QLatin1String(m.name));
        byName.insert(QLatin1String(m.name), *m.menu);
    }
    for (const Commands::TCommand &c : Commands::SystemMenus()) {
        QMenu *menu = byName.value(QLatin1String(c.menu));
        // A row without a caption becomes a separator; its object name, when given, lets findChild
        // find it later.
        if (!c.caption) {
            QAction *line = menu->addSeparator();
            if (c.objectName)
                line->setObjectName(QLatin1String(c.objectName));
            continue;
        }
        const QString caption = QString::fromUtf16(c.caption);
        // A row with an operation is a module command; any other row takes the frame handler
        // stored under its object name.
        if (c.operation)
            addModuleCommand(menu, c.objectName, caption, QLatin1String(c.operation));
        else
            addCommand(menu, c.objectName, caption, frameCommands.value(QLatin1String(c.objectName)));
    }
    // Icons are set only after every action exists, since each is found by object name.
    for (const TCommandIcon &icon : commandIcons)
        if (QAction *action = findChild<QAction *>(QLatin1String(icon.objectName)))
            action->setIcon(CommandIcon(action->objectName()));
    // The members the rest of the frame and the tests use.
    const QList<std::pair<QAction **, const char *>> members{
        {&miCompany1, "miCompany1"}, {&N38, "N38"}, {&N36, "N36"},   {&N1111, "N1111"},
        {&N8, "N8"},                 {&N1, "N1"},   {&N4, "N4"},     {&N50, "N50"},
        {&N39, "N39"},               {&N5, "N5"},   {&N35, "N35"},   {&N40, "N40"},
        {&N9, "N9"},                 {&N6, "N6"},   {&N41, "N41"},   {&SQL1, "SQL1"},
        {&N16, "N16"},               {&N17, "N17"}, {&N19, "N19"},   {&miToolLine1, "miToolLine1"},
        {&N2, "N2"},                 {&N11, "N11"}, {&miTip1, "miTip1"}, {&N22, "N22"},
        {&N44, "N44"},               {&N45, "N45"}, {&N26, "N26"},   {&N24, "N24"},
        {&N25, "N25"},               {&N30, "N30"}};
    // A name without an action leaves its member null, and N11, N1111, miTip1, N26, N19,
    // miToolLine1 and N2 are used unchecked below, so the command table must hold each name.
    for (const auto &[member, name] : members)
        *member = findChild<QAction *>(QLatin1String(name));
    // The application context lets Ctrl+F1 work in any window, not only while the frame has focus.
    N11->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    N11->setShortcutContext(Qt::ApplicationShortcut);

    // Modules may register their openers after the frame exists.
    for (QMenu *menu : {miFile1, miTools1, miDocs1, miHelp1})
        connect(menu, &QMenu::aboutToShow, this, &TmainFrm::RefreshCommands);
    // Sets visibility once before any menu opens, since the documents menu's own title is on the
    // bar from the start.
    RefreshCommands();
}

void TmainFrm::RefreshCommands()
{
    const TMain *main = TMain::Instance();
    // Without a facade instance every module command is hidden.
    for (const auto &[action, operation] : std::as_const(m_moduleCommands))
        action->setVisible(main && main->IsRegistered(operation));
    // The operation log stays hidden, as it always was.
    N1111->setVisible(false);
    miTip1->setVisible(main && main->ShowTipOfDay);
    N26->setVisible(main && main->ShowFeedback);
    // The line before N19 follows N19's visibility, so no stray separator is left in the tools
    // menu.
    miToolLine1->setVisible(N19->isVisible());
    // The documents menu holds nothing but what its manager provides.
    miDocs1->menuAction()->setVisible(N2->isVisible());
}

void TmainFrm::MergeChildMenus()
{
    QMdiSubWindow *sub = MDIClient->currentSubWindow();
    const QList<QMenu *> menus = moduleMenusOf(sub ? sub->widget() : nullptr);
    // When the active window contributes the same menus as before, nothing changes, so switching
    // between windows of one module keeps the bar as it is.
    if (menus == MergedMenus())
        return;
    // QPointer turns null once a closed window's menus are deleted; only live ones are removed
    // from the bar.
    for (const QPointer<QMenu> &menu : std::as_const(m_merged))
        if (menu)
            menuBar()->removeAction(menu->menuAction());
    m_merged.clear();
    for (QMenu *menu : menus) {
        // Inserting each menu before the tools menu keeps their order: menus A and B give File, A,
        // B, Tools, Docs, Help.
        menuBar()->insertAction(miTools1->menuAction(), menu->menuAction());
        m_merged.append(menu);
    }
}

QList<QMenu *> TmainFrm::MergedMenus() const
{
    QList<QMenu *> menus;
    // Destroyed menus are dropped, so the comparison in MergeChildMenus sees only live ones.
    for (const QPointer<QMenu> &menu : m_merged)
        if (menu)
            menus << menu;
    return menus;
}

QStringList TmainFrm::NotepadCommand()
{
    // PLANTDESK_NOTEPAD, when set, overrides the search list.
    return desktopProgram("PLANTDESK_NOTEPAD", {"gnome-text-editor", "gedit", "kate", "mousepad",
                                                "xed", "pluma", "featherpad", "leafpad"});
}

QStringList TmainFrm::CalculatorCommand()
{
    // PLANTDESK_CALCULATOR, when set, overrides the search list.
    return desktopProgram("PLANTDESK_CALCULATOR", {"gnome-calculator", "kcalc", "galculator",
                                                   "qalculate-gtk", "mate-calc", "xcalc"});
}

void TmainFrm::startDesktopProgram(const QStringList &command, const QString &what)
{
    if (command.isEmpty()) {
        ShowInfo(QStringLiteral("系统中没有找到%1程序").arg(what));
        return;
    }
    // startDetached returns false when the program cannot be started; the message names the
    // program that was tried.
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        ShowInfo(QStringLiteral("%1程序无法启动: %2").arg(what, command.first()));
}

QIcon TmainFrm::CommandIcon(const QString &objectName)
{
    // Sources are tried in order: theme, own picture, style. For "N17" that is
    // accessories-calculator, then menu/calculator.svg. A name not in the table, or a row whose
    // sources all fail, gives a null icon.
    for (const TCommandIcon &icon : commandIcons) {
        if (objectName != QLatin1String(icon.objectName))
            continue;
        QIcon found;
        if (icon.themeName)
            found = themeIcon(QLatin1String(icon.themeName));
        if (found.isNull() && icon.own)
            found = QIcon(Paths::Resource(QStringLiteral("%1.svg").arg(QLatin1String(icon.own))));
        if (found.isNull() && icon.standard != QStyle::SP_CustomBase)
            found = QApplication::style()->standardIcon(icon.standard);
        return found;
    }
    return QIcon();
}

QString TmainFrm::DatabaseCaption(const QString &connectionString)
{
    const TConnectionParams params = TConnectionParams::Parse(connectionString);
    // For SQLite only the file's name is shown, without its folder.
    if (params.provider == QLatin1String("QSQLITE"))
        return QFileInfo(params.dataSource).fileName();
    QString host = params.dataSource.isEmpty() ? QStringLiteral("localhost") : params.dataSource;
    // The port is shown only when it differs from 5432: an empty data source with port 5433 and
    // database "assets" gives "localhost:5433/assets".
    if (params.port != 5432)
        host += QLatin1Char(':') + QString::number(params.port);
    return host + QLatin1Char('/') + params.database;
}

void TmainFrm::UpdateStatusBar()
{
    const TDatabase &db = TDatabase::Instance();
    const dzProj::TOperator &op = dzProj::CurrentOperator();
    QString who = op.LoginId;
    // The name is added only when it differs from the login, as in "admin (Admin User)".
    if (!op.Name.isEmpty() && op.Name != op.LoginId)
        who += QStringLiteral(" (%1)").arg(op.Name);
    m_operatorLabel->setText(who.isEmpty() ? QString() : QStringLiteral("操作员: %1").arg(who));
    const bool open = db.Connected();
    m_databaseLabel->setText(open ? QStringLiteral("数据库: %1").arg(DatabaseCaption(db.ConnectionString()))
                                  : QString());
    m_engineLabel->setText(!open ? QString()
                           : db.IsSQLite() ? QStringLiteral("SQLite 单机数据库")
                                           : QStringLiteral("PostgreSQL 网络数据库"));
    // A label with empty text is hidden, so a closed database shows only the operator.
    for (QLabel *label : {m_operatorLabel, m_databaseLabel, m_engineLabel})
        label->setVisible(!label->text().isEmpty());
}

bool TmainFrm::LoginStep()
{
    TMain *main = TMain::Instance();
    // A refused login returns false and leaves the open windows untouched; without a facade
    // instance no login is asked for.
    if (main && !main->Login(this))
        return false;
    UpdateStatusBar();
    CloseChildren();
    // A non-zero setting starts with the equipment list, zero or no setting with the desktop.
    const bool equipmentList = main && main->StartWindowSetting && main->StartWindowSetting() != 0;
    openBaseChild(equipmentList);
    return true;
}

void TmainFrm::openBaseChild(bool equipmentList)
{
    TMain *main = TMain::Instance();
    if (!main)
        return;
    // Until the equipment list exists, the desktop stands in for it.
    if (equipmentList && main->OpenAssetList) {
        main->OpenAssetList();
    } else if (main->OpenDesktop) {
        m_desktop = main->OpenDesktop();
    }
}

void TmainFrm::AfterShow()
{
    TMain *main = TMain::Instance();
    if (!main)
        return;
    // Runs after the window is shown: the company editor comes first, then the daily tip.
    if (main->CompanyInfoDue() && main->EditCompany)
        main->EditCompany(this);
    if (main->DailyTipPrompt && main->DailyTipPrompt() && main->ShowTipOfDay)
        main->ShowTipOfDay(this);
}

void TmainFrm::CloseChildren()
{
    for (QMdiSubWindow *sub : MDIClient->subWindowList()) {
        // The desktop's subwindow is deleted instead of closed, so it gets no close event; other
        // windows get close(), which they may refuse.
        if (m_desktop && (sub->widget() == m_desktop || sub == m_desktop))
            delete sub;
        else
            sub->close();
    }
    // Deleting the desktop's subwindow nulls m_desktop, so only a desktop outside the workspace is
    // deleted here.
    if (m_desktop) {
        // A desktop shown outside the workspace.
        delete m_desktop.data();
    }
}

void TmainFrm::SwitchDesktop()
{
    // Read before CloseChildren clears m_desktop: with the desktop shown the equipment list opens
    // next, otherwise the desktop.
    const bool desktopShown = !m_desktop.isNull();
    CloseChildren();
    openBaseChild(desktopShown);
}

void TmainFrm::showEvent(QShowEvent *event)
{
    // m_shown limits this setup to the first show, so a later show does not maximise again.
    if (!m_shown) {
        m_shown = true;
        // Without a window manager nothing maximises the window: fill the screen's work area
        // first so it covers the screen either way. The band of a title bar stays free above
        // it, so the window restored from maximised keeps its title bar on the screen.
        if (QScreen *where = screen())
            setGeometry(where->availableGeometry().adjusted(
                0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0));
        // Maximising after the geometry is set leaves that geometry to come back when the window
        // is restored.
        setWindowState(windowState() | Qt::WindowMaximized);
        QCoreApplication::setApplicationName(Globals::AppTitle());
        setWindowTitle(Globals::MainCaption());
    }
    QMainWindow::showEvent(event);
}

void TmainFrm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Shutdown runs only for an accepted close, and only once.
    if (!event->isAccepted() || m_shutDown)
        return;
    // Set before the prompts, so a close event during the feedback or backup step does not start
    // shutdown again.
    m_shutDown = true;
    CloseChildren();
    // The frame is hidden before the feedback and backup steps run.
    hide();
    // Each step runs even when the one before failed: the connection must be closed in the end.
    auto step = [this](const std::function<void()> &run) {
        try {
            run();
        } catch (...) {
            TApplication::HandleException(this, std::current_exception());
        }
    };
    TMain *main = TMain::Instance();
    if (main) {
        step([main] {
            if (main->FeedbackPrompt && main->FeedbackPrompt() && main->ShowFeedback)
                main->ShowFeedback(nullptr);
        });
        step([main] {
            if (main->RunScheduledBackup)
                main->RunScheduledBackup();
        });
    }
    // The connection is closed after both steps, even when they failed; ShutDown then tells its
    // listeners.
    TDatabase::Instance().SetConnected(false);
    Q_EMIT ShutDown();
}
