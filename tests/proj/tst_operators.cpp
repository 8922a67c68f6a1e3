// Operators, their rights and passwords, and the per-operator data restrictions, on the engine
// under test.

#include "CodeRights.h"
#include "OperatorSet.h"
#include "Passwords.h"
#include "Prompts.h"
#include "Rights.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzProj.h"

#include <QtTest>
#include <sodium.h>

PD_DB_TEST

using dzProj::TOperator;

namespace {

// Reads the Password column directly, without TOperator, so a test sees what was actually
// persisted: plain text, the hash, or whether a login rewrote it.
QString storedPassword(const QString &loginId)
{
    return TDatabase::Instance()
        .Scalar(QStringLiteral("select Password from operator where LoginId=:L"),
                {DBParam(QStringLiteral("L"), loginId)})
        .toString();
}

// An operator row written the way an older database holds it: the password in plain text.
void insertPlainOperator(const QString &loginId, const QString &password, const QString &rights)
{
    TDatabase::Instance().ExecSQL(
        QStringLiteral("insert into operator(LoginId,Password,Name,Rights) values (:L,:P,:N,:R)"),
        {DBParam(QStringLiteral("L"), loginId), DBParam(QStringLiteral("P"), password),
         DBParam(QStringLiteral("N"), loginId), DBParam(QStringLiteral("R"), rights)});
}

// Builds an operator in memory only, with no database row, for tests that depend only on LoginId
// and Rights.
TOperator withRights(const QString &loginId, const QString &rights)
{
    TOperator op;
    op.LoginId = loginId;
    op.Rights = rights;
    return op;
}

// The explicit Id lets restrictions point at the department by number; LoadAll returns Code and
// Name with it.
void insertDepartment(int id, const QString &code, const QString &name)
{
    TDatabase::Instance().ExecSQL(
        QStringLiteral("insert into department(Id,Code,Name) values (:I,:C,:N)"),
        {DBParam(QStringLiteral("I"), id), DBParam(QStringLiteral("C"), code),
         DBParam(QStringLiteral("N"), name)});
}

// Only Id is set; the restriction tests show that LoadAll fills Code and Name back in from the
// department table.
TDeptData dept(int id)
{
    TDeptData d;
    d.Id = id;
    return d;
}

// The table name is concatenated into the statement, so only the fixed names used in this file go
// through here.
int rowCount(const QString &table)
{
    return TDatabase::Instance().Scalar(QStringLiteral("select count(*) from ") + table).toInt();
}
} // namespace

namespace {
// Holds every edited operator column except the password, which Add and Update take as a separate
// argument.
TRecord operatorRecord(const QString &loginId, const QString &rights, const QString &note,
                       const QString &contact, const QString &name)
{
    TRecord r(&TOperatorSet::Table());
    r.SetValue(QStringLiteral("LoginId"), loginId);
    r.SetValue(QStringLiteral("Rights"), rights);
    r.SetValue(QStringLiteral("Note"), note);
    r.SetValue(QStringLiteral("Contact"), contact);
    r.SetValue(QStringLiteral("Name"), name);
    return r;
}
} // namespace

// init gives each test a fresh database and cleanup destroys it. Each fresh database already holds
// one operator, "sa", with an empty password: after zhou is removed the operator table has 1 row,
// and after wu is added it has 2.
class TestOperators : public QObject
{
    Q_OBJECT
private:
    // Owned by the test object; reset in cleanup so each database is gone before the next init
    // creates another.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();

    void catalogueListsEveryRightOnce();
    void rightsTextMatchesWholeNumbers_data();
    void rightsTextMatchesWholeNumbers();
    void saPassesEveryCheck();
    void deniedRightShowsItsMessageThenAbortsSilently();
    void requireSaRefusesOthers();

    void loginChecksNameAndPassword();
    void unknownNameFailsEvenWithThePreviousOperatorsPassword();
    void plainPasswordIsAcceptedOnceAndReplacedByItsHash();
    void hashWithOtherLimitsIsRehashedAtTheNextSuccessfulLogin();
    void changePasswordAsksAgainUntilTheCurrentPasswordIsRight();

    void operatorSetListsEveryoneButSa();
    void operatorSetWritesThroughAndHashesPasswords();
    void duplicateLoginFailsAndChangesNothing();

