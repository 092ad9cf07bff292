#pragma once

// Prepared statements of one connection kept by their SQL text, so that the dialect rewrite and
// the engine's prepare happen once per text. A statement in use is taken out of the cache and
// put back when its user is done, so two users of one text never share a cursor. Only the db
// layer includes this.

#include "platform/db/backend.h"

#include <QHash>
#include <QString>

#include <list>
#include <memory>

namespace db::detail {

class StatementCache {
public:
    explicit StatementCache(int capacity = 256) : capacity_(capacity) {}

    // A cursor of the text, idle and without bindings, or a newly prepared one.
    std::unique_ptr<Cursor> take(Backend& backend, const QString& sql);
    // Back from its user: reset and kept for the next user of the text, unless one is kept already.
    void giveBack(const QString& sql, std::unique_ptr<Cursor> cursor);
    void clear();
    void setCapacity(int capacity);

    int size() const { return static_cast<int>(entries_.size()); }
    qint64 prepared() const { return prepared_; }

private:
    struct Entry {
        QString sql;
        std::unique_ptr<Cursor> cursor;
    };
    void trim();

    int capacity_;
    qint64 prepared_ = 0;
    std::list<Entry> entries_;  // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
};

}  // namespace db::detail
