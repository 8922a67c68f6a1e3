#pragma once
// The list "设备与备件": fitted parts of all equipment found by the equipment's and the part's
// code. It opens empty; "查询" reads it.

#include "AttachmentFrm.h"

class TEquipartSet;
class TEquipartWhere;

class TEquipartListFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TEquipartListFrm(QWidget *parent = nullptr);
    ~TEquipartListFrm() override;

    TEquipartWhere *Where() const { return m_where; }
    TEquipartSet *Set() const { return m_set; }

    int QueryClick(); // the two codes as containment tests; the row count
    void ResetClick();
    void ChangeClick();
    void PrintClick();

    QPushButton *btnQuery1, *btnReset1;
    QAction *btnChange1, *btnPrint1, *btnExit1;

private:
    TEquipartWhere *m_where;
    TEquipartSet *m_set;
};
