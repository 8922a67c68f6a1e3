// Field descriptors and the table writer: a record of every field type written and read back,
// the select list and set fields they give, and the refusals a user can cause.

#include "FieldDesc.h"
#include "Installer.h"
#include "QuerySet.h"
#include "TestDb.h"

#include <QtTest>

// Checks table descriptors and the writer against a real mach table. Records are written one at a
// time and in bulk, read back through the select list the descriptor builds, and compared value by
// value. Updates and deletes are limited by extra conditions, and a caller-keyed table is stored
// by its own key. The machines() descriptor is built once and shared by every test. init() creates
// a new test database and the mach table for each test, and cleanup() releases it. Refusals are
// checked by exception type and, for user errors, by the exact message.
PD_DB_TEST

namespace {
// The descriptor lives in a function-local static, so every test shares one instance. The lambda
// sets the options the tests look for: Code is required with size 10, Qty has a format and a
// width, Id is hidden, DeptName comes from an expression, and Model has a label key but no label.
// The list order is the select-list order, which starts with Id, Code, Model and Qty.
const TTableDesc &machines()
{
    static const TTableDesc desc = [] {
        TFieldDesc code = Fld(QStringLiteral("Code"), QStringLiteral("编号"), TFieldType::String, 10);
        code.required = true;
        TFieldDesc qty = Fld(QStringLiteral("Qty"), QStringLiteral("数量"), TFieldType::Float);
        qty.format = QStringLiteral("0.00");
        qty.width = 60;
        TFieldDesc hidden = Fld(QStringLiteral("Id"), QString(), TFieldType::Integer);
        hidden.visible = false;
        TFieldDesc dept = Fld(QStringLiteral("DeptName"), QStringLiteral("部门"), TFieldType::String, 50);
        // mach has no DeptName column. The select list puts this expression in its place, and a
        // value set on DeptName is never written, as both round-trip tests show.
        dept.expression = QStringLiteral("'车间'");
        TFieldDesc labelled = Fld(QStringLiteral("Model"), QString(), TFieldType::String, 50);
        // With no label of its own, Model gets its label from the source installed by
        // SetLabelSource for key 27, as the select-list test shows.
        labelled.labelKey = 27;
        return TTableDesc(QStringLiteral("mach"), QStringLiteral("m"),
                          {hidden, code, labelled, qty,
                           Fld(QStringLiteral("Hours"), QStringLiteral("小时"), TFieldType::LargeInt),
                           Fld(QStringLiteral("Count"), QStringLiteral("次数"), TFieldType::Integer),
                           Fld(QStringLiteral("Active"), QStringLiteral("在用"), TFieldType::Boolean),
                           Fld(QStringLiteral("BuyDate"), QStringLiteral("购置日期"), TFieldType::Date),
                           Fld(QStringLiteral("CheckTime"), QStringLiteral("审核时间"), TFieldType::DateTime),
                           Fld(QStringLiteral("Note"), QStringLiteral("备注"), TFieldType::Memo),
                           Fld(QStringLiteral("Photo"), QStringLiteral("照片"), TFieldType::Blob), dept});
    }();
    return desc;
}
} // namespace

class TestFieldDesc : public QObject
{
    Q_OBJECT
private:
    // Created in init and reset in cleanup, so ids start again at 1 in every test.
    std::unique_ptr<TTestDatabase> m_db;
    // The writers and readers run through TDatabase::Instance(), not through m_db.
    TDatabase &db() { return TDatabase::Instance(); }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void recordOfEveryTypeRoundTrips();
    void bulkInsertWritesEveryTypeUnderConsecutiveIds();
    void selectListAndSetFieldsComeFromTheDescriptors();
    void refusalsAreSentences();
    void guardedUpdateAndDeleteChangeExactlyOneRow();
    void givenKeysAreStoredAsGiven();
};

