#pragma once
// TDataSet: the in-memory record set every data-access class wraps. Typed fields, compact
// column-wise storage (no per-cell objects), a cursor, edit states, sort and filter in the
// recordset syntax ("A DESC, B"; "Code like 'A%' and not (Qty > 3 or Name = null)"), a
// calculate-fields hook and change signals for the grid model.

#include "Errors.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TDataSet;
class TRawQuery;
class TFilterExpr;

enum class TFieldType { Unknown, String, Memo, Integer, LargeInt, Float, Boolean, Date, DateTime, Blob };
enum class TFieldKind { Data, Calculated, Lookup };
enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Default text size of a field declared without one.
constexpr int DefaultStringSize = 20;

class TField
{
public:
    TField(TDataSet *dataSet, const QString &name, TFieldType type, TFieldKind kind, int index);

    TDataSet *DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    const QString &FieldName() const { return m_name; }
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }
    // The grid column width in pixels: the one given, or the grid's default.
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int w)
    {
        m_displayWidth = w;
        m_displayWidthSet = true;
    }
    // False while the width is the default, so a printout may size the column by its type.
    bool HasDisplayWidth() const { return m_displayWidthSet; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    // "0.00" style format for numbers, Qt date format for dates; empty: the default text.
    const QString &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &f) { m_displayFormat = f; }
    bool IsNumeric() const;
    bool IsText() const { return m_type == TFieldType::String || m_type == TFieldType::Memo; }

    // A lookup field shows LookupResultField of the LookupDataSet row whose LookupKeyFields
    // equal this set's KeyFields.
    void SetLookup(const QString &keyFields, TDataSet *lookupDataSet,
                   const QString &lookupKeyFields, const QString &lookupResultField);

    // The current row's value (the edit buffer while editing).
    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    QString DisplayText() const;
    void SetAsString(const QString &v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v ? 1 : 0); }
    void SetAsDate(const QDate &v) { SetValue(v); }
    void SetAsDateTime(const QDateTime &v) { SetValue(v); }

    // The value of a visible row, without moving the cursor.
    QVariant ValueAt(int row) const;
    QString DisplayTextAt(int row) const;
    bool IsNullAt(int row) const;

    // Converts a value to this field's type; an invalid QVariant for null or unconvertible input.
    QVariant Convert(const QVariant &value, bool *ok = nullptr) const;
    QString FormatValue(const QVariant &value) const;

private:
    friend class TDataSet;
    TDataSet *m_dataSet;
    QString m_name;
    QString m_label;
    QString m_displayFormat;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_index;
    int m_size = 0;
    int m_displayWidth = 75;
    bool m_displayWidthSet = false;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    QStringList m_keyFields;
    TDataSet *m_lookupDataSet = nullptr;
    QStringList m_lookupKeyFields;
    QString m_lookupResultField;
};

struct TLocateOptions
{
    bool CaseInsensitive = false;
    bool PartialKey = false;
};

using TBookmark = qint64; // a row's storage number; -1 for none

class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // ---- structure
    TField *AddField(TFieldType type, const QString &name, int size = -1, bool visible = true,
                     const QString &label = QString(), TFieldKind kind = TFieldKind::Data);
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    TField *Field(int i) const { return m_fields[size_t(i)].get(); }
    TField *FindField(const QString &name) const; // case-insensitive
    TField *FieldByName(const QString &name) const; // throws EDataSetError
    QList<TField *> Fields() const;

    // ---- open / close
    bool Active() const { return m_state != TDataSetState::Inactive; }
    // Opens as an empty in-memory table with the declared fields.
    void CreateTable();
    void Close();
    // Replaces the rows with a query's result (fields declared before are matched by name; with
    // none declared, one field per result column is created).
    void LoadFromQuery(TRawQuery &query);
    // Takes the values of one row built in memory, for LoadRows.
    class TRowWriter;
    // Replaces the rows with count rows built in memory (a statistic's table) as fast as a query
    // loads: fill gives each row's values.
    void LoadRows(qint64 count, const std::function<void(qint64 row, TRowWriter &writer)> &fill);
    void EmptyTable();

    // ---- cursor
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return m_cur + 1; } // 1-based; 0 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    TBookmark Bookmark() const;
    // The bookmark of a visible row without moving there (-1 outside the rows).
    TBookmark BookmarkAt(int row) const;
    bool BookmarkValid(TBookmark b) const;
    void GotoBookmark(TBookmark b);
    // Locates the first visible row whose fields ("A;B") equal the values.
    bool Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options = {});
    bool Locate(const QString &keyField, const QVariant &value, TLocateOptions options = {})
    {
        return Locate(keyField, QVariantList{value}, options);
    }
    QVariant Lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const;

    // ---- editing
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }

    // ---- sort and filter
    QString Sort() const { return m_sortText; }
    void SetSort(const QString &sort);
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString &filter); // throws EDataSetError on a bad expression
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    // A row predicate applied together with the filter text (OnFilterRecord); the set is
    // positioned on the row being tested.
    void SetFilterFunction(std::function<bool(TDataSet &)> accept);
    // Filter text, function and Filtered at once, with one rebuild of the rows.
    void SetFiltering(const QString &filter, std::function<bool(TDataSet &)> accept, bool filtered);

    // ---- controls and hooks
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    std::function<void(TDataSet &)> OnCalcFields;
    std::function<void(TDataSet &)> BeforePost;
    std::function<void(TDataSet &)> AfterScroll;
    std::function<void(TDataSet &)> OnNewRecord;

    // ---- cell access by visible row (for models and reports)
    QVariant CellValue(int row, int field) const;
    bool CellIsNull(int row, int field) const;
    // Bytes held for the rows (values, text and indexes), for measuring.
    qint64 MemoryUsage() const;

