/*
 * Reads a spreadsheet file into TWorkbook's list of worksheets and writes a title-only template
 * workbook. Read looks at the first bytes: the compound-document signature goes to freexl, a zip
 * goes to the ODS reader (found by its mimetype member) or the xlsx reader, and otherwise a .csv
 * suffix goes to the CSV reader. Every reader hands cells, in any order, to a TGrid. TGrid keeps
 * only non-empty cells until take() pads them into a rectangle that starts at the first used row
 * and column, and whose first row becomes the column names. One TBudget per file adds up the
 * memory that cells and texts would keep and throws past TWorkbook::KeptBytes. The size, row,
 * cell-length and part checks also throw EUserError, with a sentence naming the file or the
 * worksheet.
 */
#include "Workbook.h"

#include "Errors.h"
#include "ZipArchive.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cmath>
#include <freexl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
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
        // A numeric title uses up to 15 significant digits, so a title cell holding 3.0 names its
        // column "3" rather than "3.0".
        if (v.typeId() == QMetaType::Double)
            name = S::number(v.toDouble(), 'g', 15);
        else if (v.typeId() == QMetaType::QDate)
            name = v.toDate().toString(S("yyyy-MM-dd"));
        else
            name = v.toString().trimmed();
        // A blank title is named after its 1-based position: a blank third title becomes "F3".
        if (name.isEmpty())
            name = S("F%1").arg(c + 1);
        // The first occurrence keeps its name, and repeats get a counter: a second "Name" becomes
        // "Name_2" and a third "Name_3".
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
    // Without cells the sheet has no columns and no rows, only its name and title row.
    if (cells.isEmpty())
        return sheet;
    // The first row becomes the titles. Every remaining row is resized to the column count, padded
    // with invalid QVariants or cut short.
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
    // Durations are checked first because their h, m and s letters would otherwise pass the
    // placeholder test below.
    if (code.contains(S("[h]"), Qt::CaseInsensitive) ||
        code.contains(S("[m]"), Qt::CaseInsensitive) ||
        code.contains(S("[s]"), Qt::CaseInsensitive))
        return false;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Between double quotes every character is literal text, so a quoted "d" never counts.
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
    // The whole part counts days from the origin, and the fraction becomes the time: a serial
    // ending in .5 gives 43,200,000 ms, noon.
    const double days = std::floor(serial);
    const QDate date = origin.addDays(qint64(days));
    const qint64 ms = qRound64((serial - days) * 86400000.0);
    // A serial with no time part is returned as a plain QDate.
    if (ms == 0)
        return date;
    // A fraction that rounds to a full day moves to the next date, instead of asking QTime for
    // 24:00.
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---- limits: what a file may make the reader keep ---------------------------------------------

QString tooLarge(const QString &path, const QString &part)
{
    // PartBytes is shifted right by 20 to give the limit in MB.
    return S("\r\n无法读取文件 %1: 其中的 %2 解压后超过 %3 MB, 这不是一个正常的工作簿.\t")
        .arg(path, part)
        .arg(TWorkbook::PartBytes >> 20);
}

QString inflated(const QString &path, const QString &part)
{
    return S("\r\n无法读取文件 %1: 其中的 %2 解压后超过压缩前的 %3 倍, 这不是一个正常的工作簿.\t")
        .arg(path, part)
        .arg(TZipArchive::MaxRatio);
}

QString tooManyRows(const QString &sheet)
{
    return S("\r\n工作表 %1 超过 %2 行, 无法读取; 请把数据分成几个文件导入.\t")
        .arg(sheet)
        .arg(TWorkbook::Rows);
}

QString cellTooLong(const QString &sheet, const QString &cell)
{
    return S("\r\n工作表 %1 的单元格 %2 超过 %3 个字符, 无法读取.\t")
        .arg(sheet, cell)
        .arg(TWorkbook::CellChars);
}

QString textTooLong(const QString &path)
{
    return S("\r\n无法读取文件 %1: 其中有超过 %2 个字符的内容, 这不是一个正常的工作簿.\t")
        .arg(path)
        .arg(TWorkbook::CellChars);
}

QString tooMuchData(const QString &path)
{
    return S("\r\n文件 %1 中的数据太多, 无法读取; 请把数据分成几个文件导入.\t").arg(path);
}

