// The equipment import at the size of a whole plant's register (50 000 rows), on a fresh
// database: SQLite, then PostgreSQL when PLANTDESK_BENCH_PG (else PLANTDESK_TEST_PG) names a
// cluster.
//   - reading the workbook (a 50 000-row .xlsx written with libxlsxwriter): its time and the
//     memory it takes at most;
//   - the import as the wizard runs it — the rows staged, the checking pass over all of them and
//     the bulk save — against the floor of the bulk inserter writing the same rows; limits: the
//     save within 10x its floor, the whole import within 20x, reading, staging and saving 50 000
//     rows within 30 s;
//   - hostile workbooks (2 MB that unpack to 1.5 GB, honestly or claiming 1 MB; a million rows):
//     the time until they are refused and the memory taken meanwhile (limits 5 s and 500 MB).
//
//   bench_import [--rows N] [--rounds N] [--no-hostile]

#include "AssetImporter.h"
#include "BenchCommon.h"
#include "BulkInsert.h"
#include "DBConfig.h"
#include "DataSet.h"
#include "Database.h"
#include "Installer.h"
#include "Workbook.h"
#include "dzProj.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <xlsxwriter.h>
#include <zip.h>

namespace {
using S = QString;

// The most memory the process has held since the last reset, in MB.
double peakMb()
{
    // Reads VmHWM, the peak resident set in kB, from the Linux process status and divides by 1024;
    // where the file cannot be opened the result is 0, which no memory limit below can fail on.
    QFile status(S("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Writing 5 to clear_refs resets the peak resident set to the current size, so the next peakMb()
// covers only what follows; nothing happens where the file cannot be opened.
void resetPeak()
{
    QFile clear(S("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Names seeded by fillNames under ids 100 to 104; rowOf and bulkFloor both pick by i % 5, so a
// row's name and id agree.
const char *const Departments[] = {"机加工车间", "装配车间", "动力车间", "铸造车间", "仓库"};
const char *const Catalogs[] = {"机床", "动力设备", "起重设备", "运输设备", "仪器仪表"};

// Seeds departments, catalogs and statuses with ids from 100, carrying the names rowOf puts in its
// rows, all in one transaction.
void fillNames(TDatabase &db)
{
    TTransaction tr(db);
    for (int i = 0; i < 5; ++i) {
        db.ExecSQL(S("insert into department (Id, Code, Name) values (:Id, :Code, :Name)"),
                   {DBParam(S("Id"), 100 + i), DBParam(S("Code"), S("%1.").arg(i + 1)),
                    DBParam(S("Name"), QString::fromUtf8(Departments[i]))});
        db.ExecSQL(S("insert into equicatas (Id, Code, Name) values (:Id, :Code, :Name)"),
                   {DBParam(S("Id"), 100 + i), DBParam(S("Code"), S("%1.").arg(i + 1)),
                    DBParam(S("Name"), QString::fromUtf8(Catalogs[i]))});
    }
    for (int i = 0; i < 10; ++i)
        db.ExecSQL(S("insert into equistatus (Id, Name) values (:Id, :Name)"),
                   {DBParam(S("Id"), 100 + i),
                    DBParam(S("Name"), QString::fromUtf8(Bench::StatusNames[i]))});
    tr.commit();
}

// One row of the workbook: the import's columns in its order.
QVariantList rowOf(int i)
{
    // Purchase dates cycle every 5000 rows from 2010; the factory date is 90 days before purchase
    // and the use date 30 days after.
    const QDate bought = QDate(2010, 1, 1).addDays(i % 5000);
    // Values are Double, QDate or QString; writeWorkbook writes each cell by that type.
    return {S("IM%1").arg(i, 6, 10, QChar(u'0')), QString::fromUtf8(Bench::EquipmentNames[i % 10]),
            S("X-%1").arg(i % 997), S("第%1机械厂").arg(i % 37), bought.addDays(-90),
            S("F%1").arg(i * 7919 % 1000003), S("ZJ%1").arg(i),
            // one row in a hundred names a department the plant does not have
            i % 100 == 0 ? S("外协车间") : QString::fromUtf8(Departments[i % 5]),
            QString::fromUtf8(Bench::StatusNames[i % 10]), QString::fromUtf8(Catalogs[i % 5]),
            S("ABC").mid(i % 3, 1), QString(), bought, bought.addDays(30), S("合格"),
            S("操作工%1").arg(i % 200), S("%1号厂房").arg(i % 12), S("自筹"),
            double(1000 + i % 90000) + 0.5, i % 7 == 0 ? S("大修过一次") : QString(),
            double(8 + i % 12), S("生产设备"), S("%1年").arg(8 + i % 12)};
}

void writeWorkbook(const QString &file, int rows, const QStringList &titles)
{
    lxw_workbook_options options{};
    // Constant-memory mode streams rows to disk and needs them written in increasing row order,
    // which the loop below keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "设备");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < titles.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), nullptr);
    // Row 0 holds the titles, so sheet row r (from 1) holds rowOf(r).
    for (int r = 1; r <= rows; ++r) {
        const QVariantList values = rowOf(r);
        for (int c = 0; c < values.size(); ++c) {
            const QVariant &v = values[c];
            if (v.typeId() == QMetaType::Double) {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &when, date);
            } else if (!v.toString().isEmpty()) {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Writes out and closes the workbook.
    workbook_close(book);
}

// What the wizard does between the mapping page and the confirmation page.
void stage(TAssetImporter &importer, const TWorksheet &sheet, const QStringList &fields)
{
    // Starts from an empty staging set, so repeated rounds do not pile up rows.
    importer.ClearRows();
    // Controls stay disabled while all rows are appended and are enabled once afterwards.
    importer.StagingRows()->DisableControls();
    for (int i = 0; i < sheet.rows.size(); ++i) {
        // Passes the workbook row number: with titles on titleRow, data row i sits at titleRow + 1
        // + i.
        importer.AppendRow(sheet.titleRow + 1 + i);
        for (int c = 0; c < fields.size(); ++c)
            importer.Assign(fields[c], sheet.rows[i].value(c));
        importer.PostRow();
    }
    importer.StagingRows()->EnableControls();
}

// The floor: the bulk inserter writing the same rows, their ids given, nothing checked.
void bulkFloor(TDatabase &db, int rows)
{
    // Everything is written inside one transaction, committed after finish.
    TTransaction tr(db);
    Demo::TBulkInsert w(db, S("equipments"),
                        S("Id,Code,EqiName,PartNo,Manufactory,FactoryDate,FactoryCode,MainCode,"
                          "UseDeptId,StatusId,CataId,AbcKind,BuyDate,UseDate,ChkAcpt,Functionary,"
                          "Fixplace,FundSource,OriginalValue,Remark,DurableYears,FinanceType,"
                          "DepreciationYears,Addman,AddTime")
                            .split(QLatin1Char(',')));
    // One stamp shared by every row's AddTime.
    const Demo::TStamp now{QDate::currentDate().toJulianDay(), 36000};
    for (int i = 1; i <= rows; ++i) {
        const QVariantList v = rowOf(i);
        const auto stamp = [](const QVariant &d) {
            return Demo::TStamp{d.toDate().toJulianDay(), 0};
        };
        // Columns follow the name list above. Ids start at 1000001; the department, status and
        // catalog names (v[7], v[8], v[9]) become ids from i % 5 and i % 10, so the one row in a
        // hundred with an unknown department still gets a valid id here; v[11] is not written.
        w << 1000000 + i << v[0].toString() << v[1].toString() << v[2].toString() << v[3].toString()
          << stamp(v[4]) << v[5].toString() << v[6].toString() << 100 + i % 5 << 100 + i % 10
          << 100 + i % 5 << v[10].toString() << stamp(v[12]) << stamp(v[13]) << v[14].toString()
          << v[15].toString() << v[16].toString() << v[17].toString() << v[18].toDouble()
          << v[19].toString() << qint64(v[20].toDouble()) << v[21].toString() << v[22].toString()
          << "bench" << now;
        w.endRow();
    }
    w.finish();
    tr.commit();
}

void clearImported(TDatabase &db)
{
    // Empties equipments between rounds, so the floor and the import each start from the same
    // table.
    db.ExecSQL(S("delete from equipments"));
}

int measure(TDatabase &db, const QString &engine, int rows, int rounds, const QString &workbook)
{
    std::printf("\n== %s, %d equipment ==\n", qPrintable(engine), rows);
    int failures = 0;
    // Seeds the names on each engine's fresh database before anything is measured.
    fillNames(db);
    const QStringList fields = TAssetImporter::ImportColumns();

    // Reset just before reading, so the printed peak covers reading the workbook.
    resetPeak();
    QElapsedTimer t;
    t.start();
    // Read once per engine; every round stages from this same sheet.
    const TWorkbook book = TWorkbook::Read(workbook);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    const TWorksheet &sheet = book.Sheets().first();
    std::printf("%-46s %9.1f ms  (%lld rows, peak %.0f MB)\n", "read the workbook", readMs,
                qint64(sheet.rows.size()), peakMb());

    double stageMs = 0, saveMs = 0;
    int notes = 0;
    // Each round clears the table before the floor and again before the import. The import lambda
    // returns its save time, from which the save report below is built.
    const Bench::TComparison c = Bench::Compare(
        rounds, [&] { clearImported(db); }, [&] { bulkFloor(db, rows); },
        [&] { clearImported(db); },
        [&] {
            TAssetImporter importer;
            QElapsedTimer s;
            s.start();
            stage(importer, sheet, fields);
            stageMs = double(s.nsecsElapsed()) / 1e6;
            // Check runs between staging and saving; its notes are only counted.
            notes = int(importer.Check().size());
            s.restart();
            // A save that does not write every row stops the whole run with exit code 3 rather
            // than timing a partial import.
            if (importer.Save() != rows)
                std::exit(3);
            saveMs = double(s.nsecsElapsed()) / 1e6;
            return saveMs;
        });
    // The stage and save times printed here come from the last round only.
    std::printf("  staged in %.0f ms, %d names noted to stay empty, saved in %.0f ms (peak %.0f "
                "MB)\n",
                stageMs, notes, saveMs, peakMb());
    failures += Bench::Report("import (stage, check, save) vs bulk inserter", c, 20.0);
    // Copies the comparison and swaps its measured times for the save times alone; each ratio is
    // that round's save over its floor, or 0 where the floor is 0.
    Bench::TComparison save = c;
    save.valueMs = save.innerMs;
    for (size_t i = 0; i < save.ratios.size(); ++i)
        save.ratios[i] = save.floorMs[i] > 0 ? save.innerMs[i] / save.floorMs[i] : 0;
    failures += Bench::Report("save (check + bulk write) vs bulk inserter", save, 10.0);
    // Reading plus the median import time, against 30 000 ms.
    failures +=
        Bench::ReportTime("read, stage and save 50 000 rows", readMs + c.MedianValueMs(), 30000);
    clearImported(db);
    return failures;
}

// A workbook whose one sheet is head + middle * count + tail, compressed as it is made.
struct TBomb
{
    // head once, middle repeated count times, tail once; at is the next byte position to hand out.
    QByteArray head, middle, tail;
    qint64 count;
    qint64 at = 0;
    // For the rows case: 22 + 24576 * 65536 + 24 bytes, about 1.5 GB.
    qint64 size() const { return head.size() + middle.size() * count + tail.size(); }
};

// libzip source callback that makes the sheet's bytes on demand, so the whole unpacked text never
// sits in memory; libzip compresses it as it reads.
zip_int64_t bombSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto *b = static_cast<TBomb *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Rewinds on every open, so the data can be read again from the start.
        b->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        char *out = static_cast<char *>(data);
        zip_uint64_t n = 0;
        const qint64 middleEnd = b->head.size() + b->middle.size() * b->count;
        // Fills at most length bytes, one at a time, from head, from middle (position modulo its
        // size) or from tail; once at reaches size it returns 0, which ends the data.
        while (n < length && b->at < b->size()) {
            if (b->at < b->head.size())
                out[n] = b->head[b->at];
            else if (b->at < middleEnd)
                out[n] = b->middle[(b->at - b->head.size()) % b->middle.size()];
            else
                out[n] = b->tail[b->at - middleEnd];
            ++n;
            ++b->at;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        // Reports the uncompressed size, marked valid.
        st->size = zip_uint64_t(b->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Declares the commands this source answers; any other returns -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

void writeBomb(const QString &file, TBomb bomb, bool claimSmall)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const auto add = [&](const char *name, const QByteArray &text) {
        // No copy is made, so the text must stay valid until zip_close; all three buffers passed
        // here are static.
        zip_source_t *s = zip_source_buffer(z, text.constData(), zip_uint64_t(text.size()), 0);
        zip_file_add(z, name, s, 0);
    };
    // A minimal package: a relationship to the workbook, a workbook with one sheet, and that
    // sheet's relationship to sheet1.xml.
    static const QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    static const QByteArray workbook =
        "<workbook xmlns:r=\"x/relationships\"><sheets><sheet name=\"S\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    static const QByteArray sheetRels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    add("_rels/.rels", rels);
    add("xl/workbook.xml", workbook);
    add("xl/_rels/workbook.xml.rels", sheetRels);
    // &bomb points at this function's own copy, which lives until zip_close has read from it.
    zip_source_t *s = zip_source_function(z, bombSource, &bomb);
    const zip_int64_t index = zip_file_add(z, "xl/worksheets/sheet1.xml", s, 0);
    // Deflate at the highest level, so the repeated text shrinks to a small file.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    zip_close(z);
    if (!claimSmall)
        return;
    // The sheet's local header and directory entry claim a megabyte.
    QFile f(file);
    f.open(QIODevice::ReadWrite);
    QByteArray bytes = f.readAll();
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // A ZIP local header is 30 bytes before the file name, with the uncompressed size at offset
    // 22; the first occurrence of the name belongs to the local header. 1 << 20 is 1 MB.
    qToLittleEndian<quint32>(1 << 20, bytes.data() + bytes.indexOf(name) - 30 + 22);
    // A central directory entry is 46 bytes before the name, with the uncompressed size at offset
    // 24; the last occurrence of the name belongs to that entry.
    qToLittleEndian<quint32>(1 << 20, bytes.data() + bytes.lastIndexOf(name) - 46 + 24);
    f.seek(0);
    f.write(bytes);
}

int hostile(const QTemporaryDir &dir)
{
    std::printf("\n== hostile workbooks ==\n");
    int failures = 0;
    // 4096 empty rows per repeat, 65536 repeats: about 268 million rows in some 1.5 GB of text.
    const TBomb rows{"<worksheet><sheetData>", QByteArray("<row/>").repeated(4096),
                     "</sheetData></worksheet>", 64 * 1024};
    const struct
    {
        const char *what;
        TBomb bomb;
        bool claimSmall;
    } cases[] = {
        {"1.5 GB of rows in a small file", rows, false},
        {"the same, claiming to unpack to 1 MB", rows, true},
        {"a million rows",
         {"<worksheet><sheetData>", "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>",
          "</sheetData></worksheet>", 1000000},
         false},
    };
    // Each case overwrites the same file and resets the peak before reading.
    for (const auto &c : cases) {
        const QString file = dir.filePath(S("bomb.xlsx"));
        writeBomb(file, c.bomb, c.claimSmall);
        resetPeak();
        QElapsedTimer t;
        t.start();
        QString said;
        // Refusal is a thrown EUserError; a read that returns normally leaves said empty, which
        // counts as not refused.
        try {
            TWorkbook::Read(file);
        } catch (const EUserError &e) {
            said = e.Message().trimmed();
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double mb = peakMb();
        std::printf("%-46s %9.1f ms  peak %5.0f MB  file %lld KB, unpacked %lld MB\n  %s\n", c.what,
                    ms, mb, QFileInfo(file).size() / 1024, c.bomb.size() >> 20,
                    said.isEmpty() ? "NOT REFUSED" : qPrintable(said));
        // A case fails when it is not refused, takes over 5 s, or peaks over 500 MB.
        if (said.isEmpty() || ms > 5000 || mb > 500)
            ++failures;
    }
    return failures;
}
} // namespace

int main(int argc, char **argv)
{
    // The importer's staging set lives beside the wizard's widgets.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line-buffered stdout, so each result appears as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    // The value after the named flag; a missing flag or value gives the fallback, and a
    // non-numeric value reads as 0.
    const auto option = [&](const char *name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const int rows = option("--rows", 50000);
    const int rounds = option("--rounds", 3);
    // The import runs as an operator named bench holding these rights.
    dzProj::TOperator &op = dzProj::CurrentOperator();
    op.LoginId = op.Name = S("bench");
    op.Rights = S(",118,121,");

    QTemporaryDir dir;
    // The hostile cases run first, before any database exists.
    int failures = args.contains(S("--no-hostile")) ? 0 : hostile(dir);

    const QString workbook = dir.filePath(S("equipment.xlsx"));
    {
        const QString file = dir.filePath(S("import.db"));
        // Creates the empty SQLite file before connecting to it.
        QFile(file).open(QIODevice::WriteOnly);
        TDatabase &db = TDatabase::Instance();
        QString error;
        if (!db.TryConnect(TConfiger::SQLiteConnectionString(file), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        Installer::Install(db);
        // The title row uses the importer's own captions; the file written here is reused for
        // PostgreSQL.
        TAssetImporter importer;
        QStringList titles;
        for (const TImportTarget &t : importer.TargetFields())
            titles << t.caption;
        writeWorkbook(workbook, rows, titles);
        failures += measure(db, S("SQLite"), rows, rounds, workbook);
        db.SetConnected(false);
    }
    // PLANTDESK_BENCH_PG wins when set, even if empty; otherwise PLANTDESK_TEST_PG.
    const QString pg = qEnvironmentVariableIsSet("PLANTDESK_BENCH_PG")
                           ? qEnvironmentVariable("PLANTDESK_BENCH_PG")
                           : qEnvironmentVariable("PLANTDESK_TEST_PG");
    if (!pg.isEmpty()) {
        const QString name = S("pd_bench_import");
        {
            // Scoped, so this admin connection is gone before the benchmark uses the new database.
            TDatabase admin;
            QString error;
            if (!admin.TryConnect(Bench::PgConnectionString(pg, S("postgres")), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 2;
            }
            // Starts from an empty database, dropping one a previous run left behind.
            admin.Execute(S("drop database if exists %1").arg(name));
            admin.Execute(S("create database %1").arg(name));
        }
        TDatabase &db = TDatabase::Instance();
        QString error;
        if (!db.TryConnect(Bench::PgConnectionString(pg, name), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
        Installer::Install(db);
        failures += measure(db, S("PostgreSQL"), rows, rounds, workbook);
        db.SetConnected(false);
        // Drops the benchmark database afterwards; if the admin connection fails, it stays in
        // place.
        TDatabase admin;
        if (admin.TryConnect(Bench::PgConnectionString(pg, S("postgres")), &error))
            admin.Execute(S("drop database %1").arg(name));
    } else {
        std::printf("\n(PostgreSQL skipped: set PLANTDESK_BENCH_PG)\n");
    }
    return failures == 0 ? 0 : 1;
}
