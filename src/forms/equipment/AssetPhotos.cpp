/*
 * Loads an equipment's photos into an image box as thumbnails and carries out adding, renaming,
 * deleting and replacing them. Each command checks its right through TBizOperator, works on the
 * stored rows through TEqiImageSet's static calls, then mirrors the change in m_set and in the
 * box. Rename, Delete and Open read a thumbnail's Tag as its row id. Load must run first: it sets
 * m_assetId, which Add stores as EqiId and Delete and Open reload.
 */
#include "AssetPhotos.h"

#include "Attachments.h"
#include "Errors.h"
#include "ImageDlgFrm.h"
#include "Prompts.h"
#include "dzImageBox.h"
#include "dzLib.h"
#include "dzPhoto.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Filter for Add's open-file dialog; its first entry lists every accepted extension together.
const QString PictureFilter = QStringLiteral(
    "所有图片 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg *.jpeg);;"
    "Bitmaps (*.bmp);;Icons (*.ico);;Metafiles (*.emf *.wmf)");
const QString NameQuestion = QStringLiteral("请输入图片名称");
} // namespace

TAssetPhotos::TAssetPhotos(TdzImageBox *box, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_set(new TEqiImageSet(this))
{
}

// Decodes the stored bytes scaled to the photo's default size and adds the thumbnail to the box
// with its id, subject and extension.
TdzPhoto *TAssetPhotos::addThumbnail(int id, const QString &subject, const QString &ext,
                                     const QByteArray &data)
{
    QImage thumbnail;
    try {
        thumbnail =
            TEqiImageSet::Scaled(ext, data, QSize(TdzPhoto::DefaultWidth, TdzPhoto::DefaultHeight));
    } catch (const EUserError &) {
        // An unknown kind: the placeholder shows, the row stays.
    }
    // When scaling threw, thumbnail is still a null image, so a null pixmap goes to the box.
    return m_box->AddPhoto(QPixmap::fromImage(thumbnail), subject, id, ext);
}

void TAssetPhotos::Load(int assetId)
{
    m_assetId = assetId;
    // Cleared first so thumbnails of an earlier equipment do not stay beside the new ones.
    m_box->ClearPhotos();
    m_set->Open(assetId);
    // One thumbnail per row of the opened set, in the set's order.
    for (TDataSet *ds = m_set->DataSet(); !ds->Eof(); ds->Next())
        addThumbnail(ds->FieldByName(QStringLiteral("Id"))->AsInteger(),
                     ds->FieldByName(QStringLiteral("Subject"))->AsString(),
                     ds->FieldByName(QStringLiteral("Ext"))->AsString(),
                     ds->FieldByName(QStringLiteral("Photo"))->AsBytes());
    // Laid out once after all thumbnails are in, then repainted.
    m_box->Arrange();
    m_box->update();
}

bool TAssetPhotos::Add()
{
    // The right is checked before any dialog opens.
    TBizOperator::Require(Attachments::AddRight);
    const QString path =
        Prompts().OpenFileName(QStringLiteral("添加图片"), QString(), PictureFilter);
    // An empty path ends the command without storing anything.
    if (path.isEmpty())
        return false;
    QString subject;
    if (!Prompts().InputText(QStringLiteral("提示"), NameQuestion, subject))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(QStringLiteral("无法读取文件“%1”").arg(path));
        return false;
    }
    // A new record keyed 0 holding the equipment id, the lower-cased extension with its dot
    // ("Pump.JPG" gives ".jpg") and the whole file's bytes.
    TRecord image = TRecord::Keyed(
        Attachments::Images(), 0,
        {{QStringLiteral("EqiId"), m_assetId},
         {QStringLiteral("Ext"), QLatin1Char('.') + QFileInfo(path).suffix().toLower()},
         {QStringLiteral("Subject"), subject},
         {QStringLiteral("Photo"), file.readAll()}});
    // Stored first, then put into m_set so the cached rows match; the thumbnail is built from the
    // record's own values.
    TEqiImageSet::Add(image);
    m_set->Put(image);
    addThumbnail(image.Id(), subject, image.AsString(QStringLiteral("Ext")),
                 image.Value(QStringLiteral("Photo")).toByteArray());
    // Only arranged: the new thumbnail is placed without reading every row again.
    m_box->Arrange();
    return true;
}

bool TAssetPhotos::Rename()
{
    TBizOperator::Require(Attachments::ChangeRight);
    TdzPhoto *photo = m_box->SelectedPhoto();
    if (!photo)
        return false;
    // The prompt starts from the current caption.
    QString subject = photo->Caption();
    if (!Prompts().InputText(QStringLiteral("提示"), NameQuestion, subject))
        return false;
    // The caption and the cached row change only after the store accepted the name; a refused
    // rename leaves both as they were.
    if (!TEqiImageSet::Rename(int(photo->Tag), subject))
        return false;
    photo->SetCaption(subject);
    // A partial record holding only Subject, keyed by the photo's id, updates that row in m_set.
    m_set->Put(TRecord::Keyed(Attachments::Images(), int(photo->Tag),
                              {{QStringLiteral("Subject"), subject}}));
    return true;
}

bool TAssetPhotos::Delete()
{
    TBizOperator::Require(Attachments::DeleteRight);
    TdzPhoto *photo = m_box->SelectedPhoto();
    if (!photo || !ConfirmDelete(QStringLiteral("该图片")))
        return false;
    const bool deleted = TEqiImageSet::Delete(int(photo->Tag));
    // Reloaded whether or not the delete succeeded, so the box matches the stored rows; the result
    // is still returned.
    Load(m_assetId);
    return deleted;
}

bool TAssetPhotos::Open()
{
    TdzPhoto *photo = m_box->SelectedPhoto();
    if (!photo)
        return false;
    const int id = int(photo->Tag);
    // Positions m_set on the photo's row so CurrentPhoto below returns its bytes; a row missing
    // from the set ends the command.
    if (!m_set->DataSet()->Locate(QStringLiteral("Id"), id))
        return false;
    TImageDlgFrm dialog(m_box->window());
    dialog.SetPicture(m_set->CurrentPhoto(), photo->Ext());
    while (Prompts().Run(dialog) == QDialog::Accepted) {
        // Without the change right the dialog opens again with nothing stored.
        if (!TBizOperator::Allowed(Attachments::ChangeRight))
            continue;
        try {
            if (!TEqiImageSet::Replace(id, dialog.Ext(), dialog.Data()))
                return false;
        } catch (const EError &e) {
            // A failed replace shows its message and the dialog opens again.
            ShowInfo(e.Message());
            continue;
        }
        // The thumbnails are read again: the box shows the stored picture, or the placeholder.
        Load(m_assetId);
        return true;
    }
    return false;
}
