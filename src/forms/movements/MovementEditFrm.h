#pragma once
// The base of the movement editors ("设备调拨", "设备状态", "设备报废"): a bill of one equipment,
// whose new bill starts from a picked equipment (or the one a caller names) with today's date,
// and whose "打开..." dialog lists the kind's bills in a range of that date.

#include "RecordEditFrm.h"

class TCriteriaDesc;

class TMovementEditFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    // The kind: its workflow and criteria descriptors, the date column ("MoveDate") whose
    // criteria "MoveDate1"/"MoveDate2" the open dialog sets, its layout and the captions of its
    // date boxes.
    struct TKind
    {
        const TWorkflowDesc *workflow;
        const TCriteriaDesc *criteria;
        QString dateColumn;
        int openLayout = 0;
        QString fromLabel = QStringLiteral("日期");
        QString toLabel = QStringLiteral("截止");
    };

    TMovementEditFrm(const TKind &kind, QWidget *parent = nullptr);
    ~TMovementEditFrm() override;

    // A new bill of the equipment, ready to be typed into (nothing when the kind refuses it).
    void NewFor(int assetId);

protected:
    // The equipment picked with "请选择设备".
    bool PrepareNew(TRecord &record) override;
    // What a new bill of the equipment starts with: its id, code, name and model and today's
    // date; a kind adds the register's values. False refuses the new bill.
    virtual bool StartNew(TRecord &record, int assetId);

private:
    TKind m_kind;
};
