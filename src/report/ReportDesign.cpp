/*
 * The report designer's editing model: band lookup helpers over a template, one undo command type,
 * the design object that performs every edit, and a standalone test that prints one expression.
 * Each edit copies the template, changes the copy inside Apply and pushes a TTemplateCommand; the
 * push runs redo, which installs the copy, prunes the selection and emits Changed. Band and
 * element references are plain indexes into the template, so any edit that removes or reorders
 * bands or elements must clear or rewrite the selection and current band. TestOnFirstRow borrows
 * an engine, swaps in a one-element template, and restores the engine's template and data set rows
 * afterwards.
 */
#include "ReportDesign.h"

#include "DataSet.h"
#include "ReportEngine.h"

#include <QScopeGuard>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>

namespace {

// Applied to width for every element and to height for all but lines, which may keep a zero
// height.
constexpr double MinSize = 1; // mm: an element never shrinks below what a handle can grab

struct TKindCaption
{
    TBandKind kind;
    const char16_t *caption;
};
// Looked up by Caption; a kind missing from this table gives an empty caption prefix.
const TKindCaption KindCaptions[] = {
    {TBandKind::ReportTitle, u"报表标题"},
    {TBandKind::PageHeader, u"页眉"},
    {TBandKind::ColumnHeader, u"列标题"},
    {TBandKind::GroupHeader, u"分组页眉"},
    {TBandKind::Data, u"数据"},
    {TBandKind::GroupFooter, u"分组页脚"},
    {TBandKind::DataFooter, u"数据页脚"},
    {TBandKind::Summary, u"报表合计"},
    {TBandKind::PageFooter, u"页脚"},
};

// Returns the optional that holds one of the report's own bands, or null for bands that belong to
// a data section; callers use the null result to fall through to the section lookup.
std::optional<TReportBand> *reportSlot(TReportTemplate &t, TBandKind kind)
{
    switch (kind) {
    case TBandKind::ReportTitle:
        return &t.reportTitle;
    case TBandKind::PageHeader:
        return &t.pageHeader;
    case TBandKind::Summary:
        return &t.summary;
    case TBandKind::PageFooter:
        return &t.pageFooter;
    default:
        return nullptr;
    }
}

} // namespace

// ---- bands

QList<TBandRef> ReportBands::All(const TReportTemplate &t)
{
    QList<TBandRef> bands;
    if (t.reportTitle)
        bands.append({TBandKind::ReportTitle});
    if (t.pageHeader)
        bands.append({TBandKind::PageHeader});
    // Within a section, group headers go outermost (index 0) to innermost, and footers come back
    // in reverse, innermost first, so each group's footer closes before its outer group's.
    for (int s = 0; s < t.sections.size(); ++s) {
        const TDataSection &section = t.sections[s];
        if (section.columnHeader)
            bands.append({TBandKind::ColumnHeader, s});
        for (int g = 0; g < section.groups.size(); ++g)
            bands.append({TBandKind::GroupHeader, s, g});
        // The data band has no optional slot, so every section contributes at least this one band.
        bands.append({TBandKind::Data, s});
        for (int g = int(section.groups.size()) - 1; g >= 0; --g)
            if (section.groups[g].footer)
                bands.append({TBandKind::GroupFooter, s, g});
        if (section.footer)
            bands.append({TBandKind::DataFooter, s});
    }
    if (t.summary)
        bands.append({TBandKind::Summary});
    if (t.pageFooter)
        bands.append({TBandKind::PageFooter});
    return bands;
}

// Returns null for an absent optional band, a section or group index out of range, or a kind that
// does not fit the reference.
TReportBand *ReportBands::Find(TReportTemplate &t, const TBandRef &ref)
{
    if (auto *slot = reportSlot(t, ref.kind))
        return *slot ? &**slot : nullptr;
    if (ref.section < 0 || ref.section >= t.sections.size())
        return nullptr;
    TDataSection &s = t.sections[ref.section];
    switch (ref.kind) {
    case TBandKind::ColumnHeader:
        return s.columnHeader ? &*s.columnHeader : nullptr;
    case TBandKind::Data:
        return &s.data;
    case TBandKind::DataFooter:
        return s.footer ? &*s.footer : nullptr;
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter:
        // A group header always exists for a valid group, while its footer is optional.
        if (ref.group < 0 || ref.group >= s.groups.size())
            return nullptr;
        if (ref.kind == TBandKind::GroupHeader)
            return &s.groups[ref.group].header;
        return s.groups[ref.group].footer ? &*s.groups[ref.group].footer : nullptr;
    default:
        return nullptr;
    }
}

