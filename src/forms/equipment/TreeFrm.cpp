/*
 * Shows a classification tree described by a TTreeDesc, either as an editor or as a picker. The
 * tree is loaded from TTreeSet into the in-memory TTree m_tree, and each widget item keeps its
 * TTree node number under NodeRole. Every structural change (add, delete, drop-move, save) changes
 * m_tree and then rebuilds the whole widget from it; widget items are never moved directly. Field
 * edits go through setColumn into the current node's record and set m_modified, and Validate saves
 * the whole tree once, only when something changed. The editor remembers its last node under
 * lastNodeKey: load reads it and CloseQuery writes it.
 */
#include "TreeFrm.h"

#include "Errors.h"
#include "KeyValue.h"
#include "Layout.h"
#include "Prompts.h"
#include "dzEdit.h"
#include "dzMemo.h"
#include "dzProj.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {
// Item data role that holds an item's TTree node number.
constexpr int NodeRole = Qt::UserRole + 1;
const QString NameCol = QStringLiteral("Name");

} // namespace

TTreeView::TTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
}

// IgnoreAction stops QTreeWidget's InternalMove from moving the items itself. The dragged item is
// the current item. A drop on empty space has no target and does nothing.
void TTreeView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    QTreeWidgetItem *dragged = currentItem();
    // The window moves the node and rebuilds the view; the view itself moves nothing.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDropItem && dragged && target)
        OnDropItem(dragged, target);
}

TTreeFrm::TTreeFrm(const TTreeDesc &desc, TMode mode, QWidget *parent)
    : TADlgFrm(parent)
    , m_desc(desc)
    , m_mode(mode)
    , m_set(desc)
{
    setObjectName(mode == Editor ? QStringLiteral("TreeEditFrm") : QStringLiteral("TreePickFrm"));
    setWindowTitle(mode == Editor ? desc.caption : QStringLiteral("选择..."));

    TreeView1 = new TTreeView;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(220, 320);

    edtParent1 = new TdzEdit;
    edtParent1->setObjectName(QStringLiteral("edtParent1"));
    edtParent1->setReadOnly(true);
    edtName1 = new TdzEdit;
    edtName1->setObjectName(QStringLiteral("edtName1"));
    // The name edit's length is capped by the size of the table's Name field.
    edtName1->setMaxLength(desc.table.Field(NameCol).size);
    lblHint1 = new QLabel(QStringLiteral("可以拖动项目排列顺序"));
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    AddBtn1 = Layouting::pushButton(QStringLiteral("新增"), "AddBtn1");
    DeleteBtn1 = Layouting::pushButton(QStringLiteral("删除"), "DeleteBtn1");
    SetupBtn1 = Layouting::pushButton(QStringLiteral("设置"), "SetupBtn1");

    using namespace Layouting;
    if (mode == Editor) {
        // InternalMove makes items draggable; each drop is routed to DropOn through OnDropItem.
        TreeView1->setDragDropMode(QAbstractItemView::InternalMove);
        TreeView1->OnDropItem = [this](QTreeWidgetItem *dragged, QTreeWidgetItem *target) {
            DropOn(dragged, target);
        };
        std::vector<LayoutItem> rows{field(desc.parentLabel, edtParent1), br,
                                     field(desc.nameLabel, edtName1), br};
        // Memo columns write on every textChanged, which also fires when showNode calls
        // setPlainText; that is one reason setColumn checks m_showing. Line edits write only on
        // textEdited, which programmatic setText does not emit.
        for (const QString &column : desc.editColumns) {
            const TFieldDesc &f = desc.table.Field(column);
            QWidget *edit;
            if (f.type == TFieldType::Memo) {
                auto *memo = new TdzMemo;
                memo->setFixedHeight(80);
                connect(memo, &QPlainTextEdit::textChanged, this,
                        [this, memo, column] { setColumn(column, memo->toPlainText()); });
                edit = memo;
            } else {
                auto *line = new TdzEdit;
                line->setMaxLength(f.size);
                connect(line, &QLineEdit::textEdited, this,
                        [this, column](const QString &text) { setColumn(column, text); });
                edit = line;
            }
            // For example, a column "Note" gives the object name "edtNote1".
            edit->setObjectName(QStringLiteral("edt%1%2").arg(column).arg(1));
            Edits << edit;
            rows.push_back(field(desc.table.Caption(f), edit));
            rows.push_back(br);
        }
        Row{
            TreeView1,
            Column{Form(std::move(rows)), lblHint1, st, Row{AddBtn1, DeleteBtn1, st}},
        }
            .attachTo(this);
        SetupBtn1->setParent(this);
        SetupBtn1->hide();
        connect(edtName1, &QLineEdit::textEdited, this,
                [this](const QString &text) { setColumn(NameCol, text); });
        connect(AddBtn1, &QPushButton::clicked, this, &TTreeFrm::AddNode);
        connect(DeleteBtn1, &QPushButton::clicked, this, &TTreeFrm::DeleteNode);
    } else {
        Column{TreeView1, Row{SetupBtn1, st}}.attachTo(this);
        for (QWidget *w :
             std::initializer_list<QWidget *>{edtParent1, edtName1, lblHint1, AddBtn1, DeleteBtn1})
            w->hide();
        connect(SetupBtn1, &QPushButton::clicked, this, &TTreeFrm::setup);
        // A double-click picks the node, a parent as much as a leaf (a department stands for its
        // sub-departments); the branch arrows open and close the tree.
        TreeView1->setExpandsOnDoubleClick(false);
        connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
            if (item) {
                TreeView1->setCurrentItem(item);
                OkBtn1->click();
            }
        });
    }
    // In both modes, changing the current item refreshes the edit fields through showNode.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TTreeFrm::showNode);
    load();
}

