#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Statement;
}

// Stock records: per goods and warehouse (jxc_kcsp), per batch (jxc_tkc), the goods
// record's totals (jxc_goods) and the monthly snapshot per warehouse (jxc_kcjs).
// Quantities are in the goods' main unit.

// kc_sl of the goods in the warehouse as text, "0" when there is no row or no value.
QString GetStockQty(const QString& warehouse, const QString& goods);

// Raise or lower the batch of a production date; a missing batch is created with
// t_jhrq = the production date, an empty batch number and the quantity (negated by Dec).
void IncBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& productionDate);
void DecBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& productionDate);

// Makes sure every warehouse has its placeholder stock row and its row of the month
// "yyyy-MM"; when it creates any month row it fills every month row from the current stock.
void PrepareMonthStock(const QString& month);
// Resets one warehouse's row of the month to the current stock.
void UpdateMonthStock(const QString& warehouse, const QString& month);
// The read PrepareAndUpdateMonthStock makes, asked of the server before the posting's first read
// so that it travels in its round trip (db::Statement::sendAhead). `header` is a select of one
// row: the warehouse w and the day d of the document as stored, ?1 … its parameters. The file
// reads it when the month's stock is written.
class MonthStockAhead {
public:
    MonthStockAhead(const QString& header, const QVariantList& params);
    ~MonthStockAhead();

private:
    friend void PrepareAndUpdateMonthStock(const QString&, const QString&, MonthStockAhead*);
    std::unique_ptr<db::Statement> st_;
};
// Both, for a posting's warehouse and month, in one read where the month's rows are there;
// with `ahead`, that read was sent before the posting's writes, for this warehouse and month.
void PrepareAndUpdateMonthStock(const QString& warehouse, const QString& month,
                                MonthStockAhead* ahead = nullptr);
// Adds a change to one warehouse's row of the month (the stock documents and the cancels).
void AddMonthStock(const QString& warehouse, const QString& month, double qty, double value);

// Counters of the documents a handler has handled.
void IncUserCgpl(const QString& handler);
void IncUserXspl(const QString& handler);

// Moves the stock of a goods item in a warehouse by relative changes: physical kc_sl,
// book kc_zsl and sold kc_xssl. A missing row is created with the changes as its values
// and newRowCost as its kc_cbj.
void ChangeWarehouseStock(const QString& goods, const QString& warehouse, double physical, double book,
                          double sold, double newRowCost);

// A posting's stock changes in one warehouse, gathered per goods item (and batch) and written by
// one statement per table: on the server a statement per line cost a round of executing each,
// and the stock row's trigger ran for every statement that changed the row.
class WarehouseStockChanges {
public:
    explicit WarehouseStockChanges(const QString& warehouse) : warehouse_(warehouse) {}
    // As ChangeWarehouseStock.
    void change(const QString& goods, double physical, double book, double sold, double newRowCost);
    // As IncBatchStock.
    void batch(const QString& goods, double qty, const QString& productionDate);
    // The row's kc_cbj, written with its other changes.
    void setCost(const QString& goods, double cost);
    // The goods record: g_kc moved by `stock` and the document counter raised by `count`;
    // `price` is the last line's, the receipt's g_scjj and the average's fall-back.
    void countGoods(const QString& goods, double stock, int count, double price);

    // What writeGoods() does to the goods records besides g_kc.
    struct GoodsRecord {
        QString counter;       // g_cgpl or g_xspl
        QString supplier;      // a receipt's: sets g_scjj and ghs_sn
        bool average = false;  // g_pjjj follows the warehouse costs (UpdateGoodsAvgCost)
    };
    // Queues the writes, inside the caller's transaction: the stock and batch rows, then (after
    // anything that sets warehouse costs) the goods records.
    void writeStock() const;
    void writeGoods(const GoodsRecord& record) const;

private:
    struct Row {
        QString goods;
        bool moved = false;  // has stock changes
        double physical = 0, book = 0, sold = 0, newRowCost = 0;
        std::optional<double> cost;
        bool counted = false;  // has goods record changes
        double stock = 0, price = 0;
        int count = 0;
    };
    // The spans [from, to) of the first `count` rows (or batches) each statement writes.
    std::vector<std::pair<size_t, size_t>> statements(size_t count) const;

    struct Batch {
        QString goods, date;
        double qty = 0;
    };
    Row& row(const QString& goods);
    QString warehouse_;
    std::vector<Row> rows_;
    std::vector<Batch> batches_;
    QHash<QString, size_t> rowOf_, batchOf_;
};

// The overall average cost over all warehouses, weighted by book stock and taken positive,
// at AmountDecimals; "-1" when the book stock sums to zero or the goods has no stock row.
QString GetOverallAvgCost(const QString& goods);
// Writes the overall average into g_pjjj, the given price where it would be -1 or negative.
void UpdateGoodsAvgCost(const QString& goods, double price);
