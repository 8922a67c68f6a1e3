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
    const std::optional<TStampDesc> &s = step == TWorkflowStep::Audit     ? audit
                                         : step == TWorkflowStep::Approve ? approve
                                                                          : close;
    return s ? &*s : nullptr;
}

QStringList TWorkflowDesc::StampColumns() const
{
    QStringList columns;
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
    return m_desc.audit && !record.IsNull(m_desc.audit->when);
}

bool TWorkflow::byRecorder(const TRecord &record) const
{
    return record.AsString(m_desc.makerColumn) == TBizOperator::LoginName();
}

void TWorkflow::CanCreate() const
{
    TBizOperator::Require(m_desc.createRight > 0 ? m_desc.createRight : m_desc.saveRight);
}

QString TWorkflow::unauditedGuard() const
{
    return m_desc.audit ? QStringLiteral(" and %1 is null").arg(m_desc.audit->when) : QString();
}

bool TWorkflow::ask(const QString &question) const
{
    return Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), question,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

TRecord TWorkflow::NewRecord() const
{
    CanCreate();
    TRecord r(m_desc.table);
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
        const QString key = (t.Alias().isEmpty() ? t.Table() : t.Alias()) + QLatin1Char('.') + t.IdColumn();
        return TRecord::Read(t,
                             QStringLiteral("select %1 from %2 where %3=:Id").arg(t.SelectList(), m_desc.from, key),
                             {DBParam(QStringLiteral("Id"), id)}, m_db);
    }
    QStringList columns;
    for (const TFieldDesc &f : t.Fields())
        if (f.Stored())
            columns << f.column;
    return TRecord::Read(t,
                         QStringLiteral("select %1 from %2 where %3=:Id")
                             .arg(columns.join(QLatin1Char(',')), t.Table(), t.IdColumn()),
                         {DBParam(QStringLiteral("Id"), id)}, m_db);
}

