#pragma once
// The one place that talks to the database engines. TDatabase wraps one connection (PostgreSQL
// over the network or an SQLite file); statements run through the engines' own client libraries
// on the handle that Qt SQL opened, with named parameters (":Name") bound by value.

#include "Errors.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct TDBParameter
{
    QString Name;
    QVariant Value;
};
using TDBParameters = QList<TDBParameter>;
TDBParameter DBParam(const QString &name, const QVariant &value);

// A blob parameter: the stream's whole content is bound as a blob. The caller owns the stream.
struct TxDBParameter
{
    QString Name;
    QIODevice *Stream = nullptr;
};
using TxDBParameters = QList<TxDBParameter>;
TxDBParameter BlobParam(const QString &name, QIODevice *stream);

enum class TEngine { None, PostgreSQL, SQLite };

class TRawQuery;

// The parts of a connection string "Key=Value;Key=Value" (values may be double-quoted).
struct TConnectionParams
{
    QString provider;   // QPSQL or QSQLITE
    QString dataSource; // host name, or the SQLite file
    int port = 5432;
    QString database;
    QString user;
    QString password;
    static TConnectionParams Parse(const QString &connStr);
};

// The value of a key in a connection string as DataSourceName and ProviderName report it: the text
// after the first "Key=" up to the next ";", the key matched case-sensitively and the value taken
// as written (no unquoting, no trimming).
QString ConnectionStringValue(const QString &connStr, const QString &key);
// Quotes a connection-string value that contains ';' or '"' or starts or ends with a space.
QString QuoteConnectionValue(const QString &value);

class TDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TDatabase(QObject *parent = nullptr);
    ~TDatabase() override;

    // The process-wide connection.
    static TDatabase &Instance();

    // Opens the connection string; on failure shows "连接时失败,提示如下:\r\n%s" and returns false.
    bool Connect(const QString &connectionString);
    // The same without any message; the error text goes to *error.
    bool TryConnect(const QString &connectionString, QString *error = nullptr);

    // Runs a statement and returns the rows affected. Throws EDatabaseError (provider text,
    // "\r\n", statement) on failure.
    int ExecSQL(const QString &sql, const TDBParameters &params = {},
                const TxDBParameters &blobs = {});
    void Execute(const QString &sql, const TDBParameters &params = {},
                 const TxDBParameters &blobs = {});
    // Runs the update; when it changed no row, runs the insert with the same parameters. Returns
    // the rows affected by the statement that ran last.
    int UpdateOrInsert(const QString &updateSql, const QString &insertSql,
                       const TDBParameters &params, const TxDBParameters &blobs = {});
    // A prepared command for the statement; the caller owns it.
    std::unique_ptr<TRawQuery> CreateCommand(const QString &sql);

    // First column of the first row (null when there is none).
    QVariant Scalar(const QString &sql, const TDBParameters &params = {});
    // max(idColumn)+1 of a table, 1 for an empty table.
    int NewId(const QString &table, const QString &idColumn = QStringLiteral("Id"));
    // Reserves count fresh consecutive ids of a table and returns the first.
    int NewIds(const QString &table, int count, const QString &idColumn = QStringLiteral("Id"));
    // Runs insert(newId) with a fresh max+1 id; on PostgreSQL a unique violation (another
    // workstation took the id) is retried with a new max. Returns the id used.
    int InsertWithNewId(const QString &table, const std::function<int(int)> &insert,
                        const QString &idColumn = QStringLiteral("Id"));

    bool Connected() const;
    void SetConnected(bool value);
    QString ConnectionString() const { return m_connectionString; }
    QString DataSourceName() const;
    QString ProviderName() const;
    // True for a networked server (PostgreSQL directly or through the information service).
    bool IsSqlServer() const;
    TEngine Engine() const { return m_engine; }
    bool IsPostgres() const { return m_engine == TEngine::PostgreSQL; }
    bool IsSQLite() const { return m_engine == TEngine::SQLite; }
    // True when the SQLite file was opened to look at only (no write permission, read-only
    // media): every change fails.
    bool ReadOnly() const { return m_readOnly; }

    QString DateLiteral(const QDate &date) const;
    QString NowFunction() const;
    QString LikeOp() const;
    QDateTime ServerNow();
    // Nothing to do on these engines; kept for the upgrade's callers.
    void SetAllowZeroLength(const QString &, const QString &) {}

    // A failed COMMIT ends the transaction too (rolled back) and throws.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // True from BeginTrans until CommitTrans or RollbackTrans, also while the transaction is
    // doomed.
    bool InTransaction() const { return m_tx != TTxState::None; }
    // An inner step gave up: the engine's transaction is rolled back already, every further
    // statement is refused, and the outermost commit throws instead of reporting success.
    bool TransactionDoomed() const { return m_tx == TTxState::Doomed; }
    void DoomTransaction();

    // How long a statement waits for a lock held by another workstation or process, and how long
    // it may run at all (seconds; applied to every connection opened afterwards). Defaults 15 and
    // 300.
    static void SetTimeouts(int lockSeconds, int commandSeconds);
    static int LockTimeout();
    static int CommandTimeout();

    // Helpers for contains-searches: "col like :p escape '!'" and the escaped pattern "%text%".
    // The escape character is not a backslash, so the text means the same whatever a server's
    // string-literal settings are.
    static QString LikeEscapeClause() { return QStringLiteral("escape '!'"); }
    QString ContainsCondition(const QString &column, const QString &paramName) const;
    static QString EscapeLike(const QString &text);
    static QString ContainsPattern(const QString &text);
    static QString StartsWithPattern(const QString &text);

    bool TableExists(const QString &table);
    QStringList ColumnNames(const QString &table);

    QSqlDatabase Handle() const;
    // Raw engine handles (sqlite3*, PGconn*) for TRawQuery.
    void *NativeHandle() const { return m_native; }

    // The bound form of a value on this engine (dates as text, booleans as 0/1).
    static QVariant BindValue(const QVariant &value);

