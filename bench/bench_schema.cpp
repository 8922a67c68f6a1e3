// The installation schema on a generated plant, for SQLite and PostgreSQL in one run: the time to
// create the schema, the time to generate the plant (plantdesk-admin demo), the database size,
// and the queries the windows depend on, each timed with its indexes and again with them dropped
// (inside a transaction that is rolled back), reported as the ratio without / with.
//
//   bench_schema [--size mid|demo|N-scale] [--only sqlite|pg] [--keep DIR]
//   PLANTDESK_BENCH_PG="host=127.0.0.1 port=5432 user=postgres" (or PLANTDESK_TEST_PG) adds the
//   PostgreSQL run; without it only SQLite is measured.
//   --reuse-sqlite FILE / --reuse-pg DBNAME measure an already generated plant.
//
// The statements are those of the windows, as written there; a query is timed by stepping every
// row of its result (the values are not converted, so the engines' work is what is compared).

#include "BenchCommon.h"
#include "Database.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// The same end date goes to the generator as --end-date and also fixes the month that the
// inspection-sheet query reads, so that month is the one the generated history ends in.
const QString EndDate = QStringLiteral("2024-06-30");

void out(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // The flush after each line makes progress show up during long steps even when stdout is
    // redirected, since output is then fully buffered.
    std::fflush(stdout);
}

// Connects to the maintenance database named postgres, because PostgreSQL cannot create or drop a
// database over a connection to that same database. A failed connection is thrown as EError and
// ends the whole bench through main's catch.
void pgAdmin(const QString &settings, const QString &sql)
{
    TDatabase admin;
    QString error;
    if (!admin.TryConnect(Bench::PgConnectionString(settings, QStringLiteral("postgres")), &error))
        throw EError(error);
    admin.Execute(sql);
}

// One timed query: a statement (or several run in turn) and what has to go for "without index".
struct TQuery
{
    QString name;
    // These statements run one after another in a single timed run, and the rows of all of them
    // are added together.
    QStringList statements;
    // A single list serves every statement in the query. Each statement binds only the names it
    // mentions.
    TDBParameters params;
    // These are dropped by name inside the rolled-back transaction, so each one must exist on both
    // engines.
    QStringList dropIndexes; // secondary indexes
    // On PostgreSQL the constraint is dropped. On SQLite the table is rebuilt without its key.
    QStringList dropKeys;    // tables whose primary key goes
};

// Runs the statements once, stepping every row; returns the rows read.
qint64 runOnce(TDatabase &db, const TQuery &q)
{
    qint64 rows = 0;
    for (const QString &sql : q.statements) {
        TRawQuery cmd(db, sql);
        // The match on the statement's own parameter names is what lets the stock recomputation
        // share one list of PartId, PartId1 and PartId2 across four statements that each use only
        // some of them.
        for (const TDBParameter &p : q.params)
            if (cmd.ParameterNames().contains(p.Name, Qt::CaseInsensitive))
                cmd.Bind(p.Name, p.Value);
        cmd.Exec();
        // Rows are only stepped and counted. No column value is read.
        while (cmd.Next())
            ++rows;
    }
    return rows;
}

// The median time of repeated runs, in milliseconds: at least three, more while they are quick.
double timeQuery(TDatabase &db, const TQuery &q, qint64 *rows)
{
    *rows = runOnce(db, q); // warm the caches
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    // At least three runs are made, and more follow while the total stays under 1.5 s and the
    // count under 200. A 2 ms query stops at 200 runs, about 0.4 s; a 600 ms query stops after
    // three, at about 1.8 s.
    while (times.size() < 3 || (total.elapsed() < 1500 && times.size() < 200)) {
        QElapsedTimer t;
        t.start();
        runOnce(db, q);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        // Once the total passes 30 s the loop ends after the run just made, even before three
        // samples. A very slow query is then measured from one or two runs.
        if (times.size() >= 1 && total.elapsed() > 30000)
            break;
    }
    std::sort(times.begin(), times.end());
    // The index size / 2 picks the middle sample, or the upper of the two middle ones when the
    // count is even. With four samples it is index 2.
    return times[times.size() / 2];
}

