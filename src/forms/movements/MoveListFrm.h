#pragma once
// The transfer list "设备调拨": transfers by equipment, date, the departments they leave and
// enter (each with the departments below it) and reason.

#include "MovementListFrm.h"

class TMoveListFrm : public TMovementListFrm
{
    Q_OBJECT
public:
    explicit TMoveListFrm(QWidget *parent = nullptr);
    ~TMoveListFrm() override;
};
