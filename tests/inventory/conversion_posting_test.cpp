// The postings of stocktakes, splits and bundles, their guards, and the cancel of every
// document after the last stocktake.
#include "stock_window_fixture.h"

#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/conversion_posting.h"
#include "support/conversion_fixtures.h"

namespace {

// Runs the checks of stocktakes, splits and bundles against a test database and compares the rows
// they leave in the ledger, stock, batch, month and expense tables. Each fixture builds on this
// one: the warehouses come first, then goods and a purchase of 2024-03-01 that gives the documents
// known stock to work on. A document is saved and checked through the fx helpers, then read back
// as text by rows() and month(). Direct cancels set the global RunMode to "kcpd" first and clear
// it afterwards. The last test cancels a mix of documents and compares table dumps from before and
// after.
class ConversionPostingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamShdj = "0";
        fx::addWarehouse("W1", "一号仓");
        fx::addWarehouse("W2", "二号仓");
    }
    // Each result row becomes one string with its cells joined by '/', so an empty cell shows as
    // nothing beside its slash: status 0 with no checker reads "0/". No result gives an empty
    // list. Row order is the query's own, so a query that can return several rows needs an "order
    // by".
    static QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        db::Statement s(Db(), sql);
        s.bindAll(params);
        while (s.step()) {
            QStringList cells;
            for (int c = 0; c < s.columnCount(); ++c) cells << db::ValueToText(s.value(c));
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
    // Quantity and value of one warehouse for March 2024, the month in which all documents here
    // are dated. Rows are joined with ";", so an unexpected second month row would fail the
    // comparison instead of going unnoticed; no row gives "".
    static QString month(const QString& warehouse = "W1") {
        return rows("select js_sl,round(js_zje,2) from jxc_kcjs where ck_sn=?1 and js_rq='2024-03'", {warehouse}).join(";");
    }
};

// ---- stocktake

class StocktakePostingTest : public ConversionPostingTest {
protected:
    // Leaves W1 with 50 pieces worth 127.50: P01 12 + 8 at 4.50 is 90, P02 30 at 1.25 is 37.50.
    // P01 lies in two batches; P02 names none and gets the purchase's day as its batch date.
    void SetUp() override {
        ConversionPostingTest::SetUp();
        fx::addGoods("P01");
        fx::addGoods("P02");
        fx::postPurchase("2024-03-01", {{"P01", 12, 4.50, "2024-01-10"}, {"P01", 8, 4.50, "2024-02-05"}, {"P02", 30, 1.25}},
                         {.warehouse = "W1"});
    }
    // Goods, batch date, book quantity, counted quantity, price. The differences are -2 × 4.50 =
    // -9, 0 and +3 × 1.25 = 3.75, together -5.25. The book quantities must match the purchase in
    // SetUp.
    static QVector<fx::CountLine> counted() {
        return {{"P01", "2024-01-10", 12, 10, 4.5}, {"P01", "2024-02-05", 8, 8, 4.5}, {"P02", "2024-03-01", 30, 33, 1.25}};
    }
};

