/*
 * Builds the equipment ledger window and drives its query. The catalog, department and reminder
 * trees each rewrite the criteria of the shared TAssetSet and reopen it, and the find dialog edits
 * those same criteria. The grid shows the set's dataset, narrowed locally by the keyword box.
 * Dataset signals call ShowCurrent, which fills the status bar and hands the current row to the
 * dossier frame. Cards opened from the list write saved or deleted equipment back into the set
 * without a requery. The compact build drops refresh, the tool bar's find, reports, the reminders,
 * the dossier and the status bar.
 */
#include "AssetListFrm.h"

#include "Facade.h"

#include "Asset.h"
#include "CommandMenus.h"
#include "Facade.h"
#include "dzPopupMenu.h"
#include "AssetReminders.h"
#include "Assets.h"
#include "ClassTrees.h"
#include "CodeRights.h"
#include "PrintChooserFrm.h"
#include "Prompts.h"
#include "TreeSet.h"
#include "Workflow.h"
#include "dzDBGrids.h"
#include "equipment/AssetEditFrm.h"
#include "equipment/AssetFindFrm.h"
#include "equipment/AssetFra.h"
#include "equipment/TreeFrm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// CodeRole holds a tree node's code; IdsRole holds a reminder group's equipment ids as a
// QVariantList.
constexpr int CodeRole = Qt::UserRole;
constexpr int IdsRole = Qt::UserRole + 1;

QPushButton *button(const QString &caption, const char *objectName)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

// A tree's tab: the tree with its settings button under it.
QWidget *treePage(QTreeWidget *tree, QPushButton *settings)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(tree, 1);
    column->addWidget(settings);
    return page;
}

QTreeWidget *navTree(const char *objectName)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QLatin1String(objectName));
    tree->setHeaderHidden(true);
    return tree;
}
} // namespace

// The full, non-compact build. Making the first node current fires currentItemChanged, which
// queries that catalog; with no nodes, the list opens with its criteria cleared.
TAssetListFrm::TAssetListFrm(QWidget *parent) : TAssetListFrm(parent, false)
{
    // Opens on the first catalog node.
    if (CataTree1->topLevelItemCount() > 0)
        CataTree1->setCurrentItem(CataTree1->topLevelItem(0));
    else
        ShowCatalog(QString());
}

// The set must exist before build(), which binds the grid and the dataset signals to it.
TAssetListFrm::TAssetListFrm(QWidget *parent, bool compact)
    : TListFrm(parent), m_compact(compact), m_set(new TAssetSet(this))
{
    build();
}

