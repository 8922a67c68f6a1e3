// The equipment registration card: its modes, walking through the register, cancelling back to
// what was stored, deleting to the neighbour, the required facts and what the restriction
// conceals. Offscreen, with scripted prompts.

#include "Assets.h"
#include "CodeRights.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzEdit.h"
#include "equipment/AssetEditFrm.h"
#include "equipment/AssetPickerFrm.h"
#include "equipment/CoderFrm.h"
#include "equipment/TreeFrm.h"
#include "equipment/EquiEditFrm.h"
#include "QuerySet.h"

#include <QComboBox>
#include <QPushButton>

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

// Exercises the equipment card, the equipment picker and the extension window on a test database.
// init seeds equipment 3, 7 and 12, an operator with the rights the card checks, and a code
// restriction that conceals nothing. The ids have gaps, so stepping, deleting and numbering have
// to follow the stored ids rather than counting rows: the next new record becomes 13. Text is
// entered through key events by type(), so the card receives the same edits a user's typing would.
// Scripted prompts record every message and answer questions and dialogs in the order the tests
// queue them.
PD_DB_TEST

namespace {
TDatabase &db()
{
    return TDatabase::Instance();
}

// Every row is a lathe with model C6140, a maker and a value of 12000; only the id and the code
// vary. The concealment test searches the shown text for C6140.
void addEquipment(int id, const QString &code)
{
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo, Manufactory, OriginalValue) "
                                "values (:Id, :Code, '车床', 'C6140', '沈阳机床', 12000)"),
                 {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), code)});
}

// Starts from a default restriction, so a prefix left by an earlier test is dropped. It is free of
// any prefix and shows the value, model and maker when facts is true; with false, those three are
// concealed on the card.
void seeAll(bool facts = true)
{
    TCodeRightData &r = CurrentCodeRight();
    r = TCodeRightData();
    r.IsFree = true;
    r.ValueVisible = r.PartnoVisible = r.FactoryVisible = facts;
}

// Clears the box with select-all and Delete, then sends each character as a key event with no key
// code, so Chinese text arrives as typed text; this typing is what moves a saved card into
// Editing.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

class TestAssetCard : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>();
        for (int id : {3, 7, 12})
            addEquipment(id, QStringLiteral("EQ-%1").arg(id));
        seeAll();
        // Operator rights for the card; newEquipmentIsSavedAndNumbered drops to ",119," and
        // expects adding to be refused with the denial for 118.
        SetTestOperator(QStringLiteral(",118,119,120,159,"));
    }
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }
    void opensOnTheLastAndWalksById();
    void cancellingANewRecordGoesBackToTheLastStored();
    void requiredFactsInOrderWithTheFocus();
    void newEquipmentIsSavedAndNumbered();
    void newCardStartsInItsCodeShowsPicksAtOnceAndIsStamped();
    void deletingShowsTheNeighbour();
    void concealedFactsShowStarsAndStopANewRecord();
    void extensionStoresTheChosenStyle();
    void pickerShowsWhatMayBeSeenAndNarrowsInMemory();
};

