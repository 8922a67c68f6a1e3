#pragma once
// What the benches share: floor comparisons round by round, the result line with its limits, the
// sample names of the generated equipment lists, and the connection to a PostgreSQL cluster named
// by libpq settings ("host=127.0.0.1 port=5432 user=postgres").

#include "DBConfig.h"
#include "Database.h"
#include "PgSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Bench {

inline constexpr const char *EquipmentNames[] = {"数控车床",   "立式铣床",   "摇臂钻床", "平面磨床",
                                                 "空气压缩机", "桥式起重机", "叉车",     "变压器",
                                                 "离心泵",     "冷却塔"};
inline constexpr const char *StatusNames[] = {"在用", "备用", "封存", "维修", "闲置",
                                              "报废", "租出", "调拨", "待修", "停用"};

// The best time in ms of several runs of f, each after an untimed setup. For a time with no
// floor to compare it with (a first screen painted, a scroll).
template<typename S, typename F> double Best(int runs, S setup, F f)
{
    double bestMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        f();
        bestMs = std::min(bestMs, double(t.nsecsElapsed()) / 1e6);
    }
    return bestMs;
}

template<typename F> double Best(int runs, F f)
{
    return Best(
        runs, [] {}, f);
}

// A measured side against its floor, round by round. The sides alternate inside every round (and
// which goes first alternates between rounds), so a slow spell of the shared machine lands on
// both; the verdict is the median of the per-round ratios, never a best of one side against a
// best of the other, which a single lucky or unlucky run can turn around.
struct TComparison
{
    std::vector<double> valueMs, floorMs, innerMs; // per round
    std::vector<double> ratios;

    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double MedianRatio() const { return Median(ratios); }
    double MinRatio() const
    {
        return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    }
    double MaxRatio() const
    {
        return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    }
    double MedianValueMs() const { return Median(valueMs); }
    double MedianFloorMs() const { return Median(floorMs); }
    // What the measured side reported of its own time (a part measured inside), median.
    double MedianInnerMs() const { return Median(innerMs); }
    // The first round alone: the first use in the process, before anything is warm.
    double FirstRatio() const { return ratios.empty() ? 0 : ratios.front(); }
};

namespace Detail {
template<typename F> double TimeMs(F &f, std::vector<double> *inner)
{
    QElapsedTimer t;
    t.start();
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
    } else {
        const double in = f();
        inner->push_back(in);
    }
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace Detail

// rounds rounds of: floor and value, each after its own untimed setup. value may return a part of
// its time measured inside (kept per round, so it describes the same runs).
template<typename FS, typename F, typename VS, typename V>
TComparison Compare(int rounds, FS floorSetup, F floor, VS valueSetup, V value)
{
    TComparison c;
    for (int r = 0; r < rounds; ++r) {
        double f = 0, v = 0;
        const auto runFloor = [&] {
            floorSetup();
            f = Detail::TimeMs(floor, nullptr);
        };
        const auto runValue = [&] {
            valueSetup();
            v = Detail::TimeMs(value, &c.innerMs);
        };
        if (r % 2 == 0) {
            runFloor();
            runValue();
        } else {
            runValue();
            runFloor();
        }
        c.floorMs.push_back(f);
        c.valueMs.push_back(v);
        c.ratios.push_back(f > 0 ? v / f : 0);
    }
    return c;
}

template<typename F, typename V> TComparison Compare(int rounds, F floor, V value)
{
    const auto none = [] {
    };
    return Compare(rounds, none, floor, none, value);
}

// Prints one comparison: median times, the median ratio with the spread of the rounds; 1 when the
// median ratio is over limitRatio or the median time over limitMs (0: no such limit).
inline int Report(const char *what, const TComparison &c, double limitRatio, double limitMs = 0)
{
    const double ratio = c.MedianRatio();
    const double value = c.MedianValueMs();
    bool ok = limitRatio <= 0 || ratio <= limitRatio;
    if (limitMs > 0 && value > limitMs)
        ok = false;
    QStringList limits;
    if (limitRatio > 0)
        limits << QStringLiteral("%1x").arg(limitRatio, 0, 'f', 2);
    if (limitMs > 0)
        limits << QStringLiteral("%1 ms").arg(limitMs);
    const QString limit = limits.isEmpty()
                              ? QStringLiteral("no limit")
                              : QStringLiteral("limit ") + limits.join(QStringLiteral(", "));
    std::printf("%-46s %9.1f ms  floor %8.1f ms  ratio %5.2f (min %4.2f max %4.2f, %zu rounds)  "
                "(%s)  %s\n",
                what, value, c.MedianFloorMs(), ratio, c.MinRatio(), c.MaxRatio(), c.ratios.size(),
                qPrintable(limit), ok ? "ok" : "OVER");
    return ok ? 0 : 1;
}

// Prints one time without a floor; 1 when it is over limitMs (0: no limit).
inline int ReportTime(const char *what, double ms, double limitMs)
{
    const bool ok = limitMs <= 0 || ms <= limitMs;
    const QString limit =
        limitMs > 0 ? QStringLiteral("limit %1 ms").arg(limitMs) : QStringLiteral("no limit");
    std::printf("%-46s %9.1f ms  (%s)  %s\n", what, ms, qPrintable(limit), ok ? "ok" : "OVER");
    return ok ? 0 : 1;
}

// The settings of the cluster; a text libpq cannot read ends the bench.
inline QHash<QString, QString> PgValues(const QString &settings)
{
    QHash<QString, QString> values;
    QString error;
    if (!PgSettings::Parse(settings, &values, &error)) {
        std::fprintf(stderr, "PostgreSQL settings: %s\n", qPrintable(error));
        std::exit(2);
    }
    return values;
}

// The connection string of a database of the cluster; without one, the settings' dbname, else
// "postgres".
inline QString PgConnectionString(const QString &settings, const QString &database = QString())
{
    const QHash<QString, QString> v = PgValues(settings);
    return TConfiger::PostgresConnectionString(
        v.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
        database.isEmpty() ? v.value(QStringLiteral("dbname"), QStringLiteral("postgres"))
                           : database,
        v.value(QStringLiteral("user"), QStringLiteral("postgres")),
        v.value(QStringLiteral("password")),
        v.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
}

// The plantdesk-admin "--pg" settings of a database of the cluster, the password included.
inline QString PgAdminSettings(const QString &settings, const QString &database)
{
    const QHash<QString, QString> v = PgValues(settings);
    return PgSettings::Compose(
        {{QStringLiteral("host"), v.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"))},
         {QStringLiteral("port"), v.value(QStringLiteral("port"), QStringLiteral("5432"))},
         {QStringLiteral("dbname"), database},
         {QStringLiteral("user"), v.value(QStringLiteral("user"), QStringLiteral("postgres"))},
         {QStringLiteral("password"), v.value(QStringLiteral("password"))}});
}

// Steps the statement with the engine's client, touching every value: the floor of a list. It runs
// on the program's own connection, so with its settings (on SQLite the page cache and the memory
// map), as the list it is compared with.
inline void StepRaw(TDatabase &db, const QString &sql, const TDBParameters &params = {})
{
    auto q = db.CreateCommand(sql);
    q->Bind(params);
    q->Exec();
    volatile qsizetype sink = 0;
    const int columns = q->ColumnCount();
    while (q->Next())
        for (int c = 0; c < columns; ++c)
            sink = sink + q->Text(c).size();
    q->Finish();
}

// A mid-size plant generated into the file by plantdesk-admin beside the bench (a few minutes);
// false when it failed.
inline bool GenerateMidPlant(const QString &file)
{
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin"),
              {QStringLiteral("demo"), QStringLiteral("--sqlite"), file, QStringLiteral("--size"),
               QStringLiteral("mid")});
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "plantdesk-admin demo failed\n");
        return false;
    }
    return true;
}

