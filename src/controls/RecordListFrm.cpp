/*
 * Builds a search list window: a toolbar, a criteria panel bound to a where object, an optional
 * row of shortcut links, and a grid over a query set with an optional navigator beside it.
 * Criteria reach the where object through bound controls or through registered pickers. Find posts
 * pending edits and queries, while Reset and shortcuts clear the criteria first. On first show the
 * view right is required, the shortcuts are counted and an opening query runs. Editors opened from
 * the list are bound to its result and keep it in step by dropping deleted rows and putting saved
 * ones.
 */
#include "RecordListFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "PickCombos.h"
#include "PrintChooserFrm.h"
#include "QuerySet.h"
#include "RecordEditFrm.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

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

// The function-local static is built on first use, so registering a picker never runs before the
// registry exists.
QHash<QString, TRecordListFrm::TPick> &pickers()
{
    static QHash<QString, TRecordListFrm::TPick> registry;
    return registry;
}
} // namespace

void TRecordListFrm::RegisterPicker(const QString &kind, TPick pick)
{
    // A kind registered again replaces its picker. Only kinds registered before a list is
    // constructed get a picker box in that list's panel.
    pickers().insert(kind, std::move(pick));
}

TRecordListFrm::TRecordListFrm(const TWorkflowDesc &desc, const TCriteriaDesc &criteria,
                               TCustomWhere *where, TQuerySet *set, int layoutId, QWidget *parent)
    : TListFrm(parent), m_desc(desc), m_criteria(criteria), m_where(where), m_set(set)
{
    // Both are reparented, so the list owns them and deletes them with itself.
    m_where->setParent(this);
    m_set->setParent(this);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The slot parameter is generic, so the lambdas below can be connected directly.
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
    auto *panel = m_criteriaPanel = new QWidget(this);
    panel->setObjectName(QStringLiteral("CriteriaPanel1"));
    m_criteriaGrid = new QGridLayout;
    for (const TCriterionDesc &c : m_criteria.Items()) {
        if (c.label.isEmpty())
            continue;
        // A pick list wins over a picker, and a criterion with neither gets a control created for
        // its where field.
        if (c.pickList >= 0) {
            // A drop-down of the list's texts; text outside the list can still be typed.
            auto *combo = new TdzComboBox(panel);
            combo->setObjectName(QStringLiteral("cbx") + c.name);
            FillKeyValueList(combo, c.pickList);
            TFieldLink::Bind(combo, m_where->FieldByName(c.name));
            AddCriterion(c.label, combo);
        } else if (!c.picker.isEmpty()) {
            // The node's name is shown; its code is the criterion. Without the kind's picker
            // the box stays empty and shows no "...".
            if (pickers().contains(c.picker)) {
                AddPickedCriterion(c.label, c.name, pickers().value(c.picker));
            } else {
                auto *shown = new QLineEdit(panel);
                shown->setObjectName(QStringLiteral("edt") + c.name);
                shown->setReadOnly(true);
                AddCriterion(c.label, shown);
            }
        } else {
            AddCriterion(c.label, TFieldLink::CreateControl(m_where->FieldByName(c.name), panel));
        }
    }
    TFieldLink::ConnectSource(m_where, panel);
    btnFind1 = new QPushButton(QStringLiteral("查找"), panel);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnReset1 = new QPushButton(QStringLiteral("重置"), panel);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    connect(btnFind1, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });
    auto *buttons = m_criteriaButtons = new QVBoxLayout;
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
    // The row stays hidden until SetShortcuts gives it at least one shortcut.
    m_shortcutRow->hide();

    // The list grid fills a host of its own (it lays itself out in its parent).
    m_body = new QSplitter(Qt::Horizontal, this);
    m_body->setObjectName(QStringLiteral("Body1"));
    m_body->setChildrenCollapsible(false);
    auto *gridHost = new QWidget(m_body);
    m_body->addWidget(gridHost);
    m_grid = new TdzGridcx(gridHost, layoutId, m_set->DataSet());
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // Double-clicking a row does what the Open command does.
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

QPushButton *TRecordListFrm::AddGridMenuButton()
{
    // The grid's popup menu is fetched whenever the button asks for it, and the button goes right
    // after Reset in the button column.
    QPushButton *button = MenuButton([this]() -> QMenu * { return m_grid->PopupMenuDz(); });
    button->setParent(m_criteriaPanel);
    m_criteriaButtons->insertWidget(m_criteriaButtons->indexOf(btnReset1) + 1, button);
    return button;
}

