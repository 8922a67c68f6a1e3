// Rendering a 10 000-row list to PDF with the automatic list template (expressions, layout in two
// passes for the page count, frames, painting), against the floor of painting the same text
// lines straight onto a QPdfWriter with the same font and page breaks, without any layout.
//
//   bench_report [rows]

#include "AutoLayout.h"
#include "BenchCommon.h"
#include "DataSet.h"
#include "ReportEngine.h"
#include "ReportExport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds an in-memory data set of synthetic equipment rows with six typed columns, whose values
// cycle with the row index so any row count gives the same mix of text lengths, dates and numbers.
// For row 99 the name takes entry 99 % 6 = 3 of the list with suffix 99 % 97 = 2.
std::unique_ptr<TDataSet> makeRows(int rows)
{
    auto ds = std::make_unique<TDataSet>();
    ds->AddField(TFieldType::String, QStringLiteral("Code"), 12, true, QStringLiteral("设备编号"));
    ds->AddField(TFieldType::String, QStringLiteral("EqiName"), 24, true,
                 QStringLiteral("设备名称"));
    ds->AddField(TFieldType::String, QStringLiteral("Model"), 16, true, QStringLiteral("规格型号"));
    ds->AddField(TFieldType::String, QStringLiteral("DeptName"), 14, true,
                 QStringLiteral("使用部门"));
    ds->AddField(TFieldType::Date, QStringLiteral("BuyDate"), -1, true, QStringLiteral("购置日期"));
    ds->AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("原值"))
        ->SetDisplayFormat(QStringLiteral("0.00"));
    ds->CreateTable();
    // Controls stay disabled through the whole bulk append and are enabled again only after
    // First() has rewound the cursor.
    ds->DisableControls();
    const char *names[] = {"数控车床", "立式加工中心", "摇臂钻床",
                           "平面磨床", "桥式起重机",   "空气压缩机"};
    for (int i = 0; i < rows; ++i) {
        ds->Append();
        // The number is padded to six digits with zeros, so row 0 gets SB-000001 and row 99 gets
        // SB-000100.
        ds->Field(0)->SetValue(QStringLiteral("SB-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        ds->Field(1)->SetValue(QString::fromUtf8(names[i % 6]) + QString::number(i % 97));
        // Row 123 gives CK-23X400, from 123 % 50 = 23 and 123 % 7 = 4, times 100.
        ds->Field(2)->SetValue(QStringLiteral("CK-%1X%2").arg(i % 50).arg(i % 7 * 100));
        ds->Field(3)->SetValue(QStringLiteral("第%1车间").arg(i % 30 + 1));
        ds->Field(4)->SetValue(QDate(2010, 1, 1).addDays(i % 4000));
        // Prices run from 1000.00 up to 1000 + 999 * 13.25 = 14236.75 and then repeat every 1000
        // rows.
        ds->Field(5)->SetValue(1000.0 + (i % 1000) * 13.25);
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
    return ds;
}

// The same strings at the same places, drawn without evaluating, measuring or framing anything.
void paintFloor(const TPreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    // Setting the resolution to the report's units per inch lets the prepared item positions be
    // drawn as device coordinates without scaling, and the zero margins measure them from the page
    // corner.
    writer.setResolution(int(ReportUnits::PerInch));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // Holds the index of the font last set. Starting at -1 makes the first text item set its font,
    // and later items call setFont only when the index changes.
    int font = -1;
    for (int p = 0; p < report.PageCount(); ++p) {
        // The writer already has the first page open, so a new page is started only before the
        // second page and each one after it.
        if (p > 0)
            writer.newPage();
        for (const TPageItem &item : report.pages[size_t(p)].items) {
            // Only text items are painted. Every other kind of page item is skipped, which is what
            // keeps this a floor.
            const auto *t = std::get_if<TTextItem>(&item);
            if (!t)
                continue;
            if (t->font != font) {
                painter.setFont(report.fonts[t->font]);
                font = t->font;
            }
            painter.drawText(t->pos, t->text);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the GUI application needs the offscreen platform. A platform the user has
    // already set is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // std::atoi yields 0 for a non-numeric argument, which gives an empty list.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    auto data = makeRows(rows);
    const TReportTemplate list =
        ReportAutoLayout::ListLayout(*data, nullptr, QStringLiteral("设备台帐"));

    TPreparedReport prepared;
    const QString out = dir.filePath(QStringLiteral("report.pdf"));
    // The floor paints the prepared pages of the previous round, so one run comes first.
    const auto report = [&] {
        QElapsedTimer t;
        t.start();
        TReportEngine engine;
        engine.SetTemplate(list);
        engine.SetDataSets({data.get()});
        // Each round overwrites prepared, and the floor paints whatever the last round left there.
        prepared = engine.Prepare();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ReportExport::ExportPdf(prepared, out);
        return ms;
    };
    report();
    const Bench::TComparison c = Bench::Compare(
        3, [&] { paintFloor(prepared, dir.filePath(QStringLiteral("floor.pdf"))); }, report);
    const double reportMs = c.MedianValueMs();
    const double prepareMs = c.MedianInnerMs();
    const double floorMs = c.MedianFloorMs();

    int texts = 0;
    for (const TPreparedPage &p : prepared.pages)
        for (const TPageItem &item : p.items)
            texts += std::holds_alternative<TTextItem>(item);
    const double ratio = c.MedianRatio();
    // The run passes only if the median total is at most 5000 ms and the median ratio is at most
    // 3.0. Failing either one makes the exit code 1.
    const bool timeOk = reportMs <= 5000;
    const bool ratioOk = ratio <= 3.0;
    std::printf("%d rows, %d pages, %d text lines, errors %d\n", rows, prepared.PageCount(), texts,
                int(prepared.errors.size()));
    std::printf("%-40s %9.1f ms  (prepare %.1f ms)  limit 5000 ms  %s\n", "list template to PDF",
                reportMs, prepareMs, timeOk ? "ok" : "TOO SLOW");
    std::printf("%-40s %9.1f ms\n", "same text lines painted straight", floorMs);
    std::printf("%-40s %9.2f     (min %.2f max %.2f, %zu rounds)  limit 3.00x  %s\n",
                "ratio (median of rounds)", ratio, c.MinRatio(), c.MaxRatio(), c.ratios.size(),
                ratioOk ? "ok" : "TOO SLOW");
    return timeOk && ratioOk ? 0 : 1;
}
