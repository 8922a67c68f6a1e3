// The workflow steps every module shares: save, delete and the audit / approve / close toggles
// with their rights, owner rules, server-time stamps and where-clause guards.

#include "Installer.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "Workflow.h"

#include <QtTest>

// The wf table here is created per test in init(), and TWorkflow reads and writes it only through
// the columns named in bills() and billDesc().
PD_DB_TEST

Q_DECLARE_METATYPE(TWorkflowStep)

namespace {
// Function-local static, so the one table description outlives every TWorkflowDesc; billDesc keeps
// only its address in d.table, so it must not be built as a temporary.
const TTableDesc &bills()
{
    // Field names must match the columns of the create table in init(); Id is the key that
    // TRecord::Id() and stored() use.
    static const TTableDesc desc(QStringLiteral("wf"), QString(),
                                 {Fld(QStringLiteral("Id"), QString(), TFieldType::Integer),
                                  Fld(QStringLiteral("Name"), QStringLiteral("名称"), TFieldType::String, 20),
                                  Fld(QStringLiteral("Billman"), QStringLiteral("制单人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("BillTime"), QStringLiteral("制单时间"), TFieldType::DateTime),
                                  Fld(QStringLiteral("Checkman"), QStringLiteral("审核人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("CheckTime"), QStringLiteral("审核时间"), TFieldType::DateTime),
                                  Fld(QStringLiteral("Approveman"), QStringLiteral("批准人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("ApproveTime"), QStringLiteral("批准时间"), TFieldType::DateTime),
                                  Fld(QStringLiteral("Closeman"), QStringLiteral("关闭人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("CloseTime"), QStringLiteral("关闭时间"), TFieldType::DateTime)});
    return desc;
}

// Rights: 10 save, 11 delete, 12 audit, 13 approve, 14 close.
TWorkflowDesc billDesc(TRecordKind kind)
{
    // Every test builds its own copy, so a test may change fields such as onToggle without
    // touching the others.
    TWorkflowDesc d;
    d.name = QStringLiteral("测试单据");
    d.table = &bills();
    d.kind = kind;
    d.makerColumn = QStringLiteral("Billman");
    d.makeTimeColumn = QStringLiteral("BillTime");
    d.saveRight = 10;
    d.deleteRight = 11;
    // Each stamp names its operator column, its time column, its right number and the text shown
    // when someone other than the stamped operator tries to undo it; toggles_data repeats these
    // texts and must stay in step.
    d.audit = TStampDesc{QStringLiteral("Checkman"), QStringLiteral("CheckTime"), 12,
                         QStringLiteral("\r\n您不是审核人不能进行反审核\t"), QString()};
    // The approve stamp's last field starts with a space and "and" so it can follow the other
    // conditions of the guarded update; with it, approving a row whose CheckTime is null matches
    // no row, as approveNeedsTheAuditInTheStatement checks.
    d.approve = TStampDesc{QStringLiteral("Approveman"), QStringLiteral("ApproveTime"), 13,
                           QStringLiteral("\r\n您不是批准人不能进行反批准\t"),
                           QStringLiteral(" and CheckTime is not null")};
    d.close = TStampDesc{QStringLiteral("Closeman"), QStringLiteral("CloseTime"), 14,
                         QStringLiteral("\r\n您不是关闭人不能进行反关闭\t"), QString()};
    return d;
}

// Rights are given as a comma-delimited list with a comma at both ends; this one holds all five
// rights of billDesc, while missingRightEndsSilentlyAfterTheMessage passes ",10,11," to drop 12 to
// 14.
const QString AllRights = QStringLiteral(",10,11,12,13,14,");
} // namespace

class TestWorkflow : public QObject
{
    Q_OBJECT
private:
    // Created in init and reset in cleanup, so each test starts on a fresh database with an empty
    // wf table; newRecordIsStampedAndSaved expects its first id to be 1.
    std::unique_ptr<TTestDatabase> m_db;
    // Goes through the process-wide TDatabase::Instance(), not through m_db.
    TDatabase &db() { return TDatabase::Instance(); }
    // Reads the column straight from the table, so checks see what was written and not what a
    // TRecord holds; with no matching row it returns a null QVariant, which deleteAsksFirst relies
    // on.
    QVariant stored(int id, const QString &column)
    {
        return db().Scalar(QStringLiteral("select %1 from wf where Id=:Id").arg(column), {DBParam(QStringLiteral("Id"), id)});
    }
    // Saves as the given maker with every right, so the stored Billman is that maker; the guard
    // ends on return and the caller's own operator applies afterwards. A refused save yields 0.
    int newBill(const TWorkflow &wf, const QString &maker)
    {
        TOperatorGuard op(maker, AllRights);
        TRecord r = wf.NewRecord();
        r.SetValue(QStringLiteral("Name"), QStringLiteral("轴承"));
        if (!wf.Save(r))
            return 0;
        return r.Id();
    }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void newRecordIsStampedAndSaved();
    void toggles_data();
    void toggles();
    void approveNeedsTheAuditInTheStatement();
    void takenRecordCannotBeChangedOrDeleted();
    void onlyTheMakerChangesOrDeletesABill();
    void makerRuleReadsTheStoredRowNotTheRecord();
    void missingRightEndsSilentlyAfterTheMessage();
    void moduleStatementRefusingRollsTheStepBack();
    void deleteAsksFirst();
    void navigateByIds();
};

void TestWorkflow::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(false);
    Installer::Ensure(db()); // the id marks new ids are taken from
    // timestamp(0) keeps whole seconds only, which is why tests check that stamp times have msec()
    // of 0.
    db().Execute(QStringLiteral(
        "create table wf (Id integer primary key, Name varchar(20), Billman varchar(50), BillTime timestamp(0), "
        "Checkman varchar(50), CheckTime timestamp(0), Approveman varchar(50), ApproveTime timestamp(0), "
        "Closeman varchar(50), CloseTime timestamp(0))"));
}

void TestWorkflow::newRecordIsStampedAndSaved()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    // One second is taken off because the stamp is cut to whole seconds: with a server time of
    // x.700 the stamp is x.000, which is earlier than "now" but not earlier than before.
    const QDateTime before = db().ServerNow().addSecs(-1);
    TRecord r = wf.NewRecord();
    // Id 0 marks a record not yet saved; the first Save inserts it and gives it id 1, and the
    // second Save below updates the same row instead of inserting.
    QCOMPARE(r.Id(), 0);
    QCOMPARE(r.AsString(QStringLiteral("Billman")), QStringLiteral("clerk"));
    QVERIFY(r.AsDateTime(QStringLiteral("BillTime")) >= before);
    QCOMPARE(r.AsDateTime(QStringLiteral("BillTime")).time().msec(), 0);
    QVERIFY(r.Has(QStringLiteral("CheckTime")) && r.IsNull(QStringLiteral("CheckTime")));
    r.SetValue(QStringLiteral("Name"), QStringLiteral("轴承"));
    QVERIFY(wf.Save(r));
    QCOMPARE(r.Id(), 1);
    const TRecord back = wf.Read(1);
    QCOMPARE(back.AsString(QStringLiteral("Name")), QStringLiteral("轴承"));
    // The time read back equals the in-memory stamp exactly only because the stamp already has no
    // milliseconds.
    QCOMPARE(back.AsDateTime(QStringLiteral("BillTime")), r.AsDateTime(QStringLiteral("BillTime")));
    r.SetValue(QStringLiteral("Name"), QStringLiteral("齿轮"));
    QVERIFY(wf.Save(r));
    QCOMPARE(stored(1, QStringLiteral("Name")).toString(), QStringLiteral("齿轮"));
}

// Each row runs the same take, stale take, foreign give-back and owner give-back sequence on one
// step; refusal must equal the text in billDesc.
void TestWorkflow::toggles_data()
{
    QTest::addColumn<TWorkflowStep>("step");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("audit") << TWorkflowStep::Audit << "Checkman" << "\r\n您不是审核人不能进行反审核\t";
    QTest::newRow("approve") << TWorkflowStep::Approve << "Approveman" << "\r\n您不是批准人不能进行反批准\t";
    QTest::newRow("close") << TWorkflowStep::Close << "Closeman" << "\r\n您不是关闭人不能进行反关闭\t";
}

void TestWorkflow::toggles()
{
    QFETCH(TWorkflowStep, step);
    QFETCH(QString, who);
    QFETCH(QString, refusal);
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const QString when = desc.Stamp(step)->when;
    const int id = newBill(wf, QStringLiteral("clerk"));
    // The approve guard needs CheckTime to be set, so the audit is written straight into the
    // table; CheckTime=BillTime supplies a non-null time.
    if (step == TWorkflowStep::Approve) // approving needs the audit
        db().ExecSQL(QStringLiteral("update wf set Checkman='boss', CheckTime=BillTime"));
    TScriptedPromptsGuard prompts;

    // Two workstations read the same untaken record.
    TRecord mine = wf.Read(id), theirs = wf.Read(id);
    {
        TOperatorGuard op(QStringLiteral("wang"), AllRights);
        // The first take stamps the operator and server time onto both the record and the row, and
        // shows no prompt.
        QVERIFY(wf.Toggle(step, mine));
    }
    QCOMPARE(mine.AsString(who), QStringLiteral("wang"));
    QCOMPARE(stored(id, who).toString(), QStringLiteral("wang"));
    QCOMPARE(stored(id, when).toDateTime(), mine.AsDateTime(when));
    QCOMPARE(mine.AsDateTime(when).time().msec(), 0);
    QVERIFY(prompts->shown.isEmpty());

    // The second take is stale: it changes nothing and says so.
    {
        TOperatorGuard op(QStringLiteral("li"), AllRights);
        // theirs still shows the step as untaken, but the row is already taken, so the guarded
        // update changes nothing, Toggle returns false and the stale text is shown; theirs keeps
        // its null time.
        QVERIFY(!wf.Toggle(step, theirs));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::StaleStep(step)));
        QVERIFY(theirs.IsNull(when));
        // Another operator may not give it back.
        theirs = wf.Read(id);
        // After rereading, li sees wang's stamp and tries to undo it; only the stamped operator
        // may, so the step's refusal text is shown.
        QVERIFY(!wf.Toggle(step, theirs));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(refusal));
    }
    QCOMPARE(stored(id, who).toString(), QStringLiteral("wang"));

    // The owner gives it back; a stale give-back then changes nothing.
    TRecord again = mine;
    {
        TOperatorGuard op(QStringLiteral("wang"), AllRights);
        // The owner's give-back clears both the operator and the time, in the record and in the
        // row.
        QVERIFY(wf.Toggle(step, mine));
        QVERIFY(mine.IsNull(when) && mine.IsNull(who));
        QVERIFY(stored(id, when).isNull());
        // again still shows the step as taken, so undoing it after the give-back is stale and
        // changes nothing.
        QVERIFY(!wf.Toggle(step, again));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::StaleStep(step)));
    }
    QVERIFY(stored(id, who).isNull());
}

void TestWorkflow::approveNeedsTheAuditInTheStatement()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("boss"), AllRights);
    TRecord r = wf.Read(id);
    // boss has every right, yet the approve fragment makes the update match nothing while
    // CheckTime is null, so ApproveTime stays null.
    QVERIFY(!wf.Toggle(TWorkflowStep::Approve, r));
    QVERIFY(stored(id, QStringLiteral("ApproveTime")).isNull());
    // r now carries the audit stamp from this call, so the approve that follows is not stale and
    // goes through.
    QVERIFY(wf.Toggle(TWorkflowStep::Audit, r));
    QVERIFY(wf.Toggle(TWorkflowStep::Approve, r));
    QCOMPARE(stored(id, QStringLiteral("Approveman")).toString(), QStringLiteral("boss"));
}

void TestWorkflow::takenRecordCannotBeChangedOrDeleted()
{
    // The same refusals must hold for bills and for audited records.
    for (TRecordKind kind : {TRecordKind::Bill, TRecordKind::AuditedRecord}) {
        const TWorkflowDesc desc = billDesc(kind);
        TWorkflow wf(desc);
        // The table is emptied so each pass works on one bill only.
        db().Execute(QStringLiteral("delete from wf"));
        const int id = newBill(wf, QStringLiteral("clerk"));
        TScriptedPromptsGuard prompts;
        TOperatorGuard op(QStringLiteral("clerk"), AllRights);
        // Read before another workstation audits it: the guard in the statement refuses.
        TRecord stale = wf.Read(id);
        // Another workstation audits the row after stale was read, so the refusals below come from
        // the guard in the statement.
        db().ExecSQL(QStringLiteral("update wf set Checkman='boss', CheckTime=BillTime"));
        stale.SetValue(QStringLiteral("Name"), QStringLiteral("改过"));
        QVERIFY(!wf.Save(stale));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::AuditedChange()));
        // Delete asks for confirmation first; answering Ok lets it reach the statement, which then
        // refuses.
        prompts->answer(QMessageBox::Ok);
        QVERIFY(!wf.Delete(stale));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::AuditedDelete()));
        // Read after the audit: refused before anything is asked or written.
        TRecord audited = wf.Read(id);
        const int shown = prompts->shown.size();
        QVERIFY(!wf.Save(audited));
        QVERIFY(!wf.Delete(audited));
        // A record read after the audit is refused at once: exactly one message each for save and
        // delete, and no confirmation question.
        QCOMPARE(prompts->shown.size(), shown + 2);
        QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("轴承"));
        // Refused steps must not leave a transaction open.
        QVERIFY(!db().InTransaction());
    }
}

