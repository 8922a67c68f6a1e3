#pragma once
// Shows a TDataSet in a view without copying it: one column per visible field, cells read from
// the set's storage on demand, so only the rows on screen are ever touched.

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet *dataSet = nullptr, QObject *parent = nullptr);

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }
    // Hidden fields are left out unless asked for.
    void SetShowHiddenFields(bool show);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }

    TField *FieldAt(int column) const;
    int ColumnOf(const TField *field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rebuildColumns();
    void connectSet();

    QPointer<TDataSet> m_dataSet;
    QList<int> m_columns; // field indexes shown
    bool m_showHidden = false;
    bool m_readOnly = false;
    int m_rowsShown = 0;
};
