/*
 * Shows a caller-owned field set in a read-only grid and turns the side buttons into edits on that
 * set. Add and change go through the field editor with a save callback that writes through the
 * set's SaveField. Delete and the two moves act on the grid's current record directly. Clicking
 * the set's check-box column flips that row's check mark. Each command that reads the current row
 * returns at once when the data set is empty.
 */
#include "FieldMainFrm.h"

#include "FieldEditFrm.h"
#include "Fields.h"
#include "Layout.h"
#include "Prompts.h"
#include "dzDBGrids.h"
#include "dzLib.h"

#include <QPushButton>

TFieldMainFrm::TFieldMainFrm(TFieldSet &set, QWidget *parent)
    : TADlgFrm(parent)
    , m_set(set)
{
    setObjectName(QStringLiteral("FieldMainFrm"));
    setWindowTitle(set.Table.Name);
    SetResizable(true);
    resize(860, 440);

    dbgFields1 = new TdzDBGrid;
    dbgFields1->setObjectName(QStringLiteral("dbgFields1"));
    // The grid and the set share one data set, so the grid's current row is the record that AsData
    // reads.
    dbgFields1->SetDataSet(set.DataSet());
    dbgFields1->SetReadOnly(true);
    dbgFields1->SetLayoutId(Fields::FieldListLayout);
    const auto button = [](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAdd1 = button("btnAdd1", QStringLiteral("添加"));
    btnEdit1 = button("btnEdit1", QStringLiteral("修改"));
    btnDelete1 = button("btnDelete1", QStringLiteral("删除"));
    btnUp1 = button("btnUp1", QStringLiteral("上移"));
    btnDown1 = button("btnDown1", QStringLiteral("下移"));

    using namespace Layouting;
    Column{
        QStringLiteral("字段列表"),
        Row{dbgFields1, Column{btnAdd1, btnEdit1, btnDelete1, sp(12), btnUp1, btnDown1, st}},
    }
        .attachTo(this);

    connect(btnAdd1, &QPushButton::clicked, this, &TFieldMainFrm::AddField);
    connect(btnEdit1, &QPushButton::clicked, this, &TFieldMainFrm::EditField);
    connect(btnDelete1, &QPushButton::clicked, this, &TFieldMainFrm::DeleteField);
    connect(btnUp1, &QPushButton::clicked, this, &TFieldMainFrm::MoveUp);
    connect(btnDown1, &QPushButton::clicked, this, &TFieldMainFrm::MoveDown);
    connect(dbgFields1, &TdzDBGrid::CellClick, this, [this](TField *field) {
        // The grid is read-only, so the check column is toggled here on click; clicks in other
        // columns do nothing.
        if (field == m_set.CheckBoxFld)
            m_set.SetRowChecked(!m_set.RowChecked());
    });
}

TFieldMainFrm::~TFieldMainFrm() = default;

void TFieldMainFrm::AddField()
{
    RField field = RField::NewUserField();
    // -1 leaves the kind combo empty, so the editor refuses OK until a kind is picked.
    field.FldType = -1; // no kind chosen yet
    // The result is not needed here, because the set's SaveField has already stored or refused the
    // field.
    TFieldEditFrm::Execute(
        field, [this](RField &f) { return m_set.SaveField(f); }, this);
}

void TFieldMainFrm::EditField()
{
    if (m_set.DataSet()->IsEmpty())
        return;
    // A copy of the focused row; the editor works on the copy, and only SaveField changes the set.
    RField field = m_set.AsData();
    TFieldEditFrm::Execute(
        field, [this](RField &f) { return m_set.SaveField(f); }, this);
}

void TFieldMainFrm::DeleteField()
{
    if (m_set.DataSet()->IsEmpty())
        return;
    const RField field = m_set.AsData();
    // Its column holds what the extension store needs.
    if (field.IsSystem) {
        ShowInfo(QStringLiteral("系统字段不能删除."));
        return;
    }
    // Cancel is the default button, so pressing Enter does not delete the field.
    if (Prompts().Message(TPromptKind::Warning, QString(),
                          QStringLiteral("\r\n确定要删除该字段吗? 相关数据也会被删除!\t"),
                          QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_set.DeleteField(field);
}

void TFieldMainFrm::MoveUp()
{
    if (!m_set.DataSet()->IsEmpty())
        m_set.MoveUp(m_set.AsData());
}

void TFieldMainFrm::MoveDown()
{
    if (!m_set.DataSet()->IsEmpty())
        m_set.MoveDown(m_set.AsData());
}
