// The chart dialog "图形分析" and the count-statistics window.

#include "ChartFrm.h"
#include "CustomStatFrm.h"
#include "GridFixture.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QListWidget>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

namespace {
// Four items with the flags label, value and shown. 封存 is the only one not shown, so it is left
// out of any drawing until it is ticked.
QList<TChartData> items()
{
    return {{QStringLiteral("在用"), 12, true},
            {QStringLiteral("维修"), 3, true},
            {QStringLiteral("封存"), 5, false},
            {QStringLiteral("报废"), 1, true}};
}

// A count set over two groupings, each regrouping refilling one data set.
class TFakeCounts : public TStatCountSource
{
public:
    // Item and Cnt are fields 0 and 1, which ItemField and CountField return.
    TFakeCounts()
    {
        m_set.AddField(TFieldType::String, QStringLiteral("Item"), 20, true,
                       QStringLiteral("项目"));
        m_set.AddField(TFieldType::Integer, QStringLiteral("Cnt"), -1, true,
                       QStringLiteral("数量"));
        m_set.CreateTable();
    }
    QStringList Groupings() const override
    {
        return {QStringLiteral("按状态"), QStringLiteral("按部门")};
    }
    // Logs the grouping, empties the table and refills it. The rows sum to 7+2=9 for 按状态 and
    // 4+3+1=8 otherwise. It ends on the last row, so the test can see whether the window puts the
    // cursor back.
    void Regroup(const QString &grouping) override
    {
        regroups << grouping;
        m_set.EmptyTable();
        const QList<std::pair<QString, int>> rows =
            grouping == QStringLiteral("按状态")
                ? QList<std::pair<QString, int>>{{"在用", 7}, {"维修", 2}}
                : QList<std::pair<QString, int>>{{"一车间", 4}, {"二车间", 3}, {"三车间", 1}};
        for (const auto &[label, n] : rows) {
            m_set.Append();
            m_set.Field(0)->SetAsString(label);
            m_set.Field(1)->SetAsInteger(n);
            m_set.Post();
        }
        m_set.Last();
    }
    // The interface is const, but the window moves the cursor of the set it gets.
    TDataSet *DataSet() const override { return const_cast<TDataSet *>(&m_set); }
    TField *ItemField() const override { return m_set.Field(0); }
    TField *CountField() const override { return m_set.Field(1); }

    // Every grouping passed to Regroup, in call order.
    QStringList regroups;

private:
    TDataSet m_set;
};

// Collects the labels of the slices in every pie series of the view. Series of other kinds add
// nothing.
QStringList sliceLabels(QChartView *view)
{
    QStringList labels;
    for (QAbstractSeries *s : view->chart()->series())
        if (auto *pie = qobject_cast<QPieSeries *>(s))
            for (QPieSlice *slice : pie->slices())
                labels << slice->label();
    return labels;
}
} // namespace

class TestCharts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chartDrawsShownItemsAsPieFirst();
    void itemPanelTicksFollowFlagsAndDrawingTakesThemBack();
    void selectAllAndInvertDoWhatTheySay();
    void barChartOfCountsReadsWell();
    void printingPutsTheChartOnThePage();
    void statisticsWindowShowsTheFirstGroupingWithItsTotal();
    void statisticsMenuGainsTheTwoPrintEntries();
};

void TestCharts::chartDrawsShownItemsAsPieFirst()
{
    TChartFrm dlg(QStringLiteral("状态"), items());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("图形分析"));
    QCOMPARE(dlg.cbxType->currentText(), QStringLiteral("饼形图"));
    QCOMPARE(dlg.ChartView->chart()->title(), QStringLiteral("状态"));
    // 封存 is not shown, so only three of the four items are drawn.
    QCOMPARE(dlg.DrawnLabels(), QStringList({"在用", "维修", "报废"}));
    QVERIFY(qobject_cast<QPieSeries *>(dlg.ChartView->chart()->series().value(0)));
    // Changing the combo redraws at once. The old pie is replaced rather than joined, so there is
    // still one series.
    dlg.cbxType->setCurrentIndex(TChartFrm::ctBar); // redraws at once
    QCOMPARE(dlg.ChartView->chart()->series().size(), 1);
    QVERIFY(qobject_cast<QAbstractBarSeries *>(dlg.ChartView->chart()->series().value(0)));
    QCOMPARE(dlg.DrawnLabels(), QStringList({"在用", "维修", "报废"}));
}

