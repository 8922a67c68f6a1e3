/*
 * Builds the part card on top of the generic record editor: the buffer's fields in three groups, a
 * category picked from the category tree, the documents list and a rebuilt toolbar. LoadDetails
 * refills the number label and the documents list when a record is shown and after each save
 * (through RecordSaved). Each document command that changes the list ends by calling it. Every
 * document command works through TPartfileSet, keyed by the shown part's id or by the document id
 * stored in each list item.
 */
#include "PartEditFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "PartPickFrm.h"
#include "Parts.h"
#include "Paths.h"
#include "Prompts.h"
#include "dzLib.h"
#include "Commands.h"
#include "Facade.h"
#include "equipment/TreeFrm.h"

#include <QDoubleValidator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

TPartEditFrm::TPartEditFrm(QWidget *parent)
    : TRecordEditFrm(Parts::Workflow(), parent)
{
    setObjectName(QStringLiteral("PartEditFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) {
        return b->FieldByName(QLatin1String(name));
    };
    // These fields are read-only: the stock figures are only shown, and the category name changes
    // only through PickCategory, which writes CataId with it.
    for (const char *shown :
         {"CataName", "StockQty", "StockPrice", "BuyingQty", "FixedQty", "UsedQty"})
        f(shown)->SetReadOnly(true);

    lblTitle1 = new QLabel(QStringLiteral("备件登记卡"));
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont big = lblTitle1->font();
    // The title is six points above the label's default size, e.g. 9 pt becomes 15 pt.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle1->setFont(big);
    lblNo1 = new QLabel;
    lblNo1->setObjectName(QStringLiteral("lblNo1"));
    btnCata1 = new QPushButton(QStringLiteral("..."));
    btnCata1->setObjectName(QStringLiteral("btnCata1"));
    btnCata1->setFixedWidth(28);
    connect(btnCata1, &QPushButton::clicked, this, [this] { PickCategory(); });

    lstFiles1 = new QListWidget;
    lstFiles1->setObjectName(QStringLiteral("lstFiles1"));
    // Makes a named push button whose click runs the given lambda; auto slot lets each call pass a
    // different lambda type.
    const auto button = [this](const char *name, const QString &text, auto slot) {
        auto *btn = new QPushButton(text);
        btn->setObjectName(QLatin1String(name));
        connect(btn, &QPushButton::clicked, this, slot);
        return btn;
    };
    btnAddFile1 = button("btnAddFile1", QStringLiteral("添加"), [this] { AddFile(); });
    btnDeleteFile1 = button("btnDeleteFile1", QStringLiteral("删除"), [this] { DeleteFile(); });
    btnSaveFile1 = button("btnSaveFile1", QStringLiteral("另存为..."), [this] { SaveFileAs(); });
    connect(lstFiles1, &QListWidget::itemDoubleClicked, this, [this] {
        // selectedFile returns 0 and shows its prompt when nothing is selected, so the body runs
        // only for a selected document.
        if (const int id = selectedFile()) {
            // A copy in the program's writable data folder, opened with the desktop's program.
            const QString path =
                QStringLiteral("%1/tmp_%2")
                    .arg(Paths::DataDir(), QFileInfo(lstFiles1->currentItem()->text()).fileName());
            // The copy is named tmp_ plus the item's file name, e.g. manual.pdf becomes
            // tmp_manual.pdf in the data folder. Opening the same document again therefore writes
            // over that one copy before the desktop opens it.
            TPartfileSet::SaveToFile(id, path);
            OpenUrl(QUrl::fromLocalFile(path));
        }
    });

    // The category's name shows beside its "..." button.
    auto *category = new QWidget;
    auto *categoryRow = new QHBoxLayout(category);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->setSpacing(2);
    // The CataName control takes the stretch (factor 1), so the button keeps its fixed 28-pixel
    // width.
    categoryRow->addWidget(TFieldLink::CreateControl(f("CataName"), category), 1);
    categoryRow->addWidget(btnCata1);

    using namespace Layouting;
    // The form is filled row by row: each br closes a row, empty fills the F5 row's second cell,
    // and span(4, ...) lets the remarks take four cells of their row.
    Column{
        Row{lblTitle1, st, lblNo1},
        Group{title(QStringLiteral("基本信息")),
              Form{field(f("Code")),
                   field(f("Name")),
                   br,
                   field(f("Partno")),
                   field(f("Manufactory")),
                   br,
                   field(f("Brand")),
                   field(f("Unitx")),
                   br,
                   field(f("CataName")->DisplayLabel(), category),
                   field(f("Status")),
                   br,
                   field(f("S7")),
                   field(f("S8")),
                   br,
                   field(f("LifeMonth")),
                   field(f("MinQty")),
                   br,
                   field(f("F1")),
                   field(f("F2")),
                   br,
                   field(f("F3")),
                   field(f("F4")),
                   br,
                   field(f("F5")),
                   empty,
                   br,
                   span(4, field(f("Remarks")))}},
        Group{title(QStringLiteral("库存")),
              Form{field(f("StockQty")), field(f("StockPrice")), field(f("BuyingQty")), br,
                   field(f("FixedQty")), field(f("UsedQty")), empty}},
        Group{title(QStringLiteral("文档")),
              Row{lstFiles1, Column{btnAddFile1, btnDeleteFile1, btnSaveFile1, st}}},
    }
        .attachTo(Inputs());
    // The life and the numeric fields take numbers only.
    for (const char *number : {"LifeMonth", "MinQty", "F1", "F2", "F3", "F4", "F5"})
        if (auto *edit = Inputs()->findChild<QLineEdit *>(
                QStringLiteral("edt%1").arg(QLatin1String(number))))
            edit->setValidator(new QDoubleValidator(edit));
    // "标签": the label definitions (under their own right, through the facade) for the captions
    // of the brand, unit and user fields; the card shows new ones when it is opened again.
    btnLabels1 = AddCommand(
        QStringLiteral("标签"), "btnLabels1",
        [] { TMain::Instance()->Open(QLatin1String(Commands::OpenLabels)); }, CmdAlways);
    // The short-circuit keeps a missing facade from being dereferenced. Without the facade or
    // without the registered labels command, the action stays in the toolbar but hidden.
    btnLabels1->setVisible(TMain::Instance() &&
                           TMain::Instance()->IsRegistered(QLatin1String(Commands::OpenLabels)));
    // The card's toolbar in its own words and order: "查找" is the part picker.
    btnNew1->setText(QStringLiteral("新建"));
    btnOpen1->setText(QStringLiteral("查找"));
    btnPrior1->setText(QStringLiteral("前一个"));
    btnNext1->setText(QStringLiteral("下一个"));
    // The chooser behind "查找" opens the picker on the shown part and returns the picked part's id,
    // or 0 when the picker returns nothing.
    SetChooser([this] {
        const std::optional<TRecord> part = TPartPickFrm::Pick(this, CurrentId());
        return part ? part->Id() : 0;
    });
    btnExit1 = AddCommand(QStringLiteral("退出"), "btnExit1", [this] { close(); }, CmdAlways);
    QToolBar *bar = ToolBar();
    // The base toolbar is cleared and rebuilt, so only the listed actions show, in three groups
    // split by separators.
    bar->clear();
    for (QAction *a : {btnNew1, btnDelete1, btnOpen1, btnPrior1, btnNext1})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction *a : {btnOk1, btnCancel1})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction *a : {btnLabels1, btnExit1})
        bar->addAction(a);
    // After a save, the number and documents are reloaded for the saved id, so a new card shows
    // its NO. as soon as it has an id.
    connect(this, &TRecordEditFrm::RecordSaved, this, [this](int id) { LoadDetails(id); });
    setWindowTitle(QStringLiteral("备件登记"));
    resize(680, 640);
}

