#pragma once

#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

// Whether the NULLs of an order term come after its values: the embedded engine sorts NULL
// first, the server last; a descending term turns either round.
inline bool nullsAfter(bool server, bool descending) { return server != descending; }

// The key statement's grouping, " group by …", or "" for a list of rows.
QString keyGrouping(const DeferredRead& plan);

// The key statement of a portion: the rows after the last one read (none read: from the first),
// in the list's order.
struct PortionSql {
    QString sql;
    QVariantList params;
};

// The portion after `last` (the order values of the last row read; null: none read yet) of up to
// `limit` rows, kRestOfPhase every row of the phase (a portion without a limit), below 0 the rest
// at once in one statement. `nullPhase`: the rows whose first
// order value is NULL, read after all the others where they sort last; `nullStarted`: a row of
// them read.
constexpr int kRestOfPhase = -2;
PortionSql buildPortion(const DeferredRead& plan, bool server, const std::vector<QVariant>* last, bool nullPhase,
                        bool nullStarted, int limit);

// The list's whole selection: its key statement's rows under its conditions, in no order (each
// source's united where there are several), for an aggregate over them.
QString listSelection(const DeferredRead& plan);

}  // namespace db
