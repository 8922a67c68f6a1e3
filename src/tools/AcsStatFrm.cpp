/*
 * Opens the accessory statistics window. A TAcsCountSet is first opened over an equipment
 * selection or over an accessory filter, and only then handed to the TCustomStatFrm base through
 * the private TSource. TSource forwards each grouping list, regrouping, data set and field query
 * to that count set, so the base reads the counts without knowing their kind.
 */
#include "AcsStatFrm.h"

#include "AssetCounts.h"
#include "Assets.h"
#include "Attachments.h"
#include "dzDBGrids.h"

// The count set as the statistics window reads it.
class TAcsStatFrm::TSource : public TStatCountSource
{
public:
    explicit TSource(TCustomCountSet *counts)
        : m_counts(counts)
    {
    }
    QStringList Groupings() const override { return m_counts->Groupings(); }
    void Regroup(const QString &grouping) override { m_counts->Regroup(grouping); }
    TDataSet *DataSet() const override { return m_counts->DataSet(); }
    TField *ItemField() const override { return m_counts->ItemField(); }
    TField *CountField() const override { return m_counts->CountField(); }

private:
    TCustomCountSet *m_counts;
};

TAcsStatFrm::TAcsStatFrm(QWidget *parent)
    : TCustomStatFrm(parent)
    , m_counts(new TAcsCountSet(this))
    , m_source(std::make_unique<TSource>(m_counts))
{
    setObjectName(QStringLiteral("AcsStatFrm"));
    setWindowTitle(QStringLiteral("附件统计"));
    DBGrid1->SetLayoutId(GridLayoutId);
}

TAcsStatFrm::~TAcsStatFrm()
{
    // m_source is destroyed after this body but before TCustomStatFrm's destructor runs, so the
    // source set is cleared while the source still exists.
    SetSourceSet(nullptr);
}

void TAcsStatFrm::Open(const TAssetSet &selection)
{
    m_counts->Open(selection);
    // The counts are opened before the source is handed over, so the base sees a filled set.
    SetSourceSet(m_source.get());
}

TAcsStatFrm *TAcsStatFrm::Execute(const TAssetSet &selection, QWidget *parent)
{
    auto *frm = new TAcsStatFrm(parent);
    frm->Open(selection);
    frm->Show();
    return frm;
}

TAcsStatFrm *TAcsStatFrm::Execute(const TAccessoriesWhere &accessories, QWidget *parent)
{
    auto *frm = new TAcsStatFrm(parent);
    TDBParameters params;
    // IdStatement fills params, which must travel with ids into OpenAccessories.
    const QString ids = TAccessoriesSet::IdStatement(accessories, params);
    frm->m_counts->OpenAccessories(ids, params);
    frm->SetSourceSet(frm->m_source.get());
    frm->Show();
    return frm;
}
