/*
 * Implements the operator record set: a static table description with LoginId as the required key,
 * and rows read with the sa login left out. Add, Update and Remove first write to the table,
 * through a writer or a statement. They then mirror the same change into the held rows, so the set
 * need not be reread. Passwords are stored as Passwords::Hash of the given text, and Current drops
 * the hash from the record it hands out.
 */
#include "OperatorSet.h"

#include "Passwords.h"

const TTableDesc &TOperatorSet::Table()
{
    static const TTableDesc desc = [] {
        TFieldDesc login = Fld(QStringLiteral("LoginId"), QStringLiteral("登陆名"), TFieldType::String, 30);
        login.key = true;
        login.required = true;
        return TTableDesc(QStringLiteral("operator"), QString(),
                          {login,
                           Fld(QStringLiteral("Password"), QStringLiteral("密码"), TFieldType::String, 128),
                           Fld(QStringLiteral("Name"), QStringLiteral("姓名"), TFieldType::String, 30),
                           Fld(QStringLiteral("Contact"), QStringLiteral("联系方式"), TFieldType::String, 100),
                           Fld(QStringLiteral("Note"), QStringLiteral("备注"), TFieldType::String, 200),
                           Fld(QStringLiteral("Rights"), QStringLiteral("权限"), TFieldType::Memo)},
                          QStringLiteral("LoginId"));
    }();
    return desc;
}

TOperatorSet::TOperatorSet(QObject *parent)
    : TRecordSet(parent)
{
    Table().DeclareFields(*this);
    UserIdField = FieldByName(QStringLiteral("LoginId"));
    PasswdField = FieldByName(QStringLiteral("Password"));
    NameField = FieldByName(QStringLiteral("Name"));
    ContactField = FieldByName(QStringLiteral("Contact"));
    NoteField = FieldByName(QStringLiteral("Note"));
    RightsField = FieldByName(QStringLiteral("Rights"));
    // Fields are declared before FieldByName looks them up, and the rows are read at once, so a
    // new set is ready to show.
    Open();
}

void TOperatorSet::Open()
{
    OpenSql(QStringLiteral("select %1 from operator where LoginId<>'sa'").arg(Table().SelectList()));
}

TRecord TOperatorSet::Current() const
{
    TRecord r = TRecord::FromDataSet(Table(), *DataSet());
    r.Remove(QStringLiteral("Password"));
    return r;
}

namespace {
// Converts the record into the column-to-value map the mirror calls take, naming each value by the
// description's column for it. The hashed password goes into the held rows with the rest.
QVariantMap mirrorValues(const TRecord &record)
{
    QVariantMap values;
    for (const QString &column : record.Columns())
        values.insert(TOperatorSet::Table().Field(column).column, record.Value(column));
    return values;
}
} // namespace

void TOperatorSet::Add(TRecord record, const QString &password)
{
    record.SetValue(QStringLiteral("Password"), Passwords::Hash(password));
    TTableWriter writer(Table(), Db());
    const QString loginId = record.AsString(QStringLiteral("LoginId"));
    RefuseDuplicate(QStringLiteral("登陆名 \"%1\" 已经存在, 请换一个登陆名.").arg(loginId), [&] {
        writer.Insert(record);
        return 1;
    });
    // The held rows are extended only after the insert returns, with the values as written.
    MirrorAppend(mirrorValues(record));
}

void TOperatorSet::Update(TRecord record, const std::optional<QString> &password)
{
    // Without a password, the column is removed from the record so the update leaves it alone. An
    // empty string is still a password and is hashed.
    if (password)
        record.SetValue(QStringLiteral("Password"), Passwords::Hash(*password));
    else
        record.Remove(QStringLiteral("Password"));
    TTableWriter writer(Table(), Db());
    const QString loginId = record.AsString(QStringLiteral("LoginId"));
    // A false update counts as zero rows, which RequireOneRow refuses with the sentence that the
    // operator no longer exists.
    RequireOneRow(writer.Update(record) ? 1 : 0,
                  QStringLiteral("操作员 \"%1\" 已经不存在.").arg(loginId));
    MirrorUpdate(QStringLiteral("LoginId"), loginId, mirrorValues(record));
}

void TOperatorSet::Remove(const QString &loginId)
{
    Db().ExecSQL(QStringLiteral("delete from operator where LoginId=:LoginId"),
                 {DBParam(QStringLiteral("LoginId"), loginId)});
    // The held row with this login is dropped after the delete; the deleted row count is not
    // checked.
    MirrorDelete(QStringLiteral("LoginId"), loginId);
}

QStringList TOperatorSet::LoginIds() const
{
    QStringList ids;
    // Read from the held rows, so it includes changes mirrored since Open without a new query.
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
