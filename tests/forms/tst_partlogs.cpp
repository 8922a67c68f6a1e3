// The store's logs of single parts: the running time of a fitted part, an installation saved only
// with its equipment and part and with its removal emptied when "卸载" is not ticked, the rights of
// both logs, the repair criteria (the id condition names its table), and the installation window
// that first lists only what was fitted since it opened.

#include "Errors.h"
#include "PartLogs.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzDateTimePicker.h"
#include "parts/PartLogListFrm.h"
#include "parts/PartfixEditFrm.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

PD_DB_TEST

namespace {
using S = QString;
// The full set of rights the log tests grant. rightsOfBothLogs withdraws one per row.
const QString AllRights = S(",145,146,147,148,149,150,");

// All test times fall in one month, so only day, hour and minute vary.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 11, day), QTime(hour, minute));
}
} // namespace

class TestPartLogs : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // The table name is concatenated into the SQL; callers pass only literal names.
    int count(const QString &table) { return db().Scalar(S("select count(*) from ") + table).toInt(); }
    // An installation of part 1 on equipment 1, as the editor hands it to the list.
    TRecord fix(const QVariant &unfixtime = {})
    {
        // The record takes the installation log's field layout.
        TRecord r(&PartLogs::Fixes());
        // Id 0 marks the record as new, so SaveFix inserts it and assigns it an id.
        r.SetId(0);
        r.SetValue(S("EqiId"), 1);
        r.SetValue(S("PartId"), 1);
        r.SetValue(S("Fixtime"), at(2, 8));
        r.SetValue(S("Fixman"), S("张工"));
        r.SetValue(S("FixQty"), 2);
        // A null removal time by default means the part is still fitted. The removal's man and
        // reason are set regardless.
        r.SetValue(S("Unfixtime"), unfixtime);
        r.SetValue(S("Unfixman"), S("李工"));
        r.SetValue(S("UnfixReason"), S("磨损"));
        return r;
    }

private Q_SLOTS:
    void init();
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }
    void runningTimeInWholeMinutes_data();
    void runningTimeInWholeMinutes();
    void installationNeedsEquipmentAndPart();
    void removalIsSavedOnlyWithUnfix();
    void rightsOfBothLogs_data();
    void rightsOfBothLogs();
    void repairCriteria_data();
    void repairCriteria();
    void installationWindowOpensOnWhatWasFittedSince();
    void fittingAndRemovalAreEachADateAndATime();
};

void TestPartLogs::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // Every save and rights check passes unless a test narrows the operator.
    SetTestOperator(AllRights);
    // One department, one lathe used by it, and two parts. The installation log's joined columns
    // read from these.
    db().ExecSQL(S("insert into department (Id, Code, Name) values (1, '01', '机修车间')"));
    db().ExecSQL(S("insert into equipments (Id, Code, EqiName, PartNo, UseDeptId) values "
                   "(1, 'CC-01', '车床', 'C6140', 1)"));
    db().ExecSQL(S("insert into parts (Id, Code, Name, Partno) values "
                   "(1, 'BJ-001', '轴承', '6205'), (2, 'BJ-002', '皮带', 'A1000')"));
}

void TestPartLogs::runningTimeInWholeMinutes_data()
{
    QTest::addColumn<QVariant>("fixtime");
    QTest::addColumn<QVariant>("unfixtime");
    QTest::addColumn<QVariant>("now");
    QTest::addColumn<QVariant>("minutes");
    // A null expected value means RunMinutes must return null.
    const QVariant none;
    // Fitted at 8:00 with the clock at 9:30 gives 90 minutes.
    QTest::newRow("still fitted, an hour and a half") << QVariant(at(2, 8)) << none << QVariant(at(2, 9, 30))
                                                      << QVariant(qint64(90));
    // A day later the same fitting reads 1440 minutes.
    QTest::newRow("still fitted, later: it grows") << QVariant(at(2, 8)) << none << QVariant(at(3, 8))
                                                   << QVariant(qint64(1440));
    // Once removed, the count ends at the removal: 8:00 to 10:00 is 120 minutes.
    QTest::newRow("removed: fixed whatever the clock")
        << QVariant(at(2, 8)) << QVariant(at(2, 10)) << QVariant(at(20, 8)) << QVariant(qint64(120));
    // 8:00 to 8:01:59 is 119 seconds, which truncates to 1 minute.
    QTest::newRow("part of a minute is not counted")
        << QVariant(at(2, 8)) << QVariant(QDateTime(QDate(2026, 11, 2), QTime(8, 1, 59))) << QVariant(at(2, 9))
        << QVariant(qint64(1));
    QTest::newRow("no fitting time: empty") << none << QVariant(at(2, 10)) << QVariant(at(2, 11)) << none;
}

