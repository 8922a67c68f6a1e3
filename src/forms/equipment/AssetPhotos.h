#pragma once
// The commands on an equipment's photos over an image box, shared by the photo window and the
// dossier's "图片" section. Thumbnails are decoded at their own size; a stored photo that cannot
// be shown keeps its row and shows the placeholder, so it can still be opened, cleared or deleted.

#include <QObject>

class TEqiImageSet;
class TdzImageBox;
class TdzPhoto;

class TAssetPhotos : public QObject
{
    Q_OBJECT
public:
    TAssetPhotos(TdzImageBox *box, QObject *parent = nullptr);

    TEqiImageSet *Set() const { return m_set; }
    int AssetId() const { return m_assetId; }
    // Every thumbnail of the equipment, read afresh.
    void Load(int assetId);

    // Right 118; a picture file and its name; the photo is stored and its thumbnail added.
    bool Add();
    // Right 119; the selected thumbnail's name.
    bool Rename();
    // Right 120; the delete confirmation; the thumbnails are read again.
    bool Delete();
    // The image dialog on the selected photo; each "确定" stores the picture when the operator may
    // change it (119), else the dialog comes back until it is cancelled.
    bool Open();

private:
    TdzPhoto *addThumbnail(int id, const QString &subject, const QString &ext,
                           const QByteArray &data);

    TdzImageBox *m_box;
    TEqiImageSet *m_set;
    int m_assetId = 0;
};
