// The equipment set: every criterion of the list, the operator's data restriction, the masking of
// the facts an operator may not see, reading, saving, navigating and deleting one equipment, and
// the change history and operation log.

#include "AssetLogs.h"
#include "Assets.h"
#include "Prompts.h"
#include "TestCodeRight.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>

// Tests the equipment set against a database seeded again before each test: `init` writes
// departments, catalogs, states, four equipments and one special-equipment row, and `cleanup`
// drops it all. Most tests build a `TAssetSet` from a code right (`SeeingAll()`, a restricted copy
// of it, or a default `TCodeRightData` that sees less), set criteria through `Where()`, call
// `Query()` and compare the resulting ids in order. The rest go through reading, saving,
// `Put`/`RemoveRow`, stepping, the static `Navigate`, and the delete cascade with its replaceable
// part-quantity hook. The change history report and the operation log set close the file. Every
// expectation is worked out from the fixture ids 1 to 4.
PD_DB_TEST

class TestAssets : public QObject
{
    Q_OBJECT
private:
    // Owns the test database. It is created in `init` and reset in `cleanup`, so no test sees
    // another test's rows.
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Walks the data set from its current row to `Eof` and collects `Id`. The result keeps the
    // query's order, so each expectation fixes the order as well. The cursor is left at `Eof`.
    static QList<int> ids(TAssetSet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        return out;
    }
    // Inserts one equipment with the nine columns every test relies on, all bound as named
    // parameters. Passing `QVariant()` leaves a column empty: equipment 3 has no code and
    // equipment 4 has no department.
    void asset(int id, const QVariant &code, const QString &name, const QString &partNo,
               const QString &maker, const QVariant &dept, int state, const QDateTime &bought,
               double value, const QVariantMap &more = {})
    {
        TDBParameters p{DBParam(QStringLiteral("Id"), id),
                        DBParam(QStringLiteral("Code"), code),
                        DBParam(QStringLiteral("EqiName"), name),
                        DBParam(QStringLiteral("PartNo"), partNo),
                        DBParam(QStringLiteral("Manufactory"), maker),
                        DBParam(QStringLiteral("UseDeptId"), dept),
                        DBParam(QStringLiteral("StatusId"), state),
                        DBParam(QStringLiteral("BuyDate"), bought),
                        DBParam(QStringLiteral("OriginalValue"), value)};
        QString columns = QStringLiteral(
            "Id, Code, EqiName, PartNo, Manufactory, UseDeptId, StatusId, BuyDate, OriginalValue");
        QString values = QStringLiteral(":Id, :Code, :EqiName, :PartNo, :Manufactory, :UseDeptId, "
                                        ":StatusId, :BuyDate, :OriginalValue");
        // Each key of `more` becomes both a column name and a parameter name. Keys are spliced
        // into the SQL text, so they must be real column names; only the values are bound.
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns += QStringLiteral(", ") + it.key();
            values += QStringLiteral(", :") + it.key();
            p << DBParam(it.key(), it.value());
        }
        db().ExecSQL(QStringLiteral("insert into equipments (%1) values (%2)").arg(columns, values),
                     p);
    }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void criteria_data();
    void criteria();
    void chosenStatesFlagsAndIdsAndClear();
    void restriction_data();
    void restriction();
    void maskedFactsReadAsHiddenInTheListButStoredInTheRecord();
    void saveAndReadRoundTrip();
    void navigate_data();
    void navigate();
    void stepPutAndRemoveInTheOpenSet();
    void deleteCascadeLeavesNoOrphan();
    void deleteFailingPartWayRemovesNothing();
    void editWritesOneChangeWithALinePerChangedField();
    void operationLogFiltersByTheUsersPatternAndDeletes();
};

