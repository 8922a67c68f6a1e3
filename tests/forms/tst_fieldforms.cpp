// The user-field windows: the layout panel's show and collect for every kind, the field list and
// the field editor, the pick-list editor, the layout designer and the label definitions.
// Offscreen, with scripted prompts.

#include "BoxFields.h"
#include "Commands.h"
#include "Facade.h"
#include "FieldLabels.h"
#include "FieldLayoutPanel.h"
#include "Modules.h"
#include "Options.h"
#include "Prompts.h"
#include "Rights.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzMemo.h"
#include "equipment/EditBoxFrm.h"
#include "equipment/FieldEditFrm.h"
#include "equipment/FieldItemFrm.h"
#include "equipment/FieldMainFrm.h"
#include "equipment/OptionLabelsFrm.h"
#include "xVisibleFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// Drives the user-field windows against a test database. The windows covered are the layout panel
// that shows and collects values, the field editor, the field list, the pick-list editor, the
// layout designer, the label window and its command, and the grid's column chooser. init builds
// the database and creates the options store before each test, and cleanup drops the database.
// layoutField describes one visible physical box field with its caption at x 10 and its control at
// x 100. savedField stores a new user field through a field set. fillFieldEditor plays a user in
// the field editor. Dialogs and message boxes are answered by a scripted prompts guard.
PD_DB_TEST

namespace {
TDatabase &db()
{
    return TDatabase::Instance();
}

// The caption is the name plus "标签", so each caption can be found by text. The control is placed
// at (100, top) and the caption at (10, top), the points the tests compare positions with.
RBoxField layoutField(const QString &name, int kind, int top, const QVariant &value = {})
{
    RBoxField b;
    b.Field.FldName = name;
    b.Field.FldLabel = name + QStringLiteral("标签");
    b.Field.FldType = kind;
    b.Field.IsPhysic = b.Field.IsVisible = true;
    b.PosTop = b.LabelTop = top;
    b.PosLeft = 100;
    b.LabelLeft = 10;
    b.Value = value;
    return b;
}

RField savedField(TFieldSet &set, const QString &label, int kind = Fields::TextKind)
{
    // The copy returned is the one passed to SaveField. The tests use its Id and FldName to find
    // the stored row, control and column.
    RField f = RField::NewUserField();
    f.FldLabel = label;
    f.FldType = kind;
    set.SaveField(f);
    return f;
}

// Fills the field editor as a user does and presses OK; the dialog's result.
int fillFieldEditor(TFieldEditFrm &d, const QString &label, int kind)
{
    d.edtLabel1->setText(label);
    // The type combo is disabled for a stored field, so the kind is only set when it can change.
    // The combo's index equals the kind number.
    if (d.cbbType1->isEnabled())
        d.cbbType1->setCurrentIndex(kind);
    d.OkBtn1->click();
    return d.result();
}
} // namespace

// Each private slot is one test case. A _data slot feeds rows to its namesake, and cleanup drops
// the database after every case.
class TestFieldForms : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }

    void panelShowsAndCollectsEveryKind_data();
    void panelShowsAndCollectsEveryKind();
    void panelPlacesControlsAndRefusesUnknownFields();

    void fieldEditorChecksCaptionAndKind();
    void fieldListAddsEditsMovesAndDeletes();
    void fieldListRefusesToDeleteASystemField();
    void pickListEditorSavesTheTree();
    void designerChoosesFieldsAndStoresPositions();
    void labelWindowStoresTheEditedTexts();
    void labelCommandNeedsTheOptionRight();
    void userFieldIsAGridColumnLikeABuiltInOne();
};

void TestFieldForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    QVERIFY(m_db->ok());
    TOptions::Create();
}

void TestFieldForms::panelShowsAndCollectsEveryKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    // What a shown null comes back as: only the boolean kind turns it into false, every other kind
    // keeps it null.
    QTest::addColumn<QVariant>("collected"); // of a null value shown
    QTest::newRow("数字型") << 0 << QVariant(12.75) << QVariant();
    QTest::newRow("字符型") << 1 << QVariant(QStringLiteral("沈阳")) << QVariant();
    QTest::newRow("日期型") << 2 << QVariant(QDate(2024, 2, 29)) << QVariant();
    QTest::newRow("备注型") << 3 << QVariant(QStringLiteral("一行\n两行")) << QVariant();
    QTest::newRow("布尔型") << 4 << QVariant(true) << QVariant(false);
    QTest::newRow("整数型") << 5 << QVariant(42) << QVariant();
}