void TestWorkflow::onlyTheMakerChangesOrDeletesABill()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    TScriptedPromptsGuard prompts;
    // other holds every right, so only the maker rule can refuse.
    TOperatorGuard op(QStringLiteral("other"), AllRights);
    TRecord r = wf.Read(id);
    r.SetValue(QStringLiteral("Name"), QStringLiteral("改过"));
    QVERIFY(!wf.Save(r));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::NotMakerChange()));
    QVERIFY(!wf.Delete(r));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::NotMakerDelete()));
    QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("轴承"));
    // A simple record has no maker rule.
    const TWorkflowDesc plain = billDesc(TRecordKind::AuditedRecord);
    // The audited-record kind has no maker rule, so the same record with its changed Name saves
    // for "other".
    QVERIFY(TWorkflow(plain).Save(r));
    QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("改过"));
}

void TestWorkflow::makerRuleReadsTheStoredRowNotTheRecord()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    // The stored BillTime is kept to show below that a save never writes the record's own maker
    // time.
    const QVariant made = stored(id, QStringLiteral("BillTime"));
    TScriptedPromptsGuard prompts;
    {
        // Another operator with every right passes a record naming himself the maker.
        TOperatorGuard op(QStringLiteral("other"), AllRights);
        TRecord forged = wf.Read(id);
        // Naming himself the maker in memory does not help: the rule compares the operator with
        // the stored row.
        forged.SetValue(QStringLiteral("Billman"), QStringLiteral("other"));
        forged.SetValue(QStringLiteral("Name"), QStringLiteral("改过"));
        QVERIFY(!wf.Save(forged));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::NotMakerChange()));
        QVERIFY(!wf.Delete(forged));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::NotMakerDelete()));
        QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("轴承"));
        QCOMPARE(stored(id, QStringLiteral("Billman")).toString(), QStringLiteral("clerk"));
    }
    {
        // The maker's own change does not hand the bill to the name or time in his record.
        TOperatorGuard op(QStringLiteral("clerk"), AllRights);
        TRecord r = wf.Read(id);
        r.SetValue(QStringLiteral("Billman"), QStringLiteral("other"));
        r.SetValue(QStringLiteral("BillTime"), QDateTime(QDate(2001, 1, 1), QTime(8, 0)));
        r.SetValue(QStringLiteral("Name"), QStringLiteral("齿轮"));
        // The maker's save writes Name but leaves the stored Billman and BillTime as they were.
        QVERIFY(wf.Save(r));
        QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("齿轮"));
        QCOMPARE(stored(id, QStringLiteral("Billman")).toString(), QStringLiteral("clerk"));
        QCOMPARE(stored(id, QStringLiteral("BillTime")), made);

        // Stored under another maker since it was read: the statement itself refuses.
        db().ExecSQL(QStringLiteral("update wf set Billman='other' where Id=:Id"),
                     {DBParam(QStringLiteral("Id"), id)});
        // The record claims clerk, but the row now says other, so the guarded update finds no row.
        r.SetValue(QStringLiteral("Billman"), QStringLiteral("clerk"));
        QVERIFY(!wf.Save(r));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::NotMakerChange()));
        QVERIFY(!wf.Delete(r));
        QCOMPARE(stored(id, QStringLiteral("Name")).toString(), QStringLiteral("齿轮"));
    }
    // A record without a maker rule keeps its maker too.
    const TWorkflowDesc plain = billDesc(TRecordKind::AuditedRecord);
    // Without a maker rule clerk may save although the row says other, and Billman is still not
    // written.
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TRecord r = TWorkflow(plain).Read(id);
    r.SetValue(QStringLiteral("Billman"), QStringLiteral("clerk"));
    QVERIFY(TWorkflow(plain).Save(r));
    QCOMPARE(stored(id, QStringLiteral("Billman")).toString(), QStringLiteral("other"));
}

