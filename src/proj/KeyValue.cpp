/*
 * Implements the keyvalue settings table as a record set. It has a static description of five
 * columns keyed by the entry number, one shared instance that holds the rows, and class-level
 * queries that go straight to the database. Instance reads go through locate, which opens the rows
 * on demand and inserts a missing entry both into the table and into the held rows. Instance
 * writes store the whole entry and then mirror it.
 */
#include "KeyValue.h"

namespace {
const QString KeyIdName = QStringLiteral("KeyId");
} // namespace

const TTableDesc &TKeyValue2::Table()
{
    static const TTableDesc desc = [] {
        TTableDesc d(QStringLiteral("keyvalue"), QString(),
                     {Fld(KeyIdName, QString(), TFieldType::Integer),
                      Fld(QStringLiteral("Vint"), QString(), TFieldType::Integer),
                      Fld(QStringLiteral("Vstr"), QString(), TFieldType::Memo),
                      Fld(QStringLiteral("Vfloat"), QString(), TFieldType::Float),
                      Fld(QStringLiteral("Vbool"), QString(), TFieldType::Boolean)},
                     KeyIdName);
        d.SetKeyGiven();
        return d;
    }();
    return desc;
}

TKeyValue2::TKeyValue2(QObject *parent)
    : TRecordSet(parent)
{
    Table().DeclareFields(*this);
    KeyIdField = FieldByName(KeyIdName);
    VintField = FieldByName(QStringLiteral("Vint"));
    VstrField = FieldByName(QStringLiteral("Vstr"));
    VfloatField = FieldByName(QStringLiteral("Vfloat"));
    VboolField = FieldByName(QStringLiteral("Vbool"));
}

TKeyValue2 &TKeyValue2::Instance()
{
    // Built once and parented to the database object, so it is deleted with it. A change of
    // connection only closes the rows, and the next read or write reopens them through the Active
    // test.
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
    OpenSql(QStringLiteral("select %1 from keyvalue").arg(Table().SelectList()));
}

void TKeyValue2::locate(int key)
{
    if (!Active())
        Open();
    if (DataSet()->Locate(KeyIdName, key))
        return;
    // A missing entry is stored with its key alone, then appended to the held rows without
    // rereading the table.
    TTableWriter(Table(), Db()).Store(TRecord::Keyed(Table(), key));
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

// The table is written first and the held rows after. For example, WriteBool(1, false) stores an
// empty Vstr, Vint 0, Vfloat 0 and Vbool false for entry 1.
void TKeyValue2::writeEntry(int key, const QString &vstr, int vint, double vfloat, bool vbool)
{
    if (!Active())
        Open();
    QVariantMap values{{QStringLiteral("Vstr"), vstr},
                       {QStringLiteral("Vint"), vint},
                       {QStringLiteral("Vfloat"), vfloat},
                       {QStringLiteral("Vbool"), vbool}};
    // The insert also covers a row another workstation removed after this one read the table.
    TTableWriter(Table(), Db()).Store(TRecord::Keyed(Table(), key, values));
    // MirrorUpdate returns false when the held rows lack the entry, for instance one the Store
    // above has just inserted. The key is added only for that append.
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
    // No row gives the default, but a row with a null Vint gives 0. So ReadIntDefault(129, 1)
    // returns 1 only when entry 129 has no row.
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
    // Empty stored text counts as missing: with an empty Vstr, ReadStrDefault(k, "x") returns "x".
    return value.isEmpty() ? defaultValue : value;
}

bool TKeyValue2::WriteIntOnly(int key, int value)
{
    // Only Vint is in the record, so the other columns keep their values. The instance's held rows
    // are not updated here.
    return TTableWriter(Table()).Store(
        TRecord::Keyed(Table(), key, {{QStringLiteral("Vint"), value}}));
}

bool TKeyValue2::WriteStrOnly(int key, const QString &text)
{
    return TTableWriter(Table()).Store(
        TRecord::Keyed(Table(), key, {{QStringLiteral("Vstr"), text}}));
}
