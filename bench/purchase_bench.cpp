// The purchase receipt window: a barcode scan against small and large databases (the cost
// should not grow with the goods and the receipt lines already stored), and a save with
// its check of 20 and of 200 lines (it should grow with the lines, no faster).
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "purchasing/purchase_receipt_form.h"

#include <benchmark/benchmark.h>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

struct ReceiptDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    ReceiptDatabase(int goods, int lines) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamShdj = QStringLiteral("0");
        ParamDjzddy = QStringLiteral("0");
        ParamSprk = QStringLiteral("0");
        ParamFzdw = QStringLiteral("True");
        ParamKc = QStringLiteral("True");
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_jj,g_pjjj,g_scjj,"
                                          "g_kc,g_jy,g_cgpl,g_xspl) values (?1,?2,?1,'个',?3,5,5,5,0,0,0,0)"));
        for (int i = 0; i < goods; ++i)
            g.execute({QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
                       QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
        // Old receipts of earlier days, 20 lines each.
        db::Statement l(d, QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values "
                                          "(?1,?2,5,1,5,'admin')"));
        for (int i = 0; i < lines; ++i) {
            const int doc = i / 20;
            const QString number = QStringLiteral("CJ%1%2")
                                       .arg(QDate(2020, 1, 1).addDays(doc / 500).toString(QStringLiteral("yyMMdd")))
                                       .arg(10001 + doc % 500);
            l.execute({number, QStringLiteral("G%1").arg(i % goods, 7, 10, QLatin1Char('0'))});
        }
        tx.commit();
        d.setSyncCommits(true);
        // The fill settles now, not during the first timed scans.
        d.afterBulkLoad();
    }
    ~ReceiptDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

void BM_ScanBarcode(benchmark::State& state) {
    ReceiptDatabase data(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TF_Cgjh* f = Form(F_Cgjh);
    f->FormActivate();
    int i = 0;
    for (auto _ : state) {
        f->tSptm->setText(QStringLiteral("69%1").arg(i++ % state.range(0), 11, 10, QLatin1Char('0')));
        f->tSptmKeyDown();
        state.PauseTiming();
        // Keep the document at one line, so every scan does the same work.
        Db().exec(QStringLiteral("delete from jxc_jhsp where j_sn like 'CJ260305%'"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScanBarcode)->Args({1000, 10000})->Args({100000, 1000000})->Unit(benchmark::kMillisecond);

void BM_SaveAndCheck(benchmark::State& state) {
    ReceiptDatabase data(1000, 10000);
    ParamShdj = QStringLiteral("True");
    BenchSaveAndCheck(
        state, Form(F_Cgjh),
        QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_je,jh_zje,jh_zsl,jh_rksl,"
                       "jh_dzl,jh_tax,jh_taxdj,jh_taxje,dw_name,a_name,t_scrq) values "
                       "(?1,?2,5,2,10,10,2,2,1,0,5,0,'个','admin','2026-03-05')"),
        [](int i) { return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0')); });
}
BENCHMARK(BM_SaveAndCheck)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
