/*
 * Counts accidents for a period with TAccidentCountSet and shows the result in a grid. The period
 * is taken from two optional date pickers when "查询" is pressed. Printing copies the pickers' dates
 * into the TCustomWhere criteria record and prints that record together with the counts. The
 * criteria fields are defined and the table created before anything writes to them.
 */
#include "AccidentCountFrm.h"

#include "Accidents.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "TextToolBar.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

TAccidentCountFrm::TAccidentCountFrm(QWidget *parent)
    : TWinFrm(parent), m_counts(new TAccidentCountSet(this)), m_where(new TCustomWhere(this))
{
    setObjectName(QStringLiteral("AccidentCountFrm"));
    setWindowTitle(QStringLiteral("事故分析"));
    // The two date fields must be added before CreateTable, and Clear starts the criteria record
    // empty.
    m_where->AddField(TFieldType::Date, QStringLiteral("AccDate1"), true, QStringLiteral("事故日期"));
    m_where->AddField(TFieldType::Date, QStringLiteral("AccDate2"), true, QStringLiteral("至"));
    m_where->CreateTable();
    m_where->Clear();

    QToolBar *toolBar = TextToolBar(this);
    btnPrint1 = AddTextCommand(toolBar, QStringLiteral("打印"), "btnPrint1", this, [this] { PrintClick(); });
    toolBar->addSeparator();
    btnExit1 = AddTextCommand(toolBar, QStringLiteral("返回"), "btnExit1", this, [this] { close(); });

    dtpDate1 = TdzDateTimePicker::OptionalDate("dtpDate1");
    dtpDate2 = TdzDateTimePicker::OptionalDate("dtpDate2");
    btnFind1 = Layouting::pushButton(QStringLiteral("查询"), "btnFind1");
    btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    btnFind1->setDefault(true);
    connect(btnFind1, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });

    auto *gridHost = new QWidget;
    Grid1 = new TdzGridcx(gridHost, Accidents::AnalysisLayout, m_counts->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));

    using namespace Layouting;
    Column{toolBar,
           Row{QStringLiteral("事故日期"), dtpDate1, QStringLiteral("至"), dtpDate2, btnFind1, btnReset1, st}
               .margins(6),
           stretch(1, gridHost)}
        .margins(0)
        .attachTo(this);

    // The year so far, then the pickers are left empty for the user's own period.
    m_counts->Compute(QDate(QDate::currentDate().year(), 1, 1), QDate());
    Reset();
    resize(700, 480);
}

TAccidentCountFrm::~TAccidentCountFrm() = default;

void TAccidentCountFrm::Find()
{
    // An empty picker gives an invalid QDate, which leaves that end of the period open.
    m_counts->Compute(dtpDate1->AsDate().toDate(), dtpDate2->AsDate().toDate());
}

void TAccidentCountFrm::Reset()
{
    dtpDate1->SetAsDate(QVariant());
    dtpDate2->SetAsDate(QVariant());
}

// The criteria record is put into edit mode only from Browse. The printed dates are the pickers'
// current values, which can differ from the period last computed; at startup, for example, the
// grid shows the year so far while both pickers are empty.
void TAccidentCountFrm::PrintClick()
{
    TDataSet *ds = m_where->DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    m_where->FieldByName(QStringLiteral("AccDate1"))->SetValue(dtpDate1->AsDate());
    m_where->FieldByName(QStringLiteral("AccDate2"))->SetValue(dtpDate2->AsDate());
    ds->Post();
    PrintWithDataSets({m_counts->DataSet(), ds}, Accidents::AnalysisReportGroup, TReportKind::List,
                      windowTitle());
}
