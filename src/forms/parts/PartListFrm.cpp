/*
 * Builds the parts list on the generic record list: extra toolbar commands, a stock combo among
 * the criteria, a category tree as navigator, and the red below-limit rule on the grid. The tree's
 * nodes, the panel search and the finder all write into the same TPartWhere. A node sets IsCata or
 * CataCode on cleared criteria, the panel's "查找" drops those two and keeps what was typed, and the
 * finder replaces everything. Query applies a pending node once, writes the stock choice, runs the
 * set, and then moves the tree's selection to match the criteria.
 */
#include "PartListFrm.h"

#include "DataLink.h"
#include "Facade.h"
#include "dzPopupMenu.h"
#include "PartEditFrm.h"
#include "PartFindFrm.h"
#include "PartGrid.h"
#include "Parts.h"
#include "Prompts.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "equipment/TreeFrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Each tree item keeps its node kind under KindRole, and a category node also keeps its code under
// CodeRole. AllParts is also the kind assumed when no item is current.
enum TNodeKind { AllParts = 1, Classified, Unclassified, Category };
constexpr int KindRole = Qt::UserRole;
constexpr int CodeRole = Qt::UserRole + 1;

QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &text, TNodeKind kind,
                      const QString &code = QString())
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, KindRole, kind);
    item->setData(0, CodeRole, code);
    return item;
}
} // namespace

TPartListFrm::TPartListFrm(QWidget *parent, int stockFlag)
    : TRecordListFrm(Parts::Workflow(), Parts::Criteria(), new TPartWhere, new TPartSet,
                     Parts::ListLayout, parent)
{
    setObjectName(QStringLiteral("PartListFrm"));
    setWindowTitle(QStringLiteral("备件资料"));
    btnNew1->setText(QStringLiteral("添加"));
    btnOpen1->setText(QStringLiteral("查看"));
    auto *toolBar = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // Delete and the finder go in front of the print command in the base toolbar, which is found
    // by its object name.
    btnDelete1 = new QAction(QStringLiteral("删除"), this);
    btnDelete1->setObjectName(QStringLiteral("btnDelete1"));
    btnFinder1 = new QAction(QStringLiteral("查找"), this);
    btnFinder1->setObjectName(QStringLiteral("btnFinder1"));
    toolBar->insertActions(btnPrint1, {btnDelete1, btnFinder1});
    connect(btnDelete1, &QAction::triggered, this, [this] { DeleteClick(); });
    connect(btnFinder1, &QAction::triggered, this, [this] { FindClick(); });
    btnRefresh1 = new QAction(QStringLiteral("刷新"), this);
    btnRefresh1->setObjectName(QStringLiteral("btnRefresh1"));
    toolBar->insertAction(btnExit1, btnRefresh1);
    connect(btnRefresh1, &QAction::triggered, this, [this] { Query(); });
    btnExit1->setText(QStringLiteral("返回"));
    // "更多": the finder, as "查找".
    btnMore1 = new QAction(QStringLiteral("更多"), this);
    btnMore1->setObjectName(QStringLiteral("btnMore1"));
    toolBar->insertAction(btnPrint1, btnMore1);
    connect(btnMore1, &QAction::triggered, this, [this] { FindClick(); });
    // "删除" while the list has rows.
    TDataSet *rows = Parts()->DataSet();
    // Delete is enabled by the row count after each reset, insert and removal of rows, and once
    // now for the starting state.
    const auto updateDelete = [this, rows] { btnDelete1->setEnabled(rows->RecordCount() > 0); };
    connect(rows, &TDataSet::DataReset, this, updateDelete);
    connect(rows, &TDataSet::RowRemoved, this, updateDelete);
    connect(rows, &TDataSet::RowInserted, this, updateDelete);
    updateDelete();
    // "添加" drops down the import as well.
    auto *addMenu = new QMenu(this);
    actImport1 = addMenu->addAction(QStringLiteral("从Excel导入..."));
    actImport1->setObjectName(QStringLiteral("actImport1"));
    connect(actImport1, &QAction::triggered, this, [this] { ImportClick(); });
    const TMain *facade = TMain::Instance();
    // The import drops down from "添加" only when the facade offers ImportParts. MenuButtonPopup
    // keeps a click on the button itself as "添加" and opens the menu from its arrow.
    if (facade && facade->ImportParts) {
        btnNew1->setMenu(addMenu);
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(btnNew1)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
        actImport1->setVisible(false);
    }

    cbbStock1 = new TdzComboBox(this);
    cbbStock1->setObjectName(QStringLiteral("cbbStock1"));
    for (const auto &[code, text] : Parts::StockFlagChoices())
        cbbStock1->addItem(text, code);
    // stockFlag picks the starting choice by its code. A code that is not among the choices gives
    // index -1, which leaves nothing selected.
    cbbStock1->setCurrentIndex(cbbStock1->findData(stockFlag));
    AddCriterion(QStringLiteral("库存"), cbbStock1);

    auto *navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("Navigator1"));
    TreeView1 = new QTreeWidget(navigator);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    btnCataSetup1 = new QPushButton(QStringLiteral("分类设置..."), navigator);
    btnCataSetup1->setObjectName(QStringLiteral("btnCataSetup1"));
    btnTreeRefresh1 = new QPushButton(QStringLiteral("刷新"), navigator);
    btnTreeRefresh1->setObjectName(QStringLiteral("btnTreeRefresh1"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnCataSetup1);
    buttons->addWidget(btnTreeRefresh1);
    auto *column = new QVBoxLayout(navigator);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(TreeView1, 1);
    column->addLayout(buttons);
    SetNavigator(navigator);
    TPartGrid::Attach(Grid());
    // The grid's menu: "修改" (the card on the row) at its top, "删除" at its end.
    AddMenuItem(Grid()->PopupMenuDz(), QStringLiteral("修改"), true, [this] { OpenClick(); });
    AddMenuItem(Grid()->PopupMenuDz(), QStringLiteral("删除"), false, [this] { DeleteClick(); });

    // The fixed nodes are "全部" at the top with "已分类" and "未分类" under it; LoadTree adds the
    // categories under "已分类".
    AllNode1 = node(nullptr, QStringLiteral("全部"), AllParts);
    TreeView1->addTopLevelItem(AllNode1);
    ClassifiedNode1 = node(AllNode1, QStringLiteral("已分类"), Classified);
    UnclassifiedNode1 = node(AllNode1, QStringLiteral("未分类"), Unclassified);
    LoadTree();
    // The list opens on the classified parts (the first query applies the node: opening the
    // window starts from empty criteria).
    TreeView1->setCurrentItem(ClassifiedNode1);
    m_nodePending = true;
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { SelectNode(item); });
    // The panel's "查找" searches all parts: the node's condition gives way to what was typed.
    disconnect(btnFind1, &QPushButton::clicked, this, nullptr);
    connect(btnFind1, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(btnCataSetup1, &QPushButton::clicked, this, [this] { EditCategories(); });
    connect(btnTreeRefresh1, &QPushButton::clicked, this, [this] { LoadTree(); });
    resize(960, 600);
}

