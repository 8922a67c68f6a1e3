/*
 * Shows one equipment, m_assetId, as a read-only header over a grid of its parts. SetAssetId fills
 * the header from TEquipartSet::Asset, opens the part set for the id and enables the part buttons
 * only for an id above 0. The equipment changes through the picker of TMain or through NextAsset
 * in either direction. Add, change and delete hand the set to AttachmentCommands inside Attempt.
 */
#include "EquipartEditFrm.h"

#include "AttachmentCommands.h"
#include "EquipartListFrm.h"
#include "Equiparts.h"
#include "Facade.h"
#include "Layout.h"
#include "dzDBGrids.h"
#include "dzLib.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Builds a named, read-only edit for the header.
QLineEdit *shown(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}
} // namespace

TEquipartEditFrm::TEquipartEditFrm(QWidget *parent)
    : TAttachmentFrm(parent)
    , m_set(new TEquipartSet(this))
{
    setObjectName(QStringLiteral("EquipartEditFrm"));
    setWindowTitle(QStringLiteral("设备备件"));
    btnOpen1 = Command("btnOpen1", QStringLiteral("打开"), [this] { OpenClick(); });
    btnPrior1 = Command("btnPrior1", QStringLiteral("前一个"), [this] { PriorClick(); });
    btnNext1 = Command("btnNext1", QStringLiteral("后一个"), [this] { NextClick(); });
    btnQuery1 = Command("btnQuery1", QStringLiteral("查询"), [this] { QueryClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    TMain *main = TMain::Instance();
    // "打开" is hidden without a main window or a picker; OpenClick checks both again.
    btnOpen1->setVisible(main && main->PickAsset);

    edtAssetCode = shown("edtAssetCode");
    edtAssetName = shown("edtAssetName");
    edtAssetPartno = shown("edtAssetPartno");
    edtAssetFixplace = shown("edtAssetFixplace");
    edtAssetUseDept = shown("edtAssetUseDept");
    edtAssetFunctionary = shown("edtAssetFunctionary");
    AddBtn1 = Layouting::pushButton(QStringLiteral("添加"), "AddBtn1");
    ChangeBtn1 = Layouting::pushButton(QStringLiteral("修改"), "ChangeBtn1");
    DeleteBtn1 = Layouting::pushButton(QStringLiteral("删除"), "DeleteBtn1");
    connect(AddBtn1, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(ChangeBtn1, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(DeleteBtn1, &QPushButton::clicked, this, [this] { DeleteClick(); });

    using namespace Layouting;
    SetList(Column{Form{QStringLiteral("设备编号"), edtAssetCode, QStringLiteral("设备名称"),
                        edtAssetName, QStringLiteral("型号规格"), edtAssetPartno, br,
                        QStringLiteral("安装地点"), edtAssetFixplace, QStringLiteral("使用部门"),
                        edtAssetUseDept, QStringLiteral("操作人员"), edtAssetFunctionary},
                   Row{AddBtn1, ChangeBtn1, DeleteBtn1, st}}
                .emerge(),
            m_set->DataSet(), Equiparts::EditLayout);
    // A double-click on a part row edits it, the same as "修改".
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { ChangeClick(); });
    // Shows the equipment TEquipartSet::Step returns; a result of 0 or less skips the asset lookup
    // and disables the part buttons.
    SetAssetId(TEquipartSet::Step(0, 3));
}

TEquipartEditFrm::~TEquipartEditFrm() = default;

void TEquipartEditFrm::SetAssetId(int assetId)
{
    m_assetId = assetId;
    // An id of 0 or less uses an empty record instead of a lookup.
    const TRecord asset = assetId > 0 ? TEquipartSet::Asset(assetId) : TRecord();
    const QList<std::pair<QLineEdit *, const char *>> header = {
        {edtAssetCode, "AssetCode"},       {edtAssetName, "AssetName"},
        {edtAssetPartno, "AssetPartno"},   {edtAssetFixplace, "AssetFixplace"},
        {edtAssetUseDept, "AssetUseDept"}, {edtAssetFunctionary, "AssetFunctionary"}};
    for (const auto &[edit, column] : header)
        edit->setText(asset.AsString(QLatin1String(column)));
    // The part set is opened even for an id of 0.
    m_set->Open(assetId);
    updateCommands();
}

void TEquipartEditFrm::updateCommands()
{
    for (QPushButton *b : {AddBtn1, ChangeBtn1, DeleteBtn1})
        b->setEnabled(m_assetId > 0);
}

void TEquipartEditFrm::OpenClick()
{
    TMain *main = TMain::Instance();
    if (!main || !main->PickAsset)
        return;
    // A result of 0 or less means nothing was picked, and the current equipment stays.
    if (const int id = main->PickAsset(this); id > 0)
        SetAssetId(id);
}

void TEquipartEditFrm::PriorClick()
{
    // The second argument chooses the direction: false steps back, true steps forward; a result of
    // 0 or less leaves the window on its current equipment.
    if (const int id = TEquipartSet::NextAsset(m_assetId, false); id > 0)
        SetAssetId(id);
}

void TEquipartEditFrm::NextClick()
{
    if (const int id = TEquipartSet::NextAsset(m_assetId, true); id > 0)
        SetAssetId(id);
}

void TEquipartEditFrm::QueryClick()
{
    (new TEquipartListFrm(TaFrm::MainWindow()))->Show();
}

void TEquipartEditFrm::AddClick()
{
    // Checks the equipment as well, because these slots can also be called when the buttons are
    // disabled.
    if (m_assetId > 0)
        Attempt([this] { return AttachmentCommands::AddEquipart(*m_set, m_assetId, this); });
}

void TEquipartEditFrm::ChangeClick()
{
    if (m_assetId > 0)
        Attempt([this] { return AttachmentCommands::ChangeEquipart(*m_set, this); });
}

void TEquipartEditFrm::DeleteClick()
{
    if (m_assetId > 0)
        Attempt([this] { return AttachmentCommands::DeleteEquipart(*m_set); });
}
