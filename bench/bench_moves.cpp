// The movement lists on the mid-size plant (5 000 equipment with their transfers, state changes
// and discards), on SQLite: each list as it opens (the bills waiting for their audit) and in
// full, against the floor of the same statement stepped with the engine's own client.
//
//   bench_moves [--sqlite PLANT.db] [--rounds N]
//   Without --sqlite a mid-size plant is generated first (plantdesk-admin demo --size mid), which
//   takes a few minutes; bench/gen makes one to keep.

#include "BenchCommon.h"
#include "DBConfig.h"
#include "Database.h"
#include "Discards.h"
#include "Moves.h"
#include "States.h"
#include "dzLib.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
template<class TWhere, class TSet> int measure(TDatabase &db, const char *kind, int rounds)
{
    int failures = 0;
    for (const bool opening : {true, false}) {
        TWhere where;
        if (opening)
            where.FieldByName(QStringLiteral("Checked"))->SetValue(false);
        TSet set;
        TDBParameters params;
        const QString sql = set.Statement(where, params);
        const QString what = QStringLiteral("%1 %2 vs raw client")
                                 .arg(QLatin1String(kind),
                                      opening ? QStringLiteral("unaudited") : QStringLiteral("full list"));
        failures += Bench::Report(qPrintable(what),
                                  Bench::Compare(
                                      rounds, [] {}, [&] { Bench::StepRaw(db, sql, params); }, [] {},
                                      [&] { set.Query(where); }),
                                  1.5);
        std::printf("  rows: %d\n", set.RecordCount());
    }
    return failures;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepLocalTimeZoneLoaded(); // as the program does
    int rounds = 9;
    QTemporaryDir dir;
    if (!Bench::OpenMidPlant(app.arguments(), dir, rounds))
        return 2;
    TDatabase &db = TDatabase::Instance();
    std::printf("SQLite, %d equipment, %d transfers, %d state changes, %d discards\n",
                db.Scalar(QStringLiteral("select count(*) from equipments")).toInt(),
                db.Scalar(QStringLiteral("select count(*) from moves")).toInt(),
                db.Scalar(QStringLiteral("select count(*) from states")).toInt(),
                db.Scalar(QStringLiteral("select count(*) from discards")).toInt());
    int failures = 0;
    failures += measure<TMoveWhere, TMoveSet>(db, "transfers", rounds);
    failures += measure<TStateWhere, TStateSet>(db, "state changes", rounds);
    failures += measure<TDiscardWhere, TDiscardSet>(db, "discards", rounds);
    return failures ? 1 : 0;
}
