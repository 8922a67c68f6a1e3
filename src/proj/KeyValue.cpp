#include "KeyValue.h"

namespace {
const QString KeyIdName = QStringLiteral("KeyId");
}

TKeyValue2::TKeyValue2(QObject *parent)
    : TRecordSet(parent)
{
    KeyIdField = AddField(TFieldType::Integer, KeyIdName, -1, true, QString());
    VintField = AddField(TFieldType::Integer, QStringLiteral("Vint"), -1, true, QString());
    VstrField = AddField(TFieldType::Memo, QStringLiteral("Vstr"), -1, true, QString());
    VfloatField = AddField(TFieldType::Float, QStringLiteral("Vfloat"), -1, true, QString());
    VboolField = AddField(TFieldType::Boolean, QStringLiteral("Vbool"), -1, true, QString());
}

TKeyValue2 &TKeyValue2::Instance()
{
    static TKeyValue2 *instance = [] {
        auto *kv = new TKeyValue2(&TDatabase::Instance());
        // The rows belong to the database they came from.
        QObject::connect(&TDatabase::Instance(), &TDatabase::ConnectionChanged, kv,
                         [kv] { kv->DataSet()->Close(); });
        return kv;
    }();
    return *instance;
}

void TKeyValue2::Open()
{
    OpenSql(QStringLiteral("select * from keyvalue"));
}

void TKeyValue2::locate(int key)
{
    if (!Active())
        Open();
    if (DataSet()->Locate(KeyIdName, key))
        return;
    Db().ExecSQL(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"),
                 {DBParam(KeyIdName, key)});
    // A fresh database misses many entries at once; the new row is added here rather than by
    // reading the whole table again.
    MirrorAppend({{KeyIdName, key}});
}

int TKeyValue2::ReadInt(int key)
{
    locate(key);
    return VintField->AsInteger();
}

QString TKeyValue2::ReadStr(int key)
{
    locate(key);
    return VstrField->AsString();
}

bool TKeyValue2::ReadBool(int key)
{
    locate(key);
    return VboolField->AsBoolean();
}

void TKeyValue2::WriteInt(int key, int value)
{
    writeEntry(key, QString(), value, 0, true);
}

void TKeyValue2::WriteStr(int key, const QString &text)
{
    writeEntry(key, text, 0, 0, true);
}

void TKeyValue2::WriteBool(int key, bool value)
{
    writeEntry(key, QString(), 0, 0, value);
}

void TKeyValue2::writeEntry(int key, const QString &vstr, int vint, double vfloat, bool vbool)
{
    if (!Active())
        Open();
    QVariantMap values{{QStringLiteral("Vstr"), vstr},
                       {QStringLiteral("Vint"), vint},
                       {QStringLiteral("Vfloat"), vfloat},
                       {QStringLiteral("Vbool"), vbool}};
    // The insert also covers a row another workstation removed after this one read the table.
    Db().UpdateOrInsert(QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, "
                                       "Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
                        QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId) "
                                       "values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"),
                        {DBParam(QStringLiteral("Vstr"), vstr),
                         DBParam(QStringLiteral("Vint"), vint),
                         DBParam(QStringLiteral("Vfloat"), vfloat),
                         DBParam(QStringLiteral("Vbool"), vbool), DBParam(KeyIdName, key)});
    if (MirrorUpdate(KeyIdName, key, values))
        return;
    values.insert(KeyIdName, key);
    MirrorAppend(values);
}

int TKeyValue2::ReadIntDefault(int key, int defaultValue)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Vint from keyvalue where KeyId=:Id"));
    q->Bind(QStringLiteral("Id"), key);
    q->Exec();
    if (!q->Next())
        return defaultValue;
    return q->IsNull(0) ? 0 : int(q->Int(0));
}

QString TKeyValue2::ReadStrDefault(int key, const QString &defaultValue)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Vstr from keyvalue where KeyId=:Id"));
    q->Bind(QStringLiteral("Id"), key);
    q->Exec();
    const QString value = q->Next() && !q->IsNull(0) ? q->Value(0).toString() : QString();
    return value.isEmpty() ? defaultValue : value;
}

bool TKeyValue2::WriteIntOnly(int key, int value)
{
    return TDatabase::Instance().UpdateOrInsert(
               QStringLiteral("update keyvalue set Vint=:Vint where KeyId=:KeyId"),
               QStringLiteral("insert into keyvalue(Vint,KeyId)values(:Vint,:KeyId)"),
               {DBParam(QStringLiteral("Vint"), value), DBParam(KeyIdName, key)}) == 1;
}

bool TKeyValue2::WriteStrOnly(int key, const QString &text)
{
    return TDatabase::Instance().UpdateOrInsert(
               QStringLiteral("update keyvalue set Vstr=:Vstr where KeyId=:KeyId"),
               QStringLiteral("insert into keyvalue(Vstr,KeyId)values(:Vstr,:KeyId)"),
               {DBParam(QStringLiteral("Vstr"), text), DBParam(KeyIdName, key)}) == 1;
}
