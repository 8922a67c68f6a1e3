/*
 * Builds the sections of the equipment frame. Each TAssetSection carries create, which makes a
 * TAssetSectionView once with its row source, buttons and grid or image box. It also carries show,
 * which stores the equipment and reads the rows again for its id. The view's Rows() pointer is how
 * show finds what create made, so each show casts it back to the type its create stored.
 * GridSection serves modules; RegisterAttachments registers the attachment sections, with the
 * list-backed ones built through listSection.
 */
#include "AssetSections.h"

#include "AssetPhotos.h"
#include "AttachmentCommands.h"
#include "AttachmentFrm.h"
#include "Attachments.h"
#include "Equiparts.h"
#include "Workflow.h"
#include "dzDBGrids.h"
#include "dzImageBox.h"
#include "dzPhoto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAssetSectionView::TAssetSectionView(QWidget *parent)
    : QWidget(parent)
    , m_buttons(new QHBoxLayout)
{
    // The column starts with the button row; SetGrid or SetContent later adds the content below it
    // with stretch 1, so the content takes the height left over.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    // The trailing stretch keeps the buttons packed to the left.
    m_buttons->addStretch();
    column->addLayout(m_buttons);
}

QPushButton *TAssetSectionView::AddCommand(const QString &caption, const char *objectName,
                                           std::function<void()> run)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(objectName));
    // Inserting at count() - 1 keeps the stretch last, so buttons appear left to right in the
    // order they were added.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    // The command runs inside Attempt, so a TAbort or EUserError it throws ends it without leaving
    // the slot; an EUserError's message is shown.
    connect(button, &QPushButton::clicked, this, [run = std::move(run)] {
        TAttachmentFrm::Attempt([&] {
            run();
            return true;
        });
    });
    return button;
}

TdzGridcx *TAssetSectionView::SetGrid(TDataSet *dataSet, int layoutId, std::function<void()> onDoubleClick)
{
    // The grid is built inside a host widget, and the host, not the grid, goes into the column.
    auto *host = new QWidget(this);
    m_grid = new TdzGridcx(host, layoutId, dataSet);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // With an empty function, double click stays unconnected; the lambda keeps its own copy of
    // onDoubleClick.
    if (onDoubleClick)
        connect(m_grid, &TCustomDzGrid::DblClick, this, [this, onDoubleClick] {
            TAttachmentFrm::Attempt([&] {
                onDoubleClick();
                return true;
            });
        });
    SetContent(host);
    return m_grid;
}

void TAssetSectionView::SetContent(QWidget *content)
{
    content->setParent(this);
    // layout() is the QVBoxLayout made in the constructor, which is why the cast holds.
    static_cast<QVBoxLayout *>(layout())->addWidget(content, 1);
}

