#pragma once
// A workbook read whole into memory for the import wizard: its worksheets by name, each as the
// titles of its first row and the rows below them. Texts stay texts, numbers are doubles, cells
// formatted as dates are QDate (or QDateTime when they carry a time of day), empty cells are null.
// Workbooks of today (.xlsx, whoever wrote them: shared or inline strings, relative or absolute
// part names) and OpenDocument sheets (.ods) are read from their zip container as they are
// inflated; comma-separated text (.csv) is UTF-8, or GB18030 when it is not valid UTF-8, and its
// cells stay texts; the older binary workbooks (.xls) are read through freexl.
//
// A file is refused with a sentence, before it can take the machine's memory, when a part of it
// unpacks to more than PartBytes (or to more than a hundred times its packed size), a cell holds
// more than CellChars characters, a worksheet has more than Rows rows, or all it holds would take
// more than KeptBytes in memory.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TWorksheet
{
    QString name;
    // The worksheet row number (from 1) of the titles, so a data row's number can be told.
    int titleRow = 1;
    // The first row's texts; an empty title becomes "F<column number>" and a repeated one gets
    // "_2", "_3", ... so every column can be told apart.
    QStringList columns;
    // Every row below the titles, each exactly as long as the titles (a row of only empty cells
    // is kept: the wizard decides what to skip).
    QList<QVariantList> rows;
};

class TWorkbook
{
public:
    static constexpr qint64 PartBytes = qint64(256) << 20;
    static constexpr int CellChars = 32767; // what the spreadsheet programs allow in a cell
    static constexpr int Rows = 100000;
    static constexpr qint64 KeptBytes = qint64(200) << 20;

    // Reads the file; throws EUserError with a sentence for a file that is missing, unreadable or
    // not a workbook of a kind the program reads.
    static TWorkbook Read(const QString &path);

    QStringList SheetNames() const;
    // Null when the workbook has no such sheet.
    const TWorksheet *Sheet(const QString &name) const;
    const QList<TWorksheet> &Sheets() const { return m_sheets; }

    // Writes a workbook of one sheet whose first row holds the titles (a template to fill in);
    // throws EUserError when the file cannot be written.
    static void WriteTitles(const QString &path, const QString &sheetName,
                            const QStringList &titles);

    // The file kinds the wizard's open dialog offers.
    static QString FileFilter();

private:
    QList<TWorksheet> m_sheets;
};
