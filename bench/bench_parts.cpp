// The spare parts at the mid-size plant's scale (20 000 parts, about 800 000 bill lines), on
// SQLite:
//   - the picker's keyword filter over the 20 000 loaded parts, one keystroke, against a plain
//     scan of the same rows' text columns (the least a filter must do);
//   - recomputing the stock, the quantity on order and the fitted quantity of every part, against
//     the bare grouped sums those figures come from (stepped, nothing written).
//
//   bench_parts [--sqlite PLANT.db] [--rounds N]
//   Without --sqlite a mid-size plant is generated first (plantdesk-admin demo --size mid), which
//   takes a few minutes; bench/gen makes one to keep.

#include "BenchCommon.h"
#include "DBConfig.h"
#include "Database.h"
#include "Parts.h"
#include "Stock.h"
#include "dzDBGrids.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// The part ids of the plant, in order.
QList<int> allParts(TDatabase &db)
{
    QList<int> ids;
    auto q = db.CreateCommand(QStringLiteral("select Id from parts order by Id"));
    q->Exec();
    while (q->Next())
        ids << int(q->Int(0));
    return ids;
}

// The floor of a filter: every text column of every row read and tested once.
int plainScan(TDataSet *ds, const QString &keyword)
{
    std::vector<int> fields;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Field(i)->DataType() == TFieldType::String)
            fields.push_back(i);
    int hits = 0;
    for (int row = 0; row < ds->RecordCount(); ++row)
        for (int f : fields)
            if (ds->Field(f)->ValueAt(row).toString().contains(keyword, Qt::CaseInsensitive)) {
                ++hits;
                break;
            }
    return hits;
}

// The floor of a recomputation: the sums it reads, stepped.
void bareSums(TDatabase &db, const QString &sql)
{
    auto q = db.CreateCommand(sql);
    q->Exec();
    double sink = 0;
    while (q->Next())
        sink += q->IsNull(1) ? 0 : q->Float(1);
    (void)sink;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QTemporaryDir dir;
    if (!Bench::OpenMidPlant(app.arguments(), dir, rounds))
        return 2;
    TDatabase &db = TDatabase::Instance();
    int failures = 0;
    const QList<int> ids = allParts(db);
    std::printf("SQLite, %lld parts, %s bill lines\n", qlonglong(ids.size()),
                qPrintable(db.Scalar(QStringLiteral("select (select count(*) from partindl) + "
                                                    "(select count(*) from partoutdl)"))
                               .toString()));

    // One keystroke in the picker: the set is loaded once, as the picker holds it.
    TPartSet parts;
    parts.QueryAll();
    TDataSet *ds = parts.DataSet();
    for (const char *keyword : {"轴承", "b"}) {
        const QString k = QString::fromUtf8(keyword);
        const auto c = Bench::Compare(
            rounds, [] {}, [&] { plainScan(ds, k); },
            [&] { FilterDataSetByKeyword(ds, QString()); }, [&] { FilterDataSetByKeyword(ds, k); });
        failures += Bench::Report(
            qPrintable(
                QStringLiteral("picker filter \"%1\" (%2 shown)").arg(k).arg(ds->RecordCount())),
            c, 3.0, 50);
        FilterDataSetByKeyword(ds, QString());
    }

    const QString in = QStringLiteral(
        "select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partindl d join partin m on "
        "d.InId=m.Id where m.CheckTime is not null group by d.PartId");
    const QString out = QStringLiteral(
        "select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partoutdl d join partout m "
        "on d.OutId=m.Id where m.CheckTime is not null group by d.PartId");
    const QString applied = QStringLiteral(
        "select d.PartId, sum(d.Qty) from partappdl d join partapp m on d.AppId=m.Id where "
        "m.CheckTime is not null group by d.PartId");
    const QString fitted = QStringLiteral("select PartId, sum(Qty) from equiparts group by PartId");
    struct TCase
    {
        const char *what;
        std::function<void()> floor, value;
        double limit;
    };
    const QList<TCase> cases{
        {"recompute stock, all parts",
         [&] {
             bareSums(db, in);
             bareSums(db, out);
         },
         [&] { TStock::RecalcStock(db, ids); }, 4.0},
        {"recompute on order, all parts",
         [&] {
             bareSums(db, applied);
             bareSums(db, in);
         },
         [&] { TStock::RecalcBuyingQty(db, ids); }, 4.0},
        // Its floor reads the few thousand fitted lines only, while a row is written per part.
        {"recompute fitted, all parts", [&] { bareSums(db, fitted); },
         [&] { TStock::RecalcFixedQty(db, ids); }, 12.0},
    };
    for (const TCase &t : cases)
        failures += Bench::Report(t.what, Bench::Compare(rounds, t.floor, t.value), t.limit);

    // One bill's audit: the few parts of one bill, the case every audit meets.
    const QList<int> billParts = ids.mid(ids.size() / 2, 8);
    failures +=
        Bench::ReportTime("recompute stock, 8 parts of one bill",
                          Bench::Best(rounds, [&] { TStock::RecalcStock(db, billParts); }), 50);
    db.SetConnected(false);
    return failures == 0 ? 0 : 1;
}