void TRecordListFrm::SetNavigator(QWidget *navigator)
{
    // The navigator takes index 0, which moves the grid host to index 1. Only the grid stretches
    // with the window, starting at 200 against 800.
    m_body->insertWidget(0, navigator);
    m_body->setStretchFactor(0, 0);
    m_body->setStretchFactor(1, 1);
    m_body->setSizes({200, 800});
}

void TRecordListFrm::AddCriterion(const QString &label, QWidget *control, int position)
{
    auto *caption = new QLabel(label, control->parentWidget());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(control);
    // An out-of-range position, including the default negative one, appends the criterion.
    if (position < 0 || position > m_criteriaCells.size())
        position = int(m_criteriaCells.size());
    m_criteriaCells.insert(position, {caption, control});
    // Every cell from the new one on moves one place along.
    for (int i = position; i < m_criteriaCells.size(); ++i) {
        const auto &[l, c] = m_criteriaCells[i];
        m_criteriaGrid->removeWidget(l);
        m_criteriaGrid->removeWidget(c);
        // Each cell takes two grid columns, caption then control. For example, with four cells per
        // row, cell 5 lands in row 1, columns 2 and 3.
        m_criteriaGrid->addWidget(l, i / CriteriaPerRow, (i % CriteriaPerRow) * 2);
        m_criteriaGrid->addWidget(c, i / CriteriaPerRow, (i % CriteriaPerRow) * 2 + 1);
    }
}

QWidget *TRecordListFrm::AddFieldCriterion(const QString &label, const QString &whereField, int position)
{
    QWidget *control = TFieldLink::CreateControl(m_where->FieldByName(whereField), m_criteriaPanel);
    AddCriterion(label, control, position);
    return control;
}

void TRecordListFrm::AddPickedCriterion(const QString &label, const QString &whereField, TPick pick,
                                        bool typed, int position)
{
    QWidget *box;
    // A typed criterion uses the field's own bound control, with the picker as an extra. Otherwise
    // a read-only box shows the picked text and is kept in m_pickedBoxes, since no field link
    // fills or clears it.
    if (typed) {
        box = TFieldLink::CreateControl(m_where->FieldByName(whereField), m_criteriaPanel);
    } else {
        auto *shown = new QLineEdit(m_criteriaPanel);
        shown->setObjectName(QStringLiteral("edt") + whereField);
        shown->setReadOnly(true);
        m_pickedBoxes.insert(whereField, shown);
        box = shown;
    }
    // Picks are keyed by the where field, so a second picked criterion on the same field replaces
    // the first one's picker.
    m_picks.insert(whereField, {pick, box});
    QPushButton *button = Layouting::ellipsisButton(qPrintable(QStringLiteral("btn") + whereField));
    connect(button, &QPushButton::clicked, this, [this, whereField] { PickCriterion(whereField); });
    QWidget *cell = Layouting::withButton(box, button);
    cell->setParent(m_criteriaPanel);
    AddCriterion(label, cell, position);
}

void TRecordListFrm::PickCriterion(const QString &whereField)
{
    const auto it = m_picks.constFind(whereField);
    if (it == m_picks.constEnd())
        return;
    const std::optional<std::pair<QVariant, QString>> chosen = it->first(this);
    // No value means the pick was cancelled, and the criteria stay as they were.
    if (!chosen)
        return;
    TDataSet *ds = m_where->DataSet();
    // SetValue needs the where data set out of Browse, so it is put into edit first; other states
    // are left as they are.
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    m_where->FieldByName(whereField)->SetValue(chosen->first);
    // The read-only box shows the chosen text, or the value itself when the text is empty. A typed
    // box is refreshed from the field through its link instead.
    if (QLineEdit *shown = m_pickedBoxes.value(whereField))
        shown->setText(chosen->second.isEmpty() ? chosen->first.toString() : chosen->second);
    else if (TFieldLink *link = TFieldLink::Of(it->second))
        link->Pull();
}

QAction *TRecordListFrm::AddCommand(const QString &text, const char *objectName, std::function<void()> run)
{
    auto *a = new QAction(text, this);
    a->setObjectName(QLatin1String(objectName));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // The command is inserted before Exit so that Exit stays last.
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
        // Each action starts checked to match its part, which is shown; unchecking the action
        // hides the part and checking it shows the part again.
        a->setChecked(true);
        connect(a, &QAction::toggled, part, &QWidget::setVisible);
    };
    toggle(QStringLiteral("工具栏"), "mnuToolBar1", m_toolBar);
    toggle(QStringLiteral("查询栏"), "mnuCriteria1", m_criteriaPanel);
}

