/*
 * Gives TDataImporter the equipment specifics: a staging set, the column lists, the name lookups,
 * the right, and the per-row refusal and preparation. BeginSave records the operator and a
 * second-precision local time, and Prepared stamps every row it prepares with those two values.
 * The static Commit loads records into a fresh importer's staging rows and saves them through the
 * same path.
 */
#include "AssetImporter.h"

#include "Asset.h"
#include "Workflow.h"

namespace {
using S = QString;
} // namespace

TAssetImporter::TAssetImporter()
    : m_staging(std::make_unique<TAssetSet>())
{
    // No equipment has this id: the set opens with its columns and no row.
    m_staging->Where()->AssetIds = {-1};
    m_staging->Query();
}

TAssetImporter::~TAssetImporter() = default;

TDataSet *TAssetImporter::StagingRows() const
{
    return m_staging->DataSet();
}

QStringList TAssetImporter::ImportColumns()
{
    return {S("Code"),         S("EqiName"),     S("PartNo"),           S("Manufactory"),
            S("FactoryDate"),  S("FactoryCode"), S("MainCode"),         S("UseDeptName"),
            S("Status"),       S("CataName"),    S("AbcKind"),          S("Kinds"),
            S("BuyDate"),      S("UseDate"),     S("ChkAcpt"),          S("Functionary"),
            S("Fixplace"),     S("FundSource"),  S("OriginalValue"),    S("Remark"),
            S("DurableYears"), S("FinanceType"), S("DepreciationYears")};
}

QStringList TAssetImporter::RequiredColumns() const
{
    // What the equipment card requires.
    return {S("Code"), S("EqiName"), S("PartNo")};
}

// Only PartNo, Manufactory and OriginalValue, matched ignoring case, map to the field plus "1",
// keeping the caller's case (partno becomes partno1). Every other field is returned unchanged.
QString TAssetImporter::ShownField(const QString &field) const
{
    // The list shows the model, maker and value through twins the restriction may mask.
    for (const char *column : {"PartNo", "Manufactory", "OriginalValue"})
        if (field.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return field + S("1");
    return field;
}

QList<TDataImporter::TNameLookup> TAssetImporter::Lookups() const
{
    // Each lookup turns a name column into an id column through the named table; for example,
    // CataName goes through equicatas into CataId.
    return {{S("CataName"), S("equicatas"), S("CataId")},
            {S("UseDeptName"), S("department"), S("UseDeptId")},
            {S("Status"), S("equistatus"), S("StatusId")}};
}

int TAssetImporter::Commit(const QList<TRecord> &rows)
{
    TAssetImporter importer;
    TDataSet *ds = importer.StagingRows();
    for (const TRecord &row : rows) {
        ds->Append();
        // Only columns that the staging set has are copied; any other column of a record is
        // dropped.
        for (const QString &column : row.Columns())
            if (TField *f = ds->FindField(column))
                f->SetValue(row.Value(column));
        ds->Post();
    }
    // The base class's Save result is returned as the count.
    return importer.Save();
}

void TAssetImporter::BeginSave(TDatabase &db)
{
    Q_UNUSED(db);
    TBizOperator::Require(AssetRights::Add);
    m_addman = TBizOperator::LoginName();
    m_now = QDateTime::currentDateTime();
    // Uses the local clock rather than the server time that TAsset::Save uses, with milliseconds
    // dropped: 10:15:30.742 becomes 10:15:30.
    m_now.setTime(QTime(m_now.time().hour(), m_now.time().minute(), m_now.time().second()));
}

QString TAssetImporter::RowRefusal(const TRecord &row) const
{
    // The code is trimmed before the prefix test, which is the same text that Prepared stores.
    return TAsset::CodeAllowed(row.AsString(S("Code")).trimmed()) ? QString()
                                                                  : CodeRefusedMessage();
}

TRecord TAssetImporter::Prepared(const TRecord &row) const
{
    // The catalog, department and state ids are the checking pass's; the rest as the card saves.
    TRecord record = row;
    const QString code = record.AsString(S("Code")).trimmed();
    // A code that is blank after trimming is stored as null, not as an empty string.
    record.SetValue(S("Code"), code.isEmpty() ? QVariant() : QVariant(code));
    record.SetValue(S("Addman"), m_addman);
    record.SetValue(S("AddTime"), m_now);
    return record;
}
