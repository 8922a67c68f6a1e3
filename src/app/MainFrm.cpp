#include "MainFrm.h"

#include "Application.h"
#include "Database.h"
#include "Facade.h"
#include "Globals.h"
#include "HelpFrm.h"
#include "Paths.h"
#include "Rights.h"
#include "dzLib.h"
#include "dzProj.h"

#include <QAction>
#include <QCloseEvent>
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
// The command is for "sa" alone rather than for a numbered right.
constexpr int SaOnly = -2;
constexpr char WebSite[] = "https://www.plantdesk.example/";

// The facade's opener names of the system commands whose windows the modules provide.
const QString OpCompany = QStringLiteral("EditCompany");
const QString OpOperators = QStringLiteral("OpenOperators");
const QString OpCodeRights = QStringLiteral("OpenCodeRights");
const QString OpOperationLog = QStringLiteral("OpenOperationLog");
const QString OpLabels = QStringLiteral("OpenLabels");
const QString OpPickLists = QStringLiteral("OpenPickLists");
const QString OpOptions = QStringLiteral("OpenOptions");
const QString OpDepartments = QStringLiteral("OpenDepartments");
const QString OpDataClear = QStringLiteral("OpenDataClear");
const QString OpUpgrade = QStringLiteral("OpenUpgrade");
const QString OpBackup = QStringLiteral("OpenBackup");
const QString OpChangePassword = QStringLiteral("ChangePassword");
const QString OpSqlTool = QStringLiteral("OpenSqlTool");
const QString OpToolbox = QStringLiteral("OpenToolbox");
const QString OpDocuments = QStringLiteral("OpenDocuments");
const QString OpAbout = QStringLiteral("OpenAbout");

// The setting's command when it names one, else the first candidate on the search path.
QStringList desktopProgram(const char *setting, std::initializer_list<const char *> candidates)
{
    const QString named = qEnvironmentVariable(setting).trimmed();
    if (!named.isEmpty())
        return QProcess::splitCommand(named);
    for (const char *candidate : candidates) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(candidate));
        if (!found.isEmpty())
            return {found};
    }
    return {};
}

void openResourceFile(const QString &name)
{
    const QString path = Paths::Resource(name);
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("没有找到文件 %1").arg(name));
        return;
    }
    OpenUrl(QUrl::fromLocalFile(path));
}

QList<QMenu *> moduleMenusOf(QWidget *child)
{
    QList<QMenu *> menus;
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
    resize(1024, 700);

    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIClient);
    createMenus();
    connect(MDIClient, &QMdiArea::subWindowActivated, this, [this] { MergeChildMenus(); });

    if (TMain *main = TMain::Instance())
        main->SetWorkspace(MDIClient);
}

TmainFrm::~TmainFrm()
{
    // The workspace deactivates its windows while the frame is torn down: no merging then.
    MDIClient->disconnect(this);
    TMain *main = TMain::Instance();
    if (main && main->Workspace() == MDIClient)
        main->SetWorkspace(nullptr);
}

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

QAction *TmainFrm::addModuleCommand(QMenu *menu, const char *name, const QString &text,
                                    const QString &operation, int right)
{
    QAction *action = addCommand(menu, name, text, [operation, right] {
        const dzProj::TOperator &op = dzProj::CurrentOperator();
        if (right == SaOnly)
            op.RequireSa();
        else if (right != TMain::NoRight)
            op.CheckRight(right);
        if (TMain *main = TMain::Instance())
            main->Open(operation);
    });
    m_moduleCommands.append({action, operation});
    return action;
}

