// Accident reports and running records: the list's criteria, the report's number, the analysis
// by department, class and nature, and power-on / power-off with their guards across
// workstations.

#include "Accidents.h"
#include "Prompts.h"
#include "Runs.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QRegularExpression>
#include <QtTest>

PD_DB_TEST

// An information box's text as the prompts service records it.
static QString framed(const QString &text)
{
    // The prompts service records an information box as CR LF, then the text, then a tab, so "X"
    // is compared as "\r\nX\t". Every lastText() check against a Runs message depends on this
    // exact wrapping.
    return QStringLiteral("\r\n") + text + QLatin1Char('\t');
}

class TestAccidents : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and dropped in cleanup, so every test starts from the same seeded tables.
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Inserts a report straight into the table with the code "SGBG" plus its id, so id 3 gives
    // "SGBG3". An invalid QVariant for money stores a null loss, and the three text fields default
    // to empty strings rather than null.
    void accident(int id, int asset, int dept, const QDate &day, const char *cls, const char *prop,
                  const QVariant &money, const char *brief = "", const char *invests = "",
                  const char *summery = "")
    {
        db().ExecSQL(QStringLiteral("insert into accidents (Id, Code, AssetId, AccDeptId, AccDate, AccClass, AccProp, "
                                    "AccMoney, AccBrief, Invests, Summery) values (:Id, :Code, :AssetId, :Dept, "
                                    ":AccDate, :AccClass, :AccProp, :AccMoney, :AccBrief, :Invests, :Summery)"),
                     {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("SGBG%1").arg(id)),
                      DBParam(QStringLiteral("AssetId"), asset), DBParam(QStringLiteral("Dept"), dept),
                      DBParam(QStringLiteral("AccDate"), day),
                      DBParam(QStringLiteral("AccClass"), QString::fromUtf8(cls)),
                      DBParam(QStringLiteral("AccProp"), QString::fromUtf8(prop)),
                      DBParam(QStringLiteral("AccMoney"), money),
                      DBParam(QStringLiteral("AccBrief"), QString::fromUtf8(brief)),
                      DBParam(QStringLiteral("Invests"), QString::fromUtf8(invests)),
                      DBParam(QStringLiteral("Summery"), QString::fromUtf8(summery))});
    }
    // Reads Id from the current row down to Eof, so callers pass a set still on its first record.
    // It rewinds afterwards so field checks that follow read the first row again.
    static QList<int> ids(TQuerySet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        set.DataSet()->First();
        return out;
    }
    // The analysis rows as "Catalog|Object|Tqty|Tqrate|Tfund|Tfrate" (empty for null).
    static QStringList rows(TAccidentCountSet &counts)
    {
        QStringList out;
        TDataSet *ds = counts.DataSet();
        // Starts from First whatever the cursor. Float cells get two decimals, so a share of 1/3
        // prints as "33.33".
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList cells;
            for (const char *f : {"Catalog", "Object", "Tqty", "Tqrate", "Tfund", "Tfrate"}) {
                const TField *field = counts.FieldByName(QLatin1String(f));
                // A null cell gives an empty string, which is why a group's heading row shows only
                // its Catalog.
                cells << (field->IsNull() ? QString()
                          : field->DataType() == TFieldType::Float ? QString::number(field->AsFloat(), 'f', 2)
                                                                   : field->AsString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        ds->First();
        return out;
    }
    // Builds power-on data with fixed operator names, and the bill time is the same as the on
    // time.
    TRunOnData on(int asset, const QDateTime &t)
    {
        TRunOnData d;
        d.AssetId = asset;
        d.OnTime = t;
        d.OnMan = QStringLiteral("张三");
        d.OnBillman = QStringLiteral("clerk");
        d.OnBillTime = t;
        return d;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void listCriteria_data();
    void listCriteria();
    void newestReportsFirstWithALimit();
    void firstSaveNumbersTheReport();
    void analysisGroupsWithSharesAndTotal();
    void analysisOfAnEmptyPeriod();
    void runHours_data();
    void runHours();
    void powerOnAndOffAcrossMidnight();
    void offBeforeOnIsRefused();
    void secondWorkstationCannotSwitchOnOrOffAgain();
    void stepsThroughEquipmentByNewestRun();
};

void TestAccidents::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    SetTestOperator(QStringLiteral(",128,135,155,"));
    // Codes form trees by prefix: '0101' sits under '01' in both the catalog and the department
    // tables. The "and below" criteria rows rely on this.
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (1, '01', '机床'), (2, '0101', '车床'), (3, '02', '起重')"));
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '一车间'), (2, '0101', '一工段'), (3, '02', '二车间')"));
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, CataId, UseDeptId) values "
                                "(1, 'CC-01', '车床', 2, 2), (2, 'QZ-01', '行车', 3, 3), (3, 'CC-02', '车床', 2, 1)"));
    // The brief holds "_" and "%", the SQL LIKE wildcards, for the row that checks they match only
    // as literal text.
    accident(1, 1, 2, QDate(2026, 3, 5), "一般事故", "责任事故", 1000, "主轴_50%烧毁");
    accident(2, 2, 3, QDate(2026, 6, 1), "重大事故", "设备事故", 3000, "", "钢丝绳断裂");
    // Report 3 has a null loss, so neither loss bound selects it, and the analysis shows its
    // department with 0.00.
    accident(3, 3, 1, QDate(2026, 6, 30), "一般事故", "设备事故", QVariant(), "", "", "加强点检");
    accident(4, 1, 2, QDate(2026, 12, 1), "较大事故", "自然事故", 6000);
    // Only report 2 has a repair. The second repair's null AccId checks that "not repaired" still
    // returns reports 1, 3 and 4, since a NOT IN over a list holding null would match nothing.
    db().ExecSQL(QStringLiteral("insert into repairs (Id, AccId) values (1, 2), (2, null)"));
}

