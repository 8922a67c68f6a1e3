#pragma once
// The accident list "设备事故": every report, searched by date, class, nature, loss, keyword,
// equipment code, catalog and department; "登记" picks an equipment for a new report, "统计" opens
// the analysis.

#include "RecordListFrm.h"

class TAccidentSet;
class TAccidentWhere;

class TAccidentListFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    explicit TAccidentListFrm(QWidget *parent = nullptr);
    ~TAccidentListFrm() override;

    TAccidentWhere *AccidentWhere() const;
    TAccidentSet *Accidents() const;

    QAction *btnCount1; // 统计

protected:
    int Query() override;
    int Count() override;
    TRecordEditFrm *CreateEditor() override;
};
