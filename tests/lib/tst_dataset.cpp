// TDataSet and its model: cursor, edit states, sort, filter, locate, bookmarks, calculated
// fields, the model's view of it all, and loading a query's result on both engines.

#include "DataSet.h"
#include "DataSetModel.h"
#include "QuerySet.h"
#include "ReportFormat.h"
#include "TestDb.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// Most tests build a fresh six-row set with makeSet, act on it, and check the resulting row order
// by reading Id through ids(), which reads each row by index with ValueAt instead of walking the
// cursor. Each data-driven test pairs a _data function with the slot of the same name, and the
// QFETCH names must match the addColumn names. The model test wraps TDataSetModel in
// QAbstractItemModelTester so every signal the model sends is checked against Qt's model rules.
// Only the last test reaches a database, and it calls PD_REQUIRE_ENGINE before anything else.
PD_DB_TEST

namespace {
// Code, Name, Qty, BillDate, Flag over six rows.
std::unique_ptr<TDataSet> makeSet()
{
    auto ds = std::make_unique<TDataSet>();
    // The false fourth argument keeps Id out of the model's columns (modelFollowsTheSet counts
    // five of six), and the last argument on Code and Name becomes the model's header text.
    ds->AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false);
    ds->AddField(TFieldType::String, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    ds->AddField(TFieldType::String, QStringLiteral("Name"), 40, true, QStringLiteral("名称"));
    ds->AddField(TFieldType::Float, QStringLiteral("Qty"));
    ds->AddField(TFieldType::Date, QStringLiteral("BillDate"));
    ds->AddField(TFieldType::Boolean, QStringLiteral("Flag"));
    // CreateTable comes after every AddField; a set whose table was never created refuses to
    // navigate, as the closed set in cursorWalksAndStops shows.
    ds->CreateTable();
    // The rows are picked for the other tests: codes mixing case, '-' and '_', a name with '50%',
    // one with a quote, a repeated name, a zero and a negative Qty, and an invalid date.
    struct Row { int id; const char *code; const char *name; double qty; QDate date; int flag; };
    const Row rows[] = {
        {1, "B-02", "车床", 3, QDate(2024, 1, 5), 1},
        {2, "a-01", "铣床 50%", 12.5, QDate(2024, 2, 1), 0},
        {3, "C_03", "O'Neil 钻床", 0, QDate(2023, 12, 31), 1},
        {4, "b-01", "磨床", -1, QDate(), 0},
        {5, "A-10", "车床", 7, QDate(2024, 1, 31), 1},
        {6, "D-01", QT_TR_NOOP(""), 2, QDate(2024, 3, 1), 0},
    };
    for (const Row &r : rows) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Id"))->SetValue(r.id);
        ds->FieldByName(QStringLiteral("Code"))->SetValue(QString::fromUtf8(r.code));
        // An empty name is never set, so row 6 keeps a null Name; that is why it sorts first under
        // Name ASC and fails 'Name is not null'.
        if (*r.name)
            ds->FieldByName(QStringLiteral("Name"))->SetValue(QString::fromUtf8(r.name));
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(r.qty);
        // An invalid QDate becomes a null QVariant, so row 4 has a null BillDate and leads the
        // nulls-first sort.
        ds->FieldByName(QStringLiteral("BillDate"))->SetValue(r.date.isValid() ? QVariant(r.date) : QVariant());
        ds->FieldByName(QStringLiteral("Flag"))->SetValue(r.flag);
        ds->Post();
    }
    // Tests start on the first row, so RecNo reads 1 right after makeSet.
    ds->First();
    return ds;
}

// Returns the Id of each row in the set's current sort and filter order.
QList<int> ids(TDataSet &ds)
{
    QList<int> list;
    TField *id = ds.FieldByName(QStringLiteral("Id"));
    for (int row = 0; row < ds.RecordCount(); ++row)
        list << id->ValueAt(row).toInt();
    return list;
}
} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cursorWalksAndStops();
    void editStates();
    void valuesConvertToFieldTypes();
    void sortByTextNumberAndDirection_data();
    void sortByTextNumberAndDirection();
    void textSortsInPinyinOrder();
    void filterExpressions_data();
    void filterExpressions();
    void badFilterNamesTheFault();
    void longFilterChainsStayFlat();
    void locateAndBookmarks();
    void calculatedAndLookupFields();
    void disableControlsDefersSignals();
    void modelFollowsTheSet();
    void deleteAllOnEmptySetDoesNothing();
    void emptyTableEndsAnEditAndSaysSo();
    void floatDisplayFormatsReadAsInPrintouts_data();
    void floatDisplayFormatsReadAsInPrintouts();
    void repeatedColumnNamesKeepRowsAligned();
};