const TReportBand *ReportBands::Find(const TReportTemplate &t, const TBandRef &ref)
{
    // The non-const overload only takes addresses and changes nothing, so casting away const here
    // does not modify the template.
    return Find(const_cast<TReportTemplate &>(t), ref);
}

QString ReportBands::Caption(const TReportTemplate &t, const TBandRef &ref)
{
    QString caption;
    // The loop does not stop early: the last matching entry wins, and with no match the caption
    // starts empty.
    for (const TKindCaption &k : KindCaptions)
        if (k.kind == ref.kind)
            caption = QString::fromUtf16(k.caption);
    // Report-level references carry section -1 and so get no data set suffix; for example a data
    // band of section 0 over "d0" reads "数据: d0".
    if (ref.section >= 0 && ref.section < t.sections.size()) {
        const TDataSection &s = t.sections[ref.section];
        caption += QStringLiteral(": ") + s.dataSet;
        if (ref.group >= 0 && ref.group < s.groups.size())
            caption += QStringLiteral("  ") + s.groups[ref.group].condition;
    }
    return caption;
}

// ---- undo

// One step of the designer: the template before and after it.
class TTemplateCommand : public QUndoCommand
{
public:
    // Holds whole templates rather than deltas, so undo and redo assign a complete template.
    TTemplateCommand(TReportDesign &design, const QString &text, TReportTemplate before,
                     TReportTemplate after, int mergeId, bool continues)
        : QUndoCommand(text)
        , m_design(design)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_mergeId(mergeId)
        , m_continues(continues)
    {
    }
    void undo() override { set(m_before); }
    // QUndoStack::push calls redo once before storing the command, which is how every Apply takes
    // effect.
    void redo() override { set(m_after); }
    // QUndoStack only tries merging when both ids are equal and not -1, so the default id -1 never
    // merges.
    int id() const override { return m_mergeId; }
    // Merging keeps this command's before and takes the newer after, so a held arrow key undoes in
    // one step. A command pushed with continues false starts a new step even with the same id.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds only because every command on this stack is a TTemplateCommand.
        const auto *next = static_cast<const TTemplateCommand *>(other);
        if (!next->m_continues)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    void set(const TReportTemplate &t)
    {
        m_design.m_template = t;
        // Undo or redo may remove bands or elements, so references that no longer resolve are
        // dropped before listeners hear of the change.
        m_design.dropInvalidSelection();
        emit m_design.Changed();
    }

    TReportDesign &m_design;
    TReportTemplate m_before;
    TReportTemplate m_after;
    int m_mergeId;
    bool m_continues;
};

// ---- the design

TReportDesign::TReportDesign(const TReportTemplate &report, QObject *parent)
    : QObject(parent)
    , m_template(report)
{
    // The current band starts at the first band in print order, or stays the default reference
    // when the template has none.
    const QList<TBandRef> bands = ReportBands::All(m_template);
    if (!bands.isEmpty())
        m_currentBand = bands.first();
}

void TReportDesign::Apply(const QString &text, const std::function<void(TReportTemplate &)> &edit,
                          int mergeId, bool continues)
{
    // The edit works on a copy; m_template is replaced only when the command's redo runs during
    // push.
    TReportTemplate after = m_template;
    edit(after);
    // An edit that changes nothing pushes no step and emits no Changed, so the undo stack and
    // modified state stay as they were.
    if (after == m_template)
        return;
    m_undo.push(
        new TTemplateCommand(*this, text, m_template, std::move(after), mergeId, continues));
}

void TReportDesign::Replace(const TReportTemplate &report, const QString &text)
{
    // Cleared first because indexes from the old template would point into the new one.
    m_selection.clear();
    Apply(text, [&](TReportTemplate &t) { t = report; });
    const QList<TBandRef> bands = ReportBands::All(m_template);
    m_currentBand = bands.isEmpty() ? TBandRef() : bands.first();
    emit SelectionChanged();
}

