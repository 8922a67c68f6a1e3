/*
 * An editor for one installation record. Most fields are bound to the dialog's buffer through
 * TFieldLink, but the fit and removal moments are not. load() splits each stored moment into a
 * date picker and a time picker, and Prepare joins them back into the record before it is saved.
 * The "..." buttons copy the picked equipment's or part's columns into the buffer through
 * PartLogs::Picked. The "卸载" box enables the removal group, and Prepare empties the removal
 * columns when the box is unticked. Edit builds the dialog, loads the moments and then executes
 * it.
 */
#include "PartfixEditFrm.h"

#include "DataLink.h"
#include "Facade.h"
#include "Layout.h"
#include "PartLogs.h"
#include "PartPickFrm.h"
#include "PickCombos.h"
#include "RecordBuffer.h"
#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds a read-only edit bound to one column, named "edt" plus the column, so "PartCode" gives
// "edtPartCode".
QLineEdit *shown(TRecordDlgFrm *dialog, const char *column)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(column));
    edit->setReadOnly(true);
    TFieldLink::Bind(edit, dialog->f(column));
    return edit;
}

// A moment entered as its date and its time of day, in two pickers.
TdzDateTimePicker *momentPicker(const char *name, bool time)
{
    // The pickers show no checkbox. Time pickers show HH:mm:ss and have no calendar popup.
    auto *p = new TdzDateTimePicker;
    p->setObjectName(QLatin1String(name));
    p->SetShowCheckbox(false);
    p->SetShowTime(time);
    if (time) {
        p->Editor()->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        p->Editor()->setCalendarPopup(false);
    }
    return p;
}

void showMoment(TdzDateTimePicker *date, TdzDateTimePicker *time, const QVariant &moment)
{
    // A null moment shows the current date and time. Milliseconds are dropped, so 10:15:30.250 is
    // shown as 10:15:30.
    const QDateTime at = moment.isNull() ? QDateTime::currentDateTime() : moment.toDateTime();
    date->SetAsDate(at.date());
    time->SetAsTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
}

QVariant momentOf(const TdzDateTimePicker *date, const TdzDateTimePicker *time)
{
    // The date of one picker is joined with the time of the other. A date picker holding the fit
    // day and a time picker at 08:05:00 give that day at 08:05:00.
    return QDateTime(date->AsDate().toDate(), time->AsTime().toTime());
}

TdzComboBox *handmen(const char *name)
{
    auto *combo = new TdzComboBox;
    combo->setObjectName(QLatin1String(name));
    FillKeyValueList(combo, PartLogs::HandmanList);
    return combo;
}
} // namespace

