#include "AssetImporter.h"

#include "Asset.h"
#include "Workflow.h"

namespace {
using S = QString;

// Every name of a table with the smallest id that carries it.
QHash<QString, int> namesOf(TDatabase &db, const QString &table)
{
    QHash<QString, int> ids;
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
    return {S("Code"), S("EqiName")};
}

bool TAssetImporter::CodeStored(TDatabase &db, const QString &code) const
{
    return db.Scalar(S("select count(*) from equipments where Code=:Code"),
                     {DBParam(S("Code"), code)})
               .toInt() > 0;
}

int TAssetImporter::Commit(const QList<TRecord> &rows)
{
    TAssetImporter importer;
    TDataSet *ds = importer.StagingRows();
    for (const TRecord &row : rows) {
        ds->Append();
        for (const QString &column : row.Columns())
            if (TField *f = ds->FindField(column))
                f->SetValue(row.Value(column));
        ds->Post();
    }
    return importer.Save();
}

void TAssetImporter::BeginSave(TDatabase &db)
{
    TBizOperator::Require(AssetRights::Add);
    m_catalogs = namesOf(db, S("equicatas"));
    m_departments = namesOf(db, S("department"));
    m_states = namesOf(db, S("equistatus"));
    m_addman = TBizOperator::LoginName();
    m_now = QDateTime::currentDateTime();
    m_now.setTime(QTime(m_now.time().hour(), m_now.time().minute(), m_now.time().second()));
}

void TAssetImporter::SaveRow(TDatabase &db, TRecord &row)
{
    Q_UNUSED(db);
    TAssetData data = TAssetData::FromRecord(row);
    if (!TAsset::CodeAllowed(data.Code))
        throw EUserError(CodeRefusedMessage());
    // A name given must be one the system has; an empty one leaves the link empty.
    auto idOf = [&](const QHash<QString, int> &ids, const QString &column) -> QVariant {
        const QString name = row.AsString(column).trimmed();
        if (name.isEmpty())
            return {};
        const auto it = ids.constFind(name);
        if (it == ids.cend())
            throw EUserError(S("%1 \"%2\" 在系统中不存在.").arg(Caption(column), name));
        return *it;
    };
    data.Id = 0;
    data.CataId = idOf(m_catalogs, S("CataName"));
    data.UseDeptId = idOf(m_departments, S("UseDeptName"));
    data.Status.Id = idOf(m_states, S("Status")).toInt();
    data.Addman = m_addman;
    data.AddTime = m_now;
    m_staging->Save(data);
}
