/*
 * Shows a list of labelled values as a pie or bar chart in a dialog, lets the user pick which
 * items appear, and prints the chart. Draw builds a new QChart from the items in m_items whose
 * Shown flag is set, then swaps it into the view, which deletes the previous chart. The item panel
 * copies the Shown flags into a checkable list, and DrawChecked copies the checks back by position
 * before drawing again. ShowChart runs the dialog and hands the edited items back to the caller.
 * Free helpers build pie charts, pick colours and print a chart view.
 */
#include "ChartFrm.h"

#include "Prompts.h"

#include "Layout.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>
#include <iterator>

namespace {
QString valueText(double v)
{
    // This gives up to 15 significant digits with no trailing zeros, so 12 prints as "12" and 2.5
    // as "2.5". The pie label puts this text after its last space, which DrawnLabels relies on.
    return QString::number(v, 'g', 15);
}
} // namespace

TChartFrm::TChartFrm(const QString &title, const QList<TChartData> &items, QWidget *parent)
    : TaFrm(parent)
    , m_items(items)
    , m_title(title)
{
    setObjectName(QStringLiteral("ChartFrm"));
    SetPosition(poOwnerFormCenter);
    setWindowTitle(QStringLiteral("图形分析"));
    resize(720, 500);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cbxType = new QComboBox(this);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    cbxType->addItems({QStringLiteral("饼形图"), QStringLiteral("柱形图")});
    btnRedraw = button(QStringLiteral("重绘"), "btnRedraw");
    btnPrint = button(QStringLiteral("打印"), "btnPrint");
    btnClose = button(QStringLiteral("关闭"), "btnClose");
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    btnSelectAll = button(QStringLiteral("全选"), "btnSelectAll");
    btnInvert = button(QStringLiteral("反选"), "btnInvert");
    btnDraw = button(QStringLiteral("绘图"), "btnDraw");
    ChartView = new QChartView(this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setMinimumSize(420, 320);

    using namespace Layouting;
    pnlItems = Column{QStringLiteral("显示项目"), lstItems, Row{btnSelectAll, btnInvert}, btnDraw}
                   .emerge();
    pnlItems->setObjectName(QStringLiteral("pnlItems"));
    pnlItems->setFixedWidth(180);
    // The panel stays hidden until "重绘" opens it through ShowItemPanel.
    pnlItems->hide();
    Column{
        Row{QStringLiteral("图形"), cbxType, st, btnRedraw, btnPrint, btnClose},
        Row{ChartView, pnlItems},
    }
        .attachTo(this);
    // Index 1 of the outer column is the row holding the chart and the panel, so extra height goes
    // to the chart rather than to the button row.
    static_cast<QBoxLayout *>(layout())->setStretch(1, 1);

    connect(cbxType, &QComboBox::currentIndexChanged, this, [this] { Draw(); });
    connect(btnRedraw, &QPushButton::clicked, this, &TChartFrm::ShowItemPanel);
    connect(btnSelectAll, &QPushButton::clicked, this, &TChartFrm::SelectAll);
    connect(btnInvert, &QPushButton::clicked, this, &TChartFrm::InvertSelection);
    connect(btnDraw, &QPushButton::clicked, this, &TChartFrm::DrawChecked);
    connect(btnPrint, &QPushButton::clicked, this, &TChartFrm::Print);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(btnClose);
    // The first drawing uses the combo's first entry, the pie.
    Draw();
}

TChartFrm::~TChartFrm() = default;

int TChartFrm::ChartType() const
{
    // The type is the combo's index, in the order its two entries were added.
    return cbxType->currentIndex();
}

void TChartFrm::SetChartType(int type)
{
    cbxType->setCurrentIndex(type);
}

QColor ChartColor(int n)
{
    static const QColor colors[] = {
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
        QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
        QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
        QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0xad, 0x49, 0x4a),
    };
    // The colour cycles by position through the 12 entries, so item 12 gets the same colour as
    // item 0.
    return colors[n % int(std::size(colors))];
}

