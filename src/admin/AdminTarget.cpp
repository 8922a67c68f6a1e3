/*
 * Turns the admin tool's target arguments into a connection string, either "--sqlite FILE" or
 * "--pg" with a settings text naming host, port, dbname, user and password. ParseTarget accepts
 * exactly two arguments and passes the PostgreSQL case to pgTarget. Both report failure by
 * returning false with a message in error, leaving the connection string unset.
 */
#include "AdminTarget.h"

#include "DBConfig.h"
#include "PgSettings.h"

#include <QFileInfo>

namespace {
// Only the five listed keys are accepted; a missing host becomes localhost and a missing port
// becomes 5432.
bool pgTarget(const QString &settings, TTarget &target, QString &error)
{
    QHash<QString, QString> values;
    QString message;
    if (!PgSettings::Parse(settings, &values, &message,
                           {QStringLiteral("host"), QStringLiteral("port"),
                            QStringLiteral("dbname"), QStringLiteral("user"),
                            QStringLiteral("password")})) {
        error = QStringLiteral("--pg 的参数有误: %1").arg(message);
        return false;
    }
    const QString port = values.value(QStringLiteral("port"), QStringLiteral("5432"));
    bool portOk = false;
    const int portNumber = port.toInt(&portOk);
    // "abc" fails toInt, and "0" or "70000" fall outside 1..65535, so each is refused.
    if (!portOk || portNumber <= 0 || portNumber > 65535) {
        error = QStringLiteral("端口不是有效的数字: %1").arg(port);
        return false;
    }
    const QString dbname = values.value(QStringLiteral("dbname"));
    if (dbname.isEmpty()) {
        error = QStringLiteral("--pg 必须指定 dbname");
        return false;
    }
    target.connectionString = TConfiger::PostgresConnectionString(
        values.value(QStringLiteral("host"), QStringLiteral("localhost")), dbname,
        values.value(QStringLiteral("user")), values.value(QStringLiteral("password")), portNumber);
    return true;
}
} // namespace

bool ParseTarget(const QStringList &args, TTarget &target, QString &error)
{
    if (args.size() != 2) {
        error = QStringLiteral("需要一个目标: --sqlite FILE 或 --pg \"...\"");
        return false;
    }
    if (args.at(0) == QLatin1String("--sqlite")) {
        // The path is made absolute, so the connection string does not depend on the working
        // directory.
        target.sqliteFile = QFileInfo(args.at(1)).absoluteFilePath();
        target.connectionString = TConfiger::SQLiteConnectionString(target.sqliteFile);
        return true;
    }
    if (args.at(0) == QLatin1String("--pg"))
        return pgTarget(args.at(1), target, error);
    error = QStringLiteral("不认识的选项: %1").arg(args.at(0));
    return false;
}
