// The system windows of the operators and settings: login, password change, the operator
// administration and its editor, the data restrictions, the pick-list and option dialogs, the
// company dialog, and the facade slots the module fills. Offscreen, with scripted prompts.

#include "CodeRights.h"
#include "Company.h"
#include "DBConfig.h"
#include "Facade.h"
#include "FocusPaint.h"
#include "KeyValue.h"
#include "Modules.h"
#include "OperatorSet.h"
#include "Options.h"
#include "Passwords.h"
#include "PickCombos.h"
#include "PickLists.h"
#include "Prompts.h"
#include "Rights.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "dzMemo.h"
#include "dzProj.h"
#include "system/CodeRightEditorFrm.h"
#include "system/CompanyInfoFrm.h"
#include "system/ListItemEditFrm.h"
#include "system/LoginFrm.h"
#include "system/OperatorEditorFrm.h"
#include "system/OperatorsFrm.h"
#include "system/OptionEditorFrm.h"
#include "system/PasswordChangerFrm.h"
#include "system/PickListFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

PD_DB_TEST

using dzProj::CurrentOperator;

namespace {
// Replaces an edit's text the way a user does: select all, then type (Chinese included).
void retype(QWidget *edit, const QString &text)
{
    // Focus comes first so the key events below reach this edit and any focus painting happens as
    // it would for a user; Ctrl+A then Delete clears whatever the edit held before typing starts.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character goes as a text-carrying key event with Key_unknown, so characters that have
    // no key code, such as Chinese, still arrive as typed text; a newline is sent as Return so a
    // memo gets a real line break.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
} // namespace

namespace {
// Reads the first column of the first row of a query as text, so a test can check stored columns
// directly instead of through the forms.
QString scalarText(const QString &sql)
{
    return TDatabase::Instance().Scalar(sql).toString();
}

// Inserts an operator straight through TOperatorSet, with Name copied from the login and the plain
// password handed to Add apart from the record; rights are comma-wrapped numbers such as ",118,",
// or empty for none.
void addOperator(const QString &loginId, const QString &password, const QString &rights)
{
    TRecord r(&TOperatorSet::Table());
    r.SetValue(QStringLiteral("LoginId"), loginId);
    r.SetValue(QStringLiteral("Rights"), rights);
    r.SetValue(QStringLiteral("Name"), loginId);
    TOperatorSet set;
    set.Add(r, password);
}

// Makes the operator the session user without the login dialog. A failing QVERIFY here marks the
// test failed but only returns from this helper, so the caller carries on.
void loginAs(const QString &loginId)
{
    CurrentOperator().Load(loginId);
    QVERIFY(!CurrentOperator().LoginId.isEmpty());
}

// Captions of the editor's rights list from top to bottom, used to compare the list's order with
// the catalogue.
QStringList rightCaptions(const TOperatorEditorFrm &editor)
{
    QStringList captions;
    for (int i = 0; i < editor.CheckListBox1->count(); ++i)
        captions << editor.CheckListBox1->item(i)->text();
    return captions;
}

// First row whose caption matches exactly, or nullptr; callers dereference the result, so the
// caption must be in the list.
QListWidgetItem *rightItem(const TOperatorEditorFrm &editor, const QString &caption)
{
    const auto items = editor.CheckListBox1->findItems(caption, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

// The login is retyped only while its field is enabled, because the editor disables it for an
// existing operator; the two password fields are set directly, with no key events.
void fillEditor(TOperatorEditorFrm &e, const QString &login, const QString &pw1, const QString &pw2)
{
    if (e.edtUserId1->isEnabled())
        retype(e.edtUserId1, login);
    e.edtPassword1->setText(pw1);
    e.edtPassword2->setText(pw2);
}
} // namespace

// Each test gets a fresh database from init, while all tests share one temporary configuration
// directory; init deletes its cfg.ini so a remembered login never carries over between tests.
class TestSystemForms : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole run; its path reaches the program through PLANTDESK_CONFIG_DIR, set in
    // initTestCase.
    QTemporaryDir m_config;
    // Created in init and dropped in cleanup, so every test starts on its own database.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loginListsOperatorsButNotSaAndStartsOnTheLastName();
    void loginSucceedsAndRemembersTheName();
    void loginFailureKeepsTheDialogOpenSilently_data();
    void loginFailureKeepsTheDialogOpenSilently();
    void enterInThePasswordPressesOk();

    void changePasswordDialogRefusesDifferentNewPasswords();
    void changePasswordFlowStoresTheNewHash();
    void refusedPasswordReturnsToTheCurrentPasswordAlonePainted();
    void editorStartsInItsFirstField();

    void editorReadsAndWritesRightsInListOrder();
    void editorRequiresLoginAndMatchingPasswords();
    void operatorsWindowListsRightsInCatalogueOrder();
    void operatorsWindowAddsEditsAndDeletes();
    void operatorsWindowReportsADuplicateAndShowsTheEditorAgain();

    void restrictionsWindowEditsAndSavesEveryOperator();
    void restrictionsWindowStaysOpenWhenSavingFails();

    void pickListEditorNeedsOptionRight();
    void pickListEditorStoresChangedListsOnly();
    void listItemDialogEditsLines();
    void optionDialogShowsAndStoresTheStartWindow_data();
    void optionDialogShowsAndStoresTheStartWindow();
    void companyDialogSavesAndReshowsAfterAFailedSave();

    void facadeSlotsAndOpeners();
};

void TestSystemForms::initTestCase()
{
    // Set once before any test runs, so configuration writes such as the last login name land in
    // the temporary directory.
    qputenv("PLANTDESK_CONFIG_DIR", m_config.path().toLocal8Bit());
}

void TestSystemForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(m_db->ok());
    // Removing the file clears any last login name an earlier test stored.
    QFile::remove(m_config.path() + QStringLiteral("/cfg.ini"));
    CurrentOperator().Clear();
    // The department picker is a static hook that tests set to lambdas capturing their locals by
    // reference; resetting it keeps a later test from calling into one that has finished.
    TCodeRightEditorFrm::PickDepartments = nullptr;
}

void TestSystemForms::cleanup()
{
    // Ends this test's database before the next init makes a new one.
    m_db.reset();
}

// li is added with an empty password; both names must appear in the login list, which sa never
// joins.
void TestSystemForms::loginListsOperatorsButNotSaAndStartsOnTheLastName()
{
    addOperator(QStringLiteral("wang"), QStringLiteral("pw"), QString());
    addOperator(QStringLiteral("li"), QString(), QString());
    {
        TLoginFrm login;
        QCOMPARE(login.windowTitle(), QStringLiteral("登陆"));
        QStringList names;
        for (int i = 0; i < login.cbbUserId1->count(); ++i)
            names << login.cbbUserId1->itemText(i);
        // The list's order is not part of the check, so the names are sorted before comparing.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("li"), QStringLiteral("wang")}));
        // With no name remembered yet, the box starts on "sa" even though "sa" is not one of the
        // listed items.
        QCOMPARE(login.cbbUserId1->Text(), QStringLiteral("sa"));
        QCOMPARE(login.edtPassword1->echoMode(), QLineEdit::Password);
    }
    // Once a name is remembered, a newly built dialog starts on it.
    QVERIFY(TConfiger::WriteLastLoginId(QStringLiteral("li")));
    TLoginFrm login;
    QCOMPARE(login.cbbUserId1->Text(), QStringLiteral("li"));
}

void TestSystemForms::loginSucceedsAndRemembersTheName()
{
    TScriptedPromptsGuard prompts;
    // Right 118 is stored in the comma-wrapped form ",118," and must reach the session as
    // HasRight(118).
    addOperator(QStringLiteral("wang"), QStringLiteral("pw"), QStringLiteral(",118,"));
    TLoginFrm login;
    login.cbbUserId1->SetText(QStringLiteral("wang"));
    login.edtPassword1->setText(QStringLiteral("pw"));
    login.OkBtn1->click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentOperator().LoginId, QStringLiteral("wang"));
    QVERIFY(CurrentOperator().HasRight(118));
    // A successful login stores the name for the next dialog.
    QCOMPARE(TConfiger::ReadLastLoginId(), QStringLiteral("wang"));

