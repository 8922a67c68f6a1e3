// The installation's settings on the engine under test: numbered key values, option texts, pick
// lists and the company record.

#include "Company.h"
#include "KeyValue.h"
#include "Options.h"
#include "PickLists.h"
#include "TestDb.h"

#include <QtTest>

// PD_DB_TEST
PD_DB_TEST

namespace {
// A snapshot of one keyvalue row, read straight from the table rather than through TKeyValue2, so
// tests can see what was really stored. exists stays false when no row has the key. Each column
// stays an invalid QVariant when the column is NULL, so a NULL can be told apart from 0 or an
// empty text.
struct TEntry
{
    bool exists = false;
    QVariant vint, vstr, vfloat, vbool;
};

// Binds the key and reads at most one row; only the first match is taken. An absent key gives a
// TEntry with exists false and all four values null.
TEntry entry(int key)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Vint, Vstr, Vfloat, Vbool from keyvalue where KeyId=:K"));
    q->Bind(QStringLiteral("K"), key);
    q->Exec();
    TEntry e;
    if (q->Next()) {
        e.exists = true;
        e.vint = q->IsNull(0) ? QVariant() : QVariant(int(q->Int(0)));
        e.vstr = q->IsNull(1) ? QVariant() : q->Value(1);
        e.vfloat = q->IsNull(2) ? QVariant() : QVariant(q->Float(2));
        // Vbool is read as an int rather than a bool, so tests compare it with 0 and 1.
        e.vbool = q->IsNull(3) ? QVariant() : QVariant(int(q->Int(3)));
    }
    return e;
}

// Inserts a whole row with all four value columns. The class-level data rows pass an invalid
// QVariant where a column should be empty, and they expect entry() to read that column back as
// null. It only inserts and never updates, so tests call it once per key on the fresh database
// that init() makes.
void putEntry(int key, const QVariant &vint, const QVariant &vstr, const QVariant &vfloat,
              const QVariant &vbool)
{
    TDatabase::Instance().ExecSQL(
        QStringLiteral(
            "insert into keyvalue(KeyId, Vint, Vstr, Vfloat, Vbool) values (:K,:I,:S,:F,:B)"),
        {DBParam(QStringLiteral("K"), key), DBParam(QStringLiteral("I"), vint),
         DBParam(QStringLiteral("S"), vstr), DBParam(QStringLiteral("F"), vfloat),
         DBParam(QStringLiteral("B"), vbool)});
}

// Reads an option's List column straight from the table, so it shows what SaveOptions or
// WritePickList really stored, not what a TOptions object holds in memory.
QString optionList(int key)
{
    return TDatabase::Instance()
        .Scalar(QStringLiteral("select List from options where Key=:K"),
                {DBParam(QStringLiteral("K"), key)})
        .toString();
}

// Deletes every options row before inserting the given ones, so a test decides exactly which keys
// exist, including gaps. Only Key and List are set.
void replaceOptions(const QList<std::pair<int, QString>> &rows)
{
    TDatabase::Instance().Execute(QStringLiteral("delete from options"));
    for (const auto &[key, text] : rows)
        TDatabase::Instance().ExecSQL(
            QStringLiteral("insert into options(Key, List) values (:K,:L)"),
            {DBParam(QStringLiteral("K"), key), DBParam(QStringLiteral("L"), text)});
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private:
    // Made again in init() and dropped in cleanup(), so each test function starts from the
    // installation's contents.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup();

    void readingAMissingEntryCreatesIt();
    void instanceWritesRewriteTheWholeEntry_data();
    void instanceWritesRewriteTheWholeEntry();
    void classLevelReadsAndWritesTouchOneColumn_data();
    void classLevelReadsAndWritesTouchOneColumn();
    void publishedFlagsAreTheFirstEntries();
    void processWideStoreForgetsAnotherDatabasesRows();

    void optionsAreAddressedByKey();
    void optionsSaveEachTextUnderItsOwnKey();
    void pickListsInOptions();
    void countAddsTheMissingLabelKeys();
    void pickListGroupsOfTheEditor();

    void companyRoundTripCarriesUpdated();
    void companySaveInsertsAMissingRow();
    void companyInformationMissing_data();
    void companyInformationMissing();
};

