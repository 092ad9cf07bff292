/*
 * Checks the running stock ledger of a goods in a warehouse: quantity, average cost and value
 * before and after a row. A test stores a row, lets RecalcGoodsLedger walk on from it, and reads
 * the results back by row id. Rows run by date and then by id, so a back-dated row changes the
 * ones after it, while posting order decides within a day. Later tests start the walks through a
 * collector and look up the average cost at a date. Settings such as ParamCs009 and AmountDecimals
 * are globals changed midway through a test, so the order of its statements matters.
 */
#include "posting/goods_ledger.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/ledger_recalc.h"
#include "support/posting_fixtures.h"

#include <QSet>

using namespace fx;

namespace {

class GoodsLedgerTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // G1 starts with an overall average of 0, so a test that needs a fallback price has to set
        // one first.
        addGoods("G1", {}, 0);
        addWarehouse("W2");
    }
    // A row written and walked the way a posting does it.
    qint64 post(const QString& flag, const QString& date, double qty, double price,
                const QString& goods = "G1", const QString& warehouse = kWarehouse) {
        const qint64 id = addGoodsRow(flag, date, goods, qty, price, warehouse);
        // The row must be stored before this call, because the walk is told nothing but its id.
        RecalcGoodsLedger(id);
        return id;
    }
    // Rows the next walk rewrites, by a temporary trigger.
    void watchUpdates() { fx::watchUpdates("jxc_goodslist"); }
    // Returns a set, so a row that was rewritten twice shows up once and the order of rewriting is
    // lost. Call watchUpdates before the walk under test.
    QSet<qint64> updatedRows() {
        QSet<qint64> s;
        db::Statement st(Db(), "select row_id from updated");
        while (st.step()) s.insert(st.value(0).toLongLong());
        return s;
    }
};

TEST_F(GoodsLedgerTest, FirstPurchaseIntoAnEmptyWarehouse) {
    const qint64 id = post("cj", "2024-03-01", 10, 5);
    const GoodsRow r = goodsRow(id);
    EXPECT_EQ(r.beforeQty, 0);
    EXPECT_EQ(r.beforeValue, 0);
    EXPECT_EQ(r.qty, 10);
    EXPECT_EQ(r.avg, 5);
    EXPECT_EQ(r.value, 50);
}

TEST_F(GoodsLedgerTest, PurchaseAfterStockSoldAheadBlendsAbsoluteValues) {
    // The goods' overall average 8 prices the first sale; stock -5 is worth -40.
    Db().exec("update jxc_goods set g_pjjj=8 where g_sn='G1'");
    // With no earlier row to give an average, the sale is costed at 8 and its own price of 20
    // plays no part: 0 - 5 = -5 and -5 * 8 = -40.
    const qint64 sale = post("xs", "2024-03-01", 5, 20);
    EXPECT_EQ(goodsRow(sale).qty, -5);
    EXPECT_EQ(goodsRow(sale).value, -40);
    const qint64 buy = post("cj", "2024-03-02", 10, 12);
    const GoodsRow r = goodsRow(buy);
    EXPECT_EQ(r.beforeQty, -5);
    EXPECT_EQ(r.beforeValue, -40);
    // Qs = 5 + 10, Vs = 40 + 120: A = 160 / 15.
    EXPECT_DOUBLE_EQ(r.avg, 10.67);
    EXPECT_EQ(r.qty, 5);
    // The value is the stock times the already rounded average, 5 * 10.67 = 53.35. The unrounded
    // 160 / 15 would give 53.33.
    EXPECT_DOUBLE_EQ(r.value, 53.35);
}

