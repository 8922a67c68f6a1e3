/*
 * Edits one event record by binding a date picker and a memo to the EvnDate and Details fields of
 * the dialog's buffer, and drops the time of day before the record is saved. Edit calls
 * TAssetEventList::CheckEdit first, then runs a fresh dialog whose save callback decides whether
 * it closes.
 */
#include "EventEditorFrm.h"

#include "Attachments.h"
#include "Layout.h"
#include "dzDateTimePicker.h"
#include "dzMemo.h"

TEventEditorFrm::TEventEditorFrm(QWidget *parent)
    : TRecordDlgFrm(Attachments::Events(), parent)
    , edtEvnDate(nullptr)
    , edtDetails(nullptr)
{
    setObjectName(QStringLiteral("EventEditorFrm"));
    using namespace Layouting;
    Form{field(f("EvnDate"), edtEvnDate), br, field(f("Details"), edtDetails)}.attachTo(this);
    // The picker shows only the day, which matches Prepare clearing the time.
    edtEvnDate->SetShowTime(false);
    edtDetails->setMinimumSize(360, 160);
    setWindowTitle(QStringLiteral("要事记录"));
}

bool TEventEditorFrm::Edit(const TRecord &event, TSave save, QWidget *parent)
{
    TAssetEventList::CheckEdit();
    TEventEditorFrm dialog(parent);
    return dialog.Execute(event, std::move(save));
}

void TEventEditorFrm::Prepare(TRecord &record)
{
    // An event is of a day: the time of day is not kept.
    const QDateTime when = record.AsDateTime(QStringLiteral("EvnDate"));
    // An empty or invalid value is left as it is; a value at 14:30 becomes 00:00 of the same day.
    if (when.isValid())
        record.SetValue(QStringLiteral("EvnDate"), QDateTime(when.date(), QTime(0, 0)));
}
