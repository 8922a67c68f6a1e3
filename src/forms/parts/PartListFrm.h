#pragma once
// The parts list "备件资料": the category tree on the left ("全部", "已分类" with the categories,
// "未分类"), the criteria with the stock-warning choice "库存", and the parts grid (layout 112).

#include "RecordListFrm.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdzComboBox;
class TPartSet;
class TPartWhere;

class TPartListFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    // stockFlag: the stock-warning code the list opens with (the desktop's low-stock notice).
    explicit TPartListFrm(QWidget *parent = nullptr, int stockFlag = 0);
    ~TPartListFrm() override;

    TPartSet *Parts() const;
    TPartWhere *PartWhere() const;

    // The tree's nodes, read again ("刷新" under the tree); the selection is kept where it can be.
    void LoadTree();
    // A node chosen: the criteria start afresh with the node's condition and the list is read.
    void SelectNode(QTreeWidgetItem *item);
    // "分类设置...": the category editor; the tree is read again when it closes with OK.
    void EditCategories();
    // "查找": the finder's criteria replace the current ones.
    void FindClick();
    // The criteria panel's search: what is typed there searches every part, whatever node was
    // chosen before.
    int SearchClick();
    // "删除": the current part, after the question, unless something still uses it.
    void DeleteClick();
    // "从Excel导入..." of the "添加" drop-down (right 151): the import wizard; the list is read
    // again when it imported rows.
    void ImportClick();

    QTreeWidget *TreeView1;
    QTreeWidgetItem *AllNode1, *ClassifiedNode1, *UnclassifiedNode1;
    QPushButton *btnCataSetup1, *btnTreeRefresh1;
    TdzComboBox *cbbStock1; // "库存"
    QAction *btnFinder1, *btnDelete1;
    QAction *actImport1; // "从Excel导入...", offered while the import is installed
    QAction *btnRefresh1, *btnMore1;

protected:
    int Query() override;
    int Count() override;
    TRecordEditFrm *CreateEditor() override;

private:
    void setNodeCriteria(QTreeWidgetItem *item);
    // The tree highlights the node the criteria stand for ("全部" for any other search).
    void followCriteria();

    bool m_nodePending = false;
};
