/*
 * Runs the list of accessories across all equipment: a criteria panel over a result grid, with
 * commands to add, change, delete, print and count. Criteria are edited in m_where, and every
 * action first posts the pending edits there, so text still being typed takes part. The "..."
 * pickers write both the name and the code of their choice through setCriterion. Changes go
 * through the accessory editor with a save callback into m_list, and the saved row is then reread
 * so the grid shows its equipment columns.
 */
#include "AccessoryListFrm.h"

#include "AccessoryEditorFrm.h"
#include "Asset.h"
#include "AssetPickerFrm.h"
#include "Assets.h"
#include "Attachments.h"
#include "ClassTrees.h"
#include "DataLink.h"
#include "Layout.h"
#include "PickCombos.h"
#include "PrintChooserFrm.h"
#include "TreeFrm.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzEdit.h"

#include <QAction>
#include <QPushButton>

namespace {
using S = QString;
}

std::function<void(const TAccessoriesWhere &, QWidget *)> &TAccessoryListFrm::StatHook()
{
    // There is one hook for the whole program, shared by every list window. It stays empty until
    // the application assigns it.
    static std::function<void(const TAccessoriesWhere &, QWidget *)> hook;
    return hook;
}

TAccessoryListFrm::TAccessoryListFrm(QWidget *parent)
    : TAttachmentFrm(parent)
    , m_where(new TAccessoriesWhere(this))
    , m_list(new TAssetAcsList(this))
{
    setObjectName(QStringLiteral("AccessoryListFrm"));
    setWindowTitle(QStringLiteral("设备附件"));
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"),
                      [this] { Attempt([this] { return AddClick(); }); });
    btnChange1 = Command("btnChange1", QStringLiteral("修改"),
                         [this] { Attempt([this] { return ChangeClick(); }); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"),
                         [this] { Attempt([this] { return DeleteClick(); }); });
    ToolBar1->addSeparator();
    btnStat1 = Command("btnStat1", QStringLiteral("统计"), [this] {
        Attempt([this] {
            StatClick();
            return true;
        });
    });
    // The hook is checked once, when the window is built, so a hook installed later does not show
    // the button in a window that is already open.
    btnStat1->setVisible(bool(StatHook()));
    btnPrint1 = Command("btnPrint1", QStringLiteral("打印"), [this] { PrintClick(); });
    ToolBar1->addSeparator();
    btnExit1 = Command("btnExit1", QStringLiteral("返回"), [this] { close(); });
    btnQuery1 = Layouting::pushButton(QStringLiteral("查询"), "btnQuery1");
    btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    connect(btnQuery1, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });

    // A picked criterion shows the name it was picked by; only its "..." changes it.
    auto picked = [this](const char *button, void (TAccessoryListFrm::*pick)()) {
        // The edit is read-only and bound to the criterion field. Only the ellipsis button calls
        // the picker, which changes the field through setCriterion.
        return [this, button, pick](TField *field) -> QWidget * {
            auto *edit = new TdzEdit;
            edit->setObjectName(QStringLiteral("edt") + field->FieldName());
            edit->setReadOnly(true);
            TFieldLink::Bind(edit, field);
            QPushButton *b = Layouting::ellipsisButton(button);
            connect(b, &QPushButton::clicked, this, [this, pick] { (this->*pick)(); });
            return Layouting::withButton(edit, b);
        };
    };
    QHash<QString, TControlFactory> controls;
    controls.insert(S("ClassA"), [](TField *field) -> QWidget * {
        auto *combo = new TdzComboBox;
        combo->setObjectName(QStringLiteral("edtClassA"));
        FillKeyValueList(combo, Attachments::AccessoryClassPickList);
        TFieldLink::Bind(combo, field);
        return combo;
    });
    controls.insert(S("AssetClass"), picked("btnPickCatalog1", &TAccessoryListFrm::PickCatalog));
    controls.insert(S("AssetDept"), picked("btnPickDept1", &TAccessoryListFrm::PickDepartment));
    controls.insert(S("AssetCode"), [this](TField *field) -> QWidget * {
        auto *edit = new TdzEdit;
        edit->setObjectName(QStringLiteral("edtAssetCode"));
        edit->setMaxLength(50);
        TFieldLink::Bind(edit, field);
        QPushButton *b = Layouting::ellipsisButton("btnPickAsset1");
        connect(b, &QPushButton::clicked, this, [this] { PickAsset(); });
        return Layouting::withButton(edit, b);
    });
    // Each criterion without an entry in controls gets the panel's default control. AssetCataCode
    // and AssetDeptCode have no control and are set only by the pickers.
    SetList(
        CriteriaPanel(m_where, Attachments::AccessoryCriteria(), {btnQuery1, btnReset1}, controls),
        m_list->Set()->DataSet(), Attachments::AccessoryListLayout);
    // Single selection keeps change and delete tied to the one current row.
    Grid1->SetMultiSelect(false);
    Grid1->SetIndicator(true);
    GridMenuItem(QStringLiteral("修改"), true,
                 [this] { Attempt([this] { return ChangeClick(); }); });
    GridMenuItem(QStringLiteral("删除"), false,
                 [this] { Attempt([this] { return DeleteClick(); }); });
    // The list is filled as the window opens, with the criteria as they start out.
    QueryClick();
    resize(1000, 600);
}

