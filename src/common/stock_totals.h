#pragma once

// Each warehouse's whole stock (quantity, and quantity times cost) is kept in jxc_kchz by
// triggers on the stock rows, so that a posting need not sum the warehouse's rows again.
// A warehouse's row is written from a full sum the first time it is asked for; from then
// on every insert, change and delete of a stock row, by whichever program, moves it. Each
// change and each kept sum stays at the columns' scale (six decimals), so that what a change
// adds and its undoing takes away cancel exactly.

#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Statement;
}

// Its figures are derived from the stock rows, and mend themselves with them.
inline constexpr char kStockTotalsTable[] = "jxc_kchz";

struct StockTotal {
    double qty = 0;
    double value = 0;
};

// The warehouse's sums over its stock rows, as "select sum(kc_sl),sum(kc_sl*kc_cbj) from
// jxc_kcsp where ck_sn=?" gives them (0 where it has none), each row's figure and the sum
// rounded to six decimals. Inside the caller's write transaction: the first call for a
// warehouse writes its row.
StockTotal WarehouseStockTotal(const QString& warehouse);
// The kept sums follow every write of the stock rows (their triggers are there): after
// WarehouseStockTotal they hold the warehouse's total.
bool StockTotalsKept();

// The warehouse's kept sums read with one more answer, the scalar statement `also` (its
// parameters ?1 … ?n), in one round trip. No total when the kept sums cannot be trusted or are
// not there yet: WarehouseStockTotal then sums afresh.
struct KeptStockTotal {
    std::optional<StockTotal> total;
    bool stored = false;  // the warehouse has its row of kept sums
    QVariant also;
};
KeptStockTotal ReadKeptStockTotal(const QString& warehouse, const QString& also,
                                  const QVariantList& alsoParams);
// The same read of a warehouse given by a column (w) of `from`, a select of one row, for a
// statement sent ahead; and the answer of that statement.
QString KeptStockTotalSql(const QString& also, const QString& from, const QString& warehouse);
KeptStockTotal ReadKeptStockTotal(db::Statement& st);

// (Re)creates the triggers and empties jxc_kchz; the rows come back as they are asked for.
// Called when the stock rows' table or the totals' table is made anew.
void ResetStockTotals();
// At start: a database without the table or its triggers (or with the triggers of an older
// release, which kept the sums as reals drifting by a sum's residue) gets them, its kept sums
// dropped in the same transaction to be summed afresh from the stock rows.
void EnsureStockTotals();
// Drops every warehouse's kept sums, to be summed afresh at their next use (bounds the
// rounding the running sums gather, and follows a repair of the stock rows).
void ForgetStockTotals();