// A QVERIFY failure here fails the test function that was about to run, before its body starts.
void TestSettings::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(m_db->ok());
}

// Destroying the database after each test keeps rows written by one test from reaching the next.
void TestSettings::cleanup()
{
    m_db.reset();
}

// Key 555 is absent at first. Reads through an instance return 0, an empty text and false, and
// they leave a row behind, which the second entry() call proves. The count of 1 at the end shows
// that WriteIntOnly updated that row instead of adding a second one.
void TestSettings::readingAMissingEntryCreatesIt()
{
    TKeyValue2 kv;
    QVERIFY(!entry(555).exists);
    QCOMPARE(kv.ReadInt(555), 0);
    QCOMPARE(kv.ReadStr(555), QString());
    QCOMPARE(kv.ReadBool(555), false);
    QVERIFY(entry(555).exists);
    // The class-level update now finds the row instead of inserting one.
    QVERIFY(TKeyValue2::WriteIntOnly(555, 7));
    QCOMPARE(TKeyValue2::ReadIntDefault(555, -1), 7);
    QCOMPARE(TDatabase::Instance()
                 .Scalar(QStringLiteral("select count(*) from keyvalue where KeyId=555"))
                 .toInt(),
             1);
}

// Each row names the instance writer, whether the entry existed first, and the Vint, Vstr and
// Vbool expected afterwards. Vfloat is always expected to be 0.
void TestSettings::instanceWritesRewriteTheWholeEntry_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("vint");
    QTest::addColumn<QString>("vstr");
    QTest::addColumn<int>("vbool");
    // Each entry starts as Vint 9, Vstr "old", Vfloat 2.5, Vbool 0 (or is missing).
    QTest::newRow("integer") << "int" << true << 42 << "" << 1;
    // Writing a text still leaves Vint 0 and Vbool 1. The earlier 9 and 0 are replaced, so the
    // whole entry is rewritten, not just the one column. The CR LF and the Chinese characters
    // check that the text round-trips unchanged.
    QTest::newRow("text") << "str" << true << 0 << "甲\r\n乙" << 1;
    QTest::newRow("flag on") << "bool1" << true << 0 << "" << 1;
    // Only writing false leaves Vbool 0. Every other writer in these rows stores Vbool 1.
    QTest::newRow("flag off") << "bool0" << true << 0 << "" << 0;
    // The new-entry rows expect the same values as the existing ones, so the result does not
    // depend on the row that was there before.
    QTest::newRow("integer, new entry") << "int" << false << 42 << "" << 1;
    QTest::newRow("text, new entry") << "str" << false << 0 << "甲\r\n乙" << 1;
}

void TestSettings::instanceWritesRewriteTheWholeEntry()
{
    QFETCH(QString, writer);
    QFETCH(bool, existing);
    QFETCH(int, vint);
    QFETCH(QString, vstr);
    QFETCH(int, vbool);
    constexpr int key = 104;
    // The seeded values 9, "old", 2.5 and 0 all differ from the expected ones, so any column that
    // was not rewritten would show up in the comparisons.
    if (existing)
        putEntry(key, 9, QStringLiteral("old"), 2.5, 0);
    TKeyValue2 kv;
    // The values written are fixed: 42 and the same text as the data's vstr column. The data rows
    // must match them.
    if (writer == QLatin1String("int"))
        kv.WriteInt(key, 42);
    else if (writer == QLatin1String("str"))
        kv.WriteStr(key, QStringLiteral("甲\r\n乙"));
    else
        kv.WriteBool(key, writer == QLatin1String("bool1"));

    const TEntry stored = entry(key);
    QCOMPARE(stored.vint.toInt(), vint);
    QCOMPARE(stored.vstr.toString(), vstr);
    QCOMPARE(stored.vfloat.toDouble(), 0.0);
    QCOMPARE(stored.vbool.toInt(), vbool);
    // The rows held in memory show the same.
    QCOMPARE(kv.ReadInt(key), vint);
    QCOMPARE(kv.ReadStr(key), vstr);
    QCOMPARE(kv.ReadBool(key), vbool != 0);
    QCOMPARE(kv.VfloatField->AsFloat(), 0.0);
}

