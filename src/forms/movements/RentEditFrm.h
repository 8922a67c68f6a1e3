#pragma once
// The rental editor "设备租赁": one rental of an equipment, its lessee, period, prices and return.

#include "RecordEditFrm.h"

class QLabel;
class TdzEdit;

class TRentEditFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    explicit TRentEditFrm(QWidget *parent = nullptr);
    ~TRentEditFrm() override;

    // A new rental of the equipment, ready to be typed into.
    void NewFor(int assetId);

    TdzEdit *edtDays1;  // 租赁天数
    TdzEdit *edtFund1;  // 租金
    QLabel *lblPeriod1; // the dates the days are counted between

protected:
    // The equipment picked for the new rental; today as contract and begin date.
    bool PrepareNew(TRecord &record) override;


private:
    void showComputed();
    // "打开...": the rentals signed in a date range.
    TRecordOpenFrm *createOpenDialog();
    // The equipment's columns and today's dates on a new record; false when there is no such
    // equipment.
    static bool fillNew(TRecord &record, int assetId);
};
