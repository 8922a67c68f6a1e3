/*
 * Turns a report template and a set of named data sets into prepared pages of placed text, line,
 * rectangle, path and image items, with a record of each placed band and its text cells.
 * TReportEngine collects data sets, variables, functions and span values; Prepare adds built-in
 * script functions and hands everything to TLayouter. TLayouter compiles every band into plans
 * once, then lays out pages: the title, each section's column header, groups, data rows and
 * footers, then the summary, measuring each band before rendering it on the page it lands on. When
 * the script uses the total page count or a lookahead aggregate, a first pass runs without output
 * to record the page count and the final aggregate values, which the second, output pass reads.
 */
#include "ReportEngine.h"

#include "Barcode.h"
#include "DataSet.h"
#include "ReportFormat.h"

#include <QFontMetricsF>
#include <QSet>
#include <QTextLayout>
#include <QTransform>
#include <cmath>
#include <iterator>

using namespace ReportUnits;

// The point size is scaled by PerPoint and rounded to whole pixels, with a floor of 1 pixel so a
// zero or tiny size still gives a usable font.
QFont MakeReportFont(const TReportFont &f)
{
    QFont q(f.family);
    q.setPixelSize(qMax(1, qRound(f.size * PerPoint)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Unhinted outlines scale linearly, so a width measured here holds on every device.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

namespace {

// Tolerance for comparing positions and heights, so a band that fits exactly is not pushed to a
// new page by rounding in the millimetre conversions.
constexpr double Epsilon = 0.01;

// Running aggregate over a stream of values: how many were added, the sum of the numeric ones, and
// the smallest and largest; one instance per aggregate and scope.
struct TAccumulator
{
    qint64 count = 0;
    double sum = 0;
    QVariant min, max;

    void add(const QVariant &v)
    {
        // Invalid and null values are skipped entirely, so they neither count nor lower an
        // average.
        if (!v.isValid() || v.isNull())
            return;
        ++count;
        bool numeric = ReportFormat::IsNumeric(v);
        double d = v.toDouble();
        // A string that parses as a number is treated as numeric: "12.5" adds 12.5 to the sum; a
        // string that does not parse still counts but adds nothing.
        if (!numeric && v.metaType().id() == QMetaType::QString)
            d = v.toString().toDouble(&numeric);
        if (numeric)
            sum += d;
        // Numeric values are compared as doubles, so an int 9 and a double 10 order numerically;
        // other values are compared as they are, and an unordered comparison leaves min and max
        // unchanged.
        const QVariant key = numeric ? QVariant(d) : v;
        if (!min.isValid() || QVariant::compare(key, min) == QPartialOrdering::Less)
            min = key;
        if (!max.isValid() || QVariant::compare(key, max) == QPartialOrdering::Greater)
            max = key;
    }
    // With nothing added, Sum gives 0, Count 0, and Avg, Min and Max an invalid QVariant. Example:
    // values 2, "4" and a null give count 2, sum 6, average 3, min 2, max 4.
    QVariant result(TAggregateDef::Func func) const
    {
        switch (func) {
        case TAggregateDef::Sum:
            return sum;
        case TAggregateDef::Count:
            return count;
        case TAggregateDef::Avg:
            return count ? QVariant(sum / double(count)) : QVariant();
        case TAggregateDef::Min:
            return min;
        case TAggregateDef::Max:
            return max;
        }
        return {};
    }
};

// One laid-out line; emitText measures an unmeasured line only when its alignment needs the width.
struct TTextLine
{
    QString text;
    double width = -1; // -1: not measured (known to fit)
};

// Lines of one font share one line height, so the block height is the line count times it; ascent
// places each baseline below the line's top.
struct TTextBlock
{
    std::vector<TTextLine> lines;
    double lineHeight = 0;
    double ascent = 0;
    double Height() const { return double(lines.size()) * lineHeight; }
};

// What an element needs at render time, built once by planBand: its font index into the shared
// font lists, compiled text, span and image-source expressions, and an embedded image decoded up
// front. cachedBlock is filled on the first full render of a constant, non-growing text, whose
// text and width never change.
struct TElementPlan
{
    const TReportElement *el = nullptr;
    int font = 0;
    TCompiledText text;
    TCompiledText rowSpan;
    TCompiledText source;
    bool hasRowSpan = false;
    bool constantText = false;
    QImage image;
    std::optional<TTextBlock> cachedBlock; // a constant text's lines
};

// A band's compiled elements; a null band means the template has no such band, which makes the
// plan false and its height 0. canGrow is set when any text element can grow, and then
// measureGroup renders rows instead of using the designed height.
struct TBandPlan
{
    const TReportBand *band = nullptr;
    TBandKind kind = TBandKind::Data;
    int section = -1;
    int group = -1;
    std::vector<TElementPlan> elements;
    bool canGrow = false;
    bool hasSpans = false;
    explicit operator bool() const { return band != nullptr; }
    double Height() const { return band ? FromMm(band->height) : 0; }
};

// One group level: the condition whose text value is the group key, its header, which is always
// planned, and an optional footer.
struct TGroupPlan
{
    const TReportGroup *group = nullptr;
    TCompiledText condition;
    TBandPlan header;
    TBandPlan footer;
};

// A data section's bands; dataSet indexes m_sets and stays -1 when no name matches, in which case
// runSection reports it and prints none of the section.
struct TSectionPlan
{
    const TDataSection *section = nullptr;
    int dataSet = -1;
    TBandPlan columnHeader;
    TBandPlan data;
    TBandPlan footer;
    std::vector<TGroupPlan> groups;
    std::vector<int> aggregates; // fed by this band's rows
};

// Per-render scratch for one element, indexed by the element's position in the band being rendered
// and shared by all bands. span comes from the row-span expression; hidden is set when it is 0 or
// less.
struct TElementState
{
    bool hidden = false;
    int span = 1;
    QString text;
    QVariant single;
    TTextBlock block;
    bool laidOut = false;
    double height = 0; // grown height
};

// A rendered band: its final height, the items to draw and the text cells it produced.
struct TBandOut
{
    double height = 0;
    std::vector<TPageItem> items;
    QVector<TReportCell> cells;
};

// Besides laying out, answers the script's questions (field values, page, line, record number,
// aggregates) from the layout's current position, which is why row and page state live in members.
class TLayouter final : public TReportContext
{
public:
    // Splits the name/set pairs into parallel lists passed to the script, along with each
    // section's data set name in lower case. Script errors are routed through addError, so only
    // the output pass records them.
    TLayouter(const TReportTemplate &t, QList<std::pair<QString, TDataSet *>> sets,
              TReportScript::TSetup setup, TPreparedReport &out)
        : m_t(t)
        , m_out(out)
    {
        for (const auto &[name, set] : sets) {
            m_setNames << name;
            m_sets << set;
        }
        setup.dataSetNames = m_setNames;
        setup.dataSets = m_sets;
        for (const TDataSection &s : t.sections)
            setup.sectionDataSets << s.dataSet.toLower();
        m_script = std::make_unique<TReportScript>(*this, std::move(setup));
        m_script->OnError = [this](const QString &expr, const QString &message) {
            addError(expr, message);
        };
    }

    // When two passes are needed, the first (non-final) pass adds no pages to the output; it only
    // supplies the total page count and the final aggregate values that the second pass reads.
    void Run()
    {
        compile();
        const bool twoPasses = m_script->UsesTotalPages() || m_hasLookahead;
        if (twoPasses) {
            layout(false);
            m_totalPages = m_page;
            m_haveFinals = true;
        }
        layout(true);
        m_out.title = m_t.title;
    }

    // ---- TReportContext
    QVariant FieldValue(int dataSet, int field) const override
    {
        // Reads the set's current row from m_row, which runSection and measureGroup move as they
        // walk the rows.
        return m_sets[dataSet]->CellValue(m_row[size_t(dataSet)], field);
    }
    int Page() const override { return m_page; }
    // 0 during the first pass, and also in a single-pass run, where m_totalPages is never set.
    int TotalPages() const override { return m_final ? m_totalPages : 0; }
    int Line() const override { return m_line; }
    int RecNo() const override { return m_recNo; }
    // In the output pass a lookahead aggregate answers the value recorded in the first pass: the
    // report's final value, the final value of the current group instance, or the current page's
    // final value. Every other request answers the running value.
    QVariant AggregateValue(int id) const override
    {
        const TAggregateDef &def = m_script->Aggregates()[id];
        if (m_final && def.lookahead && m_haveFinals) {
            switch (def.scope) {
            case TAggregateDef::Report:
                return m_finalReport[size_t(id)];
            case TAggregateDef::Group: {
                const auto &instances = m_groupInstance[size_t(def.section)];
                // A group level outside the section's groups gives an invalid value.
                if (def.groupLevel < 0 || size_t(def.groupLevel) >= instances.size())
                    return {};
                // Group instances are numbered by openGroups from 1 in both passes, so the same
                // number names the same group in each.
                return m_finalGroup[size_t(id)].value(instances[size_t(def.groupLevel)]);
            }
            case TAggregateDef::Page:
                return m_finalPage[size_t(id)].value(m_page);
            }
        }
        if (def.scope != TAggregateDef::Page)
            return m_acc[size_t(id)].result(def.func);
        // A copy, so the row waiting in m_pending is counted for this answer without entering the
        // page's accumulator; a data row thus sees its own value in page totals before
        // commitPending adds it.
        TAccumulator a = m_pageAcc[size_t(id)];
        if (m_pendingActive && m_pendingSection == def.section)
            a.add(m_pending[size_t(id)]);
        return a.result(def.func);
    }

private:
    // ---- compiling

    int fontIndex(const TReportFont &f)
    {
        // Fonts are deduplicated by specification; the returned index is valid in m_fontSpecs,
        // m_out.fonts, m_metrics and m_maxCharWidth, which grow together.
        const int i = int(m_fontSpecs.indexOf(f));
        if (i >= 0)
            return i;
        m_fontSpecs.append(f);
        const QFont q = MakeReportFont(f);
        m_out.fonts.append(q);
        m_metrics.emplace_back(q);
        // A line whose characters are fewer than width / widest glyph fits without measuring.
        m_maxCharWidth.push_back(qMax(m_metrics.back().maxWidth(), double(q.pixelSize())));
        return int(m_fontSpecs.size() - 1);
    }

    // A null band gives an empty plan. Text and barcode elements compile their text using the
    // element's own expressions flag, while row-span and image-source expressions are compiled
    // with the flag set to true.
    TBandPlan planBand(const TReportBand *b, const TCompileScope &scope)
    {
        TBandPlan p;
        if (!b)
            return p;
        p.band = b;
        p.kind = b->kind;
        p.section = scope.section;
        p.group = scope.groupLevel;
        for (const TReportElement &el : b->elements) {
            TElementPlan e;
            e.el = &el;
            e.font = fontIndex(el.font);
            if (el.kind == TElementKind::Text || el.kind == TElementKind::Barcode) {
                e.text = m_script->CompileText(el.text, el.expressions, scope);
                e.constantText = e.text.IsConstant();
            }
            // A row span that is blank or only whitespace means no span at all.
            if (!el.rowSpan.trimmed().isEmpty()) {
                e.rowSpan = m_script->CompileText(el.rowSpan, true, scope);
                e.hasRowSpan = true;
                p.hasSpans = true;
            }
            if (el.kind == TElementKind::Image) {
                if (!el.source.trimmed().isEmpty())
                    e.source = m_script->CompileText(el.source, true, scope);
                else
                    e.image = QImage::fromData(el.imageData);
            }
            if (el.kind == TElementKind::Text && el.canGrow)
                p.canGrow = true;
            p.elements.push_back(std::move(e));
        }
        return p;
    }

    // Each compile scope carries the section, the group count, the group level and the band kind,
    // so the script can resolve what that band may refer to. Afterwards every aggregate is
    // attached to the section whose rows feed it, and the final-value tables are sized to the
    // aggregate count.
    void compile()
    {
        TCompileScope scope;
        scope.band = TBandKind::ReportTitle;
        m_title = planBand(m_t.reportTitle ? &*m_t.reportTitle : nullptr, scope);
        scope.band = TBandKind::PageHeader;
        m_pageHeader = planBand(m_t.pageHeader ? &*m_t.pageHeader : nullptr, scope);
        scope.band = TBandKind::PageFooter;
        m_pageFooter = planBand(m_t.pageFooter ? &*m_t.pageFooter : nullptr, scope);
        scope.band = TBandKind::Summary;
        m_summary = planBand(m_t.summary ? &*m_t.summary : nullptr, scope);

        for (int si = 0; si < m_t.sections.size(); ++si) {
            const TDataSection &s = m_t.sections[si];
            TSectionPlan sp;
            sp.section = &s;
            // An exact, case-sensitive match wins; only when none exists does the loop take the
            // first case-insensitive one. With sets "D1" and "d1", a section naming "d1" gets the
            // second.
            sp.dataSet = int(m_setNames.indexOf(s.dataSet, 0));
            for (int i = 0; i < m_setNames.size() && sp.dataSet < 0; ++i)
                if (m_setNames[i].compare(s.dataSet, Qt::CaseInsensitive) == 0)
                    sp.dataSet = i;
            TCompileScope sc;
            sc.section = si;
            sc.groupCount = int(s.groups.size());
            sc.band = TBandKind::ColumnHeader;
            sp.columnHeader = planBand(s.columnHeader ? &*s.columnHeader : nullptr, sc);
            for (int g = 0; g < s.groups.size(); ++g) {
                TGroupPlan gp;
                gp.group = &s.groups[g];
                TCompileScope gs = sc;
                gs.groupLevel = g;
                gs.band = TBandKind::GroupHeader;
                gp.condition = m_script->CompileText(s.groups[g].condition, true, gs);
                gp.header = planBand(&s.groups[g].header, gs);
                gs.band = TBandKind::GroupFooter;
                gp.footer = planBand(s.groups[g].footer ? &*s.groups[g].footer : nullptr, gs);
                sp.groups.push_back(std::move(gp));
            }
            sc.band = TBandKind::Data;
            sp.data = planBand(&s.data, sc);
            sc.band = TBandKind::DataFooter;
            sp.footer = planBand(s.footer ? &*s.footer : nullptr, sc);
            m_sections.push_back(std::move(sp));
        }
        const auto &aggs = m_script->Aggregates();
        for (int id = 0; id < aggs.size(); ++id) {
            // An aggregate whose section is out of range is attached to no section and never fed.
            if (aggs[id].section >= 0 && aggs[id].section < int(m_sections.size()))
                m_sections[size_t(aggs[id].section)].aggregates.push_back(id);
            if (aggs[id].lookahead)
                m_hasLookahead = true;
        }
        m_finalReport.assign(size_t(aggs.size()), QVariant());
        m_finalGroup.assign(size_t(aggs.size()), {});
        m_finalPage.assign(size_t(aggs.size()), {});
    }

    // ---- errors

    void addError(const QString &expression, const QString &message)
    {
        // Errors from the first pass are dropped, so each run reports only what the output pass
        // finds.
        if (!m_final)
            return;
        // The NUL character separates expression and message so that two different pairs cannot
        // join to the same key; a repeat keeps the page where the error first appeared.
        const QString key = expression + QChar(0) + message;
        if (m_errorKeys.contains(key))
            return;
        m_errorKeys.insert(key);
        m_out.errors.append({expression, message, m_page});
    }

    // ---- text

    TTextBlock layoutText(const QString &text, int font, double width, bool wordWrap)
    {
        // Empty text gives no lines but keeps the line height, so its block height is 0. Text
        // without line breaks takes one of two single-line shortcuts before QTextLayout is used.
        TTextBlock b;
        const QFontMetricsF &fm = m_metrics[size_t(font)];
        b.lineHeight = fm.height();
        b.ascent = fm.ascent();
        if (text.isEmpty())
            return b;
        // A width of at least 1 keeps the layout meaningful when the padding is wider than the
        // element.
        width = qMax(width, 1.0);
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
            // Example: 10 characters at a widest-glyph width of 16 need at most 160, so in a width
            // of 200 the line is stored unmeasured.
            if (double(text.size()) * m_maxCharWidth[size_t(font)] <= width) {
                b.lines.push_back({text, -1});
                return b;
            }
            const double w = fm.horizontalAdvance(text);
            // Without word wrap the single line is kept even when wider than the box; emitText
            // then clips it.
            if (w <= width || !wordWrap) {
                b.lines.push_back({text, w});
                return b;
            }
        }
        QString t = text;
        // CRLF is replaced before lone CR, otherwise each CRLF would become two breaks; every
        // break ends as a line separator, which QTextLayout treats as a forced break.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(t, m_out.fonts[font]);
        QTextOption option;
        // Without word wrap, lines break only at the separators; with it, at word boundaries, or
        // inside a word longer than the width.
        option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::ManualWrap);
        // Design metrics match the unhinted fonts of MakeReportFont, so wrapped widths agree with
        // the shortcut measurements.
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        // Lines are created until the text is used up, each given the full width.
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString s = t.mid(line.textStart(), line.textLength());
            // Trailing separators and spaces are dropped from the stored text; the width stays the
            // line's natural text width.
            while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace()))
                s.chop(1);
            b.lines.push_back({s, line.naturalTextWidth()});
        }
        return b;
    }

    void emitText(const TElementPlan &p, const TTextBlock &block, const QRectF &rect,
                  std::vector<TPageItem> &items)
    {
        // Uses the element's own alignment and padding; barcodes call the other overload with
        // centred alignment and no padding.
        emitText(p, block, rect, items, p.el->hAlign, FromMm(p.el->padding));
    }
    void emitText(const TElementPlan &p, const TTextBlock &block, const QRectF &rect,
                  std::vector<TPageItem> &items, THAlign hAlign, double pad)
    {
        const TReportElement &el = *p.el;
        const double left = rect.left() + pad;
        const double avail = rect.width() - 2 * pad;
        const double total = block.Height();
        double top = rect.top();
        // Vertical alignment applies only when the block fits; a taller block starts at the top
        // and overflows downward.
        if (total <= rect.height() + Epsilon) {
            if (el.vAlign == TVAlign::Center)
                top += (rect.height() - total) / 2;
            else if (el.vAlign == TVAlign::Bottom)
                top += rect.height() - total;
        }
        // Example: a 20-unit box with two 12-unit lines totals 24, more than 20.5, so the lines
        // are top-aligned and clipped to the box.
        bool clip = total > rect.height() + 0.5;
        const QRgb color = el.color.rgba();
        const QFontMetricsF &fm = m_metrics[size_t(p.font)];
        const size_t first = items.size();
        for (size_t i = 0; i < block.lines.size(); ++i) {
            const TTextLine &line = block.lines[i];
            // An empty line draws nothing but still takes its slot, since positions are computed
            // from the line index.
            if (line.text.isEmpty())
                continue;
            double w = line.width;
            // Left-aligned lines never need the width, and an unmeasured -1 can never exceed the
            // available width.
            if (w < 0 && hAlign != THAlign::Left)
                w = fm.horizontalAdvance(line.text);
            if (w > avail + 0.5)
                clip = true;
            double x = left;
            if (hAlign == THAlign::Center)
                x = left + (avail - w) / 2;
            else if (hAlign == THAlign::Right)
                x = left + avail - w;
            TTextItem item;
            // The baseline is the block's top plus the line index times the line height, plus the
            // ascent.
            item.pos = QPointF(x, top + double(i) * block.lineHeight + block.ascent);
            item.text = line.text;
            item.font = p.font;
            item.color = color;
            items.emplace_back(std::move(item));
        }
        // The clip rectangle is set on every item of the element after the loop, because any line,
        // including a late one, can trigger clipping.
        if (clip)
            for (size_t i = first; i < items.size(); ++i)
                std::get<TTextItem>(items[i]).clip = rect;
    }

    static void emitFill(const QColor &fill, const QRectF &r, std::vector<TPageItem> &items)
    {
        // An invalid colour means no fill and no item.
        if (!fill.isValid())
            return;
        TRectItem item;
        item.rect = r;
        item.filled = true;
        item.fill = fill.rgba();
        items.emplace_back(item);
    }

    // A frame on all four sides becomes one framed rectangle item; otherwise each drawn side is a
    // separate line item, in the frame's width converted from millimetres.
    void emitFrame(const TReportFrame &f, const QRectF &r, std::vector<TPageItem> &items)
    {
        if (!f.Any())
            return;
        const double w = FromMm(f.width);
        const QRgb c = f.color.rgba();
        if (f.All()) {
            TRectItem item;
            item.rect = r;
            item.framed = true;
            item.penWidth = w;
            item.penColor = c;
            items.emplace_back(item);
            return;
        }
        auto line = [&](QPointF a, QPointF b) {
            items.emplace_back(TLineItem{a, b, w, c});
        };
        if (f.top)
            line(r.topLeft(), r.topRight());
        if (f.bottom)
            line(r.bottomLeft(), r.bottomRight());
        if (f.left)
            line(r.topLeft(), r.bottomLeft());
        if (f.right)
            line(r.topRight(), r.bottomRight());
    }

    static QRectF fitRect(const QRectF &box, QSizeF size, bool keepAspect)
    {
        // Without keeping aspect, or with an empty size, the box is used as it is. Otherwise the
        // size is scaled to fit the box and centred: a 40×40 image in a 100×50 box becomes 50×50,
        // starting 25 in from the left.
        if (!keepAspect || size.isEmpty())
            return box;
        size.scale(box.size(), Qt::KeepAspectRatio);
        return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                      size.width(), size.height());
    }

    void emitBarcode(const TElementPlan &p, const QString &text, const QRectF &rect,
                     std::vector<TPageItem> &items)
    {
        const TReportElement &el = *p.el;
        // Symbols are cached by symbology and text, failed encodings included, so a value that
        // cannot be encoded is encoded and reported only once.
        const QString key = el.symbology + QChar(0) + text;
        auto it = m_barcodes.find(key);
        if (it == m_barcodes.end()) {
            QString error;
            TBarcodeSymbol symbol = ReportBarcode::Encode(el.symbology, text, &error);
            if (!error.isEmpty())
                addError(el.text, QStringLiteral("条码无法生成: %1").arg(error));
            it = m_barcodes.insert(key, symbol);
        }
        // A symbol without a path prints the script's error text in the element's font instead of
        // bars.
        if (it->path.isEmpty()) {
            TTextBlock b = layoutText(TReportScript::ErrorText, p.font, rect.width(), false);
            emitText(p, b, rect, items);
            return;
        }
        // Every symbology other than "qr" is stretched to the whole bar area; a QR symbol keeps
        // its aspect and is centred.
        const bool linear = el.symbology != QLatin1String("qr");
        QRectF bars = rect;
        double textHeight = 0;
        if (linear && el.showText && !text.isEmpty()) {
            textHeight = m_metrics[size_t(p.font)].height();
            // One line height is reserved under linear bars for the human-readable text; the bar
            // height never goes below 0.
            bars.setHeight(qMax(0.0, rect.height() - textHeight));
        }
        const QRectF target = linear ? bars : fitRect(bars, it->size, true);
        QTransform tr;
        tr.translate(target.left(), target.top());
        // The transform maps the symbol's own coordinate size onto the target rectangle.
        tr.scale(target.width() / it->size.width(), target.height() / it->size.height());
        items.emplace_back(TPathItem{tr.map(it->path), el.color.rgba()});
        if (textHeight > 0) {
            TTextBlock b = layoutText(text, p.font, rect.width(), false);
            const QRectF textRect(rect.left(), bars.bottom(), rect.width(), textHeight);
            emitText(p, b, textRect, items, THAlign::Center, 0);
        }
    }

    // Measured reuses the states a Measure left in m_states for growing texts, so it must follow
    // that Measure on the same plan with no other render in between.
    enum class TRender {
        Measure,  // only what decides the height: the growing texts (and whether they show)
        Full,     // everything
        Measured, // everything, after a Measure of the same band at the same place and row
    };

    // Evaluates a band at a top position.
    TBandOut renderBand(TBandPlan &plan, double top, TRender mode)
    {
        // The first loop evaluates what each element shows and derives the band height, which is
        // the designed height or more when a growing text's y plus its grown height reaches
        // further. The second loop, skipped by Measure, emits the items and cells.
        TBandOut out;
        double h = plan.Height();
        const size_t n = plan.elements.size();
        // The scratch states only grow, so the largest band so far sets their count.
        if (m_states.size() < n)
            m_states.resize(n);
        const double left = FromMm(m_t.page.marginLeft);
        const bool measureOnly = mode == TRender::Measure;

        for (size_t i = 0; i < n; ++i) {
            TElementPlan &p = plan.elements[i];
            const TReportElement &el = *p.el;
            TElementState &st = m_states[i];
            const bool grows = el.kind == TElementKind::Text && el.canGrow;
            if (grows && mode == TRender::Measured) {
                // Nothing it reads has changed since it was measured.
                if (!st.hidden)
                    h = qMax(h, FromMm(el.rect.y()) + st.height);
                continue;
            }
            // Each element's state is reset, so nothing from a different band or row carries over.
            st = TElementState();
            // Measure skips non-growing elements entirely, including their row-span expressions.
            if (measureOnly && !grows)
                continue;
            if (p.hasRowSpan) {
                QVariant v;
                m_script->EvaluateText(p.rowSpan, TValueFormat(), &v);
                bool ok = false;
                // A non-numeric span counts as 1 and a fractional one is truncated, 2.7 giving 2;
                // a span of 0 or less hides the element, which then adds nothing to the height.
                st.span = int(v.toDouble(&ok));
                if (!ok)
                    st.span = 1;
                if (st.span <= 0) {
                    st.hidden = true;
                    continue;
                }
            }
            if (el.kind == TElementKind::Text || el.kind == TElementKind::Barcode) {
                // Constant text is taken from its first literal segment without evaluating
                // anything.
                if (p.constantText) {
                    st.text =
                        p.text.segments.isEmpty() ? QString() : p.text.segments.first().literal;
                    st.single = st.text;
                } else {
                    st.text = m_script->EvaluateText(p.text, el.format, &st.single);
                    // With a single expression the cell value stays the raw value from the
                    // evaluation (a number stays a number); for composed text it is the formatted
                    // text.
                    if (p.text.SingleExpression() < 0)
                        st.single = st.text;
                }
            }
            if (grows) {
                const double width = FromMm(el.rect.width()) - 2 * FromMm(el.padding);
                st.block = layoutText(st.text, p.font, width, el.wordWrap);
                st.laidOut = true;
                // Example: a designed height of 40 and three lines of 15 give 45; the band is then
                // at least the element's y plus 45.
                st.height = qMax(FromMm(el.rect.height()), st.block.Height());
                h = qMax(h, FromMm(el.rect.y()) + st.height);
            }
        }
        out.height = h;
        // A measure returns only the height, with no items or cells.
        if (measureOnly)
            return out;

        out.items.reserve(n * 2);
        for (size_t i = 0; i < n; ++i) {
            TElementPlan &p = plan.elements[i];
            const TReportElement &el = *p.el;
            TElementState &st = m_states[i];
            if (st.hidden)
                continue;
            double eh = FromMm(el.rect.height());
            // A stretched element reaches the band's bottom, and a grown text keeps its grown
            // height. A span adds one band height per extra row: a 20-unit band and element with
            // span 3 give 60.
            if (el.stretch)
                eh = qMax(eh, h - FromMm(el.rect.y()));
            if (st.laidOut)
                eh = qMax(eh, st.height);
            if (st.span > 1)
                eh += double(st.span - 1) * h;
            QRectF rect(left + FromMm(el.rect.x()), top + FromMm(el.rect.y()),
                        FromMm(el.rect.width()), eh);
            // A spanning element is cut at the page limit, but never above its own top.
            if (st.span > 1 && rect.bottom() > m_limit)
                rect.setBottom(qMax(rect.top(), m_limit));

            switch (el.kind) {
            case TElementKind::Text: {
                emitFill(el.fill, rect, out.items);
                if (!st.laidOut) {
                    const double width = rect.width() - 2 * FromMm(el.padding);
                    // A constant text's block is laid out once and reused, since its text and
                    // width are the same on every render.
                    if (p.constantText) {
                        if (!p.cachedBlock)
                            p.cachedBlock = layoutText(st.text, p.font, width, el.wordWrap);
                        emitText(p, *p.cachedBlock, rect, out.items);
                    } else {
                        emitText(p, layoutText(st.text, p.font, width, el.wordWrap), rect,
                                 out.items);
                    }
                } else {
                    emitText(p, st.block, rect, out.items);
                }
                emitFrame(el.frame, rect, out.items);
                // The cell keeps the element's rectangle, raw value, text, font index, alignment,
                // format and whether it is framed, next to the drawn items.
                TReportCell cell;
                cell.rect = rect;
                cell.value = st.single;
                cell.text = st.text;
                cell.font = p.font;
                cell.align = el.hAlign;
                cell.format = el.format;
                cell.framed = el.frame.Any();
                out.cells.append(std::move(cell));
                break;
            }
            case TElementKind::Line:
                // The line runs from the rectangle's top-left to its bottom-right corner, so it is
                // horizontal or vertical only when one side is zero, and uses the frame width as
                // pen width.
                out.items.emplace_back(TLineItem{rect.topLeft(), rect.bottomRight(),
                                                 FromMm(el.frame.width), el.color.rgba()});
                break;
            case TElementKind::Rect: {
                emitFill(el.fill, rect, out.items);
                emitFrame(el.frame, rect, out.items);
                break;
            }
            case TElementKind::Image: {
                // A source expression is evaluated on every render and its value read as image
                // bytes; an image that does not decode draws nothing, but the frame still does.
                QImage image = p.image;
                if (!p.source.segments.isEmpty()) {
                    QVariant v;
                    m_script->EvaluateText(p.source, TValueFormat(), &v);
                    image = QImage::fromData(v.toByteArray());
                }
                if (!image.isNull())
                    out.items.emplace_back(
                        TImageItem{fitRect(rect, image.size(), el.keepAspect), image});
                emitFrame(el.frame, rect, out.items);
                break;
            }
            case TElementKind::Barcode:
                emitFill(el.fill, rect, out.items);
                emitBarcode(p, st.text, rect, out.items);
                emitFrame(el.frame, rect, out.items);
                break;
            }
        }
        return out;
    }

    // ---- pages

    double pageBottom() const { return FromMm(m_t.page.PageHeight() - m_t.page.marginBottom); }
    // True while nothing has been placed below the page header and repeated header, within
    // Epsilon.
    bool fresh() const { return m_y <= m_contentTop + Epsilon; }

    void commit(TBandOut &out, const TBandPlan &plan, int row)
    {
        // Only the output pass moves items onto the last page and records the placed band across
        // the content width; both passes advance m_y by the same heights, so breaks fall the same
        // way in each.
        if (m_final) {
            TPreparedPage &page = m_out.pages.back();
            std::move(out.items.begin(), out.items.end(), std::back_inserter(page.items));
            TPlacedBand placed;
            placed.kind = plan.kind;
            placed.section = plan.section;
            placed.group = plan.group;
            placed.row = row;
            placed.rect = QRectF(FromMm(m_t.page.marginLeft), m_y, FromMm(m_t.page.ContentWidth()),
                                 out.height);
            placed.cells = std::move(out.cells);
            page.bands.append(std::move(placed));
        }
        m_y += out.height;
    }

    // Places a band at the current position; a band that does not fit (with the room the
    // bands after it need) goes to a new page, unless the page holds nothing yet.
    void placeBand(TBandPlan &plan, int row = -1, double keepWithNext = 0)
    {
        // An absent band places nothing.
        if (!plan)
            return;
        if (plan.band->startNewPage && !fresh())
            newPage();
        // The break is decided on the measured height, so the band is rendered once, on the
        // page it goes to (and a page break changes what Page and page totals answer).
        TBandOut out = renderBand(plan, m_y, TRender::Measure);
        TRender finish = TRender::Measured;
        // Example for keepWithNext: at y 280 with a limit of 300, a 15-unit column header and a
        // 20-unit data band need 315, so the header moves to the next page instead of standing
        // alone at the bottom.
        if (m_y + out.height + keepWithNext > m_limit + Epsilon && !fresh()) {
            newPage();
            // After a break the band is evaluated again in full, because page numbers and page
            // totals now answer for the new page.
            finish = TRender::Full;
        }
        if (m_final)
            out = renderBand(plan, m_y, finish);
        else if (finish == TRender::Full)
            out = renderBand(plan, m_y, TRender::Measure);
        // A band still taller than the printable area is placed anyway, reaching past the limit.
        if (m_y + out.height > m_limit + Epsilon)
            addError(QStringLiteral("<%1>").arg(BandKindName(plan.kind)),
                     QStringLiteral("报表带比页面上可打印的区域高, 超出的部分打印不出来"));
        commit(out, plan, row);
    }

    // A band placed where it stands, without a page break (page header, repeated headers).
    void placeFixed(TBandPlan &plan)
    {
        // No break is considered; the first pass only measures, the output pass renders fully.
        TBandOut out = renderBand(plan, m_y, m_final ? TRender::Full : TRender::Measure);
        commit(out, plan, -1);
    }

    void finishPage(bool last)
    {
        // Nothing is finished before the first page exists.
        if (m_page == 0)
            return;
        // The footer prints unless this is the last page and it is off for the last page, or page
        // 1 and it is off for the first page. newPage reserves room for it without knowing which
        // page is last.
        if (m_pageFooter && !(last && !m_pageFooter.band->printOnLastPage) &&
            !(m_page == 1 && !m_pageFooter.band->printOnFirstPage)) {
            const bool pending = m_pendingActive;
            m_pendingActive = false; // the row waiting for the next page is not on this one
            const double saved = m_y;
            // The footer sits at the page bottom; the position is restored afterward so the page's
            // running position is untouched.
            m_y = pageBottom() - m_pageFooter.Height();
            placeFixed(m_pageFooter);
            m_y = saved;
            m_pendingActive = pending;
        }
        const auto &aggs = m_script->Aggregates();
        // Page aggregates are recorded per page number after the footer, for the second pass to
        // read as lookahead values.
        for (int id = 0; id < aggs.size(); ++id)
            if (aggs[id].scope == TAggregateDef::Page)
                m_finalPage[size_t(id)].insert(m_page, m_pageAcc[size_t(id)].result(aggs[id].func));
    }

    void newPage(bool first = false)
    {
        // Finishes the previous page before the counter moves, so its footer and page totals
        // belong to it.
        finishPage(false);
        ++m_page;
        if (m_final)
            m_out.pages.push_back(TPreparedPage{
                QSizeF(FromMm(m_t.page.PageWidth()), FromMm(m_t.page.PageHeight())), {}, {}});
        // Page totals restart on every page.
        for (TAccumulator &a : m_pageAcc)
            a = TAccumulator();
        m_y = FromMm(m_t.page.marginTop);
        m_limit = pageBottom();
        // The limit leaves room for the footer on every page where it can print, judged by the
        // first-page rule only.
        if (m_pageFooter && !(m_page == 1 && !m_pageFooter.band->printOnFirstPage))
            m_limit -= m_pageFooter.Height();
        // On the first page the report title comes first; the page header follows it.
        if (m_pageHeader && !(first && m_title) &&
            !(m_page == 1 && !m_pageHeader.band->printOnFirstPage))
            placeFixed(m_pageHeader);
        // m_repeatHeader points at the running section's column header only while its rows are
        // placed.
        if (m_repeatHeader && *m_repeatHeader && m_repeatHeader->band->repeatOnEveryPage)
            placeFixed(*m_repeatHeader);
        // Content starts below the headers, which is what fresh() compares against.
        m_contentTop = m_y;
    }

    // ---- data

    QStringList groupKeys(TSectionPlan &s)
    {
        // Group keys are compared as formatted text, one per group level, for the current row.
        QStringList keys;
        for (TGroupPlan &g : s.groups)
            keys << m_script->EvaluateText(g.condition, TValueFormat());
        return keys;
    }

    void feedRow(TSectionPlan &s)
    {
        const auto &aggs = m_script->Aggregates();
        // An aggregate without an argument adds 1 per row; an argument that fails to evaluate is
        // reported and adds an invalid value, which the accumulator skips.
        for (int id : s.aggregates) {
            const TAggregateDef &def = aggs[id];
            QVariant v = 1;
            if (def.argument >= 0) {
                QString error;
                v = m_script->Evaluate(def.argument, &error);
                if (!error.isEmpty()) {
                    addError(m_script->Expr(def.argument).source, error);
                    v = QVariant();
                }
            }
            // Page values wait in m_pending until the row's band is placed, since a page break may
            // carry the row to the next page; other scopes take the value at once, so the row's
            // band already sees it.
            if (def.scope == TAggregateDef::Page)
                m_pending[size_t(id)] = v;
            else
                m_acc[size_t(id)].add(v);
        }
        m_pendingActive = true;
        // The section index comes from the plan's address, so s must be an element of m_sections.
        m_pendingSection = int(&s - m_sections.data());
    }

    void commitPending(TSectionPlan &s)
    {
        const auto &aggs = m_script->Aggregates();
        // Called after the data band is placed, so the pending values join the page the row
        // actually landed on.
        for (int id : s.aggregates)
            if (aggs[id].scope == TAggregateDef::Page)
                m_pageAcc[size_t(id)].add(m_pending[size_t(id)]);
        m_pendingActive = false;
    }

    void closeGroups(TSectionPlan &s, int si, int from)
    {
        const auto &aggs = m_script->Aggregates();
        // Levels close from the innermost outward, each footer printed before its group's
        // aggregates are recorded as that instance's final values.
        for (int level = int(s.groups.size()) - 1; level >= from; --level) {
            placeBand(s.groups[size_t(level)].footer);
            const int instance = m_groupInstance[size_t(si)][size_t(level)];
            for (int id : s.aggregates)
                if (aggs[id].scope == TAggregateDef::Group && aggs[id].groupLevel == level)
                    m_finalGroup[size_t(id)].insert(instance,
                                                    m_acc[size_t(id)].result(aggs[id].func));
        }
    }

    // Height of the group starting at a row, for keeping it together.
    double measureGroup(TSectionPlan &s, int ds, int level, int row, int rows)
    {
        // Each row is measured as runSection will print it: with its own RecNo and Line.
        const int savedRow = m_row[size_t(ds)];
        // Row, RecNo and Line are saved and restored because measuring moves them, and the script
        // reads them.
        const int savedRecNo = m_recNo;
        const int savedLine = m_line;
        const QStringList keys = groupKeys(s);
        // Adds the header, each row while the keys of this level and above stay the same, an inner
        // footer and header pair for every inner level from the one whose key changed, and finally
        // the footers from this level inward. Example: header 10, three 20-unit rows, footer 15
        // give 85.
        double h = s.groups[size_t(level)].header.Height();
        QStringList inner = keys;
        int line = 0;
        for (int r = row; r < rows; ++r) {
            m_row[size_t(ds)] = r;
            m_recNo = r + 1;
            // The first row reuses the keys already computed.
            const QStringList k = r == row ? keys : groupKeys(s);
            if (k.mid(0, level + 1) != keys.mid(0, level + 1))
                break;
            for (int l = level + 1; l < k.size(); ++l) {
                if (r > row && k[l] != inner[l]) {
                    for (int m = l; m < k.size(); ++m)
                        h += s.groups[size_t(m)].footer.Height() +
                             s.groups[size_t(m)].header.Height();
                    line = 0; // an inner group starts its lines anew
                    break;
                }
            }
            inner = k;
            m_line = ++line;
            // Rows of a band that can grow are measured by rendering them; others take the
            // designed height.
            h += s.data.canGrow ? renderBand(s.data, 0, TRender::Measure).height : s.data.Height();
            if (h > m_limit) // taller than any page: no use measuring on
                break;
        }
        for (size_t l = size_t(level); l < s.groups.size(); ++l)
            h += s.groups[l].footer.Height();
        m_row[size_t(ds)] = savedRow;
        m_recNo = savedRecNo;
        m_line = savedLine;
        return h;
    }

    void openGroups(TSectionPlan &s, int si, int ds, int from, int row, int rows)
    {
        const auto &aggs = m_script->Aggregates();
        // Each level from the first changed one inward starts a new instance, resets its own and
        // deeper group aggregates, and restarts Line.
        for (int level = from; level < int(s.groups.size()); ++level) {
            TGroupPlan &g = s.groups[size_t(level)];
            ++m_groupInstance[size_t(si)][size_t(level)];
            for (int id : s.aggregates)
                if (aggs[id].scope == TAggregateDef::Group && aggs[id].groupLevel >= level)
                    m_acc[size_t(id)] = TAccumulator();
            m_line = 0;
            if (g.group->startNewPage && !fresh())
                newPage();
            if (g.group->keepTogether && !fresh()) {
                const double h = measureGroup(s, ds, level, row, rows);
                // The group breaks only when it does not fit the rest of the page but would fit an
                // empty one; a group taller than a page starts where it is.
                if (m_y + h > m_limit + Epsilon && h <= m_limit - m_contentTop)
                    newPage();
            }
            // The header is kept with room for one data row, so it is not left alone at the page
            // bottom.
            placeBand(g.header, row, s.data.Height());
        }
    }

    void runSection(int si)
    {
        TSectionPlan &s = m_sections[size_t(si)];
        // A section whose data set is missing prints nothing and leaves one error.
        if (s.dataSet < 0) {
            addError(s.section->dataSet,
                     QStringLiteral("数据集 %1 不存在, 数据带没有打印").arg(s.section->dataSet));
            return;
        }
        const int ds = s.dataSet;
        // Rows are walked from the first to the last, whatever the caller's current record.
        const int rows = m_sets[ds]->RecordCount();
        m_line = 0;
        m_recNo = 0;
        m_groupInstance[size_t(si)].assign(s.groups.size(), 0);
        if (s.columnHeader) {
            // The header keeps room for a first row only when there are rows.
            placeBand(s.columnHeader, -1, rows > 0 ? s.data.Height() : 0);
            m_repeatHeader = &s.columnHeader;
        }
        QStringList keys;
        for (int r = 0; r < rows; ++r) {
            m_row[size_t(ds)] = r;
            m_recNo = r + 1;
            const QStringList k = groupKeys(s);
            int from = 0;
            if (r > 0) {
                // from starts past the last level, meaning no group changed. Example: keys
                // ["A","X"] then ["A","Y"] give from 1, closing and reopening only the inner
                // group.
                from = int(k.size());
                for (int l = 0; l < k.size(); ++l)
                    if (k[l] != keys[l]) {
                        from = l;
                        break;
                    }
                if (from < k.size()) {
                    // The previous row is made current while footers print, so they show the
                    // closing group's last row.
                    m_row[size_t(ds)] = r - 1; // footers show the group's own last row
                    m_recNo = r;
                    closeGroups(s, si, from);
                    m_row[size_t(ds)] = r;
                    m_recNo = r + 1;
                }
            }
            keys = k;
            // On the first row from is 0, so every group opens.
            openGroups(s, si, ds, from, r, rows);
            // The row is fed before its band is placed, so the band's totals already include it.
            feedRow(s);
            ++m_line;
            placeBand(s.data, r);
            commitPending(s);
        }
        // Groups are closed only when some opened, so an empty set prints no group footers.
        if (rows > 0)
            closeGroups(s, si, 0);
        placeBand(s.footer);
        m_repeatHeader = nullptr;
    }

    void layout(bool final)
    {
        // Everything a pass changes is reset, so both passes start from the same state.
        m_final = final;
        m_page = 0;
        m_y = 0;
        m_repeatHeader = nullptr;
        m_pendingActive = false;
        const size_t aggCount = size_t(m_script->Aggregates().size());
        m_acc.assign(aggCount, TAccumulator());
        m_pageAcc.assign(aggCount, TAccumulator());
        m_pending.assign(aggCount, QVariant());
        m_groupInstance.assign(m_sections.size(), {});
        m_row.assign(size_t(m_sets.size()), 0);
        // Each set starts at its current record (RecNo minus 1, at least 0), so bands outside a
        // section read the caller's current row.
        for (int i = 0; i < m_sets.size(); ++i)
            m_row[size_t(i)] = qMax(0, m_sets[i]->RecNo() - 1);

        newPage(true);
        if (m_title) {
            placeBand(m_title);
            // newPage(true) left out the page header because a title exists; it is placed here,
            // after the title, if page 1 prints it.
            if (m_pageHeader && m_page == 1 && m_pageHeader.band->printOnFirstPage)
                placeFixed(m_pageHeader);
            m_contentTop = m_y;
        }
        for (int si = 0; si < int(m_sections.size()); ++si)
            runSection(si);
        // The summary follows the last section, then the last page is finished with the last-page
        // footer rule.
        placeBand(m_summary);
        finishPage(true);
        const auto &aggs = m_script->Aggregates();
        // Report aggregates are recorded as final values only after the summary, for lookahead in
        // the next pass.
        for (int id = 0; id < aggs.size(); ++id)
            if (aggs[id].scope == TAggregateDef::Report)
                m_finalReport[size_t(id)] = m_acc[size_t(id)].result(aggs[id].func);
    }

    const TReportTemplate &m_t;
    TPreparedReport &m_out;
    QStringList m_setNames;
    QList<TDataSet *> m_sets;
    std::unique_ptr<TReportScript> m_script;

    // Parallel lists sharing the font index held in element plans and text items.
    QList<TReportFont> m_fontSpecs;
    std::vector<QFontMetricsF> m_metrics;
    std::vector<double> m_maxCharWidth;
    QHash<QString, TBarcodeSymbol> m_barcodes;

    TBandPlan m_title, m_pageHeader, m_pageFooter, m_summary;
    std::vector<TSectionPlan> m_sections;
    bool m_hasLookahead = false;
    // Shared element scratch for whichever band is being rendered.
    std::vector<TElementState> m_states;

    // True only in the output pass; gates output, page pushes and error recording.
    bool m_final = true;
    bool m_haveFinals = false;
    int m_totalPages = 0;
    int m_page = 0;
    double m_y = 0;
    // The lowest position a band may reach on the current page, above the page footer.
    double m_limit = 0;
    double m_contentTop = 0;
    TBandPlan *m_repeatHeader = nullptr;
    // Current row per data set, indexed like m_sets.
    std::vector<int> m_row;
    int m_line = 0;
    int m_recNo = 0;

    // Running values for report and group scopes; m_pageAcc holds page scopes, m_pending the
    // current row's page values before placement.
    std::vector<TAccumulator> m_acc;
    std::vector<TAccumulator> m_pageAcc;
    std::vector<QVariant> m_pending;
    bool m_pendingActive = false;
    int m_pendingSection = -1;
    // Per section, the instance number of each group level's current group.
    std::vector<std::vector<int>> m_groupInstance;
    std::vector<QVariant> m_finalReport;
    // Final values by group instance or page number, filled in one pass and read in the next.
    std::vector<QHash<int, QVariant>> m_finalGroup;
    std::vector<QHash<int, QVariant>> m_finalPage;

    QSet<QString> m_errorKeys;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TReportEngine::TReportEngine() = default;
