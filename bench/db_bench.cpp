// The database layer's everyday paths: a one-value lookup by an indexed code, and
// appending rows through the "where 1>2" convention against a prepared insert.

#include "common/data_module.h"
#include "platform/sys/program_dir.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>

namespace {

// A temporary program folder with its own data/jxc.mdb, kept for the whole run.
struct BenchFolder {
    // tmp is declared before dm, so dm is destroyed first and the folder is removed only after it.
    QTemporaryDir tmp;
    TF_DataModule dm;
    BenchFolder() {
        // The data folder and the program folder setting come before DataModuleCreate, which opens
        // the database below them.
        QDir().mkpath(tmp.path() + QStringLiteral("/data"));
        sys::SetProgramDir(tmp.path());
        dm.DataModuleCreate();
    }
};

// The function-local static is built on the first call; later calls do nothing, so the benchmarks
// share one database.
void OpenFolder() {
    static BenchFolder folder;
}

// Pads to eight digits, so 42 becomes 00000042 and text order matches number order.
QString GoodsCode(qint64 i) {
    return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Builds the table once for each row count, with the count in its name so that sizes can stand
// side by side. A table that exists is taken as it is, without counting its rows.
void EnsureGoods(qint64 rows) {
    OpenFolder();
    db::Database& d = Db();
    const QString table = QStringLiteral("bench_goods_%1").arg(rows);
    if (d.tableExists(table)) return;
    d.exec(QStringLiteral(
               "create table [%1] ([id] integer primary key autoincrement, [g_sn] varchar (32) collate "
               "nocase null, [g_name] nvarchar (200) collate nocase null, [g_price] real(28,6) null)")
               .arg(table));
    d.exec(QStringLiteral("create index [ix_%1_g_sn] on [%1] ([g_sn])").arg(table));
    // One transaction spans the whole fill; without it each insert would commit on its own.
    db::Transaction tx(d);
    db::Statement insert(
        d, QStringLiteral("insert into [%1] (g_sn, g_name, g_price) values (?1, ?2, ?3)").arg(table));
    // Row 250 gets code 00000250 and price 2.5; the cast comes before the division so that the
    // fraction is kept.
    for (qint64 i = 0; i < rows; ++i)
        insert.execute({GoodsCode(i), QStringLiteral("商品%1").arg(i), static_cast<double>(i) / 100});
    tx.commit();
}

void BM_GetSqlValueIndexedKey(benchmark::State& state) {
    const qint64 rows = state.range(0);
    EnsureGoods(rows);
    const QString prefix = QStringLiteral("select g_name from bench_goods_%1 where g_sn=").arg(rows);
    // Looks up the last code once before timing, so a broken lookup is reported instead of
    // measured.
    if (GetSqlValue(prefix + SqlQuote(GoodsCode(rows - 1))) != QStringLiteral("商品%1").arg(rows - 1)) {
        state.SkipWithError("lookup gave the wrong row");
        return;
    }
    // 7919 shares no factor with 100000, so the stepping reaches every row before it repeats: i=1
    // asks for 00007919, i=13 for 00002947. Building the key and the SQL text is part of the
    // measured time.
    qint64 i = 0;
    for (auto _ : state) {
        // spread the keys over the whole table
        const QString v = GetSqlValue(prefix + SqlQuote(GoodsCode((i * 7919) % rows)));
        benchmark::DoNotOptimize(v);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSqlValueIndexedKey)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The append benchmarks share this one table, so each measured run has to empty it first.
void EnsureLines() {
    OpenFolder();
    db::Database& d = Db();
    if (d.tableExists(QStringLiteral("bench_lines"))) return;
    d.exec(QStringLiteral(
        "create table [bench_lines] ([id] integer primary key autoincrement, [dj_sn] varchar (32) collate "
        "nocase "
        "null, [g_sn] varchar (32) collate nocase null, [sl] real(28,6) null, [dj] real(28,6) null, [je] "
        "real(28,6) null, [bz] nvarchar (200) collate nocase null)"));
}

// The convention: open the empty set, then Append, set the fields by name and Post, row by row.
void AppendPost(int rows) {
    // This is the data module's shared query: OpenSelect below fills it, and it stays in use until
    // the Close at the end.
    db::Query& q = F_DataModule->QuerySelect;
    OpenSelect(QStringLiteral("select * from bench_lines where 1>2"));
    for (int i = 0; i < rows; ++i) {
        q.Append();
        q.FieldByName(QStringLiteral("dj_sn")).SetAsString(QStringLiteral("JH20240101-0001"));
        q.FieldByName(QStringLiteral("g_sn")).SetAsString(GoodsCode(i));
        // Quantities run from 1 to 10 and repeat: i=13 gives 4, and at price 2.5 an amount of 10.
        q.FieldByName(QStringLiteral("sl")).SetAsFloat(i % 10 + 1);
        q.FieldByName(QStringLiteral("dj")).SetAsFloat(2.5);
        q.FieldByName(QStringLiteral("je")).SetAsFloat((i % 10 + 1) * 2.5);
        q.FieldByName(QStringLiteral("bz")).SetAsString(QStringLiteral("备注"));
        q.Post();
    }
    q.Close();
}

// Differs from AppendPost only by the surrounding transaction, so the gap between the two is the
// cost of committing row by row.
void AppendPostInTransaction(int rows) {
    db::Transaction tx(Db());
    AppendPost(rows);
    tx.commit();
}

// Writes the same values as AppendPost, so the times compare like with like. The statement is
// prepared once and only its parameters change per row.
void PreparedInsert(int rows) {
    db::Transaction tx(Db());
    db::Statement insert(Db(), QStringLiteral("insert into bench_lines (dj_sn, g_sn, sl, dj, je, bz) values "
                                              "(?1, ?2, ?3, ?4, ?5, ?6)"));
    for (int i = 0; i < rows; ++i)
        insert.execute({QStringLiteral("JH20240101-0001"), GoodsCode(i), static_cast<double>(i % 10 + 1), 2.5,
                        (i % 10 + 1) * 2.5, QStringLiteral("备注")});
    tx.commit();
}

// Pausing keeps the delete out of the measured time, and each iteration starts on an empty table
// instead of a growing one.
void ClearLines(benchmark::State& state) {
    state.PauseTiming();
    Db().exec(QStringLiteral("delete from bench_lines"));
    state.ResumeTiming();
}

// The append function is a template argument, so one body serves the three registrations below.
template <void (*Append)(int)>
void BM_Append(benchmark::State& state) {
    EnsureLines();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ClearLines(state);
        Append(rows);
    }
    // The library multiplies this by the iterations and divides by the time: 1000 rows in 50 ms
    // show as 20000 rows per second.
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}
// Each Post commits on its own, as the convention runs outside a posting.
// Waiting for the disk is part of the cost: rates and times are wall-clock.
BENCHMARK_TEMPLATE(BM_Append, AppendPost)
    ->Name("BM_AppendPost")
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Append, AppendPostInTransaction)
    ->Name("BM_AppendPostInTransaction")
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Append, PreparedInsert)
    ->Name("BM_PreparedInsertInTransaction")
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Empties the table before the clock starts, so the three ways begin alike and the delete is not
// counted.
double MillisecondsOf(void (*append)(int), int rows) {
    Db().exec(QStringLiteral("delete from bench_lines"));
    const auto start = std::chrono::steady_clock::now();
    append(rows);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The three ways side by side on the same rows, with their ratios to the prepared insert.
void BM_AppendVsPrepared(benchmark::State& state) {
    EnsureLines();
    const int rows = static_cast<int>(state.range(0));
    double append = 0, appendTx = 0, prepared = 0;
    for (auto _ : state) {
        const double a = MillisecondsOf(AppendPost, rows);
        const double t = MillisecondsOf(AppendPostInTransaction, rows);
        const double p = MillisecondsOf(PreparedInsert, rows);
        append += a;
        appendTx += t;
        prepared += p;
        // Manual time is given in seconds, hence the division; it covers the three appends but not
        // the deletes between them.
        state.SetIterationTime((a + t + p) / 1000.0);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["append_post_ms"] = append / n;
    state.counters["append_post_tx_ms"] = appendTx / n;
    state.counters["prepared_tx_ms"] = prepared / n;
    // A ratio of the sums over the iterations: 600 ms against 20 ms gives 30. With no measured
    // prepared time it stays 0 instead of dividing by zero.
    state.counters["ratio_append_post"] = prepared > 0 ? append / prepared : 0;
    state.counters["ratio_append_post_tx"] = prepared > 0 ? appendTx / prepared : 0;
}
BENCHMARK(BM_AppendVsPrepared)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
