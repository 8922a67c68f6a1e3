/*
 * Builds the change-password dialog and runs the change flow for the current operator. The
 * constructor lays out a read-only login field and three masked edits. Validate keeps the dialog
 * open while the two new-password edits differ. Execute hands ChangePassword a callback that shows
 * the dialog through the prompts service and fills the change record, and the callback is written
 * to be called again after a refusal. One dialog instance lives for the whole flow, so its fields
 * carry over between rounds.
 */
#include "PasswordChangerFrm.h"

#include "Layout.h"
#include "Prompts.h"
#include "dzEdit.h"
#include "dzProj.h"

#include <utility>

namespace {
TdzEdit *passwordEdit(const char *name)
{
    auto *edit = new TdzEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(180);
    return edit;
}
} // namespace

TPasswordChangerFrm::TPasswordChangerFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PasswordChangerFrm"));
    setWindowTitle(QStringLiteral("更改密码"));

    edtUserId1 = new TdzEdit;
    edtUserId1->setObjectName(QStringLiteral("edtUserId1"));
    // The field only displays the id set by SetUserId, and UserId reads that id back.
    edtUserId1->setEnabled(false);
    edtPrePassword1 = passwordEdit("edtPrePassword1");
    edtNewPassword1 = passwordEdit("edtNewPassword1");
    edtNewPassword2 = passwordEdit("edtNewPassword2");

    using namespace Layouting;
    Form{
        field(QStringLiteral("当前用户"), edtUserId1),        br,
        field(QStringLiteral("当前密码"), edtPrePassword1),   br,
        field(QStringLiteral("新密码"), edtNewPassword1),     br,
        field(QStringLiteral("新密码验证"), edtNewPassword2),
    }
        .attachTo(this);
    // Focus starts on the current-password edit, the first field the user must fill.
    edtPrePassword1->setFocus();
}

TPasswordChangerFrm::~TPasswordChangerFrm() = default;

QString TPasswordChangerFrm::UserId() const
{
    return edtUserId1->text();
}

void TPasswordChangerFrm::SetUserId(const QString &loginId)
{
    edtUserId1->setText(loginId);
}

QString TPasswordChangerFrm::PrePasswd() const
{
    return edtPrePassword1->text();
}

QString TPasswordChangerFrm::NewPasswd() const
{
    return edtNewPassword1->text();
}

bool TPasswordChangerFrm::Validate()
{
    // The texts are compared as typed, so two empty new-password edits count as equal and pass.
    if (edtNewPassword1->text() == edtNewPassword2->text())
        return true;
    Prompts().Message(TPromptKind::Information, QString(),
                      QStringLiteral("两次输入的新密码不一样,请确认并重新输入."), QMessageBox::Ok,
                      QMessageBox::Ok);
    // Both new-password edits are emptied and focus returns to the first, so the pair is typed
    // again from scratch; the current password is kept.
    edtNewPassword1->clear();
    edtNewPassword2->clear();
    edtNewPassword1->setFocus();
    return false;
}

bool TPasswordChangerFrm::Execute(QWidget *parent)
{
    dzProj::TOperator &op = dzProj::CurrentOperator();
    TPasswordChangerFrm dialog(parent);
    dialog.SetUserId(op.LoginId);
    bool again = false;
    // The result is whatever ChangePassword returns; the callback's false on cancel is how the
    // user leaves the retry loop.
    return op.ChangePassword([&](dzProj::TOperator::TPasswordChange &change) {
        // After a refusal the dialog comes back for the current password to be typed again.
        if (std::exchange(again, true)) {
            dialog.edtPrePassword1->clear();
            dialog.edtPrePassword1->setFocus();
        }
        // Any result other than Accepted, such as cancel or closing the window, makes the callback
        // return false without touching the change record.
        const int result = Prompts().Run(dialog);
        if (result != QDialog::Accepted)
            return false;
        change.PrePasswd = dialog.PrePasswd();
        change.NewPasswd = dialog.NewPasswd();
        return true;
    });
}
