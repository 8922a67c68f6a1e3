/*
 * Implements the current operator. Load fills it from table operator by LoginId, CheckPassword
 * verifies the password and may replace the stored value, and the right checks read the Rights
 * text, with "sa" passing every check. CurrentOperator hands out one static TOperator for the
 * whole process. SetPassword updates both the table and the in-memory Password, so later checks in
 * the session compare against the new hash.
 */
#include "dzProj.h"

#include "Database.h"
#include "Passwords.h"
#include "Rights.h"
#include "dzLib.h"

namespace dzProj {

void TOperator::Load(const QString &loginId)
{
    // Cleared first, so a missing or duplicated login leaves every field empty rather than showing
    // an earlier operator's values.
    Clear();
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select LoginId,Password,Name,Contact,Note,Rights from operator "
                       "where LoginId=:LoginId"));
    q->Bind(QStringLiteral("LoginId"), loginId);
    q->Exec();
    QStringList values;
    int rows = 0;
    // At most two rows are read. A second row only proves the login is duplicated; rows then
    // becomes 2 and nothing is copied.
    while (q->Next()) {
        if (++rows > 1)
            break;
        // The six columns are read in select order. NULL becomes an empty QString, so values[0..5]
        // line up with the fields below.
        for (int i = 0; i < 6; ++i)
            values << (q->IsNull(i) ? QString() : q->Value(i).toString());
    }
    if (rows != 1)
        return;
    LoginId = values[0];
    Password = values[1];
    Name = values[2];
    Contact = values[3];
    Note = values[4];
    Rights = values[5];
}

void TOperator::Clear()
{
    *this = TOperator();
}

bool TOperator::CheckPassword(const QString &password)
{
    // An empty LoginId means no operator is loaded. Without this check, an empty plain Password
    // would accept an empty typed password.
    if (LoginId.isEmpty() || !Passwords::Matches(Password, password))
        return false;
    // A plain text of an older database, or a hash made with other limits, is replaced by a
    // hash made as the program makes them now; a database opened to look at keeps what it holds
    // until it is opened for writing.
    if (Passwords::NeedsRehash(Password) && !TDatabase::Instance().ReadOnly())
        SetPassword(password);
    return true;
}

bool TOperator::HasRight(int right) const
{
    // The leading :: reaches the namespace, because the member Rights hides it.
    return IsSa() || ::Rights::Contains(Rights, right);
}

bool TOperator::CheckRight(int right, bool abort) const
{
    if (HasRight(right))
        return true;
    ShowInfo(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(right));
    // With abort false, the caller gets false after the message and decides itself what to do.
    if (abort)
        Abort();
    return false;
}

void TOperator::RequireSa() const
{
    if (IsSa())
        return;
    ShowInfo(QStringLiteral("只有系统用户(sa)才能执行此操作."));
    Abort();
}

bool TOperator::IsSa() const
{
    // An exact, case-sensitive comparison with "sa".
    return LoginId == QStringView(SystemLoginId);
}

void TOperator::SetPassword(const QString &password)
{
    // The hash is computed before the update, so an EError from hashing leaves both the table and
    // the member unchanged.
    const QString hash = Passwords::Hash(password);
    TDatabase::Instance().ExecSQL(
        QStringLiteral("update operator set Password=:Password where LoginId=:LoginId"),
        {DBParam(QStringLiteral("Password"), hash), DBParam(QStringLiteral("LoginId"), LoginId)});
    Password = hash;
}

bool TOperator::ChangePassword(const std::function<bool(TPasswordChange &)> &runDialog)
{
    TPasswordChange change;
    for (;;) {
        if (!runDialog(change))
            return false;
        // Checked against the in-memory Password, which SetPassword keeps current after each
        // change.
        if (!Passwords::Matches(Password, change.PrePasswd)) {
            ShowInfo(QStringLiteral("当前密码验证失败,请确认并重新输入."));
            continue;
        }
        // change is declared outside the loop, so after a reported error the dialog reopens with
        // what the user had typed.
        try {
            SetPassword(change.NewPasswd);
        } catch (const EError &e) {
            ShowInfo(e.Message());
            continue;
        }
        ShowInfo(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
        return true;
    }
}

TOperator &CurrentOperator()
{
    // A function-local static, built on the first call and kept until the program exits.
    static TOperator current;
    return current;
}

} // namespace dzProj
