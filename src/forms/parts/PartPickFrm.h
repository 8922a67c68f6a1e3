#pragma once
// The part picker "请选择备件": every part in a read-only grid (layout 148), narrowed as the user
// types by the grid's keyword filter over the rows already loaded, or read again for a
// stock-warning code ("库存"). "确定" or a double-click hands the current part to the caller.

#include "Parts.h"
#include "aDlg.h"

#include <functional>
#include <optional>

class QLineEdit;
class TdzComboBox;
class TGridcx;

class TPartPickFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TPartPickFrm(QWidget *parent = nullptr, int currentId = 0);
    ~TPartPickFrm() override;

    // The caller's check of the chosen part; false keeps the picker open.
    std::function<bool(const TRecord &part)> OnSelect;
    // The current row's part, or an empty record.
    TRecord Selected() const;
    TPartSet *Parts() const { return m_set; }

    // The part picked, or none when the user cancelled.
    static std::optional<TRecord> Pick(QWidget *parent, int currentId = 0,
                                       std::function<bool(const TRecord &part)> accept = {});

    QLineEdit *edtSearch1;  // "搜索"
    TdzComboBox *cbbStock1; // "库存"
    TGridcx *Grid1;

protected:
    bool Validate() override;

private:
    void requery();

    TPartSet *m_set;
};
