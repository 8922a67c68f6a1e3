#include "AssetAccessoriesFrm.h"

#include "AccessoryEditorFrm.h"
#include "AttachmentCommands.h"
#include "Attachments.h"
#include "Layout.h"
#include "OptionLabelsFrm.h"
#include "RecordBuffer.h"
#include "dzDBGrids.h"

#include <QAction>
#include <QPushButton>

TAssetAccessoriesFrm::TAssetAccessoriesFrm(int assetId, QWidget *parent)
    : TAttachmentFrm(parent)
    , m_list(new TAssetAcsList(this))
    , m_buffer(new TRecordBuffer(Attachments::Accessories(), this))
{
    setObjectName(QStringLiteral("AssetAccessoriesFrm"));
    setWindowTitle(QStringLiteral("附件"));
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnChange1 = Command("btnChange1", QStringLiteral("修改"), [this] { ChangeClick(); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    SetList(nullptr, m_list->Set()->DataSet(), Attachments::AccessoryLayout);
    GridMenuItem(QStringLiteral("删除"), false, [this] { DeleteClick(); });

    LabelBtn1 = Layouting::pushButton(QStringLiteral("标签"), "LabelBtn1");
    connect(LabelBtn1, &QPushButton::clicked, this, [this] { LabelsClick(); });
    using namespace Layouting;
    SetEditPage(Column{TAccessoryEditorFrm::Inputs(m_buffer), Row{LabelBtn1, st}}.emerge());
    SetAssetId(assetId);
    UpdateCommands();
}

TAssetAccessoriesFrm::~TAssetAccessoriesFrm() = default;

void TAssetAccessoriesFrm::SetAssetId(int assetId)
{
    m_list->Open(assetId);
}

void TAssetAccessoriesFrm::UpdateCommands()
{
    for (QAction *a : {btnAdd1, btnChange1, btnDelete1})
        a->setEnabled(!Editing());
}

void TAssetAccessoriesFrm::AddClick()
{
    TAssetAcsList::CheckAdd();
    m_buffer->Load(m_list->Blank());
    ShowEditPage(true);
}

void TAssetAccessoriesFrm::ChangeClick()
{
    TAssetAcsList::CheckChange();
    if (!m_list->HasCurrent())
        return;
    m_buffer->Load(m_list->Current());
    ShowEditPage(true);
}

bool TAssetAccessoriesFrm::SaveEdit()
{
    TRecord accessory = m_buffer->Record();
    return Attempt([&] { return m_list->Save(accessory); });
}

void TAssetAccessoriesFrm::DeleteClick()
{
    Attempt([this] { return AttachmentCommands::DeleteCurrent(*m_list); });
}

void TAssetAccessoriesFrm::LabelsClick()
{
    TOptionLabelsFrm::Execute(this);
}
