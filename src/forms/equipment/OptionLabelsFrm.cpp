/*
 * Edits a copy of the label groups read at construction, shown as a two-level tree with a node per
 * group and a leaf per label. Each item carries its group index and label index in item data.
 * Typing in the edit writes straight into that copy and into the leaf's text. Nothing is stored
 * until OK, when Validate saves every group at once. Group nodes carry a label index of -1, so
 * labelOf returns null for them and the edit is disabled.
 */
#include "OptionLabelsFrm.h"

#include "Layout.h"
#include "Prompts.h"
#include "dzEdit.h"

#include <QLabel>
#include <QTreeWidget>

namespace {
enum { GroupRole = Qt::UserRole + 1, LabelRole };
}

TOptionLabelsFrm::TOptionLabelsFrm(QWidget *parent)
    : TADlgFrm(parent)
    , m_groups(FieldLabels::Read())
{
    setObjectName(QStringLiteral("OptionLabelsFrm"));
    setWindowTitle(QStringLiteral("标签定义"));

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumSize(200, 320);
    lblCaption1 = new QLabel;
    lblCaption1->setObjectName(QStringLiteral("lblCaption1"));
    lblCaption1->setMinimumWidth(80);
    edtLabel1 = TdzEdit::Named("edtLabel1");
    edtLabel1->setMinimumWidth(180);
    lblNote1 = new QLabel(QStringLiteral("以上改动只在软件重新启动后生效！"));
    lblNote1->setObjectName(QStringLiteral("lblNote1"));

    using namespace Layouting;
    Row{TreeView1, Column{Row{lblCaption1, edtLabel1}, lblNote1, st}}.attachTo(this);

    for (int g = 0; g < m_groups.size(); ++g) {
        auto *node = new QTreeWidgetItem(TreeView1, {m_groups[g].Caption});
        node->setData(0, GroupRole, g);
        node->setData(0, LabelRole, -1);
        for (int l = 0; l < m_groups[g].Labels.size(); ++l) {
            const TLabelDef &def = m_groups[g].Labels[l];
            // Leaves show the current NewValue, while the generic caption appears beside the edit.
            auto *leaf = new QTreeWidgetItem(node, {def.NewValue});
            leaf->setData(0, GroupRole, g);
            leaf->setData(0, LabelRole, l);
        }
    }
    TreeView1->expandAll();
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showItem(item); });
    // textEdited ignores showItem's setText, so only typing by the user changes a label.
    connect(edtLabel1, &QLineEdit::textEdited, this, [this](const QString &text) {
        QTreeWidgetItem *item = TreeView1->currentItem();
        if (TLabelDef *def = labelOf(item)) {
            def->NewValue = text;
            item->setText(0, text);
        }
    });
    // Starts with nothing selected and the edit disabled, until a leaf is clicked or SelectLabel
    // picks one.
    showItem(nullptr);
}

TOptionLabelsFrm::~TOptionLabelsFrm() = default;

bool TOptionLabelsFrm::Execute(QWidget *parent)
{
    TOptionLabelsFrm dialog(parent);
    return Prompts().Run(dialog) == QDialog::Accepted;
}

TLabelDef *TOptionLabelsFrm::labelOf(QTreeWidgetItem *item)
{
    if (!item || item->data(0, LabelRole).toInt() < 0)
        return nullptr;
    // The stored indexes stay valid because m_groups is not resized after the tree is built; the
    // returned pointer points into m_groups.
    return &m_groups[item->data(0, GroupRole).toInt()].Labels[item->data(0, LabelRole).toInt()];
}

void TOptionLabelsFrm::showItem(QTreeWidgetItem *item)
{
    const TLabelDef *def = labelOf(item);
    lblCaption1->setText(def ? def->Caption : QString());
    edtLabel1->setText(def ? def->NewValue : QString());
    edtLabel1->setEnabled(def);
}

void TOptionLabelsFrm::SelectLabel(int number)
{
    QTreeWidgetItemIterator it(TreeView1);
    // Walks the groups and their leaves depth-first. The first leaf whose Number matches is
    // selected, and an unknown number leaves the selection unchanged.
    for (; *it; ++it)
        if (const TLabelDef *def = labelOf(*it); def && def->Number == number) {
            TreeView1->setCurrentItem(*it);
            return;
        }
}

bool TOptionLabelsFrm::Validate()
{
    // Save gives no result here, so OK always closes the dialog.
    FieldLabels::Save(m_groups);
    return true;
}
