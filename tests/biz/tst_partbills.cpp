// The store's bills: saved with their lines in one transaction under a new number, audited and
// withdrawn with the stock and the quantity on order recomputed exactly, refused when another
// workstation changed them, applications and use bills kept while inbound and outbound lines
// point at them, the line lists' progress, and many workstations auditing at once.

#include "PartBills.h"
#include "Prompts.h"
#include "Stock.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

// Tests the store's part bills against a fresh test database for each test, seeded with parts 1 to
// 3 and an operator holding the rights in AllRights. Helpers build unsaved line records from
// compact specs, save bills through TPartBill and flip their audit, and read each part's partstock
// row so that audits and withdrawals can be compared exactly. Data-driven tests carry their rows
// as TLineSpec values. The race and concurrency tests open extra TDatabase connections on their
// own threads and run only on PostgreSQL. Every prompt goes through TScriptedPromptsGuard, which
// records the texts and replays queued answers.
PD_DB_TEST

namespace {
using S = QString;
using PartBills::TKind;

// One line of a bill to save: the part, quantity, price, and the application line it fulfils.
struct TLineSpec
{
    // Part id; the helper part() inserts the part with code P<id>, so part 2 is listed as "P2".
    int part;
    double qty;
    // Written to the line only when the kind is priced, so other kinds ignore it.
    double price = 0;
    // Zero means no link: line() sets AppdlId only when this is positive.
    int appdl = 0;
};
using TLineSpecs = QList<TLineSpec>;

// Comma-framed list handed to SetTestOperator before every test.
const QString AllRights = S(",154,172,125,166,175,176,169,170,");
} // namespace
// Registered so that QTest::addColumn and QFETCH can carry a single spec and a list of specs.
Q_DECLARE_METATYPE(TLineSpec)
Q_DECLARE_METATYPE(TLineSpecs)

class TestPartBills : public QObject
{
    Q_OBJECT
private:
    // Owns the database for one test; init creates it and cleanup resets it, after the operator is
    // cleared.
    std::unique_ptr<TTestDatabase> m_db;
    // The program's shared connection, used by every helper unless another connection is passed
    // in.
    TDatabase &db() { return TDatabase::Instance(); }

    void part(int id)
    {
        // A part with id 2 gets code P2 and name 备件2, which is why the shortage test expects the
        // text "P2 备件2".
        db().ExecSQL(S("insert into parts (Id, Code, Name) values (:Id, :Code, :Name)"),
                     {DBParam(S("Id"), id), DBParam(S("Code"), S("P%1").arg(id)),
                      DBParam(S("Name"), S("备件%1").arg(id))});
    }
    TRecord line(TKind kind, const TLineSpec &given)
    {
        // The record is built on the kind's line table and is not saved here; it gets an id only
        // after the bill is saved.
        TRecord l(&PartBills::Kind(kind).lines);
        l.SetValue(S("PartId"), given.part);
        l.SetValue(S("Qty"), given.qty);
        // Price is only written for priced kinds, so a spec's price has no effect on other kinds.
        if (PartBills::Kind(kind).priced)
            l.SetValue(S("Price"), given.price);
        if (given.appdl > 0)
            l.SetValue(S("AppdlId"), given.appdl);
        return l;
    }
    // A new bill saved through the business commands; its id.
    int save(TKind kind, const TLineSpecs &specs, int inout = 1, TDatabase *on = nullptr)
    {
        // Passing a second connection saves there, so the program's own connection can be closed
        // or busy.
        TPartBill bills(kind, on ? *on : db());
        TRecord bill = bills.NewBill();
        // Inout is set only on kinds that move stock; -1 marks a return, for example an outbound
        // bill that brings parts back.
        if (PartBills::Kind(kind).movesStock)
            bill.SetValue(S("Inout"), inout);
        QList<TRecord> lines;
        for (const TLineSpec &s : specs)
            lines << line(kind, s);
        // A refused save gives 0, so callers check id > 0; a thrown EUserError is not caught and
        // reaches the test.
        if (!bills.Save(bill, &lines))
            return 0;
        // The id is set on the bill record by Save, because the record is passed by reference.
        return bill.Id();
    }
    bool toggle(TKind kind, int id, TDatabase *on = nullptr)
    {
        TPartBill bills(kind, on ? *on : db());
        TRecord bill = bills.Read(id);
        return bills.Toggle(TWorkflowStep::Audit, bill);
    }
    // The columns are StockQty, StockFund, StockPrice and BuyingQty, in that order; tests use
    // index 0 for stock on hand and index 3 for the quantity on order.
    QList<double> stockRow(int partId)
    {
        QList<double> row;
        for (const char *c : {"StockQty", "StockFund", "StockPrice", "BuyingQty"})
            row << db().Scalar(S("select %1 from partstock where PartId=:Id").arg(QLatin1String(c)),
                               {DBParam(S("Id"), partId)})
                       .toDouble();
        return row;
    }
    // Takes the first column of the first row as an int; a sum over no rows is wrapped in coalesce
    // by its callers.
    int count(const QString &sql) { return db().Scalar(sql).toInt(); }

private Q_SLOTS:
    void init();
    void cleanup();
    void auditAndWithdrawalRestoreStockAndOnOrder_data();
    void auditAndWithdrawalRestoreStockAndOnOrder();
    void newBillNumberedOnceAndAmountsFollowQuantityTimesPrice();
    void staleSaveOrAuditFromASecondConnectionIsRefused();
    void failingLineRollsBackTheWholeSave();
    void removingAllLinesDeletesThem();
    void duplicateLineRule_data();
    void duplicateLineRule();
    void linesPointedAtKeepTheirBill();
    void lineToAVanishedLineIsNotSaved();
    void deleteRacingAnInboundSaveLoses();
    void billsOfOneSecondGetSuffixedNumbers();
    void billTakesTheClockFromItsOwnConnection();
    void listsByDateAuditAndProgress();
    void concurrentAuditsLeaveTheStockAsRecomputed();
    void outboundShortagesAreAskedPartByPart();
};

