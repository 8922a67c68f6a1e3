// The classification of the equipment register: the catalog and department trees (codes, the
// save with its removals), the flags and states lists, the numbering rules and the data
// restriction's conditions on equipment queries.

#include "BoxSet.h"
#include "ClassTrees.h"
#include "CodeRights.h"
#include "CoderSet.h"
#include "RefListSet.h"
#include "TestDb.h"

#include <QtTest>

// Tests the classification sets against a test database: TEquiCataSet and TDeptSet store a TTree
// whose Code column is rewritten as dotted paths, TEquikindSet and TEquiStatusSet save flat lists,
// TCoderSet hands out numbers and builds codes, and AddCodeRightConditions turns a TCodeRightData
// into where conditions. init builds TTestDatabase(true), then replaces the fields table with two
// system fields and one user field of table 1 plus one field of table 2. It also empties the
// classification tables, so each test starts from empty trees and lists. Trees are built in memory
// by TExample, saved, loaded back and compared as Name=Code strings.
PD_DB_TEST

namespace {
// "A=1.,A1=1.2." for every node in tree order.
QString codes(const TTree &tree)
{
    // Entries follow DepthFirst, so the string fixes both the codes and the order of the nodes.
    QStringList out;
    for (int node : tree.DepthFirst())
        out << tree.Data(node).AsString(QStringLiteral("Name")) + QLatin1Char('=') +
                   tree.Data(node).AsString(QStringLiteral("Code"));
    return out.join(QLatin1Char(','));
}

TRecord node(const TTreeDesc &desc, const QString &name)
{
    // Id 0 marks a record that has no row yet; saving a tree gives it one.
    return TRecord::Keyed(desc.table, 0, {{QStringLiteral("Name"), name}});
}

// The textbook tree: A (A1, A2 (A21)), B.
struct TExample
{
    TTree tree;
    // Maps each name to the handle that Add returned, so later children and the tests can address
    // nodes by name.
    QHash<QString, int> at;
    explicit TExample(const TTreeDesc &desc)
    {
        const auto add = [&](const QString &parent, const QString &name) {
            // An empty parent name means the top level. at[parent] must already hold the parent's
            // handle, so parents are added before their children.
            at[name] = tree.Add(parent.isEmpty() ? TTree::Root : at[parent], node(desc, name));
        };
        add({}, QStringLiteral("A"));
        add(QStringLiteral("A"), QStringLiteral("A1"));
        add(QStringLiteral("A"), QStringLiteral("A2"));
        add(QStringLiteral("A2"), QStringLiteral("A21"));
        add({}, QStringLiteral("B"));
    }
};

int count(const QString &sql)
{
    // Returns the first column of the first row as an int. It also reads single values such as a
    // CataId.
    return TDatabase::Instance().Scalar(sql).toInt();
}
} // namespace

class TestClassification : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }

private Q_SLOTS:
    void init();
    void cleanup() { m_db.reset(); }
    void treeCodesFollowEveryChange_data();
    void treeCodesFollowEveryChange();
    void moveRefusesItselfItsParentAndDescendants();
    void catalogSaveMakesAndRemovesBoxesAndClearsCataId();
    void failedTreeSaveKeepsEverything();
    void departmentInUseIsNotRemoved();
    void departmentSaveClearsOrphanedEquipment();
    void flagsAndStatesSaveAboveTheMaximum();
    void stateInUseIsNotDeleted();
    void pickerChecksByNameAndById();
    void nextNumber_data();
    void nextNumber();
    void autoCodeJoinsEverySegment();
    void ruleSettingsSaveMarksInsertsAndUpdates();
    void codeRightPrefixAndDepartmentsAreBoundText_data();
    void codeRightPrefixAndDepartmentsAreBoundText();
};

