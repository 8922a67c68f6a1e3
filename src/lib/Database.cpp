/*
 * Connects to an SQLite file or a PostgreSQL server and runs statements on either through one
 * interface. TConnectionParams reads the semicolon-separated connection string; TDatabase opens
 * the engine, applies lock and statement timeouts and keeps a transaction state (None, Active,
 * Doomed) that nested TTransaction guards share. TRawQuery rewrites :name placeholders into the
 * engine's form, binds values reduced to null, integer, double, text or blob, executes, and reads
 * columns as typed views or as QVariants. For SQLite, a date-time value aimed at a column declared
 * date is cut to its day; the target columns are found by a token scan of the statement against a
 * cached map of each table's date columns. Failures are raised as EDatabaseError, classified by
 * SQLSTATE or SQLite extended code, and waiting failures are led by a sentence the user can act
 * on.
 */
#include "Database.h"

#include "Prompts.h"
#include "ServerAlias.h"
#include "SqlFunctions.h"
#include "dzLib.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Parameters and connection strings

TDBParameter DBParam(const QString &name, const QVariant &value)
{
    return {name, value};
}

TxDBParameter BlobParam(const QString &name, QIODevice *stream)
{
    return {name, stream};
}

namespace {
// Splits "Key=Value;Key="quoted;value"" into pairs, in order.
QList<std::pair<QString, QString>> splitConnectionString(const QString &s)
{
    // Each pair is cut at the next '=' after the current position, so a key cannot hold '='.
    // Example: Provider=QSQLITE;Data Source="a;b" yields (Provider, QSQLITE) and (Data Source,
    // a;b), in that order.
    QList<std::pair<QString, QString>> result;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        // A remainder without any '=' is dropped, as is an empty remainder.
        if (eq < 0)
            break;
        const QString key = s.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        QString value;
        while (j < n && s.at(j) == QLatin1Char(' '))
            ++j;
        // A quoted value may hold ';' and edge spaces; inside it a doubled quote stands for one
        // quote character.
        if (j < n && s.at(j) == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (s.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            // Anything between the closing quote and the next ';' is skipped and not added to the
            // value.
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            // An unquoted value runs to the next ';' or the end and is trimmed.
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            value = s.mid(j, (semi < 0 ? n : semi) - j).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        result.append({key, value});
    }
    return result;
}
} // namespace

// Keys match case-insensitively, unknown keys are ignored, and a later duplicate overwrites an
// earlier one. The provider is upper-cased, so 'qpsql' selects PostgreSQL. A port counts only when
// it parses as an integer: with 'Port=abc' the default is kept and hasPort stays false, so the
// alias lookup below still runs.
TConnectionParams TConnectionParams::Parse(const QString &connStr)
{
    TConnectionParams p;
    bool hasPort = false;
    for (const auto &[key, value] : splitConnectionString(connStr)) {
        const QString k = key.toLower();
        if (k == QLatin1String("provider"))
            p.provider = value.toUpper();
        else if (k == QLatin1String("data source"))
            p.dataSource = value;
        else if (k == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (ok) {
                p.port = port;
                hasPort = true;
            }
        } else if (k == QLatin1String("initial catalog"))
            p.database = value;
        else if (k == QLatin1String("user id"))
            p.user = value;
        else if (k == QLatin1String("password"))
            p.password = value;
    }
    // A server named without a port is reached through its alias, when one is kept.
    if (p.provider == QLatin1String("QPSQL") && !hasPort && !p.dataSource.isEmpty()) {
        QString host;
        int port = 0;
        // An alias may supply only a host or only a port; an empty host or a port of zero or less
        // leaves the named data source or the default port as it is.
        if (ServerAlias::Lookup(p.dataSource, &host, &port)) {
            if (!host.isEmpty())
                p.dataSource = host;
            if (port > 0)
                p.port = port;
        }
    }
    return p;
}

// Finds the first occurrence of key as plain, case-sensitive text and skips one character after it
// for the '='. Example: 'Provider=QSQLITE;Data Source=x' with key 'Provider' gives 'QSQLITE'. A
// missing key gives an empty string; quotes are not interpreted here.
QString ConnectionStringValue(const QString &connStr, const QString &key)
{
    const qsizetype at = connStr.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size() + 1;
    const qsizetype semi = connStr.indexOf(QLatin1Char(';'), start);
    return connStr.mid(start, semi < 0 ? -1 : semi - start);
}

// Example: 'a;b' becomes "a;b", and a value holding a quote, such as say "hi", becomes "say
// ""hi""", which splitConnectionString reads back unchanged.
QString QuoteConnectionValue(const QString &value)
{
    // Unquoted values are read trimmed: spaces at either end survive only inside quotes.
    const bool padded = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    if (!padded && !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// ---------------------------------------------------------------------------------------------
// Placeholders and date texts

namespace {
// True when "is null" or "is not null" follows position at (whitespace between words).
bool followedByIsNull(const QString &sql, qsizetype at)
{
    // Example: after ':p' in ':p  IS NOT  NULL' the answer is true; ':p is nullable' gives false
    // because a word must not run on into further identifier characters.
    const qsizetype n = sql.size();
    auto skipSpace = [&](qsizetype k) {
        while (k < n && sql.at(k).isSpace())
            ++k;
        return k;
    };
    // Gives the index just past the word, or -1 when the text differs case-insensitively or
    // continues as an identifier.
    auto word = [&](qsizetype k, QLatin1String w) -> qsizetype {
        if (QStringView(sql).mid(k, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return -1;
        const qsizetype end = k + w.size();
        if (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
            return -1;
        return end;
    };
    qsizetype k = word(skipSpace(at), QLatin1String("is"));
    if (k < 0)
        return false;
    k = skipSpace(k);
    // The 'not' is optional, so 'is null' and 'is not null' are both accepted.
    if (const qsizetype afterNot = word(k, QLatin1String("not")); afterNot >= 0)
        k = skipSpace(afterNot);
    return word(k, QLatin1String("null")) >= 0;
}
} // namespace

// Copies the statement in one pass, replacing each :name placeholder with '?' for SQLite or $1,
// $2, ... for PostgreSQL, numbered by order of appearance. Every occurrence counts: ':a = :a'
// records 'a' twice and gives '$1 = $2', and Bind later fills both slots. Quoted text, quoted
// identifiers, comments and PostgreSQL $$ bodies are copied untouched, so a colon inside them is
// never a placeholder.
QString ConvertPlaceholders(const QString &sql, TEngine engine, QStringList *names)
{
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isIdentStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier: copied as is; a doubled quote stays inside.
            qsizetype j = i + 1;
            // A quote that is never closed runs to the end of the text; qMin keeps the copied span
            // inside the string.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment is copied up to its newline, which the next pass of the loop then
            // copies as an ordinary character.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('$') && engine == TEngine::PostgreSQL && i + 1 < n
            && sql.at(i + 1) == QLatin1Char('$')) {
            // A dollar-quoted body is text too.
            const qsizetype j = sql.indexOf(QStringLiteral("$$"), i + 2);
            const qsizetype end = j < 0 ? n : j + 2;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char(':')) {
            // The PostgreSQL cast operator '::' is passed through whole so the type name after it
            // is not taken for a placeholder.
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                out += QStringLiteral("::");
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isIdent(sql.at(j)))
                    ++j;
                if (names)
                    names->append(sql.mid(i + 1, j - i - 1));
                if (engine == TEngine::PostgreSQL) {
                    // names has just grown by this occurrence, so its size is this placeholder's
                    // one-based position.
                    out += QLatin1Char('$') + QString::number(names ? names->size() : 0);
                    // Only tested for null, the value has nothing to take its type from, and
                    // PostgreSQL refuses the statement: any type will do for the test.
                    if (followedByIsNull(sql, j))
                        out += QStringLiteral("::text");
                } else {
                    // SQLite binds '?' positionally, in the same order as the names list.
                    out += QLatin1Char('?');
                }
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// A fixed ISO layout, independent of locale, which ParseSqlDate reads back.
QString SqlDateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Whole seconds only: milliseconds are dropped.
QString SqlDateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// Reads exactly count decimal digits starting at pos. Returns false on text that is too short or
// on any non-digit, and leaves value untouched then. Example: digits("0512", 1, 2, &v) sets v to
// 51.
bool digits(std::string_view t, size_t pos, size_t count, int *value)
{
    if (pos + count > t.size())
        return false;
    int v = 0;
    for (size_t k = pos; k < pos + count; ++k) {
        const char ch = t[k];
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return true;
}
} // namespace

// Accepts text that begins 'yyyy-MM-dd' and ignores anything after the tenth character, which lets
// ParseSqlDateTime build on it. A malformed text gives a null QDate; a month or day out of range
// gives an invalid QDate.
QDate ParseSqlDate(std::string_view t)
{
    int y, m, d;
    if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !digits(t, 0, 4, &y) || !digits(t, 5, 2, &m)
        || !digits(t, 8, 2, &d))
        return {};
    return QDate(y, m, d);
}

// A null QDateTime when the text is not a full date or date-time.
QDateTime ParseSqlDateTime(std::string_view t)
{
    QDate d;
    QTime time;
    if (!ParseSqlDateTime(t, &d, &time))
        return {};
    return QDateTime(d, time);
}

// Accepts 'yyyy-MM-dd', optionally followed by ' HH:mm' or 'THH:mm', then ':ss', then '.' and any
// number of fraction digits, of which only the first three count. Example: '12:30:05.1234' gives 5
// seconds and 100 + 20 + 3 = 123 ms; the fourth digit adds 4 × 0 because scale has fallen to zero.
bool ParseSqlDateTime(std::string_view t, QDate *date, QTime *timeOfDay)
{
    const QDate d = ParseSqlDate(t);
    if (!d.isValid())
        return false;
    // A date alone stands for midnight of that day.
    if (t.size() == 10) {
        *date = d;
        *timeOfDay = QTime(0, 0);
        return true;
    }
    int h, mi, s = 0, ms = 0;
    // The hour and minute must sit at their fixed positions, with a space or 'T' between the date
    // and the time.
    if (t.size() < 16 || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || !digits(t, 11, 2, &h)
        || !digits(t, 14, 2, &mi))
        return false;
    size_t end = 16;
    // A length of 17 or 18 fails here, because seconds must be exactly two digits after the colon.
    if (t.size() > 16) {
        if (t[16] != ':' || !digits(t, 17, 2, &s))
            return false;
        end = 19;
    }
    if (t.size() > 19) {
        // A bare '.' with no digits after it is rejected.
        if (t[19] != '.' || t.size() == 20)
            return false;
        end = 20;
        int scale = 100;
        // Stops at the first non-digit; the end check below then rejects any trailing text, such
        // as a zone offset.
        while (end < t.size() && t[end] >= '0' && t[end] <= '9') {
            ms += (t[end] - '0') * scale;
            scale /= 10;
            ++end;
        }
    }
    if (end != t.size()) // anything after the time is not part of a date-time
        return false;
    const QTime time(h, mi, s, ms);
    if (!time.isValid()) // "24:00" or a 60th second: not a time, not midnight
        return false;
    *date = d;
    *timeOfDay = time;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Errors

EDatabaseError::TKind EDatabaseError::Kind() const
{
    // A kind given explicitly wins. Otherwise the PostgreSQL SQLSTATE decides, and the SQLite
    // extended code is read only when there is no state. Example: '08006' or '57P01' gives
    // ConnectionLost, and '23505' gives UniqueViolation.
    if (m_ownKind != TKind::Other)
        return m_ownKind;
    if (!m_sqlState.isEmpty()) {
        static const QHash<QString, TKind> states{
            {QStringLiteral("23505"), TKind::UniqueViolation},
            {QStringLiteral("40001"), TKind::SerializationFailure},
            {QStringLiteral("40P01"), TKind::Deadlock},
            {QStringLiteral("55P03"), TKind::LockTimeout},
            {QStringLiteral("57014"), TKind::StatementTimeout},
            {QStringLiteral("25P02"), TKind::TransactionAborted},
            {QStringLiteral("25006"), TKind::ReadOnly},
        };
        if (const auto it = states.constFind(m_sqlState); it != states.constEnd())
            return *it;
        if (m_sqlState.startsWith(QLatin1String("08")) || m_sqlState == QLatin1String("57P01"))
            return TKind::ConnectionLost;
        return TKind::Other;
    }
    switch (m_sqliteCode) {
    // Unique and primary-key violations are told apart by the extended code; other constraint
    // failures reach the switch below and end as Other.
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return TKind::UniqueViolation;
    default: break;
    }
    // The low byte is the primary result code, so extended variants of busy, locked or read-only
    // map like their base codes.
    switch (m_sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TKind::Busy;
    case SQLITE_READONLY: return TKind::ReadOnly;
    default: return TKind::Other;
    }
}

// True for kinds where running the same work again later may succeed. A unique violation, a lost
// connection and a statement timeout are not among them.
bool EDatabaseError::IsTransient() const
{
    switch (Kind()) {
    case TKind::SerializationFailure:
    case TKind::Deadlock:
    case TKind::LockTimeout:
    case TKind::Busy: return true;
    default: return false;
    }
}

namespace {
// Process-wide values set by SetTimeouts. Each connection copies them in applySessionSettings, so
// a change reaches a connection only when it next connects or is reset.
int lockTimeoutSeconds = 15;
int commandTimeoutSeconds = 300;

// The provider's text, led by a sentence the user can act on when the failure is one of waiting.
QString explainedText(const QString &providerText, EDatabaseError::TKind kind, int lockSeconds,
                      int commandSeconds)
{
    using K = EDatabaseError::TKind;
    // Kinds without a lead, such as Other and UniqueViolation, return the provider text alone;
    // otherwise the lead and the provider text are joined by CR LF.
    QString lead;
    switch (kind) {
    case K::LockTimeout:
        lead = QStringLiteral("要修改的数据正被其他工作站占用, 等待 %1 秒后仍未释放, 操作已取消. 请稍后再试.")
                   .arg(lockSeconds);
        break;
    case K::Busy:
        lead = QStringLiteral("数据库文件正被其他程序占用, 等待 %1 秒后仍未释放, 操作已取消. 请稍后再试.")
                   .arg(lockSeconds);
        break;
    case K::StatementTimeout:
        lead = QStringLiteral("数据库操作超过 %1 秒没有完成, 已取消.").arg(commandSeconds);
        break;
    case K::Deadlock:
    case K::SerializationFailure:
        lead = QStringLiteral("其他工作站同时修改了相同的数据, 操作已取消. 请再试一次.");
        break;
    case K::ConnectionLost: lead = QStringLiteral("与数据库服务器的连接已断开."); break;
    case K::ReadOnly: lead = QStringLiteral("数据库是只读的, 不能保存修改."); break;
    default: return providerText;
    }
    return lead + QStringLiteral("\r\n") + providerText;
}

[[noreturn]] void throwSqliteError(sqlite3 *lite, const QString &sql, int lockSeconds)
{
    // A throwaway error is built only to classify the code with Kind; the thrown one carries the
    // lead. The command timeout is passed as 0 because the SQLite path sets no statement timeout.
    const int code = sqlite3_extended_errcode(lite);
    const QString text = QString::fromUtf8(sqlite3_errmsg(lite));
    const EDatabaseError probe(text, sql, QString(), code);
    throw EDatabaseError(explainedText(text, probe.Kind(), lockSeconds, 0), sql, QString(), code);
}

[[noreturn]] void throwPgError(PGconn *pg, PGresult *res, const QString &sql, int lockSeconds,
                               int commandSeconds)
{
    // The result's message is preferred, and the connection's message is used when the result has
    // none. The state comes from the result, or is '08006' when the connection is down, which Kind
    // maps to ConnectionLost.
    QString text = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : QString();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    const char *field = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    // No result or no state at all: the connection itself failed.
    QString state = field ? QString::fromLatin1(field)
                          : (PQstatus(pg) == CONNECTION_BAD ? QStringLiteral("08006") : QString());
    const EDatabaseError probe(text, sql, state);
    throw EDatabaseError(explainedText(text, probe.Kind(), lockSeconds, commandSeconds), sql, state);
}
} // namespace

void TDatabase::SetTimeouts(int lockSeconds, int commandSeconds)
{
    // Values below one become one second: a zero would mean no waiting at all in SQLite's busy
    // timeout and no limit in PostgreSQL's timeouts.
    lockTimeoutSeconds = qMax(1, lockSeconds);
    commandTimeoutSeconds = qMax(1, commandSeconds);
}

int TDatabase::LockTimeout()
{
    return lockTimeoutSeconds;
}

int TDatabase::CommandTimeout()
{
    return commandTimeoutSeconds;
}

// ---------------------------------------------------------------------------------------------
// TRawQuery

namespace {
// Bound values reduced to what both engines take: null, integer, double, text, blob.
struct TBound
{
    // The kind selects the sqlite3_bind call, or the PostgreSQL parameter type and format, that
    // Exec uses.
    enum Kind { Null, Int, Float, Text, Blob } kind = Null;
    qint64 i = 0;
    double f = 0;
    QByteArray bytes;
    // Tells a slot bound to null apart from one never bound; Exec refuses any slot still unset.
    bool set = false;
    bool dateTime = false; // a QDateTime, written as "yyyy-MM-dd HH:mm:ss"
};

// Bool becomes 0 or 1, every integer type becomes a qint64, and dates, times and date-times become
// text in the ISO layouts. A QByteArray becomes a blob, and any other type is converted with
// toString and stored as UTF-8. An invalid or null variant gives a set Null.
TBound toBound(const QVariant &v)
{
    TBound b;
    b.set = true;
    if (!v.isValid() || v.isNull())
        return b;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        b.kind = TBound::Int;
        b.i = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        b.kind = TBound::Int;
        b.i = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        b.kind = TBound::Float;
        b.f = v.toDouble();
        break;
    // Dates and times travel as text, so each engine converts or compares them by its own rules.
    case QMetaType::QDate:
        b.kind = TBound::Text;
        b.bytes = SqlDateText(v.toDate()).toUtf8();
        break;
    case QMetaType::QDateTime:
        b.kind = TBound::Text;
        b.bytes = SqlDateTimeText(v.toDateTime()).toUtf8();
        b.dateTime = true;
        break;
    case QMetaType::QTime:
        b.kind = TBound::Text;
        b.bytes = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        break;
    case QMetaType::QByteArray:
        b.kind = TBound::Blob;
        b.bytes = v.toByteArray();
        break;
    default:
        b.kind = TBound::Text;
        b.bytes = v.toString().toUtf8();
        break;
    }
    return b;
}

// Maps a declared column type to a kind by rules tested in order, so 'bigint' becomes LargeInt
// before the general 'int' test and 'smallint' becomes Integer. The first number in parentheses
// becomes size: 'varchar(40)' gives Text and 40, and 'numeric(10,2)' gives Float and 10. An empty
// declaration gives Null, and anything unmatched gives Text.
TRawQuery::TColumnType typeFromDeclaration(QString decl, int *size)
{
    decl = decl.toLower().trimmed();
    *size = -1;
    const qsizetype open = decl.indexOf(QLatin1Char('('));
    if (open >= 0) {
        bool ok = false;
        // Takes the text between '(' and the next ')', cut at its first comma.
        const int n = decl.mid(open + 1, decl.indexOf(QLatin1Char(')'), open) - open - 1)
                          .section(QLatin1Char(','), 0, 0)
                          .toInt(&ok);
        if (ok)
            *size = n;
        decl = decl.left(open).trimmed();
    }
    using T = TRawQuery::TColumnType;
    if (decl.isEmpty())
        return T::Null;
    if (decl == QLatin1String("date"))
        return T::Date;
    if (decl.startsWith(QLatin1String("timestamp")) || decl == QLatin1String("datetime"))
        return T::DateTime;
    if (decl.startsWith(QLatin1String("bool")))
        return T::Boolean;
    if (decl == QLatin1String("bigint") || decl == QLatin1String("int8"))
        return T::LargeInt;
    if (decl.contains(QLatin1String("int")))
        return T::Integer;
    if (decl.contains(QLatin1String("char")) || decl.contains(QLatin1String("text"))
        || decl.contains(QLatin1String("clob")))
        return T::Text;
    if (decl.contains(QLatin1String("blob")) || decl == QLatin1String("bytea"))
        return T::Blob;
    if (decl.contains(QLatin1String("real")) || decl.contains(QLatin1String("floa"))
        || decl.contains(QLatin1String("doub")) || decl.contains(QLatin1String("numeric"))
        || decl.contains(QLatin1String("decimal")) || decl.contains(QLatin1String("money")))
        return T::Float;
    return T::Text;
}

TRawQuery::TColumnType typeFromOid(Oid oid)
{
    using T = TRawQuery::TColumnType;
    // Only the type OIDs listed get a specific kind; every other OID reads as Text.
    switch (oid) {
    case 16: return T::Boolean;
    case 20: return T::LargeInt;
    case 21:
    case 23:
    case 26: return T::Integer;
    case 700:
    case 701:
    case 1700:
    case 790: return T::Float;
    case 17: return T::Blob;
    case 1082: return T::Date;
    case 1114:
    case 1184: return T::DateTime;
    default: return T::Text;
    }
}

QByteArray decodeBytea(std::string_view t)
{
    // Handles both text forms of bytea. A value beginning with a backslash and 'x' is decoded as
    // hex, so \x4142 gives 'AB'; anything else goes to libpq's unescape.
    if (t.size() >= 2 && t[0] == '\\' && t[1] == 'x')
        return QByteArray::fromHex(QByteArray(t.data() + 2, qsizetype(t.size() - 2)));
    size_t len = 0;
    unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(std::string(t).c_str()), &len);
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(len));
    // libpq allocates the unescaped bytes; they are copied into the QByteArray first and only then
    // released with PQfreemem.
    PQfreemem(raw);
    return out;
}
} // namespace

// Holds the state of one statement for whichever engine is connected; only that engine's fields
// are used.
struct TRawQuery::Impl
{
    TEngine engine = TEngine::None;
    QByteArray sql; // converted, UTF-8
    // One slot per placeholder occurrence, so a name used twice has two slots, which Bind fills
    // together.
    std::vector<TBound> values; // one per placeholder occurrence
    // SQLite
    sqlite3 *lite = nullptr;
    sqlite3_stmt *stmt = nullptr;
    // Set when Exec has already stepped onto the first row, which the next call to Next must hand
    // out without stepping again.
    bool pendingRow = false;
    // No more rows can be stepped; this is true before the first Exec.
    bool done = true;
    std::vector<bool> dateTargets; // placeholders that stand for a "date" column
    // The date targets are computed once per query object, on the first Exec that binds a
    // date-time.
    bool dateTargetsKnown = false;
    // PostgreSQL
    PGconn *pg = nullptr;
    PGresult *res = nullptr;
    // The index of the current PostgreSQL row, -1 before the first Next; rows is the number of
    // rows the result holds.
    int row = -1;
    int rows = 0;

    // Frees only the prepared statement or the result; the connection handles belong to TDatabase.
    ~Impl()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        if (res)
            PQclear(res);
    }
};

// Rewrites the placeholders and sizes the slot vector at once. SQLite prepares the statement here,
// so syntax errors surface at construction and every Exec reuses the prepared statement;
// PostgreSQL sends the text again with each Exec.
TRawQuery::TRawQuery(TDatabase &db, const QString &sql) : m_db(db), m_sql(sql), d(new Impl)
{
    d->engine = db.Engine();
    if (d->engine == TEngine::None)
        throw EDatabaseError(QStringLiteral("数据库没有连接"), sql);
    d->sql = ConvertPlaceholders(sql, d->engine, &m_paramNames).toUtf8();
    d->values.resize(size_t(m_paramNames.size()));
    if (d->engine == TEngine::SQLite) {
        d->lite = static_cast<sqlite3 *>(db.NativeHandle());
        // A changed schema may have new date columns.
        const QStringView head = QStringView(sql).trimmed().left(6);
        if (head.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0
            || head.left(5).compare(QLatin1String("alter"), Qt::CaseInsensitive) == 0
            || head.left(4).compare(QLatin1String("drop"), Qt::CaseInsensitive) == 0)
            db.m_dateColumnsRead = false;
        const char *tail = nullptr;
        // tail is set to point just past the first statement in the text.
        if (sqlite3_prepare_v2(d->lite, d->sql.constData(), int(d->sql.size()), &d->stmt, &tail)
            != SQLITE_OK)
            throwSqliteError(d->lite, sql, db.m_lockTimeout);
        // Anything but whitespace or a lone ';' after the first statement is refused, because
        // sqlite3_prepare_v2 compiles only the first statement and the rest would never run.
        if (tail && QByteArray(tail).trimmed().size() > 0
            && QByteArray(tail).trimmed() != QByteArray(";"))
            throw EDatabaseError(QStringLiteral("一次只能执行一条语句"), sql);
    } else {
        d->pg = static_cast<PGconn *>(db.NativeHandle());
    }
}

TRawQuery::~TRawQuery() = default;

// Names match case-insensitively and every occurrence is set. A name that does not occur in the
// statement is ignored without error.
void TRawQuery::Bind(const QString &name, const QVariant &value)
{
    const TBound b = toBound(value);
    for (qsizetype i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            d->values[size_t(i)] = b;
}

// Matches names the same way as Bind, but the bytes are always bound as a blob, whatever they
// contain.
void TRawQuery::BindBlob(const QString &name, const QByteArray &bytes)
{
    TBound b;
    b.set = true;
    b.kind = TBound::Blob;
    b.bytes = bytes;
    for (qsizetype i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            d->values[size_t(i)] = b;
}

// Plain parameters are bound first and blobs after them, so a name present in both ends up as a
// blob.
void TRawQuery::Bind(const TDBParameters &params, const TxDBParameters &blobs)
{
    for (const TDBParameter &p : params)
        Bind(p.Name, p.Value);
    for (const TxDBParameter &p : blobs) {
        QByteArray bytes;
        // A closed stream is opened read-only, and the stream is read from its start. A null
        // stream binds an empty blob, not null.
        if (p.Stream) {
            if (!p.Stream->isOpen())
                p.Stream->open(QIODevice::ReadOnly);
            p.Stream->seek(0);
            bytes = p.Stream->readAll();
        }
        BindBlob(p.Name, bytes);
    }
}

// Runs the statement afresh on each call: SQLite resets and rebinds the prepared statement, and
// PostgreSQL discards any earlier result. A row-returning statement is stepped once here on
// SQLite, or fetched whole on PostgreSQL, and Next then walks the rows. RowsAffected stays -1
// unless the statement succeeds, and is 0 for a query.
void TRawQuery::Exec()
{
    // Every placeholder must have been bound, possibly to null.
    for (size_t i = 0; i < d->values.size(); ++i)
        if (!d->values[i].set)
            throw EDatabaseError(QStringLiteral("参数 %1 没有值").arg(m_paramNames.at(qsizetype(i))),
                                 m_sql);
    // Once the transaction has been rolled back as doomed, nothing more runs, so no later
    // statement can run in autocommit as if it were still inside the transaction.
    if (m_db.TransactionDoomed())
        throw EDatabaseError(QStringLiteral("事务已经回滚, 不再执行语句"), m_sql,
                             EDatabaseError::TKind::TransactionAborted);
    m_rowsAffected = -1;
    if (d->engine == TEngine::SQLite) {
        // SQLite compares dates as text: a date-time written into (or compared with) a date
        // column would never equal that day again, so it travels as its date there. PostgreSQL
        // converts by the column's type itself.
        for (const TBound &b : d->values) {
            if (!b.dateTime)
                continue;
            // The statement is scanned only when some value is a date-time, and at most once per
            // query object; the outer loop stops after the first such value. Example: for 'insert
            // into t (d) values (:d)', with d declared date and a date-time bound, the text
            // 'yyyy-MM-dd HH:mm:ss' is cut to its first ten characters.
            if (!d->dateTargetsKnown) {
                d->dateTargets = m_db.sqliteDateTargets(m_sql);
                d->dateTargetsKnown = true;
            }
            for (size_t i = 0; i < d->values.size() && i < d->dateTargets.size(); ++i)
                if (d->dateTargets[i] && d->values[i].dateTime) {
                    d->values[i].bytes.truncate(10);
                    d->values[i].dateTime = false;
                }
            break;
        }
        // The statement is reset before rebinding, because SQLite refuses new bindings on a
        // statement that is still running.
        sqlite3_reset(d->stmt);
        sqlite3_clear_bindings(d->stmt);
        for (size_t i = 0; i < d->values.size(); ++i) {
            const TBound &b = d->values[i];
            // SQLite parameter indexes are one-based.
            const int k = int(i) + 1;
            switch (b.kind) {
            case TBound::Null: sqlite3_bind_null(d->stmt, k); break;
            case TBound::Int: sqlite3_bind_int64(d->stmt, k, b.i); break;
            case TBound::Float: sqlite3_bind_double(d->stmt, k, b.f); break;
            case TBound::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so the slot may change before the
                // statement is stepped again.
                sqlite3_bind_text(d->stmt, k, b.bytes.constData(), int(b.bytes.size()), SQLITE_TRANSIENT);
                break;
            case TBound::Blob:
                sqlite3_bind_blob(d->stmt, k, b.bytes.constData(), int(b.bytes.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        const int rc = sqlite3_step(d->stmt);
        // The first row is kept pending; Next returns it without stepping.
        if (rc == SQLITE_ROW) {
            d->pendingRow = true;
            d->done = false;
        } else if (rc == SQLITE_DONE) {
            d->pendingRow = false;
            d->done = true;
            // sqlite3_changes is read only for a statement without result columns; a query reports
            // 0. The statement is then reset so it can run again.
            m_rowsAffected = sqlite3_column_count(d->stmt) == 0 ? sqlite3_changes(d->lite) : 0;
            sqlite3_reset(d->stmt);
        } else {
            // The extended code and text stay with the connection until the next call.
            const int code = sqlite3_extended_errcode(d->lite);
            const QString err = QString::fromUtf8(sqlite3_errmsg(d->lite));
            sqlite3_reset(d->stmt);
            const EDatabaseError probe(err, m_sql, QString(), code);
            throw EDatabaseError(explainedText(err, probe.Kind(), m_db.m_lockTimeout, 0), m_sql,
                                 QString(), code);
        }
        return;
    }

    // Any previous result is released before the statement runs again.
    if (d->res) {
        PQclear(d->res);
        d->res = nullptr;
    }
    const int n = int(d->values.size());
    // Parallel arrays in PQexecParams' layout, one entry per slot; a null pointer in values sends
    // SQL NULL.
    std::vector<const char *> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0);
    std::vector<int> formats(size_t(n), 0);
    std::vector<Oid> types(size_t(n), 0);
    // texts owns the bytes that values points into, and lives until PQexecParams returns.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TBound &b = d->values[size_t(i)];
        switch (b.kind) {
        case TBound::Null: break;
        // Numbers are typed so expressions such as ":a + :b" resolve; text, dates and nulls stay
        // untyped and take the type the statement gives them.
        case TBound::Int:
            // Integers go as decimal text, and doubles as text with 17 significant digits so the
            // value comes back exactly.
            texts[size_t(i)] = QByteArray::number(b.i);
            types[size_t(i)] = 20;
            break;
        case TBound::Float:
            texts[size_t(i)] = QByteArray::number(b.f, 'g', 17);
            types[size_t(i)] = 701;
            break;
        case TBound::Text: texts[size_t(i)] = b.bytes; break;
        case TBound::Blob:
            texts[size_t(i)] = b.bytes;
            // Blobs are sent in binary format, so their bytes need no escaping and may hold any
            // value.
            formats[size_t(i)] = 1;
            types[size_t(i)] = 17;
            break;
        }
        if (b.kind != TBound::Null) {
            // A text value must not carry a NUL (PostgreSQL refuses it); binary blobs may.
            if (b.kind == TBound::Text && texts[size_t(i)].contains('\0'))
                texts[size_t(i)].replace('\0', QByteArray());
            values[size_t(i)] = texts[size_t(i)].constData();
            lengths[size_t(i)] = int(texts[size_t(i)].size());
        }
    }
    // The final 0 asks for results in text format, which Text, Int and Float then parse.
    d->res = PQexecParams(d->pg, d->sql.constData(), n, types.data(), values.data(), lengths.data(),
                          formats.data(), 0);
    const ExecStatusType st = PQresultStatus(d->res);
    // A query: all rows are in memory and the cursor sits before the first.
    if (st == PGRES_TUPLES_OK) {
        d->rows = PQntuples(d->res);
        d->row = -1;
        m_rowsAffected = 0;
    } else if (st == PGRES_COMMAND_OK) {
        d->rows = 0;
        d->row = -1;
        // PQcmdTuples gives the count as text, which is empty for commands that report no count.
        const char *t = PQcmdTuples(d->res);
        m_rowsAffected = (t && *t) ? atoi(t) : 0;
    } else {
        // d->res is cleared first so that neither a later Exec nor the destructor frees the failed
        // result again; the guard frees it once the exception leaves.
        PGresult *failed = d->res;
        d->res = nullptr;
        const std::unique_ptr<PGresult, void (*)(PGresult *)> hold(failed, PQclear);
        throwPgError(d->pg, failed, m_sql, m_db.m_lockTimeout, m_db.m_commandTimeout);
    }
}

int TRawQuery::ColumnCount() const
{
    if (d->engine == TEngine::SQLite)
        return sqlite3_column_count(d->stmt);
    return d->res ? PQnfields(d->res) : 0;
}

QString TRawQuery::ColumnName(int i) const
{
    if (d->engine == TEngine::SQLite)
        return QString::fromUtf8(sqlite3_column_name(d->stmt, i));
    return QString::fromUtf8(PQfname(d->res, i));
}

// SQLite reports a declared type only for a column read straight from a table. An expression
// column has none and reads as Null, so Value falls back to the type of the stored value.
TRawQuery::TColumnType TRawQuery::DeclaredType(int i) const
{
    if (d->engine == TEngine::SQLite) {
        int size;
        const char *decl = sqlite3_column_decltype(d->stmt, i);
        return decl ? typeFromDeclaration(QString::fromUtf8(decl), &size) : TColumnType::Null;
    }
    return typeFromOid(PQftype(d->res, i));
}

int TRawQuery::DeclaredSize(int i) const
{
    if (d->engine == TEngine::SQLite) {
        int size = -1;
        if (const char *decl = sqlite3_column_decltype(d->stmt, i))
            typeFromDeclaration(QString::fromUtf8(decl), &size);
        return size;
    }
    // For the two listed types the modifier holds the declared length plus 4, so a modifier of 44
    // returns 40. A modifier of 4 or less, or any other type, gives -1.
    const int mod = PQfmod(d->res, i);
    return (PQftype(d->res, i) == 1043 || PQftype(d->res, i) == 1042) && mod > 4 ? mod - 4 : -1;
}

// SQLite steps the statement one row at a time and resets it when the rows end or a step fails;
// PostgreSQL only moves the index within the fetched result. After false is returned, later calls
// keep returning false until the next Exec.
bool TRawQuery::Next()
{
    if (d->engine == TEngine::SQLite) {
        if (d->pendingRow) {
            d->pendingRow = false;
            return true;
        }
        if (d->done)
            return false;
        const int rc = sqlite3_step(d->stmt);
        if (rc == SQLITE_ROW)
            return true;
        d->done = true;
        sqlite3_reset(d->stmt);
        // A failure while stepping, such as a busy file, is raised after the reset.
        if (rc != SQLITE_DONE)
            throwSqliteError(d->lite, m_sql, m_db.m_lockTimeout);
        return false;
    }
    if (!d->res || d->row + 1 >= d->rows)
        return false;
    ++d->row;
    return true;
}

bool TRawQuery::IsNull(int i) const
{
    if (d->engine == TEngine::SQLite)
        return sqlite3_column_type(d->stmt, i) == SQLITE_NULL;
    return PQgetisnull(d->res, d->row, i);
}

// The view points into the engine's buffer and is valid only while the current row stays current.
// On SQLite, reading the same column later as another type may also invalidate it.
std::string_view TRawQuery::Text(int i) const
{
    if (d->engine == TEngine::SQLite) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(d->stmt, i));
        // A null value gives an empty view, which looks the same as empty text; TextOf tells the
        // two apart.
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(d->stmt, i))) : std::string_view();
    }
    return std::string_view(PQgetvalue(d->res, d->row, i), size_t(PQgetlength(d->res, d->row, i)));
}

// SQLite floats are rounded to the nearest integer. PostgreSQL text starting with 't' or 'f' gives
// 1 or 0. Text that is not a whole integer, such as '12.6', is parsed again as a double and
// rounded, giving 13; text that cannot be parsed at all gives 0.
qint64 TRawQuery::Int(int i) const
{
    if (d->engine == TEngine::SQLite) {
        if (sqlite3_column_type(d->stmt, i) == SQLITE_FLOAT)
            return qRound64(sqlite3_column_double(d->stmt, i));
        return sqlite3_column_int64(d->stmt, i);
    }
    const std::string_view t = Text(i);
    if (!t.empty() && (t[0] == 't' || t[0] == 'f'))
        return t[0] == 't' ? 1 : 0;
    qint64 v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        double f = 0;
        std::from_chars(t.data(), t.data() + t.size(), f);
        return qRound64(f);
    }
    return v;
}

// PostgreSQL text that cannot be parsed leaves 0.
double TRawQuery::Float(int i) const
{
    if (d->engine == TEngine::SQLite)
        return sqlite3_column_double(d->stmt, i);
    const std::string_view t = Text(i);
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// Unlike Text, returns false for null only, and raises an error when SQLite gives no text for a
// value that is not null.
bool TRawQuery::TextOf(int i, std::string_view *value) const
{
    if (d->engine == TEngine::SQLite) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(d->stmt, i));
        if (!p) {
            // Null, or a value the client could not convert for want of memory.
            if (sqlite3_column_type(d->stmt, i) == SQLITE_NULL)
                return false;
            throw EDatabaseError(QStringLiteral("内存不足, 无法读取查询结果"), m_sql);
        }
        *value = std::string_view(p, size_t(sqlite3_column_bytes(d->stmt, i)));
        return true;
    }
    if (PQgetisnull(d->res, d->row, i))
        return false;
    *value = Text(i);
    return true;
}