QString missingPart(const QString &path, const QString &part)
{
    return S("\r\n无法读取文件 %1: 工作簿中缺少 %2.\t").arg(path, part);
}

// The longest run of bytes without an angle bracket an XML part may hold: a cell's text at
// most, every character written as a character reference.
constexpr qint64 TokenBytes = qint64(TWorkbook::CellChars) * 10;

// "B12" for the cell of row 11, column 1 (from 0).
QString cellName(int row, int column)
{
    QString letters;
    // Bijective base 26, built from the last letter: column 25 gives "Z", and column 26 gives c =
    // 27, then 'A', then c = 1 and 'A' again, "AA". The row is shown 1-based.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// What the cells and texts read so far hold in memory, refused past KeptBytes.
struct TBudget
{
    QString path;
    qint64 kept = 0;
    void spend(qint64 bytes)
    {
        // The limit is checked before anything is added, so kept never goes past KeptBytes.
        require(bytes);
        kept += bytes;
    }
    // Refuses now what would be refused after spending bytes more.
    void require(qint64 bytes) const
    {
        if (kept + bytes > TWorkbook::KeptBytes)
            throw EUserError(tooMuchData(path));
    }
    // A text's share: its characters and the string's own header.
    static qint64 textCost(const QString &text) { return 40 + 2 * text.size(); }
};

// The cells of one worksheet as they are read, in any order; rows hold only their non-empty
// cells until the sheet is done.
class TGrid
{
public:
    TGrid(TBudget &budget, QString sheet)
        : m_budget(budget)
        , m_sheet(std::move(sheet))
    {
    }
    const QString &name() const { return m_sheet; }

    void put(int row, int column, QVariant value)
    {
        // Null, invalid and empty-text values are dropped. Blank cells therefore widen neither the
        // rectangle nor the budget.
        if (value.isNull() || !value.isValid())
            return;
        qint64 cost = 40;
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            if (text.isEmpty())
                return;
            // Text longer than CellChars is refused with the sheet name and the cell name, such as
            // "B12".
            if (text.size() > TWorkbook::CellChars)
                throw EUserError(cellTooLong(m_sheet, cellName(row, column)));
            cost += TBudget::textCost(text);
        }
        // The bounds include this cell before the span check. With the first row at 0, a cell at
        // row Rows + 1 gives a span of Rows + 1 and is refused, so a sheet holds at most Rows + 1
        // rows, titles included.
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        if (m_lastRow - m_firstRow >= TWorkbook::Rows + 1)
            throw EUserError(tooManyRows(m_sheet));
        m_firstColumn = std::min(m_firstColumn, column);
        m_lastColumn = std::max(m_lastColumn, column);
        auto &cells = m_rows[row];
        // The first cell of a row also pays a share for the row's own entry in the map.
        if (cells.empty())
            cost += 64;
        m_budget.spend(cost);
        cells.emplace_back(column, std::move(value));
    }

    TWorksheet take()
    {
        // A sheet with no cells gives an empty worksheet with title row 1.
        if (m_rows.empty())
            return sheetOf(m_sheet, {}, 1);
        const qint64 height = m_lastRow - m_firstRow + 1;
        const qint64 width = m_lastColumn - m_firstColumn + 1;
        // The rectangle every row is padded to, on top of the cells counted already.
        m_budget.spend(height * (width * qint64(sizeof(QVariant)) + 32));
        // The rectangle is allocated only after the budget has accepted it.
        QList<QVariantList> grid(height, QVariantList(width));
        for (auto &[row, cells] : m_rows) {
            // Rows and columns are shifted by the first used ones, so leading empty rows and
            // columns disappear. Data starting at C3 gets column C as its first column.
            QVariantList &target = grid[row - m_firstRow];
            for (auto &[column, value] : cells)
                target[column - m_firstColumn] = std::move(value);
            // Each row's vector is emptied as soon as its values are moved, which frees it before
            // the map is cleared.
            cells = {};
        }
        m_rows.clear();
        // titleRow is the 1-based worksheet row of the titles: a first used row index of 2 gives
        // 3.
        return sheetOf(m_sheet, std::move(grid), m_firstRow + 1);
    }

private:
    TBudget &m_budget;
    QString m_sheet;
    std::map<int, std::vector<std::pair<int, QVariant>>> m_rows;
    int m_firstRow = INT_MAX, m_lastRow = -1, m_firstColumn = INT_MAX, m_lastColumn = -1;
};

