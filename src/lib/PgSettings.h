#pragma once
// libpq's settings text, "host=H port=5432 dbname='my plant'": the form psql, the PostgreSQL
// manual and our command lines use. libpq itself reads it, so spaces around '=', quoting and
// backslash escapes follow its rules exactly.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace PgSettings {
// The keywords the text sets, with their values. False with a message on a syntax error or a
// keyword libpq does not know, and on one outside allowed when allowed is not empty.
bool Parse(const QString &text, QHash<QString, QString> *values, QString *error,
           const QStringList &allowed = {});
// A value as Parse reads it back: quoted when it is empty or holds a space, a quote or a
// backslash.
QString Quote(const QString &value);
// "key=value ..." of the pairs, values quoted as needed; pairs with an empty value are left out.
QString Compose(const QList<std::pair<QString, QString>> &pairs);
} // namespace PgSettings
