// Looking back at sales over one month: the query's document list and goods totals, the
// invoice register's detail, and the customers who stopped buying, on 20,000 documents with
// 100,000 ledger rows and on 200,000 documents with 1,000,000 rows. Every month holds the
// same 2,000 documents, so the month lists should take the same time on both (ratio near 1);
// the inactive customers read every customer's whole history (ratio near 10).
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/invoice_register_ops.h"
#include "documents/query_page.h"
#include "sales/customer_accounts_form.h"
#include "sales/sales_query_form.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>

namespace {

constexpr int kDocsPerMonth = 2000;
// Five lines for each document turn 20,000 documents into 100,000 ledger rows and 200,000 into
// 1,000,000.
constexpr int kLinesPerDoc = 5;
constexpr int kGoods = 1000;
constexpr int kCustomers = 500;
const QDate kLastMonth(2026, 2, 1);

// Checked sales of the months before 2026-03, the newest month last; one in ten a return;
// one invoice register row per document.
struct SalesDatabase {
    // The folder is made before the constructor's body asks for the database. The hook set there
    // points to ui, so the destructor clears it, after freeing the forms, before the members are
    // destroyed.
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    explicit SalesDatabase(int documents) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        RightShowCost = true;
        RightShowSalePrice = true;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d,
                        QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc) values "
                                       "(?1,?2,?1,'个','1000',0)"));
        for (int i = 0; i < kGoods; ++i) g.execute({goods(i), QStringLiteral("商品%1").arg(i)});
        db::Statement k(
            d, QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_forbid,ck_sn,z_name) values "
                              "(?1,?2,?1,0,'-1','')"));
        for (int i = 0; i < kCustomers; ++i) k.execute({customer(i), QStringLiteral("客户%1").arg(i)});
        // Sales and returns go to different tables, but both statements take number, customer,
        // date and amount in this order, so the loop can pick either one for the same values.
        db::Statement xs(
            d, QStringLiteral(
                   "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,ls_hkje,"
                   "u_sn,ls_note,a_name,gl_djh2,ls_th,ls_status,ls_checker,ls_chkrq,ht_sn,ls_yf,"
                   "ls_bzf,ls_yffs) values (?1,?2,'100001',?3,?4,0,0,0,'100001','','admin','',0,1,"
                   "'admin',?3,'',0,0,'')"));
        db::Statement xt(
            d,
            QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,th_hkje,u_sn,"
                           "th_note,a_name,th_status,th_checker,th_chkrq) values (?1,?2,'100001',?3,?4,?4,0,"
                           "'100001','','admin',1,'admin',?3)"));
        // ?3 is both the document date and the check date, and ?7 fills both amounts. A line is
        // one piece at 5 with a profit of 1; a return turns the signs of quantity, amount and
        // profit but not of the price.
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_dj,gl_zje,"
                           "gl_je,gl_taxje,gl_lr,ck_sn,ghs_sn,ghs_name,a_name,gl_chkrq,gl_note) values "
                           "(?1,?2,?3,?4,?5,?6,5,?7,?7,0,?8,'100001',?9,?10,'admin',?3,'')"));
        db::Statement fp(
            d, QStringLiteral(
                   "insert into jxc_fpdjb (gl_djh,fp_rq,fp_no,fp_yfje,fp_sfje,fp_kpje,fp_qcje,fp_ljje,"
                   "fp_flag,fp_type,fp_djlx,fp_djtxt,fp_note,fp_ghskh,fp_check,u_sn,a_name) values "
                   "(?1,?2,'',?3,0,0,0,0,1,'kh',?4,'','',?5,1,'100001','admin')"));
        // The division drops a remainder, so documents should be a multiple of kDocsPerMonth:
        // 3,000 would give one month, and the documents from 2,000 on would land in March 2026.
        // The count also sets when the last 50 customers stop: after month 88 of 100, while with
        // 10 months the limit is negative and they get no documents at all.
        const int months = documents / kDocsPerMonth;
        for (int doc = 0; doc < documents; ++doc) {
            // The newest month is always kLastMonth and a larger database only reaches further
            // back: 10 months begin in May 2025, 100 months in November 2017. Adding at most 27
            // days keeps each document within its month.
            const QDate day = kLastMonth.addMonths(doc / kDocsPerMonth - months + 1).addDays(doc % 28);
            const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
            // A month holds 200 returns and 1,800 sales. Both customer cycles, 500 and 450, are
            // multiples of ten, so the returns fall on the customers whose index ends in 9.
            const bool isReturn = doc % 10 == 9;
            const QString prefix = isReturn ? QStringLiteral("XT") : QStringLiteral("XS");
            // The running number restarts each month and the date keeps it unique. With 20,000
            // documents, document 9 is a return of 2025-05-10 numbered XT25051010010.
            const QString number = prefix + day.toString(QStringLiteral("yyMMdd")) +
                                   QString::number(10001 + doc % kDocsPerMonth);
            // The last customers stopped buying a year before the others.
            const int party = doc / kDocsPerMonth < months - 12 ? doc % kCustomers : doc % (kCustomers - 50);
            // The header amount is the sum of the five lines, 25 or -25, and the invoice row
            // carries the same figure.
            const double sign = isReturn ? -1 : 1;
            (isReturn ? xt : xs).execute({number, customer(party), date, sign * 5 * kLinesPerDoc});
            fp.execute({number, date, sign * 5 * kLinesPerDoc, prefix, customer(party)});
            for (int l = 0; l < kLinesPerDoc; ++l) {
                // Consecutive goods, wrapping at kGoods; the 10,000 lines of a month name each
                // goods ten times, whatever the size of the database.
                const int item = (doc * kLinesPerDoc + l) % kGoods;
                gl.execute({isReturn ? QStringLiteral("xt") : QStringLiteral("xs"), number, date, goods(item),
                            QStringLiteral("商品%1").arg(item), sign, sign * 5, sign, customer(party),
                            QStringLiteral("客户%1").arg(party)});
            }
        }
        tx.commit();
        // Back on only after the commit, so the filling is spared the synchronous writes.
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~SalesDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
    static QString customer(int i) { return QStringLiteral("3%1").arg(i, 5, 10, QLatin1Char('0')); }
};