TEST_F(StocktakePostingTest, CountedMinusBookMovesStockBatchesMonthAndBooksTheNetValue) {
    const QString n = fx::saveStocktake("2024-03-15", counted(), {.warehouse = "W1"});
    // An assertion that stops the test, since the ledger query and the expected note and log texts
    // below depend on this number.
    ASSERT_EQ(n, "PD24031510001");
    EXPECT_EQ(StocktakeCheckRefusal(n, "2024-03-15"), "");
    EXPECT_TRUE(CheckDocument(n));
    EXPECT_EQ(rows("select pd_status,pd_checker,pd_chkrq from jxc_kcpd"), QStringList{"1/admin/2024-03-15"});
    // One ledger row per line in line order, even for the line without a difference. gl_sysl is
    // the counted quantity of the batch (10 and 8), not the goods' stock of 18.
    EXPECT_EQ(rows("select gl_flag,g_sn,gl_sl,round(gl_zje,2),gl_dj,gl_sysl,ghs_name,ck_name,t_scrq from jxc_goodslist "
                   "where gl_djh=?1 order by id",
                   {n}),
              (QStringList{"pd/P01/-2/-9/4.5/10/库存盘点/一号仓/2024-01-10", "pd/P01/0/0/4.5/8/库存盘点/一号仓/2024-02-05",
                           "pd/P02/3/3.75/1.25/33/库存盘点/一号仓/2024-03-01"}));
    // Each line links to its ledger row.
    EXPECT_EQ(fx::num("select count(*) from jxc_kcpdsp a join jxc_goodslist b on b.id2=a.id and b.gl_djh=a.gl_djh "
                      "where a.id2=a.id"),
              3);
    EXPECT_EQ(rows("select g_sn,kc_sl,kc_zsl from jxc_kcsp where ck_sn='W1' and g_sn<>'00000000' order by g_sn"),
              (QStringList{"P01/18/18", "P02/33/33"}));
    EXPECT_EQ(rows("select g_kc from jxc_goods where g_sn in ('P01','P02') order by g_sn"), (QStringList{"18", "33"}));
    EXPECT_EQ(rows("select t_sl from jxc_tkc where ck_sn='W1' order by g_sn,t_scrq"), (QStringList{"10", "8", "33"}));
    // 50 - 2 + 3 = 51 pieces; 127.50 - 9 + 3.75 = 122.25.
    EXPECT_EQ(month(), "51/122.25");
    // A net loss is an expense with a negative amount, booked as one row for the whole document
    // rather than one per line.
    EXPECT_EQ(rows("select fy_je,fy_lx,fy_sc,fy_flag,fy_note,fy_kmmc,de_sn,fy_chk from jxc_yyfy"),
              QStringList{"-5.25/费用/费用/1/商品盘点单PD24031510001成本差额/现金/100001/1"});
    // The log counts lines, not distinct goods: P01 stands in two batches, so two goods make 3.
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"), "库存盘点单通过PD24031510001审核，共3个商品");
    // A second check posts nothing.
    EXPECT_FALSE(CheckDocument(n));
    EXPECT_EQ(fx::num("select count(*) from jxc_goodslist where gl_djh=?1", {n}), 3);
}

// The value of the gains and losses decides the booking; one that nets to zero books none.
TEST_F(StocktakePostingTest, TheNetValueBooksAnExpenseAnIncomeOrNothing) {
    // p01 and p02 are the counted quantities against books of 12 and 30; an empty booked means
    // that no expense row may exist.
    struct Case {
        double p01, p02;
        QString booked;
    };
    // 1.8 × 1.25 = 2.25 is income; -1 × 1.25 is an expense; no difference books nothing. In the
    // last case -1 × 4.50 and +3.6 × 1.25 = 4.50 cancel out, so both goods move and still nothing
    // is booked.
    for (const Case& c : {Case{12, 31.8, "2.25/收入/2"}, Case{12, 29, "-1.25/费用/1"}, Case{12, 30, ""},
                          Case{11, 33.6, ""}}) {
        SCOPED_TRACE(c.booked.toStdString());
        // The query below reads the whole table, so it has to start empty for each case.
        Db().exec("delete from jxc_yyfy");
        const QString n = fx::postStocktake("2024-03-15", {{"P01", "2024-01-10", 12, c.p01, 4.5}, {"P02", "2024-03-01", 30, c.p02, 1.25}},
                                            {.warehouse = "W1"});
        EXPECT_EQ(rows("select fy_je,fy_lx,fy_flag from jxc_yyfy").join(";"), c.booked);
        // The mode CancelAfterStocktake sets around its own cancels; a direct call has to set it
        // by hand.
        RunMode = "kcpd";
        UncheckKcpd(n);
        RunMode.clear();
        // Besides proving the cancel, this keeps the loop valid: the next case again counts
        // against books of 12 and 30.
        EXPECT_EQ(rows("select g_sn,kc_sl from jxc_kcsp where ck_sn='W1' and g_sn<>'00000000' order by g_sn"), (QStringList{"P01/20", "P02/30"}));
    }
}

