/*
 * Edits every pick list in one dialog. A sorted tree holds one row per list, and each row carries
 * the list's id and its newline-separated items in custom data roles. The label edit and the memo
 * on the right write straight into the current row. Nothing reaches storage until OK, when
 * Validate gathers every row through Items and saves them in one call. New rows get id 0, and a
 * deleted row is simply absent from what is saved.
 */
#include "FieldItemFrm.h"

#include "Layout.h"
#include "dzEdit.h"
#include "dzMemo.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
// Roles past Qt::UserRole keep the id and the items text on each row apart from its display text.
enum { IdRole = Qt::UserRole + 1, ItemsRole };

QTreeWidgetItem *listItem(QTreeWidget *tree, const RPickItem &p)
{
    // Giving the tree as parent makes the row a top-level item owned by the tree.
    auto *item = new QTreeWidgetItem(tree, {p.Label});
    item->setData(0, IdRole, p.Id);
    item->setData(0, ItemsRole, p.Items);
    return item;
}
} // namespace

TFieldItemFrm::TFieldItemFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("FieldItemFrm"));
    setWindowTitle(QStringLiteral("下拉选项"));

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    // Rows stay ordered by label until AddList turns sorting off.
    TreeView1->setSortingEnabled(true);
    TreeView1->sortByColumn(0, Qt::AscendingOrder);
    TreeView1->setMinimumSize(170, 300);
    edtLabel1 = TdzEdit::Named("edtLabel1");
    // List names are capped at the width of the Label column.
    edtLabel1->setMaxLength(BoxFields::PickTable().Field(QStringLiteral("Label")).size);
    Memo1 = new TdzMemo;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(240, 240);
    btnNew1 = new QPushButton(QStringLiteral("新增"));
    btnNew1->setObjectName(QStringLiteral("btnNew1"));
    btnDelete1 = new QPushButton(QStringLiteral("删除"));
    btnDelete1->setObjectName(QStringLiteral("btnDelete1"));

    using namespace Layouting;
    Row{
        Column{TreeView1, Row{btnNew1, btnDelete1, st}},
        Column{Form{QStringLiteral("项目名称"), edtLabel1}, QStringLiteral("下拉项目 (一行一项)"),
               Memo1},
    }
        .attachTo(this);

    for (const RPickItem &p : TPickItemSet::ReadAll())
        listItem(TreeView1, p);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showItem(item); });
    // textEdited fires only for typing and not for showItem's setText, so showing a row never
    // renames it.
    connect(edtLabel1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QTreeWidgetItem *item = TreeView1->currentItem())
            item->setText(0, text);
    });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // m_showing stops showItem's own SetText from being written back as if it were an edit.
        if (QTreeWidgetItem *item = TreeView1->currentItem(); item && !m_showing)
            item->setData(0, ItemsRole, Memo1->Text());
    });
    connect(btnNew1, &QPushButton::clicked, this, &TFieldItemFrm::AddList);
    connect(btnDelete1, &QPushButton::clicked, this, &TFieldItemFrm::DeleteList);
    // Selects the first list, or none when the tree is empty. showItem is also called directly,
    // because setting a null current item on an empty tree emits no change, and the editors would
    // otherwise stay enabled.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    showItem(TreeView1->currentItem());
}

TFieldItemFrm::~TFieldItemFrm() = default;

void TFieldItemFrm::showItem(QTreeWidgetItem *item)
{
    m_showing = true;
    edtLabel1->setText(item ? item->text(0) : QString());
    Memo1->SetText(item ? item->data(0, ItemsRole).toString() : QString());
    // With no row selected, both editors are disabled so typing has no target.
    edtLabel1->setEnabled(item);
    Memo1->setEnabled(item);
    m_showing = false;
}

void TFieldItemFrm::AddList()
{
    // Sorting would move the new list while its name is typed.
    TreeView1->setSortingEnabled(false);
    // Id 0 marks a list that is not yet stored, and the empty items text gives an empty memo.
    QTreeWidgetItem *item = listItem(TreeView1, {0, QStringLiteral("新的项目"), QString()});
    TreeView1->setCurrentItem(item);
    edtLabel1->setFocus();
    edtLabel1->selectAll();
}

void TFieldItemFrm::DeleteList()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    const int row = TreeView1->indexOfTopLevelItem(item);
    delete TreeView1->takeTopLevelItem(row);
    const int count = TreeView1->topLevelItemCount();
    // Selects the row above the deleted one, or the new top row. For example, deleting row 0 of
    // three selects the old row 1, which is now row 0.
    TreeView1->setCurrentItem(count == 0 ? nullptr
                                         : TreeView1->topLevelItem(row > 0 ? row - 1 : 0));
    // Makes the editors match the new current row, disabled when no row is left.
    showItem(TreeView1->currentItem());
}

RPickItems TFieldItemFrm::Items() const
{
    RPickItems items;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TreeView1->topLevelItem(i);
        items << RPickItem{item->data(0, IdRole).toInt(), item->text(0),
                           item->data(0, ItemsRole).toString()};
    }
    return items;
}

bool TFieldItemFrm::Validate()
{
    // Only the result of the save decides whether OK closes the dialog.
    RPickItems items = Items();
    return TPickItemSet::SaveAll(items);
}
