#pragma once
// The events of one equipment "事件": the list, and in front of it the page that edits one event
// (its day and text).

#include "AssetRecordsFrm.h"

class TAssetEventList;
class TdzDateTimePicker;
class TdzMemo;

class TAssetEventsFrm : public TAssetRecordsFrm
{
    Q_OBJECT
public:
    explicit TAssetEventsFrm(int assetId, QWidget *parent = nullptr);
    TAssetEventList *List() const { return m_list; }

    TdzDateTimePicker *edtEvnDate = nullptr;
    TdzMemo *edtDetails = nullptr;

protected:
    void CheckAdd() override;
    void CheckChange() override { CheckAdd(); }
    TRecord NewRecord() const override;
    void Prepare(TRecord &record) override;

private:
    TAssetEventList *m_list;
};