    void restrictionsRoundTripWithDepartmentsNumberedAcrossOperators();
    void restrictionsRollBackCompletelyOnError();
    void savingWithoutOperatorsLeavesBothTablesEmpty();
    void loginPreparesTheOperatorsRestriction();
};

// CurrentOperator is process-wide and changePasswordAsksAgainUntilTheCurrentPasswordIsRight loads
// into it, so it is cleared before every test.
void TestOperators::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(m_db->ok());
    dzProj::CurrentOperator().Clear();
}

void TestOperators::cleanup()
{
    m_db.reset();
}

// Both lists together hold 114 entries, and the set of their numbers also has 114 members, so no
// number appears twice within or across the lists. The other checks go by position, so reordering
// the catalogue fails them.
void TestOperators::catalogueListsEveryRightOnce()
{
    const auto &module = Rights::ModuleRights();
    const auto &system = Rights::SystemRights();
    QCOMPARE(module.size() + system.size(), 114);
    QCOMPARE(module.first().Number, 199);
    QCOMPARE(module.last().Caption, QStringLiteral("文档菜单设置权限"));
    QCOMPARE(system.first().Number, 10000);
    QCOMPARE(system[1].Number, 100001);
    QCOMPARE(system.last().Number, 10007);
    QSet<int> numbers;
    for (const auto *list : {&module, &system})
        for (const TRightEntry &e : *list)
            numbers.insert(e.Number);
    QCOMPARE(numbers.size(), 114);
}

// Rights text is numbers between commas, and empty fields such as ",," are allowed. A right
// matches only a whole field: 1 is not found inside 10 or 21, 10000 is not found inside 100001,
// and 100001 does not match ",10000,". Empty text grants nothing.
void TestOperators::rightsTextMatchesWholeNumbers_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("granted");
    QTest::newRow("1 of ,1,,10,") << ",1,,10," << 1 << true;
    QTest::newRow("10 of ,1,,10,") << ",1,,10," << 10 << true;
    QTest::newRow("0 of ,1,,10,") << ",1,,10," << 0 << false;
    QTest::newRow("11 of ,1,,10,") << ",1,,10," << 11 << false;
    QTest::newRow("1 inside ,10,") << ",10," << 1 << false;
    QTest::newRow("1 inside ,21,") << ",21," << 1 << false;
    QTest::newRow("100001 vs 10000") << ",10000," << 100001 << false;
    QTest::newRow("10000 inside ,100001,") << ",100001," << 10000 << false;
    QTest::newRow("empty text, printing") << "" << 10002 << false;
}

void TestOperators::rightsTextMatchesWholeNumbers()
{
    QFETCH(QString, rights);
    QFETCH(int, right);
    QFETCH(bool, granted);
    QCOMPARE(withRights(QStringLiteral("clerk"), rights).HasRight(right), granted);
}

// The guard captures prompts instead of showing them. sa, with empty Rights, passes CheckRight for
// every catalogued number and HasRight even for the uncatalogued 987654. RequireSa raises no
// prompt, since shown stays empty.
void TestOperators::saPassesEveryCheck()
{
    TScriptedPromptsGuard prompts;
    const TOperator sa = withRights(QStringLiteral("sa"), QString());
    QVERIFY(sa.IsSa());
    for (const auto *list : {&Rights::ModuleRights(), &Rights::SystemRights()})
        for (const TRightEntry &e : *list)
            QVERIFY2(sa.CheckRight(e.Number), qPrintable(e.Caption));
    QVERIFY(sa.HasRight(987654));
    sa.RequireSa();
    QVERIFY(prompts->shown.isEmpty());
    // The name is compared exactly.
    QVERIFY(!withRights(QStringLiteral("SA"), QString()).IsSa());
}

// With the default abort, CheckRight shows the denial text for 10002 and then throws TAbort, so
// the statement after it never runs. With false as the second argument, it shows the text and
// returns false instead. A granted right (118) shows nothing, so the count stays at 2.
void TestOperators::deniedRightShowsItsMessageThenAbortsSilently()
{
    TScriptedPromptsGuard prompts;
    const TOperator clerk = withRights(QStringLiteral("clerk"), QStringLiteral(",1,,118,"));
    bool ranOn = false;
    QVERIFY_THROWS_EXCEPTION(TAbort, {
        clerk.CheckRight(10002);
        ranOn = true;
    });
    QVERIFY(!ranOn);
    QCOMPARE(prompts->texts(), QStringList{DeniedText(10002)});

    // Without abort the refusal is reported and answered.
    QVERIFY(!clerk.CheckRight(119, false));
    QCOMPARE(prompts->lastText(), DeniedText(119));
    QVERIFY(clerk.CheckRight(118));
    QCOMPARE(prompts->shown.size(), 2);
}

