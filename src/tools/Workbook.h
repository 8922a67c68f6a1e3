#pragma once
// A workbook read whole into memory for the import wizard: its worksheets by name, each as the
// titles of its first row and the rows below them. Texts stay texts, numbers are doubles, cells
// formatted as dates are QDate (or QDateTime when they carry a time of day), empty cells are null.
// Workbooks of today (.xlsx), OpenDocument sheets (.ods) and comma-separated text (.csv) are read
// through liborcus, the older binary workbooks (.xls) through freexl.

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
