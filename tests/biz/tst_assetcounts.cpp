// The equipment statistics: the group count of the list, the cross tabulation with its roll-up
// over tree codes, and the group count of the selected equipment's accessories; none of them
// shows a fact the list masks.

#include "AssetCounts.h"
#include "Assets.h"
#include "TestCodeRight.h"
#include "TestDb.h"

#include <QtTest>

PD_DB_TEST

namespace {
// Each row of a data set as the texts of the given fields, "|"-joined.
QStringList rowsOf(TDataSet *ds, const QStringList &fields)
{
    // Reads by row index through ValueAt, without moving the cursor. A null cell gives empty text.
    QStringList rows;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << ds->FieldByName(f)->ValueAt(r).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TCountDimension departments()
{
    // Rows keyed by department code, each with its name. Code "0101" lies under "01", which the
    // roll-up later folds in.
    return {QStringLiteral("UseDeptCode"),
            {{QStringLiteral("01"), QStringLiteral("机加车间")},
             {QStringLiteral("0101"), QStringLiteral("机加一组")},
             {QStringLiteral("02"), QStringLiteral("装配车间")}},
            true};
}

TCountDimension states()
{
    // Columns keyed by status id as text.
    return {QStringLiteral("StatusId"),
            {{QStringLiteral("1"), QStringLiteral("完好")},
             {QStringLiteral("2"), QStringLiteral("待修")}}};
}

// f0 and f1 are the cells for the first and second column value. Others collects rows with no
// listed column value.
const QStringList CrossColumns{QStringLiteral("ItemName"), QStringLiteral("f0"),
                               QStringLiteral("f1"), QStringLiteral("Others"),
                               QStringLiteral("Totals")};
} // namespace

class TestAssetCounts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void groupCountInOrderOfFirstOccurrenceWithNullAsAGroup();
    void crossTabulationWithOthersTotalsAndRollUp();
    void countsAndSumsKeepMaskedValuesMasked();
    void accessoriesOfTheSelectionCounted();
};

void TestAssetCounts::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', "
                                "'机加车间'), (2, '0101', '机加一组'), (3, '02', '装配车间')"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood) values (1, '完好', 1), "
                                "(2, '待修', 0)"));
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (1, '01', '机床')"));
    // Null department, status, catalog and ABC class on some rows give each grouping a null group.
    // DurableYears is null on three rows.
    db().ExecSQL(QStringLiteral(
        "insert into equipments (Id, Code, EqiName, UseDeptId, StatusId, CataId, AbcKind, "
        "OriginalValue, DurableYears) values "
        "(1, 'A-1', '车床', 1, 1, 1, 'A', 100, 10), (2, 'A-2', '钻床', 2, 1, null, 'A', 200, 5), "
        "(3, 'A-3', '铣床', 2, 2, 1, 'B', 50.5, null), (4, 'A-4', '磨床', 3, null, null, null, 10, "
        "null), (5, 'A-5', '刨床', null, 2, null, null, 1, 1)"));
}

