// The equipment set: every criterion of the list, the operator's data restriction, the masking of
// the facts an operator may not see, and reading and saving one equipment.

#include "Assets.h"
#include "TestDb.h"

#include <QtTest>

PD_DB_TEST

namespace {
TCodeRightData seeingAll()
{
    TCodeRightData r;
    r.IsFree = true;
    r.ValueVisible = r.PartnoVisible = r.FactoryVisible = true;
    return r;
}
} // namespace

class TestAssets : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    static QList<int> ids(TAssetSet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        return out;
    }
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
};

void TestAssets::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(
        QStringLiteral("insert into department (Id, Code, Name) values (1, '1.3.', '机加车间'), "
                       "(2, '1.3.7.', '机加一组'), (3, '1.4.', '装配车间')"));
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (1, '01', '机床'), "
                                "(2, '0101', '钻床类'), (3, '02', '起重')"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood, ForceColor) values "
                                "(1, '完好', 1, 'clGreen'), (2, '待修', 0, 'clRed')"));
    const QDate day(2026, 3, 1);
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
    asset(2, QStringLiteral("B-01"), QStringLiteral("钻床"), QStringLiteral("Z3050"),
          QStringLiteral("中捷"), 2, 2, QDateTime(day, QTime(10, 0)), 2000,
          {{QStringLiteral("CataId"), 2},
           {QStringLiteral("AbcKind"), QStringLiteral("AB")},
           {QStringLiteral("Kinds"), QStringLiteral("特种设备\n")},
           {QStringLiteral("ChkAcpt"), QStringLiteral("合格品")}});
    asset(3, QVariant(), QStringLiteral("铣床"), QStringLiteral("X62W"), QStringLiteral("A_B厂"), 3,
          1, QDateTime(QDate(2026, 2, 1), QTime(8, 0)), 500, {{QStringLiteral("CataId"), 3}});
    asset(4, QStringLiteral("A_'1"), QStringLiteral("磨床"), QStringLiteral("M7130"),
          QStringLiteral("上海机床"), QVariant(), 2, QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
          300);
    db().ExecSQL(QStringLiteral("insert into tezhongs (AssetId) values (2)"));
}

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
    row("code contains", {{"Code", "-0"}}, {1, 2});
    row("name", {{"EqiName", "车"}}, {1});
    row("model", {{"PartNo", "z30"}}, {2});
    row("main code", {{"MainCode", "M1"}}, {1});
    row("acceptance is exact", {{"ChkAcpt", "合格"}}, {1});
    row("abc class is exact", {{"AbcKind", "A"}}, {1});
    row("flag name", {{"KindName", "特种"}}, {2});
    row("state name", {{"StateName", "完好"}}, {1, 3});
    row("department and below", {{"DeptCode", "1.3."}}, {1, 2});
    row("catalog node and below", {{"CataCode", "01"}}, {1, 2});
    row("place", {{"FixPlace", "车间"}}, {1});
    row("maker with a wildcard", {{"Manufactory", "_"}}, {3});
    row("serial number", {{"FactoryCode", "F1"}}, {1});
    row("fund source", {{"FundSource", "自筹"}}, {1});
    row("responsible", {{"Functionary", "张三"}}, {1});
    row("bought from", {{"BuyDate1", day}}, {1, 2, 4});
    // The end date covers its whole day: the purchase at 10:00 on that day is found.
    row("bought up to the end of the day", {{"BuyDate2", day}}, {1, 2, 3});
    row("remark", {{"Remark", "重点"}}, {1});
    row("finance type", {{"FinanceType", "固定资产"}}, {1});
    row("keyword in the model", {{"Keyword", "C61"}}, {1});
    row("keyword in the maker", {{"Keyword", "上海"}}, {4});
    row("keyword in the remark", {{"Keyword", "重点"}}, {1});
    row("special equipment", {{"TezhongIf", true}}, {2});
    row("no special equipment", {{"TezhongIf", false}}, {1, 3, 4});
    row("department and keyword", {{"DeptCode", "1.3."}, {"Keyword", "钻"}}, {2});
    row("state and bought from", {{"StateName", "待修"}, {"BuyDate1", day}}, {2, 4});
    row("quote in a text", {{"EqiName", "床'"}}, {});
}

