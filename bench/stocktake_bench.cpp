/*
 * Measures checking a large stocktake, inserting as many ledger rows by hand, and cancelling the
 * transfers that follow a stocktake. The benchmarks share one database, built on first use, and
 * what one leaves there stays for the next. They keep apart by date: June for the counts, July for
 * the raw rows, August for the cancellations. Documents are saved with the clock paused, then
 * checked or cancelled with it running.
 */
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/check_sequence.h"
#include "posting/conversion_posting.h"
#include "posting/posting_rows.h"
#include "support/bench_folder.h"
#include "support/bench_ledger.h"
#include "support/conversion_fixtures.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <memory>

// The database of the stock benchmarks: 1,000,000 goods-ledger rows (10,000 goods with 100
// rows each in warehouse 100001, their running values computed) and a second warehouse W2.
namespace {

constexpr int kGoods = 10000;
constexpr int kDays = 100;

// The letter has to match the one given to FillReceiptLedger, or the codes name goods the ledger
// does not hold.
QString countGoodsCode(int g) {
    return ReceiptLedgerGoods(QLatin1Char('B'), g);
}

struct StocktakeBenchDatabase {
    BenchProgramFolder folder;
    // Advances over the whole run: 6,000 goods for the stocktakes, then 501 and 1,001 for the
    // cancellations, 7,502 in all, so the modulo by kGoods does not wrap round to a used one.
    int nextGoods = 0;
    int round = 0;

    StocktakeBenchDatabase() {
        CurOperatorName = QStringLiteral("admin");
        CurRoleSn = QStringLiteral("100001");
        ParamCgyh = QStringLiteral("0");
        ParamKc = QStringLiteral("True");
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamZjews = QStringLiteral("False");
        ParamCs009 = QStringLiteral("False");
        FillReceiptLedger(
            QLatin1Char('B'), kGoods, kDays,
            {QStringLiteral(
                "insert into jxc_ckxx (ck_sn,ck_name,ck_asn,ck_default) values ('W2','二号仓','',0)")});
    }
};

StocktakeBenchDatabase& countDatabase() {
    static std::unique_ptr<StocktakeBenchDatabase> db = std::make_unique<StocktakeBenchDatabase>();
    return *db;
}

// A stocktake of `lines` goods not counted before, each a batch without a date, one day later
// than the one before.
QString saveCount(int lines, int day) {
    StocktakeBenchDatabase& b = countDatabase();
    QVector<fx::CountLine> l;
    for (int i = 0; i < lines; ++i)
        l.push_back({countGoodsCode(b.nextGoods++ % kGoods), QString(), 1000, 1001, 5});
    // Day 0 is 2024-06-01; day 2, the last one used, is 2024-06-03.
    return fx::saveStocktake(QDate(2024, 6, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd")), l);
}

// The check of a stocktake of 2,000 lines, beside the raw insert of its 2,000 ledger rows.
void BM_CheckStocktake(benchmark::State& state) {
    countDatabase();
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString number;
        {
            db::Transaction tx(Db());
            number = saveCount(2000, day++);
            tx.commit();
        }
        state.ResumeTiming();
        CheckDocument(number);
    }
}
BENCHMARK(BM_CheckStocktake)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RawInsertStocktakeRows(benchmark::State& state) {
    countDatabase();
    int n = 0;
    for (auto _ : state) {
        db::Transaction tx(Db());
        // Goods 0 to 1,999 are reused in each iteration under a new document number, and the
        // commit is timed with the inserts.
        for (int i = 0; i < 2000; ++i)
            Db().exec(QStringLiteral(
                          "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn) values "
                          "('pd',?1,'2024-07-01',?2,1,5,'100001')"),
                      {QStringLiteral("RAWPD%1").arg(n), countGoodsCode(i)});
        tx.commit();
        ++n;
    }
}
BENCHMARK(BM_RawInsertStocktakeRows)->Iterations(3)->Unit(benchmark::kMillisecond);

// Cancelling every document after the last stocktake: n checked one-line transfers of goods
// not touched before; the time per document stays the same as n grows.
void BM_CancelAfterStocktake(benchmark::State& state) {
    StocktakeBenchDatabase& b = countDatabase();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The round is kept in the database object, so the run with 1,000 continues after the one
        // with 500: first 08-01 and 08-02, then 08-03 and 08-04. The second line relies on the
        // increment in the first. Fifteen rounds fit into the month.
        const QString day = QStringLiteral("2024-08-%1").arg(b.round++ * 2 + 1, 2, 10, QLatin1Char('0'));
        const QString after = QStringLiteral("2024-08-%1").arg(b.round * 2, 2, 10, QLatin1Char('0'));
        {
            db::Transaction tx(Db());
            CheckDocument(
                fx::saveStocktake(day, {{countGoodsCode(b.nextGoods++ % kGoods), QString(), 1000, 1000, 5}}));
            tx.commit();
        }
        QStringList numbers;
        {
            db::Transaction tx(Db());
            for (int i = 0; i < n; ++i)
                numbers << fx::saveTransfer(
                    after, {{countGoodsCode(b.nextGoods++ % kGoods), 2, 5}},
                    {.warehouse = QStringLiteral("100001"), .inWarehouse = QStringLiteral("W2")});
            tx.commit();
        }
        // Checked while the clock is paused, which leaves the cancelling alone in the figure.
        for (const QString& number : numbers) CheckDocument(number);
        state.ResumeTiming();
        const CancelAfterStocktakeResult r = CancelAfterStocktake(day);
        if (r.cancelled != n) state.SkipWithError("not every document was cancelled");
    }
    // An inverted rate: 500 documents in 2 s are 250 a second, shown as 0.004 s per document.
    state.counters["per_document"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CancelAfterStocktake)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
