// User-defined fields: the column each field adds (and takes away) in the same transaction as
// its row, ids and display order, the system fields, the boxes' field lists, the pick lists, the
// styles, the extension values of an equipment and the configurable labels.

#include "Attachments.h"
#include "BoxFields.h"
#include "FieldLabels.h"
#include "Fields.h"
#include "Options.h"
#include "Parts.h"
#include "Prompts.h"
#include "TestDb.h"

#include <QtTest>

// Tests the user-defined equipment fields on a fresh test database, with a new TOptions store made
// before each test. TEquiFieldSet::Load prepares the system fields, SaveField adds a fields row
// together with an equipmentsx column named after its id, and DeleteField removes both. Boxes hold
// field layouts through TBoxFieldSet; styles own a box through TEquiStyleSet; TEquipmentxSet reads
// and writes one equipment's extension row through a box layout; and FieldLabels keeps
// configurable texts in the options store. TPickItemSet's whole-list saves are tested as well.
PD_DB_TEST

namespace {
TDatabase &db()
{
    return TDatabase::Instance();
}

// The declared type of a column, lower case.
QString columnType(const QString &table, const QString &column)
{
    // The catalog is queried per engine, with table and column passed as bound values. The column
    // is bound in lower case, which is how Postgres stores unquoted names.
    const QString sql =
        db().IsPostgres()
            ? QStringLiteral("select data_type from information_schema.columns where "
                             "table_schema=current_schema() and table_name=:t and column_name=:c")
            : QStringLiteral("select type from pragma_table_info(:t) where name=:c");
    return db()
        .Scalar(sql, {DBParam(QStringLiteral("t"), table),
                      DBParam(QStringLiteral("c"), column.toLower())})
        .toString()
        .toLower();
}

bool hasColumn(const QString &column)
{
    // The case-insensitive match lets the same check work on both engines.
    return db().ColumnNames(QStringLiteral("equipmentsx")).contains(column, Qt::CaseInsensitive);
}

RField userField(const QString &label, int kind = Fields::TextKind)
{
    // A new user field is filled in only as far as the tests need: a label and a kind, which
    // defaults to text.
    RField f = RField::NewUserField();
    f.FldLabel = label;
    f.FldType = kind;
    return f;
}

RBoxField boxField(const RField &f, const QVariant &value = {})
{
    RBoxField b;
    b.Field = f;
    b.Value = value;
    return b;
}

// An extension row is keyed by AssetId; this builds that key for an equipment id.
RBoxField assetKey(int id)
{
    RBoxField key;
    key.Field.FldName = QStringLiteral("AssetId");
    key.Value = id;
    return key;
}

// Reads the first column of every result row as an int, in the order the statement returns them.
QList<int> ints(const QString &sql)
{
    QList<int> out;
    auto q = db().CreateCommand(sql);
    q->Exec();
    while (q->Next())
        out << int(q->Int(0));
    return out;
}
} // namespace

class TestFields : public QObject
{
    Q_OBJECT
private:
    // The database for one test function. cleanup releases it, and init opens a new one.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }

    void eachKindAddsItsColumn_data();
    void eachKindAddsItsColumn();
    void columnAndRowRollBackTogether();
    void idsCountOverAllTablesAndIndexesPerTable();
    void systemFieldsAreCreatedOnceAndCannotBeDeleted();
    void deletingDropsOnlyPhysicalColumns();
    void movesSwapWithTheNeighbour();
    void checkedFieldsKeepSetOrderAndIncludeSystemFields();
    void fieldsAreDescriptors();

    void boxFieldsSaveAndRestore();
    void boxFieldsSaveKeepsNothingWhenAStoredEntryIsGone();
    void pickListsSaveRules();
    void stylesLiveWithTheirBox();

    void valuesAreBoundByKind_data();
    void valuesAreBoundByKind();
    void extensionRowIsInsertedThenUpdated();

    void labelsReadDefaultsAndSavedTexts();
    void userFieldsNobodyNamedStartHidden();
};

void TestFields::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    QVERIFY(m_db->ok());
    // A new options store for every test, so label texts saved in one test start over in the next.
    TOptions::Create();
}