void TestFieldDesc::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(false);
    Installer::Ensure(db()); // the id marks new ids are taken from
    // The columns match machines() except DeptName. Photo is bytea on PostgreSQL and blob
    // elsewhere. Qty is numeric(18,4), so 2.5 and 3.25 are stored exactly.
    db().Execute(QStringLiteral(
                     "create table mach (Id integer primary key, Code varchar(10), Model varchar(50), "
                     "Qty numeric(18,4), Hours bigint, Count integer, Active smallint, BuyDate date, "
                     "CheckTime timestamp(0), Note text, Photo %1)")
                     .arg(TestDb::IsPostgres() ? QStringLiteral("bytea") : QStringLiteral("blob")));
}

// One record holds a value of every field type and is read back through SelectList. A second
// record shows that an empty number is stored as null. A partial update shows that unset columns
// are left alone.
void TestFieldDesc::recordOfEveryTypeRoundTrips()
{
    TRecord r(&machines());
    r.SetValue(QStringLiteral("Code"), QStringLiteral("CNC-01"));
    r.SetValue(QStringLiteral("Model"), QStringLiteral("VMC850"));
    r.SetValue(QStringLiteral("Qty"), 2.5);
    // 5000000000 is above the 32-bit range of about 2.1e9, so Hours must pass as a 64-bit value to
    // come back whole.
    r.SetValue(QStringLiteral("Hours"), qint64(5000000000));
    r.SetValue(QStringLiteral("Count"), QStringLiteral("7")); // typed text is converted
    r.SetValue(QStringLiteral("Active"), true);
    r.SetValue(QStringLiteral("BuyDate"), QDateTime(QDate(2024, 2, 29), QTime(9, 0))); // date only
    r.SetValue(QStringLiteral("CheckTime"), QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)));
    r.SetValue(QStringLiteral("Note"), QStringLiteral("主轴 'quoted'"));
    // The bytes include 0x00 and 0xff. The explicit length of 3 keeps the leading zero byte, which
    // a C-string constructor would treat as the end.
    r.SetValue(QStringLiteral("Photo"), QByteArray("\x00\x01\xff", 3));
    // Insert must skip this field rather than fail. The read-back below returns the expression's
    // value instead of this text.
    r.SetValue(QStringLiteral("DeptName"), QStringLiteral("never written"));
    TTableWriter w(machines());
    // Insert returns the new id and also stores it in the record. In an empty table the first id
    // is 1.
    QCOMPARE(w.Insert(r), 1);
    QCOMPARE(r.Id(), 1);
    TRecord second(&machines());
    second.SetValue(QStringLiteral("Code"), QStringLiteral("CNC-02"));
    second.SetValue(QStringLiteral("Count"), QString()); // an empty number is null
    // The record has no id, so Save inserts it and returns the new id, 2.
    QCOMPARE(w.Save(second), 2);

    // SelectList prefixes each column with the alias m, so mach must be aliased m in the
    // statement.
    const QString sql = QStringLiteral("select %1 from mach m where m.Id=:Id").arg(machines().SelectList());
    const TRecord back = TRecord::Read(machines(), sql, {DBParam(QStringLiteral("Id"), 1)});
    QCOMPARE(back.AsString(QStringLiteral("Code")), QStringLiteral("CNC-01"));
    QCOMPARE(back.AsFloat(QStringLiteral("Qty")), 2.5);
    QCOMPARE(back.Value(QStringLiteral("Hours")).toLongLong(), qint64(5000000000));
    QCOMPARE(back.AsInteger(QStringLiteral("Count")), 7);
    QCOMPARE(back.AsInteger(QStringLiteral("Active")), 1);
    // The 9:00 written with the date is dropped, and only the date comes back.
    QCOMPARE(back.Value(QStringLiteral("BuyDate")).toDate(), QDate(2024, 2, 29));
    QCOMPARE(back.AsDateTime(QStringLiteral("CheckTime")), QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)));
    QCOMPARE(back.AsString(QStringLiteral("Note")), QStringLiteral("主轴 'quoted'"));
    QCOMPARE(back.Value(QStringLiteral("Photo")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    QCOMPARE(back.AsString(QStringLiteral("DeptName")), QStringLiteral("车间"));
    // Record 2 had an empty string for Count, which became null rather than 0.
    QVERIFY(TRecord::Read(machines(), sql, {DBParam(QStringLiteral("Id"), 2)}).IsNull(QStringLiteral("Count")));

    // An update writes only what the record holds.
    TRecord change(&machines());
    // Only the id is set to pick the row. Model is checked afterwards to prove that columns not
    // set here kept their inserted values.
    change.SetId(1);
    change.SetValue(QStringLiteral("Qty"), 3.25);
    change.SetValue(QStringLiteral("Active"), false);
    // Update returns true when the row was found and changed.
    QVERIFY(w.Update(change));
    const TRecord changed = TRecord::Read(machines(), sql, {DBParam(QStringLiteral("Id"), 1)});
    QCOMPARE(changed.AsFloat(QStringLiteral("Qty")), 3.25);
    QCOMPARE(changed.AsInteger(QStringLiteral("Active")), 0);
    QCOMPARE(changed.AsString(QStringLiteral("Model")), QStringLiteral("VMC850"));
}

// This is the same round trip through InsertAll. One row is inserted first, so the bulk ids must
// continue from 2 rather than start again at 1.
void TestFieldDesc::bulkInsertWritesEveryTypeUnderConsecutiveIds()
{
    TTableWriter w(machines());
    TRecord first(&machines());
    first.SetValue(QStringLiteral("Code"), QStringLiteral("CNC-01"));
    QCOMPARE(w.Insert(first), 1);

    // Two copies of an empty machines() record, each filled separately below.
    QList<TRecord> records(2, TRecord(&machines()));
    TRecord &full = records[0];
    full.SetValue(QStringLiteral("Code"), QStringLiteral("CNC-02"));
    full.SetValue(QStringLiteral("Qty"), 2.5);
    full.SetValue(QStringLiteral("Hours"), qint64(5000000000));
    full.SetValue(QStringLiteral("Count"), QStringLiteral("7"));
    full.SetValue(QStringLiteral("Active"), true);
    full.SetValue(QStringLiteral("BuyDate"), QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    full.SetValue(QStringLiteral("CheckTime"), QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)));
    // What separates values and rows in a bulk load is written as text.
    const QString note = QStringLiteral("主轴\t'quoted'\r\n\\N \\ end");
    // The text holds a tab, a CR LF pair, a backslash-N sequence and a lone backslash, and it must
    // come back unchanged.
    full.SetValue(QStringLiteral("Note"), note);
    full.SetValue(QStringLiteral("Photo"), QByteArray("\x00\x01\xff", 3));
    full.SetValue(QStringLiteral("DeptName"), QStringLiteral("never written"));
    records[1].SetValue(QStringLiteral("Code"), QStringLiteral("CNC-03"));
    records[1].SetValue(QStringLiteral("Count"), QString());
    QList<int> progress;
    // InsertAll returns the number of rows written and reports progress through the callback. For
    // two rows it reports once, with 2.
    QCOMPARE(w.InsertAll(records, [&](int written) { progress << written; }), 2);
    QCOMPARE(progress, QList<int>{2});
    // Ids are given in list order after the existing row 1 and stored back into each record.
    QCOMPARE(records[0].Id(), 2);
    QCOMPARE(records[1].Id(), 3);

    const QString sql = QStringLiteral("select %1 from mach m where m.Id=:Id").arg(machines().SelectList());
    const TRecord back = TRecord::Read(machines(), sql, {DBParam(QStringLiteral("Id"), 2)});
    QCOMPARE(back.AsString(QStringLiteral("Code")), QStringLiteral("CNC-02"));
    QCOMPARE(back.AsFloat(QStringLiteral("Qty")), 2.5);
    QCOMPARE(back.Value(QStringLiteral("Hours")).toLongLong(), qint64(5000000000));
    QCOMPARE(back.AsInteger(QStringLiteral("Count")), 7);
    QCOMPARE(back.AsInteger(QStringLiteral("Active")), 1);
    QCOMPARE(back.Value(QStringLiteral("BuyDate")).toDate(), QDate(2024, 2, 29));
    QCOMPARE(back.AsDateTime(QStringLiteral("CheckTime")), QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)));
    QCOMPARE(back.AsString(QStringLiteral("Note")), note);
    QCOMPARE(back.Value(QStringLiteral("Photo")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    // Row 3 set only Code and an empty Count, so Count and BuyDate both read back as null.
    const TRecord empty = TRecord::Read(machines(), sql, {DBParam(QStringLiteral("Id"), 3)});
    QVERIFY(empty.IsNull(QStringLiteral("Count")));
    QVERIFY(empty.IsNull(QStringLiteral("BuyDate")));
    // A plain QDate finds exactly row 2, so the leap-day value was stored without its 9:00 time.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from mach where BuyDate=:d"),
                         {DBParam(QStringLiteral("d"), QDate(2024, 2, 29))})
                 .toInt(),
             1);
}

