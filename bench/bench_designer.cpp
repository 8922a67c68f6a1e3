// The report designer on a large template (many data bands full of bound, framed texts):
// - one undoable nudge of a selection (the template before and after kept for undo, the change
//   compared, the step pushed), against the floor of making the same change on a copy of the
//   template and keeping every copy: what the undo machinery costs over a bare history of
//   templates (copies share every band the edit did not touch);
// - repainting the canvas of that template, a time without floor.
//
//   bench_designer [sections]

#include "BenchCommon.h"
#include "ReportDesign.h"
#include "ReportDesignCanvas.h"

#include <QApplication>
#include <QImage>
#include <cstdio>

namespace {

TReportTemplate bigTemplate(int sections)
{
    TReportTemplate t;
    t.pageHeader = TReportBand(TBandKind::PageHeader);
    for (int s = 0; s < sections; ++s) {
        TDataSection section;
        section.dataSet = QStringLiteral("d%1").arg(s);
        section.columnHeader = TReportBand(TBandKind::ColumnHeader);
        for (int i = 0; i < 24; ++i) {
            TReportElement e = TReportDesign::NewElement(TElementKind::Text, QPointF(i * 7.5, 0));
            e.rect.setWidth(7.5);
            e.text = QStringLiteral("[d%1.Field%2]").arg(s).arg(i);
            e.frame.SetAll(true);
            section.data.elements.append(e);
            e.text = QStringLiteral("字段%1").arg(i);
            section.columnHeader->elements.append(e);
        }
        t.sections.append(section);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int sections = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    const TReportTemplate big = bigTemplate(sections);
    const TBandRef band{TBandKind::Data, sections / 2};
    QList<TElementRef> selection;
    for (int i = 0; i < 12; ++i)
        selection.append({band, i});
    std::printf("template: %d data bands, %d elements\n", sections, sections * 48);

    TReportDesign design(big);
    design.Select(selection);
    TReportTemplate direct = big;
    QList<TReportTemplate> history;
    int failures = 0;
    const int steps = 50;
    const Bench::TComparison nudge = Bench::Compare(
        9,
        [&] {
            for (int n = 0; n < steps; ++n) {
                TReportTemplate copy = direct;
                for (const TElementRef &r : std::as_const(selection))
                    ReportBands::Find(copy, r.band)->elements[r.index].rect.translate(0.1, 0);
                history.append(direct);
                direct = std::move(copy);
            }
        },
        [&] {
            for (int n = 0; n < steps; ++n)
                design.MoveSelected(0.1, 0);
        });
    failures += Bench::Report("50 undoable nudges vs. a history of copies", nudge, 4.0);
    std::printf("undo steps kept: %d\n", design.UndoStack().count());

    TReportDesignCanvas canvas(design);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    const double paintMs = Bench::Best(5, [&] { canvas.render(&image); });
    failures += Bench::ReportTime("repaint the whole canvas", paintMs, 500);
    return failures;
}
