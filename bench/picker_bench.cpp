// The purchase goods picker over 100,000 goods: opening it, typing into its search box,
// the warehouse filter and a header click that reads the list again.
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_kinds.h"

#include <benchmark/benchmark.h>
#include <QCheckBox>
#include <QLineEdit>

namespace {

// The document window the picker works for: a receipt into the seeded warehouse.
class BenchHost : public DocHost {
public:
    const DocWindowKind& Kind() const override { return PurchaseReceiptKind(); }
    QWidget* HostWidget() override { return nullptr; }
    QString EntryNumber() const override { return QStringLiteral("CJ24031510001"); }
    QString ClaimEntryNumber() override { return EntryNumber(); }
    QDate EntryDate() const override { return QDate(2024, 3, 15); }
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

// 100,000 goods in use, each second one in stock in the warehouse.
struct PickerDb {
    BenchProgramFolder folder{true};
    BenchHost host;

    PickerDb() {
        db::Transaction t(Db());
        const QStringList names = {QStringLiteral("可口可乐"), QStringLiteral("矿泉水"),
                                   QStringLiteral("青岛啤酒"), QStringLiteral("薯片"),
                                   QStringLiteral("方便面"),   QStringLiteral("牛奶")};
        db::Statement goods(
            Db(), QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,gc_sn,dw_name,gg_name,color_name,"
                                 "g_jy,g_jj,g_kc,g_cgpl,g_sccs) values (?,?,?,?,'1000','盒','500ml','',0,?,?,?,"
                                 "'某食品厂')"));
        db::Statement stock(
            Db(), QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values (?,'100001',?,?,1)"));
        for (int i = 1; i <= 100000; ++i) {
            const QString code = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            goods.execute({code, names[i % names.size()] + QString::number(i % 997),
                           QStringLiteral("PJ%1").arg(i % 997), QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                           1.5 + i % 10, double(i % 50), i % 500});
            if (i % 2 == 0) stock.execute({code, double(i % 50), double(i % 50)});
        }
        t.commit();
        SetActiveDocHost(&host);
        DocKind = QStringLiteral("cgjh");
    }
};

TF_Cgjh_Add* shownPicker() {
    BuiltOnce<PickerDb>();
    return ShownForm(F_Cgjh_Add);
}

}  // namespace

// Opening: class tree, the flat list of 100,000 goods, the staged lines, to the first page.
static void BM_PickerOpen100k(benchmark::State& state) {
    TF_Cgjh_Add* picker = shownPicker();
    for (auto _ : state) {
        picker->FormActivate();
        picker->cxGridView->viewport()->repaint();
    }
    state.counters["rows"] = picker->cxGridView->RowCount();
}
BENCHMARK(BM_PickerOpen100k)->Unit(benchmark::kMillisecond);

// Typing a name into the search box key by key: each key filters the loaded rows.
static void BM_PickerTypeSearch100k(benchmark::State& state) {
    TF_Cgjh_Add* picker = shownPicker();
    picker->FormActivate();
    const QString key = QStringLiteral("PJ123");
    int found = 0;
    for (auto _ : state) {
        for (int n = 1; n <= key.size(); ++n) picker->tkey->setText(key.left(n));
        picker->cxGridView->viewport()->repaint();
        found = picker->cxGridView->RowCount();
        state.PauseTiming();
        picker->tkey->clear();
        state.ResumeTiming();
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_PickerTypeSearch100k)->Unit(benchmark::kMillisecond);

// The warehouse filter: the goods with a stock row in the warehouse, read again.
static void BM_PickerWarehouseFilter100k(benchmark::State& state) {
    TF_Cgjh_Add* picker = shownPicker();
    picker->FormActivate();
    picker->chkCk->setChecked(true);
    for (auto _ : state) {
        picker->chkCkClick();
        picker->cxGridView->viewport()->repaint();
    }
    state.counters["rows"] = picker->cxGridView->RowCount();
    picker->chkCk->setChecked(false);
}
BENCHMARK(BM_PickerWarehouseFilter100k)->Unit(benchmark::kMillisecond);

// A header click on the stock column: the list read again in that order.
static void BM_PickerSortByStock100k(benchmark::State& state) {
    TF_Cgjh_Add* picker = shownPicker();
    picker->FormActivate();
    bool down = false;
    for (auto _ : state) {
        picker->cxGridView->SortBy(QStringLiteral("kc_sl"), down ? Qt::DescendingOrder : Qt::AscendingOrder);
        picker->cxGridView->viewport()->repaint();
        down = !down;
    }
    picker->cxGridView->ClearSort();
}
BENCHMARK(BM_PickerSortByStock100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int rc = RunWindowBenchmarks(argc, argv);
    SetActiveDocHost(nullptr);
    return rc;
}
