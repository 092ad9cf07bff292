#pragma once

#include "platform/db/parted_list.h"

#include <QDate>
#include <QString>

// Statements of the stock lists: current stock, batches, stock at the end of a day, the
// stock alarm, the monthly stock cost and the shelf life. Keys are SafeSqlText already.

struct StockListFilter {
    QString warehouse = QStringLiteral("-1");  // "-1" all warehouses
    QString classCode;                         // "" all classes
    QString key;
    bool hideZero = false;     // 不显示库存为零的商品
    bool showDisabled = false; // 显示禁用商品
    QString supplier;          // the filter dialog's supplier ("" none)
    // The dialog's supplier box was filled: only goods of `supplier`, none when it is "" (a
    // typed name that was not chosen from the panel).
    bool bySupplier = false;
    QString stockOperator;     // the filter dialog's comparison ("" none)
    double stockValue = 0;
};

// Page 1: one row per goods with its stock in the warehouse or over all warehouses.
QString CurrentStockSql(const StockListFilter& f);
// The same list read in parts: the stock columns at once, the goods' own as they show.
void OpenCurrentStock(db::Query& q, const StockListFilter& f);
// Page 2: one row per batch.
QString StockBatchSql(const StockListFilter& f);
// The same list read in parts, and as it is described.
db::PartedList StockBatchList(const StockListFilter& f);
void OpenStockBatches(db::Query& q, const StockListFilter& f);
// Page 3: the stock of each goods item of the warehouse at the end of the day, from its last
// ledger row up to then.
QString StockAtDateSql(const StockListFilter& f, const QDate& day);
// The same list read in parts, and as it is described.
db::PartedList StockAtDateList(const StockListFilter& f, const QDate& day);
void OpenStockAtDate(db::Query& q, const StockListFilter& f, const QDate& day);
// The batches of one goods item (the batch view), newest first.
QString GoodsBatchesSql(const QString& goods, const QString& warehouse);

// Goods below their minimum stock.
QString StockAlarmSql(const QString& warehouse, const QString& key);
// The checked purchases, returns, sales and customer returns of a goods item.
QString GoodsMovementsSql(const QString& goods, const QString& warehouse, const QString& from, const QString& to);

// Per month (yyyy-MM) of the range: stock, net purchases and net sales.
QString MonthlyStockCostSql(const QString& fromMonth, const QString& toMonth, const QString& warehouse,
                            const QString& warehouseText);

// Batches expiring within the days from today, expired ones included.
QString ShelfLifeSql(const QString& key, const QString& days, const QString& warehouse, const QDate& today);
// The same list read in parts: which batches and their stock at once, the rest as it shows.
void OpenShelfLife(db::Query& q, const QString& key, const QString& days, const QString& warehouse,
                   const QDate& today);
