/*
 * Measures how long a data grid takes to open, bind, scroll, filter, sort and group a list of
 * 100,000 goods held in an in-memory database. The benchmarks share one database and one query
 * object, while grids are built locally with the same columns, footers and size. Set-up ahead of a
 * state loop is not timed, so where the query is opened and the grid is shown decides what a
 * benchmark counts.
 */
#include "common/ui/data_grid.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QScrollBar>

namespace {

// 100,000 goods rows in memory, opened once per benchmark.
struct Goods {
    db::Database db;
    // Holds a pointer to db, so it must stay declared after it: members are destroyed in reverse
    // order, and the query goes first.
    db::Query q{&db, QStringLiteral("Q_Goods")};
    Goods() {
        db.open(QStringLiteral(":memory:"));
        db.exec(
            QStringLiteral("create table goods (id integer primary key autoincrement, g_sn varchar(32), "
                           "g_name varchar(50), gc_name varchar(20), g_kc real, g_je real, g_jy bit)"));
        // One transaction spans all the inserts, which spares a commit per row.
        db::Transaction t(db);
        db::Statement st(db, QStringLiteral("insert into goods (g_sn,g_name,gc_name,g_kc,g_je,g_jy) "
                                            "values (?,?,?,?,?,?)"));
        // The values follow from i, so every run gets the same data: i = 3 gives g_sn 00000003,
        // stock 3, amount 4.5 and g_jy 1, while i = 4 gives amount 6 and g_jy 0.
        for (int i = 1; i <= 100000; ++i)
            st.execute({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("商品%1").arg(i % 977), QStringLiteral("类别%1").arg(i % 40),
                        double(i % 7), i * 1.5, i % 3 == 0 ? 1 : 0});
        t.commit();
    }
    void design(DataGrid& g) {
        g.AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
        g.AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120);
        g.AddColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90);
        g.AddColumn(QStringLiteral("g_kc"), QStringLiteral("当前库存"), 80);
        g.AddColumn(QStringLiteral("g_je"), QStringLiteral("金额"), 100);
        g.AddColumn(QStringLiteral("g_jy"), QStringLiteral("禁用"), 50);
        g.SetColumnFormat(QStringLiteral("g_je"), QStringLiteral("￥,0.00;-￥,0.00"));
        g.SetFooterCount(QStringLiteral("g_name"));
        g.SetFooterSum(QStringLiteral("g_je"));
        g.resize(900, 700);
    }
};

// The static is filled on the first call and reused by every later benchmark, so each one reopens
// the shared query itself.
Goods& goods() {
    static Goods g;
    return g;
}

}  // namespace

// Opening the list query of 100,000 rows with a shown grid over it, to the first painted page.
static void BM_GridOpen100k(benchmark::State& state) {
    Goods& d = goods();
    DataGrid g;
    d.design(g);
    g.SetQuery(&d.q);
    g.show();
    // Handles the events pending after show before the timing starts.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        d.q.Open(QStringLiteral("select * from goods order by id"));
        // repaint paints at once, whereas update would only queue the painting outside the
        // measured step.
        g.viewport()->repaint();
        benchmark::DoNotOptimize(g.FooterText(QStringLiteral("g_je")));
    }
    state.counters["rows"] = g.RowCount();
}
BENCHMARK(BM_GridOpen100k)->Unit(benchmark::kMillisecond);

// Binding an already open query of 100,000 rows to a new grid (nothing is copied).
static void BM_GridBind100k(benchmark::State& state) {
    Goods& d = goods();
    d.q.Open(QStringLiteral("select * from goods order by id"));
    for (auto _ : state) {
        // The grid lives inside the loop, so its construction, column set-up and destruction are
        // timed too.
        DataGrid g;
        d.design(g);
        g.SetQuery(&d.q);
        g.show();
        QCoreApplication::processEvents();
        g.viewport()->repaint();
    }
}
BENCHMARK(BM_GridBind100k)->Unit(benchmark::kMillisecond);

// Paging through the rows: one screenful painted per step.
static void BM_GridScroll100k(benchmark::State& state) {
    Goods& d = goods();
    d.q.Open(QStringLiteral("select * from goods order by id"));
    DataGrid g;
    d.design(g);
    g.SetQuery(&d.q);
    g.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = g.verticalScrollBar();
    int v = 0;
    for (auto _ : state) {
        // Jumps 97 pages and wraps round: with a page of 30 and a maximum of 99970, 98940 is
        // followed by 101850 % 99970 = 1880. The max avoids a modulo by zero when there is nothing
        // to scroll.
        v = (v + bar->pageStep() * 97) % std::max(1, bar->maximum());
        bar->setValue(v);
        g.viewport()->repaint();
    }
}
BENCHMARK(BM_GridScroll100k)->Unit(benchmark::kMicrosecond);

// The quick search over the loaded rows, as typed.
static void BM_GridQuickFilter100k(benchmark::State& state) {
    Goods& d = goods();
    d.q.Open(QStringLiteral("select * from goods order by id"));
    DataGrid g;
    d.design(g);
    g.SetQuery(&d.q);
    int i = 0;
    for (auto _ : state) {
        // The number changes on each pass, so no pass repeats the filter just set.
        g.SetQuickFilter(QStringLiteral("商品%1").arg(++i % 97),
                         {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gc_name")});
        benchmark::DoNotOptimize(g.RowCount());
    }
}
BENCHMARK(BM_GridQuickFilter100k)->Unit(benchmark::kMillisecond);

// Sorting by an amount and grouping by the class.
static void BM_GridSortAndGroup100k(benchmark::State& state) {
    Goods& d = goods();
    d.q.Open(QStringLiteral("select * from goods order by id"));
    DataGrid g;
    d.design(g);
    g.SetQuery(&d.q);
    bool desc = false;
    for (auto _ : state) {
        // Flipping the direction makes each pass ask for a different order from the last, starting
        // with descending.
        desc = !desc;
        g.SortBy(QStringLiteral("g_je"), desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        g.GroupBy(QStringLiteral("gc_name"));
        g.GroupBy(QString());
    }
}
BENCHMARK(BM_GridSortAndGroup100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
