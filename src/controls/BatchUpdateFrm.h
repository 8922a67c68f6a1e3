#pragma once
// TBatchUpdateFrm "修改": which item ("项目") of the selected rows gets which value ("值为").
// "确定" closes only when an item is chosen.

#include "aDlg.h"

class QComboBox;
class QLineEdit;

class TBatchUpdateFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TBatchUpdateFrm(QWidget *parent = nullptr);
    ~TBatchUpdateFrm() override;

    void AddItem(const QString &label, const QString &fieldName);
    // The chosen item's field name (empty when none is chosen) and the value typed.
    QString FieldName() const;
    QString Value() const;

    QComboBox *cbxField;
    QLineEdit *edtValue;

protected:
    bool Validate() override;
};