void TAssetListFrm::build()
{
    setObjectName(m_compact ? QStringLiteral("AssetListXFrm") : QStringLiteral("AssetListFrm"));
    setWindowTitle(QStringLiteral("设备台账"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a named tool bar action and connects triggered to any callable; a callable that takes a
    // bool receives the checked state.
    auto action = [this](const QString &text, const char *name, auto slot) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // A drop-down of the tool bar: the menu opens at once under its button.
    auto dropDown = [this](const QString &text, const char *name, QMenu *menu) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setMenu(menu);
        if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
        return a;
    };
    auto menu = [this](const char *name) {
        auto *m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Toggling hides or shows the navigation tabs; 视图's 导航栏 item is kept in step with it in
    // buildMenus.
    actNav1 = action(QStringLiteral("导航"), "actNav1", [this](bool on) { NavTabs1->setVisible(on); });
    actNav1->setCheckable(true);
    actNav1->setChecked(true);
    ToolBar1->addSeparator();
    actAdd1 = action(QStringLiteral("添加"), "actAdd1", [this] { AddClick(); });
    // "从Excel导入..." (right 121, checked by the import) while the import is installed; the
    // list is read again when it imported rows.
    if (const TMain *facade = TMain::Instance(); facade && facade->ImportAssets)
        action(QStringLiteral("从Excel导入..."), "actImport1", [this] {
            if (TMain::Instance()->ImportAssets(this))
                Refresh();
        });
    actOpen1 = action(QStringLiteral("打开"), "actOpen1", [this] { OpenClick(); });
    actDelete1 = action(QStringLiteral("删除"), "actDelete1", [this] { DeleteClick(); });
    if (!m_compact)
        actRefresh1 = action(QStringLiteral("刷新"), "actRefresh1", [this] { Refresh(); });
    // The compact window finds through the find bar's "..." alone.
    actFind1 = new QAction(QStringLiteral("查找"), this);
    actFind1->setObjectName(QStringLiteral("actFind1"));
    connect(actFind1, &QAction::triggered, this, [this] { FindClick(); });
    if (!m_compact)
        ToolBar1->addAction(actFind1);
    ToolBar1->addSeparator();

    // 打印: the designer of the list's report group, then its templates, read when it opens.
    mnuPrint1 = menu("mnuPrint1");
    // The same filling serves the first showing and each later opening, so the report group's
    // current templates are listed every time.
    auto fillPrint = [this](QMenu *m) {
        FillPrintMenu(m, ListReportGroup, [this] { return QList<TDataSet *>{m_set->DataSet()}; },
                      TReportKind::List, windowTitle());
    };
    connect(mnuPrint1, &QMenu::aboutToShow, this, [this, fillPrint] { fillPrint(mnuPrint1); });
    fillPrint(mnuPrint1);
    actPrint1 = dropDown(QStringLiteral("打印"), "actPrint1", mnuPrint1);
    if (!m_compact) {
        mnuLedgers1 = menu("mnuLedgers1");
        actLedger1 = dropDown(QStringLiteral("报表"), "actLedger1", mnuLedgers1);
    }
    mnuOther1 = menu("mnuOther1");
    actStat1 = mnuOther1->addAction(QStringLiteral("统计"), this, [this] { StatClick(); });
    actStat1->setObjectName(QStringLiteral("actStat1"));
    actImport1 = mnuOther1->addAction(QStringLiteral("从Excel导入..."), this, [this] { ImportClick(); });
    actImport1->setObjectName(QStringLiteral("actImport1"));
    actExport1 = mnuOther1->addAction(QStringLiteral("导出"), this, [this] { ExportClick(); });
    actExport1->setObjectName(QStringLiteral("actExport1"));
    // Before 其他 opens, RefreshCommands hides any item whose facility is absent.
    connect(mnuOther1, &QMenu::aboutToShow, this, &TAssetListFrm::RefreshCommands);
    actOther1 = dropDown(QStringLiteral("其他"), "actOther1", mnuOther1);
    if (!m_compact) {
        actDetail1 = action(QStringLiteral("详情"), "actDetail1", [this](bool on) { m_dossier->setVisible(on); });
        actDetail1->setCheckable(true);
        actDetail1->setChecked(true);
    }
    ToolBar1->addSeparator();
    actExit1 = action(QStringLiteral(" 退出 "), "actExit1", [] {
        if (QWidget *main = TaFrm::MainWindow())
            main->close();
    });

    // The navigation: catalog, departments, reminders.
    CataTree1 = navTree("CataTree1");
    DeptTree1 = navTree("DeptTree1");
    auto *btnCata1 = button(QStringLiteral("分类设置..."), "btnCata1");
    auto *btnDept1 = button(QStringLiteral("部门设置..."), "btnDept1");
    NavTabs1 = new QTabWidget;
    NavTabs1->setObjectName(QStringLiteral("NavTabs1"));
    NavTabs1->addTab(treePage(CataTree1, btnCata1), QStringLiteral("分类"));
    NavTabs1->addTab(treePage(DeptTree1, btnDept1), QStringLiteral("部门"));
    if (!m_compact) {
        ReminderTree1 = navTree("ReminderTree1");
        auto *btnReminders1 = button(QStringLiteral("刷新 "), "btnReminders1");
        NavTabs1->addTab(treePage(ReminderTree1, btnReminders1), QStringLiteral("其他"));
        connect(btnReminders1, &QPushButton::clicked, this, [this] { BuildReminders(); });
        // A reminder item's stored ids become the list's only criterion, through ShowAssets.
        connect(ReminderTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
            if (!item)
                return;
            QList<int> ids;
            for (const QVariant &v : item->data(0, IdsRole).toList())
                ids << v.toInt();
            ShowAssets(ids);
        });
    }
    connect(btnCata1, &QPushButton::clicked, this, [this] { EditCatalog(); });
    connect(btnDept1, &QPushButton::clicked, this, [this] { EditDepartments(); });
    // Trees and reminders are built when their tab is first shown.
    connect(NavTabs1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1 && DeptTree1->topLevelItemCount() == 0)
            loadTree(DeptTree1, false);
        else if (tab == 2 && !m_remindersBuilt)
            BuildReminders();
    });
    connect(CataTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ShowCatalog(item->data(0, CodeRole).toString());
    });
    connect(DeptTree1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ShowDepartment(item->data(0, CodeRole).toString());
    });

    // The find bar, the grid, the dossier.
    edtKeyword1 = new QLineEdit;
    edtKeyword1->setObjectName(QStringLiteral("edtKeyword1"));
    edtKeyword1->setClearButtonEnabled(true);
    edtKeyword1->setMaximumWidth(240);
    auto *btnFind2 = button(QStringLiteral("..."), "btnFind2");
    btnFind2->setFixedWidth(28);
    connect(btnFind2, &QPushButton::clicked, actFind1, &QAction::trigger);
    auto *btnAdd2 = button(QStringLiteral("添加"), "btnAdd2");
    auto *btnOpen2 = button(QStringLiteral("打开"), "btnOpen2");
    auto *btnDelete2 = button(QStringLiteral("删除"), "btnDelete2");
    connect(btnAdd2, &QPushButton::clicked, actAdd1, &QAction::trigger);
    connect(btnOpen2, &QPushButton::clicked, actOpen1, &QAction::trigger);
    connect(btnDelete2, &QPushButton::clicked, actDelete1, &QAction::trigger);
    FindBar1 = new QWidget;
    FindBar1->setObjectName(QStringLiteral("FindBar1"));
    auto *findRow = new QHBoxLayout(FindBar1);
    findRow->setContentsMargins(2, 2, 2, 2);
    findRow->addWidget(new QLabel(QStringLiteral("关键字")));
    findRow->addWidget(edtKeyword1);
    findRow->addWidget(btnFind2);
    findRow->addStretch();
    for (QPushButton *b : {btnAdd2, btnOpen2, btnDelete2})
        findRow->addWidget(b);
    // The keyword narrows the shown rows; nothing is asked of the database.
    connect(edtKeyword1, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Afterwards ShowCurrent updates the status bar and the dossier for whichever row is
        // current.
        m_grid->FilterByKeyword(text.trimmed());
        ShowCurrent();
    });

    auto *gridHost = new QWidget;
    m_grid = new TdzGridcx(gridHost, GridLayout, m_set->DataSet());
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetRowTextColorField(QStringLiteral("StatusColor"), QStringLiteral("Status"));
    // A double-click opens the current row's card, the same as 打开.
    connect(m_grid, &TCustomDzGrid::DblClick, this, [this] { OpenClick(); });
    // The grid's menu: 删除, 刷新, 添加 at its top.
    QMenu *popup = m_grid->PopupMenuDz();
    AddSeparator(popup, 0);
    AddMenuItem(popup, QStringLiteral("添加"), true, [this] { AddClick(); });
    AddSeparator(popup, 0);
    AddMenuItem(popup, QStringLiteral("刷新"), true, [this] { Refresh(); });
    AddSeparator(popup, 0);
    AddMenuItem(popup, QStringLiteral("删除"), true, [this] { DeleteClick(); });

    auto *upper = new QWidget;
    auto *upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addWidget(FindBar1);
    upperColumn->addWidget(gridHost, 1);
    m_split = new QSplitter(Qt::Horizontal);
    m_split->addWidget(NavTabs1);
    // The compact window has no dossier, so m_dossier stays null there; ShowCurrent returns before
    // using it, and buildMenus runs only in the full window.
    if (m_compact) {
        m_split->addWidget(upper);
    } else {
        m_dossier = new TAssetFra;
        auto *right = new QSplitter(Qt::Vertical);
        right->addWidget(upper);
        right->addWidget(m_dossier);
        right->setStretchFactor(0, 3);
        right->setStretchFactor(1, 2);
        right->setSizes({420, 260});
        m_split->addWidget(right);
    }
    m_split->setStretchFactor(1, 1);
    // The navigation starts 220 wide and the rest 800 wide; stretch factor 1 gives any extra width
    // to the right part.
    m_split->setSizes({220, 800});

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // There are four panels: 0 for the row's facts, 1 for the position such as "3 / 120", 2 for
    // who added the row and 3 for when.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels << panel;
        // Panel 0 takes what the other three leave.
        if (i == 0)
            StatusBar1->addWidget(panel, 1);
        else
            StatusBar1->addPermanentWidget(panel);
    }
    // The panels exist even in the compact window, so ShowCurrent can clear them there.
    StatusBar1->setVisible(!m_compact);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(m_split, 1);
    layout->addWidget(StatusBar1);

    // Every cursor or content change leads to ShowCurrent. Only changed or inserted rows pass
    // renewed, which makes the dossier redraw the same equipment.
    TDataSet *ds = m_set->DataSet();
    connect(ds, &TDataSet::CursorMoved, this, [this] { ShowCurrent(); });
    connect(ds, &TDataSet::DataReset, this, [this] { ShowCurrent(); });
    connect(ds, &TDataSet::RowRemoved, this, [this] { ShowCurrent(); });
    // A card's save puts the equipment into its row: the status bar and the dossier follow.
    connect(ds, &TDataSet::RowChanged, this, [this] { ShowCurrent(true); });
    connect(ds, &TDataSet::RowInserted, this, [this] { ShowCurrent(true); });

    // buildMenus uses mnuLedgers1, actDetail1, actRefresh1 and m_dossier, which are made only in
    // the full window.
    if (!m_compact)
        buildMenus();
    RefreshCommands();
    // loadTree blocks the tree's signals, so loading here chooses no node and runs no query; the
    // public constructor then picks the first node.
    loadTree(CataTree1, true);
}

