/*
 * Lists the fitted parts of all equipment. A criteria panel is bound to m_where, and QueryClick
 * runs m_set's query with those criteria. Change edits the current row through AttachmentCommands,
 * and print hands the rows and the criteria to the list report.
 */
#include "EquipartListFrm.h"

#include "AttachmentCommands.h"
#include "Equiparts.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "dzDBGrids.h"

#include <QAction>
#include <QPushButton>

TEquipartListFrm::TEquipartListFrm(QWidget *parent)
    : TAttachmentFrm(parent)
    , m_where(new TEquipartWhere(this))
    , m_set(new TEquipartSet(this))
{
    setObjectName(QStringLiteral("EquipartListFrm"));
    setWindowTitle(QStringLiteral("设备与备件"));
    btnChange1 = Command("btnChange1", QStringLiteral("修改"), [this] { ChangeClick(); });
    btnPrint1 = Command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    btnQuery1 = Layouting::pushButton(QStringLiteral("查询"), "btnQuery1");
    btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    connect(btnQuery1, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });
    SetList(CriteriaPanel(m_where, Equiparts::Criteria(), {btnQuery1, btnReset1}), m_set->DataSet(),
            Equiparts::ListLayout);
    // Clears the criteria without querying, so the window opens with an empty list.
    ResetClick();
}

TEquipartListFrm::~TEquipartListFrm() = default;

int TEquipartListFrm::QueryClick()
{
    // Posts values still being typed into the criteria, so the query sees them.
    m_where->PostEdits();
    return m_set->Query(*m_where);
}

void TEquipartListFrm::ResetClick()
{
    m_where->Clear();
}

void TEquipartListFrm::ChangeClick()
{
    Attempt([this] { return AttachmentCommands::ChangeEquipart(*m_set, this); });
}

void TEquipartListFrm::PrintClick()
{
    // The criteria dataset is passed to the report along with the rows.
    PrintWithDataSets({m_set->DataSet(), m_where->DataSet()}, Equiparts::ListReportGroup,
                      TReportKind::List, windowTitle());
}
