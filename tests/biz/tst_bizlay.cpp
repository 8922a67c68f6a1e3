// The business layer's modules as data: a module's descriptor carries its rights and columns,
// the verification's recorder rules, and two workstations toggling the same record.

#include "Bizlay.h"
#include "Database.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>

// Tests the business layer against a test database: Bizlay::Describe turns a module name into a
// TWorkflowDesc, and a TWorkflow built on such a descriptor reads, saves, deletes and toggles
// steps on the single checkups row. Each test gets a fresh TTestDatabase in init and drops it in
// cleanup. Rows are inserted with plain SQL through the TDatabase instance, the operator is set
// with TOperatorGuard or SetTestOperator, and TScriptedPromptsGuard keeps the last prompt text so
// that refusals can be compared. The last test opens a second TDatabase on the same connection
// string to act as another workstation.
PD_DB_TEST

namespace {
// The special-equipment verification, as much of it as the rules read.
const TTableDesc &checkups()
{
    // A function-local static is built on the first call and shared by every descriptor from
    // checkupDesc, so the table pointer stored in d.table stays valid for the whole run.
    static const TTableDesc desc(QStringLiteral("checkups"), QString(),
                                 {Fld(QStringLiteral("Id"), QString(), TFieldType::Integer),
                                  Fld(QStringLiteral("AssetId"), QString(), TFieldType::Integer),
                                  Fld(QStringLiteral("ChkResult"), QStringLiteral("检验结论"), TFieldType::String, 50),
                                  Fld(QStringLiteral("Billman"), QStringLiteral("录入人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("BillTime"), QStringLiteral("录入时间"), TFieldType::DateTime),
                                  Fld(QStringLiteral("Checkman"), QStringLiteral("审核人"), TFieldType::String, 50),
                                  Fld(QStringLiteral("CheckTime"), QStringLiteral("审核时间"), TFieldType::DateTime)});
    return desc;
}

TWorkflowDesc checkupDesc()
{
    // Describe supplies the rights and columns of TCheckup; only the table is replaced, so the
    // workflow runs on the checkups table that recorded() fills.
    TWorkflowDesc d = Bizlay::Describe(QStringLiteral("TCheckup"));
    d.table = &checkups();
    return d;
}

QString framed(const QString &text)
{
    // For example, framed("x") is "\r\nx\t". Refusals are compared with the prompts' last text in
    // this shape.
    return QStringLiteral("\r\n%1\t").arg(text);
}
} // namespace

class TestBizlay : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // A verification recorded by "clerk" at the server's time moved by the given days and months.
    int recorded(int days, int months)
    {
        // Months are added before days. recorded(-1, 0) is yesterday at the server's hour, and
        // recorded(0, -1) is the same day number one month back.
        const QDateTime at = db().ServerNow().addMonths(months).addDays(days);
        db().ExecSQL(QStringLiteral("insert into checkups (Id, AssetId, ChkResult, Billman, BillTime) "
                                    "values (1, 1, '合格', 'clerk', :At)"),
                     {DBParam(QStringLiteral("At"), QDateTime(at.date(), QTime(at.time().hour(), 0)))});
        return 1;
    }
    QString result() { return db().Scalar(QStringLiteral("select ChkResult from checkups where Id=1")).toString(); }

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>();
    }
    void cleanup() { m_db.reset(); }
    void describedModulesCarryTheSharedColumns();
    void recorderRulesOnChange_data();
    void recorderRulesOnChange();
    void recorderRulesOnDelete();
    void secondWorkstationNeverOverridesAnAudit();
};

void TestBizlay::describedModulesCarryTheSharedColumns()
{
    const TWorkflowDesc move = Bizlay::Describe(QStringLiteral("TMove"));
    QCOMPARE(move.kind, TRecordKind::AuditedRecord);
    // Concatenating the two names checks both audit columns in one comparison.
    QCOMPARE(move.audit->who + move.audit->when, QStringLiteral("CheckmanCheckTime"));
    QVERIFY(!move.approve && !move.close);
    // Approving needs the audit in the statement; closing does not.
    const TWorkflowDesc overhaul = Bizlay::Describe(QStringLiteral("TOverhaul"));
    // The text starts with " and ", so it can be joined onto a statement's existing where
    // condition.
    QCOMPARE(overhaul.approve->takePrecondition, QStringLiteral(" and CheckTime is not null"));
    const TWorkflowDesc problem = Bizlay::Describe(QStringLiteral("TDianblem"));
    QCOMPARE(problem.close->who, QStringLiteral("Suspendman"));
    QVERIFY(problem.close->takePrecondition.isEmpty());
    QCOMPARE(Bizlay::Describe(QStringLiteral("TRent")).makerColumn, QString());
    // An unknown module name throws EError from Member instead of returning an empty descriptor.
    QVERIFY_THROWS_EXCEPTION(EError, Bizlay::Member(QStringLiteral("TNothing")));
}

