// The spare-part master and the stock engine: stock recomputed from the audited bills with known
// answers, what is on order and what is fitted, two workstations recomputing the same parts, the
// parts list's criteria, deletions refused while a part is in use, the categories and documents.

#include "Parts.h"
#include "Prompts.h"
#include "Stock.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QTemporaryDir>
#include <QtTest>
#include <thread>

PD_DB_TEST

namespace {
using S = QString;

// A bill line the stock engine reads: which kind of bill, its direction, whether it is audited.
struct TLine
{
    // Only 'i' is tested for, so 'i' writes a partin bill with a partindl line and any other
    // letter writes a partout bill with a partoutdl line.
    char kind; // 'i' inbound, 'o' outbound
    // Stored as the bill's Inout. The rows below expect 1 to keep the usual sign and -1 to reverse
    // it: an outbound bill with -1 raises stock.
    int inout; // the bill's direction
    // True stamps the bill's CheckTime and false leaves it null. The stock rows expect a bill with
    // a null CheckTime to count for nothing.
    bool audited;
    // Written to the line's Qty and Fund columns. The stock price the rows expect is the summed
    // fund over the summed quantity.
    double qty;
    double fund;
};
using TLines = QList<TLine>;
} // namespace
// Lets QTest::addColumn<TLines> and QFETCH carry a whole list of bill lines in one data row.
Q_DECLARE_METATYPE(TLines)

class TestParts : public QObject
{
    Q_OBJECT
private:
    // Created in init and destroyed in cleanup, so every test function starts from empty tables.
    std::unique_ptr<TTestDatabase> m_db;
    // Gives bill ids for partin and partout alike. Each id is also used as the line's dlId, so a
    // line and its bill share one number.
    int m_nextBill = 1;
    TDatabase &db() { return TDatabase::Instance(); }

