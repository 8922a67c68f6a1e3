// The equipment commands: rights, the code prefix and the confirmation in front of the set, and
// the import's commit of staged rows in one transaction.

#include "Asset.h"
#include "AssetImporter.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>

PD_DB_TEST

namespace {
// The comma-framed rights that the commands here check. Single tests set shorter lists to provoke
// exactly one denial.
const QString AllRights = QStringLiteral(",118,119,120,121,159,");

// Builds an unsaved equipment record as the importer's Commit receives it. Entries in more set
// further fields.
TRecord staged(const QString &code, const QString &name, const QVariantMap &more = {})
{
    TRecord r(&Assets::Table());
    r.SetValue(QStringLiteral("Code"), code);
    r.SetValue(QStringLiteral("EqiName"), name);
    r.SetValue(QStringLiteral("PartNo"), QStringLiteral("Z3040")); // the card requires a model
    for (auto it = more.begin(); it != more.end(); ++it)
        r.SetValue(it.key(), it.value());
    return r;
}
} // namespace

class TestAssetCommands : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Counts equipment rows under a raw SQL condition. The default counts all rows, which is 1
    // after init.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        return db()
            .Scalar(QStringLiteral("select count(*) from equipments where ") + where)
            .toInt();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void saveKeepsToTheCodePrefixCaseSensitively();
    void saveNeedsTheAddOrModifyRight();
    void deleteAsksAndNeedsItsRight();
    void printAndChecks();
    void importLooksUpNamesAndStampsTheRows();
    void importFailingRowLeavesTheRegisterUnchanged();
    void importRowOutsideThePrefixOrWithoutRightIsRefused();
};

void TestAssetCommands::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(
        QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '机加车间')"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood) values (1, '完好', 1)"));
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (1, '01', '机床')"));
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, EqiName) values (1, 'A-1', '车床')"));
    // The code right is process-wide. It is reset, then opened so codes are free and values
    // visible, and cleanup resets it again.
    CurrentCodeRight() = TCodeRightData();
    CurrentCodeRight().IsFree = true;
    CurrentCodeRight().ValueVisible = true;
    SetTestOperator(AllRights);
}

void TestAssetCommands::cleanup()
{
    CurrentCodeRight() = TCodeRightData();
    dzProj::CurrentOperator().Clear();
    // The print hook is global too. Clearing it keeps one test's lambda from outliving the locals
    // it captured.
    TAsset::PrintHook() = nullptr;
    m_db.reset();
}

void TestAssetCommands::saveKeepsToTheCodePrefixCaseSensitively()
{
    // The prefix check is case-sensitive: "a-2" and "B-2" both fail the "A-" prefix, and an empty
    // code fails as well. Each gets the same prompt, and no row is added.
    CurrentCodeRight().Prefix = QStringLiteral("A-");
    TScriptedPromptsGuard prompts;
    for (const QString &code : {QStringLiteral("a-2"), QStringLiteral("B-2"), QString()}) {
        TAssetData d;
        d.Code = code;
        d.EqiName = QStringLiteral("钻床");
        QVERIFY(!TAsset::Save(d));
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n编码不符合要求.\t"));
    }
    QCOMPARE(count(), 1);

    TAssetData d;
    d.Code = QStringLiteral("A-2");
    d.EqiName = QStringLiteral("钻床");
    // A catalog of 0 and a department of -1 are stored as null.
    d.CataId = 0;
    d.UseDeptId = -1;
    QVERIFY(TAsset::Save(d));
    // The insert writes Id 2 back into d, so the next Save updates that row instead of adding one.
    QCOMPARE(d.Id, 2);
    QCOMPARE(count(QStringLiteral("Id=2 and CataId is null and UseDeptId is null")), 1);
    d.UseDeptId = 1;
    QVERIFY(TAsset::Save(d));
    QCOMPARE(count(QStringLiteral("Id=2 and UseDeptId=1")), 1);
}

