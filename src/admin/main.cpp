// plantdesk-admin: installs, checks and fills a PlantDesk database from the command line.

#include "AdminTarget.h"
#include "CommandHelp.h"
#include "Database.h"
#include "dzLib.h"
#include "DemoData.h"
#include "Errors.h"
#include "FileOutput.h"
#include "Installer.h"
#include "ReportCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {
enum TExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

const char HelpText[] = R"(用法:
  plantdesk-admin init  目标 [--schema 3.3]
  plantdesk-admin check 目标 [--schema 3.3]
  plantdesk-admin demo  目标 [--size demo|mid|N-scale] [--equipment N] [--seed N]
                        [--end-date yyyy-MM-dd] [--force]
  plantdesk-admin report --data d0=FILE.csv[,d1=...] --out FILE [...]  (详见 report --help)
  plantdesk-admin --help
  plantdesk-admin --version

目标:
  --sqlite FILE
  --pg "host=H port=P dbname=D user=U [password=W]"

init   在空数据库中创建 PlantDesk 的数据库结构和初始数据(系统用户 sa, 密码为空).
       --sqlite: 文件不存在时新建; 已存在的文件必须是空数据库.
       --pg:     数据库须已建立(例如 createdb)且为空.
       数据库不是空的时候拒绝安装, 什么也不改变.
       --schema 3.3 创建 3.4 版以前的结构(没有维修费用字段, 班组点检表和备件视图),
       用来试验数据库升级.
check  读遍整个数据库, 报告损坏之处; 再列出缺少的数据表和视图("表"), 字段("表.字段")
       和索引; 有损坏或缺少时退出码为 1.
       --schema 3.3 按 3.4 版以前的结构检查.
demo   在新数据库中填入一个工厂的演示数据(要填的数据库不存在或是空的时候先创建结构).
       --size demo    几十台设备, 供熟悉软件之用(默认)
       --size mid     中型工厂: 5000 台设备, 300 个部门, 20000 种备件, 约 80 万行备件单据,
                      30 万张维修工单, 120 万条运行记录
       --size N-scale 中型工厂的 N 倍, 例如 0.1-scale 或 4-scale
       --equipment N  设备台账为 N 台设备(其附件, 调拨, 变更和运行记录按比例), 备件库和
                      维修保养的历史仍按 --size, 例如 --equipment 100000
       --seed N       随机数种子; 种子和截止日期相同时数据完全相同
       --end-date D   数据的截止日期(默认今天)
       --force        数据库已在使用(例如已填写公司资料)但还没有业务数据时仍然填入;
                      先列出将被替换的内容. 有业务数据的数据库总是拒绝.
       开始前先说明将生成多少行, 数据库约多大.
       演示操作员 op01, op02 ... 的密码都是 demo.

--pg 的参数取 libpq 的写法: 值中有空格时用单引号括起来. 不写 password 时,
使用环境变量 PGPASSWORD 或 ~/.pgpass, 这样密码不会出现在进程列表中.

退出码: 0 成功, 1 失败或有缺少, 2 用法错误.)";

const char HelpTextEnglish[] = R"(Usage:
  plantdesk-admin init  TARGET [--schema 3.3]
  plantdesk-admin check TARGET [--schema 3.3]
  plantdesk-admin demo  TARGET [--size demo|mid|N-scale] [--seed N] [--end-date yyyy-MM-dd]
  plantdesk-admin report --data d0=FILE.csv[,d1=...] --out FILE [...]  (see report --help)
  plantdesk-admin --help
  plantdesk-admin --version

TARGET:
  --sqlite FILE
  --pg "host=H port=P dbname=D user=U [password=W]"

init   Creates the PlantDesk database structure and its initial rows in an empty database
       (the system operator sa, with an empty password).
       --sqlite: a missing file is created; an existing file must be an empty database.
       --pg:     the database must exist (createdb, for example) and be empty.
       A database that is not empty is refused and left unchanged.
       --schema 3.3 creates the structure before version 3.4 (no repair cost columns, no
       team inspection tables and part views), to try the database upgrade on.
check  Reads the whole database and reports damage; then lists the missing tables and
       views ("table"), columns ("table.column") and indexes; exits with 1 when anything
       is damaged or missing.
       --schema 3.3 checks against the structure before version 3.4.
demo   Fills a new database with the demonstration data of a plant (creating the structure
       first when the database does not exist or is empty).
       --size demo    a few dozen machines, to get to know the program (the default)
       --size mid     a mid-size plant: 5000 machines, 300 departments, 20000 parts, about
                      800 000 part bill lines, 300 000 repair orders, 1.2 million running records
       --size N-scale N times the mid-size plant, for example 0.1-scale or 4-scale
       --seed N       the random seed; the same seed and end date give the same data
       --end-date D   the last day of the data (default: today)
       The demonstration operators op01, op02 ... have their login name as password.

