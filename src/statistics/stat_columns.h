#pragma once

#include "statistics/stat_page.h"

// Column shorthands of the statistics descriptors.
namespace statcol {

inline StatColumn text(const char* field, const char* caption, int width = 80) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), width, QueryColumnKind::Text, false, 0};
}
inline StatColumn qty(const char* field, const char* caption, unsigned rights = 0, bool sum = true) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), 70, QueryColumnKind::Qty, sum, rights};
}
inline StatColumn amount(const char* field, const char* caption, unsigned rights = 0, bool sum = true) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), 80, QueryColumnKind::Amount, sum, rights};
}
// A price: the amount format, no sum.
inline StatColumn price(const char* field, const char* caption, unsigned rights = 0) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), 70, QueryColumnKind::Amount, false, rights};
}
// A rate or a margin in percent: two decimals.
inline StatColumn rate(const char* field, const char* caption, unsigned rights = 0) {
    return {QString::fromUtf8(field), QString::fromUtf8(caption), 70, QueryColumnKind::Text, false, rights, true};
}

}  // namespace statcol