void TestFieldDesc::selectListAndSetFieldsComeFromTheDescriptors()
{
    // The first 26 characters cover Id, Code, Model and the start of Qty, in descriptor order,
    // each with the m. prefix.
    QCOMPARE(machines().SelectList().left(26), QStringLiteral("m.Id, m.Code, m.Model, m.Q"));
    // The expression field comes last as the expression aliased to the field name, right after
    // Photo.
    QVERIFY(machines().SelectList().endsWith(QStringLiteral("m.Photo, '车间' as DeptName")));
    // The label source is a static hook. It is installed only around DeclareFields and cleared
    // with an empty function right after, so later tests get no labels from it.
    TTableDesc::SetLabelSource([](int key) { return key == 27 ? QStringLiteral("型号规格") : QString(); });
    TQuerySet set;
    machines().DeclareFields(set);
    TTableDesc::SetLabelSource({});
    const TField *code = set.FieldByName(QStringLiteral("Code"));
    QCOMPARE(code->DisplayLabel(), QStringLiteral("编号"));
    QCOMPARE(code->Size(), 10);
    QVERIFY(code->Required());
    QVERIFY(!set.FieldByName(QStringLiteral("Id"))->Visible());
    // Model had no label of its own, so this label came from key 27 through the source installed
    // above.
    QCOMPARE(set.FieldByName(QStringLiteral("Model"))->DisplayLabel(), QStringLiteral("型号规格"));
    QCOMPARE(set.FieldByName(QStringLiteral("Qty"))->DisplayFormat(), QStringLiteral("0.00"));
    QCOMPARE(set.FieldByName(QStringLiteral("Qty"))->DisplayWidth(), 60);
    set.OpenSql(QStringLiteral("select %1 from mach m").arg(machines().SelectList()));
    // The select list yields one result column per descriptor field, DeptName included, so the
    // declared fields and the result line up.
    QCOMPARE(set.DataSet()->Fields().size(), machines().Fields().size());
}

