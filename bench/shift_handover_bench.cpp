// The shift handover's figures of a cashier's 10,000-sale shift, alone in the till history
// and again inside a history of 1,000,000 till documents of other cashiers and earlier
// days: with the index on the cashier and the time stamp both cost about the same.
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "pos/shift_figures.h"

#include <benchmark/benchmark.h>
#include <QDateTime>

namespace {

constexpr int kShiftSales = 10000;
constexpr int kHistory = 1000000;

struct HandoverDatabase {
    BenchProgramFolder folder{true};
    bool history = false;

    HandoverDatabase() {
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(20, 0)));
        insert(kShiftSales, [](int n, QVariantList& v) {
            v = {QStringLiteral("XS24031510%1").arg(n, 5, 10, QLatin1Char('0')),
                 QStringLiteral("2024-03-15 %1:%2:%3")
                     .arg(8 + n / 1000, 2, 10, QLatin1Char('0'))
                     .arg((n / 20) % 60, 2, 10, QLatin1Char('0'))
                     .arg(n % 60, 2, 10, QLatin1Char('0')),
                 QStringLiteral("甲"), n % 10 == 0 ? -8.0 : 8.0};
        });
    }
    // The earlier history: other cashiers on the day and every cashier on the days before.
    void addHistory() {
        if (history) return;
        history = true;
        insert(kHistory, [](int n, QVariantList& v) {
            const bool sameDay = n % 4 == 0;
            const QDate day = sameDay ? QDate(2024, 3, 15) : QDate(2024, 3, 14).addDays(-(n % 700));
            v = {QStringLiteral("H%1").arg(n, 9, 10, QLatin1Char('0')),
                 day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:00:00"),
                 sameDay ? QStringLiteral("乙%1").arg(n % 5) : QStringLiteral("甲"), 8.0};
        });
        Db().afterBulkLoad();
    }

private:
    template <class Fill>
    void insert(int count, Fill fill) {
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement st(d, QStringLiteral("insert into jxc_posxsd (gl_djh,pos_xsrq,a_name,pos_yfje,pos_sfje,pos_xj,"
                                           "pos_czk,pos_note,ck_sn) values (?1,?2,?3,?4,?4,?4,0,'','100001')"));
        QVariantList v;
        for (int n = 0; n < count; ++n) {
            fill(n, v);
            st.execute(v);
        }
        tx.commit();
        d.setSyncCommits(true);
    }
};

HandoverDatabase& handoverDatabase() {
    static std::unique_ptr<HandoverDatabase> db = std::make_unique<HandoverDatabase>();
    return *db;
}

// range(0): 0 the shift alone, 1 inside the 1,000,000-document history, 2 the same without
// the index on the cashier and the time stamp (what the index saves).
void BM_HandoverFigures(benchmark::State& state) {
    HandoverDatabase& h = handoverDatabase();
    if (state.range(0) >= 1) h.addHistory();
    if (state.range(0) == 2) Db().exec(QStringLiteral("drop index if exists ix_jxc_posxsd_a_name_pos_xsrq"));
    ShiftFigures f;
    for (auto _ : state)
        f = ComputeShiftFigures(QStringLiteral("甲"), QStringLiteral("2024-03-15 00:00:00"),
                                QStringLiteral("2024-03-15 23:59:59"));
    if (f.sales != 9000 * 8.0) state.SkipWithError("the shift's figures are wrong");
}
BENCHMARK(BM_HandoverFigures)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
