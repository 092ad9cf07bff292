/*
 * Runs the stock repair, opening stock and stock list code against a test database and checks the
 * figures it leaves behind. Tests usually write ledger, stock and batch rows directly, often with
 * balances that disagree, then call one repair and read the tables back; others post real
 * purchases and sales first. The list tests run the SQL text that the list functions return, and
 * two helper functions rebuild the detail statement in other forms as a reference for the current
 * one. Parameters such as ParamSprk are shared global state that steers the code under test, so
 * their value must be set before the call it should affect.
 */
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "inventory/jxc_statistics.h"
#include "inventory/opening_stock.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_repair.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "posting/goods_ledger.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

using fx::num;
using fx::text;

namespace {

// These codes also stand as plain literals in many SQL strings and expected texts below, such as
// ck_sn='W1', so changing a value here means changing those too.
const QString kRepGoods = QStringLiteral("G1");
const QString kRepW1 = QStringLiteral("W1");
const QString kRepW2 = QStringLiteral("W2");

// Only the period is set and the other fields keep their defaults. Tests below count on byCost
// starting off and thisPeriod starting on.
JxcFilter jxcRange(const QString& from, const QString& to) {
    JxcFilter f;
    f.from = from;
    f.to = to;
    return f;
}

// The insert helpers bypass the posting code, so a test can store figures that posting would not
// produce. The helpers are static and read the shared connection from Db(), which lets a
// captureless lambda in a test call them too.
class StockRepairTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Both parameters live outside the tables, and one test below turns ParamSprk on, so each
        // test sets them again instead of inheriting what ran before.
        ParamSprk = QStringLiteral("False");
        ParamSpck = QStringLiteral("False");
        fx::addWarehouse(kRepW1, QStringLiteral("一号仓"));
        fx::addWarehouse(kRepW2, QStringLiteral("二号仓"));
        fx::addGoods(kRepGoods, QStringLiteral("商品一"));
        // The detail list joins goods to their class through gc_sn. This update reaches just the
        // goods that exist now, so a test that adds goods and wants them in the detail has to
        // repeat it.
        Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000'"));
    }

    // sl is the stock, zsl the book stock and cbj the cost. The default of -1e9 means "same as
    // sl"; a marker that far out leaves zero and small negative book stocks free to be passed as
    // real values.
    static qint64 stockRow(const QString& goods, const QString& wh, double sl, double cbj, double zsl = -1e9) {
        return InsertRow(QStringLiteral("jxc_kcsp"), {{"g_sn", goods},
                                                     {"ck_sn", wh},
                                                     {"kc_sl", sl},
                                                     {"kc_zsl", zsl == -1e9 ? sl : zsl},
                                                     {"kc_cbj", cbj},
                                                     {"kc_xssl", 0}});
    }
    // One date fills both t_scrq and t_jhrq, so the order of batches by age is the same whichever
    // of the two is used.
    static qint64 batchRow(const QString& goods, const QString& wh, const QString& scrq, double sl) {
        return InsertRow(QStringLiteral("jxc_tkc"),
                         {{"g_sn", goods}, {"ck_sn", wh}, {"t_scrq", scrq}, {"t_jhrq", scrq}, {"t_ph", ""}, {"t_sl", sl}});
    }
    // A ledger row with its stored balance.
    static qint64 ledgerRow(const QString& flag, const QString& date, double qty, double price, double kc, double avg,
                            const QString& wh = kRepW1, const QString& goods = kRepGoods) {
        // The balance goes in by a second statement, so it is exactly what the test asks for.
        // Passing 0 for kc and avg leaves a blank balance that a recomputation has to fill, which
        // makes an untouched row show as 0/0/0.
        const qint64 id = fx::addGoodsRow(flag, date, goods, qty, price, wh, {});
        Db().exec(QStringLiteral("update jxc_goodslist set gl_kc=?1,gl_pjjj=?2,gl_kczje=?3 where id=?4"),
                  {kc, avg, kc * avg, id});
        return id;
    }
    // Gives quantity, average and value after the row, for example 12/4.5/54. Default number
    // formatting drops trailing zeros, so 4.0 reads as 4 in the expected texts.
    static QString balance(qint64 id) {
        const fx::GoodsRow r = fx::goodsRow(id);
        return QStringLiteral("%1/%2/%3").arg(r.qty).arg(r.avg).arg(r.value);
    }
    // BookStockInUse is asked on each call, so a test can change the parameter between two calls
    // and see the list change. The values are filled by position and must stay in the order of
    // StockCheckRow's fields: stock, book stock, ledger quantity, ledger value.
    static std::vector<StockCheckRow> checkRows(const QString& wh = QStringLiteral("-1")) {
        db::Query q(&Db());
        q.Open(StockCheckListSql(wh, {}, BookStockInUse()));
        std::vector<StockCheckRow> rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back({q.FieldByName("g_sn").AsString(), q.FieldByName("ck_sn").AsString(),
                            q.FieldByName("ck_name").AsString(), q.FieldByName("kc_sl").AsFloat(),
                            q.FieldByName("kc_zsl").AsFloat(), q.FieldByName("gl_kc").AsFloat(),
                            q.FieldByName("gl_kczje").AsFloat()});
        return rows;
    }
    // The first row's columns as the program reads them, joined with "/".
    static QString cells(const QString& sql, const QVariantList& params = {}) {
        // With no row the result is an empty string, so comparing with a non-empty text also
        // proves that a row was found.
        db::Statement st(Db(), sql);
        st.bindAll(params);
        QStringList out;
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i) out << db::ValueToText(st.value(i));
        return out.join(QLatin1Char('/'));
    }
    // Keeps the order of the statement, so comparing two results compares their sorting as well.
    // With an empty field list each row still adds one empty string, so the result is empty
    // exactly when the statement returned no rows.
    static QStringList listRows(const QString& sql, const QStringList& fields) {
        db::Query q(&Db());
        q.Open(sql);
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (const QString& f : fields) cells << q.FieldByName(f).AsString();
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
};