void TestAssetCommands::saveNeedsTheAddOrModifyRight()
{
    TScriptedPromptsGuard prompts;
    TAssetData d;
    d.EqiName = QStringLiteral("钻床");
    // Without an Id the save is an add, which is checked against right 118, so ",119," alone is
    // refused.
    SetTestOperator(QStringLiteral(",119,"));
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::Save(d));
    QCOMPARE(prompts->lastText(), DeniedText(118));
    QCOMPARE(count(), 1);

    // Read fills d with Id 1, so the save is a modification, which is checked against 119. With
    // ",118," alone the stored name stays unchanged.
    QVERIFY(TAsset::Read(1, d));
    d.EqiName = QStringLiteral("数控车床");
    SetTestOperator(QStringLiteral(",118,"));
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::Save(d));
    QCOMPARE(prompts->lastText(), DeniedText(119));
    QCOMPARE(count(QStringLiteral("EqiName='车床'")), 1);
}

void TestAssetCommands::deleteAsksAndNeedsItsRight()
{
    TScriptedPromptsGuard prompts;
    // Answering Cancel at the confirmation makes Delete return false, and nothing is removed.
    prompts->answer(QMessageBox::Cancel);
    QVERIFY(!TAsset::Delete(1));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    QCOMPARE(count(), 1);

    SetTestOperator(QStringLiteral(",118,119,"));
    // With 120 missing, the delete throws TAbort.
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::Delete(1));
    QCOMPARE(prompts->lastText(), DeniedText(120));
    QCOMPARE(count(), 1);

    SetTestOperator(AllRights);
    prompts->answer(QMessageBox::Ok);
    QVERIFY(TAsset::Delete(1));
    QCOMPARE(count(), 0);
}

void TestAssetCommands::printAndChecks()
{
    TScriptedPromptsGuard prompts;
    int group = 0, rows = 0;
    // The hook receives what Print would send to the report: the data sets and the report group
    // number.
    TAsset::PrintHook() = [&](const QList<TDataSet *> &sets, int reportGroup) {
        group = reportGroup;
        rows = sets.first()->RecordCount();
    };
    // For equipment 1, Print passes group 141 and a first set holding that one row.
    TAsset::Print(1);
    QCOMPARE(group, 141);
    QCOMPARE(rows, 1);

    SetTestOperator(QStringLiteral(",118,"));
    group = 0;
    // The right check throws before the hook runs, so group stays 0.
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::Print(1));
    QCOMPARE(group, 0);
    // CanModify(false) and CanDesignLayout report false without a prompt, as the unchanged prompt
    // count shows. CanModify(true) and CanSetCatalog throw instead, and the last denial names
    // right 199.
    const int shown = int(prompts->shown.size());
    QVERIFY(!TAsset::CanModify(false));
    QVERIFY(!TAsset::CanDesignLayout());
    QCOMPARE(int(prompts->shown.size()), shown);
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::CanModify(true));
    QVERIFY_THROWS_EXCEPTION(TAbort, TAsset::CanSetCatalog());
    QCOMPARE(prompts->lastText(), DeniedText(199));
    // With 118 held, CanAdd passes without throwing.
    TAsset::CanAdd();
    SetTestOperator(QStringLiteral(",216,"));
    QVERIFY(TAsset::CanDesignLayout());
}