// Rounds floats the same way as Int, and returns false for null instead of a value.
bool TRawQuery::IntOf(int i, qint64 *value) const
{
    if (d->engine == TEngine::SQLite) {
        switch (sqlite3_column_type(d->stmt, i)) {
        case SQLITE_NULL: return false;
        case SQLITE_FLOAT: *value = qRound64(sqlite3_column_double(d->stmt, i)); return true;
        default: *value = sqlite3_column_int64(d->stmt, i); return true;
        }
    }
    if (PQgetisnull(d->res, d->row, i))
        return false;
    *value = Int(i);
    return true;
}

bool TRawQuery::FloatOf(int i, double *value) const
{
    if (d->engine == TEngine::SQLite) {
        if (sqlite3_column_type(d->stmt, i) == SQLITE_NULL)
            return false;
        *value = sqlite3_column_double(d->stmt, i);
        return true;
    }
    if (PQgetisnull(d->res, d->row, i))
        return false;
    *value = Float(i);
    return true;
}

// On SQLite a null or empty value gives an empty array. On PostgreSQL only the column type
// compared here is decoded from its text form; any other column gives its text bytes as they are.
QByteArray TRawQuery::Blob(int i) const
{
    if (d->engine == TEngine::SQLite) {
        const void *p = sqlite3_column_blob(d->stmt, i);
        return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(d->stmt, i));
    }
    if (PQftype(d->res, i) == 17)
        return decodeBytea(Text(i));
    const std::string_view t = Text(i);
    return QByteArray(t.data(), qsizetype(t.size()));
}

