// A list grid over 100 000 rows: showing it, sorting by a text column from the title and the
// keyword filter of the search box, each against the floor of the same sort or filter done on the
// same values in a plain vector (and, with the screen repainted, against the time limit); and a
// scroll to the middle, which must paint only the rows on screen.
//
//   bench_grid [rows]        (runs offscreen unless QT_QPA_PLATFORM says otherwise)

#include "BenchCommon.h"
#include "DataSet.h"
#include "dzDBGrids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace {
constexpr int TextFields = 6;

// Records the rows the grid paints.
class TCountingGrid : public TGridcx
{
public:
    std::set<int> painted;
    void DrawCell(TCellDraw &cell) override
    {
        TGridcx::DrawCell(cell);
        painted.insert(cell.Row);
    }
};

void fill(TDataSet &ds, int rows)
{
    ds.AddField(TFieldType::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("编号"));
    ds.AddField(TFieldType::String, QStringLiteral("Code"), 30, true, QStringLiteral("设备编号"));
    ds.AddField(TFieldType::String, QStringLiteral("EqiName"), 60, true,
                QStringLiteral("设备名称"));
    ds.AddField(TFieldType::String, QStringLiteral("PartNo"), 40, true, QStringLiteral("型号"));
    ds.AddField(TFieldType::String, QStringLiteral("Model"), 40, true, QStringLiteral("规格"));
    ds.AddField(TFieldType::Date, QStringLiteral("BuyDate"), -1, true, QStringLiteral("购置日期"));
    ds.AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("原值"));
    ds.AddField(TFieldType::Float, QStringLiteral("Weight"), -1, true, QStringLiteral("重量"));
    ds.AddField(TFieldType::String, QStringLiteral("DeptName"), 40, true,
                QStringLiteral("使用部门"));
    ds.AddField(TFieldType::String, QStringLiteral("StatusName"), 20, true, QStringLiteral("状态"));
    ds.CreateTable();
    auto *rng = QRandomGenerator::global();
    const QDate base(2005, 1, 1);
    ds.DisableControls();
    for (int i = 1; i <= rows; ++i) {
        ds.Append();
        ds.Field(0)->SetAsInteger(i);
        ds.Field(1)->SetAsString(
            QStringLiteral("EQ-%1").arg(rng->bounded(1000000), 6, 10, QLatin1Char('0')));
        ds.Field(2)->SetAsString(QString::fromUtf8(Bench::EquipmentNames[rng->bounded(10)]) +
                                 QString::number(rng->bounded(100)));
        ds.Field(3)->SetAsString(QStringLiteral("P%1").arg(rng->bounded(100000)));
        ds.Field(4)->SetAsString(QStringLiteral("XK-%1A").arg(rng->bounded(5000)));
        ds.Field(5)->SetAsDate(base.addDays(rng->bounded(7000)));
        ds.Field(6)->SetAsFloat(rng->bounded(1000000) / 100.0);
        ds.Field(7)->SetAsFloat(rng->bounded(100000) / 10.0);
        ds.Field(8)->SetAsString(QStringLiteral("第%1车间").arg(1 + rng->bounded(300)));
        ds.Field(9)->SetAsString(QString::fromUtf8(Bench::StatusNames[rng->bounded(10)]));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
}

