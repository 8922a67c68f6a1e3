// The query-backed sets on the engine under test: opening, errors, criteria, refresh and
// mirroring.

#include "Prompts.h"
#include "QuerySet.h"
#include "TestDb.h"

#include <QtTest>

// Runs query sets against three small tables, parts, cata and stock. init fills them with text
// holding quotes, percent signs and underscores, with nulls, and with dates at day edges. TPartSet
// pairs a query with a TPartWhere criteria set. Build posts pending edits and turns each filled
// criterion into a condition with parameters, and Open appends the resulting where clause and runs
// the statement. Other tests cover field types read from results, a failing statement, refreshing
// on the current row, local-only edits in a TRecordSet, and summing a client data set.
PD_DB_TEST

namespace {
// A small criteria class, declared the way every module's is.
class TPartWhere : public TCustomWhere
{
public:
    TField *KeywordFld, *CodeFld, *CataFld, *KindFld, *DateFromFld, *DateToFld, *FlagFld;
    // Clear leaves every criterion empty, which is why a new TPartSet builds no where clause.
    TPartWhere()
    {
        KeywordFld = AddFieldDef(TFieldType::String, QStringLiteral("Keyword"), 50, true);
        CodeFld = AddFieldDef(TFieldType::String, QStringLiteral("Code"), 50, true);
        CataFld = AddFieldDef(TFieldType::String, QStringLiteral("Cata"), 10, true);
        KindFld = AddFieldDef(TFieldType::Integer, QStringLiteral("Kind"), 0, true);
        DateFromFld = AddFieldDef(TFieldType::Date, QStringLiteral("DateFrom"), 0, true);
        DateToFld = AddFieldDef(TFieldType::Date, QStringLiteral("DateTo"), 0, true);
        FlagFld = AddFieldDef(TFieldType::Boolean, QStringLiteral("Flag"), 0, true);
        CreateTable();
        Clear();
    }
};

class TPartSet : public TQuerySet
{
public:
    TField *IdFld, *CodeFld, *NameFld, *CataNameFld, *QtyFld;
    TPartWhere Where;
    TPartSet()
    {
        IdFld = AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false, QString());
        CodeFld = AddField(TFieldType::String, QStringLiteral("Code"), 30, true, QStringLiteral("编号"));
        NameFld = AddField(TFieldType::String, QStringLiteral("PartName"), 60, true, QStringLiteral("名称"));
        CataNameFld = AddField(TFieldType::String, QStringLiteral("CataName"), 40, true, QStringLiteral("类别"));
        QtyFld = AddField(TFieldType::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("库存"));
    }
    // PostEdits runs before any criterion is read, so pending edits are included. Keyword searches
    // both code and name.
    TWhereBuilder Build()
    {
        Where.PostEdits();
        TWhereBuilder w;
        w.Keyword({QStringLiteral("p.Code"), QStringLiteral("p.PartName")}, Where.KeywordFld->AsString());
        w.Contains(QStringLiteral("p.Code"), Where.CodeFld);
        // A prefix match: Cata 01 matches categories 01 and 0101, which, with Kind 1, gives parts
        // 1 and 4.
        w.StartsWith(QStringLiteral("c.Code"), Where.CataFld);
        // Kind 0 adds no condition, as twoCriteriaJoinWithOneAnd shows.
        w.Equals(QStringLiteral("p.Kind"), Where.KindFld, true);
        w.DateFrom(QStringLiteral("p.InDate"), Where.DateFromFld->AsDate());
        w.DateTo(QStringLiteral("p.InDate"), Where.DateToFld->AsDate());
        w.Flag(QStringLiteral("p.Flag"), Where.FlagFld->Value());
        return w;
    }
    int Open()
    {
        const TWhereBuilder w = Build();
        // Where() is either empty or starts with " where ", so it goes straight after the joins.
        // stock is left-joined so that parts 3 and 5, which have no stock row, still appear with a
        // null Qty.
        return OpenSql(QStringLiteral("select p.Id, p.Code, p.PartName, c.CataName, s.Qty from parts p "
                                      "left join cata c on c.Code=p.Cata left join stock s on s.PartId=p.Id")
                           + w.Where() + QStringLiteral(" order by p.Id"),
                       w.Params());
    }
};
} // namespace

