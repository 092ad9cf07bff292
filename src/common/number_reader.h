#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Amounts, prices and quantities are stored in numeric(28,6) columns: 22 digits before the
// point, so every magnitude from 1e22 up is beyond them.
inline constexpr double kNumberColumnLimit = 1e22;
// A number such a column holds: finite and below the limit. Every amount computed from others
// (quantity × price) is held to it before it is stored.
bool FitsNumberColumn(double v);
// What the operator is told of a computed amount beyond the columns.
QString NumberTooLargeText();

// The one reading of a number from a workbook cell or a typed text, for every import and
// every number field. Only a number the columns hold counts: a number cell, or a text that is
// a plain number in the C locale ("12.5", "-3", " 1e3 "). Infinity, NaN, a magnitude of 1e22
// or more, full-width digits and thousands separators are no number.
std::optional<double> NumberFromText(const QString& text);

struct CellNumber {
    bool empty = true;   // no cell, or an empty or blank text
    bool valid = false;  // a number the columns hold (never when empty)
    double value = 0;    // the number; 0 when empty or no number
};
CellNumber ReadCellNumber(const QVariant& cell);
