#pragma once

#include <QString>

// Opening stock entries: a goods item's stock in a warehouse when the business starts with
// the system. An entry is the stock row, one batch, one opening ledger row ('期初建账') and
// the goods' and the month's totals; each add, change and delete is one transaction.

struct OpeningEntry {
    QString goods;
    QString warehouse;
    QString warehouseName;
    double qty = 0;
    double cost = 0;
    QString productionDate;  // yyyy-MM-dd
};

// True when the goods has a ledger row with a document number in the warehouse.
bool OpeningEntryUsed(const QString& goods, const QString& warehouse);

// "" or the refusal shown.
QString AddOpeningStock(const OpeningEntry& e);
// The entry's former quantity and cost adjust the totals.
QString ChangeOpeningStock(const OpeningEntry& e, double oldQty, double oldCost);
// Removes the stock row, the batches and the opening rows of the goods in the warehouse.
void DeleteOpeningStock(const QString& goods, const QString& warehouse);