void TestAssets::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // The department codes nest by prefix: '1.3.7.' lies under '1.3.', while '1.4.' is a separate
    // branch. The "department and below" cases depend on this.
    db().ExecSQL(
        QStringLiteral("insert into department (Id, Code, Name) values (1, '1.3.', '机加车间'), "
                       "(2, '1.3.7.', '机加一组'), (3, '1.4.', '装配车间')"));
    // The catalog codes nest the same way: '0101' lies under '01', and '02' is a separate branch.
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (1, '01', '机床'), "
                                "(2, '0101', '钻床类'), (3, '02', '起重')"));
    // State 1 counts as good and state 2 does not. Equipments 1 and 3 get state 1; equipments 2
    // and 4 get state 2.
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood, ForceColor) values "
                                "(1, '完好', 1, 'clGreen'), (2, '待修', 0, 'clRed')"));
    // This is the reference day for the purchase-date cases. Equipment 1 is bought at midnight on
    // it, equipment 2 at 10:00 on it, equipment 3 a month earlier, and equipment 4 a month later.
    const QDate day(2026, 3, 1);
    // Equipment 1 carries every optional text, so each single-criterion row can find it on its
    // own.
    asset(1, QStringLiteral("A-01"), QStringLiteral("车床"), QStringLiteral("C6140"),
          QStringLiteral("沈阳机床"), 1, 1, QDateTime(day, QTime(0, 0)), 1000,
          {{QStringLiteral("CataId"), 1},
           {QStringLiteral("MainCode"), QStringLiteral("M1")},
           {QStringLiteral("ChkAcpt"), QStringLiteral("合格")},
           {QStringLiteral("AbcKind"), QStringLiteral("A")},
           {QStringLiteral("Kinds"), QStringLiteral("关键设备\n")},
           {QStringLiteral("Fixplace"), QStringLiteral("一车间")},
           {QStringLiteral("FactoryCode"), QStringLiteral("F100")},
           {QStringLiteral("FundSource"), QStringLiteral("自筹")},
           {QStringLiteral("Functionary"), QStringLiteral("张三")},
           {QStringLiteral("Remark"), QStringLiteral("重点设备")},
           {QStringLiteral("FinanceType"), QStringLiteral("固定资产")}});
    // Equipment 2's acceptance and ABC class are longer versions of equipment 1's. The exact-match
    // rows use this to tell an exact comparison from a contains comparison.
    asset(2, QStringLiteral("B-01"), QStringLiteral("钻床"), QStringLiteral("Z3050"),
          QStringLiteral("中捷"), 2, 2, QDateTime(day, QTime(10, 0)), 2000,
          {{QStringLiteral("CataId"), 2},
           {QStringLiteral("AbcKind"), QStringLiteral("AB")},
           {QStringLiteral("Kinds"), QStringLiteral("特种设备\n")},
           {QStringLiteral("ChkAcpt"), QStringLiteral("合格品")}});
    // Equipment 3 has a null code and a maker with a literal underscore. Both are used by the
    // wildcard and prefix cases.
    asset(3, QVariant(), QStringLiteral("铣床"), QStringLiteral("X62W"), QStringLiteral("A_B厂"), 3,
          1, QDateTime(QDate(2026, 2, 1), QTime(8, 0)), 500, {{QStringLiteral("CataId"), 3}});
    // Equipment 4's code holds an underscore and a quote, and it has no department. The prefix
    // rows use it to check that `_` and `'` are treated as plain text.
    asset(4, QStringLiteral("A_'1"), QStringLiteral("磨床"), QStringLiteral("M7130"),
          QStringLiteral("上海机床"), QVariant(), 2, QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
          300);
    // Only equipment 2 is special equipment. The `TezhongIf` rows split on this.
    db().ExecSQL(QStringLiteral("insert into tezhongs (AssetId) values (2)"));
}

// Each row maps criterion names, as handed to `Where()->Set`, to the ids expected in list order.
void TestAssets::criteria_data()
{
    QTest::addColumn<QVariantMap>("set");
    QTest::addColumn<QList<int>>("expected");
    auto row = [](const char *tag, const QVariantMap &set, const QList<int> &expected) {
        QTest::newRow(tag) << set << expected;
    };
    const QDate day(2026, 3, 1);
    row("nothing", {}, {1, 2, 3, 4});
    row("id", {{"AstId", 3}}, {3});
    // '-0' is found in A-01 and B-01. It is not found in the null code or in A_'1.
    row("code contains", {{"Code", "-0"}}, {1, 2});
    row("name", {{"EqiName", "车"}}, {1});
    // 'z30' finds Z3050, so this text search ignores case.
    row("model", {{"PartNo", "z30"}}, {2});
    row("main code", {{"MainCode", "M1"}}, {1});
    // '合格' does not match equipment 2's '合格品'. The next row does the same for 'A' against 'AB'.
    row("acceptance is exact", {{"ChkAcpt", "合格"}}, {1});
    row("abc class is exact", {{"AbcKind", "A"}}, {1});
    row("flag name", {{"KindName", "特种"}}, {2});
    row("state name", {{"StateName", "完好"}}, {1, 3});
    // '1.3.' takes department 1 and its child department 2. Equipment 3 in '1.4.' and equipment 4
    // with no department are left out.
    row("department and below", {{"DeptCode", "1.3."}}, {1, 2});
    row("catalog node and below", {{"CataCode", "01"}}, {1, 2});
    row("place", {{"FixPlace", "车间"}}, {1});
    // Only the maker that really contains an underscore is found. If `_` were a LIKE wildcard,
    // every maker would match.
    row("maker with a wildcard", {{"Manufactory", "_"}}, {3});
    row("serial number", {{"FactoryCode", "F1"}}, {1});
    row("fund source", {{"FundSource", "自筹"}}, {1});
    row("responsible", {{"Functionary", "张三"}}, {1});
    // A start of the day at midnight keeps 1 (midnight), 2 (10:00) and 4 (a month later), and
    // drops 3 (a month earlier).
    row("bought from", {{"BuyDate1", day}}, {1, 2, 4});
    // The end date covers its whole day: the purchase at 10:00 on that day is found.
    row("bought up to the end of the day", {{"BuyDate2", day}}, {1, 2, 3});
    row("remark", {{"Remark", "重点"}}, {1});
    row("finance type", {{"FinanceType", "固定资产"}}, {1});
    row("keyword in the model", {{"Keyword", "C61"}}, {1});
    row("keyword in the maker", {{"Keyword", "上海"}}, {4});
    row("keyword in the remark", {{"Keyword", "重点"}}, {1});
    row("special equipment", {{"TezhongIf", true}}, {2});
    // False keeps the equipments that have no `tezhongs` row: everything except 2.
    row("no special equipment", {{"TezhongIf", false}}, {1, 3, 4});
    row("department and keyword", {{"DeptCode", "1.3."}, {"Keyword", "钻"}}, {2});
    // Criteria combine with "and": state 2 gives 2 and 4, and both are bought on or after the day.
    row("state and bought from", {{"StateName", "待修"}, {"BuyDate1", day}}, {2, 4});
    // No name ends in a quote, so the result is empty. The quote must reach the query as data
    // without breaking the SQL.
    row("quote in a text", {{"EqiName", "床'"}}, {});
}

