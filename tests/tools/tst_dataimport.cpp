// The data import: a workbook written with libxlsxwriter read back (texts, numbers, dates, empty
// cells, CJK), the wizard's pages and column mapping, and the parts and equipment importers'
// commit, rollback and refusals. Offscreen, with scripted prompts.

#include "Asset.h"
#include "AssetImporter.h"
#include "DataImportFrm.h"
#include "DataSet.h"
#include "Errors.h"
#include "Importer.h"
#include "Parts.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "Workbook.h"
#include "dzDBGrids.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

PD_DB_TEST

namespace {
using S = QString;

TDatabase &db()
{
    return TDatabase::Instance();
}

int count(const QString &sql)
{
    return db().Scalar(sql).toInt();
}

// A cell of a test workbook: text, a number, a date (with a format), a formula with its cached
// result, or nothing.
struct TCellSpec
{
    enum Kind { Empty, Text, Number, Date, DateTime, Formula } kind = Empty;
    QString text;
    double number = 0;
    QDateTime when;
    static TCellSpec t(const QString &s) { return {Text, s}; }
    static TCellSpec n(double v) { return {Number, {}, v}; }
    static TCellSpec d(const QDate &v) { return {Date, {}, 0, QDateTime(v, QTime(0, 0))}; }
    static TCellSpec dt(const QDateTime &v) { return {DateTime, {}, 0, v}; }
    static TCellSpec f(const QString &formula, double result) { return {Formula, formula, result}; }
};
using TSheetSpec = QList<QList<TCellSpec>>;

// Writes the sheets (name, rows from the given first row and column) with libxlsxwriter.
void writeWorkbook(const QString &path, const QList<std::pair<QString, TSheetSpec>> &sheets,
                   int firstRow = 0, int firstColumn = 0)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    QVERIFY(book);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *builtinDate = workbook_add_format(book);
    format_set_num_format_index(builtinDate, 14);
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy/m/d hh:mm");
    for (const auto &[name, rows] : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const TCellSpec &cell = rows[r][c];
                const lxw_row_t row = lxw_row_t(firstRow + r);
                const lxw_col_t col = lxw_col_t(firstColumn + c);
                const QDate d = cell.when.date();
                const QTime t = cell.when.time();
                lxw_datetime when{d.year(), d.month(),  d.day(),
                                  t.hour(), t.minute(), double(t.second())};
                switch (cell.kind) {
                case TCellSpec::Text:
                    worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(),
                                           nullptr);
                    break;
                case TCellSpec::Number:
                    worksheet_write_number(sheet, row, col, cell.number, nullptr);
                    break;
                case TCellSpec::Date:
                    // Alternate the custom and the built-in date format.
                    worksheet_write_datetime(sheet, row, col, &when, c % 2 ? builtinDate : date);
                    break;
                case TCellSpec::DateTime:
                    worksheet_write_datetime(sheet, row, col, &when, dateTime);
                    break;
                case TCellSpec::Formula:
                    worksheet_write_formula_num(sheet, row, col, cell.text.toUtf8().constData(),
                                                nullptr, cell.number);
                    break;
                case TCellSpec::Empty:
                    break;
                }
            }
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}
} // namespace

class TestDataImport : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A parts workbook whose titles are the captions, with a blank row in the middle.
    QString partsWorkbook(const TSheetSpec &extraRows = {});

private Q_SLOTS:
    void init();
    void cleanup();
    void workbookRoundTrip();
    void workbookFromAnOffsetRangeAndCsv();
    void unreadableFilesAreRefusedWithASentence_data();
    void unreadableFilesAreRefusedWithASentence();
    void wizardMapsTitledColumnsSkipsBlankRowsAndImports();
    void wizardMappingRefusalsKeepThePage();
    void wizardConfirmationDeletesRowsAndAFailedSaveKeepsThem();
    void partsCommitIsAllOrNothing();
    void importRefusals_data();
    void importRefusals();
    void equipmentImportRefusesUnknownNamesAndDuplicates();
};

