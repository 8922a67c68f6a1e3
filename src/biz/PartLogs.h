#pragma once
// The store's two logs of single parts: installations (Partfixs: which part was fitted on which
// equipment, when and by whom, and when and why it came off again) and repairs (Partrepairs: work
// done on a part). Each is a record with the rights of its module, a list set over the criteria
// of its window, and a list controller that saves and deletes through the workflow steps and
// keeps the open list in step.

#include "Attachments.h"

namespace PartLogs {
constexpr int FixAddRight = 145;
constexpr int FixChangeRight = 146;
constexpr int FixDeleteRight = 147;
constexpr int RepairAddRight = 148;
constexpr int RepairChangeRight = 149;
constexpr int RepairDeleteRight = 150;
constexpr int FixListLayout = 116;
constexpr int FixReportGroup = 111;
constexpr int RepairListLayout = 114;
constexpr int HandmanList = 114; // fitters, removers and repairers

const TTableDesc &Fixes();
const TTableDesc &Repairs();
const TCriteriaDesc &FixCriteria();
const TCriteriaDesc &RepairCriteria();
const TWorkflowDesc &FixFlow();
const TWorkflowDesc &RepairFlow();

// The columns of a part (PartId, PartCode, PartName, PartPartno) or of an equipment (EqiId,
// AssetCode, AssetName, AssetPartno) that an editor shows once it was picked.
TRecord Picked(const TTableDesc &table, bool part, int id);
// The running time of a fitted part in whole minutes: from fitting to removal, or to now while it
// is still fitted; null without a fitting time.
QVariant RunMinutes(const QVariant &fixtime, const QVariant &unfixtime,
                    const QDateTime &now = QDateTime::currentDateTime());
} // namespace PartLogs

class TPartfixsWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TPartfixsWhere(QObject *parent = nullptr);
};

// Installations with their part's and equipment's columns and the running time ("运行台时").
class TPartfixsSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TPartfixsSet(QObject *parent = nullptr);
    int Query(const TPartfixsWhere &where);
    // The installations fitted from the moment given on (the window's first list).
    int QueryFittedSince(const QDateTime &from);
};

class TPartrepairsWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TPartrepairsWhere(QObject *parent = nullptr);
};

class TPartrepairsSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TPartrepairsSet(QObject *parent = nullptr);
    int Query(const TPartrepairsWhere &where);
};

// The list controllers of the two windows.
class TPartfixList : public TAttachmentList
{
    Q_OBJECT
public:
    explicit TPartfixList(QObject *parent = nullptr);
    TPartfixsSet *Fixes() const { return static_cast<TPartfixsSet *>(Set()); }
    // Refused with "请选择相应设备和备件" when either is missing; removal columns emptied unless
    // the part came off.
    bool SaveFix(TRecord &record);
};

class TPartrepairList : public TAttachmentList
{
    Q_OBJECT
public:
    explicit TPartrepairList(QObject *parent = nullptr);
    TPartrepairsSet *Repairs() const { return static_cast<TPartrepairsSet *>(Set()); }
};
