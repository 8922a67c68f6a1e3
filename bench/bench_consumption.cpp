// The parts the repair orders used, on the mid-size plant (about 300 000 repair orders), on SQLite
// and, when a cluster is named, on PostgreSQL:
//   - opening the consumption detail "备件消耗明细" (every line of every order, through the union
//     of the six sources), against the same statement stepped with the raw client;
//   - the same for one equipment, as its dossier opens it (the busiest machine), within 20 ms on
//     SQLite;
//   - computing the consumption statistics "备件消耗统计", against stepping its rows' statement.
//
//   bench_consumption [--sqlite PLANT.db] [--pg DBNAME] [--rounds N]
//   Without --sqlite a mid-size plant is generated first (plantdesk-admin demo --size mid), which
//   takes a few minutes. --pg measures a plant already generated into that database of the cluster
//   named by PLANTDESK_BENCH_PG (else PLANTDESK_TEST_PG).

#include "BenchCommon.h"
#include "Database.h"
#include "RepairStat.h"
#include "RepairUnion.h"
#include "dzLib.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
int measure(TDatabase &db, const QString &engine, int rounds)
{
    std::printf("\n%s, %s repair orders, %s part lines\n", qPrintable(engine),
                qPrintable(db.Scalar(QStringLiteral("select count(*) from repairs")).toString()),
                qPrintable(db.Scalar(QStringLiteral("select count(*) from repairspt")).toString()));
    int failures = 0;
    {
        TPartuseUnionSet lines;
        lines.Query();
        const QString sql = lines.SqlText();
        const TDBParameters params = lines.SqlParams();
        failures += Bench::Report(
            qPrintable(QStringLiteral("备件消耗明细, all lines (%1 rows) vs raw client").arg(lines.RecordCount())),
            Bench::Compare(rounds, [&] { Bench::StepRaw(db, sql, params); }, [&] { lines.Query(); }), 1.5);
        // A year of one department, as a user searches it.
        const QString dept = db.Scalar(QStringLiteral("select min(Code) from department")).toString();
        const int year = db.Scalar(QStringLiteral("select max(year_of(RepairDate)) from repairs")).toInt();
        lines.Where()->FieldByName(QStringLiteral("AssetUseDeptCode"))->SetValue(dept);
        lines.Where()->FieldByName(QStringLiteral("RepairDate1"))->SetValue(QDate(year, 1, 1));
        lines.Where()->FieldByName(QStringLiteral("RepairDate2"))->SetValue(QDate(year, 12, 31));
        lines.Query();
        const QString yearSql = lines.SqlText();
        const TDBParameters yearParams = lines.SqlParams();
        failures += Bench::Report(
            qPrintable(QStringLiteral("备件消耗明细, a year of one plant (%1 rows) vs raw client").arg(lines.RecordCount())),
            Bench::Compare(rounds, [&] { Bench::StepRaw(db, yearSql, yearParams); }, [&] { lines.Query(); }),
            1.5);
    }
    {
        // The machine with the most orders of its own; its orders of the other sources come along.
        const int asset = db.Scalar(QStringLiteral("select EqiId from repairs where EqiId is not null "
                                                   "group by EqiId order by count(*) desc, EqiId limit 1"))
                              .toInt();
        TPartuseUnionSet lines;
        lines.Where()->FieldByName(QStringLiteral("AssetId"))->SetValue(asset);
        lines.Query();
        const QString sql = lines.SqlText();
        const TDBParameters params = lines.SqlParams();
        failures += Bench::Report(
            qPrintable(QStringLiteral("备件消耗明细, one equipment (%1 rows) vs raw client").arg(lines.RecordCount())),
            Bench::Compare(rounds, [&] { Bench::StepRaw(db, sql, params); }, [&] { lines.Query(); }), 1.5,
            engine == QLatin1String("SQLite") ? 20 : 0);
    }
    {
        TRepairPartStat stat;
        const int rows = stat.Calculate();
        failures += Bench::Report(
            qPrintable(QStringLiteral("备件消耗统计 (%1 lines, %2 parts) vs its rows").arg(rows).arg(stat.RecordCount())),
            Bench::Compare(rounds, [&] { Bench::StepRaw(db, RepairStat::PartRows()); }, [&] { stat.Calculate(); }),
            2.0);
    }
    return failures;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepLocalTimeZoneLoaded();
    return Bench::RunOnMidPlants(app.arguments(), measure);
}
