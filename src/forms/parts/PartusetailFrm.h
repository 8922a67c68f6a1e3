#pragma once
// The consumption detail "备件消耗明细": the spare-part lines of the repair orders, with their
// part, the order's dates and the equipment, searched by 消耗日期, 经手人, the part, the equipment
// and the using department, with the amount summed in the footer. "打开" (or a double-click)
// shows the line's repair order in the repair-order editor while one is installed; "打印" prints
// the list with report group 131.

#include "RecordListFrm.h"

class TPartuseUnionSet;

class TPartusetailFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    explicit TPartusetailFrm(QWidget *parent = nullptr);
    ~TPartusetailFrm() override;

    TPartuseUnionSet *Lines() const;

protected:
    int Query() override;
    int Count() override { return 0; }
    TRecordEditFrm *CreateEditor() override { return nullptr; }
    void OpenRecord(int id) override;

private:
    TPartusetailFrm(TPartuseUnionSet *set, QWidget *parent);
};
