// Goods receipts and the supplier accounts.
// - "取消入库" of a purchase receipt with 200 open lines on a goods ledger of 1,000,000 rows,
//   against the raw insert of the rows it writes (return lines, ledger rows, header, cash,
//   payable and invoice rows): the ratio tells what the ledger walks and the stock cost.
// - The supplier accounts' document list for one month on 10,000 and on 100,000 documents:
//   every month holds the same 1,000, so the ratio should be near 1.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/query_page.h"
#include "posting/posting_rows.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/supplier_accounts_form.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QDateEdit>
#include <QDateTime>

#include <memory>

namespace {

// Fewer lines than there are goods, so the lines of one receipt fall on different goods.
constexpr int kLines = 200;
constexpr int kGoods = 1000;

// Pads to six digits: 42 becomes G000042. The stock rows, ledger rows and document lines must
// build their goods numbers here to match each other.
QString goods(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}

// A database whose goods ledger holds `rows` rows of 2025, spread over 1,000 goods of the
// default warehouse, each goods with its stock row.
struct LedgerDatabase {
    // Declared first, the folder exists before the constructor body uses Db() and is destroyed
    // after the destructor has freed the forms.
    BenchProgramFolder folder{true};
    BenchYesUi ui;
    int receipts = 0;

    explicit LedgerDatabase(int rows) {
        // The hook points at a member of this object, so the destructor has to clear it before ui
        // is gone.
        SetUiHook(&ui);
        // The fixed day lies after the 2025 ledger rows and after the receipts of 2026-03-01, so
        // runs do not depend on the real date.
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamKp = QStringLiteral("True");
        ParamZjews = QStringLiteral("0");
        db::Database& d = Db();
        // Synced commits are off just for the fill. They are switched on again below, so that the
        // measured commits run with them.
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(
            d,
            QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc,g_pjjj,g_jy) values "
                           "(?1,?1,?1,'个','1000',0,5,0)"));
        db::Statement k(d, QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_zsl,kc_cbj) values "
                                          "('100001',?1,0,?2,5)"));
        // The total kc_zsl equals the last running stock of the goods in the ledger: 1000 each for
        // 1,000,000 rows. This holds when rows is a multiple of kGoods.
        for (int i = 0; i < kGoods; ++i) {
            g.execute({goods(i)});
            k.execute({goods(i), rows / kGoods});
        }
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_je,"
                           "gl_kc,gl_pjjj,gl_kczje,ck_sn,ghs_sn,a_name) values ('cj',?1,?2,?3,1,5,5,5,?4,5,"
                           "?5,'100001','100001','admin')"));
        const QDate start(2025, 1, 1);
        // Goods take turns, and n counts the rows of one goods so far: r=2500 is the third row of
        // G000500, with stock 3 and stock value 15. Dates never go back as r grows: r=500000 falls
        // on 2025-07-02. The product r * 364 fits an int up to about 5.9 million rows.
        for (int r = 0; r < rows; ++r) {
            const int item = r % kGoods;
            const int n = r / kGoods + 1;
            gl.execute({QStringLiteral("CJ%1").arg(r),
                        start.addDays(r * 364 / rows).toString(QStringLiteral("yyyy-MM-dd")), goods(item), n,
                        5.0 * n});
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~LedgerDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }

    // A checked purchase receipt of 200 lines, none received yet; returns its number.
    QString openReceipt() {
        // Counting up first gives each receipt its own number, starting with CJ26030000001, and
        // moves its goods on by 200. Receipt 1 takes goods 200 to 399 and receipt 5 wraps round to
        // 0 to 199, so five receipts in a row share no goods.
        ++receipts;
        const QString number = QStringLiteral("CJ2603%1").arg(receipts, 7, 10, QLatin1Char('0'));
        db::Database& d = Db();
        db::Transaction tx(d);
        InsertRow(QStringLiteral("jxc_jhd"), {{"j_sn", number},
                                              {"ghs_sn", "100001"},
                                              {"ck_sn", "100001"},
                                              {"u_sn", "100001"},
                                              {"j_jhrq", "2026-03-01"},
                                              {"j_status", 1},
                                              {"j_kmmc", QStringLiteral("现金")}});
        db::Statement line(
            d, QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_zsl,jh_rksl,jh_qxsl,jh_dj,jh_taxdj,"
                              "jh_tax,jh_dzl,dw_name,g_sptm,t_scrq,a_name) values (?1,?2,10,10,0,0,5,5,0,1,"
                              "'个',?2,'2026-03-01','admin')"));
        for (int l = 0; l < kLines; ++l) line.execute({number, goods((receipts * kLines + l) % kGoods)});
        // id2 repeats the row's own id, which is known only once the line is inserted, hence a
        // second statement.
        d.exec(QStringLiteral("update jxc_jhsp set id2=id where j_sn=?1"), {number});
        tx.commit();
        return number;
    }
};

// Filled on the first call and then shared. Both benchmarks call it ahead of their loops, so the
// long fill is not timed.
LedgerDatabase& ledger() {
    static std::unique_ptr<LedgerDatabase> db;
    if (!db) db = std::make_unique<LedgerDatabase>(1000000);
    return *db;
}

