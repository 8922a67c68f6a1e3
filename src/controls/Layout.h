#pragma once
// The layout helper: windows are declared top to bottom as the user sees them.
//
//     using namespace Layouting;
//     Column {
//         Group { title("基本信息"),
//                 Form { field(m_set->CodeFld), field(m_set->NameFld), br,
//                        field(m_set->DeptFld, m_dept), br,
//                        "备注", span(3, m_note) } },
//         Row { st, m_searchBtn },
//     }.attachTo(this);
//
// Items: a widget, a nested layout, a text (becomes a label), field(...) (a label and the shared
// control for the field, bound to it), and the markers st (stretch), br (next row of a Form or
// Grid), empty (skip a cell), hr (a horizontal line), sp(n) (spacing), span(n, item) (a cell
// across n columns), stretch(n, item) (a share of the extra room in a box), title(text) (the
// group's or window's caption).
//
// Form and Grid are grids filled left to right; `br` starts the next row. In a Form, texts are
// right-aligned labels and the control columns take the extra width, so several label/control
// pairs per row line up across rows. attachTo() on a TaFrm places the layout in its ClientArea
// (for dialogs: above the button row).

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QLayout;
class QObject;
class QPushButton;
class TField;

namespace Layouting {

class LayoutItem
{
public:
    enum class Kind { Empty, Widget, Layout, Label, Stretch, Spacing, Break, HLine, Setter, Field };

    LayoutItem() = default;
    LayoutItem(QWidget *widget);
    LayoutItem(const QString &text);
    LayoutItem(const char *text); // UTF-8

    Kind kind = Kind::Empty;
    QWidget *widget = nullptr;             // Widget; the control of a Field
    QWidget *label = nullptr;              // the label of a Field (null: none)
    QString text;                          // Label
    int value = 0;                         // Spacing
    int span = 1;                          // columns taken in a grid
    int stretch = 0;                       // share of the extra room in a Column or Row
    std::function<void(QObject *)> setter; // Setter
    std::function<QLayout *()> build;      // Layout
};

// A layout of items; Column, Row, Form and Grid are its kinds.
class Layout : public LayoutItem
{
public:
    enum Type { ColumnType, RowType, FormType, GridType };
    Layout(Type type, std::initializer_list<LayoutItem> items);
    // Items collected at run time (a form of the fields a descriptor names).
    Layout(Type type, std::vector<LayoutItem> items);

    // Builds the QLayout (widgets are reparented when it is installed).
    QLayout *create() const;
    // Installs the layout on the widget (a TaFrm: on its ClientArea) and applies title().
    void attachTo(QWidget *widget) const;
    // A plain widget holding the layout, with no margins.
    QWidget *emerge() const;

    // Outer margins of the built layout (-1: the style's).
    Layout &margins(int m)
    {
        m_data->margins = m;
        return *this;
    }
    Layout &spacing(int s)
    {
        m_data->spacing = s;
        return *this;
    }

private:
    struct Data
    {
        Type type;
        std::vector<LayoutItem> items;
        int margins = -1;
        int spacing = -1;
    };
    explicit Layout(std::shared_ptr<Data> data);
    std::shared_ptr<Data> m_data;
};

class Column : public Layout
{
public:
    Column(std::initializer_list<LayoutItem> items)
        : Layout(ColumnType, items)
    {
    }
};
class Row : public Layout
{
public:
    Row(std::initializer_list<LayoutItem> items)
        : Layout(RowType, items)
    {
    }
};
class Form : public Layout
{
public:
    Form(std::initializer_list<LayoutItem> items)
        : Layout(FormType, items)
    {
    }
    explicit Form(std::vector<LayoutItem> items)
        : Layout(FormType, std::move(items))
    {
    }
};
class Grid : public Layout
{
public:
    Grid(std::initializer_list<LayoutItem> items)
        : Layout(GridType, items)
    {
    }
};

// A titled group box; its items (other than title) are laid out in a column.
class Group : public LayoutItem
{
public:
    Group(std::initializer_list<LayoutItem> items);
};

// A page of Tabs.
class Tab : public LayoutItem
{
public:
    Tab(const QString &title, const Layout &content);
};
// A tab widget of Tab pages.
class Tabs : public LayoutItem
{
public:
    Tabs(std::initializer_list<LayoutItem> tabs);
};

extern const LayoutItem st;    // stretch (in a box); an empty cell in a grid
extern const LayoutItem br;    // next grid row
extern const LayoutItem empty; // an empty cell
extern const LayoutItem hr;    // a horizontal line (spans the grid row)
LayoutItem sp(int pixels);
LayoutItem span(int columns, const LayoutItem &item);
// An item of a Column or Row that takes a share of the extra room (as QBoxLayout's stretch).
LayoutItem stretch(int factor, const LayoutItem &item);
LayoutItem title(const QString &text);
// Sets an object name on the widget the item is given to (group box, window).
LayoutItem name(const QString &objectName);
// A push button with its caption and object name ("AddBtn1").
QPushButton *pushButton(const QString &caption, const char *objectName);
// The narrow "..." button of a picker beside its edit, and the two as one cell of a form.
QPushButton *ellipsisButton(const char *objectName);
QWidget *withButton(QWidget *edit, QPushButton *button);

// The field's display label and the shared control for its type, bound to the field:
// text -> TdzEdit (etFree, length limited to the size), memo -> TdzMemo, integer -> TdzEdit
// (etInteger), float -> TdzEdit (etNumber), date -> TdzDateTimePicker, date-time ->
// TdzDateTimePicker with time, boolean -> QCheckBox captioned with the label. A read-only field
// (or read-only set) gives a read-only control. The control is named "edt" + field name.
LayoutItem field(TField *field);
// The same with a control of the caller's choice (a TdzComboBox with a fill, say), bound to it.
LayoutItem field(TField *field, QWidget *control);
// A label and a control without binding.
LayoutItem field(const QString &label, QWidget *control);
// With a control variable: when it already holds a control, that control is bound (as above);
// when it is null, the control for the field's type is created and handed to it (its type must
// then match the field's type).
template<class C> LayoutItem field(TField *f, C *&control)
{
    if (control)
        return field(f, static_cast<QWidget *>(control));
    LayoutItem item = field(f);
    control = qobject_cast<C *>(item.widget);
    Q_ASSERT_X(control, "Layouting::field", "control type does not match the field type");
    return item;
}

} // namespace Layouting
