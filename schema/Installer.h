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
// Adds to an existing database the objects of the schema marked "-- @ensured" that it lacks (a
// database made by an earlier version): the id marks and the unique bill numbers, whose later
// duplicates first get a suffix ("-2", "-3", ...). Each object in a transaction of its own; one
// that another workstation made meanwhile counts as made. Returns the objects added; throws
// EError when one cannot be made.
QStringList Ensure(TDatabase &db);
// The "-- @ensured" statements for an engine, in schema order.
QStringList EnsuredStatements(TEngine engine);
// True when the database holds the tables every PlantDesk database has, in any layout.
bool IsPlantDesk(TDatabase &db);
// Names missing tables and views ("name"), columns ("table.column") and the indexes of tables
// that exist ("index"), against the schema, in schema order.
QStringList Check(TDatabase &db, TLayout layout = TLayout::Current);
// Reads the whole database and names what is damaged: SQLite's own integrity check, or on
// PostgreSQL every table that cannot be read to its end. Empty when the data is sound.
QStringList CheckIntegrity(TDatabase &db, TLayout layout = TLayout::Current);
// Creates an SQLite database file with the schema (the first start on the default file, init).
// False when the file exists already or another process put it in place first: that file is left
// as it is. Throws EError on failure and leaves no half-made file behind.
bool CreateSQLiteDatabase(const QString &fileName, TLayout layout = TLayout::Current);

// A new SQLite database file, built under a unique temporary name beside its final name and
// given that name only when complete, never replacing a file that another process put there
// first. The file is owner-only from its creation (it holds password hashes). A temporary file
// that is not placed is removed, and one left by a killed process is swept away by the next
// creation beside it; the temporary name is never the database's name, so nobody opens it.
class TNewSQLiteFile
{
public:
    explicit TNewSQLiteFile(const QString &fileName); // throws EError when it cannot be created
    ~TNewSQLiteFile();
    TNewSQLiteFile(const TNewSQLiteFile &) = delete;
    TNewSQLiteFile &operator=(const TNewSQLiteFile &) = delete;

    const QString &FileName() const { return m_fileName; }
    const QString &TempFileName() const { return m_tempName; }
    QString ConnectionString() const; // of the temporary file
    // Writes the temporary file through to the disk and gives it the final name; every
    // connection to it must be closed. False when a file of that name appeared meanwhile (this
    // one is dropped). Throws EError when the file cannot be put in place.
    bool Place();

private:
    QString m_fileName;
    QString m_tempName;
    int m_lockFd = -1; // holds a lock on the temporary file while it is being built
    bool m_placed = false;
};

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
