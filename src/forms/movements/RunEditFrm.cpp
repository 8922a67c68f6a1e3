/*
 * Shows one equipment's details with its run records in a grid, and keeps a stacked widget whose
 * three pages are the grid, the power-on panel and the power-off panel. PowerOnClick and
 * PowerOffClick fill a panel and bring it to the front. The panels' "确定" post through TRunSet and
 * then return to the grid, or reload the runs when the set reports that the run changed elsewhere.
 * Every page change goes through showPage, which recomputes the toolbar from the page and from
 * whether an open run exists. SetAssetId is the entry point that loads the equipment and its runs.
 */
#include "RunEditFrm.h"

#include "Assets.h"
#include "Facade.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "Runs.h"
#include "TextToolBar.h"
#include "Workflow.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolBar>

namespace {
// A read-only edit for values that come from stored records and are never typed.
QLineEdit *shown(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// The maximum length limits typed text: this form uses 30 for names and 250 for notes.
QLineEdit *typed(const char *name, int maxLength)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// A date-only picker without a checkbox, so the panel always carries a date.
TdzDateTimePicker *dayPicker(const char *name)
{
    auto *p = new TdzDateTimePicker;
    p->setObjectName(QLatin1String(name));
    p->SetShowTime(false);
    p->SetShowCheckbox(false);
    return p;
}

QTimeEdit *timePicker(const char *name)
{
    auto *t = new QTimeEdit;
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

// The chosen day at the chosen hour, minute and second.
QDateTime chosen(const TdzDateTimePicker *day, const QTimeEdit *time)
{
    // Rebuilding the time from its hour, minute and second drops the editor's milliseconds; for
    // example, 08:15:30.250 is posted as 08:15:30.
    const QTime t = time->time();
    return QDateTime(day->AsDate().toDate(), QTime(t.hour(), t.minute(), t.second()));
}

QString stamp(const QDateTime &t)
{
    // An invalid time gives an empty string, so an unset time shows as a blank field.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
} // namespace

TRunEditFrm::TRunEditFrm(QWidget *parent)
    : TWinFrm(parent), m_runs(new TRunSet(this)), m_asset(new TAssetSet(this))
{
    setObjectName(QStringLiteral("RunEditFrm"));
    setWindowTitle(QStringLiteral("设备运行记录"));

    QToolBar *toolBar = TextToolBar(this);
    // Each command is added to this window's toolbar and runs the given function when triggered.
    auto command = [this, toolBar](const char *name, const QString &text, std::function<void()> run) {
        return AddTextCommand(toolBar, text, name, this, std::move(run));
    };
    btnOn1 = command("btnOn1", QStringLiteral("开机"), [this] { PowerOnClick(); });
    btnOff1 = command("btnOff1", QStringLiteral("停机"), [this] { PowerOffClick(); });
    toolBar->addSeparator();
    btnOpen1 = command("btnOpen1", QStringLiteral("打开"), [this] { OpenClick(); });
    // StepClick passes 1 for "上一个" and 2 for "下一个" straight on to TRunSet::StepAsset.
    btnPrior1 = command("btnPrior1", QStringLiteral("上一个"), [this] { StepClick(1); });
    btnNext1 = command("btnNext1", QStringLiteral("下一个"), [this] { StepClick(2); });
    btnPrint1 = command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    toolBar->addSeparator();
    btnExit1 = command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    const TMain *main = TMain::Instance();
    // The same test as in OpenClick: "打开" is offered only when a picker exists.
    btnOpen1->setVisible(main && main->PickAsset);

    edtCode1 = shown("edtCode1");
    edtName1 = shown("edtName1");
    edtPartNo1 = shown("edtPartNo1");
    edtDept1 = shown("edtDept1");
    edtPlace1 = shown("edtPlace1");
    edtFunctionary1 = shown("edtFunctionary1");

    auto *gridHost = new QWidget;
    Grid1 = new TdzGridcx(gridHost, Runs::EditLayout, m_runs->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));

    dtpOnDate1 = dayPicker("dtpOnDate1");
    tmeOnTime1 = timePicker("tmeOnTime1");
    edtOnMan1 = typed("edtOnMan1", 30);
    edtOnNote1 = typed("edtOnNote1", 250);
    btnOnOk1 = Layouting::pushButton(QStringLiteral("确定"), "btnOnOk1");
    btnOnCancel1 = Layouting::pushButton(QStringLiteral("取消"), "btnOnCancel1");
    connect(btnOnOk1, &QPushButton::clicked, this, [this] { OkOnClick(); });
    connect(btnOnCancel1, &QPushButton::clicked, this, [this] { CancelClick(); });

    edtOnTimeShown1 = shown("edtOnTimeShown1");
    edtOnManShown1 = shown("edtOnManShown1");
    edtOnNoteShown1 = shown("edtOnNoteShown1");
    edtOnBillman1 = shown("edtOnBillman1");
    edtOnBillTime1 = shown("edtOnBillTime1");
    dtpOffDate1 = dayPicker("dtpOffDate1");
    tmeOffTime1 = timePicker("tmeOffTime1");
    edtOffMan1 = typed("edtOffMan1", 30);
    edtOffNote1 = typed("edtOffNote1", 250);
    btnOffOk1 = Layouting::pushButton(QStringLiteral("确定"), "btnOffOk1");
    btnOffCancel1 = Layouting::pushButton(QStringLiteral("取消"), "btnOffCancel1");
    connect(btnOffOk1, &QPushButton::clicked, this, [this] { OkOffClick(); });
    connect(btnOffCancel1, &QPushButton::clicked, this, [this] { CancelClick(); });

    using namespace Layouting;
    // Pages are added in TPage order (grid 0, OnPage 1, OffPage 2), because Page() and showPage
    // convert directly between the page index and the enum.
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("Pages1"));
    m_pages->addWidget(gridHost);
    m_pages->addWidget(Column{Group{title(QStringLiteral("开机")),
                                    Form{QStringLiteral("开机时间"), Row{dtpOnDate1, tmeOnTime1, st}.margins(0), br,
                                         field(QStringLiteral("开机人"), edtOnMan1), br,
                                         field(QStringLiteral("开机备注"), edtOnNote1)}},
                              Row{st, btnOnOk1, btnOnCancel1}, st}
                           .emerge());
    m_pages->addWidget(Column{Group{title(QStringLiteral("开机")),
                                    Form{field(QStringLiteral("开机时间"), edtOnTimeShown1),
                                         field(QStringLiteral("开机人"), edtOnManShown1), br,
                                         span(4, field(QStringLiteral("开机备注"), edtOnNoteShown1)), br,
                                         field(QStringLiteral("填报人"), edtOnBillman1),
                                         field(QStringLiteral("填报时间"), edtOnBillTime1)}},
                              Group{title(QStringLiteral("停机")),
                                    Form{QStringLiteral("关机时间"), Row{dtpOffDate1, tmeOffTime1, st}.margins(0), br,
                                         field(QStringLiteral("关机人"), edtOffMan1), br,
                                         field(QStringLiteral("关机备注"), edtOffNote1)}},
                              Row{st, btnOffOk1, btnOffCancel1}, st}
                           .emerge());

    Column{toolBar,
           Group{title(QStringLiteral("设备")),
                 Form{field(QStringLiteral("设备编号"), edtCode1), field(QStringLiteral("设备名称"), edtName1),
                      field(QStringLiteral("型号规格"), edtPartNo1), br,
                      field(QStringLiteral("使用部门"), edtDept1), field(QStringLiteral("安装地点"), edtPlace1),
                      field(QStringLiteral("操作人员"), edtFunctionary1)}},
           stretch(1, m_pages)}
        .margins(0)
        .attachTo(this);
    // Sets the enabled state of the commands once before any equipment is loaded.
    updateCommands();
    resize(760, 520);
}

TRunEditFrm::~TRunEditFrm() = default;

int TRunEditFrm::AssetId() const
{
    return m_runs->AssetId();
}

TRunEditFrm::TPage TRunEditFrm::Page() const
{
    return TPage(m_pages->currentIndex());
}

void TRunEditFrm::SetAssetId(int assetId)
{
    // A positive id narrows the query to that equipment. Any other id is replaced by the list {-1}
    // rather than an empty list.
    m_asset->Where()->AssetIds = assetId > 0 ? QList<int>{assetId} : QList<int>{-1};
    m_asset->Query();
    // When no equipment is found, a default TAssetData fills the fields, so the previous
    // equipment's details are cleared.
    const TAssetData a = m_asset->RecordCount() > 0 ? m_asset->AsData() : TAssetData();
    edtCode1->setText(a.Code);
    edtName1->setText(a.EqiName);
    edtPartNo1->setText(a.PartNo);
    edtDept1->setText(a.UseDeptName);
    edtPlace1->setText(a.FixPlace);
    edtFunctionary1->setText(a.Functionary);
    // Equipment the operator may not see shows no runs either.
    m_runs->Open(a.Id > 0 ? a.Id : 0);
    // Going back to the grid also drops any half-filled panel from the previous equipment.
    showPage(GridPage);
}

void TRunEditFrm::reload()
{
    // Opens the same equipment's runs again so that changes posted from elsewhere appear.
    m_runs->Open(m_runs->AssetId());
    showPage(GridPage);
}

void TRunEditFrm::showPage(TPage page)
{
    m_pages->setCurrentIndex(page);
    updateCommands();
}

void TRunEditFrm::updateCommands()
{
    // The power buttons need the grid in front and a loaded equipment. Which one is enabled
    // depends on whether an open run is found; for example, on the grid with equipment 5 running,
    // "开机" is off and "停机" is on.
    const bool onGrid = Page() == GridPage;
    const bool some = m_runs->AssetId() > 0;
    const bool running = some && m_runs->LocateOpenRun();
    btnOn1->setEnabled(onGrid && some && !running);
    btnOff1->setEnabled(onGrid && some && running);
    for (QAction *a : {btnOpen1, btnPrior1, btnNext1, btnPrint1})
        a->setEnabled(onGrid);
    // This runs after the loop so that printing also needs a loaded equipment; swapping the two
    // steps would leave print enabled on an empty grid.
    btnPrint1->setEnabled(onGrid && some);
}

void TRunEditFrm::PowerOnClick()
{
    // The panel starts with the current time and the logged-in operator, all of which can be
    // changed before "确定".
    const QDateTime now = QDateTime::currentDateTime();
    dtpOnDate1->SetAsDate(now.date());
    tmeOnTime1->setTime(now.time());
    edtOnMan1->setText(TBizOperator::LoginName());
    edtOnNote1->clear();
    showPage(OnPage);
    edtOnMan1->setFocus();
}

bool TRunEditFrm::OkOnClick()
{
    TRunOnData data;
    // The run is posted for the equipment that is currently open, not one taken from the panel.
    data.AssetId = m_runs->AssetId();
    data.OnTime = chosen(dtpOnDate1, tmeOnTime1);
    data.OnMan = edtOnMan1->text().trimmed();
    data.OnNote = edtOnNote1->text().trimmed();
    data.OnBillman = TBizOperator::LoginName();
    data.OnBillTime = QDateTime::currentDateTime();
    // Any result other than Done reloads the runs and returns to the grid, which also discards
    // what was typed in the panel.
    if (m_runs->PowerOn(data) != TRunResult::Done) {
        // Another workstation switched it on: what it recorded is shown.
        reload();
        return false;
    }
    showPage(GridPage);
    return true;
}

void TRunEditFrm::PowerOffClick()
{
    // Without an open run there is nothing to switch off, so the panel stays hidden.
    if (!m_runs->LocateOpenRun())
        return;
    // After LocateOpenRun, Current() is the open run; its power-on details fill the read-only part
    // of the panel.
    const TRunOffData run = m_runs->Current();
    edtOnTimeShown1->setText(stamp(run.OnTime));
    edtOnManShown1->setText(run.OnMan);
    edtOnNoteShown1->setText(run.OnNote);
    edtOnBillman1->setText(run.OnBillman);
    edtOnBillTime1->setText(stamp(run.OnBillTime));
    const QDateTime now = QDateTime::currentDateTime();
    dtpOffDate1->SetAsDate(now.date());
    tmeOffTime1->setTime(now.time());
    edtOffMan1->setText(TBizOperator::LoginName());
    edtOffNote1->clear();
    showPage(OffPage);
    edtOffMan1->setFocus();
}

bool TRunEditFrm::OkOffClick()
{
    // The open run is looked up again because it may have been closed since the panel opened; if
    // it is gone, the grid is reloaded.
    if (!m_runs->LocateOpenRun()) {
        reload();
        return false;
    }
    // Starting from Current() keeps the run's power-on fields; only the power-off fields are
    // overwritten.
    TRunOffData data = m_runs->Current();
    data.OffTime = chosen(dtpOffDate1, tmeOffTime1);
    data.OffMan = edtOffMan1->text().trimmed();
    data.OffNote = edtOffNote1->text().trimmed();
    data.OffBillman = TBizOperator::LoginName();
    data.OffBillTime = QDateTime::currentDateTime();
    switch (m_runs->PowerOff(data)) {
    case TRunResult::Done: break;
    case TRunResult::Refused: return false; // the times can be mended in the panel
    case TRunResult::Stale:
        reload(); // switched off elsewhere: its power-off is shown
        return false;
    }
    showPage(GridPage);
    return true;
}

void TRunEditFrm::CancelClick()
{
    showPage(GridPage);
}

void TRunEditFrm::OpenClick()
{
    const TMain *main = TMain::Instance();
    if (!main || !main->PickAsset)
        return;
    // Only a positive id changes the equipment; cancelling the picker leaves the current one in
    // place.
    if (const int id = main->PickAsset(this); id > 0)
        SetAssetId(id);
}

void TRunEditFrm::StepClick(int direction)
{
    // A non-positive id or the same id, for example at either end of the order, leaves the window
    // unchanged.
    if (const int id = TRunSet::StepAsset(AssetId(), direction); id > 0 && id != AssetId())
        SetAssetId(id);
}

void TRunEditFrm::PrintClick()
{
    // The equipment and its runs are printed together as one bill, titled with the window's
    // caption.
    PrintWithDataSets({m_asset->DataSet(), m_runs->DataSet()}, Runs::ReportGroup, TReportKind::Bill,
                      windowTitle());
}