void TestDataSet::cursorWalksAndStops()
{
    auto ds = makeSet();
    QCOMPARE(ds->RecordCount(), 6);
    QCOMPARE(ds->RecNo(), 1);
    int seen = 0;
    for (ds->First(); !ds->Eof(); ds->Next())
        ++seen;
    QCOMPARE(seen, 6);
    // Next on the last row sets Eof but leaves the cursor on that row, so RecNo stays 6.
    QCOMPARE(ds->RecNo(), 6);
    ds->Next();
    QVERIFY(ds->Eof());
    QCOMPARE(ds->RecNo(), 6);
    ds->First();
    ds->Prior();
    QVERIFY(ds->Bof());
    // From row 1, MoveBy(3) lands on the fourth row, which holds Id 4.
    ds->MoveBy(3);
    QCOMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), 4);

    TDataSet empty;
    empty.AddField(TFieldType::Integer, QStringLiteral("Id"));
    empty.CreateTable();
    empty.First();
    // An open empty set reports Eof and Bof together, with RecNo 0.
    QVERIFY(empty.Eof() && empty.Bof() && empty.IsEmpty());
    QCOMPARE(empty.RecNo(), 0);
    // Field names match regardless of case, and a field on an empty set reads as null.
    QVERIFY(empty.FieldByName(QStringLiteral("id"))->IsNull());
    QVERIFY_THROWS_EXCEPTION(EDataSetError, empty.Delete());

    TDataSet closed;
    closed.AddField(TFieldType::Integer, QStringLiteral("Id"));
    QVERIFY_THROWS_EXCEPTION(EDataSetError, closed.First());
}

void TestDataSet::editStates()
{
    auto ds = makeSet();
    TField *name = ds->FieldByName(QStringLiteral("Name"));
    // Values can be set only in Edit or Insert state; in Browse the set throws.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, name->SetValue(QStringLiteral("x")));

    // RecNo counts from 1, so this is the row with Id 2, while ValueAt below counts from 0.
    ds->SetRecNo(2);
    ds->Edit();
    QCOMPARE(ds->State(), TDataSetState::Edit);
    name->SetValue(QStringLiteral("改名"));
    QVERIFY(ds->Modified());
    // Cancel drops the pending value and restores the stored one.
    ds->Cancel();
    QCOMPARE(name->AsString(), QStringLiteral("铣床 50%"));

    ds->Edit();
    name->SetValue(QStringLiteral("改名"));
    ds->Next(); // moving posts the pending edit
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(name->ValueAt(1).toString(), QStringLiteral("改名"));

    ds->Last();
    // Cancel in Insert state discards the appended row, so the count stays at six.
    ds->Append();
    QCOMPARE(ds->State(), TDataSetState::Insert);
    ds->FieldByName(QStringLiteral("Id"))->SetValue(7);
    ds->Cancel();
    QCOMPARE(ds->RecordCount(), 6);

    ds->SetRecNo(3);
    // Insert puts the new row before the current one, so Id 8 becomes the third row and the cursor
    // stays at RecNo 3 on it.
    ds->Insert();
    ds->FieldByName(QStringLiteral("Id"))->SetValue(8);
    ds->Post();
    QCOMPARE(ids(*ds), (QList<int>{1, 2, 8, 3, 4, 5, 6}));
    QCOMPARE(ds->RecNo(), 3);

    // Deleting the current row leaves the cursor at the same position, now on the row that
    // followed it (Id 3).
    ds->Delete();
    QCOMPARE(ids(*ds), (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), 3);
    ds->Last();
    // Deleting the last row moves the cursor to the new last row, RecNo 5.
    ds->Delete();
    QCOMPARE(ds->RecNo(), 5);

    ds->FieldByName(QStringLiteral("Code"))->SetRequired(true);
    ds->Append();
    // An appended row with a blank required field cannot be posted; Cancel then returns the set to
    // Browse.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds->Post());
    ds->Cancel();
}

