/*
 * Builds Qt layouts from declarative lists of LayoutItem values: widgets, labels, fields, markers
 * and setters. A Layout keeps its type and items in shared Data and a build function that captures
 * only that data, so copies nested in other lists still build. create makes a box layout (fillBox)
 * or grid layout (fillGrid). attachTo installs it on a widget, or on a TaFrm's client area; emerge
 * wraps it in a new widget, and both then run the Setter items on the target. Group, Tab and Tabs
 * turn item lists into ready widgets, and field binds a control to a TField and adds a buddy
 * label.
 */
#include "Layout.h"

#include "DataLink.h"
#include "DataSet.h"
#include "a.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace Layouting {

namespace {
// An item of the given kind with every other member left at its default.
LayoutItem marker(LayoutItem::Kind kind)
{
    LayoutItem item;
    item.kind = kind;
    return item;
}

// Form labels are right-aligned so they sit against the control in the next column.
QLabel *makeLabel(const QString &text, bool formLabel)
{
    auto *label = new QLabel(text);
    if (formLabel)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Labels of tall controls sit at their top line.
bool isTall(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) != nullptr;
}

QFrame *makeLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Only Setter items with a function are run; all other kinds are skipped.
void applySetters(QObject *target, const std::vector<LayoutItem> &items)
{
    for (const LayoutItem &item : items)
        if (item.kind == LayoutItem::Kind::Setter && item.setter)
            item.setter(target);
}

// Adds items to a box layout.
void fillBox(QBoxLayout *box, const std::vector<LayoutItem> &items)
{
    // Fields depend on direction: in a row the label and control go inline, while in a column each
    // field gets its own horizontal row.
    const bool horizontal =
        box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    for (const LayoutItem &item : items) {
        switch (item.kind) {
        case LayoutItem::Kind::Widget:
            // Widget and nested Layout items use their stretch factor; labels, lines and fields do
            // not.
            box->addWidget(item.widget, item.stretch);
            break;
        case LayoutItem::Kind::Layout:
            box->addLayout(item.build(), item.stretch);
            break;
        case LayoutItem::Kind::Label:
            // Box labels are not right-aligned; that applies only to form labels.
            box->addWidget(makeLabel(item.text, false));
            break;
        case LayoutItem::Kind::Stretch:
            box->addStretch(1);
            break;
        case LayoutItem::Kind::Spacing:
            box->addSpacing(item.value);
            break;
        case LayoutItem::Kind::HLine:
            box->addWidget(makeLine());
            break;
        case LayoutItem::Kind::Field:
            if (horizontal) {
                if (item.label)
                    box->addWidget(item.label);
                // The control takes stretch 1 so the label keeps its natural width.
                box->addWidget(item.widget, 1);
            } else {
                auto *row = new QHBoxLayout;
                if (item.label)
                    row->addWidget(item.label);
                row->addWidget(item.widget, 1);
                box->addLayout(row);
            }
            break;
        case LayoutItem::Kind::Empty:
        case LayoutItem::Kind::Break:
        case LayoutItem::Kind::Setter:
            break;
        }
    }
}

// Adds items to a grid, left to right, `br` starting the next row.
void fillGrid(QGridLayout *grid, const std::vector<LayoutItem> &items, bool form)
{
    int row = 0, col = 0, maxCol = 0;
    QList<int> controlColumns;
    for (const LayoutItem &item : items) {
        // A span below 1 counts as 1, so a span of 0 still takes one cell.
        const int span = qMax(1, item.span);
        switch (item.kind) {
        case LayoutItem::Kind::Widget:
            grid->addWidget(item.widget, row, col, 1, span);
            // In a form every plain widget's column stretches; in a grid only field controls do.
            if (form)
                controlColumns << col;
            col += span;
            break;
        case LayoutItem::Kind::Layout:
            grid->addLayout(item.build(), row, col, 1, span);
            col += span;
            break;
        case LayoutItem::Kind::Label:
            grid->addWidget(makeLabel(item.text, form), row, col, 1, span);
            col += span;
            break;
        // A field takes two cells: at col 0 with span 2 the label goes in column 0, the control in
        // columns 1–2, and the next item starts at column 3. The cells are taken even when there
        // is no label.
        case LayoutItem::Kind::Field:
            if (item.label) {
                // Labels beside scroll areas (lists, text edits) are aligned to the control's top
                // line.
                if (isTall(item.widget))
                    if (auto *l = qobject_cast<QLabel *>(item.label))
                        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
                grid->addWidget(item.label, row, col);
            }
            grid->addWidget(item.widget, row, col + 1, 1, span);
            controlColumns << col + 1;
            col += 1 + span;
            break;
        case LayoutItem::Kind::Spacing:
            // Sets the current row's minimum height without moving the cursor.
            grid->setRowMinimumHeight(row, item.value);
            break;
        case LayoutItem::Kind::HLine:
            // First finishes a partly filled row, then spans the line across every column: after
            // two items on row 0, the line goes on row 1 and the next item on row 2.
            if (col > 0) {
                ++row;
                col = 0;
            }
            grid->addWidget(makeLine(), row, 0, 1, -1);
            ++row;
            break;
        case LayoutItem::Kind::Break:
            ++row;
            col = 0;
            break;
        case LayoutItem::Kind::Stretch:
        case LayoutItem::Kind::Empty:
            // In a grid, Stretch and Empty just leave blank cells.
            col += span;
            break;
        case LayoutItem::Kind::Setter:
            break;
        }
        maxCol = qMax(maxCol, col);
    }
    // The control columns share the extra width, so the labels stay tight against them.
    for (int c : std::as_const(controlColumns))
        grid->setColumnStretch(c, 1);
    if (form)
        grid->setColumnMinimumWidth(0, 0);
}
} // namespace

