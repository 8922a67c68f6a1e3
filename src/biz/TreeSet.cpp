/*
 * Builds an in-memory tree from rows read in SlfId order, and stores a changed tree back. TTree
 * keeps its nodes in a hash keyed by handle. Entry 0 is a root that holds the top-level nodes as
 * its children. Renumber rewrites SlfId, PrtId and Code from the depth-first order. TTreeSet loads
 * the rows into a TTree. SaveTree renumbers the tree and, in one transaction, deletes stored rows
 * that are missing from it, then updates or inserts every node; the caller's tree is replaced only
 * after the commit.
 */
#include "TreeSet.h"

namespace {
const QString SlfIdCol = QStringLiteral("SlfId");
const QString PrtIdCol = QStringLiteral("PrtId");
const QString CodeCol = QStringLiteral("Code");
} // namespace

TTree TTree::FromRows(const QList<TRecord> &rows)
{
    TTree tree;
    QHash<int, int> bySlfId;
    for (const TRecord &row : rows) {
        // A PrtId that has not been seen yet, 0 included, falls back to Root, so that row becomes
        // a top-level node; if a SlfId repeats, the later node wins the lookup.
        const int parent = bySlfId.value(row.AsInteger(PrtIdCol), Root);
        bySlfId.insert(row.AsInteger(SlfIdCol), tree.Add(parent, row));
    }
    return tree;
}

int TTree::Add(int parent, const TRecord &data)
{
    const int node = m_next++;
    m_nodes.insert(node, TNode{data, parent, {}});
    m_nodes[parent].children << node;
    return node;
}

void TTree::Remove(int node)
{
    if (!Contains(node))
        return;
    // The children are copied first because each recursive Remove takes the child out of this very
    // list, so looping over the list itself would skip entries.
    const QList<int> children = m_nodes[node].children;
    for (int child : children)
        Remove(child);
    m_nodes[m_nodes[node].parent].children.removeOne(node);
    m_nodes.remove(node);
}

TTree::TMoveResult TTree::Move(int node, int target)
{
    if (node == target)
        return OntoItself;
    // Tested before the descendant check: moving a node onto its current parent would only make it
    // the last child, and that is refused instead.
    if (Parent(node) == target)
        return OntoParent;
    if (IsAncestor(node, target))
        return OntoDescendant;
    m_nodes[m_nodes[node].parent].children.removeOne(node);
    m_nodes[node].parent = target;
    m_nodes[target].children << node;
    return Moved;
}

bool TTree::IsAncestor(int ancestor, int node) const
{
    for (int p = Parent(node); p != Root; p = Parent(p)) {
        if (p == ancestor)
            return true;
    }
    // The loop stops before it reaches Root, so Root counts as an ancestor of every other node
    // only through this last test.
    return ancestor == Root && node != Root;
}

QList<int> TTree::DepthFirst() const
{
    QList<int> out;
    out.reserve(Count());
    for (int child : at(Root).children)
        appendDepthFirst(child, out);
    return out;
}

void TTree::appendDepthFirst(int node, QList<int> &out) const
{
    out << node;
    for (int child : at(node).children)
        appendDepthFirst(child, out);
}

int TTree::Find(const QString &column, const QVariant &value) const
{
    for (int node : DepthFirst()) {
        if (Data(node).Value(column) == value)
            return node;
    }
    // 0 is Root's handle and never a real node, so Contains on the result is false when nothing
    // matched.
    return 0;
}

QString TTree::AncestorPath(int node, const QString &nameColumn) const
{
    QString path;
    for (int p = Parent(node); p != Root; p = Parent(p))
        path.prepend(Data(p).AsString(nameColumn) + QLatin1Char('\\'));
    return path;
}

void TTree::Renumber()
{
    int number = 0;
    // Depth-first order numbers a parent before its children, so a child reads its parent's new
    // SlfId and Code. Example: top-level A with children B and C, then top-level D give A=1 "1.",
    // B=2 "1.2.", C=3 "1.3.", D=4 "4.".
    for (int node : DepthFirst()) {
        TRecord &data = m_nodes[node].data;
        data.SetValue(SlfIdCol, ++number);
        const int parent = m_nodes[node].parent;
        if (parent == Root) {
            data.SetValue(PrtIdCol, 0);
            data.SetValue(CodeCol, QStringLiteral("%1.").arg(number));
        } else {
            const TRecord &p = m_nodes[parent].data;
            data.SetValue(PrtIdCol, p.AsInteger(SlfIdCol));
            data.SetValue(CodeCol, QStringLiteral("%1%2.").arg(p.AsString(CodeCol)).arg(number));
        }
    }
}

