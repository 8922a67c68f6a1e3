// The record editor and list window bases, driven through the rentals module built on them.

#include "Facade.h"
#include "Modules.h"

#include <QMdiArea>
#include "Prompts.h"
#include "RecordEditFrm.h"
#include "RecordOpenFrm.h"
#include "dzDateTimePicker.h"
#include "Rents.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "dzDBGrids.h"
#include "movements/RentEditFrm.h"
#include "movements/RentListFrm.h"

#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QtTest>

PD_DB_TEST

Q_DECLARE_METATYPE(TRecordEditFrm::TCommand)
Q_DECLARE_METATYPE(TRecordEditFrm::TMode)

class TestRecordWindows : public QObject
{
    Q_OBJECT
private:
    // A fresh database for each test function: created in init, dropped in cleanup.
    std::unique_ptr<TTestDatabase> m_db;
    // Queries go through the shared TDatabase instance, not through m_db.
    TDatabase &db() { return TDatabase::Instance(); }
    // Reads one column of a rental straight from the database as text, so checks see what was
    // saved rather than what the editor shows. An absent row reads as an empty string.
    QString stored(int id, const char *column)
    {
        return db().Scalar(QStringLiteral("select %1 from rents where Id=:Id").arg(QLatin1String(column)),
                           {DBParam(QStringLiteral("Id"), id)}).toString();
    }
    static TdzEdit *edit(QWidget &w, const char *name) { return w.findChild<TdzEdit *>(QLatin1String(name)); }
    // Types the text as key presses (Chinese included, which QTest::keyClicks cannot).
    static void type(QWidget *w, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void enableTable_data();
    void enableTable();
    void loadingIsSilentTypingEdits();
    void closeQuestion_data();
    void closeQuestion();
    void navigatesTheTableOrTheBoundList();
    void listCountsShortcutsFindsAndOpensBoundEditors();
    void newRentalForAGivenEquipmentThroughTheFacade();
    void openDialogFindsByDateAndShowsTheChosenRecord();
};

// Each test starts with two equipments and three rentals whose dates are counted from today, so
// the results do not depend on the run date.
void TestRecordWindows::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    SetTestOperator(QStringLiteral(",156,157,158,"));
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo) values "
                                "(1, 'CC-01', '车床', 'C6140'), (2, 'ZC-01', '钻床', 'Z3050')"));
    const QDate today = QDate::currentDate();
    const QString sql = QStringLiteral("insert into rents (Id, AssetId, Lessee, BeginDate, EndDate, DayPrice, ReturnDate) "
                                       "values (:Id, :AssetId, :Lessee, :Begin, :End, 100, :Returned)");
    // Rental 1 ended yesterday and is still out, rental 2 is due in 30 days, and rental 3 was
    // returned five days ago. All three began 20 days ago at a day price of 100.
    const struct
    {
        int id, asset;
        const char *lessee;
        QDate end;
        bool returned;
    } rows[] = {{1, 1, "东方机械", today.addDays(-1), false},
                {2, 2, "华北重工", today.addDays(30), false},
                {3, 1, "西部建设", today.addDays(-10), true}};
    // Unreturned rentals get a null ReturnDate.
    for (const auto &r : rows)
        db().ExecSQL(sql, {DBParam(QStringLiteral("Id"), r.id), DBParam(QStringLiteral("AssetId"), r.asset),
                           DBParam(QStringLiteral("Lessee"), QString::fromUtf8(r.lessee)),
                           DBParam(QStringLiteral("Begin"), today.addDays(-20)), DBParam(QStringLiteral("End"), r.end),
                           DBParam(QStringLiteral("Returned"), r.returned ? QVariant(today.addDays(-5)) : QVariant())});
}