void TestAssets::criteria()
{
    QFETCH(QVariantMap, set);
    QFETCH(QList<int>, expected);
    // `SeeingAll()` lifts every restriction and mask, so only the row's criteria decide the
    // result.
    TAssetSet assets(SeeingAll());
    for (auto it = set.begin(); it != set.end(); ++it)
        assets.Where()->Set(it.key(), it.value());
    assets.Query();
    QCOMPARE(ids(assets), expected);
}

void TestAssets::chosenStatesFlagsAndIdsAndClear()
{
    TAssetSet assets(SeeingAll());
    TAssetWhere &w = *assets.Where();
    // A chosen state selects its equipments: state 2 gives 2 and 4. Only the `Id` of the state is
    // meant to matter here.
    w.Status = {TEquiStateData{2, QStringLiteral("待修"), false, {}}};
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{2, 4}));

    w.Status.clear();
    // Chosen flags select equipment that carries any of them: 1 for the first flag and 2 for the
    // second. `KindCalc` joins the flags with ", " for display.
    w.Kinds = {QStringLiteral("关键"), QStringLiteral("特种")};
    QCOMPARE(w.KindCalc(), QStringLiteral("关键, 特种"));
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1, 2}));

    // The flags chosen above still apply and are and-ed with these. Flags give {1,2}, the ids give
    // {1,3}, and code "A" gives {1,4}, so only 1 is left.
    w.AssetIds = {1, 3};
    w.Set(QStringLiteral("Code"), QStringLiteral("A"));
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1}));

    // `Clear` empties the list criteria as well as the ones given by name, so the next query
    // returns all four equipments.
    w.Clear();
    QVERIFY(w.Kinds.isEmpty() && w.AssetIds.isEmpty());
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1, 2, 3, 4}));
}

// Each row gives a prefix and department codes for a restricted right, and the ids that right may
// see.
void TestAssets::restriction_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("depts");
    QTest::addColumn<QList<int>>("expected");
    // Prefix "A-" keeps A-01 and also equipment 3, whose code is null. B-01 and A_'1 are left out.
    QTest::newRow("prefix, equipment without a code too")
        << "A-" << QStringList() << QList<int>{1, 3};
    // "A_" keeps only A_'1, plus the uncoded equipment 3. If `_` were a wildcard, A-01 would match
    // too.
    QTest::newRow("underscore is no wildcard") << "A_" << QStringList() << QList<int>{3, 4};
    QTest::newRow("quote in the prefix") << "A_'" << QStringList() << QList<int>{3, 4};
    QTest::newRow("department and below") << "" << QStringList{"1.3."} << QList<int>{1, 2};
    // Several departments are or-ed: '1.3.7.' gives 2 and '1.4.' gives 3.
    QTest::newRow("departments or-ed") << "" << QStringList{"1.3.7.", "1.4."} << QList<int>{2, 3};
    // A prefix and a department are and-ed. Equipment 3 passes the prefix but lies in '1.4.', so
    // only 1 is left.
    QTest::newRow("prefix and department") << "A-" << QStringList{"1.3."} << QList<int>{1};
}

