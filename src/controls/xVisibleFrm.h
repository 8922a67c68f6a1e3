#pragma once
// TxVisibleFrm "列选择": every column of a grid in its order with "√" by the visible ones; a
// click on a row toggles its mark. The chooser shows and hides columns; it does not reorder them.

#include "aDlg.h"

class QTreeWidget;

class TxVisibleFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TxVisibleFrm(QWidget *parent = nullptr);
    ~TxVisibleFrm() override;

    void AddColumn(const QString &caption, bool visible);
    // The marks, in the order the columns were added.
    QList<bool> Marks() const;
    void Toggle(int row);

    static QString Mark() { return QStringLiteral("√"); }

    QTreeWidget *ColumnList;
};
