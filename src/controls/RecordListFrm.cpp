#include "RecordListFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "PickCombos.h"
#include "PrintChooserFrm.h"
#include "QuerySet.h"
#include "RecordEditFrm.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int CriteriaPerRow = 4;

QHash<QString, TRecordListFrm::TPicker> &pickers()
{
    static QHash<QString, TRecordListFrm::TPicker> registry;
    return registry;
}
} // namespace

void TRecordListFrm::RegisterPicker(const QString &kind, TPicker picker)
{
    pickers().insert(kind, std::move(picker));
}

TRecordListFrm::TRecordListFrm(const TWorkflowDesc &desc, const TCriteriaDesc &criteria,
                               TCustomWhere *where, TQuerySet *set, int layoutId, QWidget *parent)
    : TListFrm(parent), m_desc(desc), m_criteria(criteria), m_where(where), m_set(set)
{
    m_where->setParent(this);
    m_set->setParent(this);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto command = [this](const char *name, const QString &text, auto slot) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    btnNew1 = command("btnNew1", QStringLiteral("新增"), [this] { NewClick(); });
    btnOpen1 = command("btnOpen1", QStringLiteral("打开"), [this] { OpenClick(); });
    btnPrint1 = command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    m_toolBar->addSeparator();
    btnExit1 = command("btnExit1", QStringLiteral("退出"), [this] { close(); });

    // The criteria panel: the descriptor's criteria that have a caption, four to a row.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("CriteriaPanel1"));
    m_criteriaPanel = panel;
    m_criteriaGrid = new QGridLayout;
    for (const TCriterionDesc &c : m_criteria.Items()) {
        if (c.label.isEmpty())
            continue;
        TField *field = m_where->FieldByName(c.name);
        if (c.pickList >= 0) {
            // A drop-down of the list's texts; text outside the list can still be typed.
            auto *combo = new TdzComboBox(panel);
            combo->setObjectName(QStringLiteral("cbx") + c.name);
            FillKeyValueList(combo, c.pickList);
            TFieldLink::Bind(combo, field);
            AddCriterion(c.label, combo);
        } else if (!c.picker.isEmpty()) {
            // The node's name is shown; its code is the criterion.
            auto *edit = new QLineEdit(panel);
            edit->setObjectName(QStringLiteral("edt") + c.name);
            edit->setReadOnly(true);
            m_pickedNames.insert(c.name, edit);
            QWidget *control = edit;
            if (pickers().contains(c.picker)) {
                QPushButton *pick = Layouting::ellipsisButton("btnPick1");
                pick->setObjectName(QStringLiteral("btnPick") + c.name);
                connect(pick, &QPushButton::clicked, this, [this, name = c.name] { PickCriterion(name); });
                control = Layouting::withButton(edit, pick);
                control->setParent(panel);
            }
            AddCriterion(c.label, control);
        } else {
            AddCriterion(c.label, TFieldLink::CreateControl(field, panel));
        }
    }
    TFieldLink::ConnectSource(m_where, panel);
    btnFind1 = new QPushButton(QStringLiteral("查找"), panel);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnReset1 = new QPushButton(QStringLiteral("重置"), panel);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    connect(btnFind1, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnFind1);
    buttons->addWidget(btnReset1);
    buttons->addStretch();
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addLayout(m_criteriaGrid, 1);
    panelLayout->addLayout(buttons);

    m_shortcutRow = new QWidget(this);
    m_shortcutRow->setObjectName(QStringLiteral("ShortcutRow1"));
    auto *shortcutLayout = new QHBoxLayout(m_shortcutRow);
    shortcutLayout->setContentsMargins(9, 0, 9, 0);
    shortcutLayout->addWidget(new QLabel(QStringLiteral("快捷标签:"), m_shortcutRow));
    shortcutLayout->addStretch();
    m_shortcutRow->hide();

    // The list grid fills a host of its own (it lays itself out in its parent).
    m_body = new QSplitter(Qt::Horizontal, this);
    m_body->setObjectName(QStringLiteral("Body1"));
    m_body->setChildrenCollapsible(false);
    auto *gridHost = new QWidget(m_body);
    m_body->addWidget(gridHost);
    m_grid = new TdzGridcx(gridHost, layoutId, m_set->DataSet());
    m_grid->setObjectName(QStringLiteral("Grid1"));
    connect(m_grid, &TCustomDzGrid::DblClick, this, [this] { OpenClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(panel);
    layout->addWidget(m_shortcutRow);
    layout->addWidget(m_body, 1);
    setWindowTitle(desc.name);
}

TRecordListFrm::~TRecordListFrm() = default;

void TRecordListFrm::SetNavigator(QWidget *navigator)
{
    m_body->insertWidget(0, navigator);
    m_body->setStretchFactor(0, 0);
    m_body->setStretchFactor(1, 1);
    m_body->setSizes({200, 800});
}

void TRecordListFrm::AddCriterion(const QString &label, QWidget *control)
{
    const int row = m_nextCell / CriteriaPerRow;
    const int column = (m_nextCell % CriteriaPerRow) * 2;
    auto *caption = new QLabel(label, control->parentWidget());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(control);
    m_criteriaGrid->addWidget(caption, row, column);
    m_criteriaGrid->addWidget(control, row, column + 1);
    ++m_nextCell;
}

void TRecordListFrm::SetShortcuts(const QList<TShortcut> &shortcuts)
{
    m_shortcuts = shortcuts;
    auto *layout = static_cast<QHBoxLayout *>(m_shortcutRow->layout());
    for (QLabel *l : std::as_const(m_shortcutLabels))
        delete l;
    m_shortcutLabels.clear();
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        auto *link = new QLabel(m_shortcutRow);
        link->setObjectName(QStringLiteral("Shortcut%1").arg(i + 1));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, [this, i] { ApplyShortcut(i); });
        layout->insertWidget(layout->count() - 1, link);
        m_shortcutLabels << link;
    }
    m_shortcutRow->setVisible(!m_shortcuts.isEmpty());
}

