// The transfer, state-change and discard windows: a new bill for an equipment starting from the
// register, saved and audited from the editor, the discard editor's refusal of a second discard,
// and the lists with their pickers, shortcut labels and opening selection. Offscreen, with
// scripted prompts.

#include "Facade.h"
#include "Modules.h"
#include "Moves.h"
#include "Prompts.h"
#include "States.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "equipment/AssetFra.h"
#include "equipment/AssetSections.h"
#include "dzDBGrids.h"
#include "movements/DiscardEditFrm.h"
#include "movements/DiscardListFrm.h"
#include "movements/MoveEditFrm.h"
#include "movements/MoveListFrm.h"
#include "movements/StateEditFrm.h"
#include "movements/StateListFrm.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// Tests, on a seeded database, the transfer, state-change and discard bills with their editors and
// lists. They also test the equipment dossier's sections that open these bills. init seeds
// departments 01/0101/02, three statuses and two equipments, then signs in an operator holding all
// the listed rights. When the facade opens a window itself, the test finds it with shownWindow and
// drives it through OkClick, AuditClick and NewFor. After each step it checks the editor's mode
// and the values written back to the equipments register.
PD_DB_TEST

namespace {
using S = QString;
// Codes are comma-delimited with leading and trailing commas, so removing ",<code>" takes out
// exactly one right.
const QString AllRights = S(",203,204,205,206,207,208,209,210,211,212,213,214,");

TDatabase &db()
{
    return TDatabase::Instance();
}

// Scans every top-level widget and returns the last visible one of type W, or null if there is
// none. The facade opens editors without handing the test a pointer, so this is how the test finds
// them.
template<class W> W *shownWindow()
{
    W *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<W *>(w); e && e->isVisible())
            found = e;
    return found;
}

// Reads one column of equipment 1 as text, so register checks compare strings such as "3".
QString registerValue(const char *column)
{
    return db().Scalar(S("select %1 from equipments where Id=1").arg(QLatin1String(column))).toString();
}
} // namespace

class TestMoveForms : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();
    void newTransferFromTheRegisterIsSavedAndAudited();
    void stateEditorOffersTheStatusesAndAudits();
    void discardEditorShowsTheDiscardThereIs();
    void listsOpenWithTheUnauditedAndPickDepartments();
    void dossierSectionsOpenAndStartTheEquipmentsBills();
};

void TestMoveForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(S("insert into department (Id, Code, Name) values (1, '01', '机加车间'), (2, '0101', '车工组'), "
                   "(3, '02', '装配车间')"));
    // The statuses are replaced with exactly three rows, so the state combo's count of 3 and its
    // item order are known.
    db().ExecSQL(S("delete from equistatus"));
    db().ExecSQL(S("insert into equistatus (Id, Name) values (1, '在用'), (2, '备用'), (3, '维修')"));
    db().ExecSQL(S("insert into equipments (Id, Code, EqiName, PartNo, UseDeptId, Fixplace, Functionary, StatusId) "
                   "values (1, 'CC-01', '车床', 'C6140', 1, null, '张三', 1), (2, 'ZC-01', '钻床', 'Z3050', 3, "
                   "'二号厂房', null, 2)"));
    // Signs in with every right in AllRights. The dossier test later removes one right to test a
    // refusal.
    SetTestOperator(AllRights);
}

void TestMoveForms::cleanup()
{
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestMoveForms::newTransferFromTheRegisterIsSavedAndAudited()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    RegisterModules(main);
    // NewFor with asset 1 opens a transfer editor in Editing mode, with its "1" side filled from
    // that register row.
    QVERIFY(main.NewFor(S("NewMoveFor"), 1));
    TMoveEditFrm *editor = shownWindow<TMoveEditFrm>();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), S("设备调拨"));
    QCOMPARE(editor->Mode(), TRecordEditFrm::Editing);
    TRecordBuffer *b = editor->Buffer();
    QCOMPARE(b->Record().AsString(S("UseDeptName1")), S("机加车间"));
    QCOMPARE(b->Record().AsString(S("Functionary1")), S("张三"));
    QCOMPARE(b->Record().AsDate(S("MoveDate")), QDate::currentDate());
    // The operator box takes no more than the register keeps.
    auto *person = editor->findChild<TdzEdit *>(S("edtFunctionary2"));
    QVERIFY(person);
    QCOMPARE(person->maxLength(), Moves::FunctionarySize);

    // Only the "2" side is set: department 3, a new place and a new person.
    b->SetValue(S("UseDeptId2"), 3);
    b->SetValue(S("Fixplace2"), S("三号厂房"));
    b->SetValue(S("Functionary2"), S("李四"));
    QVERIFY(editor->OkClick());
    QCOMPARE(editor->Mode(), TRecordEditFrm::Saved);
    QVERIFY(editor->btnDelete1->isEnabled());

    // Auditing copies the "2" side into the register, and undoing the audit (the second
    // AuditClick) puts the "1" values back. The register goes from 1/张三 to 3/李四 and back again.
    editor->AuditClick();
    QCOMPARE(editor->Mode(), TRecordEditFrm::Audited);
    QCOMPARE(editor->btnAudit1->text(), S("反审核"));
    QVERIFY(!editor->btnDelete1->isEnabled());
    QCOMPARE(registerValue("UseDeptId"), S("3"));
    QCOMPARE(registerValue("Fixplace"), S("三号厂房"));
    QCOMPARE(registerValue("Functionary"), S("李四"));
    editor->AuditClick();
    QCOMPARE(editor->Mode(), TRecordEditFrm::Saved);
    QCOMPARE(registerValue("UseDeptId"), S("1"));
    QCOMPARE(registerValue("Functionary"), S("张三"));
    // Save, audit and undoing the audit happen without a single question.
    QVERIFY(prompts->shown.isEmpty());
    editor->close();

    // The editor on its own shows the latest transfer.
    QVERIFY(main.Open(S("EditMove")));
    editor = shownWindow<TMoveEditFrm>();
    QCOMPARE(editor->CurrentId(), 1);
    editor->close();
}

