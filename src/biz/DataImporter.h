#pragma once
// What the import wizard asks of an importer: the fields a workbook may fill (in the wizard's
// order, with their captions and whether a row must have them), a staging set that starts empty
// and is written only by Save, the putting of one workbook value into one field of the staging
// row, and the save of every staged row in one transaction with its progress.
//
// The rules every import keeps are written here once: a value that does not fit its field is
// refused with the field's caption, a row without a required value or with a code that another
// row of the file or a stored record already has is refused with its row number, and a failing
// row rolls back every row before it.

#include "FieldDesc.h"

#include <QSet>
#include <QStringList>
#include <functional>

class TDataSet;

struct TImportTarget
{
    QString field;   // of the staging set ("Code")
    QString caption; // its display label, which a worksheet's column title is matched against
    bool required = false;
};

class TDataImporter
{
public:
    // total rows, rows written so far
    using TProgress = std::function<void(int total, int current)>;

    virtual ~TDataImporter();

    // The staging rows, as the confirmation page shows them.
    virtual TDataSet *StagingRows() const = 0;
    // The right the import needs (checked before the wizard opens and again by Save).
    virtual int Right() const = 0;
    // The grid layout the confirmation page shares with the module's list.
    virtual int LayoutId() const = 0;
    // The template workbook's file name ("parts.xlsx").
    virtual QString TemplateName() const = 0;

    QList<TImportTarget> TargetFields() const;

    // A new staging row; the values assigned go into it until PostRow.
    void AppendRow();
    // Puts one workbook value into a field of the new row. Texts are trimmed; a number or date
    // that does not read as one is refused with an EUserError naming the field.
    void Assign(const QString &field, const QVariant &value);
    void PostRow();
    void CancelRow();
    void ClearRows();
    int RowCount() const;

    // Writes every staging row as a new record (the right, the required values and the codes
    // checked first); all or nothing. Returns the number of rows written; throws the first
    // refusal or failure, with its row number, after rolling back.
    int Save(const TProgress &progress = {});

protected:
    // The fields in the wizard's order and those a row must have.
    virtual QStringList Columns() const = 0;
    virtual QStringList RequiredColumns() const = 0;
    // The field that must be unique among the rows and the stored records (empty: none), and
    // whether a stored record already has the value.
    virtual QString CodeColumn() const { return QString(); }
    virtual bool CodeStored(TDatabase &db, const QString &code) const;
    // The staging rows' table, as records are read from them.
    virtual const TTableDesc &Table() const = 0;
    // Called inside the transaction before the first row (lookups are read there).
    virtual void BeginSave(TDatabase &db) { Q_UNUSED(db); }
    // Writes one row as a new record; throws EUserError to refuse it.
    virtual void SaveRow(TDatabase &db, TRecord &row) = 0;

    // The rows' caption of a field, for the sentences.
    QString Caption(const QString &field) const;
    // The shared refusal of a row: "第%1行: ...".
    static QString RowMessage(int row, const QString &text);
};