    // With no category, cataId is a null QVariant and CataId is stored as null. lifeMonth defaults
    // to 1, so the calculated columns have a life unless a test passes 0.
    void part(int id, const QString &code, const QVariant &cataId = {}, double minQty = 0,
              double lifeMonth = 1)
    {
        db().ExecSQL(S("insert into parts (Id, Code, Name, Unitx, CataId, MinQty, LifeMonth) "
                       "values (:Id, :Code, :Name, '个', :CataId, :MinQty, :LifeMonth)"),
                     {DBParam(S("Id"), id), DBParam(S("Code"), code),
                      DBParam(S("Name"), S("备件") + code), DBParam(S("CataId"), cataId),
                      DBParam(S("MinQty"), minQty), DBParam(S("LifeMonth"), lifeMonth)});
    }
    // One bill with one line of the part; its id.
    int bill(int partId, const TLine &l, const QVariant &appdlId = {})
    {
        const int id = m_nextBill++;
        const bool in = l.kind == 'i';
        // An invalid QVariant of QDateTime type, so an unaudited bill is stored with a null
        // CheckTime.
        const QVariant checked = l.audited ? QVariant(QDateTime(QDate(2026, 12, 1), QTime(9, 0)))
                                           : QVariant(QMetaType(QMetaType::QDateTime));
        // The table name cannot be a bound parameter, so it is substituted into the statement
        // text.
        db().ExecSQL(S("insert into %1 (Id, Code, Inout, CheckTime) values (:Id, :Code, :Inout, "
                       ":CheckTime)")
                         .arg(in ? S("partin") : S("partout")),
                     {DBParam(S("Id"), id), DBParam(S("Code"), S("B%1").arg(id)),
                      DBParam(S("Inout"), l.inout), DBParam(S("CheckTime"), checked)});
        // Only inbound lines carry AppdlId, which ties a receipt to an application line. :Id fills
        // both the line id and its bill id.
        db().ExecSQL(in ? S("insert into partindl (dlId, InId, PartId, Qty, Fund, AppdlId) values "
                            "(:Id, :Id, :PartId, :Qty, :Fund, :AppdlId)")
                        : S("insert into partoutdl (dlId, OutId, PartId, Qty, Fund) values "
                            "(:Id, :Id, :PartId, :Qty, :Fund)"),
                     {DBParam(S("Id"), id), DBParam(S("PartId"), partId), DBParam(S("Qty"), l.qty),
                      DBParam(S("Fund"), l.fund), DBParam(S("AppdlId"), appdlId)});
        return id;
    }
    // Writes an application header and one application line that share the id dlId. Only an
    // audited application gets a CheckTime.
    void application(int dlId, int partId, double qty, bool audited)
    {
        db().ExecSQL(
            S("insert into partapp (Id, Code, CheckTime) values (:Id, :Code, :CheckTime)"),
            {DBParam(S("Id"), dlId), DBParam(S("Code"), S("A%1").arg(dlId)),
             DBParam(S("CheckTime"), audited ? QVariant(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))
                                             : QVariant(QMetaType(QMetaType::QDateTime)))});
        db().ExecSQL(
            S("insert into partappdl (dlId, AppId, PartId, Qty) values (:Id, :Id, "
              ":PartId, :Qty)"),
            {DBParam(S("Id"), dlId), DBParam(S("PartId"), partId), DBParam(S("Qty"), qty)});
    }
    // Yields a null QVariant when the part has no partstock row. The tests use that to tell a
    // missing row from a row that holds zero.
    QVariant stock(int partId, const QString &column)
    {
        return db().Scalar(S("select %1 from partstock where PartId=:Id").arg(column),
                           {DBParam(S("Id"), partId)});
    }
    // Collects the five stock figures in a fixed order, so whole rows can be compared before and
    // after a change.
    QList<QVariant> stockRow(int partId)
    {
        QList<QVariant> row;
        for (const char *c : {"StockQty", "StockFund", "StockPrice", "BuyingQty", "FixedQty"})
            row << stock(partId, QLatin1String(c));
        return row;
    }
    // Reads from the data set's current position up to Eof without rewinding, so call it straight
    // after Query.
    QList<int> ids(TPartSet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(S("Id"))->AsInteger();
        return out;
    }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void decimalRounding_data();
    void decimalRounding();
    void stockFromAuditedBills_data();
    void stockFromAuditedBills();
    void auditThenWithdrawalRestoresEveryValue();
    void onOrderAndFittedQuantitiesInsertTheMissingRow();
    void twoWorkstationsRecomputingTheSamePartsLoseNothing();
    void listCriteria_data();
    void listCriteria();
    void calculatedColumnsNeedALife();
    void savedUnderTheRightsWithoutTouchingStock();
    void deletionRefusedWhileThePartIsInUse_data();
    void deletionRefusedWhileThePartIsInUse();
    void removedCategoryLeavesItsPartsUnclassified();
    void documentsStoredAndWrittenBack();
};

void TestParts::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // One fixture object serves every test function, so the counter restarts with each fresh
    // database and ids begin at 1 again.
    m_nextBill = 1;
}

void TestParts::decimalRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("expected");
    // In binary, 0.1+0.2-0.3 is about 5.55e-17, far below half of 0.0001, so it rounds to 0.
    QTest::newRow("binary noise of 0.1+0.2-0.3 is zero") << (0.1 + 0.2 - 0.3) << 4 << 0.0;
    // The double nearest 2.675 lies slightly below it, yet 2.68 is expected: Round must treat the
    // value as written and not as stored. 1.005 works the same way.
    QTest::newRow("2.675 reads as written: half away from zero") << 2.675 << 2 << 2.68;
    QTest::newRow("negative half goes away from zero") << -2.675 << 2 << -2.68;
    QTest::newRow("1.005 to cents") << 1.005 << 2 << 1.01;
    QTest::newRow("below half goes down") << 0.00004999 << 4 << 0.0;
    QTest::newRow("price to 8 places") << (10.0 / 3.0) << 8 << 3.33333333;
    // 123456789.125 is exact in binary, so this row checks that a true half goes up, to .13, even
    // at this magnitude.
    QTest::newRow("large amount keeps its cents") << 123456789.125 << 2 << 123456789.13;
    QTest::newRow("nothing below the places") << 42.5 << 4 << 42.5;
}

