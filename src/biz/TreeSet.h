#pragma once
// The two classification trees of the equipment register — the catalog and the departments (and
// any later tree of the same kind) — are one tree set driven by a descriptor.
//
// A node's code is the path of the depth-first ordinals of its ancestors and itself over the
// whole tree ("1.3.4."), so all equipment under a node is a prefix test on the code. Codes are
// rewritten on every save: SlfId is the node's ordinal, PrtId its parent's ordinal (0 at the
// top).

#include "FieldDesc.h"
#include "QuerySet.h"

#include <QHash>
#include <functional>

// One tree's in-memory nodes. Nodes are named by handles that stay valid while the node lives;
// handle 0 is the invisible root above the top-level nodes.
class TTree
{
public:
    static constexpr int Root = 0;
    enum TMoveResult { Moved, OntoItself, OntoParent, OntoDescendant };

    // Rows in SlfId order: each row's parent is the node already read whose SlfId is the row's
    // PrtId; a row without one becomes a top-level node.
    static TTree FromRows(const QList<TRecord> &rows);

    // A new last child of the parent (Root for a top-level node); its handle.
    int Add(int parent, const TRecord &data);
    // Removes the node and its whole subtree.
    void Remove(int node);
    // Makes the node the last child of the target (Root: the last top-level node). Refused,
    // unchanged, onto the node itself, onto its own parent, or onto one of its descendants.
    TMoveResult Move(int node, int target);

    bool Contains(int node) const { return node != Root && m_nodes.contains(node); }
    TRecord &Data(int node) { return m_nodes[node].data; }
    const TRecord &Data(int node) const { return at(node).data; }
    int Parent(int node) const { return at(node).parent; }
    const QList<int> &Children(int node) const { return at(node).children; }
    bool IsAncestor(int ancestor, int node) const;
    int Count() const { return int(m_nodes.size()) - 1; }
    // Every node in depth-first order, as a tree view lists them.
    QList<int> DepthFirst() const;
    // The node whose column holds the value (the first in depth-first order), or 0.
    int Find(const QString &column, const QVariant &value) const;
    // The names of all ancestors from the top, each followed by "\".
    QString AncestorPath(int node, const QString &nameColumn = QStringLiteral("Name")) const;

    // Writes SlfId, PrtId and Code into every node, numbering them depth-first from 1.
    void Renumber();

private:
    struct TNode
    {
        TRecord data;
        int parent = Root;
        QList<int> children;
    };
    void appendDepthFirst(int node, QList<int> &out) const;
    const TNode &at(int node) const { return *m_nodes.constFind(node); }

    QHash<int, TNode> m_nodes{{Root, TNode{}}};
    int m_next = 1;
};

// What differs between the trees.
struct TTreeDesc
{
    TTableDesc table; // Id, Code, Name, the tree's own columns, SlfId, PrtId
    QString nameColumn = QStringLiteral("Name");
    int right = -1;             // the editor's right
    QString caption;            // the editor's caption ("设备分类")
    QString parentLabel;        // "上级分类"
    QString nameLabel;          // "分类名称"
    QStringList editColumns;    // the columns the editor shows under the name, in order
    QString noSelectionMessage; // "\r\n请选择分类..."
    int lastNodeKey = -1;       // key-value entry keeping the editor's last node, -1 for none
    // The stored columns a removed node's hook reads (besides Id).
    QStringList removedColumns;
    // Before a stored node's row is deleted: clear or refuse what refers to it. Throwing
    // EUserError refuses the whole save.
    std::function<void(TDatabase &db, const TRecord &removed)> onRemove;
    // After every removal, once: tidy references to rows no longer stored (kept: the ids kept).
    std::function<void(TDatabase &db, const QString &keptIds)> afterRemove;
    // Before a new node is inserted (a catalog node gets its layout box here).
    std::function<void(TRecord &node)> onInsert;
};

class TTreeSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TTreeSet(const TTreeDesc &desc, QObject *parent = nullptr);

    const TTreeDesc &Desc() const { return m_desc; }

    // Every stored node, in SlfId order, into the set; and the tree built from them.
    int Load();
    TTree LoadTree();
    // Renumbers the tree and stores it in one transaction: nodes no longer in the tree are
    // removed first (with the descriptor's hook), then every node is updated or inserted (new
    // ids above the stored maximum, written back into the tree). Any failure rolls everything
    // back and is raised again; a statement that did not change one row raises
    // "保存失败, 没有返回成功值.".
    void SaveTree(TTree &tree);
    // (Code, Name) of every node, in tree order, for the statistics.
    QList<QPair<QString, QString>> ListPairs();

    static QString SaveFailedMessage() { return QStringLiteral("保存失败, 没有返回成功值."); }

private:
    const TTreeDesc &m_desc;
};