    // "sa" is not listed but may be typed; its installed password is empty.
    TLoginFrm again;
    again.cbbUserId1->SetText(QStringLiteral("sa"));
    again.OkBtn1->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QVERIFY(CurrentOperator().IsSa());
    QVERIFY(prompts->shown.isEmpty());
}

void TestSystemForms::loginFailureKeepsTheDialogOpenSilently_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // "li" was created with the password "other" and "sa" has an empty one, so "pw" fails for
    // both; the first row differs from wang's password only in case.
    QTest::newRow("wrong password") << "wang"
                                    << "PW";
    QTest::newRow("unknown name") << "nobody"
                                  << "pw";
    QTest::newRow("another's password") << "li"
                                        << "pw";
    QTest::newRow("sa with a password") << "sa"
                                        << "pw";
}

void TestSystemForms::loginFailureKeepsTheDialogOpenSilently()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("wang"), QStringLiteral("pw"), QString());
    addOperator(QStringLiteral("li"), QStringLiteral("other"), QString());
    // A session already exists before the attempt, so the test can see that a failed login leaves
    // it in place.
    loginAs(QStringLiteral("li"));

    TLoginFrm login;
    // The dialog is really shown, so isVisible after the click tells whether it closed.
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    login.cbbUserId1->SetText(name);
    login.edtPassword1->setText(password);
    login.OkBtn1->click();
    QVERIFY(login.isVisible());
    QVERIFY(login.result() != QDialog::Accepted);
    // After the failure the whole password is selected, ready to be typed over.
    QCOMPARE(login.edtPassword1->selectedText(), password);
    QVERIFY(prompts->shown.isEmpty());
    // The session that was there stays.
    QCOMPARE(CurrentOperator().LoginId, QStringLiteral("li"));
    // Nothing was remembered, since no login succeeded and init cleared the stored name.
    QVERIFY(TConfiger::ReadLastLoginId().isEmpty());
}

void TestSystemForms::enterInThePasswordPressesOk()
{
    TLoginFrm login;
    login.cbbUserId1->SetText(QStringLiteral("sa"));
    // Return in the password field submits the dialog: "sa" with no password is accepted at once.
    QTest::keyClick(login.edtPassword1, Qt::Key_Return);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QVERIFY(CurrentOperator().IsSa());
}

void TestSystemForms::changePasswordDialogRefusesDifferentNewPasswords()
{
    TScriptedPromptsGuard prompts;
    TPasswordChangerFrm dialog;
    // Setting the user disables the login field, leaving only the passwords editable.
    dialog.SetUserId(QStringLiteral("wang"));
    QVERIFY(!dialog.edtUserId1->isEnabled());
    dialog.edtNewPassword1->setText(QStringLiteral("a"));
    dialog.edtNewPassword2->setText(QStringLiteral("b"));
    dialog.OkBtn1->click();
    // A mismatch shows one message, keeps the dialog open and empties both new-password fields for
    // retyping.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(prompts->texts(),
             QStringList{QStringLiteral("两次输入的新密码不一样,请确认并重新输入.")});
    QVERIFY(dialog.edtNewPassword1->text().isEmpty());
    QVERIFY(dialog.edtNewPassword2->text().isEmpty());
}

