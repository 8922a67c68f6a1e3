/*
 * Loads and saves a header row with its lines, as described by the table descriptors in a
 * THeaderLinesDesc. Load reads the header by id, and reads the lines only when a header row came
 * back: they are filtered by the owner column and ordered by lineOrder or the line id. Save and
 * Delete each run in one TTransaction. Save writes the header, then SaveLines stamps each line
 * with the header id and inserts or updates it. SaveLines then deletes the header's other lines,
 * but only after refuseReferenced has checked that nothing points at them. Before any line is
 * written, holdLinked holds the rows the lines point at. The store keeps references to the
 * descriptor and the database, so both must outlive it.
 */
#include "HeaderLines.h"

#include <algorithm>

namespace {
// Joins the column names of the fields marked stored into a select list: stored fields Id and Qty
// give "Id,Qty".
QString storedColumns(const TTableDesc &t)
{
    QStringList columns;
    for (const TFieldDesc &f : t.Fields())
        if (f.Stored())
            columns << f.column;
    return columns.join(QLatin1Char(','));
}
} // namespace

THeaderLinesStore::THeaderLinesStore(const THeaderLinesDesc &desc, TDatabase &db)
    : m_desc(desc), m_db(db)
{}

THeaderLinesRecord THeaderLinesStore::Load(int id) const
{
    const TTableDesc &h = *m_desc.header;
    const TTableDesc &l = *m_desc.lines;
    THeaderLinesRecord r;
    r.header = TRecord::Read(h,
                             QStringLiteral("select %1 from %2 where %3=:Id")
                                 .arg(storedColumns(h), h.Table(), h.IdColumn()),
                             {DBParam(QStringLiteral("Id"), id)}, m_db);
    // A header without columns means no row matched the id, so the record is returned with no
    // lines.
    if (r.header.Columns().isEmpty())
        return r;
    QString sql;
    // Without linesFrom, the line table is read alone with its stored columns. With it, the
    // descriptor's SelectList is used, and the owner and default order columns are qualified by
    // the alias: alias "d" gives "where d.InId=:Id order by d.dlId". A lineOrder that is given is
    // used exactly as written.
    if (m_desc.linesFrom.isEmpty()) {
        sql = QStringLiteral("select %1 from %2 where %3=:Id order by %4")
                  .arg(storedColumns(l), l.Table(), m_desc.ownerColumn,
                       m_desc.lineOrder.isEmpty() ? l.IdColumn() : m_desc.lineOrder);
    } else {
        const QString prefix = l.Alias().isEmpty() ? QString() : l.Alias() + QLatin1Char('.');
        sql = QStringLiteral("select %1 from %2 where %3%4=:Id order by %5")
                  .arg(l.SelectList(), m_desc.linesFrom, prefix, m_desc.ownerColumn,
                       m_desc.lineOrder.isEmpty() ? prefix + l.IdColumn() : m_desc.lineOrder);
    }
    auto q = m_db.CreateCommand(sql);
    q->Bind(QStringLiteral("Id"), id);
    q->Exec();
    while (q->Next()) {
        TRecord line(&l);
        // Each result column is looked up by its name in the line descriptor, so joined columns
        // must be fields of it; every value passes through TTableWriter::Bound before it is set.
        for (int i = 0; i < q->ColumnCount(); ++i) {
            const TFieldDesc &f = l.Field(q->ColumnName(i));
            line.SetValue(f.column, TTableWriter::Bound(f, q->Value(i)));
        }
        r.lines << line;
    }
    return r;
}

bool THeaderLinesStore::Save(THeaderLinesRecord &record, const QString &headerGuard,
                             const TDBParameters &guardParams) const
{
    TTransaction tr(m_db);
    TTableWriter header(*m_desc.header, m_db);
    // An id below 1 marks a header that has never been saved. SaveLines takes the header id as it
    // reads after the insert.
    if (record.header.Id() < 1)
        header.Insert(record.header);
    else if (!header.Update(record.header, headerGuard, guardParams))
        return false; // the guard rolls the transaction back
    // The lines are saved on a copy and copied back only after the commit. When a line throws, the
    // caller's lines keep their earlier ids and carry none from the rolled-back inserts.
    QList<TRecord> lines = record.lines;
    SaveLines(record.header.Id(), lines);
    tr.commit();
    record.lines = lines;
    return true;
}