TPartEditFrm::~TPartEditFrm() = default;

bool TPartEditFrm::PrepareNew(TRecord &record)
{
    record.SetValue(QStringLiteral("LifeMonth"), 1);
    record.SetValue(QStringLiteral("MinQty"), 0);
    return true;
}

void TPartEditFrm::LoadDetails(int id)
{
    // A record without a positive id, such as a new unsaved card, shows no number and no
    // documents.
    lblNo1->setText(id > 0 ? QStringLiteral("NO.%1").arg(id) : QString());
    lstFiles1->clear();
    if (id <= 0)
        return;
    for (const TPartfileCord &file : TPartfileSet::List(id)) {
        auto *item = new QListWidgetItem(file.FileName, lstFiles1);
        // The document's id is kept in the item's user role, where selectedFile reads it back.
        item->setData(Qt::UserRole, file.Id);
    }
}

void TPartEditFrm::PickCategory()
{
    // The current category id preselects the matching node in the tree picker.
    const int current = Buffer()->FieldByName(QStringLiteral("CataId"))->AsInteger();
    const std::optional<TRecord> cata = TTreeFrm::Pick(Parts::CataTree(), this, current);
    if (!cata)
        return;
    TDataSet *ds = Buffer()->DataSet();
    // The buffer is put into edit only from browse, so a card already being edited or inserted
    // keeps its state.
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    // The name and the id are written together, so the shown name always matches the stored
    // category id.
    Buffer()
        ->FieldByName(QStringLiteral("CataName"))
        ->SetValue(cata->AsString(QStringLiteral("Name")));
    Buffer()->FieldByName(QStringLiteral("CataId"))->SetValue(cata->Id());
}

int TPartEditFrm::selectedFile()
{
    const QListWidgetItem *item = lstFiles1->currentItem();
    if (!item) {
        ShowInfo(QStringLiteral("\r\n请单击选择一个文件."));
        return 0;
    }
    // The id was stored by LoadDetails; toInt gives 0 for an empty role, which the callers treat
    // as no selection.
    return item->data(Qt::UserRole).toInt();
}

void TPartEditFrm::AddFile()
{
    // A part that is not yet saved has no id to attach documents to, so nothing happens.
    if (CurrentId() <= 0)
        return;
    const QString path = Prompts().OpenFileName(QStringLiteral("添加文档"), QString(),
                                                QStringLiteral("所有文件 (*)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    TPartfileSet::Add(CurrentId(), path);
    // The list is reread so the new document appears with its id.
    LoadDetails(CurrentId());
}

void TPartEditFrm::DeleteFile()
{
    const int id = selectedFile();
    if (!id)
        return;
    const QString question =
        QStringLiteral("\r\n确定要删除文件 %1 吗?").arg(lstFiles1->currentItem()->text());
    // Nothing is deleted unless the user confirms.
    if (!Confirm(question))
        return;
    TPartfileSet::Delete(id);
    LoadDetails(CurrentId());
}

void TPartEditFrm::SaveFileAs()
{
    const int id = selectedFile();
    if (!id)
        return;
    // The dialog proposes the document's own file name; an empty path, meaning cancelled, writes
    // nothing.
    const QString path = Prompts().SaveFileName(
        QStringLiteral("另存为"), QFileInfo(lstFiles1->currentItem()->text()).fileName(),
        QStringLiteral("所有文件 (*)"));
    if (!path.isEmpty())
        TPartfileSet::SaveToFile(id, path);
}
