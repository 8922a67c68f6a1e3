#pragma once
// The chart dialog "图形分析": labelled values drawn as a pie ("饼形图") or a bar chart ("柱形图").
// "重绘" opens the item panel ("显示项目") where the items to draw are ticked; "绘图" draws them.
// The dialog works on the caller's items: the shown flags follow the user's choice.

#include "a.h"

#include <QColor>
#include <QList>

class QComboBox;
class QListWidget;
class QPrinter;
class QPushButton;
class QWidget;

class QChart;
class QChartView;

struct TChartData
{
    QString Label;
    double Value = 0;
    bool Shown = true;
};

class TChartFrm : public TaFrm
{
    Q_OBJECT
public:
    enum TChartType { ctPie = 0, ctBar = 1 };

    TChartFrm(const QString &title, const QList<TChartData> &items, QWidget *parent = nullptr);
    ~TChartFrm() override;

    const QList<TChartData> &Items() const { return m_items; }
    int ChartType() const;
    void SetChartType(int type);
    // Draws the shown items, in order, with the chosen series alone.
    void Draw();
    // "重绘": shows the item panel with the shown flags as ticks.
    void ShowItemPanel();
    // "全选" ticks every item, "反选" inverts every tick; "绘图" takes the ticks and draws.
    void SelectAll();
    void InvertSelection();
    void DrawChecked();
    // The labels the chart shows now, in order.
    QStringList DrawnLabels() const;
    // "打印": the platform's print dialog, then the chart on the printer.
    void Print();
    void PrintTo(QPrinter &printer);

    QComboBox *cbxType;
    QPushButton *btnRedraw;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QWidget *pnlItems;
    QListWidget *lstItems;
    QPushButton *btnSelectAll;
    QPushButton *btnInvert;
    QPushButton *btnDraw;
    QChartView *ChartView;

private:
    // Turns the bar titles aslant when they do not fit side by side under the bars.
    void fitBarLabels();

    QList<TChartData> m_items;
    QString m_title;
};

// Opens "图形分析" modally over the items; their shown flags keep the user's last choice.
void ShowChart(const QString &title, QList<TChartData> &items, QWidget *parent = nullptr);

// A pie of labelled values, each slice labelled beside it and the legend on the right.
QChart *MakePieChart(const QString &title, const QList<std::pair<QString, double>> &slices);
// The colour of the n-th item: neighbours differ clearly and none is near the white background.
QColor ChartColor(int n);
// Shows the chart in the view and deletes the one it showed before.
void SetViewChart(QChartView *view, QChart *chart);

// Draws a chart onto a printer page, scaled to fit and centred.
void PrintChartView(QChartView *view, QPrinter &printer);
