// The till over 100,000 goods and 1,000,000 ledger rows: a scan until its line shows, a
// five-line checkout without devices and printing, and checkouts 1–100 of a day against
// 9,901–10,000 (they should cost the same).
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/messages.h"
#include "pos/till_main_form.h"
#include "pos/till_sale.h"
#include "posting/stock.h"

#include <benchmark/benchmark.h>
#include <QDateTime>

namespace {

constexpr int kGoods = 100000;
constexpr int kLedgerPerGoods = 10;

QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0'));
}
// Thirteen characters, 69 and eleven digits: 42 gives 6900000000042. Goods i is stored with
// barcode(i), so a scan can be computed from its index.
QString barcode(int i) {
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// Goods, stock and ledger rows that agree with each other, loaded in one transaction. The folder
// is the first member, so it is set up before the constructor body uses Db() and torn down after
// the destructor body has freed the forms.
struct TillDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    TillDatabase() {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        db::Database& d = Db();
        // Off for the load only; it is on again before the benchmarks run, so the checkouts are
        // measured with synced commits.
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sptm,g_jj,g_sj,g_lsj,"
                                          "g_pjjj,g_scjj,g_kc,g_jy,g_cgpl,g_xspl,gc_sn,g_tjsp,g_tjqx,g_dzll) values "
                                          "(?1,?2,?1,'个',?3,5,8,8,5,5,1000000,0,0,0,'1000',0,0,1)"));
        db::Statement k(d, QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                                          "('100001',?1,1000000,1000000,5,0)"));
        db::Statement t(d, QStringLiteral("insert into jxc_tkc (ck_sn,g_sn,t_sl,t_scrq,t_jhrq) values "
                                          "('100001',?1,1000000,'2024-01-01','2024-01-01')"));
        QStringList rows;
        // Three parameters per row: row 0 takes ?1 to ?3, row 9 takes ?28 to ?30. One execute then
        // inserts all ten rows of a goods item.
        for (int r = 0; r < kLedgerPerGoods; ++r) {
            const int p = r * 3;
            rows << QStringLiteral("('cj','',?%1,?%2,100000,5,'100001',0,0,5,?%3,0,'')").arg(p + 1).arg(p + 2).arg(p + 3);
        }
        db::Statement ledger(d, QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,"
                                               "ck_sn,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje,gl_fdmc) values ") +
                                    rows.join(QLatin1Char(',')));
        for (int i = 0; i < kGoods; ++i) {
            g.execute({goodsCode(i), QStringLiteral("商品%1").arg(i), barcode(i)});
            k.execute({goodsCode(i)});
            t.execute({goodsCode(i)});
            QVariantList values;
            // Pushed in the order of the placeholders: date, goods, running stock. The rows lie 30
            // days apart, from 2023-01-01 to 2023-09-28, and the running stock ends at 1,000,000,
            // the figure the goods and stock rows carry.
            for (int r = 0; r < kLedgerPerGoods; ++r)
                values << QDate(2023, 1, 1).addDays(r * 30).toString(QStringLiteral("yyyy-MM-dd")) << goodsCode(i)
                       << 100000.0 * (r + 1);
            ledger.execute(values);
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
        LoadSystemParams();
        Db().exec(QStringLiteral("update jxc_poscs set pos_kxjk=0,pos_qxjk=0,pos_dkqx=0"));
    }
    // The hook points at the member ui, so it is cleared before ui goes; the forms are freed while
    // it is still set.
    ~TillDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

// Called ahead of each timing loop, so the load, done on the first call, is in no figure.
TillDatabase& tillDatabase() {
    static std::unique_ptr<TillDatabase> db = std::make_unique<TillDatabase>();
    return *db;
}

TillSale newSale() {
    TillSale s;
    s.cashier = CurOperatorName;
    s.warehouse = QStringLiteral("100001");
    s.number = GetTodayDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
    return s;
}

// A barcode scanned into the till window until its line and the total show.
void BM_ScanToShownLine(benchmark::State& state) {
    tillDatabase();
    TF_PosMainForm* till = Form(F_PosMainForm);
    till->FormActivate();
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 100,000, so the 200 scans hit different goods: 0, 7919,
        // 15838, and after a wrap 2947 at i = 13.
        till->setFilterGoods(barcode((i * 7919) % kGoods));
        // Every fifth scan empties the sale with the clock paused, so a scan meets at most four
        // earlier lines. The reload then brings the window in step with the emptied sale.
        if (++i % 5 == 0) {
            state.PauseTiming();
            DeleteAllTillLines(till->Sale());
            till->openGridViewData(till->Sale().number);
            state.ResumeTiming();
        }
    }
    DeleteAllTillLines(till->Sale());
}
BENCHMARK(BM_ScanToShownLine)->Unit(benchmark::kMillisecond)->Iterations(200);

