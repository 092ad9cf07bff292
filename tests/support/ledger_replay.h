#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The goods ledger replayed from its first row by the ledger's own rules, for the tests and
// the soak that compare it with what the postings and cancels left behind.
namespace fx {

struct ReplayedRow {
    qint64 id;
    double sqsl, sqje, pjjj, kc, kczje;
};

// The walk over every row of a goods item and warehouse from the first: what the
// incremental recalculation must leave behind.
std::vector<ReplayedRow> fullReplay(const QString& goods, const QString& warehouse);

// Every place where the stored ledger of the goods item and warehouse differs from its full
// replay, as text ("" none).
QStringList replayDifferences(const QString& goods, const QString& warehouse);

}  // namespace fx
