// TDatabase on the engine under test: binding, dates, transactions, errors, blobs and the
// portable SQL functions.

#include "Database.h"
#include "Prompts.h"
#include "TestDb.h"

#include <QBuffer>
#include <QtTest>
#include <mutex>
#include <thread>

// Exercises TDatabase against whichever engine the build tests, with TestDb::IsPostgres choosing
// between PostgreSQL and SQLite expectations where they differ. Before each test, init builds a
// fresh TTestDatabase and the shared table t; after each test, cleanup rolls back anything left
// open and releases it. Most statements go through the process-wide TDatabase::Instance, while
// some tests open extra TDatabase objects on the same connection string to play other workstations
// holding locks or taking ids. The tests cover binding, dates, transactions, errors, blobs and the
// portable SQL functions.
PD_DB_TEST

class TestDatabase : public QObject
{
    Q_OBJECT
private:
    // Owns the test database for one test only; cleanup resets it, so no test sees another's
    // tables or rows.
    std::unique_ptr<TTestDatabase> m_db;
    // Every statement not run on a named TDatabase goes through this shared instance, which is
    // also the connection a TTransaction without an argument guards.
    TDatabase &db() { return TDatabase::Instance(); }
    // The table name is pasted into the statement text, not bound, so it must be a plain table
    // name.
    int count(const QString &table) { return db().Scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void connectionStringParts();
    void placeholdersSkipQuotesCommentsAndCasts();
    void execReturnsRowCounts();
    void datesBindAndCompare();
    void serverNowIsCurrent();
    void errorCarriesStatement();
    void missingParameterIsAnError();
    void blobRoundTrip();
    void nestedTransactionsJoinAndRollBack();
    void innerGuardWithoutCommitDoomsTheTransaction();
    void innerGuardUnwoundByAnExceptionDoomsTheTransaction();
    void failedCommitEndsTheTransaction();
    void failedStatementIsNeverCommittedAsSuccess();
    void errorsCarryTheEngineCode();
    void waitingForAnotherWorkstationTimesOutWithAMessage();
    void newIdReportsTheInsertsOwnFailure();
    void parameterTestedOnlyForNull();
    void dateTimeBoundToADateColumnTravelsAsItsDate();
    void containsSearchEscapesWhateverTheServerSettings();
    void duplicateTheUserCausedIsASentence();
    void newIdRetriesAfterAnotherWorkstationTookIt();
    void idsAreNeverGivenTwice();
    void workstationsTakingIdsAtOnceNeverShareOne();
    void portableFunctions_data();
    void portableFunctions();
    void portableFunctionsTakeParameters();
    void connectFailureShowsProviderText();
    void fileThatIsNoDatabaseIsRefused();
    void sqliteConnectionCachesAndMapsTheFile();
};

// Qt Test calls this before every test slot, so each test starts with an empty table t.
void TestDatabase::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // The columns give each test an integer key, text, fixed-point, date, whole-second timestamp
    // and small integer to bind against.
    db().Execute(QStringLiteral("create table t (Id integer primary key, Name varchar(40), Qty numeric(18,4), "
                                "BillDate date, BillTime timestamp(0), Flag smallint)"));
}

// Qt Test calls this after every test slot, including one that failed partway.
void TestDatabase::cleanup()
{
    // A test that fails inside a TTransaction can leave it open; it is rolled back here, before
    // the database object is released.
    if (db().InTransaction())
        db().RollbackTrans();
    m_db.reset();
}

// Values are separated by semicolons. A double-quoted value may contain semicolons, and a doubled
// quote inside it stands for one quote, so "p;w""x" parses to p;w"x.
void TestDatabase::connectionStringParts()
{
    const QString cs = QStringLiteral("Provider=QPSQL;Data Source=db1;Port=6543;Initial Catalog=plant;"
                                      "User ID=u;Password=\"p;w\"\"x\"");
    const TConnectionParams p = TConnectionParams::Parse(cs);
    QCOMPARE(p.provider, QStringLiteral("QPSQL"));
    QCOMPARE(p.dataSource, QStringLiteral("db1"));
    QCOMPARE(p.port, 6543);
    QCOMPARE(p.database, QStringLiteral("plant"));
    QCOMPARE(p.password, QStringLiteral("p;w\"x"));
    QCOMPARE(ConnectionStringValue(cs, QStringLiteral("Data Source")), QStringLiteral("db1"));
    QCOMPARE(ConnectionStringValue(cs, QStringLiteral("Provider")), QStringLiteral("QPSQL"));
    // A value with a semicolon comes back wrapped in double quotes, the form Parse reads back.
    QCOMPARE(QuoteConnectionValue(QStringLiteral("a;b")), QStringLiteral("\"a;b\""));
    // IsSqlServer is expected to be true exactly when the engine under test is PostgreSQL.
    QCOMPARE(db().IsSqlServer(), TestDb::IsPostgres());
    QCOMPARE(db().DateLiteral(QDate(2013, 3, 5)), QStringLiteral("'2013-03-05'"));
}

