#include "OperatorSet.h"

#include "Passwords.h"

TOperatorSet::TOperatorSet(QObject *parent)
    : TRecordSet(parent)
{
    UserIdField =
        AddField(TFieldType::String, QStringLiteral("LoginId"), 30, true, QStringLiteral("登陆名"));
    PasswdField =
        AddField(TFieldType::String, QStringLiteral("Password"), 128, true, QStringLiteral("密码"));
    NameField =
        AddField(TFieldType::String, QStringLiteral("Name"), 30, true, QStringLiteral("姓名"));
    ContactField = AddField(TFieldType::String, QStringLiteral("Contact"), 100, true,
                            QStringLiteral("联系方式"));
    NoteField =
        AddField(TFieldType::String, QStringLiteral("Note"), 200, true, QStringLiteral("备注"));
    RightsField =
        AddField(TFieldType::Memo, QStringLiteral("Rights"), -1, true, QStringLiteral("权限"));
    Open();
}

void TOperatorSet::Open()
{
    OpenSql(QStringLiteral("select * from operator where LoginId<>'sa'"));
}

void TOperatorSet::Add(const QString &loginId, const QString &password, const QString &rights,
                       const QString &note, const QString &contact, const QString &name)
{
    const QString hash = Passwords::Hash(password);
    RefuseDuplicate(QStringLiteral("登陆名 \"%1\" 已经存在, 请换一个登陆名.").arg(loginId), [&] {
        return Db().ExecSQL(
        QStringLiteral("insert into operator(LoginId,Password,Name,Contact,Note,Rights)"
                       "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
        {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), hash),
         DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
         DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights)});
    });
    MirrorAppend({{QStringLiteral("LoginId"), loginId},
                  {QStringLiteral("Password"), hash},
                  {QStringLiteral("Name"), name},
                  {QStringLiteral("Contact"), contact},
                  {QStringLiteral("Note"), note},
                  {QStringLiteral("Rights"), rights}});
}

void TOperatorSet::Update(const QString &loginId, const std::optional<QString> &password,
                          const QString &rights, const QString &note, const QString &contact,
                          const QString &name)
{
    TDBParameters params{
        DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
        DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights),
        DBParam(QStringLiteral("LoginId"), loginId)};
    QVariantMap values{{QStringLiteral("Name"), name},
                       {QStringLiteral("Contact"), contact},
                       {QStringLiteral("Note"), note},
                       {QStringLiteral("Rights"), rights}};
    QString sql = QStringLiteral("update operator set Name=:Name,Contact=:Contact,Note=:Note,"
                                 "Rights=:Rights");
    if (password) {
        const QString hash = Passwords::Hash(*password);
        sql += QStringLiteral(",Password=:Password");
        params << DBParam(QStringLiteral("Password"), hash);
        values.insert(QStringLiteral("Password"), hash);
    }
    Db().ExecSQL(sql + QStringLiteral(" where LoginId=:LoginId"), params);
    MirrorUpdate(QStringLiteral("LoginId"), loginId, values);
}

void TOperatorSet::Remove(const QString &loginId)
{
    Db().ExecSQL(QStringLiteral("delete from operator where LoginId=:LoginId"),
                 {DBParam(QStringLiteral("LoginId"), loginId)});
    MirrorDelete(QStringLiteral("LoginId"), loginId);
}

QStringList TOperatorSet::LoginIds() const
{
    QStringList ids;
    for (int row = 0; row < RecordCount(); ++row)
        ids << UserIdField->ValueAt(row).toString();
    return ids;
}

QStringList TOperatorSet::QueryLoginIds()
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select LoginId from operator where LoginId<>'sa'"));
    q->Exec();
    QStringList ids;
    while (q->Next())
        ids << q->Value(0).toString();
    return ids;
}
