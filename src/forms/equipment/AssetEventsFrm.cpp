/*
 * Builds the events window of one equipment on the shared per-equipment records form: a list of
 * events, with an edit page for an event's day and text. The constructor binds the page's two
 * editors to the buffer's EvnDate and Details fields, so what the form puts in the buffer shows in
 * them. A new event starts at the current moment with empty text, and Prepare cuts any time of day
 * to midnight. Adding and changing both go through the event list's edit check.
 */
#include "AssetEventsFrm.h"

#include "Attachments.h"
#include "DataLink.h"
#include "Layout.h"
#include "RecordBuffer.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"
#include "dzMemo.h"

TAssetEventsFrm::TAssetEventsFrm(int assetId, QWidget *parent)
    : TAssetRecordsFrm(new TAssetEventList, Attachments::EventLayout, parent)
{
    // The list is created inside the base constructor's argument, so it is looked up again among
    // the children rather than kept from the new expression.
    m_list = findChild<TAssetEventList *>();
    setObjectName(QStringLiteral("AssetEventsFrm"));
    setWindowTitle(QStringLiteral("事件"));
    GridMenuItem(QStringLiteral("修改"), true, [this] { ChangeClick(); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { ChangeClick(); });

    using namespace Layouting;
    SetEditPage(Form{QStringLiteral("日期"), edtEvnDate = new TdzDateTimePicker, br,
                     QStringLiteral("记事"), edtDetails = new TdzMemo}
                    .emerge());
    edtEvnDate->setObjectName(QStringLiteral("edtEvnDate"));
    edtDetails->setObjectName(QStringLiteral("edtDetails"));
    edtEvnDate->SetShowTime(false);
    TFieldLink::Bind(edtEvnDate, Buffer()->FieldByName(QStringLiteral("EvnDate")));
    TFieldLink::Bind(edtDetails, Buffer()->FieldByName(QStringLiteral("Details")));
    SetAssetId(assetId);
}

void TAssetEventsFrm::CheckAdd()
{
    TAssetEventList::CheckEdit();
}

TRecord TAssetEventsFrm::NewRecord() const
{
    TRecord event = TAssetRecordsFrm::NewRecord();
    event.SetValue(QStringLiteral("EvnDate"), QDateTime::currentDateTime());
    event.SetValue(QStringLiteral("Details"), QString());
    return event;
}

void TAssetEventsFrm::Prepare(TRecord &record)
{
    // An event is of a day: the time of day is not kept.
    const QDateTime when = record.AsDateTime(QStringLiteral("EvnDate"));
    // An invalid or missing date is left as it is; a valid one keeps its day only, so 14:35 on
    // some day becomes 00:00 on that same day.
    if (when.isValid())
        record.SetValue(QStringLiteral("EvnDate"), QDateTime(when.date(), QTime(0, 0)));
}