// Field kinds 0 to 5, each with the declared column type expected on SQLite and on Postgres.
void TestFields::eachKindAddsItsColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sqliteType");
    QTest::addColumn<QString>("pgType");
    QTest::newRow("数字型") << 0 << "real"
                            << "double precision";
    QTest::newRow("字符型") << 1 << "text"
                            << "character varying";
    QTest::newRow("日期型") << 2 << "text"
                            << "timestamp without time zone";
    QTest::newRow("备注型") << 3 << "text"
                            << "text";
    QTest::newRow("布尔型") << 4 << "integer"
                            << "smallint";
    QTest::newRow("整数型") << 5 << "integer"
                            << "integer";
}

void TestFields::eachKindAddsItsColumn()
{
    QFETCH(int, kind);
    QFETCH(QString, sqliteType);
    QFETCH(QString, pgType);
    TEquiFieldSet set;
    set.Load();
    RField f = userField(QStringLiteral("项目"), kind);
    // A user's name for the column is ignored: the program names it after the id.
    f.FldName = QStringLiteral("x; drop table equipments");
    QVERIFY(set.SaveField(f));
    QCOMPARE(f.FldName, QStringLiteral("fld%1").arg(f.Id));
    QCOMPARE(columnType(QStringLiteral("equipmentsx"), f.FldName),
             db().IsPostgres() ? pgType : sqliteType);
    QCOMPARE(set.AsData().FldLabel, QStringLiteral("项目"));
    QVERIFY(db().TableExists(QStringLiteral("equipments")));
}

// The ALTER that adds the column and the insert of the fields row share the caller's transaction.
void TestFields::columnAndRowRollBackTogether()
{
    TEquiFieldSet set;
    set.Load();
    const int rows = db().Scalar(QStringLiteral("select count(*) from fields")).toInt();
    RField f = userField(QStringLiteral("出厂编号"));
    {
        // The transaction is never committed, so leaving the block rolls back both the column and
        // the row.
        TTransaction t;
        QVERIFY(set.SaveField(f));
        QVERIFY(hasColumn(f.FldName));
    } // rolled back
    QVERIFY(!hasColumn(f.FldName));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from fields")).toInt(), rows);

    // A label too long for its column fails the save before anything stays.
    RField tooLong = userField(QString(51, QChar(0x540d)));
    QVERIFY_THROWS_EXCEPTION(EUserError, set.SaveField(tooLong));
    QCOMPARE(tooLong.Id, 0);
    QCOMPARE(db().ColumnNames(QStringLiteral("equipmentsx")).size(), 2);
}

// Ids are numbered across all tables' fields, while FldIndex is numbered within one table. A row
// with Id 40 in table 2 makes the next table-1 field Id 41, and its index 4 follows the system
// fields 1 to 3.
void TestFields::idsCountOverAllTablesAndIndexesPerTable()
{
    db().ExecSQL(QStringLiteral("insert into fields (Id, TabId, FldName, FldType, FldLabel, "
                                "FldIndex, IsSystem, IsPhysic, IsVisible) "
                                "values (40, 2, 'fld40', 1, '别的表', 90, 0, 1, 1)"));
    TEquiFieldSet set;
    set.Load(); // the installed system fields 1, 2, 3 with indexes 1, 2, 3
    QCOMPARE(ints(QStringLiteral("select FldIndex from fields where TabId=1 order by Id")),
             (QList<int>{1, 2, 3}));
    RField f = userField(QStringLiteral("功率"), Fields::NumberKind);
    QVERIFY(set.SaveField(f));
    QCOMPARE(f.Id, 41);
    QCOMPARE(f.FldIndex, 4);

    // An edit keeps id, name and column; the kind is not changed by a label edit.
    f.FldLabel = QStringLiteral("额定功率");
    // A PickId of 0 is stored as NULL.
    f.PickId = 0;
    QVERIFY(set.SaveField(f));
    QCOMPARE(db().Scalar(QStringLiteral("select FldLabel from fields where Id=41")).toString(),
             QStringLiteral("额定功率"));
    QVERIFY(db().Scalar(QStringLiteral("select PickId from fields where Id=41")).isNull());
    // Three system fields plus one user field: the edit updated the row rather than adding one.
    QCOMPARE(set.RecordCount(), 4);
    RField gone = f;
    gone.Id = 99;
    // Saving an edit to an id that has no row fails rather than inserting one.
    QVERIFY(!set.SaveField(gone));
}