void TestFieldForms::panelShowsAndCollectsEveryKind()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, collected);
    TFieldLayoutPanel panel;
    REditStyle style;
    style.Fields = {layoutField(QStringLiteral("fld1"), kind, 10, value)};
    panel.Show(style);
    QVERIFY(panel.Control(QStringLiteral("fld1")));
    REditStyle back = panel.Collect();
    // Show followed by Collect returns each kind's value unchanged, compared as text, e.g. 12.75
    // or the date 2024-02-29.
    QCOMPARE(back.Fields[0].Value.toString(), value.toString());

    // SetValue finds the field regardless of case, so "FLD1" reaches fld1.
    panel.SetValue(QStringLiteral("FLD1"), QVariant());
    back = panel.Collect();
    QCOMPARE(back.Fields[0].Value.isNull(), collected.isNull());
    if (!collected.isNull())
        QCOMPARE(back.Fields[0].Value, collected);
    // Reopened from the stored null, the value is still none.
    panel.Show(back);
    // The collected value is shown again, so a stored null must survive a second round trip.
    QCOMPARE(panel.Collect().Fields[0].Value.isNull(), collected.isNull());
}

void TestFieldForms::panelPlacesControlsAndRefusesUnknownFields()
{
    TScriptedPromptsGuard prompts;
    TFieldLayoutPanel panel;
    REditStyle style;
    RBoxField picked =
        layoutField(QStringLiteral("fld2"), Fields::TextKind, 40, QStringLiteral("绿"));
    picked.Field.PickId = 1;
    // The pick text has two lines ending in CRLF. The trailing line break adds no empty item, so
    // the combo holds 2.
    picked.Field.PickItem = QStringLiteral("红\r\n绿\r\n");
    RBoxField system = layoutField(QStringLiteral("StyleId"), Fields::IntegerKind, 70, 3);
    system.Field.IsSystem = true;
    RBoxField hidden =
        layoutField(QStringLiteral("fld3"), Fields::TextKind, 100, QStringLiteral("留"));
    hidden.Field.IsVisible = false;
    RBoxField check = layoutField(QStringLiteral("fld4"), Fields::BooleanKind, 130);
    // Kind 9 is outside the six kinds the panel knows, so it gets a warning and no control.
    RBoxField bad = layoutField(QStringLiteral("fld5"), 9, 160, 1);
    style.Fields = {picked, system, hidden, check, bad};
    panel.Show(style);

    auto *combo = qobject_cast<TdzComboBox *>(panel.Control(QStringLiteral("fld2")));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->Text(), QStringLiteral("绿"));
    QCOMPARE(panel.Control(QStringLiteral("fld2"))->pos(), QPoint(100, 40));
    QVERIFY(!panel.Control(QStringLiteral("StyleId")));
    QVERIFY(!panel.Control(QStringLiteral("fld3")));
    auto *box = qobject_cast<QCheckBox *>(panel.Control(QStringLiteral("fld4")));
    QVERIFY(box);
    QVERIFY(box->text().isEmpty()); // its caption stands beside it, not twice
    // The check box is placed 2 px below the field's top of 130, while other controls sit exactly
    // at their top.
    QCOMPARE(box->pos(), QPoint(100, 132));
    QVERIFY(!panel.Control(QStringLiteral("fld5")));
    // Only the unknown kind prompts. The system and hidden fields are skipped silently.
    QCOMPARE(prompts->texts().size(), 1);
    QVERIFY(prompts->texts()[0].contains(QStringLiteral("不能识别的字段类型9,配置不正确.")));
    const QStringList captions = [&] {
        QStringList out;
        for (const QLabel *l : panel.widget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            out << l->text();
        out.sort();
        return out;
    }();
    // The system field and the unknown-kind field still get their captions. Only the hidden field
    // has none.
    QCOMPARE(captions, (QStringList{QStringLiteral("StyleId标签"), QStringLiteral("fld2标签"),
                                    QStringLiteral("fld4标签"), QStringLiteral("fld5标签")}));

    // Fields without a control keep what they were given; the value set by name shows.
    panel.SetValue(QStringLiteral("StyleId"), 8);
    const REditStyle back = panel.Collect();
    QCOMPARE(back.Fields[1].Value.toInt(), 8);
    QCOMPARE(back.Fields[2].Value.toString(), QStringLiteral("留"));
    QCOMPARE(back.Fields[4].Value.toInt(), 1);
    try {
        // A name the panel does not hold throws EError rather than being ignored.
        panel.SetValue(QStringLiteral("fld99"), 1);
        QFAIL("a field the panel does not hold was set");
    } catch (const EError &e) {
        QCOMPARE(e.Message(), QStringLiteral("没有找到fld99字段"));
    }
}

