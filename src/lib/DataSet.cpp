/*
 * Implements an in-memory record set with typed fields stored as one column store per field. Rows
 * live in the stores by storage row. m_base lists the live storage rows, and m_view is their
 * filtered and sorted order, which the cursor, RecordCount and the grids index into. A bookmark is
 * a storage row, mapped back to a view position through a lazily built index. TField converts and
 * formats values and reads through its set: while a record is edited, from the edit buffer;
 * otherwise from the store at the temporary or current row. Post writes the buffer back and
 * recomputes calculated fields, and notifications are held while controls are disabled and
 * replayed by EnableControls.
 */
#include "DataSet.h"

#include "DataSetStore.h"
#include "Database.h"
#include "NumberFormat.h"
#include "TextOrder.h"

#include <QSet>

#include <algorithm>
#include <malloc.h>
#include <numeric>

// ---------------------------------------------------------------------------------------------
// TField

TField::TField(TDataSet *dataSet, const QString &name, TFieldType type, TFieldKind kind, int index)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind), m_index(index)
{
    // Only text fields get a default size; AddField replaces it when given a size of 0 or more.
    m_size = (type == TFieldType::String) ? DefaultStringSize : 0;
}

void TField::SetVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    // FieldsChanged makes views rebuild their columns, so it fires only on an actual change.
    Q_EMIT m_dataSet->FieldsChanged();
}

bool TField::IsNumeric() const
{
    return m_type == TFieldType::Integer || m_type == TFieldType::LargeInt
           || m_type == TFieldType::Float;
}

void TField::SetLookup(const QString &keyFields, TDataSet *lookupDataSet,
                       const QString &lookupKeyFields, const QString &lookupResultField)
{
    // Key lists split on ';' and drop empty parts, so "A;;B" gives A and B.
    m_keyFields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_lookupDataSet = lookupDataSet;
    m_lookupKeyFields = lookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_lookupResultField = lookupResultField;
}

QVariant TField::Convert(const QVariant &value, bool *ok) const
{
    // Null or invalid input converts to a null QVariant and counts as valid. ok turns false only
    // when a value cannot be read as the field's type, and the result is then null.
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.metaType().id();
    auto bad = [&]() {
        if (ok)
            *ok = false;
        return QVariant();
    };
    switch (m_type) {
    case TFieldType::String:
    case TFieldType::Memo:
        if (id == QMetaType::QDate)
            return SqlDateText(value.toDate());
        if (id == QMetaType::QDateTime)
            return SqlDateTimeText(value.toDateTime());
        if (id == QMetaType::Double) {
            // Doubles are written with 15 significant digits, so 0.1 + 0.2 gives "0.3" rather than
            // a 17-digit tail.
            return QString::number(value.toDouble(), 'g', 15);
        }
        return value.toString();
    case TFieldType::Integer:
    case TFieldType::LargeInt: {
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            bool good = false;
            qint64 v = s.toLongLong(&good);
            if (!good) {
                // Text that is not an integer is read as a number and rounded, so "12.6" gives 13
                // and "1e3" gives 1000.
                const double d = s.toDouble(&good);
                if (!good)
                    return bad();
                v = qRound64(d);
            }
            return v;
        }
        if (id == QMetaType::Double || id == QMetaType::Float)
            return qRound64(value.toDouble());
        bool good = false;
        const qint64 v = value.toLongLong(&good);
        return good ? QVariant(v) : bad();
    }
    case TFieldType::Boolean: {
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s.isEmpty())
                return {};
            // Booleans are stored as 1 or 0. Text accepts "true" or "false" in any case, or
            // integer text where any nonzero value is 1, so " 2 " gives 1; any other text fails.
            if (s == QLatin1String("true"))
                return 1;
            if (s == QLatin1String("false"))
                return 0;
            bool good = false;
            const qint64 v = s.toLongLong(&good);
            return good ? QVariant(v != 0 ? 1 : 0) : bad();
        }
        // Non-text values give 1 when either toBool or their integer value is nonzero.
        return value.toBool() || value.toLongLong() != 0 ? 1 : 0;
    }
    case TFieldType::Float: {
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return {};
            bool good = false;
            const double v = s.toDouble(&good);
            return good ? QVariant(v) : bad();
        }
        bool good = false;
        const double v = value.toDouble(&good);
        return good ? QVariant(v) : bad();
    }
    case TFieldType::Date: {
        if (id == QMetaType::QDate)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QByteArray s = value.toString().trimmed().toUtf8();
        if (s.isEmpty())
            return {};
        // Text is parsed as an SQL date-time and only its date is kept; text that does not parse
        // fails the conversion.
        const QDateTime dt = ParseSqlDateTime(std::string_view(s.constData(), size_t(s.size())));
        return dt.isValid() ? QVariant(dt.date()) : bad();
    }
    case TFieldType::DateTime: {
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        const QByteArray s = value.toString().trimmed().toUtf8();
        if (s.isEmpty())
            return {};
        const QDateTime dt = ParseSqlDateTime(std::string_view(s.constData(), size_t(s.size())));
        return dt.isValid() ? QVariant(dt) : bad();
    }
    case TFieldType::Blob: return value.toByteArray();
    case TFieldType::Unknown: return value;
    }
    return value;
}