// Each row gives the class-level call, whether a row is seeded, the seeded Vint and Vstr, the
// call's return value, and Vint and Vstr afterwards. A null QVariant means a NULL column, or no
// row at all.
void TestSettings::classLevelReadsAndWritesTouchOneColumn_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QVariant>("storedInt");
    QTest::addColumn<QVariant>("storedStr");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QVariant>("afterInt");
    QTest::addColumn<QVariant>("afterStr");
    const QVariant null;
    const QString old = QStringLiteral("old");
    // ReadIntDefault returns the default -3 only when the row is missing. A NULL Vint in an
    // existing row gives 0, not the default.
    QTest::newRow("ReadIntDefault, no row")
        << "readInt" << false << null << null << QVariant(-3) << null << null;
    QTest::newRow("ReadIntDefault, null")
        << "readInt" << true << null << QVariant(old) << QVariant(0) << null << QVariant(old);
    QTest::newRow("ReadIntDefault, value")
        << "readInt" << true << QVariant(5) << null << QVariant(5) << QVariant(5) << null;
    // ReadStrDefault falls back to "dflt" for a missing row, a NULL and an empty text alike. This
    // differs from ReadIntDefault, where NULL gives 0.
    QTest::newRow("ReadStrDefault, no row")
        << "readStr" << false << null << null << QVariant("dflt") << null << null;
    QTest::newRow("ReadStrDefault, empty")
        << "readStr" << true << QVariant(1) << QVariant(QStringLiteral("")) << QVariant("dflt")
        << QVariant(1) << QVariant(QStringLiteral(""));
    QTest::newRow("ReadStrDefault, null")
        << "readStr" << true << QVariant(1) << null << QVariant("dflt") << QVariant(1) << null;
    QTest::newRow("ReadStrDefault, value")
        << "readStr" << true << null << QVariant(old) << QVariant(old) << null << QVariant(old);
    // WriteIntOnly returns true and changes only Vint. Vint 1 becomes 8 while Vstr keeps "old".
    QTest::newRow("WriteIntOnly keeps Vstr") << "writeInt" << true << QVariant(1) << QVariant(old)
                                             << QVariant(true) << QVariant(8) << QVariant(old);
    // On a missing key WriteIntOnly inserts a row with only Vint set, so Vstr reads back null.
    QTest::newRow("WriteIntOnly inserts")
        << "writeInt" << false << null << null << QVariant(true) << QVariant(8) << null;
    // WriteStrOnly mirrors WriteIntOnly: it changes Vstr to "new" and keeps Vint 1.
    QTest::newRow("WriteStrOnly keeps Vint") << "writeStr" << true << QVariant(1) << QVariant(old)
                                             << QVariant(true) << QVariant(1) << QVariant("new");
    QTest::newRow("WriteStrOnly inserts")
        << "writeStr" << false << null << null << QVariant(true) << null << QVariant("new");
}

void TestSettings::classLevelReadsAndWritesTouchOneColumn()
{
    QFETCH(QString, operation);
    QFETCH(bool, existing);
    QFETCH(QVariant, storedInt);
    QFETCH(QVariant, storedStr);
    QFETCH(QVariant, result);
    QFETCH(QVariant, afterInt);
    QFETCH(QVariant, afterStr);
    constexpr int key = 300;
    if (existing)
        putEntry(key, storedInt, storedStr, 1.5, 1);
    // QCOMPARE on QVariants compares the type as well as the value, so a write must return a bool
    // true, not the int 1.
    QVariant got;
    if (operation == QLatin1String("readInt"))
        got = TKeyValue2::ReadIntDefault(key, -3);
    else if (operation == QLatin1String("readStr"))
        got = TKeyValue2::ReadStrDefault(key, QStringLiteral("dflt"));
    else if (operation == QLatin1String("writeInt"))
        got = TKeyValue2::WriteIntOnly(key, 8);
    else
        got = TKeyValue2::WriteStrOnly(key, QStringLiteral("new"));
    QCOMPARE(got, result);

    const TEntry stored = entry(key);
    // Reads never add a row here, and writes always leave one. This differs from the instance
    // reads in readingAMissingEntryCreatesIt.
    QCOMPARE(stored.exists, existing || operation.startsWith(QLatin1String("write")));
    // Nullness is checked on its own because toInt() turns NULL into 0, which would hide a NULL
    // written where 0 was expected.
    QCOMPARE(stored.vint.isNull(), afterInt.isNull());
    if (!afterInt.isNull())
        QCOMPARE(stored.vint.toInt(), afterInt.toInt());
    // Vstr is compared as text, so NULL and an empty text both count as "" here.
    QCOMPARE(stored.vstr.toString(), afterStr.toString());
    if (existing)
        QCOMPARE(stored.vfloat.toDouble(), 1.5);
}

