#pragma once
// The accessories of one equipment "附件": the list, and in front of it the page that edits one
// accessory. An empty number is stored as no value here (the dossier's editor stores 0).

#include "AttachmentFrm.h"

class QPushButton;
class TAssetAcsList;
class TRecordBuffer;

class TAssetAccessoriesFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TAssetAccessoriesFrm(int assetId, QWidget *parent = nullptr);
    ~TAssetAccessoriesFrm() override;

    // The card passes every equipment it moves to; the list is read again for it.
    Q_INVOKABLE void SetAssetId(int assetId);
    TAssetAcsList *List() const { return m_list; }
    TRecordBuffer *Buffer() const { return m_buffer; }

    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void LabelsClick();

    QAction *btnAdd1, *btnChange1, *btnDelete1, *btnExit1;
    QPushButton *LabelBtn1;

protected:
    bool SaveEdit() override;
    void UpdateCommands() override;

private:
    TAssetAcsList *m_list;
    TRecordBuffer *m_buffer;
};
