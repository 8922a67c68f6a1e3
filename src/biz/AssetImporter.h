#pragma once
// The equipment import's commit: staged rows (read from a workbook into an empty equipment set)
// become new equipment in one transaction, their catalog, department and state found by name.
// A name that the catalog, the departments or the states do not have is stored empty, and the
// checking pass says so before anything is stored. A row needs what the equipment card needs
// (code, name and model), a code within the operator's prefix, and a code that no equipment and
// no earlier row has.

#include "Asset.h"
#include "Assets.h"
#include "DataImporter.h"

#include <QList>
#include <QStringList>
#include <memory>

class TAssetImporter : public TDataImporter
{
public:
    TAssetImporter();
    ~TAssetImporter() override;

    // The staging table: an equipment set with every column and no row.
    TAssetSet *Staging() const { return m_staging.get(); }
    TDataSet *StagingRows() const override;
    QString ShownField(const QString &field) const override;
    // The columns a workbook may fill, in the import dialog's order.
    static QStringList ImportColumns();
    int Right() const override { return AssetRights::Import; }
    int LayoutId() const override { return ListLayout; }
    QString TemplateName() const override { return QStringLiteral("equipments.xlsx"); }
    static constexpr int ListLayout = 1;

    // Inserts every staged row as a new equipment. Requires rights 121 and 118; every code must
    // keep to the operator's prefix. All rows are committed together or none: every refusal is
    // thrown together before anything is written. Returns the number of rows imported.
    int Commit(const TProgress &progress = {}) { return Save(progress); }
    // The same for rows of the equipments table's descriptors (CataName, UseDeptName and Status
    // hold the names looked up).
    static int Commit(const QList<TRecord> &rows);

protected:
    QStringList Columns() const override { return ImportColumns(); }
    QStringList RequiredColumns() const override;
    QString CodeColumn() const override { return QStringLiteral("Code"); }
    QList<TNameLookup> Lookups() const override;
    const TTableDesc &Table() const override { return Assets::Table(); }
    void BeginSave(TDatabase &db) override;
    QString RowRefusal(const TRecord &row) const override;
    TRecord Prepared(const TRecord &row) const override;

private:
    std::unique_ptr<TAssetSet> m_staging;
    QString m_addman;
    QDateTime m_now;
};
