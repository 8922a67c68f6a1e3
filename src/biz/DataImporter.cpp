/*
 * Implements the shared import flow. The wizard appends staging rows, and Assign cleans each value
 * (trimming, dates from text or spreadsheet serials, a conversion check) and copies it into the
 * grid's twin column. PostRow remembers each row's worksheet number by bookmark. stagedRows turns
 * the staging rows into records tagged with those numbers. check reads the lookup names and the
 * stored codes once, then gathers refusals and notes per row and sets the looked-up ids. Check
 * runs that pass alone. Save runs it inside the transaction after the right check and BeginSave,
 * throws every refusal if there is any, and otherwise inserts all prepared records with progress
 * and commits.
 */
#include "DataImporter.h"

#include "DataSet.h"
#include "Database.h"
#include "Errors.h"
#include "Workflow.h"

#include <QHash>
#include <utility>

namespace {
using S = QString;

// The day a spreadsheet's date serial counts from.
const QDate SerialOrigin(1899, 12, 30);

// Dates as people type them in a worksheet cell that is text.
QVariant readDate(const QString &text)
{
    // Formats are tried in this order and the first that parses wins. A text of eight bare digits
    // matches only "yyyyMMdd".
    static const char *formats[] = {"yyyy-M-d",       "yyyy/M/d",     "yyyy.M.d",
                                    "yyyy年M月d日",   "yyyyMMdd",     "yyyy-M-d H:m:s",
                                    "yyyy/M/d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m"};
    for (const char *f : formats) {
        const QString format = QString::fromUtf8(f);
        // A format with hours is parsed as a date-time, the others as a plain date.
        if (format.contains(QLatin1Char('H'))) {
            const QDateTime dt = QDateTime::fromString(text, format);
            if (dt.isValid())
                return dt;
        } else if (const QDate d = QDate::fromString(text, format); d.isValid()) {
            return d;
        }
    }
    // The text comes back unchanged, so Convert in Assign reports it as not ok and Assign throws.
    return text; // left to the field, which refuses it
}

bool blank(const QVariant &v)
{
    // A value counts as blank when it is missing, null, or only whitespace.
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// Every name of a table with the smallest id that carries it.
QHash<QString, int> namesOf(TDatabase &db, const QString &table)
{
    QHash<QString, int> ids;
    // Rows are read in Id order and only the first of each trimmed name is kept. Two rows named
    // "Pump" therefore map to the smaller id.
    auto q = db.CreateCommand(S("select Id, Name from %1 order by Id").arg(table));
    q->Exec();
    while (q->Next()) {
        const QString name = q->Value(1).toString().trimmed();
        if (!ids.contains(name))
            ids.insert(name, int(q->Int(0)));
    }
    return ids;
}
} // namespace

TDataImporter::~TDataImporter() = default;

QList<TImportTarget> TDataImporter::TargetFields() const
{
    QList<TImportTarget> targets;
    const QStringList required = RequiredColumns();
    for (const QString &column : Columns()) {
        const TField *f = StagingRows()->FieldByName(column);
        // Required columns match case-insensitively, so "code" in RequiredColumns marks "Code" as
        // required.
        targets << TImportTarget{f->FieldName(), f->DisplayLabel(),
                                 required.contains(column, Qt::CaseInsensitive)};
    }
    return targets;
}

QString TDataImporter::Caption(const QString &field) const
{
    const TField *f = StagingRows()->FindField(field);
    // A name that is not a staging field is shown as it is.
    return f ? f->DisplayLabel() : field;
}

QString TDataImporter::RowMessage(int row, const QString &text)
{
    return S("\r\n第%1行: %2\t").arg(row).arg(text.trimmed());
}

QString TImportNote::Sentence() const
{
    return S("第%1行: %2").arg(row).arg(text.trimmed());
}

void TDataImporter::AppendRow(int sourceRow)
{
    // The worksheet row waits here until PostRow records it or CancelRow drops it.
    m_pendingRow = sourceRow;
    StagingRows()->Append();
}

void TDataImporter::Assign(const QString &field, const QVariant &value)
{
    TField *f = StagingRows()->FieldByName(field);
    QVariant v = value;
    // Texts are trimmed, and an all-blank text becomes a null value, so an empty cell stores
    // nothing.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        v = text.isEmpty() ? QVariant() : QVariant(text);
    }
    const bool isDate = f->DataType() == TFieldType::Date || f->DataType() == TFieldType::DateTime;
    if (isDate && v.typeId() == QMetaType::QString)
        v = readDate(v.toString());
    else if (isDate && v.typeId() == QMetaType::Double)
        v = SerialOrigin.addDays(qint64(v.toDouble()));
    bool ok = true;
    // The conversion is only a test here. The message quotes the value exactly as the workbook
    // gave it.
    f->Convert(v, &ok);
    if (!ok)
        throw EUserError(S("'%1' 不是%2的有效值.").arg(value.toString(), f->DisplayLabel()));
    f->SetValue(v);
    const QString shown = ShownField(field);
    // The twin column the grid shows gets the same value, unless the names match ignoring case.
    if (shown.compare(field, Qt::CaseInsensitive) != 0)
        StagingRows()->FieldByName(shown)->SetValue(v);
}

