#pragma once
// The discard list "设备报废中心": discards by equipment, date, disposal way and reason.

#include "MovementListFrm.h"

class TDiscardListFrm : public TMovementListFrm
{
    Q_OBJECT
public:
    explicit TDiscardListFrm(QWidget *parent = nullptr);
    ~TDiscardListFrm() override;
};