void TestBizlay::recorderRulesOnChange_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("months");
    // The rights are a comma-framed list, and "," means no rights at all.
    QTest::addColumn<QString>("refusal"); // empty: saved
    // The record passed claims the operator recorded it just now.
    QTest::addColumn<bool>("forged");

    const QString notToday = TWorkflow::NotTodayChange();
    QTest::newRow("recorder today") << "clerk"
                                    << "," << 0 << 0 << "" << false;
    QTest::newRow("recorder yesterday") << "clerk"
                                        << "," << -1 << 0 << notToday << false;
    // Right 161 lets the recorder change a record from an earlier day.
    QTest::newRow("recorder yesterday, may change") << "clerk"
                                                    << ",161," << -1 << 0 << "" << false;
    // The same day number in the month before is not today.
    QTest::newRow("same day last month") << "clerk"
                                         << "," << 0 << -1 << notToday << false;
    // Holding rights 160, 161 and 162 does not help an operator who is not the recorder.
    QTest::newRow("another operator")
        << "boss"
        << ",160,161,162," << 0 << 0 << TWorkflow::NotRecorderChange() << false;
    // The stored row decides, not the caller's copy.
    QTest::newRow("another operator posing as recorder")
        << "boss"
        << ",160,161,162," << 0 << 0 << TWorkflow::NotRecorderChange() << true;
    // The forged BillTime of now does not hide that the stored row is from yesterday.
    QTest::newRow("yesterday posing as today") << "clerk"
                                               << "," << -1 << 0 << notToday << true;
    QTest::newRow("recorder's own, time forged") << "clerk"
                                                 << "," << 0 << 0 << "" << true;
}

void TestBizlay::recorderRulesOnChange()
{
    QFETCH(QString, login);
    QFETCH(QString, rights);
    QFETCH(int, days);
    QFETCH(int, months);
    QFETCH(QString, refusal);
    QFETCH(bool, forged);
    const TWorkflowDesc desc = checkupDesc();
    TWorkflow wf(desc);
    // The stored time is read back after the insert, so the final check compares against the
    // hour-truncated value that is actually in the table.
    recorded(days, months);
    const QVariant recordedAt =
        db().Scalar(QStringLiteral("select BillTime from checkups where Id=1"));
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(login, rights);
    TRecord r = wf.Read(1);
    r.SetValue(QStringLiteral("ChkResult"), QStringLiteral("不合格"));
    // Only the in-memory record is forged; the stored Billman and BillTime stay as recorded()
    // wrote them.
    if (forged) {
        r.SetValue(QStringLiteral("Billman"), login);
        r.SetValue(QStringLiteral("BillTime"), db().ServerNow());
    }
    // Save returns true exactly when no refusal is expected. The stored ChkResult then shows
    // whether the update reached the table.
    QCOMPARE(wf.Save(r), refusal.isEmpty());
    QCOMPARE(result(), refusal.isEmpty() ? QStringLiteral("不合格") : QStringLiteral("合格"));
    if (!refusal.isEmpty())
        QCOMPARE(prompts->lastText(), framed(refusal));
    // A change never writes who recorded it, nor when.
    QCOMPARE(db().Scalar(QStringLiteral("select Billman from checkups where Id=1")).toString(),
             QStringLiteral("clerk"));
    // This holds for forged rows as well, whose record carried BillTime set to now.
    QCOMPARE(db().Scalar(QStringLiteral("select BillTime from checkups where Id=1")), recordedAt);
}

