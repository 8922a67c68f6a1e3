#pragma once
// The accessories of one equipment "附件": the list, and in front of it the page that edits one
// accessory. An empty number is stored as no value here (the dossier's editor stores 0).

#include "AssetRecordsFrm.h"

class QPushButton;
class TAssetAcsList;

class TAssetAccessoriesFrm : public TAssetRecordsFrm
{
    Q_OBJECT
public:
    explicit TAssetAccessoriesFrm(int assetId, QWidget *parent = nullptr);
    TAssetAcsList *List() const { return m_list; }

    // "标签": the label definitions.
    void LabelsClick();
    QPushButton *LabelBtn1;

protected:
    void CheckAdd() override;
    void CheckChange() override;

private:
    TAssetAcsList *m_list;
};
