#pragma once
// TSortFrm "排序": the sort order of a data set as a list of its sortable fields, each with a
// direction (blank, "升序", "降序"); the rows with a direction, top to bottom, are the sort keys.
// A double-click cycles a row's direction; rows move by dragging or with "上移"/"下移".

#include "aDlg.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;

class TSortFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TSortFrm(TDataSet *dataSet, QWidget *parent = nullptr);
    ~TSortFrm() override;

    // "Name ASC,Code DESC": the rows with a direction, top to bottom.
    QString SortText() const;
    // The field names of the rows, top to bottom, and their directions ("", "ASC", "DESC").
    QStringList RowFields() const;
    QString Direction(int row) const;
    // Cycles the row's direction: blank -> ascending -> descending -> blank.
    void CycleDirection(int row);
    void MoveRow(int row, int delta);

    QTreeWidget *SortGrid;
    QPushButton *UpBtn;
    QPushButton *DownBtn;
    QLabel *HintLabel;

    static QString AscendingText() { return QStringLiteral("升序"); }
    static QString DescendingText() { return QStringLiteral("降序"); }

private:
    void updateButtons();
};
