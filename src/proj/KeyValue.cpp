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
    DataSet()->Close();
    Db().ExecSQL(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"),
                 {DBParam(KeyIdName, key)});
    Open();
    DataSet()->Locate(KeyIdName, key);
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
    locate(key);
    const TDBParameters params{DBParam(QStringLiteral("Vstr"), vstr),
                               DBParam(QStringLiteral("Vint"), vint),
                               DBParam(QStringLiteral("Vfloat"), vfloat),
                               DBParam(QStringLiteral("Vbool"), vbool), DBParam(KeyIdName, key)};
    int rows = Db().ExecSQL(QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, "
                                           "Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
                            params);
    if (rows == 0)
        rows = Db().ExecSQL(QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)"
                                           "values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"),
                            params);
    if (rows != 1)
        return;
    // Another row may have been located meanwhile; move back to this entry.
    if (!DataSet()->Locate(KeyIdName, key))
        return;
    DataSet()->Edit();
    VstrField->SetValue(vstr);
    VintField->SetValue(vint);
    VfloatField->SetValue(vfloat);
    VboolField->SetAsBoolean(vbool);
    DataSet()->Post();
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
    TDatabase &db = TDatabase::Instance();
    const TDBParameters params{DBParam(QStringLiteral("Vint"), value), DBParam(KeyIdName, key)};
    int rows =
        db.ExecSQL(QStringLiteral("update keyvalue set Vint=:Vint where KeyId=:KeyId"), params);
    if (rows == 0)
        rows = db.ExecSQL(QStringLiteral("insert into keyvalue(Vint,KeyId)values(:Vint,:KeyId)"),
                          params);
    return rows == 1;
}

bool TKeyValue2::WriteStrOnly(int key, const QString &text)
{
    TDatabase &db = TDatabase::Instance();
    const TDBParameters params{DBParam(QStringLiteral("Vstr"), text), DBParam(KeyIdName, key)};
    int rows =
        db.ExecSQL(QStringLiteral("update keyvalue set Vstr=:Vstr where KeyId=:KeyId"), params);
    if (rows == 0)
        rows = db.ExecSQL(QStringLiteral("insert into keyvalue(Vstr,KeyId)values(:Vstr,:KeyId)"),
                          params);
    return rows == 1;
}
