#pragma once
// TAInfoDlgFrm: an information dialog centred on the main window, with "关闭" (Esc presses it; it
// closes with Cancel) and "帮助" below a line.

#include "a.h"

class QFrame;
class QPushButton;

class TAInfoDlgFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget *parent = nullptr);
    ~TAInfoDlgFrm() override;

    QWidget *ClientArea() override { return m_client; }
    bool MakeScrollable() override;

    QPushButton *CloseBtn1; // "关闭"
    QPushButton *HelpBtn1;  // "帮助"
    QFrame *Bevel1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_client;
    QWidget *m_buttonBar;
};