// Running Load repeatedly, from the same set or from another one, must leave exactly the three
// table-1 system rows.
void TestFields::systemFieldsAreCreatedOnceAndCannotBeDeleted()
{
    db().ExecSQL(QStringLiteral("delete from fields"));
    TEquiFieldSet set;
    set.Load();
    set.Load();
    TEquiFieldSet other;
    other.Load();
    QCOMPARE(
        db().Scalar(QStringLiteral("select count(*) from fields where TabId=1 and abs(IsSystem)=1"))
            .toInt(),
        3);
    QVERIFY(set.DataSet()->Locate(QStringLiteral("FldName"), QStringLiteral("StyleId")));
    const RField style = set.AsData();
    // StyleId is a system field with a physical column. It is hidden, and its label is its own
    // name.
    QVERIFY(style.IsSystem && style.IsPhysic && !style.IsVisible);
    QCOMPARE(style.FldLabel, QStringLiteral("StyleId"));
    // Deleting a system field throws, and both its column and its row remain.
    QVERIFY_THROWS_EXCEPTION(EUserError, set.DeleteField(style));
    QVERIFY(hasColumn(QStringLiteral("StyleId")));
    QCOMPARE(set.RecordCount(), 3);
}

void TestFields::deletingDropsOnlyPhysicalColumns()
{
    TEquiFieldSet set;
    set.Load();
    RField kept = userField(QStringLiteral("甲"));
    RField dropped = userField(QStringLiteral("乙"), Fields::DateKind);
    QVERIFY(set.SaveField(kept));
    QVERIFY(set.SaveField(dropped));
    // A physical user field loses its column and its row, and it disappears from the loaded set.
    set.DeleteField(dropped);
    QVERIFY(!hasColumn(dropped.FldName));
    QVERIFY(hasColumn(kept.FldName));
    QVERIFY(!set.DataSet()->Locate(QStringLiteral("Id"), dropped.Id));

    // A field without a column of its own (named like one that exists) goes without a drop.
    db().ExecSQL(QStringLiteral("insert into fields (Id, TabId, FldName, FldType, FldLabel, "
                                "FldIndex, IsSystem, IsPhysic, IsVisible) "
                                "values (50, 1, 'StyleId', 5, '类别编号', 9, 0, 0, 1)"));
    set.Load();
    QVERIFY(set.DataSet()->Locate(QStringLiteral("Id"), 50));
    set.DeleteField(set.AsData());
    QVERIFY(hasColumn(QStringLiteral("StyleId")));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from fields where Id=50")).toInt(), 0);
}

// MoveUp and MoveDown swap FldIndex with the neighbour and leave the moved field as the current
// row.
void TestFields::movesSwapWithTheNeighbour()
{
    TEquiFieldSet set;
    set.Load();
    RField a = userField(QStringLiteral("甲")), b = userField(QStringLiteral("乙"));
    QVERIFY(set.SaveField(a));
    QVERIFY(set.SaveField(b));
    set.MoveUp(b);
    QCOMPARE(set.AsData().Id, b.Id);
    QCOMPARE(set.AsData().FldIndex, a.FldIndex);
    set.DataSet()->Locate(QStringLiteral("Id"), a.Id);
    QCOMPARE(set.AsData().FldIndex, b.FldIndex);
    // With no next field, MoveDown only raises the field's own index by one, and the field stays
    // on the last row.
    set.MoveDown(set.AsData()); // the last one only shifts itself
    QCOMPARE(set.AsData().FldIndex, b.FldIndex + 1);
    QCOMPARE(set.DataSet()->RecNo(), set.RecordCount());
}

