/*
 * Supplies the parts import's descriptors to the shared data importer: a staging set opened on the
 * part table's columns with no rows, the workbook columns with Code and Name required, Code as the
 * code column, a category looked up by its name, and a per-row step that fills defaults before
 * rows are written.
 */
#include "Importer.h"

#include "Parts.h"

namespace {
using S = QString;
}

TImporter::TImporter()
    : m_staging(std::make_unique<TPartSet>())
{
    // The set's columns and no row: nothing is read until the rows are written.
    m_staging->OpenSqlOrThrow(
        S("select %1 from %2 where 1=0").arg(Parts::Table().SelectList(), Parts::From()));
}

TImporter::~TImporter() = default;

TDataSet *TImporter::StagingRows() const
{
    return m_staging->DataSet();
}

int TImporter::Right() const
{
    return Parts::ImportRight;
}

int TImporter::LayoutId() const
{
    return Parts::ListLayout;
}

QStringList TImporter::Columns() const
{
    return {S("Code"), S("Name"),     S("Partno"), S("Manufactory"), S("Brand"),  S("Unitx"),
            S("S7"),   S("S8"),       S("F1"),     S("F2"),          S("F3"),     S("F4"),
            S("F5"),   S("CataName"), S("Status"), S("MinQty"),      S("Remarks")};
}

QStringList TImporter::RequiredColumns() const
{
    return {S("Code"), S("Name")};
}

const TTableDesc &TImporter::Table() const
{
    return Parts::Table();
}

QList<TDataImporter::TNameLookup> TImporter::Lookups() const
{
    return {{S("CataName"), S("partscata"), S("CataId")}};
}

// Works on a copy, so the staged row stays as read. Only nulls are filled, so a MinQty taken from
// the workbook is kept; LifeMonth is not a workbook column, so it is filled whenever the row
// leaves it null.
TRecord TImporter::Prepared(const TRecord &row) const
{
    TRecord part = row;
    // As a new card starts: one month of life, no lower limit.
    if (part.IsNull(S("LifeMonth")))
        part.SetValue(S("LifeMonth"), 1);
    if (part.IsNull(S("MinQty")))
        part.SetValue(S("MinQty"), 0);
    return part;
}
