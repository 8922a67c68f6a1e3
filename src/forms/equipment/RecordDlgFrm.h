#pragma once
// A modal editor of one record: the record is shown in a buffer the controls bind to, and "确定"
// closes the dialog only when the opener's save accepts the edited record (a refusal has shown its
// message; the dialog stays open with the input intact).

#include "FieldDesc.h"
#include "aDlg.h"

#include <functional>

class TRecordBuffer;
class TField;

class TRecordDlgFrm : public TADlgFrm
{
    Q_OBJECT
public:
    using TSave = std::function<bool(TRecord &record)>;

    TRecordDlgFrm(const TTableDesc &desc, QWidget *parent = nullptr);
    ~TRecordDlgFrm() override;

    TRecordBuffer *Buffer() const { return m_buffer; }
    TField *f(const char *column) const;
    // Shows the record and runs the dialog; true when it was saved (Saved() then holds it).
    bool Execute(const TRecord &record, TSave save);
    const TRecord &Saved() const { return m_saved; }

protected:
    bool Validate() override;
    // The record as it is saved, from what the controls hold.
    virtual void Prepare(TRecord &record) { Q_UNUSED(record); }

private:
    TRecordBuffer *m_buffer;
    TSave m_save;
    TRecord m_saved;
    bool m_done = false;
};
