/*
 * Loads rows into one table through each engine's bulk path. The constructor picks the path from
 * the connection. On SQLite it prepares one insert with a placeholder per column, each value binds
 * the next parameter, and endRow steps and resets the statement. On PostgreSQL each value is
 * appended to a buffer in COPY text format, and the buffer is sent in chunks of about 1 MiB. Impl
 * holds a value counter that both paths use, which endRow checks against the column count and
 * resets. A single static pointer names the writer whose COPY is open, so writers can interleave
 * by ending and reopening their COPY.
 */
#include "BulkInsert.h"

#include "Database.h"
#include "Errors.h"

#include <QDate>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace Demo {

namespace {
// Writes value in decimal, left-padded with zeros to width characters: value 7 with width 2 gives
// "07", and 2024 with width 4 gives "2024". A 24-byte buffer holds any qint64 in decimal.
void appendDigits(std::string &out, qint64 value, int width)
{
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    for (qsizetype pad = width - (end - buf); pad > 0; --pad)
        out += '0';
    out.append(buf, end);
}

// Text COPY format: backslash escapes for the characters that separate values and rows.
void appendCopyText(std::string &out, std::string_view text)
{
    // Only backslash, tab, newline and carriage return are escaped. Other bytes, including
    // multi-byte UTF-8, pass through unchanged.
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Once the buffered COPY text reaches 1 MiB (1 << 20 bytes), endRow sends it.
constexpr size_t FlushSize = 1 << 20;
} // namespace

void AppendDay(std::string &out, qint64 jd)
{
    int y = 0, m = 0, d = 0;
    // QDate turns the Julian day number into year, month and day, which are then written as
    // fixed-width digits.
    QDate::fromJulianDay(jd).getDate(&y, &m, &d);
    appendDigits(out, y, 4);
    out += '-';
    appendDigits(out, m, 2);
    out += '-';
    appendDigits(out, d, 2);
}

void AppendStamp(std::string &out, const TStamp &stamp)
{
    AppendDay(out, stamp.jd);
    out += ' ';
    // secs counts seconds since midnight: 45296 gives 45296/3600 = 12, 45296/60%60 = 754%60 = 34
    // and 45296%60 = 56, that is "12:34:56".
    appendDigits(out, stamp.secs / 3600, 2);
    out += ':';
    appendDigits(out, stamp.secs / 60 % 60, 2);
    out += ':';
    appendDigits(out, stamp.secs % 60, 2);
}

void AppendFixed(std::string &out, const TFixed &fixed)
{
    // The sign is written on its own and the magnitude is split by 10^scale: value -12345 with
    // scale 2 gives "-", then 12345/100 = 123, ".", and 12345%100 = 45 padded to 2, so "-123.45";
    // value 5 with scale 2 gives "0.05".
    qint64 v = fixed.value;
    if (v < 0) {
        out += '-';
        v = -v;
    }
    qint64 unit = 1;
    for (int i = 0; i < fixed.scale; ++i)
        unit *= 10;
    appendDigits(out, v / unit, 1);
    if (fixed.scale > 0) {
        out += '.';
        appendDigits(out, v % unit, fixed.scale);
    }
}

struct TBulkInsert::Impl
{
    TDatabase *db = nullptr;
    QString statement;
    int columns = 0;
    // next counts the values given so far in the current row; it is 0 at the start of every row.
    int next = 0;
    // SQLite
    sqlite3 *lite = nullptr;
    sqlite3_stmt *stmt = nullptr;
    std::string scratch;
    // PostgreSQL: rows gather in the buffer and go out in chunks. A connection runs one COPY at
    // a time, so a writer whose chunk is due ends another writer's COPY first; COPY can be
    // started again for the same table whenever that writer's next chunk is due.
    PGconn *pg = nullptr;
    QByteArray copyStatement;
    std::string buffer;
    bool copying = false;
    // This pointer is shared by all writers, so at most one Impl has an open COPY at any time.
    static inline Impl *activeCopy = nullptr;

    ~Impl()
    {
        if (stmt)
            sqlite3_finalize(stmt);
        if (copying) {
            // An abandoned load (an exception on the way): end the COPY so the connection stays
            // usable for the rollback.
            PQputCopyEnd(pg, "abandoned");
            while (PGresult *r = PQgetResult(pg))
                PQclear(r);
            activeCopy = nullptr;
        }
    }

