#pragma once
// The fitted-part editor "编辑": the part's code, name and model, the quantity fitted and a note.

#include "RecordDlgFrm.h"

class TdzEdit;

class TEquipartEditorFrm : public TRecordDlgFrm
{
    Q_OBJECT
public:
    explicit TEquipartEditorFrm(QWidget *parent = nullptr);
    static bool Edit(const TRecord &equipart, TSave save, QWidget *parent = nullptr);

    TdzEdit *edtQty;

protected:
    void Prepare(TRecord &record) override;
};
