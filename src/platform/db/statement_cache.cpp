#include "platform/db/statement_cache.h"

namespace db::detail {

std::unique_ptr<Cursor> StatementCache::take(Backend& backend, const QString& sql) {
    auto found = index_.find(sql);
    if (found != index_.end()) {
        auto it = found.value();
        index_.erase(found);
        std::unique_ptr<Cursor> c = std::move(it->cursor);
        entries_.erase(it);
        // A schema change of this connection outdates what the statement knows of its columns.
        if (!c->expired()) return c;
    }
    std::unique_ptr<Cursor> c = backend.prepare(sql);
    ++prepared_;
    return c;
}

void StatementCache::giveBack(const QString& sql, std::unique_ptr<Cursor> cursor) {
    if (capacity_ <= 0 || index_.contains(sql)) return;
    // A cursor left mid-way would hold the engine's read lock until its next use.
    cursor->reset();
    cursor->clearBindings();
    entries_.push_front(Entry{sql, std::move(cursor)});
    index_.insert(sql, entries_.begin());
    trim();
}

void StatementCache::clear() {
    index_.clear();
    entries_.clear();
}

void StatementCache::setCapacity(int capacity) {
    capacity_ = capacity;
    trim();
}

void StatementCache::trim() {
    while (static_cast<int>(entries_.size()) > std::max(capacity_, 0)) {
        index_.remove(entries_.back().sql);
        entries_.pop_back();
    }
}

}  // namespace db::detail
