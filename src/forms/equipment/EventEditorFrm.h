#pragma once
// The event editor "要事记录" of the dossier: the day and the text of one event of an equipment.

#include "RecordDlgFrm.h"

class TdzDateTimePicker;
class TdzMemo;

class TEventEditorFrm : public TRecordDlgFrm
{
    Q_OBJECT
public:
    explicit TEventEditorFrm(QWidget *parent = nullptr);
    // Opening needs the events' edit right (127); the event is saved by save.
    static bool Edit(const TRecord &event, TSave save, QWidget *parent = nullptr);

    TdzDateTimePicker *edtEvnDate;
    TdzMemo *edtDetails;

protected:
    void Prepare(TRecord &record) override;
};
