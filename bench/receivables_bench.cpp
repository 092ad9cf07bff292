// The receivable ledger's summary and the balance sheet over 1,000 customers with 10 and with
// 100 ledger rows each: the time should grow with the rows (about tenfold), not with their
// square. Checking 1,000 pending collections of one customer: the last check should cost
// what the first does (the walk recomputes from the new row on, not the whole ledger).
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "finance/financial_statements.h"
#include "finance/party_ledger_sql.h"
#include "finance/registration_kinds.h"
#include "finance/registration_store.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QDateTime>

namespace {

constexpr int kCustomers = 1000;

QString customer(int i) {
    return QString::number(200001 + i);
}

struct LedgerDatabase {
    BenchProgramFolder folder{true};

    explicit LedgerDatabase(int rowsPerCustomer) {
        SetFixedNow(QDateTime(QDate(2026, 3, 31), QTime(9, 0)));
        AmountDecimals = 2;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement c(d, QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_forbid,ck_sn,kh_lwje) values "
                                          "(?1,?2,?1,0,'-1',0)"));
        db::Statement r(d, QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,"
                                          "k_ljje,k_flag,k_type,k_djlx,k_djtxt,u_sn,a_name,k_ghskh) values "
                                          "(?1,?2,'现金',?3,?4,0,0,?5,1,'kh','YS','增加应收款','100001','admin',?6)"));
        for (int i = 0; i < kCustomers; ++i) {
            c.execute({customer(i), QStringLiteral("客户%1").arg(i)});
            double balance = 0;
            for (int j = 0; j < rowsPerCustomer; ++j) {
                // Spread over the year up to the end of March; a third of them in March.
                const QDate day = QDate(2026, 3, 31).addDays(-(j * 90 / rowsPerCustomer));
                const double due = 10 + j % 7, paid = j % 3 == 0 ? 5 : 0;
                balance += due - paid;
                r.execute({QStringLiteral("YS%1").arg(i * 1000 + j), day.toString(QStringLiteral("yyyy-MM-dd")), due,
                           paid, balance, customer(i)});
            }
        }
        tx.commit();
    }
};

void BM_LedgerSummary(benchmark::State& state) {
    LedgerDatabase data(static_cast<int>(state.range(0)));
    LedgerFilter f;
    f.from = QStringLiteral("2026-03-01");
    f.to = QStringLiteral("2026-03-31");
    f.allParties = true;
    const QString sql = LedgerSummarySql(CustomerSide(), f);
    db::Query q(&Db());
    for (auto _ : state) {
        q.Open(sql);
        benchmark::DoNotOptimize(q.RecordCount());
        q.Close();
    }
    state.counters["rows"] = static_cast<double>(state.range(0) * kCustomers);
}
BENCHMARK(BM_LedgerSummary)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BalanceSheet(benchmark::State& state) {
    LedgerDatabase data(static_cast<int>(state.range(0)));
    for (auto _ : state) BuildBalanceSheet(QStringLiteral("2026-03-31"));
    state.counters["rows"] = static_cast<double>(state.range(0) * kCustomers);
}
BENCHMARK(BM_BalanceSheet)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 1,000 pending collections of one customer on one day; the first and the last check timed.
void BM_CheckCollections(benchmark::State& state) {
    const bool last = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        LedgerDatabase data(0);
        QStringList numbers;
        RegistrationValues v;
        v.date = QStringLiteral("2026-03-10");
        v.party = customer(0);
        v.handler = QStringLiteral("100001");
        v.account = QStringLiteral("现金");
        v.amount = 1;
        for (int i = 0; i < 1000; ++i) numbers << SaveNewRegistration(CollectionKind(), v);
        if (last)
            for (int i = 0; i < 999; ++i) CheckRegistration(numbers[i]);
        state.ResumeTiming();
        CheckRegistration(numbers[last ? 999 : 0]);
    }
}
BENCHMARK(BM_CheckCollections)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
