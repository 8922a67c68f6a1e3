#pragma once
// The equipment statistics "设备统计" over the rows an equipment list shows (modal). "状态统计"
// cross-tabulates the rows by two of states, catalog and departments with a sum of one numeric
// column (layout 149, printed with report group 132), a parent row holding its sub-items' counts
// when asked; "其他统计" counts the rows by one column (layout 105, report group 105) and draws the
// counts as bars.

#include "AssetCounts.h"
#include "a.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TAssetSet;
class TdzDBGrid;

class TAssetStatFrm : public TaFrm
{
    Q_OBJECT
public:
    static constexpr int CrossLayout = 149;
    static constexpr int CrossReportGroup = 132;
    static constexpr int CountLayout = 105;
    static constexpr int CountReportGroup = 105;

    // Over the list's set as it is (its rows are read, never changed or moved).
    explicit TAssetStatFrm(TAssetSet *assets, QWidget *parent = nullptr);
    ~TAssetStatFrm() override;

    TAssetStatusCountSet *Cross() const { return m_cross; }
    TEqiCountSet *Counts() const { return m_counts; }

    // "统计": the cross tabulation of the chosen rows, columns and field, rolled up as the check
    // box says.
    void CountClick();
    // "上级部门包括下级部门的统计" toggled: applied to the table shown at once.
    void RollUpClick();
    // A column of "其他统计" chosen: the rows counted by it.
    void ShowGrouping(int index);
    void PrintCross();
    void PrintCounts();
    // "绘图": one bar per group with its count.
    void ChartClick();
    // The bars "绘图" draws: label and count per group.
    QList<std::pair<QString, double>> ChartItems() const;

    QTabWidget *PageControl1;
    QComboBox *cbxRows1, *cbxCols1, *cbxField1;
    QPushButton *btnCount1, *btnMenu1;
    QCheckBox *chkSub1;
    TdzDBGrid *CrossGrid1;
    QListWidget *lstGroups1;
    QLabel *lblGroup1;
    TdzDBGrid *CountGrid1;
    QPushButton *btnPrint2, *btnChart1;


private:
    TAssetSet *m_assets;
    TAssetStatusCountSet *m_cross;
    TEqiCountSet *m_counts;
};