void TestDataSet::valuesConvertToFieldTypes()
{
    auto ds = makeSet();
    ds->Edit();
    TField *qty = ds->FieldByName(QStringLiteral("Qty"));
    // Text is trimmed and parsed into the field's type, and text that does not parse throws.
    qty->SetValue(QStringLiteral(" 2.25 "));
    QCOMPARE(qty->AsFloat(), 2.25);
    QVERIFY_THROWS_EXCEPTION(EDataSetError, qty->SetValue(QStringLiteral("abc")));
    TField *date = ds->FieldByName(QStringLiteral("BillDate"));
    // A date-time string stored in a Date field keeps only the day.
    date->SetValue(QStringLiteral("2024-02-29 10:00:00"));
    QCOMPARE(date->AsDate(), QDate(2024, 2, 29));
    QCOMPARE(date->AsString(), QStringLiteral("2024-02-29"));
    // An empty string stores null.
    date->SetValue(QString());
    QVERIFY(date->IsNull());
    ds->FieldByName(QStringLiteral("Flag"))->SetValue(QStringLiteral("True"));
    QVERIFY(ds->FieldByName(QStringLiteral("Flag"))->AsBoolean());
    ds->Post();
    // With no display format, a float shows its shortest text.
    QCOMPARE(qty->DisplayText(), QStringLiteral("2.25"));
    qty->SetDisplayFormat(QStringLiteral("0.00"));
    // A display format set after the rows are posted applies to the stored values: 12.5 in row 2
    // shows as 12.50.
    QCOMPARE(qty->DisplayTextAt(1), QStringLiteral("12.50"));
}

void TestDataSet::sortByTextNumberAndDirection_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QList<int>>("order");
    // Ignoring case the codes read a-01, A-10, b-01, B-02, C_03, D-01, giving Ids 2, 5, 4, 1, 3,
    // 6.
    QTest::newRow("text ignores case") << "Code" << QList<int>{2, 5, 4, 1, 3, 6};
    QTest::newRow("number desc") << "Qty DESC" << QList<int>{2, 5, 1, 6, 3, 4};
    // Null dates come first: row 4, then the dates from 2023-12-31 up to 2024-03-01.
    QTest::newRow("nulls first") << "BillDate" << QList<int>{4, 3, 1, 5, 2, 6};
    // Rows 1 and 5 tie on Name, so the second key, Id descending, puts 5 before 1.
    QTest::newRow("two keys, pinyin order") << "Name ASC, Id desc" << QList<int>{6, 5, 1, 4, 2, 3};
    // Flag descending puts rows 1, 3, 5 first, ordered by Qty 0, 3, 7 as 3, 1, 5, then Qty -1, 2,
    // 12.5 as 4, 6, 2.
    QTest::newRow("bracketed") << "[Flag] desc, Qty" << QList<int>{3, 1, 5, 4, 6, 2};
    // An empty sort returns the rows to the order they were posted in.
    QTest::newRow("none") << "" << QList<int>{1, 2, 3, 4, 5, 6};
}

void TestDataSet::sortByTextNumberAndDirection()
{
    QFETCH(QString, sort);
    QFETCH(QList<int>, order);
    auto ds = makeSet();
    ds->SetRecNo(4);
    ds->SetSort(sort);
    QCOMPARE(ids(*ds), order);
    QCOMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), 4); // the cursor stays on its row
    // Sorting by a field the set does not have throws.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds->SetSort(QStringLiteral("Nope")));
}

