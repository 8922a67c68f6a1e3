/*
 * Runs an editable grid over a small reference table described by a TRefListDesc, with an optional
 * check-mark column in front. Checked rows are remembered apart from the data as a string of
 * ",id," tokens, and paintChecks copies that state into the CheckBox field after each load or
 * change of the check set. SaveAll writes a whole edited list back in one transaction, updating,
 * inserting and deleting so the table ends up holding the saved rows. The description's
 * beforeDelete hook can refuse the save first, and Equikinds and EquiStatus supply two such
 * descriptions.
 */
#include "RefListSet.h"

namespace {
TFieldDesc yesOrEmpty(TFieldDesc f)
{
    f.format = QStringLiteral("是;");
    return f;
}

// Commas on both sides keep ids apart in the concatenated string: in ",5,,15," the token ",1," is
// not found.
QString token(int id)
{
    return QStringLiteral(",%1,").arg(id);
}
} // namespace

TRefListSet::TRefListSet(const TRefListDesc &desc, QObject *parent)
    : TQuerySet(parent)
    , m_desc(desc)
{
    // Added before the table's fields, so CheckBox is the first column; it starts hidden until
    // ShowCheckBox, and Load selects '' as CheckBox first to match.
    CheckBoxFld =
        AddField(TFieldType::String, QStringLiteral("CheckBox"), 2, false, QStringLiteral("选择"));
    CheckBoxFld->SetDisplayWidth(36);
    m_desc.table.DeclareFields(*this);
}

int TRefListSet::Load()
{
    const int rows = OpenSqlOrThrow(
        QStringLiteral("select '' as CheckBox, %1 from %2 %3 order by %3.Id")
            .arg(m_desc.table.SelectList(), m_desc.table.Table(), m_desc.table.Alias()));
    // Loaded rows carry an empty mark, so checks set before or kept across a reload are painted
    // back.
    paintChecks();
    return rows;
}

QList<TRecord> TRefListSet::Records()
{
    // Pending grid edits are posted first so the records carry them, and the cursor returns
    // afterwards if its row still exists.
    PostEdits();
    QList<TRecord> rows;
    TDataSet *ds = DataSet();
    const TBookmark here = ds->Bookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        rows << TRecord::FromDataSet(m_desc.table, *ds);
    if (ds->BookmarkValid(here))
        ds->GotoBookmark(here);
    return rows;
}

void TRefListSet::SaveAll(QList<TRecord> &saved)
{
    QList<TRecord> rows = saved;
    TDatabase &db = Db();
    TTransaction transaction(db);
    const TTableDesc &table = m_desc.table;
    // -1 keeps the not in list from ever being empty: saving an empty list yields not in(-1) and
    // removes every row.
    QStringList kept{QStringLiteral("-1")};
    for (const TRecord &r : rows) {
        if (r.Id() > 0)
            kept << QString::number(r.Id());
    }
    const QString keptIds = kept.join(QLatin1Char(','));
    // The hook sees only the ids of kept existing rows, before any insert, and a throw here stops
    // the save before anything is written.
    if (m_desc.beforeDelete)
        m_desc.beforeDelete(db, keptIds);
    TTableWriter writer(table, db);
    for (TRecord &r : rows) {
        if (r.Id() > 0) {
            if (!writer.Update(r))
                throw EUserError(SaveFailedMessage());
        } else {
            // New rows' ids join the kept list so the delete below spares them.
            kept << QString::number(writer.Insert(r));
        }
    }
    db.ExecSQL(QStringLiteral("delete from %1 where %2 not in(%3)")
                   .arg(table.Table(), table.IdColumn(), kept.join(QLatin1Char(','))));
    transaction.commit();
    // The caller's list is replaced only after the commit.
    saved = rows;
}

QList<QPair<QString, QString>> TRefListSet::ListPairs()
{
    QList<QPair<QString, QString>> pairs;
    auto q = Db().CreateCommand(QStringLiteral("select Id, %1 from %2 order by Id")
                                    .arg(m_desc.nameColumn, m_desc.table.Table()));
    q->Exec();
    while (q->Next())
        pairs << qMakePair(q->Value(0).toString(), q->Value(1).toString());
    return pairs;
}

