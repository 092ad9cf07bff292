#include "ledger_bench_database.h"

#include "common/login_state.h"
#include "inventory/jxc_statistics.h"
#include "inventory/stock_repair.h"
#include "platform/db/database.h"

#include <benchmark/benchmark.h>
#include <QStringList>
#include <memory>

// The statistics and the stock repairs over the shared ledger database: 10,000 goods with
// 100 rows each (2024-01-01 to 2024-04-09) in one warehouse.
namespace {

using namespace ledger_bench;

// Goods records (class "1000") for every stock row, so the statistics' joins find them.
void ensureStatisticsGoods() {
    static bool done = false;
    if (done) return;
    done = true;
    db::Database& d = Db();
    db::Transaction tx(d);
    d.exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,gc_sn,g_pjjj,g_kc,g_jy,"
                          "g_cgpl,g_xspl,g_scjj) select k.g_sn,k.g_sn,k.g_sn,'个','','','1000',k.kc_cbj,k.kc_sl,0,0,0,0 "
                          "from jxc_kcsp k where k.g_sn<>'00000000' and not exists (select 1 from jxc_goods g where "
                          "g.g_sn=k.g_sn)"));
    d.exec(QStringLiteral("update jxc_goods set gc_sn='1000' where gc_sn is null or gc_sn=''"));
    tx.commit();
}

BenchDatabase& statisticsDatabase() {
    BenchDatabase& b = benchDatabase();
    ensureStatisticsGoods();
    return b;
}

JxcFilter benchRange(bool month) {
    JxcFilter f;
    f.from = month ? QStringLiteral("2024-02-01") : QStringLiteral("2000-01-01");
    f.to = month ? QStringLiteral("2024-02-29") : QStringLiteral("9999-12-31");
    return f;
}

// The detail as one select per class joined by union: what the single scan replaces.
QString detailAsUnionSql(const JxcFilter& f) {
    QStringList blocks;
    for (const JxcRowClass& c : JxcRowClasses()) {
        const QString qty = c.sign < 0 ? QStringLiteral("-gl_sl") : QStringLiteral("gl_sl");
        const QString amount = (c.sign < 0 ? QStringLiteral("-") : QString()) + QLatin1String(c.amount);
        const QString side = c.in ? QStringLiteral("gl_dj as rkdj,%1 as rksl,%2 as rkje,0 as ckdj,0 as cksl,0 as ckje")
                                        .arg(qty, amount)
                                  : QStringLiteral("0 as rkdj,0 as rksl,0 as rkje,gl_dj as ckdj,%1 as cksl,%2 as ckje")
                                        .arg(qty, amount);
        blocks << QStringLiteral("select id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_kc,gl_pjjj,gl_kczje,gl_checker,"
                                 "gl_chkrq,gl_sqsl,gl_sqje,a_name,ghs_name,ck_name,gl_note,'%1' as dnote,%2 from "
                                 "jxc_goodslist where (%3) and gl_kdrq>='%4' and gl_kdrq<='%5 23:59:59'")
                      .arg(QString::fromUtf8(c.dnote), side, QLatin1String(c.condition), f.from, f.to);
    }
    return QStringLiteral("select a.gc_name,a.dw_name,a.gg_name,a.color_name,c.* from (select m.gc_name,n.g_sn,"
                          "n.dw_name,n.gg_name,n.color_name from jxc_goodsclass m inner join jxc_goods n on "
                          "m.gc_sn=n.gc_sn) a inner join (") +
           blocks.join(QStringLiteral(" union all ")) +
           QStringLiteral(") c on a.g_sn=c.g_sn order by c.ck_name,c.g_sn,c.gl_kdrq,c.id");
}

qint64 stepAll(const QString& sql) {
    db::Statement st(Db(), sql);
    qint64 n = 0;
    while (st.step()) ++n;
    return n;
}

