#pragma once
// The current operator: who is logged in, and the right checks every command runs before it does
// anything. The object is empty until a login succeeds.

#include <QString>
#include <functional>

namespace dzProj {

class TOperator
{
public:
    QString LoginId;
    QString Password; // the stored value: an Argon2id hash, or an older database's plain text
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;

    static constexpr char16_t SystemLoginId[] = u"sa";

    // Copies the operator with that login name; when there is none the object is left empty.
    void Load(const QString &loginId);
    void Clear();
    // True when an operator is loaded and the password matches. A plain text password of an
    // older database that matches is replaced by its hash in the table and here.
    bool CheckPassword(const QString &password);
    // Whether the operator holds the right; "sa" holds every right. No message.
    bool HasRight(int right) const;
    // HasRight; when refused, shows "对不起,您没有该功能的操作权限,请与管理员联系(n)." and,
    // with abort, ends the current command with the silent abort.
    bool CheckRight(int right, bool abort = true) const;
    // Ends the command (after its message) unless the operator is "sa".
    void RequireSa() const;
    bool IsSa() const;
    // Stores the hash of the password for this operator, and keeps it here.
    void SetPassword(const QString &password);

    // What the change-password dialog hands back: the current password typed and the new one.
    struct TPasswordChange
    {
        QString PrePasswd;
        QString NewPasswd;
    };
    // The change-password flow: runDialog shows the dialog (false on cancel); a wrong current
    // password or a failed store is reported and the dialog shown again. True when changed.
    bool ChangePassword(const std::function<bool(TPasswordChange &)> &runDialog);
};

// The process-wide current operator.
TOperator &CurrentOperator();

} // namespace dzProj
