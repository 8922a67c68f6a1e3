#pragma once
// What a list reads its rows from: a module descriptor's source ("accidents a left join
// equipments e on a.AssetId=e.Id left join department d on a.AccDeptId=d.Id"). Every condition
// built over a source starts with the operator's restriction on each equipment the source joins,
// found in the source itself: a list, a count, an id list or a step through records of equipment
// that reads through its source carries the restriction without asking for it, and one that reads
// another module's rows of equipment only has to join the register to get it.

#include "CodeRights.h"
#include "Criteria.h"

#include <QList>
#include <QString>

class TRowSource
{
public:
    // The current operator's restriction.
    explicit TRowSource(QString from, TDatabase &db = TDatabase::Instance());
    // A restriction of the caller's (a set's copy taken when it was made); it must outlive this.
    TRowSource(QString from, const TCodeRightData &right, TDatabase &db = TDatabase::Instance());

    const QString &From() const { return m_from; }

    // The restriction's conditions; a caller adds its own after them.
    TWhereBuilder Where() const;
    // The same followed by the conditions of every criterion that is set.
    TWhereBuilder Where(const TCriteriaDesc &criteria, const TCustomWhere &where) const;

    // "select <columns> from <source><where> <tail>" (the tail orders or limits).
    QString Select(const QString &columns, const TWhereBuilder &where,
                   const QString &tail = {}) const;
    // How many rows the conditions select.
    int Count(const TWhereBuilder &where) const;
    // One value of the rows the conditions select ("max(a.Id)"); null when there is none.
    QVariant Scalar(const QString &expression, const TWhereBuilder &where,
                    const QString &tail = {}) const;
    // The distinct non-null values of an integer column over those rows, ascending (the
    // equipment of a reminder group).
    QList<int> Ids(const QString &column, const TWhereBuilder &where) const;

private:
    QString m_from;
    const TCodeRightData &m_right;
    TDatabase &m_db;
};
