// Goods issues.
// - 取消出库 of a sale with 200 open lines on a goods ledger of 1,000,000 rows, against the raw
//   insert of the rows it writes (return lines, ledger rows, header, cash, receivable and
//   invoice rows): the ratio tells what the ledger walks and the stock cost.
// - The check of a 200-line issue on the same database, against the raw writes of its rows
//   (stock, goods stock, sale line and batch per line, the log row).
// - The issue picker opening on 10,000 and on 100,000 open sale lines of its customer and
//   warehouse: the growth of reading and showing the list.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/doc_host.h"
#include "posting/posting_rows.h"
#include "sales/goods_issue_ops.h"
#include "sales/goods_issue_picker.h"
#include "sales/sale_kinds.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QDateTime>

#include <memory>

namespace {

constexpr int kLines = 200;
constexpr int kGoods = 1000;

QString goods(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}

// A checked sale of the default customer and warehouse, nothing issued, `lines` lines over
// the goods from `first` on; returns its number.
QString insertOpenSale(const QString& number, int lines, int first) {
    db::Database& d = Db();
    InsertRow(QStringLiteral("jxc_lsxsd"), {{"gl_djh", number},
                                            {"kh_sn", "100001"},
                                            {"ck_sn", "100001"},
                                            {"u_sn", "100001"},
                                            {"ls_xsrq", "2026-03-01"},
                                            {"ls_status", 1},
                                            {"ls_yfje", 20.0 * lines},
                                            {"ls_kmmc", QStringLiteral("现金")}});
    db::Statement line(
        d, QStringLiteral(
               "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_cksl,ls_qxsl,ls_dj,ls_taxdj,ls_tax,"
               "ls_dzl,ls_zje,ls_je,ls_cbj,ls_lsj,g_zhxs,dw_name,g_sptm,t_scrq,a_name) values (?1,?2,10,"
               "10,0,0,2,2,0,1,20,20,1,2,1,'个',?2,'2026-03-01','admin')"));
    for (int l = 0; l < lines; ++l) line.execute({number, goods((first + l) % kGoods)});
    d.exec(QStringLiteral("update jxc_lsxssp set id2=id where gl_djh=?1"), {number});
    return number;
}

// A database whose goods ledger holds `rows` rows of 2025, spread over 1,000 goods of the
// default warehouse, each goods with its stock row and a batch.
struct LedgerDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;
    int sales = 0;
    int issues = 0;

    explicit LedgerDatabase(int rows) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamKp = QStringLiteral("True");
        ParamZjews = QStringLiteral("0");
        ParamSpck = QStringLiteral("1");
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(
            d,
            QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc,g_pjjj,g_jy) values "
                           "(?1,?1,?1,'个','1000',?2,1,0)"));
        db::Statement k(d,
                        QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj) values "
                                       "('100001',?1,?2,?2,0,1)"));
        db::Statement t(d, QStringLiteral("insert into jxc_tkc (ck_sn,g_sn,t_sl,t_scrq) values "
                                          "('100001',?1,?2,'2026-03-01')"));
        for (int i = 0; i < kGoods; ++i) {
            g.execute({goods(i), rows / kGoods});
            k.execute({goods(i), rows / kGoods});
            t.execute({goods(i), rows / kGoods});
        }
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_je,"
                           "gl_kc,gl_pjjj,gl_kczje,ck_sn,ghs_sn,a_name) values ('cj',?1,?2,?3,1,1,1,1,?4,1,"
                           "?4,'100001','100001','admin')"));
        const QDate start(2025, 1, 1);
        for (int r = 0; r < rows; ++r) {
            const int item = r % kGoods;
            const int n = r / kGoods + 1;
            gl.execute({QStringLiteral("CJ%1").arg(r),
                        start.addDays(r * 364 / rows).toString(QStringLiteral("yyyy-MM-dd")), goods(item),
                        n});
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~LedgerDatabase() {
        FreeForms();
        SetUiHook(nullptr);
    }

    QString openSale() {
        ++sales;
        db::Transaction tx(Db());
        const QString number = insertOpenSale(QStringLiteral("XS2603%1").arg(sales, 7, 10, QLatin1Char('0')),
                                              kLines, sales * kLines);
        tx.commit();
        return number;
    }

    // A pending issue of every line of a fresh open sale; returns its number.
    QString pendingIssue() {
        const QString sale = openSale();
        ++issues;
        const QString number = QStringLiteral("CK260305%1").arg(10000 + issues);
        db::Database& d = Db();
        db::Transaction tx(d);
        d.exec(QStringLiteral(
                   "insert into jxc_cksp (gl_djh,ck_sl,g_sn,a_name,gl_djh2,id2,t_scrq,ck_zsl,dw_name,"
                   "g_sptm,t_jhrq) select ?1,ls_sl,g_sn,'admin',gl_djh,id2,t_scrq,ls_zsl,dw_name,g_sptm,"
                   "'2026-03-05' from jxc_lsxssp where gl_djh=?2 order by id"),
               {number, sale});
        InsertRow(QStringLiteral("jxc_ckd"), {{"gl_djh", number},
                                              {"ck_rq", "2026-03-05"},
                                              {"ck_zsl", 10.0 * kLines},
                                              {"ck_sn", "100001"},
                                              {"kh_sn", "100001"},
                                              {"u_sn", "100001"},
                                              {"a_name", "admin"},
                                              {"ck_status", 0}});
        tx.commit();
        return number;
    }
};

