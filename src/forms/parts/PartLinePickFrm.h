#pragma once
// The line-pick windows of the inbound and outbound bills ("备件入库选择", "备件出库选择"): two
// tabs, the open lines of the kind the bill fulfils (application lines still waiting for their
// parts, use lines still waiting for their issue) and every part with a "搜索" box. "确定" or a
// double-click builds a line from the current tab's row and hands it to the bill window, which
// may refuse it (the window then stays open). Each tab reads its rows when it is first shown; a
// window is made each time the bill's "添加" opens it, so the open lines are always current.

#include "PartBills.h"
#include "aDlg.h"

#include <functional>

class QLineEdit;
class QTabWidget;
class TGridcx;
class TPartBillLineSet;
class TPartSet;

class TPartLinePickFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // kind: the bill the lines are for (inbound or outbound).
    explicit TPartLinePickFrm(PartBills::TKind kind, QWidget *parent = nullptr);
    ~TPartLinePickFrm() override;

    // The bill window's check of a built line; false keeps the window open.
    std::function<bool(const TRecord &line)> OnPick;
    // The line built from the current tab's current row; an empty record when there is none.
    TRecord Line() const;

    // Shows a tab (0: the open lines, 1: the parts), reading its rows the first time.
    void ShowTab(int index);
    TPartBillLineSet *OpenLines() const { return m_openLines; }
    TPartSet *Parts() const { return m_parts; }

    QTabWidget *PageControl1;
    TGridcx *grdOpen1 = nullptr, *grdParts1 = nullptr;
    QLineEdit *edtSearch1;

protected:
    bool Validate() override;

private:
    PartBills::TKind m_kind;
    TPartBillLineSet *m_openLines = nullptr;
    TPartSet *m_parts = nullptr;
    QWidget *m_openPage, *m_partsPage;
};