void TestFieldForms::fieldEditorChecksCaptionAndKind()
{
    TScriptedPromptsGuard prompts;
    RPickItems lists{{0, QStringLiteral("颜色"), QStringLiteral("红")},
                     {0, QStringLiteral("材质"), QString()}};
    QVERIFY(TPickItemSet::SaveAll(lists));
    int saves = 0;
    RField field = RField::NewUserField();
    // -1 leaves no kind chosen, so the kind check below can fail.
    field.FldType = -1;
    TFieldEditFrm d(field, [&](RField &f) {
        ++saves;
        f.Id = 9;
        return true;
    });
    QCOMPARE(d.cbbPick1->count(), 3);
    // The pick combo starts with "(无)" and lists 材质 before 颜色, not in the order saved, so index 2
    // is 颜色.
    QCOMPARE(d.cbbPick1->itemText(0), QStringLiteral("(无)"));
    QCOMPARE(d.cbbPick1->itemText(1), QStringLiteral("材质"));
    QCOMPARE(d.cbbType1->count(), 6);
    d.OkBtn1->click();
    // The caption is checked first and the kind second. The save callback runs only when both are
    // set, so saves stays 0 until then.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n项目名称必须填写\t"));
    d.edtLabel1->setText(QStringLiteral("颜色"));
    d.OkBtn1->click();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n项目类型必须填写\t"));
    QCOMPARE(saves, 0);
    d.cbbType1->setCurrentIndex(Fields::TextKind);
    d.cbbPick1->setCurrentIndex(2);
    d.OkBtn1->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(saves, 1);
    // The callback's change to the field (Id 9) is kept in Field(), along with the chosen list and
    // kind.
    QCOMPARE(d.Field().Id, 9);
    QCOMPARE(d.Field().PickId, lists[0].Id);
    QCOMPARE(d.Field().FldType, int(Fields::TextKind));

    // A stored field keeps its kind.
    TFieldEditFrm stored(d.Field(), [](RField &) { return false; });
    QVERIFY(!stored.cbbType1->isEnabled());
    QCOMPARE(stored.cbbPick1->Code().toInt(), lists[0].Id);
    stored.OkBtn1->click();
    // A save callback returning false leaves the dialog open and not accepted.
    QCOMPARE(stored.result(), int(QDialog::Rejected)); // a failed save keeps it open
}

void TestFieldForms::fieldListAddsEditsMovesAndDeletes()
{
    TScriptedPromptsGuard prompts;
    TEquiFieldSet set;
    set.Load();
    TFieldMainFrm list(set);
    QCOMPARE(list.windowTitle(), QStringLiteral("equipmentsx"));

    prompts->onDialog<TFieldEditFrm>(
        [](TFieldEditFrm &d) { return fillFieldEditor(d, QStringLiteral("功率"), 0); });
    // Each added field becomes a row of the set and a column of equipmentsx. The two fields join
    // the three rows the set loads with, giving 5.
    list.AddField();
    prompts->onDialog<TFieldEditFrm>(
        [](TFieldEditFrm &d) { return fillFieldEditor(d, QStringLiteral("厂家"), 1); });
    list.AddField();
    QCOMPARE(set.RecordCount(), 5);
    const RField maker = set.AsData();
    QCOMPARE(maker.FldLabel, QStringLiteral("厂家"));
    QVERIFY(db().ColumnNames(QStringLiteral("equipmentsx"))
                .contains(maker.FldName, Qt::CaseInsensitive));

    prompts->onDialog<TFieldEditFrm>(
        [](TFieldEditFrm &d) { return fillFieldEditor(d, QStringLiteral("制造厂"), 1); });
    list.EditField();
    // Editing renames the current field in place and keeps its id.
    QCOMPARE(set.AsData().FldLabel, QStringLiteral("制造厂"));
    QCOMPARE(set.AsData().Id, maker.Id);

    list.MoveUp();
    QCOMPARE(set.AsData().Id, maker.Id);
    // Moving up takes 厂家 from row 5 to row 4 and keeps it current.
    QCOMPARE(set.DataSet()->RecNo(), 4);

    // "选择" toggles the row's check mark.
    QVERIFY(!set.RowChecked());
    Q_EMIT list.dbgFields1->CellClick(set.CheckBoxFld);
    QVERIFY(set.RowChecked());
    // Only a click in the check column toggles the mark. A click on the name column leaves it set.
    Q_EMIT list.dbgFields1->CellClick(set.FldNameFld);
    QVERIFY(set.RowChecked());

    prompts->answer(QMessageBox::Cancel);
    list.DeleteField();
    QCOMPARE(set.RecordCount(), 5);
    prompts->answer(QMessageBox::Ok);
    // A Cancel answer keeps the field. An Ok answer removes both its row and its column of
    // equipmentsx.
    list.DeleteField();
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除该字段吗? 相关数据也会被删除!\t"));
    QCOMPARE(set.RecordCount(), 4);
    QVERIFY(!db().ColumnNames(QStringLiteral("equipmentsx"))
                 .contains(maker.FldName, Qt::CaseInsensitive));
}

