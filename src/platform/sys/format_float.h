#pragma once

#include <QString>

namespace sys {

// A number shown through a float pattern of the original class library:
// "0" a digit, "#" an optional digit, "." the decimal point, "," (anywhere) thousands
// grouping, text in quotes and other characters as they stand, ";" separating the
// patterns for positive, negative and zero values. A negative pattern shows the
// value without its sign ("￥,0.00;-￥,0.00"). Half rounds away from zero.
// An empty pattern gives the plain number text (12.5 → "12.5").
QString FormatFloat(const QString& pattern, double value);

// The same pattern as an Excel number format, so an exported cell looks the same
// ("￥,0.00;-￥,0.00" → "\"￥\"#,##0.00;\"-￥\"#,##0.00"). Empty for an empty pattern.
QString ExcelNumberFormat(const QString& pattern);

}  // namespace sys
