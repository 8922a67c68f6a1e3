// The data import: workbooks written by libxlsxwriter, by openpyxl (inline texts, absolute part
// names), by our own list export, an OpenDocument sheet and a GB18030 CSV read back; hostile
// containers refused with a sentence; the wizard's pages, column mapping and checking notes, and
// the parts and equipment importers' checking pass, commit, rollback and refusals. Offscreen,
// with scripted prompts; the fixture files are written by fixtures/make_fixtures.py.

#include "Asset.h"
#include "AssetImporter.h"
#include "DataImportFrm.h"
#include "DataSet.h"
#include "Errors.h"
#include "GridExport.h"
#include "Importer.h"
#include "Parts.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "Workbook.h"
#include "ZipArchive.h"
#include "dzDBGrids.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>
#include <zip.h>

// The marker expands to nothing; TestDb.h uses it to mark a source whose tests are run again on
// PostgreSQL.
PD_DB_TEST

namespace {
using S = QString;

// Helpers and tests all reach the one shared connection that TTestDatabase opens in init.
TDatabase &db()
{
    return TDatabase::Instance();
}

// Reads the first value of a one-value query as an integer; it also serves for min(Id) lookups,
// not only counts.
int count(const QString &sql)
{
    return db().Scalar(sql).toInt();
}

// A cell of a test workbook: text, a number, a date (with a format), a formula with its cached
// result, or nothing.
struct TCellSpec
{
    // kind defaults to Empty, so a bare {} in a row spec is a blank cell that writeWorkbook leaves
    // unwritten.
    enum Kind { Empty, Text, Number, Date, DateTime, Formula } kind = Empty;
    QString text;
    double number = 0;
    QDateTime when;
    // The factories fill the aggregate in member order kind, text, number, when.
    static TCellSpec t(const QString &s) { return {Text, s}; }
    static TCellSpec n(double v) { return {Number, {}, v}; }
    // A plain date is stored as that day at midnight, which is what the reader is expected to give
    // back as a QDate.
    static TCellSpec d(const QDate &v) { return {Date, {}, 0, QDateTime(v, QTime(0, 0))}; }
    static TCellSpec dt(const QDateTime &v) { return {DateTime, {}, 0, v}; }
    // The formula goes into text and its cached result into number.
    static TCellSpec f(const QString &formula, double result) { return {Formula, formula, result}; }
};
using TSheetSpec = QList<QList<TCellSpec>>;

// Writes the sheets (name, rows from the given first row and column) with libxlsxwriter.
void writeWorkbook(const QString &path, const QList<std::pair<QString, TSheetSpec>> &sheets,
                   int firstRow = 0, int firstColumn = 0)
{
    // The path is encoded with the file system's encoding for the C library.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    QVERIFY(book);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *builtinDate = workbook_add_format(book);
    // Index 14 is the built-in date format the round-trip test reads back alongside the custom
    // one.
    format_set_num_format_index(builtinDate, 14);
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy/m/d hh:mm");
    // Sheets are added in list order, which is the order SheetNames is expected to report.
    for (const auto &[name, rows] : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const TCellSpec &cell = rows[r][c];
                // Both offsets are zero-based: firstRow 2 and firstColumn 1 put the first cell at
                // B3, so the reader reports titleRow 3.
                const lxw_row_t row = lxw_row_t(firstRow + r);
                const lxw_col_t col = lxw_col_t(firstColumn + c);
                const QDate d = cell.when.date();
                const QTime t = cell.when.time();
                // Built for every cell but passed only for Date and DateTime; seconds are widened
                // to the double the library expects.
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
                    // The cached result is stored with the formula, so a reader that does not
                    // calculate still finds a value.
                    worksheet_write_formula_num(sheet, row, col, cell.text.toUtf8().constData(),
                                                nullptr, cell.number);
                    break;
                case TCellSpec::Empty:
                    break;
                }
            }
    }
    // The file is only written by workbook_close, so this is where a write failure shows.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

QString fixture(const QString &name)
{
    // QFINDTESTDATA looks the fixture up near the test; an empty path means it was not found.
    return QFINDTESTDATA(S("tools/fixtures/") + name);
}

// A member of a generated container: a head, a middle repeated count times, and a tail, made
// while the archive is compressed so a large member never sits in memory.
struct TMemberSpec
{
    QString name;
    // With count 0 the member is just head followed by tail.
    QByteArray head{}, middle{}, tail{};
    qint64 count = 0;
};

struct TStream
{
    TMemberSpec spec;
    qint64 at = 0; // bytes given so far
    // Builds the whole member in memory; streamMember never calls it and hands out pieces instead.
    QByteArray whole() const { return spec.head + spec.middle.repeated(spec.count) + spec.tail; }
    qint64 size() const
    {
        // head "<a>" (3 bytes), middle "<b/>" (4) repeated 1000 times and tail "</a>" (4) give 3 +
        // 4000 + 4 = 4007 bytes.
        return spec.head.size() + spec.middle.size() * spec.count + spec.tail.size();
    }
};

