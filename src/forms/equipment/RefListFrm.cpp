/*
 * Builds the reference-list dialog from a descriptor, in one of two modes. In editor mode the user
 * adds and deletes rows of a TRefListSet in an editable grid, and Validate saves the whole list.
 * In picker mode a read-only grid with a check column passes the checked records to OnChecked. The
 * flags and states descriptors are function-local statics, so the reference each window keeps in
 * m_desc stays valid for the program's life. Pick and Edit build the window on the stack and run
 * it modally through Prompts; the picker's "设置" opens a nested editor and reloads the set once
 * that editor is accepted.
 */
#include "RefListFrm.h"

#include "EquiStatusEditGrid.h"
#include "Errors.h"
#include "Layout.h"
#include "NamedColors.h"
#include "Prompts.h"
#include "dzProj.h"

#include <QLabel>
#include <QPushButton>

// Flags: new rows get the name "新标识" and an empty note. There is no note line and no colouring,
// and callers preselect rows by name.
const TRefListWindowDesc &RefListWindows::Flags()
{
    static const TRefListWindowDesc desc{&Equikinds::List,
                                         QStringLiteral("设备标识"),
                                         Equikinds::EditRight,
                                         Equikinds::EditorLayout,
                                         Equikinds::PickerLayout,
                                         {{QStringLiteral("KindName"), QStringLiteral("新标识")},
                                          {QStringLiteral("KindNote"), QString()}},
                                         QString(),
                                         false,
                                         true};
    return desc;
}

// States: new rows are good and black, the note explains the colour column, and callers preselect
// rows by id.
const TRefListWindowDesc &RefListWindows::States()
{
    static const TRefListWindowDesc desc{
        &EquiStatus::List,
        QStringLiteral("设备状态"),
        EquiStatus::EditRight,
        EquiStatus::EditorLayout,
        EquiStatus::PickerLayout,
        {{QStringLiteral("Name"), QStringLiteral("新状态")},
         {QStringLiteral("IsGood"), true},
         {QStringLiteral("ForceColor"), QStringLiteral("clBlack")}},
        QStringLiteral("   注: 颜色是设备列表中该状态设备的文字颜色, 在颜色一栏的下拉列表中选择."),
        true,
        false};
    return desc;
}

// m_set is created with the window as its QObject parent, so it is deleted with the window.
TRefListFrm::TRefListFrm(const TRefListWindowDesc &desc, TMode mode, QWidget *parent)
    : TADlgFrm(parent)
    , m_desc(desc)
    , m_mode(mode)
    , m_set(new TRefListSet(desc.list(), this))
{
    setObjectName(mode == Editor ? QStringLiteral("RefListEditFrm")
                                 : QStringLiteral("RefListPickFrm"));
    setWindowTitle(mode == Editor ? desc.caption : QStringLiteral("选择"));
    SetResizable(true);
    resize(460, 360);

    // The set is loaded before either grid is bound to its data set.
    m_set->Load();
    AddBtn1 = Layouting::pushButton(QStringLiteral("添加"), "AddBtn1");
    DeleteBtn1 = Layouting::pushButton(QStringLiteral("删除"), "DeleteBtn1");
    SetupBtn1 = Layouting::pushButton(QStringLiteral("设置"), "SetupBtn1");
    lblNote1 = new QLabel(desc.note, this);
    lblNote1->setObjectName(QStringLiteral("lblNote1"));
    // For the flags list the note is empty, so the label stays hidden even in the editor.
    lblNote1->setVisible(mode == Editor && !desc.note.isEmpty());

    using namespace Layouting;
    if (mode == Editor) {
        // Only a coloured descriptor gets the status grid; the editor's layout id is kept in Tag
        // as well as loaded.
        TCustomDzGrid *grid = desc.colored ? new TEquiStatusEditGrid : new TEditGrid;
        grid->Tag = desc.editorLayout;
        grid->SetDataSet(m_set->DataSet());
        grid->LoadLayout(desc.editorLayout);
        Grid1 = grid;
    } else {
        // The check column is switched on before the grid binds, so the read-only grid shows it
        // from the start.
        m_set->ShowCheckBox(true);
        auto *grid = new TdzDBGrid;
        grid->SetDataSet(m_set->DataSet());
        grid->SetLayoutId(desc.pickerLayout);
        grid->SetReadOnly(true);
        Grid1 = grid;
    }
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // A state's colour reads as a swatch and its Chinese name, and is chosen from them.
    if (desc.colored)
        ShowColorNames(Grid1, QStringLiteral("ForceColor"));

    if (mode == Editor) {
        Column{Grid1, lblNote1, Row{AddBtn1, DeleteBtn1, st}}.attachTo(this);
        // Each mode's unused buttons are reparented so the window owns them, and hidden because
        // that mode's layout leaves them out.
        SetupBtn1->setParent(this);
        SetupBtn1->hide();
        // OK stays disabled until changed() runs on a field edit, an added row or a deleted row,
        // so an untouched list cannot be accepted.
        OkBtn1->setEnabled(false);
        connect(AddBtn1, &QPushButton::clicked, this, &TRefListFrm::AddRow);
        connect(DeleteBtn1, &QPushButton::clicked, this, &TRefListFrm::DeleteRow);
        connect(m_set->DataSet(), &TDataSet::FieldChanged, this, &TRefListFrm::changed);
    } else {
        Column{Grid1, Row{SetupBtn1, st}}.attachTo(this);
        for (QWidget *w : {AddBtn1, DeleteBtn1}) {
            w->setParent(this);
            w->hide();
        }
        connect(SetupBtn1, &QPushButton::clicked, this, &TRefListFrm::setup);
        connect(Grid1, &TCustomDzGrid::CellClick, this, [this](TField *field) {
            // Clicks outside the check column only move the cursor.
            if (field == m_set->CheckBoxFld)
                m_set->ToggleChecked();
        });
        // A double-click picks the row (with any others checked).
        connect(Grid1, &TCustomDzGrid::DblClick, this, [this] {
            // On an empty list the double-click does nothing.
            if (m_set->DataSet()->IsEmpty())
                return;
            // An already checked row is left alone, because toggling it would drop it from the
            // result.
            if (!m_set->RowChecked())
                m_set->ToggleChecked();
            OkBtn1->click();
        });
    }
}