void TestDataImport::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(S("insert into partscata (Id, Code, Name, SlfId, PrtId) values (10, '1.', '轴承', "
                   "1, 0), (11, '2.', '皮带', 2, 0)"));
    db().ExecSQL(S("insert into parts (Id, Code, Name) values (1, 'BJ-1', '深沟球轴承')"));
    SetTestOperator(S(",118,121,151,"));
}

void TestDataImport::cleanup()
{
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

QString TestDataImport::partsWorkbook(const TSheetSpec &extraRows)
{
    TSheetSpec rows{
        {TCellSpec::t(S("备件编号")), TCellSpec::t(S("备件名称")), TCellSpec::t(S("型号规格")),
         TCellSpec::t(S("分类")), TCellSpec::t(S("库存下限")), TCellSpec::t(S("另外一列"))},
        {TCellSpec::t(S("BJ-2")), TCellSpec::t(S("圆锥滚子轴承")), TCellSpec::n(30205),
         TCellSpec::t(S("轴承")), TCellSpec::n(4)},
        {TCellSpec::t(S("  ")), {}, {}, {}, {}, {}},
        {TCellSpec::t(S("BJ-3")),
         TCellSpec::t(S("V带")),
         TCellSpec::t(S("A1000")),
         TCellSpec::t(S("不存在的分类")),
         {},
         TCellSpec::t(S("x"))},
    };
    rows << extraRows;
    const QString file = path(S("备件.xlsx"));
    writeWorkbook(file, {{S("备件"), rows}, {S("Sheet2"), {}}});
    return file;
}

void TestDataImport::workbookRoundTrip()
{
    const QString file = path(S("round.xlsx"));
    const QDate day(2026, 3, 1);
    const QDateTime moment(QDate(2026, 12, 31), QTime(8, 30));
    writeWorkbook(file, {{S("设备清单"),
                          {{TCellSpec::t(S("编号")),
                            TCellSpec::t(S("数量")),
                            TCellSpec::t(S("日期")),
                            TCellSpec::t(S("日期")),
                            {},
                            TCellSpec::t(S("时间"))},
                           {TCellSpec::t(S("轴承 6204")), TCellSpec::n(12.5), TCellSpec::d(day),
                            TCellSpec::d(day), TCellSpec::t(S("中文")), TCellSpec::dt(moment)},
                           {{}, TCellSpec::f(S("=B2*2"), 25), {}, {}, {}, {}}}},
                         {S("Sheet2"), {}}});
    const TWorkbook book = TWorkbook::Read(file);
    QCOMPARE(book.SheetNames(), QStringList({S("设备清单"), S("Sheet2")}));
    const TWorksheet *sheet = book.Sheet(S("设备清单"));
    QVERIFY(sheet);
    // An empty title is named by its column, a repeated one is told apart.
    QCOMPARE(sheet->columns,
             QStringList({S("编号"), S("数量"), S("日期"), S("日期_2"), S("F5"), S("时间")}));
    QCOMPARE(sheet->rows.size(), 2);
    const QVariantList &first = sheet->rows[0];
    QCOMPARE(first[0], QVariant(S("轴承 6204")));
    QCOMPARE(first[1].typeId(), QMetaType::Double);
    QCOMPARE(first[1].toDouble(), 12.5);
    QCOMPARE(first[2], QVariant(day)); // custom format
    QCOMPARE(first[3], QVariant(day)); // built-in format 14
    QCOMPARE(first[4], QVariant(S("中文")));
    QCOMPARE(first[5], QVariant(moment));
    const QVariantList &second = sheet->rows[1];
    QCOMPARE(second.size(), 6);
    QVERIFY(second[0].isNull());
    QCOMPARE(second[1].toDouble(), 25.0); // the formula's cached result
    QVERIFY(second[5].isNull());
    QVERIFY(book.Sheet(S("Sheet2"))->columns.isEmpty());
    QVERIFY(!book.Sheet(S("没有")));
}

void TestDataImport::workbookFromAnOffsetRangeAndCsv()
{
    const QString file = path(S("offset.xlsx"));
    writeWorkbook(file, {{S("表"), {{TCellSpec::t(S("名称"))}, {TCellSpec::t(S("钻床"))}}}}, 2, 1);
    const TWorksheet *sheet = TWorkbook::Read(file).Sheet(S("表"));
    QCOMPARE(sheet->columns, QStringList{S("名称")});
    QCOMPARE(sheet->titleRow, 3);
    QCOMPARE(sheet->rows, QList<QVariantList>{{S("钻床")}});

    const QString csv = path(S("parts.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("备件编号,备件名称,库存下限\nBJ-9,密封圈,3\n").toUtf8());
    f.close();
    const TWorkbook book = TWorkbook::Read(csv);
    QCOMPARE(book.Sheets().size(), 1);
    const TWorksheet &rows = book.Sheets().first();
    QCOMPARE(rows.columns, QStringList({S("备件编号"), S("备件名称"), S("库存下限")}));
    QCOMPARE(rows.rows.first().value(1), QVariant(S("密封圈")));
    QCOMPARE(rows.rows.first().value(2).toDouble(), 3.0);
}

void TestDataImport::unreadableFilesAreRefusedWithASentence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.xlsx" << QByteArray() << "不存在";
    QTest::newRow("not a workbook")
        << "text.xlsx" << QByteArray("hello, world\n") << "不是可以读取";
    QTest::newRow("broken zip") << "broken.xlsx" << QByteArray("PK\x03\x04garbage", 11)
                                << "不是可以读取";
    QTest::newRow("broken xls") << "broken.xls"
                                << QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(100, 'x')
                                << "不是可以读取";
}

void TestDataImport::unreadableFilesAreRefusedWithASentence()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    if (!content.isEmpty()) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        TWorkbook::Read(path(name));
        QFAIL("read an unreadable file");
    } catch (const EUserError &e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }

    // The wizard says the same and stays on its first page.
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(path(name));
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::FilePage));
    QVERIFY2(prompts->lastText().contains(message), qPrintable(prompts->lastText()));
}