--pg takes libpq's connection parameters: quote a value with blanks in single quotes.
Without password, PGPASSWORD or ~/.pgpass is used, so the password stays out of the
process list.

Exit status: 0 success, 1 failure or something missing, 2 usage error.)";

QString helpText()
{
    return CommandHelp::Pick(HelpText, HelpTextEnglish);
}

// A usage error: the message and the help text on stderr.
class EUsage : public EError
{
public:
    using EError::EError;
};

// The options of one command line: a target and named values.
struct TArgs
{
    TTarget target;
    QHash<QString, QString> values;

    QSet<QString> flags;

    // Options take a value; flags (allowedFlags) stand alone.
    static TArgs Parse(const QStringList &args, const QStringList &allowed,
                       const QStringList &allowedFlags = {})
    {
        TArgs result;
        QStringList targetArgs;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString &name = args.at(i);
            if (allowedFlags.contains(name)) {
                result.flags.insert(name);
                continue;
            }
            if (i + 1 >= args.size())
                throw EUsage(QStringLiteral("选项 %1 缺少值").arg(name));
            const QString &value = args.at(++i);
            if (name == QLatin1String("--sqlite") || name == QLatin1String("--pg")) {
                if (!targetArgs.isEmpty())
                    throw EUsage(QStringLiteral("只能指定一个目标: --sqlite FILE 或 --pg \"...\""));
                targetArgs << name << value;
            } else if (allowed.contains(name)) {
                result.values.insert(name, value);
            } else {
                throw EUsage(QStringLiteral("不认识的选项: %1").arg(name));
            }
        }
        if (targetArgs.isEmpty())
            throw EUsage(QStringLiteral("需要一个目标: --sqlite FILE 或 --pg \"...\""));
        QString error;
        if (!ParseTarget(targetArgs, result.target, error))
            throw EUsage(error);
        return result;
    }

    Installer::TLayout layout() const
    {
        const QString schema = values.value(QStringLiteral("--schema"), QStringLiteral("3.4"));
        if (schema == QLatin1String("3.4"))
            return Installer::TLayout::Current;
        if (schema == QLatin1String("3.3"))
            return Installer::TLayout::V33;
        throw EUsage(QStringLiteral("--schema 只能是 3.3 或 3.4: %1").arg(schema));
    }
};

bool connect(TDatabase &db, const TTarget &target)
{
    QString error;
    if (db.TryConnect(target.connectionString, &error))
        return true;
    FileOutput::PrintLine(stderr, QStringLiteral("无法连接数据库: %1").arg(error));
    return false;
}

// How openTarget found the database.
enum class TOpened { Failed, CreatedFile, CreatedElsewhere, Installed, InUse };

// Connects to the target: a missing SQLite file is created with the schema first, an empty
// database gets the schema installed, one that holds tables is left as it is. A file that
// another process created meanwhile is left to that process.
TOpened openTarget(TDatabase &db, const TTarget &target, Installer::TLayout layout)
{
    if (!target.sqliteFile.isEmpty() && !QFileInfo::exists(target.sqliteFile)) {
        if (!Installer::CreateSQLiteDatabase(target.sqliteFile, layout)) {
            FileOutput::PrintLine(stderr, QStringLiteral("数据库文件 %1 刚由另一个进程创建, "
                                                         "没有再次安装.")
                                              .arg(target.sqliteFile));
            return TOpened::CreatedElsewhere;
        }
        return connect(db, target) ? TOpened::CreatedFile : TOpened::Failed;
    }
    if (!connect(db, target))
        return TOpened::Failed;
    if (!Installer::IsEmpty(db))
        return TOpened::InUse;
    Installer::Install(db, layout);
    return TOpened::Installed;
}

int runInit(const QStringList &argList)
{
    const TArgs args = TArgs::Parse(argList, {QStringLiteral("--schema")});
    const Installer::TLayout layout = args.layout();
    TDatabase db;
    const TOpened opened = openTarget(db, args.target, layout);
    if (opened == TOpened::Failed || opened == TOpened::CreatedElsewhere)
        return ExitFailed;
    if (opened == TOpened::InUse)
        Installer::RequireEmpty(db);
    db.SetConnected(false);
    FileOutput::PrintLine(stdout, opened == TOpened::CreatedFile
                      ? QStringLiteral("已创建数据库: %1").arg(args.target.sqliteFile)
                      : QStringLiteral("数据库结构已创建."));
    return ExitOk;
}

