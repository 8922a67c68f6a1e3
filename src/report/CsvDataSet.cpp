/*
 * Reads CSV text into a data set. parse splits the text into rows of fields, and the first row
 * gives the field names and optional labels. columnType guesses each column's type from its
 * non-empty values. LoadText then rebuilds the set's fields, creates the table and appends one
 * record per remaining row. Load only reads a file as UTF-8 and hands the text to LoadText;
 * problems are thrown as EError.
 */
#include "CsvDataSet.h"

#include "DataSet.h"
#include "Database.h"

#include <QFile>
#include <QRegularExpression>

namespace ReportCsv {

namespace {

// A quote opens a quoted field only at the field's start (fieldStarted), so in a"b the quote stays
// text. Commas and line breaks inside quotes stay part of the field.
QList<QStringList> parse(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes yields one quote: "a""b" gives a"b.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF counts as one break, and a lone CR also ends a row.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            // Blank lines come out as one empty field and are dropped.
            if (!(row.size() == 1 && row.first().isEmpty()))
                rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw EError(QStringLiteral("CSV 文件的引号没有结束"));
    // Keeps a last row that has no line break after it. Text ending in a newline leaves row empty
    // and fieldStarted false, so no extra row is added.
    if (fieldStarted || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// Exactly "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss": the shapes are checked here, the numbers by the
// parsers the fields convert text with.
bool isDate(const QString &v)
{
    // The length check rejects other shapes before the parser runs.
    if (v.size() != 10)
        return false;
    const QByteArray s = v.toLatin1();
    return ParseSqlDate(std::string_view(s.constData(), size_t(s.size()))).isValid();
}

bool isDateTime(const QString &v)
{
    // Length 19 with a space at index 10 and a colon at index 16 fixes the shape, e.g. 2024-01-31
    // 08:15:00.
    if (v.size() != 19 || v.at(10) != QLatin1Char(' ') || v.at(16) != QLatin1Char(':'))
        return false;
    const QByteArray s = v.toLatin1();
    const QDateTime dt = ParseSqlDateTime(std::string_view(s.constData(), size_t(s.size())));
    // The parser answers an impossible time (24:00:00) with midnight.
    return dt.isValid() && (dt.time() != QTime(0, 0) || v.endsWith(QLatin1String(" 00:00:00")));
}

TFieldType columnType(const QList<QStringList> &rows, int col, int *size)
{
    // Integers have at most 18 digits, so toLongLong cannot overflow, and no leading zeros.
    // Decimals are digits with a fraction (".5", "-0.25") or whole numbers of up to 15 digits.
    static const QRegularExpression integer(QStringLiteral("^-?(0|[1-9][0-9]{0,17})$"));
    static const QRegularExpression decimal(
        QStringLiteral("^-?(0|[1-9][0-9]*)?\\.[0-9]+$|^-?(0|[1-9][0-9]{0,14})$"));
    bool allInt = true, allNum = true, allDate = true, allDateTime = true, any = false, big = false;
    *size = 1;
    // Row 0 holds the titles. A row shorter than the title row yields an empty value, which counts
    // as null.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QString v = rows[r].value(col);
        if (v.isEmpty())
            continue;
        any = true;
        *size = qMax(*size, int(v.size()));
        if (allInt && !integer.match(v).hasMatch())
            allInt = false;
        if (allInt) {
            bool ok = false;
            const qint64 x = v.toLongLong(&ok);
            // A value outside the int range marks the column big. For example, 3000000000 makes it
            // LargeInt.
            if (x > std::numeric_limits<int>::max() || x < std::numeric_limits<int>::min())
                big = true;
        }
        if (allNum && !decimal.match(v).hasMatch())
            allNum = false;
        if (allDate && !isDate(v))
            allDate = false;
        if (allDateTime && !isDateTime(v))
            allDateTime = false;
    }
    // A column with no values is text. Integers also match the decimal pattern, so they are tested
    // first; values "1" and "2.5" give Float.
    if (!any)
        return TFieldType::String;
    if (allInt)
        return big ? TFieldType::LargeInt : TFieldType::Integer;
    if (allNum)
        return TFieldType::Float;
    if (allDate)
        return TFieldType::Date;
    if (allDateTime)
        return TFieldType::DateTime;
    return TFieldType::String;
}

} // namespace

void LoadText(const QString &text, TDataSet &set)
{
    QString t = text;
    // A leading byte order mark would otherwise become part of the first column's name.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    const QList<QStringList> rows = parse(t);
    if (rows.isEmpty())
        throw EError(QStringLiteral("CSV 文件没有标题行"));
    const QStringList &titles = rows.first();
    set.Close();
    set.ClearFields();
    for (int c = 0; c < titles.size(); ++c) {
        QString name = titles[c].trimmed(), label;
        // colon > 0 keeps a title that starts with a colon whole. "Qty:Quantity" gives name Qty
        // and label Quantity.
        if (const qsizetype colon = name.indexOf(QLatin1Char(':')); colon > 0) {
            label = name.mid(colon + 1).trimmed();
            name = name.left(colon).trimmed();
        }
        if (name.isEmpty())
            throw EError(QStringLiteral("CSV 文件的第 %1 列没有名称").arg(c + 1));
        int size = 0;
        const TFieldType type = columnType(rows, c, &size);
        // Only text fields get a size, taken from the longest value; other types pass -1.
        set.AddField(type, name, type == TFieldType::String ? qMax(size, 1) : -1, true, label);
    }
    set.CreateTable();
    set.DisableControls();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        set.Append();
        for (int c = 0; c < titles.size(); ++c) {
            const QString v = rows[r].value(c);
            // An empty cell is skipped, so the field stays null.
            if (v.isEmpty())
                continue;
            // The field converts the text to its type.
            set.Field(c)->SetValue(v);
        }
        set.Post();
    }
    set.First();
    set.EnableControls();
}

void Load(const QString &fileName, TDataSet &set)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EError(QStringLiteral("无法打开数据文件 %1: %2").arg(fileName, f.errorString()));
    LoadText(QString::fromUtf8(f.readAll()), set);
}

} // namespace ReportCsv