// An imported line has no batch: its difference goes to the batch without a date.
TEST_F(StocktakePostingTest, AnImportedLineCountsTheBatchWithoutADate) {
    fx::postStocktake("2024-03-15", {{"P02", "", 30, 28, 1.25}}, {.warehouse = "W1"});
    // The dated batch keeps its 30 and the undated one goes to -2, so a batch may be negative;
    // together they give the stock of 28.
    EXPECT_EQ(rows("select t_scrq,t_sl from jxc_tkc where g_sn='P02' order by t_scrq"), (QStringList{"/-2", "2024-03-01/30"}));
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='P02' and ck_sn='W1'"), 28);
}

TEST_F(StocktakePostingTest, SaveGuardsRefuseALaterStocktakeOrLaterBusiness) {
    // Other goods in another warehouse: a later stocktake refuses the save whatever it counted.
    fx::addStocktake("2024-03-16", {"P09"}, false, "W2");
    const QString n = fx::saveStocktake("2024-03-15", counted(), {.warehouse = "W1"});
    EXPECT_EQ(StocktakeSaveRefusal(n, "2024-03-15"), "在【2024-03-15】日期之后已有盘点单，不能再次盘点！");
    // The same day as the latest may be saved.
    EXPECT_EQ(StocktakeSaveRefusal(n, "2024-03-16"), "");
    // With the later stocktake gone, a refusal from here on can come only from the goods'
    // business.
    Db().exec("delete from jxc_kcpd where pd_rq='2024-03-16'");
    // Business of a later day with one of its goods, in any warehouse; the same day never.
    fx::addGoodsRow("xs", "2024-03-15 18:00:00", "P02", 1, 1.25, "W2", "XS24031510001");
    // The ledger row carries a time, and as plain text "2024-03-15 18:00:00" sorts after
    // "2024-03-15"; the guard has to compare days.
    EXPECT_EQ(StocktakeSaveRefusal(n, "2024-03-15"), "");
    fx::addGoodsRow("xs", "2024-03-16", "P02", 1, 1.25, "W2", "XS24031610001");
    EXPECT_EQ(StocktakeSaveRefusal(n, "2024-03-15"), "在【2024-03-15】日期之后盘点的商品已发生业务，不能盘点！");
}

// A sale after the stocktake's day, posted between its save and its check, voids the check.
TEST_F(StocktakePostingTest, LaterBusinessRefusesTheCheckAndTheStocktakeStaysPending) {
    const QString n = fx::saveStocktake("2024-03-15", counted(), {.warehouse = "W1"});
    // Gives W2 stock to sell. Dated before the stocktake, it does not trip the guard itself, so
    // the message names only the sale.
    fx::postPurchase("2024-03-01", {{"P02", 5, 1.25}}, {.warehouse = "W2"});
    ParamKc = "True";
    const QString sale = fx::postSale("2024-03-17", {{"P02", 1, 2.00}}, {.warehouse = "W2"});
    ASSERT_EQ(sale, "XS24031710001");
    EXPECT_EQ(StocktakeCheckRefusal(n, "2024-03-15"),
              "在【2024-03-15】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS24031710001】，\r\n\r\n不能盘点，该盘点单 "
              "PD24031510001 已作废！");
    // Asking for the refusal changes nothing: the stocktake is still there, unchecked.
    EXPECT_EQ(rows("select pd_status from jxc_kcpd"), QStringList{"0"});
}

// Missing master records refuse the check before anything is written.
TEST_F(StocktakePostingTest, MissingRecordsRefuseTheCheck) {
    // sql removes one master record; role is the word the message must contain to name what is
    // missing.
    struct Case {
        const char* sql;
        const char* role;
    };
    for (const Case& c : {Case{"delete from jxc_goods where g_sn='P02'", "商品"},
                          Case{"delete from jxc_user where u_sn='100001'", "经办人"},
                          Case{"delete from jxc_ckxx where ck_sn='W1'", "仓库"}}) {
        SCOPED_TRACE(c.role);
        // Rebuilds the whole fixture for each case, so that a record deleted by one case is not
        // missing in the next. The last SetUp is paired with the test's regular TearDown.
        ProgramFolderTest::TearDown();
        SetUp();
        // Saved while all records still exist; only the check meets the gap.
        const QString n = fx::saveStocktake("2024-03-15", counted(), {.warehouse = "W1"});
        Db().exec(QString::fromUtf8(c.sql));
        ScriptedUi ui;
        EXPECT_FALSE(CheckDocument(n));
        EXPECT_TRUE(ui.LastText().contains(QString::fromUtf8(c.role))) << ui.LastText().toStdString();
        EXPECT_EQ(rows("select pd_status from jxc_kcpd"), QStringList{"0"});
        // With P02 missing, the P01 lines before it are valid, so a check that wrote line by line
        // would already have left rows here.
        EXPECT_EQ(fx::num("select count(*) from jxc_goodslist where gl_flag='pd'"), 0);
    }
}