void TestAccidents::cleanup()
{
    // The operator is process-wide, so it is cleared here to keep it from carrying into the next
    // test.
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestAccidents::listCriteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("expected");
    // An empty criterion leaves the where object untouched, and without a limit the expected order
    // is ascending Id.
    QTest::newRow("none: every report") << QString() << QVariant() << QList<int>{1, 2, 3, 4};
    // Both date bounds are inclusive: report 2, dated 1 June, passes "from 1 June", and report 3,
    // dated 30 June, passes "to 30 June".
    QTest::newRow("date from") << "AccDate1" << QVariant(QDate(2026, 6, 1)) << QList<int>{2, 3, 4};
    QTest::newRow("date to covers the day") << "AccDate2" << QVariant(QDate(2026, 6, 30)) << QList<int>{1, 2, 3};
    QTest::newRow("class exact") << "AccClass" << QVariant(QStringLiteral("一般事故")) << QList<int>{1, 3};
    // Class is compared for equality, so a part shared by every class name selects nothing.
    QTest::newRow("class is not a contains") << "AccClass" << QVariant(QStringLiteral("事故")) << QList<int>{};
    QTest::newRow("nature") << "AccProp" << QVariant(QStringLiteral("设备事故")) << QList<int>{2, 3};
    // Loss bounds are inclusive at 3000. "From" gives 3000 and 6000 (reports 2 and 4), and "to"
    // gives 1000 and 3000 (reports 1 and 2). Report 3's null loss falls outside both.
    QTest::newRow("loss from") << "AccMoney1" << QVariant(3000.0) << QList<int>{2, 4};
    QTest::newRow("loss to") << "AccMoney2" << QVariant(3000.0) << QList<int>{1, 2};
    // The keyword is looked up in the course, the investigation and the lessons texts, with one
    // row for each.
    QTest::newRow("keyword: course") << "Keyword" << QVariant(QStringLiteral("主轴")) << QList<int>{1};
    QTest::newRow("keyword: investigation") << "Keyword" << QVariant(QStringLiteral("钢丝绳")) << QList<int>{2};
    QTest::newRow("keyword: lessons") << "Keyword" << QVariant(QStringLiteral("点检")) << QList<int>{3};
    QTest::newRow("keyword wildcards are text") << "Keyword" << QVariant(QStringLiteral("_50%")) << QList<int>{1};
    // Equipment code matches as a case-insensitive contains: "cc" hits CC-01 and CC-02, which are
    // equipment 1 and 3 and carry reports 1, 3 and 4.
    QTest::newRow("equipment code contains") << "AssetCode" << QVariant(QStringLiteral("cc")) << QList<int>{1, 3, 4};
    // Department "01" covers itself and "0101", that is departments 1 and 2, so reports 3, 1 and 4
    // qualify. "0101" alone leaves reports 1 and 4.
    QTest::newRow("department and below") << "AccDeptCode" << QVariant(QStringLiteral("01")) << QList<int>{1, 3, 4};
    QTest::newRow("sub-department") << "AccDeptCode" << QVariant(QStringLiteral("0101")) << QList<int>{1, 4};
    // Catalog "01" takes in catalog 2 ("0101"), which is the catalog of both equipment 1 and 3.
    QTest::newRow("catalog and below") << "EquicataCode" << QVariant(QStringLiteral("01")) << QList<int>{1, 3, 4};
    QTest::newRow("repaired") << "IsRepaired" << QVariant(true) << QList<int>{2};
    QTest::newRow("not repaired") << "IsRepaired" << QVariant(false) << QList<int>{1, 3, 4};
    QTest::newRow("equipment") << "AssetId" << QVariant(1) << QList<int>{1, 4};
}