// The same query with its indexes gone; the schema comes back with the rollback.
double timeWithout(TDatabase &db, const TQuery &q)
{
    // Both engines roll back DDL inside a transaction, so the drops and table rebuilds below undo
    // themselves at the rollback. Every later query then sees the full schema again.
    TTransaction transaction(db);
    for (const QString &index : q.dropIndexes)
        db.Execute(QStringLiteral("drop index %1").arg(index));
    for (const QString &table : q.dropKeys) {
        if (db.IsPostgres()) {
            // An unquoted table name folds to lower case in PostgreSQL, and the default
            // primary-key constraint is named table_pkey, so equipments gives equipments_pkey.
            db.Execute(
                QStringLiteral("alter table %1 drop constraint %1_pkey").arg(table.toLower()));
        } else {
            // An integer primary key is the row id itself: the table is rebuilt from its own
            // definition without the key (the declared types stay as they were).
            QString ddl = db.Scalar(QStringLiteral("select sql from sqlite_master where "
                                                   "type='table' and lower(name)=lower(:t)"),
                                    {DBParam(QStringLiteral("t"), table)})
                              .toString();
            // Only the exact phrase "not null primary key" is removed, matched without regard to
            // case. The column keeps its declared type but stops being the row id.
            ddl.replace(QRegularExpression(QStringLiteral("not null primary key"),
                                           QRegularExpression::CaseInsensitiveOption),
                        QString());
            // The anchor and \w+ replace only the table name that follows "create table" at the
            // start of the stored definition, which turns it into the definition of bench_copy.
            ddl.replace(QRegularExpression(QStringLiteral("^create table \\w+"),
                                           QRegularExpression::CaseInsensitiveOption),
                        QStringLiteral("create table bench_copy"));
            db.Execute(ddl);
            // select * copies the columns in definition order, and the copy's columns are in that
            // same order.
            db.Execute(QStringLiteral("insert into bench_copy select * from %1").arg(table));
            // In SQLite dropping the table also drops its secondary indexes, so the renamed copy
            // has neither key nor indexes.
            db.Execute(QStringLiteral("drop table %1").arg(table));
            db.Execute(QStringLiteral("alter table bench_copy rename to %1").arg(table));
        }
    }
    qint64 rows = 0;
    // The row count is thrown away here, because the table shows the count from the indexed run.
    const double ms = timeQuery(db, q, &rows);
    // The rollback has to come before the next query is timed, or that query would run against the
    // stripped schema.
    transaction.rollback();
    return ms;
}

QString sizeText(qint64 bytes)
{
    // Bytes are shown as whole mebibytes, so 157286400 bytes prints as "150 MB".
    return QStringLiteral("%1 MB").arg(double(bytes) / 1048576.0, 0, 'f', 0);
}

