// plantdesk-admin: init and check from the command line, on the engine under test.

#include "AdminRun.h"
#include "Database.h"
#include "PgSettings.h"
#include "TestDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <optional>

PD_DB_TEST

namespace {
// A new database on the engine under test, as the command line names it: on PostgreSQL an empty
// scratch database, on SQLite a file that does not exist yet.
QStringList newTarget(const QTemporaryDir &dir, std::optional<TScratchDatabase> &scratch,
                      QString *connStr)
{
    // The optional owns the PostgreSQL scratch database for as long as the caller keeps it, and
    // connStr lets the test open that database directly, outside the admin process.
    if (TestDb::IsPostgres()) {
        scratch.emplace();
        *connStr = scratch->connectionString();
        return scratch->adminTarget();
    }
    // The SQLite file does not exist yet; its name holds a space, and the path still reaches the
    // tool as one list element.
    const QString file = dir.filePath(QStringLiteral("new plant.db"));
    *connStr = QStringLiteral("Provider=QSQLITE;Data Source=") + file;
    return {QStringLiteral("--sqlite"), file};
}
} // namespace

class TestAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips each test of the class, so a build without the tool runs
        // none of them.
        if (!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/plantdesk-admin")))
            QSKIP("plantdesk-admin is not built");
    }

    void initCreatesTheSchemaOnceAndCheckFindsWhatIsMissing()
    {
        PD_REQUIRE_ENGINE();
        QTemporaryDir dir;
        std::optional<TScratchDatabase> scratch;
        QString connStr;
        const QStringList target = newTarget(dir, scratch, &connStr);

        // Exit code 0 is success; on failure the tool's stderr is printed with the test's message.
        TAdminResult r = RunAdmin(QStringList{QStringLiteral("init")} + target);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

        // A database in use is refused and left as it was.
        r = RunAdmin(QStringList{QStringLiteral("init")} + target);
        // A second init exits 1 with the refusal text in stderr.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("不是空的")), qPrintable(r.err));

        {
            // The scope ends this connection before the tool runs check on the same database.
            TDatabase db;
            QVERIFY(db.TryConnect(connStr));
            db.Execute(QStringLiteral("alter table Company drop column Fax"));
            db.Execute(QStringLiteral("drop index ix_equipments_code"));
            // One operator row after two inits shows the refused init added none.
            QCOMPARE(db.Scalar(QStringLiteral("select count(*) from operator")).toInt(), 1);
        }
        // check exits 1 and names each missing object in its output: the column as table and
        // column, the index by its name.
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Company.Fax")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("ix_equipments_code")), qPrintable(r.out));
    }

    void checkReadsTheWholeFileAndFindsDamage()
    {
        if (TestDb::IsPostgres())
            QSKIP("damage made in an SQLite file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        const QStringList target = {QStringLiteral("--sqlite"), file};
        QCOMPARE(RunAdmin(QStringList{QStringLiteral("init")} + target).code, 0);
        {
            // A page in the middle, where the tables and indexes are, not the schema.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The page count takes pages of 4096 bytes: a 409600-byte file has 100 pages, and page
            // 50, at offset 204800, is overwritten with 4096 bytes of 0x5a.
            const qint64 pages = f.size() / 4096;
            QVERIFY(pages > 20);
            f.seek((pages / 2) * 4096);
            // The QFile closes at the end of the scope, so the damage is on disk before check
            // opens the file.
            f.write(QByteArray(4096, '\x5a'));
        }
        const TAdminResult r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("数据库已损坏")), qPrintable(r.out + r.err));
    }

    void twoInitsAtOnceLeaveOneCompleteDatabase()
    {
        if (TestDb::IsPostgres())
            QSKIP("two processes creating one SQLite file");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        const QStringList args = {QStringLiteral("init"), QStringLiteral("--sqlite"), file};
        const QString admin =
            QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin");
        // Three rounds, each from a missing file, as which process wins varies from run to run.
        for (int round = 0; round < 3; ++round) {
            QFile::remove(file);
            QProcess first, second;
            // Both processes start before either is waited on, so the two inits can overlap.
            first.start(admin, args);
            second.start(admin, args);
            QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
            // One created it; the other either lost the race or came after it, and found it
            // made.
            QList<int> codes = {first.exitCode(), second.exitCode()};
            std::sort(codes.begin(), codes.end());
            // Sorted, so it does not matter which process won: exactly one exits 0 and one exits
            // 1.
            QCOMPARE(codes, (QList<int>{0, 1}));
            // The loser is the one that exited 1; its stderr must hold one of the two refusals,
            // for losing the race or for finding the database made.
            QProcess &loser = first.exitCode() == 1 ? first : second;
            const QString err = QString::fromUtf8(loser.readAllStandardError());
            QVERIFY2(err.contains(QStringLiteral("另一个进程创建")) ||
                         err.contains(QStringLiteral("不是空的")),
                     qPrintable(err));
            const TAdminResult r =
                RunAdmin({QStringLiteral("check"), QStringLiteral("--sqlite"), file});
            QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
            // QDir::Hidden includes hidden files, so any journal, lock or temporary file left
            // beside the database fails this comparison.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("plant.db")});
        }
    }

    void killedDemoLeavesNoDatabaseBehind()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file killed half-way");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        const QStringList target = {QStringLiteral("--sqlite"), file};
        QProcess demo;
        // Reading from stderr, waitForReadyRead returns on the tool's first output there.
        demo.setReadChannel(QProcess::StandardError);
        demo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin"),
                   QStringList{QStringLiteral("demo")} + target +
                       QStringList{QStringLiteral("--size"), QStringLiteral("0.2-scale")});
        // Killed once it is filling: its first stage is done.
        QVERIFY(demo.waitForReadyRead(120000));
        // If the demo had already finished there would be nothing to kill, so the test fails
        // instead of passing trivially.
        QVERIFY2(demo.state() == QProcess::Running, "the demo ended before it could be killed");
        demo.kill();
        QVERIFY(demo.waitForFinished());
        // Killed part-way, the demo must not leave a file under the target name.
        QVERIFY(!QFileInfo::exists(file));
        // check on the missing file exits 1, as in the missing-file row of usage.
        QCOMPARE(RunAdmin(QStringList{QStringLiteral("check")} + target).code, 1);

        // The next run is not disturbed by what the killed one left, and sweeps it away.
        TAdminResult r = RunAdmin(QStringList{QStringLiteral("demo")} + target +
                                      QStringList{QStringLiteral("--size"), QStringLiteral("demo")},
                                  300000);
        // The full run, with 300000 ms allowed, must succeed where the killed one left its
        // remains.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plant.db")});
        // The 0x7077 mask keeps Qt's owner, group and other bits and drops the separate user bits,
        // so the file must be readable and writable by its owner and by no one else.
        QCOMPARE(QFile::permissions(file) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    }

    void initBuildsTheLayoutBeforeTheUpgradeOnRequest()
    {
        PD_REQUIRE_ENGINE();
        QTemporaryDir dir;
        std::optional<TScratchDatabase> scratch;
        QString connStr;
        const QStringList target = newTarget(dir, scratch, &connStr);
        // --schema picks an older layout, and init and check given the same option must agree.
        const QStringList older = {QStringLiteral("--schema"), QStringLiteral("3.3")};
        TAdminResult r = RunAdmin(QStringList{QStringLiteral("init")} + target + older);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = RunAdmin(QStringList{QStringLiteral("check")} + target + older);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        // Against the current layout exactly the objects of the upgrade are missing.
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QCOMPARE(r.code, 1);
        for (const char *name :
             {"repairs.Partcost", "repairspt.Price", "repairspt.Fund", "jianstand", "jianstandl",
              "jianday", "jiancords", "partappdl2", "partusedl2"})
            QVERIFY2(r.out.contains(QLatin1String(name)), name);
        // Nine lines indented by two spaces, and the nine names above: nothing else is reported
        // missing.
        QCOMPARE(r.out.count(QStringLiteral("\n  ")), 9);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Exit codes: 0 for help, 2 for a command line that is refused, 1 for an accepted one
        // whose work fails.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("no target") << QStringList{QStringLiteral("init")} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << 2;
        // sslmode is a libpq keyword but not one the tool accepts, so the line is refused with 2.
        QTest::newRow("unknown pg key")
            << QStringList{QStringLiteral("check"), QStringLiteral("--pg"),
                           QStringLiteral("host=h dbname=d sslmode=off")}
            << 2;
        // Spaces around '=' are libpq's form too: the settings are read, the connection fails.
        QTest::newRow("spaces around =")
            << QStringList{QStringLiteral("check"), QStringLiteral("--pg"),
                           QStringLiteral("host = /nonexistent port = 1 dbname = d")}
            << 1;
        // An opening quote with no closing one is a parse error, exit 2.
        QTest::newRow("unterminated quote")
            << QStringList{QStringLiteral("check"), QStringLiteral("--pg"),
                           QStringLiteral("host=h dbname='d")}
            << 2;
        // The path does not exist, so reaching it would give 1; exit 2 shows the unknown --schema
        // value is refused before the target is touched.
        QTest::newRow("unknown layout")
            << QStringList{QStringLiteral("init"), QStringLiteral("--sqlite"),
                           QStringLiteral("/nonexistent/plant.db"), QStringLiteral("--schema"),
                           QStringLiteral("3.5")}
            << 2;
        QTest::newRow("unknown demo size")
            << QStringList{QStringLiteral("demo"), QStringLiteral("--sqlite"),
                           QStringLiteral("/nonexistent/plant.db"), QStringLiteral("--size"),
                           QStringLiteral("huge")}
            << 2;
        // --size belongs to demo, and given to init it is refused.
        QTest::newRow("demo option for init")
            << QStringList{QStringLiteral("init"), QStringLiteral("--sqlite"),
                           QStringLiteral("/nonexistent/plant.db"), QStringLiteral("--size"),
                           QStringLiteral("demo")}
            << 2;
        // Only one target may be named.
        QTest::newRow("two targets")
            << QStringList{QStringLiteral("check"), QStringLiteral("--sqlite"), QStringLiteral("a"),
                           QStringLiteral("--pg"), QStringLiteral("dbname=b")}
            << 2;
        // An accepted command line on a file that is not there fails with 1.
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("check"), QStringLiteral("--sqlite"),
                           QStringLiteral("/nonexistent/plant.db")}
            << 1;
    }

    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QCOMPARE(RunAdmin(args).code, code);
    }

    void pgSettingsAreReadAsLibpqReadsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values"); // "key=value" in key order; empty: refused
        QTest::newRow("plain") << QStringLiteral("host=db1 port=5433 dbname=plant")
                               << QStringList{QStringLiteral("dbname=plant"),
                                              QStringLiteral("host=db1"),
                                              QStringLiteral("port=5433")};
        QTest::newRow("spaces around =")
            << QStringLiteral("  host = db1 port= 5433 dbname =plant ")
            << QStringList{QStringLiteral("dbname=plant"), QStringLiteral("host=db1"),
                           QStringLiteral("port=5433")};
        QTest::newRow("quoted with escapes")
            << QStringLiteral(R"(dbname='my \'plant\' \\ 2' password='' user=a\ b)")
            << QStringList{QStringLiteral(R"(dbname=my 'plant' \ 2)"), QStringLiteral("password="),
                           QStringLiteral("user=a b")};
        QTest::newRow("keyword not allowed")
            << QStringLiteral("host=h dbname=d sslmode=off") << QStringList();
        QTest::newRow("unknown keyword") << QStringLiteral("hots=h dbname=d") << QStringList();
        QTest::newRow("unterminated quote") << QStringLiteral("dbname='d") << QStringList();
        QTest::newRow("no value") << QStringLiteral("host dbname=d") << QStringList();
    }

    void pgSettingsAreReadAsLibpqReadsThem()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        const QStringList allowed = {QStringLiteral("host"), QStringLiteral("port"),
                                     QStringLiteral("dbname"), QStringLiteral("user"),
                                     QStringLiteral("password")};
        QHash<QString, QString> read;
        QString error;
        // Parse fills read, or returns false with an error text; allowed limits the keywords it
        // accepts.
        const bool ok = PgSettings::Parse(text, &read, &error, allowed);
        QCOMPARE(ok, !values.isEmpty());
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QStringList got;
        QList<std::pair<QString, QString>> pairs;
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            got << it.key() + QLatin1Char('=') + it.value();
            pairs.append({it.key(), it.value()});
        }
        // QHash has no fixed order, so the key=value lines are sorted to compare with the expected
        // list, which is written in key order.
        got.sort();
        QCOMPARE(got, values);

        // What the tests and benches compose from a connection string reads back the same.
        QHash<QString, QString> again;
        // Compose quotes and escapes the pairs; parsed again with no keyword list, each key must
        // give back the value first read.
        QVERIFY(PgSettings::Parse(PgSettings::Compose(pairs), &again, &error));
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            QCOMPARE(again.value(it.key()), it.value());
    }
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
