#pragma once
// The state-change editor "设备状态": the register's status shown as "原状态", the new one chosen
// from the statuses in their list order ("现状态").

#include "MovementEditFrm.h"

class TdzComboBox;

class TStateEditFrm : public TMovementEditFrm
{
    Q_OBJECT
public:
    explicit TStateEditFrm(QWidget *parent = nullptr);
    ~TStateEditFrm() override;

    TdzComboBox *cbxState2; // 现状态

protected:
    // The register's status as the "before" status.
    bool StartNew(TRecord &record, int assetId) override;
};