QString TField::FormatValue(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    // Date and DateTime use the display format when one is set, else the fixed ISO-style patterns.
    case TFieldType::Date: return v.toDate().toString(m_displayFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : m_displayFormat);
    case TFieldType::DateTime:
        return v.toDateTime().toString(m_displayFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : m_displayFormat);
    case TFieldType::Float: return NumberFormat::FormatNumber(v.toDouble(), m_displayFormat);
    case TFieldType::Boolean:
        // A format "是;" gives the texts of true and false.
        if (const qsizetype semicolon = m_displayFormat.indexOf(QLatin1Char(';')); semicolon >= 0)
            return v.toBool() ? m_displayFormat.left(semicolon) : m_displayFormat.mid(semicolon + 1);
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

QVariant TField::Value() const
{
    const TDataSet *ds = m_dataSet;
    // While the shown record is edited and no temporary row is set, reads come from the edit
    // buffer, so unposted changes read back at once.
    if ((ds->m_state == TDataSetState::Edit || ds->m_state == TDataSetState::Insert) && ds->m_tempRow < 0)
        return ds->m_buffer[size_t(m_index)];
    // Otherwise the value comes from the store: at the temporary row during calculation or
    // filtering, else at the cursor's row. With no record, -1, the read gives null.
    const qint64 row = ds->currentStorageRow();
    return row < 0 ? QVariant() : ds->storedValue(row, m_index);
}

void TField::SetValue(const QVariant &value)
{
    TDataSet *ds = m_dataSet;
    bool ok = true;
    const QVariant v = Convert(value, &ok);
    if (!ok)
        throw EDataSetError(QStringLiteral("'%1' 不是字段 %2 的有效值").arg(value.toString(), DisplayLabel()));
    // In CalcFields state any field, and with a temporary row any non-data field, writes straight
    // to the store at m_tempRow. That write skips the edit-state check, the modified flag and
    // FieldChanged.
    if (ds->m_state == TDataSetState::CalcFields || (ds->m_tempRow >= 0 && m_kind != TFieldKind::Data)) {
        ds->storeValue(ds->m_tempRow, m_index, v);
        return;
    }
    if (ds->m_state != TDataSetState::Edit && ds->m_state != TDataSetState::Insert)
        throw EDataSetError(QStringLiteral("数据集不在编辑状态, 不能修改字段 %1").arg(DisplayLabel()));
    // Data fields change only in the buffer; Post copies the buffer into the stores.
    ds->m_buffer[size_t(m_index)] = v;
    ds->m_modified = true;
    Q_EMIT ds->FieldChanged(this);
}

bool TField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    // Date, DateTime and Float go through the display format; Boolean always gives "True" or
    // "False" here and ignores the format that FormatValue honours.
    if (m_type == TFieldType::Date || m_type == TFieldType::DateTime || m_type == TFieldType::Float)
        return FormatValue(v);
    if (m_type == TFieldType::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

int TField::AsInteger() const { return int(Value().toLongLong()); }
qint64 TField::AsLargeInt() const { return Value().toLongLong(); }
double TField::AsFloat() const { return Value().toDouble(); }
bool TField::AsBoolean() const
{
    const QVariant v = Value();
    // A null reads as false; otherwise the stored integer decides.
    return v.isValid() && !v.isNull() && v.toLongLong() != 0;
}
QDate TField::AsDate() const
{
    const QVariant v = Value();
    // A DateTime value gives its date, so AsDate works on either date type.
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}
QByteArray TField::AsBytes() const { return Value().toByteArray(); }

QString TField::DisplayText() const
{
    return FormatValue(Value());
}

QVariant TField::ValueAt(int row) const
{
    // row is a view index, not a storage row.
    return m_dataSet->CellValue(row, m_index);
}

QString TField::DisplayTextAt(int row) const
{
    return FormatValue(ValueAt(row));
}

bool TField::IsNullAt(int row) const
{
    return m_dataSet->CellIsNull(row, m_index);
}

// ---------------------------------------------------------------------------------------------
// TDataSet

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

TField *TDataSet::AddField(TFieldType type, const QString &name, int size, bool visible,
                           const QString &label, TFieldKind kind)
{
    // Names are unique without case; a duplicate throws before anything changes.
    if (FindField(name))
        throw EDataSetError(QStringLiteral("字段 %1 重复").arg(name));
    auto f = std::make_unique<TField>(this, name, type, kind, int(m_fields.size()));
    if (size >= 0)
        f->m_size = size;
    f->m_visible = visible;
    f->m_label = label;
    TField *raw = f.get();
    m_fields.push_back(std::move(f));
    auto store = std::make_unique<Store>(type);
    // The new store gets one null per existing storage row, so every store keeps the same length
    // as m_storageRows.
    for (qint64 i = 0; i < m_storageRows; ++i)
        store->appendNull();
    m_stores.push_back(std::move(store));
    // During an edit the buffer grows too, so m_buffer stays indexed by field index.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        m_buffer.emplace_back();
    Q_EMIT FieldsChanged();
    return raw;
}

void TDataSet::ClearFields()
{
    // The set is closed first because the stores go away with the fields.
    Close();
    m_fields.clear();
    m_stores.clear();
    Q_EMIT FieldsChanged();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *f = FindField(name))
        return f;
    throw EDataSetError(QStringLiteral("字段 '%1' 没有找到").arg(name));
}

QList<TField *> TDataSet::Fields() const
{
    QList<TField *> list;
    list.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields)
        list.append(f.get());
    return list;
}

void TDataSet::checkActive() const
{
    if (m_state == TDataSetState::Inactive)
        throw EDataSetError(QStringLiteral("不能对关闭的数据集执行此操作"));
}

void TDataSet::checkBrowse(const char *)
{
    checkActive();
    // Moving posts a pending edit first, and a Post that throws stops the move.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
}

void TDataSet::EmptyTable()
{
    const TDataSetState before = m_state;
    clearRows();
    notifyReset();
    notifyCursor();
    // An edit in progress is dropped with the rows; editors watching the state must hear of it.
    if (m_state != before)
        Q_EMIT StateChanged();
}

void TDataSet::clearRows()
{
    // A pending edit is dropped, not posted.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        m_state = TDataSetState::Browse;
    // Each store is replaced by an empty one of the same type, which frees its memory.
    for (auto &s : m_stores)
        s = std::make_unique<Store>(s->type);
    m_storageRows = 0;
    m_base.clear();
    m_view.clear();
    m_viewIndexValid = false;
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
}

