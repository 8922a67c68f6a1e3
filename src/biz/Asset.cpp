/*
 * Wraps the equipment set's read, save, delete and print with the operator's rights checks, the
 * code-prefix rule and a delete confirmation. Each command first asks TBizOperator for the right
 * it needs. Save also clears out-of-range ids and stamps new rows before it hands the data to a
 * fresh TAssetSet. Printing goes through one process-wide hook that is empty until something
 * assigns it, and Print does nothing without it.
 */
#include "Asset.h"

#include "Globals.h"
#include "Prompts.h"
#include "Workflow.h"

bool TAsset::Read(int id, TAssetData &data)
{
    return TAssetSet().Read(id, data);
}

bool TAsset::CodeAllowed(const QString &code)
{
    const QString &prefix = CurrentCodeRight().Prefix;
    // An empty prefix lets every code through. Otherwise prefix "A1" accepts "A12" but refuses
    // "a12" and "B1".
    return prefix.isEmpty() || code.startsWith(prefix, Qt::CaseSensitive);
}

bool TAsset::Save(TAssetData &data)
{
    // An id above 0 marks a stored equipment and needs the modify right; an id of 0 or less is a
    // new one and needs the add right.
    TBizOperator::Require(data.Id > 0 ? AssetRights::Modify : AssetRights::Add);
    if (data.CataId.isValid() && data.CataId.toInt() <= 0)
        data.CataId = QVariant();
    if (data.UseDeptId.isValid() && data.UseDeptId.toInt() <= 0)
        data.UseDeptId = QVariant();
    if (!CodeAllowed(data.Code)) {
        ShowText(TPromptKind::Information, CodeRefusedMessage());
        return false;
    }
    // A new equipment is stamped with who added it and the server's clock, whatever the caller
    // brought along.
    if (data.Id <= 0) {
        data.Addman = TBizOperator::LoginName();
        data.AddTime = TBizOperator::ServerTime();
    }
    TAssetSet().Save(data);
    return true;
}

bool TAsset::Delete(int id)
{
    TBizOperator::Require(AssetRights::Delete);
    if (Prompts().Message(
            TPromptKind::Warning, Globals::AppTitle(), QStringLiteral("\r\n确定要删除记录吗?\t"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return false;
    return TAssetSet().Delete(id);
}

void TAsset::Print(int id)
{
    TBizOperator::Require(AssetRights::Print);
    TAssetSet set;
    // Restricting the set to this one id means only its row is read and handed to the hook.
    set.Where()->AssetIds = {id};
    set.Query();
    if (PrintHook())
        PrintHook()({set.DataSet()}, AssetRights::PrintReportGroup);
}

TAsset::TPrintHook &TAsset::PrintHook()
{
    // A function-local static, so every caller shares one hook; it stays empty until assigned,
    // which is why Print checks it first.
    static TPrintHook hook;
    return hook;
}

void TAsset::CanSetCatalog()
{
    TBizOperator::Require(AssetRights::CatalogSettings);
}

void TAsset::CanAdd()
{
    TBizOperator::Require(AssetRights::Add);
}

bool TAsset::CanModify(bool showMessage)
{
    if (!showMessage)
        return TBizOperator::Allowed(AssetRights::Modify);
    TBizOperator::Require(AssetRights::Modify);
    return true;
}

void TAsset::CanDelete()
{
    TBizOperator::Require(AssetRights::Delete);
}

bool TAsset::CanDesignLayout()
{
    return TBizOperator::Allowed(AssetRights::LayoutDesign);
}
