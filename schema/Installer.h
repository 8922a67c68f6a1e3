#pragma once
// The installation: creates the schema and its seed rows on an empty database, and checks an
// existing one against it.

#include <QString>
#include <QStringList>

class TDatabase;
enum class TEngine;

namespace Installer {
// The schema layouts the installer can create.
enum class TLayout { Current, V33 };

// True when the database holds no table of ours (nor any other table).
bool IsEmpty(TDatabase &db);
// Throws EError with the installer's refusal when the database is not empty.
void RequireEmpty(TDatabase &db);
// Creates every table, index, function and seed row on an empty database in one transaction.
// Throws EError when the database is not empty or a statement fails.
void Install(TDatabase &db, TLayout layout = TLayout::Current);
// Names missing tables and views ("name") and columns ("table.column") against the schema, in
// schema order.
QStringList Check(TDatabase &db, TLayout layout = TLayout::Current);
// Creates an SQLite database file with the schema (the first start on the default file).
// Throws EError on failure and leaves no half-made file behind.
void CreateSQLiteDatabase(const QString &fileName, TLayout layout = TLayout::Current);

// The statements of a script: split at ';' outside quoted text, "$$" bodies and comments;
// comments outside bodies are dropped, empty statements skipped.
QStringList SplitStatements(const QString &script);
// The script without the objects newer than the layout (marked "-- @since x.y").
QString ScriptForLayout(const QString &script, TLayout layout);
// The installation statements for an engine and layout, in the order they run (the SQL
// functions of PostgreSQL included).
QStringList Statements(TEngine engine, TLayout layout = TLayout::Current);
// Every table of the layout with its columns, in schema order.
struct TTableDef
{
    QString name;
    QStringList columns;
};
QList<TTableDef> Tables(TLayout layout = TLayout::Current);
// Every view of the layout, in schema order.
QStringList Views(TLayout layout = TLayout::Current);
} // namespace Installer
