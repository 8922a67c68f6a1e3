/*
 * Edits the key-value pick lists in a two-level tree of groups and lists, with one memo for the
 * selected list. The constructor checks the option-setting right, then copies each list's stored
 * text into its tree node under custom item roles, so the nodes hold the working copy. Selecting a
 * node shows its text in the memo. Each memo edit writes the text back to the node and marks it
 * changed. Validate, run on OK, writes only the marked lists to the key-value store.
 */
#include "PickListFrm.h"

#include "Prompts.h"

#include "KeyValue.h"
#include "Layout.h"
#include "PickLists.h"
#include "Rights.h"
#include "dzMemo.h"
#include "dzProj.h"

#include <QLabel>
#include <QTreeWidget>

namespace {
// KeyRole holds a list's key id, or -1 for a group node; TextRole holds the list's text as edited;
// ChangedRole flags a list the memo has changed since the dialog opened.
enum { KeyRole = Qt::UserRole + 1, TextRole, ChangedRole };
}

TPickListFrm::TPickListFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    // The right is checked before any widget is built.
    dzProj::CurrentOperator().CheckRight(Rights::OptionSetting);
    setObjectName(QStringLiteral("PickListFrm"));
    setWindowTitle(QStringLiteral("下拉选项"));

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(170, 320);
    lblTitle1 = new QLabel;
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont bold = lblTitle1->font();
    bold.setBold(true);
    lblTitle1->setFont(bold);
    Memo1 = new TdzMemo;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(260, 280);

    using namespace Layouting;
    Row{
        TreeView1,
        Column{lblTitle1, QStringLiteral("一行一项,切勿空行！"), Memo1},
    }
        .attachTo(this);

    // The lists as stored now (another workstation may have changed them since the store was
    // read); reading a list that has no entry yet creates it.
    TKeyValue2 &values = TKeyValue2::Instance();
    values.Open();
    for (const TPickListGroup &group : PickLists::Groups()) {
        auto *node = new QTreeWidgetItem(TreeView1, {group.Caption});
        // -1 marks a group; showItem and the memo handler test KeyRole < 0 to tell groups from
        // lists.
        node->setData(0, KeyRole, -1);
        for (const TPickListEntry &list : group.Lists) {
            auto *child = new QTreeWidgetItem(node, {list.Caption});
            child->setData(0, KeyRole, list.KeyId);
            child->setData(0, TextRole, values.ReadStr(list.KeyId));
            child->setData(0, ChangedRole, false);
        }
    }

    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showItem(item); });
    connect(Memo1, &TdzMemo::Changed, this, [this] {
        // m_showing is true while showItem fills the memo, so the Changed signal raised by SetText
        // does not mark a list that was only displayed; group nodes have no text to store.
        if (m_showing || !m_item || m_item->data(0, KeyRole).toInt() < 0)
            return;
        // The memo text passes through SplitLines and JoinLines, the reverse of what showItem does
        // when it fills the memo, so the node keeps the joined form the store holds.
        m_item->setData(0, TextRole, PickLists::JoinLines(PickLists::SplitLines(Memo1->Text())));
        m_item->setData(0, ChangedRole, true);
    });
}

TPickListFrm::~TPickListFrm() = default;

bool TPickListFrm::Execute(QWidget *parent)
{
    TPickListFrm dialog(parent);
    return Prompts().Run(dialog) == QDialog::Accepted;
}

void TPickListFrm::showEvent(QShowEvent *event)
{
    // The first group is expanded and selected only when nothing is current yet, so a SelectList
    // call made before showing keeps its choice.
    if (!TreeView1->currentItem() && TreeView1->topLevelItemCount() > 0) {
        TreeView1->expandItem(TreeView1->topLevelItem(0));
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
    TADlgFrm::showEvent(event);
}

void TPickListFrm::showItem(QTreeWidgetItem *item)
{
    m_item = item;
    m_showing = true;
    const bool list = item && item->data(0, KeyRole).toInt() >= 0;
    if (list) {
        lblTitle1->setText(item->text(0));
        // The stored text is split into items and shown one item per memo line.
        Memo1->SetText(PickLists::SplitLines(item->data(0, TextRole).toString()).join(u'\n'));
        Memo1->setEnabled(true);
    } else {
        lblTitle1->setText(item ? item->text(0) : QString());
        Memo1->SetText(QStringLiteral("请选择子类"));
        Memo1->setEnabled(false);
    }
    // A group's memo takes the window colour, a list's the edit colour.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base,
                     list ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    Memo1->setPalette(palette);
    m_showing = false;
}

void TPickListFrm::SelectList(int key)
{
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = TreeView1->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, KeyRole).toInt() == key) {
                TreeView1->expandItem(group);
                TreeView1->setCurrentItem(group->child(i));
                return;
            }
    }
}

QList<int> TPickListFrm::ChangedKeys() const
{
    QList<int> keys;
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = TreeView1->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, ChangedRole).toBool())
                keys << group->child(i)->data(0, KeyRole).toInt();
    }
    return keys;
}

bool TPickListFrm::Validate()
{
    TKeyValue2 &values = TKeyValue2::Instance();
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = TreeView1->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *list = group->child(i);
            // Unchanged lists are skipped, so opening and confirming writes nothing to the store.
            if (!list->data(0, ChangedRole).toBool())
                continue;
            values.WriteStr(list->data(0, KeyRole).toInt(), list->data(0, TextRole).toString());
            // The flag is cleared once the list is written, so a repeated Validate writes a list
            // again only if it was edited after that.
            list->setData(0, ChangedRole, false);
        }
    }
    // No pick-list text is refused here, so OK always succeeds once the writes are done.
    return true;
}