void TAssetListFrm::buildMenus()
{
    // One TCommandMenus fills both 报表 and 视图, and it is refreshed before either menu opens.
    m_commands = new TCommandMenus(this);
    m_commands->Fill(mnuLedgers1, "mnuLedgers1");
    connect(mnuLedgers1, &QMenu::aboutToShow, m_commands, &TCommandMenus::Refresh);

    // 编辑(&E): the list's commands, the print drop-down copied afresh each time it opens.
    mnuEdit1 = new QMenu(QStringLiteral("编辑(&E)"), this);
    mnuEdit1->setObjectName(QStringLiteral("mnuEdit1"));
    mnuEdit1->setProperty("GroupIndex", 1);
    mnuEdit1->addAction(actAdd1);
    mnuEdit1->addAction(actImport1);
    mnuEdit1->addAction(actFind1);
    mnuEdit1->addAction(actExport1);
    QMenu *print = mnuEdit1->addMenu(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("mnuEditPrint1"));
    // The submenu is emptied and refilled by FillPrintMenu on each opening, the same way as the
    // tool bar's 打印.
    connect(print, &QMenu::aboutToShow, this, [this, print] {
        FillPrintMenu(print, ListReportGroup, [this] { return QList<TDataSet *>{m_set->DataSet()}; },
                      TReportKind::List, windowTitle());
    });
    mnuEdit1->addAction(actStat1);
    mnuEdit1->addAction(actDelete1);
    connect(mnuEdit1, &QMenu::aboutToShow, this, &TAssetListFrm::RefreshCommands);

    // 视图(&V): what shows of the window, 刷新, then the other modules' ledgers.
    mnuView1 = new QMenu(QStringLiteral("视图(&V)"), this);
    mnuView1->setObjectName(QStringLiteral("mnuView1"));
    mnuView1->setProperty("GroupIndex", 1);
    const std::pair<const char *, QWidget *> parts[] = {{"导航栏", NavTabs1},
                                                        {"工具栏", ToolBar1},
                                                        {"查找栏", FindBar1},
                                                        {"详情栏", m_dossier},
                                                        {"状态栏", StatusBar1}};
    // Each item starts checked and shows or hides its part directly.
    for (const auto &[caption, part] : parts) {
        QAction *item = mnuView1->addAction(QString::fromUtf8(caption));
        item->setCheckable(true);
        item->setChecked(true);
        connect(item, &QAction::toggled, part, &QWidget::setVisible);
        // The tool bar's "导航" and "详情" show the same parts: the two stay alike.
        for (QAction *twin : {actNav1, actDetail1})
            if ((twin == actNav1 && part == NavTabs1) || (twin == actDetail1 && part == m_dossier)) {
                connect(item, &QAction::toggled, twin, &QAction::setChecked);
                connect(twin, &QAction::toggled, item, &QAction::setChecked);
            }
    }
    mnuView1->addSeparator();
    mnuView1->addAction(actRefresh1);
    mnuView1->addSeparator();
    m_commands->Fill(mnuView1, "mnuLedgers1");
    connect(mnuView1, &QMenu::aboutToShow, m_commands, &TCommandMenus::Refresh);

    // 备件(&B): the spare-part windows.
    mnuParts1 = m_commands->Build("mnuAssetParts1", QStringLiteral("备件(&B)"));
}

