#pragma once
// The company dialog "公司信息" and the flow that edits the company record with it.

#include "aDlg.h"

#include <functional>

class TCompany;
class TRecordBuffer;
class TdzEdit;
class TdzMemo;

class TCompanyInfoFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget *parent = nullptr);
    ~TCompanyInfoFrm() override;

    // The record the dialog shows; its controls are bound to the fields.
    TRecordBuffer *Company;

    // Shows the company record (OK disabled when read-only) until it is saved or the dialog is
    // cancelled; a failed save is reported, the record re-read and the dialog shown again with
    // what was typed. The dialog runs through the prompts service. True when saved.
    static bool EditCompany(TCompany &company, bool readOnly, QWidget *parent = nullptr);

    TdzEdit *edtCompanyName1; // 企业名称
    TdzEdit *edtLawman1;      // 负责人
    TdzEdit *edtTel1;         // 联系电话
    TdzEdit *edtAddress1;     // 地址
    TdzEdit *edtZip1;         // 邮编
    TdzEdit *edtFax1;         // 传真号码
    TdzMemo *mmoProfile1;     // 公司简介
};
