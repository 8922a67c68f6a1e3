#pragma once
// The tree window of the classification trees: the catalog ("设备分类") and the departments
// ("部门") in two modes. The editor edits the whole tree in memory — new nodes, deletions, names
// and the tree's own fields, moves by drag and drop — and stores it on "确定"; the picker
// ("选择...") shows the tree read-only and hands the chosen node to its caller.

#include "TreeSet.h"
#include "aDlg.h"

#include <QTreeWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The tree view: an internal drop asks the window to move the node instead of letting the view
// move its items.
class TTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TTreeView(QWidget *parent = nullptr);
    std::function<void(QTreeWidgetItem *dragged, QTreeWidgetItem *target)> OnDropItem;

protected:
    void dropEvent(QDropEvent *event) override;
};

class TTreeFrm : public TADlgFrm
{
    Q_OBJECT
public:
    enum TMode { Editor, Picker };
    TTreeFrm(const TTreeDesc &desc, TMode mode, QWidget *parent = nullptr);
    ~TTreeFrm() override;

    // The caller that wants a node: called on "确定" with the chosen node; false refuses it.
    std::function<bool(const TRecord &node)> OnSelect;
    // Selects the node with that id (nothing when there is none).
    void SelectId(int id);
    // The selected node's record, or an empty record.
    TRecord Selected() const;
    const TTree &Tree() const { return m_tree; }
    bool Modified() const { return m_modified; }

    // The editor's commands, as its buttons run them.
    void AddNode();
    void DeleteNode();
    // Makes dragged the last child of target; refused (false) onto itself, its own parent or a
    // descendant.
    bool DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

    // The picker of a tree: the chosen node's record, or none when the user cancelled.
    static std::optional<TRecord> Pick(const TTreeDesc &desc, QWidget *parent, int selectedId = 0);
    // The editor of a tree, run modally; true when it closed with OK.
    static bool Edit(const TTreeDesc &desc, QWidget *parent);

    TTreeView *TreeView1;
    QLineEdit *edtParent1;  // "上级分类": the ancestors' names
    QLineEdit *edtName1;    // "分类名称"
    QList<QWidget *> Edits; // the descriptor's further columns, named "edt" + column + "1"
    QLabel *lblHint1;
    QPushButton *AddBtn1;    // "新增"
    QPushButton *DeleteBtn1; // "删除"
    QPushButton *SetupBtn1;  // the picker's "设置"

protected:
    bool Validate() override;
    bool CloseQuery() override;

private:
    void load();
    void rebuild(int selectNode);
    void addItems(QTreeWidgetItem *parentItem, int parentNode);
    int nodeOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemOf(int node) const;
    void showNode();
    void setColumn(const QString &column, const QString &text);
    void setup();

    const TTreeDesc &m_desc;
    TMode m_mode;
    TTreeSet m_set;
    TTree m_tree;
    bool m_modified = false;
    bool m_showing = false;
    int m_openedId = 0;
};