void TDataImporter::PostRow()
{
    StagingRows()->Post();
    // Only rows with a known worksheet row go into the map. The others are numbered by position in
    // stagedRows.
    if (m_pendingRow > 0)
        m_sourceRows.insert(StagingRows()->Bookmark(), m_pendingRow);
    m_pendingRow = 0;
}

void TDataImporter::CancelRow()
{
    StagingRows()->Cancel();
    m_pendingRow = 0;
}

void TDataImporter::ClearRows()
{
    TDataSet *ds = StagingRows();
    // A half-filled row is cancelled before emptying the table. The bookmark map is cleared too,
    // so no stale bookmark remains.
    if (ds->State() != TDataSetState::Browse)
        ds->Cancel();
    ds->EmptyTable();
    m_sourceRows.clear();
}

int TDataImporter::RowCount() const
{
    return StagingRows()->RecordCount();
}

QList<TDataImporter::TStaged> TDataImporter::stagedRows() const
{
    TDataSet *ds = StagingRows();
    // A row still being edited is posted so it is included, even though the method is const.
    if (ds->State() != TDataSetState::Browse)
        ds->Post();
    QList<TStaged> rows;
    rows.reserve(ds->RecordCount());
    // The fields found once, not once a row.
    QList<std::pair<QString, const TField *>> fields;
    // Only the table's fields that exist in the staging set are copied. Other staging columns
    // never reach the record.
    for (const TFieldDesc &f : Table().Fields())
        if (const TField *field = ds->FindField(f.column))
            fields.append({f.column, field});
    const TBookmark at = ds->Bookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TRecord record(&Table());
        for (const auto &[column, field] : std::as_const(fields))
            record.SetValue(column, field->Value());
        // Without a mapped worksheet row, a row is numbered by its place from 1: the third such
        // row becomes 3.
        rows.append({std::move(record), m_sourceRows.value(ds->Bookmark(), int(rows.size()) + 1)});
    }
    // The cursor goes back to where it was, if that row still exists.
    if (ds->BookmarkValid(at))
        ds->GotoBookmark(at);
    ds->EnableControls();
    return rows;
}