void TestPartBills::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    SetTestOperator(AllRights);
    // Every test can count on parts 1 to 3; the concurrency test adds parts 4 to 6.
    for (int id = 1; id <= 3; ++id)
        part(id);
}

void TestPartBills::cleanup()
{
    // The operator is cleared before the database is destroyed.
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestPartBills::auditAndWithdrawalRestoreStockAndOnOrder_data()
{
    // The kind is stored as an int and cast back to TKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("inout");
    QTest::addColumn<TLineSpecs>("lines");
    QTest::addColumn<double>("stockChange"); // of part 1 while audited
    QTest::addColumn<double>("orderChange");
    // The application line 1 of part 1 asks for 10 (audited in the fixture).
    QTest::newRow("inbound") << int(PartBills::In) << 1 << TLineSpecs{{1, 5, 2.5}, {2, 1, 3}} << 5.0
                             << 0.0;
    QTest::newRow("inbound against the application")
        << int(PartBills::In) << 1 << TLineSpecs{{1, 4, 2, 1}} << 4.0 << -4.0;
    QTest::newRow("outbound") << int(PartBills::Out) << 1 << TLineSpecs{{1, 2, 1}} << -2.0 << 0.0;
    // A direction of -1 turns the outbound bill into a return, so 2 is added to the stock instead
    // of taken away.
    QTest::newRow("outbound returned, direction -1")
        << int(PartBills::Out) << -1 << TLineSpecs{{1, 2, 1}} << 2.0 << 0.0;
    // Both lines add to the stock (1.5 + 2.5 = 4), but only the linked 2.5 reduces the quantity on
    // order.
    QTest::newRow("two lines of one part")
        << int(PartBills::In) << 1 << TLineSpecs{{1, 1.5, 2}, {1, 2.5, 2, 1}} << 4.0 << -2.5;
    // 0.1 + 0.2 + 0.0003 = 0.3003; the test compares after TStock::RoundQty, so the floating
    // residue does not matter.
    QTest::newRow("residue quantities")
        << int(PartBills::In) << 1 << TLineSpecs{{1, 0.1, 1.005}, {1, 0.2, 1.005}, {1, 0.0003, 7}}
        << 0.3003 << 0.0;
    // An audited application puts its 6 of part 1 on order and moves no stock.
    QTest::newRow("application") << int(PartBills::App) << 1 << TLineSpecs{{1, 6}, {3, 1}} << 0.0
                                 << 6.0;
    QTest::newRow("use bill moves nothing") << int(PartBills::Use) << 1 << TLineSpecs{{1, 6}} << 0.0
                                            << 0.0;
}

void TestPartBills::auditAndWithdrawalRestoreStockAndOnOrder()
{
    QFETCH(int, kind);
    QFETCH(int, inout);
    QFETCH(TLineSpecs, lines);
    QFETCH(double, stockChange);
    QFETCH(double, orderChange);
    TScriptedPromptsGuard prompts;
    // Stock on hand, an application on order and a receipt against it, all audited.
    const int app = save(PartBills::App, {{1, 10}});
    QVERIFY(toggle(PartBills::App, app));
    const int in = save(PartBills::In, {{1, 12.5, 3.33}, {2, 7, 1.1}, {1, 1, 2, 1}});
    QVERIFY(toggle(PartBills::In, in));
    const int out = save(PartBills::Out, {{1, 0.3, 5}});
    QVERIFY(toggle(PartBills::Out, out));
    const QList<double> before1 = stockRow(1), before2 = stockRow(2), before3 = stockRow(3);
    QCOMPARE(before1[0], 13.2);
    QCOMPARE(before1[3], 9.0);

    const int id = save(TKind(kind), lines, inout);
    QVERIFY(id > 0);
    QCOMPARE(stockRow(1), before1); // saving moves nothing
    QVERIFY(toggle(TKind(kind), id));
    // Auditing stamps CheckTime on the bill header.
    QVERIFY(!db().Scalar(S("select CheckTime from %1 where Id=:Id")
                             .arg(PartBills::Kind(TKind(kind)).header.Table()),
                         {DBParam(S("Id"), id)})
                 .isNull());
    // Both sides pass through RoundQty, so 13.2 + 0.3003 is compared at the store's precision.
    QCOMPARE(stockRow(1)[0], TStock::RoundQty(before1[0] + stockChange));
    QCOMPARE(stockRow(1)[3], TStock::RoundQty(before1[3] + orderChange));
    // The second toggle withdraws the audit. All four columns of all three parts must come back
    // exactly, fund and price included.
    QVERIFY(toggle(TKind(kind), id));
    QCOMPARE(stockRow(1), before1);
    QCOMPARE(stockRow(2), before2);
    QCOMPARE(stockRow(3), before3);
    // Nothing was prompted, not even for the outbound rows, because 2 of 13.2 is on hand.
    QVERIFY(prompts->shown.isEmpty());
}

void TestPartBills::newBillNumberedOnceAndAmountsFollowQuantityTimesPrice()
{
    TScriptedPromptsGuard prompts;
    TPartIn bills;
    TRecord bill = bills.NewBill();
    // A new bill defaults to direction 1, the operator's name, and an in-date equal to the date of
    // its bill time.
    QCOMPARE(bill.AsInteger(S("Inout")), 1);
    QCOMPARE(bill.AsString(S("Billman")), S("clerk"));
    QCOMPARE(bill.AsDate(S("Indate")), bill.AsDateTime(S("BillTime")).date());
    TRecord l = line(PartBills::In, {1, 1, 1.005});
    l.SetValue(S("Fund"), 99); // an amount that is not quantity times price cannot be kept
    QList<TRecord> lines{l, line(PartBills::In, {2, 3, 0.335})};
    QVERIFY(bills.Save(bill, &lines));
    const QString code = bill.AsString(S("Code"));
    // The number is the prefix followed by 14 digits, the yyyyMMddHHmmss form also used in the
    // suffix test.
    QVERIFY2(QRegularExpression(S("^BJNK\\d{14}$")).match(code).hasMatch(), qPrintable(code));
    QCOMPARE(db().Scalar(S("select Code from partin")).toString(), code);
    // Amounts are quantity times price rounded to two places: 1 × 1.005 and 3 × 0.335 (1.005) both
    // store 1.01, and the forced 99 is replaced.
    QCOMPARE(db().Scalar(S("select Fund from partindl where PartId=1")).toDouble(), 1.01);
    QCOMPARE(db().Scalar(S("select Fund from partindl where PartId=2")).toDouble(), 1.01);
    // Lines get their ids in list order.
    QVERIFY(lines[1].Id() > lines[0].Id());

    // Saved again: the same number, the same lines.
    bill = bills.Read(bill.Id());
    QList<TRecord> again = bills.LoadBill(bill.Id()).lines;
    QCOMPARE(again.size(), 2);
    QCOMPARE(again[0].AsString(S("PartCode")), S("P1"));
    again[0].SetValue(S("Qty"), 2);
    // Saving again updates the bill in place: the number stays and the fund follows the new
    // quantity, 2 × 1.005 = 2.01.
    QVERIFY(bills.Save(bill, &again));
    QCOMPARE(db().Scalar(S("select Code from partin")).toString(), code);
    QCOMPARE(db().Scalar(S("select Fund from partindl where PartId=1")).toDouble(), 2.01);
    // The resave updated the existing lines instead of adding new ones.
    QCOMPARE(count(S("select count(*) from partindl")), 2);
    // Each kind's workflow numbers its bills with that kind's prefix.
    for (int k = 0; k < PartBills::KindCount; ++k)
        QCOMPARE(PartBills::Kind(TKind(k)).workflow.codePrefix, PartBills::Kind(TKind(k)).prefix);
}

void TestPartBills::staleSaveOrAuditFromASecondConnectionIsRefused()
{
    TScriptedPromptsGuard prompts;
    const int id = save(PartBills::In, {{1, 2, 1}});
    TPartIn mine;
    TRecord bill = mine.Read(id);
    QList<TRecord> lines = mine.LoadBill(id).lines;

    TDatabase theirs;
    QVERIFY(theirs.TryConnect(m_db->connectionString()));
    // The second connection audits the bill, so this workstation's copies of the header and lines
    // are now stale.
    QVERIFY(toggle(PartBills::In, id, &theirs));
    QCOMPARE(stockRow(1)[0], 2.0);

    // This workstation still shows the bill unaudited.
    lines[0].SetValue(S("Qty"), 5);
    lines << line(PartBills::In, {2, 1, 1});
    // The save is refused with the prompt about changing an audited bill, and nothing from the new
    // line list reaches the database.
    QVERIFY(!mine.Save(bill, &lines));
    QVERIFY(prompts->lastText().contains(TWorkflow::AuditedChange().trimmed()));
    // The local record still shows the bill unaudited, so its audit step is refused as stale
    // instead of withdrawing the other workstation's audit.
    QVERIFY(!mine.Toggle(TWorkflowStep::Audit, bill));
    QVERIFY(prompts->lastText().contains(TWorkflow::StaleStep(TWorkflowStep::Audit).trimmed()));
    QVERIFY(!mine.Delete(bill));
    QCOMPARE(db().Scalar(S("select Qty from partindl")).toDouble(), 2.0);
    QCOMPARE(count(S("select count(*) from partindl")), 1);
    QCOMPARE(count(S("select count(*) from partin")), 1);
    QCOMPARE(stockRow(1)[0], 2.0);
    // No transaction is left open after the refusals.
    QVERIFY(!db().InTransaction());
}

void TestPartBills::failingLineRollsBackTheWholeSave()
{
    TScriptedPromptsGuard prompts;
    const int id = save(PartBills::Out, {{1, 1, 1}});
    TPartOut bills;
    TRecord bill = bills.Read(id);
    QList<TRecord> lines = bills.LoadBill(id).lines;
    lines[0].SetValue(S("Qty"), 7);
    TRecord tooLong = line(PartBills::Out, {2, 1, 1});
    // A 251-character note makes this line fail, after the edited and added lines are already in
    // the same save.
    tooLong.SetValue(S("dlNote"), QString(251, QLatin1Char('x')));
    lines << line(PartBills::Out, {3, 1, 1}) << tooLong;
    bill.SetValue(S("Outcode"), S("changed"));
    // The failure comes out as an EUserError. The quantity change, the added line and the header
    // edit are all rolled back.
    QVERIFY_THROWS_EXCEPTION(EUserError, bills.Save(bill, &lines));
    QVERIFY(!db().InTransaction());
    QCOMPARE(db().Scalar(S("select Qty from partoutdl")).toDouble(), 1.0);
    QCOMPARE(count(S("select count(*) from partoutdl")), 1);
    QVERIFY(db().Scalar(S("select Outcode from partout")).toString() != S("changed"));

    // A new bill that fails leaves no header behind either.
    TRecord fresh = bills.NewBill();
    QList<TRecord> bad{line(PartBills::Out, {1, 1, 1}), tooLong};
    QVERIFY_THROWS_EXCEPTION(EUserError, bills.Save(fresh, &bad));
    // The failed new bill left no header, so only the first outbound bill remains.
    QCOMPARE(count(S("select count(*) from partout")), 1);
}

void TestPartBills::removingAllLinesDeletesThem()
{
    TScriptedPromptsGuard prompts;
    const int id = save(PartBills::Use, {{1, 1}, {2, 2}});
    const int other = save(PartBills::Use, {{1, 3}});
    TPartUse bills;
    TRecord bill = bills.Read(id);
    QList<TRecord> none;
    // An empty line list deletes this bill's lines and leaves the other bill's lines alone.
    QVERIFY(bills.Save(bill, &none));
    QCOMPARE(count(S("select count(*) from partusedl where UseId=%1").arg(id)), 0);
    QCOMPARE(count(S("select count(*) from partusedl where UseId=%1").arg(other)), 1);
}

void TestPartBills::duplicateLineRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TLineSpecs>("held");
    QTest::addColumn<TLineSpec>("added");
    QTest::addColumn<bool>("duplicate");
    // For applications a second line of the same part counts as a duplicate.
    QTest::newRow("application, same part") << int(PartBills::App) << TLineSpecs{{1, 1}, {2, 1}}
                                            << TLineSpec{2, 5} << true;
    QTest::newRow("application, other part") << int(PartBills::App) << TLineSpecs{{1, 1}}
                                             << TLineSpec{2, 5} << false;
    // For inbound lines the same part counts as a duplicate when neither line is linked, or when
    // both point at the same application line.
    QTest::newRow("inbound, same part, no link") << int(PartBills::In) << TLineSpecs{{1, 1}}
                                                 << TLineSpec{1, 2} << true;
    QTest::newRow("inbound, same application line")
        << int(PartBills::In) << TLineSpecs{{1, 1, 0, 4}} << TLineSpec{1, 2, 0, 4} << true;
    // A linked line and an unlinked line of the same part are both kept, as are links to two
    // different application lines.
    QTest::newRow("inbound, once linked and once not")
        << int(PartBills::In) << TLineSpecs{{1, 1, 0, 4}} << TLineSpec{1, 2} << false;
    QTest::newRow("inbound, two application lines")
        << int(PartBills::In) << TLineSpecs{{1, 1, 0, 4}} << TLineSpec{1, 2, 0, 5} << false;
}

