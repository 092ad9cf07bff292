#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/check_sequence.h"
#include "posting/loan_posting.h"
#include "posting/posting_rows.h"
#include "support/bench_folder.h"
#include "support/bench_ledger.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <memory>

// A database of 1,000,000 goods-ledger rows (10,000 goods with 100 rows each in warehouse
// 100001, their running values computed) and customer 100002. Each loan lends 50 goods no
// earlier loan touched; its return brings all of them back.
namespace {

constexpr int kLoanGoods = 10000;
constexpr int kLoanDays = 100;

QString loanGoods(int g) {
    return ReceiptLedgerGoods(QLatin1Char('L'), g);
}

struct LoanBenchDatabase {
    BenchProgramFolder folder;
    int nextGoods = 0;

    LoanBenchDatabase() {
        CurOperatorName = QStringLiteral("admin");
        CurRoleSn = QStringLiteral("100001");
        ParamCgyh = QStringLiteral("0");
        ParamKc = QStringLiteral("True");
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamCs009 = QStringLiteral("False");
        FillReceiptLedger(
            QLatin1Char('L'), kLoanGoods, kLoanDays,
            {QStringLiteral(
                "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_forbid) values ('100002','乙公司','YGS',0)")});
    }

    // A pending loan of 50 goods not touched before, dated after every ledger row.
    QString saveLoan() {
        db::Transaction tx(Db());
        const QString number = GetNewDjh(QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"),
                                         QStringLiteral("JH"), QStringLiteral("2024-06-01"));
        InsertRow(QStringLiteral("jxc_khjh"), {{"gl_djh", number},
                                               {"kh_sn", "100002"},
                                               {"ck_sn", "100001"},
                                               {"jh_rq", "2024-06-01"},
                                               {"u_sn", "100001"},
                                               {"jh_status", 0},
                                               {"jh_flag", "jh"},
                                               {"a_name", "admin"}});
        for (int i = 0; i < 50; ++i)
            InsertRow(QStringLiteral("jxc_khjhsp"), {{"gl_djh", number},
                                                     {"g_sn", loanGoods(nextGoods++ % kLoanGoods)},
                                                     {"jh_dj", 5},
                                                     {"jh_zje", 10},
                                                     {"jh_sl", 2},
                                                     {"jh_sl2", 2},
                                                     {"jh_hhsl", 0},
                                                     {"jh_xssl", 0},
                                                     {"jh_yj", 10},
                                                     {"jh_yj2", 0},
                                                     {"jh_zj", 0.5},
                                                     {"jh_kmmc", "现金"},
                                                     {"jh_flag", "借货"},
                                                     {"t_scrq", ""},
                                                     {"a_name", "admin"}});
        tx.commit();
        return number;
    }

    // The return window's lines for every line of the loan: 3 days of rent.
    static void stageReturn(const QString& loan) {
        Db().exec(QStringLiteral("delete from jxc_khjhsptmp where a_name='admin'"));
        Db().exec(
            QStringLiteral(
                "insert into jxc_khjhsptmp "
                "(gl_djh,g_sn,jh_dj,jh_zje,jh_sl,jh_sl2,jh_kmmc,t_scrq,jh_flag,jh_hhsl,"
                "jh_xssl,jh_yj,jh_yj2,jh_zj,jh_ts,jh_zzj,jh_thyj,id2,a_name) select "
                "'HH',g_sn,jh_dj,jh_zje,jh_sl,"
                "jh_sl2,jh_kmmc,t_scrq,'还货',jh_sl,0,jh_yj,0,jh_zj,3,jh_zj*3*jh_sl,jh_yj-jh_zj*3*jh_sl,id2,"
                "'admin' from jxc_khjhsp where gl_djh=?1 order by id"),
            {loan});
    }
};

LoanBenchDatabase& loanDatabase() {
    static std::unique_ptr<LoanBenchDatabase> db = std::make_unique<LoanBenchDatabase>();
    return *db;
}

// The check of a loan of 50 lines: its 50 ledger rows, stock, batches, month and the walk.
void BM_CheckLoan(benchmark::State& state) {
    LoanBenchDatabase& b = loanDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = b.saveLoan();
        state.ResumeTiming();
        CheckDocument(number);
    }
}
BENCHMARK(BM_CheckLoan)->Iterations(5)->Unit(benchmark::kMillisecond);

// The save of the 50-line return of a checked loan: header, lines, ledger rows, loan lines,
// stock and the rent income.
void BM_SaveLoanReturn(benchmark::State& state) {
    LoanBenchDatabase& b = loanDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        const QString loan = b.saveLoan();
        CheckDocument(loan);
        LoanBenchDatabase::stageReturn(loan);
        state.ResumeTiming();
        SaveLoanReturn({QStringLiteral("100002"), QStringLiteral("100001"), QStringLiteral("100001"),
                        QStringLiteral("2024-06-02"), QString()});
    }
}
BENCHMARK(BM_SaveLoanReturn)->Iterations(5)->Unit(benchmark::kMillisecond);

// The raw insert of 50 ledger rows, the least either posting has to write.
void BM_RawInsertLoanRows(benchmark::State& state) {
    loanDatabase();
    int n = 0;
    for (auto _ : state) {
        db::Transaction tx(Db());
        for (int i = 0; i < 50; ++i)
            Db().exec(QStringLiteral(
                          "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn) values "
                          "('jh',?1,'2024-06-03',?2,2,5,'100001')"),
                      {QStringLiteral("RAW%1").arg(n), loanGoods(i)});
        tx.commit();
        ++n;
    }
}
BENCHMARK(BM_RawInsertLoanRows)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
