#pragma once
// The finder "备件查找": every criterion of the parts list in one dialog, the stock-warning choice
// "库存" and the category ("分类", chosen with "..."; its code selects it and its sub-categories).
// "重置" clears all; "确定" hands the criteria to the list.

#include "aDlg.h"

class QLineEdit;
class QPushButton;
class TdzComboBox;
class TPartWhere;

class TPartFindFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TPartFindFrm(QWidget *parent = nullptr);
    ~TPartFindFrm() override;

    // The criteria as they stand in the dialog (the stock choice and the category included).
    TPartWhere *Where();
    void ResetClick();
    void PickCategory();

    TdzComboBox *cbbStock1; // "库存"
    QLineEdit *edtCata1;    // "分类": the chosen category's name
    QPushButton *btnCata1;  // "..."
    QPushButton *btnReset1; // "重置"

private:
    TPartWhere *m_where;
    QString m_cataCode;
};