Q_SIGNALS:
    void DataReset();                 // rows or fields replaced, sort or filter changed
    void RowChanged(int row);         // a posted edit
    void RowAboutToBeInserted(int row);
    void RowInserted(int row);
    void RowAboutToBeRemoved(int row);
    void RowRemoved(int row);
    void CursorMoved(int row);
    void StateChanged();
    void FieldsChanged();             // field list or visibility changed
    void FieldChanged(TField *field); // a value written into the edit buffer

public:
    // Column storage (internal to the data layer).
    class Store;
    const Store &StoreOf(int field) const { return *m_stores[size_t(field)]; }

private:
    friend class TField;
    friend class TFilterExpr;

    qint64 currentStorageRow() const;
    void clearRows();
    // Opens the set on the rows a load has just appended to the stores.
    void openLoaded(qint64 rows);
    void checkActive() const;
    void checkBrowse(const char *operation);
    void setCursor(int index);
    void rebuildView(bool keepCursor);
    int viewIndexOf(TBookmark b) const;
    void computeCalcFields(qint64 storageRow);
    void computeAllCalcFields();
    bool hasCalcFields() const;
    void storeValue(qint64 storageRow, int field, const QVariant &value);
    QVariant storedValue(qint64 storageRow, int field) const;
    bool storedIsNull(qint64 storageRow, int field) const;
    qint64 appendStorageRow();
    int compareRows(qint64 a, qint64 b) const;
    bool acceptRow(qint64 storageRow);
    void notifyReset();
    void notifyCursor();
    bool valuesMatch(qint64 storageRow, const std::vector<int> &fields, const QVariantList &values,
                     TLocateOptions options) const;

    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<Store>> m_stores;
    qint64 m_storageRows = 0;
    std::vector<quint32> m_base; // live rows, in the order they were loaded or appended
    std::vector<quint32> m_view; // the rows shown: filtered and sorted
    // Storage row -> index in m_view (-1: not shown), built on demand after m_view changes.
    mutable std::vector<int> m_viewIndex;
    mutable bool m_viewIndexValid = false;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_state = TDataSetState::Inactive;
    bool m_readOnly = false;
    bool m_modified = false;
    std::vector<QVariant> m_buffer;
    int m_insertAt = -1;
    int m_savedCur = -1;
    qint64 m_tempRow = -1; // the row calc fields and filter functions see

    QString m_sortText;
    struct SortKey
    {
        int field;
        bool descending;
    };
    std::vector<SortKey> m_sortKeys;
    // Per sort key, the rank of each storage row's text while the view is being sorted.
    std::vector<std::vector<quint32>> m_sortRanks;
    QString m_filterText;
    std::unique_ptr<TFilterExpr> m_filterExpr;
    bool m_filtered = false;
    std::function<bool(TDataSet &)> m_filterFunction;

    int m_disableCount = 0;
    bool m_pendingReset = false;
    bool m_pendingCursor = false;
};

// Every data field's value of one row, in field order.
class TDataSet::TRowWriter
{
public:
    void Null();
    void Int(qint64 v);
    void Double(double v);
    void Text(const QString &v);
    void Utf8(std::string_view v);

private:
    friend class TDataSet;
    Store *next();
    std::vector<Store *> m_stores;
    size_t m_next = 0;
};

// Parses "A DESC, B ASC" into field names and directions; throws EDataSetError on bad text.
QList<std::pair<QString, bool>> ParseSortText(const QString &sort);
// The text ParseSortText reads: "A DESC, B"; with explicitAscending every key names its
// direction and the keys are joined by "," alone ("A DESC,B ASC").
QString FormatSortText(const QList<std::pair<QString, bool>> &keys, bool explicitAscending = false);
