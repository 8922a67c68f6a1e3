#pragma once
// Reads back the first sheet of a workbook the exports wrote, through the unzip tool: cell texts
// with shared and inline strings resolved and the _xHHHH_ escapes undone, and whether a cell
// is stored as a number (dates are numbers too).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Tests that read a workbook back start with this: without unzip they are skipped, not failed.
#define XLSX_REQUIRE_UNZIP()                                                                       \
    if (!Xlsx::UnzipAvailable())                                                                   \
    QSKIP("unzip is not installed (scripts/bootstrap installs it)")

namespace Xlsx {

struct TCell
{
    QString text;
    bool number = false;
};
using TRow = QMap<QString, TCell>; // column letters ("A", "AB") -> cell

inline bool UnzipAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty();
}

inline QByteArray Unzip(const QString &file, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Workbook text escapes the characters XML cannot hold as _xHHHH_.
inline QString Unescape(QString text)
{
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = escaped.match(text, from)).hasMatch()) {
        const QChar c(ushort(m.captured(1).toUInt(nullptr, 16)));
        text.replace(m.capturedStart(), m.capturedLength(), c);
        from = m.capturedStart() + 1;
    }
    return text;
}

// One entry per <si>, whatever number of formatted runs it holds.
inline QStringList SharedStrings(const QString &file)
{
    QStringList shared;
    QXmlStreamReader ss(Unzip(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si"))
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    return shared;
}

// The cells of the first sheet by row number (from 1).
inline QMap<int, TRow> ReadCells(const QString &file)
{
    const QStringList shared = SharedStrings(file);
    QMap<int, TRow> rows;
    QXmlStreamReader x(Unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
            continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        QString value;
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("v"))
                value = x.readElementText();
            else if (x.name() == QLatin1String("is"))
                value = x.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                x.skipCurrentElement();
        }
        qsizetype i = 0;
        while (i < ref.size() && ref[i].isLetter())
            ++i;
        TCell cell;
        cell.number = type.isEmpty() || type == QLatin1String("n");
        cell.text = cell.number ? value
                                : Unescape(type == QLatin1String("s") ? shared.value(value.toInt())
                                                                      : value);
        rows[ref.mid(i).toInt()][ref.left(i)] = cell;
    }
    return rows;
}

// The first sheet as rows of cell texts from A1, missing cells as empty texts.
inline QList<QStringList> ReadSheet(const QString &file)
{
    const QMap<int, TRow> cells = ReadCells(file);
    QList<QStringList> rows;
    for (auto row = cells.begin(); row != cells.end(); ++row) {
        while (rows.size() < row.key())
            rows.append(QStringList());
        QStringList &r = rows[row.key() - 1];
        for (auto cell = row->begin(); cell != row->end(); ++cell) {
            int col = 0;
            for (const QChar c : cell.key())
                col = col * 26 + (c.unicode() - 'A' + 1);
            while (r.size() < col)
                r.append(QString());
            r[col - 1] = cell->text;
        }
    }
    return rows;
}

} // namespace Xlsx
