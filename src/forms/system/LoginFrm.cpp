/*
 * Logs an operator in. The constructor offers the known login ids, fills in the last id used and
 * puts focus on the password. Validate loads the named operator into a local candidate and checks
 * the password. Only on success is the candidate copied into the process-wide current operator and
 * the name stored for the next start.
 */
#include "LoginFrm.h"

#include "Prompts.h"

#include "DBConfig.h"
#include "Globals.h"
#include "Layout.h"
#include "OperatorSet.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "dzProj.h"

#include <QLabel>
#include <QPushButton>

TLoginFrm::TLoginFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));
    // No title-bar buttons: the dialog is left with its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetPosition(poScreenCenter);

    lblTitle1 = new QLabel(Globals::AppTitle());
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont big = lblTitle1->font();
    big.setPixelSize(22);
    big.setBold(true);
    lblTitle1->setFont(big);

    cbbUserId1 = new TdzComboBox;
    cbbUserId1->setObjectName(QStringLiteral("cbbUserId1"));
    cbbUserId1->setEditable(true);
    cbbUserId1->setMinimumWidth(200);
    cbbUserId1->SetItems(TOperatorSet::QueryLoginIds());
    const QString last = TConfiger::ReadLastLoginId();
    // With no remembered name the field starts as "sa".
    cbbUserId1->SetText(last.isEmpty() ? QStringLiteral("sa") : last);

    edtPassword1 = new TdzEdit;
    edtPassword1->setObjectName(QStringLiteral("edtPassword1"));
    edtPassword1->setEchoMode(QLineEdit::Password);
    // Enter in the password presses OK instead of moving on.
    edtPassword1->SetTabOnEnter(false);
    // Enter in the password clicks OK.
    connect(edtPassword1, &QLineEdit::returnPressed, OkBtn1, &QPushButton::click);

    using namespace Layouting;
    Column{
        lblTitle1,
        sp(8),
        QStringLiteral("请输入您的用户名和密码:"),
        Form{field(QStringLiteral("用户名(&U)"), cbbUserId1), br,
             field(QStringLiteral("密码(&P)"), edtPassword1)},
    }
        .attachTo(this);
    // The name is usually filled in already, so typing starts in the password.
    edtPassword1->setFocus();
}

TLoginFrm::~TLoginFrm() = default;

bool TLoginFrm::Execute(QWidget *parent)
{
    TLoginFrm dialog(parent);
    return Prompts().Run(dialog) == QDialog::Accepted;
}

bool TLoginFrm::Validate()
{
    const QString loginId = cbbUserId1->Text();
    dzProj::TOperator candidate;
    candidate.Load(loginId);
    // The candidate is checked before anything global changes, so a failed attempt leaves the
    // current operator and the remembered name as they were.
    if (!candidate.CheckPassword(edtPassword1->text())) {
        edtPassword1->setFocus();
        // Selecting the typed password lets the next attempt overwrite it.
        edtPassword1->selectAll();
        return false;
    }
    dzProj::CurrentOperator() = candidate;
    TConfiger::WriteLastLoginId(loginId);
    return true;
}
