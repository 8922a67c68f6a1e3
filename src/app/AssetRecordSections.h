#pragma once
// A dossier section of the equipment's records in one module of "变更" (its transfers, state
// changes, rentals or discards): the equipment's rows for an operator who may see the module's
// records, a command that opens the focused record in the module's editor, and "添加" that starts
// the module's new record for the equipment through the facade.

#include "Facade.h"
#include "Workflow.h"
#include "equipment/AssetSections.h"

#include <QString>
#include <functional>

namespace AssetSections {

struct TRecordSection
{
    QString caption;             // "调拨"
    int order = 0;               // place among the tab's sections
    int layoutId = 0;
    int viewRight = 0;
    QString openCaption;         // "打开" or "修改"
    const char *openName;        // its button's object name
    std::function<void(int id)> open;
    QString newFor;              // the facade's operation: "NewMoveFor"
};

template<class TWhere, class TSet> TAssetSection RecordSection(const TRecordSection &s)
{
    return GridSection(
        QStringLiteral("变更"), s.caption, s.order, s.layoutId,
        [](QObject *owner) -> QObject * { return new TSet(owner); },
        [right = s.viewRight](QObject *rows, int assetId) {
            auto *set = static_cast<TSet *>(rows);
            if (assetId > 0 && TBizOperator::Allowed(right)) {
                TWhere where;
                if (where.DataSet()->State() == TDataSetState::Browse)
                    where.DataSet()->Edit();
                where.FieldByName(QStringLiteral("AssetId"))->SetValue(assetId);
                set->Query(where);
            } else if (set->DataSet()->Active()) {
                set->DataSet()->Close();
            }
            return set->DataSet();
        },
        {{s.openCaption, s.openName,
          [right = s.viewRight, open = s.open](TAssetSectionView &view) {
              TBizOperator::Require(right);
              TDataSet *ds = static_cast<TSet *>(view.Rows())->DataSet();
              if (ds->Active() && !ds->IsEmpty())
                  open(ds->FieldByName(QStringLiteral("Id"))->AsInteger());
          }},
         {QStringLiteral("添加"), "btnAdd1", [newFor = s.newFor](TAssetSectionView &view) {
              if (TMain *main = TMain::Instance(); main && view.Asset().Id > 0)
                  main->NewFor(newFor, view.Asset().Id);
          }}});
}

} // namespace AssetSections
