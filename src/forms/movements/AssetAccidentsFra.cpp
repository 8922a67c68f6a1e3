/*
 * Shows one equipment's accident reports in a grid below a text toolbar and opens
 * TAccidentEditorFrm windows for them. SetAssetId remembers the equipment and re-queries the set.
 * The editors built here call it again after a save or delete, so the grid follows their changes.
 * OpenClick opens the current row's Id, and AddClick needs an equipment id to be set first.
 */
#include "AssetAccidentsFra.h"

#include "AccidentEditorFrm.h"
#include "Accidents.h"
#include "Facade.h"
#include "TextToolBar.h"
#include "dzDBGrids.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TAssetAccidentsFra::TAssetAccidentsFra(QWidget *parent)
    : QWidget(parent), m_accidents(new TAccidentSet(this))
{
    setObjectName(QStringLiteral("AssetAccidentsFra"));
    QToolBar *toolBar = TextToolBar(this);
    // Wraps a member function in a toolbar action, so each command names only its slot.
    auto command = [this, toolBar](const char *name, const QString &text, void (TAssetAccidentsFra::*slot)()) {
        return AddTextCommand(toolBar, text, name, this, [this, slot] { (this->*slot)(); });
    };
    btnOpen1 = command("btnOpen1", QStringLiteral("打开"), &TAssetAccidentsFra::OpenClick);
    btnAdd1 = command("btnAdd1", QStringLiteral("添加"), &TAssetAccidentsFra::AddClick);
    btnRuns1 = command("btnRuns1", QStringLiteral("运行"), &TAssetAccidentsFra::RunsClick);
    auto *gridHost = new QWidget(this);
    gridHost->setMinimumHeight(160);
    Grid1 = new TdzGridcx(gridHost, Accidents::DossierLayout, m_accidents->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // A double-click on a row does the same as 打开.
    connect(Grid1, &TCustomDzGrid::DblClick, this, &TAssetAccidentsFra::OpenClick);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // Stretch 1 gives the grid all the height the toolbar leaves.
    layout->addWidget(gridHost, 1);
    const TMain *main = TMain::Instance();
    btnRuns1->setVisible(main && main->IsRegistered(QStringLiteral("EditRunRecord")));
}

TAssetAccidentsFra::~TAssetAccidentsFra() = default;

void TAssetAccidentsFra::SetAssetId(int assetId)
{
    m_assetId = assetId;
    m_accidents->QueryAsset(assetId);
}

TAccidentEditorFrm *TAssetAccidentsFra::editor()
{
    // The view right is checked before any window is built.
    TWorkflow(Accidents::Workflow()).CanView();
    auto *editor = new TAccidentEditorFrm(TaFrm::MainWindow());
    editor->BindList(m_accidents->DataSet());
    connect(editor, &TRecordEditFrm::RecordSaved, this, [this] { SetAssetId(m_assetId); });
    connect(editor, &TRecordEditFrm::RecordDeleted, this, [this] { SetAssetId(m_assetId); });
    return editor;
}

void TAssetAccidentsFra::OpenClick()
{
    // An empty set has no current row whose Id could be read.
    if (m_accidents->RecordCount() == 0)
        return;
    std::unique_ptr<TAccidentEditorFrm> e(editor());
    e->LoadRecord(m_accidents->FieldByName(QStringLiteral("Id"))->AsInteger());
    // Until release the unique_ptr owns the editor, so a throwing LoadRecord deletes it; after
    // release it is no longer deleted here.
    e.release()->Show();
}

void TAssetAccidentsFra::AddClick()
{
    if (m_assetId <= 0)
        return;
    // A refused right leaves no window behind.
    std::unique_ptr<TAccidentEditorFrm> e(editor());
    e->NewFor(m_assetId);
    e.release()->Show();
}

void TAssetAccidentsFra::RunsClick()
{
    // Needs both TMain and an equipment, so a section never given an id (m_assetId 0) does
    // nothing.
    if (TMain *main = TMain::Instance(); main && m_assetId > 0)
        main->OpenForAsset(QStringLiteral("OpenAssetRuns"), m_assetId);
}
