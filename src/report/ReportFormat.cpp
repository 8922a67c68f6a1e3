/*
 * Turns report values into text. Format is the entry point: it drops null values and hidden zeros
 * first. For a number format it takes numeric values or numeric strings to FormatNumber, and for a
 * date format it converts through ToDateTime to FormatDateTime. Anything else, or a value that
 * fails to convert, falls back to DefaultText. FormatNumber and FormatDateTime also fall back to
 * DefaultText when their pattern is empty.
 */
#include "ReportFormat.h"

#include "Database.h"
#include "NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace ReportFormat {

bool IsNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        // A null variant of a numeric type counts as not numeric. Bool is not in the list, so it
        // is never numeric here.
        return !v.isNull();
    default:
        return false;
    }
}

bool IsDateLike(const QVariant &v)
{
    const int t = v.metaType().id();
    return !v.isNull() && (t == QMetaType::QDate || t == QMetaType::QDateTime);
}

QDateTime ToDateTime(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        // Date-times are turned into local time, and a plain date stands for its midnight.
        return v.toDateTime().toLocalTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        const QByteArray utf8 = s.toUtf8();
        const QDateTime dt =
            ParseSqlDateTime(std::string_view(utf8.constData(), size_t(utf8.size())));
        // A string is tried as SQL date-time text first, then as ISO 8601. Any type not listed
        // gives an invalid date-time.
        return dt.isValid() ? dt : QDateTime::fromString(s, Qt::ISODate);
    }
    default:
        return {};
    }
}

QString DefaultText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole doubles below 1e15 print without a decimal point, so 3.0 gives "3". Other values,
        // such as 0.1, go through 'g' with 15 significant digits and give "0.1".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return SqlDateText(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime().toLocalTime();
        if (dt.time() == QTime(0, 0))
            return SqlDateText(dt.date());
        return SqlDateTimeText(dt);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QString FormatNumber(double value, const QString &pattern)
{
    // Grids and printouts read a field's display format the same way.
    if (pattern.isEmpty())
        return DefaultText(value);
    return NumberFormat::FormatNumber(value, pattern);
}

QString FormatDateTime(const QDateTime &value, const QString &pattern)
{
    if (!value.isValid())
        return {};
    if (pattern.isEmpty())
        return DefaultText(value);
    return value.toString(pattern);
}

QString Format(const QVariant &value, const TValueFormat &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    // This early test covers only values of a numeric type. A string that parses to zero is caught
    // after the conversion below.
    if (format.hideZeros && IsNumeric(value) && value.toDouble() == 0)
        return {};
    switch (format.kind) {
    case TValueFormat::Number: {
        bool ok = IsNumeric(value);
        double d = value.toDouble();
        // A string such as " 12.5 " counts as a number once trimmed. Any other non-numeric type
        // keeps ok false and gets its default text.
        if (!ok && value.metaType().id() == QMetaType::QString)
            d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return DefaultText(value);
        if (format.hideZeros && d == 0)
            return {};
        return FormatNumber(d, format.pattern);
    }
    case TValueFormat::Date: {
        const QDateTime dt = ToDateTime(value);
        // A value that cannot be read as a date-time keeps its default text instead of becoming
        // empty.
        if (!dt.isValid())
            return DefaultText(value);
        return FormatDateTime(dt, format.pattern);
    }
    case TValueFormat::General:
        break;
    }
    return DefaultText(value);
}

} // namespace ReportFormat