// A null widget becomes Empty, so a conditional nullptr in a list leaves a gap instead of adding
// nothing to a grid.
LayoutItem::LayoutItem(QWidget *w)
    : kind(w ? Kind::Widget : Kind::Empty)
    , widget(w)
{
}

LayoutItem::LayoutItem(const QString &t)
    : kind(Kind::Label)
    , text(t)
{
}

// Narrow string literals are decoded as UTF-8.
LayoutItem::LayoutItem(const char *t)
    : LayoutItem(QString::fromUtf8(t))
{
}

Layout::Layout(Type type, std::initializer_list<LayoutItem> items)
    : Layout(type, std::vector<LayoutItem>(items))
{
}

// Copies of this Layout share m_data, so placing it in another item list copies no items.
Layout::Layout(Type type, std::vector<LayoutItem> items)
    : m_data(std::make_shared<Data>())
{
    m_data->type = type;
    m_data->items = std::move(items);
    kind = Kind::Layout;
    // The builder must not hold `this` (items are copied around); it works on the shared data.
    build = [data = m_data] {
        Layout shell(data);
        return shell.create();
    };
}

// Wraps existing data without setting build; only the builder uses it, to call create.
Layout::Layout(std::shared_ptr<Data> data)
    : m_data(std::move(data))
{
    kind = Kind::Layout;
}

// Each call allocates a new QLayout tree, but the widget items are the same objects every time.
QLayout *Layout::create() const
{
    QLayout *result = nullptr;
    switch (m_data->type) {
    case ColumnType:
    case RowType: {
        auto *box = new QBoxLayout(m_data->type == ColumnType ? QBoxLayout::TopToBottom
                                                              : QBoxLayout::LeftToRight);
        fillBox(box, m_data->items);
        result = box;
        break;
    }
    case FormType:
    case GridType: {
        auto *grid = new QGridLayout;
        fillGrid(grid, m_data->items, m_data->type == FormType);
        result = grid;
        break;
    }
    }
    // A negative margin or spacing leaves Qt's default for the layout.
    if (m_data->margins >= 0)
        result->setContentsMargins(m_data->margins, m_data->margins, m_data->margins,
                                   m_data->margins);
    if (m_data->spacing >= 0)
        result->setSpacing(m_data->spacing);
    return result;
}

void Layout::attachTo(QWidget *widget) const
{
    QWidget *target = widget;
    if (auto *form = qobject_cast<TaFrm *>(widget))
        target = form->ClientArea();
    // The old layout is deleted first because a widget that already has a layout will not take a
    // new one; deleting a layout does not delete its widgets.
    delete target->layout();
    // Zero margins in a client area apply only when the Layout set no margins of its own.
    QLayout *layout = create();
    // Inside a dialog's client area the dialog's own margins already frame the content.
    if (target != widget && m_data->margins < 0)
        layout->setContentsMargins(0, 0, 0, 0);
    target->setLayout(layout);
    // Setters go to the widget passed in, not its client area, so title() sets the dialog's window
    // title.
    applySetters(widget, m_data->items);
}

QWidget *Layout::emerge() const
{
    auto *w = new QWidget;
    QLayout *layout = create();
    // The returned widget has no parent, and by default no margins, so it lines up with what
    // surrounds it; the caller places it.
    if (m_data->margins < 0)
        layout->setContentsMargins(0, 0, 0, 0);
    w->setLayout(layout);
    applySetters(w, m_data->items);
    return w;
}

// Setters run on the group box before filling, so title() becomes the box title; the column layout
// is installed on the box by its constructor.
Group::Group(std::initializer_list<LayoutItem> items)
{
    auto *box = new QGroupBox;
    std::vector<LayoutItem> list(items.begin(), items.end());
    applySetters(box, list);
    auto *column = new QVBoxLayout(box);
    fillBox(column, list);
    kind = Kind::Widget;
    widget = box;
}