void TestDataImport::wizardMapsTitledColumnsSkipsBlankRowsAndImports()
{
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(partsWorkbook());
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::TablePage));
    QCOMPARE(wizard.cbbTable1->count(), 2);
    QCOMPARE(wizard.cbbTable1->currentText(), S("备件"));
    QCOMPARE(wizard.grdSource1->DataSet()->RecordCount(), 3);

    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::MappingPage));
    QCOMPARE(wizard.tblMapping1->rowCount(), 17);
    // Titles equal to the captions are mapped without the user; the rest stay blank.
    QCOMPARE(wizard.MappedColumn(S("Code")), S("备件编号"));
    QCOMPARE(wizard.MappedColumn(S("Partno")), S("型号规格"));
    QCOMPARE(wizard.MappedColumn(S("CataName")), S("分类"));
    QCOMPARE(wizard.MappedColumn(S("MinQty")), S("库存下限"));
    QCOMPARE(wizard.MappedColumn(S("Remarks")), QString());
    wizard.SetMapping(S("Remarks"), S("另外一列"));

    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    TDataSet *staged = importer.StagingRows();
    QCOMPARE(staged->RecordCount(), 2); // the blank row is skipped
    staged->First();
    QCOMPARE(staged->FieldByName(S("Partno"))->AsString(), S("30205")); // a number as text

    // "上一步" empties the staging rows; going on stages them again.
    wizard.PriorClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::MappingPage));
    QCOMPARE(importer.RowCount(), 0);
    wizard.NextClick();
    QCOMPARE(importer.RowCount(), 2);

    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QVERIFY(prompts->texts().join(QString()).contains(S("恭喜,数据导入成功.")));
    QCOMPARE(count(S("select count(*) from parts")), 3);
    QCOMPARE(count(S("select count(*) from parts where Code='BJ-2' and Name='圆锥滚子轴承' and "
                     "Partno='30205' and CataId=10 and MinQty=4 and LifeMonth=1")),
             1);
    // A category no one has leaves the part unclassified.
    QCOMPARE(count(S("select count(*) from parts where Code='BJ-3' and CataId is null and "
                     "Remarks='x' and MinQty=0")),
             1);
}

