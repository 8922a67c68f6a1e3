#include "DataImporter.h"

#include "DataSet.h"
#include "Database.h"
#include "Errors.h"
#include "Workflow.h"

#include <QHash>

namespace {
using S = QString;

// The day a spreadsheet's date serial counts from.
const QDate SerialOrigin(1899, 12, 30);

// Dates as people type them in a worksheet cell that is text.
QVariant readDate(const QString &text)
{
    static const char *formats[] = {"yyyy-M-d",       "yyyy/M/d",     "yyyy.M.d",
                                    "yyyy年M月d日",   "yyyyMMdd",     "yyyy-M-d H:m:s",
                                    "yyyy/M/d H:m:s", "yyyy-M-d H:m", "yyyy/M/d H:m"};
    for (const char *f : formats) {
        const QString format = QString::fromUtf8(f);
        if (format.contains(QLatin1Char('H'))) {
            const QDateTime dt = QDateTime::fromString(text, format);
            if (dt.isValid())
                return dt;
        } else if (const QDate d = QDate::fromString(text, format); d.isValid()) {
            return d;
        }
    }
    return text; // left to the field, which refuses it
}

bool blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

TDataImporter::~TDataImporter() = default;

QList<TImportTarget> TDataImporter::TargetFields() const
{
    QList<TImportTarget> targets;
    const QStringList required = RequiredColumns();
    for (const QString &column : Columns()) {
        const TField *f = StagingRows()->FieldByName(column);
        targets << TImportTarget{f->FieldName(), f->DisplayLabel(),
                                 required.contains(column, Qt::CaseInsensitive)};
    }
    return targets;
}

QString TDataImporter::Caption(const QString &field) const
{
    const TField *f = StagingRows()->FindField(field);
    return f ? f->DisplayLabel() : field;
}

QString TDataImporter::RowMessage(int row, const QString &text)
{
    return S("\r\n第%1行: %2\t").arg(row).arg(text.trimmed());
}

void TDataImporter::AppendRow()
{
    StagingRows()->Append();
}

void TDataImporter::Assign(const QString &field, const QVariant &value)
{
    TField *f = StagingRows()->FieldByName(field);
    QVariant v = value;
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
    f->Convert(v, &ok);
    if (!ok)
        throw EUserError(S("'%1' 不是%2的有效值.").arg(value.toString(), f->DisplayLabel()));
    f->SetValue(v);
}

void TDataImporter::PostRow()
{
    StagingRows()->Post();
}

void TDataImporter::CancelRow()
{
    StagingRows()->Cancel();
}

void TDataImporter::ClearRows()
{
    TDataSet *ds = StagingRows();
    if (ds->State() != TDataSetState::Browse)
        ds->Cancel();
    ds->EmptyTable();
}

int TDataImporter::RowCount() const
{
    return StagingRows()->RecordCount();
}

bool TDataImporter::CodeStored(TDatabase &db, const QString &code) const
{
    return db.Scalar(S("select count(*) from %1 where Code=:Code").arg(Table().Table()),
                     {DBParam(S("Code"), code)})
               .toInt() > 0;
}

int TDataImporter::Save(const TProgress &progress)
{
    TBizOperator::Require(Right());
    TDataSet *ds = StagingRows();
    if (ds->State() != TDataSetState::Browse)
        ds->Post();
    QList<TRecord> rows;
    const TBookmark at = ds->Bookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        rows << TRecord::FromDataSet(Table(), *ds);
    if (ds->BookmarkValid(at))
        ds->GotoBookmark(at);

    const QStringList required = RequiredColumns();
    const QString codeColumn = CodeColumn();
    TDatabase &db = TDatabase::Instance();
    TTransaction tr(db);
    BeginSave(db);
    QHash<QString, int> codes; // code -> first row with it
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        TRecord &row = rows[i];
        for (const QString &column : required)
            if (blank(row.Value(column)))
                throw EUserError(RowMessage(i + 1, S("%1不能为空.").arg(Caption(column))));
        if (!codeColumn.isEmpty()) {
            const QString code = row.AsString(codeColumn).trimmed();
            if (const auto it = codes.constFind(code); it != codes.cend())
                throw EUserError(RowMessage(
                    i + 1, S("%1 %2 与第%3行重复.").arg(Caption(codeColumn), code).arg(*it)));
            if (!code.isEmpty() && CodeStored(db, code))
                throw EUserError(
                    RowMessage(i + 1, S("%1 %2 已经存在.").arg(Caption(codeColumn), code)));
            if (!code.isEmpty())
                codes.insert(code, i + 1);
        }
        try {
            SaveRow(db, row);
        } catch (const EUserError &e) {
            throw EUserError(RowMessage(i + 1, e.Message()));
        }
        if (progress)
            progress(total, i + 1);
    }
    tr.commit();
    return total;
}