// ---- the zip container: xlsx and ods -----------------------------------------------------------

// Reads the XML parts of a workbook through the capped members of its container.
class TPackage
{
public:
    TPackage(const QString &path, TZipArchive &zip, TBudget &budget)
        : m_path(path)
        , m_zip(zip)
        , m_budget(budget)
    {
    }

    // Walks the part with f(reader) on every start element; the part's failures become the
    // sentence for the file.
    void walk(const QString &part, const std::function<void(QXmlStreamReader &)> &f)
    {
        // The member is read through the part and token caps. No device means the archive has no
        // such part.
        const std::unique_ptr<QIODevice> device =
            m_zip.Member(part, TWorkbook::PartBytes, TokenBytes);
        if (!device)
            throw EUserError(missingPart(m_path, part));
        QXmlStreamReader x(device.get());
        // f is called on each start element and may read that element's children itself, as
        // richText and the cell readers do.
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement)
                f(x);
        // An exception thrown by f passes straight through. On an XML error, the device's recorded
        // failure picks the sentence, and anything else is reported as a damaged part with the
        // reader's message.
        if (!x.hasError())
            return;
        switch (TZipArchive::Failure(device.get())) {
        case TZipArchive::TFailure::TooLarge:
            throw EUserError(tooLarge(m_path, part));
        case TZipArchive::TFailure::Inflated:
            throw EUserError(inflated(m_path, part));
        case TZipArchive::TFailure::TokenTooLong:
            throw EUserError(textTooLong(m_path));
        default:
            throw EUserError(
                S("\r\n无法读取文件 %1: %2 已经损坏 (%3).\t").arg(m_path, part, x.errorString()));
        }
    }
    bool contains(const QString &part) const { return m_zip.Contains(part); }
    const QString &path() const { return m_path; }
    TBudget &budget() { return m_budget; }

    // The element's text with every nested text run, leaving out the phonetic guides.
    static QString richText(QXmlStreamReader &x)
    {
        QString text;
        // The loop ends at the element's end tag. A "t" is taken whole, an "r" run is read
        // recursively for its own "t", and every other child is skipped.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("t"))
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (x.name() == QLatin1String("r"))
                text += richText(x);
            else
                x.skipCurrentElement();
        }
        return text;
    }

private:
    QString m_path;
    TZipArchive &m_zip;
    TBudget &m_budget;
};

// ---- xlsx ------------------------------------------------------------------------------------

struct TRelation
{
    QString type;   // the last segment of the relationship type ("worksheet")
    QString target; // the part name, resolved
};

