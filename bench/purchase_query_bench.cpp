// The purchase query over one month: the document list ("单据表") and the per-goods totals
// with the first goods' rows ("汇总表"), on 10,000 documents with 100,000 ledger rows and on
// 100,000 documents with 1,000,000 rows, by document date and by check date. Every month holds
// the same 1,000 documents, so the time should follow the month's rows, not the size of the
// database (ratio near 1).
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/query_page.h"
#include "purchasing/purchase_query_form.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>

namespace {

// Document counts should be multiples of this: 10,000 documents fill 10 months and 100,000 fill
// 100, with the searched month equally full in both.
constexpr int kDocsPerMonth = 1000;
constexpr int kLinesPerDoc = 10;
constexpr int kGoods = 1000;
constexpr int kSuppliers = 100;
const QDate kLastMonth(2026, 2, 1);

// Documents of the months before 2026-03, the newest month last; one in ten a return.
struct QueryDatabase {
    // Declared before ui and so destroyed after it; both outlive the destructor's body.
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    explicit QueryDatabase(int documents) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        RightShowCost = true;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d,
                        QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc) values "
                                       "(?1,?2,?1,'个','1000',0)"));
        for (int i = 0; i < kGoods; ++i) g.execute({goods(i), QStringLiteral("商品%1").arg(i)});
        db::Statement s(
            d, QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_forbid,ck_sn) values "
                              "(?1,?2,?1,0,'-1')"));
        for (int i = 0; i < kSuppliers; ++i) s.execute({supplier(i), QStringLiteral("供货商%1").arg(i)});
        // ?3 fills the document date and the check date alike, here and in the returns and ledger
        // inserts, so a search by either basis meets the same month of rows.
        db::Statement jh(
            d, QStringLiteral(
                   "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,j_hkje,u_sn,"
                   "j_note,a_name,j_sn2,j_th,j_status,j_checker,j_chkrq,ht_sn,j_yf,j_bzf,j_yffs) values "
                   "(?1,?2,'100001',?3,?4,?4,0,0,'100001','','admin','',0,1,'admin',?3,'',0,0,'')"));
        db::Statement th(
            d, QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,th_hkje,u_sn,"
                              "th_note,a_name,th_status,th_checker,th_chkrq) values "
                              "(?1,?2,'100001',?3,?4,?4,0,'100001','','admin',1,'admin',?3)"));
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_dj,gl_zje,"
                           "gl_je,gl_taxje,ck_sn,ghs_sn,ghs_name,a_name,gl_chkrq,gl_note) values "
                           "(?1,?2,?3,?4,?5,?6,5,?7,?7,0,'100001',?8,?9,'admin',?3,'')"));
        const int months = documents / kDocsPerMonth;
        for (int doc = 0; doc < documents; ++doc) {
            // The offset runs from 1 - months up to 0. With 10,000 documents, document 0 falls in
            // 2025-05 and document 9,999 in 2026-02. A count that is no multiple of kDocsPerMonth
            // would spill its remainder into the month after kLastMonth.
            const QDate month = kLastMonth.addMonths(doc / kDocsPerMonth - months + 1);
            // The remainder of 28 gives days 1 to 28, which exist in every month, so no document
            // slips into the next one.
            const QString date = month.addDays(doc % 28).toString(QStringLiteral("yyyy-MM-dd"));
            const bool isReturn = doc % 10 == 9;
            // The last part runs from 10001 to 11000 within a month and repeats only in another
            // month, where the date differs, so numbers stay unique. Document 9 of 10,000 becomes
            // CT25051010010.
            const QString number = QStringLiteral("%1%2%3")
                                       .arg(isReturn ? QStringLiteral("CT") : QStringLiteral("CJ"))
                                       .arg(month.addDays(doc % 28).toString(QStringLiteral("yyMMdd")))
                                       .arg(10001 + doc % kDocsPerMonth);
            const int party = doc % kSuppliers;
            // Header and lines agree: a return has ten lines of -5 and a header of -50, a receipt
            // the same with plus signs.
            const double sign = isReturn ? -1 : 1;
            (isReturn ? th : jh).execute({number, supplier(party), date, sign * 5 * kLinesPerDoc});
            for (int l = 0; l < kLinesPerDoc; ++l) {
                // A month's 10,000 lines step through the goods in turn, so each of the 1,000
                // goods gets exactly 10 rows a month. Goods 0 comes up in documents 0, 100, 200
                // and so on, always from the same supplier.
                const int item = (doc * kLinesPerDoc + l) % kGoods;
                gl.execute({isReturn ? QStringLiteral("ct") : QStringLiteral("cj"), number, date, goods(item),
                            QStringLiteral("商品%1").arg(item), sign, sign * 5, supplier(party),
                            QStringLiteral("供货商%1").arg(party)});
            }
        }
        tx.commit();
        d.setSyncCommits(true);
        // Called once the fill is committed, so that settling it is not left to the timed
        // searches.
        d.afterBulkLoad();
    }
    // The forms go first, while the message hook and the database folder still exist. The hook is
    // cleared before ui, which it points to, is destroyed.
    ~QueryDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
    static QString supplier(int i) { return QStringLiteral("2%1").arg(i, 5, 10, QLatin1Char('0')); }
};

// Each call builds its own database, outside the timed loop, which holds nothing but Search. The
// basis, view and dates are set beforehand because the search takes its conditions from the page.
void searchMonth(benchmark::State& state, int view) {
    QueryDatabase data(static_cast<int>(state.range(0)));
    TF_Jthcx* f = Form(F_Jthcx);
    f->FormActivate();
    QueryPage* page = f->Page();
    page->DateBasisBox()->setCurrentIndex(static_cast<int>(state.range(1)));
    page->SetCurrentView(view);
    page->FromEdit()->setDate(kLastMonth);
    // One month on and one day back gives the month's last day, 2026-02-28, which takes in all 28
    // days the fill uses.
    page->ToEdit()->setDate(kLastMonth.addMonths(1).addDays(-1));
    for (auto _ : state) page->Search();
    // Should come out the same for both database sizes; if it differs, the two times do not
    // compare equal work.
    state.counters["listed"] = page->MasterGrid(view)->RowCount();
    state.counters["documents"] = static_cast<double>(state.range(0));
}

void BM_DocumentView(benchmark::State& state) {
    searchMonth(state, TF_Jthcx::DocumentView);
}
// Arguments: documents, date basis (0 document date, 1 check date).
BENCHMARK(BM_DocumentView)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_SummaryView(benchmark::State& state) {
    searchMonth(state, TF_Jthcx::SummaryView);
}
BENCHMARK(BM_SummaryView)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