// A non-sa operator gets the message and then TAbort, whatever its rights text holds.
void TestOperators::requireSaRefusesOthers()
{
    TScriptedPromptsGuard prompts;
    QVERIFY_THROWS_EXCEPTION(
        TAbort, withRights(QStringLiteral("clerk"), QStringLiteral(",0,")).RequireSa());
    QCOMPARE(prompts->texts(),
             QStringList{QStringLiteral("\r\n只有系统用户(sa)才能执行此操作.\t")});
}

// Add stores the password hashed, and Load fills the fields from the row. The comparison is
// case-sensitive ("secret1" fails), and an empty password fails for an operator who has one.
void TestOperators::loginChecksNameAndPassword()
{
    TOperatorSet set;
    set.Add(operatorRecord(QStringLiteral("wang"), QStringLiteral(",118,"), QStringLiteral("note"),
                           QStringLiteral("tel"), QStringLiteral("王工")),
            QStringLiteral("Secret1"));

    TOperator op;
    op.Load(QStringLiteral("wang"));
    QCOMPARE(op.LoginId, QStringLiteral("wang"));
    QCOMPARE(op.Name, QStringLiteral("王工"));
    QCOMPARE(op.Rights, QStringLiteral(",118,"));
    QVERIFY(op.CheckPassword(QStringLiteral("Secret1")));
    QVERIFY(!op.CheckPassword(QStringLiteral("secret1")));
    QVERIFY(!op.CheckPassword(QString()));

    // The installation's "sa" has the empty password.
    TOperator sa;
    sa.Load(QStringLiteral("sa"));
    QVERIFY(sa.IsSa());
    QVERIFY(sa.CheckPassword(QString()));
    QVERIFY(!sa.CheckPassword(QStringLiteral("x")));
}

// Loading an unknown login clears LoginId and Password instead of keeping li's, so li's "pw"
// cannot log in as "nobody", and neither can an empty password.
void TestOperators::unknownNameFailsEvenWithThePreviousOperatorsPassword()
{
    insertPlainOperator(QStringLiteral("li"), QStringLiteral("pw"), QString());
    TOperator op;
    op.Load(QStringLiteral("li"));
    QVERIFY(!op.CheckPassword(QStringLiteral("wrong")));
    op.Load(QStringLiteral("nobody"));
    QVERIFY(op.LoginId.isEmpty());
    QVERIFY(op.Password.isEmpty());
    QVERIFY(!op.CheckPassword(QStringLiteral("pw")));
    QVERIFY(!op.CheckPassword(QString()));
}

// A stored plain text is compared exactly. Only a successful check replaces it with an argon2id
// hash, and op.Password takes the same value. A later successful login leaves that hash untouched.
// A null column is treated like an empty password: an empty try succeeds and stores a hash.
void TestOperators::plainPasswordIsAcceptedOnceAndReplacedByItsHash()
{
    insertPlainOperator(QStringLiteral("zhao"), QStringLiteral("Abc"), QString());
    TOperator op;
    op.Load(QStringLiteral("zhao"));
    // A wrong try leaves the old text alone.
    QVERIFY(!op.CheckPassword(QStringLiteral("abc")));
    QCOMPARE(storedPassword(QStringLiteral("zhao")), QStringLiteral("Abc"));

    QVERIFY(op.CheckPassword(QStringLiteral("Abc")));
    const QString stored = storedPassword(QStringLiteral("zhao"));
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!stored.contains(QLatin1String("Abc")));
    QCOMPARE(op.Password, stored);

    TOperator again;
    again.Load(QStringLiteral("zhao"));
    QVERIFY(again.CheckPassword(QStringLiteral("Abc")));
    QVERIFY(!again.CheckPassword(QStringLiteral("abc")));
    QCOMPARE(storedPassword(QStringLiteral("zhao")), stored);

    // An empty plain password (or none at all) upgrades the same way.
    insertPlainOperator(QStringLiteral("qian"), QString(), QString());
    // Execute with a literal statement sets the column to null, which insertPlainOperator cannot
    // do because it binds an empty QString.
    TDatabase::Instance().Execute(
        QStringLiteral("update operator set Password=null where LoginId='qian'"));
    op.Load(QStringLiteral("qian"));
    QVERIFY(op.CheckPassword(QString()));
    QVERIFY(Passwords::IsHash(storedPassword(QStringLiteral("qian"))));
}

