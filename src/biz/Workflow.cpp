/*
 * Runs the common record steps for any module described by a TWorkflowDesc: a new blank record,
 * read, save, delete, the audit, approve and close toggles, and id navigation. TBizOperator
 * supplies the current operator's rights and login and the server clock. Save and Delete first
 * read the stored row with storedRefusal to get a readable message. The write then carries the
 * same rules in its where-clause, from storedGuard. If another workstation changed the row in
 * between, the write touches no row, the transaction is rolled back, and the refusal is computed
 * again to explain why. Toggle works the same way with its precondition.
 */
#include "Workflow.h"

#include "Database.h"
#include "Globals.h"
#include "Prompts.h"
#include "RowSource.h"
#include "dzLib.h"
#include "dzProj.h"

// ---------------------------------------------------------------------------------------------
// TBizOperator

void TBizOperator::Require(int right)
{
    // A right of 0 or less needs no check.
    if (right > 0)
        dzProj::CurrentOperator().CheckRight(right, true);
}

bool TBizOperator::Allowed(int right)
{
    return right <= 0 || dzProj::CurrentOperator().HasRight(right);
}

QDateTime TBizOperator::ServerTime()
{
    return ServerTime(TDatabase::Instance());
}

QDateTime TBizOperator::ServerTime(TDatabase &db)
{
    QDateTime now = db.ServerNow();
    const QTime t = now.time();
    // The time is rebuilt from hour, minute and second, so the milliseconds are dropped:
    // 10:30:00.750 becomes 10:30:00.
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QString TBizOperator::LoginName()
{
    return dzProj::CurrentOperator().LoginId;
}

// ---------------------------------------------------------------------------------------------
// TWorkflowDesc

const TStampDesc *TWorkflowDesc::Stamp(TWorkflowStep step) const
{
    // Any step other than Audit or Approve maps to the close stamp.
    const std::optional<TStampDesc> &s = step == TWorkflowStep::Audit     ? audit
                                         : step == TWorkflowStep::Approve ? approve
                                                                          : close;
    return s ? &*s : nullptr;
}

QStringList TWorkflowDesc::StampColumns() const
{
    QStringList columns;
    // Stamps that are configured give their who and when columns, in the order audit, approve,
    // close.
    for (const std::optional<TStampDesc> *s : {&audit, &approve, &close})
        if (*s)
            columns << (*s)->who << (*s)->when;
    return columns;
}

// ---------------------------------------------------------------------------------------------
// TWorkflow

TWorkflow::TWorkflow(const TWorkflowDesc &desc, TDatabase &db) : m_desc(desc), m_db(db) {}

TWorkflow::TWorkflow(const TWorkflowDesc &desc) : TWorkflow(desc, TDatabase::Instance()) {}

QString TWorkflow::StaleStep(TWorkflowStep step)
{
    const QString what = step == TWorkflowStep::Audit     ? QStringLiteral("审核")
                         : step == TWorkflowStep::Approve ? QStringLiteral("批准")
                                                          : QStringLiteral("关闭");
    return QStringLiteral("\r\n记录的%1状态已经被其他操作员改变, 请重新打开后再试\t").arg(what);
}

bool TWorkflow::audited(const TRecord &record) const
{
    // Without an audit step, no record ever counts as audited.
    return m_desc.audit && !record.IsNull(m_desc.audit->when);
}

bool TWorkflow::byRecorder(const TRecord &record) const
{
    return record.AsString(m_desc.makerColumn) == TBizOperator::LoginName();
}

void TWorkflow::CanCreate() const
{
    // A createRight of 0 falls back to the save right.
    TBizOperator::Require(m_desc.createRight > 0 ? m_desc.createRight : m_desc.saveRight);
}

QString TWorkflow::unauditedGuard() const
{
    // Empty when there is no audit step, so the guard adds nothing.
    return m_desc.audit ? QStringLiteral(" and %1 is null").arg(m_desc.audit->when) : QString();
}

bool TWorkflow::ask(const QString &question) const
{
    // True only when Ok is chosen; Ok is the default button.
    return Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), question,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

TRecord TWorkflow::NewRecord() const
{
    CanCreate();
    TRecord r(m_desc.table);
    // Id 0 marks the record as new; Save treats any id below 1 as new.
    r.SetId(0);
    if (!m_desc.makerColumn.isEmpty())
        r.SetValue(m_desc.makerColumn, TBizOperator::LoginName());
    if (!m_desc.makeTimeColumn.isEmpty())
        r.SetValue(m_desc.makeTimeColumn, TBizOperator::ServerTime(m_db));
    for (const QString &c : m_desc.StampColumns())
        r.SetValue(c, QVariant());
    return r;
}

TRecord TWorkflow::Read(int id) const
{
    const TTableDesc &t = *m_desc.table;
    if (!m_desc.from.isEmpty()) {
        // The id is qualified with the alias or the table name, so it is not ambiguous in the
        // joined source.
        const QString key = (t.Alias().isEmpty() ? t.Table() : t.Alias()) + QLatin1Char('.') + t.IdColumn();
        return TRecord::Read(t,
                             QStringLiteral("select %1 from %2 where %3=:Id").arg(t.SelectList(), m_desc.from, key),
                             {DBParam(QStringLiteral("Id"), id)}, m_db);
    }
    // Read from the table alone, only stored fields are selected, since joined columns do not
    // exist there.
    QStringList columns;
    for (const TFieldDesc &f : t.Fields())
        if (f.Stored())
            columns << f.column;
    return TRecord::Read(t,
                         QStringLiteral("select %1 from %2 where %3=:Id")
                             .arg(columns.join(QLatin1Char(',')), t.Table(), t.IdColumn()),
                         {DBParam(QStringLiteral("Id"), id)}, m_db);
}

bool TWorkflow::makerRule() const
{
    return !m_desc.makerColumn.isEmpty() &&
           (m_desc.kind == TRecordKind::Bill || m_desc.recorderRules);
}

QString TWorkflow::storedGuard(bool deleting, TDBParameters *params) const
{
    // A plain Record has no audit guard; AuditedRecord and Bill are written only while unaudited.
    QString guard = m_desc.kind == TRecordKind::Record ? QString() : unauditedGuard();
    if (makerRule()) {
        guard += QStringLiteral(" and %1=:pd_me").arg(m_desc.makerColumn);
        *params << DBParam(QStringLiteral("pd_me"), TBizOperator::LoginName());
    }
    // The date window applies only to changes, under recorder rules, for an operator without
    // notTodayRight. The range is half-open, from today 00:00 up to but not including tomorrow
    // 00:00.
    if (!deleting && m_desc.recorderRules && !TBizOperator::Allowed(m_desc.notTodayRight)) {
        const QDate today = TBizOperator::ServerTime(m_db).date();
        guard +=
            QStringLiteral(" and %1>=:pd_today and %1<:pd_tomorrow").arg(m_desc.makeTimeColumn);
        *params << DBParam(QStringLiteral("pd_today"), QDateTime(today, QTime(0, 0)))
                << DBParam(QStringLiteral("pd_tomorrow"), QDateTime(today.addDays(1), QTime(0, 0)));
    }
    return guard;
}

QString TWorkflow::storedRefusal(int id, bool deleting) const
{
    const TTableDesc &t = *m_desc.table;
    QStringList columns{t.IdColumn()};
    if (!m_desc.makerColumn.isEmpty())
        columns << m_desc.makerColumn;
    if (!m_desc.makeTimeColumn.isEmpty())
        columns << m_desc.makeTimeColumn;
    if (m_desc.audit)
        columns << m_desc.audit->when;
    // Only the columns the rules need are read; none of them come from the caller's copy.
    const TRecord stored =
        TRecord::Read(t,
                      QStringLiteral("select %1 from %2 where %3=:Id")
                          .arg(columns.join(QLatin1Char(',')), t.Table(), t.IdColumn()),
                      {DBParam(QStringLiteral("Id"), id)}, m_db);
    // A read that finds no row returns a record with no columns, which means the row was deleted.
    if (stored.Columns().isEmpty())
        return VanishedRecord();
    // With no maker column, every operator counts as the maker.
    const bool mine = m_desc.makerColumn.isEmpty() || byRecorder(stored);
    if (m_desc.recorderRules) {
        if (!mine)
            return deleting ? NotRecorderDelete() : NotRecorderChange();
        // A whole calendar date: the same day of another month is not today.
        const QDate made = stored.Value(m_desc.makeTimeColumn).toDateTime().date();
        if (!deleting && made != TBizOperator::ServerTime(m_db).date() &&
            !TBizOperator::Allowed(m_desc.notTodayRight))
            return NotTodayChange();
    }
    // For a bill that is being deleted, the audited message comes before the maker message.
    if (m_desc.kind == TRecordKind::Bill) {
        if (deleting && audited(stored))
            return AuditedDelete();
        if (!mine)
            return deleting ? NotMakerDelete() : NotMakerChange();
    }
    // Reached by an AuditedRecord, or by a bill made by this operator that is being changed.
    if (m_desc.kind != TRecordKind::Record && audited(stored))
        return deleting ? AuditedDelete() : AuditedChange();
    return {};
}

QString TWorkflow::freeNumber() const
{
    const TTableDesc &t = *m_desc.table;
    const QString column = QStringLiteral("Code");
    // Whoever numbers a record of this table after this point waits for this save to end, so
    // the number found free here is still free when it is stored (the unique index backs it).
    m_db.LockIds(t.Table());
    const QString base = m_desc.codePrefix +
                         TBizOperator::ServerTime(m_db).toString(QStringLiteral("yyyyMMddHHmmss"));
    const int size = t.Field(column).size;
    // Ends only by returning a free code or by throwing. Example: an 18-character base in a column
    // of size 20 allows "-2" to "-9" (20 characters), but "-10" makes 21 and throws.
    for (int n = 1;; ++n) {
        const QString code = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        if (size > 0 && code.size() > size)
            throw EUserError(
                QStringLiteral("\r\n同一秒内保存的%1太多, 没有空余的编号, 请稍后再保存\t")
                    .arg(m_desc.name));
        if (m_db.Scalar(
                    QStringLiteral("select count(*) from %1 where %2=:Code").arg(t.Table(), column),
                    {DBParam(QStringLiteral("Code"), code)})
                .toInt() == 0)
            return code;
    }
}

bool TWorkflow::Save(TRecord &record, QList<TRecord> *lines) const
{
    const bool isNew = record.Id() < 1;
    // Bills and updates need the save right; a new record of any other kind needs the create
    // right.
    if (m_desc.kind == TRecordKind::Bill || !isNew)
        TBizOperator::Require(m_desc.saveRight);
    else
        CanCreate();
    // Who may change the record is decided by the stored row, never by the caller's copy: here
    // for the message, and again in the statement.
    if (!isNew) {
        if (const QString refusal = storedRefusal(record.Id(), false); !refusal.isEmpty()) {
            ShowInfo(refusal);
            return false;
        }
    }

    // The toggles own their stamps: a save never writes them (a closed but unaudited record
    // keeps its close stamp). The maker and the make time are written once, by the insert.
    TRecord written = record;
    // The stamps are removed from the copy that is written, so the caller's values never overwrite
    // them.
    for (const QString &c : m_desc.StampColumns())
        written.Remove(c);
    if (!isNew) {
        if (!m_desc.makerColumn.isEmpty())
            written.Remove(m_desc.makerColumn);
        if (!m_desc.makeTimeColumn.isEmpty())
            written.Remove(m_desc.makeTimeColumn);
    }
    TTransaction tr(m_db);
    TTableWriter writer(*m_desc.table, m_db);
    if (isNew) {
        // A number is given only when the descriptor has a prefix and the record has no Code yet.
        if (!m_desc.codePrefix.isEmpty() && written.AsString(QStringLiteral("Code")).isEmpty())
            written.SetValue(QStringLiteral("Code"), freeNumber());
        writer.Insert(written);
    } else {
        TDBParameters guardParams;
        const QString guard = storedGuard(false, &guardParams);
        // Update returns false when the guard matched no row. The refusal is then read again, and
        // if the row now passes, the audited message is shown.
        if (!writer.Update(written, guard, guardParams)) {
            // Changed by another workstation since the message's check.
            tr.rollback();
            const QString refusal = storedRefusal(record.Id(), false);
            ShowInfo(refusal.isEmpty() ? AuditedChange() : refusal);
            return false;
        }
    }
    QList<TRecord> savedLines;
    if (lines && m_desc.lines) {
        // The lines are copied, so the caller's list gets the new line ids only after the commit.
        savedLines = *lines;
        THeaderLinesStore(*m_desc.lines, m_db).SaveLines(written.Id(), savedLines);
    }
    // Runs inside the transaction and may change the written record before it is copied back.
    if (m_desc.onSave)
        m_desc.onSave(m_db, written);
    tr.commit();
    // Only the columns that were written are copied back, so the new id and Code arrive while the
    // caller's stamps and maker stay as they were.
    for (const QString &c : written.Columns())
        record.SetValue(c, written.Value(c));
    if (lines && m_desc.lines)
        *lines = savedLines;
    return true;
}

bool TWorkflow::Delete(const TRecord &record) const
{
    // The recorder is asked before the right, the others after it.
    QString refusal;
    // Under recorder rules the stored row is checked before the right. Other kinds are checked
    // after it, except plain Records, whose only guard is the delete itself.
    if (m_desc.recorderRules)
        refusal = storedRefusal(record.Id(), true);
    if (refusal.isEmpty()) {
        TBizOperator::Require(m_desc.deleteRight);
        if (!m_desc.recorderRules && m_desc.kind != TRecordKind::Record)
            refusal = storedRefusal(record.Id(), true);
    }
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        return false;
    }
    const QString question = !m_desc.deleteQuestion.isEmpty() ? m_desc.deleteQuestion
                             : m_desc.kind == TRecordKind::Bill
                                 ? QStringLiteral("\r\n确定要删除单据吗?\t")
                                 : QStringLiteral("\r\n确定要删除记录吗?\t");
    if (!ask(question))
        return false;
    TTransaction tr(m_db);
    // The hook runs before the guarded delete, so a delete that fails rolls back what the hook
    // did.
    if (m_desc.onDelete)
        m_desc.onDelete(m_db, record);
    TDBParameters guardParams;
    const QString guard = storedGuard(true, &guardParams);
    const bool deleted =
        m_desc.lines
            ? THeaderLinesStore(*m_desc.lines, m_db).Delete(record.Id(), guard, guardParams)
            : TTableWriter(*m_desc.table, m_db).Delete(record.Id(), guard, guardParams);
    if (!deleted) {
        tr.rollback();
        // A plain Record fails only when the row is gone; other kinds recompute the refusal, and
        // if it is empty they fall back to the audited message.
        refusal = m_desc.kind == TRecordKind::Record ? QString() : storedRefusal(record.Id(), true);
        ShowInfo(!refusal.isEmpty()                   ? refusal
                 : m_desc.kind == TRecordKind::Record ? VanishedRecord()
                                                      : AuditedDelete());
        return false;
    }
    tr.commit();
    return true;
}

