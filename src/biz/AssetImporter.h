#pragma once
// The equipment import's commit: staged rows (read from a workbook into an empty equipment set)
// become new equipment in one transaction, their catalog, department and state found by name.
// A name that the catalog, the departments or the states do not have is refused (the equipment
// would otherwise lose it unseen), as are a missing code or name and a code that an equipment
// or an earlier row already has.

#include "Asset.h"
#include "Assets.h"
#include "DataImporter.h"

#include <QHash>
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
    // The columns a workbook may fill, in the import dialog's order.
    static QStringList ImportColumns();
    int Right() const override { return AssetRights::Import; }
    int LayoutId() const override { return ListLayout; }
    QString TemplateName() const override { return QStringLiteral("equipments.xlsx"); }
    static constexpr int ListLayout = 1;

    // Inserts every staged row as a new equipment. Requires rights 121 and 118; every code must
    // keep to the operator's prefix. All rows are committed together or none: the first failing
    // row stops and rolls back, and its error is thrown. Returns the number of rows imported.
    int Commit(const TProgress &progress = {}) { return Save(progress); }
    // The same for rows of the equipments table's descriptors (CataName, UseDeptName and Status
    // hold the names looked up).
    static int Commit(const QList<TRecord> &rows);

protected:
    QStringList Columns() const override { return ImportColumns(); }
    QStringList RequiredColumns() const override;
    QString CodeColumn() const override { return QStringLiteral("Code"); }
    bool CodeStored(TDatabase &db, const QString &code) const override;
    const TTableDesc &Table() const override { return Assets::Table(); }
    void BeginSave(TDatabase &db) override;
    void SaveRow(TDatabase &db, TRecord &row) override;

private:
    std::unique_ptr<TAssetSet> m_staging;
    QHash<QString, int> m_catalogs, m_departments, m_states; // name -> id
    QString m_addman;
    QDateTime m_now;
};
