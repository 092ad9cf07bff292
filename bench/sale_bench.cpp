// The sale window: the goods picker's list over 100,000 goods (opening it and one search
// key) against the bare select it reads, and a save with its check of 20 and of 200 lines
// (it should grow with the lines, no faster).
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "platform/db/query.h"
#include "sales/register_sales_windows.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"

#include <benchmark/benchmark.h>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

namespace {

// Padded to seven digits (42 gives G0000042), so codes sort as text in the order of their numbers.
QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Members are built before the constructor's body runs, so the folder is in place when Db() is
// called there. The UI hook points into this object, which is why the destructor frees the forms
// and clears the hook before ui and folder go.
struct SaleDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    explicit SaleDatabase(int goods) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamShdj = QStringLiteral("0");
        ParamDjzddy = QStringLiteral("0");
        ParamSpck = QStringLiteral("0");
        ParamKc = QStringLiteral("True");
        ParamTax = QStringLiteral("13");
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_jj,g_sj,g_pjjj,"
                                          "g_scjj,g_kc,g_jy,g_cgpl,g_xspl,gc_sn) values (?1,?2,?1,'个',?3,5,8,5,5,100,0,"
                                          "0,?4,'1000')"));
        db::Statement k(d, QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl) values ('100001',?1,100)"));
        db::Statement t(d, QStringLiteral("insert into jxc_tkc (ck_sn,g_sn,t_sl,t_scrq,t_jhrq) values "
                                          "('100001',?1,100,'2024-01-01','2024-01-01')"));
        // One stock row and one batch of 100 for each goods, matching g_kc. The bar code is 69 and
        // eleven digits (42 gives 6900000000042), so the key "9" occurs in each of them. i % 97
        // gives the sort column g_xspl values from 0 to 96, with many ties.
        for (int i = 0; i < goods; ++i) {
            g.execute({goodsCode(i), QStringLiteral("商品%1").arg(i),
                       QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), i % 97});
            k.execute({goodsCode(i)});
            t.execute({goodsCode(i)});
        }
        tx.commit();
        // Synchronous commits are off only for the filling; they are back on before a benchmark
        // saves anything.
        d.setSyncCommits(true);
        d.afterBulkLoad();
        RegisterSalesWindows();
    }
    ~SaleDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

// The picker's list as it opens, then narrowed by one key.
void BM_PickerOpenAndFilter(benchmark::State& state) {
    SaleDatabase data(100000);
    TF_Spxs* f = Form(F_Spxs);
    // The sale window becomes the active document host, and DocKind is set, before the picker is
    // created and activated.
    f->FormActivate();
    SetActiveDocHost(f);
    DocKind = QStringLiteral("spxs");
    TF_Spxs_Add* p = Form(F_Spxs_Add);
    for (auto _ : state) {
        p->FormActivate();
        p->tkey->setText(QStringLiteral("9"));
        benchmark::DoNotOptimize(p->cxGridView->RowCount());
        state.PauseTiming();
        // QLineEdit signals a change only when its text really differs, so the field is emptied
        // before the next pass types the same key. What the emptying sets off is not timed.
        p->tkey->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerOpenAndFilter)->Unit(benchmark::kMillisecond);

// The statement the list reads, bare: what the picker adds to it is the difference.
void BM_PickerBareSelect(benchmark::State& state) {
    // As many goods as in the picker's benchmark, or the two times could not be compared.
    SaleDatabase data(100000);
    const QString sql = QStringLiteral("select * from (%1) g order by g.g_xspl desc")
                            .arg(SalePickerGoodsSql(QStringLiteral("100001"), QStringLiteral("100001"), true, false));
    for (auto _ : state) {
        db::Query q(&Db());
        q.Open(sql);
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_PickerBareSelect)->Unit(benchmark::kMillisecond);

void BM_SaleSaveAndCheck(benchmark::State& state) {
    SaleDatabase data(1000);
    // Has to follow the fixture, whose constructor sets this parameter to "0". The line statement
    // leaves two values open, the document number and the goods code; each line is one piece at 8
    // with a cost of 5, from the batch dated 2024-01-01 that the fixture stocked.
    ParamShdj = QStringLiteral("True");
    BenchSaveAndCheck(
        state, Form(F_Spxs),
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_zje,ls_zhje,ls_zsl,"
                       "ls_cksl,ls_dzl,ls_tax,ls_taxdj,ls_taxje,ls_cbj,ls_zcb,ls_cbj2,g_zhxs,"
                       "dw_name,a_name,t_scrq,t_zp) values (?1,?2,8,1,8,8,8,1,1,1,0,8,0,5,5,5,1,"
                       "'个','admin','2024-01-01','')"),
        [](int i) { return goodsCode(i); });
}
BENCHMARK(BM_SaleSaveAndCheck)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