// Gives the type of the value in the current row. SQLite reports its storage class, with every
// integer as LargeInt; PostgreSQL has one type per column, so the answer is the column's type.
TRawQuery::TColumnType TRawQuery::ValueType(int i) const
{
    if (IsNull(i))
        return TColumnType::Null;
    if (d->engine == TEngine::SQLite) {
        switch (sqlite3_column_type(d->stmt, i)) {
        case SQLITE_INTEGER: return TColumnType::LargeInt;
        case SQLITE_FLOAT: return TColumnType::Float;
        case SQLITE_BLOB: return TColumnType::Blob;
        default: return TColumnType::Text;
        }
    }
    return typeFromOid(PQftype(d->res, i));
}

// The declared type decides the conversion, and the value's own type is used when nothing is
// declared. SQLite may keep text in a numeric column; such text comes back as a string instead of
// being forced to a number. Dates and date-times that do not parse come back as their text.
QVariant TRawQuery::Value(int i) const
{
    const TColumnType declared = DeclaredType(i);
    const TColumnType actual = ValueType(i);
    if (actual == TColumnType::Null)
        return {};
    // A blob is never read as text, so its bytes are not converted.
    const std::string_view t = actual == TColumnType::Blob ? std::string_view() : Text(i);
    switch (declared == TColumnType::Null ? actual : declared) {
    case TColumnType::Integer:
    case TColumnType::LargeInt:
    case TColumnType::Boolean:
        if (actual == TColumnType::Text && d->engine == TEngine::SQLite)
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        return QVariant(Int(i));
    case TColumnType::Float:
        if (actual == TColumnType::Text && d->engine == TEngine::SQLite)
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        return QVariant(Float(i));
    case TColumnType::Date: {
        const QDate dt = ParseSqlDate(t);
        // Exactly ten characters is a plain date. A longer date-time stored in a date column gives
        // its date part, so 'yyyy-MM-dd HH:mm' yields the day.
        if (dt.isValid() && t.size() == 10)
            return dt;
        const QDateTime dtt = ParseSqlDateTime(t);
        return dtt.isValid() ? QVariant(dtt.date()) : QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    case TColumnType::DateTime: {
        const QDateTime dt = ParseSqlDateTime(t);
        return dt.isValid() ? QVariant(dt) : QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    case TColumnType::Blob: return Blob(i);
    default: return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
}

// Ends the current result early: SQLite resets the statement, and PostgreSQL frees the fetched
// rows. The prepared statement and its bindings stay, so Exec can run again.
void TRawQuery::Finish()
{
    if (d->engine == TEngine::SQLite) {
        if (d->stmt)
            sqlite3_reset(d->stmt);
        d->pendingRow = false;
        d->done = true;
    } else if (d->res) {
        PQclear(d->res);
        d->res = nullptr;
        d->rows = 0;
        d->row = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// TDatabase

TDatabase::TDatabase(QObject *parent)
    : QObject(parent),
      m_connectionName(QStringLiteral("plantdesk-") + QUuid::createUuid().toString(QUuid::Id128))
{}

TDatabase::~TDatabase()
{
    closeConnection();
}

TDatabase &TDatabase::Instance()
{
    // Closed when the application object goes, while Qt SQL's registry still exists.
    static TDatabase *instance = [] {
        // The object is never deleted; only its connection is closed, by the post routine.
        auto *db = new TDatabase;
        qAddPostRoutine([] { TDatabase::Instance().SetConnected(false); });
        return db;
    }();
    return *instance;
}

// Shows the failure to the user and returns false; TryConnect does the same work without showing
// anything.
bool TDatabase::Connect(const QString &connectionString)
{
    QString error;
    if (TryConnect(connectionString, &error))
        return true;
    ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(error));
    return false;
}

// Closes any earlier connection first. The string is kept even when opening fails, so
// ensureConnected and SetConnected(true) can try it again later. A failure while opening or while
// applying the session settings closes everything again and leaves the engine None.
// ConnectionChanged(true) is emitted only on success.
bool TDatabase::TryConnect(const QString &connectionString, QString *error)
{
    closeConnection();
    m_connectionString = connectionString;
    QString failure = openEngine(TConnectionParams::Parse(connectionString));
    if (failure.isEmpty())
        failure = applySessionSettings();
    if (!failure.isEmpty()) {
        closeConnection();
        if (error)
            *error = failure;
        return false;
    }
    m_tx = TTxState::None;
    Q_EMIT ConnectionChanged(true);
    return true;
}

// Returns an empty string on success, or the text to show; on failure the caller closes the
// half-open connection. Qt SQL opens the file or the server, and its native handle is then used
// directly for every statement.
QString TDatabase::openEngine(const TConnectionParams &p)
{
    m_readOnly = false;
    if (p.provider == QLatin1String("QSQLITE")) {
        if (p.dataSource.isEmpty())
            return QStringLiteral("没有指定数据库文件");
        const QFileInfo fi(p.dataSource);
        if (!fi.exists())
            return QStringLiteral("数据库文件不存在: %1").arg(p.dataSource);
        if (!fi.isFile() || !fi.isReadable())
            return QStringLiteral("无法读取数据库文件: %1").arg(p.dataSource);
        // A file without write permission, or on read-only media, is opened to look at. The
        // permission bits count also for a user whom the system would let write anyway.
        auto writable = [](const QString &name, struct stat *st) {
            // Both tests must pass: the mode must grant some write permission, and the process
            // must be allowed to write.
            const QByteArray path = QFile::encodeName(name);
            // 0222 tests the write bits for owner, group and others.
            return ::stat(path.constData(), st) == 0 && (st->st_mode & 0222) != 0 &&
                   ::access(path.constData(), W_OK) == 0;
        };
        struct stat fileStat = {}, dirStat = {};
        m_readOnly = !writable(fi.absoluteFilePath(), &fileStat);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(p.dataSource);
        // The Qt driver's busy timeout, in milliseconds, governs opening; applySessionSettings
        // later replaces it with the lock timeout.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        if (m_readOnly) {
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
            // The directory is checked only for a file that cannot be written.
            if (!writable(fi.absolutePath(), &dirStat)) {
                // Read-only media: the engine cannot make the files that readers share, and
                // nobody can change the file underneath.
                options += QStringLiteral(";QSQLITE_OPEN_URI");
                db.setDatabaseName(
                    QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                    QStringLiteral("?immutable=1"));
            }
        }
        db.setConnectOptions(options);
        if (!db.open())
            return db.lastError().text();
        // The handle arrives as a QVariant holding a sqlite3 pointer; its type name is checked
        // before the cast.
        const QVariant h = db.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            return QStringLiteral("SQLite 驱动没有提供连接句柄");
        m_native = *static_cast<sqlite3 *const *>(h.data());
        // The engine is set before the probing statements, so that the ensureConnected in Scalar
        // and Execute does not start a new connection; on failure closeConnection clears it again.
        m_engine = TEngine::SQLite;
        const QString notOurs = QStringLiteral("%1 不是 PlantDesk 数据库")
                                    .arg(QDir::toNativeSeparators(fi.absoluteFilePath()));
        try {
            // Reading the schema proves the file is a database at all.
            Scalar(QStringLiteral("select count(*) from sqlite_master"));
        } catch (const EDatabaseError &e) {
            // SQLITE_NOTADB marks a file that is not a database; the message then names the file.
            if (sqlite3_errcode(static_cast<sqlite3 *>(m_native)) == SQLITE_NOTADB)
                return notOurs + QStringLiteral(": ") + e.ProviderText();
            return e.ProviderText();
        }
        try {
            // Only a database of ours that may be written is switched to write-ahead mode: a
            // foreign file keeps its journal, and a read-only one cannot change at all. The
            // tables are those every layout of the installation has.
            const bool ours =
                Scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                      "and lower(name) in ('operator', 'equipments', 'keyvalue')"))
                    .toInt() == 3;
            if (ours && !m_readOnly) {
                Execute(QStringLiteral("pragma journal_mode=wal"));
                Execute(QStringLiteral("pragma synchronous=normal"));
                // The engine gives its shared files the database's mode when it makes them;
                // ones left by an earlier, looser creation are narrowed to it.
                for (const char *suffix : {"-wal", "-shm"}) {
                    const QByteArray side =
                        QFile::encodeName(fi.absoluteFilePath() + QLatin1String(suffix));
                    struct stat sideStat = {};
                    // Bits set on the side file but not on the database are extra, and chmod keeps
                    // only the bits both share. Example: database 0640 and side file 0644 give
                    // 0644 & ~0640 = 0004, so the side file becomes 0640.
                    if (::stat(side.constData(), &sideStat) == 0 &&
                        (sideStat.st_mode & 0777 & ~(fileStat.st_mode & 0777)) != 0)
                        ::chmod(side.constData(), sideStat.st_mode & fileStat.st_mode & 0777);
                }
            }
        } catch (const EDatabaseError &e) {
            return e.ProviderText();
        }
        // The SQL functions are registered last, only on a connection that passed every check.
        SqlFunctions::RegisterSQLite(m_native);
        return {};
    }
    if (p.provider == QLatin1String("QPSQL")) {
        if (p.dataSource.isEmpty())
            return QStringLiteral("没有指定数据库服务器");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(p.dataSource);
        db.setPort(p.port);
        db.setDatabaseName(p.database);
        db.setUserName(p.user);
        db.setPassword(p.password);
        // Keepalives notice a server that vanished without closing the connection (a cut
        // cable, a crashed host) instead of leaving a statement waiting forever.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=plantdesk;"
                                            "keepalives=1;keepalives_idle=60;"
                                            "keepalives_interval=10;keepalives_count=6"));
        if (!db.open()) {
            const QString text = db.lastError().databaseText().trimmed();
            // The server's own text is preferred when there is one.
            return text.isEmpty() ? db.lastError().text() : text;
        }
        const QVariant h = db.driver()->handle();
        // Either type name is accepted for the connection handle.
        if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
            return QStringLiteral("PostgreSQL 驱动没有提供连接句柄");
        m_native = *static_cast<PGconn *const *>(h.data());
        m_engine = TEngine::PostgreSQL;
        try {
            Execute(QStringLiteral("set client_min_messages to warning"));
            // ISO date style makes the server print dates as 'yyyy-MM-dd', the layout that
            // ParseSqlDate and ParseSqlDateTime read.
            Execute(QStringLiteral("set datestyle to iso, ymd"));
        } catch (const EDatabaseError &e) {
            return e.ProviderText();
        }
        return {};
    }
    // An empty connection string gets its own message instead of an unknown-provider one.
    return m_connectionString.trimmed().isEmpty()
               ? QStringLiteral("连接字符串为空")
               : QStringLiteral("不支持的数据库提供者: %1").arg(p.provider);
}