void TestAssetCounts::groupCountInOrderOfFirstOccurrenceWithNullAsAGroup()
{
    TAssetSet assets(SeeingAll());
    assets.Query();
    TEqiCountSet counts(&assets);
    QCOMPARE(counts.Groupings(),
             (QStringList{QStringLiteral("设备分类"), QStringLiteral("ABC分类"),
                          QStringLiteral("使用部门"), QStringLiteral("设备状况"),
                          QStringLiteral("资金来源"), QStringLiteral("财务类别")}));
    // Moves the list to record 3 to show that regrouping leaves it there.
    assets.DataSet()->SetRecNo(3);
    // Groups by department in order of first appearance. Department 1 has equipment 1. Department
    // 2 has equipment 2 and 3: 200 + 50.5 = 250.5, and years 5 + null = 5. Department 3 has
    // equipment 4, whose null years count as 0. Last comes the null department with equipment 5.
    counts.Regroup(QStringLiteral("使用部门"));
    const QStringList fields{QStringLiteral("Itm"), QStringLiteral("Cnt"), QStringLiteral("Fnd"),
                             QStringLiteral("DurableYears")};
    QCOMPARE(rowsOf(counts.DataSet(), fields),
             (QStringList{QStringLiteral("机加车间|1|100|10"), QStringLiteral("机加一组|2|250.5|5"),
                          QStringLiteral("装配车间|1|10|0"), QStringLiteral("|1|1|1")}));
    QVERIFY(counts.FieldByName(QStringLiteral("Itm"))->IsNullAt(3));
    QCOMPARE(counts.ItemField()->DisplayLabel(), QStringLiteral("使用部门"));
    QCOMPARE(counts.DataSet()->RecNo(), 1);
    // The list stays where it was.
    QCOMPARE(assets.DataSet()->RecNo(), 3);

    // A field name works as well as a caption: status 1 has equipment 1 and 2, status 2 has 3 and
    // 5, and the null status has 4.
    counts.Regroup(QStringLiteral("Status"));
    QCOMPARE(
        rowsOf(counts.DataSet(), {QStringLiteral("Itm"), QStringLiteral("Cnt")}),
        (QStringList{QStringLiteral("完好|2"), QStringLiteral("待修|2"), QStringLiteral("|1")}));
    // A field that is not a grouping is rejected.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, counts.Regroup(QStringLiteral("Code")));
}

void TestAssetCounts::crossTabulationWithOthersTotalsAndRollUp()
{
    TAssetSet assets(SeeingAll());
    assets.Query();
    TAssetStatusCountSet cross(&assets);
    // RollUp before Open throws. The second call catches the same error to check its text.
    QVERIFY_THROWS_EXCEPTION(EUserError, cross.RollUp(true));
    try {
        cross.RollUp(true);
    } catch (const EUserError &e) {
        QCOMPARE(e.Message(), QStringLiteral("请先Open操作."));
    }

    // Each cell shows the sum of the measure with the count in brackets. Department 2 holds 200
    // under status 1 and 50.5 under status 2, so 250.5(2) in total. Equipment 4 has no status and
    // lands in Others. Equipment 5 has no department and lands in the last row.
    cross.Open(departments(), states(), QStringLiteral("OriginalValue"));
    TDataSet *ds = cross.DataSet();
    QCOMPARE(ds->FieldByName(QStringLiteral("f1"))->DisplayLabel(), QStringLiteral("待修"));
    // The c columns hold counts labelled by the column key, and they stay hidden. An empty cell
    // has a null count, not 0.
    QCOMPARE(ds->FieldByName(QStringLiteral("c1"))->DisplayLabel(), QStringLiteral("2"));
    QVERIFY(!ds->FieldByName(QStringLiteral("c1"))->Visible());
    QCOMPARE(ds->FieldByName(QStringLiteral("Others"))->DisplayLabel(), QStringLiteral("此外"));
    QCOMPARE(ds->FieldByName(QStringLiteral("Totals"))->DisplayLabel(), QStringLiteral("合计"));
    const QStringList own{QStringLiteral("机加车间|100(1)|||100(1)"),
                          QStringLiteral("机加一组|200(1)|50.5(1)||250.5(2)"),
                          QStringLiteral("装配车间|||10(1)|10(1)"),
                          QStringLiteral("此外||1(1)||1(1)")};
    QCOMPARE(rowsOf(ds, CrossColumns), own);
    QVERIFY(ds->FieldByName(QStringLiteral("c1"))->IsNullAt(0));
    QCOMPARE(ds->FieldByName(QStringLiteral("sTotals"))->ValueAt(1).toDouble(), 250.5);

    // Rolling up adds department "0101" into "01": 100 + 200 = 300(2), 50.5(1) and 350.5(3).
    // RollUp(false) brings back the rows' own figures.
    cross.RollUp(true);
    QCOMPARE(
        rowsOf(ds, CrossColumns),
        (QStringList{QStringLiteral("机加车间|300(2)|50.5(1)||350.5(3)"), own[1], own[2], own[3]}));
    QCOMPARE(ds->FieldByName(QStringLiteral("cTotals"))->ValueAt(0).toInt(), 3);
    cross.RollUp(false);
    QCOMPARE(rowsOf(ds, CrossColumns), own);
}