// Connects the program's database to the mid-size plant in file, or, when file is empty, to one
// generated into dir. False after saying why.
inline bool ConnectMidPlant(QString file, const QTemporaryDir &dir)
{
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("mid.db"));
        if (!GenerateMidPlant(file))
            return false;
    }
    QString error;
    if (!TDatabase::Instance().TryConnect(TConfiger::SQLiteConnectionString(file), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// The mid-size plant of a SQLite bench's arguments ("--sqlite PLANT.db", else one generated into
// dir), connected, and "--rounds N" into rounds. False after saying why.
inline bool OpenMidPlant(const QStringList &args, const QTemporaryDir &dir, int &rounds)
{
    QString file;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--sqlite"))
            file = args[i + 1];
    }
    return ConnectMidPlant(file, dir);
}

// The main of a bench over the mid-size plant: "--sqlite PLANT.db" (else one generated into a
// temporary directory) is measured, then "--pg DBNAME" of the cluster PLANTDESK_BENCH_PG (else
// PLANTDESK_TEST_PG) when both are given; "--rounds N" (default 5). measure gets the connected
// database, the engine's name and the rounds, and answers its failures. Returns the exit code.
inline int RunOnMidPlants(const QStringList &args,
                          const std::function<int(TDatabase &, const QString &, int)> &measure)
{
    const auto option = [&](const char *name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const int rounds = option("--rounds").isEmpty() ? 5 : option("--rounds").toInt();
    int failures = 0;
    QTemporaryDir dir;
    {
        if (!ConnectMidPlant(option("--sqlite"), dir))
            return 2;
        TDatabase &db = TDatabase::Instance();
        failures += measure(db, QStringLiteral("SQLite"), rounds);
        db.SetConnected(false);
    }
    const QString pgDatabase = option("--pg");
    const QString pgSettings = qEnvironmentVariableIsSet("PLANTDESK_BENCH_PG")
                                   ? qEnvironmentVariable("PLANTDESK_BENCH_PG")
                                   : qEnvironmentVariable("PLANTDESK_TEST_PG");
    if (!pgDatabase.isEmpty() && !pgSettings.isEmpty()) {
        TDatabase &db = TDatabase::Instance();
        QString error;
        if (!db.TryConnect(PgConnectionString(pgSettings, pgDatabase), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        failures += measure(db, QStringLiteral("PostgreSQL"), rounds);
        db.SetConnected(false);
    } else {
        std::printf("\n(PostgreSQL skipped: give --pg DBNAME of a generated plant)\n");
    }
    return failures == 0 ? 0 : 1;
}

} // namespace Bench
