#pragma once
// Writers of the list exports: tab- or comma-separated text, an HTML table and an .xlsx workbook,
// each with a caption row and then one row per record of the data set, in the data set's current
// order and filter. Rows are read by index, so the data set's cursor never moves. Every writer
// returns the number of records written and throws EError when the file cannot be written.

#include <QList>
#include <QString>
#include <functional>

class TDataSet;
class TField;

namespace GridExport {

struct TColumn
{
    TField *Field = nullptr;
    QString Caption;
};

enum class TSeparator { Tab, Comma };

// Every value (and caption) is followed by the separator and every line ends with CR LF, UTF-8.
// A value holding the separator, a quote or a line break is quoted (quotes doubled), so rows and
// columns stay in place for a spreadsheet program or a CSV reader; text a spreadsheet program
// would run as a formula is written as text (FormulaSafe).
int WriteText(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns,
              TSeparator separator);
QString QuotedValue(const QString &value, QChar separator);
QString CsvValue(const QString &value);
// A text that starts with "=", "+", "-", "@", a tab or a CR gets a leading apostrophe, so a
// spreadsheet program opening the file shows it instead of evaluating it. A plain signed number
// ("-12.5") stays as it is: it reads as the number it is and cannot start a formula.
QString FormulaSafe(const QString &text);
// The text of a record's value in a text file: a number field's value as it is shown, any other
// value formula-safe.
QString TextFileCell(TField *field, int row);

// The table as the grid and the wizard write it, one tag per line; values are HTML-escaped and
// the page declares its UTF-8 encoding.
int WriteHtml(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns);
QString HtmlText(TDataSet *dataSet, const QList<TColumn> &columns);

// A workbook with one sheet, the captions in row 1: numbers are number cells (in the field's
// fixed-decimals format, if it has one), dates and times date cells (a field shown as days holds
// the day), everything else text cells in columns formatted as text.
int WriteXlsx(const QString &fileName, TDataSet *dataSet, const QList<TColumn> &columns);

// The text a record's value is exported as.
QString CellText(TField *field, int row);

// Opens a file with the desktop's program for its type; false when there is none.
bool OpenDocument(const QString &fileName);
// Replaces how documents are opened (tests); an empty function restores the desktop's.
void SetDocumentOpener(std::function<bool(const QString &fileName)> opener);

// The chooser rules live in FileOutput, where the report exports reach them too; these names
// stay for the windows that call them.
QString WithDefaultSuffix(const QString &fileName, const QString &suffix);
QString ChooserFilter(const QString &filter);

} // namespace GridExport
