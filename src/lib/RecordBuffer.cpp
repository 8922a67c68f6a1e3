/*
 * Holds one editable record in a one-row data set built from the descriptor's fields. Load and
 * Clear rebuild the table while m_loading is set, so only later writes, by controls or SetValue,
 * reach Changed; Record pushes pending control edits and posts them before reading the row back.
 */
#include "RecordBuffer.h"

TRecordBuffer::TRecordBuffer(const TTableDesc &desc, QObject *parent) : TSqlSet(parent), m_desc(desc)
{
    m_desc.DeclareFields(*this);
    // An editor holds half-typed records: required values are checked when the record is saved,
    // with a sentence, not when a control writes into the buffer.
    for (const TFieldDesc &f : m_desc.Fields())
        FieldByName(f.column)->SetRequired(false);
    // Creates an empty table; the buffer stays empty until Load appends a row.
    m_dataSet->CreateTable();
    connect(m_dataSet.get(), &TDataSet::FieldChanged, this, [this] {
        if (!m_loading)
            Q_EMIT Changed();
    });
}

void TRecordBuffer::Load(const TRecord &record)
{
    m_loading = true;
    // The guard clears the flag even when setting a value throws, so later edits still report
    // changes.
    const auto done = qScopeGuard([this] { m_loading = false; });
    m_dataSet->CreateTable();
    m_dataSet->Append();
    // Columns the record does not hold stay null in the new row.
    for (const TFieldDesc &f : m_desc.Fields())
        if (record.Has(f.column))
            m_dataSet->FieldByName(f.column)->SetValue(record.Value(f.column));
    m_dataSet->Post();
}

void TRecordBuffer::Clear()
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    m_dataSet->CreateTable();
}

bool TRecordBuffer::IsEmpty() const
{
    return m_dataSet->RecordCount() == 0;
}

TRecord TRecordBuffer::Record()
{
    PostEdits();
    if (m_dataSet->State() == TDataSetState::Edit || m_dataSet->State() == TDataSetState::Insert)
        m_dataSet->Post();
    if (IsEmpty())
        return TRecord(&m_desc);
    return TRecord::FromDataSet(m_desc, *m_dataSet);
}

void TRecordBuffer::SetValue(const QString &column, const QVariant &value)
{
    if (IsEmpty())
        return;
    // A field accepts a value only while the row is being edited, so a browsed row is put into
    // edit first.
    if (m_dataSet->State() == TDataSetState::Browse)
        m_dataSet->Edit();
    m_dataSet->FieldByName(column)->SetValue(value);
}