// Copies the process-wide timeouts into this connection and applies them: SQLite gets a busy
// timeout, and PostgreSQL gets lock_timeout and statement_timeout, all in milliseconds, so 15
// seconds becomes 15000. Returns the error text, or empty on success.
QString TDatabase::applySessionSettings()
{
    m_lockTimeout = lockTimeoutSeconds;
    m_commandTimeout = commandTimeoutSeconds;
    try {
        if (m_engine == TEngine::SQLite) {
            sqlite3_busy_timeout(static_cast<sqlite3 *>(m_native), m_lockTimeout * 1000);
        } else if (m_engine == TEngine::PostgreSQL) {
            // Whole numbers of milliseconds, formatted here: "set" takes no parameters.
            Execute(QStringLiteral("set lock_timeout = %1").arg(qint64(m_lockTimeout) * 1000));
            Execute(QStringLiteral("set statement_timeout = %1").arg(qint64(m_commandTimeout) * 1000));
        }
    } catch (const EDatabaseError &e) {
        return e.ProviderText();
    }
    return {};
}

// The state is cleared first, so nothing reaches the native handle after the Qt connection goes.
// The inner block destroys its QSqlDatabase copy before removeDatabase, which warns when a copy is
// still alive. ConnectionChanged(false) is emitted only when something was open.
void TDatabase::closeConnection()
{
    const bool was = m_engine != TEngine::None;
    m_engine = TEngine::None;
    m_native = nullptr;
    m_tx = TTxState::None;
    m_dateColumns.clear();
    m_dateColumnsRead = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (was)
        Q_EMIT ConnectionChanged(false);
}