void TReportDesign::dropInvalidSelection()
{
    const qsizetype before = m_selection.size();
    // Element returns null for any reference whose band or index no longer exists.
    m_selection.removeIf([this](const TElementRef &r) { return !Element(r); });
    if (m_selection.size() != before)
        emit SelectionChanged();
}

void TReportDesign::Select(const QList<TElementRef> &selection)
{
    m_selection = selection;
    dropInvalidSelection();
    // The current band follows the first selected element, so new elements and pastes go where the
    // user last picked.
    if (!m_selection.isEmpty())
        m_currentBand = m_selection.first().band;
    emit SelectionChanged();
}

void TReportDesign::SelectBand(const TBandRef &band)
{
    m_selection.clear();
    m_currentBand = band;
    emit SelectionChanged();
}

const TReportElement *TReportDesign::Element(const TElementRef &ref) const
{
    const TReportBand *band = ReportBands::Find(m_template, ref.band);
    if (!band || ref.index < 0 || ref.index >= band->elements.size())
        return nullptr;
    return &band->elements[ref.index];
}

double TReportDesign::Snap(double mm) const
{
    if (!m_snap || m_grid <= 0)
        return mm;
    // Example: grid 2.5 and 7.4 mm gives round(2.96) = 3, so 7.5 mm.
    return std::round(mm / m_grid) * m_grid;
}

// Selected elements by band and falling index, so deleting them one by one keeps indexes valid.
QList<TElementRef> TReportDesign::sortedSelection() const
{
    QList<TElementRef> sorted = m_selection;
    // Sorted by falling index only; within each band that still removes higher indexes before
    // lower ones.
    std::sort(sorted.begin(), sorted.end(),
              [](const TElementRef &a, const TElementRef &b) { return a.index > b.index; });
    return sorted;
}

// ---- bands

TBandRef TReportDesign::AddBand(TBandKind kind, int section, const QString &what)
{
    TBandRef ref{kind};
    // The caption is built from a reference without a section, so the text carries no data set
    // name.
    QString text = QStringLiteral("添加") + ReportBands::Caption(m_template, {kind});
    if (kind == TBandKind::Data) {
        // The new section's index is the section count before the append.
        ref.section = int(m_template.sections.size());
        Apply(text, [&](TReportTemplate &t) {
            TDataSection s;
            // A data band is always created, even when no data set name is given.
            s.dataSet = what.isEmpty() ? QStringLiteral("d0") : what;
            t.sections.append(s);
        });
    } else if (kind == TBandKind::GroupHeader || kind == TBandKind::GroupFooter) {
        ref.section = section;
        if (section < 0 || section >= m_template.sections.size())
            return TBandRef();
        const TDataSection &s = m_template.sections[section];
        if (kind == TBandKind::GroupHeader) {
            ref.group = int(s.groups.size());
            Apply(text, [&](TReportTemplate &t) {
                TReportGroup g;
                // Default grouping condition is the data set's Id field, e.g. "[d0.Id]" for set
                // d0.
                g.condition = what.isEmpty() ? QStringLiteral("[%1.Id]").arg(s.dataSet) : what;
                g.header.height = 8;
                // Appended groups get the highest index, which the footer search below treats as
                // innermost.
                t.sections[section].groups.append(g);
            });
        } else {
            // The footer of the innermost group without one.
            for (int g = int(s.groups.size()) - 1; g >= 0 && ref.group < 0; --g)
                if (!s.groups[g].footer)
                    ref.group = g;
            // Nothing changes when every group already has a footer or the section has no groups.
            if (ref.group < 0)
                return TBandRef();
            Apply(text, [&](TReportTemplate &t) {
                t.sections[section].groups[ref.group].footer = TReportBand(kind);
            });
        }
    } else if (kind == TBandKind::ColumnHeader || kind == TBandKind::DataFooter) {
        ref.section = section;
        if (section < 0 || section >= m_template.sections.size())
            return TBandRef();
        Apply(text, [&](TReportTemplate &t) {
            auto &slot = kind == TBandKind::ColumnHeader ? t.sections[section].columnHeader
                                                         : t.sections[section].footer;
            // An existing column header or footer is kept with its contents; Apply then sees no
            // change and records no step, yet the band still becomes current.
            if (!slot)
                slot = TReportBand(kind);
        });
    } else {
        Apply(text, [&](TReportTemplate &t) {
            auto *slot = reportSlot(t, kind);
            if (!*slot)
                *slot = TReportBand(kind);
        });
    }
    // The selection is cleared because the added band becomes the target of later inserts.
    m_currentBand = ref;
    m_selection.clear();
    emit SelectionChanged();
    return ref;
}