QList<TQuery> queries(TDatabase &db)
{
    QList<TQuery> list;
    // An equipment with spot-inspection items; the busiest part and a typical one (the median
    // of the parts on inbound lines).
    const int asset = db.Scalar(QStringLiteral("select min(AssetId) from dianitems")).toInt();
    // Ties in line count go to the smaller PartId, so the same part is picked on every run over
    // the same data.
    const int busiest =
        db.Scalar(QStringLiteral("select PartId from partindl group by PartId order by count(*) "
                                 "desc, PartId limit 1"))
            .toInt();
    // This is the median part by line count. With 20 distinct parts the offset is 20 / 2 = 10,
    // which picks the 11th part in ascending order of count.
    const int typical =
        db.Scalar(QStringLiteral("select PartId from partindl group by PartId order by count(*), "
                                 "PartId limit 1 offset (select count(distinct PartId) from "
                                 "partindl) / 2"))
            .toInt();
    const QDate end = QDate::fromString(EndDate, Qt::ISODate);
    const QDate monthStart(end.year(), end.month(), 1);
    // Adding one month to the first day and stepping back a day gives the month's last day,
    // whether the month has 28, 29, 30 or 31 days.
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);

    // The equipment list has no parameters and no secondary indexes to drop. Its "without" run
    // instead removes the primary keys of the four joined tables.
    list << TQuery{QStringLiteral("equipment list, all equipment"),
                   {QStringLiteral(
                       "select e.*, e.PartNo as PartNo1, e.Manufactory as Manufactory1, "
                       "e.OriginalValue as OriginalValue1, k.BoxId, k.Code as CataCode, k.Name as "
                       "CataName, d.Code as UseDeptCode, d.Name as UseDeptName, a.Name as Status, "
                       "a.IsGood as StatusIsGood, a.ForceColor as StatusColor from (((equipments e "
                       "left join equicatas k on e.CataId=k.Id) left join department d on "
                       "e.UseDeptId=d.Id) left join equistatus a on e.StatusId=a.Id) where 1=1 "
                       "order by e.Id")},
                   {},
                   {},
                   {QStringLiteral("equipments"), QStringLiteral("equicatas"),
                    QStringLiteral("department"), QStringLiteral("equistatus")}};

    // These are the four per-part statements of a stock recomputation: inbound and outbound sums
    // over audited bills, the on-order figure, and the fitted quantity.
    const QStringList recalc = {
        QStringLiteral(
            "select sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partindl d left join "
            "partin m on d.InId=m.Id where d.PartId=:PartId and (not CheckTime is null)"),
        QStringLiteral(
            "select sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from partoutdl d left join "
            "partout m on d.OutId=m.Id where d.PartId=:PartId and (not CheckTime is null)"),
        QStringLiteral("select sum(Qty) from partappdl d left join partapp m on d.AppId=m.Id where "
                       "d.PartId=:PartId1 and (not CheckTime is null) union all select "
                       "sum(Qty*m.Inout) from partindl d left join partin m on d.InId=m.Id where "
                       "d.PartId=:PartId2 and (not CheckTime is null) and (not AppdlId is null)"),
        QStringLiteral("select sum(Qty) from equiparts where PartId=:PartId")};
    // There is one index on each detail table's part column, and these are the indexes the four
    // statements filter on.
    const QStringList recalcIndexes = {
        QStringLiteral("ix_partindl_part"), QStringLiteral("ix_partoutdl_part"),
        QStringLiteral("ix_partappdl_part"), QStringLiteral("ix_equiparts_part")};
    // The two entries share statements and indexes and differ only in the part bound to all three
    // parameter names.
    for (const auto &[name, part] :
         {std::pair{QStringLiteral("one part's stock recomputation, typical part"), typical},
          std::pair{QStringLiteral("one part's stock recomputation, busiest part"), busiest}})
        list << TQuery{name,
                       recalc,
                       {DBParam(QStringLiteral("PartId"), part),
                        DBParam(QStringLiteral("PartId1"), part),
                        DBParam(QStringLiteral("PartId2"), part)},
                       recalcIndexes,
                       {}};

    // The repair ledger of one equipment: the union over the six sources, each reaching the
    // equipment along its own path; the second variant also names the equipment on the source
    // row, which lets an engine start from the equipment.
    const QString columns = QStringLiteral(
        "r.Id, r.Code, r.RepairDate, r.FinishDate, r.Trouble, r.Handman, r.Acpman, r.AcpDate, "
        "r.RepairClass, r.RepairFactory, r.Repairmans, r.RepairDetails, r.RepairCost, r.Partcost, "
        "r.RepairHours, r.Remark, r.Billman, r.BillTime, r.Checkman, r.CheckTime, e.Id as AssetId, "
        "e.Code as AssetCode, e.EqiName as AssetName, e.Partno as AssetPartno, e.Manufactory as "
        "AssetManufactory, a.Name as AssetUseDept, e.Functionary as AssetFunctionary, e.Fixplace "
        "as AssetFixplace");
    // Each pair holds a select with %1 for the shared column list, plus the column through which
    // that source row names its equipment. The second variant uses that column.
    const std::pair<QString, QString> sources[] = {
        {QStringLiteral("select %1, 0 as SourceKind, '点检问题' as SourceName, p.Code as "
                        "SourceCode, r.DianId as SourceId from ((((repairs r left join dianblems p "
                        "on r.DianId=p.DianId) left join diancords c on p.DianId=c.Id) left join "
                        "dianitems i on i.Id=c.ItemId) left join equipments e on i.AssetId=e.Id) "
                        "left join department a on a.Id=e.UseDeptId where not r.DianId is null"),
         QStringLiteral("i.AssetId")},
        {QStringLiteral(
             "select %1, 1, '定期保养', p.Code, r.DingId from ((repairs r left join ding "
             "p on r.DingId=p.Id) left join equipments e on p.AssetId=e.Id) left join "
             "department a on a.Id=e.UseDeptId where not r.DingId is null"),
         QStringLiteral("p.AssetId")},
        {QStringLiteral("select %1, 2, '检修计划', m.Code, r.HaulId from (((repairs r left join "
                        "overhauldl p on r.HaulId=p.dlId) left join overhaul m on m.Id=p.BillId) "
                        "left join equipments e on p.AssetId=e.Id) left join department a on "
                        "a.Id=e.UseDeptId where not r.HaulId is null"),
         QStringLiteral("p.AssetId")},
        {QStringLiteral("select %1, 3, '临修申请', p.Code, r.AppId from ((repairs r left join "
                        "repairapps p on r.AppId=p.Id) left join equipments e on p.AssetId=e.Id) "
                        "left join department a on a.Id=e.UseDeptId where not r.AppId is null"),
         QStringLiteral("p.AssetId")},
        {QStringLiteral("select %1, 4, '事故维修', p.Code, r.AccId from ((repairs r left join "
                        "accidents p on r.AccId=p.Id) left join equipments e on p.AssetId=e.Id) "
                        "left join department a on a.Id=e.UseDeptId where not r.AccId is null"),
         QStringLiteral("p.AssetId")},
        {QStringLiteral("select %1, 5, '其他维修', '', r.EqiId from (repairs r left join "
                        "equipments e on r.EqiId=e.Id) left join department a on "
                        "a.Id=e.UseDeptId where not r.EqiId is null"),
         QStringLiteral("r.EqiId")}};
    QStringList ledger, ledgerBySource;
    for (const auto &[select, assetColumn] : sources) {
        // The same :AssetId appears twice in the second variant, and the name-based binding in
        // runOnce fills both places from one parameter.
        ledger << select.arg(columns) + QStringLiteral(" and e.Id=:AssetId");
        ledgerBySource << select.arg(columns) +
                              QStringLiteral(" and e.Id=:AssetId and %1=:AssetId").arg(assetColumn);
    }
    const QStringList ledgerIndexes = {
        QStringLiteral("ix_repairs_dian"),     QStringLiteral("ix_repairs_ding"),
        QStringLiteral("ix_repairs_haul"),     QStringLiteral("ix_repairs_app"),
        QStringLiteral("ix_repairs_acc"),      QStringLiteral("ix_repairs_eqi"),
        QStringLiteral("ix_dianitems_asset"),  QStringLiteral("ix_ding_asset"),
        QStringLiteral("ix_overhauldl_asset"), QStringLiteral("ix_repairapps_asset"),
        QStringLiteral("ix_accidents_asset")};
    // The whole ledger runs as one statement, ordered by r.Id, the first column.
    list << TQuery{QStringLiteral("six-source repair union, one equipment"),
                   {ledger.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1")},
                   {DBParam(QStringLiteral("AssetId"), asset)},
                   ledgerIndexes,
                   {}};
    list << TQuery{
        QStringLiteral("  the same, naming the equipment on the source"),
        {ledgerBySource.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1")},
        {DBParam(QStringLiteral("AssetId"), asset)},
        ledgerIndexes,
        {}};

    // The repair statistics read every order through the same six paths.
    const QStringList countSources = {
        QStringLiteral("SELECT r.RepairDate, r.RepairCost, i.AssetId, e.UseDeptId, 0 as SourceKind "
                       "from ((((repairs r left join dianblems p on r.DianId=p.DianId) left join "
                       "diancords d on p.DianId=d.Id) left join dianitems i on i.Id=d.ItemId) left "
                       "join equipments e on i.AssetId=e.Id) where not r.DianId is null"),
        QStringLiteral(
            "SELECT r.RepairDate, r.RepairCost, d.AssetId, e.UseDeptId, 1 from ((repairs "
            "r left join ding d on r.DingId=d.Id) left join equipments e on "
            "d.AssetId=e.Id) where not r.DingId is null"),
        QStringLiteral(
            "SELECT r.RepairDate, r.RepairCost, d.AssetId, e.UseDeptId, 2 from "
            "(((repairs r left join overhauldl d on r.HaulId=d.dlId) left join overhaul m "
            "on m.Id=d.BillId) left join equipments e on d.AssetId=e.Id) where not "
            "r.HaulId is null"),
        QStringLiteral(
            "SELECT r.RepairDate, r.RepairCost, d.AssetId, e.UseDeptId, 3 from ((repairs "
            "r left join repairapps d on r.AppId=d.Id) left join equipments e on "
            "d.AssetId=e.Id) where not r.AppId is null"),
        QStringLiteral(
            "SELECT r.RepairDate, r.RepairCost, d.AssetId, e.UseDeptId, 4 from ((repairs "
            "r left join accidents d on r.AccId=d.Id) left join equipments e on "
            "d.AssetId=e.Id) where not r.AccId is null"),
        QStringLiteral("SELECT r.RepairDate, r.RepairCost, r.EqiId, e.UseDeptId, 5 from (repairs r "
                       "left join equipments e on r.EqiId=e.Id) where not r.EqiId is null")};
    // Statistics read every order with no equipment filter, so only the first six indexes, those
    // on the repair source columns, take part in the "without" run.
    list << TQuery{QStringLiteral("six-source repair union, all orders (statistics)"),
                   {countSources.join(QStringLiteral(" union all "))},
                   {},
                   ledgerIndexes.mid(0, 6),
                   {}};

    // The sheet runs two statements: the equipment's items, then its records within the month,
    // both ends included.
    list << TQuery{
        QStringLiteral("one month's inspection sheet"),
        {QStringLiteral("select i.Id, i.ItemName, i.Methodx, i.Standardx from dianitems i where "
                        "i.AssetId=:AssetId"),
         QStringLiteral(
             "select d.ItemId, d.Caredate, d.Cresult, d.Id, b.DianId, day_of(d.Caredate) "
             "as dayx, b.SuspendTime, r.RepairDate, r.FinishDate from (((diancords d left "
             "join dianitems i on d.ItemId=i.Id) left join dianblems b on d.Id=b.DianId) "
             "left join repairs r on r.DianId=d.Id) where i.AssetId=:AssetId and "
             "Caredate>=:Caredate1 and Caredate<=:Caredate2")},
        {DBParam(QStringLiteral("AssetId"), asset),
         DBParam(QStringLiteral("Caredate1"), monthStart),
         DBParam(QStringLiteral("Caredate2"), monthEnd)},
        {QStringLiteral("ix_dianitems_asset"), QStringLiteral("ix_diancords_item_day"),
         QStringLiteral("ix_diancords_day"), QStringLiteral("ix_repairs_dian")},
        {}};

    list << TQuery{
        QStringLiteral("running equipment (open runs)"),
        {QStringLiteral("select r.*, e.Code, e.EqiName from runs r left join equipments e "
                        "on e.Id=r.AssetId where r.Oning is not null")},
        {},
        {QStringLiteral("ix_runs_oning")},
        {}};
    list << TQuery{QStringLiteral("desktop notice: unaudited inbound bills"),
                   {QStringLiteral("select count(*) from partin where CheckTime is null")},
                   {},
                   {QStringLiteral("ix_partin_unaudited")},
                   {}};
    return list;
}

// Holds one engine's part of the run. connStr is where the queries are measured, target holds the
// arguments that point the generator at the same database, and reuse skips schema creation and
// generation.
struct TEngineRun
{
    QString engine;
    QString connStr;
    QStringList target; // for plantdesk-admin
    QString sqliteFile;
    QString pgSettings;
    QString pgDatabase;
    bool reuse = false;
};

// Unless reusing, this times schema creation, then runs the generator into the engine's main
// database. After that it reports the size and times each query with and without its indexes.
void measure(TEngineRun &run, const QString &size)
{
    out(QStringLiteral("\n== %1 ==").arg(run.engine));
    if (!run.reuse) {
        // Schema creation, the median of three fresh databases.
        std::vector<double> times;
        for (int k = 0; k < 3; ++k) {
            QString connStr = run.connStr;
            QString dbName = run.pgDatabase;
            const QString file = run.sqliteFile + QStringLiteral(".schema%1").arg(k);
            // Rounds 0 and 1 install into throwaway databases. Round 2 installs into the run's own
            // database, which is the schema the generator then fills.
            if (k < 2) {
                if (run.engine == QLatin1String("SQLite")) {
                    QFile::remove(file);
                    // Opening the file for writing creates it empty before the connection is made.
                    QFile(file).open(QIODevice::WriteOnly);
                    connStr = TConfiger::SQLiteConnectionString(file);
                } else {
                    dbName = run.pgDatabase + QStringLiteral("_s%1").arg(k);
                    pgAdmin(run.pgSettings, QStringLiteral("create database %1").arg(dbName));
                    connStr = Bench::PgConnectionString(run.pgSettings, dbName);
                }
            }
            {
                TDatabase db;
                QString error;
                if (!db.TryConnect(connStr, &error))
                    throw EError(error);
                QElapsedTimer t;
                t.start();
                Installer::Install(db);
                // Install time is kept in seconds. After sorting three samples, times[1] is the
                // median.
                times.push_back(double(t.nsecsElapsed()) / 1e9);
            }
            if (k < 2) {
                if (run.engine == QLatin1String("SQLite"))
                    QFile::remove(file);
                else
                    pgAdmin(run.pgSettings, QStringLiteral("drop database %1").arg(dbName));
            }
        }
        std::sort(times.begin(), times.end());
        out(QStringLiteral("create schema             %1 s  (70 tables, views, indexes, seeds)")
                .arg(times[1], 0, 'f', 3));

        QProcess gen;
        // The generator's stderr passes straight through, while its stdout is captured and printed
        // on the "generate" line.
        gen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        // The generator is expected in the same directory as this executable. waitForFinished(-1)
        // below waits without a timeout.
        gen.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/plantdesk-admin"),
            QStringList{QStringLiteral("demo")} + run.target +
                QStringList{QStringLiteral("--size"), size, QStringLiteral("--end-date"), EndDate});
        if (!gen.waitForFinished(-1) || gen.exitCode() != 0)
            throw EError(QStringLiteral("plantdesk-admin demo failed"));
        out(QStringLiteral("generate (%1)            %2 s  %3")
                .arg(size)
                .arg(double(t.elapsed()) / 1000.0, 0, 'f', 1)
                .arg(QString::fromUtf8(gen.readAllStandardOutput()).trimmed()));
    }

    TDatabase db;
    QString error;
    if (!db.TryConnect(run.connStr, &error))
        throw EError(error);
    // PostgreSQL reports the whole database's size. For SQLite the size of the main file is used.
    const qint64 bytes =
        db.IsPostgres()
            ? db.Scalar(QStringLiteral("select pg_database_size(current_database())")).toLongLong()
            : QFileInfo(run.sqliteFile).size();
    out(QStringLiteral("database size             %1").arg(sizeText(bytes)));
    out(QStringLiteral("%1  %2  %3  %4  %5")
            .arg(QStringLiteral("query"), -48)
            .arg(QStringLiteral("rows"), 8)
            .arg(QStringLiteral("indexed"), 11)
            .arg(QStringLiteral("no index"), 11)
            .arg(QStringLiteral("ratio"), 8));
    // The queries are built from the current data, so the equipment and parts they use come from
    // this generated plant.
    for (const TQuery &q : queries(db)) {
        qint64 rows = 0;
        const double with = timeQuery(db, q, &rows);
        const double without = timeWithout(db, q);
        out(QStringLiteral("%1  %2  %3  %4  %5")
                .arg(q.name, -48)
                .arg(rows, 8)
                .arg(QStringLiteral("%1 ms").arg(with, 0, 'f', 2), 11)
                .arg(QStringLiteral("%1 ms").arg(without, 0, 'f', 2), 11)
                .arg(QStringLiteral("%1x").arg(without / with, 0, 'f', 1), 8));
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the argument after the flag, or an empty string when the flag is missing or is the
    // last argument.
    auto option = [&](const char *name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString size = option("--size").isEmpty() ? QStringLiteral("mid") : option("--size");
    const QString only = option("--only");
    QTemporaryDir temp;
    // Without --keep the files go into a temporary directory that is removed at exit.
    const QString dir = option("--keep").isEmpty() ? temp.path() : option("--keep");
    QDir().mkpath(dir);
    // PLANTDESK_BENCH_PG wins whenever it is set, even to an empty value. An empty value then
    // skips PostgreSQL.
    const QString pgSettings = qEnvironmentVariableIsSet("PLANTDESK_BENCH_PG")
                                   ? qEnvironmentVariable("PLANTDESK_BENCH_PG")
                                   : qEnvironmentVariable("PLANTDESK_TEST_PG");
    out(QStringLiteral("PlantDesk schema bench: plant size %1, history ending %2")
            .arg(size, EndDate));
    try {
        if (only.isEmpty() || only == QLatin1String("sqlite")) {
            TEngineRun run;
            run.engine = QStringLiteral("SQLite");
            run.reuse = !option("--reuse-sqlite").isEmpty();
            run.sqliteFile =
                run.reuse ? option("--reuse-sqlite") : dir + QStringLiteral("/bench.db");
            if (!run.reuse) {
                // Any old file is removed and an empty one created, so generation always starts
                // from a fresh database.
                QFile::remove(run.sqliteFile);
                QFile(run.sqliteFile).open(QIODevice::WriteOnly);
            }
            run.connStr = TConfiger::SQLiteConnectionString(run.sqliteFile);
            run.target = {QStringLiteral("--sqlite"), run.sqliteFile};
            measure(run, size);
        }
        if ((only.isEmpty() || only == QLatin1String("pg")) && pgSettings.isEmpty())
            out(QStringLiteral("\n(PostgreSQL skipped: set PLANTDESK_BENCH_PG)"));
        if ((only.isEmpty() || only == QLatin1String("pg")) && !pgSettings.isEmpty()) {
            TEngineRun run;
            run.engine = QStringLiteral("PostgreSQL");
            run.pgSettings = pgSettings;
            run.reuse = !option("--reuse-pg").isEmpty();
            // Naming the database after the process id keeps bench runs running at the same time
            // from using the same database.
            run.pgDatabase = run.reuse ? option("--reuse-pg")
                                       : QStringLiteral("pd_bench_%1").arg(app.applicationPid());
            if (!run.reuse)
                pgAdmin(pgSettings, QStringLiteral("create database %1").arg(run.pgDatabase));
            run.connStr = Bench::PgConnectionString(pgSettings, run.pgDatabase);
            run.target = {QStringLiteral("--pg"),
                          Bench::PgAdminSettings(pgSettings, run.pgDatabase)};
            measure(run, size);
            // With (force) closes any connections left open on the database so the drop can go
            // through. A reused database, or one kept with --keep, stays in place.
            if (!run.reuse && option("--keep").isEmpty())
                pgAdmin(pgSettings,
                        QStringLiteral("drop database %1 with (force)").arg(run.pgDatabase));
        }
    } catch (const EError &e) {
        // Any EError from setup, generation or connection ends the run with exit code 1. A
        // PostgreSQL database created before the error is not dropped.
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