// Runs before statements from TDatabase. A dropped PostgreSQL connection is reset only outside a
// transaction; inside one the statement runs on the broken connection and fails. After
// closeConnection the kept string is used to connect again, and the connect error is raised.
void TDatabase::ensureConnected()
{
    if (m_engine == TEngine::PostgreSQL && PQstatus(static_cast<PGconn *>(m_native)) == CONNECTION_BAD) {
        // A lost server connection is reopened once, outside a transaction, with its settings.
        if (m_tx == TTxState::None) {
            PQreset(static_cast<PGconn *>(m_native));
            if (PQstatus(static_cast<PGconn *>(m_native)) == CONNECTION_OK)
                applySessionSettings();
        }
    }
    if (m_engine == TEngine::None && !m_connectionString.isEmpty()) {
        QString error;
        if (!TryConnect(m_connectionString, &error))
            throw EDatabaseError(error, QString());
    }
}

// For PostgreSQL the libpq status is read on each call, so a dropped server reads as not connected
// even though the engine is still set.
bool TDatabase::Connected() const
{
    if (m_engine == TEngine::PostgreSQL)
        return PQstatus(static_cast<PGconn *>(m_native)) == CONNECTION_OK;
    return m_engine != TEngine::None;
}

// true reconnects through Connect, which shows any failure; false closes the connection.
void TDatabase::SetConnected(bool value)
{
    if (value) {
        if (!Connected() && !m_connectionString.isEmpty())
            Connect(m_connectionString);
    } else {
        closeConnection();
    }
}

