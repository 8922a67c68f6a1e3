#pragma once
// The state-change list "设备状态变更": state changes by equipment, date and the statuses before
// and after, chosen from the status list.

#include "MovementListFrm.h"

class TdzComboBox;

class TStateListFrm : public TMovementListFrm
{
    Q_OBJECT
public:
    explicit TStateListFrm(QWidget *parent = nullptr);
    ~TStateListFrm() override;

    TdzComboBox *cbxState1; // 原状态
    TdzComboBox *cbxState2; // 现状态
};