void TestParts::decimalRounding()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(double, expected);
    QCOMPARE(TStock::Round(value, places), expected);
}

void TestParts::stockFromAuditedBills_data()
{
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("fund");
    QTest::addColumn<double>("price");
    QTest::newRow("inbound adds") << TLines{{'i', 1, true, 10, 100}} << 10.0 << 100.0 << 10.0;
    QTest::newRow("unaudited bills count nothing")
        << TLines{{'i', 1, true, 10, 100}, {'i', 1, false, 5, 50}, {'o', 1, false, 3, 30}} << 10.0
        << 100.0 << 10.0;
    // Worked example: 10 in and 4 out leave quantity 6 and fund 100-40=60, so the price is
    // 60/6=10.
    QTest::newRow("outbound subtracts")
        << TLines{{'i', 1, true, 10, 100}, {'o', 1, true, 4, 40}} << 6.0 << 60.0 << 10.0;
    // An outbound bill with direction -1 adds back: quantity 10+2=12, fund 100+20=120, price still
    // 10.
    QTest::newRow("outbound with direction -1 raises stock")
        << TLines{{'i', 1, true, 10, 100}, {'o', -1, true, 2, 20}} << 12.0 << 120.0 << 10.0;
    QTest::newRow("inbound with direction -1 lowers stock")
        << TLines{{'i', 1, true, 10, 100}, {'i', -1, true, 3, 30}} << 7.0 << 70.0 << 10.0;
    // Quantity 10-10=0 forces the price to 0, while the fund keeps 100-99.99=0.01 instead of being
    // cleared.
    QTest::newRow("no stock: price 0, the residue stays in the amount")
        << TLines{{'i', 1, true, 10, 100}, {'o', 1, true, 10, 99.99}} << 0.0 << 0.01 << 0.0;
    // Fund 1+2-3 is 0 and the quantity's binary residue rounds away, so every figure reads exactly
    // 0.
    QTest::newRow("0.1 + 0.2 - 0.3 is no stock at all")
        << TLines{{'i', 1, true, 0.1, 1}, {'i', 1, true, 0.2, 2}, {'o', 1, true, 0.3, 3}} << 0.0
        << 0.0 << 0.0;
    QTest::newRow("price rounded to 8 places")
        << TLines{{'i', 1, true, 3, 10}} << 3.0 << 10.0 << 3.33333333;
    // Quantity -2 and fund -20 give -20/-2=10, so a negative stock still has a positive price.
    QTest::newRow("negative stock keeps a positive price")
        << TLines{{'o', 1, true, 2, 20}} << -2.0 << -20.0 << 10.0;
    QTest::newRow("no bills: a zero row") << TLines{} << 0.0 << 0.0 << 0.0;
}

void TestParts::stockFromAuditedBills()
{
    QFETCH(TLines, lines);
    QFETCH(double, qty);
    QFETCH(double, fund);
    QFETCH(double, price);
    part(1, S("P1"));
    part(2, S("P2"));
    for (const TLine &l : lines)
        bill(1, l);
    // A bill of another part, to show the recompute sums only the lines of the parts asked for.
    bill(2, {'i', 1, true, 7, 7}); // another part's bill is not counted
    // Only part 1 is recomputed, so part 2 gets no partstock row.
    TStock::RecalcStock(db(), {1});
    QCOMPARE(stock(1, S("StockQty")).toDouble(), qty);
    QCOMPARE(stock(1, S("StockFund")).toDouble(), fund);
    QCOMPARE(stock(1, S("StockPrice")).toDouble(), price);
    QVERIFY(stock(2, S("StockQty")).isNull()); // not asked for
}

