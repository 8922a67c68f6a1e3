#pragma once
// A list's criteria declared once: each criterion names its field in the criteria record, its
// caption in the criteria panel, and the test it puts into the where-clause. The criteria record
// (TCustomWhere) is declared from it and the where-clause built from it, every value bound.

#include "QuerySet.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TCriterionDesc
{
    enum TTest {
        Equals,     // column = value (an id of 0 or less sets nothing)
        Contains,   // column contains the text (case-insensitive on PostgreSQL)
        StartsWith, // column starts with the text: a code and every code below it
        Keyword,    // any of the columns contains the text
        DateFrom,   // column on or after the day
        DateTo,     // column on or before the day (the whole day)
        NullTest,   // true: column is not null; false: column is null
        Is,         // text column equals the text as entered
        Member,     // true: column in (the select of the second column); false: not in it
        Like,       // column like the text as entered: the user supplies any wildcards
        AtLeast,    // number column at or above the value
        AtMost,     // number column at or below the value
    };
    QString name;        // the criteria record's field ("Lessee", "EndDate1")
    QString label;       // the panel's caption; empty: not shown in the panel (set by shortcuts)
    TTest test = Equals;
    QStringList columns; // what the test applies to ("r.Lessee"); several only for Keyword
    int size = 50;       // text criteria
    // The panel offers the texts of this key-value list in a drop-down (-1: a plain edit).
    int pickList = -1;
    // The panel offers a picker "..." of this kind ("department", "catalog") that sets the
    // criterion to the chosen node's code and shows its name; empty: none.
    QString picker = {};
};

class TCriteriaDesc
{
public:
    TCriteriaDesc() = default;
    explicit TCriteriaDesc(QList<TCriterionDesc> items) : m_items(std::move(items)) {}

    const QList<TCriterionDesc> &Items() const { return m_items; }
    const TCriterionDesc *Find(const QString &name) const;
    // The same criteria as one window's panel shows them: the entries of panel (by name, with
    // their caption, drop-down list and picker) come first in that order, every other criterion
    // follows without a caption. Criteria records stay interchangeable between such windows.
    TCriteriaDesc WithPanel(const QList<TCriterionDesc> &panel) const;

    // Declares one field per criterion on the criteria record and starts an empty row.
    void DeclareFields(TCustomWhere &where) const;
    // Adds the condition of every criterion that is set.
    void Apply(const TCustomWhere &where, TWhereBuilder &builder) const;
    // The field type a criterion's value has.
    static TFieldType TypeOf(const TCriterionDesc &c);

private:
    QList<TCriterionDesc> m_items;
};