void TReportDesign::RemoveBand(const TBandRef &band)
{
    // A reference that does not resolve to a band does nothing and leaves the selection as it is.
    if (!ReportBands::Find(m_template, band))
        return;
    const QString text = QStringLiteral("删除") + ReportBands::Caption(m_template, band);
    m_selection.clear();
    Apply(text, [&](TReportTemplate &t) {
        if (auto *slot = reportSlot(t, band.kind)) {
            slot->reset();
            return;
        }
        // Find succeeded above, so the section index is valid here, and for group kinds the group
        // index is too.
        TDataSection &s = t.sections[band.section];
        switch (band.kind) {
        case TBandKind::ColumnHeader:
            s.columnHeader.reset();
            break;
        case TBandKind::DataFooter:
            s.footer.reset();
            break;
        case TBandKind::GroupHeader:
            // Removing a group header removes the whole group, its footer included, and shifts the
            // indexes of inner groups down by one.
            s.groups.removeAt(band.group);
            break;
        case TBandKind::GroupFooter:
            s.groups[band.group].footer.reset();
            break;
        default: // the data band takes its headers, groups and footer with it
            t.sections.removeAt(band.section);
        }
    });
    // Band references after the removed one may have shifted, so the current band falls back to
    // the first band.
    const QList<TBandRef> bands = ReportBands::All(m_template);
    m_currentBand = bands.isEmpty() ? TBandRef() : bands.first();
    emit SelectionChanged();
}

void TReportDesign::SetBandHeight(const TBandRef &band, double height, bool merge)
{
    Apply(
        QStringLiteral("改变报表带高度"),
        [&](TReportTemplate &t) {
            if (TReportBand *b = ReportBands::Find(t, band))
                b->height = std::clamp(height, 0.0, t.page.ContentHeight());
        },
        2, merge);
}

// ---- elements

TReportElement TReportDesign::NewElement(TElementKind kind, const QPointF &at,
                                         const QString &symbology)
{
    TReportElement e;
    e.kind = kind;
    switch (kind) {
    case TElementKind::Text:
        // Sizes are millimetres: a text starts 30 by 6 mm with a placeholder caption.
        e.rect = QRectF(at, QSizeF(30, 6));
        e.text = QStringLiteral("文本");
        break;
    case TElementKind::Line:
        // A line is a rectangle of zero height from its left to its right end.
        e.rect = QRectF(at, QSizeF(40, 0));
        break;
    case TElementKind::Rect:
        e.rect = QRectF(at, QSizeF(30, 15));
        e.frame.SetAll(true);
        break;
    case TElementKind::Image:
        e.rect = QRectF(at, QSizeF(25, 20));
        break;
    case TElementKind::Barcode:
        e.symbology = symbology.isEmpty() ? QStringLiteral("code128") : symbology;
        e.text = QStringLiteral("123456");
        // A QR code gets a square 20 mm box and no human-readable text; other symbologies get a
        // wide 40 by 12 mm box with text below.
        e.rect = e.symbology == QLatin1String("qr") ? QRectF(at, QSizeF(20, 20))
                                                    : QRectF(at, QSizeF(40, 12));
        e.showText = e.symbology != QLatin1String("qr");
        break;
    }
    return e;
}

TElementRef TReportDesign::AddElement(const TBandRef &band, const TReportElement &element)
{
    const TReportBand *b = ReportBands::Find(m_template, band);
    if (!b)
        return TElementRef();
    // The new element is appended, so its index is the element count before the edit.
    const TElementRef ref{band, int(b->elements.size())};
    Apply(QStringLiteral("插入对象"),
          [&](TReportTemplate &t) { ReportBands::Find(t, band)->elements.append(element); });
    Select({ref});
    return ref;
}