void TestMoveForms::stateEditorOffersTheStatusesAndAudits()
{
    TScriptedPromptsGuard prompts;
    TStateEditFrm editor;
    // Equipment 2 has status 2, so the "from" status reads "备用".
    editor.NewFor(2);
    QCOMPARE(editor.Buffer()->Record().AsString(S("StateName1")), S("备用"));
    QCOMPARE(editor.cbxState2->count(), 3);
    QCOMPARE(editor.cbxState2->itemText(0), S("在用"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand. Index 2 is "维修",
    // status 3, which the audit writes to the register.
    editor.cbxState2->setCurrentIndex(2);
    Q_EMIT editor.cbxState2->activated(2); // as the user's choice
    QVERIFY(editor.OkClick());
    QCOMPARE(editor.Buffer()->Record().AsString(S("StateName2")), S("维修"));
    editor.AuditClick();
    QCOMPARE(editor.Mode(), TRecordEditFrm::Audited);
    QCOMPARE(db().Scalar(S("select StatusId from equipments where Id=2")).toInt(), 3);
}

void TestMoveForms::discardEditorShowsTheDiscardThereIs()
{
    TScriptedPromptsGuard prompts;
    TDiscardEditFrm editor;
    editor.NewFor(1);
    QCOMPARE(editor.Mode(), TRecordEditFrm::Editing);
    QVERIFY(editor.OkClick());
    const int id = editor.CurrentId();
    QVERIFY(id > 0);

    // Loading id 0 empties the editor, so the next NewFor starts from Empty.
    editor.LoadRecord(0);
    prompts->answer(QMessageBox::Cancel);
    // Equipment 1 already has a discard, so NewFor asks instead of starting a new one. Cancel
    // leaves the editor Empty. Ok loads the existing discard in Saved mode, and no second row is
    // written.
    editor.NewFor(1);
    QCOMPARE(prompts->lastText(), S("\r\n该设备已经报废,是否查看相关信息?\t"));
    QCOMPARE(editor.Mode(), TRecordEditFrm::Empty);
    prompts->answer(QMessageBox::Ok);
    editor.NewFor(1);
    QCOMPARE(editor.CurrentId(), id);
    QCOMPARE(editor.Mode(), TRecordEditFrm::Saved);
    QCOMPARE(db().Scalar(S("select count(*) from discards")).toInt(), 1);
}

void TestMoveForms::listsOpenWithTheUnauditedAndPickDepartments()
{
    TScriptedPromptsGuard prompts;
    // Move 1 is audited because it has a Checkman. Moves 2 and 3 are not audited, and all dates
    // are in 2020, so the shortcuts read 待审核(2) and 本月(0).
    db().ExecSQL(S("insert into moves (Id, AssetId, MoveDate, UseDeptId1, UseDeptId2, Checkman, CheckTime) values "
                   "(1, 1, '2020-01-05', 1, 3, 'clerk', '2020-01-06 08:00:00'), (2, 1, '2020-02-01', 2, 1, null, null), "
                   "(3, 2, '2020-03-01', 3, 1, null, null)"));
    TMoveListFrm list;
    list.show();
    QCOMPARE(list.windowTitle(), S("设备调拨"));
    QCOMPARE(list.btnNew1->text(), S("申请"));
    QCOMPARE(list.btnOpen1->text(), S("查看"));
    QCOMPARE(list.ShortcutText(0), S("待审核(2)"));
    QCOMPARE(list.ShortcutText(1), S("本月(0)"));
    // The list opens on the unaudited shortcut (2 rows); Reset drops it and shows all 3.
    QCOMPARE(list.Set()->RecordCount(), 2); // the unaudited
    list.Reset();
    QCOMPARE(list.Set()->RecordCount(), 3);

    // 调出部门: a department and those below it; "重置" empties the box.
    QVERIFY(list.findChild<QLineEdit *>(S("edtUseDeptCode1")));
    // Code "01" matches department 1 and its child 0101 (id 2). That selects moves 1 and 2, but
    // not move 3, which leaves from department 3.
    list.Where()->DataSet()->Edit();
    list.Where()->FieldByName(S("UseDeptCode1"))->SetValue(S("01"));
    QCOMPARE(list.Find(), 2);

    // A bill opened from the list follows it.
    list.Set()->DataSet()->First();
    list.OpenClick();
    auto *editor = shownWindow<TMoveEditFrm>();
    QVERIFY(editor);
    QCOMPARE(editor->CurrentId(), 1);
    QCOMPARE(editor->Mode(), TRecordEditFrm::Audited);
    editor->NextClick();
    QCOMPARE(editor->CurrentId(), 2);
    editor->close();

    TStateListFrm states;
    states.show();
    QCOMPARE(states.windowTitle(), S("设备状态变更"));
    QCOMPARE(states.ShortcutText(1), S("本月申请(0)"));
    QCOMPARE(states.cbxState1->count(), 3);
    TDiscardListFrm discards;
    discards.show();
    QCOMPARE(discards.windowTitle(), S("设备报废中心"));
    QCOMPARE(discards.ShortcutText(1), S("待审核(0)"));
}

void TestMoveForms::dossierSectionsOpenAndStartTheEquipmentsBills()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    RegisterModules(main);
    // Equipment 1 has moves 1 and 3 and one discard, and its only state change row belongs to
    // equipment 2. The expected section counts are therefore 2, 0 and 1.
    db().ExecSQL(S("insert into moves (Id, AssetId, MoveDate, UseDeptId1, UseDeptId2) values "
                   "(1, 1, '2026-12-01', 1, 3), (2, 2, '2026-12-02', 3, 1), (3, 1, '2026-12-03', 3, 1)"));
    db().ExecSQL(S("insert into states (Id, AssetId, ChgDate, StateId1, StateId2) values (1, 2, '2026-12-01', 2, 1)"));
    db().ExecSQL(S("insert into discards (Id, AssetId, DisDate) values (1, 1, '2026-12-05')"));
    TAssetFra dossier;
    TAssetData asset;
    asset.Id = 1;
    dossier.SetAsset(asset);
    // Returns null when ShowSection refuses the caption.
    const auto view = [&](const QString &caption) {
        return dossier.ShowSection(caption) ? qobject_cast<TAssetSectionView *>(dossier.SectionView(caption))
                                            : nullptr;
    };
    // Returns -1 when the section is missing or its dataset never opened, which tells "not
    // allowed" apart from zero rows.
    const auto rows = [&](const QString &caption) {
        TAssetSectionView *v = view(caption);
        return v && v->Grid()->DataSet()->Active() ? v->Grid()->DataSet()->RecordCount() : -1;
    };
    QCOMPARE(rows(S("调拨")), 2);
    QCOMPARE(rows(S("状态")), 0);
    QCOMPARE(rows(S("报废")), 1);

    // "打开" shows the focused transfer; "添加" starts a transfer of this equipment.
    TAssetSectionView *moves = view(S("调拨"));
    // Moves the focus to transfer 3, so "打开" must open that bill rather than the first row.
    moves->Grid()->DataSet()->Locate(S("Id"), 3);
    moves->findChild<QPushButton *>(S("btnOpen1"))->click();
    TMoveEditFrm *editor = shownWindow<TMoveEditFrm>();
    QVERIFY(editor);
    QCOMPARE(editor->CurrentId(), 3);
    editor->close();
    moves->findChild<QPushButton *>(S("btnAdd1"))->click();
    editor = shownWindow<TMoveEditFrm>();
    QVERIFY(editor);
    QCOMPARE(editor->Mode(), TRecordEditFrm::Editing);
    QCOMPARE(editor->Buffer()->Record().AsInteger(S("AssetId")), 1);
    editor->close();

    // An operator who may not see the state changes gets no rows, and "打开" says why.
    SetTestOperator(QString(AllRights).remove(S(",%1").arg(States::ViewRight)));
    asset.Id = 2;
    dossier.SetAsset(asset);
    QCOMPARE(rows(S("状态")), -1);
    view(S("状态"))->findChild<QPushButton *>(S("btnOpen1"))->click();
    QCOMPARE(prompts->lastText(), DeniedText(States::ViewRight));
}

QTEST_MAIN(TestMoveForms)
#include "tst_moveforms.moc"
