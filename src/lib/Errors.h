#pragma once
// The program's exceptions. TAbort is the silent refusal that no handler reports; every other
// exception that reaches the event loop is shown by the application-wide handler.

#include <QString>
#include <exception>

class EError : public std::exception
{
public:
    explicit EError(QString message, QString className = QStringLiteral("Exception"))
        : m_message(std::move(message)), m_className(std::move(className)),
          m_utf8(m_message.toUtf8())
    {}
    const QString &Message() const { return m_message; }
    const QString &ClassName() const { return m_className; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_className;
    QByteArray m_utf8;
};

// A database statement failed: the provider's text, a line break and the statement. The engine's
// own code travels with it (PostgreSQL's SQLSTATE, SQLite's extended result code), so callers
// recognise a failure by code and never by searching the message.
class EDatabaseError : public EError
{
public:
    enum class TKind {
        Other,
        UniqueViolation,      // a unique or primary key already holds the value
        SerializationFailure, // the server could not serialise two transactions (40001)
        Deadlock,             // the server chose this transaction to break a deadlock
        LockTimeout,          // a row or table stayed locked by another workstation too long
        Busy,                 // the SQLite file is locked by another process
        StatementTimeout,     // the statement ran longer than the command time-out
        ConnectionLost,       // the server connection broke
        TransactionAborted,   // the transaction was rolled back before this statement
        ReadOnly,             // the database was opened to look at only
    };

    EDatabaseError(const QString &providerText, const QString &statement, QString sqlState = {},
                   int sqliteCode = 0)
        : EError(providerText + QStringLiteral("\r\n") + statement, QStringLiteral("EDatabaseError")),
          m_providerText(providerText), m_statement(statement), m_sqlState(std::move(sqlState)),
          m_sqliteCode(sqliteCode)
    {}
    // A failure the program itself recognised (no engine code), e.g. a doomed transaction.
    EDatabaseError(const QString &providerText, const QString &statement, TKind kind)
        : EDatabaseError(providerText, statement)
    {
        m_ownKind = kind;
    }
    const QString &ProviderText() const { return m_providerText; }
    const QString &Statement() const { return m_statement; }
    // PostgreSQL's five-character SQLSTATE; empty on SQLite and for the program's own failures.
    const QString &SqlState() const { return m_sqlState; }
    // SQLite's extended result code; 0 on PostgreSQL and for the program's own failures.
    int SqliteCode() const { return m_sqliteCode; }
    TKind Kind() const;
    // True when the failure is a unique-key violation (a taken id or number).
    bool IsUniqueViolation() const { return Kind() == TKind::UniqueViolation; }
    // True when running the same work again later may succeed (serialisation, deadlock, locks).
    bool IsTransient() const;

private:
    QString m_providerText;
    QString m_statement;
    QString m_sqlState;
    int m_sqliteCode = 0;
    TKind m_ownKind = TKind::Other;
};

// A data set operation on a closed set, a missing field and similar programming faults.
class EDataSetError : public EError
{
public:
    explicit EDataSetError(const QString &message) : EError(message, QStringLiteral("EDatabaseError")) {}
};

// A refusal the user can act on (a login name that exists, a code taken twice): the message is
// a sentence in the user's words and is shown as it stands, never as an unexpected error.
class EUserError : public EError
{
public:
    explicit EUserError(const QString &message) : EError(message, QStringLiteral("EUserError")) {}
};

// The silent abort: the operation stops, nothing is reported.
class TAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort()
{
    throw TAbort();
}