void TReportDesign::DeleteSelected()
{
    // Sorting before clearing the selection keeps the references, which then describe positions in
    // the copy that Apply edits.
    const QList<TElementRef> sorted = sortedSelection();
    if (sorted.isEmpty())
        return;
    m_selection.clear();
    Apply(QStringLiteral("删除对象"), [&](TReportTemplate &t) {
        for (const TElementRef &r : sorted)
            ReportBands::Find(t, r.band)->elements.removeAt(r.index);
    });
    emit SelectionChanged();
}

void TReportDesign::MoveSelected(double dx, double dy, bool merge)
{
    Apply(
        QStringLiteral("移动对象"),
        [&](TReportTemplate &t) {
            for (const TElementRef &r : std::as_const(m_selection)) {
                QRectF &rect = ReportBands::Find(t, r.band)->elements[r.index].rect;
                // Each coordinate is clamped at zero on its own, so dragging an element at x 3 by
                // -5 mm stops at x 0 while y still moves.
                rect.moveTo(std::max(0.0, rect.x() + dx), std::max(0.0, rect.y() + dy));
            }
        },
        1, merge);
}

void TReportDesign::ResizeSelected(double dw, double dh, bool merge)
{
    Apply(
        QStringLiteral("改变对象大小"),
        [&](TReportTemplate &t) {
            for (const TElementRef &r : std::as_const(m_selection)) {
                TReportElement &e = ReportBands::Find(t, r.band)->elements[r.index];
                // Lines may shrink to zero height; everything else stops at MinSize in both
                // directions.
                const double minHeight = e.kind == TElementKind::Line ? 0 : MinSize;
                e.rect.setWidth(std::max(MinSize, e.rect.width() + dw));
                e.rect.setHeight(std::max(minHeight, e.rect.height() + dh));
            }
        },
        3, merge);
}

void TReportDesign::SetRect(const TElementRef &ref, const QRectF &rect)
{
    if (!Element(ref))
        return;
    // Uses the move caption but no merge id, so each SetRect is its own undo step.
    Apply(QStringLiteral("移动对象"), [&](TReportTemplate &t) {
        QRectF r = rect;
        // Only the position is clamped; the given size is stored unchanged.
        r.moveTo(std::max(0.0, r.x()), std::max(0.0, r.y()));
        ReportBands::Find(t, ref.band)->elements[ref.index].rect = r;
    });
}

void TReportDesign::EditSelected(const QString &text,
                                 const std::function<void(TReportElement &)> &edit)
{
    Apply(text, [&](TReportTemplate &t) {
        for (const TElementRef &r : std::as_const(m_selection))
            edit(ReportBands::Find(t, r.band)->elements[r.index]);
    });
}

void TReportDesign::AlignSelected(TAlignMode mode)
{
    if (m_selection.size() < 2)
        return;
    // The anchor is copied before editing, so it stays fixed while the first element is edited
    // alongside the rest.
    const QRectF anchor = Element(m_selection.first())->rect;
    EditSelected(QStringLiteral("对齐"), [&](TReportElement &e) {
        QRectF &r = e.rect;
        switch (mode) {
        case TAlignMode::Left:
            r.moveLeft(anchor.left());
            break;
        case TAlignMode::Right:
            r.moveRight(anchor.right());
            break;
        case TAlignMode::Top:
            r.moveTop(anchor.top());
            break;
        case TAlignMode::Bottom:
            r.moveBottom(anchor.bottom());
            break;
        case TAlignMode::HCenter:
            // Example: an anchor centred at x 50 and an element 20 mm wide gives a left edge of
            // 40.
            r.moveLeft(anchor.center().x() - r.width() / 2);
            break;
        case TAlignMode::VCenter:
            r.moveTop(anchor.center().y() - r.height() / 2);
            break;
        }
        // Alignment can push an element past the band's top or left edge; this clamps it back to
        // zero.
        r.moveTo(std::max(0.0, r.x()), std::max(0.0, r.y()));
    });
}

void TReportDesign::SameSizeSelected(TSameSize mode)
{
    if (m_selection.size() < 2)
        return;
    const QSizeF size = Element(m_selection.first())->rect.size();
    EditSelected(QStringLiteral("同样大小"), [&](TReportElement &e) {
        // Width mode changes only width, Height mode only height, Both changes both.
        if (mode != TSameSize::Height)
            e.rect.setWidth(size.width());
        if (mode != TSameSize::Width)
            e.rect.setHeight(size.height());
    });
}