// Import shows only when the facade has an importer, 统计 only when a stat window is installed, and
// export only when the grid has an exporter; the command menus are refreshed as well when they
// exist.
void TAssetListFrm::RefreshCommands()
{
    const TMain *main = TMain::Instance();
    actImport1->setVisible(main && main->ImportAssets);
    actStat1->setVisible(bool(StatWindow()));
    actExport1->setVisible(TCustomDzGrid::HasExporter());
    if (m_commands)
        m_commands->Refresh();
}

TAssetListFrm::~TAssetListFrm() = default;

// Rebuilds the tree from the tree set with signals blocked, so clearing and filling choose no node
// and run no query. The depth-first order puts each parent into items before its children, and a
// node whose parent is not in items becomes top-level.
void TAssetListFrm::loadTree(QTreeWidget *tree, bool catalog)
{
    const QSignalBlocker quiet(tree);
    tree->clear();
    TTreeSet set(catalog ? EquiCatas::Tree() : Departments::Tree());
    const TTree nodes = set.LoadTree();
    QHash<int, QTreeWidgetItem *> items;
    for (int n : nodes.DepthFirst()) {
        const TRecord &r = nodes.Data(n);
        QTreeWidgetItem *parent = items.value(nodes.Parent(n));
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, r.AsString(QStringLiteral("Name")));
        item->setData(0, CodeRole, r.AsString(QStringLiteral("Code")));
        items.insert(n, item);
    }
    // The first level open.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(true);
}

