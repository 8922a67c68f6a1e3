// The store's views of the parts the repair orders used: the consumption detail and the
// consumption statistics, and the part and equipment pickers of the lists' criteria.

#include "Modules.h"

#include "Database.h"
#include "Facade.h"
#include "PeriodStatFrm.h"
#include "RecordListFrm.h"
#include "RepairStat.h"
#include "a.h"
#include "parts/PartusetailFrm.h"

namespace {
// A picker of a list's criterion that answers the chosen record's id and shows its code.
TRecordListFrm::TPick idPicker(std::function<int(QWidget *)> TMain::*slot, const char *codeOf)
{
    const QString sql = QLatin1String(codeOf);
    return [slot, sql](QWidget *parent) -> std::optional<std::pair<QVariant, QString>> {
        TMain *main = TMain::Instance();
        const int id = main && main->*slot ? (main->*slot)(parent) : 0;
        if (id <= 0)
            return std::nullopt;
        return std::pair{QVariant(id),
                         TDatabase::Instance().Scalar(sql, {DBParam(QStringLiteral("Id"), id)}).toString()};
    };
}
} // namespace

void RegisterConsumption(TMain &main)
{
    if (main.PickPart)
        TRecordListFrm::RegisterPicker(QStringLiteral("part"),
                                       idPicker(&TMain::PickPart, "select Code from parts where Id=:Id"));
    if (main.PickAsset)
        TRecordListFrm::RegisterPicker(QStringLiteral("equipment"),
                                       idPicker(&TMain::PickAsset, "select Code from equipments where Id=:Id"));

    main.Register(QStringLiteral("OpenPartusetail"),
                  [] { (new TPartusetailFrm(TaFrm::MainWindow()))->Show(); });
    main.Register(QStringLiteral("OpenPartuseStat"), [] {
        TPeriodStatFrm::TSettings settings;
        settings.caption = QStringLiteral("备件消耗统计");
        settings.objectName = QStringLiteral("PartuseStatFrm");
        // Only the quantity is offered: the content stays on "数量".
        settings.contents = {QStringLiteral("数量"), QStringLiteral("资金(元)"), QStringLiteral("资金和数量(元次)")};
        settings.contentFixed = true;
        settings.layoutBase = RepairStat::PartStatLayout;
        (new TPeriodStatFrm(new TRepairPartStat, settings, TaFrm::MainWindow()))->Show();
    });
}