TRefListFrm::~TRefListFrm() = default;

void TRefListFrm::CheckRows(const QStringList &names)
{
    m_set->CheckByNames(names);
}

void TRefListFrm::CheckRows(const QList<int> &ids)
{
    m_set->SetCheckedIds(ids);
}

void TRefListFrm::changed()
{
    OkBtn1->setEnabled(true);
}

// Pending grid edits are posted first so that Append does not lose them. Each newRow entry is then
// written by field name; a new state, for example, gets Name "新状态", IsGood true and ForceColor
// "clBlack". The row is posted at once.
void TRefListFrm::AddRow()
{
    TDataSet *ds = m_set->DataSet();
    m_set->PostEdits();
    ds->Append();
    for (auto it = m_desc.newRow.cbegin(); it != m_desc.newRow.cend(); ++it)
        ds->FieldByName(it.key())->SetValue(it.value());
    ds->Post();
    changed();
    Grid1->setFocus();
}

// On an empty set nothing happens. Otherwise any pending edit is cancelled before the current row
// is deleted.
void TRefListFrm::DeleteRow()
{
    TDataSet *ds = m_set->DataSet();
    if (ds->IsEmpty())
        return;
    m_set->CancelEdits();
    ds->Delete();
    changed();
}

// In picker mode, without an OnChecked callback the dialog always closes; a callback that returns
// false keeps it open. In editor mode every record is saved at once. A user error shows its own
// message and a database error shows the set's generic message; in both cases the editor stays
// open.
bool TRefListFrm::Validate()
{
    if (m_mode == Picker) {
        if (OnChecked && !OnChecked(m_set->Checkeds()))
            return false;
        return true;
    }
    QList<TRecord> rows = m_set->Records();
    try {
        m_set->SaveAll(rows);
    } catch (const EUserError &e) {
        ShowText(TPromptKind::Error, e.Message());
        return false;
    } catch (const EDatabaseError &) {
        ShowText(TPromptKind::Error, TRefListSet::SaveFailedMessage());
        return false;
    }
    // The caller's answer does not keep the editor open: the list is stored either way.
    const int row = m_set->DataSet()->RecNo() - 1;
    // RecNo counts from 1, so RecNo 3 passes rows[2]; with no current record, RecNo 0 gives -1 and
    // OnSelect is skipped.
    if (OnSelect && row >= 0 && row < rows.size())
        OnSelect(rows[row]);
    return true;
}

// The right comes from the descriptor and is checked before the nested editor opens. The set is
// reloaded only if that editor was accepted.
void TRefListFrm::setup()
{
    if (!dzProj::CurrentOperator().CheckRight(m_desc.right, false))
        return;
    if (!Edit(m_desc, this))
        return;
    m_set->Load();
}

// Only one of names and ids is used, chosen by checkByName. The callback captures chosen by
// reference, which works because the window lives only within this call. If the dialog is
// accepted, the result is the checked rows, which may be an empty list.
std::optional<QList<TRecord>> TRefListFrm::Pick(const TRefListWindowDesc &desc, QWidget *parent,
                                                const QStringList &names, const QList<int> &ids)
{
    TRefListFrm window(desc, Picker, parent);
    if (desc.checkByName)
        window.CheckRows(names);
    else
        window.CheckRows(ids);
    std::optional<QList<TRecord>> chosen;
    window.OnChecked = [&](const QList<TRecord> &rows) {
        chosen = rows;
        return true;
    };
    if (Prompts().Run(window) != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

// Returns true only when Validate saved the list and the dialog was accepted.
bool TRefListFrm::Edit(const TRefListWindowDesc &desc, QWidget *parent)
{
    TRefListFrm window(desc, Editor, parent);
    return Prompts().Run(window) == QDialog::Accepted;
}
