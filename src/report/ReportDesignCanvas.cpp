/*
 * Draws a report template as stacked bands under rulers and turns mouse, key and drop input into
 * edits of the shared TReportDesign. relayout converts each band's millimetre height into pixel
 * rectangles in m_places, and painting, hit testing and drop placement all read from that list. It
 * reruns on every Changed signal and on every zoom change. A drag only records its start, kind and
 * snapped millimetre delta while the mouse moves; draggedRect shows that preview, and the design
 * is edited once, on release. Each element's geometry is read from the design each time it is
 * needed.
 */
#include "ReportDesignCanvas.h"

#include "Barcode.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Height of the top ruler and width of the left ruler; every band starts RulerSize + PageMargin
// pixels in from the left.
constexpr int RulerSize = 22; // px
// Pixel height of the caption strip drawn above each band's area; it is fixed and does not change
// with zoom.
constexpr int CaptionHeight = 18;
constexpr int PageMargin = 12; // px of grey around the bands
// Side of a square selection handle in pixels; hit testing adds 2 px around it, so the grab area
// is 10 px.
constexpr int HandleSize = 6;
// Screen pixels per inch assumed when converting millimetres to pixels in scale().
constexpr double ScreenDpi = 96;
constexpr int EdgeGrip = 4; // px around a band's bottom edge that drag its height

// Returns the handle square for index 0..7, centred on a corner or edge midpoint of r; the caller
// must keep handle in that range, because it indexes the tables directly.
QRectF handleRect(const QRectF &r, int handle)
{
    const double xs[] = {r.left(), r.center().x(), r.right()};
    const double ys[] = {r.top(), r.center().y(), r.bottom()};
    // Clockwise from the top-left corner.
    static const int ix[] = {0, 1, 2, 2, 2, 1, 0, 0};
    // Handles 0-7 are TL, TC, TR, MR, BR, BC, BL, ML; draggedRect and the cursor table in
    // mouseMoveEvent depend on this order.
    static const int iy[] = {0, 0, 0, 1, 2, 2, 2, 1};
    const QPointF c(xs[ix[handle]], ys[iy[handle]]);
    return QRectF(c.x() - HandleSize / 2.0, c.y() - HandleSize / 2.0, HandleSize, HandleSize);
}

