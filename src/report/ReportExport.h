#pragma once
// Output of a prepared report: printer, PDF, one image per page, XLSX (one row per placed band,
// numbers as numbers) and RTF (the placed bands as table rows, page by page). Every function
// throws EError with a message for the user when the file cannot be written.

#include "PreparedReport.h"

#include <QString>
#include <QStringList>

class QPrinter;

namespace ReportExport {

enum class TFormat { Pdf, Png, Jpeg, Xlsx, Rtf };

// The file formats a report is written to, in the order the preview offers them.
struct TFormatInfo
{
    TFormat format;
    QString name;         // "pdf": the preview's action and the render command's first suffix
    QString caption;      // the preview's menu item
    QString filter;       // the save chooser's filter, "描述|*.a;*.b"
    QStringList suffixes; // accepted file suffixes, the first is added when a name has none
};
const QList<TFormatInfo> &Formats();
// The format of a name or file suffix (either case); null when there is none.
const TFormatInfo *FindFormat(const QString &nameOrSuffix);

// Writes the report in a format; returns the files written (images: one per page).
QStringList Export(const TPreparedReport &report, const QString &fileName, TFormat format,
                   int dpi = 150);

void ExportPdf(const TPreparedReport &report, const QString &fileName);
// format "PNG" or "JPEG". Page 1 goes to fileName itself, page n to "<base>-n.<suffix>".
QStringList ExportImages(const TPreparedReport &report, const QString &fileName, const char *format,
                         int dpi = 150);
QStringList ImageFileNames(const QString &fileName, int pageCount);
void ExportXlsx(const TPreparedReport &report, const QString &fileName);
void ExportRtf(const TPreparedReport &report, const QString &fileName);
QByteArray RtfDocument(const TPreparedReport &report);

// Prints the printer's page range (all pages when it has none) at the report's paper size.
void Print(const TPreparedReport &report, QPrinter &printer);

// The rows the table exports write: the placed bands without page headers and footers and
// without repeated column headers, each split into lines of cells that share a top.
struct TTableRow
{
    TBandKind kind;
    QVector<const TReportCell *> cells; // left to right
};
QVector<TTableRow> TableRows(const TPreparedReport &report);

} // namespace ReportExport
