#pragma once
// Templates built from the data sets they will print, so a print command works before anyone
// designed a template: a list (the visible columns of d0 as a table under a title and the
// criteria of d1) and a bill (the header fields of d0 above the lines of d1, with totals).
//
// The table is laid out for reading: each column gets at least the width of its title and of its
// widest value (long texts up to a cap, beyond which they wrap; numbers and dates always whole).
// A table too wide for a portrait page turns the page, then prints in a smaller type (down to
// MinFontSize), and only then goes on over pages across: the first pages hold the first columns
// of every row, the next ones repeat the key columns (the code, and a name beside it) with the
// columns that follow. Unnamed user fields that hold nothing in any row are left out.

#include "ReportTemplate.h"

class TDataSet;

namespace ReportAutoLayout {

constexpr double BaseFontSize = 9;
constexpr double MinFontSize = 7;

// criteria may be null (no criteria line).
TReportTemplate ListLayout(const TDataSet &rows, const TDataSet *criteria, const QString &title);
TReportTemplate BillLayout(const TDataSet &header, const TDataSet &lines, const QString &title);

} // namespace ReportAutoLayout