QString TDatabase::DataSourceName() const
{
    return ConnectionStringValue(m_connectionString, QStringLiteral("Data Source"));
}

QString TDatabase::ProviderName() const
{
    return ConnectionStringValue(m_connectionString, QStringLiteral("Provider"));
}

bool TDatabase::IsSqlServer() const
{
    return ProviderName() != QLatin1String("QSQLITE");
}

// A quoted 'yyyy-MM-dd' literal, in the same layout the engines store and print.
QString TDatabase::DateLiteral(const QDate &date) const
{
    return QLatin1Char('\'') + SqlDateText(date) + QLatin1Char('\'');
}

QString TDatabase::NowFunction() const
{
    // Both give the local time in whole seconds.
    return m_engine == TEngine::SQLite ? QStringLiteral("datetime('now','localtime')")
                                       : QStringLiteral("localtimestamp(0)");
}

QString TDatabase::LikeOp() const
{
    // PostgreSQL's like is case-sensitive, so ilike is used there; SQLite's like already ignores
    // the case of ASCII letters.
    return m_engine == TEngine::PostgreSQL ? QStringLiteral("ilike") : QStringLiteral("like");
}

QDateTime TDatabase::ServerNow()
{
    // SQLite returns the time as text, which is parsed below; PostgreSQL's value already arrives
    // from Value as a QDateTime.
    const QVariant v = Scalar(QStringLiteral("select ") + NowFunction());
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return ParseSqlDateTime(v.toString().toStdString());
}

std::unique_ptr<TRawQuery> TDatabase::CreateCommand(const QString &sql)
{
    ensureConnected();
    // The caller owns the query; it refers to this object and must not outlive it.
    return std::make_unique<TRawQuery>(*this, sql);
}

int TDatabase::ExecSQL(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    // Returns the number of rows changed, or 0 for a query, as TRawQuery::Exec reports it.
    ensureConnected();
    TRawQuery q(*this, sql);
    q.Bind(params, blobs);
    q.Exec();
    return q.RowsAffected();
}

void TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    ExecSQL(sql, params, blobs);
}

int TDatabase::UpdateOrInsert(const QString &updateSql, const QString &insertSql,
                              const TDBParameters &params, const TxDBParameters &blobs)
{
    // Inserts only when the update touched no row. Both statements get the same parameters, so
    // every placeholder of either must be in params; extra names are ignored.
    const int rows = ExecSQL(updateSql, params, blobs);
    return rows == 0 ? ExecSQL(insertSql, params, blobs) : rows;
}

QVariant TDatabase::Scalar(const QString &sql, const TDBParameters &params)
{
    // Gives the first column of the first row, or an invalid QVariant when the statement has no
    // columns or returns no rows. Finish then frees the rest of the result at once.
    ensureConnected();
    TRawQuery q(*this, sql);
    q.Bind(params);
    q.Exec();
    QVariant v;
    if (q.ColumnCount() > 0 && q.Next())
        v = q.Value(0);
    q.Finish();
    return v;
}

int TDatabase::NewId(const QString &table, const QString &idColumn)
{
    // One more than the largest id, or 1 on an empty table; a largest id of 41 gives 42. Table and
    // column go into the text unquoted.
    return Scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(idColumn, table)).toInt();
}

int TDatabase::NewIds(const QString &table, int count, const QString &idColumn)
{
    Q_UNUSED(count);
    return NewId(table, idColumn);
}

