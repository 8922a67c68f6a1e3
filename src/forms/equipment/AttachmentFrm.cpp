/*
 * Lays out the shared window: a toolbar, then a stacked widget whose first page is the list and
 * whose optional second page is the edit page. Subclasses add toolbar actions with Command, fill
 * the list page with SetList, and may add the edit page with SetEditPage. ShowEditPage switches
 * pages and then calls UpdateCommands so the subclass can switch its actions. Attempt is static,
 * so handlers outside any window use it too, turning refusals into false.
 */
#include "AttachmentFrm.h"

#include "Criteria.h"
#include "DataLink.h"
#include "Errors.h"
#include "Layout.h"
#include "dzDBGrids.h"
#include "dzLib.h"
#include "dzPopupMenu.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

TAttachmentFrm::TAttachmentFrm(QWidget *parent)
    : TWinFrm(parent)
    , ToolBar1(new QToolBar(this))
    , Pages1(new QStackedWidget(this))
    , m_listPage(new QWidget(Pages1))
{
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Pages1->setObjectName(QStringLiteral("Pages1"));
    m_listPage->setObjectName(QStringLiteral("ListPage1"));
    // The list page is added first, so it is the page shown until ShowEditPage switches.
    Pages1->addWidget(m_listPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(Pages1, 1);
}

TAttachmentFrm::~TAttachmentFrm() = default;

QAction *TAttachmentFrm::Command(const char *name, const QString &text,
                                 std::function<void()> onClick)
{
    QAction *a = ToolBar1->addAction(text);
    a->setObjectName(QLatin1String(name));
    // The connection is tied to the window's lifetime, and onClick is moved into the slot.
    connect(a, &QAction::triggered, this, [onClick = std::move(onClick)] { onClick(); });
    return a;
}

void TAttachmentFrm::SetList(QWidget *header, TDataSet *dataSet, int layoutId)
{
    // The grid sits in a host widget placed below the optional header with stretch 1.
    auto *gridHost = new QWidget(m_listPage);
    Grid1 = new TdzGridcx(gridHost, layoutId, dataSet);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    auto *layout = new QVBoxLayout(m_listPage);
    layout->setContentsMargins(0, 0, 0, 0);
    if (header)
        layout->addWidget(header);
    layout->addWidget(gridHost, 1);
}

QAction *TAttachmentFrm::GridMenuItem(const QString &text, bool atTop,
                                      std::function<void()> onClick)
{
    // Grid1 is set only by SetList, so SetList must have run before a menu item is added.
    return AddMenuItem(Grid1->PopupMenuDz(), text, atTop, std::move(onClick));
}

void TAttachmentFrm::SetEditPage(QWidget *inputs)
{
    m_editPage = new QWidget(Pages1);
    m_editPage->setObjectName(QStringLiteral("EditPage1"));
    OkBtn1 = Layouting::pushButton(QStringLiteral("确定"), "OkBtn1");
    CancelBtn1 = Layouting::pushButton(QStringLiteral("取消"), "CancelBtn1");
    using namespace Layouting;
    Column{inputs, Row{st, OkBtn1, CancelBtn1}, st}.attachTo(m_editPage);
    Pages1->addWidget(m_editPage);
    // A failed save keeps the edit page up with its inputs, so the user can correct them and press
    // 确定 again.
    connect(OkBtn1, &QPushButton::clicked, this, [this] {
        if (SaveEdit())
            ShowEditPage(false);
    });
    connect(CancelBtn1, &QPushButton::clicked, this, [this] { ShowEditPage(false); });
}

bool TAttachmentFrm::Editing() const
{
    // False when no edit page was ever set.
    return m_editPage && Pages1->currentWidget() == m_editPage;
}

void TAttachmentFrm::ShowEditPage(bool on)
{
    // Asking for the edit page before SetEditPage shows the list page instead.
    Pages1->setCurrentWidget(on && m_editPage ? m_editPage : m_listPage);
    UpdateCommands();
}

// TAbort ends quietly, while an EUserError's message is shown; any other exception reaches the
// caller.
bool TAttachmentFrm::Attempt(const std::function<bool()> &save)
{
    try {
        return save();
    } catch (const TAbort &) {
        return false;
    } catch (const EUserError &e) {
        ShowInfo(e.Message());
        return false;
    }
}

QWidget *TAttachmentFrm::CriteriaPanel(TCustomWhere *where, const TCriteriaDesc &criteria,
                                       const QList<QPushButton *> &buttons,
                                       const QHash<QString, TControlFactory> &controls)
{
    // Four criteria per row, each taking two grid columns: cell 5 lands in row 1, with its caption
    // in column 2 and its control in column 3.
    constexpr int PerRow = 4;
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("CriteriaPanel1"));
    auto *grid = new QGridLayout;
    int cell = 0;
    for (const TCriterionDesc &c : criteria.Items()) {
        // A criterion without a label gets no control and takes no cell.
        if (c.label.isEmpty())
            continue;
        const auto custom = controls.constFind(c.name);
        // A factory receives the criterion's field and must bind its own control; otherwise
        // TFieldLink makes the control for the field.
        QWidget *control = custom != controls.cend()
                               ? (*custom)(where->FieldByName(c.name))
                               : TFieldLink::CreateControl(where->FieldByName(c.name), panel);
        // A factory's control may come without a parent, so every control is moved into the panel.
        control->setParent(panel);
        auto *caption = new QLabel(c.label, panel);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(control);
        grid->addWidget(caption, cell / PerRow, (cell % PerRow) * 2);
        grid->addWidget(control, cell / PerRow, (cell % PerRow) * 2 + 1);
        ++cell;
    }
    // The panel's controls are connected to the criteria record once all of them exist.
    TFieldLink::ConnectSource(where, panel);
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch();
    // The criteria grid takes the width; the buttons stack on the right, pushed to the top by the
    // stretch.
    auto *layout = new QHBoxLayout(panel);
    layout->addLayout(grid, 1);
    layout->addLayout(column);
    return panel;
}
