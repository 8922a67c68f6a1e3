#pragma once
// The discard editor "设备报废": the way the equipment is disposed of, the cost and the reason.
// An equipment that already has a discard gets no second one: the editor offers to show it.

#include "MovementEditFrm.h"

class TDiscardEditFrm : public TMovementEditFrm
{
    Q_OBJECT
public:
    explicit TDiscardEditFrm(QWidget *parent = nullptr);
    ~TDiscardEditFrm() override;

protected:
    // Refused when the equipment has a discard; that one is shown when the user wants to see it.
    bool StartNew(TRecord &record, int assetId) override;
};