void THeaderLinesStore::SaveLines(int headerId, QList<TRecord> &lines) const
{
    const TTableDesc &l = *m_desc.lines;
    TTableWriter writer(l, m_db);
    // Each line update carries the owner condition, so a stored line that now belongs to another
    // header matches no row and is refused.
    const QString owner = QStringLiteral(" and %1=:pd_owner").arg(m_desc.ownerColumn);
    const TDBParameters ownerParam{DBParam(QStringLiteral("pd_owner"), headerId)};
    QStringList kept;
    TDBParameters keptParams = ownerParam;
    holdLinked(lines);
    for (TRecord &line : lines) {
        line.SetValue(m_desc.ownerColumn, headerId);
        // Runs after the owner id is set and before the write, so the hook sees the line as it
        // will be stored.
        if (m_desc.prepareLine)
            m_desc.prepareLine(line);
        if (line.Id() < 1) {
            writer.Insert(line);
        } else if (!writer.Update(line, owner, ownerParam)) {
            // The line was removed or moved by another workstation since the bill was read.
            throw EUserError(QStringLiteral("单据的明细已经被其他操作员修改, 请重新打开单据后再试."));
        }
        // Each written line id gets its own parameter; the third line is bound as :pd_k2.
        const QString name = QStringLiteral("pd_k%1").arg(kept.size());
        kept << QLatin1Char(':') + name;
        keptParams << DBParam(name, line.Id());
    }
    // The lines the user removed: any number of rows, none that another bill's line points at.
    const QString keptCondition = kept.isEmpty() ? QString()
                                                 : QStringLiteral(" and %1 not in (%2)")
                                                       .arg(l.IdColumn(), kept.join(QLatin1Char(',')));
    // Uses the same condition and parameters as the delete below, so it checks exactly the rows
    // that will be removed.
    refuseReferenced(keptCondition, keptParams);
    m_db.ExecSQL(QStringLiteral("delete from %1 where %2=:pd_owner%3")
                     .arg(l.Table(), m_desc.ownerColumn, keptCondition),
                 keptParams);
}

// Collects each distinct positive id from the link column; null, zero and negative values point at
// nothing and are skipped.
void THeaderLinesStore::holdLinked(const QList<TRecord> &lines) const
{
    if (!m_desc.link)
        return;
    const THeaderLinesDesc::TLink &link = *m_desc.link;
    QList<qint64> ids;
    for (const TRecord &line : lines) {
        const QVariant v = line.Value(link.column);
        if (!v.isNull() && v.toLongLong() > 0 && !ids.contains(v.toLongLong()))
            ids << v.toLongLong();
    }
    if (ids.isEmpty())
        return;
    std::sort(ids.begin(), ids.end());
    QStringList names;
    TDBParameters params;
    for (qint64 id : ids) {
        // Each placeholder is ":pd_lN"; the parameter is bound under the same name without the
        // colon.
        names << QStringLiteral(":pd_l%1").arg(names.size());
        params << DBParam(names.last().mid(1), id);
    }
    // In id order, as a delete takes them, so that the two never wait for each other in turn.
    auto q = m_db.CreateCommand(
        QStringLiteral("select %1 from %2 where %1 in (%3) order by %1%4")
            .arg(link.idColumn, link.table, names.join(QLatin1Char(',')), m_db.ForShare()));
    q->Bind(params);
    q->Exec();
    // The ids are distinct, so fewer rows than ids means a line points at a row that is gone: with
    // ids 3 and 7 and only 3 found, the link's refusal is thrown.
    qsizetype found = 0;
    while (q->Next())
        ++found;
    if (found != ids.size())
        throw EUserError(link.refusal);
}

void THeaderLinesStore::refuseReferenced(const QString &keptCondition, const TDBParameters &params) const
{
    if (!m_desc.referrer)
        return;
    const TTableDesc &l = *m_desc.lines;
    // The lines about to go are held first: a bill saved at this moment with a line pointing at
    // one of them has either committed (and is counted below) or waits and then finds it gone.
    if (!m_db.ForUpdate().isEmpty()) {
        auto q = m_db.CreateCommand(
            QStringLiteral("select %1 from %2 where %3=:pd_owner%4 order by %1%5")
                .arg(l.IdColumn(), l.Table(), m_desc.ownerColumn, keptCondition, m_db.ForUpdate()));
        q->Bind(params);
        q->Exec();
        while (q->Next()) {
        }
    }
    // Counts the referrer rows whose column holds the id of one of this header's lines that is not
    // kept; any count above zero refuses the removal.
    const QVariant hit = m_db.Scalar(
        QStringLiteral("select count(*) from %1 r where r.%2 in (select %3 from %4 where %5=:pd_owner%6)")
            .arg(m_desc.referrer->table, m_desc.referrer->column, l.IdColumn(), l.Table(),
                 m_desc.ownerColumn, keptCondition),
        params);
    if (hit.toInt() > 0)
        throw EUserError(m_desc.referrer->refusal);
}

bool THeaderLinesStore::Delete(int id, const QString &headerGuard, const TDBParameters &guardParams) const
{
    TTransaction tr(m_db);
    // The header first: its guarded delete holds the row, so no workstation audits the bill
    // while its lines go.
    if (!TTableWriter(*m_desc.header, m_db).Delete(id, headerGuard, guardParams))
        return false;
    // An empty kept condition checks every line of the header; the owner id is supplied as
    // pd_owner because the count query binds that name.
    refuseReferenced(QString(), {DBParam(QStringLiteral("pd_owner"), id)});
    // Reached only when no referrer points at a line, and within the same transaction as the
    // header delete.
    m_db.ExecSQL(QStringLiteral("delete from %1 where %2=:Id").arg(m_desc.lines->Table(), m_desc.ownerColumn),
                 {DBParam(QStringLiteral("Id"), id)});
    tr.commit();
    return true;
}
