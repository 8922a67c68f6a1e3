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
    SetPosition(poOwnerFormCenter);
    setSizeGripEnabled(false);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    m_buttonBar = new QWidget(this);
    OkBtn1 = new QPushButton(QStringLiteral("确定(&O)"), m_buttonBar);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn1 = new QPushButton(QStringLiteral("取消"), m_buttonBar);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), m_buttonBar);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    bar->addWidget(OkBtn1);
    bar->addWidget(CancelBtn1);
    bar->addWidget(HelpBtn1);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_client, 1);
    outer->addWidget(Bevel1);
    outer->addWidget(m_buttonBar);
    // A dialog border: the dialog keeps the size its content asks for.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, [this] { ShowHelp(QString()); });
    SetOkButton(OkBtn1);
    SetCancelButton(CancelBtn1);
}

TADlgFrm::~TADlgFrm() = default;

bool TADlgFrm::CloseQuery()
{
    return ModalResult() != QDialog::Accepted || Validate();
}

void TADlgFrm::SetResizable(bool resizable)
{
    layout()->setSizeConstraint(resizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    setSizeGripEnabled(resizable);
}

void TADlgFrm::showEvent(QShowEvent *event)
{
    // A descendant that placed the buttons in its own layout leaves the standard row empty (the
    // old row may still list them until it is laid out again).
    bool own = true;
    for (QPushButton *b : {OkBtn1, CancelBtn1, HelpBtn1}) {
        if (b->parentWidget() == m_buttonBar)
            own = false;
        else
            m_buttonBar->layout()->removeWidget(b);
    }
    m_buttonBar->setVisible(!own);
    Bevel1->setVisible(!own);
    TaFrm::showEvent(event);
}