void TDataSet::CreateTable()
{
    clearRows();
    // The set is left empty in Browse with its fields, ready for Append or LoadRows.
    m_state = TDataSetState::Browse;
    notifyReset();
    Q_EMIT StateChanged();
}

void TDataSet::Close()
{
    // An already closed, empty set sends no signals.
    if (m_state == TDataSetState::Inactive && m_storageRows == 0)
        return;
    clearRows();
    m_state = TDataSetState::Inactive;
    notifyReset();
    Q_EMIT StateChanged();
}

namespace {
// The names the result's columns load under. A name the result repeats (two joined tables' Name
// columns, say) stays with its first column; each later one becomes Name_1, Name_2, ..., as a grid
// shows them, skipping names the result or the set's own fields already use, so every column
// keeps a field of its own and no two columns feed the same one. Names compare without case, as
// the engines fold unquoted identifiers.
QStringList distinctColumnNames(const TRawQuery &q, const TDataSet &set, bool autoFields)
{
    const int columns = q.ColumnCount();
    QStringList names;
    names.reserve(columns);
    QSet<QString> taken;
    // Every raw column name is reserved first, so a generated name never takes one a later column
    // uses itself. For columns Name, Name, Name_1 the second Name skips Name_1 and becomes Name_2.
    for (int c = 0; c < columns; ++c)
        taken.insert(q.ColumnName(c).toLower());
    // Calculated and lookup fields keep their names; a column of the same name gives way.
    if (autoFields)
        for (const TField *f : set.Fields())
            taken.insert(f->FieldName().toLower());
    QSet<QString> used;
    for (int c = 0; c < columns; ++c) {
        const QString name = q.ColumnName(c);
        const QString key = name.toLower();
        // With auto fields the set can only hold calculated or lookup fields, and a column named
        // like one of them is renamed.
        const bool clashesWithField = autoFields && set.FindField(name);
        if (!used.contains(key) && !clashesWithField) {
            used.insert(key);
            names << name;
            continue;
        }
        for (int k = 1;; ++k) {
            const QString candidate = name + QLatin1Char('_') + QString::number(k);
            const QString candidateKey = candidate.toLower();
            if (!taken.contains(candidateKey) && !used.contains(candidateKey)) {
                used.insert(candidateKey);
                names << candidate;
                break;
            }
        }
    }
    return names;
}

// Opening or refreshing a long list frees one result's columns and the client's copy of the
// previous result and allocates them again, tens of megabytes each time. By default the allocator
// hands such blocks back to the kernel at once and every page faults in anew on the next open,
// which on a virtual machine costs more than reading the rows (a 100 000-row list: 90 ms of
// loading, 35 ms with the memory kept). The process keeps what it freed instead; a list it loads
// again soon finds the memory ready.
void keepFreedMemoryForTheNextLoad()
{
    static const bool done = [] {
        // Blocks under 32 MiB come from the heap instead of separate mappings, and the heap is
        // trimmed only when 256 MiB lie free at its top. The static initializer makes these calls
        // once per process.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
}
} // namespace

void TDataSet::LoadFromQuery(TRawQuery &q)
{
    keepFreedMemoryForTheNextLoad();
    // The columns get the room the last load used (a list read again is about as long as
    // before): growing them row by row copies each several times.
    std::vector<std::pair<qint64, size_t>> lastSizes;
    lastSizes.reserve(m_stores.size());
    // The sizes are read before clearRows empties the stores.
    for (const auto &s : m_stores)
        lastSizes.emplace_back(s->size(), s->textBytes());
    clearRows();
    for (size_t i = 0; i < m_stores.size() && i < lastSizes.size(); ++i)
        m_stores[i]->reserve(lastSizes[i].first, lastSizes[i].second);
    const int columns = q.ColumnCount();
    // Persistent fields are matched by name; a set without any gets one field per column.
    std::vector<int> target(size_t(columns), -1);
    // A set without data fields, whether empty or holding only calculated or lookup fields, gets
    // one new field per column.
    const bool autoFields = std::none_of(m_fields.begin(), m_fields.end(), [](const auto &f) {
        return f->m_kind == TFieldKind::Data;
    });
    const QStringList names = distinctColumnNames(q, *this, autoFields);
    // The first row is fetched before the fields are made, so a column without a declared type can
    // take the type of its first value.
    bool firstRow = q.Next();
    if (autoFields) {
        for (int c = 0; c < columns; ++c) {
            using CT = TRawQuery::TColumnType;
            CT t = q.DeclaredType(c);
            // The declared type wins; only a column declared Null looks at the first row's value,
            // and on an empty result it stays String.
            if (t == CT::Null && firstRow)
                t = q.ValueType(c);
            TFieldType ft = TFieldType::String;
            switch (t) {
            case CT::Integer: ft = TFieldType::Integer; break;
            case CT::LargeInt: ft = TFieldType::LargeInt; break;
            case CT::Float: ft = TFieldType::Float; break;
            case CT::Blob: ft = TFieldType::Blob; break;
            case CT::Date: ft = TFieldType::Date; break;
            case CT::DateTime: ft = TFieldType::DateTime; break;
            case CT::Boolean: ft = TFieldType::Boolean; break;
            default: ft = TFieldType::String; break;
            }
            TField *f = AddField(ft, names.at(c),
                                 ft == TFieldType::String ? qMax(q.DeclaredSize(c), 0) : -1);
            target[size_t(c)] = f->Index();
        }
    } else {
        for (int c = 0; c < columns; ++c) {
            // A column without a matching data field is not loaded.
            TField *f = FindField(names.at(c));
            if (f && f->m_kind == TFieldKind::Data)
                target[size_t(c)] = f->Index();
        }
        // Every data field must get a column, so a missing one throws before any row is read.
        for (const auto &f : m_fields) {
            if (f->m_kind == TFieldKind::Data
                && std::find(target.begin(), target.end(), f->m_index) == target.end())
                throw EDataSetError(QStringLiteral("字段 '%1' 没有找到").arg(f->m_name));
        }
    }

    // Columns are paired with their stores once, so the row loop does no lookups.
    std::vector<std::pair<int, Store *>> map;
    for (int c = 0; c < columns; ++c)
        if (target[size_t(c)] >= 0)
            map.emplace_back(c, m_stores[size_t(target[size_t(c)])].get());
    std::vector<Store *> unmapped;
    // Calculated and lookup stores get a null per row, which keeps every store at the row count
    // until openLoaded computes them.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->m_kind != TFieldKind::Data)
            unmapped.push_back(m_stores[i].get());

    qint64 rows = 0;
    for (bool has = firstRow; has; has = q.Next()) {
        for (const auto &[c, s] : map) {
            std::string_view text;
            qint64 n;
            double f;
            switch (s->type) {
            case TFieldType::String:
            case TFieldType::Memo:
                if (q.TextOf(c, &text))
                    s->appendText(text);
                else
                    s->appendNull();
                break;
            case TFieldType::Integer:
            case TFieldType::LargeInt:
            case TFieldType::Boolean:
                if (q.IntOf(c, &n))
                    s->appendInt(n);
                else
                    s->appendNull();
                break;
            case TFieldType::Float:
                if (q.FloatOf(c, &f))
                    s->appendDouble(f);
                else
                    s->appendNull();
                break;
            case TFieldType::Date: {
                // Dates are stored as Julian day numbers in an integer store; text that does not
                // parse is stored as null.
                const QDate d = q.TextOf(c, &text) ? ParseSqlDate(text) : QDate();
                if (d.isValid())
                    s->appendInt(d.toJulianDay());
                else
                    s->appendNull();
                break;
            }
            case TFieldType::DateTime: {
                // Encoded from its parts: a local date-time built per value costs more than the
                // rest of the row.
                QDate day;
                QTime time;
                if (q.TextOf(c, &text) && ParseSqlDateTime(text, &day, &time))
                    s->appendInt(Store::EncodeDateTime(day, time));
                else
                    s->appendNull();
                break;
            }
            case TFieldType::Blob:
                if (q.IsNull(c))
                    s->appendNull();
                else
                    s->appendBlob(q.Blob(c));
                break;
            case TFieldType::Unknown:
                if (q.IsNull(c))
                    s->appendNull();
                else
                    s->appendVariant(q.Value(c));
                break;
            }
        }
        for (Store *s : unmapped)
            s->appendNull();
        ++rows;
    }
    q.Finish();
    openLoaded(rows);
}

void TDataSet::openLoaded(qint64 rows)
{
    for (auto &s : m_stores)
        s->compact();
    m_storageRows = rows;
    // The base order is storage order 0 to rows-1. Calculated fields are computed for every row
    // before the view is built from the base.
    m_base.resize(size_t(rows));
    std::iota(m_base.begin(), m_base.end(), 0u);
    m_state = TDataSetState::Browse;
    computeAllCalcFields();
    rebuildView(false);
    notifyReset();
    Q_EMIT StateChanged();
}

TDataSet::Store *TDataSet::TRowWriter::next()
{
    // TRowWriter covers only data fields, in field order, and a value beyond the last one throws.
    if (m_next >= m_stores.size())
        throw EDataSetError(QStringLiteral("一行的值多于字段"));
    return m_stores[m_next++];
}

void TDataSet::TRowWriter::Null()
{
    next()->appendNull();
}

void TDataSet::TRowWriter::Int(qint64 v)
{
    next()->appendInt(v);
}

void TDataSet::TRowWriter::Double(double v)
{
    next()->appendDouble(v);
}

void TDataSet::TRowWriter::Text(const QString &v)
{
    const QByteArray utf8 = v.toUtf8();
    Utf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void TDataSet::TRowWriter::Utf8(std::string_view v)
{
    Store *s = next();
    // Text stores take the UTF-8 bytes directly; stores of any other representation receive a
    // QString variant.
    if (s->repr == Store::Repr::Text)
        s->appendText(v);
    else
        s->appendVariant(QString::fromUtf8(v.data(), qsizetype(v.size())));
}

void TDataSet::LoadRows(qint64 count, const std::function<void(qint64, TRowWriter &)> &fill)
{
    clearRows();
    TRowWriter writer;
    std::vector<Store *> unmapped;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Store *s = m_stores[i].get();
        s->reserve(count);
        if (m_fields[i]->m_kind == TFieldKind::Data)
            writer.m_stores.push_back(s);
        else
            unmapped.push_back(s);
    }
    for (qint64 row = 0; row < count; ++row) {
        writer.m_next = 0;
        fill(row, writer);
        // Each row must give exactly one value per data field, else the load throws.
        if (writer.m_next != writer.m_stores.size())
            throw EDataSetError(QStringLiteral("一行的值少于字段"));
        for (Store *s : unmapped)
            s->appendNull();
    }
    openLoaded(count);
}

int TDataSet::RecordCount() const
{
    // The count covers the view, so filtered-out rows are not included.
    return int(m_view.size());
}

qint64 TDataSet::currentStorageRow() const
{
    // A temporary row, used during calculation or filtering, takes priority over the cursor.
    if (m_tempRow >= 0)
        return m_tempRow;
    if (m_cur < 0 || m_cur >= int(m_view.size()))
        return -1;
    return m_view[size_t(m_cur)];
}

void TDataSet::notifyReset()
{
    // While controls are disabled the reset is only remembered, and EnableControls sends it once.
    if (m_disableCount > 0) {
        m_pendingReset = true;
        return;
    }
    Q_EMIT DataReset();
}

void TDataSet::notifyCursor()
{
    if (m_disableCount > 0) {
        m_pendingCursor = true;
        return;
    }
    // AfterScroll runs before CursorMoved, and while controls are disabled neither runs here.
    if (AfterScroll)
        AfterScroll(*this);
    Q_EMIT CursorMoved(m_cur);
}

void TDataSet::setCursor(int index)
{
    const int count = RecordCount();
    if (count == 0) {
        m_cur = -1;
        m_eof = m_bof = true;
    } else {
        // Out-of-range indexes are clamped: with 5 rows, setCursor(7) lands on 4 and setCursor(-2)
        // on 0. Both flags are cleared, and callers set them again where needed.
        m_cur = std::clamp(index, 0, count - 1);
        m_eof = m_bof = false;
    }
    notifyCursor();
}

void TDataSet::SetRecNo(int recNo)
{
    checkBrowse("RecNo");
    // RecNo counts from 1, the cursor from 0.
    setCursor(recNo - 1);
}

void TDataSet::First()
{
    checkBrowse("First");
    setCursor(0);
    // bof is set after setCursor has cleared it.
    m_bof = true;
}

void TDataSet::Last()
{
    checkBrowse("Last");
    setCursor(RecordCount() - 1);
    m_eof = true;
}

void TDataSet::Next()
{
    checkBrowse("Next");
    // At the last row Next sets eof and stays put, so a loop that runs until eof stops after the
    // last record.
    if (m_cur + 1 >= RecordCount()) {
        m_eof = true;
        return;
    }
    setCursor(m_cur + 1);
}

void TDataSet::Prior()
{
    checkBrowse("Prior");
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    setCursor(m_cur - 1);
}

void TDataSet::MoveBy(int distance)
{
    checkBrowse("MoveBy");
    const int target = m_cur + distance;
    // With 5 rows and the cursor at 3, MoveBy(4) targets 7, lands on 4 and sets eof.
    setCursor(target);
    if (target >= RecordCount())
        m_eof = true;
    if (target < 0)
        m_bof = true;
}

TBookmark TDataSet::Bookmark() const
{
    // A bookmark is the storage row, which stays fixed while sorting and filtering reorder the
    // view.
    return currentStorageRow();
}

TBookmark TDataSet::BookmarkAt(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return -1;
    return m_view[size_t(row)];
}

int TDataSet::viewIndexOf(TBookmark b) const
{
    if (b < 0 || b >= m_storageRows)
        return -1;
    // Walking bookmarks (batch updates, restoring a position) would otherwise search the rows
    // once per record.
    if (!m_viewIndexValid) {
        // The index maps each storage row to its view position, or -1 for rows that are filtered
        // out or deleted. It is rebuilt on first use after any change that clears
        // m_viewIndexValid.
        m_viewIndex.assign(size_t(m_storageRows), -1);
        for (size_t i = 0; i < m_view.size(); ++i)
            m_viewIndex[m_view[i]] = int(i);
        m_viewIndexValid = true;
    }
    return m_viewIndex[size_t(b)];
}

bool TDataSet::BookmarkValid(TBookmark b) const
{
    return viewIndexOf(b) >= 0;
}

void TDataSet::GotoBookmark(TBookmark b)
{
    checkBrowse("GotoBookmark");
    const int at = viewIndexOf(b);
    // A bookmark of a filtered-out or deleted row throws instead of moving the cursor.
    if (at < 0)
        throw EDataSetError(QStringLiteral("书签所指的记录不存在"));
    setCursor(at);
}

bool TDataSet::valuesMatch(qint64 row, const std::vector<int> &fields, const QVariantList &values,
                           TLocateOptions options) const
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const TField *f = m_fields[size_t(fields[k])].get();
        // A missing value counts as null, and a null matches only a null.
        const QVariant want = k < size_t(values.size()) ? values.at(qsizetype(k)) : QVariant();
        const Store &s = *m_stores[size_t(fields[k])];
        const bool wantNull = !want.isValid() || want.isNull();
        if (s.isNull(row) || wantNull) {
            if (s.isNull(row) != wantNull)
                return false;
            continue;
        }
        if (f->IsText()) {
            const QByteArray w = want.toString().toUtf8();
            std::string_view have = s.textAt(row);
            const std::string_view ws(w.constData(), size_t(w.size()));
            // PartialKey compares only the leading bytes of the stored text, so "Lee" matches
            // "Leeds".
            if (options.PartialKey && have.size() > ws.size())
                have = have.substr(0, ws.size());
            const int cmp = options.CaseInsensitive ? CompareTextNoCase(have, ws) : have.compare(ws);
            if (cmp != 0)
                return false;
            continue;
        }
        bool ok = true;
        // Non-text values are converted by the field first, so "12" matches the integer 12; a
        // value that does not convert matches nothing.
        const QVariant conv = f->Convert(want, &ok);
        if (!ok)
            return false;
        if (s.repr == Store::Repr::Int32 || s.repr == Store::Repr::Int64) {
            qint64 n;
            // Dates and date-times are compared in the integer encoding their store uses.
            if (f->m_type == TFieldType::Date)
                n = conv.toDate().toJulianDay();
            else if (f->m_type == TFieldType::DateTime)
                n = Store::EncodeDateTime(conv.toDateTime());
            else
                n = conv.toLongLong();
            if (s.intAt(row) != n)
                return false;
        } else if (s.repr == Store::Repr::Double) {
            // Both sides get 1.0 added, so values near zero compare as close or not instead of
            // failing a relative test.
            if (!qFuzzyCompare(1.0 + s.doubleAt(row), 1.0 + conv.toDouble()))
                return false;
        } else if (s.get(row) != conv) {
            return false;
        }
    }
    return true;
}

