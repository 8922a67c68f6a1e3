#pragma once
// The operator editor "操作员属性": login name, person, contact, remarks, password (typed twice)
// and the rights as a check list in catalogue order. A stored password is never shown: for an
// existing operator the password edits start empty, and leaving them empty keeps the password.

#include "aDlg.h"

#include <optional>

class QListWidget;
class QListWidgetItem;
class TdzEdit;

class TOperatorEditorFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TOperatorEditorFrm(QWidget *parent = nullptr);
    ~TOperatorEditorFrm() override;

    // Appends one right to the check list.
    void AddRight(const QString &caption, int number);
    int RightCount() const;
    // Clears every edit and check, for a new operator.
    void Reset();

    QString UserId() const;
    // A non-empty name marks an existing operator: its login name cannot be changed.
    void SetUserId(const QString &loginId);
    // The typed password (both edits agree once OK has passed).
    QString Passwd() const;
    void SetPasswd(const QString &password);
    // The password to store: for a new operator always the typed one (which may be empty); for an
    // existing one nothing when both edits were left empty.
    std::optional<QString> NewPassword() const;
    // The ticked rights, each ",n,", in list order.
    QString Rights() const;
    // Ticks exactly the rights that the text grants.
    void SetRights(const QString &rights);
    QString EmpName() const;
    void SetEmpName(const QString &name);
    QString EmpTel() const;
    void SetEmpTel(const QString &contact);
    QString EmpNote() const;
    void SetEmpNote(const QString &note);

    TdzEdit *edtUserId1;        // 登陆名
    TdzEdit *edtName1;          // 姓名
    TdzEdit *edtContact1;       // 联系方式
    TdzEdit *edtNote1;          // 备注
    TdzEdit *edtPassword1;      // 密码
    TdzEdit *edtPassword2;      // 验证密码
    QListWidget *CheckListBox1; // 权限

protected:
    bool Validate() override;

private:
    static constexpr int NumberRole = Qt::UserRole + 1;
};
