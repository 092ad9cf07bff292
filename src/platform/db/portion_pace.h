#pragma once

#include <algorithm>

namespace db {

// The rows of a list's next portion, from the time the portions before took. A portion costs a
// part of its own (the statement planned and the seek to where the last one stopped: on the
// server a good ten milliseconds) and a part per row; sized by its whole time alone, a costly
// part of its own kept the portions at a hundred rows and the list read for the most part the
// statement again. The step aims at a few tens of milliseconds of rows, and at a few times the
// part of its own where that is more, never beyond what holds the window still too long.
// The server's rows cost several times the file's: its steps take more rows' time, so that what
// a portion costs besides its rows (the statement planned, the round trip, the grid's work after
// it) is a smaller share of reading the list. A whole step stays at the file's most: a server
// shared with busy tills takes two or three times as long now and then, and the window must
// still not stand still past what it may.
class PortionPace {
public:
    struct Steps {
        double rowsMs;  // the rows' part of a step
        double mostMs;  // a whole step at most
    };
    static constexpr Steps kFileSteps{20, 60};
    static constexpr Steps kServerSteps{40, 60};

    explicit PortionPace(int most = 1, Steps steps = kFileSteps) : most_(std::max(1, most)), steps_(steps) {}
    // A portion asked `asked` rows, read `read` of them (fewer at the end) in `ms`: the rows of
    // the next one, between the fewest (or `most` where that is less) and `most`.
    int next(int asked, int read, double ms);
    // What the portions so far say, for the tests: the part of its own and the part per row (ms).
    double fixedMs() const { return fixed_; }
    double perRowMs() const { return perRow_; }

    static constexpr int kFewestRows = 100;
    // The rows asked, rounded down to one of a few sizes (2^k or 1.5 * 2^k): a portion's statement
    // then repeats its text, which the engines keep prepared and planned.
    static int steady(int rows);

private:
    int most_;
    Steps steps_;
    double lastRows_ = 0, lastMs_ = 0;  // the portion before
    double fixed_ = 0, perRow_ = -1;
    bool lined_ = false;  // the part of its own drawn from a line once at least
};

}  // namespace db
