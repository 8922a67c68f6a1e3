/*
 * A small always-on-top dialog shows an optional line of text above a bar with no text. The caller
 * sets the bar's range and value and the hint, and each setter repaints the box at once while it
 * is visible.
 */
#include "ProgressHint.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TProgressHintFrm::TProgressHintFrm(QWidget *parent)
    : TaFrm(parent,
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ProgressHintFrm"));
    setWindowTitle(QStringLiteral("请稍候..."));
    SetPosition(poOwnerFormCenter);
    HintLabel1 = new QLabel(this);
    HintLabel1->setObjectName(QStringLiteral("HintLabel1"));
    HintLabel1->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The 320-pixel minimum keeps the bar at a usable width when the label is hidden.
    ProgressBar1->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HintLabel1);
    layout->addWidget(ProgressBar1);
    // The fixed-size constraint lets the box grow and shrink as SetHint shows or hides the label.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TProgressHintFrm::~TProgressHintFrm() = default;

void TProgressHintFrm::SetProgress(int maximum, int position)
{
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(position);
    if (isVisible())
        repaint();
}

void TProgressHintFrm::SetHint(const QString &text)
{
    HintLabel1->setText(text);
    HintLabel1->setVisible(!text.isEmpty());
    if (isVisible())
        repaint();
}
