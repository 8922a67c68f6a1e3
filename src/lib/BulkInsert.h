#pragma once
// Fast row loading for the data generator and the imports: one prepared insert stepped per row
// on SQLite, COPY FROM STDIN in text form on PostgreSQL. Values go in column order with
// operator<<, each row ends with endRow(); finish() completes the load and reports any error.
// Runs inside the caller's transaction on the connection's own handle.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TDatabase;

namespace Demo {

// A calendar day as a Julian day number, so the generator does date arithmetic on integers.
struct TDay
{
    qint64 jd = 0;
};
// A date-time: a day and the seconds since its midnight.
struct TStamp
{
    qint64 jd = 0;
    int secs = 0;
};
// An exact decimal: value / 10^scale (money in cents has scale 2, unit prices scale 8).
struct TFixed
{
    qint64 value = 0;
    int scale = 0;
};
struct TBytes
{
    QByteArray bytes;
};
struct TNull
{
};
inline constexpr TNull Null{};

// "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" without going through QDate's formatter.
void AppendDay(std::string &out, qint64 jd);
void AppendStamp(std::string &out, const TStamp &stamp);
void AppendFixed(std::string &out, const TFixed &fixed);

class TBulkInsert
{
public:
    TBulkInsert(TDatabase &db, const QString &table, const QStringList &columns);
    ~TBulkInsert();
    TBulkInsert(const TBulkInsert &) = delete;
    TBulkInsert &operator=(const TBulkInsert &) = delete;

    TBulkInsert &operator<<(TNull);
    TBulkInsert &operator<<(int value) { return *this << qint64(value); }
    TBulkInsert &operator<<(qint64 value);
    TBulkInsert &operator<<(double value);
    TBulkInsert &operator<<(std::string_view text);
    TBulkInsert &operator<<(const char *text) { return *this << std::string_view(text); }
    TBulkInsert &operator<<(const std::string &text) { return *this << std::string_view(text); }
    TBulkInsert &operator<<(const QString &text);
    TBulkInsert &operator<<(TDay day);
    TBulkInsert &operator<<(const TStamp &stamp);
    TBulkInsert &operator<<(const TFixed &fixed);
    TBulkInsert &operator<<(const TBytes &blob);
    // A nullable id: 0 or less is stored as null.
    TBulkInsert &id(qint64 value);

    // Stores the row; throws EDatabaseError when the engine refuses it (on PostgreSQL the refusal
    // may only surface at finish()).
    void endRow();
    // Ends the load; throws EDatabaseError on failure. Called once.
    void finish();
    qint64 rows() const { return m_rows; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    qint64 m_rows = 0;
};

} // namespace Demo