void TestFieldForms::fieldListRefusesToDeleteASystemField()
{
    TScriptedPromptsGuard prompts;
    TEquiFieldSet set;
    set.Load();
    TFieldMainFrm list(set);
    set.DataSet()->Locate(QStringLiteral("FldName"), QStringLiteral("BoxId"));
    // BoxId is a system field, so the refusal prompt is shown and none of the three rows goes.
    list.DeleteField();
    QCOMPARE(prompts->texts(), QStringList{QStringLiteral("\r\n系统字段不能删除.\t")});
    QCOMPARE(set.RecordCount(), 3);
}

void TestFieldForms::pickListEditorSavesTheTree()
{
    TScriptedPromptsGuard prompts;
    RPickItems lists{{0, QStringLiteral("颜色"), QStringLiteral("红\n绿")}};
    QVERIFY(TPickItemSet::SaveAll(lists));
    {
        TFieldItemFrm d;
        // The window opens on the first stored list, its label and items loaded into the editors.
        QCOMPARE(d.edtLabel1->text(), QStringLiteral("颜色"));
        QCOMPARE(d.Memo1->Text(), QStringLiteral("红\n绿"));
        d.AddList();
        QCOMPARE(d.edtLabel1->text(), QStringLiteral("新的项目"));
        QTest::keyClicks(d.edtLabel1, QStringLiteral("Grade"));
        QCOMPARE(d.TreeView1->currentItem()->text(0), QStringLiteral("Grade"));
        d.Memo1->SetText(QStringLiteral("A\nB"));
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0));
        // The current list is set to 颜色 before deleting, and the selection then moves to the
        // remaining Grade list, whose label and items are the ones stored on OK.
        d.DeleteList(); // 颜色 goes, the new list is selected
        QCOMPARE(d.edtLabel1->text(), QStringLiteral("Grade"));
        d.OkBtn1->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    const RPickItems back = TPickItemSet::ReadAll();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].Label, QStringLiteral("Grade"));
    QCOMPARE(back[0].Items, QStringLiteral("A\nB"));

    TFieldItemFrm emptied;
    emptied.DeleteList();
    QCOMPARE(emptied.TreeView1->topLevelItemCount(), 0);
    QVERIFY(!emptied.edtLabel1->isEnabled());
    emptied.OkBtn1->click();
    // With no list left, the label box is disabled. OK does not accept, and the stored list from
    // before stays.
    QCOMPARE(emptied.result(), int(QDialog::Rejected)); // stays open, nothing changed
    QCOMPARE(TPickItemSet::ReadAll().size(), 1);
}

