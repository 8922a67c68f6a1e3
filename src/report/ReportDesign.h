#pragma once
// The document the report designer edits: one template, the selection and an undo stack. Every
// change runs through Apply, which records the template before and after, so undo and redo give
// back exactly the templates the user saw; the designer's canvas and panels only draw the
// template and call the edits below. Positions and sizes are millimetres.

#include "ReportTemplate.h"

#include <QObject>
#include <QPointF>
#include <QUndoStack>
#include <functional>

class TReportEngine;

// One band of a template: the report's own bands by kind, the bands of a data band by section
// and, for group headers and footers, by group level.
struct TBandRef
{
    TBandKind kind = TBandKind::Data;
    int section = -1;
    int group = -1;
    bool operator==(const TBandRef &) const = default;
};

struct TElementRef
{
    TBandRef band;
    int index = -1;
    bool operator==(const TElementRef &) const = default;
};

// Band lookups on a template, independent of any designer.
namespace ReportBands {
// Every band in the order it prints: title, page header, per data band its column header, group
// headers, the data band, group footers and footer, then summary and page footer.
QList<TBandRef> All(const TReportTemplate &t);
TReportBand *Find(TReportTemplate &t, const TBandRef &ref);
const TReportBand *Find(const TReportTemplate &t, const TBandRef &ref);
// The caption the designer shows on a band ("数据: d0").
QString Caption(const TReportTemplate &t, const TBandRef &ref);
} // namespace ReportBands

enum class TAlignMode { Left, Right, Top, Bottom, HCenter, VCenter };
enum class TSameSize { Width, Height, Both };

class TReportDesign : public QObject
{
    Q_OBJECT
public:
    explicit TReportDesign(const TReportTemplate &report = TReportTemplate(),
                           QObject *parent = nullptr);

    const TReportTemplate &Template() const { return m_template; }
    QUndoStack &UndoStack() { return m_undo; }
    // True when the template differs from the one last loaded or saved.
    bool IsModified() const { return !m_undo.isClean(); }
    void SetSaved() { m_undo.setClean(); }

    // Runs one edit as an undoable step. An edit that continues the step before it with the same
    // merge id (a held arrow key) joins that step.
    void Apply(const QString &text, const std::function<void(TReportTemplate &)> &edit,
               int mergeId = -1, bool continues = false);
    // A new template in place of the old (a file opened), as one undoable step.
    void Replace(const TReportTemplate &report, const QString &text);

    // ---- selection
    const QList<TElementRef> &Selection() const { return m_selection; }
    void Select(const QList<TElementRef> &selection);
    void SelectBand(const TBandRef &band);
    // The band last clicked or holding the selection; new elements and pastes go there.
    TBandRef CurrentBand() const { return m_currentBand; }
    const TReportElement *Element(const TElementRef &ref) const;

    // ---- bands
    // Adds a band of that kind and returns it: a data band over the data set named in `what`, a
    // group header of that section grouping on the condition in `what`, the section's column
    // header, footer or the innermost missing group footer, or one of the report's own bands.
    // A single band that exists already is kept as it is.
    TBandRef AddBand(TBandKind kind, int section = -1, const QString &what = QString());
    void RemoveBand(const TBandRef &band);
    void SetBandHeight(const TBandRef &band, double height, bool merge = false);

    // ---- elements
    TElementRef AddElement(const TBandRef &band, const TReportElement &element);
    // A new element of a kind at a place, with the designer's default size and look.
    static TReportElement NewElement(TElementKind kind, const QPointF &at,
                                     const QString &symbology = QString());
    void DeleteSelected();
    void MoveSelected(double dx, double dy, bool merge = false);
    void ResizeSelected(double dw, double dh, bool merge = false);
    void SetRect(const TElementRef &ref, const QRectF &rect);
    // Applies a property change to every selected element.
    void EditSelected(const QString &text, const std::function<void(TReportElement &)> &edit);
    void AlignSelected(TAlignMode mode);   // to the first selected element
    void SameSizeSelected(TSameSize mode); // as the first selected element
    void BringToFront();
    void SendToBack();
    // Copies the selected elements as template text; pastes them into the current band, offset
    // by the grid when they land on their originals.
    QByteArray CopySelected() const;
    void Paste(const QByteArray &copied);
    void SetPage(const TPageSetup &page);

    // Drops a field of a data set on a band: a text bound to it; on a data band the field's
    // caption goes above it into the column header (created when missing). Returns the text.
    TElementRef DropField(const TBandRef &band, const QPointF &at, const QString &dataSet,
                          const QString &field, const QString &caption);

    // The snap grid (mm); positions and sizes placed through the canvas round to it.
    double GridSize() const { return m_grid; }
    void SetGridSize(double mm) { m_grid = mm; }
    bool SnapToGrid() const { return m_snap; }
    void SetSnapToGrid(bool on) { m_snap = on; }
    double Snap(double mm) const;

signals:
    void Changed();
    void SelectionChanged();

private:
    void dropInvalidSelection();
    void reorderSelected(bool toFront);
    QList<TElementRef> sortedSelection() const;

    TReportTemplate m_template;
    QUndoStack m_undo;
    QList<TElementRef> m_selection;
    TBandRef m_currentBand;
    double m_grid = 1;
    bool m_snap = true;
    friend class TTemplateCommand;
};

// A template text as it prints with the engine's data sets and variables at their first (or
// current) row, or the error it raises: the expression editor's test.
struct TTextTestResult
{
    QString value;
    QString error;
};
TTextTestResult TestOnFirstRow(TReportEngine &engine, const QString &text);