void TestDataImport::wizardMappingRefusalsKeepThePage()
{
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(partsWorkbook(
        {{TCellSpec::t(S("BJ-4")), TCellSpec::t(S("密封圈")), {}, {}, TCellSpec::t(S("很多"))}}));
    wizard.NextClick();
    wizard.NextClick();

    // A required field without a column.
    wizard.SetMapping(S("Name"), QString());
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::MappingPage));
    QVERIFY(prompts->lastText().contains(S("备件名称")));

    // A value that is no number: its worksheet row and the field are named, nothing is staged.
    wizard.SetMapping(S("Name"), S("备件名称"));
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::MappingPage));
    QVERIFY2(prompts->lastText().contains(S("第5行")), qPrintable(prompts->lastText()));
    QVERIFY(prompts->lastText().contains(S("库存下限")));
    QCOMPARE(importer.RowCount(), 0);

    // Unmapped, the column no longer matters.
    wizard.SetMapping(S("MinQty"), QString());
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    QCOMPARE(importer.RowCount(), 3);
}

void TestDataImport::wizardConfirmationDeletesRowsAndAFailedSaveKeepsThem()
{
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(partsWorkbook({{TCellSpec::t(S("BJ-1")), TCellSpec::t(S("重复的编号"))}}));
    wizard.NextClick();
    wizard.NextClick();
    wizard.NextClick();
    QCOMPARE(importer.RowCount(), 3);

    // The stored number BJ-1 is refused: nothing is written, the rows stay for correction.
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    QVERIFY2(prompts->lastText().contains(S("第3行")), qPrintable(prompts->lastText()));
    QVERIFY(prompts->lastText().contains(S("BJ-1")));
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QCOMPARE(importer.RowCount(), 3);
    QVERIFY(!db().InTransaction());

    // "删除" asks first; No keeps the row.
    TDataSet *staged = importer.StagingRows();
    staged->Last();
    prompts->answer(QMessageBox::No);
    wizard.DeleteSelectedRows();
    QCOMPARE(importer.RowCount(), 3);
    prompts->answer(QMessageBox::Yes);
    wizard.DeleteSelectedRows();
    QVERIFY(prompts->texts().contains(S("确定要删除所选中的行吗?")));
    QCOMPARE(importer.RowCount(), 2);

    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(count(S("select count(*) from parts")), 3);
}

void TestDataImport::partsCommitIsAllOrNothing()
{
    TImporter importer;
    const QStringList names{S("轴承"), QString(60, QChar(u'长')), S("皮带")};
    for (int i = 0; i < names.size(); ++i) {
        importer.AppendRow();
        importer.Assign(S("Code"), S("N-%1").arg(i));
        importer.Assign(S("Name"), names[i]);
        importer.PostRow();
    }
    QList<int> progress;
    try {
        importer.Save([&](int total, int current) {
            QCOMPARE(total, 3);
            progress << current;
        });
        QFAIL("saved an over-long name");
    } catch (const EUserError &e) {
        QVERIFY2(e.Message().contains(S("第2行")), qPrintable(e.Message()));
    }
    QCOMPARE(progress, QList<int>{1});
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QVERIFY(!db().InTransaction());

    importer.StagingRows()->SetRecNo(2);
    importer.StagingRows()->Edit();
    importer.StagingRows()->FieldByName(S("Name"))->SetValue(S("齿轮"));
    importer.StagingRows()->Post();
    QCOMPARE(importer.Save(), 3);
    QCOMPARE(count(S("select count(*) from parts where Code like 'N-%'")), 3);
}