void TRefListSet::ShowCheckBox(bool show)
{
    CheckBoxFld->SetVisible(show);
}

void TRefListSet::SetCheckedIds(const QList<int> &ids)
{
    m_checked.clear();
    for (int id : ids)
        m_checked += token(id);
    paintChecks();
}

void TRefListSet::CheckByNames(const QStringList &names)
{
    m_checked.clear();
    for (const TRecord &r : Records()) {
        if (names.contains(r.AsString(m_desc.nameColumn)))
            m_checked += token(r.Id());
    }
    paintChecks();
}

bool TRefListSet::RowChecked() const
{
    const int id = FieldByName(m_desc.table.IdColumn())->AsInteger();
    return m_checked.contains(token(id));
}

void TRefListSet::ToggleChecked()
{
    TDataSet *ds = DataSet();
    // Without a current row there is nothing to toggle.
    if (!ds->Active() || ds->IsEmpty())
        return;
    const QString t = token(FieldByName(m_desc.table.IdColumn())->AsInteger());
    if (m_checked.contains(t))
        m_checked.remove(t);
    else
        m_checked += t;
    ds->Edit();
    CheckBoxFld->SetAsString(RowChecked() ? QStringLiteral("√") : QString());
    ds->Post();
}

QList<TRecord> TRefListSet::Checkeds()
{
    QList<TRecord> checked;
    for (const TRecord &r : Records()) {
        if (m_checked.contains(token(r.Id())))
            checked << r;
    }
    return checked;
}

// Walks every row with controls disabled, editing only rows whose mark differs, then restores the
// cursor. On an inactive set it does nothing, so ids set before Load are painted by Load.
void TRefListSet::paintChecks()
{
    TDataSet *ds = DataSet();
    if (!ds->Active())
        return;
    ds->DisableControls();
    const TBookmark here = ds->Bookmark();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QString mark = RowChecked() ? QStringLiteral("√") : QString();
        if (CheckBoxFld->AsString() != mark) {
            ds->Edit();
            CheckBoxFld->SetAsString(mark);
            ds->Post();
        }
    }
    if (ds->BookmarkValid(here))
        ds->GotoBookmark(here);
    ds->EnableControls();
}

const TRefListDesc &Equikinds::List()
{
    // No beforeDelete hook is given, so SaveAll removes kinds without checking whether they are in
    // use.
    static const TRefListDesc desc{
        TTableDesc(
            QStringLiteral("equikinds"), QStringLiteral("d"),
            {HiddenFld(QStringLiteral("Id")),
             Fld(QStringLiteral("KindName"), QStringLiteral("名称"), TFieldType::String, 50),
             Fld(QStringLiteral("KindNote"), QStringLiteral("说明"), TFieldType::String, 50)}),
        QStringLiteral("KindName"),
        {}};
    return desc;
}

const TRefListDesc &EquiStatus::List()
{
    static const TRefListDesc desc{
        TTableDesc(
            QStringLiteral("equistatus"), QStringLiteral("d"),
            {HiddenFld(QStringLiteral("Id")),
             Fld(QStringLiteral("Name"), QStringLiteral("状态"), TFieldType::String, 50),
             yesOrEmpty(Fld(QStringLiteral("IsGood"), QStringLiteral("完好"), TFieldType::Boolean)),
             Fld(QStringLiteral("ForceColor"), QStringLiteral("颜色"), TFieldType::String, 50)}),
        QStringLiteral("Name"),
        // A state's id names it in equipments.StatusId: deleting one in use would hand its id to
        // the next new state and silently reclassify that equipment.
        [](TDatabase &db, const QString &keptIds) {
            // Lists the states outside the kept ids that equipment still uses, by id; the first
            // found is named in the refusal with its equipment count.
            auto q = db.CreateCommand(
                QStringLiteral("select s.Name, count(*) from equistatus s inner join equipments e "
                               "on e.StatusId=s.Id where s.Id not in(%1) group by s.Id, s.Name "
                               "order by s.Id")
                    .arg(keptIds));
            q->Exec();
            if (q->Next())
                throw EUserError(QStringLiteral("\r\n设备状态\"%1\"有 %2 台设备在用, 不能删除.")
                                     .arg(q->Value(0).toString())
                                     .arg(q->Int(1)));
        }};
    return desc;
}
