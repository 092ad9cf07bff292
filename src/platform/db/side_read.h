#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace db {

// What a read on a connection and in a thread of its own shares with the thread that started
// it: the starting side's receiver of the results, cleared when the read is dropped, and the
// stop of the statement running meanwhile. Results are posted to the receiver under the lock,
// so the receiver cannot go between the test and the post; Qt drops events posted to an object
// deleted since.
struct SideRelay {
    std::mutex lock;
    QObject* receiver = nullptr;
    std::function<void()> stop;

    // While it lives, the reading thread's open connection can be stopped from the other side;
    // cleared before the connection closes. Throws DbError where the read was dropped already.
    class Stoppable {
    public:
        Stoppable(const std::weak_ptr<SideRelay>& relay, std::function<void()> stop);
        ~Stoppable();
        Stoppable(const Stoppable&) = delete;
        Stoppable& operator=(const Stoppable&) = delete;

    private:
        std::weak_ptr<SideRelay> relay_;
    };

    // Drops the read: `clear` (the starting side's callbacks) runs under the lock, the receiver
    // goes, and a statement still running is stopped. Stopping the server's statement connects
    // to the server, which may not answer: not in the window's thread, nor in a pool whose
    // threads may all be reads waiting to be stopped. The read's connection stays open until the
    // stop is sent (the lock).
    static void drop(const std::shared_ptr<SideRelay>& relay, const std::function<void()>& clear);
};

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
