#pragma once
// Templates built from the data sets they will print, so a print command works before anyone
// designed a template: a list (the visible columns of d0 as a table under a title and the
// criteria of d1) and a bill (the header fields of d0 above the lines of d1, with totals).

#include "ReportTemplate.h"

class TDataSet;

namespace ReportAutoLayout {

// criteria may be null (no criteria line).
TReportTemplate ListLayout(const TDataSet &rows, const TDataSet *criteria, const QString &title);
TReportTemplate BillLayout(const TDataSet &header, const TDataSet &lines, const QString &title);

} // namespace ReportAutoLayout