bool TWorkflow::Toggle(TWorkflowStep step, TRecord &record) const
{
    const TStampDesc *stamp = m_desc.Stamp(step);
    // A step the descriptor does not configure is treated as an error, not as a refusal.
    if (!stamp)
        throw EError(QStringLiteral("%1没有这一步骤").arg(m_desc.name));
    TBizOperator::Require(stamp->right);
    const QString me = TBizOperator::LoginName();
    const bool taking = record.IsNull(stamp->when);
    // Giving back is first checked against the caller's copy for the message, then again in the
    // statement through who=:Me.
    if (!taking && record.AsString(stamp->who) != me) {
        ShowInfo(stamp->giveBackRefusal);
        return false;
    }
    const TTableDesc &t = *m_desc.table;
    // Giving back writes nulls, so no server time is fetched.
    const QDateTime now = taking ? TBizOperator::ServerTime(m_db) : QDateTime();
    TTransaction tr(m_db);
    // The precondition travels with the statement: a second workstation that took or gave back
    // the step since this record was read makes it change no row.
    const int rows = taking
        ? m_db.ExecSQL(QStringLiteral("update %1 set %2=:Who, %3=:When where %4=:Id and %3 is null%5")
                           .arg(t.Table(), stamp->who, stamp->when, t.IdColumn(), stamp->takePrecondition),
                       {DBParam(QStringLiteral("Who"), me), DBParam(QStringLiteral("When"), now),
                        DBParam(QStringLiteral("Id"), record.Id())})
        : m_db.ExecSQL(QStringLiteral("update %1 set %2=null, %3=null where %4=:Id and %3 is not null "
                                      "and %2=:Me")
                           .arg(t.Table(), stamp->who, stamp->when, t.IdColumn()),
                       {DBParam(QStringLiteral("Me"), me), DBParam(QStringLiteral("Id"), record.Id())});
    // Anything other than one changed row means the stamp changed since the record was read.
    if (rows != 1) {
        tr.rollback();
        ShowInfo(StaleStep(step));
        return false;
    }
    // The module's hook sees the record with the new stamp, but the caller's record changes only
    // after the commit.
    TRecord after = record;
    after.SetValue(stamp->who, taking ? QVariant(me) : QVariant());
    after.SetValue(stamp->when, taking ? QVariant(now) : QVariant());
    if (m_desc.onToggle && !m_desc.onToggle(m_db, after, step, taking)) {
        tr.rollback();
        if (!m_desc.toggleFailure.isEmpty())
            ShowInfo(m_desc.toggleFailure);
        return false;
    }
    tr.commit();
    record = after;
    return true;
}