void TestAccidents::listCriteria()
{
    QFETCH(QString, criterion);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, expected);
    TAccidentWhere where;
    if (!criterion.isEmpty())
        where.FieldByName(criterion)->SetValue(value);
    TAccidentSet set;
    // Query returns the number of rows found, and that count is checked before the order.
    QCOMPARE(set.Query(where), expected.size());
    QCOMPARE(ids(set), expected);
}

void TestAccidents::newestReportsFirstWithALimit()
{
    TAccidentSet set;
    // With a limit of 3 the newest reports by date come first: 1 December, 30 June and 1 June,
    // that is reports 4, 3 and 2.
    QCOMPARE(set.Query(TAccidentWhere(), 3), 3);
    QCOMPARE(ids(set), (QList<int>{4, 3, 2}));
    // The cursor is on report 4, whose department 2 and equipment 1 supply the joined name and
    // code. The department code is loaded but hidden.
    QCOMPARE(set.FieldByName(QStringLiteral("AccDeptName"))->AsString(), QStringLiteral("一工段"));
    QCOMPARE(set.FieldByName(QStringLiteral("AssetCode"))->AsString(), QStringLiteral("CC-01"));
    QVERIFY(!set.FieldByName(QStringLiteral("AccDeptCode"))->Visible());
}

void TestAccidents::firstSaveNumbersTheReport()
{
    TWorkflow wf(Accidents::Workflow());
    TRecord r = wf.NewRecord();
    r.SetValue(QStringLiteral("AssetId"), 2);
    r.SetValue(QStringLiteral("AccDate"), QDate(2026, 12, 10));
    r.SetValue(QStringLiteral("AccDeptId"), 3);
    r.SetValue(QStringLiteral("AccBrief"), QStringLiteral("吊钩脱落"));
    // The first save assigns Id 5, after the four seeded reports, and a code of "SGBG" followed by
    // 14 digits.
    QVERIFY(wf.Save(r));
    QCOMPARE(r.Id(), 5);
    const QString code = r.AsString(QStringLiteral("Code"));
    QVERIFY2(QRegularExpression(QStringLiteral("^SGBG\\d{14}$")).match(code).hasMatch(), qPrintable(code));
    // Reading back joins the name of department 3 and keeps the unset loss null.
    TRecord back = wf.Read(5);
    QCOMPARE(back.AsString(QStringLiteral("Code")), code);
    QCOMPARE(back.AsString(QStringLiteral("AccDeptName")), QStringLiteral("二车间"));
    QVERIFY(back.IsNull(QStringLiteral("AccMoney")));
    // A stored report keeps its number.
    back.SetValue(QStringLiteral("AccMoney"), 250.5);
    QVERIFY(wf.Save(back));
    QCOMPARE(wf.Read(5).AsString(QStringLiteral("Code")), code);

    // Scripts the message boxes so Save and Delete can prompt without a user, and records every
    // text shown.
    TScriptedPromptsGuard prompts;
    {
        // An operator holding only ",135," is stopped at save with TAbort and the denial that
        // names right 128.
        TOperatorGuard viewer(QStringLiteral("viewer"), QStringLiteral(",135,"));
        QVERIFY_THROWS_EXCEPTION(TAbort, wf.Save(back));
        QCOMPARE(prompts->lastText(), DeniedText(128));
    }
    // The full right list is set again explicitly before the delete.
    SetTestOperator(QStringLiteral(",128,135,155,"));
    // The delete confirmation is answered with Ok, so the delete goes through.
    prompts->answer(QMessageBox::Ok);
    QVERIFY(wf.Delete(back));
    // With report 5 gone, Navigate(0, 3) lands on report 4.
    QCOMPARE(wf.Navigate(0, 3), 4);
}

