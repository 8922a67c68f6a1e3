#pragma once
// The equipment picker "请选择设备": all equipment the operator may see, narrowed by a keyword.

#include "RecordPickerFrm.h"

class TAssetSet;

class TAssetPickerFrm : public TRecordPickerFrm
{
    Q_OBJECT
public:
    static constexpr int Layout = 254;

    explicit TAssetPickerFrm(QWidget *parent = nullptr);
    TAssetSet *Assets() const;

    // Runs the picker modally: the chosen equipment's id, 0 when the user cancelled.
    static int Pick(QWidget *parent, int selectedId = 0);
};
