#include "Modules.h"

#include "CodeRights.h"
#include "Commands.h"
#include "Company.h"
#include "Facade.h"
#include "KeyValue.h"
#include "Options.h"
#include "PickCombos.h"
#include "dzLib.h"
#include "Prompts.h"
#include "Rights.h"
#include "a.h"
#include "dzProj.h"
#include "FieldLabels.h"
#include "equipment/OptionLabelsFrm.h"
#include "system/CodeRightEditorFrm.h"
#include "system/CompanyInfoFrm.h"
#include "system/ListItemEditFrm.h"
#include "system/LoginFrm.h"
#include "system/OperatorsFrm.h"
#include "system/OptionEditorFrm.h"
#include "system/PasswordChangerFrm.h"
#include "system/PickListFrm.h"
#include "ClassTrees.h"
#include "equipment/RefListFrm.h"
#include "equipment/TreeFrm.h"
#include "equipment/AssetEditFrm.h"
#include "equipment/AssetListFrm.h"
#include "equipment/LogsViewFrm.h"
#include "AssetReminders.h"
#include "equipment/AssetPickerFrm.h"
#include "movements/RentEditFrm.h"
#include "movements/RentListFrm.h"
#include "Rents.h"
#include "Parts.h"
#include "parts/PartEditFrm.h"
#include "parts/PartListFrm.h"
#include "parts/PartPickFrm.h"
#include "Tools.h"
#include "AcsStatFrm.h"
#include "Asset.h"
#include "PrintChooserFrm.h"
#include "DesktopHints.h"
#include "desktop/DesktopFrm.h"
#include "equipment/AccessoryListFrm.h"
#include "equipment/AssetAccessoriesFrm.h"
#include "equipment/AssetDocumentsFrm.h"
#include "equipment/AssetEventsFrm.h"
#include "equipment/AssetPhotosFrm.h"
#include "equipment/EquipartEditFrm.h"
#include "equipment/EquipartListFrm.h"
#include "Attachments.h"

