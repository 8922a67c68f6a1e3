#pragma once
// The operator editor "操作员属性": login name, person, contact, remarks, password (typed twice)
// and the rights as a check list in catalogue order. A stored password is never shown: for an
// existing operator the password edits start empty, and leaving them empty keeps the password.

#include "FieldDesc.h"
#include "aDlg.h"

#include <optional>

class QListWidget;
class QListWidgetItem;
class TRecordBuffer;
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
    // Shows an operator: with a login name an existing one, whose login name cannot be changed
    // and whose password edits start empty; without one a new operator.
    void Load(const TRecord &record);
    // Login name, person, contact, note and the ticked rights, as typed.
    TRecord Record();

    // The typed password (both edits agree once OK has passed).
    QString Passwd() const;
    // The password to store: for a new operator always the typed one (which may be empty); for an
    // existing one nothing when both edits were left empty.
    std::optional<QString> NewPassword() const;
    // The ticked rights, each ",n,", in list order.
    QString Rights() const;
    // Ticks exactly the rights that the text grants.
    void SetRights(const QString &rights);

    // The record the edits are bound to.
    TRecordBuffer *Operator;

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