// Each bad Code must make Insert throw EUserError with a full sentence that names the field by its
// label. A value of only spaces counts as empty. The 13-character text is over the size of 10 and
// gets the length message, so length is counted in characters.
void TestFieldDesc::refusalsAreSentences()
{
    TTableWriter w(machines());
    struct TCase
    {
        QString code;
        QString message;
    };
    const TCase cases[] = {
        {QString(), QStringLiteral("请填写\"编号\".")},
        {QStringLiteral("   "), QStringLiteral("请填写\"编号\".")},
        {QStringLiteral("机床编号超过十个字符的长度"), QStringLiteral("\"编号\"最多只能填写 10 个字符.")},
    };
    for (const TCase &c : cases) {
        TRecord r(&machines());
        r.SetValue(QStringLiteral("Code"), c.code);
        try {
            w.Insert(r);
            // Reaching this line means Insert accepted the value. The code text names the case
            // that failed.
            QFAIL(qPrintable(c.code));
        } catch (const EUserError &e) {
            QCOMPARE(e.Message(), c.message);
        }
    }
    // No refused record left a row behind.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from mach")).toInt(), 0);
}

// A condition appended to the key condition lets Update, Save and Delete leave a row alone,
// reporting false or 0 instead of throwing.
void TestFieldDesc::guardedUpdateAndDeleteChangeExactlyOneRow()
{
    TTableWriter w(machines());
    TRecord r(&machines());
    r.SetValue(QStringLiteral("Code"), QStringLiteral("A"));
    r.SetValue(QStringLiteral("CheckTime"), QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    w.Insert(r);
    const QString unchecked = QStringLiteral(" and CheckTime is null");
    r.SetValue(QStringLiteral("Code"), QStringLiteral("B"));
    // The row has a CheckTime, so the condition matches nothing. Update reports false, and Save on
    // a record with an id returns 0.
    QVERIFY(!w.Update(r, unchecked));
    QCOMPARE(w.Save(r, unchecked), 0);
    QVERIFY(!w.Delete(r.Id(), unchecked));
    // An id with no row gives false, not an error.
    QVERIFY(!w.Delete(99));
    // A condition can bring its own named parameters. The stored Code is still A, so this update
    // matches and the delete that follows removes the row.
    QVERIFY(w.Update(r, QStringLiteral(" and Code=:Old"), {DBParam(QStringLiteral("Old"), QStringLiteral("A"))}));
    QVERIFY(w.Delete(r.Id()));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from mach")).toInt(), 0);
}

// The setting table's key is given by the caller. After SetKeyGiven the writer uses the record's
// Key instead of assigning one, and Store decides between insert and update by that key.
void TestFieldDesc::givenKeysAreStoredAsGiven()
{
    db().Execute(QStringLiteral("create table setting (Key integer primary key, Txt varchar(20), Num integer)"));
    // The last argument names Key as the key column of this descriptor.
    TTableDesc numbered(QStringLiteral("setting"), QString(),
                        {Fld(QStringLiteral("Key"), QStringLiteral("序号"), TFieldType::Integer),
                         Fld(QStringLiteral("Txt"), QStringLiteral("文字"), TFieldType::String, 20),
                         Fld(QStringLiteral("Num"), QString(), TFieldType::Integer)},
                        QStringLiteral("Key"));
    numbered.SetKeyGiven();
    TTableWriter w(numbered);
    // Builds a record with a key and only the values in the map. Columns left out are not set, so
    // Store does not touch them.
    auto entry = [&](const QVariant &key, const QVariantMap &values) {
        TRecord r(&numbered);
        r.SetValue(QStringLiteral("Key"), key);
        for (auto it = values.begin(); it != values.end(); ++it)
            r.SetValue(it.key(), it.value());
        return r;
    };
    // Key 0 is a key like any other; a missing row is inserted, an existing one updated in the
    // columns the record holds only.
    QVERIFY(w.Store(entry(0, {{QStringLiteral("Txt"), QStringLiteral("零")}, {QStringLiteral("Num"), 5}})));
    // Only Txt is set, so Num keeps the 5 written by the first Store, as the read-back checks.
    QVERIFY(w.Store(entry(0, {{QStringLiteral("Txt"), QStringLiteral("一")}})));
    // With no values, the inserted row holds only the key, and Txt and Num stay null.
    QVERIFY(w.Store(entry(7, {})));
    auto q = db().CreateCommand(QStringLiteral("select Key, Txt, Num from setting order by Key"));
    q->Exec();
    QVERIFY(q->Next());
    QCOMPARE(q->Value(1).toString(), QStringLiteral("一"));
    QCOMPARE(q->Value(2).toInt(), 5);
    QVERIFY(q->Next());
    QCOMPARE(q->Value(0).toInt(), 7);
    QVERIFY(q->IsNull(1));
    QVERIFY(!q->Next());
    q->Finish();

    // A given key that is missing is refused by name; an inserted record keeps its key.
    for (const QVariant &missing : {QVariant(), QVariant(QStringLiteral(" "))}) {
        TRecord r = entry(missing, {{QStringLiteral("Num"), 1}});
        QVERIFY_THROWS_EXCEPTION(EUserError, w.Store(r));
        QVERIFY_THROWS_EXCEPTION(EUserError, w.Insert(r));
    }
    TRecord nine = entry(9, {{QStringLiteral("Txt"), QStringLiteral("九")}});
    // With a given key, Insert returns 0 instead of an id, yet the row is stored under key 9.
    QCOMPARE(w.Insert(nine), 0);
    QCOMPARE(db().Scalar(QStringLiteral("select Txt from setting where Key=9")).toString(), QStringLiteral("九"));
    // The same key again passes the writer's checks and fails in the database as EDatabaseError,
    // not as a user refusal.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, w.Insert(nine));
}

QTEST_MAIN(TestFieldDesc)
#include "tst_fielddesc.moc"
