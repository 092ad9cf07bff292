#pragma once

#include <QString>

// A till line's quantity as the till shows it: a weighed quantity (not whole) with the scale's
// decimals, so that 1.234 × 8.00 can be checked; counted quantities in the quantity format.
QString TillQtyText(double qty, int weightDecimals);