TTreeFrm::~TTreeFrm() = default;

// Replaces m_tree with a fresh load and clears the modified flag. The view is rebuilt with 0 as
// the node to select.
void TTreeFrm::load()
{
    m_tree = m_set.LoadTree();
    m_modified = false;
    rebuild(0);
    if (m_mode == Picker) {
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
            TreeView1->topLevelItem(i)->setExpanded(true);
    } else if (m_desc.lastNodeKey >= 0) {
        // A stored id of 0 or below is ignored by SelectId.
        m_openedId = TKeyValue2::ReadIntDefault(m_desc.lastNodeKey, 0);
        SelectId(m_openedId);
    } else if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
        first->setExpanded(true);
        TreeView1->setCurrentItem(first);
    }
    // Called directly as well, so the fields and buttons reflect the state even when no
    // current-item change fired.
    showNode();
}

// Items are recreated from scratch, so the expanded set is recorded by node number before clear()
// and reapplied afterwards. The requested node's ancestors are then expanded so that it is visible
// when made current.
void TTreeFrm::rebuild(int selectNode)
{
    // Keeps what was open across the rebuild after a move.
    QSet<int> expanded;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->isExpanded())
            expanded << nodeOf(*it);
    }
    TreeView1->clear();
    addItems(nullptr, TTree::Root);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setExpanded(expanded.contains(nodeOf(*it)));
    if (QTreeWidgetItem *item = itemOf(selectNode)) {
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView1->setCurrentItem(item);
    }
}

// Recursive and depth-first, following m_tree's child order. A node with no children gets the leaf
// icon even if it is a category.
void TTreeFrm::addItems(QTreeWidgetItem *parentItem, int parentNode)
{
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    for (int node : m_tree.Children(parentNode)) {
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(TreeView1);
        item->setText(0, m_tree.Data(node).AsString(m_desc.nameColumn));
        item->setData(0, NodeRole, node);
        item->setIcon(0, m_tree.Children(node).isEmpty() ? leaf : folder);
        addItems(item, node);
    }
}

// Treats no item as Root, so callers handle "nothing selected" and "root" as one case.
int TTreeFrm::nodeOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, NodeRole).toInt() : TTree::Root;
}

// Root has no widget item. Other nodes are found by a linear scan over all items.
QTreeWidgetItem *TTreeFrm::itemOf(int node) const
{
    if (node == TTree::Root)
        return nullptr;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if (nodeOf(*it) == node)
            return *it;
    }
    return nullptr;
}

// Find returning 0 means no node has that id, and then the view is left as it is. Otherwise a
// rebuild selects the node and keeps the existing expansions.
void TTreeFrm::SelectId(int id)
{
    if (id <= 0)
        return;
    if (const int node = m_tree.Find(m_desc.table.IdColumn(), id))
        rebuild(node);
}

TRecord TTreeFrm::Selected() const
{
    const int node = nodeOf(TreeView1->currentItem());
    return node == TTree::Root ? TRecord(&m_desc.table) : m_tree.Data(node);
}

// m_showing is held while the fields are filled, so the signals these setText calls trigger cannot
// write back into m_tree. With no current node, every field is emptied and disabled.
void TTreeFrm::showNode()
{
    const int node = nodeOf(TreeView1->currentItem());
    const bool any = node != TTree::Root;
    m_showing = true;
    edtParent1->setText(any ? m_tree.AncestorPath(node, m_desc.nameColumn) : QString());
    edtName1->setText(any ? m_tree.Data(node).AsString(m_desc.nameColumn) : QString());
    for (int i = 0; i < Edits.size(); ++i) {
        const QString text = any ? m_tree.Data(node).AsString(m_desc.editColumns[i]) : QString();
        if (auto *line = qobject_cast<QLineEdit *>(Edits[i]))
            line->setText(text);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(Edits[i]))
            memo->setPlainText(text);
        Edits[i]->setEnabled(any);
    }
    m_showing = false;
    edtName1->setEnabled(any);
    edtParent1->setEnabled(any);
    DeleteBtn1->setEnabled(any);
}

