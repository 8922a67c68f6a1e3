#pragma once
// TFltrDlgFrm "过滤": page one chooses a text field ("请选择过滤项目"), page two takes the keyword
// ("请输入关键字"). "确定" (or Enter in the keyword box) shows the rows whose field contains the
// keyword, or every row when the keyword is empty.

#include "a.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TDataSet;

class TFltrDlgFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TFltrDlgFrm(TDataSet *dataSet, QWidget *parent = nullptr);
    ~TFltrDlgFrm() override;

    // "下一步": to the keyword page when a field is chosen.
    void NextPage();
    // "确定": filters the data set and closes.
    void Confirm();

    QStackedWidget *Pages;
    QListWidget *lstFields;
    QPushButton *btnNext;
    QLineEdit *edtKeyword;
    QPushButton *btnOk;

private:
    TDataSet *m_dataSet;
};