namespace {
// A whole-number scale for counts: 0 to a round top in steps of 1, 2, 5, 10, 20, 50...
void countScale(QValueAxis *axis, double maximum)
{
    // The step grows until at most 8 steps cover the maximum. For a maximum of 37, step 1 gives
    // 37, then step 2 gives 18.5, then step 5 gives 7.4, which stops the loop. The top is then
    // ceil(7.4) × 5 = 40, with ticks every 5.
    double step = 1;
    for (int k = 0; maximum / step > 8; ++k)
        step *= (k % 3 == 1) ? 2.5 : 2; // 1, 2, 5, 10, 20, 50, ...
    // Taking qMax keeps the range open when every value is 0: top = max(1, 0 × 1) = 1.
    const double top = qMax(step, std::ceil(maximum / step) * step);
    axis->setRange(0, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts the ticks on whole multiples of the step.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    // Distinct colours for neighbouring items, as a chart of counts needs.
    chart->setTheme(QChart::ChartThemeQt);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}
} // namespace

QChart *MakePieChart(const QString &title, const QList<std::pair<QString, double>> &slices)
{
    QChart *chart = newChart(title);
    auto *series = new QPieSeries;
    // Room around the pie for the slice labels.
    series->setPieSize(0.6);
    for (const auto &[label, value] : slices) {
        QPieSlice *slice = series->append(label, value);
        slice->setLabelVisible(true);
        // The colour index is the new slice's position, the same index Draw uses for the bar of
        // the same item.
        slice->setColor(ChartColor(int(series->count()) - 1));
        slice->setBorderColor(Qt::white);
        slice->setLabelColor(Qt::black);
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

void SetViewChart(QChartView *view, QChart *chart)
{
    // The previous chart is deleted here unless it is the chart just set, so passing the view its
    // own chart twice keeps it alive.
    QChart *old = view->chart();
    view->setChart(chart);
    if (old && old != chart)
        delete old;
}

void TChartFrm::Draw()
{
    // These are pointers into m_items; they stay valid because nothing in Draw changes the list.
    QList<const TChartData *> shown;
    for (const TChartData &d : m_items)
        if (d.Shown)
            shown << &d;
    QChart *chart = nullptr;
    if (ChartType() == ctBar) {
        chart = newChart(m_title);
        // One set per item, so every bar gets its own automatic colour above its own label.
        auto *series = new QStackedBarSeries;
        QStringList labels;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            auto *set = new QBarSet(shown[i]->Label);
            set->setColor(ChartColor(int(i)));
            set->setBorderColor(ChartColor(int(i)).darker(130));
            set->setLabelColor(Qt::black);
            // Each set has a value only in its own category and 0 elsewhere. Items A=3 and B=5
            // give the sets A:[3,0] and B:[0,5], so stacking adds nothing and each category shows
            // one coloured bar.
            for (qsizetype k = 0; k < shown.size(); ++k)
                *set << (k == i ? shown[i]->Value : 0.0);
            series->append(set);
            labels << shown[i]->Label;
        }
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(labels);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto *y = new QValueAxis;
        y->setLabelFormat(QStringLiteral("%g"));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        double maximum = 0;
        // The whole-number scale is used only when every shown value is a non-negative integer.
        // Values 3 and 5 give steps of 1 up to 5. A single 2.5 leaves the axis on its automatic
        // range.
        bool counts = true;
        for (const TChartData *d : shown) {
            maximum = qMax(maximum, d->Value);
            counts = counts && d->Value >= 0 && d->Value == std::floor(d->Value);
        }
        if (counts)
            countScale(y, maximum);
        // The legend is hidden because each bar already carries its label on the axis below.
        chart->legend()->hide();
    } else {
        QList<std::pair<QString, double>> slices;
        for (const TChartData *d : shown)
            slices.append({d->Label + QLatin1Char(' ') + valueText(d->Value), d->Value});
        chart = MakePieChart(m_title, slices);
    }
    // The old chart is deleted inside SetViewChart, and its plotAreaChanged connection goes with
    // it, so only the current chart is connected.
    SetViewChart(ChartView, chart);
    // The plot area changes whenever the chart is laid out again (the window resized, the item
    // panel opened): only then is the room under each bar known.
    connect(chart, &QChart::plotAreaChanged, this, &TChartFrm::fitBarLabels);
}

void TChartFrm::fitBarLabels()
{
    QChart *chart = ChartView->chart();
    const QList<QAbstractAxis *> axes =
        chart ? chart->axes(Qt::Horizontal) : QList<QAbstractAxis *>();
    auto *x = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    // The method returns for a pie (no horizontal axis), for an empty category list, or before
    // layout has given the chart a plot area.
    if (!x || x->count() == 0 || chart->plotArea().isEmpty())
        return;
    const QFontMetrics metrics(x->labelsFont());
    int widest = 0;
    for (const QString &label : x->categories())
        widest = qMax(widest, metrics.horizontalAdvance(label));
    // Chinese titles side by side read as one line unless a full-width character separates them.
    const qreal room = chart->plotArea().width() / qreal(x->count());
    // The room per bar is the plot width split over the categories. For example, 600 px over 4
    // bars gives 150 px; a widest label of 140 px plus one full-width character of 12 px exceeds
    // that, so the labels turn to -45 degrees.
    const bool aslant = widest + metrics.horizontalAdvance(QChar(0x4E2D)) > room;
    if (x->labelsAngle() != (aslant ? -45 : 0))
        x->setLabelsAngle(aslant ? -45 : 0);
    // The chart would still cut an aslant title to the width under its bar, though titles at
    // 45 degrees only meet when the bars are far narrower than the text is high.
    x->setTruncateLabels(!aslant);
}

QStringList TChartFrm::DrawnLabels() const
{
    QStringList labels;
    const QList<QAbstractSeries *> series = ChartView->chart()->series();
    for (QAbstractSeries *s : series) {
        if (auto *pie = qobject_cast<QPieSeries *>(s)) {
            for (QPieSlice *slice : pie->slices())
                labels << slice->label().section(QLatin1Char(' '), 0, -2);
        } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets())
                labels << set->label();
        }
    }
    return labels;
}

