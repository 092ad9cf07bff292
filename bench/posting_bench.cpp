/*
 * Times ledger recalculation and whole-document posting on one bench database. The first two
 * benchmarks insert raw ledger rows, name them to a LedgerRecalc and run it in the same
 * transaction. The posting benchmarks save, check and cancel a document through the program's own
 * calls, and set the time of the check against plain prepared inserts of the rows it wrote. The
 * database outlives an iteration, so each one removes what it added, outside the measured time, to
 * give the next the same starting point.
 */
#include "ledger_bench_database.h"
#include "support/bench_folder.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/doc_kinds.h"
#include "posting/goods_ledger.h"
#include "posting/ledger_recalc.h"
#include "support/posting_fixtures.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

using namespace ledger_bench;

// A receipt back-dated to a day: the walk covers the later rows of its goods only.
void BM_BackDatedReceipt(benchmark::State& state) {
    benchDatabase();
    const int backDay = static_cast<int>(state.range(0));
    const QString g = BenchDatabase::goods(kGoods / 2);
    for (auto _ : state) {
        db::Transaction tx(Db());
        Db().exec(
            QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn) values "
                           "('cj','BENCH',?1,?2,5,8,'100001')"),
            {BenchDatabase::day(backDay), g});
        LedgerRecalc recalc;
        // lastInsertRowId has to be read before another insert on this connection replaces it. It
        // ties the touch to the receipt row itself, along with its goods, warehouse and day.
        recalc.touchGoods(g, QStringLiteral("100001"), BenchDatabase::day(backDay), Db().lastInsertRowId(),
                          QStringLiteral("cj"));
        recalc.run();
        tx.commit();

        state.PauseTiming();
        db::Transaction undo(Db());
        // The goods are named here only by document number, so the touch comes before the delete,
        // while the BENCH row can still be found. The run after the delete works the receipt out
        // of the later rows again; without it the next iteration would start from shifted figures.
        recalc.touchDocumentGoods(QStringLiteral("BENCH"));
        Db().exec(QStringLiteral("delete from jxc_goodslist where gl_djh='BENCH'"));
        recalc.run();
        undo.commit();
        state.ResumeTiming();
    }
    // Counts the days after the back-dated one, so going from Arg(98) to Arg(90) adds 8 and going
    // to Arg(0) adds 98. The time should be read against this figure.
    state.counters["later_rows"] = kDays - backDay - 1;
}
BENCHMARK(BM_BackDatedReceipt)->Arg(98)->Arg(90)->Arg(50)->Arg(0)->Unit(benchmark::kMicrosecond);