void TestAssets::restriction()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, depts);
    QFETCH(QList<int>, expected);
    TCodeRightData right = SeeingAll();
    // Starting from `SeeingAll()` and clearing `IsFree` turns the restriction on. Only the prefix
    // and the departments then differ from a full right.
    right.IsFree = false;
    right.Prefix = prefix;
    for (const QString &code : depts) {
        TDeptData d;
        d.Code = code;
        right.Depts << d;
    }
    TAssetSet assets(right);
    assets.Query();
    QCOMPARE(ids(assets), expected);
    // The equipment hidden from the list cannot be read either.
    TAssetData data;
    // `Read` succeeds exactly for the ids the list shows, and fails for the others.
    for (int id = 1; id <= 4; ++id)
        QCOMPARE(assets.Read(id, data), expected.contains(id));
}

void TestAssets::maskedFactsReadAsHiddenInTheListButStoredInTheRecord()
{
    TCodeRightData right; // sees neither model, maker nor value
    TAssetSet assets(right);
    assets.Where()->Set(QStringLiteral("AstId"), 1);
    QCOMPARE(assets.Query(), 1);
    TDataSet *ds = assets.DataSet();
    // Both versions of each masked column read as the hidden text: the shown one with suffix 1 and
    // the raw one without it.
    for (const char *column : {"PartNo", "PartNo1", "Manufactory", "Manufactory1"})
        QCOMPARE(ds->FieldByName(QLatin1String(column))->AsString(), Assets::HiddenText());
    // Neither the shown nor the raw value column gives the value to a count or a sum.
    QCOMPARE(ds->FieldByName(QStringLiteral("OriginalValue1"))->AsFloat(), 0.0);
    QCOMPARE(ds->FieldByName(QStringLiteral("OriginalValue"))->AsFloat(), 0.0);
    // The criteria still search the stored model.
    assets.Where()->Set(QStringLiteral("PartNo"), QStringLiteral("C61"));
    QCOMPARE(assets.Query(), 1);

    TAssetData data;
    // `Read` returns the real values even though this right masks them in the list.
    QVERIFY(assets.Read(1, data));
    QCOMPARE(data.PartNo, QStringLiteral("C6140"));
    QCOMPARE(data.Manufactory, QStringLiteral("沈阳机床"));
    QCOMPARE(data.OriginalValue.toDouble(), 1000.0);

    // With a full right, the same columns show the stored model and value.
    TAssetSet seeing(SeeingAll());
    seeing.Where()->Set(QStringLiteral("AstId"), 1);
    seeing.Query();
    QCOMPARE(seeing.DataSet()->FieldByName(QStringLiteral("PartNo1"))->AsString(),
             QStringLiteral("C6140"));
    QCOMPARE(seeing.DataSet()->FieldByName(QStringLiteral("OriginalValue1"))->AsFloat(), 1000.0);
}

// The right allows only codes starting with "A-", so the new code A-09 is allowed.
void TestAssets::saveAndReadRoundTrip()
{
    TCodeRightData right = SeeingAll();
    right.Prefix = QStringLiteral("A-");
    TAssetSet assets(right);

    TAssetData d;
    d.Code = QStringLiteral("A-09");
    d.EqiName = QStringLiteral("数控车床");
    d.PartNo = QStringLiteral("CK6150");
    d.Manufactory = QStringLiteral("大连机床");
    d.CataId = 1;
    d.UseDeptId = 2;
    d.Status.Id = 1;
    d.BuyDate = QDateTime(QDate(2026, 5, 6), QTime(0, 0));
    d.OriginalValue = 12345.5;
    d.DurableYears = 10;
    d.Kinds = QStringLiteral("关键设备\n特种设备\n");
    d.Remark = QStringLiteral("第一行\n第二行");
    d.Addman = QStringLiteral("张三");
    d.AddTime = QDateTime(QDate(2026, 5, 6), QTime(9, 30));
    // A record with no id is inserted. `Save` returns the new id, 5 after the four fixture rows,
    // and writes it back into `d.Id`.
    QCOMPARE(assets.Save(d), 5);
    QCOMPARE(d.Id, 5);

    TAssetData back;
    QVERIFY(assets.Read(5, back));
    QCOMPARE(back.Code, d.Code);
    QCOMPARE(back.PartNo, d.PartNo);
    // `Read` joins in the names of the catalog (1), the department (2) and the state (1), and the
    // state's good flag.
    QCOMPARE(back.CataName, QStringLiteral("机床"));
    QCOMPARE(back.UseDeptName, QStringLiteral("机加一组"));
    QCOMPARE(back.Status.Name, QStringLiteral("完好"));
    QVERIFY(back.Status.IsGood);
    QCOMPARE(back.BuyDate.toDateTime(), d.BuyDate.toDateTime());
    QCOMPARE(back.OriginalValue.toDouble(), 12345.5);
    QCOMPARE(back.DurableYears.toInt(), 10);
    QCOMPARE(back.Kinds, d.Kinds);
    QCOMPARE(back.Remark, d.Remark);
    QCOMPARE(back.AddTime, d.AddTime);
    // Dates that were never set come back null rather than as some default time.
    QVERIFY(back.FactoryDate.isNull() && back.UseDate.isNull());

    // An empty code is stored as null; the record stays visible under the prefix.
    back.Code.clear();
    back.EqiName = QStringLiteral("数控车床二");
    // A cleared value is stored as null. The count query below checks this together with the null
    // code.
    back.OriginalValue = QVariant();
    QCOMPARE(assets.Save(back), 5);
    QCOMPARE(
        db().Scalar(QStringLiteral("select count(*) from equipments where Id=5 and Code is null "
                                   "and OriginalValue is null"))
            .toInt(),
        1);
    QVERIFY(assets.Read(5, back));
    QCOMPARE(back.EqiName, QStringLiteral("数控车床二"));

    // A code outside the prefix is refused and nothing is written.
    back.Code = QStringLiteral("B-99");
    // A refused code throws `EUserError` carrying `CodeRefusedMessage()`. If `Save` returns
    // instead, the test fails.
    try {
        assets.Save(back);
        QFAIL("saved outside the prefix");
    } catch (const EUserError &e) {
        QCOMPARE(e.Message(), CodeRefusedMessage());
    }
    QCOMPARE(
        db().Scalar(QStringLiteral("select count(*) from equipments where Code='B-99'")).toInt(),
        0);

    // Equipment 0 is never found.
    QVERIFY(!assets.Read(0, back));
}

