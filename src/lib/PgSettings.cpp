/*
 * Wraps libpq's connection-text parser and writes texts it reads back. Parse collects the keywords
 * that carry a value into a hash. Quote escapes one value, and Compose joins keyword=value pairs
 * with spaces.
 */
#include "PgSettings.h"

#include <algorithm>
#include <libpq-fe.h>
#include <memory>

bool PgSettings::Parse(const QString &text, QHash<QString, QString> *values, QString *error,
                       const QStringList &allowed)
{
    char *message = nullptr;
    // The unique_ptr with PQconninfoFree frees the option array on every return path, including
    // the rejected-keyword one.
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.toUtf8().constData(), &message), &PQconninfoFree);
    if (!options) {
        // Without a message libpq ran out of memory.
        *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        return false;
    }
    QHash<QString, QString> result;
    // The array ends at an entry whose keyword is null; an entry with no val was not set by the
    // text and is skipped.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString keyword = QString::fromUtf8(o->keyword);
        // On a rejected keyword the output hash is left untouched, because results are built in a
        // local and moved only on success.
        if (!allowed.isEmpty() && !allowed.contains(keyword)) {
            *error = QStringLiteral("不认识的参数: %1").arg(keyword);
            return false;
        }
        result.insert(keyword, QString::fromUtf8(o->val));
    }
    *values = std::move(result);
    return true;
}

QString PgSettings::Quote(const QString &value)
{
    const bool plain = !value.isEmpty() && std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\');
    });
    if (plain)
        return value;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash added before each quote. Example: it's becomes 'it\'s'.
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString PgSettings::Compose(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[keyword, value] : pairs)
        if (!value.isEmpty())
            parts << keyword + QLatin1Char('=') + Quote(value);
    return parts.join(QLatin1Char(' '));
}