// The flags sit at keys 0 to 2. SetFeedbackPrompt(true) shows up in entry 0,
// SetDailyTipPrompt(false) in entry 1, and GetStartPrompt has made entry 2 exist.
void TestSettings::publishedFlagsAreTheFirstEntries()
{
    TKeyValue2 kv;
    // The installation's defaults: no feedback form, the tip of the day on.
    QVERIFY(!kv.FeedbackPrompt());
    QVERIFY(kv.DailyTipPrompt());
    QVERIFY(!kv.GetStartPrompt());
    QVERIFY(entry(2).exists);
    kv.SetDailyTipPrompt(false);
    kv.SetFeedbackPrompt(true);
    QCOMPARE(entry(1).vbool.toInt(), 0);
    QCOMPARE(entry(0).vbool.toInt(), 1);
    // A second instance sees the changed flags, so the setters wrote through to the table and not
    // only to kv's rows in memory.
    TKeyValue2 other;
    QVERIFY(!other.DailyTipPrompt());
    QVERIFY(other.FeedbackPrompt());
    // The result is 0, not the default 5. ReadIntDefault gives the default only for a missing row,
    // so the start window entry exists and its Vint is 0 or NULL.
    QCOMPARE(TKeyValue2::ReadIntDefault(TKeyValue2::StartWindowKey, 5), 0);
}

// Instance() is shared by the whole process and outlives each test's database.
void TestSettings::processWideStoreForgetsAnotherDatabasesRows()
{
    TKeyValue2 &kv = TKeyValue2::Instance();
    kv.WriteInt(700, 1);
    QVERIFY(kv.Active());
    // A new connection: the rows held belong to the old database.
    m_db = std::make_unique<TTestDatabase>();
    QVERIFY(!kv.Active());
    QCOMPARE(kv.ReadInt(700), 0);
}

// Create() makes the process-wide options object, and Instance() returns a pointer to that same
// object.
void TestSettings::optionsAreAddressedByKey()
{
    // The installation stores only the label numbers the program reads: keys have gaps.
    TOptions &options = TOptions::Create();
    QCOMPARE(TOptions::Instance(), &options);
    QCOMPARE(options.OptionText(55), QStringLiteral("品牌"));
    QCOMPARE(options.OptionText(56), QStringLiteral("单位"));
    // Key 40 has no row, so its text is empty rather than an error.
    QCOMPARE(options.OptionText(40), QString());

    replaceOptions({{0, QStringLiteral("a")}, {2, QStringLiteral("c")}, {3, QStringLiteral("d")}});
    // Open() re-reads the table after replaceOptions. Key 1 is now a gap and reads as empty, while
    // key 2 still finds "c".
    options.Open();
    QCOMPARE(options.OptionText(2), QStringLiteral("c"));
    QCOMPARE(options.OptionText(1), QString());
}

