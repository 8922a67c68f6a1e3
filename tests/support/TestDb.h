#pragma once
// A fresh database per test on the engine the test run was started for: PLANTDESK_TEST_ENGINE
// "sqlite" (a file in a temporary directory) or "pg" (a new database in the throw-away cluster
// named by PLANTDESK_TEST_PG, "host=... port=... user=..."). The shared TDatabase is connected
// to it; the database is dropped again when the guard ends. An installed database is a copy of
// one installed once per test process; whatever the process made is dropped when it ends.

#include "Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// Marks a test source as a database test (run again on PostgreSQL).
#define PD_DB_TEST

namespace TestDb {
bool IsPostgres();
// The PostgreSQL test cluster's parameters; empty when no cluster is configured.
QString PgSettings();
// Connection string of a new empty database (created on the engine under test).
QString CreateDatabase(const QString &tag = QString());
void DropDatabase(const QString &connStr);
// The plantdesk-admin target of a connection string: "--sqlite FILE" or "--pg SETTINGS" with
// every setting the string holds, the password included.
QStringList AdminTarget(const QString &connStr);
} // namespace TestDb

// A new empty database (not installed) that is dropped when the object goes, also when a check
// fails halfway and leaves the test function early.
class TScratchDatabase
{
public:
    explicit TScratchDatabase(const QString &tag = QString())
        : m_connStr(TestDb::CreateDatabase(tag))
    {
    }
    ~TScratchDatabase() { TestDb::DropDatabase(m_connStr); }
    TScratchDatabase(const TScratchDatabase &) = delete;
    TScratchDatabase &operator=(const TScratchDatabase &) = delete;
    const QString &connectionString() const { return m_connStr; }
    QStringList adminTarget() const { return TestDb::AdminTarget(m_connStr); }

private:
    QString m_connStr;
};

class TTestDatabase
{
public:
    // install: create the installation schema in the new database.
    explicit TTestDatabase(bool install = true);
    ~TTestDatabase();
    TDatabase &db() { return TDatabase::Instance(); }
    const QString &connectionString() const { return m_connStr; }
    bool ok() const { return m_ok; }

private:
    QString m_connStr;
    bool m_ok = false;
};

// Skips the current test function when the PostgreSQL variant runs without a cluster.
#define PD_REQUIRE_ENGINE()                                                                        \
    do {                                                                                           \
        if (TestDb::IsPostgres() && TestDb::PgSettings().isEmpty())                                \
            QSKIP("PLANTDESK_TEST_PG is not set: no PostgreSQL test cluster");                     \
    } while (0)
