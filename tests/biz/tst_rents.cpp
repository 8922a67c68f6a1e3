// Equipment rentals through the shared machinery: the list query and its options, saving and
// deleting under the rentals' rights, and the reminder queries.

#include "Prompts.h"
#include "Rents.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>

PD_DB_TEST

namespace {
// Wednesday; its week runs from Sunday 13 to Saturday 19 December.
const QDateTime Now(QDate(2026, 12, 16), QTime(10, 30));
} // namespace

class TestRents : public QObject
{
    Q_OBJECT
private:
    // Each test gets a fresh database, seeded in init.
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // RentDate is always the same fixed day. An invalid returned date stores a null ReturnDate,
    // meaning the equipment is still out.
    void rental(int id, int assetId, const QString &lessee, const QDate &end, const QDate &returned,
                const QString &linktel = QString())
    {
        db().ExecSQL(QStringLiteral("insert into rents (Id, AssetId, Lessee, Linktel, RentDate, EndDate, ReturnDate) "
                                    "values (:Id, :AssetId, :Lessee, :Linktel, :RentDate, :EndDate, :ReturnDate)"),
                     {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("AssetId"), assetId),
                      DBParam(QStringLiteral("Lessee"), lessee), DBParam(QStringLiteral("Linktel"), linktel),
                      DBParam(QStringLiteral("RentDate"), QDate(2026, 12, 1)),
                      DBParam(QStringLiteral("EndDate"), end),
                      DBParam(QStringLiteral("ReturnDate"), returned.isValid() ? QVariant(returned) : QVariant())});
    }
    // Rewinds afterwards, so field reads on the set start again at its first row.
    QList<int> ids(TRentSet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        set.DataSet()->First();
        return out;
    }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void listOptions_data();
    void listOptions();
    void listShowsTheEquipmentWithTheTableCaptions();
    void savedAndDeletedUnderTheRentalRights();
    void reminderQueries();
    void periodAgreesWithTheContract_data();
    void periodAgreesWithTheContract();
};

void TestRents::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo) values "
                                "(1, 'CC-01', '车床', 'C6140'), (2, 'ZC-01', '钻床', 'Z3050'), (3, 'XC-01', '铣床', 'X62W')"));
    rental(1, 1, QStringLiteral("东方机械"), QDate(2026, 12, 13), {});                     // due Sunday, out
    rental(2, 2, QStringLiteral("华北重工"), QDate(2026, 12, 19), {});                     // due Saturday, out
    rental(3, 3, QStringLiteral("东方机械"), QDate(2026, 12, 20), {});                     // next week
    rental(4, 1, QStringLiteral("南方_50%"), QDate(2026, 12, 10), QDate(2026, 12, 11));   // returned
    rental(5, 3, QStringLiteral("西部"), QDate(2026, 12, 12), {}, QStringLiteral("东方 0531")); // overdue
}

void TestRents::listOptions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("lessee");
    QTest::addColumn<QList<int>>("expected");
    // The week is Sunday to Saturday around Now. Rentals 1 and 2 fall due inside it. Rental 3
    // falls due on the next Sunday, and rental 4 is already returned.
    QTest::newRow("不限") << int(TRentWhere::AnyRental) << QString() << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("本周到期: Sunday to Saturday, not returned") << int(TRentWhere::DueThisWeek) << QString() << QList<int>{1, 2};
    // Rental 2 is due on the Saturday after Now, so only 1 and 5, due earlier and not returned,
    // are overdue.
    QTest::newRow("超期未还: due up to now, not returned") << int(TRentWhere::Overdue) << QString() << QList<int>{1, 5};
    QTest::newRow("所有已归还") << int(TRentWhere::AllReturned) << QString() << QList<int>{4};
    QTest::newRow("所有未归还") << int(TRentWhere::AllOut) << QString() << QList<int>{1, 2, 3, 5};
    // Rentals 1 and 3 match by lessee and rental 5 by its telephone.
    QTest::newRow("承租方 matches lessee, contact or telephone") << int(TRentWhere::AnyRental) << "东方" << QList<int>{1, 3, 5};
    QTest::newRow("承租方 wildcards are plain text") << int(TRentWhere::AnyRental) << "_50%" << QList<int>{4};
    // The option and the keyword are both applied: rentals still out whose lessee matches.
    QTest::newRow("option and keyword together") << int(TRentWhere::AllOut) << "东方机械" << QList<int>{1, 3};
}

void TestRents::listOptions()
{
    QFETCH(int, option);
    QFETCH(QString, lessee);
    QFETCH(QList<int>, expected);
    TRentWhere where;
    where.FieldByName(QStringLiteral("Lessee"))->SetValue(lessee);
    where.ApplyOption(TRentWhere::TOption(option), Now);
    TRentSet set;
    QCOMPARE(set.Query(where), expected.size());
    QCOMPARE(ids(set), expected);
}

void TestRents::listShowsTheEquipmentWithTheTableCaptions()
{
    TRentWhere where;
    where.FieldByName(QStringLiteral("AssetCode"))->SetValue(QStringLiteral("zc"));
    TRentSet set;
    // "zc" matches the code ZC-01, so the equipment code criterion ignores case.
    QCOMPARE(set.Query(where), 1);
    QCOMPARE(set.FieldByName(QStringLiteral("AssetName"))->AsString(), QStringLiteral("钻床"));
    QCOMPARE(set.FieldByName(QStringLiteral("AssetPartno"))->AsString(), QStringLiteral("Z3050"));
    QCOMPARE(set.FieldByName(QStringLiteral("EndDate"))->DisplayLabel(), QStringLiteral("到期日期"));
    QCOMPARE(set.FieldByName(QStringLiteral("DayPrice"))->DisplayLabel(), QStringLiteral("单价(天)"));
    QVERIFY(!set.FieldByName(QStringLiteral("AssetId"))->Visible());
    QCOMPARE(TRentWhere::OptionTexts().at(TRentWhere::Overdue), QStringLiteral("超期未还"));
}