// The W1 rows are followed by hand: 10 at 4 come in during February, a sale of 4 leaves 6 worth
// 24, a receipt of 6 at 5 makes 54 over 12 or 4.5, a loss of 2 leaves 45, and a sale of 15 takes
// the stock to -5. A last receipt lifts it to 5.
TEST_F(StockRepairTest, RecomputationWalksFromNoStockMergesDuplicatesAndResetsTotals) {
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-02-20"), 10, 4, 10, 4);
    const qint64 r1 = ledgerRow(QStringLiteral("xs"), QStringLiteral("2024-03-02"), 4, 8, 0, 0);
    // A carried-forward opening row is removed before the walk.
    const qint64 carried = ledgerRow(QStringLiteral("qc"), QStringLiteral("2024-03-03"), 100, 1, 0, 0);
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_name='期初结转' where id=?1"), {carried});
    const qint64 r2 = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-05"), 6, 5, 0, 0);
    // The sign convention depends on the kind of row. A sale stores the quantity sold as a
    // positive number and lowers the balance, while this bs row stores -2 and is added as it
    // stands.
    const qint64 r3 = ledgerRow(QStringLiteral("bs"), QStringLiteral("2024-03-06"), -2, 4.5, 0, 0);
    const qint64 r4 = ledgerRow(QStringLiteral("xs"), QStringLiteral("2024-03-08 10:00:00"), 15, 8, 0, 0);
    const qint64 r5 = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-09"), 10, 6, 0, 0);
    stockRow(kRepGoods, kRepW1, 5, 0);
    // The id is kept because the merge must retain the lower one of the two rows; the second
    // duplicate disappears after its 5 is added to this row's 3.
    const qint64 dupA = stockRow(kRepGoods, kRepW2, 3, 2);
    stockRow(kRepGoods, kRepW2, 5, 4);

    const RepairRun run = RecomputeGoodsLedger(QStringLiteral("2024-03-01"), QStringLiteral("-1"));
    EXPECT_FALSE(run.stopped);
    // W1 and W2 each count as a pair, although W2 has stock rows but no ledger row.
    EXPECT_EQ(run.pairs, 2);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where id=?1", {carried}), 0);
    EXPECT_EQ(balance(r1), "6/4/24");
    EXPECT_EQ(balance(r2), "12/4.5/54");
    EXPECT_EQ(balance(r3), "10/4.5/45");
    EXPECT_EQ(balance(r4), "-5/4.5/-22.5");
    // A receipt on negative stock weighs the shortage by its size: (5 * 4.5 + 10 * 6) / 15 = 5.5,
    // and the value is then 5 * 5.5 = 27.5. Adding the signed values would give 37.5 / 5 = 7.5
    // instead.
    EXPECT_EQ(balance(r5), "5/5.5/27.5");
    // The quantity before a row is stored as well, so it has to follow the balance of the row in
    // front: r1 leaves 6.
    EXPECT_EQ(fx::goodsRow(r2).beforeQty, 6);
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp where ck_sn='W1'"), 5.5);
    // The sold total is rebuilt from the sales, 4 + 15 = 19. The loss of 2 is not part of it.
    EXPECT_EQ(num("select kc_xssl from jxc_kcsp where ck_sn='W1'"), 19);
    // W2's duplicates become one row of their sums; without ledger rows its cost is 0.
    EXPECT_EQ(cells("select count(*),min(id),sum(kc_sl) from jxc_kcsp where ck_sn='W2'"),
              QStringLiteral("1/%1/8").arg(dupA));
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp where ck_sn='W2'"), 0);
    // Goods totals are taken over both warehouses: 5 in W1 plus 8 in W2.
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 13);
    // The average is weighted by stock: (5 * 5.5 + 8 * 0) / 13 = 2.115..., rounded to 2.12. The
    // zero cost of W2 pulls it down.
    EXPECT_EQ(num("select g_pjjj from jxc_goods where g_sn='G1'"), 2.12);
}

// Not each qc row is dropped by a recomputation. A row marked 同步 records a real correction of the
// balance, and losing it would bring back the difference it settled.
TEST_F(StockRepairTest, RecomputationKeepsSynchronisationRowsAndFixedCosts) {
    // With this parameter on, the ledger rows still get a computed average of 4, but the cost of
    // the stock row and the average of the goods must stay at 9.
    ParamCs009 = QStringLiteral("True");
    Db().exec(QStringLiteral("update jxc_goods set g_pjjj=9"));
    const qint64 in = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 10, 4, 0, 0);
    const qint64 sync = ledgerRow(QStringLiteral("qc"), QStringLiteral("2024-03-02"), 2, 4, 0, 0);
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_name='同步' where id=?1"), {sync});
    stockRow(kRepGoods, kRepW1, 12, 9);
    RecomputeGoodsLedger(QStringLiteral("2024-03-01"), QStringLiteral("-1"));
    EXPECT_EQ(balance(in), "10/4/40");
    EXPECT_EQ(balance(sync), "12/4/48");
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp"), 9);
    EXPECT_EQ(num("select g_pjjj from jxc_goods where g_sn='G1'"), 9);
}

// Work is kept pair by pair. After a stop the first pair holds its new balance and the next still
// shows the blank one, with nothing in between, so running the same call again is enough to
// finish.
TEST_F(StockRepairTest, StoppedRecomputationLeavesEachPairOldOrNewAndARerunCompletes) {
    fx::addGoods(QStringLiteral("G2"));
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 10, 4, 0, 0);
    const qint64 other = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 7, 2, 0, 0, kRepW1, "G2");
    stockRow(kRepGoods, kRepW1, 10, 0);
    stockRow(QStringLiteral("G2"), kRepW1, 7, 0);
    // The callback returns false as soon as one pair is done, and that ends the run. G1 is handled
    // before G2, so G2 is the pair left over.
    const RepairRun run = RecomputeGoodsLedger(QStringLiteral("2024-03-01"), kRepW1, [](int done, int) { return done < 1; });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(num("select gl_kc from jxc_goodslist where g_sn='G1'"), 10);
    EXPECT_EQ(balance(other), "0/0/0");
    RecomputeGoodsLedger(QStringLiteral("2024-03-01"), kRepW1);
    EXPECT_EQ(balance(other), "7/2/14");
}

// Stock is 12 and the ledger ends at 10, so the appended row carries the difference of 2 at the
// average of 4.5, worth 9. It stores 10 and 45 as the balance before it and 12 and 54 after it.
TEST_F(StockRepairTest, SyncReplacingTheLedgerBalanceAppendsOneRowAndRespreadsBatches) {
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 10, 4.5, 10, 4.5);
    stockRow(kRepGoods, kRepW1, 12, 4.5);
    // The batches hold 4 + 5 = 9 and do not agree with the stock of 12 either. After the repair
    // the newer batch carries the whole 12 and the older one is emptied.
    const qint64 older = batchRow(kRepGoods, kRepW1, QStringLiteral("2024-01-01"), 4);
    const qint64 newer = batchRow(kRepGoods, kRepW1, QStringLiteral("2024-02-01"), 5);
    const auto rows = checkRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].stock, 12);
    EXPECT_EQ(rows[0].ledgerQty, 10);

    SyncStock(rows, SyncDirection::StockToLedger);
    EXPECT_EQ(cells("select gl_flag,ghs_name,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,"
                   "gl_kc,gl_kczje,gl_kdrq from jxc_goodslist where gl_note='库存同步'"),
              QStringLiteral("qc/同步/2/4.5/9/10/45/12/54/2024-03-15"));
    EXPECT_EQ(num("select t_sl from jxc_tkc where id=?1", {older}), 0);
    EXPECT_EQ(num("select t_sl from jxc_tkc where id=?1", {newer}), 12);
    // The repaired pair must leave the check list, which shows that the list reads the appended
    // row as the last balance.
    EXPECT_TRUE(checkRows().empty());
}

// Each direction starts from three different figures, so the result tells which one was taken as
// the source and which columns were written.
TEST_F(StockRepairTest, SyncDirectionsMoveTheChosenFigure) {
    // The fields are the state after the repair. gKc is 0 where the goods total is not
    // recalculated, because the loop clears it beforehand; newRows counts the appended 同步 rows,
    // needed when the ledger is the side being corrected.
    struct Case {
        SyncDirection direction;
        double sl, zsl;   // after
        double gKc;
        int newRows;
    };
    // Stock 12, book 11, ledger 10.
    const Case cases[] = {
        {SyncDirection::LedgerToStock, 10, 10, 10, 0},
        {SyncDirection::LedgerToBook, 12, 10, 12, 0},
        {SyncDirection::BookToLedger, 12, 11, 0, 1},
        {SyncDirection::StockToBook, 12, 12, 0, 0},
        {SyncDirection::BookToStock, 11, 11, 11, 0},
    };
    for (const Case& c : cases) {
        // The cases share one test database, so ledger, stock, goods total and month row are
        // rebuilt for each one. Otherwise a direction would start from the figures the previous
        // one had already brought together.
        Db().exec(QStringLiteral("delete from jxc_goodslist"));
        Db().exec(QStringLiteral("delete from jxc_kcsp"));
        Db().exec(QStringLiteral("update jxc_goods set g_kc=0"));
        ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 10, 4.5, 10, 4.5);
        stockRow(kRepGoods, kRepW1, 12, 4.5, 11);
        Db().exec(QStringLiteral("delete from jxc_kcjs"));
        // The month row starts at the stock before the repair, 12 worth 54. A direction that
        // changes the stock must bring it along, for example down to 10 for LedgerToStock.
        Db().exec(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn) values ('2024-03',12,54,'W1')"));
        SyncStock({{kRepGoods, kRepW1, QStringLiteral("一号仓"), 12, 11, 10, 45}}, c.direction);
        EXPECT_EQ(num("select kc_sl from jxc_kcsp"), c.sl) << int(c.direction);
        EXPECT_EQ(num("select kc_zsl from jxc_kcsp"), c.zsl) << int(c.direction);
        EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), c.gKc) << int(c.direction);
        EXPECT_EQ(num("select count(*) from jxc_goodslist where ghs_name='同步'"), c.newRows) << int(c.direction);
        // Postings move the month row by their own changes, so a repair sums it afresh.
        EXPECT_EQ(num("select js_sl from jxc_kcjs where ck_sn='W1' and js_rq='2024-03'"), c.sl) << int(c.direction);
    }
}