// Named placeholders become positional ones, but a colon inside a quoted string, a quoted
// identifier, a -- comment or a :: cast is left alone.
void TestDatabase::placeholdersSkipQuotesCommentsAndCasts()
{
    QStringList names;
    const QString sql = QStringLiteral("select ':no', \"a:b\", x::int from t -- :c\n where a=:A and b=:b2 or c=:A");
    // Each occurrence gets its own position, so :A used twice becomes $1 and $3. The names list
    // has one entry per position, which is why A appears twice.
    QCOMPARE(ConvertPlaceholders(sql, TEngine::PostgreSQL, &names),
             QStringLiteral("select ':no', \"a:b\", x::int from t -- :c\n where a=$1 and b=$2 or c=$3"));
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("b2"), QStringLiteral("A")}));
    names.clear();
    // SQLite gets ? for each placeholder, and the colon inside the literal '10:30' is not taken
    // for a parameter.
    QCOMPARE(ConvertPlaceholders(QStringLiteral("x=:a and '10:30'=:b"), TEngine::SQLite, &names),
             QStringLiteral("x=? and '10:30'=?"));
    // A repeated name gets one value at every place.
    QCOMPARE(db().Scalar(QStringLiteral("select :v + :v"), {DBParam(QStringLiteral("v"), 21)}).toInt(), 42);
}

void TestDatabase::execReturnsRowCounts()
{
    // Each single-row insert must report exactly one changed row.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(db().ExecSQL(QStringLiteral("insert into t (Id, Name, Qty) values (:id, :n, :q)"),
                              {DBParam(QStringLiteral("id"), i), DBParam(QStringLiteral("n"), QStringLiteral("件%1").arg(i)),
                               DBParam(QStringLiteral("q"), i * 1.5)}),
                 1);
    // Ids 3, 4 and 5 are above 2, so three rows change.
    QCOMPARE(db().ExecSQL(QStringLiteral("update t set Qty=Qty+1 where Id>:id"), {DBParam(QStringLiteral("id"), 2)}), 3);
    QCOMPARE(db().ExecSQL(QStringLiteral("delete from t where Id=99")), 0);
    // Id 5 was stored with 5 * 1.5 = 7.5, and the update above added 1, giving 8.5.
    QCOMPARE(db().Scalar(QStringLiteral("select Qty from t where Id=5")).toDouble(), 8.5);
    // Non-ASCII text must survive binding and reading back unchanged.
    QCOMPARE(db().Scalar(QStringLiteral("select Name from t where Id=3")).toString(), QStringLiteral("件3"));
    // With ids 1 to 5 stored in a fresh table, the next id handed out is 6.
    QCOMPARE(db().NewId(QStringLiteral("t")), 6);
    // Booleans travel as 0/1 so abs(col)=1 holds on both engines.
    db().ExecSQL(QStringLiteral("update t set Flag=:f where Id=1"), {DBParam(QStringLiteral("f"), true)});
    // The bound true must have stored a value whose absolute value is 1.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where abs(Flag)=1")).toInt(), 1);
}

void TestDatabase::datesBindAndCompare()
{
    // One second short of midnight, so this value sits on the last moment of its day.
    const QDateTime late(QDate(2024, 1, 31), QTime(23, 59, 58));
    db().ExecSQL(QStringLiteral("insert into t (Id, BillDate, BillTime) values (1, :d, :t)"),
                 {DBParam(QStringLiteral("d"), QDate(2024, 1, 31)), DBParam(QStringLiteral("t"), late)});
    db().ExecSQL(QStringLiteral("insert into t (Id, BillDate, BillTime) values (2, :d, :t)"),
                 {DBParam(QStringLiteral("d"), QDate(2024, 2, 1)),
                  DBParam(QStringLiteral("t"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)))});
    // Stored texts compare as dates: a date-time on the last day is before the next day.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where BillTime < :d"),
                         {DBParam(QStringLiteral("d"), QDate(2024, 2, 1))}).toInt(), 1);
    // Both rows fall on or after the earlier date, so both count.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where BillTime >= :d"),
                         {DBParam(QStringLiteral("d"), QDate(2024, 1, 31))}).toInt(), 2);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where BillDate = :d"),
                         {DBParam(QStringLiteral("d"), QDate(2024, 1, 31))}).toInt(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where BillDate <= ") + db().DateLiteral(QDate(2024, 1, 31))).toInt(), 1);
    // The column keeps whole seconds, and the value has none to lose, so it reads back equal.
    QCOMPARE(db().Scalar(QStringLiteral("select BillTime from t where Id=1")).toDateTime(), late);
    QCOMPARE(db().Scalar(QStringLiteral("select BillDate from t where Id=2")).toDate(), QDate(2024, 2, 1));
}

void TestDatabase::serverNowIsCurrent()
{
    // The server's clock is read, and it must lie within two minutes of this machine's.
    const QDateTime now = db().ServerNow();
    QVERIFY(now.isValid());
    QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
    // NowFunction is the engine's own SQL text for the current time, pasted into the statement
    // rather than bound.
    db().ExecSQL(QStringLiteral("insert into t (Id, BillTime) values (1, ") + db().NowFunction() + QStringLiteral(")"));
    QVERIFY(qAbs(db().Scalar(QStringLiteral("select BillTime from t")).toDateTime().secsTo(now)) < 120);
}

// The error message puts the provider's text first, then a CR LF, then the statement that failed.
void TestDatabase::errorCarriesStatement()
{
    const QString sql = QStringLiteral("insert into nosuchtable (Id) values (1)");
    try {
        db().ExecSQL(sql);
        QFAIL("expected an error");
    } catch (const EDatabaseError &e) {
        QVERIFY(!e.ProviderText().isEmpty());
        QVERIFY(e.Message().endsWith(QStringLiteral("\r\n") + sql));
        QVERIFY(e.Message().startsWith(e.ProviderText()));
    }
    // The second insert of the same key must be classed as a unique violation, not only thrown.
    db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    try {
        db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
        QFAIL("expected a key violation");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.IsUniqueViolation(), qPrintable(e.Message()));
    }
}

