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

namespace db {
class Query;
}

// The goods not yet in use of the opening-stock window, every column of jxc_goods and "gsn"
// (the code when the goods has a stock row in the warehouse), in the order given ("a.g_sn,a.id"
// the usual one). A shop has tens of thousands: the list opens with its ids (in the usual order
// a portion of them) and reads the rest as it shows.
void OpenOpeningGoods(db::Query& q, const QString& warehouse, const QString& order);
QString OpeningGoodsSql(const QString& warehouse, const QString& order);

// The batches in stock of the warehouse, with "ggsn" the code of those with documents there,
// by class, goods and batch after the column sorted by (its name, "" none).
QString OpeningStockSql(const QString& warehouse, const QString& sortField, bool descending);
// The same list read in parts: a shop's batches are tens of thousands.
void OpenOpeningStock(db::Query& q, const QString& warehouse, const QString& sortField, bool descending);