void TmainFrm::createMenus()
{
    QMenuBar *bar = menuBar();

    miFile1 = bar->addMenu(QStringLiteral("文件(&F)"));
    miFile1->setObjectName(QStringLiteral("miFile1"));
    miCompany1 = addModuleCommand(miFile1, "miCompany1", QStringLiteral("公司信息"), OpCompany,
                                  Rights::CompanyInfo);
    N38 = addModuleCommand(miFile1, "N38", QStringLiteral("操作员及权限"), OpOperators,
                           Rights::OperatorAdmin);
    N36 = addModuleCommand(miFile1, "N36", QStringLiteral("设备权限控制设置"), OpCodeRights,
                           Rights::EquipmentCodeRight);
    N1111 = addModuleCommand(miFile1, "N1111", QStringLiteral("操作日志"), OpOperationLog,
                             TMain::NoRight);
    miFile1->addSeparator();
    // The label and pick-list windows check right 1 themselves.
    N8 = addModuleCommand(miFile1, "N8", QStringLiteral("标签定义"), OpLabels, TMain::NoRight);
    N1 = addModuleCommand(miFile1, "N1", QStringLiteral("下拉选项"), OpPickLists, TMain::NoRight);
    N4 = addModuleCommand(miFile1, "N4", QStringLiteral("其他选项"), OpOptions, TMain::NoRight);
    N50 =
        addModuleCommand(miFile1, "N50", QStringLiteral("部门设置"), OpDepartments, TMain::NoRight);
    miFile1->addSeparator();
    N39 = addModuleCommand(miFile1, "N39", QStringLiteral("初始化数据..."), OpDataClear,
                           Rights::ClearData);
    N5 = addModuleCommand(miFile1, "N5", QStringLiteral("从旧版本升级..."), OpUpgrade, SaOnly);
    N35 = addModuleCommand(miFile1, "N35", QStringLiteral("自动备份与恢复"), OpBackup,
                           Rights::Backup);
    miFile1->addSeparator();
    N40 = addCommand(miFile1, "N40", QStringLiteral("重新登陆"), [this] { LoginStep(); });
    N9 = addModuleCommand(miFile1, "N9", QStringLiteral("更改我的登陆密码"), OpChangePassword,
                          TMain::NoRight);
    N6 = addCommand(miFile1, "N6", QStringLiteral("切换桌面"), [this] { SwitchDesktop(); });
    miFile1->addSeparator();
    N41 = addCommand(miFile1, "N41", QStringLiteral("退出系统"), [this] { close(); });

    miTools1 = bar->addMenu(QStringLiteral("工具(&T)"));
    miTools1->setObjectName(QStringLiteral("miTools1"));
    SQL1 = addModuleCommand(miTools1, "SQL1", QStringLiteral("SQL工具"), OpSqlTool, TMain::NoRight);
    miTools1->addSeparator();
    N16 = addCommand(miTools1, "N16", QStringLiteral("记事本"),
                     [this] { startDesktopProgram(NotepadCommand(), QStringLiteral("记事本")); });
    N17 = addCommand(miTools1, "N17", QStringLiteral("计算器"), [this] {
        startDesktopProgram(CalculatorCommand(), QStringLiteral("计算器"));
    });
    miTools1->addSeparator();
    N19 = addModuleCommand(miTools1, "N19", QStringLiteral("我的工具箱..."), OpToolbox,
                           TMain::NoRight);
    // The tool links follow this separator.
    miToolLine1 = miTools1->addSeparator();
    miToolLine1->setObjectName(QStringLiteral("miToolLine1"));

    miDocs1 = bar->addMenu(QStringLiteral("文档(&D)"));
    miDocs1->setObjectName(QStringLiteral("miDocs1"));
    N2 = addModuleCommand(miDocs1, "N2", QStringLiteral("文档管理..."), OpDocuments,
                          Rights::Documents);
    miDocs1->addSeparator();

    miHelp1 = bar->addMenu(QStringLiteral("帮助(&H)"));
    miHelp1->setObjectName(QStringLiteral("miHelp1"));
    N11 = addCommand(miHelp1, "N11", QStringLiteral("帮助文件"),
                     [] { THelpFrm::ShowTopic(QString()); });
    N11->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    N11->setShortcutContext(Qt::ApplicationShortcut);
    miTip1 = addCommand(miHelp1, "miTip1", QStringLiteral("每日一贴"), [this] {
        if (TMain *main = TMain::Instance(); main && main->ShowTipOfDay)
            main->ShowTipOfDay(this);
    });
    N22 = addCommand(miHelp1, "N22", QStringLiteral("常见问题"),
                     [] { THelpFrm::ShowTopic(QStringLiteral("faq")); });
    miHelp1->addSeparator();
    N44 = addCommand(miHelp1, "N44", QStringLiteral("自述文件"),
                     [] { openResourceFile(QStringLiteral("readme.txt")); });
    N45 = addCommand(miHelp1, "N45", QStringLiteral("最新功能"),
                     [] { openResourceFile(QStringLiteral("whatsnew.txt")); });
    miHelp1->addSeparator();
    N26 = addCommand(miHelp1, "N26", QStringLiteral("在线反馈"), [this] {
        if (TMain *main = TMain::Instance(); main && main->ShowFeedback)
            main->ShowFeedback(this);
    });
    N24 = addCommand(miHelp1, "N24", QStringLiteral("浏览官方网站"),
                     [] { OpenUrl(QUrl(QLatin1String(WebSite))); });
    N25 = addCommand(miHelp1, "N25", QStringLiteral("发送电子邮件给作者"), [] {
        QUrl mail(QStringLiteral("mailto:") + QString::fromUtf16(Globals::SupportContact));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"),
                           QStringLiteral("%1 技术支持").arg(Globals::AppTitle()));
        mail.setQuery(query);
        OpenUrl(mail);
    });
    miHelp1->addSeparator();
    N30 = addModuleCommand(miHelp1, "N30", QStringLiteral("关于..."), OpAbout, TMain::NoRight);

    // Modules may register their openers after the frame exists.
    for (QMenu *menu : {miFile1, miTools1, miDocs1, miHelp1})
        connect(menu, &QMenu::aboutToShow, this, &TmainFrm::RefreshCommands);
    RefreshCommands();
}

