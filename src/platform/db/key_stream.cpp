#include "platform/db/key_stream.h"

#include "platform/db/portion_builder.h"
#include "platform/db/query.h"
#include "platform/db/side_read.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>

namespace db {

namespace {

// The rows of one phase read: where the first order term's NULLs come last on this engine in
// this direction they are read next, else the list is whole.
void endPhase(const DeferredRead& plan, bool server, KeyCursor& cursor) {
    if (!cursor.nullPhase && nullsAfter(server, plan.order.front().descending)) {
        cursor.nullPhase = true;
        cursor.nullStarted = false;
    } else {
        cursor.done = true;
    }
}

// Whether rows a and b of `order` (each `terms` values) tie in every term.
bool tied(const std::vector<QVariant>& order, size_t terms, size_t a, size_t b) {
    return std::equal(order.begin() + a * terms, order.begin() + (a + 1) * terms, order.begin() + b * terms);
}

}  // namespace

int ReadKeyRows(Database& d, const DeferredRead& plan, const KeyShape& shape, KeyCursor& cursor, int limit,
                ChunkedValues& out) {
    if (cursor.done) return 0;
    const size_t terms = shape.orderCols.size();
    const size_t start = out.size();
    // Several sources may tie in every term (a row a join repeats): one row more tells whether
    // the portion ends inside such a group, which then goes whole to the next portion.
    const bool ahead = !plan.arms.empty() && limit >= 0;
    // The order values of the rows read; else of a full portion's last row alone, the one the
    // next portion seeks after (a shorter portion ends the list or its phase, and the next one
    // seeks after none): read for every row, they took a good share of the reading.
    std::vector<QVariant> order;
    int n = 0, kept = 0;
    for (;;) {
        const PortionSql portion =
            buildPortion(plan, d.isServer(), cursor.lastOrder.empty() ? nullptr : &cursor.lastOrder,
                         cursor.nullPhase, cursor.nullStarted, ahead ? limit + 1 : limit);
        out.resize(start);
        order.clear();
        n = 0;
        Statement st(d, portion.sql);
        st.keepPlan();
        st.bindAll(portion.params);
        while (st.step()) {
            for (int k : shape.kept) out.push_back(st.value(k));
            ++n;
            if (ahead || n == limit)
                for (int o : shape.orderCols) order.push_back(st.value(o));
        }
        kept = n;
        if (!ahead || n <= limit) break;
        kept = limit;
        while (kept > 0 && tied(order, terms, kept - 1, kept)) --kept;
        if (kept > 0) break;
        limit *= 2;  // one group fills the portion
    }
    out.resize(start + static_cast<size_t>(kept) * shape.kept.size());
    if (kept > 0) {
        const size_t at = ahead ? (kept - 1) * terms : 0;
        if (order.size() >= at + terms)
            cursor.lastOrder.assign(order.begin() + at, order.begin() + at + terms);
        if (cursor.nullPhase) cursor.nullStarted = true;
    }
    if (limit < 0)
        cursor.done = true;
    else if (ahead ? n <= limit : n < limit)
        endPhase(plan, d.isServer(), cursor);
    return kept;
}

// Between the thread reading and the list's.
struct KeyStream::Relay : SideRelay {
    std::condition_variable moved;
    std::function<void()> arrived;
    std::vector<Batch> batches;
    bool ended = false;
    bool failed = false;
    bool posted = false;  // a call telling the list waits among its events

    // The list is told, once for the portions that came meanwhile.
    void tell(const std::weak_ptr<Relay>& weak) {
        if (posted || !receiver) return;
        posted = true;
        QMetaObject::invokeMethod(
            receiver,
            [weak] {
                const std::shared_ptr<Relay> r = weak.lock();
                if (!r) return;
                std::function<void()> told;
                {
                    std::lock_guard<std::mutex> guard(r->lock);
                    r->posted = false;
                    told = r->arrived;
                }
                if (told) told();
            },
            Qt::QueuedConnection);
    }
};

namespace {

// Threads of their own: a stream reads for seconds, and the common pool's few threads are the
// footers' and the rankings' reads. Waited for as the application ends, which a stream's last
// portion does not hold long: it stops once the application is closing.
QThreadPool& streamThreads() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(64);
        p->setExpiryTimeout(5000);
        qAddPostRoutine([] { streamThreads().waitForDone(10000); });
        return p;
    }();
    return *pool;
}

}  // namespace