void TestSystemForms::changePasswordFlowStoresTheNewHash()
{
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("wang"), QStringLiteral("old"), QString());
    loginAs(QStringLiteral("wang"));
    int shows = 0;
    // Execute shows the dialog again after a refused attempt: the first round sends the wrong
    // current password "bad", the second the right one "old", so exactly two rounds run.
    prompts->onEveryDialog<TPasswordChangerFrm>([&](TPasswordChangerFrm &d) {
        ++shows;
        // QCOMPARE returns from its enclosing function on failure; wrapping it in a void lambda
        // lets it sit inside this int-returning handler.
        [&] {
            QCOMPARE(d.UserId(), QStringLiteral("wang"));
        }();
        d.edtPrePassword1->setText(shows == 1 ? QStringLiteral("bad") : QStringLiteral("old"));
        d.edtNewPassword1->setText(QStringLiteral("new"));
        d.edtNewPassword2->setText(QStringLiteral("new"));
        d.OkBtn1->click();
        return d.result();
    });
    const bool changed = TPasswordChangerFrm::Execute(nullptr);
    QVERIFY(changed);
    QCOMPARE(shows, 2);
    QCOMPARE(prompts->shown.size(), 2);
    const QString stored =
        scalarText(QStringLiteral("select Password from operator where LoginId='wang'"));
    // The stored value is checked against "new" only through Passwords::Matches, not compared as
    // plain text.
    QVERIFY(Passwords::Matches(stored, QStringLiteral("new")));
    // The session's password is updated to the same value written to the operator row.
    QCOMPARE(CurrentOperator().Password, stored);
}

void TestSystemForms::refusedPasswordReturnsToTheCurrentPasswordAlonePainted()
{
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("wang"), QStringLiteral("old"), QString());
    loginAs(QStringLiteral("wang"));
    int shows = 0;
    // Names only: the dialog and its fields are gone once Execute returns.
    QString focusedOnShow[2];
    QStringList painted[2];
    prompts->onEveryDialog<TPasswordChangerFrm>([&](TPasswordChangerFrm &d) {
        // Showing and waiting for activation makes focus and palette real; if the window never
        // becomes active the round is rejected.
        d.show();
        if (!QTest::qWaitForWindowActive(&d))
            return int(QDialog::Rejected);
        const int n = shows++;
        // A third round would mean the loop did not end after the good password, so it is rejected
        // to stop it.
        if (n >= 2)
            return int(QDialog::Rejected);
        if (QWidget *focused = QApplication::focusWidget())
            focusedOnShow[n] = focused->objectName();
        // An edit counts as painted when its Base colour is the focus colour FocusPaint::Aqua.
        for (TdzEdit *e : {d.edtPrePassword1, d.edtNewPassword1, d.edtNewPassword2})
            if (e->palette().color(QPalette::Base) == FocusPaint::Aqua)
                painted[n] << e->objectName();
        d.edtPrePassword1->setText(n == 0 ? QStringLiteral("bad") : QStringLiteral("old"));
        d.edtNewPassword1->setText(QStringLiteral("new"));
        d.edtNewPassword2->setText(QStringLiteral("new"));
        d.edtNewPassword2->setFocus(); // the user is in the last field when pressing Ctrl+Enter
        // Ctrl+Return submits the dialog; in the first round the "bad" current password gets it
        // refused and shown again.
        QTest::keyClick(d.edtNewPassword2, Qt::Key_Return, Qt::ControlModifier);
        return d.result();
    });
    TPasswordChangerFrm::Execute(nullptr);
    QCOMPARE(shows, 2);
    QCOMPARE(prompts->shown[0].text, QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t"));
    // On both showings, including the one after the refusal, focus and the focus paint sit on the
    // current-password field alone, not on the new-password field that held focus at submit.
    for (int n = 0; n < 2; ++n) {
        QCOMPARE(focusedOnShow[n], QStringLiteral("edtPrePassword1"));
        QCOMPARE(painted[n], QStringList{QStringLiteral("edtPrePassword1")});
    }
}

