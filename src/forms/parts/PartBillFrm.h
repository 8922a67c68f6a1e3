#pragma once
// The bill window of the store's four kinds of bill ("备件申购", "备件入库", "备件领料", "备件出库"):
// the header with its number, date, user number, type and direction, handler and notes, the lines
// in an editing grid (the amounts of inbound and outbound lines follow quantity and price and sum
// in the footer), and the commands 新建, 删除, 查找, 前一单, 后一单, 打印, 保存, 取消, 审核/反审核.
// Lines are added through the part picker (applications, use bills) or the line-pick window
// (inbound and outbound bills), one line per part and link.

#include "BillEditFrm.h"
#include "PartBills.h"

#include <QPointer>

class QLabel;
class TdzComboBox;
class TdzDateTimePicker;
class TPartBillListFrm;

class TPartBillFrm : public TBillEditFrm
{
    Q_OBJECT
public:
    explicit TPartBillFrm(PartBills::TKind kind, QWidget *parent = nullptr);
    ~TPartBillFrm() override;

    PartBills::TKind Kind() const { return m_kind; }
    // The window as the menu opens it: the bill with the highest id, or the empty bill.
    void ShowLast();
    // Shows the stored bill and brings the window to the front.
    void ShowBill(int id);
    // "查找": the kind's list window on the unaudited bills; "打开" there shows the bill here.
    void FindClick();
    // The list window that opened this window, or the one its "查找" opened.
    void SetListWindow(TPartBillListFrm *list) { m_list = list; }
    TPartBillListFrm *ListWindow() const { return m_list; }
    // The line as "添加" would add it: false (after the refusal) when the bill has it already.
    bool AcceptLine(const TRecord &line);

    QLabel *lblTitle1, *lblCode1;
    TdzDateTimePicker *dtpDate1;
    TdzComboBox *cbbType1 = nullptr, *cbbInout1 = nullptr, *cbbHandman1;
    QAction *btnFind1, *btnExit1;

protected:
    bool PrepareNew(TRecord &record) override;
    QList<TRecord> PickLines() override;
    bool CommandEnabled(TCommand command, TMode mode) const override;

private:
    void showNumber();
    void cancelClick();
    // "审核": an outbound bill short of stock asks first, part by part.
    void auditClick();

    PartBills::TKind m_kind;
    QPointer<TPartBillListFrm> m_list;
};