void TestDatabase::missingParameterIsAnError()
{
    // A statement naming :id with no parameter given must fail, not run with a null.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, db().ExecSQL(QStringLiteral("insert into t (Id) values (:id)")));
    // Extra parameters that the statement does not use are ignored.
    QCOMPARE(db().ExecSQL(QStringLiteral("insert into t (Id) values (:id)"),
                          {DBParam(QStringLiteral("id"), 1), DBParam(QStringLiteral("unused"), 2)}),
             1);
}

// The column type depends on the engine, since PostgreSQL and SQLite name binary columns
// differently.
void TestDatabase::blobRoundTrip()
{
    db().Execute(QStringLiteral("create table b (Id integer primary key, Data %1)")
                     .arg(TestDb::IsPostgres() ? QStringLiteral("bytea") : QStringLiteral("blob")));
    // 70000 bytes, each i * 7 modulo 256, so every byte value from 0 to 255 appears.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7 % 256));
    QBuffer stream(&bytes);
    // The blob is passed as a stream in the third argument, with an empty list of ordinary
    // parameters.
    QCOMPARE(db().ExecSQL(QStringLiteral("insert into b (Id, Data) values (1, :data)"), {},
                          {BlobParam(QStringLiteral("data"), &stream)}),
             1);
    QCOMPARE(db().Scalar(QStringLiteral("select Data from b where Id=1")).toByteArray(), bytes);
    // An empty byte array bound as an ordinary parameter must store data of length 0.
    db().ExecSQL(QStringLiteral("insert into b (Id, Data) values (2, :data)"), {DBParam(QStringLiteral("data"), QByteArray())});
    QCOMPARE(db().Scalar(QStringLiteral("select length(Data) from b where Id=2")).toInt(), 0);
}

// Inner guards join the outer transaction instead of starting one. Only the outermost guard's
// commit ends it, and a failure under nested guards rolls back all of them.
void TestDatabase::nestedTransactionsJoinAndRollBack()
{
    {
        TTransaction outer;
        // The first guard opened on the connection is the outermost one.
        QVERIFY(outer.outermost());
        db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
        {
            TTransaction inner;
            QVERIFY(!inner.outermost());
            db().ExecSQL(QStringLiteral("insert into t (Id) values (2)"));
            inner.commit();
        }
        // The inner commit must not have ended the outer transaction.
        QVERIFY(db().InTransaction());
        outer.commit();
    }
    QVERIFY(!db().InTransaction());
    QCOMPARE(count(QStringLiteral("t")), 2);

    // The duplicate key throws while both guards are alive. Unwinding destroys the inner guard and
    // then the outer one, which rolls back the whole transaction, id 3 included, so the count
    // stays at 2.
    try {
        TTransaction outer;
        db().ExecSQL(QStringLiteral("insert into t (Id) values (3)"));
        TTransaction inner;
        db().ExecSQL(QStringLiteral("insert into t (Id) values (1)")); // key violation
        inner.commit();
        outer.commit();
        QFAIL("expected a key violation");
    } catch (const EDatabaseError &) {
    }
    QVERIFY(!db().InTransaction());
    QCOMPARE(count(QStringLiteral("t")), 2);
}

// An inner guard that goes out of scope without a commit marks the shared transaction doomed. The
// outer commit then throws and rolls back everything, both rows included.
void TestDatabase::innerGuardWithoutCommitDoomsTheTransaction()
{
    TTransaction outer;
    db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    {
        TTransaction inner;
        db().ExecSQL(QStringLiteral("insert into t (Id) values (2)"));
        // Leaves without commit: the save refused.
    }
    QVERIFY(db().TransactionDoomed());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, outer.commit());
    QVERIFY(!db().InTransaction());
    QCOMPARE(count(QStringLiteral("t")), 0);
}

// When an exception unwinds an inner guard, the transaction is doomed even if the caller catches
// the exception and carries on.
void TestDatabase::innerGuardUnwoundByAnExceptionDoomsTheTransaction()
{
    {
        TTransaction outer;
        db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
        try {
            TTransaction inner;
            db().ExecSQL(QStringLiteral("insert into t (Id) values (2)"));
            throw EError(QStringLiteral("the step failed halfway"));
        } catch (const EError &) {
            // The caller carries on as if the step had simply not happened.
        }
        // Nothing more is written, not even outside the transaction.
        try {
            // Once the transaction is doomed, every statement is refused with the
            // TransactionAborted kind until the outer guard ends it.
            db().ExecSQL(QStringLiteral("insert into t (Id) values (3)"));
            QFAIL("a statement ran in a doomed transaction");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Kind(), EDatabaseError::TKind::TransactionAborted);
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, outer.commit());
    }
    QVERIFY(!db().InTransaction());
    QCOMPARE(count(QStringLiteral("t")), 0);
    // The next transaction starts afresh and commits.
    TTransaction next;
    // After the doomed transaction ends, the next guard is the outermost again and its work is
    // stored.
    QVERIFY(next.outermost());
    db().ExecSQL(QStringLiteral("insert into t (Id) values (4)"));
    next.commit();
    QCOMPARE(count(QStringLiteral("t")), 1);
}

void TestDatabase::failedCommitEndsTheTransaction()
{
    // A deferred foreign key is checked only at COMMIT, which then fails.
    if (db().IsSQLite())
        db().Execute(QStringLiteral("pragma foreign_keys = on"));
    db().Execute(QStringLiteral("create table p (Id integer primary key)"));
    db().Execute(QStringLiteral("create table c (Id integer primary key, P integer references p (Id) "
                                "deferrable initially deferred)"));
    {
        TTransaction tr;
        db().ExecSQL(QStringLiteral("insert into c (Id, P) values (1, 99)"));
        // The commit throws and must also end the transaction, leaving no half-open state behind.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tr.commit());
        QVERIFY(!db().InTransaction());
    }
    QCOMPARE(count(QStringLiteral("c")), 0);
    // The next guard is the outermost one again and its commit stores its work.
    TTransaction next;
    QVERIFY(next.outermost());
    // The parent row is inserted first, so the deferred check passes at commit.
    db().ExecSQL(QStringLiteral("insert into p (Id) values (99)"));
    db().ExecSQL(QStringLiteral("insert into c (Id, P) values (1, 99)"));
    next.commit();
    QVERIFY(!db().InTransaction());
    QCOMPARE(count(QStringLiteral("c")), 1);
}

