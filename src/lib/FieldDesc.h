#pragma once
// A table's columns declared once. From the one list of field descriptors come a set's select
// list and typed fields, a grid's default columns, an editor's labels and maximum lengths, and a
// record's insert and update — so a module states each column in one place.

#include "DataSet.h"
#include "Database.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TSqlSet;

struct TFieldDesc
{
    QString column;             // the table's column, and the field's name in the set
    QString label;              // caption; empty: the configurable label's text, else the column
    int labelKey = -1;          // key of the configurable label texts, -1 for none
    TFieldType type = TFieldType::String;
    int size = 0;               // text size (the editor's maximum length); 0 for other types
    int width = 0;              // grid column width in pixels; 0: the grid's default
    QString format;             // display format ("0.00", "yyyy-MM-dd")
    bool visible = true;        // shown as a grid column by default
    bool required = false;      // a save refuses an empty value
    int pickList = -1;          // number of the drop-down list the editor offers, -1 for none
    // Where the value comes from in the select list when it is not the table's own column
    // ("e.Code"); such a field is read but never written.
    QString expression;
    bool key = false;           // the table's id column

    bool Stored() const { return expression.isEmpty(); }
};

// Builds descriptors tersely: Fld("Lessee", "承租方", TFieldType::String, 50).
TFieldDesc Fld(const QString &column, const QString &label, TFieldType type = TFieldType::String,
               int size = 0);
// A column kept out of the grid's default columns (an id, a tree's ordinals).
TFieldDesc HiddenFld(const QString &column, TFieldType type = TFieldType::Integer);
TFieldDesc Hidden(TFieldDesc f);
// An amount of money, shown with thousands separators and two decimals.
TFieldDesc MoneyFld(const QString &column, const QString &label);
// A column of a joined table, read from the select-list expression ("e.Code"), never written.
TFieldDesc Joined(TFieldDesc f, const QString &expression);

class TTableDesc
{
public:
    TTableDesc() = default;
    // The table, the alias its columns carry in the select list, and the fields in grid order.
    TTableDesc(QString table, QString alias, QList<TFieldDesc> fields,
               QString idColumn = QStringLiteral("Id"));

    const QString &Table() const { return m_table; }
    const QString &Alias() const { return m_alias; }
    const QString &IdColumn() const { return m_idColumn; }
    // The key is given by whoever writes the row (a login name, an option's number), never
    // handed out by the writer. A text key always is.
    bool KeyGiven() const;
    TTableDesc &SetKeyGiven(bool given = true)
    {
        m_keyGiven = given;
        return *this;
    }
    const QList<TFieldDesc> &Fields() const { return m_fields; }
    // Case-insensitive; null when the table has no such field.
    const TFieldDesc *Find(const QString &column) const;
    const TFieldDesc &Field(const QString &column) const; // throws EDataSetError when missing

    // "r.Id, r.Lessee, e.Code as AssetCode": every field in order.
    QString SelectList() const;
    // Declares every field on the set, with its caption, size, width, format and visibility.
    void DeclareFields(TSqlSet &set) const;
    // The caption a user reads: the label, the configured label text, or the column.
    QString Caption(const TFieldDesc &f) const;
    // Where configured label texts come from (installed by the settings layer), and which of them
    // still carry a user field's generic name ("字符型1"): such fields start hidden.
    using TLabelSource = std::function<QString(int key)>;
    using TLabelUnused = std::function<bool(int key)>;
    static void SetLabelSource(TLabelSource source, TLabelUnused unused = {});

private:
    QString m_table;
    QString m_alias;
    QString m_idColumn = QStringLiteral("Id");
    QList<TFieldDesc> m_fields;
    bool m_keyGiven = false;
};

// One record's values by column (case-insensitive), read and written through the descriptors.
class TRecord
{
public:
    TRecord() = default;
    explicit TRecord(const TTableDesc *desc) : m_desc(desc) {}

    const TTableDesc *Desc() const { return m_desc; }
    QVariant Value(const QString &column) const;
    void SetValue(const QString &column, const QVariant &value);
    bool Has(const QString &column) const;
    bool IsNull(const QString &column) const;
    QString AsString(const QString &column) const { return Value(column).toString(); }
    int AsInteger(const QString &column) const { return Value(column).toInt(); }
    double AsFloat(const QString &column) const { return Value(column).toDouble(); }
    QDate AsDate(const QString &column) const;
    QDateTime AsDateTime(const QString &column) const;
    int Id() const;
    void SetId(int id);
    QStringList Columns() const;
    void Remove(const QString &column);
    void Clear() { m_values.clear(); }
    bool operator==(const TRecord &other) const { return m_values == other.m_values; }

    // A record of the table under the given key, holding the values given (by column).
    static TRecord Keyed(const TTableDesc &desc, const QVariant &key, const QVariantMap &values = {});
    // The current row of a data set: every field the descriptors name that the set has.
    static TRecord FromDataSet(const TTableDesc &desc, const TDataSet &dataSet);
    // One row of a query (the first row of the statement), or an empty record when none.
    static TRecord Read(const TTableDesc &desc, const QString &sql, const TDBParameters &params,
                        TDatabase &db = TDatabase::Instance());

private:
    const TTableDesc *m_desc = nullptr;
    QVariantMap m_values; // keys in lower case
};

// Writes records of one table: every value bound in the type its descriptor gives, over-long
// texts and empty required values refused with a sentence, and every statement required to
// change exactly one row.
class TTableWriter
{
public:
    explicit TTableWriter(const TTableDesc &desc, TDatabase &db = TDatabase::Instance());

    // Inserts the record under a fresh id (never one given before in its table) and
    // writes the id into the record. Columns the record does not hold are left to their defaults.
    // A table whose key is given (a login name) is inserted under the record's own key, which
    // must not be empty; 0 is returned then.
    int Insert(TRecord &record);
    // Inserts many records at once through the bulk loader (a prepared insert stepped per row on
    // SQLite, COPY on PostgreSQL) under fresh consecutive ids, written into the records; every
    // value is bound as Insert binds it. The records are validated by the caller first (a bulk
    // load checks all its rows before it writes any). One transaction (or the caller's);
    // progress(records written) now and then. Returns the number inserted.
    int InsertAll(QList<TRecord> &records, const std::function<void(int written)> &progress = {});
    // Writes the record under its own given key: the row with that key is updated, or inserted
    // when there is none (another workstation may have removed it). True when one row was written.
    bool Store(const TRecord &record);
    // Updates the stored columns the record holds, where the id matches and the guard holds
    // (" and CheckTime is null"); false when no row matched.
    bool Update(const TRecord &record, const QString &guard = {}, const TDBParameters &guardParams = {});
    // Inserts when the record's id is below 1, updates otherwise; the id saved.
    int Save(TRecord &record, const QString &guard = {}, const TDBParameters &guardParams = {});
    bool Delete(const QVariant &key, const QString &guard = {}, const TDBParameters &guardParams = {});

    // Checks the record against the descriptors without writing: throws EUserError.
    void Validate(const TRecord &record) const;
    // The value as it is bound for the descriptor's type (empty texts of numbers and dates null).
    static QVariant Bound(const TFieldDesc &f, const QVariant &value);

private:
    QStringList writtenColumns(const TRecord &record) const;
    QVariant keyOf(const TRecord &record) const;
    QVariant givenKey(const TRecord &record) const;

    const TTableDesc &m_desc;
    TDatabase &m_db;
};

// A statement that must change exactly one row: the rows it changed, or the failure thrown.
inline void RequireOneRow(int rows, const QString &failure)
{
    if (rows != 1)
        throw EUserError(failure);
}