void TestAccidents::analysisGroupsWithSharesAndTotal()
{
    TAccidentCountSet counts;
    // The period 1 March to 30 June takes reports 1 to 3; report 4, on 1 December, is out, so the
    // total loss is 1000 + 3000 = 4000. A group's quantity share is its count over 3 (1 gives
    // 33.33, 2 gives 66.67), and its fund share is its loss over 4000 (1000 gives 25.00, 3000
    // gives 75.00). The total row leaves both shares null.
    counts.Compute(QDate(2026, 3, 1), QDate(2026, 6, 30));
    // Three reports with 4000 of loss (one has none).
    QCOMPARE(rows(counts), (QStringList{
                               "事故部门|||||",
                               "|一车间|1|33.33|0.00|0.00",
                               "|一工段|1|33.33|1000.00|25.00",
                               "|二车间|1|33.33|3000.00|75.00",
                               "事故级别|||||",
                               "|一般事故|2|66.67|1000.00|25.00",
                               "|重大事故|1|33.33|3000.00|75.00",
                               "事故性质|||||",
                               "|设备事故|2|66.67|3000.00|75.00",
                               "|责任事故|1|33.33|1000.00|25.00",
                               "合计||3||4000.00|",
                           }));
    // rows() rewinds the set, so it is expected back on its first record.
    QCOMPARE(counts.DataSet()->RecNo(), 1);
    // The share column's label holds a two-level heading joined by "|".
    QCOMPARE(counts.FieldByName(QStringLiteral("Tqrate"))->DisplayLabel(), QStringLiteral("事故次数|百分比(%)"));
}

void TestAccidents::analysisOfAnEmptyPeriod()
{
    TAccidentCountSet counts;
    // A year without reports still yields the three headings, plus a total row of 0 reports and
    // 0.00 loss.
    counts.Compute(QDate(2025, 1, 1), QDate(2025, 12, 31));
    QCOMPARE(rows(counts), (QStringList{"事故部门|||||", "事故级别|||||", "事故性质|||||", "合计||0||0.00|"}));
}

void TestAccidents::runHours_data()
{
    QTest::addColumn<QDateTime>("on");
    QTest::addColumn<QDateTime>("off");
    QTest::addColumn<double>("hours");
    const QDate d(2026, 12, 16);
    // Hours are the span rounded to two decimals: 08:00 to 17:30 is 570 minutes, which is 9.5.
    QTest::newRow("08:00 to 17:30") << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(17, 30)) << 9.5;
    // The off time falls on the next day: 22:00 to 06:30 is 510 minutes, which is 8.5.
    QTest::newRow("across midnight") << QDateTime(d, QTime(22, 0)) << QDateTime(d.addDays(1), QTime(6, 30)) << 8.5;
    // 20 minutes is 0.333 hours, which rounds to 0.33.
    QTest::newRow("two decimals") << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(8, 20)) << 0.33;
    // 59 seconds is about 0.0164 hours, which rounds up to 0.02 rather than dropping to zero.
    QTest::newRow("a minute") << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(8, 0, 59)) << 0.02;
    QTest::newRow("no time") << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(8, 0)) << 0.0;
}