// Clears the operator before the database goes, so nothing carries into the next test.
void TestRecordWindows::cleanup()
{
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestRecordWindows::enableTable_data()
{
    using E = TRecordEditFrm;
    // byMode holds one flag per TMode value, 0 to 3, in the order noted; audited is the third
    // argument to Enabled.
    QTest::addColumn<E::TCommand>("command");
    QTest::addColumn<bool>("audited");
    QTest::addColumn<QList<bool>>("byMode"); // empty, saved, editing, audited
    QTest::newRow("新增") << E::CmdNew << true << QList<bool>{true, true, false, true};
    QTest::newRow("上一个") << E::CmdPrior << true << QList<bool>{true, true, false, true};
    // Delete is offered only for a saved record.
    QTest::newRow("删除") << E::CmdDelete << true << QList<bool>{false, true, false, false};
    QTest::newRow("打印") << E::CmdPrint << true << QList<bool>{false, true, false, true};
    QTest::newRow("打印 without audit: saved only") << E::CmdPrint << false << QList<bool>{false, true, false, false};
    QTest::newRow("确定") << E::CmdOk << true << QList<bool>{false, false, true, false};
    QTest::newRow("取消") << E::CmdCancel << false << QList<bool>{false, false, true, false};
    QTest::newRow("审核") << E::CmdAudit << true << QList<bool>{false, true, false, true};
    // Without audit, the audit command is never enabled.
    QTest::newRow("no 审核 without audit") << E::CmdAudit << false << QList<bool>{false, false, false, false};
    QTest::newRow("inputs") << E::CmdInputs << true << QList<bool>{false, true, true, false};
}

void TestRecordWindows::enableTable()
{
    QFETCH(TRecordEditFrm::TCommand, command);
    QFETCH(bool, audited);
    QFETCH(QList<bool>, byMode);
    // The int loop is cast to TMode; on a mismatch the message names the failing mode number.
    for (int mode = 0; mode < 4; ++mode)
        QVERIFY2(TRecordEditFrm::Enabled(command, TRecordEditFrm::TMode(mode), audited) == byMode.at(mode),
                 qPrintable(QString::number(mode)));
}

void TestRecordWindows::loadingIsSilentTypingEdits()
{
    // The guard records every prompt shown; the last check expects none.
    TScriptedPromptsGuard prompts;
    TRentEditFrm editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("设备租赁"));
    // A new editor starts Empty, with delete disabled and the audit button hidden.
    QCOMPARE(editor.Mode(), TRecordEditFrm::Empty);
    QVERIFY(!editor.btnDelete1->isEnabled());
    QVERIFY(!editor.btnAudit1->isVisible());

    editor.LoadRecord(2);
    QCOMPARE(editor.Mode(), TRecordEditFrm::Saved);
    QCOMPARE(edit(editor, "edtAssetName")->text(), QStringLiteral("钻床"));
    QVERIFY(edit(editor, "edtAssetName")->isReadOnly());
    QCOMPARE(edit(editor, "edtLessee")->maxLength(), 50);
    // Out: counted as the contract counts, 20 days back to the due date 30 days ahead.
    QCOMPARE(edit(editor, "edtDays1")->text(), QStringLiteral("50"));
    QCOMPARE(edit(editor, "edtFund1")->text(), QStringLiteral("5,000.00"));
    QVERIFY(editor.lblPeriod1->text().contains(QStringLiteral("起租日期至到期日期")));

    // The first typed character switches to Editing: OK is enabled and New disabled.
    type(edit(editor, "edtLessee"), QStringLiteral("分公司"));
    QCOMPARE(editor.Mode(), TRecordEditFrm::Editing);
    QVERIFY(editor.btnOk1->isEnabled() && !editor.btnNew1->isEnabled());
    // Cancel reloads the stored lessee and returns to Saved.
    editor.CancelClick();
    QCOMPARE(editor.Mode(), TRecordEditFrm::Saved);
    QCOMPARE(edit(editor, "edtLessee")->text(), QStringLiteral("华北重工"));

    type(edit(editor, "edtLessee"), QStringLiteral("分公司"));
    // OkClick returns true once saved; the typed text was appended to the stored name.
    QVERIFY(editor.OkClick());
    QCOMPARE(stored(2, "Lessee"), QStringLiteral("华北重工分公司"));
    QCOMPARE(editor.Mode(), TRecordEditFrm::Saved);
    // Neither loading nor saving asked the user anything.
    QVERIFY(prompts->shown.isEmpty());
}

