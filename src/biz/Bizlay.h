#pragma once
// Who may do what with each module's records, written once as data: the kind of record, the
// rights of its commands and the report group it prints with. A module's workflow descriptor
// starts from its row here (Describe) and adds its table, columns and statements; the steps of
// TWorkflow do the rest.

#include "Workflow.h"

#include <QList>
#include <QString>

namespace Bizlay {

struct TMember
{
    QString className; // "TMove"
    QString caption;   // "设备调拨"
    // Only single checks (options, spot inspection, lubrication settings): no records of its own.
    bool checksOnly = false;
    TRecordKind kind = TRecordKind::Record;
    int saveRight = 0;    // changing a stored record
    int createRight = 0;  // a new record; 0: the save right
    int deleteRight = 0;  // 0: deleting needs no right
    int auditRight = 0;   // 0: no audit toggle
    int approveRight = 0; // 0: no approve toggle
    int closeRight = 0;   // 0: no close toggle
    int viewRight = 0;
    int printRight = 0;   // 0: prints without a rights check
    int reportGroup = 0;  // the record's report group; 0: none
    // A further single check: the module's settings (catalog settings, lubrication settings,
    // spot-inspection items).
    int settingsRight = 0;
    // Recorder rules (special-equipment verifications): only the recorder changes or deletes a
    // stored record, and a record not added today needs this right as well.
    int notTodayRight = 0;
};

// Every module of the business layer, in menu order.
const QList<TMember> &Members();
// The member with that class name; throws when there is none.
const TMember &Member(const QString &className);

// A workflow descriptor with the member's kind, rights and report group, and the columns and
// messages the modules share: maker Billman/BillTime, audit Checkman/CheckTime, approve
// Authman/AuthTime (only what is audited), close Suspendman/SuspendTime; recorder rules on
// Billman/BillTime. The module sets its caption, table and statements and overrides any column
// that differs.
TWorkflowDesc Describe(const QString &className);

} // namespace Bizlay
