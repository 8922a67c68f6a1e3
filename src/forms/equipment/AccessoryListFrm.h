#pragma once
// The list "设备附件": the accessories of all equipment, found by the accessory's name, model,
// origin and category and by the equipment's code and name.

#include "AttachmentFrm.h"

class TAccessoriesSet;
class TAccessoriesWhere;

class TAccessoryListFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TAccessoryListFrm(QWidget *parent = nullptr);
    ~TAccessoryListFrm() override;

    TAccessoriesWhere *Where() const { return m_where; }
    TAccessoriesSet *Set() const { return m_set; }

    int QueryClick();
    void ResetClick();
    void PrintClick();

    QPushButton *btnQuery1, *btnReset1;
    QAction *btnPrint1, *btnExit1;

private:
    TAccessoriesWhere *m_where;
    TAccessoriesSet *m_set;
};
