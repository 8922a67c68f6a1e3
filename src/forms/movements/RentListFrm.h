#pragma once
// The rental list "设备租赁中心": all rentals, searched by lessee, equipment and dates, narrowed by
// the "选项" choice, with the shortcut labels 本月签约, 租赁中 and 本周到期.

#include "RecordListFrm.h"

class TdzComboBox;
class TRentSet;
class TRentWhere;

class TRentListFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    explicit TRentListFrm(QWidget *parent = nullptr);
    ~TRentListFrm() override;

    TRentWhere *RentWhere() const;
    TRentSet *Rents() const;

    TdzComboBox *cbbOption1; // 选项

protected:
    int Query() override;
    int Count() override;
    TRecordEditFrm *CreateEditor() override;
};
