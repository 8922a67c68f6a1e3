/*
 * Describes a table's columns and reads and writes its rows by them. TTableDesc holds a table's
 * field descriptions and marks the id column as key; it builds select lists, declares grid fields
 * on a TSqlSet, and takes captions from an optional process-wide label source. TRecord holds
 * values keyed by lower-cased column name, so every lookup ignores case. TTableWriter validates a
 * record, converts each value with Bound, and builds insert, update, upsert and delete statements
 * with named parameters. Ids come from InsertWithNewId, from NewIds for bulk loads, or from the
 * caller when the key is given.
 */
#include "FieldDesc.h"

#include "BulkInsert.h"
#include "QuerySet.h"

#include <algorithm>

namespace {
// The process-wide caption hook that SetLabelSource replaces; a function-local static, so it
// exists on first use and stays empty until set, and Caption tests it before calling.
TTableDesc::TLabelSource &labelSource()
{
    static TTableDesc::TLabelSource source;
    return source;
}

// The process-wide "label unused" test, set together with the caption hook; DeclareFields only
// calls it when it is set.
TTableDesc::TLabelUnused &labelUnused()
{
    static TTableDesc::TLabelUnused unused;
    return unused;
}

// Returns the lower-cased column name that TRecord stores values under. The cache is per thread,
// so it needs no lock.
QString key(const QString &column)
{
    // Records are read and written by a few hundred column names, millions of times in a bulk
    // load: each name is lowered once.
    thread_local QHash<QString, QString> lowered;
    if (const auto it = lowered.constFind(column); it != lowered.cend())
        return *it;
    QString k = column.toLower();
    // The cap stops a stream of distinct names from growing the cache without limit; names past it
    // are still lowered correctly, only each time anew.
    if (lowered.size() < 4096)
        lowered.insert(column, k);
    return k;
}
} // namespace

// A field with no label that is kept out of the grid; its caption falls back to the column name.
TFieldDesc HiddenFld(const QString &column, TFieldType type)
{
    return Hidden(Fld(column, QString(), type));
}

TFieldDesc Hidden(TFieldDesc f)
{
    f.visible = false;
    return f;
}

TFieldDesc MoneyFld(const QString &column, const QString &label)
{
    TFieldDesc f = Fld(column, label, TFieldType::Float);
    f.format = QStringLiteral("#,##0.00");
    return f;
}

// Gives the field an expression; SelectList emits a field that is not Stored as "expression as
// column".
TFieldDesc Joined(TFieldDesc f, const QString &expression)
{
    f.expression = expression;
    return f;
}

TFieldDesc Fld(const QString &column, const QString &label, TFieldType type, int size)
{
    TFieldDesc f;
    f.column = column;
    f.label = label;
    f.type = type;
    f.size = size;
    return f;
}

// ---------------------------------------------------------------------------------------------
// TTableDesc

TTableDesc::TTableDesc(QString table, QString alias, QList<TFieldDesc> fields, QString idColumn)
    : m_table(std::move(table)), m_alias(std::move(alias)), m_idColumn(std::move(idColumn)),
      m_fields(std::move(fields))
{
    // Every field whose column equals the id column, ignoring case, becomes the key; writers leave
    // key fields out of their column lists and bind the key on its own.
    for (TFieldDesc &f : m_fields)
        if (f.column.compare(m_idColumn, Qt::CaseInsensitive) == 0)
            f.key = true;
}

// The key is given when set so explicitly, or when the id column is a String field, since a text
// key cannot come from a max+1 id.
bool TTableDesc::KeyGiven() const
{
    const TFieldDesc *key = Find(m_idColumn);
    return m_keyGiven || (key && key->type == TFieldType::String);
}

