// The store's bills on the mid-size plant (20 000 parts, about 800 000 bill lines), on SQLite and,
// when a cluster is named, on PostgreSQL:
//   - each kind's whole bill list, against the same statement stepped with the raw client;
//   - the open application lines the inbound line-pick window lists (a time: at most 0.3 s);
//   - the audit and withdrawal of a 60-line inbound bill, against the grouped sums the two
//     recomputations read for its parts (stepped, nothing written).
//
//   bench_bills [--sqlite PLANT.db] [--pg DBNAME] [--rounds N]
//   Without --sqlite a mid-size plant is generated first (plantdesk-admin demo --size mid), which
//   takes a few minutes. --pg measures a plant already generated into that database of the cluster
//   named by PLANTDESK_BENCH_PG (else PLANTDESK_TEST_PG).

#include "BenchCommon.h"
#include "DBConfig.h"
#include "Database.h"
#include "HeaderLines.h"
#include "PartBills.h"
#include "dzLib.h"
#include "dzProj.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {
QString idList(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

int measure(TDatabase &db, const QString &engine, int rounds)
{
    std::printf("\n%s, %s parts, %s bill lines\n", qPrintable(engine),
                qPrintable(db.Scalar(QStringLiteral("select count(*) from parts")).toString()),
                qPrintable(db.Scalar(QStringLiteral("select (select count(*) from partindl) + "
                                                    "(select count(*) from partoutdl) + (select "
                                                    "count(*) from partappdl) + (select count(*) "
                                                    "from partusedl)"))
                               .toString()));
    int failures = 0;
    for (int k = 0; k < PartBills::KindCount; ++k) {
        const auto kind = PartBills::TKind(k);
        TPartBillSet set(kind);
        TPartBillWhere where(kind, false);
        set.Query(where);
        const QString sql = set.SqlText();
        const TDBParameters params = set.SqlParams();
        failures += Bench::Report(
            qPrintable(QStringLiteral("%1 list (%2 bills) vs raw client")
                           .arg(PartBills::Kind(kind).listCaption)
                           .arg(set.RecordCount())),
            Bench::Compare(rounds, [&] { Bench::StepRaw(db, sql, params); }, [&] { set.Query(where); }),
            1.5);
    }
    {
        TPartBillLineSet open(PartBills::App);
        failures += Bench::ReportTime("open application lines of the inbound line-pick window",
                                      Bench::Best(rounds, [&] { open.QueryOpen(); }), 300);
        std::printf("  rows: %d\n", open.RecordCount());
    }

    // A 60-line inbound bill of 60 parts spread over the catalog, saved unaudited.
    QList<int> parts;
    {
        auto q = db.CreateCommand(QStringLiteral("select Id from parts order by Id"));
        q->Exec();
        QList<int> all;
        while (q->Next())
            all << int(q->Int(0));
        for (int i = 0; i < 60 && !all.isEmpty(); ++i)
            parts << all[(i * 331) % all.size()];
    }
    TPartIn bills(db);
    TRecord bill = bills.NewBill();
    QList<TRecord> lines;
    for (int p : parts) {
        TRecord l(&PartBills::Kind(PartBills::In).lines);
        l.SetValue(QStringLiteral("PartId"), p);
        l.SetValue(QStringLiteral("Qty"), 2);
        l.SetValue(QStringLiteral("Price"), 3.5);
        lines << l;
    }
    if (!bills.Save(bill, &lines)) {
        std::fprintf(stderr, "the bill was not saved\n");
        return failures + 1;
    }
    const QString ids = idList(parts);
    const QStringList sums{
        QStringLiteral("select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partindl d "
                       "join partin m on d.InId=m.Id where d.PartId in (%1) and m.CheckTime is "
                       "not null group by d.PartId"),
        QStringLiteral("select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partoutdl d "
                       "join partout m on d.OutId=m.Id where d.PartId in (%1) and m.CheckTime is "
                       "not null group by d.PartId"),
        QStringLiteral("select d.PartId, sum(d.Qty) from partappdl d join partapp m on "
                       "d.AppId=m.Id where d.PartId in (%1) and m.CheckTime is not null group by "
                       "d.PartId"),
        QStringLiteral("select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partindl d "
                       "join partin m on d.InId=m.Id where d.PartId in (%1) and m.CheckTime is "
                       "not null and d.AppdlId is not null group by d.PartId")};
    const auto floor = [&] {
        for (const QString &s : sums)
            Bench::StepRaw(db, s.arg(ids));
    };
    const auto toggle = [&] {
        if (!bills.Toggle(TWorkflowStep::Audit, bill))
            std::fprintf(stderr, "the audit was refused\n");
    };
    const Bench::TComparison c = Bench::Compare(rounds, floor, [&] {
        toggle(); // audit
        toggle(); // and its withdrawal
    });
    failures += Bench::Report("60-line inbound bill audited and withdrawn vs its sums", c, 4.0, 500);
    // Gone again without the question a window would ask.
    THeaderLinesStore(PartBills::Kind(PartBills::In).headerLines, db).Delete(bill.Id());
    return failures;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepLocalTimeZoneLoaded();
    // The bench operator audits its own bill.
    dzProj::TOperator &op = dzProj::CurrentOperator();
    op.LoginId = QStringLiteral("bench");
    op.Name = op.LoginId;
    op.Rights = QStringLiteral(",125,166,");
    return Bench::RunOnMidPlants(app.arguments(), measure);
}