void TestDataImport::importRefusals_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message"); // empty: the silent refusal of a missing right
    QTest::newRow("without right 151")
        << ",122,123," << QStringList{S("N-1")} << QStringList{S("轴承")} << QString();
    QTest::newRow("code twice in the file")
        << ",151," << QStringList{S("N-1"), S("N-1")} << QStringList{S("轴承"), S("皮带")}
        << S("第2行: 备件编号 N-1 与第1行重复.");
    QTest::newRow("code already stored")
        << ",151," << QStringList{S("N-1"), S("BJ-1")} << QStringList{S("轴承"), S("皮带")}
        << S("第2行: 备件编号 BJ-1 已经存在.");
    QTest::newRow("name missing") << ",151," << QStringList{S("N-1")} << QStringList{QString()}
                                  << S("第1行: 备件名称不能为空.");
    QTest::newRow("code missing") << ",151," << QStringList{QString()} << QStringList{S("轴承")}
                                  << S("第1行: 备件编号不能为空.");
}

void TestDataImport::importRefusals()
{
    QFETCH(QString, rights);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    SetTestOperator(rights);
    TScriptedPromptsGuard prompts;
    TImporter importer;
    for (int i = 0; i < codes.size(); ++i) {
        importer.AppendRow();
        importer.Assign(S("Code"), codes[i]);
        importer.Assign(S("Name"), names[i]);
        importer.PostRow();
    }
    if (message.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(TAbort, importer.Save());
        QCOMPARE(prompts->lastText(), DeniedText(151));
        // The wizard does not open without the right either.
        QVERIFY(!TDataImportFrm::Execute(importer));
        QCOMPARE(prompts->lastText(), DeniedText(151));
    } else {
        try {
            importer.Save();
            QFAIL("saved a refused row");
        } catch (const EUserError &e) {
            QCOMPARE(e.Message().trimmed(), message);
        }
    }
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QVERIFY(!db().InTransaction());
}

void TestDataImport::equipmentImportRefusesUnknownNamesAndDuplicates()
{
    db().ExecSQL(S("insert into equipments (Id, Code, EqiName) values (1, 'A-1', '车床')"));
    const struct
    {
        const char *column, *value, *message;
    } cases[] = {{"UseDeptName", "不存在的部门", "使用部门 \"不存在的部门\" 在系统中不存在."},
                 {"CataName", "不存在", "\"不存在\" 在系统中不存在."},
                 {"Code", "A-1", "A-1 已经存在."}};
    for (const auto &c : cases) {
        TAssetImporter importer;
        importer.AppendRow();
        importer.Assign(S("Code"), S("A-2"));
        importer.Assign(S("EqiName"), S("钻床"));
        importer.PostRow();
        importer.AppendRow();
        importer.Assign(S("Code"), S("A-3"));
        importer.Assign(S("EqiName"), S("铣床"));
        importer.Assign(QLatin1String(c.column), QString::fromUtf8(c.value));
        importer.PostRow();
        try {
            importer.Commit();
            QFAIL(c.column);
        } catch (const EUserError &e) {
            QVERIFY2(e.Message().contains(S("第2行")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QString::fromUtf8(c.message)), qPrintable(e.Message()));
        }
        QCOMPARE(count(S("select count(*) from equipments")), 1);
    }
    // Dates as people type them, and a spreadsheet date serial in a text-typed cell's place.
    TAssetImporter importer;
    importer.AppendRow();
    importer.Assign(S("Code"), S("A-2"));
    importer.Assign(S("EqiName"), S("钻床"));
    importer.Assign(S("BuyDate"), S("2026/3/1"));
    importer.Assign(S("UseDate"), 46082.0);
    importer.PostRow();
    QVERIFY_THROWS_EXCEPTION(EUserError, importer.Assign(S("OriginalValue"), S("一千")));
    QCOMPARE(importer.Commit(), 1);
    QCOMPARE(count(S("select count(*) from equipments where Code='A-2' and Addman='clerk'")), 1);
    TAssetData d;
    QVERIFY(TAsset::Read(2, d));
    QCOMPARE(d.BuyDate.toDate(), QDate(2026, 3, 1));
    QCOMPARE(d.UseDate.toDate(), QDate(2026, 3, 1));
}

QTEST_MAIN(TestDataImport)
#include "tst_dataimport.moc"
