#pragma once
// A laid-out report: per page a list of drawing primitives in layout units (1/720 inch), the
// bands placed on it with their cells (for the table exports), and the expression errors met.
// TReportPainter draws a page onto any QPainter, so screen, printer, PDF and images agree.

#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;

namespace ReportUnits {
constexpr double PerInch = 720;
constexpr double PerMm = PerInch / 25.4;
constexpr double FromMm(double mm)
{
    return mm * PerMm;
}
constexpr double ToMm(double units)
{
    return units / PerMm;
}
// Fonts are sized in pixels of the layout resolution so that text is measured once, the same
// for every device: 1 pt = 10 units.
constexpr double PerPoint = PerInch / 72;
} // namespace ReportUnits

struct TTextItem
{
    QPointF pos; // start of the baseline
    QString text;
    int font = 0;
    QRgb color = 0xff000000;
    QRectF clip; // empty: not clipped
};

struct TLineItem
{
    QPointF from;
    QPointF to;
    double width = 0;
    QRgb color = 0xff000000;
};

struct TRectItem
{
    QRectF rect;
    bool filled = false;
    QRgb fill = 0;
    bool framed = false;
    double penWidth = 0;
    QRgb penColor = 0xff000000;
};

struct TImageItem
{
    QRectF rect;
    QImage image;
};

struct TPathItem
{
    QPainterPath path;
    QRgb color = 0xff000000;
};

using TPageItem = std::variant<TTextItem, TLineItem, TRectItem, TImageItem, TPathItem>;

// One text element of a placed band: what the table exports write.
struct TReportCell
{
    QRectF rect;    // layout units on the page
    QVariant value; // the typed value when the text is one expression, otherwise the text
    QString text;   // as printed
    int font = 0;
    THAlign align = THAlign::Left;
    TValueFormat format;
    bool framed = false;
};

struct TPlacedBand
{
    TBandKind kind = TBandKind::Data;
    int section = -1; // data band the band belongs to, -1 for the report's own bands
    int group = -1;   // group level of a group header or footer
    int row = -1;     // data row (0-based) of a data band instance
    QRectF rect;      // layout units
    QVector<TReportCell> cells;
};

struct TPreparedPage
{
    QSizeF size; // layout units
    std::vector<TPageItem> items;
    QVector<TPlacedBand> bands;
};

struct TReportError
{
    QString expression;
    QString message;
    int page = 0; // 1-based page where it was first met; 0 when not tied to a page
};

class TPreparedReport
{
public:
    QString title;
    QVector<QFont> fonts; // pixel-sized in layout units
    std::vector<TPreparedPage> pages;
    QList<TReportError> errors;

    int PageCount() const { return int(pages.size()); }
    // The page's text in reading order (top to bottom, left to right), one printed line per line.
    QString PageText(int page) const;
    // Placed bands of a kind on a page.
    int BandCount(int page, TBandKind kind) const;
};

class TReportPainter
{
public:
    // Draws one page onto a painter whose coordinates are device pixels at the given resolution,
    // with the page's top-left corner at origin.
    static void DrawPage(QPainter &painter, const TPreparedReport &report, int page, double dpiX,
                         double dpiY, const QPointF &origin = QPointF());
};