void TestPartLogs::runningTimeInWholeMinutes()
{
    QFETCH(QVariant, fixtime);
    QFETCH(QVariant, unfixtime);
    QFETCH(QVariant, now);
    QFETCH(QVariant, minutes);
    // The current time is passed in, so results do not depend on the real clock.
    const QVariant got = PartLogs::RunMinutes(fixtime, unfixtime, now.toDateTime());
    // Null is compared first, because toLongLong on null gives 0 and would hide the difference.
    QCOMPARE(got.isNull(), minutes.isNull());
    if (!minutes.isNull())
        QCOMPARE(got.toLongLong(), minutes.toLongLong());
}

void TestPartLogs::installationNeedsEquipmentAndPart()
{
    TScriptedPromptsGuard prompts;
    TPartfixList list;
    // Each id is cleared on its own. Each save is refused with the same prompt and inserts
    // nothing.
    for (const char *missing : {"EqiId", "PartId"}) {
        TRecord r = fix();
        r.SetValue(QLatin1String(missing), QVariant());
        QVERIFY(!list.SaveFix(r));
        QVERIFY(prompts->lastText().contains(S("请选择相应设备和备件")));
    }
    QCOMPARE(count(S("Partfixs")), 0);

    // Saved: the list shows it with the part's and the equipment's columns and its running time.
    TRecord r = fix(at(3, 8));
    QVERIFY(list.SaveFix(r));
    QVERIFY(r.Id() > 0);
    // An untouched criteria record selects every row.
    TPartfixsWhere where;
    QCOMPARE(list.Fixes()->Query(where), 1);
    TDataSet *ds = list.Set()->DataSet();
    // Part, equipment and department columns come joined onto the installation row.
    QCOMPARE(ds->FieldByName(S("PartCode"))->AsString(), S("BJ-001"));
    QCOMPARE(ds->FieldByName(S("AssetCode"))->AsString(), S("CC-01"));
    QCOMPARE(ds->FieldByName(S("AssetUseDept"))->AsString(), S("机修车间"));
    QCOMPARE(ds->FieldByName(S("Runtimes"))->AsInteger(), 1440);
}