void TestParts::auditThenWithdrawalRestoresEveryValue()
{
    part(1, S("P1"));
    bill(1, {'i', 1, true, 12.5, 187.33});
    bill(1, {'o', 1, true, 0.3, 4.5});
    TStock::RecalcStock(db(), {1});
    TStock::RecalcFixedQty(db(), {1});
    // Snapshot after the fitted quantity is also computed, so all five figures take part in the
    // comparison.
    const QList<QVariant> before = stockRow(1);

    // Both bills start unaudited and leave stock as it was. Each is then audited and withdrawn in
    // turn, one at a time.
    const int in = bill(1, {'i', 1, false, 0.7, 9.99});
    const int out = bill(1, {'o', -1, false, 1.1, 3.01});
    // Worked example: the snapshot holds 12.5-0.3=12.2 and fund 182.83. Auditing the inbound bill
    // gives 12.9 and 192.82. Auditing the outbound bill, with direction -1, gives 13.3 and 185.84.
    // Each withdrawal must bring back the snapshot exactly.
    for (const auto &[table, id] : {std::pair{S("partin"), in}, std::pair{S("partout"), out}}) {
        const auto audit = [&](bool take) {
            // Auditing writes the database's own now function and withdrawing writes a literal
            // null. Stock is recomputed right after each change.
            db().ExecSQL(S("update %1 set CheckTime=%2 where Id=:Id")
                             .arg(table, take ? db().NowFunction() : S("null")),
                         {DBParam(S("Id"), id)});
            TStock::RecalcStock(db(), {1});
        };
        audit(true);
        QVERIFY(stockRow(1) != before);
        audit(false);
        // Exact equality after withdrawal shows the recompute starts over from the audited bills
        // and keeps no drift from earlier runs.
        QCOMPARE(stockRow(1), before);
    }
}

void TestParts::onOrderAndFittedQuantitiesInsertTheMissingRow()
{
    part(1, S("P1"));
    part(2, S("P2"));
    application(1, 1, 10, true);
    application(2, 1, 5, false);        // not audited: not on order
    bill(1, {'i', 1, true, 4, 40}, 1);  // received against the application
    bill(1, {'i', 1, false, 1, 10}, 1); // not audited yet
    bill(1, {'i', 1, true, 100, 1000}); // bought without an application
    QVERIFY(stock(1, S("PartId")).isNull());
    TStock::RecalcBuyingQty(db(), {1, 2});
    // Worked example: only the audited application counts, 10, less only the audited receipt
    // against it, 4, which gives 6. The unaudited receipt of 1 and the 100 bought without an
    // application count for nothing.
    QCOMPARE(stock(1, S("BuyingQty")).toDouble(), 6.0);
    QCOMPARE(stock(2, S("BuyingQty")).toDouble(), 0.0); // nothing applied for: both sums read 0
    QVERIFY(stock(1, S("StockQty")).isNull());          // other figures are left alone

    // Part 1 is fitted on two assets, 2 and 3.5, which sum to 5.5. Part 2 is fitted once, with 1.
    db().ExecSQL(S("insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 1, 1, 2), "
                   "(2, 2, 1, 3.5), (3, 2, 2, 1)"));
    TStock::RecalcFixedQty(db(), {1, 2});
    QCOMPARE(stock(1, S("FixedQty")).toDouble(), 5.5);
    QCOMPARE(stock(2, S("FixedQty")).toDouble(), 1.0);
    // Recomputing fitted quantities leaves the on-order figure in the same row untouched.
    QCOMPARE(stock(1, S("BuyingQty")).toDouble(), 6.0);
    db().ExecSQL(S("delete from equiparts where PartId=1"));
    TStock::RecalcFixedQty(db(), {1});
    // Once the part is fitted nowhere, the figure is rewritten to 0 and not left at its old value.
    QCOMPARE(stock(1, S("FixedQty")).toDouble(), 0.0);
}

