// plantdesk-admin: installs and checks a PlantDesk database from the command line.

#include "Database.h"
#include "Errors.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
enum TExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

const char HelpText[] = R"(用法:
  plantdesk-admin init  --sqlite FILE
  plantdesk-admin init  --pg "host=H port=P dbname=D user=U [password=W]"
  plantdesk-admin check --sqlite FILE
  plantdesk-admin check --pg "host=H port=P dbname=D user=U [password=W]"
  plantdesk-admin --help

init   在空数据库中创建 PlantDesk 的数据库结构和初始数据(系统用户 sa, 密码为空).
       --sqlite: 文件不存在时新建; 已存在的文件必须是空数据库.
       --pg:     数据库须已建立(例如 createdb)且为空.
       数据库不是空的时候拒绝安装, 什么也不改变.
check  列出数据库中缺少的数据表("表")和字段("表.字段"); 有缺少时退出码为 1.

--pg 的参数取 libpq 的写法: 值中有空格时用单引号括起来. 不写 password 时,
使用环境变量 PGPASSWORD 或 ~/.pgpass, 这样密码不会出现在进程列表中.

退出码: 0 成功, 1 失败或有缺少, 2 用法错误.)";

struct TTarget
{
    QString connectionString;
    QString sqliteFile; // set for --sqlite
};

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

// The target of "--sqlite FILE" or "--pg SETTINGS" among the arguments after the command.
bool parseTarget(const QStringList &args, TTarget &target, QString &error)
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

bool connect(TDatabase &db, const TTarget &target)
{
    QString error;
    if (db.TryConnect(target.connectionString, &error))
        return true;
    print(stderr, QStringLiteral("无法连接数据库: %1").arg(error));
    return false;
}

int runInit(const TTarget &target)
{
    if (!target.sqliteFile.isEmpty() && !QFileInfo::exists(target.sqliteFile)) {
        Installer::CreateSQLiteDatabase(target.sqliteFile);
        print(stdout, QStringLiteral("已创建数据库: %1").arg(target.sqliteFile));
        return ExitOk;
    }
    TDatabase db;
    if (!connect(db, target))
        return ExitFailed;
    Installer::Install(db);
    db.SetConnected(false);
    print(stdout, QStringLiteral("数据库结构已创建."));
    return ExitOk;
}

int runCheck(const TTarget &target)
{
    TDatabase db;
    if (!connect(db, target))
        return ExitFailed;
    const QStringList missing = Installer::Check(db);
    db.SetConnected(false);
    if (missing.isEmpty()) {
        print(stdout, QStringLiteral("数据库结构完整."));
        return ExitOk;
    }
    print(stdout, QStringLiteral("缺少以下数据表或字段:"));
    for (const QString &name : missing)
        print(stdout, QStringLiteral("  ") + name);
    return ExitFailed;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        print(stderr, QString::fromUtf8(HelpText));
        return ExitUsage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        print(stdout, QString::fromUtf8(HelpText));
        return ExitOk;
    }
    if (command != QLatin1String("init") && command != QLatin1String("check")) {
        print(stderr,
              QStringLiteral("不认识的命令: %1\n\n").arg(command) + QString::fromUtf8(HelpText));
        return ExitUsage;
    }
    TTarget target;
    QString error;
    if (!parseTarget(args, target, error)) {
        print(stderr, error + QStringLiteral("\n\n") + QString::fromUtf8(HelpText));
        return ExitUsage;
    }
    try {
        return command == QLatin1String("init") ? runInit(target) : runCheck(target);
    } catch (const EError &e) {
        print(stderr, e.Message());
    } catch (const std::exception &e) {
        print(stderr, QString::fromUtf8(e.what()));
    }
    return ExitFailed;
}