void TestAssets::criteria()
{
    QFETCH(QVariantMap, set);
    QFETCH(QList<int>, expected);
    TAssetSet assets(seeingAll());
    for (auto it = set.begin(); it != set.end(); ++it)
        assets.Where()->Set(it.key(), it.value());
    assets.Query();
    QCOMPARE(ids(assets), expected);
}

void TestAssets::chosenStatesFlagsAndIdsAndClear()
{
    TAssetSet assets(seeingAll());
    TAssetWhere &w = *assets.Where();
    w.Status = {TEquiStateData{2, QStringLiteral("待修"), false, {}}};
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{2, 4}));

    w.Status.clear();
    w.Kinds = {QStringLiteral("关键"), QStringLiteral("特种")};
    QCOMPARE(w.KindCalc(), QStringLiteral("关键, 特种"));
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1, 2}));

    w.AssetIds = {1, 3};
    w.Set(QStringLiteral("Code"), QStringLiteral("A"));
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1}));

    w.Clear();
    QVERIFY(w.Kinds.isEmpty() && w.AssetIds.isEmpty());
    assets.Query();
    QCOMPARE(ids(assets), (QList<int>{1, 2, 3, 4}));
}

void TestAssets::restriction_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("depts");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("prefix, equipment without a code too")
        << "A-" << QStringList() << QList<int>{1, 3};
    QTest::newRow("underscore is no wildcard") << "A_" << QStringList() << QList<int>{3, 4};
    QTest::newRow("quote in the prefix") << "A_'" << QStringList() << QList<int>{3, 4};
    QTest::newRow("department and below") << "" << QStringList{"1.3."} << QList<int>{1, 2};
    QTest::newRow("departments or-ed") << "" << QStringList{"1.3.7.", "1.4."} << QList<int>{2, 3};
    QTest::newRow("prefix and department") << "A-" << QStringList{"1.3."} << QList<int>{1};
}

void TestAssets::restriction()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, depts);
    QFETCH(QList<int>, expected);
    TCodeRightData right = seeingAll();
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
    for (const char *column : {"PartNo", "PartNo1", "Manufactory", "Manufactory1"})
        QCOMPARE(ds->FieldByName(QLatin1String(column))->AsString(), Assets::HiddenText());
    // Neither the shown nor the raw value column gives the value to a count or a sum.
    QCOMPARE(ds->FieldByName(QStringLiteral("OriginalValue1"))->AsFloat(), 0.0);
    QCOMPARE(ds->FieldByName(QStringLiteral("OriginalValue"))->AsFloat(), 0.0);
    // The criteria still search the stored model.
    assets.Where()->Set(QStringLiteral("PartNo"), QStringLiteral("C61"));
    QCOMPARE(assets.Query(), 1);

    TAssetData data;
    QVERIFY(assets.Read(1, data));
    QCOMPARE(data.PartNo, QStringLiteral("C6140"));
    QCOMPARE(data.Manufactory, QStringLiteral("沈阳机床"));
    QCOMPARE(data.OriginalValue.toDouble(), 1000.0);

    TAssetSet seeing(seeingAll());
    seeing.Where()->Set(QStringLiteral("AstId"), 1);
    seeing.Query();
    QCOMPARE(seeing.DataSet()->FieldByName(QStringLiteral("PartNo1"))->AsString(),
             QStringLiteral("C6140"));
    QCOMPARE(seeing.DataSet()->FieldByName(QStringLiteral("OriginalValue1"))->AsFloat(), 1000.0);
}

void TestAssets::saveAndReadRoundTrip()
{
    TCodeRightData right = seeingAll();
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
    QCOMPARE(assets.Save(d), 5);
    QCOMPARE(d.Id, 5);

    TAssetData back;
    QVERIFY(assets.Read(5, back));
    QCOMPARE(back.Code, d.Code);
    QCOMPARE(back.PartNo, d.PartNo);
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
    QVERIFY(back.FactoryDate.isNull() && back.UseDate.isNull());

    // An empty code is stored as null; the record stays visible under the prefix.
    back.Code.clear();
    back.EqiName = QStringLiteral("数控车床二");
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

QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
