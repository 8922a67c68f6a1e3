// plantdesk-admin demo: the generated plant is coherent — stock agrees with the audited bills,
// chains of verifications are linked, every repair has exactly one source, movements agree with
// the register — and the same seed gives the same plant on either engine.

#include "AdminRun.h"
#include "CoderSet.h"
#include "Database.h"
#include "Installer.h"
#include "PartBills.h"
#include "Passwords.h"
#include "TestDb.h"

#include <QtTest>
#include <optional>

PD_DB_TEST

namespace {
// A fixed seed and end date make the generated plant repeat from run to run, which the fingerprint
// comparison relies on.
const QStringList DemoArgs = {QStringLiteral("--size"),     QStringLiteral("demo"),
                              QStringLiteral("--seed"),     QStringLiteral("7"),
                              QStringLiteral("--end-date"), QStringLiteral("2024-06-30")};

qint64 count(TDatabase &db, const QString &sql)
{
    // A NULL result, such as max over no rows, converts to 0.
    return db.Scalar(sql).toLongLong();
}

// Counts and sums over the tables the generator fills, as one text.
QString fingerprint(TDatabase &db)
{
    // Each query gives one row, and each of its columns is appended in order, so the text changes
    // if any count, sum or maximum does.
    const char *queries[] = {
        "select count(*), sum(Qty), sum(Fund) from partindl",
        "select count(*), sum(Qty), sum(Fund) from partoutdl",
        "select count(*), sum(StockQty), sum(StockFund), sum(BuyingQty) from partstock",
        "select count(*), sum(Partcost), sum(RepairCost) from repairs",
        "select count(*), sum(RunTimes) from runs",
        "select count(*), sum(Cresult) from diancords",
        "select count(*), max(LastChkId) from tezhongs",
        "select count(*), sum(UseDeptId), sum(StatusId) from equipments",
        "select count(*), max(Name) from operator"};
    QStringList parts;
    for (const char *sql : queries) {
        TRawQuery q(db, QLatin1String(sql));
        q.Exec();
        q.Next();
        for (int i = 0; i < q.ColumnCount(); ++i) {
            const QVariant v = q.Value(i);
            // Doubles are printed with two decimals, so sums compare as text at cent precision.
            parts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                                                      : v.toString());
        }
    }
    return parts.join(QLatin1Char(' '));
}
} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    std::optional<TScratchDatabase> m_plant;
    // The shared connection the tests query, pointed at the demo plant in initTestCase.
    TDatabase &db() { return TDatabase::Instance(); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/plantdesk-admin")))
            QSKIP("plantdesk-admin is not built");
        PD_REQUIRE_ENGINE();
        // One scratch database holds the demo plant for each test that follows.
        m_plant.emplace();
        // The demo installs the schema itself into an empty database.
        const TAdminResult r = RunAdmin(
            QStringList{QStringLiteral("demo")} + m_plant->adminTarget() + DemoArgs, 300000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The tool's stderr must carry the expected line of its report.
        QVERIFY(r.err.contains(QStringLiteral("维修工单")));
        QString error;
        QVERIFY2(db().TryConnect(m_plant->connectionString(), &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The shared connection is closed before the scratch database is released, so no
        // connection of the test stays on it.
        db().SetConnected(false);
        m_plant.reset();
    }

    void theSchemaIsCompleteAndEveryModuleHasData()
    {
        // Installer::Check returns what is missing, and the list must be empty.
        QCOMPARE(Installer::Check(db()), QStringList());
        // Each table named here must hold at least one row; the table name is printed on failure.
        for (const char *table :
             {"department", "equicatas",  "equistatus",  "equikinds",   "codes",      "fields",
              "editbox",    "boxfields",  "pickitems",   "equistyles",  "equipments", "equipmentsx",
              "logs",       "equiplogs",  "equiplogsdl", "eqimages",    "eqifile",    "accessories",
              "eqievents",  "equiparts",  "moves",       "states",      "discards",   "rents",
              "accidents",  "runs",       "partscata",   "parts",       "partstock",  "partfiles",
              "partapp",    "partappdl",  "partin",      "partindl",    "partuse",    "partusedl",
              "partout",    "partoutdl",  "Partfixs",    "Partrepairs", "repairapps", "repairs",
              "repairspt",  "dianitems",  "diancords",   "dianblems",   "ding",       "dingdl",
              "jianstand",  "jianstandl", "jianday",     "jiancords",   "oilitems",   "oilcords",
              "tezhongs",   "checkups",   "overhaul",    "overhauldl",  "coderight",  "deptrights",
              "link",       "doc"})
            QVERIFY2(count(db(),
                           QStringLiteral("select count(*) from %1").arg(QLatin1String(table))) > 0,
                     table);
        // The user fields exist as columns of the extension table.
        QVERIFY(db().ColumnNames(QStringLiteral("equipmentsx")).size() > 2);
        // One column per fields row with Id above 3, beside two other columns of equipmentsx.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from fields f where f.Id > 3")),
                 qint64(db().ColumnNames(QStringLiteral("equipmentsx")).size() - 2));
    }

    void stockAgreesWithTheAuditedBills()
    {
        // The recomputation of the stock summary, for every part at once.
        const QString sql = QStringLiteral(
            "select count(*) from parts p left join partstock s on s.PartId=p.Id "
            "left join (select d.PartId, sum(d.Qty*m.Inout) q, sum(d.Fund*m.Inout) f "
            "  from partindl d join partin m on d.InId=m.Id where m.CheckTime is not null "
            "  group by d.PartId) i on i.PartId=p.Id "
            "left join (select d.PartId, sum(d.Qty*m.Inout) q, sum(d.Fund*m.Inout) f "
            "  from partoutdl d join partout m on d.OutId=m.Id where m.CheckTime is not null "
            "  group by d.PartId) o on o.PartId=p.Id "
            "left join (select d.PartId, sum(d.Qty) q from partappdl d join partapp m "
            "  on d.AppId=m.Id where m.CheckTime is not null group by d.PartId) a "
            "  on a.PartId=p.Id "
            "left join (select d.PartId, sum(d.Qty*m.Inout) q from partindl d join partin m "
            "  on d.InId=m.Id where m.CheckTime is not null and d.AppdlId is not null "
            "  group by d.PartId) r on r.PartId=p.Id "
            "left join (select PartId, sum(Qty) q from equiparts group by PartId) e "
            "  on e.PartId=p.Id "
            "where abs(coalesce(s.StockQty,0) - (coalesce(i.q,0) - coalesce(o.q,0))) > 0.0001 "
            "   or abs(coalesce(s.StockFund,0) - (coalesce(i.f,0) - coalesce(o.f,0))) > 0.005 "
            "   or abs(coalesce(s.StockPrice,0) - case when coalesce(i.q,0) - coalesce(o.q,0) = 0 "
            "        then 0 else abs(1.0 * (coalesce(i.f,0) - coalesce(o.f,0)) / "
            "        (coalesce(i.q,0) - coalesce(o.q,0))) end) > 0.00001 "
            "   or abs(coalesce(s.BuyingQty,0) - (coalesce(a.q,0) - coalesce(r.q,0))) > 0.0001 "
            "   or abs(coalesce(s.FixedQty,0) - coalesce(e.q,0)) > 0.0001");
        // Per part: stock is audited receipts minus audited issues, each signed by its bill's
        // Inout; price is fund over quantity in absolute value, or 0 at zero quantity; quantity on
        // order is audited applications minus audited receipts that fill an application line;
        // fixed quantity sums equiparts. In 10 for 50.00, out 4 for 20.00 gives StockQty 6,
        // StockFund 30.00, StockPrice 5. Left joins with coalesce count a part with no bills as
        // zero; any part off by more than a tolerance is counted, and none may be.
        QCOMPARE(count(db(), sql), qint64(0));
        // The data is not trivially empty: stock moved, some of it is on order, nothing is
        // below zero.
        QVERIFY(count(db(), QStringLiteral("select count(*) from partstock where StockQty > 0")) >
                10);
        // Half a cent of tolerance on fund absorbs rounding of the summed amounts.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from partstock where StockQty < 0 "
                                            "or StockFund < -0.005")),
                 qint64(0));
        // Unaudited receipts exist, so leaving them out of the sums above is really tested.
        QVERIFY(count(db(), QStringLiteral("select count(*) from partin where CheckTime is null")) >
                0);
        // Every amount is quantity times price, rounded to cents.
        for (const char *table : {"partindl", "partoutdl", "repairspt"})
            QCOMPARE(count(db(), QStringLiteral("select count(*) from %1 where "
                                                "abs(Fund - round(Qty*Price, 2)) > 0.005")
                                     .arg(QLatin1String(table))),
                     qint64(0));
        // An issue fulfils a use line of the same part; a delivery an application line.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from partoutdl o join partusedl u "
                                            "on u.dlId=o.UsedlId where u.PartId<>o.PartId")),
                 qint64(0));
        QCOMPARE(count(db(), QStringLiteral("select count(*) from partindl i join partappdl a "
                                            "on a.dlId=i.AppdlId where a.PartId<>i.PartId")),
                 qint64(0));
        // Some issues are linked to use lines, so the join above is not empty by chance.
        QVERIFY(count(db(), QStringLiteral(
                                "select count(*) from partoutdl where UsedlId is not null")) > 0);
    }

    void everyRepairHasExactlyOneExistingSource()
    {
        // Each non-null source column adds 1, so a sum other than 1 means no source or more than
        // one.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from repairs where "
                                            "(case when DianId is null then 0 else 1 end) + "
                                            "(case when DingId is null then 0 else 1 end) + "
                                            "(case when HaulId is null then 0 else 1 end) + "
                                            "(case when AppId is null then 0 else 1 end) + "
                                            "(case when AccId is null then 0 else 1 end) + "
                                            "(case when EqiId is null then 0 else 1 end) <> 1")),
                 qint64(0));
        // Each source column with the table and key column it refers to.
        const struct
        {
            const char *column, *table, *key;
        } sources[] = {{"DianId", "dianblems", "DianId"}, {"DingId", "ding", "Id"},
                       {"HaulId", "overhauldl", "dlId"},  {"AppId", "repairapps", "Id"},
                       {"AccId", "accidents", "Id"},      {"EqiId", "equipments", "Id"}};
        for (const auto &s : sources) {
            // Each source is used by at least one repair, so none of the six goes untested.
            QVERIFY2(count(db(), QStringLiteral("select count(*) from repairs where %1 is not null")
                                     .arg(QLatin1String(s.column))) > 0,
                     s.column);
            // With the left join, a repair whose source id finds no row in its table comes out
            // with the key null and is counted; for DianId the join is on dianblems.DianId.
            QVERIFY2(count(db(), QStringLiteral("select count(*) from repairs r left join %2 x on "
                                                "x.%3=r.%1 where r.%1 is not null and x.%3 is null")
                                     .arg(QLatin1String(s.column), QLatin1String(s.table),
                                          QLatin1String(s.key))) == 0,
                     s.column);
        }
        // A request has at most one order; a problem is raised on an abnormal result only.
        QCOMPARE(
            count(db(), QStringLiteral("select count(*) from (select AppId from repairs where "
                                       "AppId is not null group by AppId having count(*)>1) x")),
            qint64(0));
        // No dianblems row is joined to a diancords row whose Cresult is non-zero.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from dianblems b join diancords c on "
                                            "c.Id=b.DianId where c.Cresult<>0")),
                 qint64(0));
        // The part cost of an order is the sum of its lines.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from repairs r left join (select "
                                            "RepairId, sum(Fund) f from repairspt group by "
                                            "RepairId) s on s.RepairId=r.Id where "
                                            "abs(r.Partcost - coalesce(s.f, 0)) > 0.005")),
                 qint64(0));
    }

    void verificationChainsAreLinked()
    {
        // Audited records by id, with the equipment and the previous record.
        struct TRecord
        {
            qint64 asset, prev;
            bool audited;
        };
        QHash<qint64, TRecord> records;
        TRawQuery q(db(), QStringLiteral("select Id, AssetId, PrevId, CheckTime from checkups"));
        q.Exec();
        // A null PrevId is kept as 0, which ends a walk; a null CheckTime marks the record
        // unaudited.
        while (q.Next())
            records.insert(q.Int(0), {q.Int(1), q.IsNull(2) ? 0 : q.Int(2), !q.IsNull(3)});
        QVERIFY(!records.isEmpty());
        TRawQuery files(db(), QStringLiteral("select AssetId, LastChkId from tezhongs"));
        files.Exec();
        int chains = 0;
        while (files.Next()) {
            const qint64 asset = files.Int(0);
            const qint64 last = files.IsNull(1) ? 0 : files.Int(1);
            // From the newest audited record back to the first: every audited record of the
            // equipment once, each older than the one before.
            QSet<qint64> seen;
            // prev < id makes the ids fall at each step, so the walk ends at 0; seen catches a
            // record met twice.
            for (qint64 id = last; id != 0;) {
                QVERIFY(records.contains(id));
                const TRecord &r = records.value(id);
                QCOMPARE(r.asset, asset);
                QVERIFY(r.audited);
                QVERIFY(!seen.contains(id));
                seen.insert(id);
                QVERIFY(r.prev < id);
                id = r.prev;
            }
            // Every record of this equipment: audited ones must have been on the walk, and
            // unaudited ones must point at the file's newest.
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                if (it->asset != asset)
                    continue;
                if (it->audited) {
                    QVERIFY(seen.contains(it.key()));
                } else {
                    // An unaudited record waits on the file's newest one, so it can be audited.
                    QCOMPARE(it->prev, last);
                }
            }
            // Counts files whose chain holds two or more records; at least one must, or the
            // linking would go untested.
            chains += seen.size() > 1;
        }
        QVERIFY(chains > 0);
    }

    void runsAndMovementsAgreeWithTheRegister()
    {
        // An open run carries its equipment in Oning and has no end; at most one per machine.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from runs where (Oning is null) <> "
                                            "(OffTime is not null) or Oning <> AssetId")),
                 qint64(0));
        // Grouped by Oning, no machine has two open runs.
        QCOMPARE(
            count(db(), QStringLiteral("select count(*) from (select Oning from runs where "
                                       "Oning is not null group by Oning having count(*)>1) x")),
            qint64(0));
        // Some runs are still open, so the checks above see data.
        QVERIFY(count(db(), QStringLiteral("select count(*) from runs where Oning is not null")) >
                0);
        // A closed run ends after it starts and has a positive run time.
        QCOMPARE(
            count(db(), QStringLiteral("select count(*) from runs where OffTime is not null and "
                                       "(OffTime <= OnTime or RunTimes <= 0)")),
            qint64(0));

        // The register holds where the newest audited transfer put a machine, and every
        // unaudited transfer starts from the register, so auditing it would succeed.
        QCOMPARE(count(db(), QStringLiteral(
                                 "select count(*) from equipments e join moves m on m.AssetId=e.Id "
                                 "where m.CheckTime is not null and m.Id = (select max(Id) from "
                                 "moves x where x.AssetId=e.Id and x.CheckTime is not null) and "
                                 "(e.UseDeptId<>m.UseDeptId2 or e.Fixplace<>m.Fixplace2 or "
                                 "e.Functionary<>m.Functionary2)")),
                 qint64(0));
        // The columns ending in 2 are compared for the newest audited transfer and those ending in
        // 1 for unaudited ones, so auditing any pending transfer would start from the register as
        // it stands.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from equipments e join moves m on "
                                            "m.AssetId=e.Id where m.CheckTime is null and "
                                            "(e.UseDeptId<>m.UseDeptId1 or e.Fixplace<>m.Fixplace1 "
                                            "or e.Functionary<>m.Functionary1)")),
                 qint64(0));
        // The same rule for state changes: the StateId2 of the newest audited change is the
        // machine's StatusId.
        QCOMPARE(
            count(db(), QStringLiteral(
                            "select count(*) from equipments e join states m on m.AssetId=e.Id "
                            "where m.CheckTime is not null and m.Id = (select max(Id) from "
                            "states x where x.AssetId=e.Id and x.CheckTime is not null) and "
                            "e.StatusId<>m.StateId2")),
            qint64(0));
        // A machine audited as discarded is in the discarded state.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from discards d join equipments e on "
                                            "e.Id=d.AssetId where d.CheckTime is not null and "
                                            "e.StatusId<>6")),
                 qint64(0));
    }

    void operatorsSignInWithOneHashMadeAsTheProgramMakesThem()
    {
        const QString hash =
            db().Scalar(QStringLiteral("select Password from operator where LoginId='op01'"))
                .toString();
        // The prefix shows an Argon2id hash, and NeedsRehash false shows it was made with the
        // settings the program uses now.
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!Passwords::NeedsRehash(hash));
        QVERIFY(Passwords::Matches(hash, QStringLiteral("demo"))); // as the help says
        // The login name is not the password.
        QVERIFY(!Passwords::Matches(hash, QStringLiteral("op01")));
        // Every demo operator has that password (and sa the installation's empty one).
        QCOMPARE(count(db(), QStringLiteral("select count(distinct Password) from operator "
                                            "where LoginId<>'sa'")),
                 qint64(1));
        QVERIFY(Passwords::Matches(
            db().Scalar(QStringLiteral("select Password from operator where LoginId='sa'"))
                .toString(),
            QString()));
        const QString rights =
            db().Scalar(QStringLiteral("select Rights from operator where LoginId='op01'"))
                .toString();
        QVERIFY(rights.startsWith(QLatin1Char(',')) && rights.contains(QStringLiteral(",118,")));
        // More than five operators were generated.
        QVERIFY(count(db(), QStringLiteral("select count(*) from operator")) > 5);
    }

    void theNumberingRulesMakeTheNextEquipmentCode()
    {
        // The auto numbering takes the first item of every segment: one segment, "SB" and six
        // digits counting on from the generated equipment.
        TCoderSet rules;
        rules.Load();
        const QList<TCoderSet::TSegment> segments = rules.Segments();
        // The rules hold a single segment.
        QCOMPARE(segments.size(), 1);
        const qint64 equipment = count(db(), QStringLiteral("select count(*) from equipments"));
        // MakeCode with the first item of the only segment; with 60 machines the expected code is
        // SB000061, the count plus one, six digits wide and zero-padded.
        const QString code = rules.MakeCode({segments[0].itemIds.first()});
        QCOMPARE(code, QStringLiteral("SB%1").arg(equipment + 1, 6, 10, QLatin1Char('0')));
        // The next code is not in use yet, while the code of the last generated machine is there
        // exactly once.
        QCOMPARE(count(db(), QStringLiteral("select count(*) from equipments where Code='%1'").arg(code)), 0);
        QCOMPARE(count(db(), QStringLiteral("select count(*) from equipments where Code='SB%1'")
                                 .arg(equipment, 6, 10, QLatin1Char('0'))),
                 1);
    }

    void everyStockBillPassesTheBillWindowsChecks()
    {
        // Each bill kind PartBills describes, checked as its bill window would check it.
        for (int k = 0; k < PartBills::KindCount; ++k) {
            const PartBills::TKindDesc &kind = PartBills::Kind(PartBills::TKind(k));
            // A kind with no link column selects the literal null, so the link stays column 2 of
            // the query either way.
            const QString link = kind.linkColumn.isEmpty() ? QStringLiteral("null")
                                                           : kind.linkColumn;
            // Each line as the bill window would add it to the lines before it.
            TRawQuery q(db(), QStringLiteral("select %1, PartId, %2, Qty from %3 order by %1, dlId")
                                  .arg(kind.ownerColumn, link, kind.lines.Table()));
            q.Exec();
            QList<TRecord> bill;
            qint64 billId = -1, lines = 0;
            while (q.Next()) {
                ++lines;
                // Lines come ordered by bill, so a change of owner id starts a new bill and the
                // lines gathered so far are dropped.
                if (q.Int(0) != billId) {
                    billId = q.Int(0);
                    bill.clear();
                }
                TRecord line(&kind.lines);
                line.SetValue(QStringLiteral("PartId"), q.Value(1));
                if (!kind.linkColumn.isEmpty())
                    line.SetValue(kind.linkColumn, q.Value(2));
                // HasLine must find no earlier line in the same bill that the new one repeats, by
                // the window's own rule; the message names the kind, bill and part.
                QVERIFY2(!PartBills::HasLine(kind.kind, bill, line),
                         qPrintable(QStringLiteral("%1 %2 holds part %3 twice")
                                        .arg(kind.title)
                                        .arg(billId)
                                        .arg(q.Int(1))));
                // Each line has a positive quantity.
                QVERIFY2(q.Value(3).toDouble() > 0, qPrintable(kind.title));
                bill << line;
            }
            // Each kind has lines, so none is passed over empty.
            QVERIFY(lines > 0);
            // A line that fulfils another takes that line's part.
            if (kind.source) {
                const PartBills::TKindDesc &source = PartBills::Kind(*kind.source);
                QCOMPARE(count(db(), QStringLiteral("select count(*) from %1 d join %2 s on "
                                                    "s.dlId=d.%3 where s.PartId<>d.PartId")
                                         .arg(kind.lines.Table(), source.lines.Table(),
                                              kind.linkColumn)),
                         qint64(0));
            }
        }
    }

    void theDatabaseNumbersNewResultsAfterTheGeneratedOnes()
    {
        // max(Id) before the insert; the row inserted with no Id must get the next number, so the
        // generated rows did not leave the database's numbering behind.
        const qint64 max = count(db(), QStringLiteral("select max(Id) from diancords"));
        db().Execute(QStringLiteral("insert into diancords (ItemId, Caredate, Cresult) "
                                    "values (1, :d, 1)"),
                     {DBParam(QStringLiteral("d"), QDate(2030, 1, 1))});
        QCOMPARE(count(db(), QStringLiteral("select max(Id) from diancords")), max + 1);
        // The row is removed again: Qt runs the tests in declaration order, and the fingerprint
        // compared later counts diancords rows and sums Cresult.
        db().Execute(QStringLiteral("delete from diancords where Id=:Id"),
                     {DBParam(QStringLiteral("Id"), max + 1)});
    }

    void aLargerRegisterKeepsTheStoreAndTheMaintenanceOfItsSize()
    {
        // A second scratch database for the larger plant, made with the same seed and arguments
        // plus --equipment.
        const TScratchDatabase other(QStringLiteral("c"));
        const TAdminResult r =
            RunAdmin(QStringList{QStringLiteral("demo")} + other.adminTarget() + DemoArgs +
                         QStringList{QStringLiteral("--equipment"), QStringLiteral("240")},
                     300000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // How large it will be is said before it is made.
        QVERIFY2(r.err.contains(QStringLiteral("将生成 240 台设备, 300 种备件")), qPrintable(r.err));
        TDatabase big;
        QVERIFY(big.TryConnect(other.connectionString()));
        QCOMPARE(Installer::Check(big), QStringList());
        // Row count in the larger plant over the same count in the demo plant on the shared
        // connection.
        const auto ratio = [&](const char *table) {
            const QString sql = QStringLiteral("select count(*) from %1").arg(QLatin1String(table));
            return double(count(big, sql)) / double(count(db(), sql));
        };
        // 240 machines against the demo plant's 60 make exactly 4.
        QCOMPARE(ratio("equipments"), 4.0);
        // The register's own records grow with it (the demo plant has 60 machines)...
        for (const char *table : {"equipmentsx", "runs", "moves", "accessories", "eqievents"})
            QVERIFY2(ratio(table) > 2.5 && ratio(table) < 6, table);
        // ...the store's history and the maintenance stay those of the size.
        QCOMPARE(ratio("parts"), 1.0);
        // Store and maintenance tables stay within 0.6 to 1.6 times the demo plant, so they do not
        // scale with the register.
        for (const char *table : {"partindl", "partoutdl", "repairs", "dianitems", "ding", "accidents"})
            QVERIFY2(ratio(table) > 0.6 && ratio(table) < 1.6, table);
        // Some runs belong to machines with ids above 60.
        QVERIFY(count(big, QStringLiteral("select max(AssetId) from runs")) > 60);
    }

    void theSameSeedGivesTheSamePlantAndAFilledDatabaseIsRefused()
    {
        // Fingerprint of the plant made in initTestCase, compared with a second build from the
        // same arguments.
        const QString first = fingerprint(db());
        const TScratchDatabase other(QStringLiteral("b"));
        const QStringList demo =
            QStringList{QStringLiteral("demo")} + other.adminTarget() + DemoArgs;
        TAdminResult r = RunAdmin(demo, 300000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            TDatabase second;
            QVERIFY(second.TryConnect(other.connectionString()));
            // Same seed and engine: the same counts and sums, to the cent.
            QCOMPARE(fingerprint(second), first);
        }
        // A database with data is left alone, forced or not: the plant's rows cannot be merged.
        r = RunAdmin(demo, 300000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("已有业务数据")), qPrintable(r.err));
        // --force does not help here: exit 1 with the same refusal.
        r = RunAdmin(demo + QStringList{QStringLiteral("--force")}, 300000);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("已有业务数据")), qPrintable(r.err));
    }

    void aDatabaseUsedSinceItsInstallationTakesDemoDataOnlyWhenForced_data()
    {
        // A statement run on the installed database, as the program would have written it, and
        // what the refusal names.
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("replaced");
        // Nothing is run, so the demo must fill the just-installed database without --force.
        QTest::newRow("untouched") << ""
                                   << "" << false;
        QTest::newRow("company typed in")
            << "update Company set CompanyName='华东机械厂', Tel='123' where Id=1"
            << "公司资料 \"华东机械厂\"" << true;
        QTest::newRow("shift list typed in") << "update options set List='早班,晚班' where Key=900"
                                             << "班次列表 \"早班,晚班\"" << true;
        // A saved layout row: the refusal names the table and its row count, and, forced, the row
        // is kept rather than replaced.
        QTest::newRow("layout saved") << "insert into syscols (F02, F06) values (1, 'Code=True120')"
                                      << "表 syscols: 1 行(新安装时 0 行)" << false;
    }

    void aDatabaseUsedSinceItsInstallationTakesDemoDataOnlyWhenForced()
    {
        QFETCH(QString, use);
        QFETCH(QString, named);
        QFETCH(bool, replaced);
        // A fresh scratch database for each row, installed by init.
        const TScratchDatabase target(QStringLiteral("u"));
        TAdminResult r = RunAdmin(QStringList{QStringLiteral("init")} + target.adminTarget());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        TDatabase used;
        QVERIFY(used.TryConnect(target.connectionString()));
        if (!use.isEmpty())
            used.Execute(use);
        const QString company = QStringLiteral("select CompanyName from Company where Id=1");
        const QString typedCompany = used.Scalar(company).toString();
        // The test's connection is closed while the tool runs against the database.
        used.SetConnected(false);

        const QStringList demo =
            QStringList{QStringLiteral("demo")} + target.adminTarget() + DemoArgs;
        r = RunAdmin(demo, 300000);
        QVERIFY(used.TryConnect(target.connectionString()));
        if (use.isEmpty()) {
            // A database just installed takes the demo data as it is.
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QVERIFY(count(used, QStringLiteral("select count(*) from equipments")) > 0);
            return;
        }
        // Refused with 1, the message must name what was changed and mention --force.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(named) && r.err.contains(QStringLiteral("--force")),
                 qPrintable(r.err));
        // The refusal changed nothing: no equipment was added, and the company row is as it was
        // before the demo ran.
        QCOMPARE(count(used, QStringLiteral("select count(*) from equipments")), qint64(0));
        QCOMPARE(used.Scalar(company).toString(), typedCompany);
        used.SetConnected(false);

        // Forced, it says what it replaces (or keeps) before it fills the database.
        r = RunAdmin(demo + QStringList{QStringLiteral("--force")}, 300000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // section(named, 0, 0) is the text before the first mention of the named item, so the
        // replace or keep phrase must come before it.
        const QString said = r.err.section(named, 0, 0);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY2(said.contains(replaced ? QStringLiteral("将被演示数据替换")
                                        : QStringLiteral("已有的行保留")),
                 qPrintable(r.err));
        QVERIFY(used.TryConnect(target.connectionString()));
        QVERIFY(count(used, QStringLiteral("select count(*) from equipments")) > 0);
        // Forced, the company row holds the demo's company name.
        QCOMPARE(used.Scalar(company).toString(), QStringLiteral("示范机械制造有限公司"));
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