// libzip's callback for a member: state is the TStream that writeZip allocated, and each command
// is answered from it without ever holding the whole member.
zip_int64_t streamMember(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto *s = static_cast<TStream *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Resetting the position lets libzip open the source again and read it from the start.
        s->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        char *out = static_cast<char *>(data);
        zip_uint64_t n = 0;
        const qint64 headEnd = s->spec.head.size();
        const qint64 middleEnd = headEnd + s->spec.middle.size() * s->spec.count;
        // Fills the buffer across piece boundaries until either length bytes are given or the
        // member ends.
        while (n < length && s->at < s->size()) {
            // The longest piece of the head, one middle or the tail from where the reader is.
            const QByteArray *part = &s->spec.tail;
            qint64 from = s->at - middleEnd;
            if (s->at < headEnd) {
                part = &s->spec.head;
                from = s->at;
            } else if (s->at < middleEnd) {
                part = &s->spec.middle;
                // Example: at 5 with a 3-byte head and the 4-byte middle "<b/>", from is (5 - 3) %
                // 4 = 2, so the next piece is "/>".
                from = (s->at - headEnd) % s->spec.middle.size();
            }
            // A piece never runs past the end of its part, so each copy reads inside one buffer.
            const qint64 piece = std::min<qint64>(part->size() - from, qint64(length - n));
            std::memcpy(out + n, part->constData() + from, size_t(piece));
            n += zip_uint64_t(piece);
            s->at += piece;
        }
        // Returns the bytes given; once at reaches the size the loop gives none and 0 ends the
        // data.
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    // Only the uncompressed size is reported and marked valid.
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(s->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        // libzip sends FREE when it is done with the source, which is where the TStream allocated
        // in writeZip is deleted.
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The bitmap lists the commands this source answers; any other reaches default and fails
        // with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

void writeZip(const QString &path, const QList<TMemberSpec> &members)
{
    int error = 0;
    // ZIP_TRUNCATE replaces an existing file, so one path can be reused for several archives.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(z);
    for (const TMemberSpec &m : members) {
        // The source takes ownership of the TStream and frees it through ZIP_SOURCE_FREE.
        zip_source_t *source = zip_source_function(z, streamMember, new TStream{m});
        const zip_int64_t index = zip_file_add(z, m.name.toUtf8().constData(), source, 0);
        QVERIFY(index >= 0);
        // Deflate at level 1 is the quickest; the repeated middle still shrinks to a small file.
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // libzip reads the sources and compresses them when the archive is closed, so the streaming
    // happens here.
    QCOMPARE(zip_close(z), 0);
}

// The parts of a workbook of one sheet around the sheet's XML.
QList<TMemberSpec> xlsxAround(const TMemberSpec &sheet)
{
    // Each relationships member starts with this opening element and appends its own entry and the
    // closing tag.
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                            "2006/relationships\">";
    // chopped(1) drops the trailing slash where the same text is needed as the r namespace.
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The sheet's target is an absolute part name, and the sheet spec is appended last under
    // whatever name it carries, so a case can give it a different name.
    return {{S("_rels/.rels"), rels + "<Relationship Id=\"rId1\" Type=\"" + type +
                                   "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {S("xl/workbook.xml"),
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"" +
                 type.chopped(1) +
                 "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {S("xl/_rels/workbook.xml.rels"),
             rels + "<Relationship Id=\"rId1\" Type=\"" + type +
                 "worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
            sheet};
}
} // namespace

// Each test function gets a fresh installed database from init and drops it in cleanup; m_dir
// holds the files written by all functions of one run, so a path like hostile.xlsx is simply
// overwritten.
class TestDataImport : public QObject
{
    Q_OBJECT
private:
    // A pointer, so cleanup can drop the database before the next init makes another.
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
    void workbooksOfOtherWriters();
    void ownListExportReadsBack();
    void gb18030CsvImportsWithoutReplacementCharacters();
    void hostileContainersAreRefusedQuickly_data();
    void hostileContainersAreRefusedQuickly();
    void zipMemberIsCappedWhateverItsDirectoryClaims();
    void unreadableFilesAreRefusedWithASentence_data();
    void unreadableFilesAreRefusedWithASentence();
    void wizardMapsTitledColumnsSkipsBlankRowsAndImports();
    void wizardMappingRefusalsKeepThePage();
    void wizardConfirmationDeletesRowsAndAFailedSaveKeepsThem();
    void partsCommitIsAllOrNothing();
    void importRefusals_data();
    void importRefusals();
    void equipmentWizardNotesUnknownNamesShowsMappedColumnsAndStoresThemEmpty();
    void equipmentRefusalsAreAllListedByWorksheetRowBeforeAnythingIsStored();
};

void TestDataImport::init()
{
    // A skip here skips the whole test function.
    PD_REQUIRE_ENGINE();
    // true installs the schema, here by copying the template installed once per process.
    m_db = std::make_unique<TTestDatabase>(true);
    // The 分类 column is matched by Name, e.g. 轴承 gives CataId 10.
    db().ExecSQL(S("insert into partscata (Id, Code, Name, SlfId, PrtId) values (10, '1.', '轴承', "
                   "1, 0), (11, '2.', '皮带', 2, 0)"));
    // The stored BJ-1 is what duplicate-code refusals collide with, and why a refused import
    // leaves one part.
    db().ExecSQL(S("insert into parts (Id, Code, Name) values (1, 'BJ-1', '深沟球轴承')"));
    // The rights include 151, which importRefusals shows the parts import requires.
    SetTestOperator(S(",118,121,151,"));
}

void TestDataImport::cleanup()
{
    // The operator is cleared so a function that changed it leaves nothing behind; resetting m_db
    // disconnects the shared TDatabase and drops the database.
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

QString TestDataImport::partsWorkbook(const TSheetSpec &extraRows)
{
    // Worksheet rows: 1 titles, 2 BJ-2, 3 a cell of spaces only, 4 BJ-3, extra rows from 5 on, the
    // row that refusal messages later name 第5行.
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
    // The empty second sheet is why the table combo offers two entries.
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
    // The sheet names come back in the order the workbook was written.
    QCOMPARE(book.SheetNames(), QStringList({S("设备清单"), S("Sheet2")}));
    const TWorksheet *sheet = book.Sheet(S("设备清单"));
    QVERIFY(sheet);
    // An empty title is named by its column, a repeated one is told apart.
    QCOMPARE(sheet->columns,
             QStringList({S("编号"), S("数量"), S("日期"), S("日期_2"), S("F5"), S("时间")}));
    // Only data rows are counted; the title row becomes columns.
    QCOMPARE(sheet->rows.size(), 2);
    const QVariantList &first = sheet->rows[0];
    QCOMPARE(first[0], QVariant(S("轴承 6204")));
    // A numeric cell stays a double rather than turning into text.
    QCOMPARE(first[1].typeId(), QMetaType::Double);
    QCOMPARE(first[1].toDouble(), 12.5);
    QCOMPARE(first[2], QVariant(day)); // custom format
    QCOMPARE(first[3], QVariant(day)); // built-in format 14
    QCOMPARE(first[4], QVariant(S("中文")));
    QCOMPARE(first[5], QVariant(moment));
    const QVariantList &second = sheet->rows[1];
    // The second row is padded to all six columns although only B holds a value.
    QCOMPARE(second.size(), 6);
    QVERIFY(second[0].isNull());
    // 25 is the cached value of =B2*2 with B2 holding 12.5.
    QCOMPARE(second[1].toDouble(), 25.0); // the formula's cached result
    QVERIFY(second[5].isNull());
    QVERIFY(book.Sheet(S("Sheet2"))->columns.isEmpty());
    // An unknown sheet name gives a null pointer.
    QVERIFY(!book.Sheet(S("没有")));
}

void TestDataImport::workbookFromAnOffsetRangeAndCsv()
{
    const QString file = path(S("offset.xlsx"));
    // The cell lands in B3 (zero-based row 2, column 1), so titleRow is 3 and the empty column A
    // gives no column.
    writeWorkbook(file, {{S("表"), {{TCellSpec::t(S("名称"))}, {TCellSpec::t(S("钻床"))}}}}, 2, 1);
    const TWorkbook offset = TWorkbook::Read(file);
    const TWorksheet *sheet = offset.Sheet(S("表"));
    QCOMPARE(sheet->columns, QStringList{S("名称")});
    QCOMPARE(sheet->titleRow, 3);
    QCOMPARE(sheet->rows, QList<QVariantList>{{S("钻床")}});

    const QString csv = path(S("parts.csv"));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Plain UTF-8 without a byte-order mark, with LF line ends.
    f.write(QStringLiteral("备件编号,备件名称,库存下限\nBJ-9,密封圈,3\n").toUtf8());
    f.close();
    const TWorkbook book = TWorkbook::Read(csv);
    // A text file reads as a workbook of one sheet.
    QCOMPARE(book.Sheets().size(), 1);
    const TWorksheet &rows = book.Sheets().first();
    QCOMPARE(rows.columns, QStringList({S("备件编号"), S("备件名称"), S("库存下限")}));
    QCOMPARE(rows.rows.first().value(1), QVariant(S("密封圈")));
    QCOMPARE(rows.rows.first().value(2).toDouble(), 3.0);
}

void TestDataImport::workbooksOfOtherWriters()
{
    // openpyxl: texts stored inline, the sheet named by an absolute part name, a date and a
    // date-time, a blank row (4) that keeps the worksheet's numbering, an empty second sheet.
    const TWorkbook book = TWorkbook::Read(fixture(S("equipment_openpyxl.xlsx")));
    QCOMPARE(book.SheetNames(), QStringList({S("设备台账"), S("空表")}));
    const TWorksheet *sheet = book.Sheet(S("设备台账"));
    QCOMPARE(sheet->titleRow, 1);
    QCOMPARE(sheet->columns.mid(0, 3), QStringList({S("设备编号"), S("设备名称"), S("型号规格")}));
    // The blank worksheet row 4 still counts, as rows[2] with null cells.
    QCOMPARE(sheet->rows.size(), 4);
    QCOMPARE(sheet->rows[0].value(1), QVariant(S("数控车床")));
    QCOMPARE(sheet->rows[0].value(6), QVariant(QDate(2026, 3, 1)));
    QCOMPARE(sheet->rows[0].value(7).toDouble(), 125000.5);
    QCOMPARE(sheet->rows[1].value(6), QVariant(QDateTime(QDate(2025, 12, 31), QTime(8, 30))));
    QVERIFY(sheet->rows[2].value(0).isNull());
    QCOMPARE(sheet->rows[3].value(8), QVariant(S("多行\n备注")));
    QVERIFY(book.Sheet(S("空表"))->columns.isEmpty());

    // Dates of a workbook that counts from 1904.
    const TWorkbook from1904 = TWorkbook::Read(fixture(S("dates_1904.xlsx")));
    const TWorksheet *dates = from1904.Sheet(S("日期"));
    QCOMPARE(dates->rows.value(0).value(0), QVariant(QDate(2026, 3, 1)));
    // The second cell is a plain number and must not be shifted as a 1904 date is.
    QCOMPARE(dates->rows.value(0).value(1).toDouble(), 7.0);

    // OpenDocument: empty rows before the titles, a repeated row, spaces and paragraphs, a
    // repeated cell, and a million empty rows at the end that take no memory.
    const TWorkbook odsBook = TWorkbook::Read(fixture(S("parts.ods")));
    const TWorksheet *ods = odsBook.Sheet(S("备件"));
    QVERIFY(ods);
    QCOMPARE(ods->titleRow, 3);
    QCOMPARE(ods->columns, QStringList({S("备件编号"), S("备件名称"), S("库存下限"), S("日期")}));
    QCOMPARE(ods->rows.size(), 3);
    // A repeated row is expanded into two equal rows.
    QCOMPARE(ods->rows[0], ods->rows[1]);
    QCOMPARE(ods->rows[0].value(1), QVariant(S("O  形圈\n第二段")));
    QCOMPARE(ods->rows[0].value(2).toDouble(), 3.0);
    QCOMPARE(ods->rows[0].value(3), QVariant(QDate(2026, 3, 1)));
    QCOMPARE(ods->rows[2].value(0), QVariant(S("同")));
    QCOMPARE(ods->rows[2].value(1), QVariant(S("同")));
    QVERIFY(ods->rows[2].value(2).isNull());
    QCOMPARE(ods->rows[2].value(3), QVariant(QDateTime(QDate(2026, 3, 1), QTime(8, 30))));
}

void TestDataImport::ownListExportReadsBack()
{
    TDataSet rows;
    // Each field carries its caption, which becomes the column title in the export.
    rows.AddField(TFieldType::String, S("Code"), 30, true, S("设备编号"));
    rows.AddField(TFieldType::String, S("Name"), 50, true, S("设备名称"));
    rows.AddField(TFieldType::Float, S("Value"), -1, true, S("设备原值"));
    rows.CreateTable();
    // The second row holds XML special characters and a null, both of which must survive the
    // export.
    const QList<QVariantList> values{{S("SB-001"), S("数控车床"), 1250.5},
                                     {S("SB-002"), S("带 \"引号\" & <尖括号>"), QVariant()}};
    for (const QVariantList &v : values) {
        rows.Append();
        for (int c = 0; c < v.size(); ++c)
            rows.Field(c)->SetValue(v[c]);
        rows.Post();
    }
    QList<GridExport::TColumn> columns;
    for (int c = 0; c < rows.FieldCount(); ++c)
        columns.append({rows.Field(c), rows.Field(c)->DisplayLabel()});
    const QString file = path(S("export.xlsx"));
    // WriteXlsx returns the number of data rows written.
    QCOMPARE(GridExport::WriteXlsx(file, &rows, columns), 2);

    const TWorkbook book = TWorkbook::Read(file);
    QCOMPARE(book.Sheets().size(), 1);
    const TWorksheet &sheet = book.Sheets().first();
    QCOMPARE(sheet.columns, QStringList({S("设备编号"), S("设备名称"), S("设备原值")}));
    QCOMPARE(sheet.rows.size(), 2);
    QCOMPARE(sheet.rows[0].value(1), QVariant(S("数控车床")));
    QCOMPARE(sheet.rows[0].value(2).toDouble(), 1250.5);
    QCOMPARE(sheet.rows[1].value(1), QVariant(S("带 \"引号\" & <尖括号>")));
}

void TestDataImport::gb18030CsvImportsWithoutReplacementCharacters()
{
    const TWorkbook book = TWorkbook::Read(fixture(S("parts_gb18030.csv")));
    const TWorksheet &sheet = book.Sheets().first();
    QCOMPARE(sheet.columns,
             QStringList({S("备件编号"), S("备件名称"), S("型号规格"), S("库存下限")}));
    QCOMPARE(sheet.rows.size(), 3);
    // The comma inside the quoted field stays in the cell.
    QCOMPARE(sheet.rows[1].value(1), QVariant(S("密封圈, 丁腈")));
    QCOMPARE(sheet.rows[1].value(2), QVariant(S("Φ50×3")));
    QCOMPARE(sheet.rows[2].value(1), QVariant(S("三角带\r\n(A型)")));
    // Cells of a CSV stay texts: a code keeps its leading zeros.
    const QString utf8 = path(S("bom.csv"));
    QFile f(utf8);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A byte-order mark and CRLF line ends; unless the mark is dropped the first title would not
    // equal 编号.
    f.write("\xEF\xBB\xBF" + S("编号,名称\r\n0012,密封圈\r\n").toUtf8());
    f.close();
    const TWorkbook bomBook = TWorkbook::Read(utf8);
    const TWorksheet &bom = bomBook.Sheets().first();
    QCOMPARE(bom.columns, QStringList({S("编号"), S("名称")}));
    QCOMPARE(bom.rows.value(0).value(0), QVariant(S("0012")));
    QCOMPARE(bom.rows.value(0).value(1), QVariant(S("密封圈")));

    // Through the wizard into the parts table: the stored names are the Chinese ones.
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(fixture(S("parts_gb18030.csv")));
    // The three steps go from the file page through the table and mapping pages to the
    // confirmation page; the fourth stores the rows and accepts the dialog.
    wizard.NextClick();
    wizard.NextClick();
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(db().Scalar(S("select Name from parts where Code='BJ-11'")).toString(),
             S("密封圈, 丁腈"));
    // BJ-10 is a second fixture row, checked in every mapped field.
    QCOMPARE(count(S("select count(*) from parts where Code='BJ-10' and Name='深沟球轴承' and "
                     "Partno='6204-2RS' and MinQty=5")),
             1);
}

void TestDataImport::hostileContainersAreRefusedQuickly_data()
{
    QTest::addColumn<QList<TMemberSpec>>("members");
    QTest::addColumn<QString>("message");
    const QByteArray open = "<worksheet><sheetData>";
    const QByteArray close = "</sheetData></worksheet>";
    // 300 MB of rows that unpack from a few hundred kilobytes.
    QTest::newRow("a part that unpacks past the limit")
        << xlsxAround({S("xl/worksheets/sheet1.xml"), open, QByteArray("<row/>").repeated(1024),
                       close, 50 * 1024})
        << S("解压后超过 256 MB");
    // One million rows against the limit of 100000.
    QTest::newRow("a million rows")
        << xlsxAround({S("xl/worksheets/sheet1.xml"), open,
                       "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>", close, 1000000})
        << S("超过 100000 行");
    // 1024 × 102400 = 104,857,600 characters in one cell.
    QTest::newRow("one cell of 100 MB")
        << xlsxAround({S("xl/worksheets/sheet1.xml"),
                       open + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                       QByteArray(1024, 'x'), "</t></is></c></row>" + close, 100 * 1024})
        << S("超过 32767 个字符");
    // 40000 single characters in B7; the message names the cell.
    QTest::newRow("a cell of 40 000 characters")
        << xlsxAround({S("xl/worksheets/sheet1.xml"),
                       open + "<row r=\"7\"><c r=\"B7\" t=\"inlineStr\"><is><t>", QByteArray("x"),
                       "</t></is></c></row>" + close, 40000})
        << S("单元格 B7 超过 32767 个字符");
    // 90000 rows stay under the 100000-row limit and hold only two cells each, yet span A to XFD,
    // so the expected refusal is 数据太多 rather than a row count.
    QTest::newRow("sparse rows as wide as a sheet can be")
        << xlsxAround({S("xl/worksheets/sheet1.xml"), open,
                       "<row><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"XFD1\" t=\"b\"><v>1</v></c>"
                       "</row>",
                       close, 90000})
        << S("数据太多");
    // 1000 rows repeated 1000 times each, every one a cell repeated 16384 times, all from a small
    // content.xml.
    QTest::newRow("repeated cells of an OpenDocument sheet")
        << QList<
               TMemberSpec>{{S("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                            {S("content.xml"),
                             "<office:document-content "
                             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:"
                             "office:1.0\" "
                             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
                             "<office:body><office:spreadsheet><table:table table:name=\"T\">",
                             "<table:table-row "
                             "table:number-rows-repeated=\"1000\"><table:table-cell "
                             "table:number-columns-repeated=\"16384\" office:value-type=\"float\" "
                             "office:value=\"1\"/></table:table-row>",
                             "</table:table></office:spreadsheet></office:body></"
                             "office:document-content>",
                             1000}}
        << S("数据太多");
    // The workbook's relationship points at sheet1.xml, but the only sheet member is other.xml.
    QTest::newRow("a worksheet the workbook names but lacks")
        << xlsxAround({S("xl/worksheets/other.xml"), "<worksheet/>"})
        << S("缺少 xl/worksheets/sheet1.xml");
}

void TestDataImport::hostileContainersAreRefusedQuickly()
{
    QFETCH(QList<TMemberSpec>, members);
    QFETCH(QString, message);
    const QString file = path(S("hostile.xlsx"));
    writeZip(file, members);
    // The container itself stays under 2 MB, so the refusal must come from what it unpacks to.
    QVERIFY(QFileInfo(file).size() < 2 * 1024 * 1024);
    try {
        TWorkbook::Read(file);
        QFAIL("read a hostile workbook");
    } catch (const EUserError &e) {
        // On a mismatch the actual message is printed.
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
}

void TestDataImport::zipMemberIsCappedWhateverItsDirectoryClaims()
{
    // Four megabytes whose directory entries claim a hundred bytes.
    const QString file = path(S("lying.zip"));
    // 3 + 4 × 1,048,576 + 4 = 4,194,311 bytes.
    writeZip(file, {{S("a.xml"), "<a>", QByteArray("<b/>"), "</a>", 1024 * 1024}});
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Finds the first header with the signature and writes 100 little-endian at the offset of its
    // uncompressed-size field: 22 in a local header, 24 in a central directory header.
    const auto claim = [&](const QByteArray &signature, int offset) {
        const qsizetype at = bytes.indexOf(signature);
        QVERIFY(at >= 0);
        qToLittleEndian<quint32>(100, bytes.data() + at + offset);
    };
    claim("PK\x03\x04", 22);
    claim("PK\x01\x02", 24);
    // The bytes are written back over the file at the same length.
    f.seek(0);
    f.write(bytes);
    f.close();

    TZipArchive zip;
    QVERIFY(zip.Open(file));
    TZipArchive::TFailure failure;
    // The allowance is 1 MB and the entry claims 100 bytes, so only the bytes actually inflated
    // can trigger TooLarge; the upper-case name still finds a.xml.
    QVERIFY(zip.Read(S("A.XML"), 1024 * 1024, &failure).isEmpty());
    QCOMPARE(int(failure), int(TZipArchive::TFailure::TooLarge));
    // Thirty-two megabytes from a few hundred kilobytes: stopped once past the grace.
    writeZip(file, {{S("a.xml"), "<a>", QByteArray("<b/>"), "</a>", 8 * 1024 * 1024}});
    TZipArchive bomb;
    QVERIFY(bomb.Open(file));
    // The 1 GiB allowance is far above 32 MB, so the stop reported is Inflated, not TooLarge.
    QVERIFY(bomb.Read(S("a.xml"), qint64(1) << 30, &failure).isEmpty());
    QCOMPARE(int(failure), int(TZipArchive::TFailure::Inflated));
    // A member within its allowance reads whole, its name found in any case and with a "/".
    writeZip(file, {{S("a.xml"), "<a>", QByteArray("<b/>"), "</a>", 1000}});
    TZipArchive small;
    QVERIFY(small.Open(file));
    // 3 + 4 × 1000 + 4 = 4007 bytes, found despite the leading slash and the case.
    QCOMPARE(small.Read(S("/A.xml"), 1024 * 1024, &failure).size(), 4007);
    QCOMPARE(int(failure), int(TZipArchive::TFailure::None));
    // An absent member gives an empty result and Missing.
    QCOMPARE(small.Read(S("b.xml"), 1024, &failure), QByteArray());
    QCOMPARE(int(failure), int(TZipArchive::TFailure::Missing));
}

void TestDataImport::unreadableFilesAreRefusedWithASentence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Empty content means no file is written, so the read meets a missing path.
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
    // The file is written inside the block so QFile closes it before the read.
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
    // The source grid still shows the blank row: BJ-2, blank, BJ-3.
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
    // 另外一列 matches no caption, so Remarks is mapped to it by hand.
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
    // Going back leaves no staged rows.
    QCOMPARE(importer.RowCount(), 0);
    wizard.NextClick();
    QCOMPARE(importer.RowCount(), 2);

    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // The texts are joined so the success sentence is found among all the prompts shown.
    QVERIFY(prompts->texts().join(QString()).contains(S("恭喜,数据导入成功.")));
    // 3 = the stored BJ-1 plus BJ-2 and BJ-3.
    QCOMPARE(count(S("select count(*) from parts")), 3);
    // CataId 10 comes from 轴承 as set up in init; LifeMonth is checked although no column supplies
    // it.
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
    // The extra row is worksheet row 5 and holds the text 很多 under 库存下限.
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
    // One bad value stages no row at all.
    QCOMPARE(importer.RowCount(), 0);

    // Unmapped, the column no longer matters.
    wizard.SetMapping(S("MinQty"), QString());
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    // BJ-2, BJ-3 and BJ-4 are staged once the bad column is unmapped.
    QCOMPARE(importer.RowCount(), 3);
}

void TestDataImport::wizardConfirmationDeletesRowsAndAFailedSaveKeepsThem()
{
    TScriptedPromptsGuard prompts;
    TImporter importer;
    TDataImportFrm wizard(importer);
    // The extra row repeats the stored code BJ-1 at worksheet row 5.
    wizard.SetFileName(partsWorkbook({{TCellSpec::t(S("BJ-1")), TCellSpec::t(S("重复的编号"))}}));
    wizard.NextClick();
    wizard.NextClick();
    wizard.NextClick();
    QCOMPARE(importer.RowCount(), 3);

    // The stored number BJ-1 is refused, named by its worksheet row (the third row staged, below
    // the titles and a blank row): nothing is written, the rows stay for correction.
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    QVERIFY2(prompts->lastText().contains(S("第5行")), qPrintable(prompts->lastText()));
    QVERIFY(prompts->lastText().contains(S("BJ-1")));
    // Only the part stored in init is there.
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QCOMPARE(importer.RowCount(), 3);
    // The refused save leaves no transaction open.
    QVERIFY(!db().InTransaction());

    // "删除" asks first; No keeps the row.
    TDataSet *staged = importer.StagingRows();
    // The last staged row is the BJ-1 one, the row DeleteSelectedRows then acts on.
    staged->Last();
    // Sets the answer to the next question the wizard asks.
    prompts->answer(QMessageBox::No);
    wizard.DeleteSelectedRows();
    QCOMPARE(importer.RowCount(), 3);
    prompts->answer(QMessageBox::Yes);
    wizard.DeleteSelectedRows();
    QVERIFY(prompts->texts().contains(S("确定要删除所选中的行吗?")));
    QCOMPARE(importer.RowCount(), 2);

    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // BJ-1 from init plus BJ-2 and BJ-3.
    QCOMPARE(count(S("select count(*) from parts")), 3);
}

void TestDataImport::partsCommitIsAllOrNothing()
{
    TImporter importer;
    // The second name is 60 characters; the refusal names its row, 第2行.
    const QStringList names{S("轴承"), QString(60, QChar(u'长')), S("皮带")};
    for (int i = 0; i < names.size(); ++i) {
        importer.AppendRow();
        importer.Assign(S("Code"), S("N-%1").arg(i));
        importer.Assign(S("Name"), names[i]);
        importer.PostRow();
    }
    QList<int> progress;
    try {
        // The callback gets the total and the current row; total is the three staged rows.
        importer.Save([&](int total, int current) {
            QCOMPARE(total, 3);
            progress << current;
        });
        QFAIL("saved an over-long name");
    } catch (const EUserError &e) {
        QVERIFY2(e.Message().contains(S("第2行")), qPrintable(e.Message()));
    }
    QVERIFY(progress.isEmpty()); // every row is checked before any is written
    // Only BJ-1 from init.
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QVERIFY(!db().InTransaction());

    // Record 2 is the over-long name; once it is replaced all three rows save.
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
    // ,122,123, lacks 151, so the save is refused without a message of its own.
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
    // Each row sets its own operator over the one from init.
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
        // A missing right throws TAbort and shows only the denied text.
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
            // Trimmed, so whitespace around the sentence does not matter.
            QCOMPARE(e.Message().trimmed(), message);
        }
    }
    // Whatever the refusal, only BJ-1 remains and no transaction is left open.
    QCOMPARE(count(S("select count(*) from parts")), 1);
    QVERIFY(!db().InTransaction());
}

void TestDataImport::equipmentWizardNotesUnknownNamesShowsMappedColumnsAndStoresThemEmpty()
{
    // The rights leave out 151, which the parts import asks for.
    SetTestOperator(S(",118,121,"));
    db().ExecSQL(S("insert into equicatas (Id, Code, Name) values (901, '91.', '机床'), "
                   "(902, '92.', '动力设备')"));
    db().ExecSQL(S("insert into department (Id, Code, Name) values (901, '91', '机加工车间')"));
    db().ExecSQL(S("insert into equistatus (Id, Name) values (901, '在用')"));
    // min(Id) gives one definite Id even if more than one status is named 在用.
    const int inUse = count(S("select min(Id) from equistatus where Name='在用'"));

    TScriptedPromptsGuard prompts;
    TAssetImporter importer;
    TDataImportFrm wizard(importer);
    wizard.SetFileName(fixture(S("equipment_openpyxl.xlsx")));
    wizard.NextClick();
    wizard.NextClick();
    QCOMPARE(wizard.MappedColumn(S("PartNo")), S("型号规格"));
    QCOMPARE(wizard.MappedColumn(S("Remark")), S("备注"));
    wizard.NextClick();
    QCOMPARE(wizard.PageIndex(), int(TDataImportFrm::ConfirmPage));
    // The fixture's four data rows less the blank row 4.
    QCOMPARE(importer.RowCount(), 3);

    // Every mapped column is shown, the model and the remark among them.
    for (const char *field : {"PartNo1", "Remark", "OriginalValue1", "CataName", "BuyDate"}) {
        // ColumnOfField gives a negative value for a field with no column, so both the index and
        // its visibility are checked.
        const int column = wizard.grdStaging1->ColumnOfField(QLatin1String(field));
        QVERIFY2(column >= 0 && wizard.grdStaging1->ColumnVisible(column), field);
    }
    TDataSet *staged = importer.StagingRows();
    staged->First();
    QCOMPARE(staged->FieldByName(S("PartNo1"))->AsString(), S("CK6140"));

    // The names that match nothing, by worksheet row (row 4 is blank), before anything is stored.
    QVERIFY(wizard.lstNotes1->isVisibleTo(&wizard));
    QStringList notes;
    for (int i = 0; i < wizard.lstNotes1->count(); ++i)
        notes << wizard.lstNotes1->item(i)->text();
    QCOMPARE(notes, QStringList({S("第3行: 使用部门 \"不存在的车间\" 在系统中不存在, 将留空."),
                                 S("第5行: 设备分类 \"没有的分类\" 在系统中不存在, 将留空."),
                                 S("第5行: 设备状况 \"待定状态\" 在系统中不存在, 将留空.")}));
    // The notes appear before anything is stored.
    QCOMPARE(count(S("select count(*) from equipments")), 0);

    wizard.NextClick();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(count(S("select count(*) from equipments")), 3);
    // Addman is clerk, the default login of SetTestOperator.
    QCOMPARE(count(S("select count(*) from equipments where Code='SB-001' and PartNo='CK6140' "
                     "and CataId=901 and UseDeptId=901 and StatusId=%1 and OriginalValue=125000.5 "
                     "and Remark='一号线' and Addman='clerk'")
                       .arg(inUse)),
             1);
    QCOMPARE(count(S("select count(*) from equipments where Code='SB-002' and CataId=902 and "
                     "UseDeptId is null")),
             1);
    QCOMPARE(count(S("select count(*) from equipments where Code='SB-003' and CataId is null and "
                     "StatusId is null and UseDeptId=901")),
             1);
    TAssetData d;
    QVERIFY(
        TAsset::Read(db().Scalar(S("select Id from equipments where Code='SB-002'")).toInt(), d));
    // BuyDate keeps the 08:30 of the fixture's date-time cell.
    QCOMPARE(d.BuyDate.toDateTime(), QDateTime(QDate(2025, 12, 31), QTime(8, 30)));
}

void TestDataImport::equipmentRefusalsAreAllListedByWorksheetRowBeforeAnythingIsStored()
{
    SetTestOperator(S(",118,121,"));
    db().ExecSQL(S("insert into equipments (Id, Code, EqiName, PartNo) values (1, 'A-1', '车床', "
                   "'C6140')"));
    struct TRow
    {
        // sheetRow is passed to AppendRow so refusals name worksheet rows; row 4 is skipped as a
        // blank row would be.
        int sheetRow;
        QString code, name, model;
    };
    // Five refusals: no model on row 3, the stored code A-1 on row 5, A-2 again on row 6, a
    // 60-character name on row 7, no code on row 8.
    const QList<TRow> rows{{2, S("A-2"), S("钻床"), S("Z3040")},
                           {3, S("A-3"), S("铣床"), QString()},
                           {5, S("A-1"), S("磨床"), S("M7130")},
                           {6, S("A-2"), S("刨床"), S("B665")},
                           {7, S("A-7"), QString(60, QChar(u'长')), S("X")},
                           {8, QString(), S("镗床"), S("T68")}};
    TAssetImporter importer;
    for (const TRow &r : rows) {
        importer.AppendRow(r.sheetRow);
        importer.Assign(S("Code"), r.code);
        importer.Assign(S("EqiName"), r.name);
        importer.Assign(S("PartNo"), r.model);
        importer.PostRow();
    }
    QList<int> progress;
    try {
        importer.Save([&](int, int current) { progress << current; });
        QFAIL("saved refused rows");
    } catch (const EUserError &e) {
        const QString m = e.Message();
        // Every refusal must be in the one message, after the count of five.
        for (const char *refusal :
             {"发现 5 处错误", "第3行: 型号规格不能为空.", "第5行: 设备编号 A-1 已经存在.",
              "第6行: 设备编号 A-2 与第2行重复.", "第7行: \"设备名称\"最多只能填写 50 个字符.",
              "第8行: 设备编号不能为空."})
            QVERIFY2(m.contains(QString::fromUtf8(refusal)), qPrintable(m));
    }
    QVERIFY(progress.isEmpty());
    // Only the A-1 inserted above.
    QCOMPARE(count(S("select count(*) from equipments")), 1);
    QVERIFY(!db().InTransaction());

    // A code outside the operator's prefix is refused as the card refuses it.
    {
        // The prefix is set on the shared code right; the scope guard clears it even when a check
        // leaves the block early.
        CurrentCodeRight().Prefix = S("B-");
        const auto restore = qScopeGuard([] { CurrentCodeRight().Prefix.clear(); });
        TAssetImporter prefixed;
        prefixed.AppendRow(2);
        prefixed.Assign(S("Code"), S("A-9"));
        prefixed.Assign(S("EqiName"), S("钻床"));
        prefixed.Assign(S("PartNo"), S("Z3040"));
        prefixed.PostRow();
        // The refusal comes from Commit, and nothing is stored.
        QVERIFY_THROWS_EXCEPTION(EUserError, prefixed.Commit());
        QCOMPARE(count(S("select count(*) from equipments")), 1);
    }

    // Dates as people type them, and a spreadsheet date serial in a text-typed cell's place.
    TAssetImporter importer2;
    // A-2 is free again because none of the refused rows was stored.
    importer2.AppendRow();
    importer2.Assign(S("Code"), S("A-2"));
    importer2.Assign(S("EqiName"), S("钻床"));
    importer2.Assign(S("PartNo"), S("Z3040"));
    importer2.Assign(S("BuyDate"), S("2026/3/1"));
    // The serial 46082 stands in a date field; the comparison below shows it read as 2026-03-01.
    importer2.Assign(S("UseDate"), 46082.0);
    importer2.PostRow();
    // The refusal comes from Assign itself; the posted row stays, and Commit stores it.
    QVERIFY_THROWS_EXCEPTION(EUserError, importer2.Assign(S("OriginalValue"), S("一千")));
    QCOMPARE(importer2.Commit(), 1);
    TAssetData d;
    QVERIFY(TAsset::Read(db().Scalar(S("select Id from equipments where Code='A-2'")).toInt(), d));
    QCOMPARE(d.BuyDate.toDate(), QDate(2026, 3, 1));
    QCOMPARE(d.UseDate.toDate(), QDate(2026, 3, 1));
    // The stored Addman is the test operator's login.
    QCOMPARE(d.Addman, S("clerk"));
}

// QTEST_MAIN builds the application object and runs the test functions, each between init and
// cleanup.
QTEST_MAIN(TestDataImport)
#include "tst_dataimport.moc"