void TestAssetCard::opensOnTheLastAndWalksById()
{
    // A card that has loaded nothing is Empty.
    TAssetEditFrm card;
    QCOMPARE(card.Mode(), TRecordEditFrm::Empty);
    // LoadLast takes the highest stored id, 12, and numbers the label after it.
    card.LoadLast();
    QCOMPARE(card.CurrentId(), 12);
    QCOMPARE(card.lblNo1->text(), QStringLiteral("NO.12"));
    QCOMPARE(card.edtCode1->text(), QStringLiteral("EQ-12"));
    QCOMPARE(card.Mode(), TRecordEditFrm::Saved);
    // PriorClick moves to the next lower stored id, skipping the gaps: 12 to 7, then to 3.
    card.PriorClick();
    QCOMPARE(card.CurrentId(), 7);
    card.PriorClick();
    QCOMPARE(card.CurrentId(), 3);
    // Past the first the card is empty, and an empty card does not step.
    card.PriorClick();
    QCOMPARE(card.Mode(), TRecordEditFrm::Empty);
    QCOMPARE(card.CurrentId(), 0);
    QVERIFY(!card.btnPrior1->isEnabled() && !card.btnNext1->isEnabled() && card.btnNew1->isEnabled());
    // Stepping forward past the highest id empties the card in the same way.
    card.LoadRecord(12);
    card.NextClick();
    QCOMPARE(card.Mode(), TRecordEditFrm::Empty);
    card.LoadRecord(3);
    // Typing into a saved card puts it into Editing, which disables stepping and enables OK.
    type(card.edtEqiName1, QStringLiteral("立式车床"));
    QCOMPARE(card.Mode(), TRecordEditFrm::Editing);
    QVERIFY(!card.btnNext1->isEnabled() && card.btnOk1->isEnabled());
    QVERIFY(card.OkClick());
    QCOMPARE(db().Scalar(QStringLiteral("select EqiName from equipments where Id=3")).toString(), QStringLiteral("立式车床"));
    // View-only mode keeps stepping and printing but disables deleting.
    card.SetViewOnly(true);
    QCOMPARE(card.Mode(), TRecordEditFrm::Viewing);
    QVERIFY(card.btnNext1->isEnabled() && card.btnPrint1->isEnabled() && !card.btnDelete1->isEnabled());
}

void TestAssetCard::cancellingANewRecordGoesBackToTheLastStored()
{
    TAssetEditFrm fresh;
    // New on a card that has loaded nothing starts with a blank code, and cancelling returns it to
    // Empty because there is nothing stored to go back to.
    fresh.NewClick();
    QCOMPARE(fresh.Mode(), TRecordEditFrm::Editing);
    QCOMPARE(fresh.edtCode1->text(), QString());
    fresh.CancelClick();
    QCOMPARE(fresh.Mode(), TRecordEditFrm::Empty);

    TAssetEditFrm card;
    card.LoadRecord(12);
    card.NewClick();
    type(card.edtCode1, QStringLiteral("EQ-99"));
    // Cancelling a new record reloads the record shown before it, 12, discarding the typed code.
    card.CancelClick();
    QCOMPARE(card.CurrentId(), 12);
    QCOMPARE(card.edtCode1->text(), QStringLiteral("EQ-12"));
}

void TestAssetCard::requiredFactsInOrderWithTheFocus()
{
    TScriptedPromptsGuard prompts;
    TAssetEditFrm card;
    card.show();
    card.NewClick();
    // A blank code is the first fact checked.
    QVERIFY(!card.OkClick());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n设备编号必须填写.\t"));
    // Two spaces still count as blank, so the code is trimmed before the check, and the focus is
    // moved back to the code box.
    type(card.edtCode1, QStringLiteral("  "));
    QVERIFY(!card.OkClick());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n设备编号必须填写.\t"));
    QCOMPARE(card.focusWidget(), card.edtCode1);
    type(card.edtCode1, QStringLiteral("EQ-20"));
    type(card.edtEqiName1, QStringLiteral("钻床"));
    // With a code and a name but no model, the model message follows and the focus goes to the
    // model box; the card stays in Editing after each refusal.
    QVERIFY(!card.OkClick());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n型号规格必须填写.\t"));
    QCOMPARE(card.focusWidget(), card.edtPartNo1);
    QCOMPARE(card.Mode(), TRecordEditFrm::Editing);
}

