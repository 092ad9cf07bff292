// The till's daily settlement and the till goods statistics over a year of till sales
// (200,000 sales, 600,000 lines, 548 a day): settling the last 2,000 sales after 198,000
// settled ones against the same 2,000 on an empty history, and one day of the goods
// statistics on the year against the same day alone. Each pair should cost the same.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "platform/db/query.h"
#include "statistics/stat_page.h"
#include "statistics/till_journal_form.h"
#include "statistics/till_settlement.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>

#include <map>
#include <memory>

namespace {

constexpr int kSales = 200000;
constexpr int kUnsettled = 2000;
constexpr int kLinesPerSale = 3;
constexpr int kGoods = 5000;

// Sale n of the year, 2023-03-17 to 2024-03-15, the last ones on the last day.
QDateTime saleMoment(int n) {
    const qint64 span = 365LL * 86400;
    const qint64 offset = span * (n + 1) / kSales;
    return QDateTime(QDate(2023, 3, 17), QTime(0, 0)).addSecs(offset - 1);
}

struct SettlementDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    // The sales from `first` on; those before the last kUnsettled are settled.
    explicit SettlementDatabase(int first) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn) values "
                                          "(?1,?2,?1,'个','1000')"));
        for (int i = 0; i < kGoods; ++i)
            g.execute(
                {QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i)});
        db::Statement head(
            d, QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,"
                              "pos_sfje,a_name,u_sn,pos_xj,pos_zffs,pos_note,pos_rjid) values "
                              "(?1,'',?2,'100001','100001',24,24,'admin','100001',24,5,'',?3)"));
        db::Statement doc(
            d, QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,"
                              "a_name,ls_status,pos_rjid) values (?1,'100001','100001',?2,24,24,"
                              "'100001','admin',1,?3)"));
        db::Statement line(
            d, QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,a_name,t_scrq) "
                              "values (?1,?2,8,1,8,'admin','2024-01-01'),(?1,?3,8,1,8,'admin',"
                              "'2024-01-01'),(?1,?4,8,1,8,'admin','2024-01-01')"));
        for (int n = first; n < kSales; ++n) {
            const QDateTime at = saleMoment(n);
            const QString number =
                QStringLiteral("XS%1%2").arg(at.toString(QStringLiteral("yyMMdd"))).arg(10001 + n % 90000);
            const QString settled = n < kSales - kUnsettled ? QStringLiteral("RJ00000000000") : QString();
            head.execute(
                {number + QString::number(n), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), settled});
            doc.execute({number + QString::number(n), at.toString(QStringLiteral("yyyy-MM-dd")), settled});
            line.execute({number + QString::number(n),
                          QStringLiteral("G%1").arg(n % kGoods, 5, 10, QLatin1Char('0')),
                          QStringLiteral("G%1").arg((n * 7 + 1) % kGoods, 5, 10, QLatin1Char('0')),
                          QStringLiteral("G%1").arg((n * 13 + 2) % kGoods, 5, 10, QLatin1Char('0'))});
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~SettlementDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

// One database at a time: 0 the last 2,000 sales alone, 1 the whole year; freed before the
// application ends.
std::unique_ptr<SettlementDatabase> g_database;
int g_history = -1;

SettlementDatabase& settlementDatabase(int history) {
    if (g_history != history) {
        g_database.reset();
        g_database = std::make_unique<SettlementDatabase>(history ? 0 : kSales - kUnsettled);
        g_history = history;
    }
    return *g_database;
}

// Settling the 2,000 unsettled sales (6,000 lines); the stamps are taken off between runs.
void BM_SettleLastSales(benchmark::State& state) {
    settlementDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QString used = SettleTillSales(QStringLiteral("RJ24031510001"));
        state.PauseTiming();
        db::Database& d = Db();
        for (const char* table : {"jxc_posxsd", "jxc_lsxsd"})
            d.exec(QStringLiteral("update %1 set pos_rjid='' where pos_rjid=?1").arg(QLatin1String(table)),
                   {used});
        for (const char* table : {"jxc_rjsp", "jxc_rjd"})
            d.exec(QStringLiteral("delete from %1 where gl_djh=?1").arg(QLatin1String(table)), {used});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettleLastSales)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The goods statistics of the last day (548 sales) in its window.
void BM_TillGoodsOneDay(benchmark::State& state) {
    settlementDatabase(static_cast<int>(state.range(0)));
    TF_Posxs_Tj* tj = ShownForm(F_Posxs_Tj);
    tj->Page()->FromEdit()->setDate(QDate(2024, 3, 15));
    tj->Page()->ToEdit()->setDate(QDate(2024, 3, 15));
    for (auto _ : state) tj->Page()->Search();
    state.counters["goods"] = tj->Page()->MasterQuery(0).RecordCount();
    FreeForms();
}
BENCHMARK(BM_TillGoodsOneDay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_database.reset();
    FreeForms();
    return 0;
}
