// The equipment's attachments: each list controller's save, read and delete under the
// equipment's rights, the accessory criteria, photos that keep undecodable bytes, documents
// written to a private directory under a cleaned name, and the fitted parts with the
// recomputation of the part's fitted quantity in the same transaction.

#include "Attachments.h"
#include "Equiparts.h"
#include "Errors.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QBuffer>
#include <QtTest>

// Tests the attachments of an equipment against a database seeded again before each test with one
// department, one state, two equipments (the second with no department or state) and two parts.
// Event, accessory and document lists are made through factories and driven with `Open`, `Blank`,
// `Save` and `Delete`. Rights are granted by `TOperatorGuard` as a comma-bracketed number list,
// and prompts are scripted and recorded by `TScriptedPromptsGuard`. Further tests cover the
// accessory criteria, the static photo functions of `TEqiImageSet`, file name cleaning, the
// private copies directory, storing a document from a file, and fitted parts. For fitted parts,
// `Equiparts::RecalcFixedQty` is replaced per test and restored in `cleanup`.
PD_DB_TEST

Q_DECLARE_METATYPE(QVariantMap)

namespace {
// Every right number these tests grant. Each refused case instead grants a list with the one
// needed right left out.
const QString AllRights = QStringLiteral(",118,119,120,127,136,");

using TListFactory = std::function<TAttachmentList *()>;

// Encodes a single-colour image as JPEG in memory. The sizes chosen let the tests check decoding
// and scaling.
QByteArray jpeg(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}
} // namespace

class TestAttachments : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    // Counts every row of `table`. The name is spliced into the SQL, so it must be a real table.
    int count(const QString &table)
    {
        return db().Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

    // The stock engine's recomputation, put back after a test stood in for it.
    const Equiparts::TRecalcFixedQty m_engine = Equiparts::RecalcFixedQty;

private Q_SLOTS:
    void init();
    void cleanup()
    {
        Equiparts::RecalcFixedQty = m_engine;
        m_db.reset();
    }

    void listsSaveReadAndDelete_data();
    void listsSaveReadAndDelete();
    void refusedRightsWriteNothing_data();
    void refusedRightsWriteNothing();
    void cancelledDeleteKeepsTheRow();
    void accessoryCriteria_data();
    void accessoryCriteria();
    void photosKeepTheirBytesAndExtension();
    void undecodablePhotoIsKeptAndClearable();
    void documentNamesAreCleaned_data();
    void documentNamesAreCleaned();
    void documentsOpenFromAPrivateDirectory();
    void documentStoredFromAFile();
    void fittedPartsRecomputeInTheSameTransaction();
    void fittedPartCriteriaAndSteps();
};

void TestAttachments::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(
        QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '机修车间')"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name) values (1, '完好')"));
    db().ExecSQL(QStringLiteral(
        "insert into equipments (Id, Code, EqiName, PartNo, UseDeptId, StatusId) values "
        "(1, 'CC-01', '车床', 'C6140', 1, 1), (2, 'ZC-01', '钻床', 'Z3050', null, null)"));
    db().ExecSQL(QStringLiteral("insert into parts (Id, Code, Name, Partno) values "
                                "(1, 'BJ-001', '轴承', '6205'), (2, 'BJ-002', '皮带', 'A1000')"));
}

