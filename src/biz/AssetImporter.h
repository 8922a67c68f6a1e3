#pragma once
// The equipment import's commit: staged rows (read from a workbook into an empty equipment set)
// become new equipment in one transaction, their catalog, department and state found by name.

#include "Assets.h"

#include <QList>
#include <QStringList>
#include <memory>

class TAssetImporter
{
public:
    TAssetImporter();
    ~TAssetImporter();

    // The staging table: an equipment set with every column and no row.
    TAssetSet *Staging() const { return m_staging.get(); }
    // The columns a workbook may fill, in the import dialog's order.
    static QStringList ImportColumns();

    // Inserts every staged row as a new equipment. Requires right 118; every code must keep to
    // the operator's prefix. All rows are committed together or none: the first failing row
    // stops and rolls back, and its error is thrown. Returns the number of rows imported.
    int Commit();
    // The same for rows of the equipments table's descriptors (CataName, UseDeptName and Status
    // hold the names looked up).
    static int Commit(const QList<TRecord> &rows);

private:
    std::unique_ptr<TAssetSet> m_staging;
};
