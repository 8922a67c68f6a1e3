#include "Workbook.h"

#include "Errors.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <freexl.h>
#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <memory>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <xlsxwriter.h>

namespace {
using S = QString;

QString notReadable(const QString &path)
{
    return S("\r\n无法读取文件 %1, 它不是可以读取的 Excel 工作簿.\t").arg(path);
}

// Titles as the columns' names: none empty, none repeated.
QStringList columnNames(const QVariantList &titles)
{
    QStringList names;
    QHash<QString, int> seen;
    for (int c = 0; c < titles.size(); ++c) {
        const QVariant &v = titles[c];
        QString name;
        if (v.typeId() == QMetaType::Double)
            name = S::number(v.toDouble(), 'g', 15);
        else if (v.typeId() == QMetaType::QDate)
            name = v.toDate().toString(S("yyyy-MM-dd"));
        else
            name = v.toString().trimmed();
        if (name.isEmpty())
            name = S("F%1").arg(c + 1);
        const int n = ++seen[name];
        if (n > 1)
            name += S("_%1").arg(n);
        names << name;
    }
    return names;
}

// The sheet from a grid of cells whose first row holds the titles.
TWorksheet sheetOf(const QString &name, QList<QVariantList> cells, int titleRow)
{
    TWorksheet sheet;
    sheet.name = name;
    sheet.titleRow = titleRow;
    if (cells.isEmpty())
        return sheet;
    sheet.columns = columnNames(cells.takeFirst());
    for (QVariantList &row : cells)
        row.resize(sheet.columns.size());
    sheet.rows = std::move(cells);
    return sheet;
}

// ---- number formats: is a numeric cell a date? -----------------------------------------------

// The built-in formats that show a date or a time (the Chinese installations add 27-36, 50-58).
bool builtinDateFormat(size_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted text, escapes and [colour] sections, it has
// a year, month, day, hour or second placeholder. "[h]:mm" durations are not dates.
bool dateFormatCode(const QString &code)
{
    if (code.contains(S("[h]"), Qt::CaseInsensitive) ||
        code.contains(S("[m]"), Qt::CaseInsensitive) ||
        code.contains(S("[s]"), Qt::CaseInsensitive))
        return false;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (!bracket && QStringLiteral("yYmMdDhHsS").contains(c))
            return true;
    }
    return false;
}

QVariant serialDate(double serial, const QDate &origin)
{
    const double days = std::floor(serial);
    const QDate date = origin.addDays(qint64(days));
    const qint64 ms = qRound64((serial - days) * 86400000.0);
    if (ms == 0)
        return date;
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---- liborcus: xlsx, ods, csv ----------------------------------------------------------------

QList<TWorksheet> readWithOrcus(const QString &path, const QByteArray &content)
{
    using namespace orcus;
    namespace ss = orcus::spreadsheet;
    format_t format = detect(reinterpret_cast<const unsigned char *>(content.constData()),
                             size_t(content.size()));
    if (format == format_t::unknown &&
        QFileInfo(path).suffix().compare(S("csv"), Qt::CaseInsensitive) == 0)
        format = format_t::csv;

    ss::document doc({1048576, 16384});
    ss::import_factory factory(doc);
    std::unique_ptr<iface::import_filter> filter;
    switch (format) {
    case format_t::xlsx:
        filter = std::make_unique<orcus_xlsx>(&factory);
        break;
    case format_t::ods:
        filter = std::make_unique<orcus_ods>(&factory);
        break;
    case format_t::csv:
        filter = std::make_unique<orcus_csv>(&factory);
        break;
    default:
        throw EUserError(notReadable(path));
    }
    try {
        filter->read_stream(std::string_view(content.constData(), size_t(content.size())));
    } catch (const std::exception &) {
        throw EUserError(notReadable(path));
    }

    const ss::styles &styles = doc.get_styles();
    QHash<size_t, bool> dateFormats; // number format id -> shows a date
    for (size_t i = 0; i < styles.get_number_format_count(); ++i)
        if (const ss::number_format_t *nf = styles.get_number_format(i))
            dateFormats.insert(nf->identifier,
                               dateFormatCode(QString::fromUtf8(
                                   nf->format_string.data(), qsizetype(nf->format_string.size()))));
    auto isDate = [&](size_t xf) {
        const ss::cell_format_t *cf = styles.get_cell_format(xf);
        if (!cf)
            return false;
        const auto it = dateFormats.constFind(cf->number_format);
        return it != dateFormats.cend() ? *it : builtinDateFormat(cf->number_format);
    };
    const orcus::date_time_t o = doc.get_origin_date();
    const QDate origin = QDate(o.year, o.month, o.day).isValid() ? QDate(o.year, o.month, o.day)
                                                                 : QDate(1899, 12, 30);

    const ixion::model_context &cells = doc.get_model_context();
    QList<TWorksheet> sheets;
    for (size_t s = 0; s < doc.get_sheet_count(); ++s) {
        const std::string_view name = doc.get_sheet_name(ss::sheet_t(s));
        const ss::sheet *sheet = doc.get_sheet(ss::sheet_t(s));
        const QString sheetName = QString::fromUtf8(name.data(), qsizetype(name.size()));
        const ixion::abs_range_t range = sheet->get_data_range();
        QList<QVariantList> grid;
        if (range.valid()) {
            for (int row = range.first.row; row <= range.last.row; ++row) {
                QVariantList values;
                values.reserve(range.last.column - range.first.column + 1);
                for (int col = range.first.column; col <= range.last.column; ++col) {
                    const ixion::cell_access cell =
                        cells.get_cell_access(ixion::abs_address_t(ixion::sheet_t(s), row, col));
                    switch (cell.get_value_type()) {
                    case ixion::cell_value_t::string: {
                        const std::string_view text = cell.get_string_value();
                        values << QString::fromUtf8(text.data(), qsizetype(text.size()));
                        break;
                    }
                    case ixion::cell_value_t::numeric: {
                        const double v = cell.get_numeric_value();
                        values << (isDate(sheet->get_cell_format(row, col)) ? serialDate(v, origin)
                                                                            : QVariant(v));
                        break;
                    }
                    case ixion::cell_value_t::boolean:
                        values << QVariant(cell.get_boolean_value() ? 1.0 : 0.0);
                        break;
                    default:
                        values << QVariant();
                    }
                }
                grid << values;
            }
        }
        sheets << sheetOf(sheetName, std::move(grid), range.valid() ? range.first.row + 1 : 1);
    }
    return sheets;
}

// ---- freexl: the binary workbooks of older spreadsheet programs ------------------------------

QList<TWorksheet> readWithFreexl(const QString &path)
{
    const void *handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    const int opened = freexl_open(file.constData(), &handle);
    const auto close = qScopeGuard([&] {
        if (handle)
            freexl_close(handle);
    });
    if (opened != FREEXL_OK)
        throw EUserError(notReadable(path));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw EUserError(S("\r\n工作簿 %1 有密码保护, 无法读取.\t").arg(path));
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw EUserError(notReadable(path));

    QList<TWorksheet> sheets;
    for (unsigned short s = 0; s < count; ++s) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, s, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            throw EUserError(notReadable(path));
        QList<QVariantList> grid;
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList values;
            values.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                    values << QVariant();
                    continue;
                }
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    values << QVariant(double(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    values << QVariant(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    values << QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    values << QDate::fromString(QString::fromLatin1(cell.value.text_value),
                                                S("yyyy-MM-dd"));
                    break;
                case FREEXL_CELL_DATETIME:
                    values << QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                    S("yyyy-MM-dd HH:mm:ss"));
                    break;
                case FREEXL_CELL_TIME:
                    values << QString::fromLatin1(cell.value.text_value);
                    break;
                default:
                    values << QVariant();
                }
            }
            grid << values;
        }
        // Leading rows that hold nothing are not the title row.
        int titleRow = 1;
        while (!grid.isEmpty() && std::all_of(grid.first().cbegin(), grid.first().cend(),
                                              [](const QVariant &v) { return v.isNull(); })) {
            grid.removeFirst();
            ++titleRow;
        }
        sheets << sheetOf(QString::fromUtf8(name), std::move(grid), titleRow);
    }
    return sheets;
}
} // namespace

TWorkbook TWorkbook::Read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw EUserError(S("\r\n源文件%1不存在,请检查.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUserError(S("\r\n无法打开文件 %1: %2\t").arg(path, file.errorString()));
    const QByteArray head = file.peek(8);
    TWorkbook book;
    // The compound-document signature of the binary workbooks.
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) {
        file.close();
        book.m_sheets = readWithFreexl(path);
    } else {
        book.m_sheets = readWithOrcus(path, file.readAll());
    }
    return book;
}

QStringList TWorkbook::SheetNames() const
{
    QStringList names;
    for (const TWorksheet &s : m_sheets)
        names << s.name;
    return names;
}

const TWorksheet *TWorkbook::Sheet(const QString &name) const
{
    for (const TWorksheet &s : m_sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

QString TWorkbook::FileFilter()
{
    return S("Excel文件(*.xlsx *.xls);;OpenDocument 电子表格(*.ods);;CSV文件(*.csv)");
}

void TWorkbook::WriteTitles(const QString &path, const QString &sheetName,
                            const QStringList &titles)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw EUserError(S("\r\n无法写入文件 %1\t").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < titles.size(); ++c) {
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw EUserError(S("\r\n无法写入文件 %1\t").arg(path));
}