void TestParts::twoWorkstationsRecomputingTheSamePartsLoseNothing()
{
    if (!TestDb::IsPostgres())
        QSKIP("an SQLite file has one writer at a time");
    part(1, S("P1"));
    part(2, S("P2"));
    // Expected end: part 1 has 10 audited, plus 5 from this side, less 2 from the other, which is
    // 13. Part 2 gets only the other side's 3.
    bill(1, {'i', 1, true, 10, 100});
    const int mine = bill(1, {'i', 1, false, 5, 50});
    const int theirs = bill(2, {'i', 1, false, 3, 30});
    const int theirs1 = bill(1, {'o', 1, false, 2, 20});

    // This workstation audits its bill and recomputes, holding its transaction open; the other
    // audits two bills of the same parts and recomputes them in the opposite order meanwhile.
    TTransaction tr;
    db().ExecSQL(S("update partin set CheckTime=%1 where Id=:Id").arg(db().NowFunction()),
                 {DBParam(S("Id"), mine)});
    // Runs inside the open transaction. The existing comment below relies on this holding the
    // locks on both parts until the commit.
    TStock::RecalcStock(db(), {1, 2});
    QString otherError;
    // The other workstation is a thread with its own connection. Its errors go into otherError,
    // which is read only after join.
    std::thread other([&] {
        TDatabase them;
        // A failed connection writes its reason into otherError, so the QVERIFY2 after join
        // reports it.
        if (!them.TryConnect(m_db->connectionString(), &otherError))
            return;
        try {
            TTransaction theirTr(them);
            them.ExecSQL(S("update partin set CheckTime=%1 where Id=:Id").arg(them.NowFunction()),
                         {DBParam(S("Id"), theirs)});
            them.ExecSQL(S("update partout set CheckTime=%1 where Id=:Id").arg(them.NowFunction()),
                         {DBParam(S("Id"), theirs1)});
            // The reverse order, 2 then 1, puts the two recomputes in the classic setting for a
            // deadlock.
            TStock::RecalcStock(them, {2, 1});
            theirTr.commit();
        } catch (const EError &e) {
            otherError = e.Message();
        }
    });
    // The other waits on the parts this one locked.
    TDatabase watcher;
    QVERIFY(watcher.TryConnect(m_db->connectionString()));
    // Polls for up to 10 seconds until exactly one session of this database waits on a lock. That
    // shows the other thread is blocked before this side commits.
    QTRY_VERIFY_WITH_TIMEOUT(
        watcher.Scalar(S("select count(*) from pg_stat_activity where datname=current_database() "
                         "and wait_event_type='Lock'"))
                .toInt() == 1,
        10000);
    // Committing frees the locks. The other side then recomputes with this side's audit already
    // visible, which is how part 1 reaches 13.
    tr.commit();
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(stock(1, S("StockQty")).toDouble(), 13.0);
    QCOMPARE(stock(2, S("StockQty")).toDouble(), 3.0);
    // A fresh recompute on one connection must give the same rows, so the concurrent run lost no
    // bill.
    const QList<QVariant> concurrent = stockRow(1) + stockRow(2);
    TStock::RecalcStock(db(), {1, 2});
    QCOMPARE(stockRow(1) + stockRow(2), concurrent);
}

void TestParts::listCriteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("expected");
    // Fixture for every row: parts 1 and 2 are in categories, 3 and 4 are not, and each has MinQty
    // 5. Stock is 2 with 1 on order, 4 with 2 on order, and 9. Part 4 has no stock row.
    QTest::newRow("nothing set") << S() << QVariant() << QList<int>{1, 2, 3, 4};
    QTest::newRow("已分类") << S("IsCata") << QVariant(true) << QList<int>{1, 2};
    QTest::newRow("未分类") << S("IsCata") << QVariant(false) << QList<int>{3, 4};
    // "1." is a prefix of the sub-category's code "1.2.", so the parent's criterion also finds
    // part 2.
    QTest::newRow("a category and its sub-categories")
        << S("CataCode") << QVariant(S("1.")) << QList<int>{1, 2};
    QTest::newRow("a sub-category alone") << S("CataCode") << QVariant(S("1.2.")) << QList<int>{2};
    // "%" must match itself, so only the code B-50% qualifies.
    QTest::newRow("keyword over code, name, model and the rest")
        << S("Keyword") << QVariant(S("50%")) << QList<int>{3};
    // "_" must not stand for any single character, so only X_1 matches.
    QTest::newRow("keyword wildcards are plain text")
        << S("Keyword") << QVariant(S("_")) << QList<int>{4};
    QTest::newRow("unit equals") << S("Unitx") << QVariant(S("套")) << QList<int>{4};
    // Lower-case "b-" finds B-1, B-2 and B-50%, so this match ignores case.
    QTest::newRow("code contains") << S("Code") << QVariant(S("b-")) << QList<int>{1, 2, 3};
    // Part 4 has no stock row: it never counts as short of stock.
    QTest::newRow("低于下限") << S("StockFlag") << QVariant(1) << QList<int>{1, 2};
    // Worked example: with stock on order added, 2+1=3 is still below 5 but 4+2=6 is not, so only
    // part 1 remains.
    QTest::newRow("低于下限(含在途)") << S("StockFlag") << QVariant(2) << QList<int>{1};
    // Any quantity on order above 0: parts 1 and 2.
    QTest::newRow("所有在途申购") << S("StockFlag") << QVariant(3) << QList<int>{1, 2};
    QTest::newRow("不限") << S("StockFlag") << QVariant(0) << QList<int>{1, 2, 3, 4};
}