// Linear, case-insensitive search; the first match wins, and null comes back when no field
// matches.
const TFieldDesc *TTableDesc::Find(const QString &column) const
{
    for (const TFieldDesc &f : m_fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// A missing column is treated as a programming fault, not a user error.
const TFieldDesc &TTableDesc::Field(const QString &column) const
{
    if (const TFieldDesc *f = Find(column))
        return *f;
    throw EDataSetError(QStringLiteral("表 %1 没有字段 %2").arg(m_table, column));
}

// Example: alias "c", stored Id and Name, and Total with expression "sum(x)" give "c.Id, c.Name,
// sum(x) as Total". Expressions get no alias prefix and must qualify their own columns.
QString TTableDesc::SelectList() const
{
    QStringList parts;
    const QString prefix = m_alias.isEmpty() ? QString() : m_alias + QLatin1Char('.');
    for (const TFieldDesc &f : m_fields)
        parts << (f.Stored() ? prefix + f.column : f.expression + QStringLiteral(" as ") + f.column);
    return parts.join(QStringLiteral(", "));
}

// Adds one TField per description, in description order.
void TTableDesc::DeclareFields(TSqlSet &set) const
{
    for (const TFieldDesc &f : m_fields) {
        // A user field nobody gave a name to is kept out of the grid (its column chooser brings
        // it back).
        const bool unused = f.labelKey >= 0 && labelUnused() && labelUnused()(f.labelKey);
        TField *field = set.AddField(f.type, f.column, f.size, f.visible && !unused, Caption(f));
        if (f.width > 0)
            field->SetDisplayWidth(f.width);
        if (!f.format.isEmpty())
            field->SetDisplayFormat(f.format);
        field->SetRequired(f.required);
    }
}

// Caption order: a non-empty configured label for a labelKey of 0 or more, then the field's label,
// then the column name.
QString TTableDesc::Caption(const TFieldDesc &f) const
{
    if (f.labelKey >= 0 && labelSource()) {
        const QString configured = labelSource()(f.labelKey);
        if (!configured.isEmpty())
            return configured;
    }
    return f.label.isEmpty() ? f.column : f.label;
}

// Replaces both hooks for every table description; passing empty functions switches them off.
void TTableDesc::SetLabelSource(TLabelSource source, TLabelUnused unused)
{
    labelSource() = std::move(source);
    labelUnused() = std::move(unused);
}

// ---------------------------------------------------------------------------------------------
// TRecord

QVariant TRecord::Value(const QString &column) const
{
    // A column that was never set gives an invalid QVariant.
    return m_values.value(key(column));
}

void TRecord::SetValue(const QString &column, const QVariant &value)
{
    m_values.insert(key(column), value);
}

void TRecord::Remove(const QString &column)
{
    m_values.remove(key(column));
}

bool TRecord::Has(const QString &column) const
{
    return m_values.contains(key(column));
}

// True both for a column never set and for one set to null.
bool TRecord::IsNull(const QString &column) const
{
    const QVariant v = Value(column);
    return !v.isValid() || v.isNull();
}

QDate TRecord::AsDate(const QString &column) const
{
    const QVariant v = Value(column);
    // Accepts a date-time value and drops its time of day.
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime TRecord::AsDateTime(const QString &column) const
{
    const QVariant v = Value(column);
    // A plain date becomes midnight of that day.
    return v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

int TRecord::Id() const
{
    // Without a descriptor the column "Id" is used; a missing or non-numeric id reads as 0, which
    // Save treats as a new row.
    return m_desc ? Value(m_desc->IdColumn()).toInt() : Value(QStringLiteral("Id")).toInt();
}

void TRecord::SetId(int id)
{
    SetValue(m_desc ? m_desc->IdColumn() : QStringLiteral("Id"), id);
}

QStringList TRecord::Columns() const
{
    return m_values.keys();
}

// Only described fields that the data set has are copied; the rest stay absent, so writers leave
// them out.
TRecord TRecord::FromDataSet(const TTableDesc &desc, const TDataSet &dataSet)
{
    TRecord r(&desc);
    for (const TFieldDesc &f : desc.Fields())
        if (const TField *field = dataSet.FindField(f.column))
            r.SetValue(f.column, field->Value());
    return r;
}

TRecord TRecord::Keyed(const TTableDesc &desc, const QVariant &key, const QVariantMap &values)
{
    TRecord r(&desc);
    r.SetValue(desc.IdColumn(), key);
    for (auto it = values.begin(); it != values.end(); ++it)
        r.SetValue(it.key(), it.value());
    return r;
}

// Reads only the first row. A described column is stored under its described spelling and
// converted by Bound; other columns are kept as read. With no row the record has no values.
TRecord TRecord::Read(const TTableDesc &desc, const QString &sql, const TDBParameters &params,
                      TDatabase &db)
{
    TRecord r(&desc);
    auto q = db.CreateCommand(sql);
    q->Bind(params);
    q->Exec();
    if (q->Next()) {
        for (int i = 0; i < q->ColumnCount(); ++i) {
            const QString column = q->ColumnName(i);
            const TFieldDesc *f = desc.Find(column);
            r.SetValue(f ? f->column : column, f ? TTableWriter::Bound(*f, q->Value(i)) : q->Value(i));
        }
    }
    q->Finish();
    return r;
}

// ---------------------------------------------------------------------------------------------
// TTableWriter

TTableWriter::TTableWriter(const TTableDesc &desc, TDatabase &db) : m_desc(desc), m_db(db) {}

// Null or invalid input gives null, and blank text gives null for number and date types. Examples:
// " " for an Integer is null, "12" becomes 12 as a 64-bit integer, and a QDateTime for a Date
// field becomes its date.
QVariant TTableWriter::Bound(const TFieldDesc &f, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const bool emptyText = value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
    switch (f.type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return emptyText ? QVariant() : QVariant(value.toLongLong());
    case TFieldType::Float: return emptyText ? QVariant() : QVariant(value.toDouble());
    // Booleans bind as 1 or 0; blank text converts to false here, so it binds 0 rather than null.
    case TFieldType::Boolean: return value.toBool() ? 1 : 0;
    case TFieldType::Date:
        if (emptyText)
            return {};
        return value.metaType().id() == QMetaType::QDateTime ? QVariant(value.toDateTime().date())
                                                             : QVariant(value.toDate());
    case TFieldType::DateTime:
        if (emptyText)
            return {};
        if (value.metaType().id() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case TFieldType::Blob: return value.toByteArray();
    default: return value.toString();
    }
}

// Checks only stored, non-key fields that the record holds; a required field the record lacks
// entirely is not checked.
void TTableWriter::Validate(const TRecord &record) const
{
    for (const TFieldDesc &f : m_desc.Fields()) {
        if (!f.Stored() || f.key || !record.Has(f.column))
            continue;
        const QVariant v = Bound(f, record.Value(f.column));
        if (f.required && (v.isNull() || (f.type == TFieldType::String && v.toString().trimmed().isEmpty())))
            throw EUserError(QStringLiteral("请填写\"%1\".").arg(m_desc.Caption(f)));
        // Length is counted on the bound text without trimming: with size 10, an 11-character
        // value fails.
        if (f.size > 0 && f.type == TFieldType::String && v.toString().size() > f.size)
            throw EUserError(QStringLiteral("\"%1\"最多只能填写 %2 个字符.").arg(m_desc.Caption(f)).arg(f.size));
    }
}

// Stored, non-key columns the record holds, in description order and with the described spelling.
QStringList TTableWriter::writtenColumns(const TRecord &record) const
{
    QStringList columns;
    for (const TFieldDesc &f : m_desc.Fields())
        if (f.Stored() && !f.key && record.Has(f.column))
            columns << f.column;
    return columns;
}

// A generated key is read as the record's int id; a given key is converted with the id field's
// type.
QVariant TTableWriter::keyOf(const TRecord &record) const
{
    if (!m_desc.KeyGiven())
        return record.Id();
    return TTableWriter::Bound(m_desc.Field(m_desc.IdColumn()), record.Value(m_desc.IdColumn()));
}

// A null or blank key is refused with the id field's caption.
QVariant TTableWriter::givenKey(const TRecord &record) const
{
    const QVariant key = keyOf(record);
    if (key.isNull() || key.toString().trimmed().isEmpty())
        throw EUserError(QStringLiteral("请填写\"%1\".").arg(m_desc.Caption(m_desc.Field(m_desc.IdColumn()))));
    return key;
}

// Builds "insert into T (Id,c1,...) values (:Id,:c1,...)". With a given key the row count goes to
// RequireOneRow and 0 is returned, as there is no generated id.
int TTableWriter::Insert(TRecord &record)
{
    Validate(record);
    const QStringList columns = writtenColumns(record);
    QStringList names{m_desc.IdColumn()};
    QStringList values{QStringLiteral(":") + m_desc.IdColumn()};
    TDBParameters params;
    for (const QString &c : columns) {
        names << c;
        values << QLatin1Char(':') + c;
        params << DBParam(c, Bound(m_desc.Field(c), record.Value(c)));
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(m_desc.Table(), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    if (m_desc.KeyGiven()) {
        // Stored under the key given; a duplicate is left to the caller to explain.
        params << DBParam(m_desc.IdColumn(), givenKey(record));
        RequireOneRow(m_db.ExecSQL(sql, params), QStringLiteral("没有能够添加到 %1.").arg(m_desc.Table()));
        return 0;
    }
    const int id = m_db.InsertWithNewId(m_desc.Table(), [&](int newId) {
        // Copying the parameters for each attempt keeps a retried attempt from binding the id
        // twice.
        TDBParameters all = params;
        all << DBParam(m_desc.IdColumn(), newId);
        return m_db.ExecSQL(sql, all);
    }, m_desc.IdColumn());
    // The record gets the id that InsertWithNewId actually used.
    record.SetId(id);
    return id;
}

namespace {
// Values arrive already converted by Bound. A date becomes its Julian day; a date-time becomes its
// Julian day plus whole seconds since midnight, so 12:00:00.750 gives 43200.
void putBound(Demo::TBulkInsert &bulk, const TFieldDesc &f, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        bulk << Demo::Null;
        return;
    }
    switch (f.type) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Boolean: bulk << value.toLongLong(); break;
    case TFieldType::Float: bulk << value.toDouble(); break;
    case TFieldType::Date: bulk << Demo::TDay{value.toDate().toJulianDay()}; break;
    case TFieldType::DateTime: {
        const QDateTime when = value.toDateTime();
        bulk << Demo::TStamp{when.date().toJulianDay(), when.time().msecsSinceStartOfDay() / 1000};
        break;
    }
    case TFieldType::Blob: bulk << Demo::TBytes{value.toByteArray()}; break;
    default: bulk << value.toString();
    }
}
} // namespace

// The column set is every stored, non-key column that any record holds; a record lacking one
// writes null there. Ids are first, first+1 and so on, in list order. Example: with 1200 records,
// progress reports 500, 1000 and then 1200.
int TTableWriter::InsertAll(QList<TRecord> &records, const std::function<void(int)> &progress)
{
    if (records.isEmpty())
        return 0;
    QList<const TFieldDesc *> fields;
    QStringList columns{m_desc.IdColumn()};
    for (const TFieldDesc &f : m_desc.Fields())
        if (f.Stored() && !f.key &&
            std::any_of(records.cbegin(), records.cend(),
                        [&](const TRecord &r) { return r.Has(f.column); })) {
            fields << &f;
            columns << f.column;
        }
    // The ids are reserved inside the transaction, so the reservation and the rows commit
    // together; if anything throws, the guard rolls both back.
    TTransaction tr(m_db);
    const int first = m_db.NewIds(m_desc.Table(), int(records.size()), m_desc.IdColumn());
    Demo::TBulkInsert bulk(m_db, m_desc.Table(), columns);
    for (int i = 0; i < records.size(); ++i) {
        TRecord &r = records[i];
        bulk << qint64(first + i);
        for (const TFieldDesc *f : std::as_const(fields))
            putBound(bulk, *f, Bound(*f, r.Value(f->column)));
        bulk.endRow();
        r.SetId(first + i);
        if (progress && (i + 1) % 500 == 0)
            progress(i + 1);
    }
    bulk.finish();
    tr.commit();
    if (progress)
        progress(int(records.size()));
    return int(records.size());
}

// The guard is appended as written after the key condition, so it must begin with " and": with "
// and Version=:v" the statement becomes "update T set ... where Id=:pd_key and Version=:v". True
// only when exactly one row changed.
bool TTableWriter::Update(const TRecord &record, const QString &guard, const TDBParameters &guardParams)
{
    Validate(record);
    QStringList sets;
    TDBParameters params;
    for (const QString &c : writtenColumns(record)) {
        sets << c + QStringLiteral("=:") + c;
        params << DBParam(c, Bound(m_desc.Field(c), record.Value(c)));
    }
    // With nothing to set, nothing runs and the update counts as done.
    if (sets.isEmpty())
        return true;
    // The key is bound as pd_key, so it stays apart from any written column's parameter name.
    params << DBParam(QStringLiteral("pd_key"), keyOf(record)) << guardParams;
    const QString sql = QStringLiteral("update %1 set %2 where %3=:pd_key%4")
                            .arg(m_desc.Table(), sets.join(QLatin1Char(',')), m_desc.IdColumn(), guard);
    return m_db.ExecSQL(sql, params) == 1;
}

// Upserts under a given key. The update runs first, and the insert runs only when it changed no
// row; true when the statement that ran last touched exactly one row.
bool TTableWriter::Store(const TRecord &record)
{
    Validate(record);
    const QVariant key = givenKey(record);
    const QStringList columns = writtenColumns(record);
    QStringList sets;
    QStringList names;
    QStringList values;
    TDBParameters params;
    for (const QString &c : columns) {
        sets << c + QStringLiteral("=:") + c;
        names << c;
        values << QLatin1Char(':') + c;
        params << DBParam(c, Bound(m_desc.Field(c), record.Value(c)));
    }
    names << m_desc.IdColumn();
    values << QStringLiteral(":pd_key");
    params << DBParam(QStringLiteral("pd_key"), key);
    // A row with nothing but its key: the update only finds out whether it is there.
    if (sets.isEmpty())
        sets << m_desc.IdColumn() + QLatin1Char('=') + m_desc.IdColumn();
    const QString update = QStringLiteral("update %1 set %2 where %3=:pd_key")
                               .arg(m_desc.Table(), sets.join(QLatin1Char(',')), m_desc.IdColumn());
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(m_desc.Table(), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    return m_db.UpdateOrInsert(update, insert, params) == 1;
}

// An id below 1 inserts and returns the new id (0 for a given key); otherwise the id comes back
// when the update changed a row, else 0.
int TTableWriter::Save(TRecord &record, const QString &guard, const TDBParameters &guardParams)
{
    if (record.Id() < 1)
        return Insert(record);
    return Update(record, guard, guardParams) ? record.Id() : 0;
}

// True only when exactly one row was deleted; a missing key or a guard that excludes the row gives
// false.
bool TTableWriter::Delete(const QVariant &key, const QString &guard, const TDBParameters &guardParams)
{
    TDBParameters params{DBParam(QStringLiteral("pd_key"), key)};
    params << guardParams;
    return m_db.ExecSQL(QStringLiteral("delete from %1 where %2=:pd_key%3")
                            .arg(m_desc.Table(), m_desc.IdColumn(), guard),
                        params)
           == 1;
}
