// The parts the repair orders used: the union over the six sources of an order with its
// criteria, and the period cross tabulation of the parts.

#include "RepairFixture.h"
#include "RepairStat.h"
#include "RepairUnion.h"
#include "TestDb.h"

#include <QtTest>

// Checks the union of repair-order part lines and the period cross tabulation of those parts
// against the rows RepairFixture::Fill writes into a new test database before every test.
// TPartuseUnionSet is narrowed by setting fields of its Where() record and then run with Query(),
// which returns the row count. The lines helper walks the rows and rewinds them. TRepairPartStat
// is filled by Calculate(), which rebuilds the year columns from the data; Shape() then picks
// which columns are visible, and the cell helper reads one displayed value by part code.
PD_DB_TEST

class TestConsumption : public QObject
{
    Q_OBJECT
private:
    // Owns the database for a single test function; init makes a new one and cleanup releases it,
    // so no test sees another's inserts or deletes.
    std::unique_ptr<TTestDatabase> m_db;
    // SQL in the tests goes through the TDatabase singleton rather than through m_db.
    TDatabase &db() { return TDatabase::Instance(); }

    // The rows as "order:part" (the lines have no key of their own).
    static QStringList lines(TPartuseUnionSet &set)
    {
        // Rows come out in union order, so a QCOMPARE against a list checks the ordering as well
        // as the content.
        QStringList out;
        TDataSet *ds = set.DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            out << QStringLiteral("%1:%2").arg(set.FieldByName(QStringLiteral("Id"))->AsInteger())
                       .arg(set.FieldByName(QStringLiteral("PartCode"))->AsString());
        // Rewinds so that a caller reading fields right after lines() is on the first row, as
        // everySourceReachesItsEquipment relies on.
        ds->First();
        return out;
    }
    static QString cell(TRepairPartStat &stat, const char *part, const char *field)
    {
        TDataSet *ds = stat.DataSet();
        // Locate makes the part's row current. A missing part yields a marker text instead of a
        // null field, so the failing QCOMPARE prints something readable.
        if (!ds->Locate(QStringLiteral("PartCode"), QString::fromUtf8(part)))
            return QStringLiteral("(no row)");
        // DisplayText is the formatted cell: for example "20.50(2)" for an amount with its
        // quantity, or an empty string where the part had no lines in that period.
        return ds->FieldByName(QLatin1String(field))->DisplayText();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void everySourceReachesItsEquipment();
    void criteriaNarrowTheLines_data();
    void criteriaNarrowTheLines();
    void oneEquipmentGetsExactlyItsRowsOfTheWholeUnion();
    void crossTabPlacesLinesInTheirPeriods();
    void reshapingShowsOnePeriodGroupAndTheTotal();
    void emptyDatabaseGivesTheHeadings();
};

void TestConsumption::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    RepairFixture::Fill(db());
}

void TestConsumption::cleanup()
{
    m_db.reset();
}

