#pragma once
// Reads the files the exports write with programs other than ours: Python's csv module for text
// files and openpyxl for workbooks (the system's python3 with python3-openpyxl, which
// scripts/bootstrap installs). The results come back as JSON.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Tests that read a file back with Python start with this: without it they are skipped.
#define PYREAD_REQUIRE(module)                                                                     \
    if (!PyRead::Available(QStringLiteral(module)))                                                \
    QSKIP("python3 with " module " is not installed (scripts/bootstrap installs it)")

namespace PyRead {

// The system's interpreter first: a user's own Python may lack the distribution's modules.
inline QString Python()
{
    QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return python.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : python;
}

// Runs the script with the arguments; its standard output, or an empty array and the error.
inline QJsonArray Run(const QString &script, const QStringList &args, QString *error = nullptr)
{
    QProcess p;
    p.start(Python(), QStringList{QStringLiteral("-c"), script} + args);
    const bool done = p.waitForFinished(60000);
    if (!done || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

inline bool Available(const QString &module)
{
    if (Python().isEmpty())
        return false;
    QProcess p;
    p.start(Python(), {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The rows of a text file as Python's csv reader splits them (the byte-order mark dropped).
inline QList<QStringList> ReadDelimited(const QString &file, QChar separator,
                                        QString *error = nullptr)
{
    static const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                       "    json.dump(list(csv.reader(f, delimiter=sys.argv[2])), sys.stdout)\n");
    QList<QStringList> rows;
    for (const QJsonValue &row : Run(script, {file, QString(separator)}, error)) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A workbook cell as openpyxl reads it: its type ("n" number, "d" date, "s" text), its value
// as text (a date as "yyyy-MM-ddTHH:mm:ss") and its number format.
struct TCell
{
    QString type;
    QString value;
    QString format;
    double number = 0;
};

// The first sheet's rows from A1; empty cells have the type "n" and no value.
inline QList<QList<TCell>> ReadWorkbook(const QString &file, QString *error = nullptr)
{
    static const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "def cell(c):\n"
        "    v = c.value\n"
        "    t = 'd' if c.is_date else c.data_type\n"
        "    n = v if isinstance(v, (int, float)) and not isinstance(v, bool) else 0\n"
        "    s = '' if v is None else (v.isoformat() if c.is_date else str(v))\n"
        "    return [t, s, c.number_format, n]\n"
        "json.dump([[cell(c) for c in row] for row in ws.iter_rows()], sys.stdout)\n");
    QList<QList<TCell>> rows;
    for (const QJsonValue &row : Run(script, {file}, error)) {
        QList<TCell> cells;
        for (const QJsonValue &c : row.toArray()) {
            const QJsonArray a = c.toArray();
            cells << TCell{a[0].toString(), a[1].toString(), a[2].toString(), a[3].toDouble()};
        }
        rows << cells;
    }
    return rows;
}

} // namespace PyRead
