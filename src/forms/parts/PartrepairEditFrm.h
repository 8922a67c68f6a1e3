#pragma once
// The repair editor "备件维修": the part (shown, chosen with "..." for a new repair), the repair
// date, the fault and the work done, the repairer, hours and cost, and a note.

#include "equipment/RecordDlgFrm.h"

class QPushButton;

class TPartrepairEditFrm : public TRecordDlgFrm
{
    Q_OBJECT
public:
    explicit TPartrepairEditFrm(QWidget *parent = nullptr);
    static bool Edit(const TRecord &repair, TSave save, QWidget *parent = nullptr);
    void SetPart(int partId);

    QPushButton *btnPart1;

protected:
    void Prepare(TRecord &record) override;
};