// The memory limit is encoded in KiB in the hash string, so MemLimit in bytes is shifted right by
// 10; for the old hash below, 8 << 20 = 8388608 bytes appears as m=8192. A matching hash is left
// alone, while one made with other limits is rewritten on a successful login only.
void TestOperators::hashWithOtherLimitsIsRehashedAtTheNextSuccessfulLogin()
{
    // The installation's sa is hashed as the program hashes: its login leaves it alone.
    const QString saHash = storedPassword(QStringLiteral("sa"));
    QVERIFY(!Passwords::NeedsRehash(saHash));
    QVERIFY(saHash.contains(QStringLiteral("$m=%1,t=%2,")
                                .arg(Passwords::MemLimit >> 10)
                                .arg(Passwords::OpsLimit)));
    TOperator sa;
    sa.Load(QStringLiteral("sa"));
    QVERIFY(sa.CheckPassword(QString()));
    QCOMPARE(storedPassword(QStringLiteral("sa")), saHash);

    // A hash an older version made with other limits (here a cheap one, so the test stays fast).
    QVERIFY(sodium_init() >= 0);
    char old[crypto_pwhash_STRBYTES];
    // Arguments: the output buffer, the password bytes and their length 5, an ops limit of 1, and
    // a memory limit of 8 MiB.
    QVERIFY(crypto_pwhash_str(old, "Zhou9", 5, 1, size_t(8) << 20) == 0);
    insertPlainOperator(QStringLiteral("zhou"), QString::fromLatin1(old), QString());
    QVERIFY(Passwords::NeedsRehash(QString::fromLatin1(old)));

    TOperator op;
    op.Load(QStringLiteral("zhou"));
    // A wrong password must leave the old hash in place.
    QVERIFY(!op.CheckPassword(QStringLiteral("zhou9")));
    QCOMPARE(storedPassword(QStringLiteral("zhou")), QString::fromLatin1(old));

    QVERIFY(op.CheckPassword(QStringLiteral("Zhou9")));
    const QString renewed = storedPassword(QStringLiteral("zhou"));
    QVERIFY(renewed != QString::fromLatin1(old));
    QVERIFY(!Passwords::NeedsRehash(renewed));
    QCOMPARE(op.Password, renewed);
    TOperator again;
    again.Load(QStringLiteral("zhou"));
    QVERIFY(again.CheckPassword(QStringLiteral("Zhou9")));
    QVERIFY(!again.CheckPassword(QStringLiteral("Zhou")));
    QCOMPARE(storedPassword(QStringLiteral("zhou")), renewed);
}

// The callback runs once per round of asking and returns true to submit. In the first round the
// current password is wrong, so the failure message is shown and the callback runs again; the
// second round is correct, so the new password is stored and the success message is shown. That
// gives exactly two rounds and two texts. Because op is CurrentOperator, its in-memory hash is
// updated too. A callback returning false cancels the change and returns false.
void TestOperators::changePasswordAsksAgainUntilTheCurrentPasswordIsRight()
{
    TScriptedPromptsGuard prompts;
    insertPlainOperator(QStringLiteral("sun"), QStringLiteral("old"), QString());
    TOperator &op = dzProj::CurrentOperator();
    op.Load(QStringLiteral("sun"));
    QVERIFY(op.CheckPassword(QStringLiteral("old")));

    int shows = 0;
    const bool changed = op.ChangePassword([&](TOperator::TPasswordChange &c) {
        ++shows;
        c.PrePasswd = shows == 1 ? QStringLiteral("wrong") : QStringLiteral("old");
        c.NewPasswd = QStringLiteral("新密码");
        return true;
    });
    QVERIFY(changed);
    QCOMPARE(shows, 2);
    QCOMPARE(prompts->texts(),
             (QStringList{QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t"),
                          QStringLiteral("\r\n密码更改成功! 下次登陆时请使用新密码.\t")}));
    TOperator reloaded;
    reloaded.Load(QStringLiteral("sun"));
    QVERIFY(reloaded.CheckPassword(QStringLiteral("新密码")));
    QVERIFY(op.CheckPassword(QStringLiteral("新密码")));

    // Cancel changes nothing.
    QVERIFY(!op.ChangePassword([](TOperator::TPasswordChange &) { return false; }));
    QCOMPARE(storedPassword(QStringLiteral("sun")), reloaded.Password);
}

