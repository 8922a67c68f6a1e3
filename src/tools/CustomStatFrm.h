#pragma once
// TCustomStatFrm: the base of the count-statistics windows. On the left the groupings of a count
// set; on the right one grouping as a pie ("图解式") and as a list with its total ("列表式").
// "功能▼" pops the list's menu, which gains "打印图片" (the chart) and "打印..." (the list through
// the report templates of the descendant's report group).

#include "Win.h"

class QAction;
class QChartView;
class QListWidget;
class QPrinter;
class QPushButton;
class QTabWidget;
class TDataSet;
class TField;
class TdzDBGrid;

// A count set as the statistics window sees it: one row per group with its label and its count,
// regrouped by name.
class TStatCountSource
{
public:
    virtual ~TStatCountSource() = default;
    // The groupings offered, by name.
    virtual QStringList Groupings() const = 0;
    virtual void Regroup(const QString &grouping) = 0;
    virtual TDataSet *DataSet() const = 0;
    virtual TField *ItemField() const = 0;
    virtual TField *CountField() const = 0;
};

class TCustomStatFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TCustomStatFrm(QWidget *parent = nullptr);
    ~TCustomStatFrm() override;

    // Lists the set's groupings, chooses the first and shows it. The set stays the caller's.
    void SetSourceSet(TStatCountSource *source);
    // Regroups by the grouping at that row of the list and shows it.
    void ShowGrouping(int index);

    // "打印图片".
    void PrintChart();
    void PrintChartTo(QPrinter &printer);
    // "打印...": the shown list through the report templates of ReportGroup() (nothing while the
    // window names no group or shows no set).
    virtual void PrintList();
    // The report group of the descendant's list (0: none).
    virtual int ReportGroup() const { return 0; }

    QListWidget *lstGroups;
    QTabWidget *PageControl1;
    QChartView *PieChart;
    TdzDBGrid *DBGrid1;
    QPushButton *btnMenu;
    QAction *actPrintChart;
    QAction *actPrintList;

protected:
    TStatCountSource *Source() const { return m_source; }

private:
    TStatCountSource *m_source = nullptr;
};
