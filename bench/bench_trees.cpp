// Saving the classification trees: the department tree of a mid-size plant (300 departments) and
// the equipment catalog (520 nodes, each with its layout box), for SQLite and PostgreSQL in one
// run. Each save is compared with the bare inserts of the same rows (one prepared statement in one
// transaction), and once more after a subtree moved (every node rewritten).
//
//   bench_trees [--rounds N]
//   PLANTDESK_BENCH_PG="host=127.0.0.1 port=5432 user=postgres" (or PLANTDESK_TEST_PG) adds the
//   PostgreSQL run; without it only SQLite is measured.

#include "BenchCommon.h"
#include "ClassTrees.h"
#include "Database.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A tree of the given fan-out per level: {10, 5, 5} gives 10 top nodes with 5 children each and 5
// grandchildren under each of those.
TTree makeTree(const TTreeDesc &desc, const QList<int> &fanOut)
{
    TTree tree;
    std::function<void(int, int, const QString &)> grow = [&](int parent, int level,
                                                              const QString &name) {
        if (level >= fanOut.size())
            return;
        for (int i = 1; i <= fanOut[level]; ++i) {
            const QString n = name + QStringLiteral("-%1").arg(i);
            const int node = tree.Add(
                parent, TRecord::Keyed(desc.table, 0,
                                       {{QStringLiteral("Name"), QStringLiteral("节点") + n}}));
            grow(node, level + 1, n);
        }
    };
    grow(TTree::Root, 0, QString());
    return tree;
}

void clear(TDatabase &db, const TTreeDesc &desc)
{
    db.ExecSQL(QStringLiteral("delete from %1").arg(desc.table.Table()));
    db.ExecSQL(QStringLiteral("delete from boxfields"));
    db.ExecSQL(QStringLiteral("delete from editbox"));
}

// The floor: the same rows inserted bare, numbered already, in one transaction.
void bareInserts(TDatabase &db, const TTreeDesc &desc, TTree tree)
{
    tree.Renumber();
    TTransaction transaction(db);
    auto insert = db.CreateCommand(QStringLiteral("insert into %1 (Id, Code, Name, SlfId, PrtId) "
                                                  "values (:Id, :Code, :Name, :SlfId, :PrtId)")
                                       .arg(desc.table.Table()));
    int id = 0;
    for (int node : tree.DepthFirst()) {
        const TRecord &r = tree.Data(node);
        insert->Bind({DBParam(QStringLiteral("Id"), ++id),
                      DBParam(QStringLiteral("Code"), r.AsString(QStringLiteral("Code"))),
                      DBParam(QStringLiteral("Name"), r.AsString(QStringLiteral("Name"))),
                      DBParam(QStringLiteral("SlfId"), r.AsInteger(QStringLiteral("SlfId"))),
                      DBParam(QStringLiteral("PrtId"), r.AsInteger(QStringLiteral("PrtId")))});
        insert->Exec();
    }
    transaction.commit();
}

int measure(const QString &engine, const QString &connStr, int rounds, double limitMs)
{
    std::printf("\n== %s ==\n", qPrintable(engine));
    TDatabase &db = TDatabase::Instance();
    QString error;
    if (!db.TryConnect(connStr, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    Installer::Install(db);
    int failures = 0;
    const struct
    {
        const char *what;
        const TTreeDesc &desc;
        QList<int> fanOut;
        // Against the bare inserts of the tree's own rows; a new catalog node also writes its
        // box and one box row per system field.
        double newRatio, movedRatio;
    } trees[] = {{"departments (300)", Departments::Tree(), {12, 4, 5}, 8, 6},
                 {"catalog (520, with boxes)", EquiCatas::Tree(), {20, 5, 4}, 30, 6}};
    for (const auto &t : trees) {
        const TTree shape = makeTree(t.desc, t.fanOut);
        TTreeSet set(t.desc);
        TTree saved;
        const auto fresh = [&] {
            clear(db, t.desc);
        };
        const auto c = Bench::Compare(
            rounds, fresh, [&] { bareInserts(db, t.desc, shape); }, fresh,
            [&] {
                saved = shape;
                set.SaveTree(saved);
            });
        failures +=
            Bench::Report(qPrintable(QStringLiteral("save %1, new").arg(QLatin1String(t.what))), c,
                          t.newRatio, limitMs);
        // Every node rewritten: the first top node's subtree moves under the last one.
        const auto moved = Bench::Compare(
            rounds, fresh, [&] { bareInserts(db, t.desc, shape); },
            [&] {
                clear(db, t.desc);
                saved = shape;
                set.SaveTree(saved);
                const QList<int> &top = saved.Children(TTree::Root);
                saved.Move(top.first(), top.last());
            },
            [&] { set.SaveTree(saved); });
        failures +=
            Bench::Report(qPrintable(QStringLiteral("save %1, moved").arg(QLatin1String(t.what))),
                          moved, t.movedRatio, limitMs);
        std::printf("  %d nodes\n", shape.Count());
    }
    db.SetConnected(false);
    return failures;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--rounds"))); i > 0 && i + 1 < args.size())
        rounds = args[i + 1].toInt();
    int failures = 0;
    try {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("trees.db"));
        QFile(file).open(QIODevice::WriteOnly);
        failures +=
            measure(QStringLiteral("SQLite"), TConfiger::SQLiteConnectionString(file), rounds, 500);
        QString pg = qEnvironmentVariable("PLANTDESK_BENCH_PG");
        if (pg.isEmpty())
            pg = qEnvironmentVariable("PLANTDESK_TEST_PG");
        if (!pg.isEmpty()) {
            const QString name =
                QStringLiteral("bench_trees_%1").arg(QDateTime::currentMSecsSinceEpoch());
            {
                TDatabase admin;
                QString error;
                if (!admin.TryConnect(Bench::PgConnectionString(pg, QStringLiteral("postgres")),
                                      &error))
                    throw EError(error);
                admin.Execute(QStringLiteral("create database %1").arg(name));
            }
            failures += measure(QStringLiteral("PostgreSQL"), Bench::PgConnectionString(pg, name),
                                rounds, 1500);
            TDatabase admin;
            if (admin.TryConnect(Bench::PgConnectionString(pg, QStringLiteral("postgres"))))
                admin.Execute(QStringLiteral("drop database %1").arg(name));
        }
    } catch (const EError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 2;
    }
    return failures ? 1 : 0;
}
