/*
 * A column chooser dialog whose whole state is the text of the second column. AddColumn appends a
 * row with the mark or an empty cell, a click toggles that cell, and Marks reads each row back by
 * comparing it with Mark(). The rows keep the order AddColumn was called in.
 */
#include "xVisibleFrm.h"

#include "Layout.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

TxVisibleFrm::TxVisibleFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("xVisibleFrm"));
    setWindowTitle(QStringLiteral("列选择"));
    OkBtn1->setText(QStringLiteral("确定(&Y)"));
    CancelBtn1->setText(QStringLiteral("取消(&Q)"));

    ColumnList = new QTreeWidget(this);
    ColumnList->setObjectName(QStringLiteral("ColumnList"));
    // Column 0 holds the caption and stretches, column 1 holds the mark in a fixed 30 pixels.
    ColumnList->setColumnCount(2);
    ColumnList->setHeaderHidden(true);
    ColumnList->setRootIsDecorated(false);
    ColumnList->setAlternatingRowColors(true);
    ColumnList->setSelectionMode(QAbstractItemView::SingleSelection);
    ColumnList->header()->setStretchLastSection(false);
    ColumnList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ColumnList->header()->resizeSection(1, 30);
    ColumnList->setMinimumSize(240, 300);

    using namespace Layouting;
    Column{ColumnList}.attachTo(this);

    // The clicked row's top-level index picks the row to toggle.
    connect(ColumnList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { Toggle(ColumnList->indexOfTopLevelItem(item)); });
}

TxVisibleFrm::~TxVisibleFrm() = default;

void TxVisibleFrm::AddColumn(const QString &caption, bool visible)
{
    new QTreeWidgetItem(ColumnList, {caption, visible ? Mark() : QString()});
}

QList<bool> TxVisibleFrm::Marks() const
{
    QList<bool> marks;
    for (int r = 0; r < ColumnList->topLevelItemCount(); ++r)
        marks << (ColumnList->topLevelItem(r)->text(1) == Mark());
    return marks;
}

void TxVisibleFrm::Toggle(int row)
{
    // A row outside the list gives a null item and nothing changes.
    if (QTreeWidgetItem *item = ColumnList->topLevelItem(row))
        item->setText(1, item->text(1) == Mark() ? QString() : Mark());
}
