#pragma once
// The designer's drawing of a template: rulers, the bands stacked as they print with their
// captions, the elements with their selection handles. Mouse and keys turn into edits of the
// TReportDesign; the canvas keeps nothing of the template itself.

#include "ReportDesign.h"

#include <QWidget>

class TReportDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    // What a field dragged from the field tree carries: "dataSet\nfield\ncaption".
    static constexpr const char *FieldMimeType = "application/x-plantdesk-report-field";

    TReportDesignCanvas(TReportDesign &design, QWidget *parent = nullptr);

    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    QSize sizeHint() const override;

    // The band under a point of the canvas and the point in that band's millimetres.
    bool BandAt(const QPoint &pos, TBandRef *band, QPointF *mm) const;
    // Where a band's area is drawn (empty when the band is not shown).
    QRect BandArea(const TBandRef &band) const;

    // Draws one element as the designer shows it into a rectangle in pixels, at pixels per mm.
    static void PaintElement(QPainter &painter, const TReportElement &element, const QRectF &rect,
                             double scale);

signals:
    void EditRequested(const TElementRef &element);
    void ZoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct TBandPlace
    {
        TBandRef ref;
        QRect caption;
        QRect area;
    };
    enum class TDrag { None, Move, Resize, BandHeight, Rubber };

    double scale() const; // pixels per mm
    void relayout();
    const TBandPlace *place(const TBandRef &band) const;
    QRectF elementRect(const TElementRef &ref) const; // pixels
    int handleAt(const QPoint &pos, TElementRef *ref) const;
    QRectF draggedRect(const TElementRef &ref) const; // pixels, as the drag leaves it

    TReportDesign &m_design;
    double m_zoom = 1;
    QList<TBandPlace> m_places;
    int m_width = 0;
    int m_height = 0;

    TDrag m_drag = TDrag::None;
    QPoint m_dragStart;
    QPointF m_dragDelta; // mm, snapped
    TElementRef m_dragElement;
    int m_dragHandle = -1;
    TBandRef m_dragBand;
    QPoint m_dragNow; // where a rubber band ends
};
