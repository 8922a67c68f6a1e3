#pragma once
// The list windows of the store's two logs, "备件安装" (installations) and "备件维修" (repairs):
// the criteria above the grid with "查找" and "重置" (and the part, for installations also the
// equipment, chosen with "..."), and the commands 添加, 修改, 删除, 打印, 返回; the grid's menu
// offers 修改 and 删除 too. The installation window first lists what was fitted from the moment
// it opened.

#include "FieldDesc.h"
#include "equipment/AttachmentFrm.h"

class QLineEdit;
class TAttachmentList;
class TCustomWhere;

class TPartLogListFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    // fixes: the installations, else the repairs.
    explicit TPartLogListFrm(bool fixes, QWidget *parent = nullptr);
    ~TPartLogListFrm() override;

    TAttachmentList *List() const { return m_list; }
    TCustomWhere *Where() const { return m_where; }

    int QueryClick();
    void ResetClick();
    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void PrintClick();

    QAction *btnAdd1, *btnChange1, *btnDelete1, *btnPrint1, *btnExit1;
    QPushButton *btnQuery1, *btnReset1, *btnPart1, *btnAsset1 = nullptr;
    QPushButton *btnMenu1; // "功能 ▼": the grid's menu
    QLineEdit *edtPart1, *edtAsset1 = nullptr;

private:
    bool edit(const TRecord &record);
    void pickCriterion(const char *idField, QLineEdit *shown, bool part);

    bool m_fixes;
    TAttachmentList *m_list;
    TCustomWhere *m_where;
};