void TestDataSet::textSortsInPinyinOrder()
{
    // Code point order would be the reverse of the readings: 三 冲 冷 剪 加 叉 变.
    const QStringList names = {QStringLiteral("三"), QStringLiteral("冲"), QStringLiteral("冷"),
                               QStringLiteral("剪"), QStringLiteral("加"), QStringLiteral("叉"),
                               QStringLiteral("变"), QStringLiteral("冲")};
    TDataSet ds;
    ds.AddField(TFieldType::String, QStringLiteral("Name"), 20);
    ds.CreateTable();
    // Only the first seven names are loaded.
    for (const QString &n : names.mid(0, 7)) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Name"))->SetValue(n);
        ds.Post();
    }
    const auto shown = [&ds] {
        QString all;
        for (int row = 0; row < ds.RecordCount(); ++row)
            all += ds.FieldByName(QStringLiteral("Name"))->ValueAt(row).toString();
        return all;
    };
    ds.SetSort(QStringLiteral("Name"));
    QCOMPARE(shown(), QStringLiteral("变叉冲加剪冷三"));
    // A row posted into the sorted set takes its place in the same order.
    ds.Append();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("丁"));
    ds.Post();
    QCOMPARE(shown(), QStringLiteral("变叉冲丁加剪冷三"));
    ds.SetSort(QStringLiteral("Name DESC"));
    QCOMPARE(shown(), QStringLiteral("三冷剪加丁冲叉变"));
}

void TestDataSet::filterExpressions_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("equal text, any case") << "Code = 'b-01'" << QList<int>{4};
    // 'b%' matches both B-02 and b-01, so like ignores case.
    QTest::newRow("like prefix") << "Code like 'b%'" << QList<int>{1, 4};
    // '*' works as a wildcard like '%'; row 6 has a null Name and so fails.
    QTest::newRow("like contains star") << "Name like '*床*'" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("percent wildcards") << "Name like '%50%%'" << QList<int>{2};
    // Only C_03 matches, so '_' does not stand for one character the way it does in SQL.
    QTest::newRow("underscore is literal") << "Code like 'C_%'" << QList<int>{3};
    QTest::newRow("quote doubled") << "Name = 'O''Neil 钻床'" << QList<int>{3};
    QTest::newRow("numbers") << "Qty >= 3 and Qty < 12.5" << QList<int>{1, 5};
    // Qty > 10 or Qty < 0 keeps rows 2 and 4, and the code test then drops row 2 (a-01).
    QTest::newRow("or and parentheses") << "(Qty > 10 or Qty < 0) and not Code like 'a%'" << QList<int>{4};
    QTest::newRow("null") << "BillDate = null" << QList<int>{4};
    // Row 6 fails on its null Name and row 4 on its null date.
    QTest::newRow("not null") << "Name is not null and BillDate <> null" << QList<int>{1, 2, 3, 5};
    // A #...# literal and a quoted string both compare as dates; both ends are inclusive, so row 5
    // (2024-01-31) stays and row 3 (2023-12-31) does not.
    QTest::newRow("dates") << "BillDate >= #2024-01-01# and BillDate <= '2024-01-31'" << QList<int>{1, 5};
    QTest::newRow("boolean") << "Flag = True" << QList<int>{1, 3, 5};
    // Both '<>' and '!=' mean not equal: Flag false keeps 2, 4, 6, and Qty != 2 drops 6.
    QTest::newRow("not equal") << "Flag <> true and Qty != 2" << QList<int>{2, 4};
    QTest::newRow("chinese equality") << "Name = '车床'" << QList<int>{1, 5};
    QTest::newRow("constant") << "False or Id = 6" << QList<int>{6};
}

void TestDataSet::filterExpressions()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    auto ds = makeSet();
    ds->SetFilter(filter);
    QCOMPARE(ids(*ds).size(), 6); // not active until Filtered
    ds->SetFiltered(true);
    QCOMPARE(ids(*ds), expected);
    ds->SetFiltered(false);
    // Turning Filtered off brings back every row while the filter text stays set.
    QCOMPARE(ds->RecordCount(), 6);
}

