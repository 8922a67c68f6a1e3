#pragma once
// How report values become text: the default text of each kind of value, number patterns
// ("#,##0.00", "0.0%") and date patterns, shared by the layout and the exporters.

#include "ReportTemplate.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ReportFormat {

// Numbers without a pattern in their shortest form (15 significant digits), dates as
// "yyyy-MM-dd", date-times as "yyyy-MM-dd HH:mm:ss" (a date-time at midnight as a date).
QString DefaultText(const QVariant &value);
// A number pattern: digits '0' (always) and '#' (when needed), ',' groups thousands, '.' the
// decimals, a trailing '%' multiplies by 100; other characters around it are kept as written.
QString FormatNumber(double value, const QString &pattern);
QString FormatDateTime(const QDateTime &value, const QString &pattern);
// The text of a value under an element's format.
QString Format(const QVariant &value, const TValueFormat &format);

bool IsNumeric(const QVariant &value);
bool IsDateLike(const QVariant &value);
QDateTime ToDateTime(const QVariant &value);

} // namespace ReportFormat