// Each of the six fixture orders comes from a different source and has one part line. The rows
// arrive ordered by SourceKind 0 to 5, and kind i belongs to equipment E(i+1).
void TestConsumption::everySourceReachesItsEquipment()
{
    TPartuseUnionSet set;
    // Query returns the number of rows fetched: one per fixture line.
    QCOMPARE(set.Query(), 6);
    QCOMPARE(lines(set), (QStringList{"1:P-01", "2:P-02", "3:P-02", "4:P-02", "5:P-01", "6:P-02"}));
    const QStringList names = RepairUnion::SourceNames();
    const char *const depts[] = {"一工段", "一车间", "二车间", "一工段", "二车间", "一车间"};
    // The sixth source gives its rows an empty SourceCode.
    const char *const codes[] = {"DJWT1", "DQBY1", "JXJH1", "LXSQ1", "SGBG1", ""};
    TDataSet *ds = set.DataSet();
    // Next runs in the loop increment, so each pass reads the row for SourceKind i. This only
    // works because the union is ordered by source kind.
    for (int i = 0; i < 6; ++i, ds->Next()) {
        QCOMPARE(set.FieldByName(QStringLiteral("SourceKind"))->AsInteger(), i);
        QCOMPARE(set.FieldByName(QStringLiteral("SourceName"))->AsString(), names[i]);
        QCOMPARE(set.FieldByName(QStringLiteral("SourceCode"))->AsString(), QString::fromUtf8(codes[i]));
        QCOMPARE(set.FieldByName(QStringLiteral("AssetCode"))->AsString(), QStringLiteral("E%1").arg(i + 1));
        QCOMPARE(set.FieldByName(QStringLiteral("AssetUseDept"))->AsString(), QString::fromUtf8(depts[i]));
    }
    // Back on the first line (source 0, E1) to check its values and how its fields are shown.
    ds->First();
    QCOMPARE(set.FieldByName(QStringLiteral("PartName"))->AsString(), QStringLiteral("轴承"));
    QCOMPARE(set.FieldByName(QStringLiteral("Fund"))->AsFloat(), 20.5);
    QCOMPARE(set.FieldByName(QStringLiteral("RepairDate"))->AsDateTime(), QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    // The key and kind columns are kept for filtering but hidden from display.
    QVERIFY(!set.FieldByName(QStringLiteral("Id"))->Visible());
    QVERIFY(!set.FieldByName(QStringLiteral("SourceKind"))->Visible());
    QCOMPARE(set.FieldByName(QStringLiteral("Fund"))->DisplayLabel(), QStringLiteral("费用"));
}

// Each row sets at most one criterion. The expected lines use the "order:part" form built by
// lines().
void TestConsumption::criteriaNarrowTheLines_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"1:P-01", "2:P-02", "3:P-02", "4:P-02", "5:P-01", "6:P-02"};
    // An empty criterion name means the test leaves Where() untouched.
    QTest::newRow("none") << QString() << QVariant() << all;
    QTest::newRow("consumed from") << "RepairDate1" << QVariant(QDate(2026, 3, 15)) << QStringList{"3:P-02", "4:P-02", "6:P-02"};
    QTest::newRow("consumed to covers the whole day")
        << "RepairDate2" << QVariant(QDate(2026, 6, 30)) << all;
    QTest::newRow("consumed to") << "RepairDate2" << QVariant(QDate(2026, 2, 9)) << QStringList{"1:P-01", "5:P-01"};
    QTest::newRow("part") << "PartId" << QVariant(1) << QStringList{"1:P-01", "5:P-01"};
    QTest::newRow("equipment") << "AssetId" << QVariant(4) << QStringList{"4:P-02"};
    // A department code also takes in its sub-departments. "01" matches rows 1 and 4 (一工段, which
    // "0101" alone matches below) as well as rows 2 and 6 (一车间).
    QTest::newRow("department and below") << "AssetUseDeptCode" << QVariant(QStringLiteral("01"))
                                          << QStringList{"1:P-01", "2:P-02", "4:P-02", "6:P-02"};
    QTest::newRow("sub-department") << "AssetUseDeptCode" << QVariant(QStringLiteral("0101"))
                                    << QStringList{"1:P-01", "4:P-02"};
    // Department id 3 picks rows 3 and 5, the two lines whose equipment belongs to 二车间.
    QTest::newRow("department id") << "AssetUseDeptId" << QVariant(3) << QStringList{"3:P-02", "5:P-01"};
    QTest::newRow("handler contains") << "Handman" << QVariant(QStringLiteral("张三")) << QStringList{"1:P-01", "3:P-02"};
    // The quotes in this value have to be compared as plain text, so no handler matches it.
    QTest::newRow("hostile handler stays text")
        << "Handman" << QVariant(QStringLiteral("x' or '1'='1")) << QStringList{};
    QTest::newRow("keyword wildcards are text") << "Keyword" << QVariant(QStringLiteral("_50%")) << QStringList{"3:P-02"};
    // Kind 0 has to be applied as a real filter, not read as "no value".
    QTest::newRow("source kind 0 is a kind") << "SourceKind" << QVariant(0) << QStringList{"1:P-01"};
    QTest::newRow("source kind 3") << "SourceKind" << QVariant(3) << QStringList{"4:P-02"};
    QTest::newRow("no such source kind") << "SourceKind" << QVariant(9) << QStringList{};
    QTest::newRow("finished") << "IsFinish" << QVariant(QStringLiteral("已完成"))
                              << QStringList{"1:P-01", "2:P-02", "4:P-02", "6:P-02"};
    QTest::newRow("unfinished") << "IsFinish" << QVariant(QStringLiteral("未完成")) << QStringList{"3:P-02", "5:P-01"};
    // Any IsFinish text other than the finished and unfinished ones leaves the rows unfiltered.
    QTest::newRow("any other state: all") << "IsFinish" << QVariant(QStringLiteral("全  部")) << all;
}