// CheckedFields returns the system fields first, then the checked user fields in set order rather
// than call order. An id that is not in the set is ignored.
void TestFields::checkedFieldsKeepSetOrderAndIncludeSystemFields()
{
    TEquiFieldSet set;
    set.Load();
    RField a = userField(QStringLiteral("甲")), b = userField(QStringLiteral("乙")),
           c = userField(QStringLiteral("丙"));
    for (RField *f : {&a, &b, &c})
        QVERIFY(set.SaveField(*f));
    RField stranger = userField(QStringLiteral("外"));
    stranger.Id = 999;
    // c comes before a here, yet the result lists 甲 before 丙.
    set.SetCheckedFields({c, a, stranger});
    QStringList names;
    for (const RField &f : set.CheckedFields())
        names << f.FldLabel;
    QCOMPARE(names,
             (QStringList{QStringLiteral("StyleId"), QStringLiteral("StyleName"),
                          QStringLiteral("BoxId"), QStringLiteral("甲"), QStringLiteral("丙")}));
    set.DataSet()->Locate(QStringLiteral("Id"), a.Id);
    // A checked row shows "√" in the check column; an unchecked row shows empty text.
    QCOMPARE(set.CheckBoxFld->AsString(), QStringLiteral("√"));
    set.SetRowChecked(false);
    QCOMPARE(set.CheckBoxFld->AsString(), QString());
    QCOMPARE(set.AsData().Id, a.Id);
    set.DataSet()->Locate(QStringLiteral("Id"), b.Id);
    set.SetRowChecked(true);
    // Worked count: 3 system fields, plus b now checked, plus c still checked, makes 5 (a was
    // unchecked).
    QCOMPARE(set.CheckedFields().size(), 5);
    QCOMPARE(set.AsData().Id, b.Id);
}

// Descriptors turn the stored fields into column descriptions for the extension table.
void TestFields::fieldsAreDescriptors()
{
    TEquiFieldSet set;
    set.Load();
    RField power = userField(QStringLiteral("功率"), Fields::NumberKind);
    RField maker = userField(QStringLiteral("厂家"), Fields::TextKind);
    QVERIFY(set.SaveField(power));
    QVERIFY(set.SaveField(maker));
    const QList<TFieldDesc> descs = set.Descriptors();
    // StyleName and BoxId are system fields too, but they produce no descriptor.
    QCOMPARE(descs.size(), 3); // StyleId, and the two user fields
    QCOMPARE(descs[0].column, QStringLiteral("StyleId"));
    QVERIFY(!descs[0].visible);
    QCOMPARE(descs[1].column, power.FldName);
    QCOMPARE(descs[1].label, QStringLiteral("功率"));
    QCOMPARE(descs[1].type, TFieldType::Float);
    QCOMPARE(descs[2].type, TFieldType::String);
    QCOMPARE(descs[2].size, 50);
    RField bad = power;
    bad.FldType = 6;
    // Kind 6 is outside the kinds 0 to 5, so building its descriptor throws.
    QVERIFY_THROWS_EXCEPTION(EError, bad.Descriptor());
}

void TestFields::boxFieldsSaveAndRestore()
{
    TEquiFieldSet set;
    set.Load();
    RField a = userField(QStringLiteral("甲")), b = userField(QStringLiteral("乙"));
    QVERIFY(set.SaveField(a));
    QVERIFY(set.SaveField(b));
    // Two boxes, so that saves to box 5 can be shown to leave box 6 alone.
    db().ExecSQL(QStringLiteral("insert into editbox (Id) values (5), (6)"));
    RBoxFields other{boxField(a)};
    QVERIFY(TBoxFieldSet::SaveBoxFields(6, other));

    RBoxField ba = boxField(a), bb = boxField(b);
    ba.PosTop = 30, ba.PosLeft = 120, ba.LabelTop = 32, ba.LabelLeft = 10;
    RBoxFields fields{ba, bb};
    QVERIFY(TBoxFieldSet::SaveBoxFields(5, fields));
    // New entries are given increasing ids in list order, and the ids are written back into the
    // list.
    QVERIFY(fields[0].Id > 0 && fields[1].Id > fields[0].Id);

    TBoxFieldSet box;
    RBoxFields back = box.ReadBoxFields(1, 5, false);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].Field.FldLabel, QStringLiteral("甲"));
    QCOMPARE((QList<int>{back[0].PosTop, back[0].PosLeft, back[0].LabelTop, back[0].LabelLeft}),
             (QList<int>{30, 120, 32, 10}));
    // Reading a layout returns positions but no values.
    QVERIFY(back[0].Value.isNull());

    // Moving one, dropping the other: the stored row is updated, the dropped one removed.
    back[1].PosTop = 70;
    RBoxFields kept{back[1]};
    QVERIFY(TBoxFieldSet::SaveBoxFields(5, kept));
    QCOMPARE(box.ReadBoxFields(1, 5, false).size(), 1);
    QCOMPARE(box.ReadBoxFields(1, 5, false)[0].PosTop, 70);

    // Only new entries: every stored row of the box goes (the "-1" keeps the list valid).
    RBoxFields fresh{boxField(a)};
    QVERIFY(TBoxFieldSet::SaveBoxFields(5, fresh));
    const RBoxFields now = box.ReadBoxFields(1, 5, false);
    QCOMPARE(now.size(), 1);
    QCOMPARE(now[0].Field.Id, a.Id);
    RBoxFields none;
    // An empty list removes every row of the box and still reports success.
    QVERIFY(TBoxFieldSet::SaveBoxFields(5, none));
    QVERIFY(box.ReadBoxFields(1, 5, false).isEmpty());
    QCOMPARE(box.ReadBoxFields(1, 6, false).size(), 1); // another box untouched
}