int runCheck(const QStringList &argList)
{
    const TArgs args = TArgs::Parse(argList, {QStringLiteral("--schema")});
    const Installer::TLayout layout = args.layout();
    TDatabase db;
    if (!connect(db, args.target))
        return ExitFailed;
    // A damaged file is named as such first: what it lacks may only be what cannot be read.
    const QStringList damaged = Installer::CheckIntegrity(db, layout);
    const QStringList missing = damaged.isEmpty() ? Installer::Check(db, layout) : QStringList();
    db.SetConnected(false);
    if (!damaged.isEmpty()) {
        FileOutput::PrintLine(stdout, QStringLiteral("数据库已损坏:"));
        for (const QString &line : damaged)
            FileOutput::PrintLine(stdout, QStringLiteral("  ") + line);
        return ExitFailed;
    }
    if (missing.isEmpty()) {
        FileOutput::PrintLine(stdout, QStringLiteral("数据库结构完整."));
        return ExitOk;
    }
    FileOutput::PrintLine(stdout, QStringLiteral("缺少以下数据表、字段或索引:"));
    for (const QString &name : missing)
        FileOutput::PrintLine(stdout, QStringLiteral("  ") + name);
    return ExitFailed;
}

// The progress of a long run on stderr: one line rewritten in place on a terminal; elsewhere
// (a log, a test) only the lines of finished stages.
void progressLine(const QString &line, bool final)
{
    static const bool terminal = isatty(fileno(stderr));
    if (terminal) {
        const QByteArray bytes = ("\r\033[K" + line + (final ? "\n" : "")).toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    } else if (final) {
        FileOutput::PrintLine(stderr, line);
    }
}

// A database that was used after its installation (the company record typed in, operators
// added) takes demo data only when forced, and then is told what the data replaces.
bool acceptsDemoData(TDatabase &db, bool force)
{
    const Demo::TInUse inUse = Demo::InUse(db);
    if (inUse.IsEmpty())
        return true;
    auto list = [](const QStringList &lines) {
        for (const QString &line : lines)
            FileOutput::PrintLine(stderr, QStringLiteral("  ") + line);
    };
    if (!force) {
        FileOutput::PrintLine(stderr,
                              QStringLiteral("数据库在安装之后已经使用过, 没有填入演示数据:"));
        list(inUse.replaced + inUse.other);
        FileOutput::PrintLine(stderr, QStringLiteral("确实要填入时加 --force."));
        return false;
    }
    if (!inUse.replaced.isEmpty()) {
        FileOutput::PrintLine(stderr, QStringLiteral("--force: 以下内容将被演示数据替换:"));
        list(inUse.replaced);
    }
    if (!inUse.other.isEmpty()) {
        FileOutput::PrintLine(
            stderr, QStringLiteral("--force: 以下已有的行保留(与演示数据冲突时什么也不填入):"));
        list(inUse.other);
    }
    return true;
}

