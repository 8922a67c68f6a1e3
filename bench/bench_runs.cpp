// The running records at the mid-size plant's scale (about 1.2 million runs), on SQLite:
//   - opening one equipment's running records (the window's grid), for the equipment the
//     desktop command opens on (the newest run's) and for the one with the most runs, against
//     stepping the same statement with the raw driver;
//   - the running equipment "设备运行中", against the same.
//
//   bench_runs [--sqlite PLANT.db] [--rounds N]
//   Without --sqlite a mid-size plant is generated first (plantdesk-admin demo --size mid), which
//   takes a few minutes; bench/gen makes one to keep.

#include "BenchCommon.h"
#include "DBConfig.h"
#include "Database.h"
#include "Runs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    QTemporaryDir dir;
    if (!Bench::OpenMidPlant(app.arguments(), dir, rounds))
        return 2;
    TDatabase &db = TDatabase::Instance();
    std::printf("SQLite, %s runs, %s running\n",
                qPrintable(db.Scalar(QStringLiteral("select count(*) from runs")).toString()),
                qPrintable(db.Scalar(QStringLiteral("select count(*) from runs where Oning is not null")).toString()));
    int failures = 0;

    const int newest = TRunSet::StepAsset(0, 3, db);
    const int busiest =
        db.Scalar(QStringLiteral("select AssetId from runs group by AssetId order by count(*) desc limit 1")).toInt();
    const QString oneAsset = QStringLiteral("select %1 from runs r where r.AssetId=:AssetId order by r.Id")
                                 .arg(Runs::Table().SelectList());
    for (const auto &[what, asset] : {std::pair{"newest run's equipment", newest}, std::pair{"busiest equipment", busiest}}) {
        TRunSet runs;
        const int rows = runs.Open(asset);
        const auto c = Bench::Compare(
            rounds, [&] { Bench::StepRaw(db, oneAsset, {DBParam(QStringLiteral("AssetId"), asset)}); },
            [&] { runs.Open(asset); });
        failures += Bench::Report(
            qPrintable(QStringLiteral("open running records, %1 (%2 runs)").arg(QLatin1String(what)).arg(rows)), c,
            3.0, 20);
    }

    TRunonSet running;
    const int open = running.Query();
    const QString runningSql =
        QStringLiteral("select %1 from runs r left join equipments e on r.AssetId=e.Id where r.Oning is not null "
                       "order by r.Id")
            .arg(Runs::RunningTable().SelectList());
    failures += Bench::Report(qPrintable(QStringLiteral("设备运行中 (%1 rows)").arg(open)),
                              Bench::Compare(rounds, [&] { Bench::StepRaw(db, runningSql); }, [&] { running.Query(); }),
                              3.0, 100);
    failures += Bench::ReportTime("step to the next equipment by newest run",
                                  Bench::Best(rounds, [&] { TRunSet::StepAsset(busiest, 2, db); }), 20);
    db.SetConnected(false);
    return failures == 0 ? 0 : 1;
}