// sa is never listed, even though its row exists. The rows come in no asserted order, so the ids
// are sorted before comparing.
void TestOperators::operatorSetListsEveryoneButSa()
{
    insertPlainOperator(QStringLiteral("a1"), QString(), QString());
    insertPlainOperator(QStringLiteral("b2"), QString(), QString());
    TOperatorSet set;
    QVERIFY(set.Active());
    QStringList ids = set.LoginIds();
    ids.sort();
    QCOMPARE(ids, (QStringList{QStringLiteral("a1"), QStringLiteral("b2")}));
    QCOMPARE(set.RightsField->DataType(), TFieldType::Memo);
    QCOMPARE(set.FieldLabels(true), (QStringList{QStringLiteral("登陆名"), QStringLiteral("密码"),
                                                 QStringLiteral("姓名"), QStringLiteral("联系方式"),
                                                 QStringLiteral("备注"), QStringLiteral("权限")}));
}

// Add writes the row at once, and the set's current record holds the stored hash. Passing
// std::nullopt to Update keeps the hash, while an empty QString sets an empty password, which is
// hashed too. Remove deletes the row, leaving only sa. Updating a login another workstation
// removed throws EUserError naming it, rather than succeeding with no effect.
void TestOperators::operatorSetWritesThroughAndHashesPasswords()
{
    TOperatorSet set;
    set.Add(operatorRecord(QStringLiteral("zhou"), QStringLiteral(",199,,118,"),
                           QStringLiteral("备注"), QStringLiteral("138"), QStringLiteral("周")),
            QStringLiteral("p1"));
    QCOMPARE(set.LoginIds(), QStringList{QStringLiteral("zhou")});
    const QString hash = storedPassword(QStringLiteral("zhou"));
    QVERIFY(Passwords::IsHash(hash));
    QVERIFY(Passwords::Matches(hash, QStringLiteral("p1")));
    QCOMPARE(set.PasswdField->AsString(), hash);

    // Without a password the stored hash stays.
    set.Update(operatorRecord(QStringLiteral("zhou"), QStringLiteral(",120,"), QStringLiteral("n2"),
                              QStringLiteral("c2"), QStringLiteral("周二")),
               std::nullopt);
    QCOMPARE(storedPassword(QStringLiteral("zhou")), hash);
    // Moves the current record to zhou so that the field accessors read that row.
    QVERIFY(set.DataSet()->Locate(QStringLiteral("LoginId"), QStringLiteral("zhou")));
    QCOMPARE(set.NameField->AsString(), QStringLiteral("周二"));
    QCOMPARE(set.RightsField->AsString(), QStringLiteral(",120,"));
    QCOMPARE(set.PasswdField->AsString(), hash);
    TOperator op;
    op.Load(QStringLiteral("zhou"));
    QCOMPARE(op.Contact, QStringLiteral("c2"));
    QCOMPARE(op.Note, QStringLiteral("n2"));
    QVERIFY(op.HasRight(120));
    QVERIFY(!op.HasRight(118));

    // An empty new password is a password too.
    set.Update(operatorRecord(QStringLiteral("zhou"), QStringLiteral(",120,"), QString(), QString(),
                              QStringLiteral("周二")),
               QString());
    op.Load(QStringLiteral("zhou"));
    QVERIFY(op.CheckPassword(QString()));
    QCOMPARE(set.PasswdField->AsString(), op.Password);

    set.Remove(QStringLiteral("zhou"));
    QCOMPARE(set.RecordCount(), 0);
    QCOMPARE(rowCount(QStringLiteral("operator")), 1);

    // Saving an operator another workstation removed says so instead of changing nothing.
    try {
        set.Update(operatorRecord(QStringLiteral("zhou"), QString(), QString(), QString(), QString()),
                   std::nullopt);
        QFAIL("a removed operator was saved");
    } catch (const EUserError &e) {
        QCOMPARE(e.Message(), QStringLiteral("操作员 \"zhou\" 已经不存在."));
    }
}

