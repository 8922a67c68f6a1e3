#pragma once
// The pick-list editor "下拉选项": the key-value pick lists in their four groups; a list's items
// are edited one per line and "确定" stores every changed list.

#include "aDlg.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TdzMemo;

class TPickListFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // Requires right 1 (选项设置): a refusal ends the command before the window exists.
    explicit TPickListFrm(QWidget *parent = nullptr);
    ~TPickListFrm() override;

    static bool Execute(QWidget *parent = nullptr);

    // The lists changed since the window opened, by key.
    QList<int> ChangedKeys() const;
    // Selects the tree node of a list (or of a group when key is not a list's).
    void SelectList(int key);

    QTreeWidget *TreeView1;
    QLabel *lblTitle1;
    TdzMemo *Memo1;

protected:
    void showEvent(QShowEvent *event) override;
    bool Validate() override;

private:
    void showItem(QTreeWidgetItem *item);
    QTreeWidgetItem *m_item = nullptr;
    bool m_showing = false;
};