TEST_F(GoodsLedgerTest, PurchaseReturnAtAnotherPriceBlendsAbsoluteValues) {
    post("cj", "2024-03-01", 10, 10);
    // A purchase return carries a negative quantity but is blended by its size: (100 + 5 * 12) /
    // (10 + 5) = 10.67. Subtracting instead would give (100 - 60) / 5 = 8.
    const qint64 ret = post("ct", "2024-03-02", -5, 12);
    const GoodsRow r = goodsRow(ret);
    EXPECT_EQ(r.beforeValue, 100);
    EXPECT_DOUBLE_EQ(r.avg, 10.67);
    EXPECT_EQ(r.qty, 5);
    EXPECT_DOUBLE_EQ(r.value, 53.35);
}

TEST_F(GoodsLedgerTest, StockBroughtToZero) {
    struct Case {
        const char* flag;
        double qty;
        double expectedAvg;
    };
    // A purchase that empties the stock takes its own price; an opening row keeps the average.
    for (const Case& c : {Case{"cj", 4, 9}, Case{"qc", 4, 6}, Case{"ct", 4, 9}}) {
        SCOPED_TRACE(c.flag);
        // Start from an empty ledger, or the stock left by the previous case would change the
        // opening balance.
        Db().exec("delete from jxc_goodslist");
        // Opens at -4 worth -24. Blending absolute values as usual would give (24 + 36) / 8 = 7.5
        // for the next row, so neither 9 nor 6 can come from that formula.
        post("qc", "2024-03-01", -4, 6);
        const GoodsRow r = goodsRow(post(c.flag, "2024-03-02", c.qty, 9));
        EXPECT_EQ(r.qty, 0);
        EXPECT_EQ(r.value, 0);
        EXPECT_EQ(r.avg, c.expectedAvg);
    }
}

TEST_F(GoodsLedgerTest, RowsOfEachFlagMoveStockAndKeepTheAverage) {
    post("cj", "2024-03-01", 10, 4);
    struct Case {
        const char* flag;
        double qty;
        double stock;
    };
    // Sale-type flags carry the quantity issued and are subtracted; the rest are added.
    const Case cases[] = {{"xs", 3, 7},  {"xt", -2, 9}, {"jh", 1, 8},  {"dh", 1, 7}, {"hh", 1, 8},
                          {"bs", -2, 6}, {"by", 1, 7},  {"db", -1, 6}, {"zz", 5, 6}};
    QString date = "2024-03-02";
    // The cases build on each other: each expected stock is the previous one moved by this row,
    // for example 10 - 3 = 7 and then 7 - (-2) = 9. The zz row moves nothing, so its 5 leaves the
    // stock at 6. All share one date and are therefore ordered by id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // The price of 99 is far from 4, so a row that wrongly entered the blend would show in the
        // average.
        const GoodsRow r = goodsRow(post(c.flag, date, c.qty, 99));
        EXPECT_EQ(r.qty, c.stock);
        EXPECT_EQ(r.avg, 4);
        EXPECT_EQ(r.value, c.stock * 4);
    }
}

TEST_F(GoodsLedgerTest, TransferInComesAtItsPriceTransferOutKeepsTheAverage) {
    post("cj", "2024-03-01", 10, 4);
    // The sign of a db row decides its treatment: negative is a transfer out, and its price of 100
    // is ignored.
    EXPECT_EQ(goodsRow(post("db", "2024-03-02", -5, 100)).avg, 4);
    // 5 at 4 and 5 at 6.
    EXPECT_EQ(goodsRow(post("db", "2024-03-03", 5, 6)).avg, 5);
}

