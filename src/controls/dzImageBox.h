#pragma once
// TdzImageBox: a horizontally scrolling strip of photo thumbnails (TdzPhoto). A press on a
// thumbnail selects it alone; a right press also opens the photo menu; a double click fires Open.
// A press on empty space deselects all (left button) and opens the box menu (right button).

#include <QList>
#include <QScrollArea>

class QMenu;
class TdzPhoto;
class TdzPopupMenu;

class TdzImageBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TdzImageBox(QWidget *parent = nullptr);
    ~TdzImageBox() override;

    // Frees every thumbnail, then fires SelectionChanged.
    void ClearPhotos();
    // The first selected thumbnail, or null.
    TdzPhoto *SelectedPhoto() const;
    void SelectAll(bool selected);
    // A hidden thumbnail; a picture that cannot be shown is replaced by the application's icon.
    TdzPhoto *AddPhoto(const QPixmap &picture, const QString &caption, qint64 id,
                       const QString &ext);
    // The same from the stored bytes of a picture file.
    TdzPhoto *AddPhoto(const QByteArray &data, const QString &caption, qint64 id,
                       const QString &ext);
    // One row: top 10, the first at left 10, each next 20 pixels right of the previous one; then
    // all become visible.
    void Arrange();
    const QList<TdzPhoto *> &Photos() const { return m_photos; }

    TdzPopupMenu *PhotoMenu() const { return m_photoMenu; }
    QMenu *BoxMenu() const { return m_boxMenu; }
    // The area the thumbnails are placed on.
    QWidget *Canvas() const { return widget(); }

Q_SIGNALS:
    void Open(TdzPhoto *photo);
    void SelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void photoPressed(TdzPhoto *photo, Qt::MouseButton button, const QPoint &globalPos);

    QList<TdzPhoto *> m_photos;
    TdzPopupMenu *m_photoMenu;
    QMenu *m_boxMenu;
};
