/*
 * Builds the two-tab equipment statistics window over one TAssetSet. The "状态统计" tab reopens
 * m_cross from the two axis combo boxes and a numeric field each time "统计" is pressed. The "其他统计"
 * tab regroups m_counts by the column picked in the list. Printing and the bar chart read
 * whichever of the two sets is active and do nothing before it has been opened. Each grid is
 * detached from its data set while that set is reopened and again on destruction.
 */
#include "AssetStatFrm.h"

#include "Assets.h"
#include "ChartFrm.h"
#include "DataSet.h"
#include "Layout.h"
#include "PrintChooserFrm.h"
#include "Prompts.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Each entry stores its TCountAxis as int data, which CountClick turns back into the axis. The
// preselection is found by that data, not by position, so reordering the entries keeps the right
// one chosen.
QComboBox *axisBox(const char *name, TCountAxis chosen)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItem(QStringLiteral("设备状态"), int(TCountAxis::States));
    box->addItem(QStringLiteral("设备分类"), int(TCountAxis::Catalog));
    box->addItem(QStringLiteral("使用部门"), int(TCountAxis::Departments));
    box->setCurrentIndex(box->findData(int(chosen)));
    return box;
}
} // namespace

TAssetStatFrm::TAssetStatFrm(TAssetSet *assets, QWidget *parent)
    : TaFrm(parent)
    , m_assets(assets)
    , m_cross(new TAssetStatusCountSet(assets, this))
    , m_counts(new TEqiCountSet(assets, this))
{
    setObjectName(QStringLiteral("AssetStatFrm"));
    setWindowTitle(QStringLiteral("设备统计"));

    // 状态统计: rows by departments and columns by states unless chosen otherwise.
    cbxRows1 = axisBox("cbxRows1", TCountAxis::Departments);
    cbxCols1 = axisBox("cbxCols1", TCountAxis::States);
    cbxField1 = new QComboBox;
    cbxField1->setObjectName(QStringLiteral("cbxField1"));
    // Only visible integer and float columns can be summed: the caption is shown and the field
    // name is stored as data. If OriginalValue1 is absent, the first such column stays selected.
    // If there is none, the box stays empty and CountClick returns at once.
    for (TField *f : assets->DataSet()->Fields())
        if (f->Visible() && (f->DataType() == TFieldType::Integer || f->DataType() == TFieldType::Float))
            cbxField1->addItem(f->DisplayLabel(), f->FieldName());
    // The value, as the list shows it, unless another field is chosen.
    if (const int value = cbxField1->findData(QStringLiteral("OriginalValue1")); value >= 0)
        cbxField1->setCurrentIndex(value);
    btnCount1 = Layouting::pushButton(QStringLiteral("统计"), "btnCount1");
    chkSub1 = new QCheckBox(QStringLiteral("上级部门包括下级部门的统计"));
    chkSub1->setObjectName(QStringLiteral("chkSub1"));
    // This is checked before its toggled signal is connected further down, so construction never
    // calls RollUpClick.
    chkSub1->setChecked(true);
    btnMenu1 = Layouting::pushButton(QStringLiteral("功能▼"), "btnMenu1");
    CrossGrid1 = new TdzDBGrid;
    CrossGrid1->setObjectName(QStringLiteral("CrossGrid1"));
    CrossGrid1->SetLayoutId(CrossLayout);
    AddSeparator(CrossGrid1->PopupMenuDz());
    AddMenuItem(CrossGrid1->PopupMenuDz(), QStringLiteral("打印..."), false, [this] { PrintCross(); });

    // 其他统计: the groupable columns by caption.
    lstGroups1 = new QListWidget;
    lstGroups1->setObjectName(QStringLiteral("lstGroups1"));
    lstGroups1->setFixedWidth(140);
    // Rows are added in GroupingList order, so a list row number is also an index into that list,
    // which ShowGrouping relies on.
    for (const TCustomCountSet::TGrouping &g : m_counts->GroupingList())
        lstGroups1->addItem(g.caption);
    lblGroup1 = new QLabel;
    lblGroup1->setObjectName(QStringLiteral("lblGroup1"));
    QFont bold = lblGroup1->font();
    bold.setBold(true);
    lblGroup1->setFont(bold);
    CountGrid1 = new TdzDBGrid;
    CountGrid1->setObjectName(QStringLiteral("CountGrid1"));
    CountGrid1->SetLayoutId(CountLayout);
    btnPrint2 = Layouting::pushButton(QStringLiteral("打印..."), "btnPrint2");
    btnChart1 = Layouting::pushButton(QStringLiteral("绘图"), "btnChart1");

    using namespace Layouting;
    auto *crossPage = Column{Row{QStringLiteral("行"), cbxRows1, QStringLiteral("列"), cbxCols1,
                                 QStringLiteral("字段"), cbxField1, btnCount1, chkSub1, st, btnMenu1},
                             stretch(1, CrossGrid1)}
                          .emerge();
    auto *countPage =
        Row{lstGroups1, stretch(1, Column{lblGroup1, stretch(1, CountGrid1), Row{st, btnPrint2, btnChart1}})}
            .emerge();
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(crossPage, QStringLiteral("状态统计"));
    PageControl1->addTab(countPage, QStringLiteral("其他统计"));
    Column{PageControl1}.attachTo(this);

    connect(btnCount1, &QPushButton::clicked, this, [this] { CountClick(); });
    connect(chkSub1, &QCheckBox::toggled, this, [this] { RollUpClick(); });
    connect(btnMenu1, &QPushButton::clicked, this, [this] { CrossGrid1->PopupButtonClick(btnMenu1); });
    connect(lstGroups1, &QListWidget::currentRowChanged, this, [this](int row) { ShowGrouping(row); });
    connect(btnPrint2, &QPushButton::clicked, this, [this] { PrintCounts(); });
    connect(btnChart1, &QPushButton::clicked, this, [this] { ChartClick(); });
    resize(900, 560);
}