// Directions 0 to 3 mean first, prior, next and last over the ids in ascending order. An expected
// 0 means no equipment.
void TestAssets::navigate_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 3 << 0 << 1;
    QTest::newRow("prior") << 3 << 1 << 2;
    QTest::newRow("next") << 3 << 2 << 4;
    QTest::newRow("last") << 1 << 3 << 4;
    QTest::newRow("prior of the first") << 1 << 1 << 0;
    QTest::newRow("next of the last") << 4 << 2 << 0;
    // The starting id need not exist: from 0, "next" gives the lowest id, 1.
    QTest::newRow("next of a gap") << 0 << 2 << 1;
}

void TestAssets::navigate()
{
    QFETCH(int, from);
    QFETCH(int, direction);
    QFETCH(int, expected);
    // The restriction of the list does not apply: equipment B-01 is found all the same.
    CurrentCodeRight() = TCodeRightData();
    CurrentCodeRight().Prefix = QStringLiteral("A-");
    QCOMPARE(TAssetSet::Navigate(from, direction), expected);
    TAssetData data;
    // A result of 0 is not a real equipment, so reading it fails even with a full right.
    if (expected == 0)
        QVERIFY(!TAssetSet(SeeingAll()).Read(expected, data));
    // Puts the global right back to its default, so the prefix does not carry over.
    CurrentCodeRight() = TCodeRightData();
}

void TestAssets::stepPutAndRemoveInTheOpenSet()
{
    TCodeRightData right; // sees no value and no model
    TAssetSet assets(right);
    assets.Where()->AssetIds = {1, 2, 3};
    QCOMPARE(assets.Query(), 3);
    int id = -1;
    // Starting from -1, which is not in the set, `Prior` reports false and leaves `id` on the
    // first row.
    QVERIFY(!assets.Prior(id));
    QCOMPARE(id, 1);
    QVERIFY(assets.Next(id));
    QVERIFY(assets.Next(id));
    QCOMPARE(id, 3);
    // At the last row `Next` reports false and leaves `id` unchanged. `Prior` at the first row
    // behaves the same way.
    QVERIFY(!assets.Next(id));
    QCOMPARE(id, 3);
    QVERIFY(assets.Prior(id));
    QCOMPARE(id, 2);

    TAssetData d;
    QVERIFY(assets.Read(2, d));
    d.EqiName = QStringLiteral("摇臂钻床");
    d.UseDeptName = QStringLiteral("装配车间");
    // `Put` replaces the matching row in the open set without querying again. The row count stays
    // 3, and the department name is taken as given.
    assets.Put(d);
    TDataSet *ds = assets.DataSet();
    QCOMPARE(ds->RecordCount(), 3);
    QVERIFY(ds->Locate(QStringLiteral("Id"), 2));
    QCOMPARE(ds->FieldByName(QStringLiteral("EqiName"))->AsString(), d.EqiName);
    QCOMPARE(ds->FieldByName(QStringLiteral("UseDeptName"))->AsString(), d.UseDeptName);
    // A put record is masked like a read one.
    QCOMPARE(ds->FieldByName(QStringLiteral("PartNo1"))->AsString(), Assets::HiddenText());
    QCOMPARE(ds->FieldByName(QStringLiteral("OriginalValue"))->AsFloat(), 0.0);

    // An id not in the set makes `Put` append a row, so the count becomes 4.
    d.Id = 9;
    d.Code = QStringLiteral("A-09");
    assets.Put(d);
    QCOMPARE(ds->RecordCount(), 4);
    QVERIFY(ds->Locate(QStringLiteral("Id"), 9));
    QCOMPARE(ds->FieldByName(QStringLiteral("Code"))->AsString(), d.Code);

    // `RemoveRow` removes only the in-memory row. An unknown id such as 42 is ignored, and
    // equipment 2 stays in the table.
    assets.RemoveRow(2);
    assets.RemoveRow(42);
    QCOMPARE(ds->RecordCount(), 3);
    QVERIFY(!ds->Locate(QStringLiteral("Id"), 2));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equipments where Id=2")).toInt(), 1);
}

