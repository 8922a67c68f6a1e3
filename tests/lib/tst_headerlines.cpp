// Header-and-lines records on the inbound bill tables: one transaction, exact row counts, removed
// lines deleted, and new line ids that two workstations never share.

#include "HeaderLines.h"
#include "TestDb.h"

#include <QtTest>
#include <thread>

// Saves, loads and deletes bills made of one header row in partin and line rows in partindl
// through THeaderLinesStore, and checks the row counts left behind. A refused line or a failed
// header guard must leave no part of the bill written and no transaction open. The descriptors and
// the bill() and line() helpers build the records every test uses. The last test saves from a
// second connection on its own thread to see two savers compete for line ids.
PD_DB_TEST

namespace {
const TTableDesc &inHeader()
{
    // No key column is passed here, while inLines names dlId. After Save the header's Id() holds
    // the new id.
    static const TTableDesc d(QStringLiteral("partin"), QString(),
                              {Fld(QStringLiteral("Id"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("Code"), QStringLiteral("单号"), TFieldType::String, 30),
                               Fld(QStringLiteral("Indate"), QStringLiteral("入库日期"), TFieldType::Date),
                               Fld(QStringLiteral("CheckTime"), QStringLiteral("审核时间"), TFieldType::DateTime)});
    return d;
}

const TTableDesc &inLines()
{
    // Line ids are kept in dlId, and InId holds the id of the owning header.
    static const TTableDesc d(QStringLiteral("partindl"), QString(),
                              {Fld(QStringLiteral("dlId"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("InId"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("PartId"), QStringLiteral("备件"), TFieldType::Integer),
                               Fld(QStringLiteral("Qty"), QStringLiteral("数量"), TFieldType::Float),
                               Fld(QStringLiteral("dlNote"), QStringLiteral("备注"), TFieldType::String, 250)},
                              QStringLiteral("dlId"));
    return d;
}

const THeaderLinesDesc &inBill()
{
    // InId is the line column that links to the header. Lines load ordered by PartId descending,
    // as the loaded order 3, 2, 1 shows.
    static const THeaderLinesDesc d{&inHeader(), &inLines(), QStringLiteral("InId"), QStringLiteral("PartId desc")};
    return d;
}

TRecord line(int partId, double qty)
{
    TRecord r(&inLines());
    r.SetValue(QStringLiteral("PartId"), partId);
    r.SetValue(QStringLiteral("Qty"), qty);
    return r;
}

// Every bill gets the same date, 6 May 2024. Only its code and lines vary.
THeaderLinesRecord bill(const QString &code, const QList<TRecord> &lines)
{
    THeaderLinesRecord b;
    b.header = TRecord(&inHeader());
    b.header.SetValue(QStringLiteral("Code"), code);
    b.header.SetValue(QStringLiteral("Indate"), QDate(2024, 5, 6));
    b.lines = lines;
    return b;
}
} // namespace

class TestHeaderLines : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Counts the lines of every bill, not of one.
    int lineCount() { return db().Scalar(QStringLiteral("select count(*) from partindl")).toInt(); }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void savedAndLoadedInOrderWithRemovedLinesDeleted();
    void failingLineRollsEverythingBack();
    void guardedHeaderWritesNothing();
    void twoWorkstationsNeverShareALineId();
};

void TestHeaderLines::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
}

// Saves three lines, reloads them, then changes, drops and adds lines and saves again. Lines
// missing from the record must be deleted from the table.
void TestHeaderLines::savedAndLoadedInOrderWithRemovedLinesDeleted()
{
    THeaderLinesStore store(inBill());
    THeaderLinesRecord b = bill(QStringLiteral("BJNK001"), {line(1, 2), line(3, 1.5), line(2, 4)});
    QVERIFY(store.Save(b));
    QCOMPARE(b.header.Id(), 1);
    // Lines get ids 1 to 3 in list order.
    QCOMPARE(b.lines.at(2).Id(), 3);

    THeaderLinesRecord loaded = store.Load(1);
    QCOMPARE(loaded.header.AsString(QStringLiteral("Code")), QStringLiteral("BJNK001"));
    QCOMPARE(loaded.header.Value(QStringLiteral("Indate")).toDate(), QDate(2024, 5, 6));
    QList<int> parts;
    for (const TRecord &l : loaded.lines)
        parts << l.AsInteger(QStringLiteral("PartId"));
    // The load order follows PartId desc, not the save order 1, 3, 2.
    QCOMPARE(parts, (QList<int>{3, 2, 1}));

    // Change one line, drop one, add one.
    loaded.lines[0].SetValue(QStringLiteral("Qty"), 9);
    // Removes the line for PartId 2, so the next Save must delete its row.
    loaded.lines.removeAt(1);
    loaded.lines << line(7, 1);
    QVERIFY(store.Save(loaded));
    // The new line gets 4, after the highest line id used so far.
    QCOMPARE(loaded.lines.last().Id(), 4);
    QCOMPARE(lineCount(), 3);
    QCOMPARE(db().Scalar(QStringLiteral("select Qty from partindl where PartId=3")).toDouble(), 9.0);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from partindl where PartId=2")).toInt(), 0);

    // All lines removed; then the bill itself.
    loaded.lines.clear();
    QVERIFY(store.Save(loaded));
    QCOMPARE(lineCount(), 0);
    QVERIFY(store.Delete(1));
    // A deleted bill loads as a header with no columns rather than throwing.
    QVERIFY(store.Load(1).header.Columns().isEmpty());
}

void TestHeaderLines::failingLineRollsEverythingBack()
{
    THeaderLinesStore store(inBill());
    THeaderLinesRecord first = bill(QStringLiteral("A"), {line(1, 1)});
    QVERIFY(store.Save(first));

    // A line that belongs to another bill, and a line too long for its column.
    THeaderLinesRecord second = bill(QStringLiteral("B"), {line(2, 1), first.lines.first()});
    QVERIFY_THROWS_EXCEPTION(EUserError, store.Save(second));
    TRecord tooLong = line(3, 1);
    // 251 characters exceed dlNote's size of 250. The refusal comes on the second line, after a
    // valid first line of bill C.
    tooLong.SetValue(QStringLiteral("dlNote"), QString(251, QLatin1Char('x')));
    THeaderLinesRecord third = bill(QStringLiteral("C"), {line(4, 1), tooLong});
    QVERIFY_THROWS_EXCEPTION(EUserError, store.Save(third));

    // Both refusals ended their transactions and left only bill A with its one line.
    QVERIFY(!db().InTransaction());
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from partin")).toInt(), 1);
    QCOMPARE(lineCount(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select InId from partindl")).toInt(), first.header.Id());
}

void TestHeaderLines::guardedHeaderWritesNothing()
{
    THeaderLinesStore store(inBill());
    THeaderLinesRecord b = bill(QStringLiteral("A"), {line(1, 1)});
    QVERIFY(store.Save(b));
    // Audits the bill directly in SQL, so the guard below no longer matches.
    db().ExecSQL(QStringLiteral("update partin set CheckTime=:t"), {DBParam(QStringLiteral("t"), QDateTime(QDate(2024, 5, 7), QTime(9, 0)))});
    const QString unaudited = QStringLiteral(" and CheckTime is null");
    b.lines << line(2, 1);
    b.lines[0].SetValue(QStringLiteral("Qty"), 5);
    // The guarded Save returns false and writes neither the added line nor the new Qty of 5.
    QVERIFY(!store.Save(b, unaudited));
    QVERIFY(!store.Delete(b.header.Id(), unaudited));
    QVERIFY(!db().InTransaction());
    QCOMPARE(lineCount(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select Qty from partindl")).toDouble(), 1.0);
}

void TestHeaderLines::twoWorkstationsNeverShareALineId()
{
    if (!TestDb::IsPostgres())
        QSKIP("an SQLite file has one writer at a time");
    // This workstation holds a new line uncommitted while the other saves its bill: the other
    // reads the same max(dlId), waits on the key, and retries with a fresh one.
    THeaderLinesStore store(inBill());
    // This transaction keeps this side's new line uncommitted until the commit below.
    TTransaction tr;
    THeaderLinesRecord mine = bill(QStringLiteral("A"), {line(1, 1)});
    QVERIFY(store.Save(mine));
    QString otherError;
    QList<int> otherIds;
    std::thread other([&] {
        // A second database object with its own connection. A failed connect fills otherError,
        // which the check after join reports.
        TDatabase theirs;
        if (!theirs.TryConnect(m_db->connectionString(), &otherError))
            return;
        try {
            THeaderLinesStore theirStore(inBill(), theirs);
            TTransaction theirTr(theirs);
            THeaderLinesRecord b = bill(QStringLiteral("B"), {line(2, 1), line(3, 1)});
            theirStore.Save(b);
            theirTr.commit();
            for (const TRecord &l : b.lines)
                otherIds << l.Id();
        } catch (const EError &e) {
            otherError = e.Message();
        }
    });
    // Gives the other thread time to reach the contended insert before this side commits.
    QTest::qWait(500);
    tr.commit();
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    // Both of the other bill's lines were saved, and neither reused this bill's line id.
    QCOMPARE(otherIds.size(), 2);
    QVERIFY(!otherIds.contains(mine.lines.first().Id()));
    QCOMPARE(lineCount(), 3);
    // The three lines sit under two distinct headers.
    QCOMPARE(db().Scalar(QStringLiteral("select count(distinct InId) from partindl")).toInt(), 2);
}

QTEST_MAIN(TestHeaderLines)
#include "tst_headerlines.moc"
