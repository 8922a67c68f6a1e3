// The accident and running-record windows: a report made from an equipment and saved into the
// list that opened it, the list's pickers, the analysis opening on the current year, the
// power-on and power-off panels with their refusals, the dossier's section and the openers.

#include "Accidents.h"
#include "Facade.h"
#include "Modules.h"
#include "Prompts.h"
#include "Runs.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "movements/AccidentCountFrm.h"
#include "movements/AccidentEditorFrm.h"
#include "movements/AccidentListFrm.h"
#include "movements/AssetAccidentsFra.h"
#include "movements/RunEditFrm.h"
#include "movements/RunonListFrm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimeEdit>
#include <QtTest>

// Drives the accident report list, editor and analysis windows, the running-record window and the
// running list against a test database. init seeds two departments, two pieces of equipment and
// two reports, one dated 1 January of this year and one 31 December of last year, so year
// filtering has one report on each side. Each test builds its own windows. Where a window may show
// a message, prompts are scripted, and the recorded text is compared with the message function
// that produced it. cleanup releases the main object first, then clears the operator, then drops
// the database.
PD_DB_TEST

// An information box's text as the prompts service records it.
static QString framed(const QString &text)
{
    // Wraps the text in a leading CR LF and a trailing tab, the form lastText() returns for an
    // information box; for example framed("x") gives "\r\nx\t", so a refusal can be compared with
    // Runs::OffBeforeOn() and the like instead of a literal.
    return QStringLiteral("\r\n") + text + QLatin1Char('\t');
}

class TestAccidentForms : public QObject
{
    Q_OBJECT
private:
    // Created afresh in init and released last in cleanup, after the main object and the operator.
    std::unique_ptr<TTestDatabase> m_db;
    // Carries the module registrations used by Open and the PickAsset hook that a new report
    // consults.
    std::unique_ptr<TMain> m_main;
    TDatabase &db() { return TDatabase::Instance(); }
    // Reads a column of the editor's buffer as a string, so the checks see the values the editor
    // would save rather than widget text.
    static QString text(TRecordEditFrm &e, const char *column)
    {
        return e.Buffer()->FieldByName(QLatin1String(column))->AsString();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void newReportStartsFromTheEquipmentAndJoinsTheList();
    void listPickersNarrowByCodePrefix();
    void analysisOpensOnTheCurrentYear();
    void powerPanelsAndTheirRefusals();
    void dossierSectionAndOpeners();
};

void TestAccidentForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // Holds the rights these windows check; dossierSectionAndOpeners later replaces it with ",1,"
    // and expects the analysis to be refused with the denial for 135.
    SetTestOperator(QStringLiteral(",128,135,155,"));
    m_main = std::make_unique<TMain>();
    RegisterModules(*m_main);
    // PickAsset always answers equipment 1, so a new report begun from the list is filled from
    // CC-01 without showing a picker.
    m_main->PickAsset = [](QWidget *) { return 1; };
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '一车间'), (2, '02', '二车间')"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name) values (1, '在用')"));
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo, Manufactory, UseDeptId, Fixplace, "
                                "Functionary, StatusId) values (1, 'CC-01', '车床', 'C6140', '沈阳机床', 1, 'A区', '王五', 1), "
                                "(2, 'QZ-01', '行车', '5t', '', 2, 'B区', '赵六', 1)"));
    // Read once, so both report dates and the analysis's default year all come from the same year:
    // report 1 falls inside it and report 2 falls just before it.
    const int year = QDate::currentDate().year();
    db().ExecSQL(QStringLiteral("insert into accidents (Id, Code, AssetId, AccDeptId, AccDate, AccClass, AccMoney) values "
                                "(1, 'SGBG1', 1, 1, :D1, '一般事故', 100), (2, 'SGBG2', 2, 2, :D2, '重大事故', 900)"),
                 {DBParam(QStringLiteral("D1"), QDate(year, 1, 1)), DBParam(QStringLiteral("D2"), QDate(year - 1, 12, 31))});
}