// The payment's writes of a five-line sale (one transaction), without devices or printing.
void BM_FiveLineCheckout(benchmark::State& state) {
    tillDatabase();
    db::Query picker(&Db());
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TillSale sale = newSale();
        double total = 0;
        for (int l = 0; l < 5; ++l) {
            // This multiplier has no common factor with 100,000 either, so the run's 250 lines are
            // all different goods; the largest product, 249 * 104729, is about 26 million and fits
            // an int.
            TillLookup(sale, barcode((i++ * 104729) % kGoods), picker);
            // The sale price loaded for every goods item: five lines come to 40, paid in cash
            // exactly.
            total += 8;
        }
        TillPayment p;
        p.payable = p.cash = total;
        p.salesman = QStringLiteral("100001");
        state.ResumeTiming();
        WriteTillDocument(TillSaleKind(), sale, p);
    }
}
BENCHMARK(BM_FiveLineCheckout)->Unit(benchmark::kMillisecond)->Iterations(50);

// The month snapshot the sale's posting refreshes: a sum over the warehouse's stock rows,
// the part of a checkout that grows with the goods.
void BM_MonthSnapshotOfThePosting(benchmark::State& state) {
    tillDatabase();
    for (auto _ : state) UpdateMonthStock(QStringLiteral("100001"), QStringLiteral("2024-03"));
}
BENCHMARK(BM_MonthSnapshotOfThePosting)->Unit(benchmark::kMillisecond)->Iterations(50);

// One-line checkouts on a day that already has range(0) till sales.
void BM_CheckoutAfterSalesOfTheDay(benchmark::State& state) {
    tillDatabase();
    const int before = static_cast<int>(state.range(0));
    // Each argument gets a day of its own, 16 March for 0 and 17 March for 9,900, after the 15th
    // on which the other benchmarks sell. So the run with 0 starts on an empty day.
    const QDate day(2024, 3, 16 + (before > 0 ? 1 : 0));
    SetFixedNow(QDateTime(day, QTime(9, 0)));
    // Entered again with the same argument, the function finds the rows there and skips the fill,
    // which would insert the same numbers twice.
    if (before > 0 && Db().scalar(QStringLiteral("select count(*) from jxc_posxsd")).toInt() < before) {
        // The day's earlier sales as the till stores them, written at once.
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        const QString stem = QStringLiteral("XS") + day.toString(QStringLiteral("yyMMdd"));
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        for (int n = 0; n < before; ++n) {
            // The first number is XS24031710001, the last of 9,900 is XS24031719900.
            const QString number = stem + QString::number(10001 + n);
            const QString g = goodsCode(n % kGoods);
            // Each sale is five rows under one number: head and line in the till's tables, head
            // and line in the back office's, and a ledger row.
            d.exec(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,a_name,"
                                  "u_sn,pos_xj,pos_zffs) values (?1,'',?2,'100001','100001',8,8,?3,'100001',8,5)"),
                   {number, date + QStringLiteral(" 08:00:00"), CurOperatorName});
            d.exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,a_name,t_scrq) values "
                                  "(?1,?2,8,1,8,?3,'2024-01-01')"),
                   {number, g, CurOperatorName});
            d.exec(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,"
                                  "ls_status) values (?1,'100001','100001',?2,8,8,'100001',?3,1)"),
                   {number, date, CurOperatorName});
            d.exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name,t_scrq,ls_zsl) "
                                  "values (?1,?2,8,1,8,?3,'2024-01-01',1)"),
                   {number, g, CurOperatorName});
            d.exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn,gl_fdmc) "
                                  "values ('xs',?1,?2,?3,1,8,'100001','99')"),
                   {number, date, g});
        }
        tx.commit();
        d.setSyncCommits(true);
    }
    db::Query picker(&Db());
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TillSale sale = newSale();
        // Goods 50000 to 50099 in both runs, clear of the 0 to 9,899 that the earlier sales use.
        TillLookup(sale, barcode(50000 + i++), picker);
        TillPayment p;
        p.payable = p.cash = 8;
        p.salesman = QStringLiteral("100001");
        state.ResumeTiming();
        WriteTillDocument(TillSaleKind(), sale, p);
    }
}
BENCHMARK(BM_CheckoutAfterSalesOfTheDay)->Arg(0)->Arg(9900)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
