#pragma once
// What the import wizard asks of an importer: the fields a workbook may fill (in the wizard's
// order, with their captions and whether a row must have them), a staging set that starts empty
// and is written only by Save, the putting of one workbook value into one field of the staging
// row, the checking of every staged row, and the save of every staged row in one transaction
// with its progress.
//
// The rules every import keeps are written here once: a value that does not fit its field is
// refused with the field's caption; a row without a required value, with a text too long for
// its column or with a code that another row of the file or a stored record already has is
// refused; a name looked up in another table (a catalog, a department) that matches nothing is
// stored empty and said so beforehand. Rows are named by their worksheet row number. Save checks
// every row before it writes any, lists every refusal, and writes all rows or none.

#include "FieldDesc.h"

#include <QHash>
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

// What the checking pass says of one row: a refusal, or a value that will be stored empty.
struct TImportNote
{
    int row = 0; // the worksheet's row number
    QString text;
    bool refusal = true;
    // "第%1行: text"
    QString Sentence() const;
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
    // The staging column a grid shows a field's value in (the list shows some stored columns
    // through a twin of the same caption).
    virtual QString ShownField(const QString &field) const { return field; }

    QList<TImportTarget> TargetFields() const;

    // A new staging row read from the given worksheet row (0: the row's place among the staged
    // rows); the values assigned go into it until PostRow.
    void AppendRow(int sourceRow = 0);
    // Puts one workbook value into a field of the new row. Texts are trimmed; a number or date
    // that does not read as one is refused with an EUserError naming the field.
    void Assign(const QString &field, const QVariant &value);
    void PostRow();
    void CancelRow();
    void ClearRows();
    int RowCount() const;

    // The checking pass over every staged row, nothing written: every refusal and every name
    // that matches nothing (to be stored empty), by row.
    QList<TImportNote> Check();
    // Writes every staging row as a new record after the checking pass found no refusal (else
    // throws them all, nothing written); all or nothing. Returns the number of rows written.
    int Save(const TProgress &progress = {});

    // The longest list of refusals a message shows; the rest are counted.
    static constexpr int ListedRefusals = 30;

protected:
    // A name column looked up in another table; the id found goes into idColumn.
    struct TNameLookup
    {
        QString column;   // of the staging rows ("CataName")
        QString table;    // whose Name is matched ("equicatas")
        QString idColumn; // of the record written ("CataId")
    };

    // The fields in the wizard's order and those a row must have.
    virtual QStringList Columns() const = 0;
    virtual QStringList RequiredColumns() const = 0;
    virtual QList<TNameLookup> Lookups() const { return {}; }
    // The field that must be unique among the rows and the stored records (empty: none).
    virtual QString CodeColumn() const { return QString(); }
    // The staging rows' table, as records are read from them and written.
    virtual const TTableDesc &Table() const = 0;
    // Called inside the transaction before the checking pass (rights and clocks are read there).
    virtual void BeginSave(TDatabase &db) { Q_UNUSED(db); }
    // A refusal of the importer's own for the row (empty: none).
    virtual QString RowRefusal(const TRecord &row) const
    {
        Q_UNUSED(row);
        return QString();
    }
    // Turns a checked staging row (its looked-up ids set) into the record written.
    virtual TRecord Prepared(const TRecord &row) const = 0;

    // The rows' caption of a field, for the sentences.
    QString Caption(const QString &field) const;
    // The shared refusal of a row: "第%1行: ...".
    static QString RowMessage(int row, const QString &text);

private:
    struct TStaged
    {
        TRecord record;
        int row = 0;
    };
    QList<TStaged> stagedRows() const;
    // Reads the lookups' names and the stored codes, then checks every row into notes; the
    // rows get their looked-up ids.
    QList<TImportNote> check(TDatabase &db, QList<TStaged> &rows) const;

    QHash<qint64, int> m_sourceRows; // staging bookmark -> worksheet row
    int m_pendingRow = 0;
};