void TestFieldForms::designerChoosesFieldsAndStoresPositions()
{
    TScriptedPromptsGuard prompts;
    TEquiFieldSet set;
    set.Load();
    const RField power = savedField(set, QStringLiteral("功率"), Fields::NumberKind);
    const RField maker = savedField(set, QStringLiteral("厂家"));
    TEquiStyleData style{0, QStringLiteral("机床"), 0};
    // Add fills in the style's BoxId, which the designer and the stored layout are keyed by.
    QVERIFY(TEquiStyleSet::Add(style));

    REditStyle empty;
    empty.BoxId = style.BoxId;
    TEditBoxFrm designer([] { return std::make_unique<TEquiFieldSet>(); }, empty);
    QCOMPARE(designer.windowTitle(), QStringLiteral("自定义"));
    QCOMPARE(designer.lblHint1->text(), QStringLiteral("拖动框内项目来排列位置"));

    // The list opens with only the system fields checked; the user checks both fields.
    prompts->onDialog<TFieldMainFrm>([&](TFieldMainFrm &list) {
        TFieldSet &fields = list.FieldSet();
        const int checked = fields.CheckedFields().size();
        for (const RField &f : {maker, power}) {
            fields.DataSet()->Locate(QStringLiteral("Id"), f.Id);
            fields.SetRowChecked(true);
        }
        list.OkBtn1->click();
        // The handler refuses unless exactly the 3 system fields are pre-checked, then checks both
        // user fields, giving 5 fields.
        return checked == 3 ? list.result() : int(QDialog::Rejected);
    });
    designer.SelectFields();
    QCOMPARE(designer.Style().Fields.size(), 5);
    // A new field's control shows its label text and is placed at (10, 10).
    QLineEdit *edit = designer.Edit(maker.FldName);
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("厂家"));
    QCOMPARE(edit->pos(), QPoint(10, 10));
    QVERIFY(
        !designer.Edit(QStringLiteral("StyleId"))); // hidden system fields are carried, not drawn

    // Dragging: the control follows the mouse from where it was taken.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(125, 65), edit->mapToGlobal(QPointF(125, 65)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &move);
    QCOMPARE(edit->pos(), QPoint(130, 70));
    designer.Caption(maker.FldName)->move(20, 72);

    designer.OkBtn1->click();
    QCOMPARE(designer.result(), int(QDialog::Accepted));
    TBoxFieldSet box;
    const RBoxFields stored = box.ReadBoxFields(Fields::EquipmentTable, style.BoxId, false);
    QCOMPARE(stored.size(), 5);
    const auto it = std::find_if(stored.cbegin(), stored.cend(),
                                 [&](const RBoxField &b) { return b.Field.Id == maker.Id; });
    QVERIFY(it != stored.cend());
    // Both the dragged control's place and the caption's place are stored: top 70, left 130, label
    // top 72, label left 20.
    QCOMPARE((QList<int>{it->PosTop, it->PosLeft, it->LabelTop, it->LabelLeft}),
             (QList<int>{70, 130, 72, 20}));
    QCOMPARE(box.ReadBoxFields(Fields::EquipmentTable, style.BoxId, true).size(), 2);

    // Opened again, the designer keeps stored entries (ids and places) when fields are chosen anew.
    REditStyle again{style.BoxId, stored, {}};
    // Reopening from the stored layout draws the edit at its stored place.
    TEditBoxFrm second([] { return std::make_unique<TEquiFieldSet>(); }, again);
    QCOMPARE(second.Edit(maker.FldName)->pos(), QPoint(130, 70));
    prompts->onDialog<TFieldMainFrm>([](TFieldMainFrm &list) {
        TFieldSet &fields = list.FieldSet();
        fields.DataSet()->Locate(QStringLiteral("FldLabel"), QStringLiteral("功率"));
        fields.SetRowChecked(false);
        list.OkBtn1->click();
        return list.result();
    });
    second.SelectFields();
    // Unchecking 功率 leaves 4 fields and removes its control, while 厂家 keeps its stored place.
    QCOMPARE(second.Style().Fields.size(), 4);
    QCOMPARE(second.Edit(maker.FldName)->pos(), QPoint(130, 70));
    QVERIFY(!second.Edit(power.FldName));
}

void TestFieldForms::labelWindowStoresTheEditedTexts()
{
    TOptionLabelsFrm d;
    QCOMPARE(d.windowTitle(), QStringLiteral("标签定义"));
    QCOMPARE(d.TreeView1->topLevelItemCount(), 4);
    QCOMPARE(d.TreeView1->topLevelItem(3)->text(0), QStringLiteral("日常点检"));
    QCOMPARE(d.lblNote1->text(), QStringLiteral("以上改动只在软件重新启动后生效！"));
    // Selecting label 55 shows its fixed caption "字符型5" and its current text "品牌".
    d.SelectLabel(55);
    QCOMPARE(d.lblCaption1->text(), QStringLiteral("字符型5"));
    QCOMPARE(d.edtLabel1->text(), QStringLiteral("品牌"));
    d.edtLabel1->selectAll();
    QTest::keyClicks(d.edtLabel1, QStringLiteral("Brand"));
    // Typing over the text renames the tree item at once. The edit is kept when another label is
    // selected, so OK still stores "Brand" for 55.
    QCOMPARE(d.TreeView1->currentItem()->text(0), QStringLiteral("Brand"));
    d.SelectLabel(66);
    QCOMPARE(d.edtLabel1->text(), QStringLiteral("点检项目"));
    d.OkBtn1->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(FieldLabels::Text(55), QStringLiteral("Brand"));
    QCOMPARE(TOptions::ReadPickList(55), QStringLiteral("Brand"));
    // Clears the label source so the edited labels do not follow into later tests.
    TTableDesc::SetLabelSource({});
}

