#include "posting/stock_posting.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

using namespace fx;

namespace {

// The rows of a select, each as its columns read by the program (12.0 as "12") joined with
// "/", the rows with " ".
QString rows(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    db::Statement s(Db(), sql);
    s.bindAll(params);
    while (s.step()) {
        QStringList cells;
        for (int c = 0; c < s.columnCount(); ++c) cells << db::ValueToText(s.value(c));
        out << cells.join('/');
    }
    return out.join(' ');
}

class StockPostingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamFzdw = "True";
        ParamShdj = "True";
        ParamDbdj = "0";
        addWarehouse("W1");
        addWarehouse("W2");
        addGoods("T01");
        InsertRow("jxc_goodsdw", {{"g_sn", "T01"}, {"dw_name", "箱"}, {"g_sptm", "T01X"}, {"g_zhxs", 6},
                                  {"g_jj", 0}, {"g_sj", 45}});
        DocOptions w1;
        w1.warehouse = "W1";
        postPurchase("2024-03-01", {{"T01", 50, 3.20, "2024-02-10"}}, w1);
        DocOptions w2;
        w2.warehouse = "W2";
        postPurchase("2024-03-02", {{"T01", 10, 4.00}}, w2);
    }
    void TearDown() override {
        UncheckResult.clear();
        PostingTest::TearDown();
    }
    static DocOptions transfer() {
        DocOptions o;
        o.warehouse = "W1";
        o.inWarehouse = "W2";
        return o;
    }
    // Quantity / cost / value of the goods' last ledger row in a warehouse.
    static QString balance(const QString& warehouse) {
        return rows("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='T01' and ck_sn=?1 "
                    "order by gl_kdrq desc,id desc limit 1",
                    {warehouse});
    }
    static QString month(const QString& warehouse) {
        return rows("select js_sl,js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn=?1", {warehouse});
    }
};

// Three cases of 6 move into W2 at W1's cost: W2's average takes the cost, W1 keeps its own,
// the batch follows, the goods' total does not change; cancelling takes all of it back.
TEST_F(StockPostingTest, TransferMovesStockAtTheOutWarehouseCostAndCancelsWhole) {
    const QString number = saveTransfer("2024-03-15", {{"T01", 3, 19.20, "2024-02-10", 6}}, transfer());
    const Dump pending = dumpTables();
    ASSERT_TRUE(CheckDocument(number));
    EXPECT_EQ(number, "DB24031510001");

    // In first, then out; the ledger is in the main unit at the base price.
    EXPECT_EQ(rows("select ck_sn,gl_sl,gl_dj,gl_zje,gl_je,gl_sysl,ghs_name from jxc_goodslist where gl_djh=?1 order by id",
                   {number}),
              "W2/18/3.2/57.6/57.6/3/调拨入库 W1/-18/3.2/-57.6/-57.6/3/调拨出库");
    EXPECT_EQ(balance("W2"), "28/3.49/97.72");
    EXPECT_EQ(balance("W1"), "32/3.2/102.4");
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp where g_sn='T01' and ck_sn='W2'"), 3.49);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='T01' and ck_sn='W1'"), 32);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='T01' and ck_sn='W2' and t_scrq='2024-02-10'"), 18);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='T01' and ck_sn='W1' and t_scrq='2024-02-10'"), 32);
    EXPECT_EQ(month("W1"), "32/102.4");
    EXPECT_EQ(month("W2"), "28/97.6");
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='T01'"), 60);
    EXPECT_EQ(text("select db_status||db_checker from jxc_kcdbd where gl_djh=?1", {number}), "1admin");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "增加已审核库存调拨单DB24031510001，共1种商品");
    EXPECT_EQ(num("select count(*) from jxc_yyfy"), 0);

    {
        ScriptedUi ui;
        ui.Answer("您的操作将取消当前选中的已审核单据：" + number + "，确认吗？", true);
        UncheckKcdb(number);
    }
    ASSERT_EQ(UncheckResult, "ok");
    // Only the log and the emptied batch of W2 remain of the check.
    QStringList left;
    for (const QString& line : diffDumps(pending, dumpTables()))
        if (!line.startsWith("+jxc_log#")) left << line;
    ASSERT_EQ(left.size(), 1) << left.join('\n').toStdString();
    EXPECT_TRUE(left[0].startsWith("+jxc_tkc#"));
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='T01' and ck_sn='W2' and t_scrq='2024-02-10'"), 0);
}