void TestSystemForms::editorStartsInItsFirstField()
{
    TOperatorEditorFrm editor;
    editor.setWindowTitle(QStringLiteral("操作员属性 › 添加"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // On show the editor focuses the login field and paints it with the focus colour.
    QCOMPARE(QApplication::focusWidget(), editor.edtUserId1);
    QCOMPARE(editor.edtUserId1->palette().color(QPalette::Base), FocusPaint::Aqua);
}

void TestSystemForms::editorReadsAndWritesRightsInListOrder()
{
    TOperatorEditorFrm editor;
    // The full catalogue is the module rights followed by the system rights, 114 rows in all.
    for (const TRightEntry &e : Rights::ModuleRights())
        editor.AddRight(e.Caption, e.Number);
    for (const TRightEntry &e : Rights::SystemRights())
        editor.AddRight(e.Caption, e.Number);
    QCOMPARE(editor.RightCount(), 114);

    // Only 1 matches a catalogue entry (选项设置), so 10 is dropped and reading back gives ",1,".
    editor.SetRights(QStringLiteral(",10,,1,"));
    QStringList ticked;
    for (int i = 0; i < editor.CheckListBox1->count(); ++i)
        if (editor.CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << editor.CheckListBox1->item(i)->text();
    QCOMPARE(ticked, QStringList{QStringLiteral("选项设置")});
    QCOMPARE(editor.Rights(), QStringLiteral(",1,"));

    // Read back in list order, whatever order the ticks came in.
    editor.SetRights(QString());
    rightItem(editor, QStringLiteral("设备.增加"))->setCheckState(Qt::Checked);
    rightItem(editor, QStringLiteral("打印"))->setCheckState(Qt::Checked);
    rightItem(editor, QStringLiteral("设备.分类"))->setCheckState(Qt::Checked);
    // 打印 is right 10002 (see the operators test), so it comes last although it was ticked second;
    // numbers follow the rows' order, not the order of ticking.
    QCOMPARE(editor.Rights(), QStringLiteral(",199,,118,,10002,"));

    // Double-clicking an entry toggles it.
    QListWidgetItem *item = rightItem(editor, QStringLiteral("清除数据"));
    // Emitting the signal directly runs the editor's handler without a real mouse event.
    emit editor.CheckListBox1->itemDoubleClicked(item);
    QCOMPARE(item->checkState(), Qt::Checked);
    emit editor.CheckListBox1->itemDoubleClicked(item);
    QCOMPARE(item->checkState(), Qt::Unchecked);
}

void TestSystemForms::editorRequiresLoginAndMatchingPasswords()
{
    TScriptedPromptsGuard prompts;
    TOperatorEditorFrm editor;
    // Reset gives the empty form of a new operator, with the login field enabled.
    editor.Reset();
    fillEditor(editor, QString(), QStringLiteral("a"), QStringLiteral("a"));
    editor.OkBtn1->click();
    QVERIFY(editor.result() != QDialog::Accepted);
    // An empty login is refused first, before the passwords are compared.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n必须填写登陆名.\t"));

    fillEditor(editor, QStringLiteral("zhao"), QStringLiteral("a"), QStringLiteral("b"));
    editor.OkBtn1->click();
    QVERIFY(editor.result() != QDialog::Accepted);
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t"));
    // The mismatch also clears both password fields.
    QVERIFY(editor.edtPassword1->text().isEmpty() && editor.edtPassword2->text().isEmpty());

    // Empty passwords are allowed; a new operator gets the empty one.
    editor.OkBtn1->click();
    // "zhao" is still in the login field and both passwords are now empty, so this OK is accepted.
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(editor.NewPassword(), std::optional<QString>(QString()));

    // An existing operator's login is fixed and its password left alone unless typed.
    TRecord zhao(&TOperatorSet::Table());
    zhao.SetValue(QStringLiteral("LoginId"), QStringLiteral("zhao"));
    editor.Load(zhao);
    // Loading an existing record disables the login field and leaves the password fields blank;
    // NewPassword stays nullopt until something is typed.
    QVERIFY(!editor.edtUserId1->isEnabled());
    QVERIFY(editor.edtPassword1->text().isEmpty());
    QCOMPARE(editor.NewPassword(), std::nullopt);
    editor.edtPassword1->setText(QStringLiteral("x"));
    QCOMPARE(editor.NewPassword(), std::optional<QString>(QStringLiteral("x")));
    editor.Reset();
    QVERIFY(editor.edtUserId1->isEnabled());
    QVERIFY(editor.edtUserId1->text().isEmpty());
}

void TestSystemForms::operatorsWindowListsRightsInCatalogueOrder()
{
    // Every way of opening the window gives the editor the whole catalogue.
    TOperatorsFrm window;
    // 105 module rights plus the system rights make the 114 rows the editor must hold.
    QCOMPARE(Rights::ModuleRights().size(), 105);
    // The editor is filled when the window is built, before it is ever shown.
    QCOMPARE(window.EditorFrm->RightCount(), 114);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.EditorFrm->RightCount(), 114);
    QStringList expected;
    for (const auto *list : {&Rights::ModuleRights(), &Rights::SystemRights()})
        for (const TRightEntry &e : *list)
            expected << e.Caption;
    // Rows match the catalogue captions in order: module rights first, then system rights.
    QCOMPARE(rightCaptions(*window.EditorFrm), expected);
    // Showing again adds nothing.
    window.hide();
    window.show();
    QCOMPARE(window.EditorFrm->RightCount(), 114);
}

void TestSystemForms::operatorsWindowAddsEditsAndDeletes()
{
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("wang"), QStringLiteral("pw"), QStringLiteral(",118,"));
    TOperatorsFrm window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("操作员及权限"));
    // The one operator added above is listed; with nothing selected, properties and delete are
    // disabled.
    QCOMPARE(window.ListView1->count(), 1);
    QVERIFY(!window.PropertyBtn1->isEnabled() && !window.DeleteBtn1->isEnabled());

    // Add: a first OK with different passwords is refused inside the editor.
    int shows = 0;
    bool refused = false;
    // The handler runs once per showing: the first OK, with p1 and p2, is refused inside the
    // editor with a message, then matching passwords are entered and OK pressed again within the
    // same showing.
    prompts->onEveryDialog<TOperatorEditorFrm>([&](TOperatorEditorFrm &e) {
        ++shows;
        fillEditor(e, QStringLiteral("zhou"), QStringLiteral("p1"), QStringLiteral("p2"));
        retype(e.edtName1, QStringLiteral("周"));
        rightItem(e, QStringLiteral("打印"))->setCheckState(Qt::Checked);
        e.OkBtn1->click();
        refused = e.result() != QDialog::Accepted;
        fillEditor(e, QStringLiteral("zhou"), QStringLiteral("p1"), QStringLiteral("p1"));
        e.OkBtn1->click();
        return e.result();
    });
    window.AddBtn1->click();
    QVERIFY(refused);
    // One showing and one message: the refusal did not close the editor.
    QCOMPARE(shows, 1);
    QCOMPARE(prompts->shown.size(), 1);
    QCOMPARE(window.ListView1->count(), 2);
    QCOMPARE(window.Operators->RecordCount(), 2);
    dzProj::TOperator zhou;
    zhou.Load(QStringLiteral("zhou"));
    QCOMPARE(zhou.Name, QStringLiteral("周"));
    // Ticking 打印 stored right 10002.
    QCOMPARE(zhou.Rights, QStringLiteral(",10002,"));
    QVERIFY(zhou.CheckPassword(QStringLiteral("p1")));

    // Properties: the stored values but never the password; leaving it empty keeps it.
    window.ListView1->setCurrentRow(0);
    QVERIFY(window.PropertyBtn1->isEnabled() && window.DeleteBtn1->isEnabled());
    // The hash is kept to prove that leaving the password fields empty does not change it.
    const QString wangHash =
        scalarText(QStringLiteral("select Password from operator where LoginId='wang'"));
    prompts->onEveryDialog<TOperatorEditorFrm>([&](TOperatorEditorFrm &e) {
        // The editor comes loaded with the stored values: login fixed, password fields blank,
        // rights as stored.
        [&] {
            QCOMPARE(e.edtUserId1->text(), QStringLiteral("wang"));
            QVERIFY(!e.edtUserId1->isEnabled());
            QVERIFY(e.edtPassword1->text().isEmpty() && e.edtPassword2->text().isEmpty());
            QCOMPARE(e.Rights(), QStringLiteral(",118,"));
        }();
        retype(e.edtContact1, QStringLiteral("555"));
        rightItem(e, QStringLiteral("设备.修改"))->setCheckState(Qt::Checked);
        e.OkBtn1->click();
        return e.result();
    });
    window.PropertyBtn1->click();
    QCOMPARE(scalarText(QStringLiteral("select Password from operator where LoginId='wang'")),
             wangHash);
    QCOMPARE(scalarText(QStringLiteral("select Rights from operator where LoginId='wang'")),
             QStringLiteral(",118,,119,"));
    QCOMPARE(scalarText(QStringLiteral("select Contact from operator where LoginId='wang'")),
             QStringLiteral("555"));

    // Delete, after the confirmation.
    prompts->answer(QMessageBox::Ok);
    window.ListView1->setCurrentRow(0);
    window.DeleteBtn1->click();
    QVERIFY(prompts->lastText().contains(QStringLiteral("wang")));
    QCOMPARE(window.ListView1->count(), 1);
    QCOMPARE(window.ListView1->item(0)->text(), QStringLiteral("zhou"));
    QVERIFY(scalarText(QStringLiteral("select count(*) from operator where LoginId='wang'")) ==
            QLatin1String("0"));
    // A refused confirmation keeps the operator.
    prompts->answer(QMessageBox::Cancel);
    window.ListView1->setCurrentRow(0);
    window.DeleteBtn1->click();
    QCOMPARE(window.ListView1->count(), 1);
}

