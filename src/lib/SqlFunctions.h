#pragma once
// The portable SQL functions that both engines know under the same name: add_period, year_of,
// month_of, day_of and days_between. PostgreSQL gets them from the installation schema; on SQLite
// they are registered on every connection from here.

#include <QDateTime>
#include <QString>

namespace SqlFunctions {
// Moves a date by n units: "d" days, "ww" weeks, "m" months, "yyyy" years. Month and year steps
// clamp to the month's end (31 Jan + 1 month = 28/29 Feb). An unknown unit gives an invalid date.
QDate AddPeriod(const QString &unit, int n, const QDate &date);
QDateTime AddPeriod(const QString &unit, int n, const QDateTime &dateTime);
// Registers the functions on an open sqlite3 handle.
void RegisterSQLite(void *sqliteHandle);
} // namespace SqlFunctions
