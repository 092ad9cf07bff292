#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The one reading of a number from a workbook cell or a typed text, for every import and
// every number field. Only a finite number counts: a number cell, or a text that is a plain
// number in the C locale ("12.5", "-3", " 1e3 "). Infinity, NaN, a number beyond the range
// of a double, full-width digits and thousands separators are no number.
std::optional<double> NumberFromText(const QString& text);

struct CellNumber {
    bool empty = true;   // no cell, or an empty or blank text
    bool valid = false;  // a finite number (never when empty)
    double value = 0;    // the number; 0 when empty or no number
};
CellNumber ReadCellNumber(const QVariant& cell);