int TWorkflow::Navigate(int id, int direction) const
{
    const TTableDesc &t = *m_desc.table;
    // Through what the records are read from: records of equipment the operator may not see are
    // stepped over as the lists leave them out. A table read alone is stepped through whole: the
    // register's card steps over every id and its read shows only what the restriction allows.
    const bool joined = !m_desc.from.isEmpty();
    const QString key =
        joined ? (t.Alias().isEmpty() ? t.Table() : t.Alias()) + QLatin1Char('.') + t.IdColumn()
               : t.IdColumn();
    const TRowSource source(joined ? m_desc.from : t.Table(), m_db);
    TWhereBuilder where = joined ? source.Where() : TWhereBuilder(m_db);
    // Example from id 50: prior (1) takes max(key) where key<50, and next (2) takes min(key) where
    // key>50. First (0) and last (3) have no bound; any other direction acts as last.
    if (direction == 1 || direction == 2)
        where.Add(key + (direction == 1 ? QStringLiteral("<:Id") : QStringLiteral(">:Id")),
                  {DBParam(QStringLiteral("Id"), id)});
    const bool smallest = direction == 0 || direction == 2;
    const QVariant v = source.Scalar(
        (smallest ? QStringLiteral("min(%1)") : QStringLiteral("max(%1)")).arg(key), where);
    // A null aggregate means no row qualified, which gives 0.
    return v.isNull() ? 0 : v.toInt();
}