void TestSystemForms::operatorsWindowReportsADuplicateAndShowsTheEditorAgain()
{
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("wang"), QString(), QString());
    TOperatorsFrm window;
    int shows = 0;
    // The first showing tries to add wang again; the save fails with one message and the window
    // shows the editor a second time, which the script rejects to end the loop.
    prompts->onEveryDialog<TOperatorEditorFrm>([&](TOperatorEditorFrm &e) {
        if (++shows > 1)
            return int(QDialog::Rejected);
        fillEditor(e, QStringLiteral("wang"), QString(), QString());
        e.OkBtn1->click();
        return e.result();
    });
    window.AddBtn1->click();
    QCOMPARE(shows, 2);
    QCOMPARE(prompts->shown.size(), 1);
    QCOMPARE(window.ListView1->count(), 1);
    // The window's own editor still holds the typed login after the failure.
    QCOMPARE(window.EditorFrm->edtUserId1->text(), QStringLiteral("wang"));
}

void TestSystemForms::restrictionsWindowEditsAndSavesEveryOperator()
{
    addOperator(QStringLiteral("op1"), QString(), QString());
    addOperator(QStringLiteral("op2"), QString(), QString());
    // The department row is inserted directly so the department picked below matches a stored one.
    TDatabase::Instance().Execute(
        QStringLiteral("insert into department(Id, Code, Name) values (7, '1.', '机修')"));
    TDeptData dept;
    dept.Id = 7;
    dept.Code = QStringLiteral("1.");
    dept.Name = QStringLiteral("机修");
    {
        // Built before the picker hook is set, so the add-department button comes up disabled.
        TCodeRightEditorFrm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("高级权限"));
        // Without the department picker "添加" cannot be used.
        QVERIFY(!window.AddDeptBtn1->isEnabled());
    }
    // Every call returns the one department, so each press of 添加 adds it.
    TCodeRightEditorFrm::PickDepartments = [&](QWidget *) {
        return TDeptDataList{dept};
    };
    TCodeRightEditorFrm window;
    // One top-level entry per operator, and the first is selected at start.
    QCOMPARE(window.TreeView1->topLevelItemCount(), 2);
    QCOMPARE(window.SelectedOperator(), 0);
    // The order of Restrictions is not assumed, so op2's index is looked up.
    const int op2 = window.Restrictions()[0].LoginId == QLatin1String("op2") ? 0 : 1;
    window.SelectOperator(op2);
    QCOMPARE(window.lblLoginId1->text(), QStringLiteral("op2"));
    // op2 starts restricted before anything is changed.
    QVERIFY(window.rbRestricted1->isChecked());
    window.edtPrefix1->setText(QStringLiteral("JX"));
    window.cbValueVisible1->setChecked(true);
    window.cbChangeHint1->setChecked(true);
    window.AddDeptBtn1->click();
    QCOMPARE(window.lbDepts1->count(), 1);
    // Switching operators keeps each one's edits: the other is set free and shows no prefix, and
    // switching back brings back op2's JX and its ticks.
    window.SelectOperator(1 - op2);
    window.rbFree1->setChecked(true);
    QVERIFY(window.edtPrefix1->text().isEmpty());
    window.SelectOperator(op2);
    QCOMPARE(window.edtPrefix1->text(), QStringLiteral("JX"));
    QVERIFY(window.cbValueVisible1->isChecked() && !window.cbPartnoVisible1->isChecked());

    window.OkBtn1->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Every operator's row is saved, not only the selected one.
    for (const TCodeRightData &r : TCodeRightSet::LoadAll()) {
        if (r.LoginId == QLatin1String("op2")) {
            QVERIFY(!r.IsFree && r.ValueVisible && r.ChangeHint && !r.DayEdit);
            QCOMPARE(r.Prefix, QStringLiteral("JX"));
            QCOMPARE(r.Depts.size(), 1);
            QCOMPARE(r.Depts[0].Name, QStringLiteral("机修"));
        } else {
            QVERIFY(r.IsFree && r.Depts.isEmpty());
        }
    }
}

