/*
 * A state-change editor built on the movement editor. It is set up with the state workflow, the
 * criteria, ChgDate as its date column and the open layout. The constructor makes the display-only
 * fields read-only, binds a status box to StateId2 and lays out the inputs. StartNew lets the base
 * class start the record first and then fills in the register's state for the given equipment.
 */
#include "StateEditFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "RefListSet.h"
#include "States.h"
#include "dzComboBox.h"

TStateEditFrm::TStateEditFrm(QWidget *parent)
    : TMovementEditFrm({&States::Workflow(), &States::Criteria(), QStringLiteral("ChgDate"),
                        States::OpenLayout},
                       parent)
{
    setObjectName(QStringLiteral("StateEditFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    // These fields are only displayed: the before status and the bill and check stamps.
    for (const char *shown : {"StateName1", "Billman", "BillTime", "Checkman", "CheckTime"})
        f(shown)->SetReadOnly(true);
    cbxState2 = new TdzComboBox;
    cbxState2->setObjectName(QStringLiteral("cbxState2"));
    TEquiStatusSet states;
    // The statuses are loaded once, when the form is built; statuses added later appear only in a
    // newly built editor.
    states.Load();
    for (const TRecord &r : states.Records())
        cbxState2->AddItem(r.AsString(QStringLiteral("Name")), r.Value(QStringLiteral("Id")));
    TFieldLink::Bind(cbxState2, f("StateId2"));

    using namespace Layouting;
    // Builds a field from the buffer field, using that field's own label.
    auto shown = [&](const char *name) { return field(f(name)); };
    Column{
        Group{title(QStringLiteral("设备")),
              Form{shown("AssetCode"), shown("AssetName"), br, shown("AssetPartno"), empty}},
        Group{title(QStringLiteral("状态变更")),
              Form{shown("ChgDate"), empty, br,
                   field(QStringLiteral("原状态"), TFieldLink::CreateControl(f("StateName1"))),
                   field(QStringLiteral("现状态"), cbxState2), br,
                   span(4, shown("Remarks"))}},
        Group{Form{shown("Billman"), shown("BillTime"), br, shown("Checkman"), shown("CheckTime")}},
    }
        .attachTo(Inputs());
    resize(600, 420);
}

TStateEditFrm::~TStateEditFrm() = default;

bool TStateEditFrm::StartNew(TRecord &record, int assetId)
{
    // If the base class refuses, the record is returned without the register's state.
    if (!TMovementEditFrm::StartNew(record, assetId))
        return false;
    // Runs only after the base class has accepted the new record for this equipment.
    States::StartFromRegister(record, assetId);
    return true;
}
