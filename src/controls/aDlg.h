#pragma once
// TADlgFrm: the standard modal dialog. A fixed-size dialog centred on its owner, with a line above
// the button row "确定(&O)" / "取消" / "帮助" at the bottom right. Content attached with the layout
// helper goes above the line:
//
//     Form { field(m_set->CodeFld), br, field(m_set->NameFld) }.attachTo(this);
//
// A descendant that wants the buttons elsewhere may place OkBtn1/CancelBtn1/HelpBtn1 in its own
// layout; the standard row then disappears. Validation belongs in Validate(): it runs when the
// dialog is about to close with OK, and a false answer keeps the dialog open with the input intact.

#include "a.h"

class QFrame;
class QPushButton;

class TADlgFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget *parent = nullptr);
    ~TADlgFrm() override;

    QWidget *ClientArea() override { return m_client; }
    bool MakeScrollable() override;
    // Calls Validate() when the dialog closes with OK.
    bool CloseQuery() override;
    // Dialogs keep the size their content asks for; a dialog holding a list may let the user
    // resize it (and should then give it a starting size with resize()).
    void SetResizable(bool resizable);

    QPushButton *OkBtn1;     // "确定(&O)": closes with OK
    QPushButton *CancelBtn1; // "取消": closes with Cancel; Esc presses it
    QPushButton *HelpBtn1;   // "帮助": ShowHelp()
    QFrame *Bevel1;          // the line above the button row

protected:
    // The OK check of a descendant; show the reason (ShowInfo) before answering false.
    virtual bool Validate() { return true; }
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_client;
    QWidget *m_buttonBar;
};