void TestCharts::itemPanelTicksFollowFlagsAndDrawingTakesThemBack()
{
    TChartFrm dlg(QString(), items());
    // The item panel starts hidden; the redraw button brings it up with one tick box per item.
    QVERIFY(dlg.pnlItems->isHidden());
    dlg.btnRedraw->click();
    QVERIFY(!dlg.pnlItems->isHidden());
    QCOMPARE(dlg.lstItems->count(), 4);
    // The ticks start from the Shown flags: 封存 (row 2) unticked, the rest ticked.
    QCOMPARE(dlg.lstItems->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(dlg.lstItems->item(0)->checkState(), Qt::Checked);
    dlg.lstItems->item(0)->setCheckState(Qt::Unchecked);
    dlg.lstItems->item(2)->setCheckState(Qt::Checked);
    // Ticking alone leaves the chart as it was; only the draw button uses the ticks.
    QCOMPARE(dlg.DrawnLabels(), QStringList({"在用", "维修", "报废"})); // not before "绘图"
    dlg.btnDraw->click();
    // Drawing follows the new ticks and writes them back into the items' Shown flags.
    QCOMPARE(dlg.DrawnLabels(), QStringList({"维修", "封存", "报废"}));
    QVERIFY(!dlg.Items()[0].Shown);
    QVERIFY(dlg.Items()[2].Shown);
}

void TestCharts::barChartOfCountsReadsWell()
{
    QList<TChartData> many;
    // Nine long labels; the values i%4+1 run from 1 to 4, so the axis must reach at least 4.
    for (int i = 0; i < 9; ++i)
        many.append({QStringLiteral("第%1车间数控设备").arg(i + 1), double(i % 4 + 1), true});
    TChartFrm dlg(QStringLiteral("部门"), many);
    // The wide window leaves room for the labels to lie level until the item panel takes space.
    dlg.resize(1100, 600);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.SetChartType(TChartFrm::ctBar);
    QChart *chart = dlg.ChartView->chart();

    // Counts: whole-number ticks from 0.
    auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(y);
    QCOMPARE(y->min(), 0.0);
    QCOMPARE(y->tickType(), QValueAxis::TicksDynamic);
    QVERIFY(y->tickInterval() >= 1 && y->tickInterval() == std::floor(y->tickInterval()));
    QVERIFY(y->max() >= 4 && y->max() == std::floor(y->max()));
    QCOMPARE(y->labelFormat(), QStringLiteral("%.0f"));

    // Every bar its own colour, none near the white background.
    auto *bars = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    QSet<QRgb> colours;
    for (QBarSet *set : bars->barSets()) {
        colours << set->color().rgb();
        QVERIFY2(set->color().lightness() < 200, qPrintable(set->color().name()));
    }
    QCOMPARE(colours.size(), 9);

    // The item panel narrows the chart: the titles under the bars turn aslant to stay readable.
    auto *x = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(x);
    // Waits for the chart to lay out its plot area before the label angle is read.
    QTRY_VERIFY(!chart->plotArea().isEmpty());
    QCOMPARE(x->labelsAngle(), 0);
    dlg.btnRedraw->click();
    QTRY_VERIFY(x->labelsAngle() != 0);
    // Aslant, each title is shown whole.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!x->labelsTruncated());
}

void TestCharts::selectAllAndInvertDoWhatTheySay()
{
    TChartFrm dlg(QString(), items());
    dlg.ShowItemPanel();
    // Inverting flips every tick: 封存 becomes the only ticked item, so drawing shows just that one.
    dlg.btnInvert->click();
    dlg.DrawChecked();
    QCOMPARE(dlg.DrawnLabels(), QStringList({"封存"}));
    dlg.btnSelectAll->click();
    // Select all ticks all four items, including the one that started hidden.
    dlg.btnDraw->click();
    QCOMPARE(dlg.DrawnLabels(), QStringList({"在用", "维修", "封存", "报废"}));
}

void TestCharts::printingPutsTheChartOnThePage()
{
    QTemporaryDir dir;
    TChartFrm dlg(QStringLiteral("状态"), items());
    dlg.resize(640, 480);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Screen resolution keeps the PDF page in the same units as the widget being printed.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    printer.setOutputFileName(file);
    dlg.PrintTo(printer);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // More than a thousand bytes and the "%PDF-" header show that a drawn page was written, not an
    // empty file.
    QVERIFY(pdf.size() > 1000);
    QVERIFY(pdf.read(5) == "%PDF-");
}

void TestCharts::statisticsWindowShowsTheFirstGroupingWithItsTotal()
{
    TFakeCounts counts;
    // WA_DeleteOnClose is turned off, so the delete at the end is the only place the window is
    // freed.
    auto *frm = new TCustomStatFrm;
    frm->setAttribute(Qt::WA_DeleteOnClose, false);
    // Setting the source lists its groupings, selects the first and regroups exactly once, as the
    // regroups check below shows.
    frm->SetSourceSet(&counts);
    QCOMPARE(frm->lstGroups->count(), 2);
    QCOMPARE(frm->lstGroups->currentRow(), 0);
    QCOMPARE(counts.regroups, QStringList({"按状态"}));
    QCOMPARE(frm->PageControl1->currentWidget(), frm->DBGrid1);
    QCOMPARE(frm->PageControl1->tabText(0), QStringLiteral("图解式"));
    QCOMPARE(frm->PageControl1->tabText(1), QStringLiteral("列表式"));
    QCOMPARE(frm->PieChart->chart()->title(), QStringLiteral("按状态"));
    QCOMPARE(sliceLabels(frm->PieChart), QStringList({"在用", "维修"}));
    // The footer sums the Cnt column: 7+2 = 9.
    QCOMPARE(frm->DBGrid1->FooterText(frm->DBGrid1->ColumnOfField("Cnt")), QStringLiteral("9"));
    // Regroup left the cursor on the last row; the window returns it to row 1.
    QCOMPARE(counts.DataSet()->RecNo(), 1);

    frm->lstGroups->setCurrentRow(1);
    QCOMPARE(counts.regroups.last(), QStringLiteral("按部门"));
    QCOMPARE(sliceLabels(frm->PieChart), QStringList({"一车间", "二车间", "三车间"}));
    // Regrouping by department refills the same set, and the footer follows: 4+3+1 = 8.
    QCOMPARE(frm->DBGrid1->FooterText(frm->DBGrid1->ColumnOfField("Cnt")), QStringLiteral("8"));
    delete frm;
}

void TestCharts::statisticsMenuGainsTheTwoPrintEntries()
{
    TCustomStatFrm frm;
    QCOMPARE(frm.btnMenu->text(), QStringLiteral("功能▼"));
    QStringList texts;
    // Separators are recorded as "-" so the whole menu compares as one list.
    for (QAction *a : frm.DBGrid1->PopupMenuDz()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, QStringList({"排序", "-", "列选择", "保存表格样式", "-", "导出到Excel文档",
                                 "导出到Html网页文件", "-", "打印图片", "打印..."}));
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