QList<TImportNote> TDataImporter::check(TDatabase &db, QList<TStaged> &rows) const
{
    struct TLoaded
    {
        TNameLookup lookup;
        QHash<QString, int> ids;
    };
    QList<TLoaded> lookups;
    // Each lookup table is read once per pass, not once per row.
    for (const TNameLookup &l : Lookups())
        lookups.append({l, namesOf(db, l.table)});
    const QString codeColumn = CodeColumn();
    QSet<QString> stored;
    if (!codeColumn.isEmpty()) {
        // The stored codes are read once, and null codes are left out.
        auto q = db.CreateCommand(
            S("select %1 from %2 where %1 is not null").arg(codeColumn, Table().Table()));
        q->Exec();
        while (q->Next())
            stored.insert(q->Value(0).toString());
    }

    QList<TImportNote> notes;
    QHash<QString, int> codes; // code -> first row with it
    const QStringList required = RequiredColumns();
    const TTableWriter writer(Table(), db);
    for (TStaged &s : rows) {
        const auto refuse = [&](const QString &text) {
            // Every problem of a row is collected rather than stopping at the first one.
            notes.append({s.row, text, true});
        };
        for (const QString &column : required)
            if (blank(s.record.Value(column)))
                refuse(S("%1不能为空.").arg(Caption(column)));
        if (!codeColumn.isEmpty()) {
            const QString code = s.record.AsString(codeColumn).trimmed();
            // The first row carrying a code owns it. If code "A1" is on rows 5 and 9, row 9 is
            // refused naming row 5. A code refused as already stored is not recorded, so each
            // later row with it is refused the same way.
            if (const auto it = codes.constFind(code); !code.isEmpty() && it != codes.cend())
                refuse(S("%1 %2 与第%3行重复.").arg(Caption(codeColumn), code).arg(*it));
            else if (!code.isEmpty() && stored.contains(code))
                refuse(S("%1 %2 已经存在.").arg(Caption(codeColumn), code));
            else if (!code.isEmpty())
                codes.insert(code, s.row);
        }
        try {
            writer.Validate(s.record);
        } catch (const EUserError &e) {
            // Validation errors become refusals of this row, so the pass goes on to the next rows.
            refuse(e.Message().trimmed());
        }
        if (const QString own = RowRefusal(s.record); !own.isEmpty())
            refuse(own.trimmed());
        for (const TLoaded &l : std::as_const(lookups)) {
            const QString name = s.record.AsString(l.lookup.column).trimmed();
            const auto it = l.ids.constFind(name);
            // An unmatched name is only a note, not a refusal, and its id below is set to null.
            if (!name.isEmpty() && it == l.ids.cend())
                notes.append(
                    {s.row,
                     S("%1 \"%2\" 在系统中不存在, 将留空.").arg(Caption(l.lookup.column), name),
                     false});
            // The id column is always overwritten: with the found id, or null for an empty or
            // unmatched name.
            s.record.SetValue(l.lookup.idColumn,
                              name.isEmpty() || it == l.ids.cend() ? QVariant() : QVariant(*it));
        }
    }
    return notes;
}

QList<TImportNote> TDataImporter::Check()
{
    QList<TStaged> rows = stagedRows();
    return check(TDatabase::Instance(), rows);
}

int TDataImporter::Save(const TProgress &progress)
{
    // The right is checked again here, since the wizard's own check happened before it opened.
    TBizOperator::Require(Right());
    QList<TStaged> rows = stagedRows();
    TDatabase &db = TDatabase::Instance();
    TTransaction tr(db);
    // BeginSave and the checking pass both run inside the transaction that the inserts use.
    BeginSave(db);
    QStringList refusals;
    for (const TImportNote &n : check(db, rows))
        if (n.refusal)
            refusals << n.Sentence();
    // A single refusal is thrown on its own. With 45 refusals, the first 30 are listed and the
    // other 15 are counted.
    if (refusals.size() == 1)
        throw EUserError(S("\r\n%1\t").arg(refusals.first()));
    if (!refusals.isEmpty()) {
        const qsizetype more = refusals.size() - ListedRefusals;
        QString text = S("\r\n发现 %1 处错误, 没有导入任何数据:\r\n").arg(refusals.size()) +
                       refusals.mid(0, ListedRefusals).join(S("\r\n"));
        if (more > 0)
            text += S("\r\n…… 另有 %1 处错误.").arg(more);
        throw EUserError(text + S("\t"));
    }
    QList<TRecord> records;
    records.reserve(rows.size());
    // Each record is moved out of rows rather than copied, and rows is then cleared.
    for (TStaged &s : rows)
        records << Prepared(std::exchange(s.record, TRecord()));
    rows.clear();
    const int total = int(records.size());
    TTableWriter(Table(), db).InsertAll(records, [&](int written) {
        // The progress callback is optional and gets the total and the number written so far.
        if (progress)
            progress(total, written);
    });
    // Nothing is committed until every record is inserted.
    tr.commit();
    return total;
}
