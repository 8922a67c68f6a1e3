#include "Importer.h"

#include "Parts.h"

#include <QHash>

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

void TImporter::BeginSave(TDatabase &db)
{
    m_categories.clear();
    auto q = db.CreateCommand(S("select Id, Name from partscata order by Id"));
    q->Exec();
    while (q->Next()) {
        const QString name = q->Value(1).toString().trimmed();
        if (!m_categories.contains(name))
            m_categories.insert(name, int(q->Int(0)));
    }
}

void TImporter::SaveRow(TDatabase &db, TRecord &row)
{
    row.SetId(0);
    const auto cata = m_categories.constFind(row.AsString(S("CataName")).trimmed());
    row.SetValue(S("CataId"), cata != m_categories.cend() ? QVariant(*cata) : QVariant());
    // As a new card starts: one month of life, no lower limit.
    if (row.IsNull(S("LifeMonth")))
        row.SetValue(S("LifeMonth"), 1);
    if (row.IsNull(S("MinQty")))
        row.SetValue(S("MinQty"), 0);
    TTableWriter(Parts::Table(), db).Insert(row);
}
