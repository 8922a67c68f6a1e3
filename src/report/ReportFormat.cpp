#include "ReportFormat.h"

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
        return v.toDateTime().toLocalTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        return dt;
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
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime().toLocalTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QString FormatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return DefaultText(value);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && first >= 0) {
            last = i;
        }
    }
    if (first < 0)
        return pattern; // no digits: a constant text
    while (last > first && pattern.at(last) == QLatin1Char(','))
        --last;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    if (suffix.contains(QLatin1Char('%')))
        value *= 100;
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int maxDecimals =
        int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(','));

    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    // "-0.00" would print a sign on a rounded zero.
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) {
                              return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                          });
    QString ip = digits, fp;
    if (const qsizetype d = digits.indexOf(QLatin1Char('.')); d >= 0) {
        ip = digits.left(d);
        fp = digits.mid(d + 1);
    }
    while (fp.size() > minDecimals && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping) {
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char(','));
    }
    QString text = ip;
    if (!fp.isEmpty())
        text += QLatin1Char('.') + fp;
    if (text.isEmpty())
        text = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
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
    if (format.hideZeros && IsNumeric(value) && value.toDouble() == 0)
        return {};
    switch (format.kind) {
    case TValueFormat::Number: {
        bool ok = IsNumeric(value);
        double d = value.toDouble();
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