int runDemo(const QStringList &argList)
{
    const TArgs args = TArgs::Parse(
        argList,
        {QStringLiteral("--size"), QStringLiteral("--equipment"), QStringLiteral("--seed"),
         QStringLiteral("--end-date")},
        {QStringLiteral("--force")});
    Demo::TOptions options;
    QString error;
    if (!Demo::TSize::Parse(args.values.value(QStringLiteral("--size"), QStringLiteral("demo")),
                            &options.size, &error))
        throw EUsage(error);
    if (args.values.contains(QStringLiteral("--equipment"))) {
        bool ok = false;
        const int n = args.values.value(QStringLiteral("--equipment")).toInt(&ok);
        if (!ok || n < 20 || n > 10000000)
            throw EUsage(QStringLiteral("--equipment 必须是 20 到 10000000 之间的整数"));
        options.size.SetRegister(n);
    }
    if (args.values.contains(QStringLiteral("--seed"))) {
        bool ok = false;
        options.seed = args.values.value(QStringLiteral("--seed")).toULongLong(&ok);
        if (!ok)
            throw EUsage(QStringLiteral("--seed 必须是非负整数"));
    }
    if (args.values.contains(QStringLiteral("--end-date"))) {
        options.endDate = QDate::fromString(args.values.value(QStringLiteral("--end-date")),
                                            QStringLiteral("yyyy-MM-dd"));
        if (!options.endDate.isValid())
            throw EUsage(QStringLiteral("--end-date 的格式是 yyyy-MM-dd"));
    }
    options.progress = progressLine;

    QElapsedTimer timer;
    timer.start();
    // A new SQLite file is filled under its temporary name, where neither a journal nor waiting
    // for the disk is worth anything: a run that fails or is killed leaves no file of the
    // database's name. It gets that name once complete and written through. (Declared before
    // the connection, so that a failed run closes the file before it is removed.)
    std::optional<Installer::TNewSQLiteFile> part;
    TDatabase db;
    if (!args.target.sqliteFile.isEmpty() && !QFileInfo::exists(args.target.sqliteFile)) {
        part.emplace(args.target.sqliteFile);
        TTarget partTarget;
        partTarget.connectionString = part->ConnectionString();
        if (!connect(db, partTarget))
            return ExitFailed;
        Installer::Install(db, Installer::TLayout::Current);
        db.Execute(QStringLiteral("pragma journal_mode=memory"));
        db.Execute(QStringLiteral("pragma synchronous=off"));
    } else {
        // A database that exists is filled in place with its journal, so a failure or a crash
        // leaves it as it was.
        const TOpened opened = openTarget(db, args.target, Installer::TLayout::Current);
        if (opened == TOpened::Failed || opened == TOpened::CreatedElsewhere)
            return ExitFailed;
        // A schema just made is complete and empty; only a database found in use needs the
        // check.
        if (opened == TOpened::InUse) {
            // One made by an earlier version gets what this one relies on, as the program does.
            if (Installer::IsPlantDesk(db))
                Installer::Ensure(db);
            if (const QString refusal = Demo::CheckTarget(db); !refusal.isEmpty()) {
                FileOutput::PrintLine(stderr, refusal);
                return ExitFailed;
            }
            if (!acceptsDemoData(db, args.flags.contains(QStringLiteral("--force"))))
                return ExitFailed;
        }
    }
    if (db.IsSQLite()) {
        db.Execute(QStringLiteral("pragma cache_size=-262144"));
        // The indexes are built over the rows at the end: the sorts of a large plant's go to
        // temporary files rather than memory.
        db.Execute(QStringLiteral("pragma temp_store=file"));
    }
    // A large plant takes a while and a good deal of disk: say how much before starting.
    FileOutput::PrintLine(stderr, QStringLiteral("将生成 %1 台设备, %2 种备件, 约 %3 万行, 数据库约 %4 MB.")
                                      .arg(options.size.equipment)
                                      .arg(options.size.parts)
                                      .arg((options.size.EstimatedRows() + 5000) / 10000)
                                      .arg((options.size.EstimatedBytes() + (1 << 19)) >> 20));
    const qint64 rows = Demo::Generate(db, options);
    progressLine(QStringLiteral("统计信息"), false);
    db.Execute(QStringLiteral("analyze"));
    if (part) {
        db.Execute(QStringLiteral("pragma journal_mode=delete"));
        db.SetConnected(false);
        if (!part->Place()) {
            progressLine(QString(), false);
            FileOutput::PrintLine(
                stderr, QStringLiteral("数据库文件 %1 已由另一个进程创建, 演示数据没有放入.")
                            .arg(args.target.sqliteFile));
            return ExitFailed;
        }
    }
    db.SetConnected(false);
    progressLine(QString(), false);
    FileOutput::PrintLine(stdout, QStringLiteral("演示数据已生成: %1 行, 用时 %2 秒. 演示操作员 op01 到 op%3 的密码"
                                 "都是 %4, sa 的密码为空.")
                      .arg(rows)
                      .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
                      .arg(options.size.operators, 2, 10, QLatin1Char('0'))
                      .arg(QLatin1String(Demo::OperatorPassword)));
    return ExitOk;
}

// The subcommands. Most run with a core application and get the arguments after their name;
// one that needs another kind of application object (or none) takes the whole command line
// instead, before any exists.
struct TCommand
{
    const char *name;
    int (*run)(const QStringList &args);
    int (*runRaw)(int argc, char *argv[]);
};
const TCommand Commands[] = {
    {"init", runInit, nullptr},
    {"check", runCheck, nullptr},
    {"demo", runDemo, nullptr},
    {"report", nullptr, RunReportCommand},
};

const TCommand *findCommand(const QString &name)
{
    for (const TCommand &c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1)
        if (const TCommand *raw = findCommand(QString::fromLocal8Bit(argv[1])); raw && raw->runRaw)
            return raw->runRaw(argc, argv);
    QCoreApplication app(argc, argv);
    KeepLocalTimeZoneLoaded();
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        FileOutput::PrintLine(stderr, helpText());
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        FileOutput::PrintLine(stdout, helpText());
        return ExitOk;
    }
    if (name == QLatin1String("--version")) {
        FileOutput::PrintLine(stdout, CommandHelp::VersionText());
        return ExitOk;
    }
    const TCommand *command = findCommand(name);
    if (!command) {
        FileOutput::PrintLine(stderr,
              QStringLiteral("不认识的命令: %1\n\n").arg(name) + helpText());
        return ExitUsage;
    }
    try {
        return command->run(args);
    } catch (const EUsage &e) {
        FileOutput::PrintLine(stderr, e.Message() + QStringLiteral("\n\n") + helpText());
        return ExitUsage;
    } catch (const EError &e) {
        FileOutput::PrintLine(stderr, e.Message());
    } catch (const std::exception &e) {
        FileOutput::PrintLine(stderr, QString::fromUtf8(e.what()));
    }
    return ExitFailed;
}
