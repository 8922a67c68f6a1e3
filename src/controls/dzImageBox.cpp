/*
 * Shows photo thumbnails in a single row on a fixed-height canvas inside a horizontally scrolling
 * area. AddPhoto creates each thumbnail hidden and parented to the canvas, and the box keeps it in
 * m_photos. Arrange then lays the row out, sizes the canvas and shows the thumbnails. Presses on a
 * thumbnail arrive through its MouseDown signal; presses on empty canvas arrive through the event
 * filter. Both paths update the selection, emit SelectionChanged and may pop up a menu.
 */
#include "dzImageBox.h"

#include "dzPhoto.h"
#include "dzPopupMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

TdzImageBox::TdzImageBox(QWidget *parent)
    : QScrollArea(parent)
{
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("Canvas"));
    canvas->installEventFilter(this);
    setWidget(canvas);
    // The canvas keeps the size Arrange gives it, so its width alone decides how far the strip
    // scrolls.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setTracking(true);
    // Room for a 10-pixel margin above and below the thumbnail and caption, plus the scroll bar
    // and both frame edges, so nothing needs vertical scrolling.
    setMinimumHeight(10 + TdzPhoto::DefaultHeight + TdzPhoto::CaptionHeight + 10 +
                     horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    canvas->resize(10, 10 + TdzPhoto::DefaultHeight + TdzPhoto::CaptionHeight + 10);

    m_photoMenu = new TdzPopupMenu(this);
    m_photoMenu->setObjectName(QStringLiteral("PhotoMenu"));
    m_boxMenu = new QMenu(this);
    m_boxMenu->setObjectName(QStringLiteral("BoxMenu"));
}

TdzImageBox::~TdzImageBox()
{
    qDeleteAll(m_photos);
}

void TdzImageBox::ClearPhotos()
{
    // The list is emptied after deleting, so the box never holds dangling pointers.
    // SelectionChanged fires because a selected thumbnail may be gone.
    qDeleteAll(m_photos);
    m_photos.clear();
    Q_EMIT SelectionChanged();
}

TdzPhoto *TdzImageBox::SelectedPhoto() const
{
    for (TdzPhoto *p : m_photos)
        if (p->Selected())
            return p;
    return nullptr;
}

void TdzImageBox::SelectAll(bool selected)
{
    for (TdzPhoto *p : std::as_const(m_photos))
        p->SetSelected(selected);
}

TdzPhoto *TdzImageBox::AddPhoto(const QPixmap &picture, const QString &caption, qint64 id,
                                const QString &ext)
{
    QPixmap shown = picture;
    // Both fallbacks are drawn at 64 by 64. The style's file icon is used only when the
    // application has no window icon.
    if (shown.isNull()) {
        // A picture the program cannot decode still gets a thumbnail, so it can be opened or
        // deleted.
        shown = qApp->windowIcon().pixmap(64, 64);
        if (shown.isNull())
            shown = style()->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64);
    }
    auto *photo = new TdzPhoto(widget());
    photo->SetVisible(false);
    photo->SetPicture(shown);
    photo->SetCaption(caption);
    photo->SetExt(ext);
    // The caller's id rides along in Tag, so a handler of Open can find the stored record.
    photo->Tag = id;
    connect(photo, &TdzPhoto::MouseDown, this, &TdzImageBox::photoPressed);
    connect(photo, &TdzPhoto::DblClick, this, &TdzImageBox::Open);
    m_photos.append(photo);
    return photo;
}

TdzPhoto *TdzImageBox::AddPhoto(const QByteArray &data, const QString &caption, qint64 id,
                                const QString &ext)
{
    QPixmap picture;
    picture.loadFromData(data);
    return AddPhoto(picture, caption, id, ext);
}

void TdzImageBox::Arrange()
{
    // Each thumbnail starts 20 pixels after the right edge of the previous one. For example, two
    // 100-wide thumbnails sit at 10 and 130; left ends at 250, giving a canvas 240 wide, which is
    // 10 past the last edge. An empty list keeps the canvas at its minimum width of 10.
    int left = 10;
    for (TdzPhoto *p : std::as_const(m_photos)) {
        p->SetBounds(left, 10, p->Width(), p->Height());
        left = p->Left() + p->Width() + 20;
    }
    widget()->resize(qMax(left - 10, 10),
                     10 + TdzPhoto::DefaultHeight + TdzPhoto::CaptionHeight + 10);
    // Showing happens only after every position is set, so thumbnails never appear at their old
    // places.
    for (TdzPhoto *p : std::as_const(m_photos))
        p->SetVisible(true);
}

void TdzImageBox::photoPressed(TdzPhoto *photo, Qt::MouseButton button, const QPoint &globalPos)
{
    // Pressing an already selected thumbnail leaves any other selected ones as they are.
    if (!photo->Selected()) {
        SelectAll(false);
        photo->SetSelected(true);
        Q_EMIT SelectionChanged();
    }
    if (button == Qt::RightButton && !m_photoMenu->isEmpty())
        m_photoMenu->popup(globalPos + QPoint(10, 15));
}

bool TdzImageBox::eventFilter(QObject *watched, QEvent *event)
{
    // Every press on empty canvas emits SelectionChanged, even a right press that changes nothing.
    // The press is consumed.
    if (watched == widget() && event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton)
            SelectAll(false);
        Q_EMIT SelectionChanged();
        if (m->button() == Qt::RightButton && !m_boxMenu->isEmpty())
            m_boxMenu->popup(m->globalPosition().toPoint());
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