TReportEngine::~TReportEngine() = default;

// Names match case-insensitively; a match keeps its original spelling and position and takes the
// new set, or is removed when the set is null. A null set for an unknown name changes nothing.
void TReportEngine::SetDataSet(const QString &name, TDataSet *dataSet)
{
    for (qsizetype i = 0; i < m_dataSets.size(); ++i) {
        if (m_dataSets[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (dataSet)
                m_dataSets[i].second = dataSet;
            else
                m_dataSets.removeAt(i);
            return;
        }
    }
    if (dataSet)
        m_dataSets.append({name, dataSet});
}

// Sets are named by position: two sets become "d0" and "d1"; a null entry removes that name.
void TReportEngine::SetDataSets(const QList<TDataSet *> &dataSets)
{
    for (int i = 0; i < dataSets.size(); ++i)
        SetDataSet(QStringLiteral("d%1").arg(i), dataSets[i]);
}

// Returns the first case-insensitive match, or nullptr.
TDataSet *TReportEngine::DataSet(const QString &name) const
{
    for (const auto &[n, set] : m_dataSets)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return set;
    return nullptr;
}

QStringList TReportEngine::DataSetNames() const
{
    QStringList names;
    for (const auto &entry : m_dataSets)
        names << entry.first;
    return names;
}

// A case-insensitive match takes the new value and keeps its first spelling; otherwise the
// variable is appended.
void TReportEngine::SetVariable(const QString &name, const QVariant &value)
{
    for (auto &entry : m_variables) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_variables.append({name, value});
}

// An unknown variable gives an invalid QVariant.
QVariant TReportEngine::Variable(const QString &name) const
{
    for (const auto &[n, v] : m_variables)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QStringList TReportEngine::VariableNames() const
{
    QStringList names;
    for (const auto &entry : m_variables)
        names << entry.first;
    return names;
}

void TReportEngine::RegisterFunction(const QString &name, TReportFunction function)
{
    m_functions.insert(name, std::move(function));
}

// The key is the field name followed by the row number: "Qty" and row 12 give "Qty12".
void TReportEngine::SetSpanValue(const QString &fieldName, int row, int value)
{
    m_spans.insert(fieldName + QString::number(row), value);
}

int TReportEngine::SpanValue(const QString &fieldName, int row) const
{
    // A span never set reads as 1.
    return m_spans.value(fieldName + QString::number(row), 1);
}

// The script gets the variables, rules, a fixed time or the current time, and the timeout, plus
// the built-in functions below and the registered ones.
TPreparedReport TReportEngine::Prepare()
{
    TReportScript::TSetup setup;
    setup.variables = m_variables;
    setup.userRules = m_userRules;
    setup.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    setup.timeoutMs = m_timeoutMs;
    // The spans are copied into Show1, so SetSpanValue after this call does not change this
    // report.
    const QHash<QString, int> spans = m_spans;
    setup.functions.insert(QStringLiteral("Show1"), [spans](const QVariantList &args) -> QVariant {
        if (args.size() != 2)
            throw EError(QStringLiteral("需要两个参数 (AFieldName, l1)"));
        // The row argument is rounded to the nearest integer: 3.6 reads row 4.
        const qint64 row = qint64(std::llround(args[1].toDouble()));
        return spans.value(args[0].toString() + QString::number(row), 1);
    });
    setup.functions.insert(QStringLiteral("FormatFloat"), [](const QVariantList &args) -> QVariant {
        if (args.size() != 2)
            throw EError(QStringLiteral("需要两个参数 (格式, 数值)"));
        // An invalid value formats as an empty string instead of as 0.
        if (!args[1].isValid())
            return QString();
        return ReportFormat::FormatNumber(args[1].toDouble(), args[0].toString());
    });
    setup.functions.insert(QStringLiteral("FormatDateTime"),
                           [](const QVariantList &args) -> QVariant {
                               if (args.size() != 2)
                                   throw EError(QStringLiteral("需要两个参数 (格式, 日期)"));
                               return ReportFormat::FormatDateTime(
                                   ReportFormat::ToDateTime(args[1]), args[0].toString());
                           });
    // Only entries whose set pointer is not null reach the layout and Criteria.
    QList<std::pair<QString, TDataSet *>> sets;
    for (const auto &[name, set] : m_dataSets)
        if (set)
            sets.append({name, set.data()});
    // Criteria('d1'): "label: value" of every visible field of the set's current row that holds
    // a value; a list's criteria row has many fields and few of them are filled in.
    setup.functions.insert(
        QStringLiteral("Criteria"), [sets](const QVariantList &args) -> QVariant {
            // The set is found case-insensitively; an unknown name throws, and an empty set gives
            // an empty string.
            const QString name = args.value(0).toString();
            const auto it = std::find_if(sets.begin(), sets.end(), [&](const auto &entry) {
                return entry.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == sets.end())
                throw EError(QStringLiteral("没有数据集 %1").arg(name));
            const TDataSet &set = *it->second;
            if (set.RecordCount() == 0)
                return QString();
            const int row = qMax(0, set.RecNo() - 1);
            QStringList parts;
            for (const TField *f : set.Fields()) {
                // Hidden fields, blob fields and fields null at the current row are left out.
                if (!f->Visible() || f->DataType() == TFieldType::Blob || f->IsNullAt(row))
                    continue;
                if (f->DataType() == TFieldType::Boolean) {
                    // A boolean field shows only its label, and only when true.
                    if (f->ValueAt(row).toLongLong() != 0)
                        parts << f->DisplayLabel();
                    continue;
                }
                const QString text = f->DisplayTextAt(row);
                if (!text.trimmed().isEmpty())
                    parts << f->DisplayLabel() + QStringLiteral(": ") + text;
            }
            // Parts are separated by four spaces.
            return parts.join(QStringLiteral("    "));
        });
    // Registered functions are inserted after the built-ins, so one with a built-in's name takes
    // its place.
    for (auto it = m_functions.cbegin(); it != m_functions.cend(); ++it)
        setup.functions.insert(it.key(), it.value());

    TPreparedReport report;
    // The layouter holds references to the template and the result only while Run works.
    TLayouter layouter(m_template, sets, std::move(setup), report);
    layouter.Run();
    return report;
}