TEST_F(GoodsLedgerTest, BackDatedRowRewritesOnlyLaterRows) {
    const qint64 d1 = post("cj", "2024-03-01", 10, 10);
    const qint64 d2a = post("xs", "2024-03-02", 2, 15);
    const qint64 d2b = post("xs", "2024-03-02", 1, 15);
    const qint64 d3 = post("cj", "2024-03-03", 10, 13);
    const qint64 d4 = post("xs", "2024-03-04", 4, 15);
    // Watching starts after the five postings, so their own walks are not counted.
    watchUpdates();

    // A purchase back-dated to the 2nd, after that day's two sales.
    const qint64 back = addGoodsRow("cj", "2024-03-02", "G1", 3, 20);
    RecalcGoodsLedger(back);
    // The new row has the highest id of its day, so it falls behind d2a and d2b, and the walk
    // leaves those two and d1 alone.
    EXPECT_EQ(updatedRows(), (QSet<qint64>{back, d3, d4}));

    EXPECT_EQ(goodsRow(d1).qty, 10);
    EXPECT_EQ(goodsRow(d2b).qty, 7);
    const GoodsRow b = goodsRow(back);
    EXPECT_EQ(b.beforeQty, 7);
    EXPECT_EQ(b.qty, 10);
    EXPECT_EQ(b.avg, 13);  // (70 + 60) / 10
    const GoodsRow r3 = goodsRow(d3);
    EXPECT_EQ(r3.beforeQty, 10);
    // The later purchase is blended again from its new starting point: (10 * 13 + 10 * 13) / 20 =
    // 13. Before the back-dated row it was (70 + 130) / 17 = 11.76.
    EXPECT_EQ(r3.avg, 13);
    EXPECT_EQ(r3.qty, 20);
    EXPECT_EQ(goodsRow(d4).qty, 16);
    EXPECT_EQ(goodsRow(d4).value, 208);
    (void)d2a;
}

TEST_F(GoodsLedgerTest, ExcludedRowLeavesTheLedgerAsIfNeverPosted) {
    post("cj", "2024-03-01", 10, 10);
    const qint64 later = post("xs", "2024-03-03", 4, 15);
    const GoodsRow before = goodsRow(later);
    const qint64 back = post("cj", "2024-03-02", 10, 16);
    // Makes sure the back-dated purchase did reach the later sale, (100 + 160) / 20 = 13;
    // otherwise the comparison below would prove nothing.
    ASSERT_EQ(goodsRow(later).avg, 13);

    // The walk runs while the row still exists, since its id marks the place to start; the second
    // argument leaves the row itself out of the sums. Deleting comes afterwards.
    RecalcGoodsLedger(back, true);
    Db().exec("delete from jxc_goodslist where id=?1", {back});
    const GoodsRow after = goodsRow(later);
    EXPECT_EQ(after.beforeQty, before.beforeQty);
    EXPECT_EQ(after.beforeValue, before.beforeValue);
    EXPECT_EQ(after.avg, before.avg);
    EXPECT_EQ(after.qty, before.qty);
    EXPECT_EQ(after.value, before.value);
}

TEST_F(GoodsLedgerTest, WalkSetsWarehouseCostFromPricedRowsUnlessCostIsFixed) {
    Db().exec("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('G1','100001',0,0,1,0)");
    const auto cost = [] { return num("select kc_cbj from jxc_kcsp where g_sn='G1'"); };
    post("cj", "2024-03-01", 10, 5);
    EXPECT_EQ(cost(), 5);
    // A sale leaves kc_cbj to the priced walks.
    Db().exec("update jxc_kcsp set kc_cbj=1");
    post("xs", "2024-03-02", 1, 9);
    EXPECT_EQ(cost(), 1);
    ParamCs009 = "True";
    // This purchase would normally write a new cost, so the surviving 1 shows that the setting
    // blocks it.
    post("cj", "2024-03-03", 10, 8);
    EXPECT_EQ(cost(), 1);
}

TEST_F(GoodsLedgerTest, WalkStaysInsideItsGoodsAndWarehouse) {
    addGoods("G2");
    const qint64 other = post("cj", "2024-03-01", 3, 3, "G1", "W2");
    const qint64 g2 = post("cj", "2024-03-01", 4, 4, "G2");
    // Posted last, so that a walk straying into the other warehouse or goods would disturb rows
    // that are already there.
    post("cj", "2024-03-01", 10, 5);
    EXPECT_EQ(goodsRow(other).qty, 3);
    EXPECT_EQ(goodsRow(g2).qty, 4);
}