void TestWorkflow::missingRightEndsSilentlyAfterTheMessage()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",10,11,"));
    TRecord r = wf.Read(id);
    // A missing right shows DeniedText for that right and then throws TAbort instead of returning
    // false; nothing is stamped.
    QVERIFY_THROWS_EXCEPTION(TAbort, wf.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(prompts->lastText(), DeniedText(12));
    QVERIFY(stored(id, QStringLiteral("CheckTime")).isNull());
}

void TestWorkflow::moduleStatementRefusingRollsTheStepBack()
{
    TWorkflowDesc desc = billDesc(TRecordKind::AuditedRecord);
    bool allow = false;
    QList<bool> seen;
    QList<int> stampsSeen;
    // The hook runs after the stamp is written in the same transaction; returning false rolls the
    // whole step back and shows toggleFailure.
    desc.onToggle = [&](TDatabase &d, const TRecord &r, TWorkflowStep, bool taking) {
        seen << taking;
        // The module's own statement sees the stamp of the same transaction.
        stampsSeen << d.Scalar(QStringLiteral("select count(*) from wf where CheckTime is not null")).toInt();
        return allow && r.Id() > 0;
    };
    desc.toggleFailure = QStringLiteral("\r\n审核失败,无法更新,台账信息与调拨记录不同步\t");
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TRecord r = wf.Read(id);
    QVERIFY(!wf.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(desc.toggleFailure));
    QVERIFY(r.IsNull(QStringLiteral("CheckTime")));
    QVERIFY(stored(id, QStringLiteral("CheckTime")).isNull());
    allow = true;
    QVERIFY(wf.Toggle(TWorkflowStep::Audit, r));
    QVERIFY(wf.Toggle(TWorkflowStep::Audit, r));
    // Calls: refused take, allowed take, then give-back. stampsSeen is {1,1,0} because the hook
    // sees its own transaction's stamp even on the take it refuses, which is then rolled back.
    QCOMPARE(seen, (QList<bool>{true, true, false}));
    QCOMPARE(stampsSeen, (QList<int>{1, 1, 0}));
}

