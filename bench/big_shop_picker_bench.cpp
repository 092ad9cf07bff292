// The goods pickers of the sale, the sales order, the customer return (the walk-in customer's
// too), the transfer, the loss, the stocktake, the split and bundle, the purchase order, the
// customer quotation and the purchase return on the big shop (100,000 goods, all in the main
// warehouse): /0 opens each for a document in the main warehouse; /1 types a name key by key
// into its search box, as the operator has it, and gives the longest key (the mean in
// "mean_ms", each key's longest in "keyN_ms").
// --size=0.1 (or BIG_SHOP_SIZE) picks a smaller shop; --statistics (or BIG_SHOP_STATISTICS=1)
// takes the planner's statistics first, as an analyzed file has them (the server always has them);
// --trace=MS prints the statements of each step (opening, reading on, a key) taking MS ms or more,
// with their plans.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/upgrade.h"
#include "customer/quote_forms.h"
#include "inventory/conversion_kinds.h"
#include "inventory/split_bundle_line_dialogs.h"
#include "inventory/stocktake_form.h"
#include "inventory/stock_kinds.h"
#include "inventory/stock_line_dialogs.h"
#include "inventory/stocktake_line_dialogs.h"
#include "platform/db/query.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_kinds.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sales_order_goods_picker.h"
#include "sales/sales_order_kinds.h"
#include "sales/sales_return_picker.h"
#include "support/bench_main.h"
#include "support/big_shop.h"
#include "support/statement_trace.h"
#include "support/test_doc_host.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

double shopSize = qEnvironmentVariableIsSet("BIG_SHOP_SIZE") ? qEnvironmentVariable("BIG_SHOP_SIZE").toDouble() : 1.0;
bool withStatistics = qEnvironmentVariableIntValue("BIG_SHOP_STATISTICS") == 1;
double traceMs = -1;

// The statements of one step, each with its time from its first step to the next one's.
class StepTrace {
public:
    void start() {
        traced_.clear();
        if (traceMs < 0) return;
        clock_.start();
        Db().setStatementTrace([this](const QString& sql, const QVariantList& values) {
            traced_.push_back({clock_.nsecsElapsed() / 1e6, sql, values});
        });
    }
    // Ends the step; prints its statements and their plans where it took traceMs or more.
    void end(const char* what, double ms) {
        if (traceMs < 0) return;
        Db().setStatementTrace({});
        const double endMs = clock_.nsecsElapsed() / 1e6;
        if (ms < traceMs) return;
        std::fprintf(stderr, "%s: %.1f ms, %zu statements\n", what, ms, traced_.size());
        PrintStatementTrace(traced_, endMs, traceMs, 1500);
    }

private:
    std::vector<TracedStatement> traced_;
    QElapsedTimer clock_;
};

struct Shop {
    BigShopFolder folder{BigShopShape::ofSize(shopSize), BigShopCacheDir()};
    QString busiestCustomer;
    QString busiestSupplier;
    Shop() {
        // As at the program's start: a file built before an index was declared gets it.
        UpgradeDatabase();
        // The server's own upkeep keeps its statistics: it always has them.
        if (Db().isServer()) withStatistics = true;
        if (withStatistics) Db().exec(QStringLiteral("analyze"));
        std::fprintf(stderr, "%s planner statistics\n", withStatistics ? "with" : "no");
        busiestCustomer =
            db::ValueToText(Db().scalar(QStringLiteral("select kh_sn from jxc_lsxsd where kh_sn<>'100001' "
                                                       "group by kh_sn order by count(*) desc limit 1")));
        busiestSupplier = db::ValueToText(Db().scalar(
            QStringLiteral("select ghs_sn from jxc_jhd group by ghs_sn order by count(*) desc limit 1")));
        DocKind.clear();
    }
};

Shop& theShop() {
    return BuiltOnce<Shop>();
}

// The shop, with a document of the kind for the party as the active document window.
Shop& shop(const DocWindowKind& kind, const QString& party) {
    Shop& s = theShop();
    static TestDocHost* host = nullptr;  // kept to the end, as the window it stands for
    if (!host)
        BenchRunEnd().push_back([] {
            delete host;
            host = nullptr;
        });
    delete host;
    host = new TestDocHost(kind, QStringLiteral("XS24123190001"), QDate(2024, 12, 31));
    host->warehouse = BigShopWarehouse(0);
    host->party = party.isEmpty() ? s.busiestCustomer : party;
    return s;
}

