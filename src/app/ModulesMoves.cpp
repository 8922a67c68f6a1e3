// Transfers, state changes and discards: their lists and editors, the new bill for an equipment,
// the equipment list's reminder groups, the desktop's hint lines and the dossier's sections.

#include "AssetRecordSections.h"
#include "AssetReminders.h"
#include "Commands.h"
#include "DesktopHints.h"
#include "Discards.h"
#include "Facade.h"
#include "Modules.h"
#include "Moves.h"
#include "States.h"
#include "a.h"
#include "movements/DiscardEditFrm.h"
#include "movements/DiscardListFrm.h"
#include "movements/MoveEditFrm.h"
#include "movements/MoveListFrm.h"
#include "movements/StateEditFrm.h"
#include "movements/StateListFrm.h"

namespace {
struct TKindCommands
{
    const char *kind; // "Move": OpenMoveList, EditMove, NewMoveFor
    int viewRight;
    const char16_t *section; // the dossier's section of the equipment's bills, under "变更"
    int sectionOrder;
    int sectionLayout;
    std::function<TWinFrm *()> list;
    std::function<TMovementEditFrm *()> editor;
    const TWorkflowDesc &(*workflow)();
    std::function<int()> unaudited; // the desktop's count
    const char16_t *hint;
};

template<class TWhere, class TSet> void registerKind(TMain &main, const TKindCommands &k)
{
    const QString kind = QLatin1String(k.kind);
    const QString openList = QStringLiteral("Open%1List").arg(kind);
    const QString edit = QStringLiteral("Edit%1").arg(kind);
    const QString newFor = QStringLiteral("New%1For").arg(kind);
    // The facade demands the kind's open right before any of its windows is made.
    for (const QString &operation : {openList, edit, newFor})
        Commands::RegisterRight(operation, k.viewRight);
    main.Register(openList, [list = k.list] { list()->Show(); });
    // The editor on its own shows the latest bill, or nothing when there is none.
    main.Register(edit, [editor = k.editor, workflow = k.workflow] {
        TMovementEditFrm *window = editor();
        window->LoadRecord(TWorkflow(workflow()).Navigate(0, 3));
        window->Show();
    });
    main.RegisterNewFor(newFor, [editor = k.editor, workflow = k.workflow](int assetId) {
        TWorkflow(workflow()).CanCreate(); // before a window that would stay empty
        TMovementEditFrm *window = editor();
        window->NewFor(assetId);
        window->Show();
    });
    DesktopHints::THint hint;
    hint.operation = openList;
    hint.text = QString::fromUtf16(k.hint);
    hint.counts = [count = k.unaudited] { return QList<int>{count()}; };
    DesktopHints::Register(hint);
    TAssetFra::RegisterSection(AssetSections::RecordSection<TWhere, TSet>(
        {QString::fromUtf16(k.section), k.sectionOrder, k.sectionLayout, k.viewRight, QStringLiteral("打开"), "btnOpen1",
         [editor = k.editor](int id) {
             TMovementEditFrm *window = editor();
             window->LoadRecord(id);
             window->Show();
         },
         newFor}));
}

// Bills waiting for their audit, as the list's "待审核" label counts them.
template<class TWhere, class TSet> int unaudited()
{
    TWhere where;
    where.FieldByName(QStringLiteral("Checked"))->SetValue(false);
    return TSet().Count(where);
}
} // namespace

void RegisterMoves(TMain &main)
{
    registerKind<TMoveWhere, TMoveSet>(
        main, {"Move", Moves::ViewRight, u"调拨", 1, 207, [] { return new TMoveListFrm(TaFrm::MainWindow()); },
               [] { return new TMoveEditFrm(TaFrm::MainWindow()); }, &Moves::Workflow,
               &unaudited<TMoveWhere, TMoveSet>, u"设备调拨台账, 待审核(%1)"});
    registerKind<TStateWhere, TStateSet>(
        main, {"State", States::ViewRight, u"状态", 2, 209, [] { return new TStateListFrm(TaFrm::MainWindow()); },
               [] { return new TStateEditFrm(TaFrm::MainWindow()); }, &States::Workflow,
               &unaudited<TStateWhere, TStateSet>, u"设备状态变动, 待审核(%1) ."});
    registerKind<TDiscardWhere, TDiscardSet>(
        main, {"Discard", Discards::ViewRight, u"报废", 4, 216,
               [] { return new TDiscardListFrm(TaFrm::MainWindow()); },
               [] { return new TDiscardEditFrm(TaFrm::MainWindow()); }, &Discards::Workflow,
               &unaudited<TDiscardWhere, TDiscardSet>, u"设备报废台账, 待审核(%1)."});

    AssetReminders::Register({7, QStringLiteral("状态变更等待审核(%d)"), &TStateSet::UnauditedAssets});
    AssetReminders::Register({8, QStringLiteral("设备报废等待审核(%d)"), &TDiscardSet::UnauditedAssets});
    AssetReminders::Register({9, QStringLiteral("设备调拨等待审核(%d)"), &TMoveSet::UnauditedAssets});
}