// `values` are stored by the first save and `changed` by a second one. The null values check that
// empty fields survive both.
void TestAttachments::listsSaveReadAndDelete_data()
{
    QTest::addColumn<TListFactory>("factory");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QVariantMap>("changed");
    QTest::newRow("events") << TListFactory([] { return new TAssetEventList; })
                            << QVariantMap{{"EvnDate", QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                                           {"Details", QStringLiteral("更换主轴轴承")}}
                            << QVariantMap{{"Details", QStringLiteral("更换主轴轴承, 试车正常")}};
    QTest::newRow("accessories") << TListFactory([] { return new TAssetAcsList; })
                                 << QVariantMap{{"ProductName", QStringLiteral("三爪卡盘")},
                                                {"Unit", QStringLiteral("件")},
                                                {"F1", 2.5},
                                                {"F2", QVariant()}}
                                 << QVariantMap{{"PartNo", QStringLiteral("K11-250")},
                                                {"F1", QVariant()}};
}

void TestAttachments::listsSaveReadAndDelete()
{
    QFETCH(TListFactory, factory);
    QFETCH(QVariantMap, values);
    QFETCH(QVariantMap, changed);
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    std::unique_ptr<TAttachmentList> list(factory());
    // `Open` returns the number of rows for the equipment: none yet.
    QCOMPARE(list->Open(1), 0);

    TRecord r = list->Blank();
    for (auto it = values.begin(); it != values.end(); ++it)
        r.SetValue(it.key(), it.value());
    QVERIFY(list->Save(r));
    // `Save` on a blank record inserts it, assigns an id above zero, and adds it to the open set.
    QVERIFY(r.Id() > 0);
    QCOMPARE(list->Set()->RecordCount(), 1);

    // Another equipment's list does not show it; this one's shows what was stored.
    std::unique_ptr<TAttachmentList> other(factory());
    // A second list reopened on equipment 1 reads the stored row from the table. `EqiId` comes
    // from the opened equipment, not from `values`.
    QCOMPARE(other->Open(2), 0);
    QCOMPARE(other->Open(1), 1);
    TRecord read = other->Current();
    QCOMPARE(read.Id(), r.Id());
    QCOMPARE(read.AsInteger("EqiId"), 1);
    // Values are compared as strings, and a null field must come back null.
    for (auto it = values.begin(); it != values.end(); ++it)
        QCOMPARE(read.IsNull(it.key()) ? QVariant() : read.Value(it.key()).toString(),
                 it.value().isNull() ? QVariant() : it.value().toString());

    for (auto it = changed.begin(); it != changed.end(); ++it)
        read.SetValue(it.key(), it.value());
    QVERIFY(other->Save(read));
    // The count stays 1, so saving a read record updates it instead of inserting.
    QCOMPARE(other->Set()->RecordCount(), 1);
    other->Open(1);
    for (auto it = changed.begin(); it != changed.end(); ++it)
        QCOMPARE(other->Current().Value(it.key()).toString(), it.value().toString());

    prompts->answer(QMessageBox::Ok);
    QVERIFY(other->Delete(other->Current()));
    // The delete asks with this exact text, and an Ok answer removes the row from the set and the
    // table.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n确定要删除记录吗?\t"));
    QCOMPARE(other->Set()->RecordCount(), 0);
    QCOMPARE(list->Open(1), 0);
}

// `stored` seeds row 7 first and acts on it. `remove` chooses `Delete` over `Save`. `denied` is
// the right number expected in the refusal text.
void TestAttachments::refusedRightsWriteNothing_data()
{
    QTest::addColumn<TListFactory>("factory");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("stored"); // the command acts on a stored row
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("denied");
    const TListFactory events([] { return new TAssetEventList; });
    const TListFactory accessories([] { return new TAssetAcsList; });
    const TListFactory documents([] { return new TAssetDocList; });
    QTest::newRow("event added without 127") << events << ",136," << false << false << 127;
    QTest::newRow("event deleted without 127") << events << ",136," << true << true << 127;
    QTest::newRow("accessory added without 118")
        << accessories << ",119,120," << false << false << 118;
    QTest::newRow("accessory changed without 119")
        << accessories << ",118,120," << true << false << 119;
    QTest::newRow("accessory deleted without 120")
        << accessories << ",118,119," << true << true << 120;
    QTest::newRow("document deleted without 120")
        << documents << ",118,119," << true << true << 120;
}

void TestAttachments::refusedRightsWriteNothing()
{
    QFETCH(TListFactory, factory);
    QFETCH(QString, rights);
    QFETCH(bool, stored);
    QFETCH(bool, remove);
    QFETCH(int, denied);
    std::unique_ptr<TAttachmentList> list(factory());
    const QString table = list->Flow().table->Table();
    if (stored)
        db().ExecSQL(QStringLiteral("insert into %1 (Id, EqiId) values (7, 1)").arg(table));
    list->Open(1);
    TOperatorGuard op(QStringLiteral("clerk"), rights);
    TScriptedPromptsGuard prompts;
    prompts->answer(QMessageBox::Ok);
    TRecord r = stored ? list->Current() : list->Blank();
    // Events have no `Remark` column, so the event list changes `Details` instead.
    if (!remove)
        r.SetValue(table == QLatin1String("eqievents") ? "Details" : "Remark", QStringLiteral("x"));
    if (remove)
        QVERIFY_THROWS_EXCEPTION(TAbort, list->Delete(r));
    else
        QVERIFY_THROWS_EXCEPTION(TAbort, list->Save(r));
    // The refusal shows exactly one prompt and throws `TAbort`. Neither the table nor the set
    // changes.
    QCOMPARE(prompts->texts(), QStringList{DeniedText(denied)});
    QCOMPARE(count(table), stored ? 1 : 0);
    QCOMPARE(list->Set()->RecordCount(), stored ? 1 : 0);
    // Only the accessory row fits this case, so a refused change must leave its stored `Remark`
    // null.
    if (stored && !remove)
        QVERIFY(db().Scalar(QStringLiteral("select Remark from accessories")).isNull());
}

void TestAttachments::cancelledDeleteKeepsTheRow()
{
    db().ExecSQL(
        QStringLiteral("insert into eqievents (Id, EqiId, Details) values (3, 1, '保养')"));
    TOperatorGuard op(QStringLiteral("clerk"), AllRights);
    TScriptedPromptsGuard prompts;
    prompts->answer(QMessageBox::Cancel);
    TAssetEventList list;
    list.Open(1);
    // A cancelled confirmation makes `Delete` return false and keeps the row.
    QVERIFY(!list.Delete(list.Current()));
    QCOMPARE(count("eqievents"), 1);
    QCOMPARE(list.Set()->RecordCount(), 1);
}

void TestAttachments::accessoryCriteria_data()
{
    QTest::addColumn<QVariantMap>("criteria");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none: every accessory") << QVariantMap{} << QList<int>{1, 2, 3};
    QTest::newRow("one equipment") << QVariantMap{{"AstId", 1}} << QList<int>{1, 2};
    QTest::newRow("name contains") << QVariantMap{{"ProductName", "卡盘"}} << QList<int>{1, 3};
    // '_%' finds only the part number that holds those characters literally, W_%1.
    QTest::newRow("wildcards are plain text") << QVariantMap{{"PartNo", "_%"}} << QList<int>{2};
    // '工装' matches accessory 1 but not '工装类', so the category criterion compares the whole text.
    QTest::newRow("category is the whole text") << QVariantMap{{"ClassA", "工装"}} << QList<int>{1};
    QTest::newRow("F1 from") << QVariantMap{{"F11", "2"}} << QList<int>{2, 3};
    // `F11` and `F12` bound F1 from below and above: 2 to 5 keeps only the 3.
    QTest::newRow("F1 range") << QVariantMap{{"F11", "2"}, {"F12", "5"}} << QList<int>{2};
    QTest::newRow("equipment code and name")
        << QVariantMap{{"AssetCode", "ZC"}, {"AssetName", "钻"}} << QList<int>{3};
}

void TestAttachments::accessoryCriteria()
{
    QFETCH(QVariantMap, criteria);
    QFETCH(QList<int>, expected);
    db().ExecSQL(QStringLiteral(
        "insert into accessories (Id, EqiId, ProductName, PartNo, ClassA, F1) values "
        "(1, 1, '三爪卡盘', 'K11', '工装', 1), (2, 1, '尾座', 'W_%1', '工装类', 3), "
        "(3, 2, '钻夹卡盘', 'J13', null, 9)"));
    TAccessoriesWhere where;
    where.DataSet()->Edit();
    for (auto it = criteria.begin(); it != criteria.end(); ++it)
        where.FieldByName(it.key())->SetValue(it.value());
    TAccessoriesSet set;
    set.Query(where);
    QList<int> ids;
    for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
        ids << ds->FieldByName("Id")->AsInteger();
    QCOMPARE(ids, expected);
    // The equipment's columns come along with each accessory.
    if (expected.first() == 1) {
        set.DataSet()->First();
        QCOMPARE(set.FieldByName("AssetUseDept")->AsString(), QStringLiteral("机修车间"));
        QCOMPARE(set.FieldByName("AssetStatus")->AsString(), QStringLiteral("完好"));
    }
}

void TestAttachments::photosKeepTheirBytesAndExtension()
{
    const QByteArray bytes = jpeg(400, 300);
    TRecord image = TRecord::Keyed(
        Attachments::Images(), 0,
        {{"EqiId", 1}, {"Ext", ".JPG"}, {"Subject", QStringLiteral("正面")}, {"Photo", bytes}});
    QVERIFY(TEqiImageSet::Add(image) > 0);
    TEqiImageSet set;
    QCOMPARE(set.Open(1), 1);
    // The extension is stored in lower case. The bytes come back unchanged.
    QCOMPARE(set.FieldByName("Ext")->AsString(), QStringLiteral(".jpg"));
    QCOMPARE(set.CurrentPhoto(), bytes);
    QCOMPARE(TEqiImageSet::Picture(".jpg", set.CurrentPhoto()).size(), QSize(400, 300));
    // A thumbnail is decoded at its size, never as the full picture.
    QCOMPARE(TEqiImageSet::Scaled(".jpg", bytes, QSize(120, 100)).size(), QSize(120, 90));
    QCOMPARE(TEqiImageSet::Scaled(".jpg", jpeg(50, 20), QSize(120, 100)).size(), QSize(50, 20));

    QVERIFY(TEqiImageSet::Rename(image.Id(), QStringLiteral("侧面")));
    const QByteArray other = jpeg(10, 10);
    QVERIFY(TEqiImageSet::Replace(image.Id(), ".JPEG", other));
    set.Open(1);
    QCOMPARE(set.FieldByName("Subject")->AsString(), QStringLiteral("侧面"));
    QCOMPARE(set.FieldByName("Ext")->AsString(), QStringLiteral(".jpeg"));
    QCOMPARE(set.CurrentPhoto(), other);
    // Renaming an id that does not exist reports false.
    QVERIFY(!TEqiImageSet::Rename(99, QStringLiteral("无")));
    QVERIFY(TEqiImageSet::Delete(image.Id()));
    QCOMPARE(count("eqimages"), 0);
}

void TestAttachments::undecodablePhotoIsKeptAndClearable()
{
    TRecord image = TRecord::Keyed(Attachments::Images(), 0,
                                   {{"EqiId", 1},
                                    {"Ext", ".jpg"},
                                    {"Subject", "坏图"},
                                    {"Photo", QByteArray("not a picture")}});
    TEqiImageSet::Add(image);
    // Bytes that do not decode give a null image instead of an error, and the row is still stored.
    QVERIFY(TEqiImageSet::Picture(".jpg", QByteArray("not a picture")).isNull());
    // Metafiles have no reader here: shown as the placeholder, kept all the same.
    QVERIFY(TEqiImageSet::Picture(".wmf", jpeg()).isNull());
    // An extension with no known format throws `EUserError` with this message.
    QString refusal;
    try {
        TEqiImageSet::Picture(".gif", jpeg());
    } catch (const EUserError &e) {
        refusal = e.Message();
    }
    QCOMPARE(refusal, QStringLiteral("未知的图片格式!"));
    // Clearing the picture keeps the row with its name.
    QVERIFY(TEqiImageSet::Replace(image.Id(), ".jpg", QByteArray()));
    TEqiImageSet set;
    QCOMPARE(set.Open(1), 1);
    QVERIFY(set.FieldByName("Photo")->IsNull());
    QCOMPARE(set.FieldByName("Subject")->AsString(), QStringLiteral("坏图"));
}

// Each row pairs a path with the name `CleanFileName` should leave: the last part after either
// kind of separator.
void TestAttachments::documentNamesAreCleaned_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix path") << "/home/wang/说明书.pdf" << QStringLiteral("说明书.pdf");
    QTest::newRow("windows path") << "C:\\资料\\图纸.dwg" << QStringLiteral("图纸.dwg");
    QTest::newRow("climbing out") << "../../.bashrc"
                                  << ".bashrc";
    QTest::newRow("mixed separators") << "a/b\\..\\c.txt"
                                      << "c.txt";
    // A name left as dots only, or empty, becomes "document".
    QTest::newRow("only dots") << ".."
                               << "document";
    QTest::newRow("trailing separator") << "dir/"
                                        << "document";
    // The drive colon and the tab are removed: 'C:x\ty.txt' gives 'Cxy.txt'.
    QTest::newRow("drive and control characters") << QStringLiteral("C:x\ty.txt") << "Cxy.txt";
}

