#pragma once
// The current operator for a test: a login name holding exactly the rights text given.

#include "dzProj.h"

#include <QString>

inline void SetTestOperator(const QString &rights, const QString &loginId = QStringLiteral("clerk"))
{
    dzProj::TOperator &op = dzProj::CurrentOperator();
    op.Clear();
    op.LoginId = loginId;
    op.Name = loginId;
    op.Rights = rights;
}

// The same for one scope; the operator is cleared afterwards.
struct TOperatorGuard
{
    TOperatorGuard(const QString &loginId, const QString &rights) { SetTestOperator(rights, loginId); }
    ~TOperatorGuard() { dzProj::CurrentOperator().Clear(); }
};

// The message a missing right shows, framed as every information box is.
inline QString DeniedText(int right)
{
    return QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(right);
}