void TestSystemForms::restrictionsWindowStaysOpenWhenSavingFails()
{
    TScriptedPromptsGuard prompts;
    addOperator(QStringLiteral("op1"), QString(), QString());
    // A stored prefix "OLD" is written first, so the test can see that a failed save leaves it.
    TCodeRightList stored = TCodeRightSet::LoadAll();
    stored[0].Prefix = QStringLiteral("OLD");
    TCodeRightSet::SaveAll(stored);
    // A department table that refuses large ids makes the second statement group fail.
    TDatabase::Instance().Execute(QStringLiteral("drop table deptrights"));
    TDatabase::Instance().Execute(QStringLiteral(
        "create table deptrights (Id integer not null primary key, OperatorId varchar(30), "
        "DeptId integer check (DeptId < 100))"));
    TDeptData dept;
    // Id 150 breaks the check on the replaced table, so saving the department rights fails.
    dept.Id = 150;
    TCodeRightEditorFrm::PickDepartments = [&](QWidget *) {
        return TDeptDataList{dept};
    };

    TCodeRightEditorFrm window;
    window.show();
    window.edtPrefix1->setText(QStringLiteral("NEW"));
    window.AddDeptBtn1->click();
    window.OkBtn1->click();
    QVERIFY(window.isVisible());
    QVERIFY(window.result() != QDialog::Accepted);
    QVERIFY(
        prompts->lastText().startsWith(QStringLiteral("\r\n保存时出错,系统返回如下提示:\r\n\r\n")));
    // The coderight row still reads OLD, so the prefix change made earlier in the same save did
    // not remain.
    QCOMPARE(scalarText(QStringLiteral("select Prefix from coderight where LoginId='op1'")),
             QStringLiteral("OLD"));
    // The input is still there to correct.
    QCOMPARE(window.edtPrefix1->text(), QStringLiteral("NEW"));
}

void TestSystemForms::pickListEditorNeedsOptionRight()
{
    TScriptedPromptsGuard prompts;
    // Right 10 is not the option-setting right, so building the window is refused.
    addOperator(QStringLiteral("clerk"), QString(), QStringLiteral(",10,"));
    loginAs(QStringLiteral("clerk"));
    // The refusal is a TAbort thrown from the constructor, after the denial message for
    // Rights::OptionSetting.
    QVERIFY_THROWS_EXCEPTION(TAbort, TPickListFrm window);
    QCOMPARE(prompts->texts(), QStringList{DeniedText(Rights::OptionSetting)});
}

