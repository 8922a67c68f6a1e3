// The installation schema: installing on an empty database, refusing a used one, checking an
// existing one, creating the default SQLite file, and the statement splitter.

#include "Database.h"
#include "Errors.h"
#include "Installer.h"
#include "Passwords.h"
#include "TestDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

PD_DB_TEST

namespace {
// The Owner, Group and Other bits of QFileDevice::Permissions (the User bits repeat Owner ones).
constexpr int OwnerGroupOther = 0x7077;

// The rows of a query, each as its values joined by "|" (null as empty); numbers without
// trailing zeros, so both engines read alike.
QStringList rows(TDatabase &db, const QString &sql)
{
    QStringList result;
    TRawQuery q(db, sql);
    q.Exec();
    while (q.Next()) {
        QStringList values;
        for (int i = 0; i < q.ColumnCount(); ++i) {
            const QVariant v = q.Value(i);
            if (v.isNull())
                values << QString();
            else if (v.typeId() == QMetaType::Double)
                values << QString::number(v.toDouble());
            else
                values << v.toString();
        }
        result << values.join(QLatin1Char('|'));
    }
    return result;
}
} // namespace

class TestInstaller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseOfAnEarlierVersionGetsIdMarksAndUniqueNumbers()
    {
        PD_REQUIRE_ENGINE();
        // The drop statements that follow need the schema already installed in this database.
        TTestDatabase test(true);
        TDatabase &db = test.db();
        // As an earlier version left it: no id marks, bill numbers without their index, and
        // numbers that two bills share.
        const QStringList numbered{QStringLiteral("accidents"), QStringLiteral("partapp"),
                                   QStringLiteral("partin"), QStringLiteral("partuse"),
                                   QStringLiteral("partout")};
        // Removing idmarks and the unique code index of each numbered table lets the duplicate
        // codes below be inserted.
        db.Execute(QStringLiteral("drop table idmarks"));
        for (const QString &table : numbered)
            db.Execute(QStringLiteral("drop index ix_%1_code").arg(table));
        // Ids 1 to 3 share one code, Id 4 already holds the -2 suffix, Ids 5 and 6 have no code at
        // all, and Id 7 has a short code of its own.
        db.Execute(
            QStringLiteral("insert into accidents (Id, Code) values (1, 'SGBG20240101080000'), "
                           "(2, 'SGBG20240101080000'), (3, 'SGBG20240101080000'), "
                           "(4, 'SGBG20240101080000-2'), (5, null), (6, null), (7, 'SGBG2')"));
        db.Execute(
            QStringLiteral("insert into partapp (Id, Code) values (1, 'BJSG1'), (2, 'BJSG1')"));
        // Check names the missing idmarks table among what it reports.
        QVERIFY(Installer::Check(db).contains(QStringLiteral("idmarks")));

        QStringList expected{QStringLiteral("idmarks")};
        for (const QString &table : numbered)
            expected << QStringLiteral("ix_%1_code").arg(table);
        // Ensure returns the objects it created, idmarks first and then each index in the order of
        // numbered; making the unique indexes requires the duplicates to be renumbered first.
        QCOMPARE(Installer::Ensure(db), expected);
        QCOMPARE(Installer::Check(db), QStringList());
        // The first of each number keeps it; the later ones get the first free suffix.
        QCOMPARE(rows(db, QStringLiteral("select Id, Code from accidents order by Id")),
                 (QStringList{QStringLiteral("1|SGBG20240101080000"),
                              QStringLiteral("2|SGBG20240101080000-3"),
                              QStringLiteral("3|SGBG20240101080000-4"),
                              QStringLiteral("4|SGBG20240101080000-2"), QStringLiteral("5|"),
                              QStringLiteral("6|"), QStringLiteral("7|SGBG2")}));
        QCOMPARE(rows(db, QStringLiteral("select Id, Code from partapp order by Id")),
                 (QStringList{QStringLiteral("1|BJSG1"), QStringLiteral("2|BJSG1-2")}));
        // Once made, nothing more to add; new ids start above the stored ones.
        QCOMPARE(Installer::Ensure(db), QStringList());
        // The stored ids go up to 7, so the next one is 8.
        QCOMPARE(db.NewId(QStringLiteral("accidents")), 8);
    }

    void installOnEmptyDatabaseGivesACompleteSchema()
    {
        PD_REQUIRE_ENGINE();
        // Unlike the other tests, this one starts from a database with nothing in it, as IsEmpty
        // confirms.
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
        // Beyond the six tables checked by name, Tables() lists at least as many.
        QVERIFY(Installer::Tables().size() >= 6);

        // sa signs in with the empty password; its stored form is a hash, never the text.
        const QString hash =
            db.Scalar(QStringLiteral("select Password from operator where LoginId='sa'"))
                .toString();
        // The stored password is an Argon2id hash: it matches the empty password and not the login
        // name.
        QVERIFY(Passwords::IsHash(hash));
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(Passwords::Matches(hash, QString()));
        QVERIFY(!Passwords::Matches(hash, QStringLiteral("sa")));

        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("select Vint from keyvalue where KeyId=129")).toInt(), 0);

        // The rows a fresh installation reads as always present.
        QCOMPARE(rows(db, QStringLiteral("select Id, Code from careunits order by Id")),
                 QStringList({QStringLiteral("1|d"), QStringLiteral("2|ww"), QStringLiteral("3|m"),
                              QStringLiteral("4|yyyy")}));
        // The backup table holds one row whose BackDir is null, which rows() renders as an empty
        // value.
        QCOMPARE(rows(db, QStringLiteral("select TypeId, BackDir from backup")),
                 QStringList{QStringLiteral("0|")});
        QCOMPARE(
            rows(db, QStringLiteral("select FldName, FldType, IsSystem, IsPhysic, IsVisible "
                                    "from fields where TabId=1 order by FldIndex")),
            QStringList({QStringLiteral("StyleId|5|1|1|0"), QStringLiteral("StyleName|1|1|0|0"),
                         QStringLiteral("BoxId|5|1|0|0")}));
        // The equipmentsx table has exactly two columns.
        QVERIFY(db.ColumnNames(QStringLiteral("equipmentsx")).size() == 2);
        QCOMPARE(rows(db, QStringLiteral("select Key, List from options where Key in (55, 66, 900) "
                                         "order by Key")),
                 QStringList({QStringLiteral("55|品牌"), QStringLiteral("66|点检项目"),
                              QStringLiteral("900|")}));
        // No demo data: nothing but the seeds.
        for (const char *table : {"equipments", "department", "parts", "equistatus", "report"})
            QCOMPARE(db.Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                         .toInt(),
                     0);

        // The portable SQL functions answer on both engines (created by the schema on
        // PostgreSQL).
        const QVariant days = db.Scalar(QStringLiteral("select days_between(:a, :b)"),
                                        {DBParam(QStringLiteral("a"), QDate(2024, 1, 31)),
                                         DBParam(QStringLiteral("b"), QDate(2024, 3, 1))});
        // With 2024 a leap year, 31 January to 29 February is 29 days and 1 March is one more, so
        // 30.
        QCOMPARE(days.toInt(), 30);
    }

    void earlierLayoutLacksExactlyTheVersion34Objects()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test(false);
        TDatabase &db = test.db();
        // Installing the V33 layout gives a schema that is complete against V33 itself.
        Installer::Install(db, Installer::TLayout::V33);
        QCOMPARE(Installer::Check(db, Installer::TLayout::V33), QStringList());
        QStringList missing = Installer::Check(db);
        // Sorting without case makes the comparison independent of the order Check returns, and
        // lets "repairs.Partcost" sit among lower-case names.
        missing.sort(Qt::CaseInsensitive);
        QCOMPARE(missing,
                 QStringList({QStringLiteral("jiancords"), QStringLiteral("jianday"),
                              QStringLiteral("jianstand"), QStringLiteral("jianstandl"),
                              QStringLiteral("partappdl2"), QStringLiteral("partusedl2"),
                              QStringLiteral("repairs.Partcost"), QStringLiteral("repairspt.Fund"),
                              QStringLiteral("repairspt.Price")}));
        // Everything else is there, seeds included.
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from careunits")).toInt(), 4);
        QVERIFY(db.ColumnNames(QStringLiteral("repairspt")).size() == 4);
    }

    void viewsCountReceiptsAndTheDatabaseNumbersItsIds()
    {
        PD_REQUIRE_ENGINE();
        // The default test database comes with the schema installed, as the inserts into its
        // tables require.
        TTestDatabase test;
        TDatabase &db = test.db();
        db.Execute(QStringLiteral("insert into partappdl (dlId, AppId, PartId, Qty) values "
                                  "(1, 1, 7, 10)"));
        db.Execute(QStringLiteral("insert into partappdl (dlId, AppId, PartId, Qty) values "
                                  "(2, 1, 8, 5)"));
        // Received on two inbound lines, one of them on a bill nobody audited yet.
        db.Execute(QStringLiteral("insert into partin (Id, Inout) values (1, 1)"));
        db.Execute(QStringLiteral("insert into partin (Id, Inout, CheckTime) values (2, 1, :t)"),
                   {DBParam(QStringLiteral("t"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)))});
        db.Execute(QStringLiteral("insert into partindl (dlId, InId, PartId, Qty, AppdlId) values "
                                  "(1, 1, 7, 4, 1)"));
        db.Execute(QStringLiteral("insert into partindl (dlId, InId, PartId, Qty, AppdlId) values "
                                  "(2, 2, 7, 3.5, 1)"));
        QCOMPARE(rows(db, QStringLiteral("select dlId, Qty, QtyIn from partappdl2 order by dlId")),
                 QStringList({QStringLiteral("1|10|7.5"), QStringLiteral("2|5|")}));
        db.Execute(QStringLiteral("insert into partusedl (dlId, UseId, PartId, Qty) values "
                                  "(1, 1, 7, 2)"));
        db.Execute(
            QStringLiteral("insert into partoutdl (dlId, OutId, PartId, Qty, UsedlId) values "
                           "(1, 1, 7, 2, 1)"));
        // The use line's QtyOut sums the outbound line linked by UsedlId, here 2.
        QCOMPARE(db.Scalar(QStringLiteral("select QtyOut from partusedl2 where dlId=1")).toDouble(),
                 2.0);

        // Inspection results, links and documents are numbered by the database; one result per
        // item and day.
        const QString insertResult = QStringLiteral(
            "insert into diancords (ItemId, Caredate, Cresult) values (:ItemId, :Caredate, 1)");
        // No Id is given; ExecSQL reports one row affected each time, and the database numbers the
        // rows 1 and 2.
        for (int item : {5, 6})
            QCOMPARE(
                db.ExecSQL(insertResult, {DBParam(QStringLiteral("ItemId"), item),
                                          DBParam(QStringLiteral("Caredate"), QDate(2024, 5, 2))}),
                1);
        QCOMPARE(rows(db, QStringLiteral("select Id, ItemId from diancords order by Id")),
                 QStringList({QStringLiteral("1|5"), QStringLiteral("2|6")}));
        // A second result for item 5 on the same day breaks the one-per-item-and-day rule and
        // throws.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError,
            db.Execute(insertResult, {DBParam(QStringLiteral("ItemId"), 5),
                                      DBParam(QStringLiteral("Caredate"), QDate(2024, 5, 2))}));
        // Link and doc rows without an Id each get 1 as the first number.
        db.Execute(QStringLiteral("insert into link (GroupId, Title) values (0, 'a')"));
        db.Execute(QStringLiteral("insert into doc (Title) values ('b')"));
        QCOMPARE(db.Scalar(QStringLiteral("select Id from link")).toInt(), 1);
        QCOMPARE(db.Scalar(QStringLiteral("select Id from doc")).toInt(), 1);
    }

    void installRefusesADatabaseThatIsNotEmpty()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test(false);
        TDatabase &db = test.db();
        // A table of its own makes the database neither empty nor recognised as this schema.
        db.Execute(QStringLiteral("create table notes (Id integer primary key, Text varchar(20))"));
        QVERIFY(!Installer::IsEmpty(db));
        QVERIFY(!Installer::IsPlantDesk(db));
        // The refused Install creates no table and leaves no transaction open.
        QVERIFY_THROWS_EXCEPTION(EError, Installer::Install(db));
        QVERIFY(!db.TableExists(QStringLiteral("operator")));
        QVERIFY(!db.InTransaction());

        // A second installation over a complete one is refused the same way.
        TTestDatabase installed;
        // A complete installation is not empty either, so it is refused the same way and its
        // single operator row stays.
        QVERIFY_THROWS_EXCEPTION(EError, Installer::Install(installed.db()));
        QCOMPARE(installed.db().Scalar(QStringLiteral("select count(*) from operator")).toInt(), 1);
    }

    // Check reports whole tables, columns as "table.column", and indexes; the expected list fixes
    // the order Check returns them in.
    void checkNamesMissingTablesColumnsAndIndexes()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase test;
        TDatabase &db = test.db();
        QVERIFY(Installer::IsPlantDesk(db));
        QCOMPARE(Installer::CheckIntegrity(db), QStringList());
        db.Execute(QStringLiteral("drop table deptrights"));
        db.Execute(QStringLiteral("alter table Company drop column Fax"));
        db.Execute(QStringLiteral("alter table coderight drop column Notes"));
        db.Execute(QStringLiteral("drop index ix_equipments_code"));
        // The index of the dropped table is not named again: the table is.
        QCOMPARE(
            Installer::Check(db),
            (QStringList{QStringLiteral("coderight.Notes"), QStringLiteral("deptrights"),
                         QStringLiteral("Company.Fax"), QStringLiteral("ix_equipments_code")}));
        // CheckIntegrity stays empty after these drops, so it does not report missing schema
        // objects.
        QCOMPARE(Installer::CheckIntegrity(db), QStringList());
    }

    void createSQLiteDatabaseBuildsTheFileOrNothing()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        QVERIFY(Installer::CreateSQLiteDatabase(file));
        // QDir::Hidden makes the listing also catch dot files, so no temporary or journal file may
        // remain beside the database.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plantdesk.db")});
        // It holds password hashes: nobody else reads it.
        QCOMPARE(QFile::permissions(file) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        {
            TDatabase db;
            QVERIFY(db.TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") + file));
            QCOMPARE(Installer::Check(db), QStringList());
        }

        // An existing file is never overwritten.
        const qint64 size = QFileInfo(file).size();
        // A file that already exists makes the call return false, and its size shows nothing was
        // written.
        QVERIFY(!Installer::CreateSQLiteDatabase(file));
        QCOMPARE(QFileInfo(file).size(), size);
    }

    void createSQLiteDatabaseLeavesNoFileOnFailure()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        {
            // The disk fills up half-way through the installation.
            rlimit before = {};
            ::getrlimit(RLIMIT_FSIZE, &before);
            // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of
            // ending the process.
            const auto handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = before;
            // A 64 KiB cap on file size lets the installation start and fail part-way.
            small.rlim_cur = 64 * 1024;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            bool threw = false;
            try {
                Installer::CreateSQLiteDatabase(file);
            } catch (const EError &) {
                threw = true;
            }
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, handler);
            QVERIFY(threw);
        }
        // The failed creation leaves no file behind, neither the database nor a temporary one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A directory that does not exist.
        QVERIFY_THROWS_EXCEPTION(
            EError, Installer::CreateSQLiteDatabase(dir.filePath(QStringLiteral("no/such.db"))));
        // Creation fails without making the missing directory.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
    }

    void abandonedTemporaryFilesAreSweptLiveOnesKept()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        // One left by a killed run, one of a creation still at work (it holds its lock).
        const QString abandoned = file + QStringLiteral(".a1b2c3.part");
        const QString live = file + QStringLiteral(".d4e5f6.part");
        // The abandoned part gets a journal beside it, and both are expected to go.
        for (const QString &part : {abandoned, abandoned + QStringLiteral("-journal"), live}) {
            QFile f(part);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half a database");
        }
        const int liveFd = ::open(QFile::encodeName(live).constData(), O_RDWR | O_CLOEXEC);
        // An exclusive flock on the live part stands for a creation still running; the sweep must
        // leave a locked part alone.
        QVERIFY(liveFd >= 0 && ::flock(liveFd, LOCK_EX) == 0);

        QVERIFY(Installer::CreateSQLiteDatabase(file));
        ::close(liveFd);
        // Only the new database and the locked part remain; the abandoned part and its journal
        // were removed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("plantdesk.db"),
                              QStringLiteral("plantdesk.db.d4e5f6.part")}));
    }

    void placingNeverReplacesAFileThatAppeared()
    {
        if (TestDb::IsPostgres())
            QSKIP("an SQLite file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plantdesk.db"));
        QString temp;
        {
            // The temporary file is made beside the target under a different name before anything
            // is placed.
            Installer::TNewSQLiteFile part(file);
            temp = part.TempFileName();
            QVERIFY(QFileInfo::exists(temp));
            QVERIFY(temp != file);
            // Another process was quicker.
            QFile other(file);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("the other one");
            other.close();
            // Place refuses because the target now exists.
            QVERIFY(!part.Place());
        }
        // The temporary file is gone once part leaves its scope.
        QVERIFY(!QFileInfo::exists(temp));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the other one"));
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");

        // The terminating semicolons and the line ends after them are not part of the statements.
        QTest::newRow("line ends") << QStringLiteral("create table a (x integer);\n"
                                                     "insert into a values (1);\n")
                                   << QStringList{QStringLiteral("create table a (x integer)"),
                                                  QStringLiteral("insert into a values (1)")};
        // Semicolons inside single or double quotes do not split, and the quoted text, newline
        // included, is kept as written.
        QTest::newRow("quoted semicolons")
            << QStringLiteral("insert into a values ('x;\n', \"b;\");")
            << QStringList{QStringLiteral("insert into a values ('x;\n', \"b;\")")};
        // A doubled single quote continues the literal, so the semicolon after it is still inside
        // the string.
        QTest::newRow("doubled quote")
            << QStringLiteral("select 'it''s; fine';select 2")
            << QStringList{QStringLiteral("select 'it''s; fine'"), QStringLiteral("select 2")};
        // Line and block comments are removed along with the semicolons inside them, and a
        // trailing comment is not a statement.
        QTest::newRow("comments dropped")
            << QStringLiteral("-- a; comment\nselect 1; -- trailing;\n/* block; */select 2;")
            << QStringList{QStringLiteral("select 1"), QStringLiteral("select 2")};
        // A $$ body is kept whole, with its inner semicolon and even its comment.
        QTest::newRow("dollar body")
            << QStringLiteral("create function f() returns int language sql as $$\n"
                              "  select 1; -- inside\n$$;\nselect 3;")
            << QStringList{QStringLiteral("create function f() returns int language sql as $$\n"
                                          "  select 1; -- inside\n$$"),
                           QStringLiteral("select 3")};
        // A tagged body closes only at the same $body$ tag.
        QTest::newRow("tagged dollar body")
            << QStringLiteral("do $body$ begin perform 1; end $body$;")
            << QStringList{QStringLiteral("do $body$ begin perform 1; end $body$")};
        // Dollar signs inside a single-quoted string do not start a dollar body.
        QTest::newRow("hash in text")
            << QStringLiteral("insert into t values ('$argon2id$v=19$m');")
            << QStringList{QStringLiteral("insert into t values ('$argon2id$v=19$m')")};
        // Empty and blank statements are dropped.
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
        // A marker at the end of a column line drops that line; a marker line before a statement
        // drops the whole statement.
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
        // For the current layout the script comes back unchanged.
        QCOMPARE(Installer::ScriptForLayout(script, Installer::TLayout::Current), script);
        const QStringList old =
            Installer::SplitStatements(Installer::ScriptForLayout(script, Installer::TLayout::V33));
        QCOMPARE(old.size(), 2);
        QVERIFY(old[0].startsWith(QStringLiteral("create table a")));
        QVERIFY(!old[0].contains(QStringLiteral("Cost")));
        // The comma before the dropped Cost line goes with it, so once whitespace is collapsed the
        // statement ends in "primary key )".
        QVERIFY(old[0].simplified().endsWith(QStringLiteral("primary key )")));
        QCOMPARE(old[1], QStringLiteral("create table c (Id integer)"));
    }
};

QTEST_MAIN(TestInstaller)
#include "tst_installer.moc"