TPartfixEditFrm::TPartfixEditFrm(QWidget *parent) : TRecordDlgFrm(PartLogs::Fixes(), parent)
{
    setObjectName(QStringLiteral("PartfixEditFrm"));
    setWindowTitle(QStringLiteral("备件安装"));
    btnAsset1 = Layouting::ellipsisButton("btnAsset1");
    btnPart1 = Layouting::ellipsisButton("btnPart1");
    dtpFixdate1 = momentPicker("dtpFixdate1", false);
    dtpFixtime1 = momentPicker("dtpFixtime1", true);
    dtpUnfixdate1 = momentPicker("dtpUnfixdate1", false);
    dtpUnfixtime1 = momentPicker("dtpUnfixtime1", true);
    cbbFixman1 = handmen("cbbFixman1");
    TFieldLink::Bind(cbbFixman1, f("Fixman"));
    cbbUnfixman1 = handmen("cbbUnfixman1");
    TFieldLink::Bind(cbbUnfixman1, f("Unfixman"));
    // The check box is not bound to a field: load() sets it from Unfixtime, and Prepare reads it.
    chkUnfix1 = new QCheckBox(QStringLiteral("卸载"));
    chkUnfix1->setObjectName(QStringLiteral("chkUnfix1"));
    auto *qty = new TdzEdit(etNumber);
    qty->setObjectName(QStringLiteral("edtFixQty"));
    TFieldLink::Bind(qty, f("FixQty"));

    using namespace Layouting;
    grpUnfix1 = new QGroupBox(QStringLiteral("卸载"));
    grpUnfix1->setObjectName(QStringLiteral("grpUnfix1"));
    Form{field(QStringLiteral("卸载日期"), dtpUnfixdate1), br,
         field(QStringLiteral("卸载时间"), dtpUnfixtime1), br,
         field(QStringLiteral("拆卸人"), cbbUnfixman1), br, field(f("UnfixReason"))}
        .attachTo(grpUnfix1);
    Column{
        Group{title(QStringLiteral("设备")),
              Form{field(QStringLiteral("设备编号"), withButton(shown(this, "AssetCode"), btnAsset1)),
                   br, field(QStringLiteral("设备名称"), shown(this, "AssetName")), br,
                   field(QStringLiteral("型号规格"), shown(this, "AssetPartno"))}},
        Group{title(QStringLiteral("备件")),
              Form{field(QStringLiteral("备件编号"), withButton(shown(this, "PartCode"), btnPart1)),
                   br, field(QStringLiteral("备件名称"), shown(this, "PartName")), br,
                   field(QStringLiteral("型号规格"), shown(this, "PartPartno"))}},
        Form{field(QStringLiteral("安装日期"), dtpFixdate1), br,
             field(QStringLiteral("安装时间"), dtpFixtime1), br,
             field(QStringLiteral("安装人"), cbbFixman1), br, field(QStringLiteral("数量"), qty), br,
             field(f("Remarks"))},
        chkUnfix1,
        grpUnfix1,
    }
        .attachTo(this);
    connect(chkUnfix1, &QCheckBox::toggled, grpUnfix1, &QWidget::setEnabled);
    // The group stays disabled until load() or a tick enables it.
    grpUnfix1->setEnabled(false);
    connect(btnAsset1, &QPushButton::clicked, this, [this] {
        const TMain *main = TMain::Instance();
        // With no asset picker the id is 0, and SetAsset is called only for a positive id.
        if (const int id = main && main->PickAsset ? main->PickAsset(this) : 0; id > 0)
            SetAsset(id);
    });
    connect(btnPart1, &QPushButton::clicked, this, [this] {
        // The part picker opens positioned on the part the record already has.
        if (const std::optional<TRecord> part = TPartPickFrm::Pick(this, f("PartId")->AsInteger()))
            SetPart(part->Id());
    });
    btnAsset1->setEnabled(TMain::Instance() && TMain::Instance()->PickAsset);
}

// The moments are shown before Execute, and the same record and save callback go to Execute.
bool TPartfixEditFrm::Edit(const TRecord &fix, TSave save, QWidget *parent)
{
    TPartfixEditFrm dialog(parent);
    dialog.load(fix);
    return dialog.Execute(fix, std::move(save));
}

void TPartfixEditFrm::load(const TRecord &fix)
{
    // A record counts as removed when its Unfixtime is not null.
    const bool removed = !fix.IsNull(QStringLiteral("Unfixtime"));
    chkUnfix1->setChecked(removed);
    grpUnfix1->setEnabled(removed);
    showMoment(dtpFixdate1, dtpFixtime1, fix.Value(QStringLiteral("Fixtime")));
    // A part still fitted has the clock's date and time ready for its removal.
    showMoment(dtpUnfixdate1, dtpUnfixtime1, fix.Value(QStringLiteral("Unfixtime")));
}

QVariant TPartfixEditFrm::FixTime() const
{
    return momentOf(dtpFixdate1, dtpFixtime1);
}

QVariant TPartfixEditFrm::UnfixTime() const
{
    return momentOf(dtpUnfixdate1, dtpUnfixtime1);
}

void TPartfixEditFrm::SetAsset(int assetId)
{
    // Every column that Picked returns for the equipment is copied into the buffer, so the bound
    // read-only edits show the new values.
    const TRecord asset = PartLogs::Picked(PartLogs::Fixes(), false, assetId);
    for (const QString &c : asset.Columns())
        Buffer()->SetValue(c, asset.Value(c));
}

void TPartfixEditFrm::SetPart(int partId)
{
    const TRecord part = PartLogs::Picked(PartLogs::Fixes(), true, partId);
    for (const QString &c : part.Columns())
        Buffer()->SetValue(c, part.Value(c));
}

// Fixtime is always taken from the pickers. When "卸载" is unticked, the three removal columns are
// nulled, even though the removal pickers still hold a time.
void TPartfixEditFrm::Prepare(TRecord &record)
{
    record.SetValue(QStringLiteral("Fixtime"), FixTime());
    if (chkUnfix1->isChecked()) {
        record.SetValue(QStringLiteral("Unfixtime"), UnfixTime());
        return;
    }
    for (const char *column : {"Unfixtime", "Unfixman", "UnfixReason"})
        record.SetValue(QLatin1String(column), QVariant());
}