void TestClassification::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // Two system fields of the equipment table (1) and one user field: new catalog boxes carry
    // the system ones.
    db().ExecSQL(QStringLiteral("delete from boxfields"));
    db().ExecSQL(QStringLiteral("delete from editbox"));
    db().ExecSQL(QStringLiteral("delete from fields"));
    db().ExecSQL(QStringLiteral("insert into fields (Id, TabId, FldName, IsSystem) values "
                                "(1, 1, 'Code', 1), (2, 1, 'EqiName', 1), (3, 1, 'Extra', 0), "
                                "(4, 2, 'Other', 1)"));
    for (const char *table : {"equicatas", "department", "equikinds", "equistatus", "codes"})
        db().ExecSQL(QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

void TestClassification::treeCodesFollowEveryChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // Nodes are numbered 1, 2, 3 … in depth-first order over the whole tree, and each code is the
    // parent's code plus the node's own number and a dot: A is 1., A1 1.2., A2 1.3., A21 is the
    // fourth node under A2, giving 1.3.4., and B is 5.
    QTest::newRow("the example as built") << QString() << "A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=5.";
    // A3 comes after A21 in depth-first order, so it takes 5 and B moves up to 6.
    QTest::newRow("insert a last child of A") << "add A A3"
                                              << "A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,A3=1.5.,B=6.";
    QTest::newRow("insert under a leaf") << "add B B1"
                                         << "A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=5.,B1=5.6.";
    // The new order is A, A1, B, A2, A21, so B becomes 3. and the moved subtree becomes 3.4. and
    // 3.4.5.
    QTest::newRow("move a subtree down") << "move A2 B"
                                         << "A=1.,A1=1.2.,B=3.,A2=3.4.,A21=3.4.5.";
    QTest::newRow("move to the top level") << "move A21 -"
                                           << "A=1.,A1=1.2.,A2=1.3.,B=4.,A21=5.";
    QTest::newRow("move B into a deep node") << "move B A21"
                                             << "A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=1.3.4.5.";
    // Removing A2 takes A21 with it, and B closes the gap as 3.
    QTest::newRow("delete a subtree") << "remove A2"
                                      << "A=1.,A1=1.2.,B=3.";
    QTest::newRow("delete a top node") << "remove A"
                                       << "B=1.";
}

// Codes are rewritten over the whole tree, stored, and read back into the same tree.
void TestClassification::treeCodesFollowEveryChange()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    TEquiCataSet set;
    TExample example(set.Desc());
    // The example is stored and reloaded first, so the change is applied to a tree that carries
    // stored ids.
    set.SaveTree(example.tree);
    TTree tree = set.LoadTree();
    const auto at = [&](const QString &name) {
        return name == QLatin1String("-") ? TTree::Root : tree.Find(QStringLiteral("Name"), name);
    };
    // A change reads as "verb node target", where the target "-" stands for the top level.
    const QStringList words = change.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("add"))
        tree.Add(at(words[1]), node(set.Desc(), words[2]));
    else if (words.value(0) == QLatin1String("move"))
        QCOMPARE(tree.Move(at(words[1]), at(words[2])), TTree::Moved);
    else if (words.value(0) == QLatin1String("remove"))
        tree.Remove(at(words[1]));
    set.SaveTree(tree);
    // SaveTree rewrites the codes in the caller's tree as well as in the table.
    QCOMPARE(codes(tree), expected);
    const TTree stored = set.LoadTree();
    QCOMPARE(codes(stored), expected);
    // Parents come back from SlfId/PrtId: every stored child's PrtId is its parent's SlfId.
    for (int n : stored.DepthFirst()) {
        const int parent = stored.Parent(n);
        QCOMPARE(stored.Data(n).AsInteger(QStringLiteral("PrtId")),
                 parent == TTree::Root ? 0
                                       : stored.Data(parent).AsInteger(QStringLiteral("SlfId")));
    }
}

void TestClassification::moveRefusesItselfItsParentAndDescendants()
{
    // Renumber gives codes without touching the database, so the refused moves can be checked in
    // memory.
    TExample e(EquiCatas::Tree());
    e.tree.Renumber();
    const QString before = codes(e.tree);
    QCOMPARE(e.tree.Move(e.at["A2"], e.at["A2"]), TTree::OntoItself);
    QCOMPARE(e.tree.Move(e.at["A2"], e.at["A"]), TTree::OntoParent);
    // A top node moved to Root counts as a move onto its own parent.
    QCOMPARE(e.tree.Move(e.at["A"], TTree::Root), TTree::OntoParent);
    // A node cannot move under any of its descendants, however deep.
    QCOMPARE(e.tree.Move(e.at["A"], e.at["A21"]), TTree::OntoDescendant);
    QCOMPARE(e.tree.Move(e.at["A"], e.at["A1"]), TTree::OntoDescendant);
    e.tree.Renumber();
    // The refused moves changed nothing, so renumbering gives the same codes as before.
    QCOMPARE(codes(e.tree), before);
    // Lists the ancestors from the top down, each followed by a backslash, without the node
    // itself.
    QCOMPARE(e.tree.AncestorPath(e.at["A21"]), QStringLiteral("A\\A2\\"));
}

