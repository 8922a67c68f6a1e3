#pragma once
// The logs of the equipment register: the operation log (logs), which the register only reads,
// filters and cleans up, and the field-level change history of every equipment (equiplogs with
// its lines in equiplogsdl), which every update of a stored equipment writes.

#include "Criteria.h"
#include "FieldDesc.h"

#include <QStringList>

namespace AssetLogs {
// logs, newest first.
const TTableDesc &LogTable();
const TCriteriaDesc &LogCriteria();
// The actions the operation log's filter offers.
QStringList ActionNames();

// equiplogs: who changed which equipment when, from which computer.
const TTableDesc &ChangeTable();
// The change lines with their change and their equipment.
const TTableDesc &ReportTable();
const TCriteriaDesc &ReportCriteria();

// A stored value as the history shows it: numbers without trailing zeros, a date without its
// midnight time, empty for null.
QString ValueText(const TFieldDesc &f, const QVariant &value);
// Writes the history of one update of an equipment: one change with a line per stored field of
// the table whose text differs between before and after; nothing when none does. Returns the
// number of changed fields.
int WriteChanges(TDatabase &db, const TTableDesc &table, int equipId, const TRecord &before,
                 const TRecord &after);
} // namespace AssetLogs

class TLogWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TLogWhere(QObject *parent = nullptr);
};

class TLogset : public TQuerySet
{
    Q_OBJECT
public:
    explicit TLogset(QObject *parent = nullptr);

    TLogWhere *Where() const { return m_where; }
    // The entries the criteria select, newest first.
    int Query();
    // Deletes the current entry; its row leaves the set when the database had it.
    bool DeleteCurrent();

private:
    TLogWhere *m_where;
};

class TEquiplogsWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TEquiplogsWhere(QObject *parent = nullptr);
};

class TEquiplogsReport : public TQuerySet
{
    Q_OBJECT
public:
    explicit TEquiplogsReport(QObject *parent = nullptr);

    TEquiplogsWhere *Where() const { return m_where; }
    // The changed fields the criteria select, by change and field.
    int Query();

private:
    TEquiplogsWhere *m_where;
};