// Arg 0: a month; arg 1: all time. Arg 2/3: the same as the union of 26 selects.
void BM_JxcDetail(benchmark::State& state) {
    statisticsDatabase();
    const bool month = state.range(0) % 2 == 0;
    const bool asUnion = state.range(0) >= 2;
    const JxcFilter f = benchRange(month);
    const QString sql = asUnion ? detailAsUnionSql(f) : JxcDetailSql(f);
    qint64 rows = 0;
    for (auto _ : state) rows = stepAll(sql);
    state.counters["rows"] = double(rows);
    state.SetLabel(QStringLiteral("%1 %2").arg(month ? "month" : "all time", asUnion ? "union" : "case").toStdString());
}
BENCHMARK(BM_JxcDetail)->Arg(0)->Arg(2)->Arg(1)->Arg(3)->Iterations(2)->Unit(benchmark::kMillisecond);

// A month's summary (统计本期): the scratch rows and the display.
void BM_JxcSummary(benchmark::State& state) {
    statisticsDatabase();
    JxcFilter f = benchRange(true);
    f.thisPeriod = state.range(0) != 0;
    qint64 rows = 0;
    for (auto _ : state) rows = stepAll(JxcSummarySql(f));
    state.counters["goods"] = double(rows);
}
BENCHMARK(BM_JxcSummary)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

// The recomputation from the date that leaves 1 %, 10 % or 100 % of the rows to walk.
void BM_RecomputeLedger(benchmark::State& state) {
    statisticsDatabase();
    const int percent = int(state.range(0));
    static bool warmed = false;
    if (!warmed) {
        // The first run sets the quantities sold the builder leaves at 0.
        RecomputeGoodsLedger(BenchDatabase::day(kDays - 1), QStringLiteral("-1"));
        warmed = true;
    }
    const QString from = BenchDatabase::day(kDays - kDays * percent / 100);
    for (auto _ : state) RecomputeGoodsLedger(from, QStringLiteral("-1"));
    state.counters["rows_walked"] = double(kGoods) * kDays * percent / 100;
}
BENCHMARK(BM_RecomputeLedger)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The outbound cost synchronisation from the date that leaves 10 % or 100 % of the rows.
void BM_OutboundCostSync(benchmark::State& state) {
    statisticsDatabase();
    static bool costed = false;
    if (!costed) {
        // Sales at the cost of their day, as posting leaves them.
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("update jxc_goodslist set gl_cbj=gl_pjjj,gl_zcb=gl_sl*gl_pjjj where gl_flag='xs'"));
        tx.commit();
        costed = true;
    }
    const int percent = int(state.range(0));
    const QString from = BenchDatabase::day(kDays - kDays * percent / 100);
    int pairs = 0;
    for (auto _ : state) pairs = SyncOutboundCost(from, QStringLiteral("-1")).pairs;
    state.counters["pairs"] = pairs;
    state.counters["rows"] = double(kGoods) * kDays * percent / 100;
}
BENCHMARK(BM_OutboundCostSync)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The stock check list over ledgers of 100 and of 200 rows per pair: one seek per pair.
void BM_StockCheckList(benchmark::State& state) {
    statisticsDatabase();
    const int rowsPerPair = int(state.range(0));
    // The 200-row ledger is a database of its own, kept to the end (it is the last benchmark).
    static std::unique_ptr<BenchDatabase> longer;
    int pairs = kGoods;
    if (rowsPerPair != kDays) {
        if (!longer) longer = std::make_unique<BenchDatabase>(kGoods / 2, rowsPerPair);
        pairs = kGoods / 2;
    }
    qint64 rows = 0;
    for (auto _ : state) rows = stepAll(StockCheckListSql(QStringLiteral("-1"), {}, false));
    state.counters["pairs"] = pairs;
    state.counters["listed"] = double(rows);
    state.counters["us_per_pair"] =
        benchmark::Counter(double(pairs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StockCheckList)->Arg(100)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
