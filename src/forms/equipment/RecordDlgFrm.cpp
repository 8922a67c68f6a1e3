/*
 * Runs a modal editor over a buffer of the given table. Execute loads the record and stores the
 * save callback. On OK, Validate takes the buffer's record, lets Prepare adjust it, and passes it
 * to the callback.
 */
#include "RecordDlgFrm.h"

#include "Errors.h"
#include "Prompts.h"
#include "RecordBuffer.h"
#include "dzLib.h"

TRecordDlgFrm::TRecordDlgFrm(const TTableDesc &desc, QWidget *parent)
    : TADlgFrm(parent)
    , m_buffer(new TRecordBuffer(desc, this))
{
}

TRecordDlgFrm::~TRecordDlgFrm() = default;

TField *TRecordDlgFrm::f(const char *column) const
{
    return m_buffer->FieldByName(QLatin1String(column));
}

bool TRecordDlgFrm::Execute(const TRecord &record, TSave save)
{
    m_buffer->Load(record);
    m_save = std::move(save);
    // Reset on every run, so an earlier successful save cannot make this run report true.
    m_done = false;
    return Prompts().Run(*this) == QDialog::Accepted && m_done;
}

bool TRecordDlgFrm::Validate()
{
    TRecord record = m_buffer->Record();
    Prepare(record);
    try {
        // Without a callback, the record counts as saved.
        if (m_save && !m_save(record))
            return false;
    } catch (const TAbort &) {
        return false; // the refused right has shown its message
    } catch (const EUserError &e) {
        // A user error keeps the dialog open with its message shown.
        ShowInfo(e.Message());
        return false;
    }
    m_saved = record;
    m_done = true;
    return true;
}