void TestDataSet::badFilterNamesTheFault()
{
    auto ds = makeSet();
    ds->SetFilter(QStringLiteral("Qty > 1"));
    ds->SetFiltered(true);
    // Impossible days and times are refused whatever they are compared with, and nesting that
    // would exhaust the stack is refused with a message instead of a crash.
    const QString deepParens = QString(100000, QLatin1Char('(')) + QStringLiteral("Qty > 1")
                               + QString(100000, QLatin1Char(')'));
    const QString deepNots = QStringLiteral("not ").repeated(100000) + QStringLiteral("Qty > 1");
    // In order: an unknown field, a missing operand, text against a number, an open quote, an open
    // parenthesis, a stray word, an impossible day, a thirteenth month compared with text, hour
    // 24, and text after a time.
    const QStringList bads{QStringLiteral("Nope = 1"), QStringLiteral("Qty >"), QStringLiteral("Qty = 'x'"),
                           QStringLiteral("Name = 'open"), QStringLiteral("(Qty > 1"), QStringLiteral("Qty > 1 Name"),
                           QStringLiteral("BillDate = #2024-02-30#"), QStringLiteral("Name = #2024-13-01#"),
                           QStringLiteral("BillDate < '2024-01-01 24:00:00'"),
                           QStringLiteral("BillDate < '2024-01-01 10:00:00 and more'"), deepParens, deepNots};
    for (const QString &bad : bads) {
        try {
            ds->SetFilter(bad);
            // Reached only when SetFilter did not throw; left(60) keeps the failure message short
            // for the deep strings.
            QFAIL(qPrintable(bad.left(60)));
        } catch (const EDataSetError &e) {
            QVERIFY(e.Message().contains(QStringLiteral("过滤条件错误")));
        }
    }
    QCOMPARE(ds->Filter(), QStringLiteral("Qty > 1")); // the previous filter stays
    // Qty > 1 keeps rows 1, 2, 5 and 6 (Qty 3, 12.5, 7, 2).
    QCOMPARE(ds->RecordCount(), 4);
    // The function applies on top of the text filter: of rows 1, 2, 5 and 6 only 1 and 5 have Flag
    // set.
    ds->SetFilterFunction([](TDataSet &d) { return d.FieldByName(QStringLiteral("Flag"))->AsBoolean(); });
    QCOMPARE(ids(*ds), (QList<int>{1, 5}));
}

void TestDataSet::longFilterChainsStayFlat()
{
    // A generated filter of many alternatives is evaluated and freed without deep recursion.
    auto ds = makeSet();
    QStringList terms;
    for (int i = 0; i < 200000; ++i)
        terms << QStringLiteral("Id = %1").arg(i % 2 ? 1000 + i : 5);
    ds->SetFilter(QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(") and Qty >= 0"));
    ds->SetFiltered(true);
    QCOMPARE(ids(*ds), (QList<int>{5}));
    // The set is still Filtered, so a new filter text applies at once.
    ds->SetFilter(QStringLiteral("Id > 0 and ").repeated(100000) + QStringLiteral("Id = 6"));
    QCOMPARE(ids(*ds), (QList<int>{6}));
}

