#include "TestDb.h"

#include "DBConfig.h"
#include "Installer.h"
#include "PgSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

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

void adminExec(const QString &sql)
{
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(pgConnStr(QStringLiteral("postgres")), &error))
        qFatal("cannot reach the PostgreSQL test cluster: %s", qPrintable(error));
    admin.ExecSQL(sql);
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
    const QString name = QStringLiteral("pdt_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (IsPostgres()) {
        adminExec(
            QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name));
        return pgConnStr(name);
    }
    const QString file = tempDir().path() + QLatin1Char('/') + name + tag + QStringLiteral(".db");
    // An empty file is an empty SQLite database; the connection opens only existing files.
    QFile(file).open(QIODevice::WriteOnly);
    return QStringLiteral("Provider=QSQLITE;Data Source=%1").arg(file);
}

void TestDb::DropDatabase(const QString &connStr)
{
    const TConnectionParams p = TConnectionParams::Parse(connStr);
    if (p.provider == QLatin1String("QPSQL")) {
        adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(p.database));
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
    m_connStr = TestDb::CreateDatabase();
    QString error;
    if (!TDatabase::Instance().TryConnect(m_connStr, &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
    if (install)
        Installer::Install(TDatabase::Instance());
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