void TestPartLogs::removalIsSavedOnlyWithUnfix()
{
    TScriptedPromptsGuard prompts;
    TPartfixList list;
    TRecord r = fix(at(3, 8));
    QVERIFY(list.SaveFix(r));
    const int id = r.Id();
    // A save with a removal time keeps the removal's reason.
    QCOMPARE(db().Scalar(S("select UnfixReason from Partfixs")).toString(), S("磨损"));

    // The editor of the removed part, "卸载" cleared, then 确定: the removal is saved empty.
    TPartfixsWhere where;
    // The query makes the saved row the list's current record.
    list.Fixes()->Query(where);
    prompts->onDialog<TPartfixEditFrm>([](TPartfixEditFrm &dialog) {
        // A removed part must open with "卸载" ticked and its group enabled. Otherwise the handler
        // rejects, and Edit's check below fails.
        if (!dialog.chkUnfix1->isChecked() || !dialog.grpUnfix1->isEnabled())
            return int(QDialog::Rejected);
        dialog.chkUnfix1->setChecked(false);
        dialog.OkBtn1->click();
        return dialog.result();
    });
    // Edit gets the current record and a save callback that goes through the list's own checks.
    QVERIFY(TPartfixEditFrm::Edit(list.Current(), [&list](TRecord &rec) { return list.SaveFix(rec); }));
    // Each removal column is checked for null separately, with the row id bound as a parameter.
    for (const char *column : {"Unfixtime", "Unfixman", "UnfixReason"})
        QVERIFY2(db()
                     .Scalar(S("select count(*) from Partfixs where Id=:Id and %1 is null").arg(QLatin1String(column)),
                             {DBParam(S("Id"), id)})
                     .toInt()
                     == 1,
                 column);
    QCOMPARE(count(S("Partfixs")), 1);

    // A part still fitted opens with the clock's time ready for its removal.
    prompts->onDialog<TPartfixEditFrm>([](TPartfixEditFrm &dialog) {
        // After unticking, the row counts as still fitted. Its removal time must be within two
        // minutes of the real clock.
        const bool ready = !dialog.chkUnfix1->isChecked()
                           && qAbs(dialog.UnfixTime().toDateTime().secsTo(QDateTime::currentDateTime())) < 120;
        return ready ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    list.Fixes()->Query(where);
    QVERIFY(!TPartfixEditFrm::Edit(list.Current(), [](TRecord &) { return true; }));
    // No scripted dialog handler is left queued.
    QVERIFY(prompts->dialogs.isEmpty());
}

void TestPartLogs::rightsOfBothLogs_data()
{
    QTest::addColumn<bool>("fixes");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("installation added") << true << 145 << true;
    QTest::newRow("installation changed") << true << 146 << false;
    QTest::newRow("repair added") << false << 148 << true;
    QTest::newRow("repair changed") << false << 149 << false;
}

void TestPartLogs::rightsOfBothLogs()
{
    QFETCH(bool, fixes);
    QFETCH(int, right);
    QFETCH(bool, isNew);
    TScriptedPromptsGuard prompts;
    // The row's right is removed from the full set, so the check below must refuse.
    SetTestOperator(QString(AllRights).remove(S(",%1,").arg(right)).prepend(QLatin1Char(',')));
    // The cast gives both arms of the conditional a common type.
    std::unique_ptr<TAttachmentList> list(fixes ? static_cast<TAttachmentList *>(new TPartfixList)
                                                : new TPartrepairList);
    bool refused = false;
    try {
        // CheckSave throws TAbort when the right is missing. The prompt shown before names that
        // right.
        list->CheckSave(isNew);
    } catch (const TAbort &) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(prompts->lastText(), DeniedText(right));
}

void TestPartLogs::repairCriteria_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("id (the part has an Id too)") << S("RepairId") << QVariant(2) << QList<int>{2};
    // Part 2 has only repair 3.
    QTest::newRow("part") << S("PartId") << QVariant(2) << QList<int>{3};
    // From day 5 includes repair 2 at 16:30 on day 5, and repair 3.
    QTest::newRow("from a date") << S("RepairDate1") << QVariant(QDate(2026, 11, 5)) << QList<int>{2, 3};
    // Repair 2, at 16:30 on day 5, is still inside a bound of day 5.
    QTest::newRow("to a date, its whole day") << S("RepairDate2") << QVariant(QDate(2026, 11, 5)) << QList<int>{1, 2};
    QTest::newRow("repairer") << S("Repairman") << QVariant(S("王师傅")) << QList<int>{1, 3};
    // "异响" matches inside "轴承异响", so the text criterion matches part of a field.
    QTest::newRow("fault text") << S("Troubles") << QVariant(S("异响")) << QList<int>{2};
    // The value is bound as plain text and matches only the note that literally holds it.
    QTest::newRow("a quote stays text") << S("Notes") << QVariant(S("x' or '1'='1")) << QList<int>{3};
}

void TestPartLogs::repairCriteria()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, ids);
    // Doubled quotes in the SQL literal store single quotes, so repair 3's note equals the
    // criterion of the last data row.
    db().ExecSQL(S("insert into Partrepairs (Id, PartId, RepairDate, Troubles, Repairman, Notes) values "
                   "(1, 1, '2026-11-01 09:00:00', '卡死', '王师傅', null), "
                   "(2, 1, '2026-11-05 16:30:00', '轴承异响', '赵师傅', null), "
                   "(3, 2, '2026-11-06 08:00:00', '断裂', '王师傅', 'x'' or ''1''=''1')"));
    TPartrepairsSet set;
    TPartrepairsWhere where;
    where.DataSet()->Edit();
    where.FieldByName(field)->SetValue(value);
    QCOMPARE(set.Query(where), ids.size());
    QList<int> got;
    for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next()) {
        got << ds->FieldByName(S("Id"))->AsInteger();
        // Every row carries its part's code through the join.
        QVERIFY(!ds->FieldByName(S("PartCode"))->AsString().isEmpty());
    }
    QCOMPARE(got, ids);
}

