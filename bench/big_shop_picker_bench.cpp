// The goods pickers of the sale, the customer return, the stocktake, the split and bundle, the
// purchase order, the customer quotation and the purchase return on the big shop (100,000 goods,
// 300,000 batches): opening each for a document, then typing a name key by key into its search
// box, as the operator has it.
// BIG_SHOP_SIZE (0.01 … 1) picks a smaller shop; BIG_SHOP_STATISTICS=1 takes the planner's
// statistics first, as an analyzed file and the server have them.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/upgrade.h"
#include "customer/quote_forms.h"
#include "inventory/conversion_kinds.h"
#include "inventory/split_bundle_line_dialogs.h"
#include "inventory/stocktake_form.h"
#include "inventory/stocktake_line_dialogs.h"
#include "platform/db/query.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_kinds.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sales_return_picker.h"
#include "support/bench_main.h"
#include "support/big_shop.h"
#include "support/test_doc_host.h"

#include <QLineEdit>
#include <memory>

namespace {

struct Shop {
    BigShopFolder folder{BigShopShape::ofSize(qEnvironmentVariableIsSet("BIG_SHOP_SIZE")
                                                  ? qEnvironmentVariable("BIG_SHOP_SIZE").toDouble()
                                                  : 1.0),
                         BigShopCacheDir()};
    QString busiestCustomer;
    QString busiestSupplier;
    Shop() {
        // As at the program's start: a file built before an index was declared gets it.
        UpgradeDatabase();
        if (qEnvironmentVariableIntValue("BIG_SHOP_STATISTICS") == 1) Db().exec(QStringLiteral("analyze"));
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
// does, and types "SP123" into its search box when the argument is 1.
template <class Picker>
void openAndType(benchmark::State& state, const DocWindowKind& kind, const QString& party,
                 Picker*& instance) {
    shop(kind, party);
    Picker* picker = ShownForm(instance);
    const bool typing = state.range(0) != 0;
    DataGrid* list = picker->cxGridView;
    int rows = 0;
    for (auto _ : state) {
        picker->FormActivate();
        list->viewport()->repaint();
        if (typing) {
            const QString text = QStringLiteral("SP123");
            for (int n = 1; n <= text.size(); ++n) picker->tkey->setText(text.left(n));
            list->viewport()->repaint();
        }
        rows = list->RowCount();
        state.PauseTiming();
        picker->tkey->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_SalePicker(benchmark::State& state) {
    openAndType(state, SaleKind(), BigShopCustomer(0), F_Spxs_Add);
}
BENCHMARK(BM_SalePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SalesReturnPicker(benchmark::State& state) {
    openAndType(state, CustomerReturnKind(), QString(), F_Xsth_Add);
}
BENCHMARK(BM_SalesReturnPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The walk-in customer's returns: the goods of most of the shop's sales.
void BM_WalkInReturnPicker(benchmark::State& state) {
    openAndType(state, CustomerReturnKind(), BigShopCustomer(0), F_Xsth_Add);
}
BENCHMARK(BM_WalkInReturnPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StocktakePicker(benchmark::State& state) {
    openAndType(state, StocktakeKind(), QString(), F_Kcpd_Add);
}
BENCHMARK(BM_StocktakePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The split's products: every goods item in use.
void BM_SplitPicker(benchmark::State& state) {
    openAndType(state, SplitKind(), QString(), F_Cfkb_Add);
}
BENCHMARK(BM_SplitPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bundle's components: the goods in stock in the warehouse.
void BM_BundlePicker(benchmark::State& state) {
    openAndType(state, BundleKind(), QString(), F_Cfkb_Add2);
}
BENCHMARK(BM_BundlePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The purchase order's goods: every goods item in use.
void BM_OrderPicker(benchmark::State& state) {
    openAndType(state, PurchaseOrderKind(), theShop().busiestSupplier, F_Cgd_Add);
}
BENCHMARK(BM_OrderPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The customer quotation's goods: every goods item in use.
void BM_QuotePicker(benchmark::State& state) {
    openAndType(state, CustomerQuoteKind(), QString(), F_Bjgl_Add);
}
BENCHMARK(BM_QuotePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The goods going back to the supplier who delivered most.
void BM_PurchaseReturnPicker(benchmark::State& state) {
    openAndType(state, PurchaseReturnKind(), theShop().busiestSupplier, F_Cgth_Add);
}
BENCHMARK(BM_PurchaseReturnPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
