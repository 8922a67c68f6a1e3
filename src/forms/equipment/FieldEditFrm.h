#pragma once
// The field editor "字段": a user field's caption, kind, remark and drop-down list. Its OK checks
// the caption and the kind and hands the field to the save operation it was given.

#include "Fields.h"
#include "aDlg.h"

#include <functional>

class QPushButton;
class TdzComboBox;
class TdzEdit;
class TdzMemo;

class TFieldEditFrm : public TADlgFrm
{
    Q_OBJECT
public:
    using TSave = std::function<bool(RField &field)>;
    TFieldEditFrm(const RField &field, TSave save, QWidget *parent = nullptr);
    ~TFieldEditFrm() override;

    // Edits the field; true when it was saved (the saved field written back).
    static bool Execute(RField &field, const TSave &save, QWidget *parent = nullptr);
    const RField &Field() const { return m_field; }

    TdzEdit *edtLabel1;    // 项目名称
    TdzComboBox *cbbType1; // 项目类型
    TdzMemo *memNote1;     // 备注
    TdzComboBox *cbbPick1; // 下拉选项
    QPushButton *btnPick1; // "...": the pick-list editor

protected:
    bool Validate() override;

private:
    void loadPickLists(int pickId);
    RField m_field;
    TSave m_save;
};