void TestAccidents::runHours()
{
    QFETCH(QDateTime, on);
    QFETCH(QDateTime, off);
    QFETCH(double, hours);
    QCOMPARE(Runs::RunHours(on, off), hours);
}

void TestAccidents::powerOnAndOffAcrossMidnight()
{
    TScriptedPromptsGuard prompts;
    TRunSet runs;
    // Open loads the equipment's runs and returns how many there are; equipment 1 has none yet.
    QCOMPARE(runs.Open(1), 0);
    QVERIFY(!runs.LocateOpenRun());
    TRunOnData start = on(1, QDateTime(QDate(2026, 12, 16), QTime(22, 0, 5, 678)));
    // On success the new run's Id is written back into the data passed in.
    QCOMPARE(runs.PowerOn(start), TRunResult::Done);
    QCOMPARE(start.Id, 1);
    QCOMPARE(runs.RecordCount(), 1);
    QVERIFY(runs.LocateOpenRun());
    QCOMPARE(TRunonSet::RunningAssets(), QList<int>{1});
    // Milliseconds are dropped.
    QCOMPARE(db().Scalar(QStringLiteral("select OnTime from runs where Id=1")).toDateTime(),
             QDateTime(QDate(2026, 12, 16), QTime(22, 0, 5)));

    // A second power-on of the same equipment is refused.
    TRunOnData again = on(1, QDateTime(QDate(2026, 12, 16), QTime(23, 0)));
    // The open run makes the second power-on Stale: the prompt says the equipment is already
    // running, and no row is added.
    QCOMPARE(runs.PowerOn(again), TRunResult::Stale);
    QCOMPARE(prompts->lastText(), framed(Runs::AlreadyRunning()));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from runs")).toInt(), 1);

    // Current() gives the open run's data, which PowerOff takes once the off fields are filled in.
    TRunOffData stop = runs.Current();
    stop.OffTime = QDateTime(QDate(2026, 12, 17), QTime(6, 30, 5));
    stop.OffMan = QStringLiteral("李四");
    stop.OffBillman = QStringLiteral("clerk");
    stop.OffBillTime = stop.OffTime;
    // 22:00:05 to 06:30:05 the next day is 8.5 hours. This value is written back into stop and
    // into the row. Oning, which holds the equipment id while a run is open, is cleared.
    QCOMPARE(runs.PowerOff(stop), TRunResult::Done);
    QCOMPARE(stop.RunTimes, 8.5);
    QVERIFY(!runs.LocateOpenRun());
    QCOMPARE(runs.FieldByName(QStringLiteral("RunTimes"))->AsFloat(), 8.5);
    QVERIFY(runs.FieldByName(QStringLiteral("Oning"))->IsNull());
    QCOMPARE(db().Scalar(QStringLiteral("select RunTimes from runs where Id=1 and Oning is null")).toDouble(), 8.5);
    QCOMPARE(db().Scalar(QStringLiteral("select OffBillman from runs where Id=1")).toString(), QStringLiteral("clerk"));
    QVERIFY(TRunonSet::RunningAssets().isEmpty());

    // Switched on again: a new run.
    QCOMPARE(runs.PowerOn(again), TRunResult::Done);
    QCOMPARE(again.Id, 2);
    QCOMPARE(runs.Open(1), 2);
    TRunonSet running;
    // One equipment is running. The keyword "qz" matches only equipment 2, which is not running. A
    // one-day range on 16 December covers the run switched on at 23:00 that day.
    QCOMPARE(running.Query(), 1);
    QCOMPARE(running.FieldByName(QStringLiteral("AssetCode"))->AsString(), QStringLiteral("CC-01"));
    QCOMPARE(running.Query(QStringLiteral("qz")), 0);
    QCOMPARE(running.Query(QString(), QDate(2026, 12, 16), QDate(2026, 12, 16)), 1);
}