// Adding a taken login, including sa, which the set does not list, throws EUserError with a
// message naming the login. Afterwards the set still holds 1 record and the table 2 rows (sa and
// wu).
void TestOperators::duplicateLoginFailsAndChangesNothing()
{
    TOperatorSet set;
    set.Add(operatorRecord(QStringLiteral("wu"), QString(), QString(), QString(), QString()),
            QString());
    // The user reads a sentence about the login name, not the engine's text and the statement.
    for (const QString &taken : {QStringLiteral("wu"), QStringLiteral("sa")}) {
        try {
            set.Add(operatorRecord(taken, QString(), QString(), QString(), QString()),
                    QStringLiteral("x"));
            QFAIL("a login name was stored twice");
        } catch (const EUserError &e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("登陆名 \"%1\" 已经存在, 请换一个登陆名.").arg(taken));
        }
    }
    QCOMPARE(set.RecordCount(), 1);
    QCOMPARE(rowCount(QStringLiteral("operator")), 2);
}

// LoadAll returns one record per operator, sa excluded: 3 here, all at defaults before any save.
// SaveAll writes a coderight row for every operator, op2 included. deptrights ids run on across
// operators in list order: op1's departments get 1 and 2, op2 has none, and op3's gets 3. Loaded
// departments carry Code and Name, though dept() set only Id.
void TestOperators::restrictionsRoundTripWithDepartmentsNumberedAcrossOperators()
{
    insertPlainOperator(QStringLiteral("op1"), QString(), QString());
    insertPlainOperator(QStringLiteral("op2"), QString(), QString());
    insertPlainOperator(QStringLiteral("op3"), QString(), QString());
    insertDepartment(10, QStringLiteral("1."), QStringLiteral("机修车间"));
    insertDepartment(20, QStringLiteral("2."), QStringLiteral("动力车间"));

    TCodeRightList list = TCodeRightSet::LoadAll();
    QCOMPARE(list.size(), 3);
    for (const TCodeRightData &r : list) {
        QVERIFY(!r.IsFree);
        QVERIFY(r.Prefix.isEmpty() && r.Depts.isEmpty());
        QVERIFY(!r.ValueVisible && !r.PartnoVisible && !r.FactoryVisible && !r.DayEdit);
    }
    // Returns a reference into list, so edits change the entry that SaveAll writes; the login must
    // be present, since the find_if result is dereferenced without a check.
    const auto at = [&list](const QString &id) -> TCodeRightData & {
        return *std::find_if(list.begin(), list.end(), [&](auto &r) { return r.LoginId == id; });
    };
    TCodeRightData &r1 = at(QStringLiteral("op1"));
    r1.Prefix = QStringLiteral("JX-");
    r1.ValueVisible = r1.ChangeHint = true;
    r1.Depts = {dept(10), dept(20)};
    TCodeRightData &r3 = at(QStringLiteral("op3"));
    r3.IsFree = r3.FactoryVisible = r3.DayEdit = true;
    r3.Depts = {dept(20)};
    TCodeRightSet::SaveAll(list);

    QCOMPARE(rowCount(QStringLiteral("coderight")), 3);
    QCOMPARE(TDatabase::Instance()
                 .Scalar(QStringLiteral("select OperatorId from deptrights where Id=3"))
                 .toString(),
             QStringLiteral("op3"));
    QCOMPARE(TDatabase::Instance().Scalar(QStringLiteral("select max(Id) from deptrights")).toInt(),
             3);

    const TCodeRightList loaded = TCodeRightSet::LoadAll();
    QCOMPARE(loaded.size(), 3);
    for (const TCodeRightData &r : loaded) {
        if (r.LoginId == QLatin1String("op1")) {
            QCOMPARE(r.Prefix, QStringLiteral("JX-"));
            QVERIFY(!r.IsFree && r.ValueVisible && r.ChangeHint && !r.PartnoVisible);
            QCOMPARE(r.Depts.size(), 2);
            QCOMPARE(r.Depts[0].Id, 10);
            QCOMPARE(r.Depts[0].Name, QStringLiteral("机修车间"));
            QCOMPARE(r.Depts[1].Code, QStringLiteral("2."));
        } else if (r.LoginId == QLatin1String("op3")) {
            QVERIFY(r.IsFree && r.FactoryVisible && r.DayEdit && !r.ValueVisible);
            QCOMPARE(r.Depts.size(), 1);
        } else {
            QVERIFY(!r.IsFree && r.Depts.isEmpty());
        }
    }
}

