// Accidents and running records in the facade: their windows, the dossier's accident section, the
// equipment list's reminder of the running equipment and the desktop's line about them.

#include "Modules.h"

#include "Accidents.h"
#include "AssetReminders.h"
#include "ClassTrees.h"
#include "DesktopHints.h"
#include "Facade.h"
#include "Runs.h"
#include "equipment/AssetFra.h"
#include "equipment/TreeFrm.h"
#include "movements/AccidentCountFrm.h"
#include "movements/AccidentEditorFrm.h"
#include "movements/AccidentListFrm.h"
#include "movements/AssetAccidentsFra.h"
#include "movements/RunEditFrm.h"
#include "movements/RunonListFrm.h"

void RegisterAccidents(TMain &main)
{
    // The facade demands right 135 for the list, the editor and the analysis.
    main.Register(QStringLiteral("OpenAccidentList"), [] { (new TAccidentListFrm(TaFrm::MainWindow()))->Show(); });
    // The editor on its own shows the newest report, or nothing when there is none.
    main.Register(QStringLiteral("EditAccident"), [] {
        auto *editor = new TAccidentEditorFrm(TaFrm::MainWindow());
        editor->LoadRecord(TWorkflow(Accidents::Workflow()).Navigate(0, 3));
        editor->Show();
    });
    main.RegisterNewFor(QStringLiteral("NewAccidentFor"), [](int assetId) {
        std::unique_ptr<TAccidentEditorFrm> editor(new TAccidentEditorFrm(TaFrm::MainWindow()));
        editor->NewFor(assetId);
        editor.release()->Show();
    });
    main.Register(QStringLiteral("OpenAccidentAnalysis"),
                  [] { (new TAccidentCountFrm(TaFrm::MainWindow()))->Show(); });

    // The running records: on the equipment whose run is newest, or on a given one.
    main.Register(QStringLiteral("EditRunRecord"), [] {
        auto *window = new TRunEditFrm(TaFrm::MainWindow());
        window->SetAssetId(TRunSet::StepAsset(0, 3));
        window->Show();
    });
    main.RegisterForAsset(QStringLiteral("OpenAssetRuns"), [](int assetId) -> QWidget * {
        auto *window = new TRunEditFrm(TaFrm::MainWindow());
        window->SetAssetId(assetId);
        window->Show();
        return window;
    });
    main.Register(QStringLiteral("OpenRunonList"), [] { (new TRunonListFrm(TaFrm::MainWindow()))->Show(); });

    // The list's criteria pickers of the catalog and the departments.
    const auto treePicker = [](const TTreeDesc &tree) -> TRecordListFrm::TPick {
        return [&tree](QWidget *parent) -> std::optional<std::pair<QVariant, QString>> {
            const std::optional<TRecord> node = TTreeFrm::Pick(tree, parent);
            if (!node)
                return std::nullopt;
            return std::pair{node->Value(QStringLiteral("Code")), node->AsString(QStringLiteral("Name"))};
        };
    };
    TRecordListFrm::RegisterPicker(QStringLiteral("department"), treePicker(Departments::Tree()));
    TRecordListFrm::RegisterPicker(QStringLiteral("catalog"), treePicker(EquiCatas::Tree()));

    TAssetFra::RegisterSection({QStringLiteral("维护"), QStringLiteral("事故记录"), 80,
                                [](QWidget *parent) -> QWidget * { return new TAssetAccidentsFra(parent); },
                                [](QWidget *view, const TAssetData &asset) {
                                    static_cast<TAssetAccidentsFra *>(view)->SetAssetId(asset.Id);
                                }});
    AssetReminders::Register({4, QStringLiteral("运行中的设备(%d)"), [] { return TRunonSet::RunningAssets(); }});
    DesktopHints::THint running;
    running.operation = QStringLiteral("OpenRunonList");
    running.text = QStringLiteral("设备运行中(%1).");
    running.counts = [] { return QList<int>{int(TRunonSet::RunningAssets().size())}; };
    running.onlyWhenAny = true;
    DesktopHints::Register(running);
}
