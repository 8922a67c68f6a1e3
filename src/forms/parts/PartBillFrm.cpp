/*
 * One editor for four kinds of parts bill, chosen by PartBills::TKind. The kind's descriptor
 * supplies the workflow, line layout, captions, columns and whether the bill moves stock or is
 * priced. The constructor builds a header bound to buffer fields, reorders the toolbar, and routes
 * "取消" and "审核" through confirming handlers before the base class's CancelClick and AuditClick.
 * Lines arrive through PickLines, which uses either a part picker or a line picker depending on
 * the kind, and both check for duplicates through AcceptLine. The find list is created on first
 * use and linked back so it can show bills in this window.
 */
#include "PartBillFrm.h"

#include "DataLink.h"
#include "Globals.h"
#include "Layout.h"
#include "PartBillListFrm.h"
#include "PartLinePickFrm.h"
#include "PartPickFrm.h"
#include "PickCombos.h"
#include "Prompts.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzLib.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

using PartBills::TKindDesc;

TPartBillFrm::TPartBillFrm(PartBills::TKind kind, QWidget *parent)
    : TBillEditFrm(PartBills::Kind(kind).workflow, PartBills::Kind(kind).linesLayout,
                   PartBills::Kind(kind).priced ? QStringList{QStringLiteral("Fund")} : QStringList{},
                   parent),
      m_kind(kind)
{
    const TKindDesc &k = PartBills::Kind(kind);
    // names is indexed by kind, so kind must be one of the four values, in this order.
    static const char *const names[] = {"PartappBillFrm", "PartinBillFrm", "PartuseBillFrm",
                                        "PartoutBillFrm"};
    setObjectName(QLatin1String(names[kind]));
    setWindowTitle(k.caption);
    TRecordBuffer *b = Buffer();
    auto f = [b](const QString &name) { return b->FieldByName(name); };
    for (const char *shown : {"Billman", "BillTime", "Checkman", "CheckTime"})
        f(QLatin1String(shown))->SetReadOnly(true);

    lblTitle1 = new QLabel(k.title);
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont big = lblTitle1->font();
    // The title is drawn 6 points larger than the label's default font, in bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle1->setFont(big);
    lblCode1 = new QLabel(QStringLiteral("NO."));
    lblCode1->setObjectName(QStringLiteral("lblCode1"));

    dtpDate1 = new TdzDateTimePicker;
    dtpDate1->setObjectName(QStringLiteral("dtpDate1"));
    dtpDate1->SetShowCheckbox(false);
    TFieldLink::Bind(dtpDate1, f(k.dateColumn));
    cbbHandman1 = new TdzComboBox;
    cbbHandman1->setObjectName(QStringLiteral("cbbHandman1"));
    FillKeyValueList(cbbHandman1, PartBills::HandmanList);
    TFieldLink::Bind(cbbHandman1, f(QStringLiteral("Handman")));

    using namespace Layouting;
    std::vector<LayoutItem> header{field(f(k.numberColumn)), field(QStringLiteral("日期"), dtpDate1)};
    // Kinds that move stock add the type and direction boxes before the first row break; other
    // kinds break right after the date.
    if (k.movesStock) {
        cbbType1 = new TdzComboBox;
        cbbType1->setObjectName(QStringLiteral("cbbType1"));
        FillKeyValueList(cbbType1, k.typeList);
        TFieldLink::Bind(cbbType1, f(k.typeColumn));
        cbbInout1 = new TdzComboBox;
        cbbInout1->setObjectName(QStringLiteral("cbbInout1"));
        FillStockDirection(cbbInout1);
        TFieldLink::Bind(cbbInout1, f(QStringLiteral("Inout")));
        header.insert(header.end(), {field(QStringLiteral("类别"), cbbType1), br,
                                     field(QStringLiteral("方向"), cbbInout1)});
    } else {
        header.push_back(br);
    }
    auto *notes = new TdzEdit(etFree);
    notes->setObjectName(QStringLiteral("edtNotes"));
    TFieldLink::Bind(notes, f(QStringLiteral("Notes")));
    // The notes field spans 5 columns when the header carries the stock boxes and 3 otherwise,
    // matching the header's width.
    header.insert(header.end(),
                  {field(QStringLiteral("经手人"), cbbHandman1), br,
                   span(k.movesStock ? 5 : 3, field(QStringLiteral("备注"), notes)), br,
                   field(f(QStringLiteral("Billman"))), field(f(QStringLiteral("BillTime"))), br,
                   field(f(QStringLiteral("Checkman"))), field(f(QStringLiteral("CheckTime")))});
    Column{
        Row{st, lblTitle1, st},
        Row{st, lblCode1},
        Form(std::move(header)),
        stretch(1, LinesArea()),
    }
        .attachTo(Inputs());

    // The part's columns are shown, never typed; the amount follows quantity and price.
    for (const char *column : {"PartCode", "PartName", "PartNo", "PartFactory", "PartBrand",
                               "PartUnitx", "PartS7", "PartS8", "Appcode", "Usecode", "Fund"})
        if (LinesGrid()->ColumnOfField(QLatin1String(column)) >= 0)
            LinesGrid()->SetColumnFocusable(QLatin1String(column), false);

    btnNew1->setText(QStringLiteral("新建"));
    btnPrior1->setText(QStringLiteral("前一单"));
    btnNext1->setText(QStringLiteral("后一单"));
    btnOk1->setText(QStringLiteral("保存"));
    btnAddLine1->setText(QStringLiteral("添加"));
    btnDeleteLine1->setText(QStringLiteral("删除"));
    btnFind1 = AddCommand(QStringLiteral("查找"), "btnFind1", [this] { FindClick(); }, CmdNew);
    btnExit1 = AddCommand(k.exitCaption, "btnExit1", [this] { close(); }, CmdAlways);
    // The bill's toolbar in its own order; the other commands keep their places.
    QToolBar *bar = ToolBar();
    // Clearing the toolbar removes only its buttons; the actions stay attached to this window and
    // are added back in the bill's order.
    bar->clear();
    for (QAction *a : {btnNew1, btnDelete1, btnFind1, btnPrior1, btnNext1, btnPrint1})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction *a : {btnOk1, btnCancel1, btnAudit1})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(btnExit1);
    // "取消" asks first; so does the audit of an outbound bill that takes more than the store holds.
    disconnect(btnCancel1, &QAction::triggered, nullptr, nullptr);
    connect(btnCancel1, &QAction::triggered, this, [this] { cancelClick(); });
    disconnect(btnAudit1, &QAction::triggered, nullptr, nullptr);
    connect(btnAudit1, &QAction::triggered, this, [this] { auditClick(); });

    // The number label is refreshed after the data is reset and after each state change;
    // showNumber shows only "NO." while the data set is inactive or empty.
    connect(b->DataSet(), &TDataSet::DataReset, this, [this] { showNumber(); });
    connect(b->DataSet(), &TDataSet::StateChanged, this, [this] { showNumber(); });
    SetMode(Mode());
    resize(1000, 640);
}

