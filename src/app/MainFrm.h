#pragma once
// The main window: the MDI frame that hosts the desktop or the equipment list and every module
// window, carries the system menus, runs the login and re-login, and shuts the program down in
// order when it closes.
//
// Module menus: a child window offers menus to the frame by creating them as its direct QMenu
// children with the dynamic property "GroupIndex" set to 1 (ModuleMenuGroup). While that child is
// the workspace's current window, its menus stand between "文件(&F)" and "工具(&T)".
//
// A system command whose window comes from a module shows only while the facade has that
// module's opener registered, so no menu item is ever offered without a window behind it.

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

class TmainFrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TmainFrm(QWidget *parent = nullptr);
    ~TmainFrm() override;

    static constexpr char GroupIndexProperty[] = "GroupIndex";
    static constexpr int ModuleMenuGroup = 1;

    // The login step: the login dialog, then the base child window afresh. False when the login
    // was cancelled; nothing changes then.
    bool LoginStep();
    // After the main window shows: the company information when it is due, the tip of the day.
    void AfterShow();
    // Closes every child window; the desktop is released rather than closed.
    void CloseChildren();
    // Toggles the base child between the desktop and the equipment list.
    void SwitchDesktop();
    // Shows the module commands whose openers are registered now, hides the others.
    void RefreshCommands();
    // Puts the current child's module menus between the file and the tools menu.
    void MergeChildMenus();
    // The module menus merged into the menu bar now.
    QList<QMenu *> MergedMenus() const;

    // The desktop's text editor and calculator: the command named by the environment setting
    // when there is one, else the first common one found on the search path; empty when none.
    static QStringList NotepadCommand();
    static QStringList CalculatorCommand();

    QWidget *Desktop() const { return m_desktop; }

    // The status bar: who is logged in, which database is open and on which engine. Refreshed
    // after every login; the connection string itself is never shown.
    void UpdateStatusBar();
    // The database as the status bar names it: the SQLite file's name, or host/database.
    static QString DatabaseCaption(const QString &connectionString);
    // The icon of a menu command, by its object name: the desktop theme's icon where one fits,
    // else our own; a null icon for a command that has none.
    static QIcon CommandIcon(const QString &objectName);

    QMdiArea *MDIClient = nullptr;

    QMenu *miFile1 = nullptr; // 文件(&F)
    QAction *miCompany1 = nullptr;
    QAction *N38 = nullptr;
    QAction *N36 = nullptr;
    QAction *N1111 = nullptr;
    QAction *N8 = nullptr;
    QAction *N1 = nullptr;
    QAction *N4 = nullptr;
    QAction *N50 = nullptr;
    QAction *N39 = nullptr;
    QAction *N5 = nullptr;
    QAction *N35 = nullptr;
    QAction *N40 = nullptr; // 重新登陆
    QAction *N9 = nullptr;
    QAction *N6 = nullptr;  // 切换桌面
    QAction *N41 = nullptr; // 退出系统

    QMenu *miTools1 = nullptr; // 工具(&T)
    QAction *SQL1 = nullptr;
    QAction *N16 = nullptr; // 记事本
    QAction *N17 = nullptr; // 计算器
    QAction *N19 = nullptr;
    QAction *miToolLine1 = nullptr;

    QMenu *miDocs1 = nullptr; // 文档(&D)
    QAction *N2 = nullptr;

    QMenu *miHelp1 = nullptr; // 帮助(&H)
    QAction *N11 = nullptr;
    QAction *miTip1 = nullptr;
    QAction *N22 = nullptr;
    QAction *N44 = nullptr;
    QAction *N45 = nullptr;
    QAction *N26 = nullptr;
    QAction *N24 = nullptr;
    QAction *N25 = nullptr;
    QAction *N30 = nullptr;

Q_SIGNALS:
    // The shutdown has run: the program may end.
    void ShutDown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openBaseChild(bool equipmentList);
    void createMenus();
    // A menu command: runs the handler, any exception going to the application-wide handler.
    QAction *addCommand(QMenu *menu, const char *name, const QString &text,
                        std::function<void()> handler);
    // A command that opens a module's window through the facade (which checks the right the
    // command table gives it), shown only while the opener is registered.
    QAction *addModuleCommand(QMenu *menu, const char *name, const QString &text,
                              const QString &operation);
    void startDesktopProgram(const QStringList &command, const QString &what);

    QPointer<QWidget> m_desktop;
    QLabel *m_operatorLabel = nullptr;
    QLabel *m_databaseLabel = nullptr;
    QLabel *m_engineLabel = nullptr;
    QList<QPair<QAction *, QString>> m_moduleCommands;
    QList<QPointer<QMenu>> m_merged;
    bool m_shown = false;
    bool m_shutDown = false;
};
