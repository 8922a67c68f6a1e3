/*
 * A movement list of discards with TDiscardWhere and TDiscardSet as its criteria and rows.
 * monthFirst true puts "本月申请" before "待审核", and its factory builds TDiscardEditFrm windows on the
 * main window.
 */
#include "DiscardListFrm.h"

#include "DiscardEditFrm.h"
#include "Discards.h"
#include "a.h"

TDiscardListFrm::TDiscardListFrm(QWidget *parent)
    : TMovementListFrm({&Discards::Workflow(), &Discards::Criteria(), Discards::ListLayout,
                        QStringLiteral("设备报废中心"), QStringLiteral("DisDate"),
                        QStringLiteral("本月申请(%1)"), true,
                        [] { return new TDiscardEditFrm(TaFrm::MainWindow()); }},
                       new TDiscardWhere, new TDiscardSet, parent)
{
    setObjectName(QStringLiteral("DiscardListFrm"));
}

TDiscardListFrm::~TDiscardListFrm() = default;
