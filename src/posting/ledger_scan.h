#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QVariantList>
#include <functional>

// Reading a running-balance ledger around a position (date, id), in (date, id) order.
// Each read is an index range of its own (the position's date from the id on, then the
// later dates), so its cost follows the rows read, not the rows of the position's day.
// The statement with its parameters ?1 … ?n numbered from ?base+1 on.
QString RenumberedParameters(const QString& sql, int base);

struct LedgerScan {
    QString table;
    QString filter;  // condition naming one ledger, with the parameters ?1 … ?n of keys
    QString dateColumn;
    QVariantList keys;

    // The last row before the position (false when there is none) and every row from the
    // position on, read by one statement: on the server each statement is a round trip, and a
    // posting walks a ledger for every goods item and party it touches. `columns` are read
    // alike for both; `before` gets the row before, then `each` the rows from the position on.
    bool walk(db::Database& d, const QString& columns, const QString& date, qint64 id,
              const std::function<void(db::Statement&, int column0)>& before,
              const std::function<void(db::Statement&, int column0)>& each) const;
};
