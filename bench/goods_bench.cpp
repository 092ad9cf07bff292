// The goods list window over 100,000 goods: opening it, and narrowing it by a typed code.
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/pinyin.h"
#include "common/schema.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/goods_class_tree.h"
#include "masterdata/goods_list_form.h"
#include "platform/sys/program_dir.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

namespace {

// A program folder whose database holds 100,000 goods in 40 classes of two levels.
struct GoodsDb {
    BenchProgramFolder folder{true};

    GoodsDb() {
        db::Transaction t(Db());
        db::Statement cls(
            Db(), QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name,gc_jm) "
                                 "values (?,?,?,?,?,'')"));
        for (int i = 0; i < 40; ++i) {
            const int key = 3 + i;
            const bool top = i < 8;
            cls.execute(
                {key, top ? 1 : 3 + i % 8, key,
                 top ? QString::number(1001 + i) : QString::number(1001 + i % 8) + QString::number(100 + i),
                 QStringLiteral("类别%1").arg(i)});
        }
        const QStringList names = {QStringLiteral("可口可乐"), QStringLiteral("矿泉水"),
                                   QStringLiteral("青岛啤酒"), QStringLiteral("薯片"),
                                   QStringLiteral("方便面"),   QStringLiteral("牛奶")};
        db::Statement goods(
            Db(), QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,gc_sn,gc_cid,dw_name,"
                                 "gg_name,color_name,g_jy,g_jj,g_sj,g_kc) values "
                                 "(?,?,?,?,?,?,'盒','500ml','',0,?,?,?)"));
        for (int i = 1; i <= 100000; ++i) {
            const int c = i % 40;
            const bool top = c < 8;
            const QString sn =
                top ? QString::number(1001 + c) : QString::number(1001 + c % 8) + QString::number(100 + c);
            const QString name = names[i % names.size()] + QString::number(i % 997);
            goods.execute({QStringLiteral("%1%2").arg(3 + c).arg(i, 6, 10, QLatin1Char('0')), name,
                           GetPyJm(name), QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), sn, 3 + c,
                           1.5 + i % 10, 2.5 + i % 10, double(i % 50)});
        }
        t.commit();
    }
};

GoodsDb& goodsDb() {
    return BuiltOnce<GoodsDb>();
}

TF_Spxxgl* shownList() {
    goodsDb();
    return ShownForm(F_Spxxgl);
}

}  // namespace

// Opening the window: class tree and the goods list of 100,000 items joined with their
// classes, to the first painted page.
static void BM_GoodsListOpen100k(benchmark::State& state) {
    TF_Spxxgl* list = shownList();
    for (auto _ : state) {
        list->FormActivate();
        list->cxGrid->viewport()->repaint();
    }
    state.counters["rows"] = list->cxGrid->RowCount();
}
BENCHMARK(BM_GoodsListOpen100k)->Unit(benchmark::kMillisecond);

// Typing a goods code into the search field, key by key: each key narrows the loaded rows.
static void BM_GoodsListTypeCode100k(benchmark::State& state) {
    TF_Spxxgl* list = shownList();
    list->FormActivate();
    const QString code = QStringLiteral("28012345");
    int found = 0;
    for (auto _ : state) {
        for (int n = 1; n <= code.size(); ++n) list->tkey->setText(code.left(n));
        list->cxGrid->viewport()->repaint();
        found = list->cxGrid->RowCount();
        state.PauseTiming();
        list->tkey->clear();
        state.ResumeTiming();
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_GoodsListTypeCode100k)->Unit(benchmark::kMillisecond);

// The first thing done after opening (opening is not timed): what it needs of every goods item
// is read then.
static void firstAfterOpening(benchmark::State& state, const std::function<void(TF_Spxxgl*)>& act) {
    TF_Spxxgl* list = shownList();
    for (auto _ : state) {
        state.PauseTiming();
        list->cxGrid->ClearSort();
        list->FormActivate();
        list->cxGrid->viewport()->repaint();
        state.ResumeTiming();
        act(list);
        list->cxGrid->viewport()->repaint();
    }
}

// The first key typed: the searched columns.
static void BM_GoodsListFirstKey100k(benchmark::State& state) {
    firstAfterOpening(state, [](TF_Spxxgl* list) { list->tkey->setText(QStringLiteral("2")); });
}
BENCHMARK(BM_GoodsListFirstKey100k)->Unit(benchmark::kMillisecond);

// The first sort, by a column otherwise read only as rows are shown (the sale price).
static void BM_GoodsListFirstSort100k(benchmark::State& state) {
    firstAfterOpening(state, [](TF_Spxxgl* list) { list->cxGrid->SortBy(QStringLiteral("g_sj")); });
}
BENCHMARK(BM_GoodsListFirstSort100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