// ---- split

class SplitPostingTest : public ConversionPostingTest {
protected:
    // Leaves W1 with 10 S01 worth 120; Q01 and Q02 start without stock.
    void SetUp() override {
        ConversionPostingTest::SetUp();
        fx::addGoods("S01");
        fx::addGoods("Q01");
        fx::addGoods("Q02");
        Db().exec("update jxc_goods set g_clxs=4 where g_sn='S01'");
        fx::postPurchase("2024-03-01", {{"S01", 10, 12.00}}, {.warehouse = "W1"});
    }
};

TEST_F(SplitPostingTest, TheSourceLeavesFirstAndTheProductsTakeTheirCost) {
    const QString n = fx::postSplit("2024-03-15", {"S01", 2, 12.00, "2024-03-01"},
                                    {{"Q01", 8, 3.00}, {"Q02", 8, 3.50}}, {.warehouse = "W1"});
    ASSERT_EQ(n, "CF24031510001");
    EXPECT_EQ(rows("select cf_status from jxc_cfd"), QStringList{"1"});
    // The source leaves with 2 × 12 = 24; the products enter with 8 × 3 = 24 and 8 × 3.50 = 28, in
    // batches dated on the split's day.
    EXPECT_EQ(rows("select gl_flag,g_sn,gl_sl,gl_zje,gl_dj,ghs_name,t_scrq from jxc_goodslist where gl_djh=?1 order by id", {n}),
              (QStringList{"cf/S01/-2/-24/12/被拆分出库/2024-03-01", "cf/Q01/8/24/3/拆分入库/2024-03-15",
                           "cf/Q02/8/28/3.5/拆分入库/2024-03-15"}));
    // Products minus source: 24 + 28 - 24 = 28.
    EXPECT_EQ(rows("select fy_je,fy_lx,fy_flag,fy_note from jxc_yyfy"), QStringList{"28/费用/1/拆分单CF24031510001成本差额"});
    EXPECT_EQ(rows("select g_sn,kc_sl,kc_cbj from jxc_kcsp where ck_sn='W1' and g_sn<>'00000000' order by g_sn"),
              (QStringList{"Q01/8/3", "Q02/8/3.5", "S01/8/12"}));
    EXPECT_EQ(rows("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn in ('Q01','Q02','S01') order by g_sn"),
              (QStringList{"Q01/8/3", "Q02/8/3.5", "S01/8/12"}));
    EXPECT_EQ(rows("select g_sn,t_scrq,t_sl from jxc_tkc where ck_sn='W1' order by g_sn"),
              (QStringList{"Q01/2024-03-15/8", "Q02/2024-03-15/8", "S01/2024-03-01/8"}));
    // 10 - 2 + 16 = 24 pieces; 120 - 24 + 52 = 148.
    EXPECT_EQ(month(), "24/148");
    // The source counts too: S01, Q01 and Q02 make 3.
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"), "增加已审核商品拆分单CF24031510001，共3种商品");
}

// Products entering another warehouse move that warehouse; an exact value books nothing.
TEST_F(SplitPostingTest, ProductsMayEnterAnotherWarehouse) {
    // 4 × 3.00 equals 1 × 12.00, so there is no difference to book.
    fx::postSplit("2024-03-15", {"S01", 1, 12.00, "2024-03-01"}, {{"Q01", 4, 3.00}},
                  {.warehouse = "W1", .inWarehouse = "W2"});
    EXPECT_EQ(rows("select g_sn,ck_sn,kc_sl from jxc_kcsp where g_sn in ('Q01','S01') order by g_sn"),
              (QStringList{"Q01/W2/4", "S01/W1/9"}));
    EXPECT_EQ(fx::num("select count(*) from jxc_yyfy"), 0);
    EXPECT_EQ(month("W2"), "4/12");
}