void TestAttachments::documentNamesAreCleaned()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(Attachments::CleanFileName(path), name);
}

void TestAttachments::documentsOpenFromAPrivateDirectory()
{
    QString dir, path;
    {
        // `TDocumentCopies` owns the directory: it lies outside the application directory and
        // grants no group or other access.
        TDocumentCopies copies;
        dir = copies.Dir();
        QVERIFY(!dir.startsWith(QCoreApplication::applicationDirPath()));
        QCOMPARE(QFile::permissions(dir) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                      QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // The directory part of the given name is dropped, so the copy lands directly in the
        // directory and readable only by its owner.
        path = copies.Write("../../evil/说明书.txt", "first");
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir).absoluteFilePath());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("说明书.txt"));
        QVERIFY(!(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther)));
        // Opening the same document again overwrites its copy.
        QCOMPARE(copies.Write("说明书.txt", "second"), path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second"));
    }
    // Leaving the scope removes both the copy and the directory.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(dir));
}

void TestAttachments::documentStoredFromAFile()
{
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("保养手册.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given explicitly, so the bytes after the embedded NUL are written too. The
        // comparison below does the same.
        f.write("bytes\0of the manual", 19);
    }
    TOperatorGuard op(QStringLiteral("wang"), AllRights);
    TScriptedPromptsGuard prompts;
    TAssetDocList list;
    list.Open(1);
    QVERIFY(list.Add(path));
    QCOMPARE(list.Set()->RecordCount(), 1);
    const TRecord r = list.Current();
    // The subject is the file's name, and `Handman` is the current operator.
    QCOMPARE(r.AsString("Subject"), QStringLiteral("保养手册.txt"));
    QCOMPARE(r.AsString("Handman"), QStringLiteral("wang"));
    QCOMPARE(TAssetDocList::Content(r.Id()), QByteArray("bytes\0of the manual", 19));
    // A missing file throws `EUserError` and adds nothing.
    QVERIFY_THROWS_EXCEPTION(EUserError, list.Add(source.filePath("missing.txt")));
    QCOMPARE(count("eqifile"), 1);
    {
        TOperatorGuard clerk(QStringLiteral("li"), QStringLiteral(",119,"));
        // An operator holding only right 119 is refused with `TAbort`, and the count stays 1.
        QVERIFY_THROWS_EXCEPTION(TAbort, list.Add(path));
    }
    QCOMPARE(count("eqifile"), 1);
}

