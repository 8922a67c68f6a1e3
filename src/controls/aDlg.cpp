/*
 * Builds the standard modal dialog on TaFrm. The constructor creates the three buttons and hands
 * them to BuildButtonFrame, which returns the client area, the bevel and the button row. OK
 * accepts, Cancel rejects and Help opens the window's own topic. An OK close passes through
 * CloseQuery to Validate, and each show hides the standard row once a descendant has moved the
 * buttons into its own layout.
 */
#include "aDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TADlgFrm::TADlgFrm(QWidget *parent)
    : TaFrm(parent)
{
    // Centred on the owner and fixed-size: no size grip and no minimise or maximise buttons, all
    // three of which SetResizable switches back together.
    SetPosition(poOwnerFormCenter);
    setSizeGripEnabled(false);
    SetFixedFrame(true);

    OkBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn1 = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), this);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    const TButtonFrame frame = BuildButtonFrame(this, {OkBtn1, CancelBtn1, HelpBtn1});
    m_client = frame.client;
    Bevel1 = frame.bevel;
    m_buttonBar = frame.buttonBar;

    connect(OkBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, [this] { ShowHelp(QString()); });
    SetOkButton(OkBtn1);
    SetCancelButton(CancelBtn1);
}

TADlgFrm::~TADlgFrm() = default;

bool TADlgFrm::MakeScrollable()
{
    return MakeClientScrollable(this, m_client);
}

bool TADlgFrm::CloseQuery()
{
    // A Cancel or plain close never validates; only an OK close asks Validate, and a false answer
    // keeps the dialog open.
    return ModalResult() != QDialog::Accepted || Validate();
}

void TADlgFrm::SetResizable(bool resizable)
{
    layout()->setSizeConstraint(resizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    setSizeGripEnabled(resizable);
    SetFixedFrame(!resizable);
}

void TADlgFrm::showEvent(QShowEvent *event)
{
    HideEmptyButtonRow(m_buttonBar, Bevel1, {OkBtn1, CancelBtn1, HelpBtn1});
    TaFrm::showEvent(event);
}