void TestAssetCard::newEquipmentIsSavedAndNumbered()
{
    TScriptedPromptsGuard prompts;
    TAssetEditFrm card;
    card.NewClick();
    // The padded code is stored and shown as EQ-20, trimmed.
    type(card.edtCode1, QStringLiteral(" EQ-20 "));
    type(card.edtEqiName1, QStringLiteral("钻床"));
    type(card.edtPartNo1, QStringLiteral("Z3050"));
    QVERIFY(card.OkClick());
    // The new id is 13, one above the highest stored id, 12.
    QCOMPARE(card.CurrentId(), 13);
    QCOMPARE(card.lblNo1->text(), QStringLiteral("NO.13"));
    QCOMPARE(card.Mode(), TRecordEditFrm::Saved);
    QCOMPARE(db().Scalar(QStringLiteral("select Code from equipments where Id=13")).toString(), QStringLiteral("EQ-20"));
    // No department was chosen, so UseDeptId is stored as null.
    QVERIFY(db().Scalar(QStringLiteral("select UseDeptId from equipments where Id=13")).isNull());
    QCOMPARE(card.edtCode1->text(), QStringLiteral("EQ-20"));

    // Adding needs its right; the card keeps what was typed.
    SetTestOperator(QStringLiteral(",119,"));
    // NewClick throws TAbort after showing the denial for 118, the right missing from the new
    // list, and the card stays on record 13.
    QVERIFY_THROWS_EXCEPTION(TAbort, card.NewClick());
    QCOMPARE(prompts->lastText(), DeniedText(118));
    QCOMPARE(card.CurrentId(), 13);
}

