#include "AInfoDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TAInfoDlgFrm::TAInfoDlgFrm(QWidget *parent)
    : TaFrm(parent)
{
    SetPosition(poMainFormCenter);
    setSizeGripEnabled(false);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    m_buttonBar = new QWidget(this);
    CloseBtn1 = new QPushButton(QStringLiteral("关闭"), m_buttonBar);
    CloseBtn1->setObjectName(QStringLiteral("CloseBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), m_buttonBar);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    bar->addWidget(CloseBtn1);
    bar->addWidget(HelpBtn1);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_client, 1);
    outer->addWidget(Bevel1);
    outer->addWidget(m_buttonBar);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(CloseBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, [this] { ShowHelp(QString()); });
    SetCancelButton(CloseBtn1);
}

TAInfoDlgFrm::~TAInfoDlgFrm() = default;

void TAInfoDlgFrm::showEvent(QShowEvent *event)
{
    // A descendant that placed the buttons in its own layout leaves the standard row empty (the
    // old row may still list them until it is laid out again).
    bool own = true;
    for (QPushButton *b : {CloseBtn1, HelpBtn1}) {
        if (b->parentWidget() == m_buttonBar)
            own = false;
        else
            m_buttonBar->layout()->removeWidget(b);
    }
    m_buttonBar->setVisible(!own);
    Bevel1->setVisible(!own);
    TaFrm::showEvent(event);
}