void TestRecordWindows::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("vanished"); // the record was deleted meanwhile: the save fails
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("lessee");
    QTest::newRow("yes saves and closes") << int(QMessageBox::Yes) << false << true << "东方机械X";
    // The row is deleted before the answer, so the save fails, the window stays open and the
    // column reads empty.
    QTest::newRow("yes, save fails: stays open") << int(QMessageBox::Yes) << true << false << "";
    QTest::newRow("no closes without saving") << int(QMessageBox::No) << false << true << "东方机械";
    QTest::newRow("cancel stays open") << int(QMessageBox::Cancel) << false << false << "东方机械";
}

void TestRecordWindows::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, vanished);
    QFETCH(bool, closes);
    QFETCH(QString, lessee);
    TScriptedPromptsGuard prompts;
    TRentEditFrm editor;
    editor.LoadRecord(1);
    // Shown so that focus is placed and close() runs the question.
    editor.show();
    // The first field to type into, not the equipment it only shows.
    QCOMPARE(editor.focusWidget(), edit(editor, "edtLessee"));
    // End moves the cursor to the end, so "X" is appended to the lessee.
    QTest::keyClick(edit(editor, "edtLessee"), Qt::Key_End);
    type(edit(editor, "edtLessee"), QStringLiteral("X"));
    if (vanished)
        db().ExecSQL(QStringLiteral("delete from rents where Id=1"));
    // The scripted answer is used for the next prompt, the question close() asks.
    prompts->answer(QMessageBox::StandardButton(answer));
    QCOMPARE(editor.close(), closes);
    // The question text is compared exactly, including the leading line break and the trailing
    // tab.
    QCOMPARE(prompts->shown.first().text, QStringLiteral("\r\n数据已经修改,是否需要保存?\t"));
    QCOMPARE(stored(1, "Lessee"), lessee);
    if (!closes)
        QCOMPARE(edit(editor, "edtLessee")->text(), QStringLiteral("东方机械X")); // nothing typed is lost
}

void TestRecordWindows::navigatesTheTableOrTheBoundList()
{
    TScriptedPromptsGuard prompts;
    TRentEditFrm editor;
    editor.LoadRecord(2);
    // With no list bound, Next and Prior walk the ids in the table; Next on the last one stays on
    // 3, and two Priors from 3 reach 1.
    editor.NextClick();
    QCOMPARE(editor.CurrentId(), 3);
    editor.NextClick(); // the last stays
    QCOMPARE(editor.CurrentId(), 3);
    editor.PriorClick();
    editor.PriorClick();
    QCOMPARE(editor.CurrentId(), 1);

    // Bound to a list showing rentals 3 and 1 (in that order): its rows, not the ids.
    TRentSet list;
    // Every rental except 2, newest first: rows 3 then 1.
    list.OpenSql(QStringLiteral("select %1 from %2 where r.Id<>2 order by r.Id desc")
                     .arg(Rents::Table().SelectList(), Rents::Workflow().from));
    // Once bound, navigation follows the list's rows: Next from 3 gives 1, a further Next stays,
    // Prior returns to 3.
    editor.BindList(list.DataSet());
    editor.LoadRecord(3);
    editor.NextClick();
    QCOMPARE(editor.CurrentId(), 1);
    editor.NextClick();
    QCOMPARE(editor.CurrentId(), 1);
    editor.PriorClick();
    QCOMPARE(editor.CurrentId(), 3);
}