// The engines differ after a failed statement inside a transaction. PostgreSQL refuses the rest of
// it, while SQLite keeps the earlier work, so the expected outcome branches on the engine.
void TestDatabase::failedStatementIsNeverCommittedAsSuccess()
{
    TTransaction tr;
    db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, db().ExecSQL(QStringLiteral("insert into t (Id) values (1)")));
    if (TestDb::IsPostgres()) {
        // The server has given the transaction up: its COMMIT would quietly roll back.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tr.commit());
        QVERIFY(!db().InTransaction());
        QCOMPARE(count(QStringLiteral("t")), 0);
    } else {
        // SQLite keeps the transaction and the statements that succeeded.
        tr.commit();
        QCOMPARE(count(QStringLiteral("t")), 1);
    }
}

void TestDatabase::errorsCarryTheEngineCode()
{
    // A unique index on Name gives a second kind of unique violation, besides the primary key.
    db().Execute(QStringLiteral("create unique index ux_t_name on t (Name)"));
    db().ExecSQL(QStringLiteral("insert into t (Id, Name) values (1, 'a')"));
    struct TCase
    {
        const char *sql;
        EDatabaseError::TKind kind;
        const char *sqlState;
        int sqliteCode;
    };
    // The first case collides on Id and the second on Name. Both share one SQLSTATE but carry
    // different SQLite codes. The third reads a missing table and is classed as Other.
    const TCase cases[] = {
        {"insert into t (Id, Name) values (1, 'b')", EDatabaseError::TKind::UniqueViolation, "23505", 1555},
        {"insert into t (Id, Name) values (2, 'a')", EDatabaseError::TKind::UniqueViolation, "23505", 2067},
        {"select nothing from nowhere", EDatabaseError::TKind::Other, "42P01", 1},
    };
    for (const TCase &c : cases) {
        try {
            db().ExecSQL(QString::fromUtf8(c.sql));
            QFAIL(c.sql);
        } catch (const EDatabaseError &e) {
            // The kind must be the same on both engines; only the raw code that is checked depends
            // on the engine.
            QCOMPARE(e.Kind(), c.kind);
            if (TestDb::IsPostgres())
                QCOMPARE(e.SqlState(), QString::fromLatin1(c.sqlState));
            else
                QCOMPARE(e.SqliteCode(), c.sqliteCode);
        }
    }
}

void TestDatabase::waitingForAnotherWorkstationTimesOutWithAMessage()
{
    // This second connection plays another workstation and holds the lock that the test's own
    // connection waits on.
    TDatabase other;
    QVERIFY(other.TryConnect(m_db->connectionString()));
    // SetTimeouts is static and applies to connections made while it is set, so only mine gets the
    // 1-second lock wait and the 2-second statement limit.
    TDatabase::SetTimeouts(1, 2);
    TDatabase mine;
    const bool connected = mine.TryConnect(m_db->connectionString());
    // The normal values are restored before QVERIFY, which returns early on failure and could
    // otherwise leave the short timeouts for later tests.
    TDatabase::SetTimeouts(15, 300);
    QVERIFY(connected);

    other.BeginTrans();
    // PostgreSQL takes an explicit table lock. On SQLite, an uncommitted insert holds the file's
    // write lock.
    if (TestDb::IsPostgres())
        other.Execute(QStringLiteral("lock table t in access exclusive mode"));
    else
        other.ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    try {
        mine.ExecSQL(QStringLiteral("insert into t (Id) values (2)"));
        QFAIL("the statement did not time out");
    } catch (const EDatabaseError &e) {
        // A lock wait that runs out must be marked transient and classed by engine, with provider
        // text carrying the 1 from SetTimeouts.
        QVERIFY(e.IsTransient());
        QCOMPARE(e.Kind(), TestDb::IsPostgres() ? EDatabaseError::TKind::LockTimeout
                                                : EDatabaseError::TKind::Busy);
        QVERIFY2(e.ProviderText().contains(QStringLiteral("占用, 等待 1 秒后仍未释放")),
                 qPrintable(e.Message()));
    }
    other.RollbackTrans();
    // Once the other workstation rolls back, the same insert goes through.
    QCOMPARE(mine.ExecSQL(QStringLiteral("insert into t (Id) values (2)")), 1);

    if (TestDb::IsPostgres()) {
        try {
            // pg_sleep(5) outlasts the 2-second statement limit, so the error must be
            // StatementTimeout, not a lock kind.
            mine.Scalar(QStringLiteral("select pg_sleep(5)"));
            QFAIL("the statement ran past the command time-out");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Kind(), EDatabaseError::TKind::StatementTimeout);
            QVERIFY(e.ProviderText().startsWith(QStringLiteral("数据库操作超过 2 秒没有完成")));
        }
    }
}