// A relationship's target from the part that owns it: an absolute target is taken from the
// package root, a relative one from the owner's folder.
QString resolvePart(const QString &owner, const QString &target)
{
    // The target is percent-decoded first. From owner "xl/workbook.xml", "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml", and "/xl/styles.xml" becomes "xl/styles.xml". The
    // leading slash gives cleanPath a root, and mid(1) drops it again.
    const QString t = QUrl::fromPercentEncoding(target.toUtf8());
    if (t.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(t).mid(1);
    const qsizetype slash = owner.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? owner.left(slash) : QString();
    return QDir::cleanPath(S("/") + folder + S("/") + t).mid(1);
}

QHash<QString, TRelation> relationsOf(TPackage &package, const QString &owner)
{
    const qsizetype slash = owner.lastIndexOf(QLatin1Char('/'));
    // The owner "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty owner gives
    // the package's "_rels/.rels". An owner without a slash gets "_rels/" prefixed to its own
    // name.
    const QString rels =
        owner.isEmpty() ? S("_rels/.rels")
                        : owner.left(slash + 1) + S("_rels/") + owner.mid(slash + 1) + S(".rels");
    QHash<QString, TRelation> relations;
    // A part without relationships gives an empty hash, not an error.
    if (!package.contains(rels))
        return relations;
    package.walk(rels, [&](QXmlStreamReader &x) {
        if (x.name() != QLatin1String("Relationship"))
            return;
        const QXmlStreamAttributes a = x.attributes();
        // External targets are not parts of the package and are left out.
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            return;
        // Relations are keyed by Id, so a repeated Id keeps the last one inserted.
        const QString type = a.value(QLatin1String("Type")).toString();
        relations.insert(a.value(QLatin1String("Id")).toString(),
                         {type.section(QLatin1Char('/'), -1),
                          resolvePart(owner, a.value(QLatin1String("Target")).toString())});
    });
    return relations;
}

// "B12" -> row 11, column 1; false for anything else.
bool parseCellName(QStringView name, int *row, int *column)
{
    // The letters fold into a column number: "AB" gives 1 × 26 + 2 = 28, returned as column 27.
    int c = 0, r = 0;
    qsizetype i = 0;
    for (; i < name.size() && name[i].isLetter(); ++i)
        c = c * 26 + (name[i].toUpper().unicode() - 'A' + 1);
    // Names with no letters, no digits, or a column past 16384 are rejected.
    if (i == 0 || i == name.size() || c > 16384)
        return false;
    for (; i < name.size(); ++i) {
        // The row bound is checked before each further digit, which stops the accumulation as soon
        // as it passes 1048576.
        if (!name[i].isDigit() || r > 1048576)
            return false;
        r = r * 10 + name[i].digitValue();
    }
    if (r < 1 || r > 1048576)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

QList<TWorksheet> readXlsx(TPackage &package)
{
    const QString &path = package.path();
    QString workbook;
    // The main part comes from the root relationship of type officeDocument. The conventional path
    // is used only when no such relationship exists.
    for (const TRelation &r : relationsOf(package, QString()))
        if (r.type == QLatin1String("officeDocument"))
            workbook = r.target;
    if (workbook.isEmpty() && package.contains(S("xl/workbook.xml")))
        workbook = S("xl/workbook.xml");
    if (workbook.isEmpty())
        throw EUserError(missingPart(path, S("xl/workbook.xml")));

    // The sheets keep the workbook's order, each name paired with its relationship id.
    QList<std::pair<QString, QString>> sheetIds; // name, relationship id
    bool from1904 = false;
    package.walk(workbook, [&](QXmlStreamReader &x) {
        if (x.name() == QLatin1String("workbookPr")) {
            const QStringView v = x.attributes().value(QLatin1String("date1904"));
            // date1904 chooses the origin that serial dates count from.
            from1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            QString id;
            // The id attribute is matched by a namespace ending in "relationships", so it does not
            // matter which prefix the file uses.
            for (const QXmlStreamAttribute &a : x.attributes())
                if (a.name() == QLatin1String("id") &&
                    a.namespaceUri().endsWith(QLatin1String("relationships")))
                    id = a.value().toString();
            sheetIds.append({x.attributes().value(QLatin1String("name")).toString(), id});
        }
    });
    // The workbook's own relationships lead from the sheet ids, and to the styles and shared
    // strings parts.
    const QHash<QString, TRelation> relations = relationsOf(package, workbook);

    // Which cell formats show dates.
    QList<bool> dateStyles;
    QString stylesPart, stringsPart;
    // If a type appears more than once, the last relation of that type is used.
    for (const TRelation &r : relations) {
        if (r.type == QLatin1String("styles"))
            stylesPart = r.target;
        else if (r.type == QLatin1String("sharedStrings"))
            stringsPart = r.target;
    }
    // dateStyles is indexed by each xf's position in cellXfs, which is the number a cell's s
    // attribute refers to.
    if (!stylesPart.isEmpty() && package.contains(stylesPart)) {
        QHash<int, bool> customFormats;
        bool inCellFormats = false;
        package.walk(stylesPart, [&](QXmlStreamReader &x) {
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == QLatin1String("numFmt")) {
                // The walk is a single pass. An xf whose custom format has not been seen yet falls
                // back to the built-in table.
                customFormats.insert(
                    a.value(QLatin1String("numFmtId")).toInt(),
                    dateFormatCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (x.name() == QLatin1String("cellXfs")) {
                inCellFormats = true;
            } else if (x.name() == QLatin1String("cellStyles") ||
                       x.name() == QLatin1String("dxfs")) {
                // The flag goes off at the lists after cellXfs, so only cellXfs entries are
                // counted.
                inCellFormats = false;
            } else if (inCellFormats && x.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                // Each xf adds exactly one entry, which keeps the positions aligned with the style
                // numbers.
                dateStyles << (custom != customFormats.cend() ? *custom
                                                              : builtinDateFormat(size_t(id)));
                package.budget().spend(8);
            }
        });
    }
    QStringList shared;
    if (!stringsPart.isEmpty() && package.contains(stringsPart))
        package.walk(stringsPart, [&](QXmlStreamReader &x) {
            if (x.name() != QLatin1String("si"))
                return;
            const QString text = TPackage::richText(x);
            // A shared text has no cell name yet, so a text that is too long is refused with the
            // file's sentence.
            if (text.size() > TWorkbook::CellChars)
                throw EUserError(textTooLong(path));
            package.budget().spend(TBudget::textCost(text) + 8);
            shared << text;
        });
    const QDate origin = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);

    QList<TWorksheet> sheets;
    for (const auto &[name, id] : std::as_const(sheetIds)) {
        const TRelation relation = relations.value(id);
        // Chart sheets and dialog sheets hold no table.
        if (relation.type != QLatin1String("worksheet"))
            continue;
        // Each sheet gets its own grid, but all of them spend from the file's one budget.
        TGrid grid(package.budget(), name);
        int row = -1, column = -1;
        package.walk(relation.target, [&](QXmlStreamReader &x) {
            if (x.name() == QLatin1String("row")) {
                // The row's r attribute is 1-based; without it the row follows the previous one.
                // The column resets, so an unnamed first cell lands in column 0.
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                row = r > 0 ? r - 1 : row + 1;
                column = -1;
                return;
            }
            if (x.name() != QLatin1String("c"))
                return;
            const QXmlStreamAttributes a = x.attributes();
            // The column from the cell's name, the row from its row element (a file whose names
            // disagree with their rows must not pile every cell into one row).
            int r = row, c = column + 1;
            parseCellName(a.value(QLatin1String("r")), &r, &c);
            if (row < 0)
                row = r;
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString v;
            QVariant value;
            // Only the raw value v and the inline text is are kept; formulas and other children
            // are skipped.
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else if (x.name() == QLatin1String("is"))
                    value = TPackage::richText(x);
                else
                    x.skipCurrentElement();
            }
            // A shared-string index that is not a number, or is out of range, leaves the cell
            // empty.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = v.toInt(&ok);
                value = ok && index >= 0 && index < shared.size() ? QVariant(shared[index])
                                                                  : QVariant();
            } else if (type == QLatin1String("inlineStr")) {
                // An inline string prefers its is text and falls back to v.
                if (value.isNull() && !v.isEmpty())
                    value = v;
            } else if (type == QLatin1String("str")) {
                value = v;
            } else if (type == QLatin1String("b")) {
                // Booleans become 1.0 or 0.0, the same numbers the ODS reader gives.
                if (!v.isEmpty())
                    value =
                        (v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true"))
                            ? 1.0
                            : 0.0;
            } else if (type == QLatin1String("e")) {
                // Error cells are read as empty.
                value = QVariant();
            } else if (type == QLatin1String("d")) {
                // An ISO date at midnight becomes a plain date. A value that does not parse is
                // kept as text.
                const QDateTime when = QDateTime::fromString(v.trimmed(), Qt::ISODate);
                value = !when.isValid()              ? QVariant(v)
                        : when.time() == QTime(0, 0) ? QVariant(when.date())
                                                     : QVariant(when);
            } else if (!v.isEmpty()) {
                bool ok = false;
                const double number = v.toDouble(&ok);
                // A value that is not a number stays text. A number whose style is a date format
                // becomes a date.
                if (!ok)
                    value = v;
                else if (style > 0 && style < dateStyles.size() && dateStyles[style])
                    value = serialDate(number, origin);
                else if (style == 0 && !dateStyles.isEmpty() && dateStyles[0])
                    value = serialDate(number, origin);
                else
                    value = number;
            }
            // A cell whose row is still unknown is dropped.
            if (row >= 0 && column >= 0)
                grid.put(row, column, std::move(value));
        });
        sheets << grid.take();
    }
    return sheets;
}

// ---- ods -------------------------------------------------------------------------------------

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A paragraph's text with its spaces, tabs and line breaks; notes are left out.
void appendOdsText(QXmlStreamReader &x, QString &text)
{
    // Reads up to the end tag of the current element, recursing into spans. It stops early once
    // the text passes CellChars, so the caller can refuse the cell.
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::Characters:
            text += x.text();
            if (text.size() > TWorkbook::CellChars)
                return;
            break;
        case QXmlStreamReader::StartElement:
            if (x.name() == QLatin1String("s")) {
                // The space count is clamped to 1 through CellChars + 1. A huge c therefore cannot
                // build a huge string, yet it still goes past the limit that stops the read.
                const int n = std::clamp(x.attributes().value(TextNs, QLatin1String("c")).toInt(),
                                         1, TWorkbook::CellChars + 1);
                text += QString(n, QLatin1Char(' '));
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("tab")) {
                text += QLatin1Char('\t');
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("note") ||
                       x.name() == QLatin1String("annotation")) {
                x.skipCurrentElement();
            } else {
                appendOdsText(x, text);
            }
            if (text.size() > TWorkbook::CellChars)
                return;
            break;
        case QXmlStreamReader::EndElement:
            return;
        default:
            break;
        }
    }
}

