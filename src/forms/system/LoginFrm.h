#pragma once
// The login dialog "登陆": the operator's name (any name may be typed; the list offers every
// operator but "sa") and password. OK succeeds only for a known name with its password; then the
// process-wide current operator is that operator and the name is remembered for the next start.
// A wrong name or password keeps the dialog open without a message.

#include "aDlg.h"

class QLabel;
class TdzComboBox;
class TdzEdit;

class TLoginFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TLoginFrm(QWidget *parent = nullptr);
    ~TLoginFrm() override;

    // Shows the dialog; true when an operator logged in.
    static bool Execute(QWidget *parent = nullptr);

    QLabel *lblTitle1;
    TdzComboBox *cbbUserId1; // 用户名(&U)
    TdzEdit *edtPassword1;   // 密码(&P)

protected:
    bool Validate() override;
};