// The n-th row of one day appended to the cash account and to the walk-in customer's ledger.
void BM_SameDayAppend(benchmark::State& state) {
    benchDatabase();
    // The timed row is itself the n-th, so Arg(1) puts no rows before it and Arg(10000) puts
    // 9,999.
    const int already = static_cast<int>(state.range(0)) - 1;
    const QString today = QStringLiteral("2024-06-01");
    const QString account = QStringLiteral("现金");
    const QString customer = QStringLiteral("100001");
    {
        db::Database& d = Db();
        db::Transaction tx(d);
        // The library may call this function several times while it settles the iteration count.
        // Emptying the day first keeps the number of earlier rows exact instead of adding to the
        // last call's fill.
        d.exec(QStringLiteral("delete from jxc_xjyh where xj_rq=?1"), {today});
        d.exec(QStringLiteral("delete from jxc_ysyfk where k_rq=?1"), {today});
        for (int i = 0; i < already; ++i) {
            d.exec(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values "
                                  "(?1,'XS',10,0,'1',?2)"),
                   {today, account});
            d.exec(QStringLiteral(
                       "insert into jxc_ysyfk (k_rq,gl_djh,k_yfje,k_sfje,k_qcje,k_ljje,k_type,k_ghskh) "
                       "values (?1,'XS',10,10,0,0,'kh',?2)"),
                   {today, customer});
        }
        // The fill is touched by its day, with no row id, so a single run after the loop covers
        // all of its rows instead of one run for each.
        LedgerRecalc recalc;
        recalc.touchCash(account, today);
        recalc.touchParty(customer, QStringLiteral("kh"), today);
        recalc.run();
        tx.commit();
    }
    for (auto _ : state) {
        db::Database& d = Db();
        db::Transaction tx(d);
        LedgerRecalc recalc;
        d.exec(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values "
                              "(?1,'BENCH',10,0,'1',?2)"),
               {today, account});
        // Each id is taken straight after its own insert, since the insert into jxc_ysyfk below
        // replaces the last id. Here the touch names the new row, where the fill gave only the
        // day.
        recalc.touchCash(account, today, d.lastInsertRowId());
        d.exec(
            QStringLiteral("insert into jxc_ysyfk (k_rq,gl_djh,k_yfje,k_sfje,k_qcje,k_ljje,k_type,k_ghskh) "
                           "values (?1,'BENCH',10,10,0,0,'kh',?2)"),
            {today, customer});
        recalc.touchParty(customer, QStringLiteral("kh"), today, d.lastInsertRowId());
        recalc.run();
        tx.commit();

        // Taking the row out again keeps the next append the n-th of its day. No recalculation is
        // needed for the day's earlier rows, as a running balance does not depend on a row added
        // after them.
        state.PauseTiming();
        d.exec(QStringLiteral("delete from jxc_xjyh where gl_djh='BENCH'"));
        d.exec(QStringLiteral("delete from jxc_ysyfk where gl_djh='BENCH'"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SameDayAppend)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- posting whole documents

// The goods records of the first n bench goods (the ledger rows above have none).
void ensureGoodsRecords(int n) {
    db::Database& d = Db();
    db::Transaction tx(d);
    // Inserts only the records that are missing, so repeated calls and calls with different n are
    // harmless: after 50 goods for the receipt, the 3 for the sale are already there.
    for (int g = 0; g < n; ++g)
        if (d.scalar(QStringLiteral("select 1 from jxc_goods where g_sn=?1"), {BenchDatabase::goods(g)})
                .isNull())
            d.exec(QStringLiteral(
                       "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_pjjj,g_kc,g_cgpl,g_xspl,g_jy,"
                       "g_scjj) values (?1,?1,?1,'个',5,0,0,0,0,0)"),
                   {BenchDatabase::goods(g)});
    tx.commit();
}

// The rows a post inserted into the ledgers and the log, to insert them again raw.
struct WrittenRows {
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Reads the rows back by document number, so it has to run after the check and before the cancel.
// A table that got no rows stays in the list with empty columns, and rawInsertNs passes over it.
std::vector<WrittenRows> rowsOf(const QString& number) {
    std::vector<WrittenRows> out;
    for (const char* table : {"jxc_goodslist", "jxc_xjyh", "jxc_ysyfk", "jxc_fpdjb"}) {
        WrittenRows w{QString::fromLatin1(table), {}, {}};
        db::Statement st(Db(), QStringLiteral("select * from %1 where gl_djh=?1").arg(w.table));
        st.bind(1, number);
        while (st.step()) {
            if (w.columns.isEmpty())
                for (int i = 1; i < st.columnCount(); ++i) w.columns << st.columnName(i);
            // Both loops start at 1: the first column is left out of names and values alike, so
            // the raw insert does not repeat its value and the two lists stay aligned.
            QVariantList row;
            for (int i = 1; i < st.columnCount(); ++i) row << st.value(i);
            w.rows.push_back(row);
        }
        out.push_back(std::move(w));
    }
    // The log is not read back by number; one made-up row with just a note stands in for it.
    out.push_back({QStringLiteral("jxc_log"), {QStringLiteral("log_note")}, {{QStringLiteral("RAW")}}});
    return out;
}

// Inserting the same rows under another number with prepared statements, in one transaction.
qint64 rawInsertNs(const std::vector<WrittenRows>& written) {
    db::Database& d = Db();
    QElapsedTimer timer;
    // The clock covers opening the transaction, building and preparing the statements, and the
    // commit. The inner block closes the transaction object before the time is read.
    timer.start();
    {
        db::Transaction tx(d);
        for (const WrittenRows& w : written) {
            if (w.rows.empty()) continue;
            QStringList marks;
            for (int i = 0; i < w.columns.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
            db::Statement insert(d, QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(w.table, w.columns.join(','), marks.join(',')));
            // The log row has no gl_djh column, so indexOf gives -1 and its values go in
            // unchanged; its note already says RAW.
            const int key = static_cast<int>(w.columns.indexOf(QStringLiteral("gl_djh")));
            for (QVariantList row : w.rows) {
                if (key >= 0) row[key] = QStringLiteral("RAW");
                insert.execute(row);
            }
        }
        tx.commit();
    }
    const qint64 ns = timer.nsecsElapsed();
    // The copies go in a transaction of their own after the time was taken, found by RAW in the
    // note for the log and in gl_djh for the other tables.
    db::Transaction tx(d);
    for (const WrittenRows& w : written)
        d.exec(QStringLiteral("delete from %1 where %2='RAW'")
                   .arg(w.table, w.table == QLatin1String("jxc_log") ? QStringLiteral("log_note")
                                                                     : QStringLiteral("gl_djh")));
    tx.commit();
    return ns;
}

// Saves a document of n lines, checks it (measured), inserts the rows it wrote raw (measured
// apart) and cancels it again, so that every iteration finds the same database.
void postDocumentBench(benchmark::State& state, bool sale) {
    benchDatabase();
    const int lines = static_cast<int>(state.range(0));
    ensureGoodsRecords(lines);
    const QString day = QStringLiteral("2024-06-02");
    QVector<fx::Line> docLines;
    for (int i = 0; i < lines; ++i)
        docLines.push_back({BenchDatabase::goods(i), sale ? 2.0 : 30.0, sale ? 12.0 : 6.0});
    RunMode = QStringLiteral("kcpd");
    qint64 postNs = 0, rawNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = sale ? fx::saveSale(day, docLines, {.paid = 20, .settlement = 1})
                                    : fx::savePurchase(day, docLines, {.paid = 100, .settlement = 1});
        // A second clock beside the library's, because the ratio needs the posting time as a
        // number inside this function.
        QElapsedTimer timer;
        timer.start();
        state.ResumeTiming();
        CheckDocument(number);
        state.PauseTiming();
        postNs += timer.nsecsElapsed();
        // The raw inserts run while the document is still checked, so both measurements meet
        // ledgers of nearly the same size.
        rawNs += rawInsertNs(rowsOf(number));
        UncheckDocument(number);
        {
            // The cancel above still needs the document, so its header and lines are deleted last.
            // DocumentKindOf supplies the tables and key column, which lets one piece of code
            // clear sales and receipts.
            db::Transaction tx(Db());
            const DocumentKind& k = DocumentKindOf(number);
            Db().exec(QStringLiteral("delete from %1 where %2=?1").arg(k.header, k.key), {number});
            Db().exec(QStringLiteral("delete from %1 where %2=?1").arg(k.lines, k.key), {number});
            tx.commit();
        }
        state.ResumeTiming();
    }
    RunMode.clear();
    // Totals become microseconds per document: 5,000,000 ns over 10 iterations gives 500. The
    // ratio divides the totals directly, and is 0 when no raw time was measured.
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_us"] = rawNs / n / 1000.0;
    state.counters["post_us"] = postNs / n / 1000.0;
    state.counters["ratio"] = rawNs > 0 ? static_cast<double>(postNs) / static_cast<double>(rawNs) : 0;
}

void BM_PostReceipt(benchmark::State& state) {
    postDocumentBench(state, false);
}
BENCHMARK(BM_PostReceipt)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_PostSale(benchmark::State& state) {
    postDocumentBench(state, true);
}
BENCHMARK(BM_PostSale)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