void TestAssetCommands::importLooksUpNamesAndStampsTheRows()
{
    TAssetImporter importer;
    // The staging set is open and empty, and it has a field for every import column.
    TDataSet *staging = importer.Staging()->DataSet();
    QVERIFY(staging->Active());
    QCOMPARE(staging->RecordCount(), 0);
    for (const QString &column : TAssetImporter::ImportColumns())
        QVERIFY2(staging->FindField(column), qPrintable(column));

    // The rows as the import dialog writes them: every cell a variant of the workbook's text.
    const struct
    {
        const char *code, *name, *dept, *state, *catalog, *bought, *value;
    } rows[] = {{"A-2", "钻床", "机加车间", "完好", "机床", "2026-03-01", "1200.5"},
                {"A-3", "铣床", "", "", "", "", ""}};
    // Each cell is set as text. The second row leaves department, state, catalog, date and value
    // empty.
    for (const auto &row : rows) {
        staging->Append();
        staging->FieldByName(QStringLiteral("Code"))->SetValue(QString::fromUtf8(row.code));
        staging->FieldByName(QStringLiteral("EqiName"))->SetValue(QString::fromUtf8(row.name));
        staging->FieldByName(QStringLiteral("PartNo"))->SetValue(QStringLiteral("Z3040"));
        staging->FieldByName(QStringLiteral("UseDeptName"))->SetValue(QString::fromUtf8(row.dept));
        staging->FieldByName(QStringLiteral("Status"))->SetValue(QString::fromUtf8(row.state));
        staging->FieldByName(QStringLiteral("CataName"))->SetValue(QString::fromUtf8(row.catalog));
        staging->FieldByName(QStringLiteral("BuyDate"))->SetValue(QString::fromUtf8(row.bought));
        staging->FieldByName(QStringLiteral("OriginalValue"))
            ->SetValue(QString::fromUtf8(row.value));
        staging->Post();
    }
    // Set one second back, so an AddTime stored without its milliseconds still falls in the
    // window.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Commit returns the number of rows written. It turns the names into ids (department, state
    // and catalog 1 here), "1200.5" into a number and empty texts into nulls, and it stamps Addman
    // with the operator's name, "clerk".
    QCOMPARE(importer.Commit(), 2);
    QCOMPARE(count(QStringLiteral("Code='A-2' and UseDeptId=1 and StatusId=1 and CataId=1 and "
                                  "OriginalValue=1200.5 and Addman='clerk'")),
             1);
    QCOMPARE(count(QStringLiteral("Code='A-3' and UseDeptId is null and StatusId is null and "
                                  "CataId is null and BuyDate is null")),
             1);
    TAssetData d;
    QVERIFY(TAsset::Read(2, d));
    QVERIFY(d.AddTime >= before && d.AddTime <= QDateTime::currentDateTime());
    // The date text comes back as a date-time at midnight.
    QCOMPARE(d.BuyDate.toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
}

void TestAssetCommands::importFailingRowLeavesTheRegisterUnchanged()
{
    const QList<TRecord> rows{staged(QStringLiteral("A-2"), QStringLiteral("钻床")),
                              staged(QStringLiteral("A-3"), QString(60, QChar(u'长'))),
                              staged(QStringLiteral("A-4"), QStringLiteral("磨床"))};
    // The second row's 60-character name makes Commit throw EUserError after the first row. The
    // count shows the first row rolled back too, and no transaction is left open.
    QVERIFY_THROWS_EXCEPTION(EUserError, TAssetImporter::Commit(rows));
    QCOMPARE(count(), 1);
    QVERIFY(!db().InTransaction());
}

void TestAssetCommands::importRowOutsideThePrefixOrWithoutRightIsRefused()
{
    CurrentCodeRight().Prefix = QStringLiteral("A-");
    const QList<TRecord> rows{staged(QStringLiteral("A-2"), QStringLiteral("钻床")),
                              staged(QStringLiteral("B-3"), QStringLiteral("铣床"))};
    try {
        TAssetImporter::Commit(rows);
        QFAIL("imported a row outside the prefix");
    } catch (const EUserError &e) {
        // The message holds the trimmed code-refused text and the 1-based row number, here row 2.
        // Row 1 is not kept either.
        QVERIFY2(e.Message().contains(CodeRefusedMessage().trimmed()), qPrintable(e.Message()));
        QVERIFY(e.Message().contains(QStringLiteral("第2行")));
    }
    QCOMPARE(count(), 1);

    TScriptedPromptsGuard prompts;
    SetTestOperator(QStringLiteral(",119,121,"));
    // A right list without 118 is refused before any row is written.
    QVERIFY_THROWS_EXCEPTION(TAbort, TAssetImporter::Commit({rows.first()}));
    QCOMPARE(prompts->lastText(), DeniedText(118));
    QCOMPARE(count(), 1);
}

QTEST_MAIN(TestAssetCommands)
#include "tst_assetcommands.moc"