// Shared by the two benchmarks of the query window. The view chosen has to be the one whose grid
// is counted, so a single parameter serves both. Database, form and dates are made ready before
// the loop; the timed part is the search alone.
void searchMonth(benchmark::State& state, int view) {
    SalesDatabase data(static_cast<int>(state.range(0)));
    TF_Xsdjcx* f = Form(F_Xsdjcx);
    f->FormActivate();
    QueryPage* page = f->Page();
    page->SetCurrentView(view);
    page->FromEdit()->setDate(kLastMonth);
    page->ToEdit()->setDate(kLastMonth.addMonths(1).addDays(-1));
    for (auto _ : state) page->Search();
    state.counters["listed"] = page->MasterGrid(view)->RowCount();
    state.counters["documents"] = static_cast<double>(state.range(0));
}

void BM_MonthDocuments(benchmark::State& state) {
    searchMonth(state, TF_Xsdjcx::DocumentView);
}
// A fixed number of passes keeps the library from calling the function again to find one, which
// would fill the whole database anew each time.
BENCHMARK(BM_MonthDocuments)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonthGoodsSummary(benchmark::State& state) {
    searchMonth(state, TF_Xsdjcx::SummaryView);
}
BENCHMARK(BM_MonthGoodsSummary)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonthInvoiceDetail(benchmark::State& state) {
    SalesDatabase data(static_cast<int>(state.range(0)));
    // No page fills the filter here, so each bound is set twice by hand, as a date and as its
    // text; the two have to name the same day, 2026-02-01 and 2026-02-28.
    QueryFilter f;
    f.from = kLastMonth;
    f.to = kLastMonth.addMonths(1).addDays(-1);
    f.fromText = f.from.toString(QStringLiteral("yyyy-MM-dd"));
    f.toText = f.to.toString(QStringLiteral("yyyy-MM-dd"));
    db::Query q(&Db());
    // The statement's text is built anew in each pass and is part of the time.
    for (auto _ : state) q.Open(InvoiceStatisticsSql(CustomerInvoiceParty(), f, QString()));
    state.counters["listed"] = q.RecordCount();
}
BENCHMARK(BM_MonthInvoiceDetail)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InactiveCustomers(benchmark::State& state) {
    SalesDatabase data(static_cast<int>(state.range(0)));
    db::Query q(&Db());
    // Unlike the month lists, this statement is given no from and to dates, so its time can follow
    // the length of the history.
    for (auto _ : state) q.Open(InactiveCustomersSql(60));
    state.counters["listed"] = q.RecordCount();
}
BENCHMARK(BM_InactiveCustomers)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
