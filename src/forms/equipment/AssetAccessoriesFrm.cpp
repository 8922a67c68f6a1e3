#include "AssetAccessoriesFrm.h"

#include "AccessoryEditorFrm.h"
#include "Attachments.h"
#include "Layout.h"
#include "OptionLabelsFrm.h"

#include <QPushButton>

// Shows one equipment's accessories. The base window owns the list, and its edit page is the
// shared accessory inputs plus a "标签" button. The add and change checks go to the accessory list's
// rights.
TAssetAccessoriesFrm::TAssetAccessoriesFrm(int assetId, QWidget *parent)
    : TAssetRecordsFrm(new TAssetAcsList, Attachments::AccessoryLayout, parent)
{
    // The list is created without a parent and handed to the base window. findChild then finds it
    // among this window's children to keep a typed pointer to it.
    m_list = findChild<TAssetAcsList *>();
    setObjectName(QStringLiteral("AssetAccessoriesFrm"));
    setWindowTitle(QStringLiteral("附件"));
    LabelBtn1 = Layouting::pushButton(QStringLiteral("标签"), "LabelBtn1");
    connect(LabelBtn1, &QPushButton::clicked, this, [this] { LabelsClick(); });
    using namespace Layouting;
    SetEditPage(Column{TAccessoryEditorFrm::Inputs(Buffer()), Row{LabelBtn1, st}}.emerge());
    // The equipment is set last, after the edit page is in place.
    SetAssetId(assetId);
}

void TAssetAccessoriesFrm::CheckAdd()
{
    TAssetAcsList::CheckAdd();
}

void TAssetAccessoriesFrm::CheckChange()
{
    TAssetAcsList::CheckChange();
}

void TAssetAccessoriesFrm::LabelsClick()
{
    TOptionLabelsFrm::Execute(this);
}
