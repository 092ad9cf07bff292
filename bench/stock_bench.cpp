#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/check_sequence.h"
#include "posting/goods_ledger.h"
#include "posting/posting_rows.h"
#include "support/bench_folder.h"
#include "support/bench_ledger.h"
#include "support/posting_fixtures.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <memory>

// A database of 1,000,000 goods-ledger rows (10,000 goods with 100 rows each in warehouse
// 100001, their running values computed) and a second warehouse W2. Transfers move goods
// from 100001 to W2; each document touches goods no earlier one touched.
namespace {

constexpr int kGoods = 10000;
constexpr int kDays = 100;

QString goodsCode(int g) {
    return ReceiptLedgerGoods(QLatin1Char('B'), g);
}

struct StockBenchDatabase {
    BenchProgramFolder folder;
    int nextGoods = 0;

    StockBenchDatabase() {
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

    // A pending transfer of `lines` goods not touched before, dated after every ledger row.
    QString saveTransfer(int lines) {
        QVector<fx::Line> l;
        for (int i = 0; i < lines; ++i) l.push_back({goodsCode(nextGoods++ % kGoods), 2, 5});
        return fx::saveTransfer(QStringLiteral("2024-06-01"), l,
                                {.warehouse = QStringLiteral("100001"), .inWarehouse = QStringLiteral("W2")});
    }
};

StockBenchDatabase& benchDatabase() {
    static std::unique_ptr<StockBenchDatabase> db = std::make_unique<StockBenchDatabase>();
    return *db;
}

// 审核全部 of n pending one-line transfers: the time per document stays the same as n grows.
void BM_CheckAllTransfers(benchmark::State& state) {
    StockBenchDatabase& b = benchDatabase();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QStringList numbers;
        {
            db::Transaction tx(Db());
            for (int i = 0; i < n; ++i) numbers << b.saveTransfer(1);
            tx.commit();
        }
        state.ResumeTiming();
        for (const QString& number : numbers) CheckDocument(number);
    }
    state.counters["per_document"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckAllTransfers)->Arg(200)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// The check of one transfer of 50 lines, beside the raw insert of its 100 ledger rows: the
// posting's own work over the rows it has to write.
void BM_CheckTransfer(benchmark::State& state) {
    StockBenchDatabase& b = benchDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = b.saveTransfer(50);
        state.ResumeTiming();
        CheckDocument(number);
    }
}
BENCHMARK(BM_CheckTransfer)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RawInsertTransferRows(benchmark::State& state) {
    benchDatabase();
    int n = 0;
    for (auto _ : state) {
        db::Transaction tx(Db());
        for (int i = 0; i < 100; ++i)
            Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn) values "
                                     "('db',?1,'2024-06-02',?2,2,5,?3)"),
                      {QStringLiteral("RAW%1").arg(n), goodsCode(i), i < 50 ? QStringLiteral("W2") : QStringLiteral("100001")});
        tx.commit();
        ++n;
    }
}
BENCHMARK(BM_RawInsertTransferRows)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