void TestClassification::catalogSaveMakesAndRemovesBoxesAndClearsCataId()
{
    db().ExecSQL(
        QStringLiteral("insert into equicatas (Id, Code, Name, SlfId, PrtId, BoxId) values "
                       "(50, '1.', '旧', 1, 0, 0)"));
    TEquiCataSet set;
    TTree tree = set.LoadTree();
    // The stored node has BoxId 0, so the save that removes it throws EUserError. The row is then
    // cleared directly with SQL.
    tree.Remove(tree.Find(QStringLiteral("Id"), 50)); // a node without a box cannot go
    QVERIFY_THROWS_EXCEPTION(EUserError, set.SaveTree(tree));
    db().ExecSQL(QStringLiteral("delete from equicatas"));

    TExample e(set.Desc());
    set.SaveTree(e.tree);
    QList<int> ids, boxes;
    for (int n : e.tree.DepthFirst()) {
        ids << e.tree.Data(n).Id();
        boxes << e.tree.Data(n).AsInteger(QStringLiteral("BoxId"));
    }
    // Ids are handed out in depth-first order, and each node gets its own box, 101 to 105.
    QCOMPARE(ids, (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(boxes, (QList<int>{101, 102, 103, 104, 105}));
    // Only the two system fields of table 1 (FldId 1 and 2) are linked to a box: the user field 3
    // and field 4 of table 2 are not. Five boxes with two links each give 10 rows.
    QCOMPARE(
        count(QStringLiteral("select count(*) from boxfields where BoxId=103 and FldId in (1,2)")),
        2);
    QCOMPARE(count(QStringLiteral("select count(*) from boxfields")), 10);

    // The equipment sits in A2 (id 3), A21 (id 4) and A1 (id 2).
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, CataId) values (1, 'E1', 3), "
                                "(2, 'E2', 4), (3, 'E3', 2)"));
    e.tree.Remove(e.at["A2"]); // with A21
    e.tree.Add(e.at["B"], node(set.Desc(), QStringLiteral("B1")));
    // Removing A2 also removes A21. Their boxes 103 and 104 and their field links are deleted, and
    // equipment 1 and 2 lose their CataId, while equipment 3 keeps A1. The new B1 gets id 6 and
    // box 106.
    set.SaveTree(e.tree);
    QCOMPARE(codes(set.LoadTree()), QStringLiteral("A=1.,A1=1.2.,B=3.,B1=3.4."));
    QCOMPARE(e.tree.Data(e.tree.Find(QStringLiteral("Name"), QStringLiteral("B1"))).Id(), 6);
    QCOMPARE(count(QStringLiteral("select count(*) from equipments where CataId is null")), 2);
    QCOMPARE(count(QStringLiteral("select CataId from equipments where Id=3")), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from editbox where Id in (103, 104)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from boxfields where BoxId in (103, 104)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from editbox where Id=106")), 1);
}