// A stored id that no longer exists makes the whole save fail. The update to entry 0 and the
// insert of entry 2 are discarded too.
void TestFields::boxFieldsSaveKeepsNothingWhenAStoredEntryIsGone()
{
    TEquiFieldSet set;
    set.Load();
    RField a = userField(QStringLiteral("甲"));
    QVERIFY(set.SaveField(a));
    RBoxFields fields{boxField(a)};
    QVERIFY(TBoxFieldSet::SaveBoxFields(5, fields));
    RBoxField ghost = boxField(a);
    ghost.Id = 77; // removed meanwhile by another workstation
    RBoxFields edited{fields[0], ghost, boxField(a)};
    edited[0].PosTop = 99;
    QVERIFY(!TBoxFieldSet::SaveBoxFields(5, edited));
    // The new entry is not given an id when the save fails.
    QCOMPARE(edited[2].Id, 0);
    TBoxFieldSet box;
    const RBoxFields back = box.ReadBoxFields(1, 5, false);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].PosTop, 0);
}

void TestFields::pickListsSaveRules()
{
    // New lists have id 0 and receive ids 1 and 2 in list order. Items are separated by newlines.
    RPickItems lists{{0, QStringLiteral("颜色"), QStringLiteral("红\n绿")},
                     {0, QStringLiteral("材质"), QString()}};
    QVERIFY(TPickItemSet::SaveAll(lists));
    QCOMPARE(lists[0].Id, 1);
    QCOMPARE(lists[1].Id, 2);
    QCOMPARE(TPickItemSet::ReadAll().size(), 2);

    RPickItems empty;
    // An empty list is refused, and the stored lists remain.
    QVERIFY(!TPickItemSet::SaveAll(empty));
    QCOMPARE(TPickItemSet::ReadAll().size(), 2);

    // A list removed elsewhere fails the whole save: nothing of it is kept.
    RPickItems stale{{1, QStringLiteral("颜色"), QStringLiteral("蓝")},
                     {9, QStringLiteral("旧"), QString()}};
    QVERIFY(!TPickItemSet::SaveAll(stale));
    QCOMPARE(TPickItemSet::ReadAll()[0].Items, QStringLiteral("红\n绿"));
    QCOMPARE(TPickItemSet::ReadAll().size(), 2);

    // Every old list dropped while a new one is added: only the new one stays.
    RPickItems replaced{{0, QStringLiteral("等级"), QStringLiteral("A\nB")}};
    QVERIFY(TPickItemSet::SaveAll(replaced));
    const RPickItems back = TPickItemSet::ReadAll();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].Label, QStringLiteral("等级"));
    // A new id: the dropped lists' ids are not given again.
    QCOMPARE(back[0].Id, 3);
}

