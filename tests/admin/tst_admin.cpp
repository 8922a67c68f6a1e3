// plantdesk-admin: init and check from the command line, on the engine under test.

#include "Database.h"
#include "AdminRun.h"
#include "TestDb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

PD_DB_TEST

namespace {
} // namespace

// A new empty database on the engine under test, as the command line names it.
QStringList newTarget(const QTemporaryDir &dir, QString *connStr)
{
    if (TestDb::IsPostgres()) {
        *connStr = TestDb::CreateDatabase();
        const TConnectionParams p = TConnectionParams::Parse(*connStr);
        return {QStringLiteral("--pg"), QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                            .arg(p.dataSource)
                                            .arg(p.port)
                                            .arg(p.database, p.user)};
    }
    const QString file = dir.filePath(QStringLiteral("new plant.db"));
    *connStr = QStringLiteral("Provider=QSQLITE;Data Source=") + file;
    return {QStringLiteral("--sqlite"), file};
}

class TestAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/plantdesk-admin")))
            QSKIP("plantdesk-admin is not built");
    }

    void initCreatesTheSchemaOnceAndCheckFindsWhatIsMissing()
    {
        PD_REQUIRE_ENGINE();
        QTemporaryDir dir;
        QString connStr;
        const QStringList target = newTarget(dir, &connStr);

        TAdminResult r = RunAdmin(QStringList{QStringLiteral("init")} + target);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

        // A database in use is refused and left as it was.
        r = RunAdmin(QStringList{QStringLiteral("init")} + target);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("不是空的")), qPrintable(r.err));

        {
            TDatabase db;
            QVERIFY(db.TryConnect(connStr));
            db.Execute(QStringLiteral("alter table Company drop column Fax"));
            QCOMPARE(db.Scalar(QStringLiteral("select count(*) from operator")).toInt(), 1);
        }
        r = RunAdmin(QStringList{QStringLiteral("check")} + target);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("Company.Fax")), qPrintable(r.out));

        if (TestDb::IsPostgres())
            TestDb::DropDatabase(connStr);
    }

    void initBuildsTheLayoutBeforeTheUpgradeOnRequest()
    {
        PD_REQUIRE_ENGINE();
        QTemporaryDir dir;
        QString connStr;
        const QStringList target = newTarget(dir, &connStr);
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
        QCOMPARE(r.out.count(QStringLiteral("\n  ")), 9);
        if (TestDb::IsPostgres())
            TestDb::DropDatabase(connStr);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("no target") << QStringList{QStringLiteral("init")} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << 2;
        QTest::newRow("unknown pg key")
            << QStringList{QStringLiteral("check"), QStringLiteral("--pg"),
                           QStringLiteral("host=h dbname=d sslmode=off")}
            << 2;
        QTest::newRow("unterminated quote")
            << QStringList{QStringLiteral("check"), QStringLiteral("--pg"),
                           QStringLiteral("host=h dbname='d")}
            << 2;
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
        QTest::newRow("demo option for init")
            << QStringList{QStringLiteral("init"), QStringLiteral("--sqlite"),
                           QStringLiteral("/nonexistent/plant.db"), QStringLiteral("--size"),
                           QStringLiteral("demo")}
            << 2;
        QTest::newRow("two targets")
            << QStringList{QStringLiteral("check"), QStringLiteral("--sqlite"), QStringLiteral("a"),
                           QStringLiteral("--pg"), QStringLiteral("dbname=b")}
            << 2;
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
};

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