// SaveOptions writes each text back under the key it was read from, so only key 1 changes and keys
// 0 and 2 keep their texts.
void TestSettings::optionsSaveEachTextUnderItsOwnKey()
{
    replaceOptions({{0, QStringLiteral("a")}, {1, QStringLiteral("b")}, {2, QStringLiteral("c")}});
    TOptions options;
    options.Open();
    options.SetOptionText(1, QStringLiteral("B"));
    options.SaveOptions();
    QCOMPARE(optionList(0), QStringLiteral("a"));
    QCOMPARE(optionList(1), QStringLiteral("B"));
    QCOMPARE(optionList(2), QStringLiteral("c"));

    // With a gap, the texts after it stay under their keys, and a new key is stored too.
    replaceOptions({{0, QStringLiteral("a")}, {2, QStringLiteral("c")}, {3, QStringLiteral("d")}});
    // After the texts are reloaded, key 1 does not exist yet. SetOptionText holds the new text for
    // it, OptionText returns it at once, and saving stores it as a fourth row next to 0, 2 and 3.
    options.Open();
    options.SetOptionText(3, QStringLiteral("D"));
    options.SetOptionText(1, QStringLiteral("new"));
    QCOMPARE(options.OptionText(1), QStringLiteral("new"));
    options.SaveOptions();
    QCOMPARE(optionList(1), QStringLiteral("new"));
    QCOMPARE(optionList(2), QStringLiteral("c"));
    QCOMPARE(optionList(3), QStringLiteral("D"));
    QCOMPARE(TDatabase::Instance().Scalar(QStringLiteral("select count(*) from options")).toInt(),
             4);
}

// Pick lists are stored as option rows under their own keys. The class-level calls work without an
// options object.
void TestSettings::pickListsInOptions()
{
    bool found = true;
    QCOMPARE(TOptions::ReadPickList(950, &found), QString());
    QVERIFY(!found);
    QVERIFY(TOptions::WritePickList(950, QStringLiteral("早班,中班,夜班")));
    QCOMPARE(TOptions::ReadPickList(950, &found), QStringLiteral("早班,中班,夜班"));
    QVERIFY(found);
    QVERIFY(TOptions::WritePickList(TOptions::ShiftKey, QStringLiteral("白班")));
    QCOMPARE(TOptions::ReadPickList(TOptions::ShiftKey, &found), QStringLiteral("白班"));
    QCOMPARE(TDatabase::Instance()
                 .Scalar(QStringLiteral("select Label from options where Key=950"))
                 .toString(),
             QStringLiteral(" "));

    // The process-wide options hold the list rows too: saving the labels afterwards must not
    // write the text they held before over the list just stored.
    TOptions &options = TOptions::Create();
    QVERIFY(TOptions::WritePickList(TOptions::ShiftKey, QStringLiteral("早班")));
    QVERIFY(TOptions::WritePickList(951, QStringLiteral("甲,乙")));
    QCOMPARE(options.OptionText(TOptions::ShiftKey), QStringLiteral("早班"));
    QCOMPARE(options.OptionText(951), QStringLiteral("甲,乙"));
    options.SaveOptions();
    QCOMPARE(optionList(TOptions::ShiftKey), QStringLiteral("早班"));
    QCOMPARE(optionList(951), QStringLiteral("甲,乙"));
}

// The table holds keys 0, 2 and 900, so Count() is 3. It counts rows, not the highest key plus
// one.
void TestSettings::countAddsTheMissingLabelKeys()
{
    replaceOptions({{0, QStringLiteral("a")}, {2, QStringLiteral("c")}, {900, QString()}});
    TOptions set;
    QCOMPARE(set.Count(), 3);
    // SetCount(5) adds rows for the missing keys among 0 to 4, which are 1, 3 and 4, each with a
    // NULL List. With row 900 kept, that makes 6 rows, and Count() now returns 6, not 5.
    set.SetCount(5);
    QCOMPARE(set.Count(), 6);
    for (int key : {1, 3, 4})
        QVERIFY(TDatabase::Instance()
                    .Scalar(QStringLiteral("select List from options where Key=:K"),
                            {DBParam(QStringLiteral("K"), key)})
                    .isNull());
    QCOMPARE(optionList(2), QStringLiteral("c"));
    // A repeated SetCount(5) finds keys 0 to 4 already present and adds nothing, so there are
    // still 6 rows.
    set.SetCount(5);
    QCOMPARE(TDatabase::Instance().Scalar(QStringLiteral("select count(*) from options")).toInt(),
             6);
}