// Adding a style also creates its edit box. With box 101 already present, the new box is 102.
void TestFields::stylesLiveWithTheirBox()
{
    db().ExecSQL(QStringLiteral("insert into editbox (Id) values (101)"));
    TEquiStyleData style{0, QStringLiteral("机床"), 0};
    QVERIFY(TEquiStyleSet::Add(style));
    QCOMPARE(style.Id, 1);
    QCOMPARE(style.BoxId, 102);
    style.Name = QStringLiteral("机床类");
    QVERIFY(TEquiStyleSet::Rename(style));
    QCOMPARE(TEquiStyleSet::ReadAll()[0].Name, QStringLiteral("机床类"));
    // A field placed in the style's box, so that deleting the style can be seen to clear it.
    db().ExecSQL(QStringLiteral("insert into boxfields (Id, BoxId, FldId) values (1, 102, 1)"));
    // Deleting a style removes the style, its box and that box's field rows, but not box 101.
    QVERIFY(TEquiStyleSet::Delete(style));
    QVERIFY(TEquiStyleSet::ReadAll().isEmpty());
    QCOMPARE(ints(QStringLiteral("select Id from editbox")), QList<int>{101});
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from boxfields")).toInt(), 0);
    // Once the style is gone, both Delete and Rename report failure.
    QVERIFY(!TEquiStyleSet::Delete(style));
    QVERIFY(!TEquiStyleSet::Rename(style));
}

// Only text and memo keep an empty string as an empty text; every other kind stores an empty value
// as NULL. Booleans are stored as 0 and 1.
void TestFields::valuesAreBoundByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    const QVariant null;
    const QVariant empty = QStringLiteral("");
    QTest::newRow("text: empty stays an empty text") << 1 << empty << empty;
    QTest::newRow("text: null stays null") << 1 << null << null;
    QTest::newRow("text") << 1 << QVariant(QStringLiteral("上海"))
                          << QVariant(QStringLiteral("上海"));
    QTest::newRow("memo: empty stays an empty text") << 3 << empty << empty;
    QTest::newRow("number: empty is null") << 0 << empty << null;
    QTest::newRow("number") << 0 << QVariant(2.5) << QVariant(2.5);
    QTest::newRow("date: empty is null") << 2 << empty << null;
    QTest::newRow("date") << 2 << QVariant(QDate(2026, 3, 1)) << QVariant(QDate(2026, 3, 1));
    QTest::newRow("boolean: empty is null") << 4 << empty << null;
    QTest::newRow("boolean false is stored") << 4 << QVariant(false) << QVariant(0);
    QTest::newRow("boolean true") << 4 << QVariant(true) << QVariant(1);
    QTest::newRow("integer: empty is null") << 5 << empty << null;
    QTest::newRow("integer") << 5 << QVariant(12) << QVariant(12);
}

void TestFields::valuesAreBoundByKind()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    TEquiFieldSet set;
    set.Load();
    RField f = userField(QStringLiteral("值"), kind);
    QVERIFY(set.SaveField(f));
    // The extension row belongs to an equipment, so the equipment row is inserted first.
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code) values (1, 'A-1')"));
    QVERIFY(TBoxFieldSet::InsertValues(QStringLiteral("equipmentsx"), {boxField(f, value)},
                                       assetKey(1)));
    const QVariant back =
        db().Scalar(QStringLiteral("select %1 from equipmentsx where AssetId=1").arg(f.FldName));
    if (stored.isNull()) {
        QVERIFY2(back.isNull(), qPrintable(back.toString()));
    } else if (kind == Fields::DateKind) {
        QCOMPARE(back.toDateTime().date(), stored.toDate());
    } else if (kind == Fields::TextKind || kind == Fields::MemoKind) {
        // For text the value must be non-null, which tells an empty text apart from NULL.
        QVERIFY(!back.isNull());
        QCOMPARE(back.toString(), stored.toString());
    } else {
        QCOMPARE(back.toDouble(), stored.toDouble());
    }
}

