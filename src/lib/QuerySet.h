#pragma once
// The four bases of every business set: TQuerySet (a read query with typed fields, the base of
// the list sets), TRecordSet (the same for the small framework sets, with write-through
// mirroring), TDzClientDataSet (an in-memory table: detail lines and statistics) and
// TCustomWhere (a one-row criteria record). TWhereBuilder turns criteria into a where clause
// whose values travel as bound parameters.

#include "DataSet.h"
#include "Database.h"

#include <QElapsedTimer>
#include <QObject>

struct TFieldCaption
{
    QString label;
    QString fieldName;
};

// Shared by the query-backed sets.
class TSqlSet : public QObject
{
    Q_OBJECT
public:
    explicit TSqlSet(QObject *parent = nullptr);
    ~TSqlSet() override;

    TDataSet *DataSet() const { return m_dataSet.get(); }
    int Tag = 0;

    // Runs the query and loads its rows; returns the row count. On failure shows
    // "SQL语句错误,原文如下:...", leaves the set closed and ends with the silent abort (TAbort).
    virtual int OpenSql(const QString &sql, const TDBParameters &params = {});
    // The same without any message: throws EDatabaseError. For callers that report themselves.
    int OpenSqlOrThrow(const QString &sql, const TDBParameters &params = {});
    // Reopens the last statement, with controls disabled.
    void Refresh();
    // Reopens and moves back to the row whose key field has the current value.
    void RefreshAt(TField *keyField);
    QString SqlText() const { return m_sql; }
    const TDBParameters &SqlParams() const { return m_params; }

    // Declares a persistent field (display width 75).
    TField *AddField(TFieldType type, const QString &column, int size, bool visible, const QString &label);
    QList<TFieldCaption> FieldCaptions(bool visibleOnly) const;
    QStringList FieldLabels(bool visibleOnly) const;

    // Edits pending in data-aware controls.
    void PostEdits();
    void CancelEdits();
    void PostRecord();

    // Puts a row that was written elsewhere into the rows held here: the row with the key is
    // changed, or the row appended when there is none; values without a field are ignored.
    // Nothing happens while the set is closed.
    void PutRow(const QString &keyField, const QVariant &key, const QVariantMap &values);

    bool Active() const { return m_dataSet->Active(); }
    int RecordCount() const { return m_dataSet->RecordCount(); }
    TField *FieldByName(const QString &name) const { return m_dataSet->FieldByName(name); }
    TDatabase &Db() const { return TDatabase::Instance(); }

Q_SIGNALS:
    // Data-aware controls push their pending values when this fires.
    void UpdateRecordRequested();

protected:
    std::unique_ptr<TDataSet> m_dataSet;
    QString m_sql;
    TDBParameters m_params;
};

class TQuerySet : public TSqlSet
{
    Q_OBJECT
public:
    explicit TQuerySet(QObject *parent = nullptr) : TSqlSet(parent) {}
};

class TRecordSet : public TSqlSet
{
    Q_OBJECT
public:
    explicit TRecordSet(QObject *parent = nullptr) : TSqlSet(parent) {}

    // The shared scratch set for one-off lookups; never kept open across user actions.
    static TRecordSet &Scratch();

    // The field's values over all rows, in row order, joined by the separator.
    QString JoinValues(TField *field, const QString &separator) const;
    virtual void DeleteCurrent();
    virtual void DeleteAll();

    // Write-through mirroring: after a statement changed the table, the same change is applied to
    // the rows held here, so a list bound to the set shows it at once.
    void MirrorAppend(const QVariantMap &values);
    bool MirrorUpdate(const QString &keyField, const QVariant &key, const QVariantMap &values);
    bool MirrorDelete(const QString &keyField, const QVariant &key);
};

class TDzClientDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDzClientDataSet(QObject *parent = nullptr);
    ~TDzClientDataSet() override;

    TDataSet *DataSet() const { return m_dataSet.get(); }
    double LostTime() const { return m_lostTime; }
    void SetLostTime(double seconds) { m_lostTime = seconds; }

    // A field with a definition: text sizes above 20 are kept, capped at 140; smaller ones keep
    // the default size.
    TField *AddFieldDef(TFieldType type, const QString &name, int size, bool visible,
                        const QString &label = QString());
    TField *AddField(TFieldType type, const QString &name, bool visible, const QString &label = QString());
    void CreateTable();
    double SumField(TField *field);

    TField *FieldByName(const QString &name) const { return m_dataSet->FieldByName(name); }
    int RecordCount() const { return m_dataSet->RecordCount(); }

    // Long statistics report their progress once per processed row.
    void ReportProgress(int count, int position, const QString &hint = QString());

Q_SIGNALS:
    void Progress(int count, int position);
    void Progress2(int count, int position, const QString &hint);

protected:
    std::unique_ptr<TDataSet> m_dataSet;
    double m_lostTime = 0;
};

// A one-row criteria record. A field that is null or empty sets no condition.
class TCustomWhere : public TDzClientDataSet
{
    Q_OBJECT
public:
    explicit TCustomWhere(QObject *parent = nullptr);

    // Cancels a pending edit and starts a fresh empty criteria row.
    virtual void Clear();
    // Pushes pending control values into the criteria row.
    void PostEdits();

    // Whether a criterion sets a condition: not null and not empty text; with zeroIsUnset, a
    // choice code of 0 sets none either.
    static bool IsSet(const TField *field, bool zeroIsUnset = false);

Q_SIGNALS:
    void UpdateRecordRequested();
};

// Collects optional conditions and their bound values.
class TWhereBuilder
{
public:
    explicit TWhereBuilder(TDatabase &db = TDatabase::Instance());

    // A condition with its own parameters (names must not clash with the builder's "wp" names).
    void Add(const QString &condition, const TDBParameters &params = {});
    // Each of these adds nothing when the value is null or empty.
    void Equals(const QString &column, const QVariant &value);
    void Contains(const QString &column, const QString &text);
    void StartsWith(const QString &column, const QString &text);
    // One contains test per column, joined by " or " inside parentheses.
    void Keyword(const QStringList &columns, const QString &text);
    void DateFrom(const QString &column, const QDate &date);
    // An end date is applied as "earlier than the following day", so the whole day counts.
    void DateTo(const QString &column, const QDate &date);
    // A flag: abs(column)=1 when true, coalesce(abs(column),0)=0 when false.
    void Flag(const QString &column, const QVariant &value);
    // An is-null / is-not-null test of a related column.
    void NullTest(const QString &column, const QVariant &isSet);

    // Criteria fields, by their kind.
    void Equals(const QString &column, const TField *criterion, bool zeroIsUnset = false);
    void Contains(const QString &column, const TField *criterion);
    void StartsWith(const QString &column, const TField *criterion);

    bool IsEmpty() const { return m_conditions.isEmpty(); }
    // " where a and b", or empty.
    QString Where() const;
    // " and a and b" for appending after "where 1=1"; empty when there is none.
    QString AndConditions() const;
    const TDBParameters &Params() const { return m_params; }

private:
    QString param(const QVariant &value);

    TDatabase &m_db;
    QStringList m_conditions;
    TDBParameters m_params;
    int m_next = 0;
};