void TmainFrm::RefreshCommands()
{
    const TMain *main = TMain::Instance();
    for (const auto &[action, operation] : std::as_const(m_moduleCommands))
        action->setVisible(main && main->IsRegistered(operation));
    // The operation log stays hidden, as it always was.
    N1111->setVisible(false);
    miTip1->setVisible(main && main->ShowTipOfDay);
    N26->setVisible(main && main->ShowFeedback);
    miToolLine1->setVisible(N19->isVisible());
    // The documents menu holds nothing but what its manager provides.
    miDocs1->menuAction()->setVisible(N2->isVisible());
}

void TmainFrm::MergeChildMenus()
{
    QMdiSubWindow *sub = MDIClient->currentSubWindow();
    const QList<QMenu *> menus = moduleMenusOf(sub ? sub->widget() : nullptr);
    if (menus == MergedMenus())
        return;
    for (const QPointer<QMenu> &menu : std::as_const(m_merged))
        if (menu)
            menuBar()->removeAction(menu->menuAction());
    m_merged.clear();
    for (QMenu *menu : menus) {
        menuBar()->insertAction(miTools1->menuAction(), menu->menuAction());
        m_merged.append(menu);
    }
}

QList<QMenu *> TmainFrm::MergedMenus() const
{
    QList<QMenu *> menus;
    for (const QPointer<QMenu> &menu : m_merged)
        if (menu)
            menus << menu;
    return menus;
}

QStringList TmainFrm::NotepadCommand()
{
    return desktopProgram("PLANTDESK_NOTEPAD", {"gnome-text-editor", "gedit", "kate", "mousepad",
                                                "xed", "pluma", "featherpad", "leafpad"});
}

QStringList TmainFrm::CalculatorCommand()
{
    return desktopProgram("PLANTDESK_CALCULATOR", {"gnome-calculator", "kcalc", "galculator",
                                                   "qalculate-gtk", "mate-calc", "xcalc"});
}

void TmainFrm::startDesktopProgram(const QStringList &command, const QString &what)
{
    if (command.isEmpty()) {
        ShowInfo(QStringLiteral("系统中没有找到%1程序").arg(what));
        return;
    }
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        ShowInfo(QStringLiteral("%1程序无法启动: %2").arg(what, command.first()));
}

bool TmainFrm::LoginStep()
{
    TMain *main = TMain::Instance();
    if (main && !main->Login(this))
        return false;
    CloseChildren();
    const bool equipmentList = main && main->StartWindowSetting && main->StartWindowSetting() != 0;
    openBaseChild(equipmentList);
    return true;
}

void TmainFrm::openBaseChild(bool equipmentList)
{
    TMain *main = TMain::Instance();
    if (!main)
        return;
    if (equipmentList) {
        if (main->OpenAssetList)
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
    if (main->CompanyInfoDue() && main->EditCompany)
        main->EditCompany(this);
    if (main->DailyTipPrompt && main->DailyTipPrompt() && main->ShowTipOfDay)
        main->ShowTipOfDay(this);
}

void TmainFrm::CloseChildren()
{
    for (QMdiSubWindow *sub : MDIClient->subWindowList()) {
        if (m_desktop && (sub->widget() == m_desktop || sub == m_desktop))
            delete sub;
        else
            sub->close();
    }
    if (m_desktop) {
        // A desktop shown outside the workspace.
        delete m_desktop.data();
    }
}

void TmainFrm::SwitchDesktop()
{
    const bool desktopShown = !m_desktop.isNull();
    CloseChildren();
    openBaseChild(desktopShown);
}

void TmainFrm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        // Without a window manager nothing maximises the window: fill the screen's work area
        // first so it covers the screen either way. The band of a title bar stays free above
        // it, so the window restored from maximised keeps its title bar on the screen.
        if (QScreen *where = screen())
            setGeometry(where->availableGeometry().adjusted(
                0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0));
        setWindowState(windowState() | Qt::WindowMaximized);
        QCoreApplication::setApplicationName(Globals::AppTitle());
        setWindowTitle(Globals::MainCaption());
    }
    QMainWindow::showEvent(event);
}

void TmainFrm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted() || m_shutDown)
        return;
    m_shutDown = true;
    CloseChildren();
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
    TDatabase::Instance().SetConnected(false);
    Q_EMIT ShutDown();
}