void TestParts::listCriteria()
{
    QFETCH(QString, criterion);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, expected);
    db().ExecSQL(S("insert into partscata (Id, Code, Name, SlfId, PrtId) values (10, '1.', "
                   "'轴承', 1, 0), (11, '1.2.', '滚珠轴承', 2, 1)"));
    part(1, S("B-1"), 10, 5);
    part(2, S("B-2"), 11, 5);
    part(3, S("B-50%"), {}, 5);
    part(4, S("X_1"), {}, 5);
    db().ExecSQL(S("update parts set Unitx='套' where Id=4"));
    db().ExecSQL(S("insert into partstock (PartId, StockQty, BuyingQty) values (1, 2, 1), "
                   "(2, 4, 2), (3, 9, 0)"));
    TPartWhere where;
    // The "nothing set" row leaves the criteria untouched.
    if (!criterion.isEmpty())
        where.FieldByName(criterion)->SetValue(value);
    TPartSet set;
    // Query returns the number of rows it fetched.
    QCOMPARE(set.Query(where), expected.size());
    QCOMPARE(ids(set), expected);
}

void TestParts::calculatedColumnsNeedALife()
{
    part(1, S("P1"), {}, 0, 4);
    part(2, S("P2"), {}, 0, 0);
    part(3, S("P3"), {}, 0, 2); // no stock row
    // Part 1: FixedQty 6 over LifeMonth 4 gives UsedMonth 1.5, and 1.5 at a price of 2.5 gives
    // TheoryCost 3.75.
    db().ExecSQL(S("insert into partstock (PartId, FixedQty, StockPrice) values (1, 6, 2.5), "
                   "(2, 6, 2.5)"));
    // The expected MinQtyR of -1 is the F1 value set here.
    db().ExecSQL(S("update parts set F1=-1 where Id=1"));
    TPartSet set;
    QCOMPARE(set.QueryAll(), 3);
    TDataSet *ds = set.DataSet();
    QCOMPARE(ds->FieldByName(S("UsedMonth"))->AsFloat(), 1.5);
    QCOMPARE(ds->FieldByName(S("TheoryCost"))->AsFloat(), 3.75);
    QCOMPARE(ds->FieldByName(S("MinQtyR"))->AsFloat(), -1.0);
    QCOMPARE(ds->FieldByName(S("UsedMonth"))->DisplayLabel(), S("每月用量"));
    QVERIFY(!ds->FieldByName(S("CataId"))->Visible());
    // Part 2 has LifeMonth 0, so both calculated columns are null instead of dividing by zero.
    ds->Next();
    QVERIFY(ds->FieldByName(S("UsedMonth"))->IsNull());
    QVERIFY(ds->FieldByName(S("TheoryCost"))->IsNull());
    // Part 3 has no stock row: the joined StockQty is null, and so is UsedMonth even though its
    // life is 2.
    ds->Next();
    QVERIFY(ds->FieldByName(S("StockQty"))->IsNull());
    QVERIFY(ds->FieldByName(S("UsedMonth"))->IsNull());
}