void TestDatabase::newIdReportsTheInsertsOwnFailure()
{
    TTransaction tr;
    // An insert that changes no row.
    try {
        // InsertWithNewId hands the callback a candidate id and reads the returned row count. An
        // insert that changes no row must be reported as an error, not returned as done.
        db().InsertWithNewId(QStringLiteral("t"), [&](int id) {
            return db().ExecSQL(QStringLiteral("insert into t (Id) select :id where 1 = 0"),
                                {DBParam(QStringLiteral("id"), id)});
        });
        QFAIL("an insert of no row was taken as done");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.ProviderText().contains(QStringLiteral("改变了 0 行")), qPrintable(e.Message()));
    }
    // A failure other than a taken id is reported as it is, and the transaction goes on.
    db().Execute(QStringLiteral("create table n (Id integer primary key, Name varchar(10) not null)"));
    try {
        // The not-null violation must come back as itself, naming the null and not mentioning
        // savepoints, and it must not spoil the transaction: the insert of 7 after it still
        // commits.
        db().InsertWithNewId(QStringLiteral("n"), [&](int id) {
            return db().ExecSQL(QStringLiteral("insert into n (Id) values (:id)"),
                                {DBParam(QStringLiteral("id"), id)});
        });
        QFAIL("a not-null violation was not reported");
    } catch (const EDatabaseError &e) {
        QVERIFY2(!e.ProviderText().contains(QStringLiteral("savepoint"), Qt::CaseInsensitive),
                 qPrintable(e.Message()));
        QVERIFY2(e.ProviderText().contains(QStringLiteral("null"), Qt::CaseInsensitive),
                 qPrintable(e.Message()));
    }
    db().ExecSQL(QStringLiteral("insert into t (Id) values (7)"));
    tr.commit();
    QCOMPARE(count(QStringLiteral("t")), 1);
}

void TestDatabase::parameterTestedOnlyForNull()
{
    db().ExecSQL(QStringLiteral("insert into t (Id, Name, BillDate) values (1, 'a', '2024-03-05'), "
                                "(2, 'b', null)"));
    // With a null parameter, the null test is true for every row, giving 2; with 'b', only the
    // matching row counts.
    const QString byName = QStringLiteral("select count(*) from t where (:name is null or Name = :name)");
    QCOMPARE(db().Scalar(byName, {DBParam(QStringLiteral("name"), QVariant())}).toInt(), 2);
    QCOMPARE(db().Scalar(byName, {DBParam(QStringLiteral("name"), QStringLiteral("b"))}).toInt(), 1);
    // A null date parameter turns the condition false for all rows; the stored date matches one
    // row.
    const QString byDate = QStringLiteral("select count(*) from t where :d is not null and BillDate = :d");
    QCOMPARE(db().Scalar(byDate, {DBParam(QStringLiteral("d"), QVariant())}).toInt(), 0);
    QCOMPARE(db().Scalar(byDate, {DBParam(QStringLiteral("d"), QDate(2024, 3, 5))}).toInt(), 1);
    // The null test still works when IS and NULL are split by a line break; 3 is not null, so no
    // row counts.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where :n IS\n NULL"),
                         {DBParam(QStringLiteral("n"), 3)}).toInt(), 0);
}

void TestDatabase::dateTimeBoundToADateColumnTravelsAsItsDate()
{
    const QDateTime morning(QDate(2024, 3, 5), QTime(8, 30));
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const TDBParameters p{DBParam(QStringLiteral("dt"), morning), DBParam(QStringLiteral("id"), 1)};
    // The same date-time is bound to both columns: BillDate keeps only the date, BillTime keeps
    // the time as well.
    db().ExecSQL(QStringLiteral("insert into t (Id, BillDate, BillTime) values (:id, :dt, :dt)"), p);
    db().ExecSQL(QStringLiteral("insert into t (Id, BillDate) values (2, :d)"),
                 {DBParam(QStringLiteral("d"), QDate(2024, 3, 6))});
    // The date-time one day later falls on row 2's existing date, so row 2 keeps the same date;
    // case 5 below relies on this.
    db().ExecSQL(QStringLiteral("update t set BillDate = :dt where Id = 2"), {DBParam(QStringLiteral("dt"), morning.addDays(1))});

    QCOMPARE(db().Scalar(QStringLiteral("select BillDate from t where Id = 1")).toDate(), QDate(2024, 3, 5));
    // The date-time column keeps its time.
    QCOMPARE(db().Scalar(QStringLiteral("select BillTime from t where Id = 1")).toDateTime(), morning);
    struct TCase
    {
        const char *sql;
        QVariant value;
        int expected;
    };
    // A date-time compared with a date column acts as its date, whichever side it stands on, under
    // an alias or used twice. With midnight of row 1's date, BillDate <= :v matches only row 1,
    // since row 2 is a day later. BillTime >= midnight counts only row 1, the only row with a
    // time.
    const TCase cases[] = {
        {"select count(*) from t where BillDate = :v", QDate(2024, 3, 5), 1},
        {"select count(*) from t where BillDate = :v", morning, 1},
        {"select count(*) from t where BillDate <= :v", midnight, 1},
        {"select count(*) from t where :v >= BillDate", midnight, 1},
        {"select count(*) from t x where x.BillDate = :v", morning.addDays(1), 1},
        {"select count(*) from t where BillDate between :v and :v", morning, 1},
        {"select count(*) from t where BillTime = :v", morning, 1},
        {"select count(*) from t where BillTime >= :v", midnight, 1},
    };
    for (const TCase &c : cases)
        QVERIFY2(db().Scalar(QString::fromUtf8(c.sql), {DBParam(QStringLiteral("v"), c.value)}).toInt() == c.expected, c.sql);
}

