#pragma once
// The pickers of the modules ("请选择设备", "请选择备件"): every record the set gives, a keyword box
// that narrows the rows in memory as the user types, and OK or a double-click to take the focused
// one. A caller may be handed the row and refuse it (the picker then stays open).

#include "aDlg.h"

#include <functional>

class QLineEdit;
class TdzGridcx;
class TQuerySet;

class TRecordPickerFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // The picker owns the set; open fills it (once, when the picker is made).
    TRecordPickerFrm(const QString &caption, TQuerySet *set, std::function<void(TQuerySet &)> open,
                     int layoutId, QWidget *parent = nullptr);
    ~TRecordPickerFrm() override;

    // Focuses the row with that id (nothing when the set has none).
    void SelectId(int id);
    // The focused row's id; 0 when the (filtered) list is empty.
    int SelectedId() const;
    TQuerySet *Set() const { return m_set; }

    // Called with the picker's set on the chosen row; false keeps the picker open.
    std::function<bool(TQuerySet &set)> OnPick;

    QLineEdit *edtKeyword1; // 关键字搜索
    TdzGridcx *Grid1;

protected:
    bool Validate() override;

private:
    TQuerySet *m_set;
};