void TestPartBills::duplicateLineRule()
{
    QFETCH(int, kind);
    QFETCH(TLineSpecs, held);
    QFETCH(TLineSpec, added);
    QFETCH(bool, duplicate);
    QList<TRecord> lines;
    for (const TLineSpec &s : held)
        lines << line(TKind(kind), s);
    // HasLine works on unsaved records only, so no database rows are needed for this check.
    QCOMPARE(PartBills::HasLine(TKind(kind), lines, line(TKind(kind), added)), duplicate);
}

void TestPartBills::linesPointedAtKeepTheirBill()
{
    TScriptedPromptsGuard prompts;
    const int app = save(PartBills::App, {{1, 10}, {2, 4}});
    TPartApp apps;
    QList<TRecord> appLines = apps.LoadBill(app).lines;
    const int in = save(PartBills::In, {{1, 3, 1, appLines[0].Id()}});
    QVERIFY(in > 0);

    // The received line stays, with its bill; the other line may go.
    TRecord bill = apps.Read(app);
    QList<TRecord> fewer{appLines[1]};
    // Dropping the line that was received against throws, and so does deleting the whole
    // application, as the counts below confirm.
    QVERIFY_THROWS_EXCEPTION(EUserError, apps.Save(bill, &fewer));
    QVERIFY_THROWS_EXCEPTION(EUserError, apps.Delete(bill));
    QCOMPARE(count(S("select count(*) from partappdl")), 2);
    QCOMPARE(count(S("select count(*) from partapp")), 1);
    QList<TRecord> kept{appLines[0]};
    // Keeping only the received line is allowed; the other line is deleted.
    QVERIFY(apps.Save(bill, &kept));
    QCOMPARE(count(S("select count(*) from partappdl")), 1);

    // Once the inbound bill is gone, so may the application.
    TPartIn ins;
    QVERIFY(ins.Delete(ins.Read(in)));
    // With the inbound line gone, nothing points at the application any more, so it can be deleted
    // with its lines.
    QVERIFY(apps.Delete(apps.Read(app)));
    QCOMPARE(count(S("select count(*) from partappdl")), 0);

    // The same for use bills and the outbound lines issued against them.
    const int use = save(PartBills::Use, {{2, 1}});
    const int usedl = db().Scalar(S("select dlId from partusedl")).toInt();
    TPartOut outs;
    TRecord out = outs.NewBill();
    TRecord issued = line(PartBills::Out, {2, 1, 1});
    // The outbound line is linked to the use bill's line through UsedlId.
    issued.SetValue(S("UsedlId"), usedl);
    QList<TRecord> outLines{issued};
    QVERIFY(outs.Save(out, &outLines));
    TPartUse uses;
    QVERIFY_THROWS_EXCEPTION(EUserError, uses.Delete(uses.Read(use)));
    QCOMPARE(count(S("select count(*) from partusedl")), 1);
    // A loaded outbound line shows the code of the use bill it was issued against.
    QCOMPARE(outs.LoadBill(out.Id()).lines[0].AsString(S("Usecode")),
             uses.Read(use).AsString(S("Code")));
}

