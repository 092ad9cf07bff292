#pragma once

#include <QDate>
#include <QString>

// The goods ledger of the benchmarks: `goods` goods with one row a day for `days` days from
// `first` (receipts every third day, sales of 9 at 12 in between), their running values
// computed, and each goods item's stock row in warehouse 100001. With `statistics` the rows
// also carry what the statistics read (names, amounts, cost and profit, a customer out of
// `customers` and a salesman) and the goods, customers and salesman records exist.
struct BenchLedgerShape {
    int goods = 10000;
    int days = 100;
    QDate first = QDate(2024, 1, 1);
    bool statistics = false;
    int customers = 50;
};

QString BenchGoodsCode(int g);
QString BenchLedgerDay(const BenchLedgerShape& shape, int d);
QString BenchCustomerCode(int c);
// The salesman of the statistics rows (by amount, rate 5).
inline const QString kBenchSalesman = QStringLiteral("B00001");

// Fills the logged-in test database in one transaction.
void FillBenchLedger(const BenchLedgerShape& shape);

// A receipt-only goods ledger: `goods` goods coded `prefix` and six digits, each with a receipt
// of 10 at 5 a day for `days` days from 2024-01-01 in warehouse 100001, their running values
// computed, with the stock row and the goods record of each. `extra` statements (a customer,
// a second warehouse) run in the same transaction; commits are not synced while it fills.
QString ReceiptLedgerGoods(QChar prefix, int g);
void FillReceiptLedger(QChar prefix, int goods, int days, const QStringList& extra = {});