TPartListFrm::~TPartListFrm() = default;

TPartSet *TPartListFrm::Parts() const
{
    return static_cast<TPartSet *>(Set());
}

TPartWhere *TPartListFrm::PartWhere() const
{
    return static_cast<TPartWhere *>(Where());
}

void TPartListFrm::LoadTree()
{
    // The current category's code is remembered so that the same category can be selected again
    // after the rebuild. Other node kinds survive because only the category children are deleted.
    const QTreeWidgetItem *current = TreeView1->currentItem();
    const QString currentCode = current && current->data(0, KindRole).toInt() == Category
                                    ? current->data(0, CodeRole).toString()
                                    : QString();
    qDeleteAll(ClassifiedNode1->takeChildren());
    TPartCataSet set;
    const TTree tree = set.LoadTree();
    // Maps tree node numbers to items. The root maps to "已分类", and a parent with no item falls
    // back to it as well.
    QHash<int, QTreeWidgetItem *> items{{TTree::Root, ClassifiedNode1}};
    QTreeWidgetItem *select = nullptr;
    for (int n : tree.DepthFirst()) {
        const TRecord &cata = tree.Data(n);
        QTreeWidgetItem *item = node(items.value(tree.Parent(n), ClassifiedNode1),
                                     cata.AsString(QStringLiteral("Name")), Category,
                                     cata.AsString(QStringLiteral("Code")));
        items.insert(n, item);
        // With duplicate codes, the last match is the one selected.
        if (!currentCode.isEmpty() && cata.AsString(QStringLiteral("Code")) == currentCode)
            select = item;
    }
    TreeView1->expandItem(AllNode1);
    TreeView1->expandItem(ClassifiedNode1);
    if (select)
        TreeView1->setCurrentItem(select);
}

void TPartListFrm::setNodeCriteria(QTreeWidgetItem *item)
{
    // Every node starts from cleared criteria, so selecting a node replaces whatever was typed in
    // the panel.
    TPartWhere *where = PartWhere();
    where->Clear();
    TDataSet *ds = where->DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    // A null item counts as "全部", which adds no condition. "已分类" and "未分类" set IsCata to true or
    // false, and a category node sets its code.
    switch (item ? item->data(0, KindRole).toInt() : AllParts) {
    case Classified:
        where->FieldByName(QStringLiteral("IsCata"))->SetValue(true);
        break;
    case Unclassified:
        where->FieldByName(QStringLiteral("IsCata"))->SetValue(false);
        break;
    case Category:
        where->FieldByName(QStringLiteral("CataCode"))->SetValue(item->data(0, CodeRole));
        break;
    default:
        break;
    }
}

