#include "AssetImporter.h"

#include "Asset.h"
#include "Workflow.h"

#include <QHash>

namespace {
using S = QString;

// Finds ids by name in one table, each name asked once; a name not found gives null.
class TNameLookup
{
public:
    TNameLookup(TDatabase &db, const QString &table)
        : m_db(db)
        , m_table(table)
    {
    }
    QVariant Id(const QString &name)
    {
        if (name.trimmed().isEmpty())
            return {};
        auto it = m_ids.find(name);
        if (it == m_ids.end())
            it = m_ids.insert(name,
                              m_db.Scalar(S("select min(Id) from %1 where Name=:Name").arg(m_table),
                                          {DBParam(S("Name"), name)}));
        return it->isNull() ? QVariant() : QVariant(it->toInt());
    }

private:
    TDatabase &m_db;
    QString m_table;
    QHash<QString, QVariant> m_ids;
};
} // namespace

TAssetImporter::TAssetImporter()
    : m_staging(std::make_unique<TAssetSet>())
{
    // No equipment has this id: the set opens with its columns and no row.
    m_staging->Where()->AssetIds = {-1};
    m_staging->Query();
}

TAssetImporter::~TAssetImporter() = default;

QStringList TAssetImporter::ImportColumns()
{
    return {S("Code"),         S("EqiName"),     S("PartNo"),           S("Manufactory"),
            S("FactoryDate"),  S("FactoryCode"), S("MainCode"),         S("UseDeptName"),
            S("Status"),       S("CataName"),    S("AbcKind"),          S("Kinds"),
            S("BuyDate"),      S("UseDate"),     S("ChkAcpt"),          S("Functionary"),
            S("Fixplace"),     S("FundSource"),  S("OriginalValue"),    S("Remark"),
            S("DurableYears"), S("FinanceType"), S("DepreciationYears")};
}

int TAssetImporter::Commit()
{
    QList<TRecord> rows;
    TDataSet *ds = m_staging->DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        rows << TRecord::FromDataSet(Assets::Table(), *ds);
    return Commit(rows);
}

int TAssetImporter::Commit(const QList<TRecord> &rows)
{
    TBizOperator::Require(AssetRights::Add);
    TDatabase &db = TDatabase::Instance();
    TNameLookup catalogs(db, S("equicatas")), departments(db, S("department")),
        states(db, S("equistatus"));
    const QString addman = TBizOperator::LoginName();
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));

    TAssetSet set;
    TTransaction tr(db);
    for (const TRecord &row : rows) {
        TAssetData data = TAssetData::FromRecord(row);
        if (!TAsset::CodeAllowed(data.Code))
            throw EUserError(CodeRefusedMessage());
        data.Id = 0;
        data.CataId = catalogs.Id(row.AsString(S("CataName")));
        data.UseDeptId = departments.Id(row.AsString(S("UseDeptName")));
        data.Status.Id = states.Id(row.AsString(S("Status"))).toInt();
        data.Addman = addman;
        data.AddTime = now;
        set.Save(data);
    }
    tr.commit();
    return int(rows.size());
}
