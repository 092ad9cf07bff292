#pragma once

#include <QString>

// Data settlement: every business document dated on or before a cut-off ("yyyy-MM-dd",
// compared as text) is summed into jxc_nj, one line per document kind, and deleted; the
// running ledgers keep one opening row per goods and warehouse, account and party, dated
// on the cut-off, so stock, cost and balances carry forward unchanged.

// The cut-off of a settlement already made on or after this one, or "" when there is none.
QString LaterSettlement(const QString& cutoff);

// The whole settlement in one transaction; a failure leaves nothing changed.
void SettleData(const QString& cutoff);