// With the feature off, the stock of 3 agrees with the ledger and nothing is listed. With it on,
// the book stock of 10 is compared with the same 3 and W1 appears. W2 has 9 in stock but no ledger
// balance to compare with, so it stays out both times.
TEST_F(StockRepairTest, CheckListComparesBookStockWhenTheFeatureIsOnAndSkipsPairsWithoutLedger) {
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 10, 4, 10, 4);
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-01"), 3, 4, 3, 4);  // same day, higher id: the last
    stockRow(kRepGoods, kRepW1, 3, 4, 10);
    stockRow(kRepGoods, kRepW2, 9, 4);  // no ledger row
    EXPECT_TRUE(checkRows().empty());
    ParamSprk = QStringLiteral("True");
    const auto rows = checkRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].warehouse, kRepW1);
    EXPECT_EQ(rows[0].ledgerQty, 3);
}

// The batches are the source here: 0 + 7 replaces the stock of 9 in W1, the goods total becomes 7
// + 2 = 9 with W2, and the month row follows with 7 * 4 = 28.
TEST_F(StockRepairTest, SingleBatchCorrectionSetsWarehouseAndGoodsStockFromBatches) {
    stockRow(kRepGoods, kRepW1, 9, 4);
    stockRow(kRepGoods, kRepW2, 2, 4);
    batchRow(kRepGoods, kRepW1, QStringLiteral("2024-01-01"), 0);
    const qint64 b = batchRow(kRepGoods, kRepW1, QStringLiteral("2024-02-01"), 5);
    Db().exec(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn) values ('2024-03',9,36,'W1')"));
    CorrectBatch(b, 7);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where ck_sn='W1'"), 7);
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 9);
    EXPECT_EQ(num("select js_sl from jxc_kcjs where ck_sn='W1' and js_rq='2024-03'"), 7);
    EXPECT_EQ(num("select js_zje from jxc_kcjs where ck_sn='W1' and js_rq='2024-03'"), 28);
    // A negative batch quantity is accepted and carries through to the stock of the warehouse: 0 +
    // -1 = -1.
    CorrectBatch(b, -1);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where ck_sn='W1'"), -1);
}

// A correction of the average touches one ledger row, the last by date, and leaves earlier rows
// with the average they were written with.
TEST_F(StockRepairTest, AverageCorrectionWritesTheLastRowInLedgerOrder) {
    const qint64 last = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-09"), 5, 4, 5, 4);
    // Inserted second but dated earlier, so it has the higher id without being the last row.
    // Picking the row by id alone would change this one.
    const qint64 backDated = ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-02"), 3, 4, 3, 4);
    stockRow(kRepGoods, kRepW1, 5, 4);
    stockRow(kRepGoods, kRepW2, 15, 3);
    // A refused value comes back as a message and not as an exception, and the next check shows
    // that the cost was left at 4. An empty string means success.
    EXPECT_EQ(SetAverageCost(kRepGoods, kRepW1, -1), QStringLiteral("商品均价不能为负数！"));
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp where ck_sn='W1'"), 4);

    EXPECT_EQ(SetAverageCost(kRepGoods, kRepW1, 5), QString());
    EXPECT_EQ(balance(last), "5/5/25");
    EXPECT_EQ(balance(backDated), "3/4/12");
    // The goods average is weighted over both warehouses: (5 * 5 + 15 * 3) / 20 = 3.5.
    EXPECT_EQ(cells("select g_pjjj,g_cbj from jxc_goods where g_sn='G1'"), "3.5/3.5");

    // All warehouses: every stock row and the goods take the value.
    EXPECT_EQ(SetAverageCost(kRepGoods, QStringLiteral("-1"), 2), QString());
    EXPECT_EQ(listRows("select kc_cbj from jxc_kcsp", {"kc_cbj"}), (QStringList{"2", "2"}));
    EXPECT_EQ(cells("select g_pjjj,g_cbj from jxc_goods where g_sn='G1'"), "2/2");
    // The ledger follows as well: the last row of W1 keeps its quantity of 5 and is valued at 5 *
    // 2 = 10.
    EXPECT_EQ(balance(last), "5/2/10");
}

// One opening entry is spread over a stock row, a batch, a ledger row, the month row and the
// goods. Each step checks that these move together, and that nothing else in the ledger does.
TEST_F(StockRepairTest, OpeningEntryIsAddedChangedAndDeletedAsOneEntry) {
    // Creates the month rows first. W1 then starts at 0/0, and the later figures show what the
    // entry itself adds and takes away.
    PrepareMonthStock(QStringLiteral("2024-03"));
    auto month = [] { return cells("select js_sl,js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='W1'"); };
    EXPECT_EQ(month(), "0/0");
    // The date of the entry becomes t_scrq of its batch, while t_jhrq gets the test's current day,
    // 2024-03-15. The value is 24 * 3.5 = 84.
    OpeningEntry e{kRepGoods, kRepW1, QStringLiteral("一号仓"), 24, 3.5, QStringLiteral("2024-03-01")};
    EXPECT_EQ(AddOpeningStock(e), QString());
    EXPECT_EQ(cells("select kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn='G1'"), "24/24/3.5");
    EXPECT_EQ(cells("select t_jhrq,t_scrq,t_sl from jxc_tkc"), "2024-03-15/2024-03-01/24");
    EXPECT_EQ(cells("select gl_flag,gl_sl,gl_pjjj,gl_kczje,gl_kc from jxc_goodslist "
                   "where ghs_name='期初建账'"),
              "qc/24/3.5/84/24");
    EXPECT_EQ(month(), "24/84");
    EXPECT_EQ(cells("select g_kc,g_jj,g_scjj,g_pjjj from jxc_goods where g_sn='G1'"),
              "24/3.5/3.5/3.5");
    EXPECT_EQ(AddOpeningStock(e), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));

    // A 同步 row does not count as business, so the entry may still be changed after it. Its own
    // balance of 26 at 3.5 is left alone, which is why 91 is expected below although the entry
    // before it has changed.
    const qint64 sync = ledgerRow(QStringLiteral("qc"), QStringLiteral("2024-03-10"), 2, 3.5, 26, 3.5);
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_name='同步' where id=?1"), {sync});
    e.qty = 30;
    e.cost = 3;
    // The last two arguments are the quantity and cost before the change. The month row goes from
    // 24/84 to 30/90 and the goods total from 24 to 30.
    EXPECT_EQ(ChangeOpeningStock(e, 24, 3.5), QString());
    EXPECT_EQ(cells("select gl_sl,gl_kczje from jxc_goodslist where ghs_name='期初建账'"), "30/90");
    EXPECT_EQ(balance(sync), "26/3.5/91");
    EXPECT_EQ(month(), "30/90");
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 30);

    // A sale does count as business, and from here on a change is refused with a message.
    fx::addGoodsRow(QStringLiteral("xs"), QStringLiteral("2024-03-12"), kRepGoods, 1, 5, kRepW1, QStringLiteral("XS1"));
    EXPECT_EQ(ChangeOpeningStock(e, 30, 3), QStringLiteral("该商品发生过业务，不能修改建账信息！"));

    // Deleting goes through even though a sale exists. It removes the stock row, the batch and the
    // opening ledger row; the 同步 row and the sale remain, which are the two rows counted below.
    DeleteOpeningStock(kRepGoods, kRepW1);
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='G1'"), 0);
    EXPECT_EQ(num("select count(*) from jxc_tkc"), 0);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where ghs_name='期初建账'"), 0);
    EXPECT_EQ(num("select count(*) from jxc_goodslist"), 2);
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 0);
    EXPECT_EQ(month(), "0/0");
}

