#pragma once
// A window of one equipment's records edited in place (the events, the accessories): the list
// with "添加", "修改", "删除", "退出", and the edit page in front of it. The list controller checks
// the rights and confirms; the window adds the rights its commands check before the page opens.

#include "AttachmentFrm.h"
#include "FieldDesc.h"

class TAttachmentList;
class TRecordBuffer;

class TAssetRecordsFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    TAssetRecordsFrm(TAttachmentList *list, int layoutId, QWidget *parent = nullptr);
    ~TAssetRecordsFrm() override;

    // The card passes every equipment it moves to; the list is read again for it.
    Q_INVOKABLE void SetAssetId(int assetId);
    TRecordBuffer *Buffer() const { return m_buffer; }

    void AddClick();
    void ChangeClick();
    void DeleteClick();

    QAction *btnAdd1, *btnChange1, *btnDelete1, *btnExit1;

protected:
    // The rights "添加" and "修改" check before the edit page opens.
    virtual void CheckAdd() = 0;
    virtual void CheckChange() = 0;
    // A new record as the edit page starts it.
    virtual TRecord NewRecord() const;
    // The record as it is saved, from what the page holds.
    virtual void Prepare(TRecord &record) { Q_UNUSED(record); }
    bool SaveEdit() override;
    void UpdateCommands() override;

private:
    TAttachmentList *m_list;
    TRecordBuffer *m_buffer;
};