bool TDataSet::Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options)
{
    checkBrowse("Locate");
    std::vector<int> fields;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(FieldByName(name.trimmed())->Index());
    // Rows are searched in view order; the first match becomes current, and filtered-out rows are
    // never found.
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (valuesMatch(m_view[i], fields, values, options)) {
            setCursor(int(i));
            return true;
        }
    }
    return false;
}

QVariant TDataSet::Lookup(const QString &keyFields, const QVariantList &values,
                          const QString &resultField) const
{
    std::vector<int> fields;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(FieldByName(name.trimmed())->Index());
    const int result = FieldByName(resultField)->Index();
    // Lookup leaves the cursor where it is, uses default options and returns null when no row
    // matches.
    for (const quint32 row : m_view)
        if (valuesMatch(row, fields, values, {}))
            return storedValue(row, result);
    return {};
}

// ---- editing

void TDataSet::Append()
{
    checkBrowse("Append");
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的"));
    // m_savedCur lets Cancel go back to the row that was current.
    m_savedCur = m_cur;
    // Append places the new row at the end of the view; Insert overrides this position afterwards.
    m_insertAt = RecordCount();
    m_buffer.assign(m_fields.size(), QVariant());
    m_state = TDataSetState::Insert;
    m_modified = false;
    // OnNewRecord sees Insert state and an empty buffer, so it can set default values.
    if (OnNewRecord)
        OnNewRecord(*this);
    Q_EMIT StateChanged();
}

