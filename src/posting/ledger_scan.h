#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QVariantList>
#include <functional>

// Reading a running-balance ledger around a position (date, id), in (date, id) order.
// Each read is an index range of its own (the position's date from the id on, then the
// later dates), so its cost follows the rows read, not the rows of the position's day.
struct LedgerScan {
    QString table;
    QString filter;  // condition naming one ledger, with the parameters ?1 … ?n of keys
    QString dateColumn;
    QVariantList keys;

    // Reads the columns of the last row before the position; false when there is none.
    bool lastBefore(db::Database& d, const QString& columns, const QString& date, qint64 id,
                    const std::function<void(db::Statement&)>& take) const;
    // Walks the columns of every row from the position on.
    void from(db::Database& d, const QString& columns, const QString& date, qint64 id,
              const std::function<void(db::Statement&)>& each) const;
};