// Inserts into the ledger are made to fail, so the calls break off in the middle of their work.
// What was written before that point must be rolled back, for the whole entry or for the pair in
// hand.
TEST_F(StockRepairTest, AFailedStepLeavesTheEntryOrThePairAsItWas) {
    PrepareMonthStock(QStringLiteral("2024-03"));
    // Taken before the failure is put in place and compared after it has been removed, so any
    // difference would come from the failed call alone.
    const fx::Dump before = fx::dumpTables();
    fx::injectFailure(QStringLiteral("fail_opening"), QStringLiteral("jxc_goodslist"), QStringLiteral("insert"));
    EXPECT_THROW(AddOpeningStock({kRepGoods, kRepW1, QStringLiteral("一号仓"), 24, 3.5, QStringLiteral("2024-03-01")}),
                 std::exception);
    fx::removeFailure(QStringLiteral("fail_opening"), QStringLiteral("jxc_goodslist"));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList{});

    // A synchronisation that fails at its second pair keeps the first pair done and the
    // second as it was.
    fx::addGoods(QStringLiteral("G2"));
    stockRow(kRepGoods, kRepW1, 10, 4, 7);
    stockRow(QStringLiteral("G2"), kRepW1, 5, 4, 2);
    fx::injectFailure(QStringLiteral("fail_sync"), QStringLiteral("jxc_goodslist"), QStringLiteral("insert"));
    // The figures passed in decide what is done, as the ledger holds no row for either goods. G1
    // has stock and ledger both at 10, so it needs no ledger row and just its book stock goes from
    // 7 to 10. G2 has 5 against 3, needs a row and fails on the insert.
    const std::vector<StockCheckRow> rows{{kRepGoods, kRepW1, {}, 10, 7, 10, 40},
                                          {QStringLiteral("G2"), kRepW1, {}, 5, 2, 3, 12}};
    EXPECT_THROW(SyncStock(rows, SyncDirection::StockToLedger), std::exception);
    fx::removeFailure(QStringLiteral("fail_sync"), QStringLiteral("jxc_goodslist"));
    EXPECT_EQ(num("select kc_zsl from jxc_kcsp where g_sn='G1'"), 10);
    EXPECT_EQ(num("select kc_zsl from jxc_kcsp where g_sn='G2'"), 2);
}

// A quote that went into the SQL text undoubled would end the literal early and make the statement
// fail to run. Each list is therefore executed, and not just built.
TEST_F(StockRepairTest, AQuoteInAKeyBreaksNoStatement) {
    stockRow(kRepGoods, kRepW1, 3, 2);
    const QString key = QStringLiteral("a'b");
    StockListFilter s;
    s.key = key;
    JxcFilter f = jxcRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    f.key = key;
    for (const QString& sql : {CurrentStockSql(s), StockBatchSql(s), JxcDetailSql(f), JxcSummarySql(f),
                               StockCheckListSql(QStringLiteral("-1"), key, false), StockAlarmSql(kRepW1, key),
                               ShelfLifeSql(key, QStringLiteral("1"), QStringLiteral("-1"), QDate(2024, 3, 15))})
        EXPECT_TRUE(listRows(sql, {}).isEmpty()) << sql.toStdString();
}

// ---- statistics


double detailSum(const QString& sql, const QString& column) {
    // Rounds the total to two places, because adding amounts such as 3.65 as binary fractions can
    // miss the decimal figure by a tiny amount and fail an exact comparison.
    db::Query q(&Db());
    q.Open(sql);
    double s = 0;
    for (q.First(); !q.Eof(); q.Next()) s += q.FieldByName(column).AsFloat();
    return RoundHalfUp(s, 2);
}

// A period within one month reads, on the server, through the index of the ledger's months:
// the rows of the statement without that condition, in its order, at the month's first and last
// moments, on both sides of its ends, for goods codes in either case, ties and rows without a
// warehouse name or a date.
TEST_F(StockRepairTest, TheDetailOfAMonthIsTheRowsOfItsPeriod) {
    fx::addGoods(QStringLiteral("Gb"), QStringLiteral("饼干"));
    // Repeated for Gb, which was added after the set-up gave its class to the goods; without a
    // class its rows would drop out of the detail.
    Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000'"));
    const struct {
        const char *flag, *date, *wh, *goods;
    } rows[] = {
        {"cj", "2024-02-29 23:59:59", "W1", "G1"}, {"cj", "2024-03-01", "W1", "G1"},
        {"xs", "2024-03-01", "W1", "G1"},          {"xs", "2024-03-01", "W1", "g1"},
        {"cj", "2024-03-15 12:00:00", "W2", "gB"}, {"xt", "2024-03-15 12:00:00", "W2", "GB"},
        {"bs", "2024-03-31 23:59:59", "W2", "Gb"}, {"pd", "2024-03-31", "W1", "Gb"},
        {"cj", "2024-04-01", "W1", "G1"},          {"db", "2024-03-20", "W1", "G1"},
        {"xs", "2024-03-21", "W2", "G1"},
    };
    for (const auto& r : rows)
        ledgerRow(QLatin1String(r.flag), QLatin1String(r.date), 2, 3, 0, 3, QLatin1String(r.wh), QLatin1String(r.goods));
    // Warehouse names are filled in for the whole ledger first. The two updates after it then
    // blank one name and one date; in the other order the name would be filled again.
    Db().exec(QStringLiteral("update jxc_goodslist set ck_name=(select ck_name from jxc_ckxx c where c.ck_sn=jxc_goodslist.ck_sn)"));
    Db().exec(QStringLiteral("update jxc_goodslist set ck_name=null where gl_flag='db'"));
    Db().exec(QStringLiteral("update jxc_goodslist set gl_kdrq=null where gl_flag='xs' and ck_sn='W2'"));
    // Lying within one month is not enough for the month condition: 2024-03-10 to 2024-03-31 is
    // expected to have it, while 2024-03-01 to 2024-03-15 and the single day 2024-03-31 are not.
    const struct {
        const char *from, *to;
        bool oneMonth;
    } periods[] = {{"2024-03-01", "2024-03-31", true},
                   {"2024-03-10", "2024-03-31", true},
                   {"2024-03-01", "2024-03-15", false},
                   {"2024-03-31", "2024-03-31", false},
                   {"2024-02-15", "2024-03-15", false},
                   {"2023-12-01", "2024-12-31", false}};
    for (const auto& period : periods) {
        SCOPED_TRACE(std::string(period.from) + ".." + period.to);
        const JxcFilter f = jxcRange(QLatin1String(period.from), QLatin1String(period.to));
        const QString sql = JxcDetailSql(f);
        const QString month = MonthCondition(QStringLiteral("l.gl_kdrq"), f.from, f.to);
        // The condition belongs to the server database. When the tests run on the other one it
        // must be empty for each period, and both statements below are then the same text.
        EXPECT_EQ(!month.isEmpty(), TestsRunOnServer() && period.oneMonth);
        // The statement as it was: the period's bounds a condition, no month.
        QString before = sql;
        // The pattern keeps the two date bounds it captures and drops the CASE around them
        // together with the month condition, so the bounds become plain conditions again.
        before.replace(QRegularExpression(QStringLiteral(
                           R"( and \(case when (l\.gl_kdrq>='[^']*' and l\.gl_kdrq<='[^']*') then 1 else 0 end\)<>0)"
                           R"( and substr\(l\.gl_kdrq::text,1,7\)='\d{4}-\d{2}')")),
                       QStringLiteral(" and \\1"));
        // Guards the replacement itself. If the generated SQL changed and the pattern no longer
        // matched, the statement would be compared with itself and the row check would prove
        // nothing.
        EXPECT_EQ(before == sql, month.isEmpty());
        // Two empty results would also count as equal, so each period has to return some rows.
        EXPECT_FALSE(listRows(sql, {"id"}).isEmpty());
        EXPECT_EQ(RowsDiffer(before, sql), QString());
    }
}