void TChartFrm::ShowItemPanel()
{
    // The list is rebuilt from the Shown flags each time, so checks changed without pressing "绘图"
    // are lost when the panel is opened again.
    lstItems->clear();
    for (const TChartData &d : m_items) {
        auto *item = new QListWidgetItem(d.Label, lstItems);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(d.Shown ? Qt::Checked : Qt::Unchecked);
    }
    pnlItems->show();
}

void TChartFrm::SelectAll()
{
    for (int i = 0; i < lstItems->count(); ++i)
        lstItems->item(i)->setCheckState(Qt::Checked);
}

void TChartFrm::InvertSelection()
{
    for (int i = 0; i < lstItems->count(); ++i) {
        QListWidgetItem *item = lstItems->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TChartFrm::DrawChecked()
{
    // Rows were added in m_items order, so row i sets item i. The loop is bounded by both counts
    // in case they differ.
    for (int i = 0; i < lstItems->count() && i < m_items.size(); ++i)
        m_items[i].Shown = lstItems->item(i)->checkState() == Qt::Checked;
    Draw();
}

void TChartFrm::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The chart is printed only when the print dialog is accepted.
    if (Prompts().Run(dialog) == QDialog::Accepted)
        PrintTo(printer);
}

void TChartFrm::PrintTo(QPrinter &printer)
{
    PrintChartView(ChartView, printer);
}

void PrintChartView(QChartView *view, QPrinter &printer)
{
    QPainter painter;
    // If the printer cannot be opened for painting, nothing is printed.
    if (!painter.begin(&printer))
        return;
    const QRectF page = painter.viewport();
    // The view's size is fitted to the page, keeping its proportions, then centred across and
    // placed at the top. For example, a 720×500 view on a 5000×3000 page becomes 4320×3000, 340
    // units in from the left.
    const QSizeF size = QSizeF(view->size()).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(),
                        size.height());
    view->render(&painter, target);
    painter.end();
}

void ShowChart(const QString &title, QList<TChartData> &items, QWidget *parent)
{
    TChartFrm dlg(title, items, parent);
    Prompts().Run(dlg);
    // The items are copied back however the dialog was closed, so the caller keeps the Shown
    // choices made in it.
    items = dlg.Items();
}