KeyStream::KeyStream(const Location& where, DeferredRead plan, KeyShape shape, KeyCursor from,
                     std::function<void()> arrived)
    : relay_(std::make_shared<Relay>()) {
    relay_->receiver = new QObject;
    relay_->arrived = std::move(arrived);
    std::weak_ptr<Relay> weak = relay_;
    streamThreads().start([weak, where, plan = std::move(plan), shape = std::move(shape),
                           cursor = std::move(from)]() mutable {
        bool failed = false;
        try {
            Database side;
            side.open(where);
            SideRelay::Stoppable stoppable(weak, side.interrupter());
            // Handed to the list; false once it dropped the stream.
            auto hand = [&weak](Batch b) {
                const std::shared_ptr<Relay> r = weak.lock();
                if (!r) return false;
                std::lock_guard<std::mutex> guard(r->lock);
                if (!r->receiver) return false;
                r->ended = b.after.done;
                r->batches.push_back(std::move(b));
                r->moved.notify_all();
                r->tell(weak);
                return true;
            };
            const size_t keyCount = shape.kept.size(), terms = shape.orderCols.size();
            // A portion's most rows at a fetch, handed to the list at once.
            const int fetchRows = std::max(1, plan.portion);
            // Each phase's rows as one statement walking the index of the order, fetched a few
            // thousand at a time through a cursor: a portion after portion sought its place
            // again and took the server twice the time of its rows.
            while (!cursor.done) {
                const PortionSql rest =
                    buildPortion(plan, true, cursor.lastOrder.empty() ? nullptr : &cursor.lastOrder,
                                 cursor.nullPhase, cursor.nullStarted, kRestOfPhase);
                side.execAsWritten(QStringLiteral("begin read only"));
                {
                    Statement open(side, QStringLiteral("declare jxc_rest no scroll cursor for ") + rest.sql);
                    open.bindAll(rest.params);
                    open.step();
                }
                // The rows fetched and not yet handed: their kept values and their order values.
                std::vector<QVariant> keys, order;
                size_t waiting = 0;
                for (bool more = true; more;) {
                    if (QCoreApplication::closingDown()) throw DbError(QString());
                    Statement fetch(side, QStringLiteral("fetch %1 from jxc_rest").arg(fetchRows));
                    int n = 0;
                    while (fetch.step()) {
                        for (int k : shape.kept) keys.push_back(fetch.value(k));
                        for (int o : shape.orderCols) order.push_back(fetch.value(o));
                        ++n;
                    }
                    waiting += static_cast<size_t>(n);
                    more = n == fetchRows;
                    // Rows tying with the last in every term wait for the rest of their group:
                    // should the stream fail, the list reads on after whole groups.
                    size_t handed = waiting;
                    if (more)
                        while (handed > 0 && tied(order, terms, handed - 1, waiting - 1)) --handed;
                    if (handed == 0 && more) continue;
                    Batch b;
                    b.rows = static_cast<int>(handed);
                    b.keys.assign(std::make_move_iterator(keys.begin()),
                                  std::make_move_iterator(keys.begin() + handed * keyCount));
                    keys.erase(keys.begin(), keys.begin() + handed * keyCount);
                    if (handed > 0) {
                        cursor.lastOrder.assign(order.begin() + (handed - 1) * terms,
                                                order.begin() + handed * terms);
                        if (cursor.nullPhase) cursor.nullStarted = true;
                    }
                    order.erase(order.begin(), order.begin() + handed * terms);
                    waiting -= handed;
                    if (!more) endPhase(plan, true, cursor);
                    b.after = cursor;
                    if (!hand(std::move(b))) return;
                }
                side.execAsWritten(QStringLiteral("commit"));
            }
        } catch (...) {
            failed = true;
        }
        const std::shared_ptr<Relay> r = weak.lock();
        if (!r) return;
        std::lock_guard<std::mutex> guard(r->lock);
        // Stopped as the program closes, the list reads on by itself should it still be asked.
        if (failed || !r->ended) r->failed = true;
        r->moved.notify_all();
        r->tell(weak);
    });
}

KeyStream::~KeyStream() {
    SideRelay::drop(relay_, [this] { relay_->arrived = nullptr; });
}

std::vector<KeyStream::Batch> KeyStream::take() {
    std::lock_guard<std::mutex> guard(relay_->lock);
    std::vector<Batch> out;
    out.swap(relay_->batches);
    return out;
}

bool KeyStream::failed() const {
    std::lock_guard<std::mutex> guard(relay_->lock);
    return relay_->failed;
}

void KeyStream::waitBatch() {
    std::unique_lock<std::mutex> guard(relay_->lock);
    relay_->moved.wait(guard, [this] { return !relay_->batches.empty() || relay_->ended || relay_->failed; });
}

}  // namespace db