void TestPartBills::lineToAVanishedLineIsNotSaved()
{
    TScriptedPromptsGuard prompts;
    TPartApp apps;
    const int app = save(PartBills::App, {{1, 10}, {2, 4}});
    const QList<TRecord> appLines = apps.LoadBill(app).lines;
    // An inbound bill is being made from the application while it is deleted.
    TPartIn ins;
    TRecord bill = ins.NewBill();
    QList<TRecord> lines{line(PartBills::In, {1, 3, 1, appLines[0].Id()})};
    // An Ok is queued for the prompt shown by the delete that follows.
    prompts->answer(QMessageBox::Ok);
    QVERIFY(apps.Delete(apps.Read(app)));
    // A new application's lines do not take the deleted lines' ids...
    const int next = save(PartBills::App, {{1, 5}, {3, 1}});
    // Every line of the new application has an id above the deleted lines' highest id, so the
    // stale link cannot land on a new line.
    for (const TRecord &l : apps.LoadBill(next).lines)
        QVERIFY2(l.Id() > appLines[1].Id(), qPrintable(QString::number(l.Id())));
    // ...and the line pointing at a deleted one is not saved.
    QVERIFY_THROWS_EXCEPTION(EUserError, ins.Save(bill, &lines));
    QCOMPARE(count(S("select count(*) from partin")), 0);
    QCOMPARE(count(S("select count(*) from partindl")), 0);
    QCOMPARE(count(S("select coalesce(sum(BuyingQty), 0) from partstock")), 0);

    // The same for an outbound line and its use bill's line.
    const int use = save(PartBills::Use, {{2, 1}});
    const int usedl = db().Scalar(S("select dlId from partusedl")).toInt();
    // Again an Ok is queued for the use bill's delete prompt.
    prompts->answer(QMessageBox::Ok);
    TPartUse uses;
    QVERIFY(uses.Delete(uses.Read(use)));
    TPartOut outs;
    TRecord out = outs.NewBill();
    TRecord issued = line(PartBills::Out, {2, 1, 1});
    issued.SetValue(S("UsedlId"), usedl);
    QList<TRecord> outLines{issued};
    // The outbound line linked to the deleted use line is refused the same way.
    QVERIFY_THROWS_EXCEPTION(EUserError, outs.Save(out, &outLines));
    QCOMPARE(count(S("select count(*) from partoutdl")), 0);
}