// A removed node whose box is gone fails the save after the inserts and updates had run: the
// database and the caller's tree stay as they were.
void TestClassification::failedTreeSaveKeepsEverything()
{
    TEquiCataSet set;
    TExample e(set.Desc());
    set.SaveTree(e.tree);
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, CataId) values (1, 'E1', 5)"));
    // Only box 105, the one of B, is deleted by hand, so four boxes remain after the rollback.
    db().ExecSQL(QStringLiteral("delete from editbox where Id=105"));
    e.tree.Remove(e.at["B"]);
    // The rename of A and the new A11 come before the failing removal, so the checks below show
    // that they were undone too.
    e.tree.Data(e.at["A"]).SetValue(QStringLiteral("Name"), QStringLiteral("A'"));
    const int added = e.tree.Add(e.at["A1"], node(set.Desc(), QStringLiteral("A11")));
    try {
        set.SaveTree(e.tree);
        QFAIL("the save should fail");
    } catch (const EUserError &error) {
        QCOMPARE(error.Message(), TTreeSet::SaveFailedMessage());
    }
    QCOMPARE(codes(set.LoadTree()), QStringLiteral("A=1.,A1=1.2.,A2=1.3.,A21=1.3.4.,B=5."));
    QCOMPARE(count(QStringLiteral("select CataId from equipments where Id=1")), 5);
    QCOMPARE(count(QStringLiteral("select count(*) from editbox")), 4);
    // The new node still has Id 0 and BoxId 0, so no id from the undone insert reaches the
    // caller's tree.
    QCOMPARE(e.tree.Data(added).Id(), 0);
    QCOMPARE(e.tree.Data(added).AsInteger(QStringLiteral("BoxId")), 0);
}

void TestClassification::departmentInUseIsNotRemoved()
{
    TDeptSet set;
    TExample e(set.Desc());
    set.SaveTree(e.tree);
    // Department ids follow the example's depth-first order, so 4 is A21 and 5 is B.
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, UseDeptId) values (1, 'CC-01', 4)"));
    db().ExecSQL(
        QStringLiteral("insert into deptrights (Id, OperatorId, DeptId) values (1, 'clerk', 5)"));

    TTree tree = set.LoadTree();
    // Removing A2 also removes A21, which holds one piece of equipment, so the message names A21,
    // the count and the first code.
    tree.Remove(tree.Find(QStringLiteral("Name"), QStringLiteral("A2")));
    try {
        set.SaveTree(tree);
        QFAIL("a department in use was removed");
    } catch (const EUserError &error) {
        QCOMPARE(error.Message(),
                 QStringLiteral("\r\n部门\"A21\"有 1 台设备在用(如 CC-01), 不能删除."));
    }
    tree = set.LoadTree();
    // B has no equipment, but it appears in clerk's department rights, so its removal is refused
    // as well.
    tree.Remove(tree.Find(QStringLiteral("Name"), QStringLiteral("B")));
    try {
        set.SaveTree(tree);
        QFAIL("a department of a restriction was removed");
    } catch (const EUserError &error) {
        QCOMPARE(error.Message(),
                 QStringLiteral("\r\n部门\"B\"在操作员 clerk 的设备权限中, 不能删除."));
    }
    // Both refusals leave all five departments and the equipment's department as they were.
    QCOMPARE(set.LoadAll().size(), 5);
    QCOMPARE(count(QStringLiteral("select UseDeptId from equipments")), 4);
}

void TestClassification::departmentSaveClearsOrphanedEquipment()
{
    TDeptSet set;
    TExample e(set.Desc());
    set.SaveTree(e.tree);
    // Department 9 was removed by another workstation before this save; 3 is unused.
    db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, UseDeptId) values (1, 'X', 9), "
                                "(2, 'Y', 1)"));
    e.tree.Remove(e.at["A2"]);
    e.tree.Add(TTree::Root, node(set.Desc(), QStringLiteral("C")));
    e.tree.Add(TTree::Root, node(set.Desc(), QStringLiteral("D")));
    set.SaveTree(e.tree);
    // Only equipment X, whose department 9 does not exist, has its department cleared. Y keeps
    // department 1.
    QCOMPARE(count(QStringLiteral("select count(*) from equipments where UseDeptId is null")), 1);
    QCOMPARE(count(QStringLiteral("select UseDeptId from equipments where Id=2")), 1);
    const TDeptDataList all = set.LoadAll();
    // The five departments are A, A1, B, C and D.
    QCOMPARE(all.size(), 5);
    QCOMPARE(all.last().Name, QStringLiteral("D"));
    QCOMPARE(all.last().Id, 7); // above the stored maximum 5, after C
    // D is the fifth node in depth-first order (A, A1, B, C, D), and as a top node its code is 5.
    QCOMPARE(all.last().Code, QStringLiteral("5."));
}

