#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {

// A statement read on a connection of its own, in a thread of its own, beside the program's
// connection: a long aggregate (a list's count and sums over a million rows) holds no window
// still, and the portions of the list go on reading meanwhile. The connection opens for the
// statement and closes after it, so that nothing stays connected to a database the program
// may drop or replace. It sees what was committed when it ran.
class SideRead {
public:
    using Rows = std::vector<std::vector<QVariant>>;
    // Called in the thread that started the read, between its events: the rows, or the error's
    // message with no rows.
    using Done = std::function<void(Rows rows, const QString& error)>;

    // Starts the statement on a new connection to the database at `where`. `named`: the rows
    // handed begin with one of the columns' names.
    SideRead(const Location& where, const QString& sql, const QVariantList& params, Done done,
             bool named = false);
    // A read still running is stopped; its rows go nowhere.
    ~SideRead();
    SideRead(const SideRead&) = delete;
    SideRead& operator=(const SideRead&) = delete;

    bool finished() const;
    // Waits for the rows and hands them to `done` now, in this thread, instead of between the
    // events (a list that needs every row at once). Does nothing once handed.
    void Wait();
    // Whether a connection of its own can reach the database (a private in-memory one cannot).
    static bool Possible(const Location& where);
    // Every row of the statement on the connection, as a side read hands them.
    static Rows ReadRows(Database& d, const QString& sql, const QVariantList& params = {},
                         bool named = false);

private:
    struct Relay;
    static void hand(Relay& r);
    std::shared_ptr<Relay> relay_;
};

}  // namespace db
