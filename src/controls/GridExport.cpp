#include "GridExport.h"

#include "DataSet.h"
#include "Errors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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

[[noreturn]] void cannotWrite(const QString &fileName, const QString &reason)
{
    throw EError(
        QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(fileName), reason));
}

void saveBytes(const QString &fileName, const QByteArray &bytes)
{
    // The old file stays intact when writing fails half-way.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(fileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        cannotWrite(fileName, file.errorString());
}

QString cellLine(const QString &text)
{
    return QStringLiteral("<td nowrap>") + text.toHtmlEscaped() + QStringLiteral("&nbsp;</td>");
}

// A cell holds at most 32 767 characters.
QByteArray xlsxText(const QString &text)
{
    constexpr qsizetype MaxCellChars = 32767;
    return (text.size() > MaxCellChars ? text.left(MaxCellChars) : text).toUtf8();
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
    QString text;
    for (const TColumn &c : columns)
        text += item(c.Caption);
    text += CrLf;
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row) {
        for (const TColumn &c : columns)
            text += item(CellText(c.Field, row));
        text += CrLf;
    }
    saveBytes(fileName, text.toUtf8());
    return count;
}

QString HtmlText(TDataSet *dataSet, const QList<TColumn> &columns)
{
    QStringList lines{QStringLiteral("<html>"),
                      QStringLiteral("<head>"),
                      QStringLiteral("<meta charset=\"utf-8\">"),
                      QStringLiteral("<title></title>"),
                      QStringLiteral("</head>"),
                      QStringLiteral("<body>"),
                      QStringLiteral("<table>"),
                      QStringLiteral("<tr>")};
    for (const TColumn &c : columns)
        lines << cellLine(c.Caption);
    lines << QStringLiteral("</tr>");
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row) {
        lines << QStringLiteral("<tr>");
        for (const TColumn &c : columns)
            lines << cellLine(CellText(c.Field, row));
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines.join(CrLf) + CrLf;
}

int WriteHtml(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns)
{
    saveBytes(fileName, HtmlText(dataSet, columns).toUtf8());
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
        cannotWrite(fileName, QStringLiteral("workbook"));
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
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), xlsxText(value).constData(),
                               text);
    };
    for (int c = 0; c < columns.size(); ++c)
        put(0, c, columns[c].Caption);
    const int count = dataSet->RecordCount();
    for (int row = 0; row < count; ++row)
        for (int c = 0; c < columns.size(); ++c)
            put(row + 1, c, CellText(columns[c].Field, row));
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        cannotWrite(fileName, QString::fromUtf8(lxw_strerror(rc)));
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
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QString ChooserFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace GridExport