void TestConsumption::criteriaNarrowTheLines()
{
    QFETCH(QString, criterion);
    QFETCH(QVariant, value);
    QFETCH(QStringList, expected);
    TPartuseUnionSet set;
    // Only the criterion named by the row is set; every other Where() field stays empty.
    if (!criterion.isEmpty())
        set.Where()->FieldByName(criterion)->SetValue(value);
    // The count that Query returns has to equal the rows that lines() then reads.
    QCOMPARE(set.Query(), int(expected.size()));
    QCOMPARE(lines(set), expected);
    // The criteria travel as bound values, never as text of the statement.
    if (value.toString().contains(QLatin1Char('\'')))
        QVERIFY(!set.SqlText().contains(value.toString()));
}

// Builds a reference from the unfiltered union, grouped by AssetId. It then checks that every
// AssetId filter, alone or combined with a SourceKind filter, returns exactly that asset's share
// of the reference.
void TestConsumption::oneEquipmentGetsExactlyItsRowsOfTheWholeUnion()
{
    // E1 also has an order of its own, beside the one from its spot-inspection problem.
    db().ExecSQL(QStringLiteral("insert into repairs (Id, RepairDate, EqiId) values (9, :D, 1)"),
                 {DBParam(QStringLiteral("D"), QDateTime(QDate(2026, 8, 1), QTime(8, 0)))});
    // Part 2 is attached to the new order 9, which makes equipment 1 the only one with two lines.
    db().ExecSQL(QStringLiteral("insert into repairspt (RepairId, PartId, Qty, Fund) values (9, 2, 1, 10)"));
    TPartuseUnionSet all;
    // The six fixture lines plus the new one.
    QCOMPARE(all.Query(), 7);
    QMultiHash<int, QString> byAsset;
    TDataSet *ds = all.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        byAsset.insert(all.FieldByName(QStringLiteral("AssetId"))->AsInteger(),
                       QStringLiteral("%1:%2:%3")
                           .arg(all.FieldByName(QStringLiteral("Id"))->AsInteger())
                           .arg(all.FieldByName(QStringLiteral("SourceKind"))->AsInteger())
                           .arg(all.FieldByName(QStringLiteral("PartCode"))->AsString()));
    // Equipment 1 now has its source-0 line and the line from order 9.
    QCOMPARE(byAsset.values(1).size(), 2);
    // Every machine, one without orders and one that does not exist; alone and with other
    // criteria.
    for (int asset = 1; asset <= 8; ++asset) {
        // -1 means no SourceKind criterion. 0 and 5 are real kinds, so some combinations have to
        // come back empty.
        for (const int kind : {-1, 0, 5}) {
            TPartuseUnionSet one;
            one.Where()->FieldByName(QStringLiteral("AssetId"))->SetValue(asset);
            if (kind >= 0)
                one.Where()->FieldByName(QStringLiteral("SourceKind"))->SetValue(kind);
            one.Query();
            QStringList got, expected;
            for (one.DataSet()->First(); !one.DataSet()->Eof(); one.DataSet()->Next()) {
                // Any row for another asset fails at once, before the sets are compared.
                QCOMPARE(one.FieldByName(QStringLiteral("AssetId"))->AsInteger(), asset);
                got << QStringLiteral("%1:%2:%3")
                           .arg(one.FieldByName(QStringLiteral("Id"))->AsInteger())
                           .arg(one.FieldByName(QStringLiteral("SourceKind"))->AsInteger())
                           .arg(one.FieldByName(QStringLiteral("PartCode"))->AsString());
            }
            // The reference rows are "Id:Kind:Part", so section 1 is the source kind that gets
            // compared with the filter.
            for (const QString &row : byAsset.values(asset))
                if (kind < 0 || row.section(QLatin1Char(':'), 1, 1).toInt() == kind)
                    expected << row;
            // Both lists are sorted because the test does not fix the order of one asset's rows.
            got.sort();
            expected.sort();
            QCOMPARE(got, expected);
        }
    }
}

