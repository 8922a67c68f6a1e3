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

// A database statement failed: the provider's text, a line break and the statement.
class EDatabaseError : public EError
{
public:
    EDatabaseError(const QString &providerText, const QString &statement)
        : EError(providerText + QStringLiteral("\r\n") + statement, QStringLiteral("EDatabaseError")),
          m_providerText(providerText), m_statement(statement)
    {}
    const QString &ProviderText() const { return m_providerText; }
    const QString &Statement() const { return m_statement; }
    // True when the failure is a unique-key violation (for retrying max(Id)+1 inserts).
    bool IsUniqueViolation() const;

private:
    QString m_providerText;
    QString m_statement;
};

// A data set operation on a closed set, a missing field and similar programming faults.
class EDataSetError : public EError
{
public:
    explicit EDataSetError(const QString &message) : EError(message, QStringLiteral("EDatabaseError")) {}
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