// Later elements are drawn over earlier ones: the order in the band is the z-order. The selected
// elements of each band move together to its end (front) or start (back), keeping their order.
void TReportDesign::reorderSelected(bool toFront)
{
    if (m_selection.isEmpty())
        return;
    // Bands are collected once each, in order of first appearance in the selection.
    QList<TBandRef> bands;
    for (const TElementRef &r : std::as_const(m_selection))
        if (!bands.contains(r.band))
            bands.append(r.band);
    QList<TElementRef> moved;
    Apply(toFront ? QStringLiteral("置于顶层") : QStringLiteral("置于底层"), [&](TReportTemplate
                                                                                     &t) {
        for (const TBandRef &band : std::as_const(bands)) {
            auto &elements = ReportBands::Find(t, band)->elements;
            QList<TReportElement> picked, rest;
            for (int i = 0; i < elements.size(); ++i)
                (m_selection.contains(TElementRef{band, i}) ? picked : rest).append(elements[i]);
            // Example: A, B, C, D with B and D selected; to front gives A, C, B, D, and the moved
            // references become indexes 2 and 3.
            const int first = toFront ? int(rest.size()) : 0;
            for (int i = 0; i < picked.size(); ++i)
                moved.append({band, first + i});
            elements = toFront ? rest + picked : picked + rest;
        }
    });
    // The old selection indexes point to other elements after the reorder, so the selection is
    // rebuilt from the new positions.
    Select(moved);
}

void TReportDesign::BringToFront()
{
    reorderSelected(true);
}

void TReportDesign::SendToBack()
{
    reorderSelected(false);
}

QByteArray TReportDesign::CopySelected() const
{
    // The copied elements travel as a template of one band, so the clipboard holds the same
    // text a template file does.
    TReportTemplate clip;
    clip.reportTitle = TReportBand(TBandKind::ReportTitle);
    // Elements keep selection order, and references that do not resolve are skipped.
    for (const TElementRef &r : m_selection)
        if (const TReportElement *e = Element(r))
            clip.reportTitle->elements.append(*e);
    // Returns an empty array when nothing valid is selected, which Paste treats as nothing to do.
    return clip.reportTitle->elements.isEmpty() ? QByteArray() : clip.ToJson();
}

void TReportDesign::Paste(const QByteArray &copied)
{
    if (copied.isEmpty() || !ReportBands::Find(m_template, m_currentBand))
        return;
    const TReportTemplate clip = TReportTemplate::FromJson(copied);
    // Text without a report title or with an empty one is ignored.
    if (!clip.reportTitle || clip.reportTitle->elements.isEmpty())
        return;
    const TBandRef band = m_currentBand;
    QList<TReportElement> elements = clip.reportTitle->elements;
    const TReportBand *target = ReportBands::Find(m_template, band);
    // The step is at least 1 mm, so a grid below 1 mm still separates copies visibly.
    const double offset = std::max(m_grid, 1.0);
    bool covers = true;
    // Shifts the whole pasted group diagonally until no pasted rectangle equals any existing one
    // exactly; pasting the same copy twice lands it one step further each time.
    while (covers) {
        covers = false;
        for (const TReportElement &e : std::as_const(elements))
            for (const TReportElement &o : target->elements)
                covers = covers || o.rect == e.rect;
        if (covers)
            for (TReportElement &e : elements)
                e.rect.translate(offset, offset);
    }
    // The pasted elements go at the end of the band, so their indexes follow the existing count.
    const int first = int(target->elements.size());
    Apply(QStringLiteral("粘贴"),
          [&](TReportTemplate &t) { ReportBands::Find(t, band)->elements.append(elements); });
    QList<TElementRef> pasted;
    for (int i = 0; i < elements.size(); ++i)
        pasted.append({band, first + i});
    Select(pasted);
}

void TReportDesign::SetPage(const TPageSetup &page)
{
    Apply(QStringLiteral("页面设置"), [&](TReportTemplate &t) { t.page = page; });
}

