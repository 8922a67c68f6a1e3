// The equipment register's windows: the dossier's sections of the equipment's attachments and
// rentals, and the statistics window of the equipment list.

#include "Modules.h"

#include "AssetRecordSections.h"
#include "AssetStatFrm.h"
#include "Facade.h"
#include "Prompts.h"
#include "Rents.h"
#include "a.h"
#include "equipment/AssetListFrm.h"
#include "equipment/AssetSections.h"
#include "movements/RentEditFrm.h"

namespace {
constexpr int RentSectionLayout = 208;

// "变更" / "出租": the equipment's rentals, for an operator who may see the rentals.
TAssetSection rentSection()
{
    return AssetSections::RecordSection<TRentWhere, TRentSet>(
        {QStringLiteral("出租"), 3, RentSectionLayout, Rents::ViewRight, QStringLiteral("修改"), "btnChange1",
         [](int id) {
             auto *editor = new TRentEditFrm(TaFrm::MainWindow());
             editor->LoadRecord(id);
             editor->Show();
         },
         QStringLiteral("NewRentFor")});
}
} // namespace

void RegisterEquipment(TMain &main)
{
    Q_UNUSED(main);
    AssetSections::RegisterAttachments();
    TAssetFra::RegisterSection(rentSection());
    TAssetListFrm::StatWindow() = [](TAssetSet *assets, QWidget *parent) {
        TAssetStatFrm window(assets, parent);
        Prompts().Run(window);
    };
}