void TDataSet::Insert()
{
    checkBrowse("Insert");
    Append();
    // Insert puts the new row at the cursor's position, or at 0 on an empty set.
    m_insertAt = m_cur < 0 ? 0 : m_cur;
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return;
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的"));
    // Editing an empty set starts an append instead.
    if (m_cur < 0) {
        Append();
        return;
    }
    const qint64 row = currentStorageRow();
    m_buffer.resize(m_fields.size());
    // The buffer starts as a copy of the whole row, calculated fields included.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_buffer[i] = storedValue(row, int(i));
    m_state = TDataSetState::Edit;
    m_modified = false;
    Q_EMIT StateChanged();
}

qint64 TDataSet::appendStorageRow()
{
    for (auto &s : m_stores)
        s->appendNull();
    // The new storage row has a null in every column, and its index is returned.
    return m_storageRows++;
}

void TDataSet::Post()
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // BeforePost runs before the required-field check and can throw to stop the post.
    if (BeforePost)
        BeforePost(*this);
    for (const auto &f : m_fields) {
        // Only data fields are checked. A required null throws and leaves the set in its editing
        // state.
        if (f->m_required && f->m_kind == TFieldKind::Data) {
            const QVariant &v = m_buffer[size_t(f->m_index)];
            if (!v.isValid() || v.isNull())
                throw EDataSetError(QStringLiteral("字段 '%1' 必须有值").arg(f->DisplayLabel()));
        }
    }
    if (m_state == TDataSetState::Insert) {
        const qint64 row = appendStorageRow();
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i]->m_kind == TFieldKind::Data)
                m_stores[i]->set(row, m_buffer[i]);
        computeCalcFields(row);
        m_base.push_back(quint32(row));
        int at = std::clamp(m_insertAt, 0, RecordCount());
        // With sort keys the row goes after every row that compares equal: in a view sorted 1, 3,
        // 3, 5 a new 3 lands at index 3.
        if (!m_sortKeys.empty()) {
            const auto pos = std::upper_bound(m_view.begin(), m_view.end(), quint32(row),
                                              [this](quint32 a, quint32 b) { return compareRows(a, b) < 0; });
            at = int(pos - m_view.begin());
        }
        m_state = TDataSetState::Browse;
        m_buffer.clear();
        // Views get an about-to/done pair around the insert; with controls disabled a full reset
        // is queued instead.
        if (m_disableCount == 0)
            Q_EMIT RowAboutToBeInserted(at);
        m_view.insert(m_view.begin() + at, quint32(row));
        m_viewIndexValid = false;
        if (m_disableCount == 0)
            Q_EMIT RowInserted(at);
        else
            m_pendingReset = true;
        setCursor(at);
    } else {
        const qint64 row = currentStorageRow();
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i]->m_kind == TFieldKind::Data)
                m_stores[i]->set(row, m_buffer[i]);
        computeCalcFields(row);
        m_state = TDataSetState::Browse;
        m_buffer.clear();
        if (m_disableCount == 0)
            Q_EMIT RowChanged(m_cur);
        else
            m_pendingReset = true;
    }
    m_modified = false;
    Q_EMIT StateChanged();
}

