#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/db/database.h"
#include "statistics/business_analysis_form.h"
#include "statistics/commission.h"
#include "statistics/sales_stat_form.h"
#include "statistics/stat_page.h"
#include "support/bench_folder.h"
#include "support/bench_ledger.h"
#include "support/bench_main.h"

#include <QDateEdit>
#include <QTabWidget>
#include <memory>

// The statistics over one month and over twelve, on a ledger of 100,000 rows (37 days) and
// on one of 1,000,000 rows (a year) of the same daily density: a month costs the same on
// both when the statements read index ranges, and twelve months cost about twelve times one.
namespace {

constexpr int kStatGoods = 2740;

struct StatBenchDatabase {
    std::unique_ptr<BenchProgramFolder> folder;
    int rows = 0;

    void ensure(int wanted) {
        if (rows == wanted) return;
        FreeForms();
        folder.reset();
        folder = std::make_unique<BenchProgramFolder>(true);
        CurOperatorName = QStringLiteral("admin");
        CurRoleSn = QStringLiteral("100001");
        ParamCgyh = QStringLiteral("0");
        AmountDecimals = 2;
        QtyDecimals = 2;
        FillBenchLedger({.goods = kStatGoods, .days = wanted >= 1000000 ? 365 : 37, .statistics = true});
        // Copies the write-ahead log into the file, as the other ledgers' benchmarks do: a
        // million rows left in the log make every page read search it.
        Db().afterBulkLoad();
        rows = wanted;
    }
};

StatBenchDatabase& statBench(const benchmark::State& state) {
    static StatBenchDatabase db;
    db.ensure(int(state.range(0)));
    return db;
}

QDate statBenchEnd(const benchmark::State& state) {
    return QDate(2024, int(state.range(1)), 1).addMonths(1).addDays(-1);
}

void statBenchPeriod(StatPage* p, const benchmark::State& state) {
    p->FromEdit()->setDate(QDate(2024, 1, 1));
    p->ToEdit()->setDate(statBenchEnd(state));
}

void BM_GoodsSummary(benchmark::State& state) {
    statBench(state);
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    StatPage* p = form->GoodsPage();
    p->SetCurrentView(TF_Spxstj::SummaryView);
    statBenchPeriod(p, state);
    for (auto _ : state) p->Search();
    state.counters["rows"] = p->MasterQuery(TF_Spxstj::SummaryView).RecordCount();
}

void BM_CustomerPage(benchmark::State& state) {
    statBench(state);
    TF_Spxstj* form = Form(F_Spxstj);
    form->FormActivate();
    form->SetTab(TF_Spxstj::CustomerTab);
    StatPage* p = form->CustomerPage();
    statBenchPeriod(p, state);
    for (auto _ : state) p->Search();
    state.counters["rows"] = p->MasterQuery(0).RecordCount();
}

void BM_DayAnalysis(benchmark::State& state) {
    statBench(state);
    TF_Yyfx* form = Form(F_Yyfx);
    form->FormActivate();
    form->Tabs()->setCurrentIndex(TF_Yyfx::DayTab);
    StatPage* p = form->DayPage();
    statBenchPeriod(p, state);
    for (auto _ : state) p->Search();
    state.counters["rows"] = p->MasterQuery(0).RecordCount();
}

void BM_Commission(benchmark::State& state) {
    statBench(state);
    const QDate end = statBenchEnd(state);
    for (auto _ : state) BuildCommissionSummary(QDate(2024, 1, 1), end, QStringLiteral("-1"), 0);
}

// {ledger rows, months}: every benchmark on the small ledger first, then one month and twelve
// on the large one, so each ledger is built once.
void statBenchSmall(benchmark::internal::Benchmark* b) {
    b->Args({100000, 1})->Unit(benchmark::kMillisecond);
}
void statBenchLarge(benchmark::internal::Benchmark* b) {
    b->Args({1000000, 1})->Args({1000000, 12})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_GoodsSummary)->Apply(statBenchSmall);
BENCHMARK(BM_CustomerPage)->Apply(statBenchSmall);
BENCHMARK(BM_DayAnalysis)->Apply(statBenchSmall);
BENCHMARK(BM_Commission)->Apply(statBenchSmall);
BENCHMARK(BM_GoodsSummary)->Apply(statBenchLarge);
BENCHMARK(BM_CustomerPage)->Apply(statBenchLarge);
BENCHMARK(BM_DayAnalysis)->Apply(statBenchLarge);
BENCHMARK(BM_Commission)->Apply(statBenchLarge);

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
