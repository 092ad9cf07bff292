// The goods pickers of the sale, the customer return and the stocktake on the big shop
// (100,000 goods, 300,000 batches): opening each for a document, then typing a name key by
// key into its search box, as the operator has it. BIG_SHOP_SIZE (0.01 … 1) picks a smaller shop.
#include "common/login_state.h"
#include "common/upgrade.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "inventory/stocktake_form.h"
#include "inventory/stocktake_line_dialogs.h"
#include "platform/db/query.h"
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
    Shop() {
        // As at the program's start: a file built before an index was declared gets it.
        UpgradeDatabase();
        busiestCustomer = db::ValueToText(Db().scalar(QStringLiteral(
            "select kh_sn from jxc_lsxsd where kh_sn<>'100001' group by kh_sn order by count(*) desc limit 1")));
        DocKind.clear();
    }
};

// The shop, with a document of the kind for the party as the active document window.
Shop& shop(const DocWindowKind& kind, const QString& party) {
    static auto* s = new Shop;
    static TestDocHost* host = nullptr;  // kept to the end, as the window it stands for
    delete host;
    host = new TestDocHost(kind, QStringLiteral("XS24123190001"), QDate(2024, 12, 31));
    host->warehouse = BigShopWarehouse(0);
    host->party = party.isEmpty() ? s->busiestCustomer : party;
    return *s;
}

// Opens the picker as its document does and types "SP123" into its search box.
template <class Picker>
void openAndType(benchmark::State& state, Picker* picker, QLineEdit* key, DataGrid* list, bool typing) {
    int rows = 0;
    for (auto _ : state) {
        picker->FormActivate();
        list->viewport()->repaint();
        if (typing) {
            const QString text = QStringLiteral("SP123");
            for (int n = 1; n <= text.size(); ++n) key->setText(text.left(n));
            list->viewport()->repaint();
        }
        rows = list->RowCount();
        state.PauseTiming();
        key->clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_SalePicker(benchmark::State& state) {
    shop(SaleKind(), BigShopCustomer(0));
    TF_Spxs_Add* p = ShownForm(F_Spxs_Add);
    openAndType(state, p, p->tkey, p->cxGridView, state.range(0) != 0);
}
BENCHMARK(BM_SalePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SalesReturnPicker(benchmark::State& state) {
    shop(CustomerReturnKind(), QString());
    TF_Xsth_Add* p = ShownForm(F_Xsth_Add);
    openAndType(state, p, p->tkey, p->cxGridView, state.range(0) != 0);
}
BENCHMARK(BM_SalesReturnPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StocktakePicker(benchmark::State& state) {
    shop(StocktakeKind(), QString());
    TF_Kcpd_Add* p = ShownForm(F_Kcpd_Add);
    openAndType(state, p, p->tkey, p->cxGridView, state.range(0) != 0);
}
BENCHMARK(BM_StocktakePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