void TestDataSet::locateAndBookmarks()
{
    auto ds = makeSet();
    QVERIFY(ds->Locate(QStringLiteral("Code"), QStringLiteral("A-10")));
    QCOMPARE(ds->RecNo(), 5);
    // Locate compares case-sensitively by default and leaves the cursor alone when nothing
    // matches.
    QVERIFY(!ds->Locate(QStringLiteral("Code"), QStringLiteral("a-10")));
    QCOMPARE(ds->RecNo(), 5); // a failed locate leaves the cursor
    // The first option flag lets 'a-10' match 'A-10'; in the call below the second lets the
    // partial value 'D' find D-01.
    QVERIFY(ds->Locate(QStringLiteral("Code"), QStringLiteral("a-10"), {true, false}));
    // Fields are separated by ';' and matched with a list of values. Row 5 also matches, but the
    // result is row 1, so the search starts at the first row and not at the cursor.
    QVERIFY(ds->Locate(QStringLiteral("Name;Flag"), {QStringLiteral("车床"), 1}));
    QCOMPARE(ds->RecNo(), 1);
    QVERIFY(ds->Locate(QStringLiteral("Code"), QStringLiteral("D"), {false, true}));
    QCOMPARE(ds->RecNo(), 6);
    QVERIFY(ds->Locate(QStringLiteral("BillDate"), QDate(2024, 1, 31)));
    // The string "3" is converted for the Integer field; this leaves the cursor on Id 3, which the
    // bookmark below records.
    QVERIFY(ds->Locate(QStringLiteral("Id"), QStringLiteral("3")));
    QCOMPARE(ds->Lookup(QStringLiteral("Id"), {2}, QStringLiteral("Code")).toString(), QStringLiteral("a-01"));

    const TBookmark mark = ds->Bookmark();
    // A bookmark stays on its row through a re-sort and a move to the first row.
    ds->SetSort(QStringLiteral("Code desc"));
    ds->First();
    ds->GotoBookmark(mark);
    QCOMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), 3);
    ds->Delete();
    // Once its row is deleted the bookmark is invalid, and going to it throws.
    QVERIFY(!ds->BookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(EDataSetError, ds->GotoBookmark(mark));

    // A row's bookmark read without moving there still finds it after rows come and go.
    QCOMPARE(ds->BookmarkAt(-1), TBookmark(-1));
    QCOMPARE(ds->BookmarkAt(ds->RecordCount()), TBookmark(-1));
    // Under Code desc the remaining rows read D-01, B-02, b-01, A-10, a-01, so index 2 is Id 4.
    const TBookmark third = ds->BookmarkAt(2);
    const int thirdId = ds->FieldByName(QStringLiteral("Id"))->ValueAt(2).toInt();
    ds->First();
    // The new row shifts the index positions, but the bookmark still finds Id 4.
    ds->Insert();
    ds->FieldByName(QStringLiteral("Id"))->SetValue(9);
    ds->FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("Z-99"));
    ds->Post();
    ds->GotoBookmark(third);
    QCOMPARE(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), thirdId);
    ds->SetFilterFunction([thirdId](TDataSet &d) {
        return d.FieldByName(QStringLiteral("Id"))->AsInteger() != thirdId;
    });
    ds->SetFiltered(true);
    // A bookmark to a row the filter hides is invalid only while the filter is on.
    QVERIFY(!ds->BookmarkValid(third));
    ds->SetFiltered(false);
    QVERIFY(ds->BookmarkValid(third));
}

void TestDataSet::calculatedAndLookupFields()
{
    TDataSet units;
    units.AddField(TFieldType::String, QStringLiteral("Code"));
    units.AddField(TFieldType::String, QStringLiteral("Name"));
    units.CreateTable();
    for (auto [c, n] : {std::pair{"d", "天"}, std::pair{"m", "月"}}) {
        units.Append();
        units.FieldByName(QStringLiteral("Code"))->SetValue(QString::fromUtf8(c));
        units.FieldByName(QStringLiteral("Name"))->SetValue(QString::fromUtf8(n));
        units.Post();
    }

    TDataSet plans;
    plans.AddField(TFieldType::Integer, QStringLiteral("Cycle"));
    plans.AddField(TFieldType::String, QStringLiteral("Unit"));
    // The lookup field takes Unit, finds the units row whose Code equals it, and shows that row's
    // Name.
    plans.AddField(TFieldType::String, QStringLiteral("UnitName"), 10, true, {}, TFieldKind::Lookup)
        ->SetLookup(QStringLiteral("Unit"), &units, QStringLiteral("Code"), QStringLiteral("Name"));
    plans.AddField(TFieldType::String, QStringLiteral("Text"), 40, true, {}, TFieldKind::Calculated);
    // Set before CreateTable; it fills the calculated Text from Cycle and the looked-up UnitName.
    plans.OnCalcFields = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("Text"))->SetValue(
            QStringLiteral("每%1%2").arg(ds.FieldByName(QStringLiteral("Cycle"))->AsInteger())
                .arg(ds.FieldByName(QStringLiteral("UnitName"))->AsString()));
    };
    plans.CreateTable();
    plans.Append();
    plans.FieldByName(QStringLiteral("Cycle"))->SetValue(3);
    plans.FieldByName(QStringLiteral("Unit"))->SetValue(QStringLiteral("m"));
    plans.Post();
    // After Post the calculated field holds Cycle 3 followed by the Name of unit 'm'.
    QCOMPARE(plans.FieldByName(QStringLiteral("Text"))->AsString(), QStringLiteral("每3月"));
    plans.Edit();
    plans.FieldByName(QStringLiteral("Unit"))->SetValue(QStringLiteral("d"));
    // Changing Unit and posting refreshes both the lookup and the calculated field.
    plans.Post();
    QCOMPARE(plans.FieldByName(QStringLiteral("UnitName"))->AsString(), QStringLiteral("天"));
    QCOMPARE(plans.FieldByName(QStringLiteral("Text"))->AsString(), QStringLiteral("每3天"));
}