// The editor's pick lists come in 4 groups with 18 lists in all. Two entries are spot-checked: the
// second list of the first group has key 122, and the second list of the last group has the
// caption 职工.
void TestSettings::pickListGroupsOfTheEditor()
{
    const auto &groups = PickLists::Groups();
    QCOMPARE(groups.size(), 4);
    QStringList captions;
    int lists = 0;
    for (const TPickListGroup &g : groups) {
        captions << g.Caption;
        lists += int(g.Lists.size());
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("设备台账"), QStringLiteral("特种设备"),
                                    QStringLiteral("备件"), QStringLiteral("公共")}));
    QCOMPARE(lists, 18);
    QCOMPARE(groups[0].Lists[1].KeyId, 122);
    QCOMPARE(groups[3].Lists[1].Caption, QStringLiteral("职工"));
}

// Updated is set in the table before loading, so the test shows LoadCompany reads it and that
// SaveCompany keeps it. The installation's row has Id 1 and a name that is not yet known.
void TestSettings::companyRoundTripCarriesUpdated()
{
    TDatabase::Instance().Execute(QStringLiteral("update Company set Updated=1"));
    TCompany company;
    company.LoadCompany();
    QCOMPARE(company.Id, 1);
    QVERIFY(company.Updated);
    QVERIFY(!company.CompanyKnown());
    company.CompanyName = QStringLiteral("东方机械制造有限公司");
    company.Manager = QStringLiteral("张三");
    company.Tel = QStringLiteral("010-1234");
    company.Fax = QStringLiteral("010-5678");
    company.Address = QStringLiteral("北京");
    company.Zip = QStringLiteral("100000");
    company.Profile = QStringLiteral("简介\r\n第二行");
    company.SaveCompany();

    // A separate object reloads the row, so the comparisons check the table and not the fields
    // still held by company. The count of 1 shows the save updated the row.
    TCompany reloaded;
    reloaded.LoadCompany();
    QCOMPARE(reloaded.CompanyName, company.CompanyName);
    QCOMPARE(reloaded.Manager, company.Manager);
    QCOMPARE(reloaded.Tel, company.Tel);
    QCOMPARE(reloaded.Fax, company.Fax);
    QCOMPARE(reloaded.Address, company.Address);
    QCOMPARE(reloaded.Zip, company.Zip);
    QCOMPARE(reloaded.Profile, company.Profile);
    QVERIFY(reloaded.Updated);
    QVERIFY(reloaded.CompanyKnown());
    QCOMPARE(TDatabase::Instance().Scalar(QStringLiteral("select count(*) from Company")).toInt(),
             1);
}

// With the row deleted, LoadCompany leaves Id 0 and an empty name. With Id set to 1, the first
// save inserts, and the second save updates the same row, as the count of 1 shows.
void TestSettings::companySaveInsertsAMissingRow()
{
    TDatabase::Instance().Execute(QStringLiteral("delete from Company"));
    TCompany company;
    company.LoadCompany();
    QCOMPARE(company.Id, 0);
    QVERIFY(company.CompanyName.isEmpty());
    company.Id = 1;
    company.CompanyName = QStringLiteral("新公司");
    company.SaveCompany();
    company.SaveCompany();
    TCompany reloaded;
    reloaded.LoadCompany();
    QCOMPARE(reloaded.CompanyName, QStringLiteral("新公司"));
    QCOMPARE(TDatabase::Instance().Scalar(QStringLiteral("select count(*) from Company")).toInt(),
             1);
}

// The row names give the rule under test: a name counts as known from 8 bytes up, with each
// Chinese character counted as 2 bytes. For example, "ABC东方" is 3 + 2 × 2 = 7 bytes and unknown,
// while "ABCD东方" is 8 bytes and known.
void TestSettings::companyInformationMissing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("three Chinese characters, 6 bytes") << "东方厂" << false;
    QTest::newRow("four Chinese characters, 8 bytes") << "东方机械" << true;
    QTest::newRow("seven ASCII bytes") << "ACME Co" << false;
    QTest::newRow("eight ASCII bytes") << "ACME Ltd" << true;
    QTest::newRow("mixed, 7 bytes") << "ABC东方" << false;
    QTest::newRow("mixed, 8 bytes") << "ABCD东方" << true;
}

// Only the name is set on a fresh object, so nothing is loaded from the table for this check.
void TestSettings::companyInformationMissing()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    TCompany company;
    company.CompanyName = name;
    QCOMPARE(company.CompanyKnown(), known);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