namespace AssetSections {

TAssetSection GridSection(const QString &tab, const QString &caption, int order, int layoutId,
                          std::function<QObject *(QObject *owner)> create,
                          std::function<TDataSet *(QObject *rows, int assetId)> open,
                          QList<TCommand> commands)
{
    TAssetSection section;
    section.tab = tab;
    section.caption = caption;
    section.order = order;
    // The factory copies create, open and commands, so each call makes an independent view.
    section.create = [=](QWidget *parent) -> QWidget * {
        auto *view = new TAssetSectionView(parent);
        // The view is passed as owner, so the row source lives as long as the view.
        QObject *rows = create(view);
        view->SetRows(rows);
        for (const TCommand &c : commands)
            view->AddCommand(c.caption, c.objectName, [view, run = c.run] { run(*view); });
        // A double click runs the first command; with no commands the grid gets no double-click
        // action.
        std::function<void()> first;
        if (!commands.isEmpty())
            first = [view, run = commands.first().run] { run(*view); };
        // The set is empty until the frame shows an equipment.
        view->SetGrid(open(rows, 0), layoutId, first);
        return view;
    };
    // Only open is captured; the rows come from the view, so show works on whatever create stored
    // there.
    section.show = [open](QWidget *v, const TAssetData &asset) {
        auto *view = static_cast<TAssetSectionView *>(v);
        view->SetAsset(asset);
        TDataSet *rows = open(view->Rows(), asset.Id);
        // The grid is rebound only when open returns a different data set than the one it shows.
        if (view->Grid()->DataSet() != rows)
            view->Grid()->SetDataSet(rows);
    };
    return section;
}

namespace {
// The tab every attachment section is filed under.
const QString Materials = QStringLiteral("资料");

// A section over one of the attachment lists (its rows opened for the equipment shown).
template<class TList>
TAssetSection listSection(const QString &caption, int order, int layoutId,
                          std::function<void(TAssetSectionView &, TList &)> setUp)
{
    TAssetSection section;
    section.tab = Materials;
    section.caption = caption;
    section.order = order;
    section.create = [=](QWidget *parent) -> QWidget * {
        auto *view = new TAssetSectionView(parent);
        // The list is parented to the view and deleted with it.
        auto *list = new TList(view);
        view->SetRows(list);
        setUp(*view, *list);
        // setUp may build its own grid with a double-click action; only when it did not is a plain
        // grid over the list's data set added.
        if (!view->Grid())
            view->SetGrid(list->Set()->DataSet(), layoutId);
        return view;
    };
    section.show = [](QWidget *v, const TAssetData &asset) {
        auto *view = static_cast<TAssetSectionView *>(v);
        view->SetAsset(asset);
        // Reads the list again for the shown equipment's id; the grid stays on the data set it was
        // bound to in create.
        static_cast<TList *>(view->Rows())->Open(asset.Id);
    };
    return section;
}

TAssetSection photos()
{
    TAssetSection section;
    section.tab = Materials;
    section.caption = QStringLiteral("图片");
    section.order = 1;
    section.create = [](QWidget *parent) -> QWidget * {
        auto *view = new TAssetSectionView(parent);
        // The box starts unparented; SetContent below makes it a child of the view.
        auto *box = new TdzImageBox;
        box->setObjectName(QStringLiteral("ImageBox1"));
        auto *photos = new TAssetPhotos(box, view);
        view->SetRows(photos);
        view->AddCommand(QStringLiteral("打开"), "btnOpen1", [photos] { photos->Open(); });
        view->AddCommand(QStringLiteral("添加"), "btnAdd1", [photos] { photos->Add(); });
        view->AddCommand(QStringLiteral("重命名"), "btnRename1", [photos] { photos->Rename(); });
        view->AddCommand(QStringLiteral("删除"), "btnDelete1", [photos] { photos->Delete(); });
        // Opening from the box itself also goes through Attempt, so a refusal there is reported
        // the same way as from the 打开 button.
        QObject::connect(box, &TdzImageBox::Open, view, [photos] {
            TAttachmentFrm::Attempt([photos] { return photos->Open(); });
        });
        view->SetContent(box);
        return view;
    };
    section.show = [](QWidget *v, const TAssetData &asset) {
        auto *view = static_cast<TAssetSectionView *>(v);
        view->SetAsset(asset);
        // The thumbnails are loaded again for each equipment the frame shows.
        static_cast<TAssetPhotos *>(view->Rows())->Load(asset.Id);
    };
    return section;
}

// The equipment's fitted parts: a set of its own rather than a list controller.
class TEquipartRows : public TEquipartSet
{
public:
    using TEquipartSet::TEquipartSet;
    // Exposes the set's Open under the name listSection's show calls.
    int Open(int assetId) { return TAttachmentSet::Open(assetId); }
    // Returning the set itself satisfies the list->Set() call that listSection's default grid
    // would make.
    TEquipartSet *Set() { return this; }
};

// The events are shown to an operator who may read them (136) alone.
class TVisibleEvents : public TAssetEventList
{
public:
    using TAssetEventList::TAssetEventList;
    // Without the event view right, the list is opened for id 0 instead of the equipment's id.
    int Open(int assetId) { return TAssetEventList::Open(TBizOperator::Allowed(Attachments::EventViewRight) ? assetId : 0); }
};
} // namespace

void RegisterAttachments()
{
    using namespace AttachmentCommands;
    // The sections are filed under 资料 with orders 1 (photos) through 5 (events).
    TAssetFra::RegisterSection(photos());
    TAssetFra::RegisterSection(listSection<TAssetDocList>(
        QStringLiteral("文档"), 2, Attachments::DocumentLayout, [](TAssetSectionView &view, TAssetDocList &list) {
            // One TDocumentCopies per view; it has no parent, so it is deleted explicitly when the
            // view is destroyed.
            auto *copies = new TDocumentCopies;
            QObject::connect(&view, &QObject::destroyed, [copies] { delete copies; });
            // The lambdas hold the view pointer and the list by reference; the view owns the list
            // and the buttons, so both stay valid whenever a button can fire.
            auto *w = &view;
            view.AddCommand(QStringLiteral("添加"), "btnAdd1", [&list, w] { AddDocument(list, w); });
            // The same open action serves the 打开 button and the grid's double click.
            auto open = [&list, copies] { OpenDocument(list, *copies); };
            view.AddCommand(QStringLiteral("打开"), "btnOpen1", open);
            view.AddCommand(QStringLiteral("删除"), "btnDelete1", [&list] { DeleteCurrent(list); });
            // Building the grid here, with the double-click action, makes listSection skip its
            // plain grid.
            view.SetGrid(list.Set()->DataSet(), Attachments::DocumentLayout, open);
        }));
    TAssetFra::RegisterSection(listSection<TAssetAcsList>(
        QStringLiteral("附件"), 3, Attachments::AccessoryLayout, [](TAssetSectionView &view, TAssetAcsList &list) {
            // No grid is built here, so listSection adds the plain one and a double click does
            // nothing.
            auto *w = &view;
            view.AddCommand(QStringLiteral("添加"), "btnAdd1", [&list, w] { AddAccessory(list, w); });
            view.AddCommand(QStringLiteral("修改"), "btnChange1", [&list, w] { ChangeAccessory(list, w); });
            view.AddCommand(QStringLiteral("删除"), "btnDelete1", [&list] { DeleteCurrent(list); });
        }));
    TAssetFra::RegisterSection(listSection<TEquipartRows>(
        QStringLiteral("备件"), 4, Equiparts::EditLayout, [](TAssetSectionView &view, TEquipartRows &set) {
            auto *w = &view;
            // The fitted part gets the id of the equipment shown at the moment the button is
            // pressed, read from the view.
            view.AddCommand(QStringLiteral("添加"), "btnAdd1", [&set, w] { AddEquipart(set, w->Asset().Id, w); });
            auto change = [&set, w] { ChangeEquipart(set, w); };
            view.AddCommand(QStringLiteral("修改"), "btnChange1", change);
            view.AddCommand(QStringLiteral("删除"), "btnDelete1", [&set] { DeleteEquipart(set); });
            // TEquipartRows is the set itself, so its own DataSet backs the grid.
            view.SetGrid(set.DataSet(), Equiparts::EditLayout, change);
        }));
    TAssetFra::RegisterSection(listSection<TVisibleEvents>(
        QStringLiteral("记事"), 5, Attachments::EventLayout, [](TAssetSectionView &view, TVisibleEvents &list) {
            auto *w = &view;
            // The buttons are added whatever the view right is; only the rows that are read depend
            // on it.
            view.AddCommand(QStringLiteral("添加"), "btnAdd1", [&list, w] { AddEvent(list, w); });
            auto change = [&list, w] { ChangeEvent(list, w); };
            view.AddCommand(QStringLiteral("修改"), "btnChange1", change);
            view.AddCommand(QStringLiteral("删除"), "btnDelete1", [&list] { DeleteCurrent(list); });
            view.SetGrid(list.Set()->DataSet(), Attachments::EventLayout, change);
        }));
}

} // namespace AssetSections
