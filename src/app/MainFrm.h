#pragma once
// The main window: the MDI frame that hosts the desktop or the equipment list and every module
// window, runs the login and re-login, and shuts the program down in order when it closes.

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMdiArea;

class TmainFrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TmainFrm(QWidget *parent = nullptr);
    ~TmainFrm() override;

    // The login step: the login dialog, then the base child window afresh. False when the login
    // was cancelled; nothing changes then.
    bool LoginStep();
    // After the main window shows: the company information when it is due, the tip of the day.
    void AfterShow();
    // Closes every child window; the desktop is released rather than closed.
    void CloseChildren();
    // Toggles the base child between the desktop and the equipment list.
    void SwitchDesktop();

    QWidget *Desktop() const { return m_desktop; }

    QMdiArea *MDIClient = nullptr;
    QAction *N40 = nullptr; // 重新登陆
    QAction *N6 = nullptr;  // 切换桌面
    QAction *N41 = nullptr; // 退出系统

Q_SIGNALS:
    // The shutdown has run: the program may end.
    void ShutDown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openBaseChild(bool equipmentList);
    void createMenus();

    QPointer<QWidget> m_desktop;
    bool m_shown = false;
    bool m_shutDown = false;
};
