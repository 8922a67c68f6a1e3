#pragma once
// The list window of a kind of stock bill ("备件申购列表", "备件入库列表", "备件领料列表",
// "备件出库列表"), as a bill list (the bills dated between "日期" and "截止") or a line list (the
// lines with their bill and part, searched by date, part keyword and, for applications and use
// bills, their progress). Both open empty until the user searches. "打开" shows the row's bill in
// the bill window that asked for the list ("查找"), or in a new bill window.

#include "PartBills.h"
#include "RecordListFrm.h"

#include <QPointer>

class TdzComboBox;
class TPartBillFrm;

class TPartBillListFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    TPartBillListFrm(PartBills::TKind kind, bool lines, QWidget *parent = nullptr);
    ~TPartBillListFrm() override;

    PartBills::TKind Kind() const { return m_kind; }
    bool LineMode() const { return m_lineMode; }
    // The bills waiting for their audit, criteria cleared (the desktop's notice, "查找"); the next
    // search drops the condition.
    void ShowUnaudited();
    // The bill window whose "查找" opened this list: "打开" shows the bill there.
    void SetBillWindow(TPartBillFrm *bill) { m_bill = bill; }
    TPartBillFrm *BillWindow() const { return m_bill; }

    TdzComboBox *cbbProgress1 = nullptr; // 申购状态 / 出库状态

protected:
    int Query() override;
    int Count() override;
    TRecordEditFrm *CreateEditor() override;
    void OpenRecord(int id) override;

private:
    PartBills::TKind m_kind;
    bool m_lineMode;
    bool m_unauditedOnce = false;
    QPointer<TPartBillFrm> m_bill;
};