// In by price: 24 + 10 + 1 - 1 = 34, worth 84 + 40 + 8 - 3.65 = 128.35. Out by price: 6 + 5 + 2 =
// 13, worth 48 + 18.25 + 7.30 = 73.55. The pd row stays on the in side with its minus sign, while
// db and bs with negative quantities are turned into positive figures on the out side.
TEST_F(StockRepairTest, DetailClassifiesInAndOutByPriceAndByCost) {
    ledgerRow(QStringLiteral("qc"), QStringLiteral("2024-03-01"), 24, 3.5, 24, 3.5);
    ledgerRow(QStringLiteral("qc"), QStringLiteral("2024-03-01"), 0, 3.5, 24, 3.5);  // never listed
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-03-02"), 10, 4, 34, 3.65);
    const qint64 sale = ledgerRow(QStringLiteral("xs"), QStringLiteral("2024-03-03 09:00:00"), 6, 8, 28, 3.65);
    // A sale row with a negative quantity is a customer's return. It moves to the in side as 1 and
    // gets the note 顾客退货单.
    const qint64 ret = ledgerRow(QStringLiteral("xs"), QStringLiteral("2024-03-04"), -1, 8, 29, 3.65);
    // By cost, the sale and the return are valued from these columns: 6 * 3.65 = 21.90 replaces 48
    // on the out side, giving 47.45, and 3.65 replaces 8 on the in side, giving 124.
    Db().exec(QStringLiteral("update jxc_goodslist set gl_cbj=3.65,gl_zcb=gl_sl*3.65 where id in (?1,?2)"), {sale, ret});
    ledgerRow(QStringLiteral("db"), QStringLiteral("2024-03-05"), -5, 3.65, 24, 3.65);
    ledgerRow(QStringLiteral("bs"), QStringLiteral("2024-03-06"), -2, 3.65, 22, 3.65);
    ledgerRow(QStringLiteral("pd"), QStringLiteral("2024-03-07"), -1, 3.65, 21, 3.65);
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-04-01"), 99, 1, 120, 3);  // after the range

    JxcFilter f = jxcRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    const QString sql = JxcDetailSql(f);
    EXPECT_EQ(detailSum(sql, "rksl"), 34);
    EXPECT_EQ(detailSum(sql, "rkje"), 128.35);
    EXPECT_EQ(detailSum(sql, "cksl"), 13);
    EXPECT_EQ(detailSum(sql, "ckje"), 73.55);
    const QStringList notes = listRows(sql, {"dnote", "rksl", "cksl"});
    EXPECT_EQ(notes.size(), 7);
    EXPECT_TRUE(notes.contains(QStringLiteral("顾客退货单/1/0")));
    f.byCost = true;
    EXPECT_EQ(detailSum(JxcDetailSql(f), "rkje"), 124);
    EXPECT_EQ(detailSum(JxcDetailSql(f), "ckje"), 47.45);
    // Exact key of another goods: nothing.
    f.key = QStringLiteral("G");
    // As a partial key, G would match G1. The exact comparison is what leaves the list empty.
    f.exact = true;
    EXPECT_EQ(listRows(JxcDetailSql(f), {"id"}).size(), 0);
}

// The detail as one select per class, joined by union: the reference the single scan must match.
QString detailAsUnion(const JxcFilter& f) {
    // Honours only the period of the filter and values rows by price. A ledger row that satisfied
    // two class conditions would come out twice here but once from a scan, so comparing the two
    // also checks that the classes do not overlap.
    QStringList blocks;
    const auto& classes = JxcRowClasses();
    for (size_t i = 0; i < classes.size(); ++i) {
        const JxcRowClass& c = classes[i];
        // A class with a negative sign has quantity and amount negated, so a stored -2 is listed
        // as 2. The price is left as it is, and the columns of the other side are 0.
        const QString qty = c.sign < 0 ? QStringLiteral("-gl_sl") : QStringLiteral("gl_sl");
        const QString amount = (c.sign < 0 ? QStringLiteral("-") : QString()) + QLatin1String(c.amount);
        const QString in = c.in ? QStringLiteral("gl_dj as rkdj,%1 as rksl,%2 as rkje,0 as ckdj,0 as cksl,0 as ckje").arg(qty, amount)
                                : QStringLiteral("0 as rkdj,0 as rksl,0 as rkje,gl_dj as ckdj,%1 as cksl,%2 as ckje").arg(qty, amount);
        blocks << QStringLiteral("select id,g_sn,ck_name,gl_kdrq,'%1' as dnote,%2 from jxc_goodslist where (%3) and "
                                 "gl_kdrq>='%4' and gl_kdrq<='%5 23:59:59'")
                      .arg(QString::fromUtf8(c.dnote), in, QLatin1String(c.condition), f.from, f.to);
    }
    // The id comes last in the sort so that rows of the same warehouse, goods and date have one
    // fixed order; the lists are compared position by position.
    return QStringLiteral("select u.* from (") + blocks.join(QStringLiteral(" union all ")) +
           QStringLiteral(") u inner join jxc_goods g on g.g_sn=u.g_sn order by u.ck_name,u.g_sn,u.gl_kdrq,u.id");
}