void TestAttachments::fittedPartsRecomputeInTheSameTransaction()
{
    // A stand-in for the stock engine: the fitted quantity is the sum over all equiparts rows.
    QList<int> recalculated;
    bool refuse = false;
    // Every call is recorded. When `refuse` is set the call fails, and that failure must undo the
    // save or delete it belongs to.
    Equiparts::RecalcFixedQty = [&](TDatabase &d, int partId) {
        recalculated << partId;
        if (refuse)
            return false;
        d.ExecSQL(QStringLiteral("delete from partstock where PartId=:P"), {DBParam("P", partId)});
        d.ExecSQL(
            QStringLiteral("insert into partstock (PartId, FixedQty) select PartId, sum(Qty) from "
                           "equiparts where PartId=:P group by PartId"),
            {DBParam("P", partId)});
        return true;
    };
    auto fixed = [&](int partId) {
        return db()
            .Scalar(QStringLiteral("select FixedQty from partstock where PartId=:P"),
                    {DBParam("P", partId)})
            .toDouble();
    };
    TEquipartSet elsewhere;
    elsewhere.Open(1);
    for (int i = 0; i < 2; ++i) {
        // `Blank` starts with a quantity of 1, so these two rows count 1 each toward part 1.
        TRecord r = TEquipartSet::Blank(1, 1);
        QVERIFY(elsewhere.Save(r));
    }
    TEquipartSet set;
    set.Open(2);
    TRecord three = TEquipartSet::Blank(2, 1);
    QCOMPARE(three.AsFloat("Qty"), 1.0);
    // `Blank` fills in the part's name and the equipment's code from their tables.
    QCOMPARE(three.AsString("PartName"), QStringLiteral("轴承"));
    QCOMPARE(three.AsString("AssetCode"), QStringLiteral("ZC-01"));
    three.SetValue("Qty", 3);
    QVERIFY(set.Save(three));
    QCOMPARE(three.Id(), 3);
    // The fitted quantity sums every row for part 1: 1 + 1 + 3 = 5.
    QCOMPARE(fixed(1), 5.0);
    QCOMPARE(set.RecordCount(), 1);
    // Each set holds only the rows of the equipment it was opened on.
    QCOMPARE(elsewhere.RecordCount(), 2);
    QCOMPARE(set.FieldByName("PartName")->AsString(), QStringLiteral("轴承"));

    // A recomputation that fails keeps nothing of the change.
    refuse = true;
    three.SetValue("Qty", 7);
    QVERIFY(!set.Save(three));
    QVERIFY(!set.Delete(three));
    // The refused save and the refused delete both leave the stored quantity at 3 and all three
    // rows in place.
    QCOMPARE(db().Scalar("select Qty from equiparts where dlId=3").toDouble(), 3.0);
    QCOMPARE(count("equiparts"), 3);
    refuse = false;

    // Deleting the equipment leaves its fitted parts counted.
    db().ExecSQL(QStringLiteral("delete from equipments where Id=1"));
    QVERIFY(set.Delete(three));
    QCOMPARE(set.RecordCount(), 0);
    QCOMPARE(fixed(1), 2.0);
    // Six recomputations of part 1: the three saves, the refused save, the refused delete, and the
    // final delete.
    QCOMPARE(recalculated, (QList<int>{1, 1, 1, 1, 1, 1}));
}