// Calculate tabulates each part's lines by month, quarter, weekday and year, plus a total. Column
// suffix A is the quantity, B the amount, and X the amount followed by the quantity in
// parentheses.
void TestConsumption::crossTabPlacesLinesInTheirPeriods()
{
    TRepairPartStat stat;
    QList<std::pair<int, int>> progress;
    // Every Progress emission is recorded as (count, position); the final one has to report all
    // six lines as done.
    connect(&stat, &TDzClientDataSet::Progress, this,
            [&progress](int count, int position) { progress.append({count, position}); });
    // Calculate returns the number of lines read (6). RecordCount returns the number of parts (2).
    QCOMPARE(stat.Calculate(), 6);
    QCOMPARE(progress.constLast(), (std::pair<int, int>{6, 6}));
    // The years are the distinct line years in ascending order, and they decide which YearNNNN
    // columns exist.
    QCOMPARE(stat.Years(), (QList<int>{2025, 2026}));
    QCOMPARE(stat.RecordCount(), 2);
    // After Calculate the first row is current, and it is P-01.
    QCOMPARE(stat.DataSet()->FieldByName(QStringLiteral("PartCode"))->AsString(), QStringLiteral("P-01"));

    // P-01: 2026-01-05, a Monday, 2 for 20.50; 2025-05-25, a Sunday, 1 for 10.25.
    const struct
    {
        const char *field, *value;
    } p01[] = {{"JanA", "2.00"},       {"JanB", "20.50"},    {"JanX", "20.50(2)"}, {"MayA", "1.00"},
               {"FebA", ""},           {"SpringA", "2.00"},  {"SummerX", "10.25(1)"}, {"AutumnA", ""},
               {"MondayA", "2.00"},    {"SundayA", "1.00"},  {"TuesdayA", ""},     {"Year2025A", "1.00"},
               {"Year2026X", "20.50(2)"}, {"TotalA", "3.00"}, {"TotalB", "30.75"}, {"TotalX", "30.75(3)"}};
    // Worked totals: quantity 2 + 1 = 3 and amount 20.50 + 10.25 = 30.75. The January line counts
    // in Spring (the first quarter) and the May line in Summer.
    for (const auto &c : p01)
        QCOMPARE(cell(stat, "P-01", c.field), QString::fromUtf8(c.value));
    // P-02: the amount is the lines' own, a fraction of a quantity stays.
    QCOMPARE(cell(stat, "P-02", "TotalA"), QStringLiteral("7.50"));
    QCOMPARE(cell(stat, "P-02", "TotalX"), QStringLiteral("75.00(7.5)"));
    QCOMPARE(cell(stat, "P-02", "FebX"), QStringLiteral("15.00(1.5)"));
    // P-02 has no lines in 2025, so the cell is empty rather than 0.00.
    QCOMPARE(cell(stat, "P-02", "Year2025A"), QString());
    QCOMPARE(cell(stat, "P-02", "PartName"), QStringLiteral("皮带"));

    const TDataSet *ds = stat.DataSet();
    QCOMPARE(ds->FieldByName(QStringLiteral("JanA"))->DisplayLabel(), QStringLiteral("1月"));
    QCOMPARE(ds->FieldByName(QStringLiteral("WinterB"))->DisplayLabel(), QStringLiteral("第四季度"));
    QCOMPARE(ds->FieldByName(QStringLiteral("SundayX"))->DisplayLabel(), QStringLiteral("星期日"));
    QCOMPARE(ds->FieldByName(QStringLiteral("Year2025A"))->DisplayLabel(), QStringLiteral("2025年"));
    QCOMPARE(ds->FieldByName(QStringLiteral("TotalA"))->DisplayLabel(), QStringLiteral("合计"));

    // A new line in a new year: the year columns are built again.
    db().ExecSQL(QStringLiteral("insert into repairs (Id, RepairDate, EqiId) values (8, :D, 6)"),
                 {DBParam(QStringLiteral("D"), QDateTime(QDate(2027, 1, 2), QTime(8, 0)))});
    db().ExecSQL(QStringLiteral("insert into repairspt (RepairId, PartId, Qty, Fund) values (8, 1, 1, 5)"));
    stat.Calculate();
    QCOMPARE(stat.Years(), (QList<int>{2025, 2026, 2027}));
    // January now holds both P-01 lines: 20.50 + 5 = 25.50, with quantity 2 + 1 = 3.
    QCOMPARE(cell(stat, "P-01", "JanX"), QStringLiteral("25.50(3)"));
    QCOMPARE(cell(stat, "P-01", "Year2027A"), QStringLiteral("1.00"));
}

