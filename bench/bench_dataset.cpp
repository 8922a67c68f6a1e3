// Opening, holding, sorting and filtering a 100 000-row list, measured against the floor of the
// same work done without our data set: stepping the query with the engine's own client (and with
// Qt SQL) into nothing, and sorting/filtering the same values in a plain vector.
//
//   bench_dataset [rows]            SQLite in a temporary file
//   PLANTDESK_BENCH_PG="host=127.0.0.1 port=5432 user=postgres dbname=x" bench_dataset
//                                   PostgreSQL (the database is filled, then the tables dropped)

#include "BenchCommon.h"
#include "DataSet.h"
#include "Database.h"
#include "QuerySet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
// Left joins keep every equipment row, even one whose department or state is missing; the select
// has 10 columns, which the floors below assume.
const char *listSql =
    "select e.Id, e.Code, e.EqiName, e.PartNo, e.Model, e.BuyDate, e.Price, e.Weight, "
    "d.DeptName, s.StatusName from bq_equipments e "
    "left join bq_department d on d.Id=e.DeptId left join bq_status s on s.Id=e.StatusId";

void fill(TDatabase &db, int rows)
{
    // Dropping first lets the bench rerun on the same PostgreSQL database; the tables are dropped
    // again at the end.
    for (const char *t : {"bq_equipments", "bq_department", "bq_status"})
        db.Execute(QStringLiteral("drop table if exists %1").arg(QLatin1String(t)));
    db.Execute(QStringLiteral(
        "create table bq_department (Id integer primary key, DeptName varchar(40))"));
    db.Execute(
        QStringLiteral("create table bq_status (Id integer primary key, StatusName varchar(20))"));
    db.Execute(QStringLiteral(
        "create table bq_equipments (Id integer primary key, Code varchar(30), "
        "EqiName varchar(60), PartNo varchar(40), Model varchar(40), BuyDate date, "
        "Price numeric(18,4), Weight numeric(18,4), DeptId integer, StatusId integer)"));
    // Only the inserts share the transaction; the drops and creates above run on their own.
    TTransaction tr(db);
    {
        auto q = db.CreateCommand(QStringLiteral("insert into bq_department values (:id, :n)"));
        for (int i = 1; i <= 300; ++i) {
            q->Bind(QStringLiteral("id"), i);
            q->Bind(QStringLiteral("n"), QStringLiteral("第%1车间").arg(i));
            q->Exec();
        }
    }
    {
        auto q = db.CreateCommand(QStringLiteral("insert into bq_status values (:id, :n)"));
        for (int i = 1; i <= 10; ++i) {
            q->Bind(QStringLiteral("id"), i);
            q->Bind(QStringLiteral("n"), QString::fromUtf8(Bench::StatusNames[i - 1]));
            q->Exec();
        }
    }
    // The global generator is seeded anew by Qt, so values differ between runs and codes may
    // repeat.
    auto *rng = QRandomGenerator::global();
    auto q = db.CreateCommand(
        QStringLiteral("insert into bq_equipments values (:id, :code, :name, :partno, "
                       ":model, :d, :price, :weight, :dept, :status)"));
    const QDate base(2005, 1, 1);
    for (int i = 1; i <= rows; ++i) {
        q->Bind(QStringLiteral("id"), i);
        // A draw of 4217 gives the code "EQ-004217".
        q->Bind(QStringLiteral("code"),
                QStringLiteral("EQ-%1").arg(rng->bounded(1000000), 6, 10, QLatin1Char('0')));
        q->Bind(QStringLiteral("name"), QString::fromUtf8(Bench::EquipmentNames[rng->bounded(10)]) +
                                            QString::number(rng->bounded(100)));
        q->Bind(QStringLiteral("partno"), QStringLiteral("P%1").arg(rng->bounded(100000)));
        q->Bind(QStringLiteral("model"), QStringLiteral("XK-%1A").arg(rng->bounded(5000)));
        q->Bind(QStringLiteral("d"), base.addDays(rng->bounded(7000)));
        // Prices run from 0 to 9999.99 and weights from 0 to 9999.9.
        q->Bind(QStringLiteral("price"), rng->bounded(1000000) / 100.0);
        q->Bind(QStringLiteral("weight"), rng->bounded(100000) / 10.0);
        q->Bind(QStringLiteral("dept"), 1 + rng->bounded(300));
        q->Bind(QStringLiteral("status"), 1 + rng->bounded(10));
        q->Exec();
    }
    tr.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    TDatabase &db = TDatabase::Instance();
    // Only PLANTDESK_BENCH_PG is read here. Without a dbname in it, the connection goes to
    // "postgres".
    const QString pg = qEnvironmentVariable("PLANTDESK_BENCH_PG");
    QString connStr;
    if (!pg.isEmpty()) {
        connStr = Bench::PgConnectionString(pg);
    } else {
        // The file lives in the temporary directory and goes away with it.
        const QString file = dir.filePath(QStringLiteral("bench.db"));
        QFile(file).open(QIODevice::WriteOnly);
        connStr = TConfiger::SQLiteConnectionString(file);
    }
    QString error;
    if (!db.TryConnect(connStr, &error)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("engine %s, %d rows of a 3-table join, 10 columns\n",
                db.IsPostgres() ? "PostgreSQL" : "SQLite", rows);
    fill(db, rows);
    const QString sql = QString::fromLatin1(listSql);
    int failures = 0;

    // Floor 1: the engine's own client steps every row and touches every value. Floor 2: Qt SQL's
    // forward-only query reading every value.
    const auto raw = [&] {
        auto q = db.CreateCommand(sql);
        q->Exec();
        volatile size_t sink = 0;
        while (q->Next())
            for (int c = 0; c < 10; ++c)
                sink = sink + q->Text(c).size();
    };
    const auto qt = [&] {
        // Runs on the program's own connection handle, so both floors share its settings. Low
        // precision makes numeric columns come back as doubles.
        QSqlQuery q(db.Handle());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.exec(sql);
        volatile int sink = 0;
        while (q.next())
            for (int c = 0; c < 10; ++c)
                sink = sink + q.value(c).isValid();
    };
    // One set is reopened in every round; after the comparison it holds the rows used for the
    // memory, sort and filter measurements.
    TQuerySet set;
    const auto open = [&] {
        set.OpenSql(sql);
    };
    // The first round holds the first open in the process (field set-up, first-use costs).
    const Bench::TComparison vsRaw = Bench::Compare(9, raw, open);
    failures += Bench::Report("open TQuerySet vs stepping with the raw client", vsRaw, 1.5);
    std::printf("%-46s ratio %5.2f\n", "  the first open in the process", vsRaw.FirstRatio());
    // A limit of 0 means this comparison never fails, and its result is not added to failures.
    Bench::Report("open TQuerySet vs Qt SQL forward-only query", Bench::Compare(5, qt, open), 0);

    // Memory against the size of the rows' text.
    TDataSet *ds = set.DataSet();
    // Counts the UTF-8 size of every field's display text over all rows; this is the baseline for
    // the 2x memory limit.
    qint64 textBytes = 0;
    for (int r = 0; r < ds->RecordCount(); ++r)
        for (int c = 0; c < ds->FieldCount(); ++c)
            textBytes += ds->Field(c)->DisplayTextAt(r).toUtf8().size();
    const double memRatio = double(ds->MemoryUsage()) / double(textBytes);
    std::printf("%-46s %9.1f MB  text %7.1f MB  ratio %5.2f  (limit 2.00x)  %s\n",
                "rows held in memory", ds->MemoryUsage() / 1048576.0, textBytes / 1048576.0,
                memRatio, memRatio <= 2.0 ? "ok" : "OVER");
    failures += memRatio <= 2.0 ? 0 : 1;

    // Sorting and filtering against the same values in a plain vector.
    std::vector<std::pair<QByteArray, int>> plain;
    TField *name = ds->FieldByName(QStringLiteral("EqiName"));
    for (int r = 0; r < ds->RecordCount(); ++r)
        plain.emplace_back(name->DisplayTextAt(r).toUtf8(), r);
    const Bench::TComparison sort = Bench::Compare(
        5,
        [&] {
            // Each round sorts a fresh unsorted copy, so the time of copying the vector is part of
            // the floor.
            auto copy = plain;
            std::stable_sort(copy.begin(), copy.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        },
        [&] {
            // Clearing the sort first makes every round sort again from unsorted rows, as the copy
            // does on the floor side.
            ds->SetSort(QString());
            ds->SetSort(QStringLiteral("EqiName"));
        });
    failures += Bench::Report("sort by a text column vs a plain vector", sort, 3.0, 300);
    const QByteArray needle = QStringLiteral("车床").toUtf8();
    const Bench::TComparison filter = Bench::Compare(
        5,
        [&] {
            volatile int n = 0;
            for (const auto &p : plain)
                n = n + (p.first.contains(needle) ? 1 : 0);
        },
        [&] {
            ds->SetFiltered(false);
            // Every generated price is at least 0, so the number test adds a comparison per row
            // without dropping any.
            ds->SetFilter(QStringLiteral("EqiName like '%车床%' and Price >= 0"));
            ds->SetFiltered(true);
        });
    // No ratio limit here; only the 300 ms median time can fail this.
    failures += Bench::Report("filter (contains + number) vs a plain vector", filter, 0, 300);
    std::printf("filtered rows: %d\n", ds->RecordCount());

    // The tables are dropped on SQLite too, though that file is temporary.
    for (const char *t : {"bq_equipments", "bq_department", "bq_status"})
        db.Execute(QStringLiteral("drop table if exists %1").arg(QLatin1String(t)));
    return failures == 0 ? 0 : 1;
}