QFont screenFont(const TReportFont &f, double scale)
{
    QFont font(f.family);
    // Points to millimetres to pixels, so text keeps its size on paper at every zoom.
    font.setPixelSize(std::max(1, int(std::lround(f.size * 25.4 / 72 * scale))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

} // namespace

TReportDesignCanvas::TReportDesignCanvas(TReportDesign &design, QWidget *parent)
    : QWidget(parent)
    , m_design(design)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    // StrongFocus lets the arrow and Delete keys reach keyPressEvent after a click or a tab.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Tracking delivers moves without a pressed button, so the cursor can change over handles and
    // band edges before any drag.
    setMouseTracking(true);
    // Any change to the design can alter band heights, so the layout is rebuilt before repainting.
    connect(&m_design, &TReportDesign::Changed, this, [this] {
        relayout();
        update();
    });
    connect(&m_design, &TReportDesign::SelectionChanged, this, qOverload<>(&QWidget::update));
    // Builds m_places now, because painting and hit tests need them before the first Changed
    // signal.
    relayout();
}

double TReportDesignCanvas::scale() const
{
    // At zoom 1 this is 96 / 25.4 ≈ 3.78 pixels per millimetre; every mm-to-pixel conversion in
    // the canvas goes through it.
    return m_zoom * ScreenDpi / 25.4;
}

void TReportDesignCanvas::SetZoom(double zoom)
{
    // Out-of-range zooms are clamped to 25%–400% rather than rejected; an unchanged value returns
    // without relayout or signal, so the zoom combo's own updates do not loop.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    relayout();
    update();
    emit ZoomChanged(m_zoom);
}

QSize TReportDesignCanvas::sizeHint() const
{
    return QSize(m_width, m_height);
}

void TReportDesignCanvas::relayout()
{
    const TReportTemplate &t = m_design.Template();
    // All bands share the page's printable width, rounded up so the right edge is never cut off.
    const int width = int(std::ceil(t.page.ContentWidth() * scale()));
    int y = RulerSize + PageMargin;
    m_places.clear();
    for (const TBandRef &ref : ReportBands::All(t)) {
        const TReportBand *band = ReportBands::Find(t, ref);
        TBandPlace p;
        p.ref = ref;
        p.caption = QRect(RulerSize + PageMargin, y, width, CaptionHeight);
        y += CaptionHeight;
        p.area = QRect(RulerSize + PageMargin, y, width,
                       std::max(2, int(std::lround(band->height * scale()))));
        // 6 px of grey separate a band's area from the next caption.
        y += p.area.height() + 6;
        m_places.append(p);
    }
    m_width = RulerSize + 2 * PageMargin + width;
    m_height = y + PageMargin;
    setMinimumSize(m_width, m_height);
    // The canvas resizes itself to the laid-out size, so the enclosing scroll area follows zoom
    // and band changes.
    resize(m_width, m_height);
    updateGeometry();
}

const TReportDesignCanvas::TBandPlace *TReportDesignCanvas::place(const TBandRef &band) const
{
    // Linear search; the number of bands is small.
    for (const TBandPlace &p : m_places)
        if (p.ref == band)
            return &p;
    return nullptr;
}

QRect TReportDesignCanvas::BandArea(const TBandRef &band) const
{
    const TBandPlace *p = place(band);
    return p ? p->area : QRect();
}

bool TReportDesignCanvas::BandAt(const QPoint &pos, TBandRef *band, QPointF *mm) const
{
    for (const TBandPlace &p : m_places) {
        // The caption strip above an area counts as part of its band, so drops and clicks on a
        // caption hit that band.
        if (!p.area.adjusted(0, -CaptionHeight, 0, 0).contains(pos))
            continue;
        *band = p.ref;
        *mm = QPointF(std::max(0, pos.x() - p.area.left()) / scale(),
                      std::max(0, pos.y() - p.area.top()) / scale());
        return true;
    }
    return false;
}

QRectF TReportDesignCanvas::elementRect(const TElementRef &ref) const
{
    const TBandPlace *p = place(ref.band);
    // An invalid reference gives an empty rectangle rather than failing, so callers can pass stale
    // references.
    const TReportElement *e = m_design.Element(ref);
    if (!p || !e)
        return QRectF();
    const double s = scale();
    return QRectF(p->area.left() + e->rect.x() * s, p->area.top() + e->rect.y() * s,
                  e->rect.width() * s, e->rect.height() * s);
}

QRectF TReportDesignCanvas::draggedRect(const TElementRef &ref) const
{
    QRectF r = elementRect(ref);
    const double s = scale();
    // A move drag offsets every selected element by the same snapped delta; the design itself is
    // unchanged until release.
    if (m_drag == TDrag::Move && m_design.Selection().contains(ref))
        return r.translated(m_dragDelta * s);
    // Only the element whose handle was grabbed changes shape during a resize.
    if (m_drag != TDrag::Resize || !(ref == m_dragElement))
        return r;
    const QPointF d = m_dragDelta * s;
    const int h = m_dragHandle;
    // Handles 0, 6, 7 move the left edge, 2, 3, 4 the right, 0, 1, 2 the top and 4, 5, 6 the
    // bottom; the edges stop at 1 px apart horizontally, while the height may fall to 0.
    if (h == 0 || h == 6 || h == 7)
        r.setLeft(std::min(r.left() + d.x(), r.right() - 1));
    if (h == 2 || h == 3 || h == 4)
        r.setRight(std::max(r.right() + d.x(), r.left() + 1));
    if (h == 0 || h == 1 || h == 2)
        r.setTop(std::min(r.top() + d.y(), r.bottom()));
    if (h == 4 || h == 5 || h == 6)
        r.setBottom(std::max(r.bottom() + d.y(), r.top()));
    return r;
}

int TReportDesignCanvas::handleAt(const QPoint &pos, TElementRef *ref) const
{
    // Handles are searched only on selected elements, in selection order, so the first match wins
    // where handles overlap.
    for (const TElementRef &r : m_design.Selection()) {
        const QRectF rect = elementRect(r);
        for (int h = 0; h < 8; ++h)
            if (handleRect(rect, h).adjusted(-2, -2, 2, 2).contains(pos)) {
                *ref = r;
                return h;
            }
    }
    return -1;
}

// ---- painting

void TReportDesignCanvas::PaintElement(QPainter &painter, const TReportElement &e,
                                       const QRectF &rect, double scale)
{
    painter.save();
    // Frame widths are in millimetres and are scaled, but never drawn thinner than one pixel.
    const double penWidth = std::max(1.0, e.frame.width * scale);
    if (e.kind == TElementKind::Line) {
        painter.setPen(QPen(e.frame.color, penWidth));
        // A line runs from its rect's top-left to bottom-right, so a zero-height rect gives a
        // horizontal line and a zero-width rect a vertical one.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        painter.restore();
        return;
    }
    if (e.fill.isValid())
        painter.fillRect(rect, e.fill);
    switch (e.kind) {
    case TElementKind::Text: {
        painter.setFont(screenFont(e.font, scale));
        painter.setPen(e.color);
        const double pad = e.padding * scale;
        int flags = e.wordWrap ? Qt::TextWordWrap : 0;
        flags |= e.hAlign == THAlign::Left    ? Qt::AlignLeft
                 : e.hAlign == THAlign::Right ? Qt::AlignRight
                                              : Qt::AlignHCenter;
        flags |= e.vAlign == TVAlign::Top      ? Qt::AlignTop
                 : e.vAlign == TVAlign::Bottom ? Qt::AlignBottom
                                               : Qt::AlignVCenter;
        // Text longer than its box is cut at the box; the padding applies only to the left and
        // right.
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(pad, 0, -pad, 0), flags, e.text);
        break;
    }
    case TElementKind::Image: {
        // The image is decoded from the stored bytes on every paint.
        const QImage image = QImage::fromData(e.imageData);
        if (!image.isNull()) {
            QSizeF size = image.size();
            // The scaled image is pinned to the top-left corner; with keepAspect, any spare room
            // is left at the right or bottom.
            size.scale(rect.size(), e.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
            painter.drawImage(QRectF(rect.topLeft(), size), image);
        } else {
            painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            painter.drawRect(rect);
            painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                             e.source.isEmpty() ? QStringLiteral("图片") : e.source);
        }
        break;
    }
    case TElementKind::Barcode: {
        // Expressions are shown with sample data: the symbol's look, not its content, matters.
        const QString data =
            e.text.contains(QLatin1Char('[')) ? QStringLiteral("12345678") : e.text;
        QString error;
        const TBarcodeSymbol symbol = ReportBarcode::Encode(e.symbology, data, &error);
        // The caption takes a quarter of the height, at most 4 mm; e.g. a 20 mm tall box at zoom 1
        // gives min(18.9, 15.1) = 15.1 px.
        const double textHeight = e.showText ? std::min(rect.height() / 4, 4 * scale) : 0;
        const QRectF area = rect.adjusted(0, 0, 0, -textHeight);
        if (!symbol.path.isEmpty() && symbol.size.width() > 0 && symbol.size.height() > 0) {
            double sx = area.width() / symbol.size.width();
            double sy = area.height() / symbol.size.height();
            // QR symbols get the same scale on both axes so their modules stay square; linear
            // codes stretch to fill the area.
            if (e.symbology == QLatin1String("qr"))
                sx = sy = std::min(sx, sy);
            painter.translate(area.topLeft());
            painter.scale(sx, sy);
            painter.fillPath(symbol.path, e.color);
            // Resets the transform so the caption and frame below are drawn in plain pixels again.
            painter.resetTransform();
        }
        if (e.showText) {
            painter.setPen(e.color);
            QFont font = screenFont(e.font, scale);
            // The caption font follows the element's family and style, but its size comes from the
            // caption strip: 80% of its height.
            font.setPixelSize(std::max(1, int(textHeight * 0.8)));
            painter.setFont(font);
            painter.drawText(QRectF(rect.left(), area.bottom(), rect.width(), textHeight),
                             Qt::AlignCenter, e.text);
        }
        break;
    }
    default:
        break;
    }
    // Turns off the text clip so frame lines on the rect's edges are drawn in full.
    painter.setClipping(false);
    if (e.frame.Any()) {
        painter.setPen(QPen(e.frame.color, penWidth));
        if (e.frame.left)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (e.frame.top)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (e.frame.right)
            painter.drawLine(rect.topRight(), rect.bottomRight());
        if (e.frame.bottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else if (e.kind == TElementKind::Text) {
        // A text without frame still shows where it is.
        painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DotLine));
        painter.drawRect(rect);
    }
    painter.restore();
}

void TReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xd8, 0xd8, 0xd8));
    const TReportTemplate &t = m_design.Template();
    const double s = scale();
    const int left = RulerSize + PageMargin;

    // The top ruler in millimetres of the printable width.
    painter.fillRect(QRect(0, 0, width(), RulerSize), QColor(0xf4, 0xf4, 0xf4));
    painter.fillRect(QRect(0, 0, RulerSize, height()), QColor(0xf4, 0xf4, 0xf4));
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(Qt::darkGray);
    // Ticks every millimetre: 10 px at each centimetre, 6 px at 5 mm, 3 px otherwise; labels are
    // in centimetres.
    for (int mm = 0; mm <= int(t.page.ContentWidth()); ++mm) {
        const int x = left + int(std::lround(mm * s));
        const int tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        // Below 2 px per millimetre (zoom under about 0.53), the 1 mm ticks are skipped so they do
        // not merge.
        if (s * 1 < 2 && mm % 5 != 0)
            continue;
        painter.drawLine(x, RulerSize - tick, x, RulerSize - 1);
        if (mm % 10 == 0)
            painter.drawText(QRect(x + 2, 0, 30, 12), Qt::AlignLeft, QString::number(mm / 10));
    }

    for (const TBandPlace &p : std::as_const(m_places)) {
        const TReportBand *band = ReportBands::Find(t, p.ref);
        const bool current = m_design.CurrentBand() == p.ref;
        painter.fillRect(p.caption, current ? QColor(0xb8, 0xd0, 0xf0) : QColor(0xe6, 0xe6, 0xd8));
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(p.caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         ReportBands::Caption(t, p.ref));
        QRect area = p.area;
        // While its bottom edge is dragged, a band's area is drawn at the previewed height; the
        // layout itself changes only on release.
        if (m_drag == TDrag::BandHeight && m_dragBand == p.ref)
            area.setHeight(std::max(2, int(std::lround((band->height + m_dragDelta.y()) * s))));
        painter.fillRect(area, Qt::white);

        // The grid, thinned out to a dot every 8 pixels or more.
        const double step = m_design.GridSize() * s;
        if (m_design.SnapToGrid() && step > 0) {
            painter.setPen(QColor(0xd0, 0xd0, 0xd0));
            // Example: a 1 mm grid at zoom 1 is 3.78 px, so every = ceil(2.12) = 3 and a dot is
            // drawn every 3 mm (11.3 px).
            const int every = std::max(1, int(std::ceil(8 / step)));
            for (double y = area.top(); y < area.bottom(); y += step * every)
                for (double x = area.left(); x < area.right(); x += step * every)
                    painter.drawPoint(QPointF(x, y));
        }
        // The left ruler: millimetres from the band's top.
        painter.setPen(Qt::darkGray);
        painter.setFont(small);
        // The left ruler restarts at 0 for each band and marks every 5 mm, with labels in
        // centimetres from 10 mm on.
        for (int mm = 0; mm * s <= area.height(); mm += 5) {
            const int y = area.top() + int(std::lround(mm * s));
            painter.drawLine(RulerSize - (mm % 10 == 0 ? 8 : 4), y, RulerSize - 1, y);
            if (mm % 10 == 0 && mm > 0)
                painter.drawText(QRect(0, y - 6, RulerSize - 8, 12), Qt::AlignRight,
                                 QString::number(mm / 10));
        }

        painter.save();
        // Clip to the band, widened by 1 px so frames on its edges stay visible; elements are
        // drawn in list order, so later ones cover earlier ones.
        painter.setClipRect(area.adjusted(-1, -1, 1, 1));
        for (int i = 0; i < band->elements.size(); ++i) {
            const TElementRef ref{p.ref, i};
            PaintElement(painter, band->elements[i], draggedRect(ref), s);
        }
        painter.restore();
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
        // Marks the bottom edge that can be dragged to change the band's height.
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }

    if (m_drag == TDrag::Rubber) {
        painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DotLine));
        painter.setBrush(QColor(0x20, 0x60, 0xd0, 0x20));
        painter.drawRect(QRect(m_dragStart, m_dragNow).normalized());
    }
    // Selection: the first selected element, which aligning follows, has filled handles.
    const QList<TElementRef> &selection = m_design.Selection();
    for (int i = 0; i < selection.size(); ++i) {
        // Handles are drawn around the dragged preview, so they follow the mouse during a move or
        // resize.
        const QRectF r = draggedRect(selection[i]);
        painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setPen(QColor(0x20, 0x60, 0xd0));
        painter.setBrush(i == 0 ? QColor(0x20, 0x60, 0xd0) : QColor(Qt::white));
        for (int h = 0; h < 8; ++h)
            painter.drawRect(handleRect(r, h));
    }
}