void TDataSet::Cancel()
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    const bool inserting = m_state == TDataSetState::Insert;
    m_state = TDataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    // A cancelled insert returns to the row that was current before Append; a cancelled edit stays
    // on its row.
    if (inserting)
        setCursor(m_savedCur);
    Q_EMIT StateChanged();
}

void TDataSet::Delete()
{
    checkActive();
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::Edit)
        Cancel();
    if (m_cur < 0)
        throw EDataSetError(QStringLiteral("不能在空数据集上删除记录"));
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("数据集是只读的"));
    // The row stays in the stores; only the view and the base forget it, so its bookmark becomes
    // invalid.
    const quint32 row = m_view[size_t(m_cur)];
    const int at = m_cur;
    if (m_disableCount == 0)
        Q_EMIT RowAboutToBeRemoved(at);
    m_view.erase(m_view.begin() + at);
    m_viewIndexValid = false;
    m_base.erase(std::find(m_base.begin(), m_base.end(), row));
    if (m_disableCount == 0)
        Q_EMIT RowRemoved(at);
    else
        m_pendingReset = true;
    // The cursor keeps its view position, which is now the next row, or the last row when the
    // deleted row was last.
    setCursor(at);
}

// ---- stored values

void TDataSet::storeValue(qint64 row, int field, const QVariant &value)
{
    if (row < 0)
        return;
    m_stores[size_t(field)]->set(row, value);
}