QVariant odsValue(QXmlStreamReader &x)
{
    const QXmlStreamAttributes a = x.attributes();
    const QStringView type = a.value(OfficeNs, QLatin1String("value-type"));
    QString text;
    bool paragraph = false;
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("p") || x.name() == QLatin1String("h")) {
            // Paragraphs are joined with line breaks: two p elements give "first\nsecond".
            if (paragraph)
                text += QLatin1Char('\n');
            paragraph = true;
            appendOdsText(x, text);
            // Text that is too long is returned as it is, and the caller refuses it with the
            // cell's name.
            if (text.size() > TWorkbook::CellChars)
                return text;
        } else {
            x.skipCurrentElement();
        }
    }
    // Numeric types take office:value; a value that does not parse falls back to the shown text.
    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
        type == QLatin1String("currency")) {
        bool ok = false;
        const double v = a.value(OfficeNs, QLatin1String("value")).toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    // A date-value is tried as a date-time first, then as a plain date, and last the shown text is
    // kept.
    if (type == QLatin1String("date")) {
        const QString v = a.value(OfficeNs, QLatin1String("date-value")).toString();
        const QDateTime when = QDateTime::fromString(v, Qt::ISODate);
        if (when.isValid())
            return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
        const QDate day = QDate::fromString(v, Qt::ISODate);
        return day.isValid() ? QVariant(day) : QVariant(text);
    }
    if (type == QLatin1String("boolean")) {
        const QStringView v = a.value(OfficeNs, QLatin1String("boolean-value"));
        return QVariant(v == QLatin1String("true") ? 1.0 : 0.0);
    }
    // Other types keep the text, and an empty text gives a null value, which leaves the cell out.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QList<TWorksheet> readOds(TPackage &package)
{
    QList<TWorksheet> sheets;
    std::optional<TGrid> grid;
    int row = 0, column = 0, rowRepeat = 1;
    QList<std::pair<int, QVariant>> cells; // of the row being read
    const auto endRow = [&] {
        // A repeated row with values is written out every time; empty ones only move on.
        package.budget().require(qint64(rowRepeat) * cells.size() * 40);
        if (!cells.isEmpty())
            for (int r = 0; r < rowRepeat; ++r)
                for (const auto &[c, v] : std::as_const(cells))
                    grid->put(row + r, c, v);
        row += rowRepeat;
        cells.clear();
    };
    package.walk(S("content.xml"), [&](QXmlStreamReader &x) {
        // Only elements of the table namespace matter; text and office elements are read inside
        // odsValue.
        if (x.namespaceUri() != TableNs)
            return;
        const QXmlStreamAttributes a = x.attributes();
        if (x.name() == QLatin1String("table")) {
            // A new table closes the grid of the previous one and restarts the row count.
            if (grid)
                sheets << grid->take();
            grid.emplace(package.budget(), a.value(TableNs, QLatin1String("name")).toString());
            row = 0;
        } else if (x.name() == QLatin1String("table-row") && grid) {
            rowRepeat =
                std::max(1, a.value(TableNs, QLatin1String("number-rows-repeated")).toInt());
            column = 0;
            cells.clear();
            // The cells come as the row's children; the row ends with the last of them.
            while (x.readNextStartElement()) {
                const bool cell = x.name() == QLatin1String("table-cell") ||
                                  x.name() == QLatin1String("covered-table-cell");
                if (!cell) {
                    x.skipCurrentElement();
                    continue;
                }
                const int repeat =
                    std::max(1, x.attributes()
                                    .value(TableNs, QLatin1String("number-columns-repeated"))
                                    .toInt());
                const QVariant value = odsValue(x);
                // An empty cell only advances the column, however often it repeats.
                if (!value.isNull()) {
                    package.budget().require(qint64(repeat) * 48);
                    if (value.typeId() == QMetaType::QString &&
                        value.toString().size() > TWorkbook::CellChars)
                        throw EUserError(cellTooLong(grid->name(), cellName(row, column)));
                    // Copies past column 16384 are not stored, but the column still advances by
                    // the full repeat.
                    for (int k = 0; k < repeat && column + k < 16384; ++k) {
                        cells.append({column + k, value});
                        package.budget().spend(48);
                    }
                }
                column += repeat;
            }
            // The row ends only after all its children, so endRow sees the complete cell list.
            endRow();
        }
    });
    // The last table has no table after it to close its grid.
    if (grid)
        sheets << grid->take();
    return sheets;
}

// ---- csv -------------------------------------------------------------------------------------

// Text from a spreadsheet saved as CSV is UTF-8 when all of it is, else GB18030, the encoding
// Chinese spreadsheet programs save in; never a replacement character.
bool validUtf8(QFile &file)
{
    // The decoder keeps its state between chunks, so a character split across two reads still
    // decodes. The file is rewound for the real read.
    QStringDecoder utf8(QStringDecoder::Utf8);
    char chunk[1 << 16];
    bool valid = true;
    for (qint64 n; valid && (n = file.read(chunk, sizeof chunk)) > 0;) {
        // The decoding happens only when its result is taken.
        const QString text = utf8.decode(QByteArrayView(chunk, n));
        // A single error anywhere makes the whole file count as GB18030.
        valid = !utf8.hasError();
    }
    file.seek(0);
    return valid;
}

QList<TWorksheet> readCsv(const QString &path, QFile &file, TBudget &budget)
{
    // The size is checked before anything is read.
    if (file.size() > TWorkbook::PartBytes)
        throw EUserError(tooLarge(path, QFileInfo(path).fileName()));
    // A codec the platform lacks gives an invalid decoder, which is refused as unreadable.
    QStringDecoder decoder(validUtf8(file) ? "UTF-8" : "GB18030");
    if (!decoder.isValid())
        throw EUserError(notReadable(path));
    // The sheet takes the file name without its last suffix: "a.b.csv" gives "a.b".
    TGrid grid(budget, QFileInfo(path).completeBaseName());
    // Comma, quote and line break never occur inside a multi-byte character of UTF-8 or
    // GB18030, so the fields are cut from the bytes and each is decoded on its own.
    QByteArray field;
    int row = 0, column = 0;
    bool quoted = false, quoteSeen = false, atStart = true, lastCR = false;
    // Decodes the field's bytes, drops a byte-order mark at the very start, stores empty text as
    // null so put skips it, and resets the quote state for the next field.
    const auto endField = [&] {
        QString text = decoder.decode(field);
        if (decoder.hasError())
            throw EUserError(notReadable(path));
        if (row == 0 && column == 0 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        grid.put(row, column, text.isEmpty() ? QVariant() : QVariant(text));
        field.clear();
        ++column;
        atStart = true;
        quoted = quoteSeen = false;
    };
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            // afterCR remembers an unquoted CR as the previous byte, so the LF that follows it
            // does not end a second row.
            const bool afterCR = lastCR;
            lastCR = c == '\r' && !quoted;
            if (quoted) {
                // The first quote inside a quoted field is only noted; what comes next decides its
                // meaning.
                if (c == '"' && !quoteSeen) {
                    quoteSeen = true;
                    continue;
                }
                // Two quotes in a row add one literal quote: "a""b" gives a"b.
                if (c == '"' && quoteSeen) { // a doubled quote
                    field += '"';
                    quoteSeen = false;
                    continue;
                }
                if (!quoteSeen) {
                    field += c;
                } else { // the closing quote was the one seen
                    quoted = false;
                    quoteSeen = false;
                    --i;
                }
            } else if (c == '"' && atStart) {
                quoted = true;
                atStart = false;
            } else if (c == ',') {
                endField();
            } else if (c == '\n' || c == '\r') {
                // CR LF ends one row, as a lone CR or LF does.
                if (!(c == '\n' && afterCR)) {
                    endField();
                    ++row;
                    column = 0;
                }
            } else {
                field += c;
                atStart = false;
            }
            // The cap is four bytes per character, the longest a character takes in UTF-8 or
            // GB18030.
            if (field.size() > qint64(TWorkbook::CellChars) * 4)
                throw EUserError(cellTooLong(grid.name(), cellName(row, column)));
        }
    }
    // This ends a last row that has no line break after it. A file ending in a line break leaves
    // column 0 and an empty field, so no empty row is added.
    if (!field.isEmpty() || column > 0 || quoted)
        endField();
    QList<TWorksheet> sheets;
    sheets << grid.take();
    return sheets;
}

