/*
 * One window serves both the installation log and the repair log, and the fixes flag given to the
 * constructor decides which. The flag picks the concrete list and criteria objects, and later
 * calls cast them back to those types, so the pairs must stay matched: TPartfixList with
 * TPartfixsWhere, and TPartrepairList with TPartrepairsWhere. Criteria typed in the panel are
 * bound to m_where, while ids come from the "..." pickers through pickCriterion. QueryClick posts
 * the panel's edits and runs the matching set's query. Add and change both go through edit(),
 * which opens the matching editor with a save callback into the list.
 */
#include "PartLogListFrm.h"

#include "Facade.h"
#include "Layout.h"
#include "PartLogs.h"
#include "PartPickFrm.h"
#include "PartfixEditFrm.h"
#include "PartrepairEditFrm.h"
#include "PrintChooserFrm.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

TPartLogListFrm::TPartLogListFrm(bool fixes, QWidget *parent)
    : TAttachmentFrm(parent), m_fixes(fixes)
{
    // The list and criteria objects must exist before anything below, because CriteriaPanel binds
    // to m_where and SetList takes the list's dataset.
    if (fixes) {
        m_list = new TPartfixList(this);
        m_where = new TPartfixsWhere(this);
    } else {
        m_list = new TPartrepairList(this);
        m_where = new TPartrepairsWhere(this);
    }
    setObjectName(fixes ? QStringLiteral("PartfixListFrm") : QStringLiteral("PartrepairListFrm"));
    setWindowTitle(fixes ? QStringLiteral("备件安装") : QStringLiteral("备件维修"));
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnChange1 = Command("btnChange1", QStringLiteral("修改"), [this] { ChangeClick(); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    btnPrint1 = Command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("返回"), [this] { close(); });
    btnQuery1 = Layouting::pushButton(QStringLiteral("查找"), "btnQuery1");
    btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    connect(btnQuery1, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });

    // The part (and the equipment) are chosen, never typed.
    const auto picked = [](const char *name) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        return edit;
    };
    edtPart1 = picked("edtPart1");
    btnPart1 = Layouting::ellipsisButton("btnPart1");
    connect(btnPart1, &QPushButton::clicked, this, [this] { pickCriterion("PartId", edtPart1, true); });
    // "功能 ▼" pops the grid's menu up; the grid comes with the list below.
    btnMenu1 = MenuButton([this]() -> QMenu * { return Grid1 ? Grid1->PopupMenuDz() : nullptr; });
    using namespace Layouting;
    QWidget *criteria = CriteriaPanel(m_where,
                                      fixes ? PartLogs::FixCriteria() : PartLogs::RepairCriteria(),
                                      {btnQuery1, btnReset1, btnMenu1});
    // The picker row always holds the part. The equipment is added only for installations, so
    // edtAsset1 and btnAsset1 stay null for repairs, and ResetClick checks for that.
    std::vector<LayoutItem> pickers{QStringLiteral("备件"), withButton(edtPart1, btnPart1)};
    if (fixes) {
        edtAsset1 = picked("edtAsset1");
        btnAsset1 = Layouting::ellipsisButton("btnAsset1");
        connect(btnAsset1, &QPushButton::clicked, this,
                [this] { pickCriterion("AssetId", edtAsset1, false); });
        // The button is enabled only when the main facade offers an asset picker, and
        // pickCriterion checks this again before calling it.
        btnAsset1->setEnabled(TMain::Instance() && TMain::Instance()->PickAsset);
        pickers.insert(pickers.end(), {QStringLiteral("设备"), withButton(edtAsset1, btnAsset1)});
    }
    pickers.push_back(st);
    auto *header = new QWidget;
    Column{criteria, Layout(Layout::RowType, std::move(pickers))}.attachTo(header);
    SetList(header, m_list->Set()->DataSet(),
            fixes ? PartLogs::FixListLayout : PartLogs::RepairListLayout);
    GridMenuItem(QStringLiteral("修改"), true, [this] { ChangeClick(); });
    GridMenuItem(QStringLiteral("删除"), false, [this] { DeleteClick(); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { ChangeClick(); });
    // Installations first list what was fitted from the current moment on, not through the
    // criteria, while repairs run the criteria query as it stands.
    if (fixes)
        static_cast<TPartfixsSet *>(m_list->Set())->QueryFittedSince(QDateTime::currentDateTime());
    else
        QueryClick();
}