class TestQuerySet : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Collects the Id of every row in result order, for comparing with the expected lists.
    QList<int> ids(TPartSet &set)
    {
        QList<int> list;
        for (int row = 0; row < set.RecordCount(); ++row)
            list << set.IdFld->ValueAt(row).toInt();
        return list;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyCriteriaHaveNoWhere();
    void twoCriteriaJoinWithOneAnd();
    void criteriaFindExactlyTheirText_data();
    void criteriaFindExactlyTheirText();
    void dateAndFlagCriteria();
    void criteriaFieldSizes();
    void openSqlFailureShowsStatementThenFails();
    void openedFieldsCarryTypes();
    void refreshAtKeepsTheRow();
    void recordSetJoinsAndMirrors();
    void sumAndDeleteAll();
};

void TestQuerySet::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(false);
    db().Execute(QStringLiteral("create table cata (Code varchar(20) primary key, CataName varchar(40))"));
    db().Execute(QStringLiteral("create table parts (Id integer primary key, Code varchar(30), PartName varchar(60), "
                                "Cata varchar(20), Kind integer, InDate timestamp(0), Flag smallint)"));
    db().Execute(QStringLiteral("create table stock (PartId integer primary key, Qty numeric(18,4))"));
    db().Execute(QStringLiteral("insert into cata values ('01', '轴承'), ('0101', '滚动轴承'), ('02', '密封件')"));
    // Part 1 is at 18:30 on 31 January and part 4 one second before 2024. Part 5 has no category
    // and no date.
    const struct { int id; const char *code; const char *name; const char *cata; int kind; const char *date; int flag; } rows[] = {
        {1, "ZC-6204", "深沟球轴承 6204", "0101", 1, "2024-01-31 18:30:00", 1},
        {2, "ZC_6205", "O'Ring 密封圈", "02", 2, "2024-02-01 00:00:00", 0},
        {3, "MF-100%", "油封 100% 橡胶", "02", 2, "2024-01-15 08:00:00", 0},
        {4, "ZCX6206", "轴承座", "01", 1, "2023-12-31 23:59:59", 1},
        {5, "LS-M8", "螺栓 M8", nullptr, 3, nullptr, 0},
    };
    // Every value is bound as a parameter, so quotes in the data stay literal. A missing category
    // or date is bound as a null QVariant.
    for (const auto &r : rows)
        db().ExecSQL(QStringLiteral("insert into parts values (:id, :code, :name, :cata, :kind, :d, :flag)"),
                     {DBParam(QStringLiteral("id"), r.id), DBParam(QStringLiteral("code"), QString::fromUtf8(r.code)),
                      DBParam(QStringLiteral("name"), QString::fromUtf8(r.name)),
                      DBParam(QStringLiteral("cata"), r.cata ? QVariant(QString::fromUtf8(r.cata)) : QVariant()),
                      DBParam(QStringLiteral("kind"), r.kind),
                      DBParam(QStringLiteral("d"), r.date ? QVariant(QString::fromUtf8(r.date)) : QVariant()),
                      DBParam(QStringLiteral("flag"), r.flag)});
    // Parts 3 and 5 get no stock row.
    db().Execute(QStringLiteral("insert into stock values (1, 10.5), (2, 0), (4, 3)"));
}

void TestQuerySet::cleanup()
{
    m_db.reset();
}

void TestQuerySet::emptyCriteriaHaveNoWhere()
{
    TPartSet set;
    const TWhereBuilder w = set.Build();
    QCOMPARE(w.Where(), QString());
    QVERIFY(w.Params().isEmpty());
    QCOMPARE(set.Open(), 5);
    // Part 1's category 0101 is named through the cata join.
    QCOMPARE(set.CataNameFld->ValueAt(0).toString(), QStringLiteral("滚动轴承"));
    // Row 2 is part 3, which has no stock row.
    QVERIFY(set.QtyFld->IsNullAt(2));
}

void TestQuerySet::twoCriteriaJoinWithOneAnd()
{
    TPartSet set;
    set.Where.CataFld->SetValue(QStringLiteral("01"));
    set.Where.KindFld->SetValue(1);
    const TWhereBuilder w = set.Build();
    // The first condition opens the clause with where, and the second is joined by exactly one
    // and.
    QVERIFY(w.Where().startsWith(QStringLiteral(" where c.Code like ")));
    QCOMPARE(w.Where().count(QStringLiteral(" and ")), 1);
    QVERIFY(!w.Where().contains(QStringLiteral("where  and")));
    QCOMPARE(set.Open(), 2);
    QCOMPARE(ids(set), (QList<int>{1, 4}));
    // A choice code of 0 sets no condition.
    set.Where.KindFld->SetValue(0);
    set.Where.CataFld->SetValue(QStringLiteral("   "));
    // A Cata of only spaces is also empty, so all five parts return.
    QCOMPARE(set.Open(), 5);
}