bool TWorkflow::Save(TRecord &record, QList<TRecord> *lines) const
{
    const bool isNew = record.Id() < 1;
    if (m_desc.kind == TRecordKind::Bill) {
        TBizOperator::Require(m_desc.saveRight);
        if (!isNew && !m_desc.makerColumn.isEmpty()
            && record.AsString(m_desc.makerColumn) != TBizOperator::LoginName()) {
            ShowInfo(NotMakerChange());
            return false;
        }
    } else if (isNew) {
        CanCreate();
    } else {
        TBizOperator::Require(m_desc.saveRight);
    }
    if (!isNew && m_desc.recorderRules) {
        if (!byRecorder(record)) {
            ShowInfo(NotRecorderChange());
            return false;
        }
        // A whole calendar date: the same day of another month is not today.
        const QDate made = record.Value(m_desc.makeTimeColumn).toDateTime().date();
        if (made != TBizOperator::ServerTime(m_db).date() && !TBizOperator::Allowed(m_desc.notTodayRight)) {
            ShowInfo(NotTodayChange());
            return false;
        }
    }
    if (m_desc.kind != TRecordKind::Record && audited(record)) {
        ShowInfo(AuditedChange());
        return false;
    }

    // The toggles own their stamps: a save never writes them (a closed but unaudited record
    // keeps its close stamp).
    TRecord written = record;
    for (const QString &c : m_desc.StampColumns())
        written.Remove(c);
    if (isNew && !m_desc.codePrefix.isEmpty() && written.AsString(QStringLiteral("Code")).isEmpty())
        written.SetValue(QStringLiteral("Code"),
                         m_desc.codePrefix + TBizOperator::ServerTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    TTransaction tr(m_db);
    TTableWriter writer(*m_desc.table, m_db);
    if (isNew) {
        writer.Insert(written);
    } else if (!writer.Update(written, m_desc.kind == TRecordKind::Record ? QString() : unauditedGuard())) {
        // Audited (or deleted) by another workstation since it was read.
        const bool exists = m_db.Scalar(QStringLiteral("select count(*) from %1 where %2=:Id")
                                            .arg(m_desc.table->Table(), m_desc.table->IdColumn()),
                                        {DBParam(QStringLiteral("Id"), record.Id())})
                                .toInt()
                            > 0;
        ShowInfo(exists ? AuditedChange() : VanishedRecord());
        return false;
    }
    QList<TRecord> savedLines;
    if (lines && m_desc.lines) {
        savedLines = *lines;
        THeaderLinesStore(*m_desc.lines, m_db).SaveLines(written.Id(), savedLines);
    }
    if (m_desc.onSave)
        m_desc.onSave(m_db, written);
    tr.commit();
    for (const QString &c : written.Columns())
        record.SetValue(c, written.Value(c));
    if (lines && m_desc.lines)
        *lines = savedLines;
    return true;
}

bool TWorkflow::Delete(const TRecord &record) const
{
    if (m_desc.recorderRules && !byRecorder(record)) {
        ShowInfo(NotRecorderDelete());
        return false;
    }
    TBizOperator::Require(m_desc.deleteRight);
    if (m_desc.kind == TRecordKind::Bill) {
        if (audited(record)) {
            ShowInfo(AuditedDelete());
            return false;
        }
        if (!m_desc.makerColumn.isEmpty()
            && record.AsString(m_desc.makerColumn) != TBizOperator::LoginName()) {
            ShowInfo(NotMakerDelete());
            return false;
        }
    } else if (m_desc.kind == TRecordKind::AuditedRecord && audited(record)) {
        ShowInfo(AuditedDelete());
        return false;
    }
    const QString question = !m_desc.deleteQuestion.isEmpty() ? m_desc.deleteQuestion
                             : m_desc.kind == TRecordKind::Bill
                                 ? QStringLiteral("\r\n确定要删除单据吗?\t")
                                 : QStringLiteral("\r\n确定要删除记录吗?\t");
    if (!ask(question))
        return false;
    TTransaction tr(m_db);
    if (m_desc.onDelete)
        m_desc.onDelete(m_db, record);
    const QString guard = m_desc.kind == TRecordKind::Record ? QString() : unauditedGuard();
    const bool deleted = m_desc.lines ? THeaderLinesStore(*m_desc.lines, m_db).Delete(record.Id(), guard)
                                      : TTableWriter(*m_desc.table, m_db).Delete(record.Id(), guard);
    if (!deleted) {
        tr.rollback();
        ShowInfo(m_desc.kind == TRecordKind::Record ? VanishedRecord() : AuditedDelete());
        return false;
    }
    tr.commit();
    return true;
}

bool TWorkflow::Toggle(TWorkflowStep step, TRecord &record) const
{
    const TStampDesc *stamp = m_desc.Stamp(step);
    if (!stamp)
        throw EError(QStringLiteral("%1没有这一步骤").arg(m_desc.name));
    TBizOperator::Require(stamp->right);
    const QString me = TBizOperator::LoginName();
    const bool taking = record.IsNull(stamp->when);
    if (!taking && record.AsString(stamp->who) != me) {
        ShowInfo(stamp->giveBackRefusal);
        return false;
    }
    const TTableDesc &t = *m_desc.table;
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
    if (rows != 1) {
        tr.rollback();
        ShowInfo(StaleStep(step));
        return false;
    }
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
    if (direction == 1 || direction == 2)
        where.Add(key + (direction == 1 ? QStringLiteral("<:Id") : QStringLiteral(">:Id")),
                  {DBParam(QStringLiteral("Id"), id)});
    const bool smallest = direction == 0 || direction == 2;
    const QVariant v = source.Scalar(
        (smallest ? QStringLiteral("min(%1)") : QStringLiteral("max(%1)")).arg(key), where);
    return v.isNull() ? 0 : v.toInt();
}