// Shape hides every period column except the chosen group in the chosen form, together with the
// matching total. The part key columns stay visible.
void TestConsumption::reshapingShowsOnePeriodGroupAndTheTotal()
{
    TRepairPartStat stat;
    stat.Calculate();
    // Visible field names in field order, which is what the comparisons below depend on.
    const auto shown = [&stat] {
        QStringList names;
        for (TField *f : stat.DataSet()->Fields())
            if (f->Visible())
                names << f->FieldName();
        return names;
    };
    const QStringList keys{"PartCode", "PartName", "PartPartno", "PartFactory", "PartUnitx"};
    // By year with counts: one A column for each year in the data, then TotalA.
    stat.Shape(TPeriodStatSet::ByYear, TPeriodStatSet::Counts);
    QCOMPARE(shown(), keys + QStringList({"Year2025A", "Year2026A", "TotalA"}));
    stat.Shape(TPeriodStatSet::ByQuarter, TPeriodStatSet::Both);
    QCOMPARE(shown(), keys + QStringList({"SpringX", "SummerX", "AutumnX", "WinterX", "TotalX"}));
    // Seven weekday B columns plus TotalB make 8.
    stat.Shape(TPeriodStatSet::ByWeekday, TPeriodStatSet::Amounts);
    QCOMPARE(shown().size(), keys.size() + 8);
    QCOMPARE(shown().constLast(), QStringLiteral("TotalB"));
    // The shape holds across a new calculation.
    stat.Calculate();
    QCOMPARE(shown().constLast(), QStringLiteral("TotalB"));
    // By month with counts leaves the base id unchanged; by weekday with both forms shifts it,
    // here by 11.
    QCOMPARE(TPeriodStatSet::LayoutId(242, TPeriodStatSet::ByMonth, TPeriodStatSet::Counts), 242);
    QCOMPARE(TPeriodStatSet::LayoutId(242, TPeriodStatSet::ByWeekday, TPeriodStatSet::Both), 253);
}

// With no lines, Calculate still creates the fixed period columns and their labels. Only the year
// group depends on the data.
void TestConsumption::emptyDatabaseGivesTheHeadings()
{
    // The part lines are deleted before the orders they belong to.
    db().ExecSQL(QStringLiteral("delete from repairspt"));
    db().ExecSQL(QStringLiteral("delete from repairs"));
    TRepairPartStat stat;
    QCOMPARE(stat.Calculate(), 0);
    QCOMPARE(stat.RecordCount(), 0);
    QVERIFY(stat.Years().isEmpty());
    QVERIFY(stat.Columns(TPeriodStatSet::ByYear).isEmpty());
    // The twelve month columns exist even without any lines.
    QCOMPARE(stat.Columns(TPeriodStatSet::ByMonth).size(), 12);
    QCOMPARE(stat.DataSet()->FieldByName(QStringLiteral("DecA"))->DisplayLabel(), QStringLiteral("12月"));
    // Summing a column over zero rows gives 0.0.
    QCOMPARE(stat.SumField(stat.FieldByName(QStringLiteral("TotalA"))), 0.0);
    TPartuseUnionSet set;
    QCOMPARE(set.Query(), 0);
}

QTEST_MAIN(TestConsumption)
#include "tst_consumption.moc"
