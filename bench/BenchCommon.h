#pragma once
// What the benches share: best-of timing, the result line with its limits, the sample names of
// the generated equipment lists, and the connection to a PostgreSQL cluster named by libpq
// settings ("host=127.0.0.1 port=5432 user=postgres").

#include "DBConfig.h"
#include "PgSettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Bench {

inline constexpr const char *EquipmentNames[] = {"数控车床",   "立式铣床",   "摇臂钻床", "平面磨床",
                                                 "空气压缩机", "桥式起重机", "叉车",     "变压器",
                                                 "离心泵",     "冷却塔"};
inline constexpr const char *StatusNames[] = {"在用", "备用", "封存", "维修", "闲置",
                                              "报废", "租出", "调拨", "待修", "停用"};

// The best time in ms of several runs of f, each after an untimed setup.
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

// The best time in ms of several runs of f, with what f returned in that run (a part of its time
// measured inside, say), so both numbers describe the same run.
template<typename F> std::pair<double, double> BestWith(int runs, F f)
{
    std::pair<double, double> best{1e300, 0};
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double inner = f();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms < best.first)
            best = {ms, inner};
    }
    return best;
}

// Prints one result against its floor; 1 when it is over a limit (a ratio or a time; 0: none).
inline int Report(const char *what, double value, double floor, double limitRatio,
                  double limitMs = 0)
{
    const double ratio = floor > 0 ? value / floor : 0;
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
    std::printf("%-46s %9.1f ms  floor %8.1f ms  ratio %5.2f  (%s)  %s\n", what, value, floor,
                ratio, qPrintable(limit), ok ? "ok" : "OVER");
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

} // namespace Bench