void TPartListFrm::SelectNode(QTreeWidgetItem *item)
{
    setNodeCriteria(item);
    Query();
}

void TPartListFrm::EditCategories()
{
    // The tree is reloaded only when the editor reports a change.
    if (TTreeFrm::Edit(Parts::CataTree(), this))
        LoadTree();
}

void TPartListFrm::FindClick()
{
    TPartFindFrm finder(this);
    // A cancelled finder leaves the list as it was.
    if (Prompts().Run(finder) != QDialog::Accepted)
        return;
    TPartWhere *found = finder.Where();
    TPartWhere *where = PartWhere();
    where->Clear();
    // Copies every field of the finder's where into the list's where by name; both are TPartWhere,
    // so every name exists on both sides.
    for (int i = 0; i < found->DataSet()->FieldCount(); ++i) {
        const TField *f = found->DataSet()->Field(i);
        where->FieldByName(f->FieldName())->SetValue(f->Value());
    }
    // The combo must follow the finder's choice, because Query writes the combo back into
    // StockFlag.
    cbbStock1->setCurrentIndex(
        cbbStock1->findData(found->FieldByName(QStringLiteral("StockFlag"))->Value()));
    // The bound controls show the copied values.
    TFieldLink::PullAll(this);
    Query();
}

int TPartListFrm::SearchClick()
{
    // A typed search cancels the pending node, so Query does not overwrite what was typed.
    m_nodePending = false;
    TPartWhere *where = PartWhere();
    where->PostEdits();
    TDataSet *ds = where->DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    // Only the two node conditions are nulled; every other typed criterion stays, so e.g. a name
    // keyword searches all categories.
    for (const char *node : {"IsCata", "CataCode"})
        where->FieldByName(QLatin1String(node))->SetValue(QVariant());
    return Query();
}

void TPartListFrm::followCriteria()
{
    TPartWhere *where = PartWhere();
    // A category code picks its node; otherwise IsCata picks "已分类" or "未分类", and otherwise "全部"
    // stays. A code with no node left in the tree also stays on "全部".
    const QString code = where->FieldByName(QStringLiteral("CataCode"))->AsString();
    const TField *classified = where->FieldByName(QStringLiteral("IsCata"));
    QTreeWidgetItem *node = AllNode1;
    if (!code.isEmpty()) {
        for (QTreeWidgetItemIterator it(ClassifiedNode1); *it; ++it)
            if ((*it)->data(0, KindRole).toInt() == Category && (*it)->data(0, CodeRole).toString() == code) {
                node = *it;
                break;
            }
    } else if (!classified->IsNull()) {
        node = classified->AsBoolean() ? ClassifiedNode1 : UnclassifiedNode1;
    }
    // The item is set only when it changes. setCurrentItem does not emit itemClicked, so no new
    // query starts.
    if (TreeView1->currentItem() != node)
        TreeView1->setCurrentItem(node);
}

void TPartListFrm::DeleteClick()
{
    TDataSet *ds = Parts()->DataSet();
    // There is nothing to delete on a closed or empty list.
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    // The row leaves the grid's set only when the workflow's delete succeeds.
    if (TWorkflow(Parts::Workflow()).Delete(TRecord::FromDataSet(Parts::Table(), *ds)))
        ds->Delete();
}

void TPartListFrm::ImportClick()
{
    TMain *facade = TMain::Instance();
    // The list is queried again only when the import reports success.
    if (facade && facade->ImportParts && facade->ImportParts(this))
        Query();
}

int TPartListFrm::Query()
{
    // Applies the tree's current node once, on the first query after opening.
    if (m_nodePending) {
        m_nodePending = false;
        setNodeCriteria(TreeView1->currentItem());
    }
    // The stock choice is written on every query, so it overrides any StockFlag that a node or the
    // finder set.
    PartWhere()->FieldByName(QStringLiteral("StockFlag"))->SetValue(cbbStock1->currentData());
    const int rows = Parts()->Query(*PartWhere());
    // Afterwards the tree follows the criteria that ran, e.g. a finder search on one category
    // selects that category's node.
    followCriteria();
    return rows;
}

int TPartListFrm::Count()
{
    // Returns the row count of the last query.
    return Parts()->RecordCount();
}

TRecordEditFrm *TPartListFrm::CreateEditor()
{
    // Cards are opened with the main window as their parent, not this list.
    return new TPartEditFrm(TaFrm::MainWindow());
}