// ---- mouse and keys

void TReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    // Any button press takes keyboard focus, so the arrow keys act on the selection the click just
    // made.
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    m_dragStart = pos;
    // The delta is cleared at every press so a new drag never starts from an old offset.
    m_dragDelta = QPointF();
    TElementRef handled;
    const int handle = handleAt(pos, &handled);
    // Handles are checked before band edges and elements, so a handle wins over whatever lies
    // beneath it.
    if (handle >= 0) {
        m_drag = TDrag::Resize;
        m_dragElement = handled;
        m_dragHandle = handle;
        return;
    }
    // A press within 4 px of a band's bottom edge, within its width, starts a height drag.
    for (const TBandPlace &p : std::as_const(m_places))
        if (std::abs(pos.y() - p.area.bottom()) <= EdgeGrip && pos.x() >= p.area.left() &&
            pos.x() <= p.area.right()) {
            m_drag = TDrag::BandHeight;
            m_dragBand = p.ref;
            return;
        }
    TBandRef band;
    QPointF mm;
    if (!BandAt(pos, &band, &mm)) {
        // A press outside every band clears the selection.
        m_design.Select({});
        return;
    }
    const TReportBand *b = ReportBands::Find(m_design.Template(), band);
    // Elements are searched from last to first, the reverse of painting order, so the element
    // drawn on top is picked.
    for (int i = int(b->elements.size()) - 1; i >= 0; --i) {
        const TElementRef ref{band, i};
        // Lines have no area: a few pixels around them select them.
        if (!elementRect(ref).normalized().adjusted(-3, -3, 3, 3).contains(pos))
            continue;
        QList<TElementRef> selection = m_design.Selection();
        // Shift or Ctrl toggles the element in the selection and starts no drag.
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            if (selection.contains(ref))
                selection.removeAll(ref);
            else
                selection.append(ref);
            m_design.Select(selection);
            return;
        }
        // A press on an element that is already selected keeps the whole selection, so all of it
        // moves together.
        if (!selection.contains(ref))
            m_design.Select({ref});
        m_drag = TDrag::Move;
        return;
    }
    // A press on the band's free area starts a rubber band that selects what it touches.
    m_design.SelectBand(band);
    m_drag = TDrag::Rubber;
    m_dragNow = pos;
}

void TReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With no drag, only the cursor changes: shapes[h % 4] gives handles 0 and 4 the same diagonal
    // arrow, 1 and 5 vertical, 2 and 6 the other diagonal, 3 and 7 horizontal.
    if (m_drag == TDrag::None) {
        TElementRef ref;
        const int h = handleAt(pos, &ref);
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        bool onEdge = false;
        for (const TBandPlace &p : std::as_const(m_places))
            onEdge = onEdge || (std::abs(pos.y() - p.area.bottom()) <= EdgeGrip &&
                                pos.x() >= p.area.left() && pos.x() <= p.area.right());
        setCursor(h >= 0 ? shapes[h % 4] : onEdge ? Qt::SplitVCursor : Qt::ArrowCursor);
        return;
    }
    m_dragNow = pos;
    // The delta is measured from the press point, not from the last move, so snapping each
    // coordinate does not accumulate rounding.
    const QPointF raw = QPointF(pos - m_dragStart) / scale();
    m_dragDelta = QPointF(m_design.Snap(raw.x()), m_design.Snap(raw.y()));
    update();
}

void TReportDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // The drag state is cleared before anything else, so the design edits below see no drag in
    // progress.
    const TDrag drag = std::exchange(m_drag, TDrag::None);
    const QPointF d = std::exchange(m_dragDelta, QPointF());
    if (drag == TDrag::Rubber) {
        const QRect rubber = QRect(m_dragStart, m_dragNow).normalized();
        QList<TElementRef> touched;
        for (const TBandPlace &p : std::as_const(m_places)) {
            const TReportBand *b = ReportBands::Find(m_design.Template(), p.ref);
            for (int i = 0; b && i < b->elements.size(); ++i)
                if (rubber.intersects(elementRect({p.ref, i}).toAlignedRect()))
                    touched.append({p.ref, i});
        }
        // When nothing is touched, the selection made by the press is left as it is.
        if (!touched.isEmpty())
            m_design.Select(touched);
        update();
        return;
    }
    // A press and release without a net snapped movement edits nothing.
    if (d.isNull()) {
        update();
        return;
    }
    switch (drag) {
    case TDrag::Move:
        m_design.MoveSelected(d.x(), d.y());
        break;
    case TDrag::Resize: {
        // Resize state is briefly restored so draggedRect gives the final pixel rectangle, then
        // cleared again before the design is changed.
        m_drag = TDrag::Resize;
        m_dragDelta = d;
        const QRectF px = draggedRect(m_dragElement);
        m_drag = TDrag::None;
        m_dragDelta = QPointF();
        const QRect area = BandArea(m_dragElement.band);
        const double s = scale();
        // Converts back to millimetres relative to the band's area; e.g. px.left 90 with area.left
        // 34 at zoom 1 gives 56 / 3.78 = 14.8 mm.
        QRectF mm((px.left() - area.left()) / s, (px.top() - area.top()) / s, px.width() / s,
                  px.height() / s);
        m_design.SetRect(m_dragElement, mm);
        break;
    }
    case TDrag::BandHeight: {
        const TReportBand *b = ReportBands::Find(m_design.Template(), m_dragBand);
        if (b)
            m_design.SetBandHeight(m_dragBand, std::max(0.0, b->height + d.y()));
        break;
    }
    case TDrag::None:
    case TDrag::Rubber:
        break;
    }
    update();
}

void TReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QList<TElementRef> &selection = m_design.Selection();
    // Requires exactly one selected element and a double click inside it.
    if (selection.size() == 1 && elementRect(selection.first()).contains(event->position()))
        emit EditRequested(selection.first());
}

void TReportDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete:
        m_design.DeleteSelected();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow keys do nothing when nothing is selected.
    if (m_design.Selection().isEmpty())
        return;
    // One grid step, or a tenth of a millimetre with Ctrl; Shift changes the size instead.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : m_design.GridSize();
    if (event->modifiers() & Qt::ShiftModifier)
        m_design.ResizeSelected(dx * step, dy * step, event->isAutoRepeat());
    else
        m_design.MoveSelected(dx * step, dy * step, event->isAutoRepeat());
}

void TReportDesignCanvas::wheelEvent(QWheelEvent *event)
{
    // Ctrl+wheel zooms; the plain wheel scrolls the view.
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        // Passing the event to QWidget ignores it, so it reaches the enclosing scroll area and
        // scrolls.
        QWidget::wheelEvent(event);
        return;
    }
    // Steps by ×1.25 or ×0.8 and rounds to a multiple of 0.05; e.g. 1.0 → 1.25 → 1.55, and back
    // down 1.55 → 1.25 → 1.0.
    SetZoom(std::round(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8) * 20) / 20);
    event->accept();
}

void TReportDesignCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag carrying field data or plain text is accepted on entry; dragMoveEvent then
    // restricts drops to points over a band.
    if (event->mimeData()->hasFormat(QLatin1String(FieldMimeType)) || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TReportDesignCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    TBandRef band;
    QPointF mm;
    if (BandAt(event->position().toPoint(), &band, &mm))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TReportDesignCanvas::dropEvent(QDropEvent *event)
{
    TBandRef band;
    QPointF mm;
    if (!BandAt(event->position().toPoint(), &band, &mm))
        return;
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QLatin1String(FieldMimeType))) {
        const QStringList parts =
            QString::fromUtf8(mime->data(QLatin1String(FieldMimeType))).split(QLatin1Char('\n'));
        if (parts.size() >= 3)
            m_design.DropField(band, mm, parts[0], parts[1], parts[2]);
    } else {
        TReportElement e = TReportDesign::NewElement(
            TElementKind::Text, QPointF(m_design.Snap(mm.x()), m_design.Snap(mm.y())));
        e.text = mime->text();
        m_design.AddElement(band, e);
    }
    event->acceptProposedAction();
}