TEST_F(StockRepairTest, DetailScanMatchesTheUnionOfClassesOnARandomLedger) {
    const QStringList flags{"qc", "cj", "ct", "xs", "xt", "pd", "db", "bs", "by", "cf", "kb", "dh", "sc", "st",
                            "ly", "lt", "jg", "pl", "ws", "wp", "wt", "jh", "hh", "zz"};
    // A fixed seed repeats the same ledger from run to run, so a difference can be reproduced.
    QRandomGenerator rng(29);
    for (int i = 0; i < 400; ++i) {
        const QString flag = flags[rng.bounded(flags.size())];
        // Gives -10 to 10, zero included. The sign matters because the same flag can fall into
        // different classes, as a sale and a return do.
        const double qty = double(int(rng.bounded(21)) - 10);
        // Spreads the rows from 2024-02-20 to 2024-04-09, so some fall before and some after the
        // March period that is read.
        const QString date = QDate(2024, 2, 20).addDays(rng.bounded(50)).toString(QStringLiteral("yyyy-MM-dd"));
        fx::addGoodsRow(flag, date, kRepGoods, qty, 1 + rng.bounded(9), rng.bounded(2) ? kRepW1 : kRepW2, {});
    }
    // Makes gl_je differ from gl_zje; with equal amounts, a class that read the wrong one of the
    // two columns would go unnoticed.
    Db().exec(QStringLiteral("update jxc_goodslist set gl_je=gl_zje*0.9"));
    const JxcFilter f = jxcRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    const QStringList cols{"id", "dnote", "rkdj", "rksl", "rkje", "ckdj", "cksl", "ckje"};
    const QStringList scanned = listRows(JxcDetailSql(f), cols);
    EXPECT_GT(scanned.size(), 100);
    EXPECT_EQ(scanned, listRows(detailAsUnion(f), cols));
}

// The detail's statement before it was read in parts: the goods and their class joined to the
// ledger rows classified by one CASE, in the order of warehouse name, goods, date and id.
QString detailAsItWas(const JxcFilter& f) {
    // Classes are numbered from 1 in the order of JxcRowClasses, and one CASE gives each ledger
    // row the number k of the first condition it meets. The note and the six in and out columns
    // are further CASEs over k, so the conditions are tested just once per row.
    const auto& classes = JxcRowClasses();
    QString k = QStringLiteral("case"), dnote = QStringLiteral("case k");
    QString in[3] = {QStringLiteral("case k"), QStringLiteral("case k"), QStringLiteral("case k")};
    QString out[3] = {QStringLiteral("case k"), QStringLiteral("case k"), QStringLiteral("case k")};
    for (size_t i = 0; i < classes.size(); ++i) {
        const JxcRowClass& c = classes[i];
        const int n = int(i) + 1;
        k += QStringLiteral(" when (%1) then %2").arg(QLatin1String(c.condition)).arg(n);
        dnote += QStringLiteral(" when %1 then '%2'").arg(n).arg(QString::fromUtf8(c.dnote));
        // 4 and 5 are positions in JxcRowClasses, the two classes that can be valued at cost.
        // Inserting or moving a class ahead of them would shift the numbers and give the cost to
        // the wrong rows. Class 5 uses the absolute value, as its stored cost is negative for a
        // returned quantity.
        const bool cost = f.byCost && (n == 4 || n == 5);
        QString amount = (c.sign < 0 ? QStringLiteral("-") : QString()) + QLatin1String(c.amount);
        if (cost) amount = n == 4 ? QStringLiteral("gl_zcb") : QStringLiteral("abs(gl_zcb)");
        // A class adds its branch to one side only. On the other side its number finds no branch
        // and falls to the "else 0" added after the loop.
        QString* side = c.in ? in : out;
        side[0] += QStringLiteral(" when %1 then %2").arg(n).arg(cost ? QStringLiteral("gl_cbj") : QStringLiteral("gl_dj"));
        side[1] += QStringLiteral(" when %1 then %2").arg(n).arg(c.sign < 0 ? QStringLiteral("-gl_sl") : QStringLiteral("gl_sl"));
        side[2] += QStringLiteral(" when %1 then %2").arg(n).arg(amount);
    }
    k += QStringLiteral(" end");
    dnote += QStringLiteral(" end");
    for (QString* x : {in, out})
        for (int i = 0; i < 3; ++i) x[i] += QStringLiteral(" else 0 end");
    // The inner join leaves out goods whose class does not exist, and their ledger rows disappear
    // with them.
    QString goods = QStringLiteral("select m.gc_name,n.g_sn,n.dw_name,n.gg_name,n.color_name from jxc_goodsclass m inner "
                                   "join jxc_goods n on m.gc_sn=n.gc_sn where 1=1");
    if (!f.key.isEmpty())
        goods += QStringLiteral(" and (n.g_sn like %1 or n.g_jm like %1 or n.g_name like %1 or n.gg_name like %1)")
                     .arg(SqlQuote(QLatin1Char('%') + f.key + QLatin1Char('%')));
    if (!f.classCode.isEmpty()) goods += QStringLiteral(" and m.gc_sn=") + SqlQuote(f.classCode);
    // Dates are compared as text and may carry a time. "2024-03-31 10:00:00" sorts after
    // "2024-03-31", so without the added end of day the timed rows of the last day would be lost.
    QString range = QStringLiteral(" and gl_kdrq>=%1 and gl_kdrq<=%2").arg(SqlQuote(f.from), SqlQuote(f.to + QStringLiteral(" 23:59:59")));
    if (f.warehouse != QLatin1String("-1")) range += QStringLiteral(" and ck_sn=") + SqlQuote(f.warehouse);
    const QString cols = QStringLiteral("id,gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_kc,gl_pjjj,gl_kczje,gl_checker,"
                                        "gl_chkrq,gl_sqsl,gl_sqje,a_name,ghs_name,ck_name,gl_note");
    const QString ledger = QStringLiteral("select ") + cols +
                           QStringLiteral(",gl_dj,gl_sl,gl_je,gl_zje,gl_cbj,gl_zcb,") + k +
                           QStringLiteral(" as k from jxc_goodslist where 1=1") + range;
    // The CASE for k has no else, so a row that fits no class gets null and is removed here by "k
    // is not null".
    const QString classified = QStringLiteral("select ") + cols + QLatin1Char(',') + dnote + QStringLiteral(" as dnote,") +
                               in[0] + QStringLiteral(" as rkdj,") + in[1] + QStringLiteral(" as rksl,") + in[2] +
                               QStringLiteral(" as rkje,") + out[0] + QStringLiteral(" as ckdj,") + out[1] +
                               QStringLiteral(" as cksl,") + out[2] + QStringLiteral(" as ckje from (") + ledger +
                               QStringLiteral(") r where k is not null");
    return QStringLiteral("select a.gc_name,a.dw_name,a.gg_name,a.color_name,c.* from (") + goods +
           QStringLiteral(") a inner join (") + classified +
           QStringLiteral(") c on a.g_sn=c.g_sn order by c.ck_name,c.g_sn,c.gl_kdrq,c.id");
}