// The wait cursor lasts until return; the guard restores it even if Query throws. The keyword
// filter is reapplied to the new rows, and the result is Query's row count.
int TAssetListFrm::Reopen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const int rows = m_set->Query();
    m_grid->FilterByKeyword(edtKeyword1->text().trimmed());
    ShowCurrent();
    return rows;
}

void TAssetListFrm::Refresh()
{
    TDataSet *ds = m_set->DataSet();
    // An id of 0 (inactive or empty set) skips the Locate after the requery.
    const int id = ds->Active() && ds->RecordCount() > 0 ? ds->FieldByName(QStringLiteral("Id"))->AsInteger() : 0;
    Reopen();
    if (id > 0)
        ds->Locate(QStringLiteral("Id"), id);
    // The reminders are rebuilt only if they were built before, so their counts follow the new
    // data.
    if (m_remindersBuilt)
        BuildReminders();
}

void TAssetListFrm::ShowCatalog(const QString &code)
{
    // Each node choice replaces all criteria, including any the find dialog set; an empty code
    // leaves none at all.
    m_set->Where()->Clear();
    if (!code.isEmpty())
        m_set->Where()->Set(QStringLiteral("CataCode"), code);
    Reopen();
    highlightOnly(CataTree1, code);
}

void TAssetListFrm::ShowDepartment(const QString &code)
{
    m_set->Where()->Clear();
    if (!code.isEmpty())
        m_set->Where()->Set(QStringLiteral("DeptCode"), code);
    Reopen();
    highlightOnly(DeptTree1, code);
}