// Writes into m_tree only; nothing is stored before Validate. A change to the name column
// (compared case-insensitively) also relabels the current item at once, without a rebuild.
void TTreeFrm::setColumn(const QString &column, const QString &text)
{
    const int node = nodeOf(TreeView1->currentItem());
    if (m_showing || node == TTree::Root)
        return;
    m_tree.Data(node).SetValue(column, text);
    if (column.compare(m_desc.nameColumn, Qt::CaseInsensitive) == 0)
        TreeView1->currentItem()->setText(0, text);
    m_modified = true;
}

// The new node becomes a child of the current node, or a top-level node when nothing is current.
// It starts with key 0 and the name "新的分类". Its name is then selected and focused so that typing
// replaces it.
void TTreeFrm::AddNode()
{
    const int parent = nodeOf(TreeView1->currentItem());
    const int node = m_tree.Add(
        parent, TRecord::Keyed(m_desc.table, 0, {{m_desc.nameColumn, QStringLiteral("新的分类")}}));
    m_modified = true;
    rebuild(node);
    showNode();
    edtName1->setFocus();
    edtName1->selectAll();
}

// The question names the node and mentions its sub-items when it has children. After removal the
// parent is selected, or nothing when the parent is Root.
void TTreeFrm::DeleteNode()
{
    const int node = nodeOf(TreeView1->currentItem());
    if (node == TTree::Root)
        return;
    const QString name = m_tree.Data(node).AsString(m_desc.nameColumn);
    const QString question =
        m_tree.Children(node).isEmpty()
            ? QStringLiteral("\r\n确定要删除 %1 吗?").arg(name)
            : QStringLiteral("\r\n确定要删除 %1 及其以下所有子项吗?").arg(name);
    if (Prompts().Message(TPromptKind::Question, QString(), question,
                          QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const int parent = m_tree.Parent(node);
    m_tree.Remove(node);
    m_modified = true;
    rebuild(parent);
    showNode();
}

// Any result from Move other than TTree::Moved leaves m_tree and the view untouched. A successful
// move is rebuilt with the moved node selected.
bool TTreeFrm::DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    const int node = nodeOf(dragged);
    if (node == TTree::Root || m_tree.Move(node, nodeOf(target)) != TTree::Moved)
        return false;
    m_modified = true;
    rebuild(node);
    return true;
}

// Only a modified editor saves. The current node number is kept across the save, and the view is
// rebuilt from m_tree afterwards. If the save throws, the message is shown, the dialog stays open
// and m_modified stays true.
bool TTreeFrm::Validate()
{
    if (m_mode == Editor && m_modified) {
        try {
            const int selected = nodeOf(TreeView1->currentItem());
            m_set.SaveTree(m_tree);
            m_modified = false;
            rebuild(selected);
        } catch (const EError &e) {
            ShowText(TPromptKind::Error, e.Message());
            return false;
        }
    }
    // An editor without OnSelect closes without needing a selection; a picker always needs a
    // current item.
    if (m_mode == Editor && !OnSelect)
        return true;
    if (!TreeView1->currentItem()) {
        ShowText(TPromptKind::Information, m_desc.noSelectionMessage);
        return false;
    }
    if (OnSelect && !OnSelect(Selected())) {
        ShowText(TPromptKind::Warning, QStringLiteral("\r\n选择事件没有返回成功标志"));
        return false;
    }
    return true;
}

// The base check runs first. The id is written only when it is positive and differs from the one
// read at load, so reopening and closing on the same node writes nothing.
bool TTreeFrm::CloseQuery()
{
    if (!TADlgFrm::CloseQuery())
        return false;
    if (m_mode == Editor && m_desc.lastNodeKey >= 0) {
        const int id = Selected().Id();
        if (id > 0 && id != m_openedId)
            TKeyValue2::WriteIntOnly(m_desc.lastNodeKey, id);
    }
    return true;
}

// The selected id is remembered before the nested editor runs. After it is accepted the tree is
// reloaded and the same id is reselected, since node numbers come from the new load.
void TTreeFrm::setup()
{
    if (!dzProj::CurrentOperator().CheckRight(m_desc.right, false))
        return;
    const int selected = Selected().Id();
    if (!Edit(m_desc, this))
        return;
    load();
    SelectId(selected);
}

// selectedId preselects the node when it exists. chosen is filled by OnSelect during Validate, and
// the dialog returns nullopt if cancelled.
std::optional<TRecord> TTreeFrm::Pick(const TTreeDesc &desc, QWidget *parent, int selectedId)
{
    TTreeFrm window(desc, Picker, parent);
    window.SelectId(selectedId);
    std::optional<TRecord> chosen;
    window.OnSelect = [&](const TRecord &node) {
        chosen = node;
        return true;
    };
    if (Prompts().Run(window) != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

bool TTreeFrm::Edit(const TTreeDesc &desc, QWidget *parent)
{
    TTreeFrm window(desc, Editor, parent);
    return Prompts().Run(window) == QDialog::Accepted;
}