// Each iteration needs a fresh receipt whose lines are still open; it is made while the timer is
// paused, so the time is that of CancelReceiptRest alone.
void BM_CancelReceiptRest(benchmark::State& state) {
    LedgerDatabase& data = ledger();
    for (auto _ : state) {
        state.PauseTiming();
        const QString receipt = data.openReceipt();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CancelReceiptRest(receipt));
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_CancelReceiptRest)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same rows written by plain inserts, without the walks and the stock.
void BM_RawInsertOfTheRest(benchmark::State& state) {
    // Called for its effect: the inserts must go into the same large tables as the cancelling.
    ledger();
    int run = 0;
    for (auto _ : state) {
        ++run;
        const QString number = QStringLiteral("CT2603%1").arg(run, 7, 10, QLatin1Char('0'));
        db::Database& d = Db();
        // The transaction, the preparing of the statements and the commit are inside the timed
        // loop, once per document.
        db::Transaction tx(d);
        db::Statement line(
            d,
            QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_taxdj,"
                           "th_tax,th_taxje,th_dzl,dw_name,g_sptm,t_scrq,a_name,id2) values (?1,?2,10,10,5,"
                           "50,50,5,0,0,1,'个',?2,'2026-03-01','admin',?3)"));
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_je,"
                           "ck_sn,ghs_sn,a_name,id2) values ('ct',?1,'2026-03-05',?2,-10,5,-50,-50,'100001',"
                           "'100001','admin',?3)"));
        for (int l = 0; l < kLines; ++l) {
            line.execute({number, goods(l), l});
            gl.execute({number, goods(l), l});
        }
        // The header total follows from the lines: 200 lines of 10 at price 5 make 10000, negative
        // as goods go back. Changing kLines means changing the amounts here and below.
        InsertRow(QStringLiteral("jxc_thd"), {{"gl_djh", number}, {"th_yfje", -10000}, {"th_status", 1}});
        InsertRow(QStringLiteral("jxc_xjyh"), {{"gl_djh", number}, {"xj_je", 0}, {"xj_rq", "2026-03-05"}});
        InsertRow(QStringLiteral("jxc_ysyfk"),
                  {{"gl_djh", number}, {"k_yfje", -10000}, {"k_rq", "2026-03-05"}});
        InsertRow(QStringLiteral("jxc_fpdjb"),
                  {{"gl_djh", number}, {"fp_yfje", -10000}, {"fp_rq", "2026-03-05"}});
        tx.commit();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_RawInsertOfTheRest)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- supplier accounts

constexpr int kDocsPerMonth = 1000;
// With 1,000 documents a month, each supplier gets ten of them.
constexpr int kSuppliers = 100;
// The newest month filled, and the one the benchmark searches. It is kept as a first day, so that
// adding up to 27 days stays within any month.
const QDate kLastMonth(2026, 2, 1);

// Unlike the ledger, this is built anew for each document count, as the count is what the
// benchmark varies.
struct AccountsDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    explicit AccountsDatabase(int documents) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        RightShowCost = true;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement s(
            d, QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid,ck_sn) values "
                              "(?1,?2,?1,0,'-1')"));
        for (int i = 0; i < kSuppliers; ++i) s.execute({supplier(i), QStringLiteral("供货商%1").arg(i)});
        db::Statement jh(
            d,
            QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,j_hkje,u_sn,"
                           "j_note,a_name,j_status,j_checker,j_chkrq,j_yf,j_bzf,j_yffs) values "
                           "(?1,?2,'100001',?3,?4,0,0,0,'100001','','admin',1,'admin',?3,0,0,'')"));
        db::Statement th(
            d, QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,th_hkje,u_sn,"
                              "th_note,a_name,th_status,th_checker,th_chkrq) values "
                              "(?1,?2,'100001',?3,?4,0,0,'100001','','admin',1,'admin',?3)"));
        // The count must be a multiple of kDocsPerMonth for the months to come out full. 10,000
        // documents make ten months, May 2025 to February 2026.
        const int months = documents / kDocsPerMonth;
        for (int doc = 0; doc < documents; ++doc) {
            // Months are filled from the oldest to kLastMonth. Of 10,000 documents, number 2345
            // lies seven months before it, on day 2345 % 28 = 21 counted from 0: 2025-07-22.
            const QDate day = kLastMonth.addMonths(doc / kDocsPerMonth - months + 1).addDays(doc % 28);
            // One document in ten is a return, 100 a month. As kSuppliers is a multiple of ten,
            // returns fall on the suppliers whose index ends in 9, and those get no receipts.
            const bool isReturn = doc % 10 == 9;
            // The date and the place within the month make the number unique: document 2345 of
            // 10,000 becomes CJ25072210346.
            const QString number = QStringLiteral("%1%2%3")
                                       .arg(isReturn ? QStringLiteral("CT") : QStringLiteral("CJ"))
                                       .arg(day.toString(QStringLiteral("yyMMdd")))
                                       .arg(10001 + doc % kDocsPerMonth);
            (isReturn ? th : jh)
                .execute({number, supplier(doc % kSuppliers), day.toString(QStringLiteral("yyyy-MM-dd")),
                          isReturn ? -50 : 50});
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~AccountsDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
    // A 2 and five digits, so 7 gives 200007. The supplier rows and the documents both take their
    // numbers from here.
    static QString supplier(int i) { return QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0')); }
};

// The database, the form and the date range are set up before the loop, so only the search click
// is timed.
void BM_SupplierDocumentsOfAMonth(benchmark::State& state) {
    AccountsDatabase data(static_cast<int>(state.range(0)));
    TF_WlzwGhs* f = Form(F_WlzwGhs);
    f->FormActivate();
    QueryPage* page = f->Page(0);
    page->FromEdit()->setDate(kLastMonth);
    // Going one month on and one day back gives the month's last day, here 2026-02-28.
    page->ToEdit()->setDate(kLastMonth.addMonths(1).addDays(-1));
    for (auto _ : state) f->btnSearch2Click();
    // Shows how many rows the last search listed, so that it can be checked that both database
    // sizes list equally many.
    state.counters["listed"] = page->MasterGrid(TF_WlzwGhs::DocumentView)->RowCount();
    state.counters["documents"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SupplierDocumentsOfAMonth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