void TAssetListFrm::ShowAssets(const QList<int> &ids)
{
    m_set->Where()->Clear();
    // A group that emptied since it was counted shows nothing, not everything.
    m_set->Where()->AssetIds = ids.isEmpty() ? QList<int>{0} : ids;
    Reopen();
    // Passing ReminderTree1 keeps the reminder tree's own current item and clears the catalog and
    // department highlights.
    highlightOnly(ReminderTree1, QString());
}

void TAssetListFrm::highlight(QTreeWidget *tree, const QString &code)
{
    if (!tree)
        return;
    // Takes the first item in tree order with the code. An empty or unknown code leaves node null,
    // which clears both the current item and the selection.
    QTreeWidgetItem *node = nullptr;
    if (!code.isEmpty())
        for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
            if ((*it)->data(0, CodeRole).toString() == code)
                node = *it;
    // When the node is already current there is nothing to change.
    if (node && tree->currentItem() == node)
        return;
    // Quietly: the highlight tells what the list shows, it does not choose again.
    const QSignalBlocker quiet(tree);
    tree->setCurrentItem(node);
    if (!node)
        tree->clearSelection();
}

void TAssetListFrm::highlightOnly(QTreeWidget *tree, const QString &code)
{
    // The node that chose the list stays highlighted (a reminder keeps its own group); the other
    // trees no longer describe the list.
    for (QTreeWidget *t : {CataTree1, DeptTree1, ReminderTree1})
        if (t && t != tree)
            highlight(t, QString());
    if (tree != ReminderTree1)
        highlight(tree, code);
}

