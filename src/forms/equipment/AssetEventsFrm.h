#pragma once
// The events of one equipment "事件": the list, and in front of it the page that edits one event
// (its day and text).

#include "AttachmentFrm.h"

class TAssetEventList;
class TRecordBuffer;
class TdzDateTimePicker;
class TdzMemo;

class TAssetEventsFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TAssetEventsFrm(int assetId, QWidget *parent = nullptr);
    ~TAssetEventsFrm() override;

    Q_INVOKABLE void SetAssetId(int assetId);
    TAssetEventList *List() const { return m_list; }
    TRecordBuffer *Buffer() const { return m_buffer; }

    void AddClick();
    void ChangeClick();
    void DeleteClick();

    QAction *btnAdd1, *btnChange1, *btnDelete1, *btnExit1;
    TdzDateTimePicker *edtEvnDate = nullptr;
    TdzMemo *edtDetails = nullptr;

protected:
    bool SaveEdit() override;
    void UpdateCommands() override;

private:
    TAssetEventList *m_list;
    TRecordBuffer *m_buffer;
};