Q_SIGNALS:
    void ConnectionChanged(bool connected);

private:
    friend class TRawQuery;
    enum class TTxState { None, Active, Doomed };

    void closeConnection();
    void ensureConnected();
    QString openEngine(const TConnectionParams &p);
    QString applySessionSettings();
    // SQLite: which placeholders of a statement stand for a column declared "date" (by position).
    std::vector<bool> sqliteDateTargets(const QString &sql);

    QString m_connectionName;
    QString m_connectionString;
    TEngine m_engine = TEngine::None;
    void *m_native = nullptr;
    TTxState m_tx = TTxState::None;
    int m_lockTimeout = 15;    // seconds, as set when the connection was opened
    int m_commandTimeout = 300;
    // SQLite: lower-case table → lower-case column → declared "date"; read on first need.
    QHash<QString, QHash<QString, bool>> m_dateColumns;
    bool m_dateColumnsRead = false;
    bool m_readOnly = false;
};

// Runs work; a unique-key violation it causes is reported as EUserError(message), the sentence
// the user reads instead of the engine's text and the statement.
template<typename F>
decltype(auto) RefuseDuplicate(const QString &message, F &&work)
{
    try {
        return work();
    } catch (const EDatabaseError &e) {
        if (e.IsUniqueViolation())
            throw EUserError(message);
        throw;
    }
}

// Joins an open transaction or starts one; only the outermost guard commits, and a guard left
// without commit() rolls the whole transaction back.
class TTransaction
{
public:
    explicit TTransaction(TDatabase &db = TDatabase::Instance());
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;
    void commit();
    void rollback();
    bool outermost() const { return m_owner; }

private:
    TDatabase &m_db;
    bool m_owner = false;
    bool m_done = false;
};

// One prepared statement on the engine's own client library. Named parameters ":Name" are turned
// into the engine's positional form once; values are bound by name before Exec().
class TRawQuery
{
public:
    enum class TColumnType { Null, Integer, LargeInt, Float, Text, Blob, Date, DateTime, Boolean };

    TRawQuery(TDatabase &db, const QString &sql);
    ~TRawQuery();
    TRawQuery(const TRawQuery &) = delete;
    TRawQuery &operator=(const TRawQuery &) = delete;

    const QString &Sql() const { return m_sql; }
    QStringList ParameterNames() const { return m_paramNames; }
    void Bind(const QString &name, const QVariant &value);
    void BindBlob(const QString &name, const QByteArray &bytes);
    void Bind(const TDBParameters &params, const TxDBParameters &blobs = {});

    // Runs the statement; throws EDatabaseError. Afterwards Next() steps the result rows.
    void Exec();
    int RowsAffected() const { return m_rowsAffected; }

    int ColumnCount() const;
    QString ColumnName(int i) const;
    TColumnType DeclaredType(int i) const; // from the declared column type where the engine knows it
    int DeclaredSize(int i) const;         // text size where known, else -1

    bool Next();
    bool IsNull(int i) const;
    // Raw text bytes of a value (UTF-8); valid until the next Next().
    std::string_view Text(int i) const;
    qint64 Int(int i) const;
    double Float(int i) const;
    QByteArray Blob(int i) const;
    QVariant Value(int i) const;
    // The same for a value that may be null: false when it is (one question to the client
    // instead of two, for loops over whole results).
    bool TextOf(int i, std::string_view *value) const;
    bool IntOf(int i, qint64 *value) const;
    bool FloatOf(int i, double *value) const;
    // The actual storage type of the current value (SQLite's dynamic types).
    TColumnType ValueType(int i) const;
    void Finish();

private:
    struct Impl;
    TDatabase &m_db;
    QString m_sql;
    QStringList m_paramNames;        // in order of occurrence, repeated names repeated
    std::unique_ptr<Impl> d;
    int m_rowsAffected = -1;
};

// Turns ":Name" placeholders (outside quotes and comments, not "::") into positional ones
// ("?" or "$n"); names lists each placeholder's name in order.
QString ConvertPlaceholders(const QString &sql, TEngine engine, QStringList *names);

// Text forms of dates on both engines.
QString SqlDateText(const QDate &d);
QString SqlDateTimeText(const QDateTime &dt);
// Fast parsers of "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss[.zzz]" (also with "T"); invalid on
// anything else.
QDate ParseSqlDate(std::string_view text);
QDateTime ParseSqlDateTime(std::string_view text);
// The same into its day and time of day, without building a date-time (a list's load reads
// many); false when the text is no date-time.
bool ParseSqlDateTime(std::string_view text, QDate *date, QTime *time);