void TestAttachments::fittedPartCriteriaAndSteps()
{
    // With no fitted parts, every step gives 0.
    QCOMPARE(TEquipartSet::Step(0, 3), 0);
    db().ExecSQL(QStringLiteral("insert into equiparts (dlId, AssetId, PartId, Qty) values "
                                "(1, 2, 1, 1), (2, 1, 2, 2), (3, 1, 1, 1), (4, 2, 2, 4)"));
    // Equipment 1 received its latest part before equipment 2.
    QCOMPARE(TEquipartSet::Step(0, 3), 2);
    QCOMPARE(TEquipartSet::Step(2, 1), 1);
    QCOMPARE(TEquipartSet::Step(1, 2), 2);
    QCOMPARE(TEquipartSet::Step(2, 0), 1);

    // 'cc' finds CC-01 regardless of case, and '002' finds BJ-002. Only row 2 has both.
    TEquipartWhere where;
    where.DataSet()->Edit();
    where.FieldByName("AssetCode")->SetValue("cc");
    where.FieldByName("PartCode")->SetValue("002");
    TEquipartSet set;
    QCOMPARE(set.Query(where), 1);
    QCOMPARE(set.FieldByName("dlId")->AsInteger(), 2);
    QCOMPARE(set.FieldByName("PartName")->AsString(), QStringLiteral("皮带"));
    QCOMPARE(set.FieldByName("AssetUseDept")->AsString(), QStringLiteral("机修车间"));
    // Opening equipment 2 gives its two fitted rows, 1 and 4.
    QCOMPARE(set.Open(2), 2);
}

QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