TTreeSet::TTreeSet(const TTreeDesc &desc, QObject *parent)
    : TQuerySet(parent)
    , m_desc(desc)
{
    m_desc.table.DeclareFields(*this);
}

int TTreeSet::Load()
{
    // Ordering by SlfId lets FromRows meet each parent before its children, because the
    // depth-first numbering of a save gives parents the smaller numbers.
    return OpenSqlOrThrow(
        QStringLiteral("select %1 from %2 %3 order by %3.SlfId")
            .arg(m_desc.table.SelectList(), m_desc.table.Table(), m_desc.table.Alias()));
}

TTree TTreeSet::LoadTree()
{
    Load();
    QList<TRecord> rows;
    rows.reserve(RecordCount());
    for (DataSet()->First(); !DataSet()->Eof(); DataSet()->Next())
        rows << TRecord::FromDataSet(m_desc.table, *DataSet());
    DataSet()->First();
    return TTree::FromRows(rows);
}

void TTreeSet::SaveTree(TTree &saved)
{
    saved.Renumber();
    // The new ids and boxes reach the caller's tree only once they are committed.
    TTree tree = saved;
    const QList<int> order = tree.DepthFirst();
    TDatabase &db = Db();
    TTransaction transaction(db);

    // Ids are our own integers, never user text: the kept list is written into the statement.
    QStringList kept{QStringLiteral("-1")};
    for (int node : order) {
        if (const int id = tree.Data(node).Id(); id > 0)
            kept << QString::number(id);
    }
    const QString keptIds = kept.join(QLatin1Char(','));
    const TTableDesc &table = m_desc.table;
    {
        QList<TRecord> removed;
        {
            const QStringList columns = QStringList{table.IdColumn()} + m_desc.removedColumns;
            auto q = db.CreateCommand(
                QStringLiteral("select %1 from %2 where %3 not in(%4) order by %3")
                    .arg(columns.join(QLatin1Char(',')), table.Table(), table.IdColumn(), keptIds));
            q->Exec();
            while (q->Next()) {
                TRecord r(&table);
                for (int i = 0; i < columns.size(); ++i)
                    r.SetValue(columns[i], q->Value(i));
                removed << r;
            }
        }
        auto del = db.CreateCommand(
            QStringLiteral("delete from %1 where %2=:Id").arg(table.Table(), table.IdColumn()));
        // Each hook runs before its own row is deleted, and each delete must change exactly one
        // row, or the save fails with the shared message.
        for (const TRecord &r : removed) {
            if (m_desc.onRemove)
                m_desc.onRemove(db, r);
            del->Bind(QStringLiteral("Id"), r.Id());
            del->Exec();
            RequireOneRow(del->RowsAffected(), SaveFailedMessage());
        }
        if (m_desc.afterRemove)
            m_desc.afterRemove(db, keptIds);
    }

    TTableWriter writer(table, db);
    for (int node : order) {
        TRecord &data = tree.Data(node);
        // An id above 0 marks a stored row, which is updated. Any other node is new: it goes
        // through onInsert and is then inserted.
        if (data.Id() > 0) {
            if (!writer.Update(data))
                throw EUserError(SaveFailedMessage());
        } else {
            if (m_desc.onInsert)
                m_desc.onInsert(data);
            writer.Insert(data);
        }
    }
    transaction.commit();
    // Only after the commit does the copy, now carrying the inserted ids, replace the caller's
    // tree.
    saved = std::move(tree);
}

QList<QPair<QString, QString>> TTreeSet::ListPairs()
{
    QList<QPair<QString, QString>> pairs;
    // SlfId order is the depth-first order of the last save, so the pairs come out in tree order.
    auto q = Db().CreateCommand(QStringLiteral("select Code, %1 from %2 order by SlfId")
                                    .arg(m_desc.nameColumn, m_desc.table.Table()));
    q->Exec();
    while (q->Next())
        pairs << qMakePair(q->Value(0).toString(), q->Value(1).toString());
    return pairs;
}
