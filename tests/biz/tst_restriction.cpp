// The operator's department restriction wherever rows of equipment appear: every list, count,
// id list, step and hint over another module's rows of equipment shows only the equipment the
// register shows, because the restriction comes with the source the rows are read from.

#include "Accidents.h"
#include "AssetReminders.h"
#include "Assets.h"
#include "Attachments.h"
#include "CodeRights.h"
#include "DesktopHints.h"
#include "Discards.h"
#include "Equiparts.h"
#include "Facade.h"
#include "Modules.h"
#include "Moves.h"
#include "PartLogs.h"
#include "Rents.h"
#include "RepairUnion.h"
#include "RowSource.h"
#include "Runs.h"
#include "States.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QMdiArea>
#include <QtTest>
#include <functional>

PD_DB_TEST

namespace {
using S = QString;

// The values of an integer column over a set's rows, in row order.
QStringList column(const TSqlSet &set, const char *name)
{
    // Rewinds before and after reading, so any set can be read whatever its position. The values
    // are strings so they compare with the expected lists.
    QStringList out;
    TDataSet *ds = set.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(QLatin1String(name))->AsString();
    ds->First();
    return out;
}

// Turns id lists into strings so they compare the same way as column values.
QStringList texts(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out;
}

// One place where rows of equipment appear, and what it shows there.
struct TCase
{
    const char *name;
    // Runs the query of one place each time it is called.
    std::function<QStringList()> shown;
    // Expected after restrictToRepairs. free is expected with no restriction.
    QStringList restricted; // to the department 机修 and below it
    QStringList free;
};

// Equipment 1 and 2 are used by 01 and 0101. Equipment 3 is used by 02.
const QStringList Mine{S("1"), S("2")};
const QStringList All{S("1"), S("2"), S("3")};

const QList<TCase> &cases()
{
    // Built once on first use. The data function and the test function both index into it.
    static const QList<TCase> list = {
        {"设备台账",
         [] {
             TAssetSet set;
             set.Query();
             return column(set, "Id");
         },
         Mine, All},
        {"事故列表",
         [] {
             TAccidentSet set;
             set.Query(TAccidentWhere());
             return column(set, "AssetId");
         },
         Mine, All},
        {"事故列表: 最新的报告",
         [] {
             TAccidentSet set;
             // NewestShown reverses the order, so the expected lists run from the highest id down.
             set.Query(TAccidentWhere(), Accidents::NewestShown);
             return column(set, "AssetId");
         },
         {S("2"), S("1")},
         {S("3"), S("2"), S("1")}},
        {"事故记录: 其他部门的设备",
         [] {
             TAccidentSet set;
             set.QueryAsset(3);
             return column(set, "Id");
         },
         {},
         {S("3")}},
        {"事故分析: 合计",
         [] {
             TAccidentCountSet counts;
             counts.Compute(QDate(), QDate());
             // The last row holds the totals: three accidents of 100 each, or two under the
             // restriction.
             counts.DataSet()->Last();
             return QStringList{counts.FieldByName(S("Tqty"))->AsString(),
                                QString::number(counts.FieldByName(S("Tfund"))->AsFloat())};
         },
         {S("2"), S("200")},
         {S("3"), S("300")}},
        {"事故报告: 最后一份",
         [] {
             return QStringList{QString::number(TWorkflow(Accidents::Workflow()).Navigate(0, 3))};
         },
         {S("2")},
         {S("3")}},
        {"运行中的设备",
         [] {
             TRunonSet set;
             set.Query();
             return column(set, "AssetId");
         },
         Mine, All},
        {"运行中的设备: 编号", [] { return texts(TRunonSet::RunningAssets()); }, Mine, All},
        {"运行记录: 最新运行的设备与翻页",
         [] {
             // Under the restriction, equipment 3 is skipped, so 2 replaces 3 in the first two
             // answers.
             return QStringList{QString::number(TRunSet::StepAsset(0, 3)),
                                QString::number(TRunSet::StepAsset(2, 2)),
                                QString::number(TRunSet::StepAsset(0, 0))};
         },
         {S("2"), S("2"), S("1")},
         {S("3"), S("3"), S("1")}},
        {"运行记录: 其他部门的设备",
         [] {
             TRunSet set;
             // The restriction hides equipment 3's runs even when the equipment is opened directly
             // by id.
             return QStringList{QString::number(set.Open(3))};
         },
         {S("0")},
         {S("1")}},
        {"设备备件",
         [] {
             TEquipartSet set;
             set.Query(TEquipartWhere());
             return column(set, "AssetId");
         },
         Mine, All},
        {"设备备件: 翻页",
         [] {
             // The restriction hides equipment 3 from each of the three calls: the step answer
             // falls to 2, and the other two fall to 0.
             return QStringList{QString::number(TEquipartSet::Step(0, 3)),
                                QString::number(TEquipartSet::NextAsset(2, true)),
                                QString::number(TEquipartSet::Asset(3).Columns().size() > 0)};
         },
         {S("2"), S("0"), S("0")},
         {S("3"), S("3"), S("1")}},
        {"设备备件: 其他部门的设备",
         [] {
             TEquipartSet set;
             set.Open(3);
             return column(set, "AssetId");
         },
         {},
         {S("3")}},
        {"备件安装",
         [] {
             TPartfixsSet set;
             set.Query(TPartfixsWhere());
             return column(set, "EqiId");
         },
         Mine, All},
        {"备件安装: 新近安装",
         [] {
             TPartfixsSet set;
             set.QueryFittedSince(QDateTime(QDate(2026, 1, 1), QTime()));
             return column(set, "EqiId");
         },
         Mine, All},
        {"调拨待审核: 设备", [] { return texts(TMoveSet::UnauditedAssets()); }, Mine, All},
        {"状态变更待审核: 设备", [] { return texts(TStateSet::UnauditedAssets()); }, Mine, All},
        {"报废待审核: 设备", [] { return texts(TDiscardSet::UnauditedAssets()); }, Mine, All},
        {"调拨列表",
         [] {
             TMoveSet set;
             set.Query(TMoveWhere());
             return column(set, "AssetId");
         },
         Mine, All},
        {"出租超期未还", [] { return texts(TRentSet::OverdueAssets()); }, Mine, All},
        {"出租中的所有", [] { return texts(TRentSet::RentedAssets()); }, Mine, All},
        {"备件消耗明细",
         [] {
             TPartuseUnionSet set;
             set.Query();
             return column(set, "AssetId");
         },
         Mine, All},
        {"设备附件",
         [] {
             TAccessoriesSet set;
             set.Query(TAccessoriesWhere());
             return column(set, "EqiId");
         },
         Mine, All},
        {"桌面提示",
         [] {
             // Only lines that count rows are computed. The due count is 0 because every rental
             // fell due ten days before today, outside any current week.
             QStringList lines;
             for (const DesktopHints::THint &h :
                  DesktopHints::Lines(Commands::TDesktopPage::Equipment))
                 if (h.counts)
                     lines << DesktopHints::Compute(h);
             return lines;
         },
         {S("设备调拨台账, 待审核(2)"), S("设备状态变动, 待审核(2) ."),
          S("设备租赁记录, 到期(0), 超期(2)."), S("设备报废台账, 待审核(2)."), S("设备运行中(2).")},
         {S("设备调拨台账, 待审核(3)"), S("设备状态变动, 待审核(3) ."),
          S("设备租赁记录, 到期(0), 超期(3)."), S("设备报废台账, 待审核(3)."),
          S("设备运行中(3).")}},
        {"设备列表的提醒",
         [] {
             // Groups with no ids are left out. Each remaining caption has %d replaced by its
             // count.
             QStringList groups;
             for (const TAssetReminder &r : AssetReminders::All())
                 if (const QList<int> ids = r.assetIds(); !ids.isEmpty())
                     groups << QString(r.caption).replace(S("%d"), QString::number(ids.size()));
             return groups;
         },
         {S("运行中的设备(2)"), S("出租超期未还(2)"), S("出租中的所有(2)"),
          S("状态变更等待审核(2)"), S("设备报废等待审核(2)"), S("设备调拨等待审核(2)")},
         {S("运行中的设备(3)"), S("出租超期未还(3)"), S("出租中的所有(3)"),
          S("状态变更等待审核(3)"), S("设备报废等待审核(3)"), S("设备调拨等待审核(3)")}},
    };
    return list;
}
} // namespace