void TestSystemForms::pickListEditorStoresChangedListsOnly()
{
    // List 106 is seeded with two lines joined by \r\n and non-default values in the other
    // columns.
    TDatabase::Instance().Execute(QStringLiteral("insert into keyvalue(KeyId, Vint, Vstr, Vfloat, "
                                                 "Vbool) values (106, 5, '个\r\n台', 1.5, 0)"));
    loginAs(QStringLiteral("sa"));
    TPickListFrm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Four groups holding eighteen lists in all.
    QCOMPARE(window.TreeView1->topLevelItemCount(), 4);
    int lists = 0;
    for (int g = 0; g < 4; ++g)
        lists += window.TreeView1->topLevelItem(g)->childCount();
    QCOMPARE(lists, 18);
    // A group is selected first: nothing to edit.
    QCOMPARE(window.TreeView1->currentItem()->text(0), QStringLiteral("设备台账"));
    QVERIFY(!window.Memo1->isEnabled());
    QCOMPARE(window.Memo1->Text(), QStringLiteral("请选择子类"));

    window.SelectList(106);
    QCOMPARE(window.lblTitle1->text(), QStringLiteral("计量单位"));
    QVERIFY(window.Memo1->isEnabled());
    // The memo shows the lines separated by \n although the row stores \r\n.
    QCOMPARE(window.Memo1->Text(), QStringLiteral("个\n台"));
    window.Memo1->setFocus();
    window.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(window.Memo1, Qt::Key_Return);
    QTest::keyClicks(window.Memo1, QStringLiteral("kg"));
    // Only the edited list is marked changed.
    QCOMPARE(window.ChangedKeys(), QList<int>{106});
    window.OkBtn1->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // The whole entry is rewritten: the text, and the other columns reset.
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Vstr, Vint, Vfloat, Vbool from keyvalue where KeyId=106"));
    q->Exec();
    QVERIFY(q->Next());
    // On save the memo's lines are joined with \r\n again; Vint and Vfloat return to 0 and Vbool
    // becomes 1.
    QCOMPARE(q->Value(0).toString(), QStringLiteral("个\r\n台\r\nkg"));
    QCOMPARE(q->Int(1), 0);
    QCOMPARE(q->Float(2), 0.0);
    QCOMPARE(q->Int(3), 1);
    // Lists read for the first time exist now; unchanged ones were not rewritten.
    QCOMPARE(
        scalarText(QStringLiteral("select count(*) from keyvalue where KeyId between 101 and 126")),
        QStringLiteral("18"));
    // List 101 was never edited and its Vbool is null, unlike the 1 written for the edited list.
    QVERIFY(TDatabase::Instance()
                .Scalar(QStringLiteral("select Vbool from keyvalue where KeyId=101"))
                .isNull());
}

void TestSystemForms::listItemDialogEditsLines()
{
    TScriptedPromptsGuard prompts;
    QStringList items{QStringLiteral("早班"), QStringLiteral("夜班")};
    // The dialog shows the caption as its single tab and the items joined by \n.
    prompts->onEveryDialog<TListItemEditFrm>([](TListItemEditFrm &d) {
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("选项"));
            QCOMPARE(d.PageControl1->count(), 1);
            QCOMPARE(d.PageControl1->tabText(0), QStringLiteral("班次"));
            QCOMPARE(d.Memo1->Text(), QStringLiteral("早班\n夜班"));
        }();
        // Three lines come back: the trailing newline produces no fourth item.
        d.Memo1->SetText(QStringLiteral("早班\n\n中班\n"));
        d.OkBtn1->click();
        return d.result();
    });
    QVERIFY(TListItemEditFrm::Execute(QStringLiteral("班次"), items, nullptr));
    // An empty line in the middle stays an (empty) item.
    QCOMPARE(items, (QStringList{QStringLiteral("早班"), QString(), QStringLiteral("中班")}));
    // A rejected dialog returns false and leaves the list as it was, despite the memo change.
    prompts->onEveryDialog<TListItemEditFrm>([](TListItemEditFrm &d) {
        d.Memo1->SetText(QStringLiteral("x"));
        return int(QDialog::Rejected);
    });
    QVERIFY(!TListItemEditFrm::Execute(QStringLiteral("班次"), items, nullptr));
    QCOMPARE(items.size(), 3);
}

void TestSystemForms::optionDialogShowsAndStoresTheStartWindow_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    // Each row gives the value stored under key 129 and the combo index the dialog should show: 7
    // lies past the two choices and leaves no selection (-1), and no entry shows the first choice.
    QTest::newRow("desktop") << QVariant(0) << 0;
    QTest::newRow("equipment list") << QVariant(1) << 1;
    QTest::newRow("beyond the choices") << QVariant(7) << -1;
    QTest::newRow("no entry") << QVariant() << 0;
}