void TestAccidents::offBeforeOnIsRefused()
{
    TScriptedPromptsGuard prompts;
    TRunSet runs;
    runs.Open(2);
    TRunOnData start = on(2, QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    QCOMPARE(runs.PowerOn(start), TRunResult::Done);
    TRunOffData stop = runs.Current();
    stop.OffTime = QDateTime(QDate(2026, 12, 16), QTime(7, 59));
    // An off time a minute before the on time is refused with its own prompt. The run stays open,
    // with Oning still holding equipment id 2.
    QCOMPARE(runs.PowerOff(stop), TRunResult::Refused);
    QCOMPARE(prompts->lastText(), framed(Runs::OffBeforeOn()));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from runs where Oning=2 and OffTime is null")).toInt(), 1);
    QVERIFY(runs.LocateOpenRun());
}

void TestAccidents::secondWorkstationCannotSwitchOnOrOffAgain()
{
    TScriptedPromptsGuard prompts;
    TDatabase other;
    // A second connection to the same test database stands for the other workstation.
    QVERIFY(other.TryConnect(m_db->connectionString()));
    TRunSet here, there;
    // This workstation loads equipment 3 while it has no run.
    here.Open(3);
    // Both workstations saw the machine stopped; the other one switches it on first.
    TRunOnData first = on(3, QDateTime(QDate(2026, 12, 16), QTime(8, 0)));
    // Passing the connection makes the power-on go through it instead of the default database.
    QCOMPARE(there.PowerOn(first, other), TRunResult::Done);
    TRunOnData second = on(3, QDateTime(QDate(2026, 12, 16), QTime(8, 1)));
    // This side still holds its old list, yet its power-on comes back Stale, so the check reads
    // the database rather than the loaded rows.
    QCOMPARE(here.PowerOn(second), TRunResult::Stale);
    QCOMPARE(prompts->lastText(), framed(Runs::AlreadyRunning()));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from runs where AssetId=3")).toInt(), 1);
    // The index holds even against a statement that skips the check.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             db().ExecSQL(QStringLiteral("insert into runs (Id, AssetId, Oning) values (99, 3, 3)")));

    // Both show the open run; the other one switches it off first.
    here.Open(3);
    QVERIFY(here.LocateOpenRun());
    there.Open(3);
    QVERIFY(there.LocateOpenRun());
    TRunOffData stopThere = there.Current();
    stopThere.OffTime = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    // Stopping at 09:00 on the other connection ends the run after 1.0 hour.
    QCOMPARE(there.PowerOff(stopThere, other), TRunResult::Done);
    TRunOffData stopHere = here.Current();
    stopHere.OffTime = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    // This side's off at 10:00 finds the run already stopped. It comes back Stale with its prompt,
    // and the stored 1.0 hours are not overwritten.
    QCOMPARE(here.PowerOff(stopHere), TRunResult::Stale);
    QCOMPARE(prompts->lastText(), framed(Runs::AlreadyStopped()));
    QCOMPARE(db().Scalar(QStringLiteral("select RunTimes from runs where AssetId=3")).toDouble(), 1.0);
    // Closes the second connection at the end of the test.
    other.SetConnected(false);
}

void TestAccidents::stepsThroughEquipmentByNewestRun()
{
    // With no runs at all the result is 0.
    QCOMPARE(TRunSet::StepAsset(0, 3), 0); // no runs yet
    // Newest runs: equipment 2 (id 3), 1 (id 4), 3 (id 5).
    db().ExecSQL(QStringLiteral("insert into runs (Id, AssetId) values (1, 1), (2, 3), (3, 2), (4, 1), (5, 3)"));
    // Equipment is ordered by its newest run id: 2 (run 3), 1 (run 4), 3 (run 5). In these calls a
    // second argument of 0 gives the first, 3 the last, 2 the next and 1 the previous. Stepping
    // past either end stays on the same equipment.
    QCOMPARE(TRunSet::StepAsset(0, 0), 2);
    QCOMPARE(TRunSet::StepAsset(0, 3), 3);
    QCOMPARE(TRunSet::StepAsset(2, 2), 1);
    QCOMPARE(TRunSet::StepAsset(1, 2), 3);
    QCOMPARE(TRunSet::StepAsset(3, 2), 3); // the last stays
    QCOMPARE(TRunSet::StepAsset(3, 1), 1);
    QCOMPARE(TRunSet::StepAsset(2, 1), 2); // the first stays
}

QTEST_MAIN(TestAccidents)
#include "tst_accidents.moc"
