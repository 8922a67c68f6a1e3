#pragma once
// The photos of one equipment "图片": a strip of thumbnails captioned with their names.

#include "Win.h"

class QAction;
class QToolBar;
class TAssetPhotos;
class TdzImageBox;

class TAssetPhotosFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TAssetPhotosFrm(int assetId, QWidget *parent = nullptr);
    ~TAssetPhotosFrm() override;

    // The card passes every equipment it moves to.
    Q_INVOKABLE void SetAssetId(int assetId);
    TAssetPhotos *Photos() const { return m_photos; }

    void AddClick();
    void OpenClick();
    void RenameClick();
    void DeleteClick();

    QToolBar *ToolBar1;
    TdzImageBox *ImageBox1;
    QAction *btnAdd1, *btnOpen1, *btnDelete1, *btnExit1;

private:
    void updateCommands();

    TAssetPhotos *m_photos;
};