// Each keyword must match as literal text. ZC_ finds only ZC_6205, not ZC-6204 or ZCX6206, so _ is
// no wildcard, and 100% finds only part 3. A backslash finds nothing, and case is ignored in
// codes.
void TestQuerySet::criteriaFindExactlyTheirText_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("quote") << "O'Ring" << QList<int>{2};
    QTest::newRow("percent") << "100%" << QList<int>{3};
    QTest::newRow("underscore") << "ZC_" << QList<int>{2};
    QTest::newRow("backslash") << "\\" << QList<int>{};
    QTest::newRow("chinese in name") << "轴承" << QList<int>{1, 4};
    QTest::newRow("case-insensitive code") << "zc-6204" << QList<int>{1};
    QTest::newRow("injection stays text") << "x' or '1'='1" << QList<int>{};
}

void TestQuerySet::criteriaFindExactlyTheirText()
{
    QFETCH(QString, keyword);
    QFETCH(QList<int>, expected);
    TPartSet set;
    set.Where.KeywordFld->SetValue(keyword);
    set.Open();
    QCOMPARE(ids(set), expected);
}

void TestQuerySet::dateAndFlagCriteria()
{
    TPartSet set;
    // The range covers the whole end day. Part 2 at midnight on 1 February and part 4 on 31
    // December fall outside.
    set.Where.DateFromFld->SetValue(QDate(2024, 1, 1));
    set.Where.DateToFld->SetValue(QDate(2024, 1, 31));
    set.Open();
    QCOMPARE(ids(set), (QList<int>{1, 3})); // 18:30 on the end date counts
    // Clear drops the dates, so only the flag applies.
    set.Where.Clear();
    set.Where.FlagFld->SetValue(true);
    set.Open();
    QCOMPARE(ids(set), (QList<int>{1, 4}));
    // false is a condition of its own, not an empty criterion. It returns the flag 0 rows 2, 3 and
    // 5.
    set.Where.FlagFld->SetValue(false);
    set.Open();
    QCOMPARE(ids(set), (QList<int>{2, 3, 5}));
}

void TestQuerySet::criteriaFieldSizes()
{
    TCustomWhere where;
    // The declared size of 200 becomes 140 and 50 is kept, while 10 is replaced by
    // DefaultStringSize.
    QCOMPARE(where.AddFieldDef(TFieldType::String, QStringLiteral("Long"), 200, true)->Size(), 140);
    QCOMPARE(where.AddFieldDef(TFieldType::String, QStringLiteral("Mid"), 50, true)->Size(), 50);
    QCOMPARE(where.AddFieldDef(TFieldType::String, QStringLiteral("Short"), 10, true)->Size(), DefaultStringSize);
}

void TestQuerySet::openSqlFailureShowsStatementThenFails()
{
    // Records the prompts that are shown, so the test can count and read them.
    TScriptedPromptsGuard prompts;
    TQuerySet set;
    const QString sql = QStringLiteral("select nosuchcolumn from parts");
    // One message: the abort that ends the caller's operation is silent.
    QVERIFY_THROWS_EXCEPTION(TAbort, set.OpenSql(sql));
    QCOMPARE(prompts->shown.size(), 1);
    // The prompt text gives the statement first, then the error the database reported.
    QVERIFY(prompts->lastText().startsWith(QStringLiteral("\r\nSQL语句错误,原文如下:\r\n") + sql
                                           + QStringLiteral("\r\n\r\n错误提示:\r\n")));
    QVERIFY(!set.Active());
}

void TestQuerySet::openedFieldsCarryTypes()
{
    TQuerySet set;
    QCOMPARE(set.OpenSql(QStringLiteral("select p.Id, p.Code, p.InDate, s.Qty, count(*) as N from parts p "
                                        "left join stock s on s.PartId=p.Id group by p.Id, p.Code, p.InDate, s.Qty "
                                        "order by p.Id")),
             5);
    TDataSet *ds = set.DataSet();
    // Lookup by name ignores case, since id finds the column Id.
    QCOMPARE(ds->FieldByName(QStringLiteral("id"))->DataType(), TFieldType::Integer);
    QCOMPARE(ds->FieldByName(QStringLiteral("Code"))->DataType(), TFieldType::String);
    QCOMPARE(ds->FieldByName(QStringLiteral("InDate"))->DataType(), TFieldType::DateTime);
    QCOMPARE(ds->FieldByName(QStringLiteral("Qty"))->DataType(), TFieldType::Float);
    QVERIFY(ds->FieldByName(QStringLiteral("N"))->IsNumeric());
    QCOMPARE(ds->FieldByName(QStringLiteral("InDate"))->AsDateTime(), QDateTime(QDate(2024, 1, 31), QTime(18, 30)));
    QCOMPARE(ds->FieldByName(QStringLiteral("Qty"))->AsFloat(), 10.5);
    // Declared fields missing from the result are a fault of the statement.
    TPartSet parts;
    // TPartSet declares PartName, CataName and Qty, which this statement lacks, so OpenSqlOrThrow
    // throws EDataSetError.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, parts.OpenSqlOrThrow(QStringLiteral("select Id, Code from parts")));
}

