#pragma once
// The option dialog "选项" (other options): which window opens after login.

#include "aDlg.h"

#include <functional>

class TdzComboBox;

class TOptionEditorFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TOptionEditorFrm(QWidget *parent = nullptr);
    ~TOptionEditorFrm() override;

    // Shows the dialog on the stored setting and stores the choice on OK. The dialog runs through the prompts service.
    static bool Execute(QWidget *parent = nullptr);

    TdzComboBox *cbbStartWindow1; // 登陆系统后
};
