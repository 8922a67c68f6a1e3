/*
 * Reads back and paints prepared pages. PageText rebuilds a page's text by grouping text items
 * into lines by baseline and ordering each line left to right. BandCount counts the placed bands
 * of one kind on a page. DrawPage maps report units to device pixels and draws each item of the
 * page in list order. A TPainterState skips repeated pen and font changes; clipped text is drawn
 * inside a saved painter state, after which that cache is reset.
 */
#include "PreparedReport.h"

#include <QPainter>
#include <algorithm>

QString TPreparedReport::PageText(int page) const
{
    if (page < 0 || page >= PageCount())
        return {};
    std::vector<const TTextItem *> texts;
    for (const TPageItem &item : pages[size_t(page)].items)
        if (const auto *t = std::get_if<TTextItem>(&item))
            texts.push_back(t);
    // A stable sort keeps items that share a baseline in page order before each line is sorted by
    // x.
    std::stable_sort(texts.begin(), texts.end(), [](const TTextItem *a, const TTextItem *b) {
        return a->pos.y() < b->pos.y();
    });
    // Baselines closer than about a millimetre read as one line (cells of one row).
    constexpr double sameLine = ReportUnits::PerMm;
    QStringList lines;
    size_t i = 0;
    while (i < texts.size()) {
        size_t j = i + 1;
        // Each item is compared with the line's first item, not the previous one, so a line cannot
        // drift downward. With baselines at 0, 0.8 and 1.5 mm, the third one starts a new line.
        while (j < texts.size() && texts[j]->pos.y() - texts[i]->pos.y() < sameLine)
            ++j;
        std::vector<const TTextItem *> row(texts.begin() + qsizetype(i),
                                           texts.begin() + qsizetype(j));
        std::sort(row.begin(), row.end(),
                  [](const TTextItem *a, const TTextItem *b) { return a->pos.x() < b->pos.x(); });
        QStringList parts;
        for (const TTextItem *t : row)
            parts << t->text;
        // Cells of one line are joined by single spaces, and the lines by newlines.
        lines << parts.join(QLatin1Char(' '));
        i = j;
    }
    return lines.join(QLatin1Char('\n'));
}

int TPreparedReport::BandCount(int page, TBandKind kind) const
{
    if (page < 0 || page >= PageCount())
        return 0;
    const auto &bands = pages[size_t(page)].bands;
    return int(std::count_if(bands.begin(), bands.end(),
                             [kind](const TPlacedBand &b) { return b.kind == kind; }));
}

namespace {
// Keeps the painter's pen, brush and font unchanged between items that share them; state
// changes cost more than the drawing on vector devices.
class TPainterState
{
public:
    explicit TPainterState(QPainter &p)
        : m_p(p)
    {
    }
    // The pen is reused when colour and width match a pen set earlier. noPen clears m_hasPen, so
    // the next call sets a pen again.
    void pen(QRgb color, double width)
    {
        if (m_hasPen && color == m_penColor && width == m_penWidth)
            return;
        QPen pen(QColor::fromRgba(color));
        pen.setWidthF(width);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_p.setPen(pen);
        m_hasPen = true;
        m_penColor = color;
        m_penWidth = width;
    }
    void noPen()
    {
        m_p.setPen(Qt::NoPen);
        m_hasPen = false;
    }
    // The font cache is keyed by the index into report.fonts; -1 means no font has been set yet.
    void font(const QFont &f, int index)
    {
        if (index == m_font)
            return;
        m_p.setFont(f);
        m_font = index;
    }
    // Must follow painter.restore(), which brings back a pen and font the cache no longer matches.
    void invalidate()
    {
        m_hasPen = false;
        m_font = -1;
    }

private:
    QPainter &m_p;
    bool m_hasPen = false;
    QRgb m_penColor = 0;
    double m_penWidth = -1;
    int m_font = -1;
};
} // namespace

void TReportPainter::DrawPage(QPainter &painter, const TPreparedReport &report, int page,
                              double dpiX, double dpiY, const QPointF &origin)
{
    if (page < 0 || page >= report.PageCount())
        return;
    const TPreparedPage &pg = report.pages[size_t(page)];
    painter.save();
    painter.translate(origin);
    // One report unit becomes dpiX / PerInch device pixels, so a 600 dpi device draws at twice the
    // scale of a 300 dpi one.
    painter.scale(dpiX / ReportUnits::PerInch, dpiY / ReportUnits::PerInch);
    painter.setBrush(Qt::NoBrush);
    TPainterState state(painter);
    for (const TPageItem &item : pg.items) {
        // The case numbers follow the order of TPageItem's alternatives: text, line, rectangle,
        // image, path.
        switch (item.index()) {
        case 0: {
            const auto &t = std::get<TTextItem>(item);
            // Text whose font index lies outside report.fonts is skipped.
            if (t.font < 0 || t.font >= report.fonts.size())
                break;
            if (!t.clip.isEmpty()) {
                painter.save();
                painter.setClipRect(t.clip, Qt::IntersectClip);
                painter.setFont(report.fonts[t.font]);
                painter.setPen(QColor::fromRgba(t.color));
                painter.drawText(t.pos, t.text);
                painter.restore();
                state.invalidate();
            } else {
                state.font(report.fonts[t.font], t.font);
                // Width 0 gives a cosmetic pen for text.
                state.pen(t.color, 0);
                painter.drawText(t.pos, t.text);
            }
            break;
        }
        case 1: {
            const auto &l = std::get<TLineItem>(item);
            state.pen(l.color, l.width);
            painter.drawLine(l.from, l.to);
            break;
        }
        case 2: {
            const auto &r = std::get<TRectItem>(item);
            // The fill is drawn before the frame, so the frame stays on top.
            if (r.filled)
                painter.fillRect(r.rect, QColor::fromRgba(r.fill));
            if (r.framed) {
                state.pen(r.penColor, r.penWidth);
                painter.drawRect(r.rect);
            }
            break;
        }
        case 3: {
            const auto &im = std::get<TImageItem>(item);
            painter.drawImage(im.rect, im.image);
            break;
        }
        case 4: {
            const auto &p = std::get<TPathItem>(item);
            painter.fillPath(p.path, QColor::fromRgba(p.color));
            break;
        }
        }
    }
    painter.restore();
}
