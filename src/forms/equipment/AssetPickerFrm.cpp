/*
 * Builds the equipment picker over a new TAssetSet, which the base queries through the given
 * callback, and offers a modal Pick that answers the chosen equipment's id.
 */
#include "AssetPickerFrm.h"

#include "Assets.h"
#include "Prompts.h"

TAssetPickerFrm::TAssetPickerFrm(QWidget *parent)
    : TRecordPickerFrm(QStringLiteral("请选择设备"), new TAssetSet,
                       [](TQuerySet &set) { static_cast<TAssetSet &>(set).Query(); }, Layout, parent)
{
    setObjectName(QStringLiteral("AssetPickerFrm"));
}

TAssetSet *TAssetPickerFrm::Assets() const
{
    return static_cast<TAssetSet *>(Set());
}

int TAssetPickerFrm::Pick(QWidget *parent, int selectedId)
{
    TAssetPickerFrm picker(parent);
    picker.SelectId(selectedId);
    // Any result other than Accepted answers 0.
    if (Prompts().Run(picker) != QDialog::Accepted)
        return 0;
    return picker.SelectedId();
}