QVariant TDataSet::storedValue(qint64 row, int field) const
{
    return m_stores[size_t(field)]->get(row);
}

bool TDataSet::storedIsNull(qint64 row, int field) const
{
    return m_stores[size_t(field)]->isNull(row);
}

QVariant TDataSet::CellValue(int row, int field) const
{
    if (row < 0 || row >= RecordCount())
        return {};
    // Only the row edited in Edit state reads from the buffer; an inserted row is not in the view
    // until Post, so view rows read from the stores.
    if (row == m_cur && (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert) && m_tempRow < 0
        && m_state != TDataSetState::Insert)
        return m_buffer[size_t(field)];
    return storedValue(m_view[size_t(row)], field);
}

bool TDataSet::CellIsNull(int row, int field) const
{
    const QVariant v = CellValue(row, field);
    return !v.isValid() || v.isNull();
}

qint64 TDataSet::MemoryUsage() const
{
    qint64 bytes = qint64((m_base.capacity() + m_view.capacity()) * sizeof(quint32));
    bytes += qint64(m_viewIndex.capacity() * sizeof(int));
    for (const auto &s : m_stores)
        bytes += s->memory();
    return bytes;
}

// ---- calculated fields

bool TDataSet::hasCalcFields() const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto &f) { return f->m_kind != TFieldKind::Data; });
}

void TDataSet::computeCalcFields(qint64 row)
{
    // When every field is a data field, the per-row state switch is skipped.
    if (!hasCalcFields())
        return;
    const TDataSetState saved = m_state;
    const qint64 savedTemp = m_tempRow;
    // The row becomes the temporary row and the state CalcFields, so field reads and writes in
    // OnCalcFields target that row. Both are restored afterwards, also when something throws.
    m_tempRow = row;
    m_state = TDataSetState::CalcFields;
    try {
        for (const auto &f : m_fields) {
            if (f->m_kind != TFieldKind::Lookup || !f->m_lookupDataSet)
                continue;
            QVariantList keys;
            for (const QString &k : f->m_keyFields)
                keys << FieldByName(k)->Value();
            m_stores[size_t(f->m_index)]->set(
                row, f->Convert(f->m_lookupDataSet->Lookup(f->m_lookupKeyFields.join(QLatin1Char(';')),
                                                           keys, f->m_lookupResultField)));
        }
        if (OnCalcFields)
            OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_tempRow = savedTemp;
        throw;
    }
    m_state = saved;
    m_tempRow = savedTemp;
}

void TDataSet::computeAllCalcFields()
{
    if (!hasCalcFields())
        return;
    for (const quint32 row : m_base)
        computeCalcFields(row);
}

// ---- sort and filter

QList<std::pair<QString, bool>> ParseSortText(const QString &sort)
{
    QList<std::pair<QString, bool>> keys;
    // "Name desc, [Code]" gives (Name, descending) and (Code, ascending); only the last word of a
    // part is checked for a direction.
    for (QString part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        bool desc = false;
        QString name = part;
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2) {
            const QString dir = words.last().toLower();
            if (dir == QLatin1String("desc") || dir == QLatin1String("asc")) {
                desc = dir == QLatin1String("desc");
                name = part.left(part.lastIndexOf(words.last())).trimmed();
            }
        }
        // Square brackets around a name are removed, so "[Unit Price]" sorts by the field Unit
        // Price.
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty())
            throw EDataSetError(QStringLiteral("排序条件错误: %1").arg(sort));
        keys.append({name, desc});
    }
    return keys;
}

QString FormatSortText(const QList<std::pair<QString, bool>> &keys, bool explicitAscending)
{
    QStringList parts;
    for (const auto &[name, desc] : keys) {
        if (desc)
            parts << name + QStringLiteral(" DESC");
        else
            parts << (explicitAscending ? name + QStringLiteral(" ASC") : name);
    }
    // (Name, desc) and (Code, asc) give "Name DESC, Code", or "Name DESC,Code ASC" when
    // explicitAscending is set.
    return parts.join(explicitAscending ? QStringLiteral(",") : QStringLiteral(", "));
}

void TDataSet::SetSort(const QString &sort)
{
    std::vector<SortKey> keys;
    // All names are resolved before any state changes, so an unknown name throws and the old sort
    // stays.
    for (const auto &[name, desc] : ParseSortText(sort))
        keys.push_back({FieldByName(name)->Index(), desc});
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    m_sortKeys = std::move(keys);
    m_sortRanks.assign(m_sortKeys.size(), {});
    m_sortText = sort.trimmed();
    if (Active()) {
        rebuildView(true);
        notifyReset();
        notifyCursor();
    }
}

