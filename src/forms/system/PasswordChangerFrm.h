#pragma once
// The change-password dialog "更改密码" and the flow that uses it: the current operator confirms
// the current password and types the new one twice.

#include "aDlg.h"

#include <functional>

class TdzEdit;

class TPasswordChangerFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TPasswordChangerFrm(QWidget *parent = nullptr);
    ~TPasswordChangerFrm() override;

    QString UserId() const;
    void SetUserId(const QString &loginId);
    QString PrePasswd() const;
    QString NewPasswd() const;

    // Changes the current operator's password: the dialog shows until the current password is
    // right and the new one stored, or until it is cancelled. True when the password was changed.
    static bool Execute(QWidget *parent = nullptr);

    TdzEdit *edtUserId1;      // 当前用户
    TdzEdit *edtPrePassword1; // 当前密码
    TdzEdit *edtNewPassword1; // 新密码
    TdzEdit *edtNewPassword2; // 新密码验证

protected:
    bool Validate() override;
};