void TestPartBills::deleteRacingAnInboundSaveLoses()
{
    if (!TestDb::IsPostgres())
        QSKIP("an SQLite file has one writer at a time");
    TScriptedPromptsGuard prompts;
    const int app = save(PartBills::App, {{1, 10}});
    const int appdl = db().Scalar(S("select dlId from partappdl")).toInt();
    // The inbound bill is saved and its transaction not yet committed when another workstation
    // deletes the application.
    TTransaction saving;
    TPartIn ins;
    TRecord bill = ins.NewBill();
    QList<TRecord> lines{line(PartBills::In, {1, 3, 1, appdl})};
    QVERIFY(ins.Save(bill, &lines));
    std::atomic<bool> done = false;
    QString outcome;
    // The other workstation runs on its own thread and its own connection, and calls the
    // header-and-lines store directly, so no prompt is involved. It records the outcome as a
    // string.
    std::thread deleter([&] {
        TDatabase theirs;
        if (!theirs.TryConnect(m_db->connectionString())) {
            outcome = S("no connection");
        } else {
            try {
                THeaderLinesStore(PartBills::Kind(PartBills::App).headerLines, theirs).Delete(app);
                outcome = S("deleted");
            } catch (const EError &e) {
                outcome = e.Message();
            }
        }
        done = true;
    });
    // The delete either ran through or waits for the saving workstation.
    QTRY_VERIFY_WITH_TIMEOUT(
        done || count(S("select count(*) from pg_locks where not granted")) > 0, 10000);
    // After the commit the blocked delete sees the committed inbound line and fails with the
    // store's message.
    saving.commit();
    deleter.join();
    // The message is compared exactly, including its leading CR LF and trailing tab.
    QCOMPARE(outcome, S("\r\n申购明细已经入库, 不能删除\t"));
    QCOMPARE(count(S("select count(*) from partappdl")), 1);
    // The application line and the inbound line that points at it both survive.
    QCOMPARE(count(S("select count(*) from partindl i join partappdl a on a.dlId=i.AppdlId")), 1);
}

