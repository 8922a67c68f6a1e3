#pragma once
// The window of a period statistic (TPeriodStatSet): "周期" chooses the months, quarters, years
// or weekdays, "内容" what the cells show, "统计" computes with a progress bar that is shown while
// the computation runs. A change of period or content re-shapes what was computed, without
// reading it again, and loads the grid layout of that period and content (base + 3 × period +
// content). Before the first computation the window says "请选择统计条件...".

#include "PeriodStat.h"
#include "Win.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TdzDBGrid;

class TPeriodStatFrm : public TWinFrm
{
    Q_OBJECT
public:
    struct TSettings
    {
        QString caption;
        QString objectName;
        QStringList contents; // the "内容" items, in the order of TPeriodStatSet::TContent
        bool contentFixed = false; // "内容" stays on its first item, disabled
        int layoutBase = 0;
    };

    // The window takes the statistic.
    TPeriodStatFrm(TPeriodStatSet *stat, const TSettings &settings, QWidget *parent = nullptr);
    ~TPeriodStatFrm() override;

    TPeriodStatSet *Stat() const { return m_stat; }
    // "统计".
    void StatClick();
    // The period or the content changed: re-shaped and the layout loaded again.
    void ShapeClick();
    bool Computed() const { return m_computed; }
    // The grid layout of the period and content chosen.
    int CurrentLayoutId() const;

    QComboBox *cbxPeriod1, *cbxContent1;
    QPushButton *btnStat1, *btnExit1;
    QProgressBar *ProgressBar1;
    QLabel *lblHint1;
    TdzDBGrid *Grid1;

private:
    void showProgress(int count, int position);

    TPeriodStatSet *m_stat;
    TSettings m_settings;
    QStackedWidget *m_pages;
    bool m_computed = false;
};