void TestParts::savedUnderTheRightsWithoutTouchingStock()
{
    TWorkflow wf(Parts::Workflow());
    TScriptedPromptsGuard prompts;
    {
        // The assertions show that this rights list lacks the right to create a part and that the
        // refusal prompt names Parts::NewRight.
        TOperatorGuard op(S("clerk"), S(",123,"));
        QVERIFY_THROWS_EXCEPTION(TAbort, wf.NewRecord());
        QCOMPARE(prompts->lastText(), DeniedText(Parts::NewRight));
    }
    TRecord r;
    {
        // This rights list lets a new part be created and saved but refuses the later edit, whose
        // prompt names Parts::EditRight.
        TOperatorGuard op(S("clerk"), S(",122,"));
        r = wf.NewRecord();
        r.SetValue(S("Code"), S("BJ-001"));
        r.SetValue(S("Name"), S("深沟球轴承"));
        r.SetValue(S("LifeMonth"), 1);
        r.SetValue(S("MinQty"), 2.5);
        r.SetValue(S("StockQty"), 999); // shown, never written by a part save
        QVERIFY(wf.Save(r));
        QCOMPARE(r.Id(), 1);
        // The save writes the part only, so no partstock row appears.
        QVERIFY(stock(1, S("StockQty")).isNull());
        r.SetValue(S("Name"), S("改名"));
        QVERIFY_THROWS_EXCEPTION(TAbort, wf.Save(r));
        QCOMPARE(prompts->lastText(), DeniedText(Parts::EditRight));
    }
    // Once the record has an id, the same Save updates it. This rights list allows that.
    TOperatorGuard op(S("clerk"), S(",123,"));
    QVERIFY(wf.Save(r));
    const TRecord back = TPartSet::LoadOne(1);
    QCOMPARE(back.AsString(S("Name")), S("改名"));
    QCOMPARE(back.AsFloat(S("MinQty")), 2.5);
    // Loading an id that does not exist yields a record whose Id is 0.
    QCOMPARE(TPartSet::LoadOne(2).Id(), 0);
}

void TestParts::deletionRefusedWhileThePartIsInUse_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");
    // Each refusal counts the using rows per table, for example 2 equipment rows and 1 repair row.
    QTest::newRow("an inbound line") << S("insert into partindl (dlId, InId, PartId, Qty) values "
                                          "(1, 1, 1, 1)")
                                     << S("\r\n备件已被使用(入库单 1 行), 不能删除.\t");
    QTest::newRow("fitted on equipment and used by a repair")
        << S("insert into equiparts (dlId, AssetId, PartId, Qty) values (1, 1, 1, 1), (2, 2, 1, 1);"
             "insert into repairspt (RepairId, PartId, Qty) values (1, 1, 1)")
        << S("\r\n备件已被使用(设备备件 2 行, 维修单 1 行), 不能删除.\t");
    QTest::newRow("a repair of the part itself")
        << S("insert into Partrepairs (Id, PartId) values (1, 1)")
        << S("\r\n备件已被使用(备件维修 1 行), 不能删除.\t");
    // An empty use means nothing refers to the part, so the deletion goes through.
    QTest::newRow("nothing: deleted with its stock row and documents") << S() << S();
}