void TestPartBills::billsOfOneSecondGetSuffixedNumbers()
{
    TScriptedPromptsGuard prompts;
    // Another workstation's applications hold the numbers of the seconds around now.
    const QDateTime now = db().ServerNow();
    // Eleven applications, ids 98 to 108, take the plain numbers for the seconds from two before
    // to eight after the server's now.
    for (int s = -2; s <= 8; ++s)
        db().ExecSQL(
            S("insert into partapp (Id, Code) values (:Id, :Code)"),
            {DBParam(S("Id"), 100 + s),
             DBParam(S("Code"), S("BJSG") + now.addSecs(s).toString(S("yyyyMMddHHmmss")))});
    const int first = save(PartBills::App, {{1, 1}});
    const int second = save(PartBills::App, {{2, 1}});
    QVERIFY(first > 0 && second > 0);
    // Because the plain number is taken, the new bills get a suffix, -2 or -3.
    const QRegularExpression suffixed(S("^BJSG\\d{14}-[23]$"));
    for (int id : {first, second}) {
        const QString code = TPartApp().Read(id).AsString(S("Code"));
        QVERIFY2(suffixed.match(code).hasMatch(), qPrintable(code));
    }
    QCOMPARE(count(S("select count(distinct Code) from partapp")),
             count(S("select count(*) from partapp")));
    // The index backs it: a second bill with a number cannot be stored.
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError, db().ExecSQL(S("insert into partapp (Id, Code) values (999, (select Code "
                                       "from partapp where Id=:Id))"),
                                     {DBParam(S("Id"), first)}));
}

void TestPartBills::billTakesTheClockFromItsOwnConnection()
{
    TScriptedPromptsGuard prompts;
    TDatabase other;
    QVERIFY(other.TryConnect(m_db->connectionString()));
    // The program's own connection is gone; a bill saved on another one needs only that one.
    db().SetConnected(false);
    const int id = save(PartBills::App, {{1, 2}}, 1, &other);
    QVERIFY(id > 0);
    const QString code = TPartApp(other).Read(id).AsString(S("Code"));
    QVERIFY2(QRegularExpression(S("^BJSG\\d{14}$")).match(code).hasMatch(), qPrintable(code));
    // Reconnecting lets cleanup and later tests use the shared connection.
    QVERIFY(db().TryConnect(m_db->connectionString()));
}

