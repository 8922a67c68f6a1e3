#pragma once
// The record an editor shows: a one-row data set with a table descriptor's fields, so the
// editor's data-aware controls bind to it like to any set, and the record goes in and out whole.

#include "FieldDesc.h"
#include "QuerySet.h"

class TRecordBuffer : public TSqlSet
{
    Q_OBJECT
public:
    explicit TRecordBuffer(const TTableDesc &desc, QObject *parent = nullptr);

    const TTableDesc &Desc() const { return m_desc; }
    // Shows the record (replacing what was there); no change is reported while it loads.
    void Load(const TRecord &record);
    // No record: the editor is empty.
    void Clear();
    bool IsEmpty() const;
    // The record as the controls hold it now (their pending edits pushed first).
    TRecord Record();
    // Writes one value as if the user had typed it (the buffer reports a change).
    void SetValue(const QString &column, const QVariant &value);
    bool Loading() const { return m_loading; }

Q_SIGNALS:
    // The user changed a value (never while loading).
    void Changed();

private:
    const TTableDesc &m_desc;
    bool m_loading = false;
};