// ---- freexl: the binary workbooks of older spreadsheet programs ------------------------------

QList<TWorksheet> readWithFreexl(const QString &path, TBudget &budget)
{
    // The binary workbook is read whole into memory by freexl: its size on disk is what it takes.
    if (QFileInfo(path).size() > TWorkbook::PartBytes)
        throw EUserError(tooLarge(path, QFileInfo(path).fileName()));
    // The scope guard closes the handle on every exit, exceptions included.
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
    // A workbook that freexl reports as protected by a password is refused with its own sentence.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw EUserError(S("\r\n工作簿 %1 有密码保护, 无法读取.\t").arg(path));
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw EUserError(notReadable(path));

    QList<TWorksheet> sheets;
    // Each sheet is selected before its dimensions and cells are read.
    for (unsigned short s = 0; s < count; ++s) {
        const char *name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, s, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            throw EUserError(notReadable(path));
        TGrid grid(budget, QString::fromUtf8(name));
        // The row count is checked before any cell is read.
        if (rows > unsigned(TWorkbook::Rows) + 1)
            throw EUserError(tooManyRows(grid.name()));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                // Cells freexl cannot return are skipped.
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    // Integers become doubles, like the numbers of the other readers.
                    value = double(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    value = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    // freexl gives dates as text, which are parsed with the fixed patterns.
                    value = QDate::fromString(QString::fromLatin1(cell.value.text_value),
                                              S("yyyy-MM-dd"));
                    break;
                case FREEXL_CELL_DATETIME:
                    value = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                  S("yyyy-MM-dd HH:mm:ss"));
                    break;
                case FREEXL_CELL_TIME:
                    // Times are kept as text.
                    value = QString::fromLatin1(cell.value.text_value);
                    break;
                default:
                    break;
                }
                // Every cell goes to put, which drops the empty ones.
                grid.put(int(r), c, std::move(value));
            }
        }
        sheets << grid.take();
    }
    return sheets;
}
} // namespace