void TestQuerySet::refreshAtKeepsTheRow()
{
    TPartSet set;
    set.Open();
    set.DataSet()->Locate(QStringLiteral("Id"), 4);
    db().ExecSQL(QStringLiteral("update parts set PartName='改' where Id=4"));
    db().ExecSQL(QStringLiteral("delete from parts where Id=1"));
    QSignalSpy resets(set.DataSet(), &TDataSet::DataReset);
    // The query runs again and the current row is found by Id, still 4. Row 1 was deleted and row
    // 4 renamed in between, and the data set signals exactly one reset.
    set.RefreshAt(set.IdFld);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(set.RecordCount(), 4);
    QCOMPARE(set.IdFld->AsInteger(), 4);
    QCOMPARE(set.NameFld->AsString(), QStringLiteral("改"));
}

void TestQuerySet::recordSetJoinsAndMirrors()
{
    TRecordSet set;
    // Without a field, JoinValues gives an empty string.
    QCOMPARE(set.JoinValues(nullptr, QStringLiteral(",")), QString());
    set.OpenSql(QStringLiteral("select Code, CataName from cata order by Code"));
    TField *code = set.FieldByName(QStringLiteral("Code"));
    QCOMPARE(set.JoinValues(code, QStringLiteral(",")), QStringLiteral("01,0101,02"));
    db().ExecSQL(QStringLiteral("insert into cata values ('03', '紧固件')"));
    // The row was also inserted in SQL, but only MirrorAppend brings it into the set already open.
    set.MirrorAppend({{QStringLiteral("Code"), QStringLiteral("03")}, {QStringLiteral("CataName"), QStringLiteral("紧固件")}});
    QVERIFY(set.MirrorUpdate(QStringLiteral("Code"), QStringLiteral("02"), {{QStringLiteral("CataName"), QStringLiteral("密封")}}));
    QVERIFY(set.MirrorDelete(QStringLiteral("Code"), QStringLiteral("0101")));
    // MirrorDelete reports false when no row has that key.
    QVERIFY(!set.MirrorDelete(QStringLiteral("Code"), QStringLiteral("99")));
    // After the mirror calls, the rows are 01, 02 renamed and 03.
    QCOMPARE(set.JoinValues(set.FieldByName(QStringLiteral("CataName")), QStringLiteral("|")), QStringLiteral("轴承|密封|紧固件"));
    // The mirrored changes never reach the database.
    QCOMPARE(db().Scalar(QStringLiteral("select CataName from cata where Code='02'")).toString(), QStringLiteral("密封件"));
    set.DeleteCurrent();
    QCOMPARE(set.RecordCount(), 2);
    set.DeleteAll();
    QCOMPARE(set.RecordCount(), 0);
    // A second DeleteAll on an empty set must not throw.
    set.DeleteAll();
}

// SumField on an empty set gives 0.0. With 1.25, 2.5 and -0.75 it gives 3.0, and the record number
// set to 2 beforehand is still 2 afterwards.
void TestQuerySet::sumAndDeleteAll()
{
    TDzClientDataSet lines;
    TField *qty = lines.AddFieldDef(TFieldType::Float, QStringLiteral("Qty"), 0, true);
    lines.CreateTable();
    QCOMPARE(lines.SumField(qty), 0.0);
    for (double v : {1.25, 2.5, -0.75}) {
        lines.DataSet()->Append();
        qty->SetValue(v);
        lines.DataSet()->Post();
    }
    lines.DataSet()->SetRecNo(2);
    QCOMPARE(lines.SumField(qty), 3.0);
    QCOMPARE(lines.DataSet()->RecNo(), 2);
}

QTEST_MAIN(TestQuerySet)
#include "tst_queryset.moc"
