#include "support/bench_folder.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/balances.h"
#include "posting/cash_posting.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QStringList>
#include <memory>

// Cash and bank journals of many checked rows: the check of a deposit, today's or back-dated,
// and the recalculation of whole accounts.
namespace {

constexpr int kPerDay = 100;
const QString kToday = QStringLiteral("2026-12-31");

struct CashDatabase {
    BenchProgramFolder folder;
    CashDatabase() {
        CurOperatorName = QStringLiteral("admin");
        AmountDecimals = 2;
    }
    static QString day(int rowIndex) {
        return QDate(2020, 1, 1).addDays(rowIndex / kPerDay).toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The account's journal: `rows` checked rows, kPerDay a day from 2020-01-01, balances computed.
    void fill(const QString& account, int rows) {
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        d.exec(QStringLiteral("delete from jxc_xjyh where xj_kmmc=?1"), {account});
        constexpr int kBatch = 100;
        for (int start = 0; start < rows; start += kBatch) {
            QStringList values;
            QVariantList params;
            for (int i = start; i < std::min(rows, start + kBatch); ++i) {
                values << QStringLiteral("(?%1,'R',10,0,'1',?%2,'现金银行收款')").arg(params.size() + 1).arg(params.size() + 2);
                params << day(i) << account;
            }
            d.exec(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc,xj_dlx) values ") +
                       values.join(QLatin1Char(',')),
                   params);
        }
        RecalcCashAccount(account, QStringLiteral("2000-01-01"));
        tx.commit();
        d.afterBulkLoad();
        d.setSyncCommits(true);
    }
    static void pendingDeposit(const QString& account, const QString& date) {
        Db().exec(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc,xj_dlx) values "
                                 "(?1,'XJBENCH',10,0,'0',?2,'现金银行收款')"),
                  {date, account});
    }
    static void dropDeposit(const QString& account, const QString& date) {
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("delete from jxc_xjyh where gl_djh='XJBENCH'"));
        RecalcCashAccount(account, date);
        tx.commit();
    }
};

CashDatabase& cashDatabase() {
    static std::unique_ptr<CashDatabase> db = std::make_unique<CashDatabase>();
    return *db;
}

// A deposit dated today on an account of n earlier checked rows: the same cost for any n.
void BM_CheckTodaysDeposit(benchmark::State& state) {
    CashDatabase& c = cashDatabase();
    const QString account = QStringLiteral("现金");
    c.fill(account, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CashDatabase::pendingDeposit(account, kToday);
        state.ResumeTiming();
        CheckCashEntry(QStringLiteral("XJBENCH"));
        state.PauseTiming();
        CashDatabase::dropDeposit(account, kToday);
        state.ResumeTiming();
    }
    state.counters["checked_rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CheckTodaysDeposit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A deposit back-dated before n of 100,000 checked rows: grows with n only.
void BM_CheckBackDatedDeposit(benchmark::State& state) {
    CashDatabase& c = cashDatabase();
    const QString account = QStringLiteral("工行帐号");
    constexpr int kRows = 100000;
    static bool filled = false;
    if (!filled) c.fill(account, kRows);
    filled = true;
    const int later = static_cast<int>(state.range(0));
    const QString date = CashDatabase::day(kRows - later);
    for (auto _ : state) {
        state.PauseTiming();
        CashDatabase::pendingDeposit(account, date);
        state.ResumeTiming();
        CheckCashEntry(QStringLiteral("XJBENCH"));
        state.PauseTiming();
        CashDatabase::dropDeposit(account, date);
        state.ResumeTiming();
    }
    state.counters["later_rows"] = later;
}
BENCHMARK(BM_CheckBackDatedDeposit)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The recalculation of three accounts of n rows each from their first day: linear in n.
void BM_RecalcThreeAccounts(benchmark::State& state) {
    CashDatabase& c = cashDatabase();
    const int rows = static_cast<int>(state.range(0));
    const QStringList accounts{QStringLiteral("现金"), QStringLiteral("工行帐号"), QStringLiteral("建行帐号")};
    for (const QString& a : accounts) c.fill(a, rows);
    for (auto _ : state) {
        db::Transaction tx(Db());
        for (const QString& a : accounts) {
            // Balances wiped so that every row is rewritten, as after a changed opening amount.
            Db().exec(QStringLiteral("update jxc_xjyh set xj_ljje=0 where xj_kmmc=?1"), {a});
            RecalcCashAccount(a, QStringLiteral("2000-01-01"));
        }
        tx.commit();
    }
    state.counters["rows"] = 3.0 * rows;
}
BENCHMARK(BM_RecalcThreeAccounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
