// The log windows: the operation log filtered and cleaned up, and the equipment update log that
// only sa opens, showing the fields an edit changed.

#include "Asset.h"
#include "AssetLogs.h"
#include "CodeRights.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "equipment/LogsViewFrm.h"

#include <QPushButton>
#include <QtTest>

// Tests that the operation log window filters by action and deletes only after a confirmation, and
// that an operator's equipment edit leaves an update log row that only sa can open. Each test gets
// a fresh TTestDatabase and seeds its rows with plain SQL. It then signs an operator in with
// TOperatorGuard, answers questions through TScriptedPromptsGuard, drives the window's methods and
// checks both the grid and the table.
PD_DB_TEST

namespace {
// Returns the singleton database instance, so test SQL and the windows work on the same
// connection.
TDatabase &db()
{
    return TDatabase::Instance();
}
} // namespace

class TestLogWindows : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    // The code-right data is shared global state, so it is reset to defaults before the flags are
    // turned on. Otherwise a right changed by an earlier test could hide columns here.
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>();
        TCodeRightData &r = CurrentCodeRight();
        r = TCodeRightData();
        r.IsFree = true;
        r.ValueVisible = r.PartnoVisible = r.FactoryVisible = true;
    }
    // The operator is cleared before the database is dropped, so the next test starts with no one
    // signed in.
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }
    void operationLogFiltersAndDeletesTheSelection();
    void updateLogShowsChangedFieldsToSaOnly();
};

void TestLogWindows::operationLogFiltersAndDeletesTheSelection()
{
    // Odd ids get "删除设备" and even ids "添加设备", so the action filter should match ids 1 and 3. The
    // log times fall on 1 to 4 May, which puts id 3 ahead of id 1 when sorted newest first.
    for (int id = 1; id <= 4; ++id)
        db().ExecSQL(QStringLiteral("insert into logs (Id, Actname, Handman, Logtime) values (:Id, :A, 'op01', :T)"),
                     {DBParam(QStringLiteral("Id"), id),
                      DBParam(QStringLiteral("A"), id % 2 ? QStringLiteral("删除设备") : QStringLiteral("添加设备")),
                      DBParam(QStringLiteral("T"), QDateTime(QDate(2026, 5, id), QTime(9, 0)))});
    TOperatorGuard op(QStringLiteral("sa"), QString());
    TScriptedPromptsGuard prompts;
    TLogsViewFrm window;
    QVERIFY(!window.btnNew1->isVisible());
    auto *action = window.findChild<TdzComboBox *>(QStringLiteral("cbxActname"));
    QVERIFY(action);
    QVERIFY(action->findText(QStringLiteral("删除设备")) > 0);
    // Setting the text alone is not relied on to refilter; Changed is emitted by hand, as a user's
    // pick would do.
    action->SetText(QStringLiteral("删除设备"));
    Q_EMIT action->Changed();
    // Find returns the filtered row count: 2, for ids 1 and 3.
    QCOMPARE(window.Find(), 2);
    // The focused entry (newest first: 3) after the question, which names the count.
    prompts->answer(QMessageBox::Ok);
    window.DeleteSelected();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r确定删除选中的1行记录吗?\t\t"));
    QCOMPARE(window.Logs()->DataSet()->RecordCount(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from logs where Id=3")).toInt(), 0);
    // Cancel deletes nothing, so the table keeps 4 - 1 = 3 rows.
    prompts->answer(QMessageBox::Cancel);
    window.DeleteSelected();
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from logs")).toInt(), 3);
    // Reset drops the action filter, and the grid shows all three remaining rows.
    window.Reset();
    QCOMPARE(window.Logs()->DataSet()->RecordCount(), 3);
    // "功能 ▼" beside the criteria pops the grid's menu, "删除..." among it.
    auto *menuButton = window.findChild<QPushButton *>(QStringLiteral("btnMenu1"));
    QVERIFY(menuButton);
    QCOMPARE(menuButton->text(), QStringLiteral("功能 ▼"));
}

void TestLogWindows::updateLogShowsChangedFieldsToSaOnly()
{
    // Equipment 1 starts as "车床", so renaming it changes exactly one field.
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo) values (1, 'A-1', '车床', 'C6140')"));
    TScriptedPromptsGuard prompts;
    {
        // The inner block holds op01's sign-in for the edit, so the log row records op01 as the
        // editor before sa signs in below.
        TOperatorGuard op(QStringLiteral("op01"), QStringLiteral(",119,"));
        TAssetData data;
        QVERIFY(TAsset::Read(1, data));
        data.EqiName = QStringLiteral("数控车床");
        QVERIFY(TAsset::Save(data));
        // The update log is not among the rights an operator is given.
        QVERIFY_THROWS_EXCEPTION(TAbort, TEquiplogsReportFrm().show());
    }
    TOperatorGuard op(QStringLiteral("sa"), QString());
    TEquiplogsReportFrm window;
    window.show();
    TDataSet *rows = window.Report()->DataSet();
    // One row, because EqiName was the only field that differed.
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(rows->FieldByName(QStringLiteral("OldValue"))->AsString(), QStringLiteral("车床"));
    QCOMPARE(rows->FieldByName(QStringLiteral("NewValue"))->AsString(), QStringLiteral("数控车床"));
    QCOMPARE(rows->FieldByName(QStringLiteral("Updateman"))->AsString(), QStringLiteral("op01"));
    auto *editors = window.findChild<TdzComboBox *>(QStringLiteral("cbxUpdateman"));
    // The editor picker lists only op01, since sa made no edit.
    QVERIFY(editors && editors->findText(QStringLiteral("sa")) < 0);
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btnMenu1")));
}

QTEST_MAIN(TestLogWindows)
#include "tst_logwindows.moc"