void TestAssetCard::newCardStartsInItsCodeShowsPicksAtOnceAndIsStamped()
{
    // The numbering row has code SB, MaxId 60 and 6 digits; the next code is SB followed by 61
    // padded to six digits, SB000061.
    db().ExecSQL(QStringLiteral("insert into codes (Id, Kind, Label, Code, MaxId, Digit) "
                                "values (1, '设备编号', '设备', 'SB', 60, 6)"));
    // Department 1 (机修车间) is the parent of department 2 (钳工班).
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name, SlfId, PrtId) values "
                                "(1, '1.', '机修车间', 1, 0), (2, '1.2.', '钳工班', 2, 1)"));
    TScriptedPromptsGuard prompts;
    TAssetEditFrm card;
    card.show();
    card.NewClick();
    // A new card puts the focus on its code box and shows clerk as the person adding it.
    QCOMPARE(card.focusWidget(), card.edtCode1);
    QCOMPARE(card.findChild<QLineEdit *>(QStringLiteral("edtAddman1"))->text(), QStringLiteral("clerk"));

    // The numbering's code shows in the box as soon as the dialog closes.
    prompts->onDialog<TCoderFrm>([](TCoderFrm &dialog) {
        dialog.OkBtn1->click();
        return dialog.result();
    });
    card.PickCode();
    QCOMPARE(card.edtCode1->text(), QStringLiteral("SB000061"));

    // A double-click picks a department, one with sub-departments too, and it shows at once.
    prompts->onDialog<TTreeFrm>([](TTreeFrm &dialog) {
        dialog.show();
        QTreeWidgetItem *workshop = dialog.TreeView1->topLevelItem(0);
        const QRect at = dialog.TreeView1->visualItemRect(workshop);
        // As the mouse does it: a click, then the second press comes as the double-click.
        QTest::mouseClick(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseRelease(dialog.TreeView1->viewport(), Qt::LeftButton, {}, at.center());
        return dialog.result();
    });
    // The top-level item is department 1, which has a sub-department, and a double-click on it is
    // enough to pick it.
    card.PickDepartment();
    QCOMPARE(card.edtUseDept1->text(), QStringLiteral("机修车间"));

    type(card.edtEqiName1, QStringLiteral("钻床"));
    type(card.edtPartNo1, QStringLiteral("Z3050"));
    // The server clock is read one second early, so a stamp truncated to whole seconds still falls
    // inside the window checked below.
    const QDateTime before = db().ServerNow().addSecs(-1);
    QVERIFY(card.OkClick());
    const TRecord stored = TRecord::Read(Assets::Table(),
                                         QStringLiteral("select e.Addman, e.AddTime, e.UseDeptId from equipments e "
                                                        "where e.Code='SB000061'"), {});
    QCOMPARE(stored.AsString(QStringLiteral("Addman")), QStringLiteral("clerk"));
    const QDateTime at = stored.AsDateTime(QStringLiteral("AddTime"));
    // AddTime is stamped from the server clock during the save, and the check allows one second
    // either side.
    QVERIFY2(at >= before && at <= db().ServerNow().addSecs(1), qPrintable(at.toString(Qt::ISODate)));
    QCOMPARE(stored.AsInteger(QStringLiteral("UseDeptId")), 1);
    // The card shows the stamp, and its first sixteen characters match the stored time to the
    // minute.
    QCOMPARE(card.findChild<QLineEdit *>(QStringLiteral("edtAddTime1"))->text().left(16),
             at.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // The whole flow, from the pickers to the save, shows no message.
    QVERIFY(prompts->shown.isEmpty());
}

void TestAssetCard::deletingShowsTheNeighbour()
{
    TScriptedPromptsGuard prompts;
    TAssetEditFrm card;
    QList<int> deleted;
    // Collects every id that RecordDeleted reports.
    connect(&card, &TRecordEditFrm::RecordDeleted, &card, [&](int id) { deleted << id; });
    card.LoadRecord(7);
    // Each delete asks a question first; the queued answer Ok confirms it.
    prompts->answer(QMessageBox::Ok);
    card.DeleteClick();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    // Deleting 7 moves to the next stored id, 12.
    QCOMPARE(card.CurrentId(), 12); // the next one
    prompts->answer(QMessageBox::Ok);
    card.DeleteClick();
    QCOMPARE(card.CurrentId(), 3); // the last one gives way to the one before it
    // A Cancel answer leaves record 3 in place and emits nothing.
    prompts->answer(QMessageBox::Cancel);
    card.DeleteClick();
    QCOMPARE(card.CurrentId(), 3);
    prompts->answer(QMessageBox::Ok);
    // Deleting the only remaining record empties the card.
    card.DeleteClick();
    QCOMPARE(card.Mode(), TRecordEditFrm::Empty);
    QCOMPARE(deleted, (QList<int>{7, 12, 3}));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equipments")).toInt(), 0);
    // One question per delete.
    QCOMPARE(prompts->shown.size(), 4);
}

void TestAssetCard::concealedFactsShowStarsAndStopANewRecord()
{
    // Conceals the value, model and maker.
    seeAll(false);
    TScriptedPromptsGuard prompts;
    TAssetEditFrm card;
    card.LoadRecord(12);
    // Each concealed box is read-only with password echo, so the stored model never appears in its
    // shown text.
    for (QLineEdit *e : {static_cast<QLineEdit *>(card.edtPartNo1), static_cast<QLineEdit *>(card.edtManufactory1),
                         static_cast<QLineEdit *>(card.edtOriginalValue1)}) {
        QVERIFY(e->isReadOnly());
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        QVERIFY(!e->displayText().contains(QStringLiteral("C6140")));
    }
    // Changing another fact keeps the concealed ones as stored.
    type(card.edtEqiName1, QStringLiteral("数控车床"));
    // The save writes the new name but keeps PartNo as stored rather than taking the concealed
    // box's content.
    QVERIFY(card.OkClick());
    QCOMPARE(db().Scalar(QStringLiteral("select PartNo from equipments where Id=12")).toString(), QStringLiteral("C6140"));

    // A new record cannot receive a model while the model is concealed, so OK stops at the model
    // check.
    card.NewClick();
    type(card.edtCode1, QStringLiteral("EQ-30"));
    type(card.edtEqiName1, QStringLiteral("钻床"));
    QVERIFY(!card.OkClick());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n型号规格必须填写.\t"));
}

void TestAssetCard::extensionStoresTheChosenStyle()
{
    TScriptedPromptsGuard prompts;
    // Adds two styles, 机床 then 泵; ReadAll returns them in that order, so styles[0] is 机床.
    for (const char *name : {"机床", "泵"}) {
        TEquiStyleData style;
        style.Name = QString::fromUtf8(name);
        QVERIFY(TEquiStyleSet::Add(style));
    }
    // Reads equipment 12's stored style from the extension table.
    auto storedStyle = [] {
        return db().Scalar(QStringLiteral("select StyleId from equipmentsx where AssetId=12"));
    };
    const QList<TEquiStyleData> styles = TEquiStyleSet::ReadAll();
    {
        // Without a stored style the first one shows; saving stores it.
        TEquiEditFrm window(12);
        QCOMPARE(window.cbxStyle1->currentText(), QStringLiteral("机床"));
        QVERIFY(!window.btnDesign1->isEnabled()); // no design right
        // OK accepts the dialog and stores the style shown, the first one, even though no style
        // was stored before.
        window.OkBtn1->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(storedStyle().toInt(), styles[0].Id);
    }
    {
        TEquiEditFrm window(12);
        // Choosing the second entry stores 泵's id.
        window.cbxStyle1->setCurrentIndex(1);
        window.OkBtn1->click();
        QCOMPARE(storedStyle().toInt(), styles[1].Id);
    }
    TEquiEditFrm window(12);
    // Reopening shows the stored style.
    QCOMPARE(window.cbxStyle1->currentText(), QStringLiteral("泵"));
    // A blank name is refused; deleting selects the last style left.
    prompts->inputs << QStringLiteral("  ");
    window.NewStyle();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n必须填写名称\t"));
    // The confirmed delete removes the current style, 泵, and 机床 becomes selected.
    prompts->answer(QMessageBox::Ok);
    window.DeleteStyle();
    QCOMPARE(window.Styles().size(), 1);
    QCOMPARE(window.cbxStyle1->currentText(), QStringLiteral("机床"));
    // Opening needs the right to change equipment.
    SetTestOperator(QStringLiteral(",118,"));
    // The constructor throws TAbort when the operator holds only 118.
    QVERIFY_THROWS_EXCEPTION(TAbort, TEquiEditFrm(12));
}

void TestAssetCard::pickerShowsWhatMayBeSeenAndNarrowsInMemory()
{
    {
        // With the prefix EQ-1 only EQ-12 is listed (EQ-3 and EQ-7 do not start with it), and the
        // picker selects its single row.
        CurrentCodeRight().IsFree = false;
        CurrentCodeRight().Prefix = QStringLiteral("EQ-1");
        TAssetPickerFrm picker;
        QCOMPARE(picker.windowTitle(), QStringLiteral("请选择设备"));
        QCOMPARE(picker.Set()->DataSet()->RecordCount(), 1);
        QCOMPARE(picker.SelectedId(), 12);
    }
    seeAll();
    TAssetPickerFrm picker;
    QCOMPARE(picker.Set()->DataSet()->RecordCount(), 3);
    picker.SelectId(7);
    QCOMPARE(picker.SelectedId(), 7);
    // Typing narrows the rows without asking the database again.
    db().Execute(QStringLiteral("delete from equipments"));
    picker.edtKeyword1->setText(QStringLiteral("EQ-12"));
    QCOMPARE(picker.Set()->DataSet()->RecordCount(), 1);
    QCOMPARE(picker.SelectedId(), 12);
    // A caller may refuse the row: the picker stays open.
    int handed = 0;
    // OnPick receives the set positioned on the selected row; returning false keeps the dialog
    // from being accepted.
    picker.OnPick = [&](TQuerySet &set) {
        handed = set.DataSet()->FieldByName(QStringLiteral("Id"))->AsInteger();
        return false;
    };
    picker.OkBtn1->click();
    QCOMPARE(handed, 12);
    QVERIFY(picker.result() != QDialog::Accepted);
    // Nothing to take in an empty list.
    handed = 0;
    picker.edtKeyword1->setText(QStringLiteral("没有这台"));
    // A keyword that matches nothing leaves no selection, so OK does not call OnPick at all.
    QCOMPARE(picker.SelectedId(), 0);
    picker.OkBtn1->click();
    QCOMPARE(handed, 0);
}

QTEST_MAIN(TestAssetCard)
#include "tst_assetcard.moc"
