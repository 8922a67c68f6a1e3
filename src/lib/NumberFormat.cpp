/*
 * Formats a double by a display pattern. The pattern is scanned for the span from the first '0' or
 * '#' to the last digit, dot or comma. That span is the body; the text before it is kept as a
 * prefix and the text after it as a suffix. Counts of '0' and '#' in the body set the minimum and
 * maximum decimals and the minimum integer digits, and a comma in its integer part turns on
 * grouping. The value is rounded once by QString::number, then trimmed, padded and grouped to
 * those counts.
 */
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace NumberFormat {

QString FormatNumber(double value, const QString &pattern)
{
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15);
    // A dot or comma extends the body only after the first digit placeholder, so any dot or comma
    // before it stays in the prefix.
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
    // Trailing commas leave the body and join the suffix, so "0," gives body "0" and suffix ",".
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

    // Example with "#,##0.##" and 1234.5: two decimals give "1234.50", fp trims to "5", grouping
    // gives "1,234", so the result is "1,234.5".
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
    // With no '0' in the integer part a lone zero is dropped, so "#.##" writes 0.5 as ".5"; a
    // result left empty becomes "0".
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
    // The sign goes before the prefix, so "Total 0" with -3 gives "-Total 3".
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

} // namespace NumberFormat