TEST_F(GoodsLedgerTest, AValueRoundsToTheTotalsDecimalsWhenTotalsAreRounded) {
    AmountDecimals = 4;
    const qint64 a = post("cj", "2024-03-01", 3, 1.23456);
    EXPECT_DOUBLE_EQ(goodsRow(a).avg, 1.2346);
    EXPECT_DOUBLE_EQ(goodsRow(a).value, 3.7038);
    ParamZjews = "True";
    ParamJews = "1";
    const qint64 b = post("cj", "2024-03-02", 3, 1.23456);
    // Stock 6 at 1.2346 is 7.4076, which becomes 7.4 with one decimal for totals. The first row
    // was written before the setting changed and had kept four.
    EXPECT_DOUBLE_EQ(goodsRow(b).value, 7.4);
}

TEST_F(GoodsLedgerTest, CollectorWalksEachPairOnceFromTheEarliestRow) {
    addGoods("G2");
    post("cj", "2024-03-01", 10, 10);
    const qint64 later = post("xs", "2024-03-05", 1, 10);
    watchUpdates();
    LedgerRecalc recalc;
    // A document of three lines, two of them of G1.
    const qint64 a = addGoodsRow("cj", "2024-03-03", "G1", 5, 16, kWarehouse, "CJ1");
    const qint64 b = addGoodsRow("cj", "2024-03-03", "G2", 5, 16, kWarehouse, "CJ1");
    const qint64 c = addGoodsRow("cj", "2024-03-03", "G1", 5, 4, kWarehouse, "CJ1");
    // G1 has to start from its first line, a. Starting at c would leave a without a balance and
    // give c a wrong one.
    recalc.touchDocumentGoods("CJ1");
    recalc.run();
    EXPECT_EQ(updatedRows(), (QSet<qint64>{a, b, c, later}));
    EXPECT_EQ(goodsRow(c).qty, 20);
    // Line a makes (100 + 80) / 15 = 12, and c then makes (180 + 20) / 20 = 10.
    EXPECT_EQ(goodsRow(c).avg, 10);
    EXPECT_EQ(goodsRow(later).qty, 19);
    // Running also empties the collector, so the same pairs are not left waiting for another run.
    EXPECT_TRUE(recalc.isEmpty());
}

TEST_F(GoodsLedgerTest, AverageCostAtADate) {
    addGoods("G2", {}, 7);
    addGoods("G3");
    post("cj", "2024-03-05", 10, 5);
    // Blends to (50 + 70) / 20 = 6, which tells the two dates apart in the cases below.
    post("cj", "2024-03-07", 10, 7);
    Db().exec("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('G1','W2',0,0,3.456,0)");
    struct Case {
        const char* goods;
        const char* warehouse;
        const char* date;
        double cost;
    };
    const Case cases[] = {
        {"G1", "100001", "2024-03-06", 5},  // last row on or before the date
        {"G1", "100001", "2024-03-07", 6}, {"G1", "100001", "2024-03-01", 5},  // none before: the first after
        {"G1", "W2", "2024-03-06", 3.46},  // no ledger: the warehouse cost
        {"G2", "W2", "2024-03-06", 7},     // no stock row: the goods' average
        {"G3", "W2", "2024-03-06", 0},     // nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_DOUBLE_EQ(GetAvgCost(c.goods, c.warehouse, c.date), c.cost);
        // While cost is not fixed, both lookups fall back through the same sources and must agree.
        EXPECT_DOUBLE_EQ(GetLedgerAvgCost(c.goods, c.warehouse, c.date), c.cost);
    }
    // With fixed cost the warehouse's cost is the cost, even a stored 0.
    Db().exec(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('G1','100001',20,20,0,0)");
    ParamCs009 = "True";
    EXPECT_EQ(GetAvgCost("G1", kWarehouse, "2024-03-07"), 0);
    // The ledger lookup ignores the fixed-cost setting and still answers from the last row, so the
    // two functions part here.
    EXPECT_EQ(GetLedgerAvgCost("G1", kWarehouse, "2024-03-07"), 6);
}

}  // namespace
