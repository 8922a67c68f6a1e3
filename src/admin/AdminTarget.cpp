#include "AdminTarget.h"

#include "Database.h"

#include <QFileInfo>
#include <QHash>

namespace {
// Parses libpq-style "key=value key='a value'" settings.
bool parsePgSettings(const QString &text, QHash<QString, QString> &values, QString &error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            error = QStringLiteral("--pg 的参数不是 key=value 的形式: %1").arg(text.mid(i));
            return false;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                error = QStringLiteral("--pg 的参数 %1 缺少结束的单引号").arg(key);
                return false;
            }
        } else {
            while (i < n && !text.at(i).isSpace())
                value += text.at(i++);
        }
        values.insert(key, value);
    }
    return true;
}

bool pgTarget(const QString &settings, TTarget &target, QString &error)
{
    QHash<QString, QString> values;
    if (!parsePgSettings(settings, values, error))
        return false;
    static const QStringList known = {QStringLiteral("host"), QStringLiteral("port"),
                                      QStringLiteral("dbname"), QStringLiteral("user"),
                                      QStringLiteral("password")};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("--pg 不认识的参数: %1").arg(it.key());
            return false;
        }
    }
    const QString host = values.value(QStringLiteral("host"), QStringLiteral("localhost"));
    const QString port = values.value(QStringLiteral("port"), QStringLiteral("5432"));
    const QString dbname = values.value(QStringLiteral("dbname"));
    bool portOk = false;
    const int portNumber = port.toInt(&portOk);
    if (!portOk || portNumber <= 0 || portNumber > 65535) {
        error = QStringLiteral("端口不是有效的数字: %1").arg(port);
        return false;
    }
    if (dbname.isEmpty()) {
        error = QStringLiteral("--pg 必须指定 dbname");
        return false;
    }
    target.connectionString =
        QStringLiteral("Provider=QPSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;"
                       "Password=%5")
            .arg(QuoteConnectionValue(host), QString::number(portNumber),
                 QuoteConnectionValue(dbname),
                 QuoteConnectionValue(values.value(QStringLiteral("user"))),
                 QuoteConnectionValue(values.value(QStringLiteral("password"))));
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
        target.sqliteFile = QFileInfo(args.at(1)).absoluteFilePath();
        target.connectionString = QStringLiteral("Provider=QSQLITE;Data Source=%1")
                                      .arg(QuoteConnectionValue(target.sqliteFile));
        return true;
    }
    if (args.at(0) == QLatin1String("--pg"))
        return pgTarget(args.at(1), target, error);
    error = QStringLiteral("不认识的选项: %1").arg(args.at(0));
    return false;
}