int TDataSet::compareRows(qint64 a, qint64 b) const
{
    for (const SortKey &k : m_sortKeys) {
        const Store &s = *m_stores[size_t(k.field)];
        const bool na = s.isNull(a), nb = s.isNull(b);
        int c = 0;
        if (na || nb) {
            // Nulls sort before values in ascending order; a descending key reverses this.
            c = na == nb ? 0 : (na ? -1 : 1);
        } else {
            switch (s.repr) {
            case Store::Repr::Int32:
            case Store::Repr::Int64: {
                const qint64 x = s.intAt(a), y = s.intAt(b);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Store::Repr::Double: {
                const double x = s.doubleAt(a), y = s.doubleAt(b);
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case Store::Repr::Text: {
                // The key's position comes from its address within m_sortKeys.
                const size_t key = size_t(&k - m_sortKeys.data());
                if (key < m_sortRanks.size() && !m_sortRanks[key].empty()) {
                    // Ranks exist only while rebuildView sorts. Afterwards they are cleared, and
                    // rows compared later go through CompareText.
                    const quint32 x = m_sortRanks[key][size_t(a)], y = m_sortRanks[key][size_t(b)];
                    c = x < y ? -1 : (x > y ? 1 : 0);
                } else {
                    const std::string_view x = s.textAt(a), y = s.textAt(b);
                    c = CompareText(QString::fromUtf8(x.data(), qsizetype(x.size())),
                                    QString::fromUtf8(y.data(), qsizetype(y.size())));
                }
                break;
            }
            default:
                c = CompareText(s.get(a).toString(), s.get(b).toString());
                break;
            }
        }
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

bool TDataSet::acceptRow(qint64 row)
{
    if (!m_filtered)
        return true;
    // The expression is checked before the function, and a row must pass both.
    if (m_filterExpr && !m_filterExpr->Evaluate(*this, row))
        return false;
    if (m_filterFunction) {
        const qint64 saved = m_tempRow;
        // The filter function reads the candidate row through m_tempRow, which is restored even
        // when the function throws.
        m_tempRow = row;
        bool ok;
        try {
            ok = m_filterFunction(*this);
        } catch (...) {
            m_tempRow = saved;
            throw;
        }
        m_tempRow = saved;
        return ok;
    }
    return true;
}

void TDataSet::rebuildView(bool keepCursor)
{
    const qint64 current = keepCursor ? currentStorageRow() : -1;
    m_viewIndexValid = false;
    // When filtering is on but there is neither an expression nor a function, all rows are kept.
    if (m_filtered && (m_filterExpr || m_filterFunction)) {
        m_view.clear();
        m_view.reserve(m_base.size());
        for (const quint32 row : m_base)
            if (acceptRow(row))
                m_view.push_back(row);
    } else {
        m_view = m_base;
    }
    if (!m_sortKeys.empty()) {
        // Text keys compare by ranks in the collator's order, computed once for the shown rows.
        m_sortRanks.assign(m_sortKeys.size(), {});
        for (size_t k = 0; k < m_sortKeys.size(); ++k) {
            const Store &s = *m_stores[size_t(m_sortKeys[k].field)];
            if (s.repr != Store::Repr::Text)
                continue;
            std::vector<std::string_view> texts;
            texts.reserve(m_view.size());
            for (const quint32 row : m_view)
                texts.push_back(s.isNull(row) ? std::string_view() : s.textAt(row));
            const std::vector<quint32> ranks = TextRanks(texts);
            // Ranks are indexed by storage row; rows outside the view keep rank 0.
            m_sortRanks[k].assign(size_t(m_storageRows), 0);
            for (size_t i = 0; i < m_view.size(); ++i)
                m_sortRanks[k][m_view[i]] = ranks[i];
        }
        // stable_sort keeps the base order among rows that compare equal.
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](quint32 a, quint32 b) { return compareRows(a, b) < 0; });
        // Rows posted later compare through the collator itself.
        m_sortRanks.assign(m_sortKeys.size(), {});
    }
    int index = 0;
    if (current >= 0) {
        // The row that was current is found again; if it is no longer in the view, the cursor goes
        // to the first row.
        const auto it = std::find(m_view.begin(), m_view.end(), quint32(current));
        if (it != m_view.end())
            index = int(it - m_view.begin());
    }
    m_cur = m_view.empty() ? -1 : index;
    m_eof = m_bof = m_view.empty();
}

void TDataSet::SetFilter(const QString &filter)
{
    std::unique_ptr<TFilterExpr> expr;
    // The expression is parsed before posting, so a bad filter throws with nothing changed.
    if (!filter.trimmed().isEmpty())
        expr = TFilterExpr::Parse(filter, *this);
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    m_filterExpr = std::move(expr);
    m_filterText = filter;
    // The expression is stored even while filtering is off, and it takes effect once Filtered is
    // turned on.
    if (Active() && m_filtered) {
        rebuildView(true);
        notifyReset();
        notifyCursor();
    }
}

void TDataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    m_filtered = filtered;
    if (Active()) {
        rebuildView(true);
        notifyReset();
        notifyCursor();
    }
}

void TDataSet::SetFilterFunction(std::function<bool(TDataSet &)> accept)
{
    m_filterFunction = std::move(accept);
    if (Active() && m_filtered) {
        rebuildView(true);
        notifyReset();
        notifyCursor();
    }
}

void TDataSet::SetFiltering(const QString &filter, std::function<bool(TDataSet &)> accept,
                            bool filtered)
{
    std::unique_ptr<TFilterExpr> expr;
    if (!filter.trimmed().isEmpty())
        expr = TFilterExpr::Parse(filter, *this);
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        Post();
    const bool wasFiltering = m_filtered && (m_filterExpr || m_filterFunction);
    const bool toggled = m_filtered != filtered;
    m_filterExpr = std::move(expr);
    m_filterText = filter;
    m_filterFunction = std::move(accept);
    m_filtered = filtered;
    const bool filtering = m_filtered && (m_filterExpr || m_filterFunction);
    // The view is rebuilt only when filtering was or is in effect, or when the flag changed.
    if (Active() && (wasFiltering || filtering || toggled)) {
        rebuildView(true);
        notifyReset();
        notifyCursor();
    }
}

// ---- controls

void TDataSet::DisableControls()
{
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    // An EnableControls without a matching DisableControls is ignored.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    if (m_pendingReset) {
        m_pendingReset = false;
        // A replayed reset is always followed by CursorMoved. AfterScroll is not called on replay.
        m_pendingCursor = true;
        Q_EMIT DataReset();
    }
    if (m_pendingCursor) {
        m_pendingCursor = false;
        Q_EMIT CursorMoved(m_cur);
    }
}