void TestClassification::flagsAndStatesSaveAboveTheMaximum()
{
    db().ExecSQL(
        QStringLiteral("insert into equikinds (Id, KindName, KindNote) values (4, '进口', ''), "
                       "(9, '精密', '')"));
    TEquikindSet kinds;
    kinds.Load();
    QList<TRecord> rows = kinds.Records();
    // Dropping the first record deletes flag 4, and the note set on the record that remains is
    // stored on flag 9.
    rows.removeFirst();
    rows[0].SetValue(QStringLiteral("KindNote"), QStringLiteral("精度高"));
    rows << TRecord::Keyed(Equikinds::List().table, 0,
                           {{QStringLiteral("KindName"), QStringLiteral("新标识")}})
         << TRecord::Keyed(Equikinds::List().table, 0,
                           {{QStringLiteral("KindName"), QStringLiteral("关键")}});
    kinds.SaveAll(rows);
    // New flags are numbered above the highest stored id 9, in list order.
    QCOMPARE(rows[1].Id(), 10);
    QCOMPARE(rows[2].Id(), 11);
    // Each pair is the id as text and the name, in id order.
    QCOMPARE(kinds.ListPairs(),
             (QList<QPair<QString, QString>>{{"9", "精密"}, {"10", "新标识"}, {"11", "关键"}}));
    QCOMPARE(db().Scalar(QStringLiteral("select KindNote from equikinds where Id=9")).toString(),
             QStringLiteral("精度高"));

    TEquiStatusSet states;
    QList<TRecord> s{TRecord::Keyed(EquiStatus::List().table, 0,
                                    {{QStringLiteral("Name"), QStringLiteral("在用")},
                                     {QStringLiteral("IsGood"), true},
                                     {QStringLiteral("ForceColor"), QStringLiteral("clRed")}})};
    states.SaveAll(s);
    // In an empty table the first new state gets id 1, and IsGood true is stored as 1.
    QCOMPARE(s[0].Id(), 1);
    QCOMPARE(db().Scalar(QStringLiteral("select ForceColor from equistatus where Id=1")).toString(),
             QStringLiteral("clRed"));
    QCOMPARE(count(QStringLiteral("select IsGood from equistatus where Id=1")), 1);
}

void TestClassification::stateInUseIsNotDeleted()
{
    db().ExecSQL(QStringLiteral(
        "insert into equistatus (Id, Name, IsGood, ForceColor) values "
        "(1, '在用', 1, 'clBlack'), (2, '封存', 0, 'clRed'), (3, '报废', 0, 'clGray')"));
    db().ExecSQL(QStringLiteral(
        "insert into equipments (Id, Code, StatusId) values (1, 'A', 2), (2, 'B', 2)"));
    TEquiStatusSet states;
    states.Load();
    QList<TRecord> rows = states.Records();
    // Both removeAt calls use index 1, because the first removal shifts the list; afterwards only
    // state 1 and the new row remain.
    rows.removeAt(1); // 封存, in use
    rows.removeAt(1); // 报废
    rows << TRecord::Keyed(EquiStatus::List().table, 0,
                           {{QStringLiteral("Name"), QStringLiteral("新状态")}});
    try {
        states.SaveAll(rows);
        QFAIL("a state in use was deleted");
    } catch (const EUserError &error) {
        // State 2 is used by two pieces of equipment, so the whole save is refused.
        QCOMPARE(error.Message(), QStringLiteral("\r\n设备状态\"封存\"有 2 台设备在用, 不能删除."));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from equistatus")), 3);
    // Nothing was inserted: there are still three states, and the new row's Id stays 0.
    QCOMPARE(rows.last().Id(), 0);
}

void TestClassification::pickerChecksByNameAndById()
{
    db().ExecSQL(QStringLiteral(
        "insert into equikinds (Id, KindName) values (1, '进口'), (2, '精密'), (3, '关键')"));
    TEquikindSet kinds;
    kinds.Load();
    // The names check flags 3 and 1. ToggleChecked then flips the flag at the current row, located
    // by Id.
    kinds.CheckByNames({QStringLiteral("关键"), QStringLiteral("进口")});
    kinds.DataSet()->Locate(QStringLiteral("Id"), 2);
    kinds.ToggleChecked();
    QVERIFY(kinds.RowChecked());
    kinds.DataSet()->Locate(QStringLiteral("Id"), 1);
    // CheckBoxFld shows the check mark for a checked row and an empty string after the toggle.
    QCOMPARE(kinds.CheckBoxFld->AsString(), QStringLiteral("√"));
    kinds.ToggleChecked();
    QCOMPARE(kinds.CheckBoxFld->AsString(), QString());
    QList<int> ids;
    for (const TRecord &r : kinds.Checkeds())
        ids << r.Id();
    // Checkeds returns the checked flags in id order, here 2 and 3.
    QCOMPARE(ids, (QList<int>{2, 3}));

    TEquiStatusSet states;
    db().ExecSQL(
        QStringLiteral("insert into equistatus (Id, Name) values (5, '在用'), (6, '封存')"));
    states.Load();
    // Checking by id selects the same rows as checking by name.
    states.SetCheckedIds({6});
    QCOMPARE(states.Checkeds().size(), 1);
    QCOMPARE(states.Checkeds()[0].AsString(QStringLiteral("Name")), QStringLiteral("封存"));
}

void TestClassification::nextNumber_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("maxId");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("stored");
    // The next number is MaxId + 1, zero-padded to Digit places: 7 becomes "008", and 8 is stored.
    QTest::newRow("padded to the width") << 3 << 7 << "008" << QString() << 8;
    QTest::newRow("exactly the width") << 3 << 998 << "999" << QString() << 999;
    // 999 + 1 needs four places, so a user error is raised and MaxId stays 999.
    QTest::newRow("wider than the width") << 3 << 999 << QString() << "编号越位1000" << 999;
    // With Digit 0 no number is given and MaxId is left unchanged.
    QTest::newRow("no width, no number") << 0 << 5 << QString() << QString() << 5;
}