class TestRestriction : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TMain> m_main;
    TDatabase &db() { return TDatabase::Instance(); }
    // The restriction is department id 1, code "01". The expected lists show that equipment of
    // 0101 is also shown.
    static void restrictToRepairs()
    {
        TDeptData repairs;
        repairs.Id = 1;
        repairs.Code = S("01");
        CurrentCodeRight().Depts = {repairs};
    }
    // Counts the rows of a from clause under its restriction, binding the parameters the
    // restriction brings.
    QStringList shownThrough(const QString &from)
    {
        const TRowSource source(from);
        auto q = db().CreateCommand(source.Select(S("count(*)"), source.Where()));
        q->Bind(source.Where().Params());
        q->Exec();
        q->Next();
        return {q->Value(0).toString()};
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void everyPlaceShowsOnlyTheEquipmentTheOperatorMaySee_data();
    void everyPlaceShowsOnlyTheEquipmentTheOperatorMaySee();
    void equipmentJoinsAreFoundInAnySource_data();
    void equipmentJoinsAreFoundInAnySource();
    void aNewDescriptorIsRestrictedWithoutAskingForIt();
    void theCodePrefixHidesRowsOfNoEquipment();
};

void TestRestriction::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    SetTestOperator(S(",135,128,156,203,207,211,"), S("opa"));
    // No restriction until a test asks for one.
    CurrentCodeRight() = TCodeRightData();
    db().ExecSQL(S("insert into department (Id, Code, Name) values (1, '01', '机修'), (2, '0101', "
                   "'机修一班'), "
                   "(3, '02', '动力')"));
    // 1 and 2 are used by 机修 and below it, 3 by 动力.
    db().ExecSQL(
        S("insert into equipments (Id, Code, EqiName, UseDeptId) values (1, 'E-1', '车床', 1), "
          "(2, 'E-2', '铣床', 2), (3, 'E-3', '锅炉', 3)"));
    db().ExecSQL(S("insert into parts (Id, Code, Name) values (1, 'P-1', '轴承')"));
    const QDateTime morning(QDate(2026, 3, 2), QTime(8, 0));
    // Overdue, and not due this week whatever the day.
    const QDate due = QDate::currentDate().addDays(-10);
    // One row per equipment in each module's table, all sharing the equipment's id. Equipment 3's
    // accident belongs to department 3 and the others to department 1.
    for (int a = 1; a <= 3; ++a) {
        const TDBParameters p{DBParam(S("Id"), a), DBParam(S("Dept"), a == 3 ? 3 : 1),
                              DBParam(S("Day"), morning.date()), DBParam(S("Time"), morning)};
        // Binds only the parameters whose names appear in the statement, so one parameter set
        // serves statements that use different subsets of it.
        const auto exec = [&](const char *sql) {
            TDBParameters used;
            for (const TDBParameter &x : p)
                if (QString::fromUtf8(sql).contains(QLatin1Char(':') + x.Name))
                    used << x;
            db().ExecSQL(QString::fromUtf8(sql), used);
        };
        exec("insert into accidents (Id, Code, AssetId, AccDeptId, AccDate, AccMoney) values "
             "(:Id, 'SGBG' || :Id, :Id, :Dept, :Day, 100)");
        exec("insert into runs (Id, AssetId, Oning, OnTime) values (:Id, :Id, :Id, :Time)");
        exec("insert into equiparts (dlId, AssetId, PartId, Qty) values (:Id, :Id, 1, 1)");
        exec("insert into Partfixs (Id, PartId, EqiId, Fixtime) values (:Id, 1, :Id, :Time)");
        exec("insert into moves (Id, AssetId) values (:Id, :Id)");
        exec("insert into states (Id, AssetId) values (:Id, :Id)");
        exec("insert into discards (Id, AssetId) values (:Id, :Id)");
        exec("insert into repairs (Id, EqiId, RepairDate) values (:Id, :Id, :Time)");
        exec("insert into repairspt (RepairId, PartId, Qty) values (:Id, 1, 1)");
        exec("insert into accessories (Id, EqiId, ProductName) values (:Id, :Id, '防护罩')");
        // Each rental began 30 days before its due date.
        db().ExecSQL(
            S("insert into rents (Id, AssetId, RentDate, EndDate) values (:Id, :Id, :Day, :End)"),
            {DBParam(S("Id"), a), DBParam(S("Day"), due.addDays(-30)), DBParam(S("End"), due)});
    }
    // The modules' desktop lines and reminder groups, as the program registers them.
    AssetReminders::Clear();
    m_main = std::make_unique<TMain>();
    RegisterModules(*m_main);
}