Tab::Tab(const QString &title, const Layout &content)
{
    kind = Kind::Widget;
    widget = content.emerge();
    // The title is kept as the page's window title, which Tabs reads as the tab text. The 9 px
    // margins on each side follow.
    widget->setWindowTitle(title);
    // The page keeps the dialog margins that emerge() takes away.
    widget->layout()->setContentsMargins(9, 9, 9, 9);
}

Tabs::Tabs(std::initializer_list<LayoutItem> tabs)
{
    auto *tw = new QTabWidget;
    std::vector<LayoutItem> list(tabs.begin(), tabs.end());
    // Setters apply to the tab widget; only Widget items with a non-null widget become pages.
    applySetters(tw, list);
    for (const LayoutItem &tab : list)
        if (tab.kind == Kind::Widget && tab.widget)
            tw->addTab(tab.widget, tab.widget->windowTitle());
    kind = Kind::Widget;
    widget = tw;
}

const LayoutItem st = marker(LayoutItem::Kind::Stretch);
const LayoutItem br = marker(LayoutItem::Kind::Break);
const LayoutItem empty = marker(LayoutItem::Kind::Empty);
const LayoutItem hr = marker(LayoutItem::Kind::HLine);

// In a grid this sets a minimum row height; in a box it adds fixed spacing.
LayoutItem sp(int pixels)
{
    LayoutItem item = marker(LayoutItem::Kind::Spacing);
    item.value = pixels;
    return item;
}

// A copy of the item with a column span, which only grids use.
LayoutItem span(int columns, const LayoutItem &item)
{
    LayoutItem spanned = item;
    spanned.span = columns;
    return spanned;
}

// A copy of the item with a stretch factor, which box layouts use for Widget and Layout items.
LayoutItem stretch(int factor, const LayoutItem &item)
{
    LayoutItem stretched = item;
    stretched.stretch = factor;
    return stretched;
}

// Sets a group box's title, otherwise a widget's window title; on any other object it does
// nothing.
LayoutItem title(const QString &text)
{
    LayoutItem item = marker(LayoutItem::Kind::Setter);
    item.setter = [text](QObject *target) {
        if (auto *group = qobject_cast<QGroupBox *>(target))
            group->setTitle(text);
        else if (auto *w = qobject_cast<QWidget *>(target))
            w->setWindowTitle(text);
    };
    return item;
}

QPushButton *pushButton(const QString &caption, const char *objectName)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

// Fixed at 28 px wide with no focus, so tabbing from the edit skips it.
QPushButton *ellipsisButton(const char *objectName)
{
    QPushButton *button = pushButton(QStringLiteral("..."), objectName);
    button->setFixedWidth(28);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Puts the edit and the button in a row with no margins and 2 px spacing, returned as one widget.
QWidget *withButton(QWidget *edit, QPushButton *button)
{
    return Row{edit, button}.margins(0).spacing(2).emerge();
}

LayoutItem name(const QString &objectName)
{
    LayoutItem item = marker(LayoutItem::Kind::Setter);
    item.setter = [objectName](QObject *target) {
        target->setObjectName(objectName);
    };
    return item;
}

// If CreateControl gives null, the item has no widget and no label.
LayoutItem field(TField *f)
{
    return field(f, TFieldLink::CreateControl(f));
}

LayoutItem field(TField *f, QWidget *control)
{
    LayoutItem item;
    item.kind = LayoutItem::Kind::Field;
    item.widget = control;
    if (f && control) {
        // Binds only when the control is not already linked to this field, so a control bound
        // beforehand is not bound again.
        if (!TFieldLink::Of(control) || TFieldLink::Of(control)->Field() != f)
            TFieldLink::Bind(control, f);
        // A check box carries its own caption.
        if (!qobject_cast<QCheckBox *>(control)) {
            // The label is named "lbl" plus the field name, e.g. "lblName"; its buddy lets
            // readInputs find the caption for the control.
            QLabel *label = makeLabel(f->DisplayLabel(), true);
            label->setObjectName(QStringLiteral("lbl") + f->FieldName());
            label->setBuddy(control);
            item.label = label;
        }
    }
    return item;
}

LayoutItem field(const QString &label, QWidget *control)
{
    LayoutItem item;
    item.kind = LayoutItem::Kind::Field;
    item.widget = control;
    // An empty caption gives a field with no label; in a grid the label cell stays empty and the
    // control still goes one column right.
    if (!label.isEmpty()) {
        QLabel *l = makeLabel(label, true);
        l->setBuddy(control);
        item.label = l;
    }
    return item;
}

} // namespace Layouting
