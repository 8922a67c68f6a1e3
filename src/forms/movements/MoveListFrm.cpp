/*
 * Sets up the transfer list with monthFirst false, so "待审核" comes before "本月". It adds two
 * department criteria that use the department picker.
 */
#include "MoveListFrm.h"

#include "ClassTrees.h"
#include "MoveEditFrm.h"
#include "Moves.h"
#include "a.h"
#include "equipment/TreeFrm.h"

TMoveListFrm::TMoveListFrm(QWidget *parent)
    : TMovementListFrm({&Moves::Workflow(), &Moves::Criteria(), Moves::ListLayout,
                        QStringLiteral("设备调拨"), QStringLiteral("MoveDate"), QStringLiteral("本月(%1)"),
                        false, [] { return new TMoveEditFrm(TaFrm::MainWindow()); }},
                       new TMoveWhere, new TMoveSet, parent)
{
    setObjectName(QStringLiteral("MoveListFrm"));
    // Applied by the department's code: the department and every department below it.
    const auto pickDepartment = [](QWidget *parent) -> std::optional<std::pair<QVariant, QString>> {
        const std::optional<TRecord> dept = TTreeFrm::Pick(Departments::Tree(), parent);
        if (!dept)
            return std::nullopt;
        // The pair is the department's Code, which the criterion applies, and its Name; a
        // cancelled pick gives nullopt.
        return std::pair{dept->Value(QStringLiteral("Code")), dept->AsString(QStringLiteral("Name"))};
    };
    // After 设备编号 and the date range.
    AddPickedCriterion(QStringLiteral("调出部门"), QStringLiteral("UseDeptCode1"), pickDepartment, false, 3);
    // 调入部门 shares the picker lambda and filters on UseDeptCode2.
    AddPickedCriterion(QStringLiteral("调入部门"), QStringLiteral("UseDeptCode2"), pickDepartment, false, 4);
}

TMoveListFrm::~TMoveListFrm() = default;
