// The equipment register's windows: the dossier's sections of the equipment's attachments and
// rentals, and the statistics window of the equipment list.

#include "Modules.h"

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
    return AssetSections::GridSection(
        QStringLiteral("变更"), QStringLiteral("出租"), 3, RentSectionLayout,
        [](QObject *owner) -> QObject * { return new TRentSet(owner); },
        [](QObject *rows, int assetId) {
            auto *set = static_cast<TRentSet *>(rows);
            if (assetId > 0 && TBizOperator::Allowed(Rents::ViewRight)) {
                TRentWhere where;
                if (where.DataSet()->State() == TDataSetState::Browse)
                    where.DataSet()->Edit();
                where.FieldByName(QStringLiteral("AssetId"))->SetValue(assetId);
                set->Query(where);
            } else if (set->DataSet()->Active()) {
                set->DataSet()->Close();
            }
            return set->DataSet();
        },
        {{QStringLiteral("修改"), "btnChange1",
          [](TAssetSectionView &view) {
              TBizOperator::Require(Rents::ViewRight);
              TDataSet *ds = static_cast<TRentSet *>(view.Rows())->DataSet();
              if (!ds->Active() || ds->IsEmpty())
                  return;
              auto *editor = new TRentEditFrm(TaFrm::MainWindow());
              editor->LoadRecord(ds->FieldByName(QStringLiteral("Id"))->AsInteger());
              editor->Show();
          }},
         {QStringLiteral("添加"), "btnAdd1", [](TAssetSectionView &view) {
              if (TMain *main = TMain::Instance(); main && view.Asset().Id > 0)
                  main->NewFor(QStringLiteral("NewRentFor"), view.Asset().Id);
          }}});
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