void TestBizlay::recorderRulesOnDelete()
{
    const TWorkflowDesc desc = checkupDesc();
    TWorkflow wf(desc);
    // The row is three days old, so deleting it goes beyond the day-of-recording case.
    recorded(-3, 0);
    TScriptedPromptsGuard prompts;
    {
        // Not the recorder: refused before the right is even asked for.
        TOperatorGuard op(QStringLiteral("boss"), QStringLiteral(","));
        QVERIFY(!wf.Delete(wf.Read(1)));
        QCOMPARE(prompts->lastText(), framed(TWorkflow::NotRecorderDelete()));
        // Nor with a record that names him as the recorder.
        SetTestOperator(QStringLiteral(",162,"), QStringLiteral("boss"));
        TRecord forged = wf.Read(1);
        forged.SetValue(QStringLiteral("Billman"), QStringLiteral("boss"));
        QVERIFY(!wf.Delete(forged));
        QCOMPARE(prompts->lastText(), framed(TWorkflow::NotRecorderDelete()));
        QCOMPARE(db().Scalar(QStringLiteral("select count(*) from checkups")).toInt(), 1);
    }
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(","));
    // The recorder without right 162 gets TAbort rather than a false return, and the denial for
    // 162 is the last prompt.
    QVERIFY_THROWS_EXCEPTION(TAbort, wf.Delete(wf.Read(1)));
    QCOMPARE(prompts->lastText(), DeniedText(162));
    // A new verification needs its own right.
    QVERIFY_THROWS_EXCEPTION(TAbort, wf.NewRecord());
    QCOMPARE(prompts->lastText(), DeniedText(160));

    // 162 allows deleting and 215 allows auditing.
    SetTestOperator(QStringLiteral(",162,215,"), QStringLiteral("clerk"));
    TRecord r = wf.Read(1);
    QVERIFY(wf.Toggle(TWorkflowStep::Audit, r));
    // An audited row cannot be deleted even by its recorder with the right; the second Toggle
    // takes the audit back.
    QVERIFY(!wf.Delete(r));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::AuditedDelete()));
    QVERIFY(wf.Toggle(TWorkflowStep::Audit, r));
    // The Ok answer is scripted only before the delete that succeeds.
    prompts->answer(QMessageBox::Ok);
    QVERIFY(wf.Delete(r));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from checkups")).toInt(), 0);
}

void TestBizlay::secondWorkstationNeverOverridesAnAudit()
{
    const TWorkflowDesc desc = checkupDesc();
    recorded(0, 0);
    // `there` works through this second connection, while `here` uses the instance that the test
    // database set up.
    TDatabase second;
    QVERIFY(second.TryConnect(m_db->connectionString()));
    TWorkflow here(desc);
    TWorkflow there(desc, second);
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",215,"));

    // Both read it unaudited; the other workstation audits first.
    TRecord mine = here.Read(1);
    SetTestOperator(QStringLiteral(",215,"), QStringLiteral("boss"));
    TRecord theirs = there.Read(1);
    QVERIFY(there.Toggle(TWorkflowStep::Audit, theirs));
    SetTestOperator(QStringLiteral(",215,"), QStringLiteral("clerk"));
    // `mine` was read before boss audited, so it no longer matches the stored row and the step is
    // refused as stale.
    QVERIFY(!here.Toggle(TWorkflowStep::Audit, mine));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::StaleStep(TWorkflowStep::Audit)));
    QCOMPARE(db().Scalar(QStringLiteral("select Checkman from checkups where Id=1")).toString(), QStringLiteral("boss"));

    // Read afresh, boss's audit is boss's to take back.
    mine = here.Read(1);
    QVERIFY(!here.Toggle(TWorkflowStep::Audit, mine));
    // This refusal text is compared as it stands, not through framed.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n\r\n您不是审核人不能进行反审核\t\t"));
    // A workstation still showing an older audit of its own cannot take boss's back either.
    mine.SetValue(QStringLiteral("Checkman"), QStringLiteral("clerk"));
    QVERIFY(!here.Toggle(TWorkflowStep::Audit, mine));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::StaleStep(TWorkflowStep::Audit)));
    QCOMPARE(db().Scalar(QStringLiteral("select Checkman from checkups where Id=1")).toString(), QStringLiteral("boss"));
    // Neither connection is left inside a transaction after the refused toggles.
    QVERIFY(!db().InTransaction() && !second.InTransaction());
}

QTEST_MAIN(TestBizlay)
#include "tst_bizlay.moc"
