/*
 * Pairs a from clause with the operator's data restriction, so list, count, scalar and id queries
 * all share one where builder. Every builder that Where returns already holds the restriction.
 * Criteria or extra conditions are added to it before Select, Count, Scalar or Ids run the
 * statement on the given database.
 */
#include "RowSource.h"

TRowSource::TRowSource(QString from, TDatabase &db)
    : TRowSource(std::move(from), CurrentCodeRight(), db)
{
}

TRowSource::TRowSource(QString from, const TCodeRightData &right, TDatabase &db)
    : m_from(std::move(from))
    , m_right(right)
    , m_db(db)
{
}

TWhereBuilder TRowSource::Where() const
{
    // The restriction is worked out from the from clause, so it can name any alias the clause
    // joins.
    TWhereBuilder builder(m_db);
    AddSourceRestriction(builder, m_from, m_right);
    return builder;
}

TWhereBuilder TRowSource::Where(const TCriteriaDesc &criteria, const TCustomWhere &where) const
{
    TWhereBuilder builder = Where();
    criteria.Apply(where, builder);
    return builder;
}

QString TRowSource::Select(const QString &columns, const TWhereBuilder &where,
                           const QString &tail) const
{
    QString sql = QStringLiteral("select %1 from %2%3").arg(columns, m_from, where.Where());
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return sql;
}

int TRowSource::Count(const TWhereBuilder &where) const
{
    return m_db.Scalar(Select(QStringLiteral("count(*)"), where), where.Params()).toInt();
}

QVariant TRowSource::Scalar(const QString &expression, const TWhereBuilder &where,
                            const QString &tail) const
{
    return m_db.Scalar(Select(expression, where, tail), where.Params());
}

QList<int> TRowSource::Ids(const QString &column, const TWhereBuilder &where) const
{
    TWhereBuilder present = where;
    // A copy leaves the caller's builder without the not-null test; group by returns each id once,
    // in ascending order.
    present.Add(column + QStringLiteral(" is not null"));
    auto q = m_db.CreateCommand(
        Select(column, present, QStringLiteral("group by %1 order by %1").arg(column)));
    q->Bind(present.Params());
    q->Exec();
    QList<int> ids;
    while (q->Next())
        ids << int(q->Int(0));
    return ids;
}
