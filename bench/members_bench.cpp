// The member desk at size: the register's member search over 100,000 members, and a day of
// 10,000 top-ups, where the last hundred must cost about what the first hundred did (each
// draws the day's next number and carries the cash balance forward from its own row only).
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "members/member_credit.h"
#include "members/member_register_form.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QDateTime>
#include <QLineEdit>
#include <ctime>

namespace {

struct MemberDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    explicit MemberDatabase(int members) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        PointsJfgz = QStringLiteral("0");
        PointsMfje = QStringLiteral("10");
        ParamSms = QStringLiteral("False");
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement m(
            d, QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hy_status,hl_sn,hh_sn,hy_jf,"
                              "hy_zjf,hy_zhje,hy_zje,hy_sj,hy_mobile,hy_tele,hy_sr) values "
                              "(?1,?2,?3,?4,1,'100001','100001',0,0,0,0,1,?5,'',?6)"));
        for (int i = 0; i < members; ++i)
            m.execute({QString::number(100002 + i), QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')),
                       QStringLiteral("会员%1").arg(i), QStringLiteral("HY%1").arg(i),
                       QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                       QDate(1980, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy-MM-dd"))});
        tx.commit();
        d.afterBulkLoad();
    }
    ~MemberDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

void BM_MemberSearch(benchmark::State& state) {
    MemberDatabase data(static_cast<int>(state.range(0)));
    TF_Hygl* f = Form(F_Hygl);
    f->FormActivate();
    f->tKey->setText(QStringLiteral("C00512"));
    for (auto _ : state) f->SearchMembers();
    state.counters["listed"] = f->gridHy->RowCount();
    state.counters["members"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MemberSearch)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The thread's CPU time in milliseconds: a busy machine stretches wall time unevenly.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One pass of a whole day; the counters compare its first and last hundred top-ups.
void BM_TopUpDay(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        MemberDatabase data(1000);
        state.ResumeTiming();
        double first = 0, last = 0, start = 0;
        for (int i = 0; i < count; ++i) {
            if (i == 0 || i == count - 100) start = cpuMs();
            CreditRequest r;
            r.member = QString::number(100002 + i % 1000);
            r.amount = 100;
            r.tenders.cash = 100;
            CreditMember(r);
            if (i == 99) first = cpuMs() - start;
            if (i == count - 1) last = cpuMs() - start;
        }
        state.counters["first100_cpu_ms"] = first;
        state.counters["last100_cpu_ms"] = last;
        state.counters["ratio"] = first > 0 ? last / first : 0;
    }
}
BENCHMARK(BM_TopUpDay)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
