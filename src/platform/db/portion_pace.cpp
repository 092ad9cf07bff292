#include "platform/db/portion_pace.h"

#include <cmath>

namespace db {

int PortionPace::steady(int rows) {
    if (rows < 4) return std::max(rows, 1);
    int power = 1;
    while (power <= rows / 2) power *= 2;
    return rows >= power + power / 2 ? power + power / 2 : power;
}

// Each portion a point (rows, ms): the line through two of different sizes meets no rows at
// the part of its own, taken half into what was known (a slow portion among fast ones leaves
// it again in two or three portions). Portions of one size draw no line: the part of its own
// found last stays, and the part per row is what is left of the newest portion's time.
int PortionPace::next(int asked, int read, double ms) {
    const int fewest = std::min(kFewestRows, most_);
    if (read > 0 && ms > 0) {
        const double x = read, y = ms;
        if (lastRows_ > 0 && std::abs(x - lastRows_) > 0.2 * std::max(x, lastRows_)) {
            const double slope = (y - lastMs_) / (x - lastRows_);
            if (slope > 0) {
                const double own = std::clamp(y - slope * x, 0.0, 0.8 * y);
                fixed_ = lined_ ? (fixed_ + own) / 2 : own;
                lined_ = true;
            }
        }
        lastRows_ = x;
        lastMs_ = y;
        fixed_ = std::min(fixed_, 0.8 * y);
        perRow_ = (y - fixed_) / x;
    }
    if (perRow_ <= 0) return std::clamp(asked, fewest, most_);
    const double step = std::min(steps_.mostMs, std::max(4 * fixed_, steps_.rowsMs + fixed_));
    const double fit = (step - fixed_) / perRow_;
    double rows = asked;
    if (ms > step)
        rows = fit;  // slower than a step: fewer at once
    else if (read >= asked)
        // Faster: more, half as many again at most (the same rows cost two or three times as
        // much when their pages are not in memory, or another program has the processor).
        rows = std::min(1.5 * asked + 1, fit);
    // Never more rows than the newest portion's whole time a row allows within a step at most:
    // where the rows cost more further on, a smaller portion takes nearly as long as a larger
    // one before it, the line through the two finds a large part of its own and little per row,
    // and the next portion would hold the window beyond the most.
    if (read > 0 && ms > 0) rows = std::min(rows, steps_.mostMs * read / ms);
    return std::clamp(static_cast<int>(rows), fewest, most_);
}

}  // namespace db