void TestDatabase::containsSearchEscapesWhateverTheServerSettings()
{
    // Each needle appears literally in exactly one name. Its unescaped wildcard meaning would also
    // match a neighbour, as "50%" and "5050", "a_b" and "axb", or "c\d" and "cd".
    const QStringList names{QStringLiteral("50%"), QStringLiteral("5050"), QStringLiteral("a_b"),
                            QStringLiteral("axb"), QStringLiteral("x!y"), QStringLiteral("c\\d"),
                            QStringLiteral("cd")};
    for (int i = 0; i < names.size(); ++i)
        db().ExecSQL(QStringLiteral("insert into t (Id, Name) values (:id, :name)"),
                     {DBParam(QStringLiteral("id"), i + 1), DBParam(QStringLiteral("name"), names.at(i))});
    // The first pass changes no setting. On PostgreSQL, a second pass turns
    // standard_conforming_strings off, which makes backslashes in string literals escapes, and the
    // search must still find the same rows.
    QStringList settings{QString()};
    if (TestDb::IsPostgres())
        settings << QStringLiteral("set standard_conforming_strings = off");
    for (const QString &setting : settings) {
        if (!setting.isEmpty())
            db().Execute(setting);
        for (const QString &needle : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("!"),
                                      QStringLiteral("\\")}) {
            const QVariant found = db().Scalar(
                QStringLiteral("select min(Name) from t where ") + db().ContainsCondition(QStringLiteral("Name"), QStringLiteral("p")),
                {DBParam(QStringLiteral("p"), TDatabase::ContainsPattern(needle))});
            // The expected row is the one holding the needle: % is index 0, _ is 2, ! is 4 and the
            // backslash is 5.
            QCOMPARE(found.toString(), names.at(needle == QLatin1String("%") ? 0 : needle == QLatin1String("_") ? 2 : needle == QLatin1String("!") ? 4 : 5));
            // Exactly one row must match, which proves no wildcard meaning leaked through.
            QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where ") + db().ContainsCondition(QStringLiteral("Name"), QStringLiteral("p")),
                                 {DBParam(QStringLiteral("p"), TDatabase::ContainsPattern(needle))}).toInt(), 1);
        }
    }
}

void TestDatabase::duplicateTheUserCausedIsASentence()
{
    db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    try {
        // RefuseDuplicate turns a unique violation from the callback into an EUserError carrying
        // the given sentence as its whole message.
        RefuseDuplicate(QStringLiteral("编号 1 已经存在."), [&] {
            return db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
        });
        QFAIL("the duplicate was stored");
    } catch (const EUserError &e) {
        QCOMPARE(e.Message(), QStringLiteral("编号 1 已经存在."));
    }
    // Any other failure passes through as it was.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RefuseDuplicate(QStringLiteral("x"), [&] {
        return db().ExecSQL(QStringLiteral("insert into nowhere values (1)"));
    }));
}

// Id 1 is stored, so the first candidate is 2. The other workstation takes 2 first, mine fails on
// the duplicate, and InsertWithNewId retries with 3. The failed attempt must not spoil tr, since
// its commit succeeds.
void TestDatabase::newIdRetriesAfterAnotherWorkstationTookIt()
{
    db().ExecSQL(QStringLiteral("insert into t (Id) values (1)"));
    // On a server the other workstation has its own connection; an SQLite file has one writer.
    TDatabase other;
    // On SQLite, a second connection would wait on the write lock tr holds, so the shared
    // connection stands in for the other workstation there.
    TDatabase &theirs = TestDb::IsPostgres() ? other : db();
    if (TestDb::IsPostgres())
        QVERIFY(other.TryConnect(m_db->connectionString()));
    TTransaction tr;
    int attempts = 0;
    const int id = db().InsertWithNewId(QStringLiteral("t"), [&](int newId) {
        if (++attempts == 1) // another workstation inserts the same id first
            theirs.ExecSQL(QStringLiteral("insert into t (Id) values (:id)"), {DBParam(QStringLiteral("id"), newId)});
        return db().ExecSQL(QStringLiteral("insert into t (Id, Name) values (:id, 'mine')"),
                            {DBParam(QStringLiteral("id"), newId)});
    });
    tr.commit();
    QCOMPARE(id, 3);
    QCOMPARE(attempts, 2);
    QCOMPARE(db().Scalar(QStringLiteral("select Name from t where Id=3")).toString(), QStringLiteral("mine"));
}

void TestDatabase::idsAreNeverGivenTwice()
{
    // table and idColumn are pasted into the statement; idColumn also tells InsertWithNewId which
    // column's ids to count.
    auto insert = [&](TDatabase &on, const QString &table = QStringLiteral("t"),
                      const QString &idColumn = QStringLiteral("Id")) {
        return on.InsertWithNewId(
            table,
            [&](int id) {
                return on.ExecSQL(
                    QStringLiteral("insert into %1 (%2) values (:id)").arg(table, idColumn),
                    {DBParam(QStringLiteral("id"), id)});
            },
            idColumn);
    };
    QCOMPARE(insert(db()), 1);
    QCOMPARE(insert(db()), 2);
    QCOMPARE(insert(db()), 3);
    // The newest record deleted: its id (and whatever still points at it) is not handed on.
    db().ExecSQL(QStringLiteral("delete from t where Id=3"));
    // The deleted id 3 is not handed out again; the next id is 4.
    QCOMPARE(insert(db()), 4);
    // A block of ids, then the next after it.
    QCOMPARE(db().NewIds(QStringLiteral("t"), 5), 5);
    QCOMPARE(insert(db()), 10);
    // A row a loader wrote with its own id is stepped over.
    db().ExecSQL(QStringLiteral("insert into t (Id) values (20)"));
    // An id written directly, 20, is stepped over, so the next id is 21.
    QCOMPARE(insert(db()), 21);
    // An emptied table, a restart of the program, another workstation: still onwards.
    db().ExecSQL(QStringLiteral("delete from t"));
    // Emptying the table does not restart numbering; reconnecting and a second connection carry on
    // from there as well.
    QCOMPARE(insert(db()), 22);
    db().SetConnected(false);
    QVERIFY(db().TryConnect(m_db->connectionString()));
    QCOMPARE(insert(db()), 23);
    TDatabase other;
    QVERIFY(other.TryConnect(m_db->connectionString()));
    QCOMPARE(insert(other), 24);
    // A rolled-back insert gives its id back; ids are per table and column.
    {
        TTransaction tr;
        // The id is taken inside the transaction, so rolling it back gives 25 back to the next
        // insert.
        QCOMPARE(insert(db()), 25);
    }
    QCOMPARE(insert(db()), 25);
    db().Execute(QStringLiteral("create table l (dlId integer primary key)"));
    // Table l with column dlId numbers independently of t, starting at 1, and deleting its rows
    // again does not reuse the id.
    QCOMPARE(insert(db(), QStringLiteral("l"), QStringLiteral("dlId")), 1);
    db().ExecSQL(QStringLiteral("delete from l"));
    QCOMPARE(insert(db(), QStringLiteral("l"), QStringLiteral("dlId")), 2);
    // A floor, for ids numbered from a given value up.
    QCOMPARE(db().NewIds(QStringLiteral("l"), 2, QStringLiteral("dlId"), 100), 101);
    QCOMPARE(db().NewId(QStringLiteral("l"), QStringLiteral("dlId")), 103);
}

