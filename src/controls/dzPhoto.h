#pragma once
// TdzPhoto: one photo thumbnail, made of four widgets placed on its parent: a raised frame
// (120 x 100), a selection rectangle one pixel inside it (silver outline; filled with the
// highlight colour while selected), the picture fitted into the frame, and a 17-pixel caption strip
// under the rectangle. Tag holds the id of the stored photo, Ext the picture's file extension
// ("." + lower case).

#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class TdzPhoto : public QObject
{
    Q_OBJECT
public:
    // The widgets are created on parent and freed with the photo.
    explicit TdzPhoto(QWidget *parent);
    ~TdzPhoto() override;

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    int Left() const { return m_rect.left(); }
    int Top() const { return m_rect.top(); }
    int Width() const { return m_rect.width(); }
    int Height() const { return m_rect.height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetBounds(int left, int top, int width, int height);
    QString Caption() const;
    void SetCaption(const QString &caption);
    QString Ext() const { return m_ext; }
    void SetExt(const QString &ext);
    bool Selected() const { return m_selected; }
    void SetSelected(bool on);
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);
    QWidget *Parent() const { return m_parent; }
    qint64 Tag = 0;

    // The picture's place inside a frame of frameSize (relative to the frame): scaled by the
    // rounded width or height ratio, centred, at least 2 pixels from the left and top.
    static QRect FitPicture(const QSize &picture, const QSize &frameSize);

    QFrame *FrameWidget() const { return m_frame; }
    QWidget *SelectionWidget() const { return m_selection; }
    QLabel *PictureWidget() const { return m_image; }
    QLabel *CaptionWidget() const { return m_caption; }

    static constexpr int DefaultWidth = 120;
    static constexpr int DefaultHeight = 100;
    static constexpr int CaptionHeight = 17;

Q_SIGNALS:
    void Click(TdzPhoto *photo);
    void DblClick(TdzPhoto *photo);
    void RightClick(TdzPhoto *photo, const QPoint &globalPos);
    void MouseDown(TdzPhoto *photo, Qt::MouseButton button, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();
    void updateSelectionLook();

    QPointer<QWidget> m_parent;
    QPointer<QFrame> m_frame;
    QPointer<QWidget> m_selection;
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_caption;
    QPixmap m_picture;
    QRect m_rect;
    QString m_ext;
    bool m_selected = false;
    bool m_visible = true;
};
