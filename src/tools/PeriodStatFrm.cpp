/*
 * Builds the window of a period statistic and runs it. The top row holds the period and content
 * combo boxes, the compute and exit buttons and a progress bar. Below it, a stacked area shows the
 * hint label until the first computation and the grid after it. StatClick shapes and calculates
 * the statistic and binds its data set to the grid. Later combo changes reach ShapeClick, which
 * only re-shapes data already computed and does nothing before that. The grid is detached from the
 * data set before each re-shaping and in the destructor.
 */
#include "PeriodStatFrm.h"

#include "Layout.h"
#include "dzDBGrids.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

TPeriodStatFrm::TPeriodStatFrm(TPeriodStatSet *stat, const TSettings &settings, QWidget *parent)
    : TWinFrm(parent), m_stat(stat), m_settings(settings)
{
    // With the window as its Qt parent, the statistic is deleted together with the window.
    m_stat->setParent(this);
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption);

    cbxPeriod1 = new QComboBox;
    cbxPeriod1->setObjectName(QStringLiteral("cbxPeriod1"));
    cbxPeriod1->addItems(TPeriodStatSet::PeriodNames());
    cbxContent1 = new QComboBox;
    cbxContent1->setObjectName(QStringLiteral("cbxContent1"));
    cbxContent1->addItems(settings.contents);
    // With a fixed content the box cannot be changed, so CurrentLayoutId always gets content 0.
    cbxContent1->setEnabled(!settings.contentFixed);
    btnStat1 = Layouting::pushButton(QStringLiteral("统计"), "btnStat1");
    btnExit1 = Layouting::pushButton(QStringLiteral("返回"), "btnExit1");
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumWidth(200);
    ProgressBar1->hide();

    lblHint1 = new QLabel(QStringLiteral("请选择统计条件..."));
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    lblHint1->setAlignment(Qt::AlignCenter);
    Grid1 = new TdzDBGrid;
    Grid1->setObjectName(QStringLiteral("Grid1"));
    m_pages = new QStackedWidget;
    m_pages->addWidget(lblHint1);
    m_pages->addWidget(Grid1);

    using namespace Layouting;
    Column{Row{QStringLiteral("周期"), cbxPeriod1, QStringLiteral("内容"), cbxContent1, btnStat1,
               ProgressBar1, st, btnExit1},
           stretch(1, m_pages)}
        .attachTo(this);

    connect(btnStat1, &QPushButton::clicked, this, [this] { StatClick(); });
    connect(btnExit1, &QPushButton::clicked, this, [this] { close(); });
    // These signals are connected before anything is computed; ShapeClick ignores them until
    // m_computed is set.
    connect(cbxPeriod1, &QComboBox::currentIndexChanged, this, [this] { ShapeClick(); });
    connect(cbxContent1, &QComboBox::currentIndexChanged, this, [this] { ShapeClick(); });
    connect(m_stat, &TDzClientDataSet::Progress, this, &TPeriodStatFrm::showProgress);
    resize(900, 520);
}

TPeriodStatFrm::~TPeriodStatFrm()
{
    // The grid lets go of the statistic's data set before Qt deletes the child objects, the
    // statistic among them.
    Grid1->SetDataSet(nullptr);
}

int TPeriodStatFrm::CurrentLayoutId() const
{
    // currentIndex is -1 on an empty combo box, so qMax turns it into the first period or content
    // rather than a negative enum value.
    return TPeriodStatSet::LayoutId(m_settings.layoutBase,
                                    TPeriodStatSet::TPeriod(qMax(0, cbxPeriod1->currentIndex())),
                                    TPeriodStatSet::TContent(qMax(0, cbxContent1->currentIndex())));
}

void TPeriodStatFrm::showProgress(int count, int position)
{
    // The loop runs on this thread: the bar paints at once.
    ProgressBar1->setVisible(position != count);
    // The maximum is at least 1, so a count of 0 still gives the bar a range.
    ProgressBar1->setMaximum(qMax(count, 1));
    ProgressBar1->setValue(position);
    if (ProgressBar1->isVisible())
        ProgressBar1->repaint();
}

void TPeriodStatFrm::StatClick()
{
    // The grid is detached before Shape and Calculate replace the rows it would otherwise read.
    Grid1->SetDataSet(nullptr);
    btnStat1->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->repaint();
    try {
        m_stat->Shape(TPeriodStatSet::TPeriod(cbxPeriod1->currentIndex()),
                      TPeriodStatSet::TContent(cbxContent1->currentIndex()));
        m_stat->Calculate();
    } catch (...) {
        ProgressBar1->hide();
        btnStat1->setEnabled(true);
        throw;
    }
    btnStat1->setEnabled(true);
    ProgressBar1->hide();
    // Only a computation that succeeded allows ShapeClick to re-shape.
    m_computed = true;
    // The footer sums what the count and amount columns show (the year columns change).
    for (auto period : {TPeriodStatSet::ByMonth, TPeriodStatSet::ByQuarter, TPeriodStatSet::ByYear,
                        TPeriodStatSet::ByWeekday})
        for (const QString &column : m_stat->Columns(period) + m_stat->TotalColumns())
            for (auto content : {TPeriodStatSet::Counts, TPeriodStatSet::Amounts})
                Grid1->MarkFooterSum(TPeriodStatSet::FieldName(column, content));
    TDataSet *ds = m_stat->DataSet();
    Grid1->SetDataSet(ds);
    Grid1->SetLayoutId(CurrentLayoutId());
    m_pages->setCurrentWidget(Grid1);
}

void TPeriodStatFrm::ShapeClick()
{
    // Before the first computation the hint page stays and there is nothing to re-shape.
    if (!m_computed)
        return;
    Grid1->SetDataSet(nullptr);
    m_stat->Shape(TPeriodStatSet::TPeriod(cbxPeriod1->currentIndex()),
                  TPeriodStatSet::TContent(cbxContent1->currentIndex()));
    Grid1->SetDataSet(m_stat->DataSet());
    Grid1->SetLayoutId(CurrentLayoutId());
}