TPartLogListFrm::~TPartLogListFrm() = default;

// Takes the id of the picked part record or the id returned by the main asset picker. It writes
// that id into the named criteria field and shows the record's Code, read by id from parts or
// equipments.
void TPartLogListFrm::pickCriterion(const char *idField, QLineEdit *shown, bool part)
{
    int id = 0;
    if (part) {
        if (const std::optional<TRecord> p = TPartPickFrm::Pick(this))
            id = p->Id();
    } else if (TMain *main = TMain::Instance(); main && main->PickAsset) {
        id = main->PickAsset(this);
    }
    // A cancelled pick, or no asset picker at all, leaves id at 0, and then the criteria and the
    // shown code stay as they were.
    if (id <= 0)
        return;
    // Pending edits in the criteria panel are posted first, so the id is written on top of them.
    m_where->PostEdits();
    m_where->FieldByName(QLatin1String(idField))->SetValue(id);
    shown->setText(TDatabase::Instance()
                       .Scalar(part ? QStringLiteral("select Code from parts where Id=:Id")
                                    : QStringLiteral("select Code from equipments where Id=:Id"),
                               {DBParam(QStringLiteral("Id"), id)})
                       .toString());
}

// Returns whatever the concrete set's Query returns for the matching criteria type.
int TPartLogListFrm::QueryClick()
{
    m_where->PostEdits();
    if (m_fixes)
        return static_cast<TPartfixsSet *>(m_list->Set())->Query(*static_cast<TPartfixsWhere *>(m_where));
    return static_cast<TPartrepairsSet *>(m_list->Set())->Query(*static_cast<TPartrepairsWhere *>(m_where));
}

// Clears the criteria and the shown codes without querying again, so the grid keeps its rows until
// the next search.
void TPartLogListFrm::ResetClick()
{
    m_where->Clear();
    edtPart1->clear();
    if (edtAsset1)
        edtAsset1->clear();
}

// Installations are saved through SaveFix, repairs through the list's generic Save. The editor's
// result is returned to Attempt.
bool TPartLogListFrm::edit(const TRecord &record)
{
    if (m_fixes)
        return TPartfixEditFrm::Edit(
            record, [this](TRecord &r) { return static_cast<TPartfixList *>(m_list)->SaveFix(r); },
            this);
    return TPartrepairEditFrm::Edit(record, [this](TRecord &r) { return m_list->Save(r); }, this);
}

// Adding calls CheckSave(true) and changing calls CheckSave(false), each inside Attempt before any
// editor opens. A blank installation gets no equipment, the current moment and a quantity of 1,
// while a blank repair gets the current moment as its date.
void TPartLogListFrm::AddClick()
{
    Attempt([this] {
        m_list->CheckSave(true);
        TRecord blank = m_list->Blank();
        if (m_fixes) {
            blank.SetValue(QStringLiteral("EqiId"), QVariant());
            blank.SetValue(QStringLiteral("Fixtime"), QDateTime::currentDateTime());
            blank.SetValue(QStringLiteral("FixQty"), 1);
        } else {
            blank.SetValue(QStringLiteral("RepairDate"), QDateTime::currentDateTime());
        }
        return edit(blank);
    });
}

void TPartLogListFrm::ChangeClick()
{
    // Without a current row, nothing happens and no Attempt is made.
    if (!m_list->HasCurrent())
        return;
    Attempt([this] {
        m_list->CheckSave(false);
        return edit(m_list->Current());
    });
}

void TPartLogListFrm::DeleteClick()
{
    if (m_list->HasCurrent())
        Attempt([this] { return m_list->Delete(m_list->Current()); });
}

void TPartLogListFrm::PrintClick()
{
    // The report receives both the listed rows and the criteria dataset. Installations use their
    // report group, while repairs pass 0.
    PrintWithDataSets({m_list->Set()->DataSet(), m_where->DataSet()},
                      m_fixes ? PartLogs::FixReportGroup : 0, TReportKind::List, windowTitle());
}