void TestRents::savedAndDeletedUnderTheRentalRights()
{
    TWorkflow wf(Rents::Workflow());
    TScriptedPromptsGuard prompts;
    {
        TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",156,"));
        // The rights list ",156," lacks the save right, and the refusal prompt names
        // Workflow().saveRight.
        QVERIFY_THROWS_EXCEPTION(TAbort, wf.NewRecord());
        QCOMPARE(prompts->lastText(), DeniedText(Rents::Workflow().saveRight));
    }
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",156,157,"));
    TRecord r = wf.NewRecord();
    r.SetValue(QStringLiteral("AssetId"), 2);
    r.SetValue(QStringLiteral("Lessee"), QStringLiteral("北方建设"));
    r.SetValue(QStringLiteral("RentDate"), Now.date());
    r.SetValue(QStringLiteral("BeginDate"), Now.date());
    r.SetValue(QStringLiteral("DayPrice"), 120.5);
    // A joined column set on the record is ignored by the save.
    r.SetValue(QStringLiteral("AssetName"), QStringLiteral("joined columns are never written"));
    QVERIFY(wf.Save(r));
    // The five rentals from init hold ids 1 to 5, so the new rental is 6.
    QCOMPARE(r.Id(), 6);
    TRecord back = wf.Read(6);
    QCOMPARE(back.AsString(QStringLiteral("Lessee")), QStringLiteral("北方建设"));
    QCOMPARE(back.AsFloat(QStringLiteral("DayPrice")), 120.5);
    QVERIFY(back.IsNull(QStringLiteral("ReturnDate")));
    // Setting a return date and saving again updates the same row.
    back.SetValue(QStringLiteral("ReturnDate"), Now.date()); // returned
    QVERIFY(wf.Save(back));
    QCOMPARE(db().Scalar(QStringLiteral("select ReturnDate from rents where Id=6")).toDate(), Now.date());

    TRecord tooLong = back;
    // A 31-character contact is refused with EUserError.
    tooLong.SetValue(QStringLiteral("Linkman"), QString(31, QChar(0x5f20)));
    QVERIFY_THROWS_EXCEPTION(EUserError, wf.Save(tooLong));

    prompts->answer(QMessageBox::Ok);
    QVERIFY(wf.Delete(back));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from rents where Id=6")).toInt(), 0);
    // After id 6 is deleted, this navigation returns 5, the highest id left.
    QCOMPARE(wf.Navigate(6, 3), 5);
}

void TestRents::reminderQueries()
{
    // Rentals 1 and 5 are overdue, on assets 1 and 3. Rentals out are 1, 2, 3 and 5, on assets 1,
    // 2, 3 and 3 again. Asset 3 is listed once.
    QCOMPARE(TRentSet::OverdueAssets(Now), (QList<int>{1, 3}));
    QCOMPARE(TRentSet::RentedAssets(), (QList<int>{1, 2, 3}));
}

QTEST_MAIN(TestRents)
#include "tst_rents.moc"

void TestRents::periodAgreesWithTheContract_data()
{
    QTest::addColumn<QDate>("returned");
    QTest::addColumn<int>("days");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("toReturn");
    // Begin 1 March, due 9 June: the contract's 100 days at 1,357.00 make 135,700.00.
    QTest::newRow("returned on its due date") << QDate(2024, 6, 9) << 100 << 135700.0 << true;
    QTest::newRow("still out: to the due date") << QDate() << 100 << 135700.0 << false;
    // Worked example: returned 3 days after the due date, so 100+3=103 days at 1,357.00, which is
    // 139,771.00.
    QTest::newRow("returned late") << QDate(2024, 6, 12) << 103 << 139771.0 << true;
    QTest::newRow("returned the day it began") << QDate(2024, 3, 1) << 0 << 0.0 << true;
    // A return before the start gives -1 days and an invalid period, so amount and returned are
    // not compared.
    QTest::newRow("returned before it began") << QDate(2024, 2, 28) << -1 << 0.0 << true;
}

void TestRents::periodAgreesWithTheContract()
{
    QFETCH(QDate, returned);
    QFETCH(int, days);
    QFETCH(double, amount);
    QFETCH(bool, toReturn);
    TRecord rental(&Rents::Table());
    rental.SetValue(QStringLiteral("BeginDate"), QDate(2024, 3, 1));
    rental.SetValue(QStringLiteral("EndDate"), QDate(2024, 6, 9));
    rental.SetValue(QStringLiteral("DayPrice"), 1357.0);
    rental.SetValue(QStringLiteral("TotalFund"), 135700.0);
    rental.SetValue(QStringLiteral("ReturnDate"), returned.isValid() ? QVariant(returned) : QVariant());
    const Rents::TPeriod period = Rents::Period(rental);
    QCOMPARE(period.days, days);
    // A period is valid exactly when its day count is not negative.
    QCOMPARE(period.Valid(), days >= 0);
    if (period.Valid()) {
        QCOMPARE(period.amount, amount);
        QCOMPARE(period.returned, toReturn);
    }
}