void TestSystemForms::optionDialogShowsAndStoresTheStartWindow()
{
    TScriptedPromptsGuard prompts;
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    // The key is deleted first so the "no entry" row really has none.
    TDatabase::Instance().Execute(QStringLiteral("delete from keyvalue where KeyId=129"));
    if (stored.isValid())
        TKeyValue2::WriteIntOnly(129, stored.toInt());
    prompts->onEveryDialog<TOptionEditorFrm>([&](TOptionEditorFrm &d) {
        [&] {
            QCOMPARE(d.cbbStartWindow1->count(), 2);
            QCOMPARE(d.cbbStartWindow1->currentIndex(), shown);
        }();
        d.cbbStartWindow1->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    const bool ok = TOptionEditorFrm::Execute(nullptr);
    QVERIFY(ok);
    // The default of -1 makes a missing entry fail; choosing index 1 stores 1.
    QCOMPARE(TKeyValue2::ReadIntDefault(129, -1), 1);
}

void TestSystemForms::companyDialogSavesAndReshowsAfterAFailedSave()
{
    TScriptedPromptsGuard prompts;
    // A post code longer than six characters is refused by this table.
    TDatabase::Instance().Execute(QStringLiteral("drop table Company"));
    TDatabase::Instance().Execute(QStringLiteral(
        "create table Company (Id integer not null primary key, CompanyName varchar(100), "
        "Manager varchar(30), Tel varchar(30), Fax varchar(30), Address varchar(100), "
        "Zip varchar(10) check (length(Zip) <= 6), Profile text, Updated smallint)"));
    // One company row with a name and Updated set to 1.
    TDatabase::Instance().Execute(
        QStringLiteral("insert into Company values (1, '旧名', '', '', '', '', '', '', 1)"));
    TCompany company;
    company.LoadCompany();

    int shows = 0;
    // First showing: the old name is shown and a seven-character post code is typed, which the
    // table refuses; the failed save shows one message and the dialog again with the input kept,
    // and the second showing fixes the post code.
    prompts->onEveryDialog<TCompanyInfoFrm>([&](TCompanyInfoFrm &d) {
        ++shows;
        if (shows == 1) {
            [&] {
                QCOMPARE(d.windowTitle(), QStringLiteral("公司信息"));
                QCOMPARE(d.edtCompanyName1->text(), QStringLiteral("旧名"));
                QVERIFY(d.OkBtn1->isEnabled());
            }();
            retype(d.edtCompanyName1, QStringLiteral("东方机械制造厂"));
            retype(d.edtLawman1, QStringLiteral("张三"));
            retype(d.mmoProfile1, QStringLiteral("第一行\n第二行"));
            retype(d.edtZip1, QStringLiteral("1234567"));
        } else {
            [&] {
                // What was typed is still there.
                QCOMPARE(d.edtCompanyName1->text(), QStringLiteral("东方机械制造厂"));
                QCOMPARE(d.edtZip1->text(), QStringLiteral("1234567"));
            }();
            retype(d.edtZip1, QStringLiteral("100000"));
        }
        d.OkBtn1->click();
        return d.result();
    });
    const bool saved = TCompanyInfoFrm::EditCompany(company, false, nullptr);
    QVERIFY(saved);
    QCOMPARE(shows, 2);
    QCOMPARE(prompts->shown.size(), 1);
    TCompany reloaded;
    reloaded.LoadCompany();
    QCOMPARE(reloaded.CompanyName, QStringLiteral("东方机械制造厂"));
    // The manager name comes from the edtLawman1 field.
    QCOMPARE(reloaded.Manager, QStringLiteral("张三"));
    QCOMPARE(reloaded.Zip, QStringLiteral("100000"));
    QCOMPARE(reloaded.Profile, QStringLiteral("第一行\n第二行"));
    // The saved row is marked updated and the company counts as known.
    QVERIFY(reloaded.Updated);
    QVERIFY(reloaded.CompanyKnown());

    // Read-only: OK cannot be pressed.
    prompts->onEveryDialog<TCompanyInfoFrm>([](TCompanyInfoFrm &d) {
        [&] {
            QVERIFY(!d.OkBtn1->isEnabled());
        }();
        return int(QDialog::Rejected);
    });
    // Opened read-only, OK is disabled and the call returns false.
    QVERIFY(!TCompanyInfoFrm::EditCompany(company, true, nullptr));
}

void TestSystemForms::facadeSlotsAndOpeners()
{
    TScriptedPromptsGuard prompts;
    // RegisterModules fills the facade, and after InitAfterConnect an options instance exists for
    // the checks below.
    TMain main;
    RegisterModules(main);
    main.InitAfterConnect();
    QVERIFY(TOptions::Instance());
    QCOMPARE(TOptions::Instance()->OptionText(55), QStringLiteral("品牌"));
    // On the fresh database the start window is 0, the daily tip is on and the feedback prompt is
    // off.
    QCOMPARE(main.StartWindowSetting(), 0);
    QVERIFY(main.DailyTipPrompt());
    QVERIFY(!main.FeedbackPrompt());
    // Each opener command must be registered under its name; QVERIFY2 reports the name that is
    // missing.
    for (const char *op : {"OpenOperators", "OpenCodeRights", "ChangePassword", "EditCompany",
                           "OpenPickLists", "OpenOptions"})
        QVERIFY2(main.IsRegistered(QString::fromLatin1(op)), op);

    // The installation's empty company is due for "sa", not for an operator without 10000.
    loginAs(QStringLiteral("sa"));
    QVERIFY(main.CompanyInfoDue());
    addOperator(QStringLiteral("clerk"), QString(), QStringLiteral(",1,"));
    loginAs(QStringLiteral("clerk"));
    // clerk holds only right 1, so the company information is not due for it.
    QVERIFY(!main.CompanyInfoDue());

    // A refused command shows its message and stops silently before any window exists.
    for (const auto &[opener, right] : {std::pair{"OpenOperators", Rights::OperatorAdmin},
                                        std::pair{"OpenCodeRights", Rights::EquipmentCodeRight},
                                        std::pair{"EditCompany", Rights::CompanyInfo}}) {
        // Prompts are cleared each round so only this command's message is compared.
        prompts->shown.clear();
        // Open throws TAbort after showing exactly the denial message for the command's right.
        QVERIFY_THROWS_EXCEPTION(TAbort, main.Open(QString::fromLatin1(opener)));
        QCOMPARE(prompts->texts(), QStringList{DeniedText(right)});
        // After the refusal no top-level window may be visible.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(),
                             QApplication::topLevelWidgets().cend(),
                             [](QWidget *w) { return w->isVisible(); }));
    }

    // The team-inspection lists travel as comma text in the options.
    TOptions::WritePickList(TOptions::ShiftKey, QStringLiteral("早班,夜班"));
    // The shift list was written as comma-separated text; filling the combo splits it into two
    // items.
    TdzComboBox combo;
    FillPickList(&combo, plShift);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(1), QStringLiteral("夜班"));
    // The monitor list has nothing stored, so its items are empty.
    QVERIFY(PickListHooks::Items(plMonitor).isEmpty());
}

QTEST_MAIN(TestSystemForms)
#include "tst_systemforms.moc"
