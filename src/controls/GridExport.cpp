/*
 * Export writers that read the data set's records by index and write them row by row. WriteText
 * and WriteXlsx each open their target, write a caption row from the column captions, then one row
 * per record from 0 to RecordCount() - 1, and commit or close the file; writeHtml produces the
 * page through a callback, so WriteHtml streams it to a file while HtmlText collects it in a
 * string. Text values come from CellText; the workbook writer also classifies each column once, by
 * cellKind and excelFormat, before writing any row. OpenDocument uses the function set by
 * SetDocumentOpener when there is one.
 */
#include "GridExport.h"

#include "DataSet.h"
#include "Errors.h"
#include "FileOutput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <vector>
#include <xlsxwriter.h>

namespace GridExport {

namespace {
const QString CrLf = QStringLiteral("\r\n");

// A function-local static: empty until SetDocumentOpener sets it, and shared by every call to
// OpenDocument.
std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> f;
    return f;
}

QString cellLine(const QString &text)
{
    // The trailing non-breaking space gives an empty value a cell with content; "a<b" becomes "<td
    // nowrap>a&lt;b&nbsp;</td>".
    return QStringLiteral("<td nowrap>") + text.toHtmlEscaped() + QStringLiteral("&nbsp;</td>");
}

// The HTML page a row at a time, so a long list is never held in memory whole.
void writeHtml(TDataSet *dataSet, const QList<TColumn> &columns,
               const std::function<void(const QString &)> &write)
{
    write(QStringLiteral("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n"
                         "</head>\r\n<body>\r\n<table>\r\n"));
    // Generic so the caption row and the data rows share the same markup; text is called once per
    // column.
    auto row = [&](auto &&text) {
        QString line = QStringLiteral("<tr>") + CrLf;
        for (const TColumn &c : columns)
            line += cellLine(text(c)) + CrLf;
        line += QStringLiteral("</tr>") + CrLf;
        write(line);
    };
    row([](const TColumn &c) { return c.Caption; });
    const int count = dataSet->RecordCount();
    for (int r = 0; r < count; ++r)
        row([r](const TColumn &c) { return CellText(c.Field, r); });
    write(QStringLiteral("</table>\r\n</body>\r\n</html>\r\n"));
}

// What a field's values become in a workbook.
enum class TCellKind { Text, Number, Date };

TCellKind cellKind(const TField *field)
{
    // Numeric wins first, then Date or DateTime; every other type is written as text.
    if (field->IsNumeric())
        return TCellKind::Number;
    if (field->DataType() == TFieldType::Date || field->DataType() == TFieldType::DateTime)
        return TCellKind::Date;
    return TCellKind::Text;
}

// The workbook's number format for a number or date column; empty: the spreadsheet's general
// format, which shows a number with the decimals it has.
QString excelFormat(const TField *field, TCellKind kind)
{
    const QString &shown = field->DisplayFormat();
    if (kind == TCellKind::Date) {
        // A date-time field shown without its time ("yyyy-MM-dd") is a day.
        const bool time =
            field->DataType() == TFieldType::DateTime &&
            (shown.isEmpty() || shown.contains(QLatin1Char('h'), Qt::CaseInsensitive));
        return time ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    }
    // Fixed decimals ("0.00", "#,##0.00") read the same in the spreadsheet; optional ones
    // ("0.##") would leave a bare decimal point behind a whole number there.
    static const QRegularExpression fixed(QStringLiteral("^[#,]*0(\\.0+)?$"));
    if (kind == TCellKind::Number && fixed.match(shown).hasMatch())
        return shown;
    return {};
}
} // namespace

QString CellText(TField *field, int row)
{
    return field->DisplayTextAt(row);
}