// Walks a full extension round trip: a style with a box laid out with StyleId and two user fields,
// one equipment, a value save that inserts and then updates, and a read that joins catalog and
// verification data.
void TestFields::extensionRowIsInsertedThenUpdated()
{
    TEquiFieldSet set;
    set.Load();
    RField maker = userField(QStringLiteral("厂家"));
    RField since = userField(QStringLiteral("投用"), Fields::DateKind);
    QVERIFY(set.SaveField(maker));
    QVERIFY(set.SaveField(since));
    set.DataSet()->Locate(QStringLiteral("FldName"), QStringLiteral("StyleId"));
    const RField styleField = set.AsData();
    TEquiStyleData style{0, QStringLiteral("机床"), 0};
    QVERIFY(TEquiStyleSet::Add(style));
    RBoxFields layout{boxField(styleField), boxField(maker), boxField(since)};
    QVERIFY(TBoxFieldSet::SaveBoxFields(style.BoxId, layout));
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, EqiName) values (7, 'CC-07', '车床')"));

    TEquipmentxSet x;
    // The user field is visible and labelled before any row is opened.
    QVERIFY(x.FieldByName(maker.FldName)->Visible());
    QCOMPARE(x.FieldByName(maker.FldName)->DisplayLabel(), QStringLiteral("厂家"));
    // Open reports whether the equipment exists. After the failed Open(8) it has to work again for
    // 7.
    QVERIFY(x.Open(7));
    QVERIFY(!x.Open(8));
    QVERIFY(x.Open(7));
    REditStyle edit;
    edit.BoxId = style.BoxId;
    // ReadLayoutValues fills in the AssetId key of the open row and one entry per box field, in
    // layout order.
    x.ReadLayoutValues(edit);
    QCOMPARE(edit.KeyField.Field.FldName, QStringLiteral("AssetId"));
    QCOMPARE(edit.KeyField.Value.toInt(), 7);
    QCOMPARE(edit.Fields.size(), 3);
    edit.Fields[0].Value = style.Id;
    edit.Fields[1].Value = QStringLiteral("沈阳机床");
    edit.Fields[2].Value = QDate(2020, 5, 6);
    // The first save inserts the extension row, and the second save updates that same row, as the
    // count of 1 confirms.
    QVERIFY(TEquipmentxSet::SaveLayoutValues(edit)); // inserted
    edit.Fields[1].Value = QVariant();
    QVERIFY(TEquipmentxSet::SaveLayoutValues(edit)); // updated
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from equipmentsx")).toInt(), 1);

    QVERIFY(x.Open(7));
    // BoxId is left unset here; ReadLayoutValues takes the box from the stored style.
    REditStyle stored; // the box of the stored style
    x.ReadLayoutValues(stored);
    QCOMPARE(stored.BoxId, style.BoxId);
    QCOMPARE(x.FieldByName(QStringLiteral("StyleName"))->AsString(), QStringLiteral("机床"));
    // With no tezhongs row, the last-verification fields are NULL.
    QVERIFY(x.FieldByName(QStringLiteral("LastChkcode"))->IsNull());

    // The catalog and the special-equipment file with its last verification come with the row.
    db().ExecSQL(QStringLiteral("insert into equicatas (Id, Code, Name) values (3, '1.3.', '车床类')"));
    db().ExecSQL(QStringLiteral("update equipments set CataId=3 where Id=7"));
    db().ExecSQL(QStringLiteral("insert into checkups (Id, AssetId, ChkDate, ChkCode) "
                                "values (11, 7, '2024-04-01', 'JY-11')"));
    db().ExecSQL(QStringLiteral("insert into tezhongs (AssetId, Checkdays, DaysUnitId, LastChkId) "
                                "values (7, 12, 3, 11)"));
    QVERIFY(x.Open(7));
    QCOMPARE(x.FieldByName(QStringLiteral("CataName"))->AsString(), QStringLiteral("车床类"));
    QCOMPARE(x.FieldByName(QStringLiteral("DaysUnitName"))->AsString(), QStringLiteral("月"));
    QCOMPARE(x.FieldByName(QStringLiteral("LastChkcode"))->AsString(), QStringLiteral("JY-11"));
    QCOMPARE(x.FieldByName(QStringLiteral("LastChkdate"))->AsDateTime().date(), QDate(2024, 4, 1));
    // The value cleared by the second save reads back as NULL, while the date is kept.
    QVERIFY(stored.Fields[1].Value.isNull());
    QCOMPARE(stored.Fields[2].Value.toDate(), QDate(2020, 5, 6));

    // Without a physical field nothing can be written: the update fails, so does the insert.
    TScriptedPromptsGuard prompts;
    REditStyle keyOnly;
    keyOnly.KeyField = assetKey(7);
    QVERIFY(!TEquipmentxSet::SaveLayoutValues(keyOnly));
    QCOMPARE(prompts->texts().size(), 1);
}

