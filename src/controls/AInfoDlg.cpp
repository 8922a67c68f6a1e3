/*
 * Builds a fixed-frame dialog centred on the main form, with a client area above a row holding a
 * close and a help button. Close rejects the dialog and help calls ShowHelp with an empty topic.
 * Each time the dialog is shown, the button bar, bevel and both buttons go to HideEmptyButtonRow
 * before the base class shows it.
 */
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
    SetFixedFrame(true);

    CloseBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    CloseBtn1->setObjectName(QStringLiteral("CloseBtn1"));
    HelpBtn1 = new QPushButton(QStringLiteral("帮助"), this);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    const TButtonFrame frame = BuildButtonFrame(this, {CloseBtn1, HelpBtn1});
    m_client = frame.client;
    Bevel1 = frame.bevel;
    m_buttonBar = frame.buttonBar;

    connect(CloseBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn1, &QPushButton::clicked, this, [this] { ShowHelp(QString()); });
    // Registering close as the cancel button lets the base class route Escape to it, so Escape
    // rejects the dialog the same way a click does.
    SetCancelButton(CloseBtn1);
}

TAInfoDlgFrm::~TAInfoDlgFrm() = default;

bool TAInfoDlgFrm::MakeScrollable()
{
    return MakeClientScrollable(this, m_client);
}

void TAInfoDlgFrm::showEvent(QShowEvent *event)
{
    // This runs before the base showEvent, so the row check sees whichever buttons the caller hid
    // after construction.
    HideEmptyButtonRow(m_buttonBar, Bevel1, {CloseBtn1, HelpBtn1});
    TaFrm::showEvent(event);
}
