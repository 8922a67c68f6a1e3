/*
 * Draws one photo thumbnail as four sibling widgets placed directly on the parent widget, and
 * reports mouse input on any of them as input on the photo. Every change of bounds or picture goes
 * through layoutParts, which sets the frame, the selection rectangle, the caption and the fitted
 * picture from m_rect. The selection look is a style sheet swap kept in step with m_selected. An
 * event filter on all four parts turns presses, releases and double clicks into the photo's
 * signals.
 */
#include "dzPhoto.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

namespace {
// Both looks keep the same silver border, so toggling the selection changes only the fill.
const QString SelectionIdle = QStringLiteral("background: transparent; border: 1px solid silver;");
const QString SelectionOn =
    QStringLiteral("background: palette(highlight); border: 1px solid silver;");
} // namespace

TdzPhoto::TdzPhoto(QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
{
    // Created bottom to top: the frame, the selection over it, the picture, the caption.
    m_frame = new QFrame(parent);
    m_frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_frame->setLineWidth(1);
    m_selection = new QWidget(parent);
    // A plain QWidget paints its style sheet background only with this attribute set.
    m_selection->setAttribute(Qt::WA_StyledBackground);
    m_selection->setStyleSheet(SelectionIdle);
    m_image = new QLabel(parent);
    // The pixmap is stretched to the label's geometry, which FitPicture's rectangle sets.
    m_image->setScaledContents(true);
    m_caption = new QLabel(parent);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto fill the Window colour set below would not be painted behind the caption text.
    m_caption->setAutoFillBackground(true);
    QPalette p = m_caption->palette();
    p.setColor(QPalette::Window, QColor(255, 251, 240));
    m_caption->setPalette(p);

    // With a filter on all four parts, a click on any of them reaches eventFilter and is reported
    // as this photo.
    for (QWidget *w : {static_cast<QWidget *>(m_frame), m_selection.data(),
                       static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_caption)})
        w->installEventFilter(this);

    // The default bounds are 120 x 100 at the parent's origin until SetBounds moves them.
    m_rect = QRect(0, 0, DefaultWidth, DefaultHeight);
    layoutParts();
    // Until a picture is set it sits 10 pixels inside the frame.
    m_image->setGeometry(m_rect.left() + 5, m_rect.top() + 5, m_rect.width() - 10,
                         m_rect.height() - 10);
}

// Each QPointer is null once its widget has already been destroyed with the parent, and deleting a
// null pointer does nothing.
TdzPhoto::~TdzPhoto()
{
    delete m_caption;
    delete m_image;
    delete m_selection;
    delete m_frame;
}

// Example: a 400 x 100 picture in a 120 x 100 frame has ratios lround(400/104) = 4 and
// lround(100/84) = 1, so it fits by width: 104 x 26, placed at left 8, top 37.
QRect TdzPhoto::FitPicture(const QSize &picture, const QSize &frameSize)
{
    const int w = picture.width(), h = picture.height();
    const int W = frameSize.width(), H = frameSize.height();
    // A picture or frame with no usable size gets the 5-pixel inset instead, with width and height
    // never below 0.
    if (w <= 0 || h <= 0 || W <= 16 || H <= 16)
        return {5, 5, qMax(0, W - 10), qMax(0, H - 10)};
    // The ratios are compared rounded, so 200 x 150 in 120 x 100 (2 against 2) fits by height.
    const long rw = std::lround(double(w) / (W - 16));
    const long rh = std::lround(double(h) / (H - 16));
    int pw, ph;
    if (rw > rh) {
        pw = W - 16;
        ph = int(std::lround(double(h) * (W - 16) / w));
    } else {
        ph = H - 16;
        pw = int(std::lround(double(w) * (H - 16) / h));
    }
    // Centring can only move the picture left or up by overflow; the clamp keeps it at least 2
    // pixels in from the frame's edge.
    const int left = qMax(2, int(std::lround((W - pw) / 2.0)));
    const int top = qMax(2, int(std::lround((H - ph) / 2.0)));
    return {left, top, pw, ph};
}

void TdzPhoto::SetPicture(const QPixmap &picture)
{
    // The pixmap is kept so a later SetBounds can refit it to the new frame size.
    m_picture = picture;
    m_image->setPixmap(picture);
    layoutParts();
}

void TdzPhoto::SetBounds(int left, int top, int width, int height)
{
    // Each of SetLeft, SetTop, SetWidth and SetHeight ends here with the other three values
    // unchanged.
    m_rect = QRect(left, top, width, height);
    layoutParts();
}

void TdzPhoto::layoutParts()
{
    // The frame pointer is null once that widget has been destroyed, and then no part is moved.
    if (!m_frame)
        return;
    m_frame->setGeometry(m_rect);
    // The selection is inset one pixel on each side: a frame at (0, 0, 120, 100) gives (1, 1, 118,
    // 98).
    const QRect sel(m_rect.left() + 1, m_rect.top() + 1, m_rect.width() - 2, m_rect.height() - 2);
    m_selection->setGeometry(sel);
    // With that selection the caption lies at (1, 98, 119, 17), starting on the selection's last
    // pixel row.
    m_caption->setGeometry(sel.left(), sel.top() + sel.height() - 1, sel.width() + 1,
                           CaptionHeight);
    // Without a picture the image label keeps the geometry it already has.
    if (!m_picture.isNull())
        m_image->setGeometry(
            FitPicture(m_picture.size(), m_rect.size()).translated(m_rect.topLeft()));
}

QString TdzPhoto::Caption() const
{
    // Once the caption label is gone the caption reads as empty.
    return m_caption ? m_caption->text() : QString();
}

void TdzPhoto::SetCaption(const QString &caption)
{
    m_caption->setText(caption);
    // The full text also shows as the tooltip.
    m_caption->setToolTip(caption);
}

void TdzPhoto::SetExt(const QString &ext)
{
    // "JPG" becomes ".jpg", ".PNG" becomes ".png", and an empty extension stays empty.
    QString e = ext.toLower();
    if (!e.isEmpty() && !e.startsWith(QLatin1Char('.')))
        e.prepend(QLatin1Char('.'));
    m_ext = e;
}

void TdzPhoto::SetSelected(bool on)
{
    m_selected = on;
    updateSelectionLook();
}

void TdzPhoto::updateSelectionLook()
{
    m_selection->setStyleSheet(m_selected ? SelectionOn : SelectionIdle);
}

void TdzPhoto::SetVisible(bool on)
{
    // The flag is stored even when parts are gone; null parts are skipped.
    m_visible = on;
    for (QWidget *w : {static_cast<QWidget *>(m_frame), m_selection.data(),
                       static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_caption)})
        if (w)
            w->setVisible(on);
}

bool TdzPhoto::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // MouseDown is sent for every button before any more specific signal.
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        const QPoint global = m->globalPosition().toPoint();
        Q_EMIT MouseDown(this, m->button(), global);
        if (m->button() == Qt::RightButton)
            Q_EMIT RightClick(this, global);
        // Presses are consumed, so the parts themselves never see them.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        // Click fires only when the left button is released inside the widget that got the event.
        if (m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint()))
            Q_EMIT Click(this);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Q_EMIT DblClick(this);
        return true;
    // Other events go on to the parts unchanged.
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
