/*
 * Implements the date arithmetic behind the portable SQL functions and registers it on a SQLite
 * connection. Each SQLite callback reads its arguments through argText and argDateTime, calls the
 * Qt date helpers and returns text through resultText. A null or unreadable date argument gives
 * SQL null.
 */
#include "SqlFunctions.h"

#include "Database.h"

#include <sqlite3.h>

QDate SqlFunctions::AddPeriod(const QString &unit, int n, const QDate &date)
{
    if (!date.isValid())
        return {};
    // Units are matched after trimming and lowercasing, so "M" or " d " also work.
    const QString u = unit.trimmed().toLower();
    if (u == QLatin1String("d"))
        return date.addDays(n);
    // The product is widened to 64 bits, so a large week count cannot overflow int.
    if (u == QLatin1String("ww"))
        return date.addDays(qint64(n) * 7);
    // QDate::addMonths/addYears already clamp to the last day of the target month.
    if (u == QLatin1String("m"))
        return date.addMonths(n);
    if (u == QLatin1String("yyyy"))
        return date.addYears(n);
    return {};
}

QDateTime SqlFunctions::AddPeriod(const QString &unit, int n, const QDateTime &dateTime)
{
    const QDate d = AddPeriod(unit, n, dateTime.date());
    // Only the date moves; the time of day is carried over unchanged.
    return d.isValid() ? QDateTime(d, dateTime.time()) : QDateTime();
}

namespace {
std::string_view argText(sqlite3_value *v)
{
    // The text is fetched before its byte count, as SQLite requires, so the count matches the
    // converted text.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string_view(p, sqlite3_value_bytes(v)) : std::string_view();
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are freed when this function returns.
    sqlite3_result_text(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// A date argument: "yyyy-MM-dd" or a date-time; anything else is null.
QDateTime argDateTime(sqlite3_value *v, bool *hasTime)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const std::string_view t = argText(v);
    *hasTime = t.size() > 10;
    if (*hasTime)
        return ParseSqlDateTime(t);
    const QDate d = ParseSqlDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void addPeriod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    bool hasTime = false;
    const QDateTime ts = argDateTime(argv[2], &hasTime);
    const QString unit = QString::fromUtf8(argText(argv[0]).data(), qsizetype(argText(argv[0]).size()));
    const QDateTime r = SqlFunctions::AddPeriod(unit, sqlite3_value_int(argv[1]), ts);
    // The result keeps the argument's form: add_period('m', 1, '2024-01-31') gives the date
    // 2024-02-29 with no time part, while a date-time argument keeps its time.
    if (!r.isValid())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, hasTime ? SqlDateTimeText(r) : SqlDateText(r.date()));
}

template<int Part>
void datePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool hasTime = false;
    const QDateTime ts = argDateTime(argv[0], &hasTime);
    if (!ts.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = ts.date();
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

void daysBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool t1 = false, t2 = false;
    const QDateTime a = argDateTime(argv[0], &t1);
    const QDateTime b = argDateTime(argv[1], &t2);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // The second date minus the first in whole days, times ignored: days_between('2024-03-01',
    // '2024-03-05') is 4, and swapped it is -4.
    sqlite3_result_int64(ctx, a.date().daysTo(b.date()));
}
} // namespace

void SqlFunctions::RegisterSQLite(void *sqliteHandle)
{
    auto *db = static_cast<sqlite3 *>(sqliteHandle);
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments always give equal results, which lets
    // it use these functions in indexes.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "add_period", 3, flags, nullptr, addPeriod, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "year_of", 1, flags, nullptr, datePart<0>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "month_of", 1, flags, nullptr, datePart<1>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "day_of", 1, flags, nullptr, datePart<2>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "days_between", 2, flags, nullptr, daysBetween, nullptr, nullptr, nullptr);
}