void TestPartBills::listsByDateAuditAndProgress()
{
    TScriptedPromptsGuard prompts;
    const int app = save(PartBills::App, {{1, 10}, {2, 4}, {3, 1}});
    QVERIFY(toggle(PartBills::App, app));
    QList<TRecord> appLines = TPartApp().LoadBill(app).lines;
    // Line 1 partly received on an unaudited bill, line 2 over-received, line 3 untouched.
    save(PartBills::In, {{1, 4, 1, appLines[0].Id()}, {2, 5, 1, appLines[1].Id()}});
    const int second = save(PartBills::In, {{1, 1, 1}});
    // The second bill is back-dated so that the date filter can pick it out.
    db().ExecSQL(S("update partin set Indate=:d where Id=:Id"),
                 {DBParam(S("d"), QDate(2020, 1, 15)), DBParam(S("Id"), second)});

    TPartBillSet bills(PartBills::In);
    TPartBillWhere where(PartBills::In, false);
    // Query returns the number of bills found; both inbound bills are listed.
    QCOMPARE(bills.Query(where), 2);
    QCOMPARE(bills.FieldByName(S("InoutText"))->AsString(), S("增加"));
    where.FieldByName(S("Date1"))->SetValue(QDate(2020, 1, 1));
    where.FieldByName(S("Date2"))->SetValue(QDate(2020, 1, 15));
    // The range 2020-01-01 to 2020-01-15 includes its end date and finds only the back-dated bill.
    QCOMPARE(bills.Query(where), 1);
    QCOMPARE(bills.FieldByName(S("Id"))->AsInteger(), second);
    QVERIFY(toggle(PartBills::In, second));
    where.Clear();
    // Once the back-dated bill is audited, this query finds one bill, and one inbound bill, the
    // first, is still unaudited.
    QCOMPARE(bills.Query(where, true), 1);
    QCOMPARE(PartBills::UnauditedCount(PartBills::In), 1);

    // The line list counts unaudited receipts; the progress codes split the lines.
    TPartBillLineSet appList(PartBills::App);
    TPartBillWhere lineWhere(PartBills::App, true);
    // Part 1 (4 of 10) and part 3 (0 of 1) are pending; part 2 (5 of 4) counts both as done and as
    // exceeded.
    const QList<QPair<int, QList<int>>> cases = {
        {PartBills::AnyProgress, {1, 2, 3}},
        {PartBills::Pending, {1, 3}},
        {PartBills::Done, {2}},
        {PartBills::Exceeded, {2}},
    };
    for (const auto &[progress, parts] : cases) {
        lineWhere.FieldByName(S("Progress"))->SetValue(progress);
        appList.Query(lineWhere);
        QList<int> found;
        for (TDataSet *ds = appList.DataSet(); !ds->Eof(); ds->Next())
            found << ds->FieldByName(S("PartId"))->AsInteger();
        QCOMPARE(found, parts);
    }
    lineWhere.Clear();
    lineWhere.FieldByName(S("PartKeyword"))->SetValue(S("P2"));
    QCOMPARE(appList.Query(lineWhere), 1);
    // The 5 received appear even though the receiving bill is unaudited.
    QCOMPARE(appList.FieldByName(S("QtyIn"))->AsFloat(), 5.0);

    TPartBillLineSet inList(PartBills::In);
    TPartBillWhere inWhere(PartBills::In, true);
    // The line list shows all three inbound lines, two from the first bill and one from the
    // second.
    QCOMPARE(inList.Query(inWhere), 3);
    QCOMPARE(inList.FieldByName(S("InoutText"))->AsString(), S("入库"));
}