void TestFields::labelsReadDefaultsAndSavedTexts()
{
    FieldLabels::Load();
    // Unsaved keys show their default texts, and an unknown key gives an empty string.
    QCOMPARE(FieldLabels::Text(25), QStringLiteral("字符型1"));
    QCOMPARE(FieldLabels::Text(55), QStringLiteral("品牌"));
    QCOMPARE(FieldLabels::Text(66), QStringLiteral("点检项目"));
    QCOMPARE(FieldLabels::Text(1000), QString());
    QCOMPARE(FieldLabels::Groups().size(), 4);
    QCOMPARE(FieldLabels::Groups()[0].Labels.size(), 16);

    QList<TLabelGroup> groups = FieldLabels::Read();
    groups[0].Labels[0].NewValue = QStringLiteral("出厂编号");
    groups[1].Labels[0].NewValue = QStringLiteral("牌子");
    // Save writes each NewValue; for key 55 the text is stored as the options pick list 55.
    FieldLabels::Save(groups);
    QCOMPARE(FieldLabels::Text(25), QStringLiteral("出厂编号"));
    QCOMPARE(TOptions::ReadPickList(55), QStringLiteral("牌子"));

    // Descriptors with a label key show the text.
    TFieldDesc d = Fld(QStringLiteral("S1"), QStringLiteral("字符型1"));
    d.labelKey = 25;
    const TTableDesc desc(QStringLiteral("t"), QString(), {d});
    QCOMPARE(desc.Caption(desc.Fields()[0]), QStringLiteral("出厂编号"));

    // Read afresh by a new options store (as at the next start).
    TOptions::Create();
    FieldLabels::Load();
    QCOMPARE(FieldLabels::Text(55), QStringLiteral("牌子"));
    QCOMPARE(FieldLabels::Text(56), QStringLiteral("单位"));
    // Leaves the descriptors with an empty label source at the end of the test.
    TTableDesc::SetLabelSource({});
}

// A generic default label such as 字符型2 counts as unnamed, and the sets below hide fields whose
// label is unnamed. Renaming the first accessory label to 材质 makes key 43 named.
void TestFields::userFieldsNobodyNamedStartHidden()
{
    FieldLabels::Load();
    QList<TLabelGroup> groups = FieldLabels::Read();
    groups[2].Labels[0].NewValue = QStringLiteral("材质"); // the accessories' 字符型1
    FieldLabels::Save(groups);
    QVERIFY(!FieldLabels::Unnamed(43));
    QVERIFY(FieldLabels::Unnamed(44));  // 字符型2
    QVERIFY(FieldLabels::Unnamed(47));  // 数字型1
    QVERIFY(!FieldLabels::Unnamed(55)); // 品牌: never a generic name
    QVERIFY(!FieldLabels::Unnamed(68)); // 检查工具: a spot-inspection label, not a user field

    // The accessories and the parts show the named user field, not the others; the events show
    // no id.
    TAccessoriesSet accessories;
    // The renamed S1 is shown under its new text, while S2, S3 and F1 to F3 keep their generic
    // labels and stay hidden.
    QVERIFY(accessories.FieldByName(QStringLiteral("S1"))->Visible());
    QCOMPARE(accessories.FieldByName(QStringLiteral("S1"))->DisplayLabel(), QStringLiteral("材质"));
    for (const char *unnamed : {"S2", "S3", "F1", "F2", "F3"})
        QVERIFY2(!accessories.FieldByName(QLatin1String(unnamed))->Visible(), unnamed);
    TPartSet parts;
    // Brand has a label that is not generic, so it stays visible, while the unnamed S and F fields
    // of the parts are hidden.
    QVERIFY(parts.FieldByName(QStringLiteral("Brand"))->Visible());
    for (const char *unnamed : {"S7", "S8", "F1", "F5"})
        QVERIFY2(!parts.FieldByName(QLatin1String(unnamed))->Visible(), unnamed);
    TEqiEventSet events;
    QVERIFY(!events.FieldByName(QStringLiteral("Id"))->Visible());
    TTableDesc::SetLabelSource({});
}

QTEST_MAIN(TestFields)
#include "tst_fields.moc"
