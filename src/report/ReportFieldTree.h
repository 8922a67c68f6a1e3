#pragma once
// The designer's tree of what a template can print: the fields of the data sets d0, d1, ... the
// caller registered, the report variables (u_Company, ...) and the functions. Fields dragged from
// it onto a band become bound texts; a double-click hands the item's expression on.

#include <QTreeWidget>

class TReportEngine;

class TReportFieldTree : public QTreeWidget
{
    Q_OBJECT
public:
    TReportFieldTree(const TReportEngine &engine, QWidget *parent = nullptr);

    // The expression an item stands for ("[d0.Code]"), empty for the group items.
    static QString Expression(const QTreeWidgetItem *item);
    QTreeWidgetItem *FieldItem(const QString &dataSet, const QString &field) const;

    // What a drag of the items carries: the expression as text and, for a field, the field.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

signals:
    void ExpressionChosen(const QString &expression);

protected:
    QStringList mimeTypes() const override;
};