// The detail read in parts, its ids in portions, is the statement it replaced, row for row, over a
// narrow range and a wide one, by price and by cost, filtered by goods, class and warehouse.
TEST_F(StockRepairTest, DetailReadInPortionsIsTheListItReplaced) {
    // Kinds in either case are one kind, as the ledger has always compared them.
    const QStringList flags{"qc", "cj", "ct", "xs", "xt", "pd", "db", "bs", "by", "cf", "kb", "dh", "sc", "st",
                            "ly", "lt", "jg", "pl", "ws", "wp", "wt", "jh", "hh", "zz", "XS", "Cj", "kB", "dB", "QC"};
    fx::addGoods(QStringLiteral("G2"), QStringLiteral("商品二"));
    Db().exec(QStringLiteral("update jxc_goods set gc_sn='1000'"));
    // As in the test before, the seed is fixed. The 600 rows fall on 2024-01-01 to 2024-04-29,
    // with about two in three for G1.
    QRandomGenerator rng(31);
    for (int i = 0; i < 600; ++i) {
        const QString date = QDate(2024, 1, 1).addDays(rng.bounded(120)).toString(QStringLiteral("yyyy-MM-dd"));
        const qint64 id = fx::addGoodsRow(flags[rng.bounded(flags.size())], date, rng.bounded(3) ? kRepGoods : QStringLiteral("G2"),
                                          double(int(rng.bounded(21)) - 10), 1 + rng.bounded(9),
                                          rng.bounded(2) ? kRepW1 : kRepW2, {});
        // Gives each row a cost of its own and sets gl_kc to the loop number, so two rows that
        // swapped places would differ even if date, quantity and price happened to agree.
        Db().exec(QStringLiteral("update jxc_goodslist set gl_cbj=?2,gl_zcb=gl_sl*?2,gl_je=gl_zje*0.9,gl_kc=?3 where id=?1"),
                  {id, 0.5 + rng.bounded(5), double(i)});
    }
    const struct {
        const char* what;
        QString from, to, key, classCode, warehouse;
        bool byCost;
    } cases[] = {
        {"a month", "2024-02-01", "2024-02-29", {}, {}, "-1", false},
        {"all time by cost", "2000-01-01", "9999-12-31", {}, {}, "-1", true},
        {"all time, one goods", "2000-01-01", "9999-12-31", "商品二", {}, "-1", false},
        {"most of the days, one warehouse", "2024-01-10", "2024-04-20", {}, {}, kRepW2, true},
        {"a class", "2024-01-01", "2024-03-31", {}, "1000", "-1", false},
    };
    for (const auto& c : cases) {
        // The wide and the narrow form are both forced on each filter, whatever its period, since
        // the choice may change how the rows are read but not which rows come out.
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (wide ? ", wide" : ", narrow"));
            JxcFilter f = jxcRange(c.from, c.to);
            f.key = c.key;
            f.classCode = c.classCode;
            f.warehouse = c.warehouse;
            f.byCost = c.byCost;
            const db::PartedList list = JxcDetailList(f, wide);
            db::DeferredRead read = list.Read();
            // A small portion makes the longer lists arrive in several reads, so rows lost,
            // repeated or out of order where two portions meet would show up. It has to be set
            // before the read is handed to SetSql.
            read.portion = 37;
            db::Query q(&Db());
            q.SetSql(list.Sql(), read);
            q.Open();
            const QStringList before = RowsOf(detailAsItWas(f));
            // Stops the case when the reference has hardly any rows, as an agreement between
            // nearly empty lists would say little.
            ASSERT_GT(before.size(), 20);
            EXPECT_EQ(RowsDiffer(before, RowsOf(q)), QString());
            // The whole statement too.
            EXPECT_EQ(RowsDiffer(before, RowsOf(list.Sql())), QString());
        }
    }
}

