/*
 * Builds the count-statistics window: a list of the source's groupings beside a tab pair holding a
 * pie chart view and a grid, with a button that pops the grid's menu. Choosing a row in the
 * groupings list runs ShowGrouping. ShowGrouping regroups the source, rebuilds the pie from the
 * source's item and count fields, and rebinds the grid to the regrouped data set. SetSourceSet has
 * to be called first: until then ShowGrouping and PrintList return at once because the source is
 * null. The two print actions are appended to the grid's own popup menu.
 */
#include "CustomStatFrm.h"

#include "Prompts.h"

#include "ChartFrm.h"
#include "DataSet.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

#include <QAction>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QListWidget>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>

TCustomStatFrm::TCustomStatFrm(QWidget *parent)
    : TWinFrm(parent)
{
    setObjectName(QStringLiteral("CustomStatFrm"));
    lstGroups = new QListWidget(this);
    lstGroups->setObjectName(QStringLiteral("lstGroups"));
    lstGroups->setFixedWidth(150);
    PieChart = new QChartView(this);
    PieChart->setObjectName(QStringLiteral("PieChart"));
    PieChart->setRenderHint(QPainter::Antialiasing);
    DBGrid1 = new TdzDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    btnMenu = new QPushButton(QStringLiteral("功能▼"), this);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(PieChart, QStringLiteral("图解式"));
    PageControl1->addTab(DBGrid1, QStringLiteral("列表式"));
    // Opens on the list tab, index 1.
    PageControl1->setCurrentIndex(1);

    using namespace Layouting;
    Column{Row{st, btnMenu}, Row{lstGroups, PageControl1}}.attachTo(this);
    // Stretch goes to the column's second entry, the row of groupings and pages, so the button row
    // keeps its height.
    static_cast<QBoxLayout *>(layout())->setStretch(1, 1);

    QMenu *menu = DBGrid1->PopupMenuDz();
    AddSeparator(menu);
    actPrintChart = AddMenuItem(menu, QStringLiteral("打印图片"), false, [this] { PrintChart(); });
    actPrintChart->setObjectName(QStringLiteral("actPrintChart"));
    actPrintList = AddMenuItem(menu, QStringLiteral("打印..."), false, [this] { PrintList(); });
    actPrintList->setObjectName(QStringLiteral("actPrintList"));

    connect(btnMenu, &QPushButton::clicked, this, [this] { DBGrid1->PopupButtonClick(btnMenu); });
    connect(lstGroups, &QListWidget::currentRowChanged, this, &TCustomStatFrm::ShowGrouping);
    // The view holds an empty chart before any grouping is shown; SetViewChart later replaces and
    // deletes it.
    PieChart->setChart(new QChart);
}

TCustomStatFrm::~TCustomStatFrm() = default;

void TCustomStatFrm::SetSourceSet(TStatCountSource *source)
{
    m_source = source;
    // The blocker keeps clear() and setCurrentRow(0) from firing currentRowChanged, so
    // ShowGrouping runs once, explicitly, below.
    const QSignalBlocker block(lstGroups);
    lstGroups->clear();
    if (!source)
        return;
    lstGroups->addItems(source->Groupings());
    if (lstGroups->count() > 0) {
        lstGroups->setCurrentRow(0);
        ShowGrouping(0);
    }
}

void TCustomStatFrm::PrintList()
{
    if (!m_source || ReportGroup() == 0)
        return;
    // The printed title gets the grouping appended, e.g. a window titled "统计" showing grouping
    // "部门" prints as "统计 - 部门"; with no current item the window title stands alone.
    const QString grouping =
        lstGroups->currentItem() ? lstGroups->currentItem()->text() : QString();
    PrintWithDataSets({m_source->DataSet()}, ReportGroup(), TReportKind::List,
                      grouping.isEmpty() ? windowTitle()
                                         : windowTitle() + QStringLiteral(" - ") + grouping);
}

void TCustomStatFrm::ShowGrouping(int index)
{
    // Rows outside the list are ignored, such as -1 sent by currentRowChanged when the list
    // empties.
    if (!m_source || index < 0 || index >= lstGroups->count())
        return;
    const QString grouping = lstGroups->item(index)->text();
    // The list lets go of the set while it is refilled and shows the new rows afterwards.
    DBGrid1->SetDataSet(nullptr);
    m_source->Regroup(grouping);
    TDataSet *ds = m_source->DataSet();
    TField *item = m_source->ItemField();
    TField *count = m_source->CountField();

    // One slice per record, labelled with the item field's display text and sized by the count as
    // a double; if the set or either field is missing, the pie is drawn with no slices but still
    // titled.
    QList<std::pair<QString, double>> slices;
    if (ds && item && count)
        for (int r = 0; r < ds->RecordCount(); ++r)
            slices.append({item->DisplayTextAt(r), count->ValueAt(r).toDouble()});
    SetViewChart(PieChart, MakePieChart(grouping, slices));

    DBGrid1->SetDataSet(ds);
    // The count field is marked for a footer sum so the list shows its total.
    if (count)
        DBGrid1->MarkFooterSum(count->FieldName());
    // The cursor returns to the first record only for an open, non-empty set.
    if (ds && ds->Active() && !ds->IsEmpty())
        ds->First();
}

void TCustomStatFrm::PrintChart()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (Prompts().Run(dialog) == QDialog::Accepted)
        PrintChartTo(printer);
}

void TCustomStatFrm::PrintChartTo(QPrinter &printer)
{
    // The pie is laid out only once its page has been shown.
    PieChart->resize(PageControl1->currentWidget()->size());
    // The size is taken from whichever tab is current, so the view has the pages' area even while
    // the pie tab has never been shown.
    PrintChartView(PieChart, printer);
}
