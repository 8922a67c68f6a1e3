#pragma once
// The field list "字段列表": the fields of one bound table in display order, with the check
// marks of the layout designer's choice ("选择" toggles on click), and the commands to add,
// change, delete and reorder fields.

#include "aDlg.h"

class QPushButton;
class TFieldSet;
class TdzDBGrid;

class TFieldMainFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // The set is loaded by the caller and outlives the window.
    explicit TFieldMainFrm(TFieldSet &set, QWidget *parent = nullptr);
    ~TFieldMainFrm() override;

    TFieldSet &FieldSet() const { return m_set; }
    void AddField();
    void EditField();
    void DeleteField();
    void MoveUp();
    void MoveDown();

    TdzDBGrid *dbgFields1;
    QPushButton *btnAdd1;
    QPushButton *btnEdit1;
    QPushButton *btnDelete1;
    QPushButton *btnUp1;
    QPushButton *btnDown1;

private:
    TFieldSet &m_set;
};
