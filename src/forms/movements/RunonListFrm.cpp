/*
 * Lists open runs in a grid, filled by TRunonSet::Query from the equipment code box and the two
 * optional dates. The constructor runs Find once, so the list opens already filled. "打开" and a
 * double-click on a row both go to OpenClick, which passes the current row's AssetId to the main
 * window under "OpenAssetRuns".
 */
#include "RunonListFrm.h"

#include "Facade.h"
#include "Layout.h"
#include "Runs.h"
#include "TextToolBar.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

TRunonListFrm::TRunonListFrm(QWidget *parent) : TListFrm(parent), m_running(new TRunonSet(this))
{
    setObjectName(QStringLiteral("RunonListFrm"));
    setWindowTitle(QStringLiteral("设备运行中"));
    QToolBar *toolBar = TextToolBar(this);
    btnOpen1 = AddTextCommand(toolBar, QStringLiteral("打开"), "btnOpen1", this, [this] { OpenClick(); });
    toolBar->addSeparator();
    btnExit1 = AddTextCommand(toolBar, QStringLiteral("退出"), "btnExit1", this, [this] { close(); });

    edtCode1 = new QLineEdit;
    edtCode1->setObjectName(QStringLiteral("edtCode1"));
    dtpDate1 = TdzDateTimePicker::OptionalDate("dtpDate1");
    dtpDate2 = TdzDateTimePicker::OptionalDate("dtpDate2");
    btnFind1 = Layouting::pushButton(QStringLiteral("查询"), "btnFind1");
    btnFind1->setDefault(true);
    connect(btnFind1, &QPushButton::clicked, this, [this] { Find(); });

    auto *gridHost = new QWidget;
    Grid1 = new TdzGridcx(gridHost, Runs::RunningLayout, m_running->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // A double-click on a row does the same as "打开".
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { OpenClick(); });

    using namespace Layouting;
    Column{toolBar,
           Row{QStringLiteral("设备编号"), edtCode1, QStringLiteral("开机日期"), dtpDate1, QStringLiteral("至"),
               dtpDate2, btnFind1, st}
               .margins(6),
           stretch(1, gridHost)}
        .margins(0)
        .attachTo(this);
    const TMain *main = TMain::Instance();
    // "打开" is shown only when the main window has "EditRunRecord" registered.
    btnOpen1->setVisible(main && main->IsRegistered(QStringLiteral("EditRunRecord")));
    // Fills the grid once at construction, with whatever the filters hold at that moment.
    Find();
}

TRunonListFrm::~TRunonListFrm() = default;

int TRunonListFrm::Find()
{
    // The code text is passed as typed, without trimming, together with both dates from the
    // pickers.
    return m_running->Query(edtCode1->text(), dtpDate1->AsDate().toDate(), dtpDate2->AsDate().toDate());
}

void TRunonListFrm::OpenClick()
{
    TMain *main = TMain::Instance();
    // With no main window or an empty list nothing happens, so the AssetId field is never read
    // from an empty set.
    if (!main || m_running->RecordCount() == 0)
        return;
    main->OpenForAsset(QStringLiteral("OpenAssetRuns"),
                       m_running->FieldByName(QStringLiteral("AssetId"))->AsInteger());
}