// Cancelling takes every row back.
TEST_F(SplitPostingTest, CancellingRestoresTheStock) {
    const QString n = fx::saveSplit("2024-03-15", {"S01", 2, 12.00, "2024-03-01"}, {{"Q01", 8, 3.00}, {"Q02", 8, 3.50}},
                                    {.warehouse = "W1"});
    CheckDocument(n);
    RunMode = "kcpd";
    UncheckCf(n);
    RunMode.clear();
    EXPECT_EQ(rows("select cf_status,cf_checker from jxc_cfd"), QStringList{"0/"});
    // Leaves out rows at zero, since the products' stock rows may outlast the cancel.
    EXPECT_EQ(rows("select g_sn,kc_sl from jxc_kcsp where ck_sn='W1' and kc_sl<>0 order by g_sn"), QStringList{"S01/10"});
    EXPECT_EQ(fx::num("select count(*) from jxc_yyfy"), 0);
    EXPECT_EQ(month(), "10/120");
}

// ---- bundle

class BundlePostingTest : public ConversionPostingTest {
protected:
    // Leaves W1 with 31 pieces worth 35: C01 10 at 2.00 in two batches, C02 20 at 0.50, K01 1 at
    // 5.00.
    void SetUp() override {
        ConversionPostingTest::SetUp();
        for (const char* g : {"C01", "C02", "K01"}) fx::addGoods(g);
        fx::postPurchase("2024-03-01",
                         {{"C01", 3, 2.00, "2024-01-05"}, {"C01", 7, 2.00, "2024-02-20"}, {"C02", 20, 0.50}, {"K01", 1, 5.00}},
                         {.warehouse = "W1"});
    }
};

TEST_F(BundlePostingTest, TheBundleEntersFirstAndEveryGoodsTakesItsAverage) {
    const QString n = fx::postBundle("2024-03-15", {"K01", 2, 6.00}, {{"C01", 4, 2.00, "2024-02-20"}, {"C02", 6, 0.50, "2024-03-01"}},
                                     {.warehouse = "W1"});
    ASSERT_EQ(n, "KB24031510001");
    EXPECT_EQ(rows("select gl_flag,g_sn,gl_sl,gl_zje,ghs_name from jxc_goodslist where gl_djh=?1 order by id", {n}),
              (QStringList{"kb/K01/2/12/捆绑入库", "kb/C01/-4/-8/被捆绑出库", "kb/C02/-6/-3/被捆绑出库"}));
    // The bundle enters at 2 × 6 = 12, its parts leave at 8 + 3 = 11; the difference of 1 is
    // booked.
    EXPECT_EQ(rows("select fy_je,fy_note from jxc_yyfy"), QStringList{"1/捆绑单KB24031510001成本差额"});
    // (1 × 5 + 2 × 6) / 3 is rounded to 5.67, and the stock value is taken from the rounded
    // average: 3 × 5.67 = 17.01, not 17.
    EXPECT_EQ(rows("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh=?1 and g_sn='K01'", {n}),
              QStringList{"3/5.67/17.01"});
    EXPECT_EQ(fx::num("select g_pjjj from jxc_goods where g_sn='K01'"), 5.67);
    // C01 leaves the batch its line names, 7 - 4 = 3, though an older one exists. The new K01 get
    // a batch of their own.
    EXPECT_EQ(rows("select g_sn,t_scrq,t_sl from jxc_tkc where ck_sn='W1' order by g_sn,t_scrq"),
              (QStringList{"C01/2024-01-05/3", "C01/2024-02-20/3", "C02/2024-03-01/14", "K01/2024-03-01/1",
                           "K01/2024-03-15/2"}));
    // 31 + 2 - 10 = 23 pieces; 35 + 12 - 11 = 36. The month adds document values, so the 0.01 from
    // the rounded average does not appear.
    EXPECT_EQ(month(), "23/36");
    RunMode = "kcpd";
    UncheckKb(n);
    RunMode.clear();
    EXPECT_EQ(rows("select g_sn,kc_sl from jxc_kcsp where ck_sn='W1' and kc_sl<>0 order by g_sn"),
              (QStringList{"C01/10", "C02/20", "K01/1"}));
    // The cancel also takes the average back, from 5.67 to 5.
    EXPECT_EQ(fx::num("select g_pjjj from jxc_goods where g_sn='K01'"), 5);
    EXPECT_EQ(month(), "31/35");
}