void TestParts::deletionRefusedWhileThePartIsInUse()
{
    QFETCH(QString, use);
    QFETCH(QString, message);
    part(1, S("P1"));
    db().ExecSQL(S("insert into partstock (PartId, StockQty) values (1, 0)"));
    db().ExecSQL(S("insert into partfiles (Id, PartId, FileName) values (1, 1, 'a.txt')"));
    // Split on ';' so one data row can run several statements.
    for (const QString &statement : use.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        db().ExecSQL(statement);
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(S("clerk"), S(",124,"));
    // Answers the confirmation prompt that a successful deletion shows.
    prompts->answer(QMessageBox::Ok);
    TWorkflow wf(Parts::Workflow());
    const TRecord r = wf.Read(1);
    // A refused deletion leaves one row in each table. A successful one also removes the part's
    // stock row and its documents.
    const int left = message.isEmpty() ? 0 : 1;
    if (message.isEmpty()) {
        QVERIFY(wf.Delete(r));
        QCOMPARE(prompts->lastText(), S("\r\n确定要删除备件记录吗?\t"));
    } else {
        try {
            wf.Delete(r);
            // Reached only if Delete returned without throwing EUserError.
            QFAIL("the deletion went through");
        } catch (const EUserError &e) {
            QCOMPARE(e.Message(), message);
        }
    }
    QCOMPARE(db().Scalar(S("select count(*) from parts")).toInt(), left);
    QCOMPARE(db().Scalar(S("select count(*) from partstock")).toInt(), left);
    QCOMPARE(db().Scalar(S("select count(*) from partfiles")).toInt(), left);
}

void TestParts::removedCategoryLeavesItsPartsUnclassified()
{
    TOperatorGuard op(S("clerk"), S(",178,"));
    TPartCataSet set;
    TTree tree;
    const auto node = [](const QString &name) {
        TRecord r(&Parts::CataTree().table);
        r.SetValue(S("Name"), name);
        return r;
    };
    const int bearings = tree.Add(TTree::Root, node(S("轴承")));
    const int balls = tree.Add(bearings, node(S("滚珠轴承")));
    const int belts = tree.Add(TTree::Root, node(S("皮带")));
    // Saving the tree gives the nodes their ids and codes, which the parts below use.
    set.SaveTree(tree);
    const int ballsId = tree.Data(balls).Id(), beltsId = tree.Data(belts).Id();
    part(1, S("P1"), ballsId);
    part(2, S("P2"), beltsId);

    // The belts move under the bearings: the codes follow, so the category's criterion still
    // finds its parts.
    QCOMPARE(tree.Move(belts, bearings), TTree::Moved);
    set.SaveTree(tree);
    TPartWhere where;
    where.FieldByName(S("CataCode"))->SetValue(tree.Data(bearings).AsString(S("Code")));
    TPartSet parts;
    QCOMPARE(parts.Query(where), 2);

    // Only the balls node is removed. Part 1 loses its CataId, while part 2 keeps the id of belts,
    // which still exists.
    tree.Remove(balls);
    set.SaveTree(tree);
    QVERIFY(db().Scalar(S("select CataId from parts where Id=1")).isNull());
    QCOMPARE(db().Scalar(S("select CataId from parts where Id=2")).toInt(), beltsId);
}

void TestParts::documentsStoredAndWrittenBack()
{
    TOperatorGuard op(S("keeper"), S(""));
    part(1, S("P1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(S("图纸.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Thirteen bytes with a NUL inside, so storing and reading back must keep every byte and not
    // stop at the NUL.
    const QByteArray bytes("drawing\0bytes", 13);
    f.write(bytes);
    f.close();
    const int id = TPartfileSet::Add(1, path);
    QCOMPARE(id, 1);
    // Adding the same path again is accepted and yields the next id.
    QCOMPARE(TPartfileSet::Add(1, path), 2);
    const QList<TPartfileCord> files = TPartfileSet::List(1);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.first().FileName, path);
    // The document records the current operator's name and the time it was added.
    QCOMPARE(files.first().Billman, S("keeper"));
    QVERIFY(files.first().AddTime.isValid());
    QCOMPARE(TPartfileSet::Load(id), bytes);
    const QString copy = dir.filePath(S("copy.bin"));
    // Writes the stored bytes to a new file, which is compared byte for byte below.
    TPartfileSet::SaveToFile(id, copy);
    QFile back(copy);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
    QVERIFY(TPartfileSet::Delete(id));
    // A second delete of the same id returns false.
    QVERIFY(!TPartfileSet::Delete(id));
    QCOMPARE(TPartfileSet::List(1).size(), 1);
    // A path with no file behind it is refused with EUserError.
    QVERIFY_THROWS_EXCEPTION(EUserError, TPartfileSet::Add(1, dir.filePath(S("missing"))));
}

QTEST_MAIN(TestParts)
#include "tst_parts.moc"