// insert receives the candidate id and returns the number of rows it changed. A unique violation
// means another writer took that id, so a fresh NewId is tried; with attempts 0 to 4 that makes
// five tries in all. Any other error, or a fifth collision, is rethrown, and success requires
// exactly one changed row.
int TDatabase::InsertWithNewId(const QString &table, const std::function<int(int)> &insert,
                               const QString &idColumn)
{
    for (int attempt = 0;; ++attempt) {
        const int id = NewId(table, idColumn);
        // A failed statement spoils a PostgreSQL transaction; a savepoint keeps the retry possible.
        const bool guarded = m_engine == TEngine::PostgreSQL && m_tx == TTxState::Active;
        if (guarded)
            Execute(QStringLiteral("savepoint pd_newid"));
        int rows = 0;
        try {
            rows = insert(id);
        } catch (const EDatabaseError &e) {
            if (guarded) {
                try {
                    Execute(QStringLiteral("rollback to savepoint pd_newid"));
                    Execute(QStringLiteral("release savepoint pd_newid"));
                } catch (const EDatabaseError &) {
                    // The insert's own failure is the one to report.
                    DoomTransaction();
                    // throw e raises a copy of the insert's error; a bare throw here would raise
                    // the rollback's error instead.
                    throw e;
                }
            }
            // attempt counts from 0, so the collision on attempt 4 is thrown.
            if (!e.IsUniqueViolation() || attempt >= 4)
                throw;
            continue;
        }
        if (guarded)
            Execute(QStringLiteral("release savepoint pd_newid"));
        if (rows != 1)
            throw EDatabaseError(QStringLiteral("插入记录失败: 语句改变了 %1 行, 而不是 1 行").arg(rows),
                                 table);
        return id;
    }
}

// Transactions do not nest here; TTransaction joins an open one instead. SQLite uses 'begin
// immediate', which takes the write lock at once, so a busy database fails at begin rather than at
// a later write.
void TDatabase::BeginTrans()
{
    ensureConnected();
    if (m_tx != TTxState::None)
        throw EDatabaseError(QStringLiteral("事务已经开始"), QStringLiteral("begin"));
    Execute(m_engine == TEngine::SQLite ? QStringLiteral("begin immediate") : QStringLiteral("begin"));
    m_tx = TTxState::Active;
}

void TDatabase::CommitTrans()
{
    // With no transaction, nothing happens. A doomed transaction clears the state and raises
    // TransactionAborted, because its work was already rolled back.
    if (m_tx == TTxState::None)
        return;
    if (m_tx == TTxState::Doomed) {
        m_tx = TTxState::None;
        throw EDatabaseError(QStringLiteral("事务已经回滚, 没有保存任何数据"), QStringLiteral("commit"),
                             EDatabaseError::TKind::TransactionAborted);
    }
    // The engine may have ended the transaction on its own: PostgreSQL after a failed statement
    // answers COMMIT with a rollback, SQLite rolls back on a full disk or an I/O error.
    bool engineGaveUp = false;
    if (m_engine == TEngine::PostgreSQL)
        engineGaveUp = PQtransactionStatus(static_cast<PGconn *>(m_native)) == PQTRANS_INERROR;
    else if (m_engine == TEngine::SQLite)
        engineGaveUp = sqlite3_get_autocommit(static_cast<sqlite3 *>(m_native)) != 0;
    if (engineGaveUp) {
        // RollbackTrans clears the state and swallows any rollback error, so the error raised is
        // the aborted-transaction one.
        RollbackTrans();
        throw EDatabaseError(QStringLiteral("事务中的语句已经失败, 事务已经回滚, 没有保存任何数据"),
                             QStringLiteral("commit"), EDatabaseError::TKind::TransactionAborted);
    }
    try {
        Execute(QStringLiteral("commit"));
    } catch (const EDatabaseError &) {
        // A failed COMMIT must not leave the object believing a transaction is open: the next
        // guard would join it and never commit. SQLite keeps the transaction open after a busy
        // COMMIT, so it is rolled back here.
        RollbackTrans();
        throw;
    }
    m_tx = TTxState::None;
}

void TDatabase::RollbackTrans()
{
    // The state is cleared before the statement runs, so a failing rollback still leaves no
    // transaction recorded.
    if (m_tx == TTxState::None)
        return;
    const bool doomed = m_tx == TTxState::Doomed;
    m_tx = TTxState::None;
    if (doomed)
        return; // rolled back when it was doomed
    try {
        Execute(QStringLiteral("rollback"));
    } catch (const EDatabaseError &) {
        // The engine may already have ended the transaction (a lost connection).
    }
}

// Rolls back at once and marks the state Doomed, so Exec refuses later statements and CommitTrans
// raises until the owner's commit or rollback clears it. The state is None during the rollback
// statement itself, so that the doomed check in Exec does not block it.
void TDatabase::DoomTransaction()
{
    // Only an active transaction can be doomed; a doomed or absent one is left as it is.
    if (m_tx != TTxState::Active)
        return;
    m_tx = TTxState::None;
    try {
        Execute(QStringLiteral("rollback"));
    } catch (const EDatabaseError &) {
    }
    m_tx = TTxState::Doomed;
}

namespace {
// A statement cut into the words that matter for finding what a placeholder is compared with or
// written into: names (dotted names whole), placeholders, operators and punctuation. Quoted text
// and comments are dropped.
struct TSqlToken
{
    enum Kind { Name, Placeholder, Op, Open, Close, Comma, Other } kind = Other;
    QString text; // names lower-case
};

// Example: 'update T set a = :x where t.d >= :y' gives the names update, t, set and a, the op '=',
// a placeholder, the names where and t.d, the op '>=' and a placeholder. Quoted text becomes a
// single Other token, so the positions of the tokens around it still count.
QList<TSqlToken> tokenizeSql(const QString &sql)
{
    QList<TSqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto ident = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            // Stops at a quote that is not followed by the same quote; a doubled quote is stepped
            // over whole.
            while (j < n && !(sql.at(j) == c && (j + 1 >= n || sql.at(j + 1) != c)))
                j += sql.at(j) == c ? 2 : 1;
            i = j + 1;
            out.append(TSqlToken{TSqlToken::Other, {}});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && ident(sql.at(j)))
                ++j;
            // Placeholders carry no text; sqliteDateTargets relies on their order to index the
            // value slots.
            out.append(TSqlToken{TSqlToken::Placeholder, {}});
            i = j;
        } else if (ident(c)) {
            qsizetype j = i;
            // Dots belong to the name, so 'alias.col' is a single token.
            while (j < n && (ident(sql.at(j)) || sql.at(j) == QLatin1Char('.')))
                ++j;
            out.append(TSqlToken{TSqlToken::Name, sql.mid(i, j - i).toLower()});
            i = j;
        } else if (c == QLatin1Char('(')) {
            out.append(TSqlToken{TSqlToken::Open, {}});
            ++i;
        } else if (c == QLatin1Char(')')) {
            out.append(TSqlToken{TSqlToken::Close, {}});
            ++i;
        } else if (c == QLatin1Char(',')) {
            out.append(TSqlToken{TSqlToken::Comma, {}});
            ++i;
        } else if (QStringLiteral("=<>!").contains(c)) {
            qsizetype j = i;
            while (j < n && QStringLiteral("=<>!").contains(sql.at(j)))
                ++j;
            out.append(TSqlToken{TSqlToken::Op, sql.mid(i, j - i)});
            i = j;
        } else {
            out.append(TSqlToken{TSqlToken::Other, QString(c)});
            ++i;
        }
    }
    return out;
}

// Words that end a table list, or that cannot be an alias or a column in the patterns
// sqliteDateTargets looks for.
bool isSqlKeyword(const QString &w)
{
    static const QSet<QString> words{
        QStringLiteral("where"), QStringLiteral("on"),    QStringLiteral("join"),
        QStringLiteral("left"),  QStringLiteral("inner"), QStringLiteral("outer"),
        QStringLiteral("right"), QStringLiteral("cross"), QStringLiteral("set"),
        QStringLiteral("group"), QStringLiteral("order"), QStringLiteral("limit"),
        QStringLiteral("union"), QStringLiteral("values"), QStringLiteral("select"),
        QStringLiteral("having"), QStringLiteral("and"),  QStringLiteral("or"),
        QStringLiteral("not"),   QStringLiteral("as"),    QStringLiteral("from"),
        QStringLiteral("natural"), QStringLiteral("using"), QStringLiteral("default")};
    return words.contains(w);
}
} // namespace