TAccessoryListFrm::~TAccessoryListFrm() = default;

TAccessoriesSet *TAccessoryListFrm::Set() const
{
    return m_list->Accessories();
}

int TAccessoryListFrm::QueryClick()
{
    // Posting first lets a criterion that is still being typed take part in the query.
    m_where->PostEdits();
    return Set()->Query(*m_where);
}

void TAccessoryListFrm::ResetClick()
{
    // The cleared criteria are pulled back into the controls before the query runs, so the panel
    // shows what is being queried.
    m_where->Clear();
    TFieldLink::PullAll(this);
    QueryClick();
}

void TAccessoryListFrm::PrintClick()
{
    m_where->PostEdits();
    // The criteria data set goes to the report along with the rows, so the printout can state what
    // was selected.
    PrintWithDataSets({Set()->DataSet(), m_where->DataSet()}, Attachments::AccessoryReportGroup,
                      TReportKind::List, windowTitle());
}

void TAccessoryListFrm::setCriterion(const char *name, const QVariant &value)
{
    m_where->PostEdits();
    TDataSet *ds = m_where->DataSet();
    // The criteria data set is put into edit mode only when it is browsing, so a row already being
    // edited is not reset.
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    m_where->FieldByName(QLatin1String(name))->SetValue(value);
    // Pulling refreshes every bound control, so the read-only picked criteria show their new
    // names.
    TFieldLink::PullAll(this);
}

void TAccessoryListFrm::PickCatalog()
{
    if (const std::optional<TRecord> node = TTreeFrm::Pick(EquiCatas::Tree(), this)) {
        setCriterion("AssetClass", node->AsString(S("Name")));
        setCriterion("AssetCataCode", node->AsString(S("Code")));
    }
}

void TAccessoryListFrm::PickDepartment()
{
    if (const std::optional<TRecord> dept = TTreeFrm::Pick(Departments::Tree(), this)) {
        setCriterion("AssetDept", dept->AsString(S("Name")));
        setCriterion("AssetDeptCode", dept->AsString(S("Code")));
    }
}

void TAccessoryListFrm::PickAsset()
{
    TAssetData asset;
    // The record is read only when the picker returns an id above 0, so a cancelled pick leaves
    // the criterion unchanged.
    if (const int id = TAssetPickerFrm::Pick(this); id > 0 && TAsset::Read(id, asset))
        setCriterion("AssetCode", asset.Code);
}

bool TAccessoryListFrm::edit(const TRecord &accessory)
{
    // As the accessories window saves: an empty number stays empty. The saved row shows its
    // equipment's columns as well.
    int savedId = 0;
    // false keeps empty numbers empty. savedId stays 0 unless m_list->Save succeeds, and Reread
    // runs only when the editor reports a save.
    const bool saved = TAccessoryEditorFrm::Edit(
        accessory,
        [this, &savedId](TRecord &r) {
            const bool ok = m_list->Save(r);
            savedId = ok ? r.Id() : 0;
            return ok;
        },
        this, false);
    if (saved)
        Set()->Reread(savedId);
    return saved;
}

bool TAccessoryListFrm::AddClick()
{
    // The right is checked before the picker opens, and a cancelled or empty pick (id 0 or less)
    // ends the command with false.
    TAssetAcsList::CheckAdd();
    const int assetId = TAssetPickerFrm::Pick(this);
    if (assetId <= 0)
        return false;
    TRecord blank = m_list->Blank();
    blank.SetValue(S("EqiId"), assetId);
    return edit(blank);
}

bool TAccessoryListFrm::ChangeClick()
{
    if (!m_list->HasCurrent())
        return false;
    TAssetAcsList::CheckChange();
    return edit(m_list->Current());
}

bool TAccessoryListFrm::DeleteClick()
{
    // With no current row this returns false without deleting anything.
    return m_list->HasCurrent() && m_list->Delete(m_list->Current());
}

void TAccessoryListFrm::StatClick()
{
    TBizOperator::Require(Attachments::StatisticsRight);
    m_where->PostEdits();
    // The hook is tested again because StatClick is public and can be called while the button is
    // hidden.
    if (StatHook())
        StatHook()(*m_where, this);
}