namespace {
dzProj::TOperator &op()
{
    return dzProj::CurrentOperator();
}

// Operators, login, rights and the data restrictions.
void registerOperators(TMain &main)
{
    main.LoginDialog = [](QWidget *parent) {
        if (!TLoginFrm::Execute(parent))
            return false;
        PrepareCodeRight(op());
        return true;
    };

    // The facade checks each command's right from the command table before these run.
    main.Register(QLatin1String(Commands::OpenOperators), [] {
        TOperatorsFrm window(TaFrm::MainWindow());
        Prompts().Run(window);
    });
    main.Register(QLatin1String(Commands::OpenCodeRights), [] {
        TCodeRightEditorFrm window(TaFrm::MainWindow());
        Prompts().Run(window);
    });
    main.Register(QLatin1String(Commands::ChangePassword),
                  [] { TPasswordChangerFrm::Execute(TaFrm::MainWindow()); });
}

QString pickListCaption(int listNo)
{
    switch (listNo) {
    case TOptions::ShiftKey:
        return QStringLiteral("班次");
    case TOptions::ForemanKey:
        return QStringLiteral("班长");
    case TOptions::SuccessorKey:
        return QStringLiteral("接班人员");
    }
    return QString();
}

// Settings: key values, options, pick lists and the company.
void registerSettings(TMain &main)
{
    main.LoadCompany = [] {
        TCompany::Instance().LoadCompany();
    };
    main.CreateOptions = [] {
        TOptions::Create();
    };
    main.EditCompany = [](QWidget *parent) {
        TCompanyInfoFrm::EditCompany(TCompany::Instance(), false, parent);
    };
    // Read from the table each time: the option dialog writes the entry past the shared store.
    main.StartWindowSetting = [] {
        return TKeyValue2::ReadIntDefault(TKeyValue2::StartWindowKey, 0);
    };
    main.DailyTipPrompt = [] {
        return TKeyValue2::Instance().DailyTipPrompt();
    };
    main.FeedbackPrompt = [] {
        return TKeyValue2::Instance().FeedbackPrompt();
    };

    main.Register(QLatin1String(Commands::EditCompany), [] {
        TCompanyInfoFrm::EditCompany(TCompany::Instance(), false, TaFrm::MainWindow());
    });
    main.Register(QLatin1String(Commands::OpenPickLists),
                  [] { TPickListFrm::Execute(TaFrm::MainWindow()); });
    main.Register(QLatin1String(Commands::OpenOptions),
                  [] { TOptionEditorFrm::Execute(TaFrm::MainWindow()); });

    // The team-inspection drop-downs keep comma texts in options 900-902.
    PickListHooks::Edit = [](int listNo, QWidget *parent) {
        op().CheckRight(Rights::OptionSetting);
        QStringList items = PickListHooks::Items(listNo);
        if (!TListItemEditFrm::Execute(pickListCaption(listNo), items, parent))
            return false;
        // The stored form quotes items that hold a comma, so no item is split in two.
        TOptions::WritePickList(listNo, ListToCommaText(items));
        return true;
    };
}

// The configurable field labels: read at start, edited in "标签定义" (right 1 at the facade).
void registerFieldLabels(TMain &main)
{
    main.LoadFieldLabels = [] {
        FieldLabels::Load();
    };
    main.Register(QLatin1String(Commands::OpenLabels),
                  [] { TOptionLabelsFrm::Execute(TaFrm::MainWindow()); });
}

// Equipment movements: the rentals (their list and editor demand right 156 at the facade).
void registerMovements(TMain &main)
{
    // The equipment list's reminders of the rentals.
    AssetReminders::Register({5, QStringLiteral("出租超期未还(%d)"), [] { return TRentSet::OverdueAssets(); }});
    AssetReminders::Register({6, QStringLiteral("出租中的所有(%d)"), [] { return TRentSet::RentedAssets(); }});
    main.Register(QStringLiteral("OpenRentList"), [] {
        (new TRentListFrm(TaFrm::MainWindow()))->Show();
    });
    main.RegisterNewFor(QStringLiteral("NewRentFor"), [](int assetId) {
        auto *editor = new TRentEditFrm(TaFrm::MainWindow());
        editor->NewFor(assetId);
        editor->Show();
    });
    // The editor on its own shows the latest rental, or nothing when there is none.
    main.Register(QStringLiteral("EditRent"), [] {
        auto *editor = new TRentEditFrm(TaFrm::MainWindow());
        editor->LoadRecord(TWorkflow(Rents::Workflow()).Navigate(0, 3));
        editor->Show();
    });
}
// The equipment register: its card, list and picker, its printing, and the accessory statistics
// (over every accessory of the equipment the operator may see; the accessory list opens it over
// its own selection).
void registerAssets(TMain &main)
{
    TAsset::PrintHook() = [](const QList<TDataSet *> &sets, int reportGroup) {
        PrintWithDataSets(sets, reportGroup, TReportKind::Bill, QStringLiteral("设备台账"));
    };
    Commands::RegisterRight(QStringLiteral("OpenAccessoryStat"), TAcsStatFrm::StatRight);
    main.Register(QStringLiteral("OpenAccessoryStat"),
                  [] { TAcsStatFrm::Execute(TAssetSet(), TaFrm::MainWindow()); });
    main.PickAsset = [](QWidget *parent) { return TAssetPickerFrm::Pick(parent); };
    main.OpenAssetList = []() -> QWidget * {
        auto *list = new TAssetListFrm(TaFrm::MainWindow());
        list->Show();
        return list;
    };
    main.Register(QStringLiteral("OpenAssetList"), [] { TMain::Instance()->OpenAssetList(); });
    // The logs: the operation log from the file menu, the update log (right 140: sa alone).
    main.Register(QLatin1String(Commands::OpenOperationLog),
                  [] { (new TLogsViewFrm(TaFrm::MainWindow()))->Show(); });
    Commands::RegisterRight(QStringLiteral("OpenEquipLogs"), TEquiplogsReportFrm::ViewRight);
    main.Register(QStringLiteral("OpenEquipLogs"),
                  [] { (new TEquiplogsReportFrm(TaFrm::MainWindow()))->Show(); });
    // The card on its own shows the equipment with the largest id.
    main.Register(QStringLiteral("EditAsset"), [] {
        auto *card = new TAssetEditFrm(TaFrm::MainWindow());
        card->LoadLast();
        card->Show();
    });
}

// The desktop after login, and its hint lines of the modules built so far. A fixed line shows
// while the list it opens exists.
void registerDesktop(TMain &main)
{
    main.OpenDesktop = [] {
        auto *desktop = new TDesktopFrm(TaFrm::MainWindow());
        desktop->Show();
        return desktop;
    };
    using Commands::TDesktopPage;
    const struct
    {
        TDesktopPage page;
        const char *operation;
        const char16_t *text;
    } fixedLines[] = {
        {TDesktopPage::Equipment, "OpenCheckupList", u"特种设备检定流水账"},
        {TDesktopPage::Equipment, "OpenAccidentList", u"设备事故台账"},
        {TDesktopPage::Equipment, "OpenOilcordList", u"设备润滑流水账"},
        {TDesktopPage::Equipment, "OpenOverhaulList", u"检修计划台账"},
        {TDesktopPage::Equipment, "OpenRepairList", u"设备维修台账"},
        {TDesktopPage::Equipment, "OpenPartusetail", u"备件消耗统计"},
    };
    for (const auto &line : fixedLines) {
        DesktopHints::THint hint;
        hint.page = line.page;
        hint.operation = QLatin1String(line.operation);
        hint.text = QString::fromUtf16(line.text);
        DesktopHints::Register(hint);
    }
    // Due this week and overdue: the rental list's own choices, so each count is what the list
    // shows with that choice.
    DesktopHints::THint rentals;
    rentals.operation = QStringLiteral("OpenRentList");
    rentals.text = QStringLiteral("设备租赁记录, 到期(%1), 超期(%2).");
    rentals.counts = [] {
        QList<int> counts;
        for (auto option : {TRentWhere::DueThisWeek, TRentWhere::Overdue}) {
            TRentWhere where;
            where.ApplyOption(option);
            counts << TRentSet::Count(where);
        }
        return counts;
    };
    DesktopHints::Register(rentals);
}

// The classification of the equipment register: catalog, departments, flags and states.
void registerClassification(TMain &main)
{
    Commands::RegisterRight(QStringLiteral("OpenEquiCatalog"), EquiCatas::EditRight);
    Commands::RegisterRight(QStringLiteral("OpenEquiStatus"), EquiStatus::EditRight);
    Commands::RegisterRight(QStringLiteral("OpenEquiKinds"), Equikinds::EditRight);
    main.Register(QStringLiteral("OpenEquiCatalog"),
                  [] { TTreeFrm::Edit(EquiCatas::Tree(), TaFrm::MainWindow()); });
    main.Register(QLatin1String(Commands::OpenDepartments),
                  [] { TTreeFrm::Edit(Departments::Tree(), TaFrm::MainWindow()); });
    main.Register(QStringLiteral("OpenEquiStatus"),
                  [] { TRefListFrm::Edit(RefListWindows::States(), TaFrm::MainWindow()); });
    main.Register(QStringLiteral("OpenEquiKinds"),
                  [] { TRefListFrm::Edit(RefListWindows::Flags(), TaFrm::MainWindow()); });
    main.PickDepartment = [](QWidget *parent) {
        const std::optional<TRecord> dept = TTreeFrm::Pick(Departments::Tree(), parent);
        return dept ? dept->Id() : 0;
    };
    TCodeRightEditorFrm::PickDepartments = [](QWidget *parent) {
        const std::optional<TRecord> dept = TTreeFrm::Pick(Departments::Tree(), parent);
        return dept ? TDeptDataList{Departments::ToData(*dept)} : TDeptDataList{};
    };
}

// The spare-part master: the parts list, the part card, the category editor (right 178 from the
// command table) and the part picker.
void registerParts(TMain &main)
{
    main.Register(QLatin1String(Commands::OpenPartList),
                  [] { (new TPartListFrm(TaFrm::MainWindow()))->Show(); });
    // The card on its own shows the last part, or an empty card when there is none.
    main.Register(QLatin1String(Commands::EditPart), [] {
        auto *editor = new TPartEditFrm(TaFrm::MainWindow());
        editor->LoadRecord(TWorkflow(Parts::Workflow()).Navigate(0, 3));
        editor->Show();
    });
    main.Register(QLatin1String(Commands::OpenPartCatalog),
                  [] { TTreeFrm::Edit(Parts::CataTree(), TaFrm::MainWindow()); });
    main.PickPart = [](QWidget *parent) {
        const std::optional<TRecord> part = TPartPickFrm::Pick(parent);
        return part ? part->Id() : 0;
    };
}

// The equipment's attachments: the windows of one equipment (opened by the card) and the lists of
// all accessories and fitted parts.
void registerAttachments(TMain &main)
{
    Commands::RegisterRight(QStringLiteral("OpenAssetEvents"), Attachments::EventViewRight);
    auto forAsset = [&main](const char *operation, auto create) {
        main.RegisterForAsset(QLatin1String(operation), [create](int assetId) -> QWidget * {
            TWinFrm *window = create(assetId);
            window->Show();
            return window;
        });
    };
    forAsset("OpenAssetPhotos", [](int id) { return new TAssetPhotosFrm(id, TaFrm::MainWindow()); });
    forAsset("OpenAssetDocuments", [](int id) { return new TAssetDocumentsFrm(id, TaFrm::MainWindow()); });
    forAsset("OpenAssetEvents", [](int id) { return new TAssetEventsFrm(id, TaFrm::MainWindow()); });
    forAsset("OpenAssetAccessories",
             [](int id) { return new TAssetAccessoriesFrm(id, TaFrm::MainWindow()); });
    main.Register(QStringLiteral("OpenAccessories"),
                  [] { (new TAccessoryListFrm(TaFrm::MainWindow()))->Show(); });
    main.Register(QStringLiteral("OpenEquipartList"),
                  [] { (new TEquipartListFrm(TaFrm::MainWindow()))->Show(); });
    main.Register(QStringLiteral("EditEquipart"),
                  [] { (new TEquipartEditFrm(TaFrm::MainWindow()))->Show(); });
}
} // namespace

void RegisterModules(TMain &main)
{
    InstallTools();
    registerOperators(main);
    registerSettings(main);
    registerFieldLabels(main);
    registerMovements(main);
    RegisterMoves(main);
    registerAssets(main);
    registerClassification(main);
    registerParts(main);
    RegisterBills(main);
    registerAttachments(main);
    RegisterAccidents(main);
    registerDesktop(main);
    RegisterImport(main);
    RegisterEquipment(main);
    RegisterConsumption(main);
}