void TRecordListFrm::SetShortcuts(const QList<TShortcut> &shortcuts)
{
    m_shortcuts = shortcuts;
    auto *layout = static_cast<QHBoxLayout *>(m_shortcutRow->layout());
    // The previous labels are deleted before new ones are made, so calling this again replaces the
    // row.
    for (QLabel *l : std::as_const(m_shortcutLabels))
        delete l;
    m_shortcutLabels.clear();
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        auto *link = new QLabel(m_shortcutRow);
        // New links have no text until CountShortcuts sets it.
        link->setObjectName(QStringLiteral("Shortcut%1").arg(i + 1));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, [this, i] { ApplyShortcut(i); });
        // Each link goes before the stretch that ends the row, which keeps the links packed to the
        // left after the caption.
        layout->insertWidget(layout->count() - 1, link);
        m_shortcutLabels << link;
    }
    m_shortcutRow->setVisible(!m_shortcuts.isEmpty());
}

QString TRecordListFrm::ShortcutText(int index) const
{
    const QLabel *l = m_shortcutLabels.value(index);
    // The text is empty before the shortcuts are counted, and for an index outside the labels.
    return l ? l->property("caption").toString() : QString();
}

void TRecordListFrm::CountShortcuts()
{
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        m_where->Clear();
        // Each shortcut's criteria are applied alone to a cleared where, so the count is its own.
        // For example, a caption "Open (%1)" with a count of 12 becomes "Open (12)".
        m_shortcuts[i].criteria(*m_where);
        const QString caption = m_shortcuts[i].caption.arg(Count());
        m_shortcutLabels[i]->setProperty("caption", caption);
        // The caption is escaped and wrapped in an anchor, so the label is clickable and
        // linkActivated fires.
        m_shortcutLabels[i]->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    }
    // The where is cleared at the end so no shortcut's criteria are left in the panel.
    m_where->Clear();
}

int TRecordListFrm::Find()
{
    // Edits still pending in the criteria controls are posted first, so the query sees what was
    // typed.
    m_where->PostEdits();
    return Query();
}

void TRecordListFrm::Reset()
{
    m_where->Clear();
    // Picked read-only boxes are not bound to fields, so clearing the where leaves their text
    // until it is cleared here.
    for (QLineEdit *box : std::as_const(m_pickedBoxes))
        box->clear();
    Find();
}

void TRecordListFrm::ApplyShortcut(int index)
{
    if (index < 0 || index >= m_shortcuts.size())
        return;
    m_where->Clear();
    for (QLineEdit *box : std::as_const(m_pickedBoxes))
        box->clear();
    // The shortcut's criteria replace the panel's and go straight to Query, without posting
    // pending edits.
    m_shortcuts[index].criteria(*m_where);
    Query();
}

void TRecordListFrm::showEvent(QShowEvent *event)
{
    TListFrm::showEvent(event);
    // m_counted makes this run on the first show only; an opening shortcut is applied in place of
    // the plain query on show.
    if (m_counted)
        return;
    m_counted = true;
    TBizOperator::Require(m_desc.viewRight);
    CountShortcuts();
    if (m_openingShortcut >= 0)
        ApplyShortcut(m_openingShortcut);
    else if (m_queryOnShow)
        Query();
}

TRecordEditFrm *TRecordListFrm::openEditor()
{
    TRecordEditFrm *editor = CreateEditor();
    if (!editor)
        return nullptr; // a list without an editor
    // The editor steps through the list's own result by its id column.
    editor->BindList(m_set->DataSet(), m_desc.table->IdColumn());
    // A record deleted in the editor leaves the list's result; the database is not read again.
    connect(editor, &TRecordEditFrm::RecordDeleted, this, [this](int id) {
        TDataSet *ds = m_set->DataSet();
        // Only a row still in the result is deleted; an id that is not found is ignored.
        if (ds->Locate(m_desc.table->IdColumn(), id))
            ds->Delete();
    });
    // A saved record is put into the list's result as the editor shows it.
    connect(editor, &TRecordEditFrm::RecordSaved, this, [this](int id) {
        // The record is read again through the workflow rather than taken from the editor; a read
        // with no columns leaves the list unchanged.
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
    // An inactive or empty result has no current row to open.
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    OpenRecord(ds->FieldByName(m_desc.table->IdColumn())->AsInteger());
}

void TRecordListFrm::OpenRecord(int id)
{
    if (TRecordEditFrm *editor = openEditor())
        editor->LoadRecord(id);
}

void TRecordListFrm::PrintClick()
{
    TBizOperator::Require(m_desc.printRight);
    // The printout is headed as the list is ("备件资料"), not as its records ("备件登记").
    PrintWithDataSets({m_set->DataSet(), m_where->DataSet()}, m_desc.listReportGroup,
                      TReportKind::List, windowTitle());
}
