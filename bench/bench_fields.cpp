// The user fields of the equipment register on a plant with a dozen user fields and an extension
// row per equipment, measured against the floor of the same reads done without our sets:
//
//   - showing an equipment's extension (open its row, read its style's box with the values) vs
//     stepping the same row of equipmentsx and the box's field list with the engine's client;
//   - saving the values back through the value store vs the same update run raw.
//
//   bench_fields [equipments]        SQLite in a temporary file

#include "BenchCommon.h"
#include "BoxFields.h"
#include "Database.h"
#include "Installer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Labels for the twelve user fields made in main, one per field in order; a label's index also
// picks its field type from Kinds, so the two lists must stay the same length.
const QStringList Labels{"额定功率", "出厂编号", "制造厂家", "检定日期", "备注说明", "是否进口",
                         "工作电压", "重量(kg)", "安装位置", "维保单位", "投运日期", "使用年限"};
// Field type of each label, matched by index and stored as FldType; sample() reads it back to
// choose a value, and any kind it does not name yields text.
const int Kinds[] = {0, 1, 1, 2, 3, 4, 5, 0, 1, 1, 2, 5};

// Builds the value of field kind for row i. A number kind with i = 4 gives 6.0, a date kind a day
// i % 900 days after the start of 2020, a boolean kind alternates with parity, an integer kind is
// i itself; any other kind falls through to a string carrying i.
QVariant sample(int kind, int i)
{
    switch (kind) {
    case Fields::NumberKind:
        return 1.5 * i;
    case Fields::DateKind:
        return QDate(2020, 1, 1).addDays(i % 900);
    case Fields::BooleanKind:
        return i % 2 == 0;
    case Fields::IntegerKind:
        return i;
    }
    return QStringLiteral("值%1").arg(i);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Equipment count from the first argument, 500 otherwise; a non-numeric argument reads as 0
    // and leaves every loop below empty.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    TDatabase &db = TDatabase::Instance();
    // Creates the empty database file before connecting to it.
    QFile(dir.filePath(QStringLiteral("fields.db"))).open(QIODevice::WriteOnly);
    QString error;
    if (!db.TryConnect(TConfiger::SQLiteConnectionString(dir.filePath(QStringLiteral("fields.db"))),
                       &error)) {
        std::printf("%s\n", qPrintable(error));
        return 2;
    }
    // Installs the schema into the fresh database; the tables written right after must exist by
    // now.
    Installer::Install(db);

    TEquiFieldSet set;
    set.Load();
    TEquiStyleData style{0, QStringLiteral("机床"), 0};
    TEquiStyleSet::Add(style);
    // Moves the field set to the row whose FldName is StyleId, so set.AsData() becomes the box's
    // first entry. That slot holds the style id rather than a user field, which is why the loops
    // below start at index 1.
    set.DataSet()->Locate(QStringLiteral("FldName"), QStringLiteral("StyleId"));
    RBoxFields box{RBoxField{0, set.AsData(), 10, 10, 10, 10, {}}};
    for (int i = 0; i < Labels.size(); ++i) {
        RField f = RField::NewUserField();
        f.FldLabel = Labels[i];
        f.FldType = Kinds[i];
        set.SaveField(f);
        // Lays the fields out 30 units apart: the third and fifth values step by 30 per field,
        // e.g. 340 and 344 for i = 11.
        box << RBoxField{0, f, 10 + 30 * i, 100, 14 + 30 * i, 10, {}};
    }
    // Stores the layout under the style's box; the box query and TEquipmentxSet read it back by
    // that BoxId.
    TBoxFieldSet::SaveBoxFields(style.BoxId, box);
    {
        // One transaction around all count inserts, committed once at the end.
        TTransaction t(db);
        for (int id = 1; id <= count; ++id) {
            db.ExecSQL(QStringLiteral(
                           "insert into equipments (Id, Code, EqiName) values (:Id, :Code, :Name)"),
                       {DBParam(QStringLiteral("Id"), id),
                        DBParam(QStringLiteral("Code"), QStringLiteral("EQ-%1").arg(id)),
                        DBParam(QStringLiteral("Name"),
                                QString::fromUtf8(Bench::EquipmentNames[id % 10]))});
            // A fresh value record per equipment, keyed by AssetId = id; slot 0 carries the style
            // id, every other slot a sample of its own field type.
            REditStyle values{style.BoxId, box, {}};
            values.KeyField.Field.FldName = QStringLiteral("AssetId");
            values.KeyField.Value = id;
            values.Fields[0].Value = style.Id;
            for (int i = 1; i < values.Fields.size(); ++i)
                values.Fields[i].Value = sample(values.Fields[i].Field.FldType, id);
            TBoxFieldSet::InsertValues(QStringLiteral("equipmentsx"), values.Fields,
                                       values.KeyField);
        }
        t.commit();
    }

    // Starts at 1 because the StyleId column is already named as x.StyleId in the row query.
    QStringList columns;
    for (int i = 1; i < box.size(); ++i)
        columns << box[i].Field.FldName;
    const QString rowSql =
        QStringLiteral(
            "select e.Id, e.Code, e.EqiName, x.StyleId, t.BoxId, %1 from equipments e "
            "left join equipmentsx x on e.Id=x.AssetId left join equistyles t on t.Id=x.StyleId "
            "where e.Id=:Id")
            .arg(columns.join(QStringLiteral(", ")));
    const QString boxSql = QStringLiteral(
        "select k.Id, f.FldName, f.FldType, f.FldLabel, k.PosTop, k.PosLeft, "
        "k.LabelTop, k.LabelLeft from boxfields k left join fields f on k.FldId=f.Id "
        "where k.BoxId=:BoxId order by k.Id");
    // Each read adds something here so its work cannot be dropped; only the parity is printed at
    // the end.
    qint64 sink = 0;
    // The floor: for each equipment, the joined row query and the box's field list, stepped to the
    // end without building any set.
    const auto raw = [&] {
        for (int id = 1; id <= count; ++id) {
            auto q = db.CreateCommand(rowSql);
            q->Bind(QStringLiteral("Id"), id);
            q->Exec();
            while (q->Next())
                sink += q->ColumnCount();
            auto b = db.CreateCommand(boxSql);
            b->Bind(QStringLiteral("BoxId"), style.BoxId);
            b->Exec();
            while (b->Next())
                sink += b->Int(0);
        }
    };
    // One set reused for every equipment, reopened on each id.
    TEquipmentxSet x;
    const auto show = [&] {
        for (int id = 1; id <= count; ++id) {
            x.Open(id);
            REditStyle s;
            x.ReadLayoutValues(s);
            sink += s.Fields.size();
        }
    };
    // Seven rounds; showing through the sets may take up to 8 times the raw reads.
    int over = Bench::Report("show an equipment's extension", Bench::Compare(7, raw, show), 8);

    REditStyle values{style.BoxId, box, {}};
    values.KeyField.Field.FldName = QStringLiteral("AssetId");
    for (int i = 1; i < values.Fields.size(); ++i)
        values.Fields[i].Value = sample(values.Fields[i].Field.FldType, 7);
    // The update statement and its parameters are built once, outside the timing, from the values
    // of row 7; every equipment then gets those same values.
    QStringList sets;
    TDBParameters params;
    for (int i = 0; i < values.Fields.size(); ++i) {
        sets << values.Fields[i].Field.FldName + QStringLiteral("=:") +
                    values.Fields[i].Field.FldName;
        params << DBParam(values.Fields[i].Field.FldName,
                          TBoxFieldSet::ParamValue(values.Fields[i]));
    }
    const QString updateSql = QStringLiteral("update equipmentsx set %1 where AssetId=:AssetId")
                                  .arg(sets.join(QStringLiteral(", ")));
    const auto rawSave = [&] {
        TTransaction t(db);
        for (int id = 1; id <= count; ++id) {
            // Copied so each execution appends only its own AssetId to the shared parameter list.
            TDBParameters p = params;
            p << DBParam(QStringLiteral("AssetId"), id);
            db.ExecSQL(updateSql, p);
        }
        t.commit();
    };
    // The same rows and values saved through the value store, also inside one transaction per
    // round.
    const auto save = [&] {
        TTransaction t(db);
        for (int id = 1; id <= count; ++id) {
            values.KeyField.Value = id;
            TEquipmentxSet::SaveLayoutValues(values);
        }
        t.commit();
    };
    over +=
        Bench::Report("save an equipment's extension values", Bench::Compare(7, rawSave, save), 3);
    // Prints the sink so the reads feeding it stay in the program.
    std::printf("(%lld)\n", static_cast<long long>(sink % 2));
    return over;
}
