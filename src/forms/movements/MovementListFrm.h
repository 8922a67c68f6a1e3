#pragma once
// The base of the movement lists ("设备调拨", "设备状态变更", "设备报废中心"): the kind's bills by
// equipment code (typed, or picked with "...") and the kind's criteria, the shortcut labels
// "待审核" and the current month, and the toolbar "申请" (a new bill for a picked equipment),
// "查看", "打印", "退出". The list opens with the bills waiting for their audit.

#include "RecordListFrm.h"

#include <functional>

class TMovementSet;
class TRecordEditFrm;

class TMovementListFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    struct TKind
    {
        const TWorkflowDesc *workflow;
        const TCriteriaDesc *criteria;
        int layout = 0;
        QString caption;      // "设备调拨"
        QString dateColumn;   // "MoveDate": its criteria "MoveDate1"/"MoveDate2" give the month
        QString monthCaption; // "本月(%1)"
        bool monthFirst = false; // the month's label before "待审核"
        std::function<TRecordEditFrm *()> editor;
    };

    TMovementListFrm(const TKind &kind, TCustomWhere *where, TMovementSet *set,
                     QWidget *parent = nullptr);
    ~TMovementListFrm() override;

    TMovementSet *Movements() const;

protected:
    int Query() override;
    int Count() override;
    TRecordEditFrm *CreateEditor() override;

private:
    TKind m_kind;
};