void TestFieldForms::labelCommandNeedsTheOptionRight()
{
    TScriptedPromptsGuard prompts;
    TMain main;
    RegisterModules(main);
    // After the labels are read, a field with labelKey 55 shows the stored label "品牌" instead of
    // its own caption.
    main.InitAfterConnect(); // reads the labels
    TFieldDesc brand = Fld(QStringLiteral("Brand"), QStringLiteral("字符型5"));
    brand.labelKey = 55;
    const TTableDesc parts(QStringLiteral("parts"), QString(), {brand});
    QCOMPARE(parts.Caption(parts.Fields()[0]), QStringLiteral("品牌"));
    {
        TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",10,"));
        // Operator rights ",10," lack the option right: opening shows the denial, aborts with
        // TAbort, and runs no dialog.
        QVERIFY_THROWS_EXCEPTION(TAbort, main.Open(QLatin1String(Commands::OpenLabels)));
        QCOMPARE(prompts->texts(), QStringList{DeniedText(Rights::OptionSetting)});
        QVERIFY(prompts->ranDialogs.isEmpty());
    }
    TOperatorGuard op(QStringLiteral("clerk"), QStringLiteral(",1,"));
    prompts->onDialog<TOptionLabelsFrm>([](TOptionLabelsFrm &d) {
        d.SelectLabel(55);
        d.edtLabel1->setText(QString());
        QTest::keyClicks(d.edtLabel1, QStringLiteral("Marke"));
        d.OkBtn1->click();
        return d.result();
    });
    QVERIFY(main.Open(QLatin1String(Commands::OpenLabels)));
    // Right 1 opens the window. The label saved there changes the field's caption at once, without
    // restarting.
    QCOMPARE(parts.Caption(parts.Fields()[0]), QStringLiteral("Marke"));
    TTableDesc::SetLabelSource({});
}

QTEST_MAIN(TestFieldForms)
void TestFieldForms::userFieldIsAGridColumnLikeABuiltInOne()
{
    TEquiFieldSet set;
    set.Load();
    RBoxField maker;
    // The user field is placed in a style's layout before the equipment row 7 is opened.
    maker.Field = savedField(set, QStringLiteral("厂家"));
    TEquiStyleData style{0, QStringLiteral("机床"), 0};
    QVERIFY(TEquiStyleSet::Add(style));
    RBoxFields layout{maker};
    QVERIFY(TBoxFieldSet::SaveBoxFields(style.BoxId, layout));
    TDatabase::Instance().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, EqiName) values (7, 'CC-07', '车床')"));

    TEquipmentxSet x;
    QVERIFY(x.Open(7));
    TdzGridcx grid;
    grid.SetDataSet(x.DataSet());
    // The user field's column is visible and captioned with its label, as a built-in column would
    // be.
    QVERIFY(grid.ColumnVisible(grid.ColumnOfField(maker.Field.FldName)));
    QCOMPARE(grid.ColumnCaption(grid.ColumnOfField(maker.Field.FldName)), QStringLiteral("厂家"));
    // Rights ",10008," let the operator open the column chooser from the grid.
    SetTestOperator(QStringLiteral(",10008,"));
    TScriptedPromptsGuard prompts;
    QStringList listed;
    // The handler lists the chooser's rows and rejects, so the grid's columns stay unchanged. The
    // list holds the user field and the built-in 设备编号 alike.
    prompts->onDialog<TxVisibleFrm>([&](TxVisibleFrm &d) {
        for (int r = 0; r < d.ColumnList->topLevelItemCount(); ++r)
            listed << d.ColumnList->topLevelItem(r)->text(0);
        return int(QDialog::Rejected);
    });
    grid.PickColumnsClick();
    QVERIFY(listed.contains(QStringLiteral("厂家")));
    QVERIFY(listed.contains(QStringLiteral("设备编号")));
}

#include "tst_fieldforms.moc"
