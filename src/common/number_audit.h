#pragma once

#include <QStringList>

// Values no number field may hold, already stored: an infinity or NaN in any number column,
// or no value at all where a number is required (the quantity, price and amount of a
// purchase receipt line). One line per column with such values, as
// "jxc_goods.g_jj：3行"; empty when every value is sound.
QStringList StoredNonNumbers();
