#pragma once
// The running records "设备运行记录" of one equipment: its runs, "开机" while none is open and
// "停机" while one is, each through its panel in front of the grid; "打开" picks another equipment
// and "上一个" / "下一个" step through the equipment in the order of their newest run.

#include "Win.h"

class QAction;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class TAssetSet;
class TRunSet;
class TdzDateTimePicker;
class TdzGridcx;

class TRunEditFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TRunEditFrm(QWidget *parent = nullptr);
    ~TRunEditFrm() override;

    // Shows the equipment and its runs (the dossier passes every equipment it moves to).
    Q_INVOKABLE void SetAssetId(int assetId);
    int AssetId() const;
    TRunSet *Runs() const { return m_runs; }

    // The pages in front: the grid, the power-on panel, the power-off panel.
    enum TPage { GridPage, OnPage, OffPage };
    TPage Page() const;

    void PowerOnClick();  // "开机": the power-on panel
    void PowerOffClick(); // "停机": the power-off panel of the open run
    bool OkOnClick();     // the power-on panel's "确定"
    bool OkOffClick();    // the power-off panel's "确定"
    void CancelClick();   // either panel's "取消"
    void OpenClick();     // "打开": an equipment picked
    void StepClick(int direction);
    void PrintClick();

    QAction *btnOn1, *btnOff1, *btnOpen1, *btnPrior1, *btnNext1, *btnPrint1, *btnExit1;
    QLineEdit *edtCode1, *edtName1, *edtPartNo1, *edtDept1, *edtPlace1, *edtFunctionary1;
    TdzGridcx *Grid1;
    // Power-on panel.
    TdzDateTimePicker *dtpOnDate1;
    QTimeEdit *tmeOnTime1;
    QLineEdit *edtOnMan1, *edtOnNote1;
    QPushButton *btnOnOk1, *btnOnCancel1;
    // Power-off panel: the run as it was switched on, then the power-off.
    QLineEdit *edtOnTimeShown1, *edtOnManShown1, *edtOnNoteShown1, *edtOnBillman1, *edtOnBillTime1;
    TdzDateTimePicker *dtpOffDate1;
    QTimeEdit *tmeOffTime1;
    QLineEdit *edtOffMan1, *edtOffNote1;
    QPushButton *btnOffOk1, *btnOffCancel1;

private:
    void showPage(TPage page);
    // The two power buttons after the grid opened and after every post.
    void updateCommands();
    void reload();

    TRunSet *m_runs;
    TAssetSet *m_asset;
    QStackedWidget *m_pages;
};
