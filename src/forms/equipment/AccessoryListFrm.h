#pragma once
// The list "设备附件": the accessories of all equipment the operator may see, found by the
// accessory's name, model, origin and category and by the equipment's catalog node, department
// (both picked with "..."), code (typed or picked) and name. "添加" picks the equipment and edits
// a new accessory of it, "修改" the current one (an empty number stays empty), "删除" deletes it
// after the question, each under the equipment's rights; "统计" counts the accessories listed.

#include "AttachmentFrm.h"

class QLineEdit;
class TRecord;
class TAccessoriesSet;
class TAccessoriesWhere;
class TAssetAcsList;

class TAccessoryListFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TAccessoryListFrm(QWidget *parent = nullptr);
    ~TAccessoryListFrm() override;

    TAccessoriesWhere *Where() const { return m_where; }
    TAccessoriesSet *Set() const;

    int QueryClick();
    void ResetClick();
    void PrintClick();
    // Right 118, the equipment picker, then the accessory editor on a new accessory of it.
    bool AddClick();
    // Right 119, the accessory editor on the current accessory.
    bool ChangeClick();
    // Right 120 and the question, then the current accessory deleted.
    bool DeleteClick();
    // Right 109: the accessory statistics over the accessories the criteria select.
    void StatClick();
    // The "..." pickers of the criteria: the catalog node, the department and the equipment.
    void PickCatalog();
    void PickDepartment();
    void PickAsset();

    // The statistics window lives above the forms; the application installs it. Without it
    // "统计" is hidden.
    static std::function<void(const TAccessoriesWhere &where, QWidget *parent)> &StatHook();

    QPushButton *btnQuery1, *btnReset1;
    QAction *btnAdd1, *btnChange1, *btnDelete1, *btnStat1, *btnPrint1, *btnExit1;

private:
    void setCriterion(const char *name, const QVariant &value);
    bool edit(const TRecord &accessory);
    TAccessoriesWhere *m_where;
    TAssetAcsList *m_list;
};