// ---- cancelling everything after the last stocktake

TEST_F(StocktakePostingTest, EveryDocumentAfterTheLastStocktakeIsCancelledInNumberOrder) {
    fx::addGoods("X01");
    fx::postPurchase("2024-03-01", {{"X01", 50, 1.00}}, {.warehouse = "W1"});
    // Counts no difference; it only sets the day after which documents are cancelled. The
    // purchases of 2024-03-01 lie before it and stay.
    const QString pd = fx::postStocktake("2024-03-10", {{"P01", "2024-01-10", 12, 12, 4.5}}, {.warehouse = "W1"});
    ASSERT_EQ(pd, "PD24031010001");
    // Only a ledger row, with no document saved behind it: it is found and passed to the callback,
    // but cancelled stays one below found.
    fx::addGoodsRow("dh", "2024-03-14", "X01", 1, 1.00, "W1", "DH24031410001");
    const QString xs = fx::saveSale("2024-03-12", {{"X01", 2, 3.00}}, {.warehouse = "W1"});
    const QString cj = fx::savePurchase("2024-03-13", {{"X01", 5, 1.10}}, {.warehouse = "W1"});
    const QString db = fx::saveTransfer("2024-03-13", {{"X01", 3, 1.00, "2024-03-01"}}, {.warehouse = "W1", .inWarehouse = "W2"});
    const QString bs = fx::saveLoss("2024-03-14", {{"X01", 1, 1.00, "2024-03-01"}}, {.warehouse = "W1"});
    // Taken after the saves and before the checks, so the cancels must lead back to saved,
    // unchecked documents.
    const fx::Dump before = fx::dumpTables();
    for (const QString& n : {xs, cj, db, bs}) ASSERT_TRUE(CheckDocument(n)) << n.toStdString();
    QStringList order;
    const CancelAfterStocktakeResult r = CancelAfterStocktake("2024-03-10", [&order](int, const QString& n) {
        order << n;
        EXPECT_EQ(RunMode, "kcpd");
        return true;
    });
    // Ordered by number, prefix first, not by date: the loss of the 14th comes first and the sale
    // of the 12th last.
    EXPECT_EQ(order, (QStringList{bs, cj, db, "DH24031410001", xs}));
    EXPECT_EQ(r.found, 5);
    EXPECT_EQ(r.cancelled, 4);
    EXPECT_EQ(RunMode, "");
    // The stocktake that sets the limit is not cancelled itself.
    EXPECT_EQ(rows("select pd_status from jxc_kcpd"), QStringList{"1"});
    // Each cancel takes back the stock, batches, month rows, expenses and ledger rows its check
    // wrote; batches emptied again stay.
    QStringList left;
    for (const QString& d : fx::diffDumps(before, fx::dumpTables())) {
        // Of a stock row only the quantities must return; a change in another column, such as its
        // cost price, is let through.
        const bool stock = d.startsWith("jxc_kcsp#") && (d.contains(" kc_sl:") || d.contains(" kc_zsl:"));
        const bool kept = d.startsWith("jxc_kcjs#") || d.startsWith("jxc_yyfy") || d.startsWith("+jxc_yyfy") ||
                          d.startsWith("+jxc_goodslist") || d.startsWith("-jxc_goodslist") || d.contains(" g_kc:") ||
                          (d.startsWith("jxc_tkc#") && d.contains(" t_sl:")) || stock;
        if (kept) left << d;
    }
    // Reports each leftover as its own failure, so one run shows them all.
    for (const QString& d : left) ADD_FAILURE() << d.toStdString();
}

}  // namespace