TAssetStatFrm::~TAssetStatFrm()
{
    // The count sets are children of this window and go only with its base destructor, so the
    // grids let go of their data sets first.
    CrossGrid1->SetDataSet(nullptr);
    CountGrid1->SetDataSet(nullptr);
}

void TAssetStatFrm::CountClick()
{
    const QString measure = cbxField1->currentData().toString();
    // The measure is empty only when no numeric column was found.
    if (measure.isEmpty())
        return;
    // The grid is detached while the set is reopened and is given the set again only after the
    // roll-up.
    CrossGrid1->SetDataSet(nullptr);
    // The combo data round-trips through int: entries were stored as int(TCountAxis), so this
    // rebuilds the same axis value.
    m_cross->Open(TAssetStatusCountSet::Dimension(TCountAxis(cbxRows1->currentData().toInt())),
                  TAssetStatusCountSet::Dimension(TCountAxis(cbxCols1->currentData().toInt())), measure);
    // The roll-up is applied after every open, so a fresh table follows the check box as it
    // stands.
    m_cross->RollUp(chkSub1->isChecked());
    CrossGrid1->SetDataSet(m_cross->DataSet());
    // Sums with their counts are wider than a grid's default column.
    CrossGrid1->View()->resizeColumnsToContents();
}

void TAssetStatFrm::RollUpClick()
{
    // Nothing counted yet: the choice waits for "统计".
    if (m_cross->DataSet()->Active())
        m_cross->RollUp(chkSub1->isChecked());
}

void TAssetStatFrm::ShowGrouping(int index)
{
    const QList<TCustomCountSet::TGrouping> &groupings = m_counts->GroupingList();
    // An index of -1 arrives from currentRowChanged when the list has no current row, and is
    // ignored.
    if (index < 0 || index >= groupings.size())
        return;
    CountGrid1->SetDataSet(nullptr);
    m_counts->Regroup(groupings[index].column);
    lblGroup1->setText(groupings[index].caption);
    CountGrid1->SetDataSet(m_counts->DataSet());
    // The footer sums the count column of whichever grouping is shown.
    CountGrid1->MarkFooterSum(m_counts->CountField()->FieldName());
}

void TAssetStatFrm::PrintCross()
{
    if (m_cross->DataSet()->Active())
        PrintWithDataSets({m_cross->DataSet()}, CrossReportGroup, TReportKind::List, windowTitle());
}

void TAssetStatFrm::PrintCounts()
{
    if (m_counts->DataSet()->Active())
        PrintWithDataSets({m_counts->DataSet()}, CountReportGroup, TReportKind::List, lblGroup1->text());
}

QList<std::pair<QString, double>> TAssetStatFrm::ChartItems() const
{
    QList<std::pair<QString, double>> bars;
    TDataSet *ds = m_counts->DataSet();
    if (!ds->Active())
        return bars;
    // There is one bar per record, labelled with the item field's display text. The count is read
    // as a double, so a record with counts 12 and 7 gives the bars ("…", 12.0) and ("…", 7.0).
    for (int r = 0; r < ds->RecordCount(); ++r)
        bars.append({m_counts->ItemField()->DisplayTextAt(r), m_counts->CountField()->ValueAt(r).toDouble()});
    return bars;
}

void TAssetStatFrm::ChartClick()
{
    const QList<std::pair<QString, double>> bars = ChartItems();
    // The list is empty when no grouping has been chosen yet, and then no dialog opens.
    if (bars.isEmpty())
        return;
    QList<TChartData> items;
    for (const auto &[label, value] : bars)
        items.append({label, value, true});
    TChartFrm chart(lblGroup1->text(), items, this);
    chart.SetChartType(TChartFrm::ctBar);
    // Setting the type redraws only if the combo's index changes; this explicit Draw covers the
    // case where it does not.
    chart.Draw();
    // The chart is local and modal, so item choices made in it are dropped when it closes.
    Prompts().Run(chart);
}