namespace {
// Every table the delete cascade clears, with the column naming the equipment.
const QList<std::pair<QString, QString>> &equipmentDetails()
{
    // `equipments` itself is the last entry, so `detailRows` also counts the equipment row.
    static const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("eqifile"), QStringLiteral("EqiId")},
        {QStringLiteral("eqimages"), QStringLiteral("EqiId")},
        {QStringLiteral("accessories"), QStringLiteral("EqiId")},
        {QStringLiteral("equiplogs"), QStringLiteral("EquipId")},
        {QStringLiteral("tezhongs"), QStringLiteral("AssetId")},
        {QStringLiteral("eqievents"), QStringLiteral("EqiId")},
        {QStringLiteral("equipmentsx"), QStringLiteral("AssetId")},
        {QStringLiteral("equiparts"), QStringLiteral("AssetId")},
        {QStringLiteral("equipments"), QStringLiteral("Id")},
    };
    return tables;
}

// Adds one row per detail table for `asset`, using `base` as the row id. The log detail row hangs
// on log `base`. The two fitted-part rows use part `base`+100 and part 7, so part 7 is shared by
// every asset seeded this way.
void addDetails(TDatabase &db, int asset, int base)
{
    const TDBParameters p{DBParam(QStringLiteral("A"), asset), DBParam(QStringLiteral("B"), base),
                          DBParam(QStringLiteral("B1"), base + 1),
                          DBParam(QStringLiteral("P"), base + 100)};
    for (const char *sql : {
             "insert into eqifile (Id, EqiId, Subject) values (:B, :A, 'f')",
             "insert into eqimages (Id, EqiId, Subject) values (:B, :A, 'p')",
             "insert into accessories (Id, EqiId, ProductName) values (:B, :A, 'a')",
             "insert into equiplogs (Id, EquipId, Updateman) values (:B, :A, 'u')",
             "insert into equiplogsdl (LogId, FldName) values (:B, 'Code')",
             "insert into eqievents (Id, EqiId, Details) values (:B, :A, 'e')",
             "insert into equipmentsx (AssetId) values (:A)",
             "insert into equiparts (dlId, AssetId, PartId, Qty) values (:B, :A, :P, 1)",
             "insert into equiparts (dlId, AssetId, PartId, Qty) values (:B1, :A, 7, 2)",
         })
        db.ExecSQL(QLatin1String(sql), p);
}

// `equiplogsdl` has no equipment column, so its rows are counted through their log's `EquipId`.
// For asset 2 the sum is 11: one row in each of eight tables, two fitted parts, and the fixture's
// special-equipment row. For asset 1 it is 10.
int detailRows(TDatabase &db, int asset)
{
    int n = db.Scalar(QStringLiteral("select count(*) from equiplogsdl where LogId in (select Id "
                                     "from equiplogs where EquipId=:A)"),
                      {DBParam(QStringLiteral("A"), asset)})
                .toInt();
    for (const auto &[table, column] : equipmentDetails())
        n += db.Scalar(QStringLiteral("select count(*) from %1 where %2=:A").arg(table, column),
                       {DBParam(QStringLiteral("A"), asset)})
                 .toInt();
    return n;
}
} // namespace

