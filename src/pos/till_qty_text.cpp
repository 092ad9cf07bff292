/*
 * Chooses the counted or the weighed format after rounding, so 1.9996 at three decimals shows as a
 * counted quantity.
 */
#include "pos/till_qty_text.h"

#include "common/login_state.h"
#include "common/text_format.h"

#include <cmath>

QString TillQtyText(double qty, int weightDecimals) {
    if (weightDecimals <= QtyDecimals) return FormatQty(qty);
    const double weight = RoundHalfUp(qty, weightDecimals);
    if (weight == std::trunc(weight)) return FormatQty(qty);
    return FormatFloat(QtyDisplayFormat(weightDecimals), weight);
}
