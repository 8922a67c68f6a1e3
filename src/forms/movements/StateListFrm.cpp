/*
 * A state-change list built on the movement list. The configuration gives the workflow, criteria,
 * list layout, caption, date column, shortcut label, a false flag and a factory for the editor.
 * The constructor adds two status boxes, bound to the StateId1 and StateId2 criteria of the where
 * object.
 */
#include "StateListFrm.h"

#include "DataLink.h"
#include "RefListSet.h"
#include "StateEditFrm.h"
#include "States.h"
#include "a.h"
#include "dzComboBox.h"

TStateListFrm::TStateListFrm(QWidget *parent)
    : TMovementListFrm({&States::Workflow(), &States::Criteria(), States::ListLayout,
                        QStringLiteral("设备状态变更"), QStringLiteral("ChgDate"),
                        QStringLiteral("本月申请(%1)"), false,
                        [] { return new TStateEditFrm(TaFrm::MainWindow()); }},
                       new TStateWhere, new TStateSet, parent)
{
    setObjectName(QStringLiteral("StateListFrm"));
    TEquiStatusSet states;
    // A single load of the statuses fills both boxes.
    states.Load();
    const QList<TRecord> all = states.Records();
    // Each tuple gives the member to fill, its object name and the criterion it binds to; both
    // boxes get the same Name/Id items.
    for (auto [box, name, criterion] : {std::tuple{&cbxState1, "cbxState1", "StateId1"},
                                        std::tuple{&cbxState2, "cbxState2", "StateId2"}}) {
        *box = new TdzComboBox(this);
        (*box)->setObjectName(QLatin1String(name));
        for (const TRecord &r : all)
            (*box)->AddItem(r.AsString(QStringLiteral("Name")), r.Value(QStringLiteral("Id")));
        // The binding writes the chosen Id straight into the where object's criterion field.
        TFieldLink::Bind(*box, Where()->FieldByName(QLatin1String(criterion)));
    }
    AddCriterion(QStringLiteral("原状态"), cbxState1);
    AddCriterion(QStringLiteral("现状态"), cbxState2);
}

TStateListFrm::~TStateListFrm() = default;