void TestDatabase::workstationsTakingIdsAtOnceNeverShareOne()
{
    // Each workstation saves on its own connection and now and then deletes the newest row of
    // the table, the one whose id a "largest plus one" would hand out again.
    constexpr int Workstations = 4, Saves = 40;
    // given and errors are shared by all threads and touched only under lock.
    QList<int> given;
    QStringList errors;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int w = 0; w < Workstations; ++w) {
        // Each thread owns its TDatabase, and TTransaction(mine) guards that connection rather
        // than the shared instance.
        threads.emplace_back([&, w] {
            TDatabase mine;
            QString error;
            // A thread that cannot connect records why and stops; the size check below then fails
            // as well.
            if (!mine.TryConnect(m_db->connectionString(), &error)) {
                std::lock_guard guard(lock);
                errors << error;
                return;
            }
            try {
                for (int i = 0; i < Saves; ++i) {
                    TTransaction tr(mine);
                    const int id = mine.InsertWithNewId(QStringLiteral("t"), [&](int newId) {
                        return mine.ExecSQL(
                            QStringLiteral("insert into t (Id, Name) values (:id, :n)"),
                            {DBParam(QStringLiteral("id"), newId),
                             DBParam(QStringLiteral("n"), QStringLiteral("w%1").arg(w))});
                    });
                    // Every third save, offset by workstation, deletes the row it just wrote. That
                    // newest row is the one whose id a "largest plus one" scheme would give out
                    // again.
                    if ((i + w) % 3 == 0)
                        mine.ExecSQL(QStringLiteral("delete from t where Id=:id"),
                                     {DBParam(QStringLiteral("id"), id)});
                    tr.commit();
                    std::lock_guard guard(lock);
                    given << id;
                }
            } catch (const EError &e) {
                std::lock_guard guard(lock);
                errors << e.Message();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QStringLiteral("; "))));
    // Four workstations times 40 saves must give 160 ids, and the set must keep all 160, so no id
    // was given twice.
    QCOMPARE(given.size(), Workstations * Saves);
    const QSet<int> distinct(given.cbegin(), given.cend());
    QCOMPARE(distinct.size(), given.size());
}

void TestDatabase::portableFunctions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    // PostgreSQL needs the literals cast to date or timestamp; SQLite takes the text itself.
    const QString d = TestDb::IsPostgres() ? QStringLiteral("cast('%1' as date)") : QStringLiteral("'%1'");
    const QString ts = TestDb::IsPostgres() ? QStringLiteral("cast('%1' as timestamp)") : QStringLiteral("'%1'");
    // One month after the 31st lands on the last day of the shorter month: 29 in a leap year, 28
    // otherwise.
    QTest::newRow("month end clamps") << QStringLiteral("add_period('m', 1, %1)").arg(d.arg(QStringLiteral("2024-01-31"))) << "2024-02-29";
    QTest::newRow("plain year") << QStringLiteral("add_period('m', 1, %1)").arg(d.arg(QStringLiteral("2023-01-31"))) << "2023-02-28";
    QTest::newRow("months back") << QStringLiteral("add_period('m', -2, %1)").arg(d.arg(QStringLiteral("2024-05-31"))) << "2024-03-31";
    // A year after the 29th of February clamps to the 28th, since the next year has no 29th.
    QTest::newRow("leap year step") << QStringLiteral("add_period('yyyy', 1, %1)").arg(d.arg(QStringLiteral("2024-02-29"))) << "2025-02-28";
    // Two weeks are 14 days, carried across the year end.
    QTest::newRow("weeks") << QStringLiteral("add_period('ww', 2, %1)").arg(d.arg(QStringLiteral("2024-12-25"))) << "2025-01-08";
    QTest::newRow("days") << QStringLiteral("add_period('d', -1, %1)").arg(d.arg(QStringLiteral("2024-03-01"))) << "2024-02-29";
    QTest::newRow("time kept") << QStringLiteral("add_period('m', 1, %1)").arg(ts.arg(QStringLiteral("2024-01-31 08:15:00"))) << "2024-02-29 08:15:00";
    QTest::newRow("year_of") << QStringLiteral("year_of(%1)").arg(ts.arg(QStringLiteral("2024-02-29 08:15:00"))) << "2024";
    QTest::newRow("month_of") << QStringLiteral("month_of(%1)").arg(d.arg(QStringLiteral("2024-02-29"))) << "2";
    QTest::newRow("day_of") << QStringLiteral("day_of(%1)").arg(d.arg(QStringLiteral("2024-02-29"))) << "29";
    // February of a leap year has 29 days between its first day and the first of March.
    QTest::newRow("days_between") << QStringLiteral("days_between(%1, %2)").arg(d.arg(QStringLiteral("2024-02-01")), d.arg(QStringLiteral("2024-03-01"))) << "29";
    // The two moments are 2 hours apart, but they fall on consecutive dates, so the result counts
    // 1 day.
    QTest::newRow("days_between ignores time") << QStringLiteral("days_between(%1, %2)").arg(ts.arg(QStringLiteral("2024-02-01 23:00:00")), ts.arg(QStringLiteral("2024-02-02 01:00:00"))) << "1";
}

