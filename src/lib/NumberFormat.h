#pragma once
// The number patterns of display formats ("0.00", "#,##0.##", "0%"), one reading for grids,
// criteria texts and printouts alike.

#include <QString>

namespace NumberFormat {

// '0' a digit always written, '#' a digit written only when significant, ',' in the integer part
// groups thousands, a '%' after the digits multiplies by 100; text before and after the digits is
// kept. A pattern without digits is a constant text; an empty one writes the plain number.
QString FormatNumber(double value, const QString &pattern);

} // namespace NumberFormat
