#pragma once
// The data restrictions window "高级权限": for every operator but "sa", whether it is restricted
// to equipment codes of a rule, which departments' equipment it may see and which equipment facts
// it may see. Changes are kept in memory until "确定" saves every operator's restriction in one
// transaction.

#include "CodeRights.h"
#include "aDlg.h"

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TdzEdit;

class TCodeRightEditorFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TCodeRightEditorFrm(QWidget *parent = nullptr);
    ~TCodeRightEditorFrm() override;

    // Chooses departments to add; installed by the department module. Without it "添加" stays
    // disabled.
    static std::function<TDeptDataList(QWidget *parent)> PickDepartments;

    const TCodeRightList &Restrictions() const { return m_rights; }
    // Selects the operator's node (index in Restrictions()).
    void SelectOperator(int index);
    int SelectedOperator() const { return m_current; }

    void AddDepartments();   // 添加
    void DeleteDepartment(); // 删除

    QTreeWidget *TreeView1;      // the operators
    QLabel *lblLoginId1;         // 操作员
    QRadioButton *rbFree1;       // 不限制
    QRadioButton *rbRestricted1; // 只能增、删、改、查询符合以下编码规则的设备资料
    TdzEdit *edtPrefix1;         // 前缀
    QListWidget *lbDepts1;       // 只能查询以下部门的设备记录
    QPushButton *AddDeptBtn1;     // 添加
    QPushButton *DeleteDeptBtn1;  // 删除
    QCheckBox *cbValueVisible1;   // 设备原值
    QCheckBox *cbPartnoVisible1;  // 型号规格(默认)
    QCheckBox *cbFactoryVisible1; // 制造厂家(默认)
    QCheckBox *cbDayEdit1;        // 用户只能修改当天的设备
    QCheckBox *cbChangeHint1;     // 启动时提示待批的设备变更申请

protected:
    bool Validate() override;

private:
    void showCurrent();
    void storeCurrent();
    TCodeRightData *current();

    TCodeRightList m_rights;
    int m_current = -1;
    bool m_showing = false;
};