QString QuotedValue(const QString &value, QChar separator)
{
    // The scan stops at the first character that needs quoting; a value without any is returned as
    // it is.
    bool quote = false;
    for (const QChar c : value) {
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return value;
    QString v = value;
    // With a comma separator, a"b,c becomes "a""b,c".
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString CsvValue(const QString &value)
{
    return QuotedValue(value, QLatin1Char(','));
}

QString FormulaSafe(const QString &text)
{
    // "=SUM(A1)" becomes "'=SUM(A1)" and "-12.5" stays; "-12,5" and "-" get the apostrophe because
    // the number pattern needs digits, with an optional dot and more digits. An empty text is
    // returned as it is.
    static const QString starters = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !starters.contains(text.front()))
        return text;
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]\\d+(\\.\\d+)?$"));
    if (plainNumber.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

QString TextFileCell(TField *field, int row)
{
    const QString text = CellText(field, row);
    // Numeric fields skip FormulaSafe, so a negative number keeps its minus sign without an
    // apostrophe.
    return field->IsNumeric() ? text : FormulaSafe(text);
}

int WriteText(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns,
              TSeparator separator)
{
    const bool csv = separator == TSeparator::Comma;
    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
    // Every value, the last one of a line too, is followed by the separator, so each line ends
    // with the separator and then CR LF.
    auto item = [&](const QString &v) {
        return QuotedValue(v, sep) + sep;
    };
    FileOutput::TFileWriter file(fileName);
    // Spreadsheet programs read a CSV file as the legacy code page unless it starts with the
    // UTF-8 byte-order mark.
    if (csv)
        file.Write(QByteArrayLiteral("\xEF\xBB\xBF"));
    QString line;
    for (const TColumn &c : columns)
        line += item(FormulaSafe(c.Caption));
    file.Write((line + CrLf).toUtf8());
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row) {
        line.clear();
        for (const TColumn &c : columns)
            line += item(TextFileCell(c.Field, row));
        line += CrLf;
        file.Write(line.toUtf8());
    }
    file.Commit();
    // The count of records written; the caption line is not counted.
    return count;
}

QString HtmlText(TDataSet *dataSet, const QList<TColumn> &columns)
{
    QString text;
    // Holds the whole page in memory, unlike WriteHtml.
    writeHtml(dataSet, columns, [&](const QString &part) { text += part; });
    return text;
}

int WriteHtml(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns)
{
    FileOutput::TFileWriter file(fileName);
    writeHtml(dataSet, columns, [&](const QString &part) { file.Write(part.toUtf8()); });
    file.Commit();
    return dataSet->RecordCount();
}

int WriteXlsx(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns)
{
    const QByteArray path = QFile::encodeName(fileName);
    // tmpDir has to outlive workbook_close, since the options keep a pointer into its bytes; both
    // live to the end of this function.
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // Rows go out as they are written, so a long list needs little memory.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    // A null workbook is reported through FileOutput::CannotWrite.
    if (!wb)
        FileOutput::CannotWrite(fileName, QStringLiteral("workbook"));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format_index(text, 49); // the built-in "@": text
    QHash<QString, lxw_format *> numFormats;
    // One workbook format per distinct format string: two "0.00" columns share a single format.
    auto numFormat = [&](const QString &excelFormat) {
        lxw_format *&f = numFormats[excelFormat];
        if (!f) {
            f = workbook_add_format(wb);
            format_set_num_format(f, excelFormat.toUtf8().constData());
        }
        return f;
    };
    std::vector<TCellKind> kinds;
    std::vector<lxw_format *> formats;
    std::vector<bool> days;
    // Kind, format and day flag are worked out once per column and looked up by column index in
    // the row loop.
    for (int c = 0; c < columns.size(); ++c) {
        const TCellKind kind = cellKind(columns[c].Field);
        const QString excel = excelFormat(columns[c].Field, kind);
        kinds.push_back(kind);
        days.push_back(excel == QLatin1String("yyyy-mm-dd"));
        // Text columns get the text format and number columns without a format get null, the
        // general format; a date column always has one, since excelFormat returns a date format
        // for every date.
        formats.push_back(kind == TCellKind::Text ? text
                          : excel.isEmpty()       ? nullptr
                                                  : numFormat(excel));
        // The width is DisplayWidth / 7 held between 6 and 60: 140 gives 20, 21 gives 6 and 700
        // gives 60.
        const double chars = qBound(6.0, columns[c].Field->DisplayWidth() / 7.0, 60.0);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), chars, formats.back());
    }
    auto putText = [&](int row, int col, const QString &value) {
        // An empty text leaves the cell blank instead of writing an empty string.
        if (value.isEmpty())
            return;
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col),
                               FileOutput::XlsxText(value).constData(), text);
    };
    for (int c = 0; c < columns.size(); ++c)
        putText(0, c, columns[c].Caption);
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row) {
        for (int c = 0; c < columns.size(); ++c) {
            TField *f = columns[c].Field;
            // Record row 0 goes to sheet row 1, below the captions.
            const auto r = lxw_row_t(row + 1);
            const auto col = lxw_col_t(c);
            switch (kinds[size_t(c)]) {
            case TCellKind::Number: {
                const QVariant v = f->ValueAt(row);
                // A null number leaves its cell blank.
                if (!v.isNull())
                    worksheet_write_number(ws, r, col, v.toDouble(), formats[size_t(c)]);
                break;
            }
            case TCellKind::Date: {
                const QVariant v = f->ValueAt(row);
                if (v.isNull())
                    break;
                // A Date value becomes midnight of that day; a value that does not convert to a
                // valid date-time leaves the cell blank.
                QDateTime t =
                    f->DataType() == TFieldType::Date ? v.toDate().startOfDay() : v.toDateTime();
                if (!t.isValid())
                    break;
                // A column shown as days holds the day the list shows, without its time.
                if (days[size_t(c)])
                    t = t.date().startOfDay();
                // Seconds are passed whole, so milliseconds are dropped.
                lxw_datetime dt{t.date().year(), t.date().month(),  t.date().day(),
                                t.time().hour(), t.time().minute(), double(t.time().second())};
                worksheet_write_datetime(ws, r, col, &dt, formats[size_t(c)]);
                break;
            }
            case TCellKind::Text:
                putText(row + 1, c, CellText(f, row));
                break;
            }
        }
    }
    // Closing writes the file and frees the workbook; an error code is reported with the library's
    // text for it.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        FileOutput::CannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
    return count;
}

bool OpenDocument(const QString &fileName)
{
    if (opener())
        return opener()(fileName);
    // The path is made absolute first, so a relative name resolves against the current directory.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void SetDocumentOpener(std::function<bool(const QString &)> f)
{
    // An empty function tests false in OpenDocument, which then falls back to the desktop.
    opener() = std::move(f);
}

QString WithDefaultSuffix(const QString &fileName, const QString &suffix)
{
    return FileOutput::WithDefaultSuffix(fileName, suffix);
}

QString ChooserFilter(const QString &filter)
{
    return FileOutput::ChooserFilter(filter);
}

} // namespace GridExport