void TestClassification::nextNumber()
{
    QFETCH(int, digit);
    QFETCH(int, maxId);
    QFETCH(QString, number);
    QFETCH(QString, error);
    QFETCH(int, stored);
    db().ExecSQL(
        QStringLiteral("insert into codes (Id, Kind, Label, Code, MaxId, Digit) values "
                       "(1, 'A', 'a', 'X', :MaxId, :Digit)"),
        {DBParam(QStringLiteral("MaxId"), maxId), DBParam(QStringLiteral("Digit"), digit)});
    TCoderSet set;
    set.Load();
    try {
        // On an error the comparison is never reached. The catch checks the message, and the
        // stored MaxId is checked either way.
        QCOMPARE(set.NextNumber(), number);
        QVERIFY(error.isEmpty());
    } catch (const EUserError &e) {
        QCOMPARE(e.Message(), error);
    }
    QCOMPARE(count(QStringLiteral("select MaxId from codes where Id=1")), stored);
}

void TestClassification::autoCodeJoinsEverySegment()
{
    db().ExecSQL(QStringLiteral("insert into codes (Id, Kind, Label, Code, MaxId, Digit) values "
                                "(1, 'A', 'A机修', 'JX', 0, 0), (2, 'A', 'B电修', 'DX', 0, 0), "
                                "(3, 'B', 'A流水', '-', 12, 3)"));
    TCoderSet set;
    set.Load();
    const QList<TCoderSet::TSegment> segments = set.Segments();
    // Rows are grouped into segments by Kind, so kinds A and B give two segments.
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments[0].labels, (QStringList{QStringLiteral("A机修"), QStringLiteral("B电修")}));
    // The code joins the Code of each chosen row, "JX" and "-", followed by the numbered row's
    // next number: MaxId 12 padded to 3 places gives 013.
    QCOMPARE(set.MakeCode({1, 3}), QStringLiteral("JX-013"));
    // The first call stored MaxId 13, so the next code ends in 014 whichever label of segment A is
    // chosen.
    QCOMPARE(set.MakeCode({2, 3}), QStringLiteral("DX-014"));
}