void TestAssetCounts::countsAndSumsKeepMaskedValuesMasked()
{
    TCodeRightData right = SeeingAll();
    // With values hidden, every sum reads 0 while the counts stay. ABC class A covers equipment 1
    // and 2, B covers equipment 3, and the null class covers 4 and 5.
    right.ValueVisible = false;
    TAssetSet assets(right);
    assets.Query();
    TEqiCountSet counts(&assets);
    counts.Regroup(QStringLiteral("ABC分类"));
    QCOMPARE(
        rowsOf(counts.DataSet(),
               {QStringLiteral("Itm"), QStringLiteral("Cnt"), QStringLiteral("Fnd")}),
        (QStringList{QStringLiteral("A|2|0"), QStringLiteral("B|1|0"), QStringLiteral("|2|0")}));

    TAssetStatusCountSet cross(&assets);
    // Both value measures are masked, and only the bracketed counts 1, 2, 1 and 1 remain.
    for (const char *measure : {"OriginalValue", "OriginalValue1"}) {
        cross.Open(departments(), states(), QLatin1String(measure));
        QCOMPARE(rowsOf(cross.DataSet(), {QStringLiteral("Totals")}),
                 (QStringList{QStringLiteral("0(1)"), QStringLiteral("0(2)"),
                              QStringLiteral("0(1)"), QStringLiteral("0(1)")}));
    }
}

void TestAssetCounts::accessoriesOfTheSelectionCounted()
{
    db().ExecSQL(QStringLiteral(
        "insert into accessories (Id, EqiId, ProductName, PartNo, S1, F1, F2) values "
        "(1, 1, '油泵', 'P1', '甲', 2, 1), (2, 2, '油泵', 'P2', null, 3, null), "
        "(3, 3, '电机', 'M1', '甲', null, 4), (4, 4, '油泵', 'P1', '乙', 100, 100)"));
    TAssetSet assets(SeeingAll());
    // Department "01" and below covers equipment 1 to 3. The list is never queried, so Open
    // applies its criteria itself, and accessory 4 on equipment 4 is left out.
    assets.Where()->Set(QStringLiteral("DeptCode"), QStringLiteral("01"));
    TAcsCountSet counts;
    QCOMPARE(counts.Groupings(),
             (QStringList{QStringLiteral("附件名称"), QStringLiteral("型号规格"),
                          QStringLiteral("产地"), QStringLiteral("字符型1"),
                          QStringLiteral("字符型2"), QStringLiteral("字符型3")}));
    QCOMPARE(counts.FieldByName(QStringLiteral("F1"))->DisplayLabel(), QStringLiteral("数字型1"));
    // Open returns the number of groups. Accessories 1 and 2 share a product name, so F1 sums to 2
    // + 3 = 5 and F2 to 1 + null = 1. Accessory 3's null F1 shows as 0.
    QCOMPARE(counts.Open(assets), 2);
    const QStringList fields{QStringLiteral("Itm"), QStringLiteral("Cnt"), QStringLiteral("F1"),
                             QStringLiteral("F2")};
    QCOMPARE(rowsOf(counts.DataSet(), fields),
             (QStringList{QStringLiteral("油泵|2|5|1"), QStringLiteral("电机|1|0|4")}));
    // Regrouping by S1 puts accessories 1 and 3 together under one value, and accessory 2 alone
    // under null.
    counts.Regroup(QStringLiteral("S1"));
    QCOMPARE(rowsOf(counts.DataSet(), {QStringLiteral("Itm"), QStringLiteral("Cnt")}),
             (QStringList{QStringLiteral("甲|2"), QStringLiteral("|1")}));
    QCOMPARE(counts.ItemField()->DisplayLabel(), QStringLiteral("字符型1"));
}

QTEST_MAIN(TestAssetCounts)
#include "tst_assetcounts.moc"
