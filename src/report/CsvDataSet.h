#pragma once
// Loads a comma-separated file (UTF-8, RFC 4180 quoting, first line the column names) into a
// data set, for rendering reports from the command line. A column title "Name:Label" gives the
// field a display label. Column types are taken from the values: integers (without leading
// zeros, so codes like "007" stay text), decimals, dates "yyyy-MM-dd", date-times
// "yyyy-MM-dd HH:mm:ss", otherwise text; an empty value is null.

#include <QString>

class TDataSet;

namespace ReportCsv {
// Throws EError when the file cannot be read or is not a table.
void Load(const QString &fileName, TDataSet &set);
void LoadText(const QString &text, TDataSet &set);
} // namespace ReportCsv
