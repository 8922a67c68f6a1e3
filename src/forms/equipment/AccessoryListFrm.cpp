#include "AccessoryListFrm.h"

#include "Attachments.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "dzDBGrids.h"

#include <QAction>
#include <QPushButton>

TAccessoryListFrm::TAccessoryListFrm(QWidget *parent)
    : TAttachmentFrm(parent)
    , m_where(new TAccessoriesWhere(this))
    , m_set(new TAccessoriesSet(this))
{
    setObjectName(QStringLiteral("AccessoryListFrm"));
    setWindowTitle(QStringLiteral("设备附件"));
    btnPrint1 = Command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("返回"), [this] { close(); });
    btnQuery1 = Layouting::pushButton(QStringLiteral("查询"), "btnQuery1");
    btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    connect(btnQuery1, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });
    SetList(CriteriaPanel(m_where, Attachments::AccessoryCriteria(), {btnQuery1, btnReset1}),
            m_set->DataSet(), Attachments::AccessoryListLayout);
    Grid1->SetMultiSelect(false);
    Grid1->SetIndicator(true);
    QueryClick();
}

TAccessoryListFrm::~TAccessoryListFrm() = default;

int TAccessoryListFrm::QueryClick()
{
    m_where->PostEdits();
    return m_set->Query(*m_where);
}

void TAccessoryListFrm::ResetClick()
{
    m_where->Clear();
    QueryClick();
}

void TAccessoryListFrm::PrintClick()
{
    PrintWithDataSets({m_set->DataSet(), m_where->DataSet()}, Attachments::AccessoryReportGroup,
                      TReportKind::List, windowTitle());
}
