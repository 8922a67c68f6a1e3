#pragma once
// The image dialog "图像": one picture in a scroll box, loaded from or written to a JPEG file,
// cleared, and shown larger or smaller. It keeps the picture's bytes as they were loaded, so a
// stored photo is written back unchanged.

#include "a.h"

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

class TImageDlgFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TImageDlgFrm(QWidget *parent = nullptr);
    ~TImageDlgFrm() override;

    // The picture's bytes and extension (".jpg"); empty bytes: no picture.
    void SetPicture(const QByteArray &data, const QString &ext);
    const QByteArray &Data() const { return m_data; }
    const QString &Ext() const { return m_ext; }
    bool Stretched() const { return m_stretched; }
    QSize ShownSize() const;

    void LoadClick();
    void SaveClick();
    void ClearClick();
    void ZoomIn() { zoom(10); }
    void ZoomOut() { zoom(-10); }

    QToolBar *ToolBar1;
    QScrollArea *ScrollBox1;
    QLabel *Image1;
    QAction *btnLoad1, *btnSave1, *btnClear1, *btnCancel1, *btnOk1, *btnZoomIn1, *btnZoomOut1;

private:
    void showPicture();
    void zoom(int pixels);

    QByteArray m_data;
    QString m_ext;
    QPixmap m_picture;
    bool m_stretched = false;
};