TWorkbook TWorkbook::Read(const QString &path)
{
    const QFileInfo info(path);
    // A path that is missing, or that is not a regular file, is refused before anything is opened.
    if (!info.isFile())
        throw EUserError(S("\r\n源文件%1不存在,请检查.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUserError(S("\r\n无法打开文件 %1: %2\t").arg(path, file.errorString()));
    // peek does not move the read position, so the CSV reader still starts at byte 0.
    const QByteArray head = file.peek(8);
    TBudget budget{path};
    TWorkbook book;
    // The compound-document signature of the binary workbooks.
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) {
        // freexl and the zip reader open the path themselves, so this handle is closed first.
        file.close();
        book.m_sheets = readWithFreexl(path, budget);
    } else if (head.startsWith("PK")) {
        file.close();
        TZipArchive zip;
        if (!zip.Open(path))
            throw EUserError(notReadable(path));
        TPackage package(path, zip, budget);
        TZipArchive::TFailure failure;
        // ODS names itself in its mimetype member. The prefix test also accepts names that
        // continue past "spreadsheet".
        const QByteArray mime = zip.Read(S("mimetype"), 256, &failure);
        if (mime.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
            book.m_sheets = readOds(package);
        else if (zip.Contains(S("_rels/.rels")) || zip.Contains(S("xl/workbook.xml")))
            book.m_sheets = readXlsx(package);
        else
            throw EUserError(notReadable(path));
    } else if (info.suffix().compare(S("csv"), Qt::CaseInsensitive) == 0) {
        book.m_sheets = readCsv(path, file, budget);
    } else {
        throw EUserError(notReadable(path));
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
    // With repeated names, the first sheet of that name is returned.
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
    // The sheet name and the titles are passed to libxlsxwriter as UTF-8.
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < titles.size(); ++c) {
        // The titles go into row 0 in bold, and each of their columns is set to width 14.
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    }
    // workbook_close writes the file, so a failed write shows up here.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw EUserError(S("\r\n无法写入文件 %1\t").arg(path));
}