// With the sale price setting the amounts are sale amounts; the cost carried stays the cost.
TEST_F(StockPostingTest, SalePriceAmountsDoNotChangeTheCostCarried) {
    ParamDbdj = "1";
    const QString number = saveTransfer("2024-03-15", {{"T01", 3, 19.20, "2024-02-10", 6}}, transfer());
    Db().exec("update jxc_dbsp set db_sj=45,db_zje=135 where gl_djh=?1", {number});
    ASSERT_TRUE(CheckDocument(number));
    EXPECT_EQ(num("select gl_zje from jxc_goodslist where gl_djh=?1 and ck_sn='W2'", {number}), 135);
    EXPECT_EQ(balance("W2"), "28/3.49/97.72");
    EXPECT_EQ(month("W2"), "28/97.6");
}

// A loss books its cost as an expense, an overflow as an income into the batch it names.
TEST_F(StockPostingTest, LossAndOverflowMoveStockAndBookTheDifference) {
    addGoods("L01");
    DocOptions w1;
    w1.warehouse = "W1";
    postPurchase("2024-03-01", {{"L01", 40, 2.50}}, w1);

    const QString loss = postLoss("2024-03-15", {{"L01", 6, 2.50, "2024-03-01"}}, w1);
    EXPECT_EQ(loss, "BS24031510001");
    EXPECT_EQ(rows("select gl_sl,gl_zje,gl_je,ghs_name from jxc_goodslist where gl_djh=?1", {loss}),
              "-6/-15/-15/商品报损");
    EXPECT_EQ(rows("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh=?1", {loss}),
              "34/2.5/85");
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='L01' and ck_sn='W1' and t_scrq='2024-03-01'"), 34);
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='L01'"), 34);
    EXPECT_EQ(rows("select js_sl,js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='W1'"), "84/245");
    EXPECT_EQ(rows("select fy_je,fy_lx,fy_sc,fy_flag,fy_note,fy_kmmc,fy_chk "
                   "from jxc_yyfy where gl_djh=?1",
                   {loss}),
              "-15/费用/费用/1/报损单BS24031510001成本差额/现金/1");
    EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?1", {loss}), 0);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "增加已审核商品报损单BS24031510001，共1种商品");

    const QString overflow = postOverflow("2024-03-15", {{"L01", 2, 2.50, "2024-03-10"}}, w1);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='L01' and ck_sn='W1' and t_scrq='2024-03-10'"), 2);
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='L01'"), 36);
    EXPECT_EQ(rows("select fy_je,fy_lx,fy_flag from jxc_yyfy where gl_djh=?1", {overflow}), "5/收入/2");

    // A document of price 0 books nothing; checking twice posts once.
    const QString free = postOverflow("2024-03-15", {{"L01", 1, 0}}, w1);
    EXPECT_EQ(num("select count(*) from jxc_yyfy where gl_djh=?1", {free}), 0);
    EXPECT_FALSE(CheckDocument(free));
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {free}), 1);
}

// A document naming a missing record is refused before anything is written, and without
// negative stock a loss beyond its batch is refused too.
TEST_F(StockPostingTest, RefusalsLeaveTheDocumentPending) {
    struct Case {
        const char* name;
        std::function<QString()> save;
        QString message;
    };
    ParamKc = "True";
    const Case cases[] = {
        {"handler",
         [] {
             DocOptions o = transfer();
             o.handler = "U9";
             return saveTransfer("2024-03-15", {{"T01", 1, 3.2}}, o);
         },
         "库存调拨单DB24031510001的经办人“U9”不存在，不能审核！"},
        {"in warehouse",
         [] {
             DocOptions o = transfer();
             o.inWarehouse = "W9";
             return saveTransfer("2024-03-15", {{"T01", 1, 3.2}}, o);
         },
         "库存调拨单DB24031510002的调入仓库“W9”不存在，不能审核！"},
        {"goods",
         [] {
             DocOptions o;
             o.warehouse = "W1";
             return saveLoss("2024-03-15", {{"X9", 1, 1}}, o);
         },
         "商品报损单BS24031510001的商品“X9”不存在，不能审核！"},
        {"batch without negative stock",
         [] {
             ParamKc = "False";
             DocOptions o;
             o.warehouse = "W1";
             return saveLoss("2024-03-15", {{"T01", 51, 3.2, "2024-02-10"}}, o);
         },
         "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“T01”：不能出库！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = c.save();
        const Dump before = dumpTables();
        ScriptedUi ui;
        EXPECT_FALSE(CheckDocument(number));
        EXPECT_EQ(ui.LastText(), c.message);
        EXPECT_EQ(diffDumps(before, dumpTables()), QStringList());
        Db().exec("delete from jxc_kcdbd");
        Db().exec("delete from jxc_bsd");
    }
}

}  // namespace
