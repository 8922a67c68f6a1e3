// The installation schema: installing on an empty database, refusing a used one, checking an
// existing one, creating the default SQLite file, and the statement splitter.

#include "Database.h"
#include "Errors.h"
#include "Installer.h"
#include "TestDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sodium.h>

PD_DB_TEST

class TestInstaller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installOnEmptyDatabaseGivesACompleteSchema()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test(false);
        TDatabase &db = test.db();
        QVERIFY(Installer::IsEmpty(db));
        Installer::Install(db);
        QVERIFY(!Installer::IsEmpty(db));
        QCOMPARE(Installer::Check(db), QStringList());

        // The tables that start-up and login read, with the names their statements use.
        for (const char *table :
             {"operator", "coderight", "deptrights", "keyvalue", "options", "Company"})
            QVERIFY2(db.TableExists(QLatin1String(table)), table);
        QVERIFY(Installer::Tables().size() >= 6);

        // sa signs in with the empty password; its stored form is a hash, never the text.
        const QByteArray hash =
            db.Scalar(QStringLiteral("select Password from operator where LoginId='sa'"))
                .toString()
                .toUtf8();
        QVERIFY(hash.startsWith("$argon2id$"));
        QVERIFY(sodium_init() >= 0);
        QCOMPARE(crypto_pwhash_str_verify(hash.constData(), "", 0), 0);
        QVERIFY(crypto_pwhash_str_verify(hash.constData(), "sa", 2) != 0);

        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("select Vint from keyvalue where KeyId=129")).toInt(), 0);

        // The portable SQL functions answer on both engines (created by the schema on
        // PostgreSQL).
        const QVariant days = db.Scalar(QStringLiteral("select days_between(:a, :b)"),
                                        {DBParam(QStringLiteral("a"), QDate(2024, 1, 31)),
                                         DBParam(QStringLiteral("b"), QDate(2024, 3, 1))});
        QCOMPARE(days.toInt(), 30);
    }

    void installRefusesADatabaseThatIsNotEmpty()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test(false);
        TDatabase &db = test.db();
        db.Execute(QStringLiteral("create table notes (Id integer primary key, Text varchar(20))"));
        QVERIFY(!Installer::IsEmpty(db));
        QVERIFY_THROWS_EXCEPTION(EError, Installer::Install(db));
        QVERIFY(!db.TableExists(QStringLiteral("operator")));
        QVERIFY(!db.InTransaction());

        // A second installation over a complete one is refused the same way.
        TTestDatabase installed;
        QVERIFY_THROWS_EXCEPTION(EError, Installer::Install(installed.db()));
        QCOMPARE(installed.db().Scalar(QStringLiteral("select count(*) from operator")).toInt(), 1);
    }

    void checkNamesMissingTablesAndColumns()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test;
        TDatabase &db = test.db();
        db.Execute(QStringLiteral("drop table deptrights"));
        db.Execute(QStringLiteral("alter table Company drop column Fax"));
        db.Execute(QStringLiteral("alter table coderight drop column Notes"));
        QCOMPARE(Installer::Check(db),
                 (QStringList{QStringLiteral("coderight.Notes"), QStringLiteral("deptrights"),
                              QStringLiteral("Company.Fax")}));
    }

    void createSQLiteDatabaseBuildsTheFileOrNothing()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        Installer::CreateSQLiteDatabase(file);
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("plantdesk.db")});
        {
            TDatabase db;
            QVERIFY(db.TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") + file));
            QCOMPARE(Installer::Check(db), QStringList());
        }

        // An existing file is never overwritten.
        const qint64 size = QFileInfo(file).size();
        QVERIFY_THROWS_EXCEPTION(EError, Installer::CreateSQLiteDatabase(file));
        QCOMPARE(QFileInfo(file).size(), size);
    }

    void createSQLiteDatabaseLeavesNoFileOnFailure()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        // The engine cannot write its log beside the new file: the creation fails after the
        // file itself was begun.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("plantdesk.db.part-wal")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("plantdesk.db.part-journal")));
        QVERIFY_THROWS_EXCEPTION(EError, Installer::CreateSQLiteDatabase(file));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".part")));

        // A directory that does not exist.
        QVERIFY_THROWS_EXCEPTION(
            EError, Installer::CreateSQLiteDatabase(dir.filePath(QStringLiteral("no/such.db"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("line ends") << QStringLiteral("create table a (x integer);\n"
                                                     "insert into a values (1);\n")
                                   << QStringList{QStringLiteral("create table a (x integer)"),
                                                  QStringLiteral("insert into a values (1)")};
        QTest::newRow("quoted semicolons")
            << QStringLiteral("insert into a values ('x;\n', \"b;\");")
            << QStringList{QStringLiteral("insert into a values ('x;\n', \"b;\")")};
        QTest::newRow("doubled quote")
            << QStringLiteral("select 'it''s; fine';select 2")
            << QStringList{QStringLiteral("select 'it''s; fine'"), QStringLiteral("select 2")};
        QTest::newRow("comments dropped")
            << QStringLiteral("-- a; comment\nselect 1; -- trailing;\n/* block; */select 2;")
            << QStringList{QStringLiteral("select 1"), QStringLiteral("select 2")};
        QTest::newRow("dollar body")
            << QStringLiteral("create function f() returns int language sql as $$\n"
                              "  select 1; -- inside\n$$;\nselect 3;")
            << QStringList{QStringLiteral("create function f() returns int language sql as $$\n"
                                          "  select 1; -- inside\n$$"),
                           QStringLiteral("select 3")};
        QTest::newRow("tagged dollar body")
            << QStringLiteral("do $body$ begin perform 1; end $body$;")
            << QStringList{QStringLiteral("do $body$ begin perform 1; end $body$")};
        QTest::newRow("hash in text")
            << QStringLiteral("insert into t values ('$argon2id$v=19$m');")
            << QStringList{QStringLiteral("insert into t values ('$argon2id$v=19$m')")};
        QTest::newRow("empty statements")
            << QStringLiteral(";;\n ; select 1") << QStringList{QStringLiteral("select 1")};
    }

    void splitStatements()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(Installer::SplitStatements(script), statements);
    }

    void earlierLayoutLeavesOutNewerObjects()
    {
        const QString script = QStringLiteral("-- the marker \"-- @since 3.4\" in a comment\n"
                                              "-- so is this one -- @since 3.4\n"
                                              "create table a (\n"
                                              "    Id integer primary key,\n"
                                              "    Cost numeric(18,2) -- @since 3.4\n"
                                              ");\n"
                                              "-- @since 3.4\n"
                                              "create table b (\n"
                                              "    Id integer\n"
                                              ");\n"
                                              "create table c (Id integer);\n");
        QCOMPARE(Installer::ScriptForLayout(script, Installer::TLayout::Current), script);
        const QStringList old =
            Installer::SplitStatements(Installer::ScriptForLayout(script, Installer::TLayout::V33));
        QCOMPARE(old.size(), 2);
        QVERIFY(old[0].startsWith(QStringLiteral("create table a")));
        QVERIFY(!old[0].contains(QStringLiteral("Cost")));
        QVERIFY(old[0].simplified().endsWith(QStringLiteral("primary key )")));
        QCOMPARE(old[1], QStringLiteral("create table c (Id integer)"));
    }
};

QTEST_MAIN(TestInstaller)
#include "tst_installer.moc"
