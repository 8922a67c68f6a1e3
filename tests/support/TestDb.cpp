#include "TestDb.h"

#include "DBConfig.h"
#include "Installer.h"
#include "PgSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <cstdio>
#include <exception>
#include <utility>

namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString pgConnStr(const QString &database)
{
    QHash<QString, QString> values;
    QString error;
    if (!PgSettings::Parse(TestDb::PgSettings(), &values, &error))
        qFatal("PLANTDESK_TEST_PG cannot be read: %s", qPrintable(error));
    return TConfiger::PostgresConnectionString(
        values.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")), database,
        values.value(QStringLiteral("user"), QStringLiteral("postgres")),
        values.value(QStringLiteral("password")),
        values.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
}

// Statements on the cluster's maintenance database, over a connection of their own.
bool tryAdminExec(const QString &sql, QString *error)
{
    TDatabase admin;
    if (!admin.TryConnect(pgConnStr(QStringLiteral("postgres")), error))
        return false;
    try {
        admin.ExecSQL(sql);
    } catch (const EError &e) {
        *error = e.Message();
        return false;
    }
    return true;
}

void adminExec(const QString &sql)
{
    QString error;
    if (!tryAdminExec(sql, &error))
        qFatal("PostgreSQL test cluster: %s\n%s", qPrintable(error), qPrintable(sql));
}

QString newDatabaseName(const QString &kind = QString())
{
    return QStringLiteral("pdt_%1_%2%3")
        .arg(QCoreApplication::applicationPid())
        .arg(kind, QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The PostgreSQL databases this process made and has not dropped yet. A test that ends normally
// drops its own; the rest (the installed template, and whatever a dying process leaves) go when
// the process ends, on an ordinary exit, an uncaught exception or a fatal message alike, so a
// run leaves no pdt_ database in the shared cluster.
QStringList &livePgDatabases()
{
    static QStringList names;
    return names;
}

void dropLivePgDatabases()
{
    // A test's own connection may still be open on one of them; "with (force)" ends it.
    const QStringList names = std::exchange(livePgDatabases(), {});
    for (const QString &name : names) {
        QString error;
        if (!tryAdminExec(QStringLiteral("drop database if exists %1 with (force)").arg(name),
                          &error))
            std::fprintf(stderr, "cannot drop test database %s: %s\n", qPrintable(name),
                         qPrintable(error));
    }
}

QtMessageHandler previousMessageHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

void watchProcessEnd()
{
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    // Run while the application object is still there: the test's own exit path, failed checks
    // included.
    qAddPostRoutine(dropLivePgDatabases);
    previousTerminate = std::set_terminate([] {
        dropLivePgDatabases();
        (previousTerminate ? previousTerminate : std::abort)();
    });
    previousMessageHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type == QtFatalMsg) {
                static bool dropping = false; // a fatal message while dropping must not loop
                if (!std::exchange(dropping, true))
                    dropLivePgDatabases();
            }
            if (previousMessageHandler)
                previousMessageHandler(type, context, message);
        });
}

QString createPgDatabase(const QString &name, const QString &templateName)
{
    watchProcessEnd();
    livePgDatabases() << name;
    const QString create =
        QStringLiteral("create database %1 encoding 'UTF8' template %2").arg(name, templateName);
    // Copying the template's files is quicker than logging every page of it; servers before 15
    // know only the file copy and refuse the option.
    QString error;
    if (!tryAdminExec(create + QStringLiteral(" strategy file_copy"), &error))
        adminExec(create);
    return pgConnStr(name);
}

QString sqliteConnStr(const QString &file)
{
    return QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(file);
}

// The installation schema is built once per test process, into a template every installed test
// database is then copied from (PostgreSQL: "create database ... template", SQLite: a file copy),
// so a test pays for a copy instead of the whole installer. Each test still gets a database of
// its own.
const QString &installedTemplate()
{
    static const QString connStr = [] {
        QString conn;
        if (TestDb::IsPostgres())
            conn = createPgDatabase(newDatabaseName(QStringLiteral("tpl_")),
                                    QStringLiteral("template0"));
        else
            conn = TestDb::CreateDatabase(QStringLiteral("-template"));
        TDatabase installer;
        QString error;
        if (!installer.TryConnect(conn, &error))
            qFatal("cannot open the template test database: %s", qPrintable(error));
        Installer::Install(installer);
        // A template must have no connection left (PostgreSQL refuses to copy it otherwise, and
        // SQLite folds its write-ahead log back into the file on the last close).
        installer.SetConnected(false);
        return conn;
    }();
    return connStr;
}

QString createInstalledDatabase()
{
    const TConnectionParams t = TConnectionParams::Parse(installedTemplate());
    if (TestDb::IsPostgres())
        return createPgDatabase(newDatabaseName(), t.database);
    const QString file =
        tempDir().path() + QLatin1Char('/') + newDatabaseName() + QStringLiteral(".db");
    if (!QFile::copy(t.dataSource, file))
        qFatal("cannot copy the template test database to %s", qPrintable(file));
    return sqliteConnStr(file);
}
} // namespace

bool TestDb::IsPostgres()
{
    return qEnvironmentVariable("PLANTDESK_TEST_ENGINE") == QLatin1String("pg");
}

QString TestDb::PgSettings()
{
    return qEnvironmentVariable("PLANTDESK_TEST_PG");
}

QString TestDb::CreateDatabase(const QString &tag)
{
    if (IsPostgres())
        return createPgDatabase(newDatabaseName(), QStringLiteral("template0"));
    const QString file =
        tempDir().path() + QLatin1Char('/') + newDatabaseName() + tag + QStringLiteral(".db");
    // An empty file is an empty SQLite database; the connection opens only existing files.
    QFile(file).open(QIODevice::WriteOnly);
    return sqliteConnStr(file);
}

void TestDb::DropDatabase(const QString &connStr)
{
    const TConnectionParams p = TConnectionParams::Parse(connStr);
    if (p.provider == QLatin1String("QPSQL")) {
        adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(p.database));
        livePgDatabases().removeAll(p.database);
    } else {
        QFile::remove(p.dataSource);
        QFile::remove(p.dataSource + QStringLiteral("-wal"));
        QFile::remove(p.dataSource + QStringLiteral("-shm"));
    }
}

TTestDatabase::TTestDatabase(bool install)
{
    if (TestDb::IsPostgres() && TestDb::PgSettings().isEmpty())
        return;
    m_connStr = install ? createInstalledDatabase() : TestDb::CreateDatabase();
    QString error;
    if (!TDatabase::Instance().TryConnect(m_connStr, &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
    m_ok = true;
}

TTestDatabase::~TTestDatabase()
{
    if (m_connStr.isEmpty())
        return;
    TDatabase::Instance().SetConnected(false);
    TestDb::DropDatabase(m_connStr);
}

QStringList TestDb::AdminTarget(const QString &connStr)
{
    const TConnectionParams p = TConnectionParams::Parse(connStr);
    if (p.provider != QLatin1String("QPSQL"))
        return {QStringLiteral("--sqlite"), p.dataSource};
    return {QStringLiteral("--pg"),
            ::PgSettings::Compose({{QStringLiteral("host"), p.dataSource},
                                   {QStringLiteral("port"), QString::number(p.port)},
                                   {QStringLiteral("dbname"), p.database},
                                   {QStringLiteral("user"), p.user},
                                   {QStringLiteral("password"), p.password}})};
}