void TestWorkflow::deleteAsksFirst()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Bill);
    TWorkflow wf(desc);
    const int id = newBill(wf, QStringLiteral("clerk"));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    const TRecord r = wf.Read(id);
    // Cancel at the confirmation leaves the row in place; Ok deletes it, and stored() then reads
    // null.
    prompts->answer(QMessageBox::Cancel);
    QVERIFY(!wf.Delete(r));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除单据吗?\t"));
    QCOMPARE(stored(id, QStringLiteral("Id")).toInt(), id);
    prompts->answer(QMessageBox::Ok);
    QVERIFY(wf.Delete(r));
    QVERIFY(stored(id, QStringLiteral("Id")).isNull());
}

void TestWorkflow::navigateByIds()
{
    const TWorkflowDesc desc = billDesc(TRecordKind::Record);
    TWorkflow wf(desc);
    // An empty table yields 0.
    QCOMPARE(wf.Navigate(0, 0), 0);
    for (int id : {3, 7, 9})
        db().ExecSQL(QStringLiteral("insert into wf (Id) values (:Id)"), {DBParam(QStringLiteral("Id"), id)});
    // With ids 3, 7 and 9, codes 0 and 1 both land on 3 from 7 and codes 2 and 3 both land on 9,
    // so this data cannot tell each pair apart; from the last id, code 2 finds nothing and yields
    // 0.
    QCOMPARE(wf.Navigate(7, 0), 3);
    QCOMPARE(wf.Navigate(7, 1), 3);
    QCOMPARE(wf.Navigate(7, 2), 9);
    QCOMPARE(wf.Navigate(7, 3), 9);
    QCOMPARE(wf.Navigate(9, 2), 0);
}

QTEST_MAIN(TestWorkflow)
#include "tst_workflow.moc"
