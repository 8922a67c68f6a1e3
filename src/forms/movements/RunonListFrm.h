#pragma once
// The running equipment "设备运行中": every open run with its equipment, narrowed by equipment
// code and power-on day; "打开" (or a double-click) shows the running records of the row's
// equipment.

#include "ListUnit.h"

class QAction;
class QLineEdit;
class QPushButton;
class TRunonSet;
class TdzDateTimePicker;
class TdzGridcx;

class TRunonListFrm : public TListFrm
{
    Q_OBJECT
public:
    explicit TRunonListFrm(QWidget *parent = nullptr);
    ~TRunonListFrm() override;

    TRunonSet *Running() const { return m_running; }

    // "查询": the open runs as they are now; returns their count.
    int Find();
    // "打开": the selected row's equipment in the running-record window.
    void OpenClick();

    QLineEdit *edtCode1;
    TdzDateTimePicker *dtpDate1, *dtpDate2;
    QPushButton *btnFind1;
    QAction *btnOpen1, *btnExit1;
    TdzGridcx *Grid1;

private:
    TRunonSet *m_running;
};