void TestPartBills::concurrentAuditsLeaveTheStockAsRecomputed()
{
    if (!TestDb::IsPostgres())
        QSKIP("an SQLite file has one writer at a time");
    TScriptedPromptsGuard prompts;
    // Four connections each make 50 random audit toggles.
    constexpr int Workstations = 4, Toggles = 50;
    for (int id = 4; id <= 6; ++id)
        part(id);
    // Each workstation works on its own bills; the bills share the six parts.
    const int app = save(PartBills::App, {{1, 50}, {2, 50}, {3, 50}});
    QVERIFY(toggle(PartBills::App, app));
    const QList<TRecord> appLines = TPartApp().LoadBill(app).lines;
    QList<QList<QPair<TKind, int>>> own(Workstations);
    for (int w = 0; w < Workstations; ++w) {
        // The second line's part, 2 + w % 4, gives parts 2, 3, 4 and 5 across the four
        // workstations, so parts are shared between threads.
        own[w] << qMakePair(PartBills::In, save(PartBills::In, {{1, 3, 2, appLines[0].Id()},
                                                                {2 + w % 4, 1.5, 1.1},
                                                                {5, 2, 0.5}}))
               << qMakePair(PartBills::In, save(PartBills::In, {{6, 4, 3}, {1, 1, 1}}))
               << qMakePair(PartBills::Out, save(PartBills::Out, {{1, 1, 2}, {5, 0.5, 1}}))
               << qMakePair(PartBills::Out, save(PartBills::Out, {{6, 2, 3}, {2, 1, 1}}, -1))
               << qMakePair(PartBills::App, save(PartBills::App, {{3, 2}, {4, 1}}));
    }
    // The refusal counter is atomic and the error list is guarded by errorLock, because all
    // threads write to them.
    std::atomic<int> refused = 0;
    QStringList errors;
    std::mutex errorLock;
    std::vector<std::thread> threads;
    for (int w = 0; w < Workstations; ++w) {
        threads.emplace_back([&, w] {
            TDatabase mine;
            QString error;
            if (!mine.TryConnect(m_db->connectionString(), &error)) {
                std::lock_guard lock(errorLock);
                errors << error;
                return;
            }
            // Each workstation's generator has a fixed seed, so the sequence of toggles can be
            // repeated.
            std::mt19937 rng(w + 1);
            try {
                for (int i = 0; i < Toggles; ++i) {
                    // Each step picks one of the workstation's five bills; toggling audits it or
                    // withdraws its audit, depending on its state.
                    const auto &[kind, id] = own[w][int(rng() % own[w].size())];
                    TPartBill bills(kind, mine);
                    TRecord bill = bills.Read(id);
                    if (!bills.Toggle(TWorkflowStep::Audit, bill))
                        ++refused;
                }
            } catch (const EError &e) {
                std::lock_guard lock(errorLock);
                errors << e.Message();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(S("; "))));
    // No toggle is refused, since only its owner ever touches a bill.
    QCOMPARE(refused.load(), 0);
    QList<QList<double>> concurrent;
    for (int id = 1; id <= 6; ++id)
        concurrent << stockRow(id);
    // The rows left by the concurrent toggles must match a full recomputation of stock and
    // quantity on order from the audited bills.
    TStock::RecalcStock(db(), {1, 2, 3, 4, 5, 6});
    TStock::RecalcBuyingQty(db(), {1, 2, 3, 4, 5, 6});
    for (int id = 1; id <= 6; ++id)
        QCOMPARE(stockRow(id), concurrent[id - 1]);
}

// QTEST_MAIN supplies main, which runs each private slot as a test with init before it and cleanup
// after it.
QTEST_MAIN(TestPartBills)
#include "tst_partbills.moc"

void TestPartBills::outboundShortagesAreAskedPartByPart()
{
    TScriptedPromptsGuard prompts;
    // The audited receipt gives part 1 a stock of 7 and part 3 a stock of 5; part 2 has none.
    QVERIFY(toggle(PartBills::In, save(PartBills::In, {{1, 7, 8}, {3, 5, 1}})));
    // Part 1 has 7 of 20, part 2 no stock at all, part 3 enough.
    const int out = save(PartBills::Out, {{1, 20, 8}, {2, 1, 1}, {3, 5, 1}});
    // Only the parts where the bill takes more than the stock are listed, in line order. Part 3
    // takes 5 of 5 and is not listed.
    const QList<PartBills::TShortage> short1 = PartBills::Shortages(db(), out);
    QCOMPARE(short1.size(), 2);
    QCOMPARE(short1[0].part, S("P1 备件1"));
    QCOMPARE(short1[0].stock, 7.0);
    QCOMPARE(short1[0].taken, 20.0);
    QCOMPARE(short1[1].part, S("P2 备件2"));
    QCOMPARE(short1[1].stock, 0.0);
    // A return to the store takes nothing.
    QVERIFY(PartBills::Shortages(db(), save(PartBills::Out, {{1, 20, 8}}, -1)).isEmpty());

    // Yes to the first question and No to the second makes the confirmation fail, after both parts
    // were asked about.
    prompts->answer(QMessageBox::Yes);
    prompts->answer(QMessageBox::No);
    QVERIFY(!PartBills::ConfirmShortages(db(), out));
    QCOMPARE(prompts->texts(), (QStringList{S("库存不足: 备件 P1 备件1 库存 7, 出库 20, 是否继续?"),
                                            S("库存不足: 备件 P2 备件2 库存 0, 出库 1, 是否继续?")}));
    // Answering Yes for both parts confirms the bill.
    prompts->answer(QMessageBox::Yes);
    prompts->answer(QMessageBox::Yes);
    QVERIFY(PartBills::ConfirmShortages(db(), out));
    // What the store allows stays allowed: the audit takes the stock below zero.
    QVERIFY(toggle(PartBills::Out, out));
    // The audit is not blocked by the shortage: 7 − 20 = −13.
    QCOMPARE(stockRow(1)[0], -13.0);
}