void TestRestriction::cleanup()
{
    // Destroys the main object before the database and restores the global code right and
    // operator, so later tests start unrestricted.
    m_main.reset();
    CurrentCodeRight() = TCodeRightData();
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestRestriction::everyPlaceShowsOnlyTheEquipmentTheOperatorMaySee_data()
{
    QTest::addColumn<int>("index");
    // One data row per case, named after it. The index selects the case.
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << i;
}

void TestRestriction::everyPlaceShowsOnlyTheEquipmentTheOperatorMaySee()
{
    QFETCH(int, index);
    const TCase &c = cases()[index];
    // The same place is checked twice: first unrestricted, then restricted within the same test.
    QCOMPARE(c.shown(), c.free);
    restrictToRepairs();
    QCOMPARE(c.shown(), c.restricted);
}

void TestRestriction::equipmentJoinsAreFoundInAnySource_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("aliases");
    QTest::newRow("left join") << S("accidents a left join equipments e on a.AssetId=e.Id")
                               << QStringList{S("e")};
    // Table names match in any case, and the alias is whatever follows the table.
    QTest::newRow("another alias, upper case")
        << S("runs r LEFT JOIN EQUIPMENTS x ON r.AssetId=x.Id") << QStringList{S("x")};
    QTest::newRow("as") << S("runs r join equipments as q on r.AssetId=q.Id")
                        << QStringList{S("q")};
    QTest::newRow("in parentheses")
        << S("((equipments e left join department d on e.UseDeptId=d.Id))") << QStringList{S("e")};
    // With no alias, the table name itself is what qualifies the columns.
    QTest::newRow("no alias") << S("equipments") << QStringList{S("equipments")};
    QTest::newRow("no alias before on")
        << S("runs r join equipments on equipments.Id=r.AssetId") << QStringList{S("equipments")};
    // Both joins of the register are reported, in order.
    QTest::newRow("twice")
        << S("moves m join equipments e on e.Id=m.AssetId join equipments f on f.Id=m.OtherId")
        << QStringList{S("e"), S("f")};
    // A table whose name only begins with "equipments" does not count as the register.
    QTest::newRow("the user fields are not the register")
        << S("equipmentsx x left join department d on d.Id=x.AssetId") << QStringList{};
    QTest::newRow("no equipment") << S("parts p left join partstock s on s.PartId=p.Id")
                                  << QStringList{};
}

