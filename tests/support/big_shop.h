#pragma once

#include "support/bench_folder.h"

#include <QDate>
#include <QString>
#include <memory>

// The database of a busy shop after three years, for the benchmarks that measure every window
// on it: goods, suppliers, customers, members and warehouses, purchase receipts (two to a
// batch), back-office sales and till sales day by day, each with its goods-ledger rows (running
// values carried on as the posting computes them), its party and cash rows, and the stock left.
// As in a busy shop, every goods item is stocked in the main warehouse, where the till sells to
// the walk-in customer (the default one, as the till names it); each branch holds a third of the
// goods besides.
struct BigShopShape {
    int goods = 100000;
    int suppliers = 50;
    int customers = 2000;
    int members = 5000;
    int warehouses = 3;
    int receiptLines = 600000;  // two receipts of a goods item to a batch: 300,000 batches
    int saleLines = 200000;     // back-office sales, five lines each
    int tillLines = 300000;     // till sales, three lines each
    int days = 1096;            // up to and including lastDay
    QDate lastDay = QDate(2024, 12, 31);

    // The full shop times size (0.01 … 1): goods, parties and lines scale, the years stay.
    static BigShopShape ofSize(double size);
    QDate firstDay() const { return lastDay.addDays(1 - days); }
    int ledgerRows() const { return receiptLines + saleLines + tillLines; }
    // Names the cached file: every count and the builder's version.
    QString key() const;
};

// The codes the builder gives (g from 0).
QString BigShopGoodsCode(int g);
QString BigShopWarehouse(int w);
QString BigShopCustomer(int c);

// Fills the open database (administrator logged in) with the shop, in one transaction.
void FillBigShop(const BigShopShape& shape);

// A temporary program folder holding the big shop, logged in as the administrator, the
// clock fixed at the shop's last day. On the embedded engine the database is a copy of a
// cached file under cacheDir, built there once per shape; on the server it is built afresh.
class BigShopFolder {
public:
    BigShopFolder(const BigShopShape& shape, const QString& cacheDir);
    ~BigShopFolder();
    QString path() const;
    const BigShopShape shape;
    bool builtNow = false;  // the cache held no copy of this shape

private:
    std::unique_ptr<BenchProgramFolder> folder_;
};

// The cache folder of the benchmarks: BIG_SHOP_CACHE, else "big-shop" beside the program.
QString BigShopCacheDir();
