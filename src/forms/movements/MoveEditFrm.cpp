/*
 * Builds the transfer bill on the movement editor base: the equipment, the two departments with
 * picker buttons, places, operators, reason and audit fields. A new bill takes the base's asset
 * columns and date, then the register's values through Moves::StartFromRegister. The department
 * names are filled only by pickDepartment, which writes an id and a name together.
 */
#include "MoveEditFrm.h"

#include "ClassTrees.h"
#include "DataLink.h"
#include "Layout.h"
#include "Moves.h"
#include "equipment/TreeFrm.h"

#include <QPushButton>

TMoveEditFrm::TMoveEditFrm(QWidget *parent)
    : TMovementEditFrm({&Moves::Workflow(), &Moves::Criteria(), QStringLiteral("MoveDate"),
                        Moves::OpenLayout, QStringLiteral("调拨日期"), QStringLiteral("截止日期")},
                       parent)
{
    setObjectName(QStringLiteral("MoveEditFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    // The department names are read-only because pickDepartment writes them together with their
    // ids.
    for (const char *shown : {"UseDeptName1", "UseDeptName2", "Billman", "BillTime", "Checkman", "CheckTime"})
        f(shown)->SetReadOnly(true);
    btnDept1 = Layouting::ellipsisButton("btnDept1");
    btnDept2 = Layouting::ellipsisButton("btnDept2");
    connect(btnDept1, &QPushButton::clicked, this, [this] { pickDepartment(1); });
    connect(btnDept2, &QPushButton::clicked, this, [this] { pickDepartment(2); });

    using namespace Layouting;
    auto shown = [&](const char *name) { return field(f(name)); };
    // The department controls are built here so that withButton can put the "..." button beside
    // each one.
    QWidget *dept1 = TFieldLink::CreateControl(f("UseDeptName1"));
    QWidget *dept2 = TFieldLink::CreateControl(f("UseDeptName2"));
    Column{
        Group{title(QStringLiteral("设备")),
              Form{shown("AssetCode"), shown("AssetName"), br, shown("AssetPartno"), empty}},
        Group{title(QStringLiteral("调拨")),
              Form{shown("MoveDate"), shown("Handman"), br,
                   field(QStringLiteral("调出部门"), withButton(dept1, btnDept1)),
                   field(QStringLiteral("调入部门"), withButton(dept2, btnDept2)), br,
                   shown("Fixplace1"), shown("Fixplace2"), br,
                   shown("Functionary1"), shown("Functionary2"), br,
                   span(4, shown("MoveReason")), br,
                   span(4, shown("Remarks"))}},
        Group{Form{shown("Billman"), shown("BillTime"), br, shown("Checkman"), shown("CheckTime")}},
    }
        .attachTo(Inputs());
    resize(640, 520);
}

TMoveEditFrm::~TMoveEditFrm() = default;

bool TMoveEditFrm::StartNew(TRecord &record, int assetId)
{
    // When the base refuses the equipment, the register is not read.
    if (!TMovementEditFrm::StartNew(record, assetId))
        return false;
    Moves::StartFromRegister(record, assetId);
    return true;
}

void TMoveEditFrm::pickDepartment(int n)
{
    const QString id = QStringLiteral("UseDeptId%1").arg(n);
    const std::optional<TRecord> dept =
        TTreeFrm::Pick(Departments::Tree(), this, Buffer()->Record().AsInteger(id));
    if (!dept)
        return;
    Buffer()->SetValue(id, dept->Id());
    Buffer()->SetValue(QStringLiteral("UseDeptName%1").arg(n), dept->Value(QStringLiteral("Name")));
}