void TestRestriction::equipmentJoinsAreFoundInAnySource()
{
    QFETCH(QString, from);
    QFETCH(QStringList, aliases);
    QCOMPARE(EquipmentAliases(from), aliases);
}

void TestRestriction::aNewDescriptorIsRestrictedWithoutAskingForIt()
{
    // A module that never mentions the restriction: its descriptor only joins the register,
    // under an alias of its own.
    TWorkflowDesc desc;
    desc.name = S("试验");
    desc.table = &Runs::Table();
    desc.from = S("runs r inner join equipments eq on eq.Id=r.AssetId");
    restrictToRepairs();
    // Although the descriptor never asks for the restriction, these calls answer as if equipment 3
    // did not exist.
    QCOMPARE(TWorkflow(desc).Navigate(0, 3), 2);
    QCOMPARE(TWorkflow(desc).Navigate(2, 2), 0);
    const TRowSource source(desc.from);
    QCOMPARE(source.Count(source.Where()), 2);
    QCOMPARE(source.Ids(S("r.AssetId"), source.Where()), (QList<int>{1, 2}));
    // Every join of the register is restricted, not only the first.
    QCOMPARE(
        shownThrough(
            S("runs r join equipments a on a.Id=r.AssetId join equipments b on b.Id=4-r.AssetId")),
        QStringList{S("1")});
    // Here b is 2, 1 and 0. Runs 1 and 2 pass, and run 3 finds no b, so the count is 2.
    QCOMPARE(
        shownThrough(
            S("runs r join equipments a on a.Id=r.AssetId join equipments b on b.Id=3-r.AssetId")),
        QStringList{S("2")});
}

void TestRestriction::theCodePrefixHidesRowsOfNoEquipment()
{
    // A prefix lets equipment without a code through; a row joined to no equipment at all is
    // nobody's equipment and stays out.
    db().ExecSQL(S("insert into runs (Id, AssetId, OnTime) values (9, 99, null)"));
    db().ExecSQL(S("update equipments set Code=null where Id=3"));
    // Equipment 1 matches the prefix and equipment 3 has no code, so both pass. Equipment 2 and
    // the run of no equipment stay out.
    CurrentCodeRight().Prefix = S("E-1");
    QCOMPARE(TRowSource(Runs::From()).Ids(S("r.AssetId"), TRowSource(Runs::From()).Where()),
             (QList<int>{1, 3}));
    CurrentCodeRight().Prefix.clear();
    // With no prefix and no departments there is no restriction, so run 9's equipment 99 is listed
    // too.
    QCOMPARE(TRowSource(Runs::From()).Ids(S("r.AssetId"), TRowSource(Runs::From()).Where()),
             (QList<int>{1, 2, 3, 99}));
}

QTEST_MAIN(TestRestriction)
#include "tst_restriction.moc"
