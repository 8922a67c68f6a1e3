/*
 * Window showing one equipment's photos: a text-only tool bar and the image box's menus send add,
 * open, rename and delete to a TAssetPhotos over the box, each through TAttachmentFrm::Attempt.
 * Open and Delete are enabled only while a thumbnail is selected, renewed on each selection change
 * and after a delete. The constructor ends by loading the given equipment.
 */
#include "AssetPhotosFrm.h"

#include "AssetPhotos.h"
#include "AttachmentFrm.h"
#include "dzImageBox.h"
#include "dzPhoto.h"
#include "dzPopupMenu.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TAssetPhotosFrm::TAssetPhotosFrm(int assetId, QWidget *parent)
    : TWinFrm(parent)
    , ToolBar1(new QToolBar(this))
    , ImageBox1(new TdzImageBox(this))
    , m_photos(new TAssetPhotos(ImageBox1, this))
{
    setObjectName(QStringLiteral("AssetPhotosFrm"));
    setWindowTitle(QStringLiteral("图片"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ImageBox1->setObjectName(QStringLiteral("ImageBox1"));
    // Adds a tool-bar action with the text, names it and connects its trigger to the lambda; the
    // action is returned for the btn fields.
    auto command = [this](const char *name, const QString &text, auto slot) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    btnAdd1 = command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnOpen1 = command("btnOpen1", QStringLiteral("打开"), [this] { OpenClick(); });
    btnDelete1 = command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    ToolBar1->addSeparator();
    btnExit1 = command("btnExit1", QStringLiteral("退出"), [this] { close(); });

    // PhotoMenu also gets rename, which the tool bar lacks; BoxMenu gets only adding.
    QMenu *photoMenu = ImageBox1->PhotoMenu();
    AddMenuItem(photoMenu, QStringLiteral("打开"), false, [this] { OpenClick(); });
    AddSeparator(photoMenu);
    AddMenuItem(photoMenu, QStringLiteral("添加"), false, [this] { AddClick(); });
    AddMenuItem(photoMenu, QStringLiteral("重命名"), false, [this] { RenameClick(); });
    AddSeparator(photoMenu);
    AddMenuItem(photoMenu, QStringLiteral("删除"), false, [this] { DeleteClick(); });
    AddMenuItem(ImageBox1->BoxMenu(), QStringLiteral("添加"), false, [this] { AddClick(); });
    // The box's Open signal opens the selected photo as 打开 does.
    connect(ImageBox1, &TdzImageBox::Open, this, [this] { OpenClick(); });
    connect(ImageBox1, &TdzImageBox::SelectionChanged, this, [this] { updateCommands(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(ImageBox1, 1);
    // Last, because it calls updateCommands, which needs btnOpen1 and btnDelete1 assigned above.
    SetAssetId(assetId);
}

TAssetPhotosFrm::~TAssetPhotosFrm() = default;

void TAssetPhotosFrm::SetAssetId(int assetId)
{
    // Load clears and refills the box, so the buttons are matched to the selection only
    // afterwards.
    m_photos->Load(assetId);
    updateCommands();
}

void TAssetPhotosFrm::updateCommands()
{
    const bool selected = ImageBox1->SelectedPhoto() != nullptr;
    btnOpen1->setEnabled(selected);
    btnDelete1->setEnabled(selected);
}

void TAssetPhotosFrm::AddClick()
{
    TAttachmentFrm::Attempt([this] { return m_photos->Add(); });
}

void TAssetPhotosFrm::OpenClick()
{
    TAttachmentFrm::Attempt([this] { return m_photos->Open(); });
}

void TAssetPhotosFrm::RenameClick()
{
    TAttachmentFrm::Attempt([this] { return m_photos->Rename(); });
}

void TAssetPhotosFrm::DeleteClick()
{
    TAttachmentFrm::Attempt([this] { return m_photos->Delete(); });
    // Delete reloads the box, so the enabled buttons are recomputed after it.
    updateCommands();
}
