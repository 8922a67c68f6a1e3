#include "GridExport.h"

#include "DataSet.h"
#include "Errors.h"
#include "FileOutput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <xlsxwriter.h>

namespace GridExport {

namespace {
const QString CrLf = QStringLiteral("\r\n");

std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> f;
    return f;
}

QString cellLine(const QString &text)
{
    return QStringLiteral("<td nowrap>") + text.toHtmlEscaped() + QStringLiteral("&nbsp;</td>");
}

// The HTML page a row at a time, so a long list is never held in memory whole.
void writeHtml(TDataSet *dataSet, const QList<TColumn> &columns,
               const std::function<void(const QString &)> &write)
{
    write(QStringLiteral("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n"
                         "</head>\r\n<body>\r\n<table>\r\n"));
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
} // namespace

QString CellText(TField *field, int row)
{
    return field->DisplayTextAt(row);
}

QString CsvValue(const QString &value)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : value) {
        if (special.contains(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

int WriteText(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns,
              TSeparator separator)
{
    const bool csv = separator == TSeparator::Comma;
    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
    auto item = [&](const QString &v) {
        return (csv ? CsvValue(v) : v) + sep;
    };
    FileOutput::TFileWriter file(fileName);
    // Spreadsheet programs read a CSV file as the legacy code page unless it starts with the
    // UTF-8 byte-order mark.
    if (csv)
        file.Write(QByteArrayLiteral("\xEF\xBB\xBF"));
    QString line;
    for (const TColumn &c : columns)
        line += item(c.Caption);
    file.Write((line + CrLf).toUtf8());
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row) {
        line.clear();
        for (const TColumn &c : columns)
            line += item(CellText(c.Field, row));
        line += CrLf;
        file.Write(line.toUtf8());
    }
    file.Commit();
    return count;
}

QString HtmlText(TDataSet *dataSet, const QList<TColumn> &columns)
{
    QString text;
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
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // Rows go out as they are written, so a long list needs little memory.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    if (!wb)
        FileOutput::CannotWrite(fileName, QStringLiteral("workbook"));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *text = workbook_add_format(wb);
    format_set_num_format_index(text, 49); // the built-in "@": text
    for (int c = 0; c < columns.size(); ++c) {
        const double chars = qBound(6.0, columns[c].Field->DisplayWidth() / 7.0, 60.0);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), chars, text);
    }
    auto put = [&](int row, int col, const QString &value) {
        if (value.isEmpty())
            return;
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col),
                               FileOutput::XlsxText(value).constData(), text);
    };
    for (int c = 0; c < columns.size(); ++c)
        put(0, c, columns[c].Caption);
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row)
        for (int c = 0; c < columns.size(); ++c)
            put(row + 1, c, CellText(columns[c].Field, row));
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        FileOutput::CannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
    return count;
}

bool OpenDocument(const QString &fileName)
{
    if (opener())
        return opener()(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void SetDocumentOpener(std::function<bool(const QString &)> f)
{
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