// Opens the kind's picker for a document of the party ("" the busiest customer) as the document
// does (argument 0), or types "SP123" into its search box key by key (argument 1), each shown.
// Between opening and typing the list reads on to its end as the window does between the events,
// portion by portion: "read_ms" is the time to read it whole, "step_ms" its longest portion. The
// typing then filters every row of the list, the most a key can have to look at.
template <class Picker>
void openAndType(benchmark::State& state, const DocWindowKind& kind, const QString& party,
                 Picker*& instance) {
    shop(kind, party);
    Picker* picker = ShownForm(instance);
    const bool typing = state.range(0) != 0;
    DataGrid* list = picker->cxGridView;
    const QString text = QStringLiteral("SP123");
    int rows = 0;
    double sum = 0;
    int keys = 0;
    std::vector<double> slowest(text.size(), 0.0);  // per key typed, the slowest run
    double readMs = 0, stepMs = 0;
    QElapsedTimer clock;
    StepTrace trace;
    for (auto _ : state) {
        trace.start();
        clock.start();
        picker->FormActivate();
        list->viewport()->repaint();
        double measured = clock.nsecsElapsed() / 1e9;
        trace.end("opening", measured * 1000);
        // Reading on, one portion a step, as the grid does it between the events.
        QElapsedTimer whole;
        whole.start();
        for (bool more = list->Query()->Incomplete(); more;) {
            trace.start();
            clock.start();
            more = list->Query()->ReadMore();
            const double step = clock.nsecsElapsed() / 1e6;
            trace.end("reading on", step);
            stepMs = std::max(stepMs, step);
        }
        readMs = std::max(readMs, whole.nsecsElapsed() / 1e6);
        if (typing) {
            measured = 0;
            for (int n = 1; n <= text.size(); ++n) {
                trace.start();
                clock.start();
                picker->tkey->setText(text.left(n));
                list->viewport()->repaint();
                const double key = clock.nsecsElapsed() / 1e9;
                trace.end("a key", key * 1000);
                measured = std::max(measured, key);
                slowest[n - 1] = std::max(slowest[n - 1], key);
                sum += key;
                ++keys;
            }
        }
        state.SetIterationTime(measured);
        rows = list->RowCount();
        picker->tkey->clear();
    }
    state.counters["rows"] = rows;
    state.counters["read_ms"] = readMs;
    state.counters["step_ms"] = stepMs;
    if (keys > 0) {
        state.counters["mean_ms"] = sum / keys * 1000;
        for (size_t n = 0; n < slowest.size(); ++n)
            state.counters[QStringLiteral("key%1_ms").arg(n + 1).toStdString()] = slowest[n] * 1000;
    }
}

#define PICKER_BENCH(name) \
    BENCHMARK(name)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)

void BM_SalePicker(benchmark::State& state) {
    openAndType(state, SaleKind(), BigShopCustomer(0), F_Spxs_Add);
}
PICKER_BENCH(BM_SalePicker);

void BM_SalesOrderPicker(benchmark::State& state) {
    openAndType(state, SalesOrderKind(), BigShopCustomer(0), F_Spdd_Add);
}
PICKER_BENCH(BM_SalesOrderPicker);

void BM_SalesReturnPicker(benchmark::State& state) {
    openAndType(state, CustomerReturnKind(), QString(), F_Xsth_Add);
}
PICKER_BENCH(BM_SalesReturnPicker);

// The walk-in customer's returns: the goods of most of the shop's sales.
void BM_WalkInReturnPicker(benchmark::State& state) {
    openAndType(state, CustomerReturnKind(), BigShopCustomer(0), F_Xsth_Add);
}
PICKER_BENCH(BM_WalkInReturnPicker);

// The stock rows of the main warehouse, in their order.
void BM_TransferPicker(benchmark::State& state) {
    openAndType(state, TransferKind(), QString(), F_Kcdb_Add);
}
PICKER_BENCH(BM_TransferPicker);

void BM_LossPicker(benchmark::State& state) {
    openAndType(state, LossKind(), QString(), F_Bsby_Add);
}
PICKER_BENCH(BM_LossPicker);

void BM_StocktakePicker(benchmark::State& state) {
    openAndType(state, StocktakeKind(), QString(), F_Kcpd_Add);
}
PICKER_BENCH(BM_StocktakePicker);

// The split's products: every goods item in use.
void BM_SplitPicker(benchmark::State& state) {
    openAndType(state, SplitKind(), QString(), F_Cfkb_Add);
}
PICKER_BENCH(BM_SplitPicker);

// The bundle's components: the goods in stock in the warehouse.
void BM_BundlePicker(benchmark::State& state) {
    openAndType(state, BundleKind(), QString(), F_Cfkb_Add2);
}
PICKER_BENCH(BM_BundlePicker);

// The purchase order's goods: every goods item in use.
void BM_OrderPicker(benchmark::State& state) {
    openAndType(state, PurchaseOrderKind(), theShop().busiestSupplier, F_Cgd_Add);
}
PICKER_BENCH(BM_OrderPicker);

// The customer quotation's goods: every goods item in use.
void BM_QuotePicker(benchmark::State& state) {
    openAndType(state, CustomerQuoteKind(), QString(), F_Bjgl_Add);
}
PICKER_BENCH(BM_QuotePicker);

// The goods going back to the supplier who delivered most.
void BM_PurchaseReturnPicker(benchmark::State& state) {
    openAndType(state, PurchaseReturnKind(), theShop().busiestSupplier, F_Cgth_Add);
}
PICKER_BENCH(BM_PurchaseReturnPicker);

}  // namespace

int main(int argc, char** argv) {
    // The bench's own arguments, before the benchmark library sees the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--statistics") == 0)
            withStatistics = true;
        else if (std::strncmp(argv[i], "--size=", 7) == 0)
            shopSize = std::atof(argv[i] + 7);
        else if (std::strncmp(argv[i], "--trace=", 8) == 0)
            traceMs = std::atof(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    return RunWindowBenchmarks(kept, argv);
}
