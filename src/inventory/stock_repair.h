#pragma once

#include <QString>
#include <functional>
#include <vector>

// Repairs of the stock figures: the ledger recomputation, the stock check list, the stock
// synchronisation, the single-batch correction and the average cost edits. Each goods-and-
// warehouse pair is one transaction, so the till may write in between and a stopped run
// leaves every pair either as it was or repaired; a rerun completes it.

// Called before each pair with the pairs done and the total; false stops the run.
using PairProgress = std::function<bool(int done, int total)>;

struct RepairRun {
    int pairs = 0;      // pairs handled
    bool stopped = false;
};

// "重新计算": from the date (yyyy-MM-dd) walks the ledger of every stock row of the
// warehouse ("-1" all) from no stock before the first row, merging duplicate stock rows
// first; then the goods' total stock and the quantities sold.
RepairRun RecomputeGoodsLedger(const QString& fromDate, const QString& warehouse, const PairProgress& progress = {});

// The stock check list: refreshes the operator's scratch rows (the last ledger row of each
// pair) and returns the list's statement. bookStock compares kc_zsl, else kc_sl.
QString StockCheckListSql(const QString& warehouse, const QString& key, bool bookStock);
// True when the goods-receipt or goods-issue feature is on (the book stock matters).
bool BookStockInUse();

// One row of the stock check list.
struct StockCheckRow {
    QString goods, warehouse, warehouseName;
    double stock = 0, book = 0, ledgerQty = 0, ledgerValue = 0;
};

enum class SyncDirection {
    LedgerToStock,  // 用结存数量替换当前库存数量
    StockToLedger,  // 用当前库存数量替换结存数量
    LedgerToBook,   // 用结存数量替换帐面库存数量
    BookToLedger,   // 用帐面库存数量替换结存数量
    StockToBook,    // 用当前库存数量替换帐面库存数量
    BookToStock,    // 用帐面库存数量替换当前库存数量
};
// The directions offered, in order, with their captions.
std::vector<std::pair<SyncDirection, QString>> SyncDirections(bool bookStock);
RepairRun SyncStock(const std::vector<StockCheckRow>& rows, SyncDirection direction,
                    const PairProgress& progress = {});

// Puts the quantity of the goods in the warehouse on its newest batch (by production date),
// the others 0, unless the batches already sum to it.
void RespreadBatches(const QString& goods, const QString& warehouse, double qty);

// "单品核对": sets one batch and the warehouse and goods totals that follow from the batches.
void CorrectBatch(qint64 batchId, double qty);

// "修改均价" (warehouse "-1": every warehouse). "" or the refusal shown.
QString SetAverageCost(const QString& goods, const QString& warehouse, double cost);
