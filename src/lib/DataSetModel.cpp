/*
 * Adapts a TDataSet to Qt's table model without copying it: the columns are a list of field
 * indexes, rebuilt from each field's visibility, and each cell is read through the field's row
 * accessors when a view asks for it. The row count is cached in m_rowsShown and changed only
 * inside the begin/end pairs that the set's signals drive, so views see the count change together
 * with the notifications. Edits use the set's own cursor: setData moves to the row, then calls
 * Edit, writes the field and calls Post.
 */
#include "DataSetModel.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent)
{
    SetDataSet(dataSet);
}

void TDataSetModel::SetDataSet(TDataSet *dataSet)
{
    // Every connection from the old set to this model is dropped inside the reset, so a late
    // signal from the old set cannot change the new model's row count.
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    rebuildColumns();
    // rowCount returns this cached value and not the live count, because Qt needs the old count
    // until the matching end call.
    m_rowsShown = m_dataSet ? m_dataSet->RecordCount() : 0;
    connectSet();
    endResetModel();
}

void TDataSetModel::SetShowHiddenFields(bool show)
{
    beginResetModel();
    m_showHidden = show;
    rebuildColumns();
    endResetModel();
}

void TDataSetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_dataSet)
        return;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_showHidden || m_dataSet->Field(i)->Visible())
            m_columns.append(i);
}

void TDataSetModel::connectSet()
{
    if (!m_dataSet)
        return;
    TDataSet *ds = m_dataSet;
    // Each lambda uses this model as its context, so the connection ends when the model is
    // destroyed.
    connect(ds, &TDataSet::DataReset, this, [this] {
        beginResetModel();
        m_rowsShown = m_dataSet->RecordCount();
        endResetModel();
    });
    connect(ds, &TDataSet::FieldsChanged, this, [this] {
        beginResetModel();
        rebuildColumns();
        m_rowsShown = m_dataSet->RecordCount();
        endResetModel();
    });
    // With no columns shown there is no valid index to name, so no signal is sent.
    connect(ds, &TDataSet::RowChanged, this, [this](int row) {
        if (!m_columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    // Each insert or remove covers exactly one row; the end handler refreshes the cached count
    // before it closes the change.
    connect(ds, &TDataSet::RowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(ds, &TDataSet::RowInserted, this, [this](int) {
        m_rowsShown = m_dataSet->RecordCount();
        endInsertRows();
    });
    connect(ds, &TDataSet::RowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds, &TDataSet::RowRemoved, this, [this](int) {
        m_rowsShown = m_dataSet->RecordCount();
        endRemoveRows();
    });
    // Empties the model as the set goes away, so no view keeps reading a set that is being
    // destroyed.
    connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        m_rowsShown = 0;
        endResetModel();
    });
}

TField *TDataSetModel::FieldAt(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_columns.size())
        return nullptr;
    return m_dataSet->Field(m_columns.at(column));
}

int TDataSetModel::ColumnOf(const TField *field) const
{
    // Gives -1 both for null and for a field that is hidden while hidden fields are not shown.
    return field ? int(m_columns.indexOf(field->Index())) : -1;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_rowsShown;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    TField *f = FieldAt(index.column());
    // The row is checked against the set's live count, so a view that asks between a change and
    // its notification gets an empty cell.
    if (!f || index.row() >= m_dataSet->RecordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return f->DisplayTextAt(index.row());
    case Qt::EditRole: return f->ValueAt(index.row());
    case Qt::TextAlignmentRole:
        return f->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                              : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *f = FieldAt(index.column());
    // Editing needs the Edit role and a cell that flags marks editable; otherwise nothing is
    // written.
    if (!f || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TDataSet *ds = m_dataSet;
    // RecNo is 1-based while model rows are 0-based, so row 4 is record 5. Edit and SetValue act
    // on the current row, so the cursor has to move there first.
    if (ds->RecNo() - 1 != index.row())
        ds->SetRecNo(index.row() + 1);
    ds->Edit();
    f->SetValue(value);
    // Posting at once commits each cell edit by itself.
    ds->Post();
    return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers show 1-based row numbers.
    if (orientation == Qt::Vertical)
        return section + 1;
    TField *f = FieldAt(section);
    return f ? f->DisplayLabel() : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    TField *f = FieldAt(index.column());
    if (!f)
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a data field can become editable, so calculated and lookup fields never can; the model,
    // the field and the set must all be writable.
    if (!m_readOnly && !f->ReadOnly() && f->FieldKind() == TFieldKind::Data && !m_dataSet->ReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}