// The first save stores prefix OLD with one department. The bad list repeats op1, so its second
// insert fails after the deletes and the first insert have run. SaveAll throws EDatabaseError and
// leaves no transaction open. Every row returns to the first save: prefix OLD and one deptrights
// row.
void TestOperators::restrictionsRollBackCompletelyOnError()
{
    insertPlainOperator(QStringLiteral("op1"), QString(), QString());
    insertDepartment(10, QStringLiteral("1."), QStringLiteral("机修车间"));
    TCodeRightList list = TCodeRightSet::LoadAll();
    list[0].Prefix = QStringLiteral("OLD");
    list[0].Depts = {dept(10)};
    TCodeRightSet::SaveAll(list);

    // The second record repeats the login name: its insert fails after the deletes and the
    // first inserts have run.
    TCodeRightData changed = list[0];
    changed.Prefix = QStringLiteral("NEW");
    TCodeRightList bad{changed, changed};
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TCodeRightSet::SaveAll(bad));
    QVERIFY(!TDatabase::Instance().InTransaction());

    const TCodeRightList loaded = TCodeRightSet::LoadAll();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0].Prefix, QStringLiteral("OLD"));
    QCOMPARE(loaded[0].Depts.size(), 1);
    QCOMPARE(rowCount(QStringLiteral("deptrights")), 1);
}

// Rows for a login missing from the operator table are left out by LoadAll. Saving the empty
// result clears both tables, so SaveAll replaces all rows and not only those of the listed
// operators.
void TestOperators::savingWithoutOperatorsLeavesBothTablesEmpty()
{
    TDatabase::Instance().Execute(
        QStringLiteral("insert into coderight(LoginId, IsFree) values ('gone', 1)"));
    TDatabase::Instance().Execute(
        QStringLiteral("insert into deptrights(Id, OperatorId, DeptId) values (1, 'gone', 5)"));
    const TCodeRightList list = TCodeRightSet::LoadAll();
    QVERIFY(list.isEmpty());
    TCodeRightSet::SaveAll(list);
    QCOMPARE(rowCount(QStringLiteral("coderight")), 0);
    QCOMPARE(rowCount(QStringLiteral("deptrights")), 0);
}

// PrepareCodeRight sets the process-wide CurrentCodeRight from the operator. sa gets every
// permission flag except ChangeHint, although no coderight row exists for it. Any other operator
// gets the record saved for them, with only their own departments: op1 gets 10 but not op2's 11.
void TestOperators::loginPreparesTheOperatorsRestriction()
{
    insertPlainOperator(QStringLiteral("op1"), QString(), QString());
    insertPlainOperator(QStringLiteral("op2"), QString(), QString());
    insertDepartment(10, QStringLiteral("1."), QStringLiteral("机修车间"));
    insertDepartment(11, QStringLiteral("2."), QStringLiteral("动力车间"));
    TCodeRightList list = TCodeRightSet::LoadAll();
    for (TCodeRightData &r : list)
        if (r.LoginId == QLatin1String("op1")) {
            r.Prefix = QStringLiteral("P");
            r.PartnoVisible = true;
            r.Depts = {dept(10)};
        } else {
            r.Depts = {dept(11)};
        }
    TCodeRightSet::SaveAll(list);

    TOperator op;
    op.Load(QStringLiteral("sa"));
    PrepareCodeRight(op);
    const TCodeRightData &sa = CurrentCodeRight();
    QCOMPARE(sa.LoginId, QStringLiteral("sa"));
    QVERIFY(sa.IsFree && sa.ValueVisible && sa.PartnoVisible && sa.FactoryVisible && sa.DayEdit);
    QVERIFY(!sa.ChangeHint);

    op.Load(QStringLiteral("op1"));
    PrepareCodeRight(op);
    QCOMPARE(CurrentCodeRight().Prefix, QStringLiteral("P"));
    QVERIFY(CurrentCodeRight().PartnoVisible && !CurrentCodeRight().IsFree);
    // Only the operator's own departments.
    QCOMPARE(CurrentCodeRight().Depts.size(), 1);
    QCOMPARE(CurrentCodeRight().Depts[0].Id, 10);

    op.Load(QStringLiteral("op2"));
    PrepareCodeRight(op);
    QCOMPARE(CurrentCodeRight().LoginId, QStringLiteral("op2"));
    QVERIFY(!CurrentCodeRight().IsFree && !CurrentCodeRight().ValueVisible);
}

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