void TestDatabase::portableFunctions()
{
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    const QVariant v = db().Scalar(QStringLiteral("select ") + expr);
    QString text = v.toString();
    // A driver that returns a date or date-time type is formatted to the same text SQLite returns,
    // so one expected string serves both engines.
    if (v.metaType().id() == QMetaType::QDateTime)
        text = SqlDateTimeText(v.toDateTime());
    else if (v.metaType().id() == QMetaType::QDate)
        text = SqlDateText(v.toDate());
    QCOMPARE(text, expected);
}

void TestDatabase::portableFunctionsTakeParameters()
{
    const TDBParameters p{DBParam(QStringLiteral("n"), 1), DBParam(QStringLiteral("d"), QDate(2024, 1, 31)),
                          DBParam(QStringLiteral("t"), QDateTime(QDate(2024, 1, 31), QTime(7, 0)))};
    // Bound parameters are accepted wherever a literal was. A date and a date-time on the same day
    // are 0 days apart.
    QCOMPARE(db().Scalar(QStringLiteral("select add_period('m', :n, :d)"), p).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(db().Scalar(QStringLiteral("select add_period('m', :n, :t)"), p).toString(),
             QStringLiteral("2024-02-29 07:00:00"));
    QCOMPARE(db().Scalar(QStringLiteral("select days_between(:d, :t)"), p).toInt(), 0);
    QCOMPARE(db().Scalar(QStringLiteral("select year_of(:d)"), p).toInt(), 2024);
    // Against stored columns, in a condition.
    db().ExecSQL(QStringLiteral("insert into t (Id, BillDate, Flag) values (1, :d, 2)"), p);
    // Flag is 2 and BillDate is the bound date, so two weeks later is 14 days on, the due date.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from t where add_period('ww', Flag, BillDate) = :due"),
                         {DBParam(QStringLiteral("due"), QDate(2024, 2, 14))}).toInt(), 1);
}

void TestDatabase::connectFailureShowsProviderText()
{
    // The scripted prompts guard records prompts instead of showing them.
    TScriptedPromptsGuard prompts;
    TDatabase other;
    // Unlike TryConnect, Connect shows exactly one prompt when the connection fails. It starts
    // with a fixed header followed by the provider's own text, so it is longer than the header
    // alone.
    QVERIFY(!other.Connect(QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=x")));
    QCOMPARE(prompts->shown.size(), 1);
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")));
    QVERIFY(prompts->lastText().size() > 20);
    QVERIFY(!other.Connected());
}

void TestDatabase::fileThatIsNoDatabaseIsRefused()
{
    // A file of 4096 'x' bytes is refused with a message saying it is no database of this program.
    // A missing file is refused without being created, and the refused file is left exactly as
    // written.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notadb.db"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    TDatabase other;
    QString error;
    QVERIFY(!other.TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") + file, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("不是 PlantDesk 数据库")), qPrintable(error));
    QVERIFY(!other.TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") + dir.filePath(QStringLiteral("missing.db")), &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
    QCOMPARE(QFileInfo(file).size(), 4096);
    QFile back(file);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray(4096, 'x')); // not a byte of it changed
}

void TestDatabase::sqliteConnectionCachesAndMapsTheFile()
{
    // The embedded engine's connection settings are checked on first connect, after a reconnect,
    // and on a read-only copy.
    if (!db().IsSQLite())
        QSKIP("the page cache and the memory map are settings of the embedded engine");
    const auto setting = [](TDatabase &d, const char *name) {
        return d.Scalar(QStringLiteral("pragma %1").arg(QLatin1String(name))).toLongLong();
    };
    const auto check = [&setting](TDatabase &d) {
        QCOMPARE(setting(d, "cache_size"), qint64(-65536)); // 64 MB, in KiB
        // The memory map is only expected with 64-bit pointers: 256 shifted left by 20 bytes.
        if (sizeof(void *) >= 8)
            QCOMPARE(setting(d, "mmap_size"), qint64(256) << 20);
        QCOMPARE(setting(d, "temp_store"), qint64(2)); // memory
    };
    check(db());
    // A connection made again, and one to a file opened to look at, carry them too.
    db().SetConnected(false);
    db().SetConnected(true);
    check(db());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.db"));
    // VACUUM INTO writes a complete copy of the database to the new file, with the path pasted
    // into the statement.
    db().Execute(QStringLiteral("vacuum into '%1'").arg(file));
    // With only read permission on the file, the connection must still open it and report
    // ReadOnly.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
    TDatabase readOnly;
    QString error;
    QVERIFY2(readOnly.TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") + file, &error),
             qPrintable(error));
    QVERIFY(readOnly.ReadOnly());
    check(readOnly);
}

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class lives in this source file.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
