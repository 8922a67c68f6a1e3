#include "MainFrm.h"

#include "Application.h"
#include "Database.h"
#include "Facade.h"
#include "Globals.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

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

    if (TMain *main = TMain::Instance())
        main->SetWorkspace(MDIClient);
}

TmainFrm::~TmainFrm()
{
    TMain *main = TMain::Instance();
    if (main && main->Workspace() == MDIClient)
        main->SetWorkspace(nullptr);
}

void TmainFrm::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("miFile1"));
    N40 = file->addAction(QStringLiteral("重新登陆"), this, [this] { LoginStep(); });
    N40->setObjectName(QStringLiteral("N40"));
    N6 = file->addAction(QStringLiteral("切换桌面"), this, [this] { SwitchDesktop(); });
    N6->setObjectName(QStringLiteral("N6"));
    file->addSeparator();
    N41 = file->addAction(QStringLiteral("退出系统"), this, [this] { close(); });
    N41->setObjectName(QStringLiteral("N41"));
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