void TestAssets::deleteCascadeLeavesNoOrphan()
{
    addDetails(db(), 1, 10);
    addDetails(db(), 2, 20);
    QCOMPARE(detailRows(db(), 2), 11); // the special-equipment file of the fixture included
    QList<int> recalculated;
    // The stock engine's hook is kept here and put back after the first delete. The last delete
    // then runs with the real hook.
    const Assets::TFixedQtyHook engine = Assets::RecalcFixedQtyHook();
    Assets::RecalcFixedQtyHook() = [&](TDatabase &inside, const QList<int> &parts) {
        QVERIFY(inside.InTransaction());
        // The fitted rows are gone by the time the quantities are recomputed.
        QCOMPARE(
            inside.Scalar(QStringLiteral("select count(*) from equiparts where AssetId=2")).toInt(),
            0);
        recalculated = parts;
    };
    TScriptedPromptsGuard prompts;
    // A successful delete shows no prompt, as the check on `shown` confirms.
    QVERIFY(TAssetSet(SeeingAll()).Delete(2));
    Assets::RecalcFixedQtyHook() = engine;
    // Asset 2 was fitted with parts 7 and 20+100, handed over in ascending order.
    QCOMPARE(recalculated, (QList<int>{7, 120}));
    QCOMPARE(detailRows(db(), 2), 0);
    QCOMPARE(detailRows(db(), 1), 10);
    QVERIFY(prompts->shown.isEmpty());

    // Deleting it again finds no equipment: refused, with nothing else touched.
    QVERIFY(!TAssetSet(SeeingAll()).Delete(2));
    QCOMPARE(prompts->shown.size(), 1);
    QCOMPARE(detailRows(db(), 1), 10);
    // With the stock engine itself, what stays fitted is what the parts' stock rows say.
    QVERIFY(TAssetSet(SeeingAll()).Delete(1));
    QCOMPARE(detailRows(db(), 1), 0);
    // No equipment has fitted parts any more, so the fitted quantity of parts 7 and 120 reads as
    // zero.
    for (int part : {7, 120})
        QCOMPARE(db().Scalar(QStringLiteral("select FixedQty from partstock where PartId=:P"),
                           {DBParam(QStringLiteral("P"), part)})
                     .toDouble(),
                 0.0);
}

void TestAssets::deleteFailingPartWayRemovesNothing()
{
    addDetails(db(), 2, 20);
    const int before = detailRows(db(), 2);
    // The events step fails after the documents, photos, accessories and logs were deleted.
    db().Execute(QStringLiteral("drop table eqievents"));
    TScriptedPromptsGuard prompts;
    // The failure is reported in one prompt naming the table. The transaction is closed, and every
    // other detail table still holds asset 2's rows.
    QVERIFY(!TAssetSet(SeeingAll()).Delete(2));
    QCOMPARE(prompts->shown.size(), 1);
    QVERIFY(prompts->shown.first().text.contains(QStringLiteral("eqievents"), Qt::CaseInsensitive));
    QVERIFY(!db().InTransaction());
    for (const auto &[table, column] : equipmentDetails())
        if (table != QLatin1String("eqievents"))
            QVERIFY2(
                db().Scalar(QStringLiteral("select count(*) from %1 where %2=2").arg(table, column))
                        .toInt() > 0,
                qPrintable(table));
    QVERIFY(before > 0);
}

void TestAssets::editWritesOneChangeWithALinePerChangedField()
{
    // The operator's name becomes the log's `Updateman`.
    TOperatorGuard op(QStringLiteral("lisi"), QString());
    TAssetSet assets(SeeingAll());
    TAssetData d;
    QVERIFY(assets.Read(1, d));
    // A save without a change writes no history.
    assets.Save(d);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equiplogs")).toInt(), 0);

    // A lower bound for the log's `UpdateTime`, set one second before the server's clock.
    const QDateTime before = db().ServerNow().addSecs(-1);
    d.EqiName = QStringLiteral("数控车床");
    d.OriginalValue = 1200.5;
    d.BuyDate = QVariant();
    // Three fields change: the name, the value, and the purchase date, which is cleared. The
    // result is one log row for the save.
    assets.Save(d);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equiplogs where EquipId=1 and "
                                        "Updateman='lisi'"))
                 .toInt(),
             1);

    TEquiplogsReport report;
    report.Where()->FieldByName(QStringLiteral("EquipId"))->SetValue(1);
    // One log row carries a line per changed field, so the report for equipment 1 returns 3 lines.
    QCOMPARE(report.Query(), 3);
    TDataSet *ds = report.DataSet();
    QMap<QString, QStringList> lines;
    for (ds->First(); !ds->Eof(); ds->Next())
        lines.insert(ds->FieldByName(QStringLiteral("FldName"))->AsString(),
                     {ds->FieldByName(QStringLiteral("FldLabel"))->AsString(),
                      ds->FieldByName(QStringLiteral("OldValue"))->AsString(),
                      ds->FieldByName(QStringLiteral("NewValue"))->AsString()});
    QCOMPARE(lines.value(QStringLiteral("EqiName")),
             (QStringList{QStringLiteral("设备名称"), QStringLiteral("车床"), d.EqiName}));
    // The old value 1000 is shown without decimals. Below, the old date is shown as a date only,
    // and the cleared date gives an empty new value.
    QCOMPARE(lines.value(QStringLiteral("OriginalValue")),
             (QStringList{QStringLiteral("设备原值"), QStringLiteral("1000"),
                          QStringLiteral("1200.5")}));
    QCOMPARE(lines.value(QStringLiteral("BuyDate")),
             (QStringList{QStringLiteral("购置日期"), QStringLiteral("2026-03-01"), QString()}));
    ds->First();
    // The equipment's code is joined into each line.
    QCOMPARE(ds->FieldByName(QStringLiteral("EqiCode"))->AsString(), QStringLiteral("A-01"));
    QVERIFY(ds->FieldByName(QStringLiteral("UpdateTime"))->AsDateTime() >= before);

    // The report's criteria are bound: a text search in the new values, and a field by name.
    report.Where()->FieldByName(QStringLiteral("NewValue"))->SetValue(QStringLiteral("200.5"));
    QCOMPARE(report.Query(), 1);
    report.Where()->Clear();
    // The quote is bound as data: no field has that name, so nothing is found and nothing fails.
    report.Where()->FieldByName(QStringLiteral("FldName"))->SetValue(QStringLiteral("EqiName'"));
    QCOMPARE(report.Query(), 0);

    // A failing save writes no history either.
    TCodeRightData right = SeeingAll();
    right.Prefix = QStringLiteral("A-");
    d.Code = QStringLiteral("B-1");
    // The code is refused before anything is written, so the history still has only its one
    // change.
    QVERIFY_THROWS_EXCEPTION(EUserError, TAssetSet(right).Save(d));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equiplogs")).toInt(), 1);
}