LedgerDatabase& ledger() {
    static std::unique_ptr<LedgerDatabase> db;
    if (!db) db = std::make_unique<LedgerDatabase>(1000000);
    return *db;
}

void BM_CancelIssueRest(benchmark::State& state) {
    LedgerDatabase& data = ledger();
    for (auto _ : state) {
        state.PauseTiming();
        const QString sale = data.openSale();
        state.ResumeTiming();
        benchmark::DoNotOptimize(CancelIssueRest(sale));
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_CancelIssueRest)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same rows written by plain inserts, without the walks and the stock.
void BM_RawInsertOfTheIssueRest(benchmark::State& state) {
    ledger();
    int run = 0;
    for (auto _ : state) {
        ++run;
        const QString number = QStringLiteral("XT2603%1").arg(run, 7, 10, QLatin1Char('0'));
        db::Database& d = Db();
        db::Transaction tx(d);
        db::Statement line(
            d, QStringLiteral(
                   "insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_zsl,th_dj,th_je,th_zje,th_zhje,th_taxdj,"
                   "th_tax,th_taxje,th_dzl,th_cbj,th_zcb,th_lsj,g_zhxs,dw_name,g_sptm,t_scrq,a_name,id2) "
                   "values (?1,?2,10,10,2,20,20,20,2,0,0,1,1,10,2,1,'个',?2,'2026-03-01','admin',?3)"));
        db::Statement gl(
            d,
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_je,"
                           "ck_sn,ghs_sn,a_name,id2) values ('xt',?1,'2026-03-05',?2,-10,2,-20,-20,'100001',"
                           "'100001','admin',?3)"));
        for (int l = 0; l < kLines; ++l) {
            line.execute({number, goods(l), l});
            gl.execute({number, goods(l), l});
        }
        InsertRow(QStringLiteral("jxc_xsthd"), {{"gl_djh", number}, {"th_yfje", -4000}, {"th_status", 1}});
        InsertRow(QStringLiteral("jxc_xjyh"), {{"gl_djh", number}, {"xj_je", 0}, {"xj_rq", "2026-03-05"}});
        InsertRow(QStringLiteral("jxc_ysyfk"),
                  {{"gl_djh", number}, {"k_yfje", -4000}, {"k_rq", "2026-03-05"}});
        InsertRow(QStringLiteral("jxc_fpdjb"),
                  {{"gl_djh", number}, {"fp_yfje", -4000}, {"fp_rq", "2026-03-05"}});
        tx.commit();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_RawInsertOfTheIssueRest)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CheckSpck(benchmark::State& state) {
    LedgerDatabase& data = ledger();
    for (auto _ : state) {
        state.PauseTiming();
        const QString issue = data.pendingIssue();
        state.ResumeTiming();
        if (!CheckSpck(issue)) state.SkipWithError("the issue was not checked");
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_CheckSpck)->Iterations(5)->Unit(benchmark::kMillisecond);

// The check's row writes as plain statements: per line the stock, the goods' stock, the sale
// line and a batch row, then the header and the log row.
void BM_RawWritesOfTheCheck(benchmark::State& state) {
    ledger();
    int run = 0;
    for (auto _ : state) {
        ++run;
        db::Database& d = Db();
        db::Transaction tx(d);
        db::Statement stock(
            d, QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-10 where ck_sn='100001' and g_sn=?1"));
        db::Statement goodsStock(d, QStringLiteral("update jxc_goods set g_kc=g_kc-10 where g_sn=?1"));
        db::Statement issued(d, QStringLiteral("update jxc_lsxssp set ls_cksl=ls_cksl+0 where id2=?1"));
        db::Statement batch(d, QStringLiteral("insert into jxc_tkc (ck_sn,g_sn,t_sl,t_scrq) values "
                                              "('100001',?1,-10,'2026-03-02')"));
        for (int l = 0; l < kLines; ++l) {
            stock.execute({goods(l)});
            goodsStock.execute({goods(l)});
            issued.execute({l + 1});
            batch.execute({goods(l)});
        }
        d.exec(QStringLiteral("update jxc_ckd set ck_status=ck_status where gl_djh='CK'"));
        InsertRow(QStringLiteral("jxc_log"), {{"log_note", QStringLiteral("raw %1").arg(run)}});
        tx.commit();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_RawWritesOfTheCheck)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the picker

// The goods issue being entered: the default customer and warehouse.
class IssueHost : public DocHost {
public:
    const DocWindowKind& Kind() const override { return GoodsIssueKind(); }
    QWidget* HostWidget() override { return nullptr; }
    QString EntryNumber() const override { return QStringLiteral("CK26030510001"); }
    QString ClaimEntryNumber() override { return EntryNumber(); }
    QDate EntryDate() const override { return QDate(2026, 3, 5); }
    QString EntryWarehouse() const override { return QStringLiteral("100001"); }
    QString EntryParty() const override { return QStringLiteral("100001"); }
    db::Query& EntryLines() override { return lines; }
    void OpenEntryLines(const QString&) override {}
    void EntryLinesChanged() override {}
    void SetEntryHeader(const EntryHeaderValues&) override {}
    db::Query& PendingHeaders() override { return lines; }
    db::Query& PendingLines() override { return lines; }
    void UpdatePendingAmounts() override {}
    db::Query lines{&Db()};
};

// `open` open sale lines of the default customer and warehouse, in sales of 100 lines.
struct PickerDatabase {
    BenchProgramFolder folder{true};
    BenchYesUi ui;
    IssueHost host;

    explicit PickerDatabase(int open) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        QtyDecimals = 2;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(
            d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc,g_jy) values "
                              "(?1,?1,?1,'个','1000',0,0)"));
        for (int i = 0; i < kGoods; ++i) g.execute({goods(i)});
        for (int s = 0; s < open / 100; ++s)
            insertOpenSale(QStringLiteral("XS2603%1").arg(s, 7, 10, QLatin1Char('0')), 100, s * 100);
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
        SetActiveDocHost(&host);
        DocKind = QStringLiteral("spck");
    }
    ~PickerDatabase() {
        SetActiveDocHost(nullptr);
        FreeForms();
        SetUiHook(nullptr);
    }
};

// Opening: the class tree, the list of every open line of the customer in the warehouse, to
// the first page.
void BM_IssuePickerOpen(benchmark::State& state) {
    PickerDatabase data(static_cast<int>(state.range(0)));
    TF_Spck_Add* picker = ShownForm(F_Spck_Add);
    for (auto _ : state) {
        picker->FormActivate();
        picker->cxGridView->viewport()->repaint();
    }
    state.counters["rows"] = picker->cxGridView->RowCount();
    picker->hide();
}
BENCHMARK(BM_IssuePickerOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