// Opening is 20 * 4 + 10 * 3 = 110 for 30 pieces. March brings 10 in for 45 and 6 out for 54, so
// 34 remain. The closing value adds the last balance of each warehouse, 100.08 + 30 = 130.08,
// including W2, which had no movement in March.
TEST_F(StockRepairTest, SummaryClosingTakesEveryWarehousesStockSoTheFiguresAddUp) {
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-02-10"), 20, 4, 20, 4, kRepW1);
    ledgerRow(QStringLiteral("cj"), QStringLiteral("2024-02-10"), 10, 3, 10, 3, kRepW2);
    const qint64 in = fx::addGoodsRow(QStringLiteral("cj"), QStringLiteral("2024-03-05"), kRepGoods, 10, 4.5, kRepW1, "CJ1");
    const qint64 out = fx::addGoodsRow(QStringLiteral("xs"), QStringLiteral("2024-03-06"), kRepGoods, 6, 9, kRepW1, "XS1");
    stockRow(kRepGoods, kRepW1, 24, 4.17);
    stockRow(kRepGoods, kRepW2, 10, 3);
    // The two March rows were inserted without usable balances. Starting at the receipt, this
    // gives 125 / 30 = 4.17 and carries on to the sale, which ends at 24 * 4.17 = 100.08.
    RecalcGoodsLedger(in);
    ASSERT_EQ(balance(out), "24/4.17/100.08");

    JxcFilter f = jxcRange(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    const QStringList cols{"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};
    EXPECT_EQ(listRows(JxcSummarySql(f), cols), QStringList{"G1/30/110/10/45/6/54/34/130.08"});
    // By cost the sale is valued at its cost.
    Db().exec(QStringLiteral("update jxc_goodslist set gl_zcb=25.02 where id=?1"), {out});
    // 25.02 is the cost of the 6 pieces sold, 6 * 4.17, and replaces the sales amount of 54.
    f.byCost = true;
    EXPECT_EQ(listRows(JxcSummarySql(f), {"ckzje"}), QStringList{"25.02"});
    // A range without movements: absent with 统计本期, opening = closing without it.
    f = jxcRange(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"));
    // The filter was built anew, so thisPeriod is back on and goods without movements in April are
    // left out. Switched off, the goods are listed with the same figures for opening and closing.
    EXPECT_TRUE(listRows(JxcSummarySql(f), cols).isEmpty());
    f.thisPeriod = false;
    EXPECT_EQ(listRows(JxcSummarySql(f), cols), QStringList{"G1/34/130.08/0/0/0/0/34/130.08"});
}

// The second purchase is posted last but dated before the sale, so the average on the sale's date
// becomes (10 * 4 + 10 * 5) / 20 = 4.5 while the sale still carries the cost of 4 it was posted
// with.
TEST_F(StockRepairTest, OutboundSyncRepricesSalesAtTheAverageOfTheirDate) {
    InsertRow(QStringLiteral("jxc_goodsdw"),
              {{"g_sn", kRepGoods}, {"dw_name", QStringLiteral("箱")}, {"g_sptm", "G1X"}, {"g_zhxs", 5}, {"g_jj", 0}, {"g_sj", 40}});
    fx::postPurchase(QStringLiteral("2024-03-01"), {{kRepGoods, 10, 4}}, {.warehouse = kRepW1});
    // Sells one box of 5 pieces. The ledger counts pieces and the sales slip counts boxes, which
    // is why their unit costs differ below.
    const QString sale = fx::postSale(QStringLiteral("2024-03-10"), {{kRepGoods, 1, 40, {}, 5}}, {.warehouse = kRepW1});
    const QString loss = fx::postLoss(QStringLiteral("2024-03-11"), {{kRepGoods, 2, 4}}, {.warehouse = kRepW1});
    fx::postPurchase(QStringLiteral("2024-03-05"), {{kRepGoods, 10, 5}}, {.warehouse = kRepW1});
    // Confirms that posting the earlier-dated purchase left the sale's own cost alone; otherwise
    // the repair would have nothing to do.
    ASSERT_EQ(num("select gl_cbj from jxc_goodslist where gl_djh=?1", {sale}), 4);

    const RepairRun run = SyncOutboundCost(QStringLiteral("2024-03-01"), QStringLiteral("-1"));
    EXPECT_EQ(run.pairs, 1);
    EXPECT_EQ(cells("select gl_cbj,gl_zcb,round(gl_zje-gl_lr,2) from jxc_goodslist where gl_djh=?1", {sale}),
              "4.5/22.5/22.5");
    // On the slip the cost is per box, 5 * 4.5 = 22.5, and equals the total because one box was
    // sold.
    EXPECT_EQ(cells("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh=?1", {sale}), "22.5/22.5");
    EXPECT_EQ(cells("select bs_dj,bs_zje from jxc_bssp where gl_djh=?1", {loss}), "4.5/9");
    // The expense entry of the loss must follow the new ledger amount with its sign. The next
    // check fixes its size at 2 * 4.5 = 9.
    EXPECT_EQ(num("select fy_je from jxc_yyfy where gl_djh=?1", {loss}),
              RoundHalfUp(num("select sum(gl_zje) from jxc_goodslist where gl_djh=?1", {loss}), 2));
    EXPECT_EQ(std::abs(num("select fy_je from jxc_yyfy where gl_djh=?1", {loss})), 9);
    // A second run finds nothing to change.
    const fx::Dump before = fx::dumpTables();
    // The repair must settle: once costs match their averages, running it again may not alter a
    // single table row.
    SyncOutboundCost(QStringLiteral("2024-03-01"), QStringLiteral("-1"));
    EXPECT_TRUE(fx::diffDumps(before, fx::dumpTables()).isEmpty());
}

// ---- lists

TEST_F(StockRepairTest, CurrentStockPerWarehouseAndOverAll) {
    // Over all warehouses the cost is weighted, (30 * 2 + 10 * 3) / 40 = 2.25, and the sales value
    // is 40 * 3.5 = 140. For W2 alone the figures come from its own row.
    Db().exec(QStringLiteral("update jxc_goods set g_sj=3.5"));
    stockRow(kRepGoods, kRepW1, 30, 2);
    stockRow(kRepGoods, kRepW2, 10, 3);
    fx::addGoods(QStringLiteral("G9"));  // no stock row: not listed
    const QStringList cols{"g_sn", "kcsl", "cbjj", "kczje", "xszje"};
    StockListFilter f;
    EXPECT_EQ(listRows(CurrentStockSql(f), cols), QStringList{"G1/40/2.25/90/140"});
    f.warehouse = kRepW2;
    EXPECT_EQ(listRows(CurrentStockSql(f), cols), QStringList{"G1/10/3/30/35"});
    // The comparison is strict, so a stock of exactly 10 is not greater than 10 and W2 drops out.
    f.stockOperator = QStringLiteral(">");
    f.stockValue = 10;
    EXPECT_TRUE(listRows(CurrentStockSql(f), cols).isEmpty());
}

// On 5 March the sale leaves 20 worth 40 and the purchase adds 5 worth 13, which makes 53 / 25 =
// 2.12. Two rows share that day, and the later one holds its closing balance. The sale of 8 March
// must not show, and a day before the first row gives no line at all.
TEST_F(StockRepairTest, StockAtTheEndOfADayTakesTheLastRowUpToIt) {
    fx::postPurchase(QStringLiteral("2024-03-01"), {{kRepGoods, 30, 2}}, {.warehouse = kRepW1});
    fx::postSale(QStringLiteral("2024-03-05"), {{kRepGoods, 10, 3}}, {.warehouse = kRepW1});
    fx::postPurchase(QStringLiteral("2024-03-05"), {{kRepGoods, 5, 2.6}}, {.warehouse = kRepW1});
    fx::postSale(QStringLiteral("2024-03-08"), {{kRepGoods, 5, 3}}, {.warehouse = kRepW1});
    StockListFilter f;
    f.warehouse = kRepW1;
    const QStringList cols{"gl_kc", "gl_pjjj", "gl_kczje"};
    EXPECT_EQ(listRows(StockAtDateSql(f, QDate(2024, 3, 5)), cols), QStringList{"25/2.12/53"});
    EXPECT_EQ(listRows(StockAtDateSql(f, QDate(2024, 3, 4)), cols), QStringList{"30/2/60"});
    EXPECT_TRUE(listRows(StockAtDateSql(f, QDate(2024, 2, 28)), cols).isEmpty());
}

TEST_F(StockRepairTest, ShelfLifeAlarmAndMonthlyCostLists) {
    fx::addGoods(QStringLiteral("G2"));
    Db().exec(QStringLiteral("update jxc_goods set g_bzq=45 where g_sn='G1'"));
    batchRow(kRepGoods, kRepW1, QStringLiteral("2024-02-01"), 3);  // expires 2024-03-17
    batchRow(kRepGoods, kRepW2, QStringLiteral("2023-01-01"), 0);  // expired, used up
    batchRow(QStringLiteral("G2"), kRepW1, QStringLiteral("2020-01-01"), 5);  // no shelf life
    // The day is passed in, so the expiry results do not depend on the clock. With 45 days,
    // 2024-02-01 runs to 2024-03-17 and is still good, while 2023-01-01 ran out on 2023-02-15.
    const QDate today(2024, 3, 15);
    // Kind 2 lists what has expired, including a batch with nothing left in it. Kind 3 below lists
    // both batches of G1, the newer first. G2 has no shelf life and appears in neither, however
    // old its batch is.
    EXPECT_EQ(listRows(ShelfLifeSql({}, "2", "-1", today), {"t_scrq", "gqrq"}), QStringList{"2023-01-01/2023-02-15"});
    EXPECT_EQ(listRows(ShelfLifeSql({}, "3", "-1", today), {"t_scrq"}),
              (QStringList{"2024-02-01", "2023-01-01"}));
    EXPECT_EQ(listRows(ShelfLifeSql({}, "3", kRepW1, today), {"t_scrq"}), QStringList{"2024-02-01"});

    // The alarm asks for stock below the limit: 4 is listed and exactly 5 is not.
    Db().exec(QStringLiteral("update jxc_goods set g_zdkc=5"));
    stockRow(kRepGoods, kRepW1, 4, 1);
    stockRow(QStringLiteral("G2"), kRepW1, 5, 1);
    EXPECT_EQ(listRows(StockAlarmSql(kRepW1, {}), {"g_sn", "kc"}), QStringList{"G1/4"});
    // For all warehouses the alarm looks at the goods total and not at the stock rows. The helper
    // that inserts stock rows leaves that total alone, so it is set here by hand.
    Db().exec(QStringLiteral("update jxc_goods set g_kc=4 where g_sn='G1'"));
    Db().exec(QStringLiteral("update jxc_goods set g_kc=5 where g_sn='G2'"));
    EXPECT_EQ(listRows(StockAlarmSql("-1", {}), {"g_sn"}), QStringList{"G1"});

    InsertRow(QStringLiteral("jxc_kcjs"), {{"js_rq", "2024-03"}, {"ck_sn", kRepW1}, {"js_sl", 40}, {"js_zje", 100.456}});
    InsertRow(QStringLiteral("jxc_kcjs"), {{"js_rq", "2024-02"}, {"ck_sn", kRepW1}, {"js_sl", 30}, {"js_zje", 80}});
    // Purchases and returns to the supplier are netted per month: 10 - 2 = 8 pieces and 8 * 4.5 =
    // 36. February has none, so its two columns stay empty and do not read 0.
    fx::addGoodsRow(QStringLiteral("cj"), QStringLiteral("2024-03-03"), kRepGoods, 10, 4.5, kRepW1, "CJ1");
    fx::addGoodsRow(QStringLiteral("ct"), QStringLiteral("2024-03-20"), kRepGoods, -2, 4.5, kRepW1, "CT1");
    const QStringList cols{"js_rq", "ckname", "sl", "zje", "cgsl", "cgje"};
    EXPECT_EQ(listRows(MonthlyStockCostSql("2024-01", "2024-12", "-1", {}), cols),
              (QStringList{"2024-03/所有仓库/40/100.46/8/36", "2024-02/所有仓库/30/80//"}));
    EXPECT_EQ(listRows(MonthlyStockCostSql("2024-01", "2024-12", kRepW2, "二号仓"), cols), QStringList{});
    // A range whose start lies after its end gives an empty list and no error.
    EXPECT_TRUE(listRows(MonthlyStockCostSql("2024-12", "2024-01", "-1", {}), cols).isEmpty());
}

}  // namespace
