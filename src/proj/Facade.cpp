#include "Facade.h"

#include "dzLib.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
TMain *s_instance = nullptr;

constexpr int CompanyInfoRight = 10000;
} // namespace

TMain::TMain(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("Main"));
    s_instance = this;
}

TMain::~TMain()
{
    if (s_instance == this)
        s_instance = nullptr;
}

TMain *TMain::Instance()
{
    return s_instance;
}

void TMain::InitAfterConnect()
{
    for (const auto *step : {&LoadCompany, &CreateOptions, &LoadFieldLabels, &LoadDepartments})
        if (*step)
            (*step)();
}

bool TMain::Login(QWidget *parent)
{
    // Until the operators module provides the login dialog, everyone is let in.
    if (!LoginDialog)
        return true;
    return LoginDialog(parent);
}

void TMain::SetWorkspace(QMdiArea *workspace)
{
    m_workspace = workspace;
}

QWidget *TMain::ShowChild(QWidget *window)
{
    if (!window)
        return nullptr;
    if (m_workspace) {
        QMdiSubWindow *sub = m_workspace->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        window->show();
    }
    return window;
}

bool TMain::CompanyNameMissing(const QString &name)
{
    return AnsiByteLength(name) <= 7;
}

bool TMain::CompanyInfoDue() const
{
    if (!HasRight || !HasRight(CompanyInfoRight))
        return false;
    return CompanyNameMissing(CompanyName ? CompanyName() : QString());
}

void TMain::Register(const QString &operation, TOpener opener)
{
    m_openers.insert(operation, std::move(opener));
}

bool TMain::IsRegistered(const QString &operation) const
{
    return m_openers.contains(operation);
}

bool TMain::Open(const QString &operation)
{
    const auto it = m_openers.constFind(operation);
    if (it == m_openers.constEnd() || !*it)
        return false;
    // A copy: the opener may register or replace openers while it runs.
    const TOpener opener = *it;
    opener();
    return true;
}