void settle(TCustomDzGrid &grid)
{
    QApplication::processEvents();
    grid.View()->viewport()->repaint();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    TDataSet ds;
    fill(ds, rows);
    std::printf("grid over %d rows, %d columns (%d text)\n", ds.RecordCount(), ds.FieldCount(),
                TextFields);
    int failures = 0;

    // Showing: the grid takes the set and paints its first screen.
    TCountingGrid grid;
    grid.resize(1100, 700);
    const double showMs = Bench::Best(1, [&] {
        grid.SetDataSet(&ds);
        grid.show();
        settle(grid);
    });
    failures += Bench::ReportTime("show the grid (first screen painted)", showMs, 300);

    // The same values in plain vectors.
    const int name = grid.ColumnOfField(QStringLiteral("EqiName"));
    std::vector<std::pair<QByteArray, int>> plain;
    std::vector<std::array<QByteArray, TextFields>> texts;
    const int textFields[TextFields] = {1, 2, 3, 4, 8, 9};
    for (int r = 0; r < ds.RecordCount(); ++r) {
        plain.emplace_back(ds.Field(2)->DisplayTextAt(r).toUtf8(), r);
        std::array<QByteArray, TextFields> row;
        for (int k = 0; k < TextFields; ++k)
            row[size_t(k)] = ds.Field(textFields[k])->DisplayTextAt(r).toUtf8();
        texts.push_back(std::move(row));
    }

    // Sorting from the column title and filtering from the search box: the grid's own work (the
    // set sorts or filters, the view resets and finds the current record again) against the floor,
    // and the same with the screen repainted against the time limit.
    const auto none = [] {
    };
    const auto vecSort = [&] {
        auto copy = plain;
        std::stable_sort(copy.begin(), copy.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    const auto unsorted = [&] {
        ds.SetSort(QString());
        settle(grid);
    };
    const auto sort =
        Bench::Compare(5, none, vecSort, unsorted, [&] { grid.TitleClick(name, false); });
    const auto sortPaint = Bench::Compare(5, none, vecSort, unsorted, [&] {
        grid.TitleClick(name, false);
        settle(grid);
    });
    failures += Bench::Report("title-click sort by a text column vs vector", sort, 3.0, 300);
    failures += Bench::Report("  the same, screen repainted", sortPaint, 0, 300);
    ds.SetSort(QString());

    const QByteArray needle = QStringLiteral("车床").toUtf8();
    const auto vecFilter = [&] {
        volatile int n = 0;
        for (const auto &row : texts)
            n = n + (std::any_of(row.begin(), row.end(),
                                 [&](const QByteArray &t) { return t.contains(needle); })
                         ? 1
                         : 0);
    };
    const auto unfiltered = [&] {
        grid.FilterByKeyword(QString());
        settle(grid);
    };
    const auto filter = Bench::Compare(5, none, vecFilter, unfiltered,
                                       [&] { grid.FilterByKeyword(QStringLiteral("车床")); });
    const auto filterPaint = Bench::Compare(5, none, vecFilter, unfiltered, [&] {
        grid.FilterByKeyword(QStringLiteral("车床"));
        settle(grid);
    });
    failures += Bench::Report("keyword filter over 6 text fields vs vector", filter, 3.0, 300);
    failures += Bench::Report("  the same, screen repainted", filterPaint, 0, 300);
    std::printf("filtered rows: %d\n", ds.RecordCount());
    grid.FilterByKeyword(QString());
    settle(grid);

    // Scrolling to the middle paints only what is on screen.
    grid.painted.clear();
    QScrollBar *bar = grid.View()->verticalScrollBar();
    const double scrollMs = Bench::Best(1, [&] {
        bar->setValue(bar->maximum() / 2);
        settle(grid);
    });
    const int onScreen =
        grid.View()->viewport()->height() / grid.View()->verticalHeader()->defaultSectionSize() + 2;
    const int paintedRows = int(grid.painted.size());
    const bool scrollOk = paintedRows > 0 && paintedRows <= onScreen &&
                          *grid.painted.begin() > rows / 4 && *grid.painted.rbegin() < rows * 3 / 4;
    std::printf("%-44s %8.1f ms  rows painted %d of %d on screen (rows %d..%d)  %s\n",
                "scroll to the middle", scrollMs, paintedRows, onScreen,
                paintedRows ? *grid.painted.begin() : -1, paintedRows ? *grid.painted.rbegin() : -1,
                scrollOk ? "ok" : "OVER");
    failures += scrollOk ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