TPartBillFrm::~TPartBillFrm() = default;

bool TPartBillFrm::CommandEnabled(TCommand command, TMode mode) const
{
    // Stepping and printing start from a stored bill.
    if (command == CmdPrior || command == CmdNext || command == CmdPrint)
        return mode == Saved || mode == Audited;
    return TBillEditFrm::CommandEnabled(command, mode);
}

void TPartBillFrm::showNumber()
{
    const TDataSet *ds = Buffer()->DataSet();
    const QString code = ds->Active() && ds->RecordCount() > 0
                             ? Buffer()->FieldByName(QStringLiteral("Code"))->AsString()
                             : QString();
    lblCode1->setText(QStringLiteral("NO.%1").arg(code));
}

void TPartBillFrm::ShowLast()
{
    LoadRecord(Workflow().Navigate(0, 3));
}

void TPartBillFrm::ShowBill(int id)
{
    LoadRecord(id);
    // Inside an MDI area the bill's subwindow is activated; as a separate window it is raised
    // instead.
    if (QMdiSubWindow *sub = SubWindow()) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        raise();
        activateWindow();
    }
}

void TPartBillFrm::FindClick()
{
    // The list window is created on the first "查找" and reused afterwards, linked back to this bill
    // window.
    if (!m_list) {
        m_list = new TPartBillListFrm(m_kind, false, TaFrm::MainWindow());
        m_list->SetBillWindow(this);
        m_list->Show();
    }
    m_list->ShowUnaudited();
    if (QMdiSubWindow *sub = m_list->SubWindow()) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
}

void TPartBillFrm::cancelClick()
{
    // Only Ok goes on to cancel; Ok is also the default button.
    if (Prompts().Message(TPromptKind::Question, Globals::AppTitle(),
                          PartBills::Kind(m_kind).cancelQuestion,
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    CancelClick();
}

void TPartBillFrm::auditClick()
{
    // Stock may go below zero, but not unasked.
    if (m_kind == PartBills::Out && Mode() == Saved
        && !PartBills::ConfirmShortages(TDatabase::Instance(), CurrentId()))
        return;
    AuditClick();
}

bool TPartBillFrm::PrepareNew(TRecord &record)
{
    PartBills::FillNew(m_kind, record);
    return true;
}

bool TPartBillFrm::AcceptLine(const TRecord &line)
{
    // A line already in the bill is refused with a message, and nothing is added.
    if (PartBills::HasLine(m_kind, Lines()->Records(), line)) {
        ShowInfo(PartBills::DuplicateLineRefusal());
        return false;
    }
    return true;
}

QList<TRecord> TPartBillFrm::PickLines()
{
    // The picker asks this window about every line it would hand over (and stays open on a
    // refusal); a line it handed over unasked is checked here.
    bool accepted = false;
    const auto accept = [this, &accepted](const TRecord &line) {
        accepted = AcceptLine(line);
        return accepted;
    };
    TRecord line;
    // Kinds without a source pick a part and turn it into a line; kinds with a source pick an
    // existing line through the line picker.
    if (!PartBills::Kind(m_kind).source) {
        const std::optional<TRecord> part = TPartPickFrm::Pick(
            this, 0, [this, &accept](const TRecord &picked) {
                return accept(PartBills::LineFromPart(m_kind, picked));
            });
        // A cancelled pick, or a part without a positive Id, adds nothing.
        if (!part || part->Id() <= 0)
            return {};
        line = PartBills::LineFromPart(m_kind, *part);
    } else {
        TPartLinePickFrm picker(m_kind, this);
        picker.OnPick = accept;
        if (Prompts().Run(picker) != QDialog::Accepted)
            return {};
        line = picker.Line();
        if (line.AsInteger(QStringLiteral("PartId")) <= 0)
            return {};
    }
    // If the picker never asked, accepted is still false and the line is checked here; if it asked
    // and got true, the check is skipped.
    if (!accepted && !AcceptLine(line))
        return {};
    // Each pick adds at most one line.
    return {line};
}