void TestPartLogs::installationWindowOpensOnWhatWasFittedSince()
{
    TScriptedPromptsGuard prompts;
    TPartfixList list;
    TRecord old = fix();
    // Saved before the window opens, with a fitting time in the past.
    QVERIFY(list.SaveFix(old));
    TPartLogListFrm window(true);
    QCOMPARE(window.windowTitle(), S("备件安装"));
    // The window opens empty, because the saved fitting predates its opening. An explicit query
    // then finds the one row.
    QCOMPARE(window.List()->Set()->DataSet()->RecordCount(), 0);
    QCOMPARE(window.QueryClick(), 1);

    TPartLogListFrm repairs(false);
    QCOMPARE(repairs.windowTitle(), S("备件维修"));
    // The repair window has no equipment button at all.
    QVERIFY(!repairs.btnAsset1);
    // "功能 ▼" beside the criteria of both logs.
    for (TPartLogListFrm *w : {&window, &repairs})
        QCOMPARE(w->btnMenu1->text(), S("功能 ▼"));
}

void TestPartLogs::fittingAndRemovalAreEachADateAndATime()
{
    TScriptedPromptsGuard prompts;
    TPartfixList list;
    TRecord r = fix();
    QVERIFY(list.SaveFix(r));
    TPartfixsWhere where;
    list.Fixes()->Query(where);
    bool shown = false;
    prompts->onDialog<TPartfixEditFrm>([&shown](TPartfixEditFrm &dialog) {
        // The fitting's date and time appear in separate pickers, the time with seconds shown.
        shown = dialog.dtpFixdate1->AsDate().toDate() == QDate(2026, 11, 2)
                && dialog.dtpFixtime1->AsTime().toTime() == QTime(8, 0)
                && dialog.dtpFixtime1->Editor()->displayFormat() == S("HH:mm:ss");
        // Only the time changes, and a removal on day 5 at 14:30 is ticked in.
        dialog.dtpFixtime1->SetAsTime(QTime(7, 45));
        dialog.chkUnfix1->setChecked(true);
        dialog.dtpUnfixdate1->SetAsDate(QDate(2026, 11, 5));
        dialog.dtpUnfixtime1->SetAsTime(QTime(14, 30));
        dialog.OkBtn1->click();
        return dialog.result();
    });
    QVERIFY(TPartfixEditFrm::Edit(list.Current(), [&list](TRecord &rec) { return list.SaveFix(rec); }));
    QVERIFY(shown);
    // The unchanged date and the new time are joined into one stored Fixtime.
    QCOMPARE(db().Scalar(S("select Fixtime from Partfixs")).toDateTime(), at(2, 7, 45));
    QCOMPARE(db().Scalar(S("select Unfixtime from Partfixs")).toDateTime(), at(5, 14, 30));
}

QTEST_MAIN(TestPartLogs)
#include "tst_partlogs.moc"