TElementRef TReportDesign::DropField(const TBandRef &band, const QPointF &at,
                                     const QString &dataSet, const QString &field,
                                     const QString &caption)
{
    const TReportBand *b = ReportBands::Find(m_template, band);
    if (!b)
        return TElementRef();
    // The horizontal position is snapped; y is set separately so it can be bounded by the band.
    TReportElement text = NewElement(TElementKind::Text, QPointF(Snap(at.x()), 0));
    // Example: band 10 mm high, text 6 mm high, drop at y 8 gives y 4, so the text stays inside
    // the band.
    text.rect.setY(std::clamp(Snap(at.y()), 0.0, std::max(0.0, b->height - text.rect.height())));
    text.text = QStringLiteral("[%1.%2]").arg(dataSet, field);
    const TElementRef ref{band, int(b->elements.size())};
    const bool table = band.kind == TBandKind::Data;
    if (table) {
        text.rect.setY(0);
        // On a data band the text fills the band's height, or keeps 6 mm when the band has no
        // height yet.
        text.rect.setHeight(b->height > 0 ? b->height : text.rect.height());
        text.frame.SetAll(true);
        text.stretch = true;
    }
    Apply(QStringLiteral("插入字段"), [&](TReportTemplate &t) {
        ReportBands::Find(t, band)->elements.append(text);
        if (!table)
            return;
        TDataSection &s = t.sections[band.section];
        // A missing column header is created 7 mm high in the same step, so one undo removes both
        // texts and the header.
        if (!s.columnHeader) {
            s.columnHeader = TReportBand(TBandKind::ColumnHeader);
            s.columnHeader->height = 7;
        }
        TReportElement header = text;
        // The header copies the text's horizontal place and width so the caption sits directly
        // above its column.
        header.text = caption.isEmpty() ? field : caption;
        // The caption is plain text, not evaluated as an expression.
        header.expressions = false;
        header.stretch = false;
        header.rect.setHeight(s.columnHeader->height);
        header.hAlign = THAlign::Center;
        header.font.bold = true;
        s.columnHeader->elements.append(header);
    });
    Select({ref});
    return ref;
}

// ---- the expression editor's test

TTextTestResult TestOnFirstRow(TReportEngine &engine, const QString &text)
{
    // The text is laid out alone in a report title, where fields of sets no data band walks read
    // the set's current row.
    const TReportTemplate saved = engine.Template();
    // Every data set stands on its first row for the test and returns to its row afterwards.
    struct TCursor
    {
        TDataSet *set;
        TBookmark row;
    };
    QList<TCursor> cursors;
    // Each set's position is saved first so the guard can put it back, with controls disabled
    // while the row moves.
    for (const QString &name : engine.DataSetNames())
        if (TDataSet *set = engine.DataSet(name)) {
            cursors.append({set, set->Bookmark()});
            set->DisableControls();
            set->First();
        }
    // The guard runs on every exit, returns included, and skips a bookmark the set no longer
    // accepts.
    const auto restore = qScopeGuard([&] {
        for (const TCursor &c : std::as_const(cursors)) {
            if (c.set->BookmarkValid(c.row))
                c.set->GotoBookmark(c.row);
            c.set->EnableControls();
        }
    });
    TReportTemplate probe;
    probe.page = saved.page;
    probe.reportTitle = TReportBand(TBandKind::ReportTitle);
    probe.reportTitle->height = 10;
    TReportElement e;
    // One unwrapped line across the full printable width, so the result is the text as a single
    // printed line.
    e.rect = QRectF(0, 0, probe.page.ContentWidth(), 10);
    e.text = text;
    e.wordWrap = false;
    probe.reportTitle->elements.append(e);
    engine.SetTemplate(probe);
    TTextTestResult result;
    try {
        const TPreparedReport prepared = engine.Prepare();
        // The user's template is put back before anything else is read from the result.
        engine.SetTemplate(saved);
        if (!prepared.errors.isEmpty()) {
            // Only the first reported error's message is returned.
            result.error = prepared.errors.first().message;
            return result;
        }
        // Takes the text of the last cell met on the first page, which for this probe is the
        // single element.
        for (const TPlacedBand &b : prepared.pages.front().bands)
            for (const TReportCell &c : b.cells)
                result.value = c.text;
    } catch (const EError &error) {
        // The template is restored on the exception path too; the data set rows are restored by
        // the guard.
        engine.SetTemplate(saved);
        result.error = error.Message();
    }
    return result;
}
