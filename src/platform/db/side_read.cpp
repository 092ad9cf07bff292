/*
 * Runs one SQL statement on a separate connection in a pool thread and delivers its rows to the
 * thread that started it. The job holds the shared relay only weakly; it stores the result under
 * the lock, wakes Wait and queues an event to the receiver. Both routes end in hand, where the
 * first to arrive delivers. Destroying the SideRead clears the receiver, which tells the job that
 * nobody wants the result, and interrupts a statement still running.
 */
#include "platform/db/side_read.h"

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace db {

// Testing the receiver and storing the stop under one lock leaves no gap: either drop finds the
// stop, or this finds the receiver gone and throws before the statement starts.
SideRelay::Stoppable::Stoppable(const std::weak_ptr<SideRelay>& relay, std::function<void()> stop)
    : relay_(relay) {
    const std::shared_ptr<SideRelay> r = relay_.lock();
    if (!r) throw DbError(QString());
    std::lock_guard<std::mutex> guard(r->lock);
    if (!r->receiver) throw DbError(QString());
    r->stop = std::move(stop);
}

// Taking the lock waits for a stop being sent, so the connection is not closed under it.
SideRelay::Stoppable::~Stoppable() {
    if (const std::shared_ptr<SideRelay> r = relay_.lock()) {
        std::lock_guard<std::mutex> guard(r->lock);
        r->stop = nullptr;
    }
}

void SideRelay::drop(const std::shared_ptr<SideRelay>& relay, const std::function<void()>& clear) {
    QObject* receiver;
    bool running;
    {
        std::lock_guard<std::mutex> guard(relay->lock);
        receiver = relay->receiver;
        relay->receiver = nullptr;
        if (clear) clear();
        running = static_cast<bool>(relay->stop);
    }
    // Maybe inside the receiver's own delivery of the result (the owner reopened on it).
    if (receiver) receiver->deleteLater();
    if (running)
        std::thread([relay] {
            std::lock_guard<std::mutex> guard(relay->lock);
            // The read may have ended before this thread got the lock; its stop is then already
            // empty.
            if (relay->stop) relay->stop();
            relay->stop = nullptr;
        }).detach();
}

// Between the thread reading and the one waiting.
struct SideRead::Relay : SideRelay {
    Done done;
    bool finished = false;
    // The rows, kept here until handed to `done` (between the events, or by Wait).
    std::condition_variable read;
    bool produced = false;
    Rows rows;
    QString error;
};

bool SideRead::Possible(const Location& where) {
    return where.isServer() || (!where.file.isEmpty() && where.file != QLatin1String(":memory:"));
}

SideRead::SideRead(const Location& where, const QString& sql, const QVariantList& params, Done done,
                   bool named)
    : relay_(std::make_shared<Relay>()) {
    // Created in the starting thread, so the queued call runs in that thread's event loop.
    relay_->receiver = new QObject;
    relay_->done = std::move(done);
    std::weak_ptr<Relay> weak = relay_;
    QThreadPool::globalInstance()->start([weak, where, sql, params, named] {
        if (weak.expired()) return;
        Rows rows;
        QString error;
        try {
            // Declared before the Stoppable and so destroyed after it: the stop is cleared while
            // the connection is still open.
            Database side;
            side.open(where);
            // Dropped meanwhile, the read stops: a statement of seconds whose rows go nowhere
            // would hold a server process, or the file's reader, for nothing.
            SideRelay::Stoppable stoppable(weak, side.interrupter());
            rows = ReadRows(side, sql, params, named);
        } catch (const DbError& e) {
            rows.clear();
            error = e.message();
        } catch (const std::exception& e) {
            rows.clear();
            error = QString::fromLocal8Bit(e.what());
        }
        const std::shared_ptr<Relay> relay = weak.lock();
        if (!relay) return;
        std::lock_guard<std::mutex> guard(relay->lock);
        if (!relay->receiver) return;
        relay->rows = std::move(rows);
        relay->error = error;
        relay->produced = true;
        relay->read.notify_all();
        // Posted even if Wait takes the rows first; hand then finds the read finished and returns.
        QMetaObject::invokeMethod(
            relay->receiver,
            [weak] {
                if (const std::shared_ptr<Relay> r = weak.lock()) hand(*r);
            },
            Qt::QueuedConnection);
    });
}

SideRead::Rows SideRead::ReadRows(Database& d, const QString& sql, const QVariantList& params, bool named) {
    Rows rows;
    Statement st(d, sql);
    st.bindAll(params);
    bool more = st.step();
    // The names once the statement has run: the server describes its columns with its rows.
    if (named) {
        std::vector<QVariant>& names = rows.emplace_back();
        for (int i = 0; i < st.columnCount(); ++i) names.emplace_back(st.columnName(i));
    }
    // The first step was taken above, so the loop advances only after storing a row. With names,
    // three result rows give four entries, and an empty result still gives one.
    for (; more; more = st.step()) {
        std::vector<QVariant>& row = rows.emplace_back();
        row.reserve(static_cast<size_t>(st.columnCount()));
        for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.value(i));
    }
    return rows;
}

void SideRead::hand(Relay& r) {
    Done done;
    Rows rows;
    QString error;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.finished || !r.produced) return;
        r.finished = true;
        done = std::move(r.done);
        rows = std::move(r.rows);
        error = r.error;
    }
    // Called without the lock, so the callback may destroy the SideRead, whose destructor takes
    // the same lock.
    if (done) done(std::move(rows), error);
}

void SideRead::Wait() {
    {
        std::unique_lock<std::mutex> guard(relay_->lock);
        // Failures set produced too, so an error also ends the wait.
        relay_->read.wait(guard, [this] { return relay_->produced; });
    }
    hand(*relay_);
}

SideRead::~SideRead() {
    SideRelay::drop(relay_, [this] { relay_->done = nullptr; });
}

bool SideRead::finished() const {
    std::lock_guard<std::mutex> guard(relay_->lock);
    return relay_->finished;
}

}  // namespace db
