// The equipment register on a mid-size plant (5 000 equipment, 300 departments in a tree, 10
// states), measured against the floor of the same statements stepped with the engine's own client:
//
//   - the full list under a data restriction (a prefix and half the workshops) with the model,
//     maker and value masked, and the full list without restriction;
//   - a keyword search;
//   - one record's navigation (next id, then reading that equipment), 200 times;
//   - the cross tabulation of the list by departments and states, and its roll-up over the
//     department tree (a time, no floor).
//
//   bench_assets [file.db]     a plant made by bench/gen --sqlite; without it one is generated

#include "AssetCounts.h"
#include "Assets.h"
#include "BenchCommon.h"
#include "dzLib.h"
#include "Database.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Builds a plant of 300 departments, 10 states and the given number of equipment, with values
// derived from each row's index so every generated file holds the same rows. All inserts run in
// one transaction, committed at the end.
void fill(TDatabase &db, int equipment)
{
    TTransaction tr(db);
    // One prepared command serves all 300 departments, rebound for each row.
    auto dept = db.CreateCommand(
        QStringLiteral("insert into department (Id, Code, Name) values (:Id, :Code, :Name)"));
    int id = 0;
    // Each of the 20 workshops gets an id, then its 14 groups take the next ids, so the tree lives
    // in the codes. Workshop 1 is id 1 with code "1.", its groups are ids 2 to 15 ("1.1." to
    // "1.14."), and workshop 2 starts at id 16.
    for (int i = 1; i <= 20; ++i) {
        const QString top = QStringLiteral("%1.").arg(i);
        dept->Bind({DBParam(QStringLiteral("Id"), ++id), DBParam(QStringLiteral("Code"), top),
                    DBParam(QStringLiteral("Name"), QStringLiteral("第%1车间").arg(i))});
        dept->Exec();
        for (int j = 1; j <= 14; ++j) {
            dept->Bind(
                {DBParam(QStringLiteral("Id"), ++id),
                 DBParam(QStringLiteral("Code"), top + QStringLiteral("%1.").arg(j)),
                 DBParam(QStringLiteral("Name"), QStringLiteral("第%1车间%2组").arg(i).arg(j))});
            dept->Exec();
        }
    }
    auto state = db.CreateCommand(
        QStringLiteral("insert into equistatus (Id, Name, IsGood) values (:Id, :Name, :Good)"));
    // Ids run from 1 to 10 in the order of Bench::StatusNames; only the first two are marked good.
    for (int i = 0; i < 10; ++i) {
        state->Bind({DBParam(QStringLiteral("Id"), i + 1),
                     DBParam(QStringLiteral("Name"), QString::fromUtf8(Bench::StatusNames[i])),
                     DBParam(QStringLiteral("Good"), i < 2 ? 1 : 0)});
        state->Exec();
    }
    auto asset = db.CreateCommand(QStringLiteral(
        "insert into equipments (Id, Code, EqiName, PartNo, Manufactory, UseDeptId, StatusId, "
        "BuyDate, OriginalValue, Remark) values (:Id, :Code, :Name, :PartNo, :Maker, :Dept, "
        ":State, :Bought, :Value, :Remark)"));
    // Equipment i = 7 gives code "B-00007", name EquipmentNames[7], part "X7", maker index 7,
    // department 8, state 8 and value 1007. Multiples of 3 get the "A-" prefix. The 16 multiples
    // of 301 up to 5000 get no department.
    for (int i = 1; i <= equipment; ++i) {
        asset->Bind(
            {DBParam(QStringLiteral("Id"), i),
             DBParam(QStringLiteral("Code"),
                     QStringLiteral("%1-%2").arg(QChar(u'A' + i % 3)).arg(i, 5, 10, QChar(u'0'))),
             DBParam(QStringLiteral("Name"), QString::fromUtf8(Bench::EquipmentNames[i % 10])),
             DBParam(QStringLiteral("PartNo"), QStringLiteral("X%1").arg(i % 97)),
             DBParam(QStringLiteral("Maker"), QStringLiteral("厂家%1").arg(i % 31)),
             DBParam(QStringLiteral("Dept"), i % 301 == 0 ? QVariant() : QVariant(1 + i % 300)),
             DBParam(QStringLiteral("State"), 1 + i % 10),
             DBParam(QStringLiteral("Bought"),
                     QDateTime(QDate(2015, 1, 1).addDays(i % 3000), QTime(0, 0))),
             DBParam(QStringLiteral("Value"), 1000.0 + i % 500),
             DBParam(QStringLiteral("Remark"), QStringLiteral("备注%1").arg(i))});
        asset->Exec();
    }
    tr.commit();
}