void TAssetListFrm::BuildReminders()
{
    if (!ReminderTree1)
        return;
    // The flag is set first, so even an empty result counts as built and Refresh rebuilds it
    // later.
    m_remindersBuilt = true;
    const QSignalBlocker quiet(ReminderTree1);
    ReminderTree1->clear();
    for (const TAssetReminder &r : AssetReminders::All()) {
        const QList<int> ids = r.assetIds();
        // Groups with no equipment are left out of the tree.
        if (ids.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(ReminderTree1);
        // Each %d in the caption becomes the group's count; three ids make it read 3 there.
        item->setText(0, QString(r.caption).replace(QLatin1String("%d"), QString::number(ids.size())));
        QVariantList list;
        for (int id : ids)
            list << id;
        item->setData(0, IdsRole, list);
    }
}

void TAssetListFrm::ShowCurrent(bool renewed)
{
    TDataSet *ds = m_set->DataSet();
    // With no rows, the panels are emptied and the dossier shows none, in the compact window too.
    if (!ds->Active() || ds->RecordCount() == 0) {
        for (QLabel *p : m_panels)
            p->clear();
        if (m_dossier)
            m_dossier->SetAsset(TAssetData());
        return;
    }
    // The compact window tells nothing of the row.
    if (m_compact)
        return;
    const TAssetData a = m_set->AsData();
    // The model is listed only where the code right shows it. Empty facts are dropped, so the join
    // never doubles its spaces.
    QStringList facts{a.Code, a.EqiName};
    if (CurrentCodeRight().PartnoVisible)
        facts << a.PartNo;
    facts << a.UseDeptName << a.Status.Name;
    facts.removeAll(QString());
    m_panels[0]->setText(facts.join(QLatin1Char(' ')));
    // RecNo against RecordCount, for example "3 / 120".
    m_panels[1]->setText(QStringLiteral("%1 / %2").arg(ds->RecNo()).arg(ds->RecordCount()));
    m_panels[2]->setText(a.Addman);
    m_panels[3]->setText(a.AddTime.isValid()
                             ? QStringLiteral("创建日期: ") + a.AddTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             : QString());
    // renewed passes through, so a save or insert makes the dossier redraw the same equipment.
    m_dossier->SetAsset(a, renewed);
}

QString TAssetListFrm::StatusText(int panel) const
{
    // An index outside 0..3 gives an empty text.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

TAssetEditFrm *TAssetListFrm::openCard()
{
    auto *card = new TAssetEditFrm(TaFrm::MainWindow());
    // The card walks this list's rows, and what it saves or deletes shows here.
    card->BindList(m_set->DataSet());
    // A saved id is read back from the business layer and put into the set; if the read fails, the
    // row stays as it was.
    connect(card, &TRecordEditFrm::RecordSaved, this, [this](int id) {
        TAssetData data;
        if (TAsset::Read(id, data))
            m_set->Put(data);
    });
    connect(card, &TRecordEditFrm::RecordDeleted, this, [this](int id) { m_set->RemoveRow(id); });
    return card;
}

void TAssetListFrm::AddClick()
{
    // The add check runs before any card is made.
    TAsset::CanAdd();
    TAssetEditFrm *card = openCard();
    card->NewClick();
    card->Show();
}

void TAssetListFrm::OpenClick()
{
    TDataSet *ds = m_set->DataSet();
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    TAssetEditFrm *card = openCard();
    // The card opens on the current row's Id.
    card->LoadRecord(ds->FieldByName(QStringLiteral("Id"))->AsInteger());
    card->Show();
}

void TAssetListFrm::DeleteClick()
{
    TDataSet *ds = m_set->DataSet();
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    const int id = ds->FieldByName(QStringLiteral("Id"))->AsInteger();
    // The row leaves the list; nothing is read again.
    if (TAsset::Delete(id))
        m_set->RemoveRow(id);
}

bool TAssetListFrm::FindClick()
{
    // The dialog writes straight into the set's criteria; on rejection the list is not reopened
    // and false is returned.
    TAssetFindFrm dialog(m_set->Where(), this);
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return false;
    Reopen();
    // The found rows answer the dialog's criteria, no node's: no node is highlighted, and a click
    // on any node chooses it again.
    highlightOnly(nullptr, QString());
    return true;
}

void TAssetListFrm::EditCatalog()
{
    // A tree reloads only when the editor reports a change; the list itself is not queried again.
    if (TTreeFrm::Edit(EquiCatas::Tree(), this))
        loadTree(CataTree1, true);
}

void TAssetListFrm::EditDepartments()
{
    if (TTreeFrm::Edit(Departments::Tree(), this))
        loadTree(DeptTree1, false);
}

void TAssetListFrm::StatClick()
{
    if (!StatWindow())
        return;
    // The right is checked before the bookmark is taken. Afterwards the guard returns the cursor
    // to the bookmarked row if it is still valid, so the statistic may move the cursor freely.
    TBizOperator::Require(StatRight);
    TDataSet *ds = m_set->DataSet();
    const TBookmark here = ds->Active() ? ds->Bookmark() : TBookmark(-1);
    const auto restore = qScopeGuard([&] {
        if (ds->Active() && ds->BookmarkValid(here))
            ds->GotoBookmark(here);
    });
    if (StatWindow())
        StatWindow()(m_set, this);
}

TAssetListFrm::TStatWindow &TAssetListFrm::StatWindow()
{
    // One static hook is shared by every list window; it stays empty until something assigns it.
    static TStatWindow window;
    return window;
}

// Returns true only when an import ran and reported success, after which the list is refreshed and
// the current row is located again.
bool TAssetListFrm::ImportClick()
{
    TMain *main = TMain::Instance();
    if (!main || !main->ImportAssets)
        return false;
    TBizOperator::Require(ImportRight);
    if (!main->ImportAssets(this))
        return false;
    Refresh();
    return true;
}

void TAssetListFrm::ExportClick()
{
    // Export works on the grid, so it follows the grid's rows and keyword filter.
    m_grid->ExportClick();
}

TAssetListXFrm::TAssetListXFrm(const TAssetWhere &criteria, QWidget *parent)
    : TAssetListFrm(parent, true)
{
    // The compact build chooses no tree node; the caller's criteria are assigned to
    // Assets()->Where() and the list is queried once.
    Assets()->Where()->Assign(criteria);
    Reopen();
}