void TestRecordWindows::listCountsShortcutsFindsAndOpensBoundEditors()
{
    TScriptedPromptsGuard prompts;
    TRentListFrm list;
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("设备租赁中心"));
    // All three rentals are listed; shortcut 1 counts 2, the two not yet returned.
    QCOMPARE(list.Rents()->RecordCount(), 3);
    QCOMPARE(list.ShortcutText(1), QStringLiteral("租赁中(2)"));
    QVERIFY(!list.btnNew1->isVisible()); // no equipment picker yet

    // The lessee criterion matches rental 1 only, and Find returns the number of rows found.
    type(edit(list, "edtLessee"), QStringLiteral("东方"));
    QCOMPARE(list.Find(), 1);
    // Limited to returned rentals, the same lessee matches nothing, since rental 1 is still out.
    list.cbbOption1->setCurrentIndex(TRentWhere::AllReturned);
    QCOMPARE(list.Find(), 0);
    list.cbbOption1->setCurrentIndex(TRentWhere::AnyRental);
    // Reset drops the criteria and lists all three again; shortcut 1 then narrows to 2.
    list.Reset();
    QCOMPARE(list.Rents()->RecordCount(), 3);
    list.ApplyShortcut(1);
    QCOMPARE(list.Rents()->RecordCount(), 2);

    // An editor opened on the focused row follows the list; a deletion leaves the list's rows.
    list.Rents()->DataSet()->First();
    // The editor opens as its own top-level window, so it is looked for among the application's
    // top-level widgets.
    list.OpenClick();
    TRentEditFrm *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TRentEditFrm *>(w))
            editor = e;
    QVERIFY(editor);
    QCOMPARE(editor->CurrentId(), 1);
    // OK answers the delete confirmation.
    prompts->answer(QMessageBox::Ok);
    editor->DeleteClick();
    // The deleted row leaves the list, and the editor moves to the row that remains.
    QCOMPARE(list.Rents()->RecordCount(), 1);
    // It shows the list's remaining row.
    QCOMPARE(editor->CurrentId(), list.Rents()->DataSet()->FieldByName(QStringLiteral("Id"))->AsInteger());
    QCOMPARE(editor->Mode(), TRecordEditFrm::Saved);
    // A saved record closes without a question.
    QVERIFY(editor->close());
}

void TestRecordWindows::newRentalForAGivenEquipmentThroughTheFacade()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    // RegisterModules makes "NewRentFor" known; NewFor with equipment 2 opens a new rental already
    // in Editing.
    RegisterModules(main);
    QVERIFY(main.NewFor(QStringLiteral("NewRentFor"), 2));
    TRentEditFrm *editor = nullptr;
    // Only a visible editor is taken, so a hidden one is skipped.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TRentEditFrm *>(w); e && e->isVisible())
            editor = e;
    QVERIFY(editor);
    QCOMPARE(editor->Mode(), TRecordEditFrm::Editing);
    QCOMPARE(edit(*editor, "edtAssetName")->text(), QStringLiteral("钻床"));
    type(edit(*editor, "edtLessee"), QStringLiteral("北方建设"));
    QVERIFY(editor->OkClick());
    // The new rental gets id 4, after the three rows from init.
    QCOMPARE(stored(4, "Lessee"), QStringLiteral("北方建设"));
    QCOMPARE(stored(4, "AssetId"), QStringLiteral("2"));
    editor->close();
    // NewFor returns false for a name that no module registered.
    QVERIFY(!main.NewFor(QStringLiteral("NewUnknownFor"), 2)); // no such module
}

void TestRecordWindows::openDialogFindsByDateAndShowsTheChosenRecord()
{
    TScriptedPromptsGuard prompts;
    // Only rental 3 gets a date in January 2020, so the range search below should find exactly one
    // row.
    db().ExecSQL(QStringLiteral("update rents set RentDate = :d where Id = 3"),
                 {DBParam(QStringLiteral("d"), QDate(2020, 1, 15))});
    TRentEditFrm editor;
    QVERIFY(editor.btnOpen1->isVisible());
    int found = -1;
    // The callback runs when the open dialog is executed. It records the starting count, 3, then
    // searches January 2020 and accepts only when one row is left; otherwise it rejects so the
    // editor keeps its record.
    prompts->onDialog<TRecordOpenFrm>([&](TRecordOpenFrm &d) {
        found = d.Set()->RecordCount();
        d.dtpFrom1->SetAsDate(QDate(2020, 1, 1));
        d.dtpTo1->SetAsDate(QDate(2020, 1, 31));
        d.btnFind1->click();
        if (d.Set()->RecordCount() != 1)
            return int(QDialog::Rejected);
        d.OkBtn1->click();
        return d.result();
    });
    editor.OpenClick();
    QCOMPARE(found, 3);
    // ranDialogs names each executed dialog by its object name.
    QCOMPARE(prompts->ranDialogs, QStringList{QStringLiteral("RecordOpenFrm")});
    QCOMPARE(editor.CurrentId(), 3);
    QCOMPARE(editor.Mode(), TRecordEditFrm::Saved);
}

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
