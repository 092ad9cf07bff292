#pragma once

#include "platform/db/database.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {

struct DeferredRead;
class ChunkedValues;

// Where a key statement read in portions stands: the order values of the last row read, and the
// phase of the rows whose first order value is NULL (read last where the engine sorts them so).
struct KeyCursor {
    std::vector<QVariant> lastOrder;
    bool nullPhase = false;
    bool nullStarted = false;
    bool done = false;
};

// Which of the key statement's columns a list keeps, and which give its order.
struct KeyShape {
    std::vector<int> kept;
    std::vector<int> orderCols;
};

// Reads up to `limit` key rows after the cursor (below 0: the rest), appending each kept row's
// values to `out`, and moves the cursor past them; the number of rows kept.
int ReadKeyRows(Database& d, const DeferredRead& plan, const KeyShape& shape, KeyCursor& cursor, int limit,
                ChunkedValues& out);

// The key rows of a long list on the server after its first ones, read on a connection and in a
// thread of their own while the window goes on with its events: each portion waited for the
// server's rows in the window's own thread, and a million rows took their reading's time over
// again as stand-stills. The rows come a few thousand at a time and wait here until the list
// takes them; the list is told between its events (`arrived`). Should the connection fail, the
// list reads on from the last rows it took, on its own connection.
class KeyStream {
public:
    struct Batch {
        std::vector<QVariant> keys;  // the kept values, row after row
        int rows = 0;
        KeyCursor after;
    };
    KeyStream(const Location& where, DeferredRead plan, KeyShape shape, KeyCursor from,
              std::function<void()> arrived);
    // A stream still reading is stopped; its rows go nowhere.
    ~KeyStream();
    KeyStream(const KeyStream&) = delete;
    KeyStream& operator=(const KeyStream&) = delete;

    // The portions read since last taken.
    std::vector<Batch> take();
    // Whether it failed: the list then reads on by itself.
    bool failed() const;
    // Waits for the next portion, or the end.
    void waitBatch();

private:
    struct Relay;
    std::shared_ptr<Relay> relay_;
};

}  // namespace db