// Steps the statement with the engine's client, touching every value.
TDeptData dept(const QString &code)
{
    // A department reference that carries only its code; the other fields keep their defaults.
    TDeptData d;
    d.Code = code;
    return d;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeepLocalTimeZoneLoaded(); // as the program does
    QTemporaryDir dir;
    QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool generate = file.isEmpty();
    if (generate) {
        file = dir.filePath(QStringLiteral("assets.db"));
        // Creates the empty file before connecting; Install and fill below run only on this
        // generated file.
        QFile(file).open(QIODevice::WriteOnly);
    }
    TDatabase &db = TDatabase::Instance();
    QString error;
    if (!db.TryConnect(TConfiger::SQLiteConnectionString(file), &error)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
        return 2;
    }
    // A file given on the command line is measured as it is, without schema or rows added.
    if (generate) {
        Installer::Install(db);
        fill(db, 5000);
    }
    std::printf("SQLite, %d equipment, %d departments\n",
                db.Scalar(QStringLiteral("select count(*) from equipments")).toInt(),
                db.Scalar(QStringLiteral("select count(*) from department")).toInt());
    int failures = 0;

    // The restriction keeps codes starting "A-" within workshops "1." to "10.", the first half of
    // the twenty top-level codes that fill makes.
    TCodeRightData right; // model, maker and value masked
    right.Prefix = QStringLiteral("A-");
    for (int i = 1; i <= 10; ++i)
        right.Depts << dept(QStringLiteral("%1.").arg(i));
    TCodeRightData free;
    free.IsFree = true;
    free.ValueVisible = free.PartnoVisible = free.FactoryVisible = true;

    {
        TAssetSet assets(right);
        TDBParameters params;
        // Statement hands back the SQL and parameters that Query runs, so the floor steps exactly
        // the same statement.
        const QString sql = assets.Statement(params);
        failures +=
            Bench::Report("restricted, masked list vs raw client",
                          Bench::Compare(
                              9, [&] { Bench::StepRaw(db, sql, params); }, [&] { assets.Query(); }),
                          1.5);
        // The count comes from the last Query run inside Compare.
        std::printf("  rows: %d\n", assets.RecordCount());
    }
    // Declared outside the blocks because the cross tabulation below reads this same set.
    TAssetSet all(free);
    {
        TDBParameters params;
        const QString sql = all.Statement(params);
        failures += Bench::Report("full list vs raw client",
                                  Bench::Compare(
                                      9, [&] { Bench::StepRaw(db, sql, params); }, [&] { all.Query(); }),
                                  1.5);
    }
    {
        TAssetSet found(right);
        found.Where()->Set(QStringLiteral("Keyword"), QStringLiteral("车床"));
        TDBParameters params;
        const QString sql = found.Statement(params);
        failures += Bench::Report("keyword search vs raw client",
                                  Bench::Compare(
                                      9, [&] { Bench::StepRaw(db, sql, params); }, [&] { found.Query(); }),
                                  1.5);
        std::printf("  rows: %d\n", found.RecordCount());
    }
    {
        // In the generated plant the ids are contiguous, so the raw side walks ids 2 through 201.
        TAssetSet reader(free);
        const auto raw = [&] {
            int id = 1;
            for (int i = 0; i < 200; ++i) {
                // A new command is created on every step, so its preparation is timed along with
                // the lookup.
                auto q =
                    db.CreateCommand(QStringLiteral("select min(Id) from equipments where Id>:Id"));
                q->Bind(QStringLiteral("Id"), id);
                q->Exec();
                q->Next();
                id = q->Value(0).toInt();
                q->Finish();
                Bench::StepRaw(db,
                        QStringLiteral("select %1 from (((equipments e left join equicatas k on "
                                       "e.CataId=k.Id) left join department d on e.UseDeptId=d.Id) "
                                       "left join equistatus a on e.StatusId=a.Id) where e.Id=:Id")
                            .arg(Assets::Table().SelectList()),
                        {DBParam(QStringLiteral("Id"), id)});
            }
        };
        const auto ours = [&] {
            int id = 1;
            TAssetData data;
            for (int i = 0; i < 200; ++i) {
                // Step kind 2 is the one compared with the raw min(Id) > id lookup; data is reused
                // across the 200 reads.
                id = TAssetSet::Navigate(id, 2);
                reader.Read(id, data);
            }
        };
        failures += Bench::Report("navigate next and read, 200 times, vs raw client",
                                  Bench::Compare(9, raw, ours), 1.5);
    }
    {
        // Requeries the full list so the cross tabulation counts every equipment, whatever the
        // rounds above left in it.
        all.Query();
        // Rows are every department in code order, so parents come before their groups for the
        // roll-up.
        TCountDimension rows{QStringLiteral("UseDeptCode"), {}};
        auto q =
            db.CreateCommand(QStringLiteral("select Code, Name from department order by Code"));
        q->Exec();
        while (q->Next())
            rows.items.append({q->Value(0).toString(), q->Value(1).toString()});
        q->Finish();
        TCountDimension columns{QStringLiteral("StatusId"), {}};
        for (int i = 0; i < 10; ++i)
            columns.items.append(
                {QString::number(i + 1), QString::fromUtf8(Bench::StatusNames[i])});
        TAssetStatusCountSet cross(&all);
        // Best has no setup here: each run reopens the tabulation and rolls it up, and both steps
        // are timed together.
        const double ms = Bench::Best(5, [&] {
            cross.Open(rows, columns, QStringLiteral("OriginalValue"));
            cross.RollUp(true);
        });
        failures += Bench::ReportTime("status cross tabulation and roll-up", ms, 300);
    }
    return failures ? 1 : 0;
}
