#pragma once
// The accident analysis "事故分析": the accidents of a period counted and their loss summed by
// department, class and nature, each group with its share of the totals.

#include "Win.h"

class QAction;
class QPushButton;
class TAccidentCountSet;
class TCustomWhere;
class TdzDateTimePicker;
class TdzGridcx;

class TAccidentCountFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TAccidentCountFrm(QWidget *parent = nullptr);
    ~TAccidentCountFrm() override;

    TAccidentCountSet *Counts() const { return m_counts; }

    // "查询": the period of the two date pickers (an empty one leaves its end open).
    void Find();
    // "重置": both pickers empty.
    void Reset();
    void PrintClick();

    TdzDateTimePicker *dtpDate1, *dtpDate2;
    QPushButton *btnFind1, *btnReset1;
    QAction *btnPrint1, *btnExit1;
    TdzGridcx *Grid1;

private:
    TAccidentCountSet *m_counts;
    // The period as the criteria record the report prints.
    TCustomWhere *m_where;
};