void TestAssets::operationLogFiltersByTheUsersPatternAndDeletes()
{
    db().ExecSQL(
        QStringLiteral("insert into logs (Id, Actname, Handman, Logtime, ComputName) values "
                       "(1, '添加设备', 'sa', '2026-03-01 08:00:00', 'PC1'), "
                       "(2, '删除设备', 'lisi', '2026-03-02 09:00:00', 'PC2'), "
                       "(3, '修改设备基本信息', 'lisi', '2026-03-02 23:59:00', 'PC_3')"));
    TLogset logs;
    // The log lists newest first, so after the query the current row is Id 3.
    QCOMPARE(logs.Query(), 3);
    QCOMPARE(logs.DataSet()->FieldByName(QStringLiteral("Id"))->AsInteger(), 3);
    auto ids = [&] {
        QList<int> out;
        for (TDataSet *ds = logs.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        return out;
    };
    TLogWhere &w = *logs.Where();
    // The value is the pattern: without wildcards it is an exact match.
    w.FieldByName(QStringLiteral("Actname"))->SetValue(QStringLiteral("设备"));
    logs.Query();
    // Without wildcards the pattern must equal the whole action name, so no row matches.
    QCOMPARE(ids(), QList<int>());
    w.FieldByName(QStringLiteral("Actname"))->SetValue(QStringLiteral("%设备%"));
    logs.Query();
    QCOMPARE(ids(), (QList<int>{3, 2, 1}));
    w.Clear();
    // Here `_` works as a wildcard: 'PC_' matches the three-letter PC1 and PC2, but not 'PC_3'.
    w.FieldByName(QStringLiteral("ComputName"))->SetValue(QStringLiteral("PC_"));
    logs.Query();
    QCOMPARE(ids(), (QList<int>{2, 1}));
    w.Clear();
    // Start and end on the same day. The end covers the whole day, so the 23:59 entry is kept and
    // the earlier day's entry is dropped.
    w.FieldByName(QStringLiteral("Logtime1"))->SetValue(QDate(2026, 3, 2));
    w.FieldByName(QStringLiteral("Logtime2"))->SetValue(QDate(2026, 3, 2));
    logs.Query();
    QCOMPARE(ids(), (QList<int>{3, 2}));

    // In the order 3, 2 the last row is Id 2. Deleting it leaves one row in the set and two in the
    // table.
    logs.DataSet()->Last();
    QVERIFY(logs.DeleteCurrent());
    QCOMPARE(logs.RecordCount(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from logs")).toInt(), 2);
    // Deleted meanwhile at another workstation: the row stays.
    db().ExecSQL(QStringLiteral("delete from logs where Id=3"));
    // The row is already gone from the table, so `DeleteCurrent` reports false and the set keeps
    // its row.
    QVERIFY(!logs.DeleteCurrent());
    QCOMPARE(logs.RecordCount(), 1);
    QCOMPARE(AssetLogs::ActionNames().first(), QStringLiteral("添加设备"));
}

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