    [[noreturn]] void fail(const QString &text) const { throw EDatabaseError(text, statement); }

    // Throws when the row already has as many values as columns. Otherwise it returns the 1-based
    // SQLite parameter index, so the third value of a row binds parameter 3.
    int slot()
    {
        if (next >= columns)
            fail(QStringLiteral("一行的值多于字段数"));
        return ++next;
    }
    // PostgreSQL: the separator before every value but the first of a row.
    void separate()
    {
        if (next >= columns)
            fail(QStringLiteral("一行的值多于字段数"));
        // A tab goes before every value after the first, so a three-column row reads a<TAB>b<TAB>c
        // before endRow adds the newline.
        if (next++ > 0)
            buffer += '\t';
    }
    void startCopy()
    {
        if (activeCopy)
            activeCopy->endCopy();
        // The statement must leave the connection in PGRES_COPY_IN. The error text is copied
        // before PQclear frees the result it points into.
        PGresult *r = PQexec(pg, copyStatement.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        const QString error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok)
            fail(error);
        copying = true;
        activeCopy = this;
    }
    void endCopy()
    {
        // The flags are cleared before the calls that can throw, so after a failed end the
        // destructor does not try to end the COPY again.
        copying = false;
        activeCopy = nullptr;
        if (PQputCopyEnd(pg, nullptr) != 1)
            fail(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
        QString error;
        // Results are drained until PQgetResult returns null, which leaves the connection ready
        // for the next command. Only the first error among them is reported.
        while (PGresult *r = PQgetResult(pg)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
                error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
        }
        if (!error.isEmpty())
            fail(error);
    }
    void flush()
    {
        if (buffer.empty())
            return;
        // A COPY that was ended for another writer is started again here with the same statement.
        if (!copying)
            startCopy();
        if (PQputCopyData(pg, buffer.data(), int(buffer.size())) != 1)
            fail(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
        buffer.clear();
    }
    void bindText(std::string_view text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so scratch and the caller's temporary
        // UTF-8 can be reused as soon as the call returns.
        if (sqlite3_bind_text(stmt, slot(), text.data(), int(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(lite)));
    }
};

TBulkInsert::TBulkInsert(TDatabase &db, const QString &table, const QStringList &columns)
    : d(new Impl)
{
    d->db = &db;
    d->columns = int(columns.size());
    if (db.IsSQLite()) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Table t with columns a and b gives "insert into t (a, b) values (?, ?)".
        d->statement =
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        d->lite = static_cast<sqlite3 *>(db.NativeHandle());
        const QByteArray sql = d->statement.toUtf8();
        // A prepare failure throws from the constructor; d is already built, so its unique_ptr
        // destroys the Impl.
        if (sqlite3_prepare_v2(d->lite, sql.constData(), int(sql.size()), &d->stmt, nullptr) !=
            SQLITE_OK)
            d->fail(QString::fromUtf8(sqlite3_errmsg(d->lite)));
        return;
    }
    if (!db.IsPostgres())
        throw EDatabaseError(QStringLiteral("数据库没有连接"), table);
    d->statement =
        QStringLiteral("copy %1 (%2) from stdin").arg(table, columns.join(QStringLiteral(", ")));
    d->copyStatement = d->statement.toUtf8();
    d->pg = static_cast<PGconn *>(db.NativeHandle());
    // The reserve leaves room for a full chunk plus the row that crosses the threshold, so the
    // buffer usually does not grow while loading.
    d->buffer.reserve(FlushSize + 4096);
}

TBulkInsert::~TBulkInsert() = default;

TBulkInsert &TBulkInsert::operator<<(TNull)
{
    if (d->stmt) {
        sqlite3_bind_null(d->stmt, d->slot());
    } else {
        d->separate();
        // \N is COPY's null marker. A text value "\N" passes through appendCopyText, which doubles
        // its backslash, so it stays a text value.
        d->buffer += "\\N";
    }
    return *this;
}

TBulkInsert &TBulkInsert::id(qint64 value)
{
    // Ids of 0 or less are stored as null, so a missing reference in generated data becomes a real
    // null.
    return value > 0 ? *this << value : *this << Null;
}

TBulkInsert &TBulkInsert::operator<<(qint64 value)
{
    if (d->stmt) {
        sqlite3_bind_int64(d->stmt, d->slot(), value);
    } else {
        d->separate();
        appendDigits(d->buffer, value, 1);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(double value)
{
    if (d->stmt) {
        sqlite3_bind_double(d->stmt, d->slot(), value);
    } else {
        d->separate();
        char buf[32];
        // to_chars without a format writes the shortest text that reads back to the same double.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        d->buffer.append(buf, end);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(std::string_view text)
{
    if (d->stmt) {
        d->bindText(text);
    } else {
        d->separate();
        appendCopyText(d->buffer, text);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The QByteArray lives until the delegated call returns, which is as long as the view needs
    // it.
    return *this << std::string_view(utf8.constData(), size_t(utf8.size()));
}

TBulkInsert &TBulkInsert::operator<<(TDay day)
{
    if (d->stmt) {
        d->scratch.clear();
        // scratch is reused for every date value, and the bind copies it.
        AppendDay(d->scratch, day.jd);
        d->bindText(d->scratch);
    } else {
        d->separate();
        AppendDay(d->buffer, day.jd);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(const TStamp &stamp)
{
    if (d->stmt) {
        d->scratch.clear();
        AppendStamp(d->scratch, stamp);
        d->bindText(d->scratch);
    } else {
        d->separate();
        AppendStamp(d->buffer, stamp);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(const TFixed &fixed)
{
    if (d->stmt) {
        // SQLite keeps numeric values as integers when they are whole, else as doubles.
        if (fixed.scale == 0) {
            sqlite3_bind_int64(d->stmt, d->slot(), fixed.value);
        } else {
            double unit = 1;
            for (int i = 0; i < fixed.scale; ++i)
                unit *= 10;
            // Value 12345 with scale 2 binds the double 123.45.
            sqlite3_bind_double(d->stmt, d->slot(), double(fixed.value) / unit);
        }
    } else {
        d->separate();
        AppendFixed(d->buffer, fixed);
    }
    return *this;
}

TBulkInsert &TBulkInsert::operator<<(const TBytes &blob)
{
    if (d->stmt) {
        if (sqlite3_bind_blob(d->stmt, d->slot(), blob.bytes.constData(), int(blob.bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            d->fail(QString::fromUtf8(sqlite3_errmsg(d->lite)));
    } else {
        d->separate();
        // bytea's hex input, with the backslash itself escaped for the COPY text format.
        d->buffer += "\\\\x";
        // The bytes 0x01 0xff are added as the text 01ff after the escaped prefix.
        d->buffer += blob.bytes.toHex().toStdString();
    }
    return *this;
}

void TBulkInsert::endRow()
{
    // Short rows throw here; a row with too many values has already thrown in slot or separate.
    if (d->next != d->columns)
        d->fail(QStringLiteral("一行的值少于字段数"));
    // The counter is reset and the row counted before the engine sees the row, so m_rows also
    // counts a row that is then refused.
    d->next = 0;
    ++m_rows;
    if (d->stmt) {
        const int rc = sqlite3_step(d->stmt);
        // The statement is reset right after each step, whether or not the step succeeded, so the
        // next row can bind and step it again.
        sqlite3_reset(d->stmt);
        if (rc != SQLITE_DONE)
            d->fail(QString::fromUtf8(sqlite3_errmsg(d->lite)));
        return;
    }
    d->buffer += '\n';
    // Rows are not sent one by one; PostgreSQL sees them only in 1 MiB chunks or at finish.
    if (d->buffer.size() >= FlushSize)
        d->flush();
}

void TBulkInsert::finish()
{
    // A row that has values but no endRow makes finish throw.
    if (d->next != 0)
        d->fail(QStringLiteral("最后一行不完整"));
    if (d->stmt) {
        sqlite3_finalize(d->stmt);
        d->stmt = nullptr;
        return;
    }
    // The last partial chunk is sent and the COPY ended. When another writer ended this COPY and
    // nothing was buffered since, copying is false and no end is sent.
    d->flush();
    if (d->copying)
        d->endCopy();
}

} // namespace Demo
