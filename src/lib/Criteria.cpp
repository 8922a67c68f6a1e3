/*
 * Turns criterion descriptions into both the fields of a criteria record and the conditions of a
 * where-clause. DeclareFields must run on the record before Apply reads it. Apply finds each
 * criterion's field by name in that record and adds one condition for the criterion's test to the
 * builder, mostly on the first column. WithPanel gives one window's view of the same criteria: it
 * reorders and relabels a copy but drops none.
 */
#include "Criteria.h"

#include <QDateTime>

#include <algorithm>

const TCriterionDesc *TCriteriaDesc::Find(const QString &name) const
{
    // Names compare without case, so "lessee" finds "Lessee"; the first match wins.
    for (const TCriterionDesc &c : m_items)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TCriteriaDesc TCriteriaDesc::WithPanel(const QList<TCriterionDesc> &panel) const
{
    QList<TCriterionDesc> items;
    for (const TCriterionDesc &shown : panel) {
        const TCriterionDesc *c = Find(shown.name);
        // Each panel entry must name an existing criterion; an unknown name throws instead of
        // being skipped.
        if (!c)
            throw EDataSetError(QStringLiteral("没有条件 %1").arg(shown.name));
        // Only the caption, drop-down list and picker come from the panel entry; the test, columns
        // and size stay those of the shared description.
        TCriterionDesc item = *c;
        item.label = shown.label;
        item.pickList = shown.pickList;
        item.picker = shown.picker;
        items << item;
    }
    // Criteria the panel does not name keep their tests but lose their label, which per the
    // description's field comment keeps them out of the panel.
    for (const TCriterionDesc &c : m_items)
        if (!std::any_of(panel.begin(), panel.end(), [&c](const TCriterionDesc &shown) {
                return shown.name.compare(c.name, Qt::CaseInsensitive) == 0;
            })) {
            TCriterionDesc item = c;
            item.label.clear();
            items << item;
        }
    return TCriteriaDesc(items);
}

TFieldType TCriteriaDesc::TypeOf(const TCriterionDesc &c)
{
    switch (c.test) {
    // Equals takes integer values; Is, Like and the other text tests fall through to String.
    case TCriterionDesc::Equals: return TFieldType::Integer;
    case TCriterionDesc::DateFrom:
    case TCriterionDesc::DateTo:
        return TFieldType::Date;
    case TCriterionDesc::NullTest:
    case TCriterionDesc::Member:
        return TFieldType::Boolean;
    case TCriterionDesc::AtLeast:
    case TCriterionDesc::AtMost:
        return TFieldType::Float;
    default: return TFieldType::String;
    }
}

void TCriteriaDesc::DeclareFields(TCustomWhere &where) const
{
    for (const TCriterionDesc &c : m_items) {
        const TFieldType type = TypeOf(c);
        // Only text criteria pass their size to the record; the other types are added without one.
        if (type == TFieldType::String)
            where.AddFieldDef(type, c.name, c.size, true, c.label);
        else
            where.AddField(type, c.name, true, c.label);
    }
    where.Clear();
}

void TCriteriaDesc::Apply(const TCustomWhere &where, TWhereBuilder &builder) const
{
    for (const TCriterionDesc &c : m_items) {
        const TField *f = where.FieldByName(c.name);
        // A criterion the record lacks, or one without a column, adds nothing.
        if (!f || c.columns.isEmpty())
            continue;
        const QString &column = c.columns.first();
        switch (c.test) {
        // Equals, Contains and StartsWith pass the field itself, and the builder decides whether
        // an unset field adds anything; the other tests check IsSet here.
        case TCriterionDesc::Equals: builder.Equals(column, f, true); break;
        case TCriterionDesc::Contains: builder.Contains(column, f); break;
        case TCriterionDesc::StartsWith: builder.StartsWith(column, f); break;
        case TCriterionDesc::Keyword:
            if (TCustomWhere::IsSet(f))
                builder.Keyword(c.columns, f->AsString());
            break;
        case TCriterionDesc::DateFrom:
            if (TCustomWhere::IsSet(f))
                builder.DateFrom(column, f->AsDate());
            break;
        case TCriterionDesc::DateTo:
            if (TCustomWhere::IsSet(f))
                builder.DateTo(column, f->AsDate());
            break;
        case TCriterionDesc::NullTest:
            if (TCustomWhere::IsSet(f))
                builder.NullTest(column, f->AsBoolean());
            break;
        case TCriterionDesc::Is:
            if (TCustomWhere::IsSet(f))
                builder.Equals(column, f->AsString());
            break;
        case TCriterionDesc::Like:
            if (TCustomWhere::IsSet(f)) {
                // Each test prefixes its own parameter names, so criterion Code binds :like_Code.
                // The operator text comes from the database, so the same criterion runs on either
                // engine.
                const QString name = QStringLiteral("like_") + c.name;
                builder.Add(
                    QStringLiteral("%1 %2 :%3").arg(column, TDatabase::Instance().LikeOp(), name),
                    {DBParam(name, f->AsString())});
            }
            break;
        case TCriterionDesc::AtLeast:
        case TCriterionDesc::AtMost:
            if (TCustomWhere::IsSet(f)) {
                const QString name = QStringLiteral("num_") + c.name;
                builder.Add(QStringLiteral("%1 %2 :%3")
                                .arg(column, c.test == TCriterionDesc::AtLeast ? QStringLiteral(">=")
                                                                               : QStringLiteral("<="),
                                     name),
                            {DBParam(name, f->AsFloat())});
            }
            break;
        case TCriterionDesc::Member:
            // The second column is put into the clause verbatim. True gives "col in (second)" and
            // false gives "(not col in (second))". With only one column nothing is added.
            if (TCustomWhere::IsSet(f) && c.columns.size() > 1)
                builder.Add((f->AsBoolean() ? QStringLiteral("%1 in (%2)")
                                            : QStringLiteral("(not %1 in (%2))"))
                                .arg(column, c.columns[1]));
            break;
        }
    }
}