void TestAccidentForms::cleanup()
{
    // The main object goes first, then the operator, then the database, so anything it owns is
    // torn down while the database still exists.
    m_main.reset();
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestAccidentForms::newReportStartsFromTheEquipmentAndJoinsTheList()
{
    TScriptedPromptsGuard prompts;
    TAccidentListFrm list;
    list.show();
    QCOMPARE(list.Set()->RecordCount(), 2);
    QCOMPARE(list.btnNew1->text(), QStringLiteral("登记"));
    // NewClick takes the equipment from PickAsset and opens the editor as a top-level window, so
    // the test finds it by scanning the top-level widgets.
    list.NewClick();
    TAccidentEditorFrm *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TAccidentEditorFrm *>(w))
            editor = e;
    QVERIFY(editor);
    // The new report starts in Editing with the equipment's code, maker, department name, place,
    // person in charge and status copied from equipment 1 and its joined rows, dated today.
    QCOMPARE(editor->Mode(), TRecordEditFrm::Editing);
    QCOMPARE(text(*editor, "AssetCode"), QStringLiteral("CC-01"));
    QCOMPARE(text(*editor, "AssetManufactory"), QStringLiteral("沈阳机床"));
    QCOMPARE(text(*editor, "AccDeptName"), QStringLiteral("一车间"));
    QCOMPARE(text(*editor, "AccFixplace"), QStringLiteral("A区"));
    QCOMPARE(text(*editor, "AccFunctionary"), QStringLiteral("王五"));
    QCOMPARE(text(*editor, "AccStatus"), QStringLiteral("在用"));
    QCOMPARE(editor->Buffer()->FieldByName(QStringLiteral("AccDate"))->AsDate(), QDate::currentDate());
    // The number label stays empty until the report is stored.
    QVERIFY(editor->lblNo1->text().isEmpty());
    editor->Buffer()->SetValue(QStringLiteral("AccClass"), QStringLiteral("较大事故"));
    // OkClick returns true on a successful save; the label then shows "NO." followed by a code
    // that starts with SGBG.
    QVERIFY(editor->OkClick());
    QCOMPARE(editor->Mode(), TRecordEditFrm::Saved);
    QVERIFY2(editor->lblNo1->text().startsWith(QStringLiteral("NO.SGBG")), qPrintable(editor->lblNo1->text()));
    // The list shows the saved report without reading the table again.
    QCOMPARE(list.Set()->RecordCount(), 3);
    // The saved report is Id 3, one past the two seeded reports, and its row carries the class set
    // in the buffer and the joined equipment name.
    QVERIFY(list.Set()->DataSet()->Locate(QStringLiteral("Id"), 3));
    QCOMPARE(list.Set()->FieldByName(QStringLiteral("AccClass"))->AsString(), QStringLiteral("较大事故"));
    QCOMPARE(list.Set()->FieldByName(QStringLiteral("AssetName"))->AsString(), QStringLiteral("车床"));
    // The editor is a top-level window rather than a child of the list, so it is closed
    // explicitly.
    editor->close();
}