void TestDataSet::disableControlsDefersSignals()
{
    auto ds = makeSet();
    QSignalSpy resets(ds.get(), &TDataSet::DataReset);
    QSignalSpy moves(ds.get(), &TDataSet::CursorMoved);
    ds->DisableControls();
    ds->SetSort(QStringLiteral("Code"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
    }
    ds->SetFilter(QStringLiteral("Qty > 0"));
    ds->SetFiltered(true);
    // While controls are disabled, neither the re-sort, the walk of the cursor nor the filter
    // sends a signal.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(moves.count(), 0);
    ds->EnableControls();
    // EnableControls sends one reset and one cursor move, however many changes were made in
    // between.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(moves.count(), 1);
}

void TestDataSet::modelFollowsTheSet()
{
    auto ds = makeSet();
    TDataSetModel model(ds.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The columns follow the visible fields in order: Code, Name, Qty, BillDate, Flag.
    QCOMPARE(model.columnCount(), 5); // Id is hidden
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    // Qty has no label, so its header is the field name.
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Qty"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("O'Neil 钻床"));
    // Dates show as year-month-day text.
    QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("2024-01-05"));

    ds->SetSort(QStringLiteral("Qty desc"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a-01"));
    ds->SetFilter(QStringLiteral("Flag = 1"));
    ds->SetFiltered(true);
    // Flag = 1 keeps rows 1, 3 and 5, which Qty desc orders as 5, 1, 3.
    QCOMPARE(model.rowCount(), 3);

    // Model row 1 is Id 1; afterwards the set's current record reads the new name.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("新名称")));
    QCOMPARE(ds->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("新名称"));
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetValue(9);
    ds->FieldByName(QStringLiteral("Qty"))->SetValue(100);
    ds->Post();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("100")); // sorted into place
    // The row with Qty 100 is first under Qty desc, so this deletes it.
    ds->First();
    ds->Delete();
    QCOMPARE(model.rowCount(), 3);
    // Showing a hidden field adds a column to the model at once.
    ds->FieldByName(QStringLiteral("Id"))->SetVisible(true);
    QCOMPARE(model.columnCount(), 6);
    // A closed set shows no rows.
    ds->Close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDataSet::emptyTableEndsAnEditAndSaysSo()
{
    auto ds = makeSet();
    ds->Edit();
    QSignalSpy states(ds.get(), &TDataSet::StateChanged);
    // Emptying the table while editing returns the set to Browse and sends exactly one state
    // change.
    ds->EmptyTable();
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(states.count(), 1);
    ds->EmptyTable(); // no edit to end: nothing to tell
    QCOMPARE(states.count(), 1);
}

void TestDataSet::floatDisplayFormatsReadAsInPrintouts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fixed") << "0.00" << 12.5 << "12.50";
    // -0.001 rounds to zero at two places and is shown without a minus sign.
    QTest::newRow("fixed, rounded zero has no sign") << "0.00" << -0.001 << "0.00";
    QTest::newRow("grouped") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
    QTest::newRow("optional decimals, whole") << "0.##" << 3.0 << "3";
    // '%' multiplies the value by 100, so 0.125 shows as 12.5%.
    QTest::newRow("percent") << "0.0%" << 0.125 << "12.5%";
    QTest::newRow("no format") << "" << 2.25 << "2.25";
}

// A Float field shows the same text in a grid as a report's Number cell with its format.
void TestDataSet::floatDisplayFormatsReadAsInPrintouts()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    TDataSet ds;
    TField *f = ds.AddField(TFieldType::Float, QStringLiteral("Amount"));
    f->SetDisplayFormat(format);
    ds.CreateTable();
    ds.Append();
    f->SetAsFloat(value);
    ds.Post();
    QCOMPARE(f->DisplayTextAt(0), text);
    // The report formatter is checked only when there is a format.
    if (!format.isEmpty())
        QCOMPARE(ReportFormat::Format(value, {TValueFormat::Number, format, false}), text);
}

void TestDataSet::deleteAllOnEmptySetDoesNothing()
{
    TDataSet ds;
    ds.AddField(TFieldType::Integer, QStringLiteral("Id"));
    ds.CreateTable();
    QSignalSpy removed(&ds, &TDataSet::RowRemoved);
    // With no rows the loop body never runs, so Delete, which throws on an empty set, is not
    // reached and no RowRemoved is sent.
    while (ds.RecordCount() > 0)
        ds.Delete();
    QCOMPARE(removed.count(), 0);
}

// Two tables' Name columns in one result: each gets a field of its own (the later one Name_1, or
// the next free suffix when the result has a Name_1 already), on the first open, on a reopen of
// the same set, and into declared fields, which take the later column only under the suffixed name.
void TestDataSet::repeatedColumnNamesKeepRowsAligned()
{
    PD_REQUIRE_ENGINE();
    TTestDatabase test(false);
    TDatabase &db = test.db();
    db.Execute(QStringLiteral("create table pd_dept (Id integer primary key, Name varchar(20))"));
    db.Execute(QStringLiteral("create table pd_unit (Id integer primary key, DeptId integer, "
                              "Name varchar(20), Name_1 varchar(20))"));
    db.Execute(QStringLiteral("insert into pd_dept values (1, '一车间'), (2, '二车间')"));
    db.Execute(QStringLiteral(
        "insert into pd_unit values (1, 2, '车床', 'A'), (2, 1, '铣床', null), (3, 2, null, 'C')"));
    const QString from =
        QStringLiteral(" from pd_unit u join pd_dept d on d.Id=u.DeptId order by u.Id");
    const auto column = [](TDataSet &ds, const char *name) {
        QStringList values;
        TField *f = ds.FieldByName(QLatin1String(name));
        for (int row = 0; row < ds.RecordCount(); ++row)
            values << (f->IsNullAt(row) ? QStringLiteral("<null>") : f->ValueAt(row).toString());
        return values;
    };
    const QStringList units{QStringLiteral("车床"), QStringLiteral("铣床"),
                            QStringLiteral("<null>")};
    const QStringList depts{QStringLiteral("二车间"), QStringLiteral("一车间"),
                            QStringLiteral("二车间")};

    TQuerySet set;
    // The query returns Name three times and Id twice. Because u.Name_1 comes later in the result,
    // d.Name takes Name_2 and d.Id takes Id_1.
    set.OpenSqlOrThrow(QStringLiteral("select u.Id, u.Name, d.Name, d.Id, u.Name_1") + from);
    for (int pass = 0; pass < 2; ++pass) {
        TDataSet &ds = *set.DataSet();
        QStringList names;
        for (TField *f : ds.Fields())
            names << f->FieldName().toLower();
        QCOMPARE(names, QStringList({"id", "name", "name_2", "id_1", "name_1"}));
        QCOMPARE(column(ds, "Name"), units);
        QCOMPARE(column(ds, "Name_2"), depts);
        // Ordered by unit Id, the units belong to departments 2, 1 and 2.
        QCOMPARE(column(ds, "Id_1"), QStringList({"2", "1", "2"}));
        QCOMPARE(column(ds, "Name_1"), QStringList({"A", "<null>", "C"}));
        // Refresh reloads the same query, so the second pass must find the same names and values
        // in the existing fields.
        set.Refresh(); // the second pass loads into the fields the first one made
    }

    TQuerySet declared;
    TDataSet &ds = *declared.DataSet();
    ds.AddField(TFieldType::Integer, QStringLiteral("Id"));
    ds.AddField(TFieldType::String, QStringLiteral("Name"), 20);
    ds.AddField(TFieldType::String, QStringLiteral("Name_1"), 20);
    // With no Name_1 in this result, the declared Name_1 field takes d.Name.
    declared.OpenSqlOrThrow(QStringLiteral("select u.Id, u.Name, d.Name") + from);
    QCOMPARE(column(ds, "Name"), units);
    QCOMPARE(column(ds, "Name_1"), depts);
    // Id still holds u.Id, the first Id column in the result.
    QCOMPARE(column(ds, "Id"), QStringList({"1", "2", "3"}));
}

QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
