#pragma once
// The accessory editor "附件" of the dossier, and the accessory's inputs it shares with the edit
// page of the accessories window: name, model, origin, unit and category (drop-downs of the pick
// lists "计量单位" and "附件分类" that take any text), the three texts and three numbers named by
// the label definitions, and the remark.

#include "RecordDlgFrm.h"

class TRecordBuffer;

class TAccessoryEditorFrm : public TRecordDlgFrm
{
    Q_OBJECT
public:
    explicit TAccessoryEditorFrm(QWidget *parent = nullptr);
    // Checks no right itself (the dossier's commands do); an empty number is stored as 0, or
    // as no value when emptyNumbersAsZero is false (as the accessories window stores it).
    static bool Edit(const TRecord &accessory, TSave save, QWidget *parent = nullptr,
                     bool emptyNumbersAsZero = true);

    // The inputs bound to the buffer, laid out on a new widget.
    static QWidget *Inputs(TRecordBuffer *buffer);
    // Empty numbers become 0 (the dossier's editor) or stay null (the accessories window).
    static void EmptyNumbersToZero(TRecord &record);

protected:
    void Prepare(TRecord &record) override
    {
        if (m_zero)
            EmptyNumbersToZero(record);
    }

private:
    bool m_zero = true;
};