void TestAccidentForms::listPickersNarrowByCodePrefix()
{
    // Replaces the department picker with one that always returns code 02 and name 二车间, so
    // PickCriterion fills the criterion without a dialog.
    TRecordListFrm::RegisterPicker(QStringLiteral("department"), [](QWidget *) {
        return std::optional<std::pair<QVariant, QString>>({QStringLiteral("02"), QStringLiteral("二车间")});
    });
    TAccidentListFrm list;
    list.show();
    auto *name = list.findChild<QLineEdit *>(QStringLiteral("edtAccDeptCode"));
    QVERIFY(name);
    QVERIFY(list.findChild<TdzComboBox *>(QStringLiteral("cbxAccClass")));
    list.PickCriterion(QStringLiteral("AccDeptCode"));
    // The box named after the code criterion shows the department's name, while the code is what
    // narrows the search.
    QCOMPARE(name->text(), QStringLiteral("二车间"));
    // Find returns the number of rows found; only report 2 belongs to department 2.
    QCOMPARE(list.Find(), 1);
    QCOMPARE(list.Set()->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
    // Reset empties the criteria and lists both reports again.
    list.Reset();
    QVERIFY(name->text().isEmpty());
    QCOMPARE(list.Set()->RecordCount(), 2);
}

void TestAccidentForms::analysisOpensOnTheCurrentYear()
{
    // The window counts as soon as it is built, limited to the current year; its last row is the
    // 合计 total.
    TAccidentCountFrm window;
    TDataSet *ds = window.Counts()->DataSet();
    ds->Last();
    QCOMPARE(window.Counts()->FieldByName(QStringLiteral("Catalog"))->AsString(), QStringLiteral("合计"));
    // Only report 1 lies in this year, so the total is 1.
    QCOMPARE(window.Counts()->FieldByName(QStringLiteral("Tqty"))->AsInteger(), 1);
    QVERIFY(window.dtpDate1->AsDate().isNull());
    window.Find(); // no dates: every report
    ds->Last();
    // Without dates both reports count: a quantity of 2 and money of 100 + 900 = 1000.
    QCOMPARE(window.Counts()->FieldByName(QStringLiteral("Tqty"))->AsInteger(), 2);
    QCOMPARE(window.Counts()->FieldByName(QStringLiteral("Tfund"))->AsFloat(), 1000.0);
}

void TestAccidentForms::powerPanelsAndTheirRefusals()
{
    TScriptedPromptsGuard prompts;
    TRunEditFrm window;
    // Loading equipment 1 shows its code and department; with no open run only power-on is
    // enabled.
    window.SetAssetId(1);
    QCOMPARE(window.edtCode1->text(), QStringLiteral("CC-01"));
    QCOMPARE(window.edtDept1->text(), QStringLiteral("一车间"));
    QVERIFY(window.btnOn1->isEnabled());
    QVERIFY(!window.btnOff1->isEnabled());

    window.PowerOnClick();
    QCOMPARE(window.Page(), TRunEditFrm::OnPage);
    // The power-on panel starts with the operator's name, clerk, as the person switching on.
    QCOMPARE(window.edtOnMan1->text(), QStringLiteral("clerk"));
    window.dtpOnDate1->SetAsDate(QDate(2026, 12, 16));
    window.tmeOnTime1->setTime(QTime(22, 0));
    // A successful power-on stores a run starting 2026-12-16 22:00, returns to the grid and swaps
    // which button is enabled.
    QVERIFY(window.OkOnClick());
    QCOMPARE(window.Page(), TRunEditFrm::GridPage);
    QVERIFY(!window.btnOn1->isEnabled());
    QVERIFY(window.btnOff1->isEnabled());

    window.PowerOffClick();
    QCOMPARE(window.Page(), TRunEditFrm::OffPage);
    QCOMPARE(window.edtOnTimeShown1->text(), QStringLiteral("2026-12-16 22:00:00"));
    window.dtpOffDate1->SetAsDate(QDate(2026, 12, 16));
    window.tmeOffTime1->setTime(QTime(21, 0));
    // An off time of 21:00 on the same day is before the start, so the save is refused with
    // OffBeforeOn and the panel stays open for correction.
    QVERIFY(!window.OkOffClick());
    QCOMPARE(prompts->lastText(), framed(Runs::OffBeforeOn()));
    QCOMPARE(window.Page(), TRunEditFrm::OffPage); // mended in the panel
    window.dtpOffDate1->SetAsDate(QDate(2026, 12, 17));
    window.tmeOffTime1->setTime(QTime(7, 30));
    QVERIFY(window.OkOffClick());
    // 22:00 to 07:30 the next day is 9.5 hours, which is stored as RunTimes.
    QCOMPARE(window.Runs()->FieldByName(QStringLiteral("RunTimes"))->AsFloat(), 9.5);
    QVERIFY(window.btnOn1->isEnabled());

    // Another workstation switches the machine on while this window shows it stopped.
    db().ExecSQL(QStringLiteral("insert into runs (Id, AssetId, Oning, OnTime, OnMan) values (7, 1, 1, :T, '别人')"),
                 {DBParam(QStringLiteral("T"), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)))});
    // The window still shows equipment 1 as stopped, but OkOnClick reads the runs again, finds run
    // 7 open and refuses with AlreadyRunning; the window then shows the grid with both runs and
    // enables power-off, in line with the database.
    window.PowerOnClick();
    QVERIFY(!window.OkOnClick());
    QCOMPARE(prompts->lastText(), framed(Runs::AlreadyRunning()));
    QCOMPARE(window.Page(), TRunEditFrm::GridPage);
    QCOMPARE(window.Runs()->RecordCount(), 2);
    QVERIFY(window.btnOff1->isEnabled());

    // ... and off again before this one does.
    window.PowerOffClick();
    // Run 7 is closed behind the window's back after the off panel has opened, so the refusal must
    // come from a fresh read at save time.
    db().ExecSQL(QStringLiteral("update runs set Oning=null, OffTime=OnTime where Id=7"));
    // Refused with AlreadyStopped; the grid returns with power-on enabled.
    QVERIFY(!window.OkOffClick());
    QCOMPARE(prompts->lastText(), framed(Runs::AlreadyStopped()));
    QCOMPARE(window.Page(), TRunEditFrm::GridPage);
    QVERIFY(window.btnOn1->isEnabled());
}

void TestAccidentForms::dossierSectionAndOpeners()
{
    TAssetAccidentsFra section;
    // Equipment 2 has only report SGBG2.
    section.SetAssetId(2);
    QCOMPARE(section.Accidents()->RecordCount(), 1);
    QVERIFY(section.btnRuns1->isVisible());

    db().ExecSQL(QStringLiteral("insert into runs (Id, AssetId) values (1, 1), (2, 2)"));
    // Open starts a registered operation by name and returns true; the run window opens on the
    // equipment of the newest run, run 2, which belongs to equipment 2.
    QVERIFY(m_main->Open(QStringLiteral("EditRunRecord")));
    TRunEditFrm *runs = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<TRunEditFrm *>(w))
            runs = r;
    QVERIFY(runs);
    QCOMPARE(runs->AssetId(), 2); // the newest run's equipment
    runs->StepClick(1);
    QCOMPARE(runs->AssetId(), 1);
    runs->close();

    TRunonListFrm running;
    // Find returns 0 while no run has Oning set, and 1 once run 2 has.
    QCOMPARE(running.Find(), 0);
    db().ExecSQL(QStringLiteral("update runs set Oning=AssetId where Id=2"));
    QCOMPARE(running.Find(), 1);

    TScriptedPromptsGuard prompts;
    SetTestOperator(QStringLiteral(",1,"));
    // With an operator holding only right 1, Open throws TAbort after showing the denial for 135.
    QVERIFY_THROWS_EXCEPTION(TAbort, m_main->Open(QStringLiteral("OpenAccidentAnalysis")));
    QCOMPARE(prompts->lastText(), DeniedText(135));
}

QTEST_MAIN(TestAccidentForms)
#include "tst_accidentforms.moc"