QString TRecordListFrm::ShortcutText(int index) const
{
    const QLabel *l = m_shortcutLabels.value(index);
    return l ? l->property("caption").toString() : QString();
}

void TRecordListFrm::CountShortcuts()
{
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        m_where->Clear();
        m_shortcuts[i].criteria(*m_where);
        const QString caption = m_shortcuts[i].caption.arg(Count());
        m_shortcutLabels[i]->setProperty("caption", caption);
        m_shortcutLabels[i]->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    }
    m_where->Clear();
}

int TRecordListFrm::Find()
{
    m_where->PostEdits();
    return Query();
}

void TRecordListFrm::PickCriterion(const QString &name)
{
    const TCriterionDesc *c = m_criteria.Find(name);
    if (!c || !pickers().contains(c->picker))
        return;
    const std::optional<TPicked> picked = pickers().value(c->picker)(this);
    if (!picked)
        return;
    TDataSet *ds = m_where->DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    m_where->FieldByName(name)->SetValue(picked->code);
    m_pickedNames.value(name)->setText(picked->name);
}

QAction *TRecordListFrm::AddCommand(const QString &text, const char *objectName, std::function<void()> run)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(objectName));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_toolBar->insertAction(btnExit1, a);
    return a;
}

void TRecordListFrm::AddViewMenu()
{
    auto *menu = new QMenu(QStringLiteral("视图(&V)"), this);
    menu->setObjectName(QStringLiteral("mnuView1"));
    // Merged into the main window's menu bar while the window is active.
    menu->setProperty("GroupIndex", 1);
    const auto toggle = [this, menu](const QString &text, const char *objectName, QWidget *part) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(objectName));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, part, &QWidget::setVisible);
    };
    toggle(QStringLiteral("工具栏"), "mnuToolBar1", m_toolBar);
    toggle(QStringLiteral("查询栏"), "mnuCriteria1", m_criteriaPanel);
}

void TRecordListFrm::Reset()
{
    m_where->Clear();
    for (QLineEdit *name : std::as_const(m_pickedNames))
        name->clear();
    Find();
}

void TRecordListFrm::ApplyShortcut(int index)
{
    if (index < 0 || index >= m_shortcuts.size())
        return;
    m_where->Clear();
    m_shortcuts[index].criteria(*m_where);
    Query();
}

void TRecordListFrm::showEvent(QShowEvent *event)
{
    TListFrm::showEvent(event);
    if (m_counted)
        return;
    m_counted = true;
    TBizOperator::Require(m_desc.viewRight);
    CountShortcuts();
    Query();
}

TRecordEditFrm *TRecordListFrm::openEditor()
{
    TRecordEditFrm *editor = CreateEditor();
    if (!editor)
        return nullptr; // a list without an editor
    editor->BindList(m_set->DataSet(), m_desc.table->IdColumn());
    // A record deleted in the editor leaves the list's result; the database is not read again.
    connect(editor, &TRecordEditFrm::RecordDeleted, this, [this](int id) {
        TDataSet *ds = m_set->DataSet();
        if (ds->Locate(m_desc.table->IdColumn(), id))
            ds->Delete();
    });
    // A saved record is put into the list's result as the editor shows it.
    connect(editor, &TRecordEditFrm::RecordSaved, this, [this](int id) {
        const TRecord record = TWorkflow(m_desc).Read(id);
        QVariantMap values;
        for (const QString &c : record.Columns())
            values.insert(c, record.Value(c));
        if (!values.isEmpty())
            m_set->PutRow(m_desc.table->IdColumn(), id, values);
    });
    editor->Show();
    return editor;
}

void TRecordListFrm::NewClick()
{
    if (TRecordEditFrm *editor = openEditor())
        editor->NewClick();
}

void TRecordListFrm::OpenClick()
{
    TDataSet *ds = m_set->DataSet();
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    if (TRecordEditFrm *editor = openEditor())
        editor->LoadRecord(ds->FieldByName(m_desc.table->IdColumn())->AsInteger());
}

void TRecordListFrm::PrintClick()
{
    TBizOperator::Require(m_desc.printRight);
    PrintWithDataSets({m_set->DataSet(), m_where->DataSet()}, m_desc.listReportGroup,
                      TReportKind::List, m_desc.name);
}
