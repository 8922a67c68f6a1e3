#pragma once
// The pick-list editor: every drop-down list of the user fields by name; a list's items are
// edited one per line, and "确定" stores the whole tree.

#include "BoxFields.h"
#include "aDlg.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdzEdit;
class TdzMemo;

class TFieldItemFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TFieldItemFrm(QWidget *parent = nullptr);
    ~TFieldItemFrm() override;

    // The lists as the tree holds them, in tree order.
    RPickItems Items() const;
    void AddList();
    void DeleteList();

    QTreeWidget *TreeView1;
    TdzEdit *edtLabel1; // 项目名称
    TdzMemo *Memo1;     // 下拉项目
    QPushButton *btnNew1;
    QPushButton *btnDelete1;

protected:
    bool Validate() override;

private:
    void showItem(QTreeWidgetItem *item);
    bool m_showing = false;
};