// Returns one flag per placeholder occurrence, true where the placeholder stands for a column
// declared 'date' in SQLite. First it reads every table's columns into m_dateColumns, once until
// that cache is cleared. Then it finds the tables named after from, join, update and into, with
// their aliases, and marks placeholders that are inserted into a date column or compared with one.
std::vector<bool> TDatabase::sqliteDateTargets(const QString &sql)
{
    // The flag is cleared by closeConnection and by any statement that starts with create, alter
    // or drop.
    if (!m_dateColumnsRead) {
        m_dateColumnsRead = true;
        m_dateColumns.clear();
        TRawQuery tables(*this, QStringLiteral("select lower(name) from sqlite_master where type='table'"));
        tables.Exec();
        QStringList names;
        while (tables.Next())
            names << tables.Value(0).toString();
        // One prepared statement is reused for every table.
        TRawQuery cols(*this, QStringLiteral("select lower(name), lower(type) from pragma_table_info(:t)"));
        for (const QString &t : std::as_const(names)) {
            cols.Bind(QStringLiteral("t"), t);
            cols.Exec();
            QHash<QString, bool> &columns = m_dateColumns[t];
            while (cols.Next())
                columns.insert(cols.Value(0).toString(), cols.Value(1).toString() == QLatin1String("date"));
        }
    }

    const QList<TSqlToken> tk = tokenizeSql(sql);
    // The tables the statement names, with their aliases.
    QHash<QString, QString> alias; // alias or table → table
    QStringList tables;
    // Example: 'from a x, b as y join c' gives the tables a, b and c and the aliases x for a and y
    // for b. Commas continue the list only after from.
    for (qsizetype k = 0; k + 1 < tk.size(); ++k) {
        if (tk[k].kind != TSqlToken::Name)
            continue;
        const QString &w = tk[k].text;
        if (w != QLatin1String("from") && w != QLatin1String("join") && w != QLatin1String("update")
            && w != QLatin1String("into"))
            continue;
        qsizetype m = k + 1;
        for (;;) {
            // A keyword right after the word ends the list, and so does anything that is not a
            // Name, such as the '(' of a subquery.
            if (m >= tk.size() || tk[m].kind != TSqlToken::Name || isSqlKeyword(tk[m].text))
                break;
            const QString table = tk[m].text;
            tables << table;
            alias.insert(table, table);
            ++m;
            if (m < tk.size() && tk[m].kind == TSqlToken::Name && tk[m].text == QLatin1String("as"))
                ++m;
            if (m < tk.size() && tk[m].kind == TSqlToken::Name && !isSqlKeyword(tk[m].text)) {
                alias.insert(tk[m].text, table);
                ++m;
            }
            if (w != QLatin1String("from") || m >= tk.size() || tk[m].kind != TSqlToken::Comma)
                break;
            ++m;
        }
    }
    // For a qualified 'x.col', x is resolved through the aliases and otherwise taken as a table
    // name. For an unqualified 'col', the answer is true only if at least one named table has the
    // column and every named table that has it declares it date.
    auto isDateColumn = [&](const QString &ref) {
        const qsizetype dot = ref.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QString table = alias.value(ref.left(dot), ref.left(dot));
            return m_dateColumns.value(table).value(ref.mid(dot + 1), false);
        }
        // Unqualified: a date column in every named table that has it.
        bool found = false;
        for (const QString &t : std::as_const(tables)) {
            const auto columns = m_dateColumns.constFind(t);
            if (columns == m_dateColumns.constEnd() || !columns->contains(ref))
                continue;
            if (!columns->value(ref))
                return false;
            found = true;
        }
        return found;
    };
    // 'between' counts as a comparison so that ':a' in 'col between :a and :b' is found; ':b' is
    // caught by a separate pattern below.
    auto comparison = [](const TSqlToken &t) {
        return t.kind == TSqlToken::Op
               || (t.kind == TSqlToken::Name && (t.text == QLatin1String("between")));
    };

    std::vector<bool> targets;
    QList<qsizetype> placeholderAt;
    for (qsizetype k = 0; k < tk.size(); ++k)
        if (tk[k].kind == TSqlToken::Placeholder)
            placeholderAt << k;
    targets.resize(size_t(placeholderAt.size()), false);

    // "insert into T (a, b) values (:x, :y)": the placeholders that stand alone as values.
    for (qsizetype k = 0; k + 3 < tk.size(); ++k) {
        // Example: 'insert into t (a, d) values (:x, :y)' with d declared date marks :y. A value
        // is matched to its column by position, and only when the value is a lone placeholder, so
        // ':y + 1' or a function call is left unmarked.
        if (tk[k].kind != TSqlToken::Name || tk[k].text != QLatin1String("into")
            || tk[k + 1].kind != TSqlToken::Name || tk[k + 2].kind != TSqlToken::Open)
            continue;
        const QString table = alias.value(tk[k + 1].text, tk[k + 1].text);
        QStringList columns;
        qsizetype m = k + 3;
        for (; m < tk.size() && tk[m].kind != TSqlToken::Close; ++m)
            if (tk[m].kind == TSqlToken::Name)
                columns << tk[m].text;
        // Only the form with 'values (' straight after the column list is handled here.
        if (m + 2 >= tk.size() || tk[m + 1].text != QLatin1String("values")
            || tk[m + 2].kind != TSqlToken::Open)
            continue;
        int depth = 0, index = 0;
        qsizetype start = m + 3;
        for (qsizetype v = m + 3; v < tk.size(); ++v) {
            // A comma or ')' at depth 0 ends one value; parentheses inside a value change the
            // depth.
            const bool end = depth == 0 && (tk[v].kind == TSqlToken::Comma || tk[v].kind == TSqlToken::Close);
            if (end) {
                if (v == start + 1 && tk[start].kind == TSqlToken::Placeholder && index < columns.size()
                    && m_dateColumns.value(table).value(columns.at(index), false))
                    targets[size_t(placeholderAt.indexOf(start))] = true;
                ++index;
                start = v + 1;
                if (tk[v].kind == TSqlToken::Close)
                    break;
                continue;
            }
            if (tk[v].kind == TSqlToken::Open)
                ++depth;
            else if (tk[v].kind == TSqlToken::Close)
                --depth;
        }
    }
    // "col <op> :p", ":p <op> col", "col between :a and :b".
    for (qsizetype p = 0; p < placeholderAt.size(); ++p) {
        const qsizetype k = placeholderAt.at(p);
        QString column;
        // 'col op :p': the column is two tokens back, as in 'd = :p'.
        if (k >= 2 && comparison(tk[k - 1]) && tk[k - 2].kind == TSqlToken::Name)
            column = tk[k - 2].text;
        else if (k >= 4 && tk[k - 1].text == QLatin1String("and") && tk[k - 2].kind == TSqlToken::Placeholder
                 && tk[k - 3].text == QLatin1String("between") && tk[k - 4].kind == TSqlToken::Name)
            column = tk[k - 4].text;
        else if (k + 2 < tk.size() && tk[k + 1].kind == TSqlToken::Op && tk[k + 2].kind == TSqlToken::Name)
            column = tk[k + 2].text;
        // A keyword in the column's position, as in 'where = :p', is not a column.
        if (!column.isEmpty() && !isSqlKeyword(column) && isDateColumn(column))
            targets[size_t(p)] = true;
    }
    return targets;
}

QString TDatabase::ContainsCondition(const QString &column, const QString &paramName) const
{
    // Example: ('name', 'q') gives 'name like :q' on SQLite, or ilike on PostgreSQL, followed by
    // LikeEscapeClause(); the bound value is meant to come from ContainsPattern so that the
    // escapes hold.
    return QStringLiteral("%1 %2 :%3 %4").arg(column, LikeOp(), paramName, LikeEscapeClause());
}

// '!' is the escape character: each '!', '%' and '_' gets a '!' in front, so '50%_x' becomes
// '50!%!_x' and matches literally.
QString TDatabase::EscapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('!');
        out += c;
    }
    return out;
}

QString TDatabase::ContainsPattern(const QString &text)
{
    // Example: 'ab' gives '%ab%'.
    return QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%');
}

QString TDatabase::StartsWithPattern(const QString &text)
{
    return EscapeLike(text) + QLatin1Char('%');
}

bool TDatabase::TableExists(const QString &table)
{
    // SQLite compares names case-insensitively and counts views too. PostgreSQL looks only in the
    // current schema and lower-cases the name, the way unquoted identifiers are stored there.
    if (m_engine == TEngine::SQLite)
        return Scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table','view') "
                                     "and lower(name)=lower(:t)"),
                      {DBParam(QStringLiteral("t"), table)})
                   .toInt()
               > 0;
    return Scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                 "table_schema=current_schema() and table_name=lower(:t)"),
                  {DBParam(QStringLiteral("t"), table)})
               .toInt()
           > 0;
}

QStringList TDatabase::ColumnNames(const QString &table)
{
    // Gives the names in declaration order; a table that does not exist gives an empty list.
    ensureConnected();
    QStringList names;
    if (m_engine == TEngine::SQLite) {
        TRawQuery q(*this, QStringLiteral("select name from pragma_table_info(:t)"));
        q.Bind(QStringLiteral("t"), table);
        q.Exec();
        while (q.Next())
            names << q.Value(0).toString();
    } else {
        TRawQuery q(*this, QStringLiteral("select column_name from information_schema.columns where "
                                          "table_schema=current_schema() and table_name=lower(:t) "
                                          "order by ordinal_position"));
        q.Bind(QStringLiteral("t"), table);
        q.Exec();
        while (q.Next())
            names << q.Value(0).toString();
    }
    return names;
}

QSqlDatabase TDatabase::Handle() const
{
    // Does not open the connection; an unknown connection name gives an invalid QSqlDatabase.
    return QSqlDatabase::database(m_connectionName, false);
}

QVariant TDatabase::BindValue(const QVariant &value)
{
    // Gives the value as TRawQuery would send it, turned back into a QVariant: bool becomes 1 or
    // 0, dates become ISO text, and other non-numeric types become strings.
    const TBound b = toBound(value);
    switch (b.kind) {
    case TBound::Null: return {};
    case TBound::Int: return b.i;
    case TBound::Float: return b.f;
    case TBound::Text: return QString::fromUtf8(b.bytes);
    case TBound::Blob: return b.bytes;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// TTransaction

TTransaction::TTransaction(TDatabase &db) : m_db(db)
{
    // Joins a transaction that is already open; only the guard that began the transaction owns it,
    // and only the owner commits or rolls back.
    if (!m_db.InTransaction()) {
        m_db.BeginTrans();
        m_owner = true;
    }
}

TTransaction::~TTransaction()
{
    if (m_done)
        return;
    // Left without commit, also while an exception unwinds: the outermost guard rolls back; an
    // inner one dooms the whole transaction, so a caller that catches the exception and lets the
    // outer guard commit stores nothing of the failed step's half-done work.
    if (m_owner)
        m_db.RollbackTrans();
    else
        m_db.DoomTransaction();
}

// An inner guard's commit only marks it done; the work is stored when the owner commits.
void TTransaction::commit()
{
    if (m_done)
        return;
    if (!m_owner) {
        m_done = true;
        return;
    }
    // CommitTrans clears the transaction whether it succeeds or throws; only then is the guard done.
    try {
        m_db.CommitTrans();
    } catch (...) {
        m_done = true;
        throw;
    }
    m_done = true;
}

// An inner guard dooms the whole transaction, just as its destructor would.
void TTransaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_owner)
        m_db.RollbackTrans();
    else
        m_db.DoomTransaction();
}