void TestClassification::ruleSettingsSaveMarksInsertsAndUpdates()
{
    db().ExecSQL(QStringLiteral("insert into codes (Id, Kind, Label, Code, MaxId, Digit) values "
                                "(4, 'A', 'a', 'X', 0, 0), (7, 'B', 'b', 'Y', 3, 2)"));
    TCoderSet set;
    set.Load();
    TDataSet *ds = set.DataSet();
    ds->Locate(QStringLiteral("Id"), 4);
    // MarkDelete takes row 4 out of the dataset before the save, so only row 7 is counted.
    set.MarkDelete();
    QCOMPARE(set.RecordCount(), 1);
    ds->Locate(QStringLiteral("Id"), 7);
    ds->Edit();
    set.CodeFld->SetValue(QStringLiteral("Z"));
    ds->Post();
    ds->Append();
    set.KindFld->SetValue(QStringLiteral("C"));
    set.LabelFld->SetValue(QStringLiteral("c"));
    ds->Post();
    QCOMPARE(set.RecordCount(), 2);
    // The save deletes row 4, updates row 7 and inserts the appended row with id 8, above the
    // stored maximum 7.
    set.SaveAll();
    QCOMPARE(set.RecordCount(), 2);
    QCOMPARE(count(QStringLiteral("select count(*) from codes where Id=4")), 0);
    QCOMPARE(db().Scalar(QStringLiteral("select Code from codes where Id=7")).toString(),
             QStringLiteral("Z"));
    QCOMPARE(db().Scalar(QStringLiteral("select Kind from codes where Id=8")).toString(),
             QStringLiteral("C"));
    // The inserted row's new id is written back into the dataset, so it can be located after the
    // save.
    QVERIFY(ds->Locate(QStringLiteral("Id"), 8));
}

void TestClassification::codeRightPrefixAndDepartmentsAreBoundText_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("depts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no restriction")
        << QString() << QStringList() << QStringList{"A_1", "AB1", "O'B", "", "X%"};
    // AB1 is left out, so "_" is not a wildcard. The equipment without a code passes every prefix
    // condition.
    QTest::newRow("underscore is a plain character")
        << "A_" << QStringList() << QStringList{"A_1", ""};
    QTest::newRow("a quote does not break the query")
        << "O'" << QStringList() << QStringList{"O'B", ""};
    QTest::newRow("percent is a plain character") << "X%" << QStringList() << QStringList{"", "X%"};
    QTest::newRow("a department includes those below it")
        << QString() << QStringList{"1."} << QStringList{"A_1", "AB1"};
    QTest::newRow("several departments")
        << QString() << QStringList{"1.2.", "3."} << QStringList{"AB1", "X%"};
    QTest::newRow("prefix and department together")
        << "A" << QStringList{"1."} << QStringList{"A_1", "AB1"};
}

void TestClassification::codeRightPrefixAndDepartmentsAreBoundText()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, depts);
    QFETCH(QStringList, expected);
    // Department 4's code "13." starts with "1" but is not below "1.", so a department condition
    // has to match whole dotted segments.
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '1.', 'a'), "
                                "(2, '1.2.', 'b'), (3, '3.', 'c'), (4, '13.', 'd')"));
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, UseDeptId) values (1, 'A_1', 1), "
                       "(2, 'AB1', 2), (3, 'O''B', 4), (4, null, 4), (5, 'X%', 3)"));
    TCodeRightData right;
    right.Prefix = prefix;
    for (const QString &code : depts) {
        TDeptData d;
        d.Code = code;
        right.Depts << d;
    }
    TWhereBuilder where;
    AddCodeRightConditions(where, right);
    auto q = db().CreateCommand(
        QStringLiteral("select coalesce(e.Code, '') from equipments e%1 order by e.Id")
            .arg(where.Where()));
    for (const TDBParameter &p : where.Params())
        q->Bind(p.Name, p.Value);
    q->Exec();
    QStringList found;
    while (q->Next())
        found << q->Value(0).toString();
    QCOMPARE(found, expected);
    for (const QString &code : found) {
        if (!code.isEmpty())
            QVERIFY(CodeRightAllows(right, code));
    }
    // With an empty prefix "ZZ" is allowed even when departments are set, so this code-only check
    // reads the prefix alone.
    QCOMPARE(CodeRightAllows(right, QStringLiteral("ZZ")), prefix.isEmpty());
}

QTEST_MAIN(TestClassification)
#include "tst_classification.moc"
