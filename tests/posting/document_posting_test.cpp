/*
 * Posts and cancels real documents on a seeded database and compares every place where their
 * figures land: cash, party balances, goods ledger, stock, batches, month totals, invoices,
 * expenses, counters and log. Documents are saved pending by the fixture helpers and then checked,
 * so that tests can change columns or take a dump of the tables in between. Receipts, sales and
 * returns go through CheckDocument, collections through CheckSk. Dumps taken before and after show
 * that a refusal or failure writes nothing and that a cancel undoes its post. The last group
 * covers how lines are balanced with the paid amount before posting.
 */
#include "posting/document_posting.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/balances.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/doc_kinds.h"
#include "posting/payment_posting.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <functional>

using namespace fx;

namespace {

// Goods A, B and C exist in every test; stock does not, so the first receipt creates the stock and
// batch rows.
class DocumentPostingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"A", "B", "C"}) addGoods(g);
    }
    // Stock columns of a goods item in the seeded warehouse: kc_sl/kc_zsl/kc_xssl.
    static QString stock(const QString& goods) {
        // The first figure moves when goods really come in or go out, the second with the posted
        // line, the third with sales and customer returns. Ten received and four sold but not yet
        // issued read 10.0/6.0/4.0.
        return text("select kc_sl||'/'||kc_zsl||'/'||kc_xssl from jxc_kcsp where g_sn=?1 and ck_sn='100001'",
                    {goods});
    }
    // Takes the newest row by id, so it must be read before another document is posted.
    static QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
};

// The figures of a receipt, its return, a sale, a customer return and a collection, posted
// one after the other on an empty database.
TEST_F(DocumentPostingTest, ReceiptReturnSaleCustomerReturnAndCollection) {
    // The lines come to 50 + 10 + 60 = 120. With 100 paid on settlement 1, 20 stays payable.
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}, {"B", 4, 2.5}, {"C", 2, 30, {}, 12}},
                                    {.paid = 100, .settlement = 1});
    // Money going out is negative in the cash rows, and the account starts from zero here.
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {cj}), -100);
    EXPECT_EQ(GetCashBalance(kAccount), "-100");
    EXPECT_EQ(text("select k_yfje||'/'||k_sfje||'/'||k_ljje||'/'||k_djlx||'/'||k_djtxt from jxc_ysyfk where "
                   "gl_djh=?1",
                   {cj}),
              "120.0/100.0/20.0/CJ/采购进货单");
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), 20);
    // C is bought as 2 packs of 12 at 30 and is kept as 24 pieces at 2.5. The inner select sorts
    // by id so that the joined text follows the order of the lines.
    EXPECT_EQ(text("select group_concat(g_sn||' '||gl_sl||'/'||gl_kc||'/'||gl_pjjj||'/'||gl_kczje,'; ') from "
                   "(select * from jxc_goodslist where gl_djh=?1 order by id)",
                   {cj}),
              "A 10.0/10.0/5.0/50.0; B 4.0/4.0/2.5/10.0; C 24.0/24.0/2.5/60.0");
    // Everything is received at once into a single warehouse, so the warehouse stock, the goods
    // total and the batch must agree.
    for (const auto& [g, qty] : {std::pair{"A", 10.0}, {"B", 4.0}, {"C", 24.0}}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn=?1 and ck_sn='100001'", {g}), qty);
        EXPECT_EQ(num("select g_kc from jxc_goods where g_sn=?1", {g}), qty);
        EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn=?1 and t_scrq='2024-03-10'", {g}), qty);
    }
    // The month row counts pieces, not packs: 10 + 4 + 24 = 38.
    EXPECT_EQ(text("select js_sl||'/'||js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='100001'"),
              "38.0/120.0");
    EXPECT_EQ(lastLog(), "审核采购进货单" + cj + "，共3种商品");
    // The handler's counter goes up once per document, whatever the number of lines.
    EXPECT_EQ(num("select u_cgpl from jxc_user where u_sn='100001'"), 1);
    // On settlement 1 the invoice carries the full amount of 120, not the 100 paid.
    EXPECT_EQ(num("select fp_ljje from jxc_fpdjb where gl_djh=?1", {cj}), 120);
    EXPECT_EQ(text("select g_pjjj||'/'||g_scjj||'/'||ghs_sn||'/'||g_cgpl from jxc_goods where g_sn='C'"),
              "2.5/2.5/100001/1");

    // Returned without a refund: the payable falls by the amount, the average stays.
    // Every later line takes from or returns to the receipt's batch.
    const QString batch = "2024-03-10";
    const QString ct = postPurchaseReturn("2024-03-11", {{"A", 4, 5, batch}}, {.paid = 0});
    // Four pieces at 5 take 20 off the payable of 20.
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), 0);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {ct}), 0);
    EXPECT_EQ(stock("A"), "6.0/6.0/0.0");
    // A return leaves the warehouse, hence the negative quantity; going out at the average cost,
    // it leaves the average at 5.
    EXPECT_EQ(
        text("select gl_sl||'/'||gl_kc||'/'||gl_pjjj||'/'||gl_sysl from jxc_goodslist where gl_djh=?1", {ct}),
        "-4.0/6.0/5.0/-4.0");
    EXPECT_EQ(num("select g_pjjj from jxc_goods where g_sn='A'"), 5);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='A'"), 6);
    // The log text of a purchase return begins with 增加, while the other kinds posted here begin
    // with 审核.
    EXPECT_EQ(lastLog(), "增加采购退货单" + ct + "，共1种商品");
    EXPECT_EQ(num("select u_cgpl from jxc_user where u_sn='100001'"), 2);

    // Sold on account: 8 of 48 stay receivable.
    const QString xs = postSale("2024-03-12", {{"A", 6, 8, batch}}, {.paid = 40, .settlement = 1});
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='A'"), 0);
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='100001'"), 8);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {xs}), 40);
    EXPECT_EQ(stock("A"), "0.0/0.0/6.0");
    // The last figure is the profit: 6 x (8 - 5) = 18, with the average cost of the receipt.
    EXPECT_EQ(text("select gl_sl||'/'||gl_kc||'/'||gl_pjjj||'/'||gl_cbj||'/'||gl_lr from jxc_goodslist where "
                   "gl_djh=?1",
                   {xs}),
              "6.0/0.0/5.0/5.0/18.0");
    EXPECT_EQ(lastLog(), "审核销售单" + xs + "，共1种商品");
    EXPECT_EQ(num("select u_xspl from jxc_user where u_sn='100001'"), 1);

    // Two come back, paid back in full: the receivable stays, the stock returns.
    const QString xt = postSalesReturn("2024-03-13", {{"A", 2, 8, batch}});
    // Refunding the full 16 leaves the earlier debt of 8 alone.
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='100001'"), 8);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {xt}), -16);
    // A customer return lowers the sold quantity, 6 - 2 = 4, as well as raising the stock.
    EXPECT_EQ(stock("A"), "2.0/2.0/4.0");
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='A'"), 2);
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='A'"), 2);
    // In the ledger the return is a negative sale, so quantity and amount are below zero while the
    // remaining stock rises to 2.
    EXPECT_EQ(text("select gl_sl||'/'||gl_kc||'/'||gl_zje from jxc_goodslist where gl_djh=?1", {xt}),
              "-2.0/2.0/-16.0");
    EXPECT_EQ(lastLog(), "审核顾客退货单" + xt + "，共1种商品");
    // The sale and its return each add one to the goods item's sales count; the return does not
    // take one off.
    EXPECT_EQ(num("select g_xspl from jxc_goods where g_sn='A'"), 2);

    // A collection of 300 from a customer owing 1,000.
    addCustomer("K2");
    // The row is inserted directly, so the ledger must be recalculated from its date before the
    // debt of 1,000 counts.
    addPartyRow("K2", "kh", "2024-03-01", 0, 0, 1000);
    RecalcLedger("K2", "kh", "2024-03-01");
    const QString sk = postCollection("2024-03-14", 300, {.party = "K2"});
    EXPECT_EQ(num("select k_ljje from jxc_ysyfk where gl_djh=?1", {sk}), 700);
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='K2'"), 700);
    // The check date is the day of checking, 2024-03-15, not the document's 2024-03-14.
    EXPECT_EQ(text("select k_check||'/'||k_checker||'/'||k_chkrq from jxc_ysyfk_dj where gl_djh=?1", {sk}),
              "1/admin/2024-03-15");
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {sk}), 300);
    // All five documents add up: -100 + 0 + 40 - 16 + 300 = 224.
    EXPECT_EQ(GetCashBalance(kAccount), "224");
    EXPECT_EQ(lastLog(), "审核收款，客户：客户K2，金额：300");
}

// Which differences a cancel leaves by design: the log, the handlers' counters, the customer
// return's sales count, the lines' links, the last purchase price and supplier and the average
// of the goods, and the stock, batch and month rows the first post created (left at zero).
struct Residue {
    QStringList columns;  // "table.column"
    QStringList tables;   // tables that may keep new rows
    // Reads the text form of a difference: a leading + is a new row, a leading - a missing one,
    // anything else a changed column. The table stands before the #, and the column is the second
    // word less its closing character. A missing row is never accepted, since a cancel must not
    // delete what was there before the post.
    bool allows(const QString& diff) const {
        if (diff.startsWith('+')) return tables.contains(diff.mid(1).section('#', 0, 0));
        if (diff.startsWith('-')) return false;
        const QString table = diff.section('#', 0, 0);
        const QString column = diff.section(' ', 1, 1).chopped(1);
        return columns.contains(table + "." + column);
    }
};

TEST_F(DocumentPostingTest, CancellingInReverseOrderRestoresEveryTable) {
    addCustomer("K2");
    addPartyRow("K2", "kh", "2024-03-01", 0, 0, 1000);
    RecalcLedger("K2", "kh", "2024-03-01");

    // The documents are saved first; each is checked after the database is kept.
    const QString batch = "2024-03-10";
    // The dump belongs to the moment just before this document's own check, and the two lists name
    // what its cancel may leave different.
    struct Step {
        QString number;
        QStringList residue;
        QStringList newRows;
        Dump before = {};
    };
    // Braced initialisers are evaluated from left to right, so the documents are saved in this
    // order. Saving all of them first means each dump already holds every document, and the
    // differences come from checking and cancelling alone.
    std::vector<Step> steps{
        {savePurchase("2024-03-10", {{"A", 10, 5}, {"B", 4, 2.5}, {"C", 2, 30, {}, 12}},
                      {.paid = 100, .settlement = 1}),
         {"jxc_user.u_cgpl", "jxc_jhsp.id2", "jxc_goods.g_pjjj", "jxc_goods.g_scjj", "jxc_goods.ghs_sn"},
         {"jxc_kcsp", "jxc_tkc", "jxc_kcjs", "jxc_kchz", "jxc_jxhz"}},
        {savePurchaseReturn("2024-03-11", {{"A", 4, 5, batch}}, {.paid = 0}), {"jxc_user.u_cgpl"}, {}},
        {saveSale("2024-03-12", {{"A", 6, 8, batch}}, {.paid = 40, .settlement = 1}),
         {"jxc_user.u_xspl", "jxc_lsxssp.id2"},
         {}},
        {saveSalesReturn("2024-03-13", {{"A", 2, 8, batch}}), {"jxc_user.u_xspl", "jxc_goods.g_xspl"}, {}},
        {saveCollection("2024-03-14", 300, {.party = "K2"}), {}, {}},
    };
    // Order matters: the sale and both returns draw on the batch of the receipt checked first.
    for (Step& step : steps) {
        step.before = dumpTables();
        if (step.number.startsWith("SK"))
            CheckSk(step.number);
        else
            ASSERT_TRUE(CheckDocument(step.number));
    }

    // The log is allowed new rows from the start, as posts and cancels alike add to it.
    Residue allowed{{}, {"jxc_log"}};
    // Each dump holds the effects of the earlier documents but not of the later ones, so it can be
    // matched only after the later ones have been cancelled.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        SCOPED_TRACE(it->number.toStdString());
        if (it->number.startsWith("SK")) {
            UncheckSk(it->number);
        } else {
            ScriptedUi ui;
            ui.Answer("您的操作将取消当前选中的已审核单据：" + it->number + "，确认吗？", true);
            // The result is shared state; without the reset, the "ok" of the previous cancel could
            // pass for this one.
            UncheckResult.clear();
            UncheckDocument(it->number);
            EXPECT_EQ(UncheckResult, "ok");
        }
        // Allowances add up, because what a later document's cancel leaves behind is still there
        // when the earlier dumps are compared.
        allowed.columns << it->residue;
        allowed.tables << it->newRows;
        QStringList unexpected;
        for (const QString& diff : diffDumps(it->before, dumpTables()))
            if (!allowed.allows(diff)) unexpected << diff;
        EXPECT_EQ(unexpected, QStringList{});
    }

    // What stays: counters and prices, and zero stock where the receipt created it.
    EXPECT_EQ(text("select u_cgpl||'/'||u_xspl from jxc_user where u_sn='100001'"), "2/2");
    // The sales count went to 2 and only the sale's cancel took one back, so 1 remains. The
    // average stays at 5.0 with no stock left.
    EXPECT_EQ(text("select g_xspl||'/'||g_cgpl||'/'||g_pjjj||'/'||g_kc from jxc_goods where g_sn='A'"),
              "1/0/5.0/0.0");
    // The rows themselves may remain; only their quantities have to be zero.
    EXPECT_EQ(num("select count(*) from jxc_kcsp where kc_sl<>0 or kc_zsl<>0 or kc_xssl<>0"), 0);
    EXPECT_EQ(num("select count(*) from jxc_tkc where t_sl<>0"), 0);
    EXPECT_EQ(text("select js_sl||'/'||js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='100001'"),
              "0.0/0.0");
    EXPECT_EQ(num("select count(*) from jxc_goodslist"), 0);
    // The cancels name some documents differently from the posts: 商品销售单 here against 销售单 there,
    // 商品退货单 against 顾客退货单. The rows come newest document first.
    EXPECT_EQ(text("select group_concat(log_note,'|') from (select log_note from jxc_log where log_note like "
                   "'取消审核%' order by id)"),
              "取消审核收款，单据号：" + steps[4].number + "，客户：客户K2，金额：300|取消审核商品退货单" +
                  steps[3].number + "|取消审核商品销售单" + steps[2].number + "|取消审核采购退货单" +
                  steps[1].number + "|取消审核采购进货单" + steps[0].number);
}

// A failure in the middle of a post or a cancel takes back everything written before it.
TEST_F(DocumentPostingTest, AFailureInTheMiddleLeavesTheDatabaseAsItWas) {
    const QString cj = savePurchase("2024-03-10", {{"A", 10, 5}, {"B", 4, 2.5}}, {.paid = 30});
    // Taken after the save, so the pending document is part of the state that must come back.
    Dump before = dumpTables();
    // Batches are written after the money rows, the ledger rows and the stock.
    injectFailure("fail_batch", "jxc_tkc", "insert");
    EXPECT_THROW(CheckDocument(cj), std::exception);
    EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
    removeFailure("fail_batch", "jxc_tkc");

    // The same document goes through once the failure is lifted, so the failed attempt must also
    // have taken back its checked mark.
    ASSERT_TRUE(CheckDocument(cj));
    const QString sk = saveCollection("2024-03-12", 50);
    // The successful check changed the tables, so the next comparison needs a fresh dump.
    before = dumpTables();
    injectFailure("fail_cash", "jxc_xjyh", "insert");
    EXPECT_THROW(CheckSk(sk), std::exception);
    EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
    removeFailure("fail_cash", "jxc_xjyh");

    // The cancel fails at its last deletions.
    before = dumpTables();
    injectFailure("fail_invoice", "jxc_fpdjb", "delete");
    UncheckResult.clear();
    {
        ScriptedUi ui;
        // An answer without a question text accepts the confirmation whatever its wording.
        ui.Answer(true);
        EXPECT_THROW(UncheckCgjh(cj), std::exception);
    }
    // The result must stay empty when the cancel fails, so callers cannot read a success out of
    // it.
    EXPECT_EQ(UncheckResult, "");
    EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
}

// A document naming a record that does not exist is refused with its name, nothing written.
TEST_F(DocumentPostingTest, MissingRecordsAreRefusedByName) {
    struct Case {
        QString prefix;
        QString title;
        DocOptions options;
        QString goods;
        QString refusal;  // after the title and number
    };
    // Each case breaks one reference and leaves the rest at the fixture's defaults, so the refusal
    // can only be about that one. Supplier, customer, handler, warehouse and goods are covered
    // across the four kinds.
    const Case cases[] = {
        {"CJ", "采购进货单", {.party = "S9"}, "A", "的供货商“S9”不存在，不能审核！"},
        {"XS", "商品销售单", {.party = "K9"}, "A", "的客户“K9”不存在，不能审核！"},
        {"CT", "采购退货单", {.handler = "U9"}, "A", "的经办人“U9”不存在，不能审核！"},
        {"XT", "顾客退货单", {.warehouse = "W9"}, "A", "的仓库“W9”不存在，不能审核！"},
        {"CJ", "采购进货单", {}, "Z9", "的商品“Z9”不存在，不能审核！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.prefix + c.refusal).toStdString());
        const QVector<Line> lines{{c.goods, 2, 5}};
        // The last branch takes whatever is left, which in this table is XT; a case of a new kind
        // needs its own branch.
        const QString number = c.prefix == "CJ"   ? savePurchase("2024-03-10", lines, c.options)
                               : c.prefix == "CT" ? savePurchaseReturn("2024-03-10", lines, c.options)
                               : c.prefix == "XS" ? saveSale("2024-03-10", lines, c.options)
                                                  : saveSalesReturn("2024-03-10", lines, c.options);
        const QString& title = c.title;
        // Taken after saving, because the document itself may stay; only the check must add
        // nothing.
        const Dump before = dumpTables();
        {
            ScriptedUi ui;
            EXPECT_FALSE(CheckDocument(number));
            EXPECT_EQ(ui.LastText(), title + number + c.refusal);
        }
        EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
        // Called directly (the till), the posting raises the refusal and writes nothing.
        try {
            // Bypasses the check sequence, so nobody shows the message: the refusal has to reach
            // the caller as an exception with the same text.
            DocumentKindOf(number).post(number);
            ADD_FAILURE() << "posted";
        } catch (const PostingRefused& e) {
            EXPECT_EQ(e.message(), title + number + c.refusal);
        }
        EXPECT_EQ(diffDumps(before, dumpTables()), QStringList{});
    }
    const QString sk = saveCollection("2024-03-10", 5, {.party = "K9"});
    // A collection's refusal can be asked for as text beforehand, while CheckSk raises it as an
    // exception.
    EXPECT_EQ(RegistrationRefusal(sk), "收款登记" + sk + "的客户“K9”不存在，不能审核！");
    EXPECT_THROW(CheckSk(sk), PostingRefused);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk"), 0);
}

TEST_F(DocumentPostingTest, SettledByThePaidAmountLeavesNothingOwedAndInvoicesFollowTheSwitch) {
    addPartyRow(kSupplier, "ghs", "2024-03-01", 200, 0);
    RecalcLedger(kSupplier, "ghs", "2024-03-01");
    // 100 x 10 = 1,000 with 600 paid. Settlement 0 takes 600 as the amount due, so the 400 is
    // waived and the supplier stays at 200.
    const QString settled = postPurchase("2024-03-10", {{"A", 100, 10}}, {.paid = 600, .settlement = 0});
    EXPECT_EQ(text("select k_yfje||'/'||k_sfje from jxc_ysyfk where gl_djh=?1", {settled}), "600.0/600.0");
    // The invoice follows the settled amount, and its date is the document's, not the day of the
    // check.
    EXPECT_EQ(
        text("select fp_yfje||'/'||fp_ljje||'/'||fp_check||'/'||fp_chkrq from jxc_fpdjb where gl_djh=?1",
             {settled}),
        "600.0/600.0/1/2024-03-10");
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?1", {kSupplier}), 200);
    // The same figures on settlement 1 leave 400 owed, and 200 + 400 = 600.
    const QString owed = postPurchase("2024-03-11", {{"A", 100, 10}}, {.paid = 600, .settlement = 1});
    EXPECT_EQ(text("select k_yfje||'/'||k_sfje from jxc_ysyfk where gl_djh=?1", {owed}), "1000.0/600.0");
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?1", {kSupplier}), 600);

    // With this switch off, the sale writes no invoice row but its ledger row as before.
    ParamKp = "False";
    const QString sale = postSale("2024-03-12", {{"A", 10, 10}}, {.paid = 95, .settlement = 0});
    EXPECT_EQ(num("select count(*) from jxc_fpdjb where gl_djh=?1", {sale}), 0);
    EXPECT_EQ(text("select k_yfje||'/'||k_sfje from jxc_ysyfk where gl_djh=?1", {sale}), "95.0/95.0");
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn=?1", {kCustomer}), 0);
    // Nothing received still writes a cash row.
    const QString unpaid = postSale("2024-03-12", {{"A", 1, 10}}, {.paid = 0});
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {unpaid}), 0);
}

// Freight and packing we pay become expense rows with their cash rows; the cancel removes them
// by the document's number, whatever their notes say.
TEST_F(DocumentPostingTest, FreightAndPackingWePayAreExpensesRemovedByNumber) {
    for (const QString prefix : {"CJ", "XS"}) {
        SCOPED_TRACE(prefix.toStdString());
        const QString number = prefix == "CJ" ? savePurchase("2024-03-10", {{"A", 10, 5}})
                                              : saveSale("2024-03-10", {{"A", 1, 9}});
        const QString header = prefix == "CJ" ? "jxc_jhd" : "jxc_lsxsd";
        // Both headers use the same column endings behind their own prefix, so one statement can
        // serve the two kinds.
        const QString p = prefix == "CJ" ? "j_" : "ls_";
        const QString key = prefix == "CJ" ? "j_sn" : "gl_djh";
        // The freight has to be set between saving and checking, because the posting takes it from
        // the header. Packing is set to 0, so only freight is tried here.
        Db().exec(
            QString("update %1 set %2yf=30,%2bzf=0,%2yffs='我方付运费' where %3=?1").arg(header, p, key),
            {number});
        ASSERT_TRUE(CheckDocument(number));
        const QString head = prefix == "CJ" ? "采购单" : "销售单";
        EXPECT_EQ(text("select fy_lx||'/'||fy_je||'/'||fy_note||'/'||fy_kmmc from jxc_yyfy where gl_djh=?1",
                       {number}),
                  "运费/-30.0/" + head + number + "产生的运费/现金");
        // The document's own payment is a cash row under the same number; the type in xj_dlx picks
        // out the freight.
        EXPECT_EQ(
            text("select xj_je||'/'||xj_note from jxc_xjyh where gl_djh=?1 and xj_dlx='费用付款'", {number}),
            "-30.0/" + head + number + "产生的运费");
        // Another document's cash row that merely mentions the number stays.
        addCashRow(kAccount, "2024-03-11", 7, true, "XJ24031110001");
        // The note names the document but the row has another number, so a cancel that searched
        // the notes would delete it too.
        Db().exec("update jxc_xjyh set xj_note=?1 where gl_djh='XJ24031110001'", {"付" + number + "的运费"});
        {
            ScriptedUi ui;
            ui.Answer(true);
            UncheckDocument(number);
        }
        EXPECT_EQ(num("select count(*) from jxc_yyfy where gl_djh=?1", {number}), 0);
        EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?1", {number}), 0);
        EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh='XJ24031110001'"), 1);
        Db().exec("delete from jxc_xjyh where gl_djh='XJ24031110001'");
        // The helper row was deleted directly, so the account is recalculated before the second
        // kind runs.
        RecalcCashAccount(kAccount, "2024-03-01");
    }
    // Freight the other side pays writes nothing.
    const QString theirs = savePurchase("2024-03-10", {{"A", 1, 5}});
    Db().exec("update jxc_jhd set j_yf=30,j_yffs='对方付运费' where j_sn=?1", {theirs});
    ASSERT_TRUE(CheckDocument(theirs));
    // Counting the whole table works because the cancels above have already removed their expense
    // rows.
    EXPECT_EQ(num("select count(*) from jxc_yyfy"), 0);
}

// With goods receipt (issue) as a second stage, a line not yet received (issued) moves only the
// book stock; its cancel puts back exactly that.
TEST_F(DocumentPostingTest, LinesNotYetReceivedOrIssuedMoveOnlyBookStock) {
    const QString cj = postPurchase("2024-03-10", {{"A", 10, 5}}, {.inStock = false});
    EXPECT_EQ(stock("A"), "0.0/10.0/0.0");
    EXPECT_EQ(num("select g_kc from jxc_goods where g_sn='A'"), 0);
    EXPECT_EQ(num("select count(*) from jxc_tkc"), 0);
    // The cost price is set as soon as the receipt is posted, although nothing has arrived yet.
    EXPECT_EQ(num("select kc_cbj from jxc_kcsp where g_sn='A' and ck_sn='100001'"), 5);
    EXPECT_EQ(num("select jh_rksl from jxc_jhsp where j_sn=?1", {cj}), 0);

    const QString stocked = postPurchase("2024-03-10", {{"B", 10, 5}});
    const QString xs = postSale("2024-03-11", {{"B", 4, 9}}, {.inStock = false});
    // The four sold are off the book stock and counted as sold, while all ten still lie in the
    // warehouse and in the batch.
    EXPECT_EQ(stock("B"), "10.0/6.0/4.0");
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='B'"), 10);
    {
        ScriptedUi ui;
        // Two cancels follow, each asking once, so two answers are queued.
        ui.Answer(true).Answer(true);
        UncheckSpxs(xs);
        UncheckCgjh(cj);
    }
    EXPECT_EQ(stock("B"), "10.0/10.0/0.0");
    // The sale's cancel raises the batch by what left it: nothing.
    EXPECT_EQ(num("select t_sl from jxc_tkc where g_sn='B'"), 10);
    EXPECT_EQ(stock("A"), "0.0/0.0/0.0");
    // Passes with no batch row as well as with one at zero; what must not appear is the 10 that
    // never arrived, taken off as a negative batch.
    EXPECT_EQ(num("select count(*) from jxc_tkc where g_sn='A' and t_sl<>0"), 0);
    EXPECT_FALSE(stocked.isEmpty());
}

TEST_F(DocumentPostingTest, SaleLedgerRowsMarkGiftsAndCountTheDiscountAsProfit) {
    postPurchase("2024-03-10", {{"A", 10, 5}});
    const QString xs = saveSale("2024-03-11", {{"A", 2, 9}, {"A", 1, 0}});
    // The mark is set on the pending line before the check, which carries it into the ledger as a
    // suffix to the goods name.
    Db().exec("update jxc_lsxssp set t_zp='赠品' where ls_dj=0 and gl_djh=?1", {xs});
    ParamXsjgts = "1";
    // Paid 15 against 18 due makes a discount line of -3.
    SetXsDiscountLine(xs, 15, 18);
    ASSERT_TRUE(CheckDocument(xs));
    // Profit per row: 2 x (9 - 5) = 8, the gift costs its 5, and the discount counts in full as
    // -3.
    EXPECT_EQ(
        text("select group_concat(g_name||' '||gl_sl||' '||gl_lr,'; ') from (select * from jxc_goodslist "
             "where gl_djh=?1 order by id)",
             {xs}),
        "商品A 2.0 8.0; 商品A赠品 1.0 -5.0; 优惠商品 0.0 -3.0");
    // Gifts leave the stock and count as sold like paid goods: 10 - 2 - 1 = 7.
    EXPECT_EQ(stock("A"), "7.0/7.0/3.0");
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='00000000' and kc_xssl<>0"), 0);
    // The gift counts as a kind of its own although the goods item is the same; the discount line
    // is not counted.
    EXPECT_EQ(lastLog(), "审核销售单" + xs + "，共2种商品");
    // This count rises per line, not per document, so one sale with two lines of A gives 2.
    EXPECT_EQ(num("select g_xspl from jxc_goods where g_sn='A'"), 2);
}

// ---- balancing the lines with the amount paid

class DiscountLineTest : public DocumentPostingTest {
protected:
    // Sorted by id, so a discount line, being added last, shows at the end.
    static QString lines(const QString& number) {
        return text(
            "select group_concat(g_sn||' '||jh_zje,'; ') from (select * from jxc_jhsp where j_sn=?1 order "
            "by id)",
            {number});
    }
    static QString header(const QString& number) {
        return text("select j_yfje||'/'||j_sfje from jxc_jhd where j_sn=?1", {number});
    }
};

TEST_F(DiscountLineTest, SpreadRoundsOverTheLinesAndTheRestGoesToTheDiscountLine) {
    ParamXsjgts = "0";
    struct Case {
        const char* name;
        QVector<Line> lines;
        double paid;
        QString after;   // the lines' totals
        QString header;  // due/paid
        double due = 0;  // the lines' total when 0
    };
    const Case cases[] = {
        {"even shares", {{"A", 6, 10}, {"B", 4, 10}}, 90, "A 55.0; B 35.0", "90.0/90.0"},
        {"a rest of 0.30 is the discount line's",
         {{"A", 6, 10}, {"B", 4, 10}},
         99.7,
         "A 60.0; B 40.0; 00000000 -0.3",
         "99.7/99.7"},
        {"an overpayment is kept",
         {{"A", 6, 10}, {"B", 4, 10}},
         101,
         "A 60.0; B 40.0; 00000000 1.0",
         "101.0/101.0"},
        {"three lines leave 0.01",
         {{"A", 1, 40}, {"B", 1, 30}, {"C", 1, 30}},
         99,
         "A 39.67; B 29.67; C 29.67; 00000000 -0.01",
         "99.0/99.0"},
        // Asked to take 1.00 off two lines of 0.30: no line can carry a share of 0.50.
        {"lines too small for a share",
         {{"A", 1, 0.3}, {"B", 1, 0.3}},
         0,
         "A 0.3; B 0.3; 00000000 -0.6",
         "0.0/0.0",
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = savePurchase("2024-03-10", c.lines);
        double due = c.due;
        // Without a stated amount, the due is worked out from the lines, as price times quantity.
        if (due == 0)
            for (const Line& l : c.lines) due += l.qty * l.price;
        SetJhDiscountLine(number, c.paid, due);
        EXPECT_EQ(lines(number), c.after);
        // After a spread the header has the paid amount on both sides, so nothing stays owed.
        EXPECT_EQ(header(number), c.header);
    }
    // Zero decimals and a difference smaller than half the lines: a share of 0 ends the rounds.
    AmountDecimals = 0;
    const QString number = savePurchase("2024-03-10", {{"A", 1, 10}, {"B", 1, 10}, {"C", 1, 10}});
    // One third rounds to 0 at zero decimals, so the lines keep their totals and the whole -1
    // becomes the discount line.
    SetJhDiscountLine(number, 29, 30);
    EXPECT_EQ(lines(number), "A 10.0; B 10.0; C 10.0; 00000000 -1.0");
    EXPECT_EQ(header(number), "29.0/29.0");
}

TEST_F(DiscountLineTest, SpreadRepricesTheLinesAndLeavesGiftsOfASale) {
    ParamXsjgts = "0";
    const QString number = saveSale("2024-03-10", {{"A", 6, 10}, {"B", 4, 10}, {"C", 1, 5}});
    Db().exec("update jxc_lsxssp set t_zp='赠品' where g_sn='C' and gl_djh=?1", {number});
    SetXsDiscountLine(number, 95, 105);
    // The 10 to take off is shared by A and B alone, 5 each, as the gift C is passed over. The
    // price of A is 55 / 6, rounded to 9.167, and its amount is worked out again from that: 6 x
    // 9.167 = 55.002, while the line total stays 55.0.
    EXPECT_EQ(text("select group_concat(g_sn||' '||ls_zje||' '||ls_taxdj||' '||ls_dj||' '||ls_je,'; ') from "
                   "(select * from jxc_lsxssp where gl_djh=?1 order by id)",
                   {number}),
              "A 55.0 9.167 9.167 55.002; B 35.0 8.75 8.75 35.0; C 5.0 5.0 5.0 5.0");
    EXPECT_EQ(text("select ls_yfje||'/'||ls_sfje from jxc_lsxsd where gl_djh=?1", {number}), "95.0/95.0");
}

TEST_F(DiscountLineTest, DiscountLineMethodWritesOrUpdatesTheLine) {
    ParamXsjgts = "1";
    const QString cj = savePurchase("2024-03-10", {{"A", 10, 10}});
    SetJhDiscountLine(cj, 95, 100);
    EXPECT_EQ(lines(cj), "A 100.0; 00000000 -5.0");
    // A second call replaces the earlier discount instead of adding to it: 90 - 100 = -10, still
    // in one line.
    SetJhDiscountLine(cj, 90, 100);
    EXPECT_EQ(lines(cj), "A 100.0; 00000000 -10.0");
    EXPECT_EQ(text("select jh_je||'/'||jh_zsl||'/'||jh_rksl from jxc_jhsp where g_sn='00000000'"),
              "-10.0/0.0/0.0");
    // Unlike the spread, this method leaves the header's amounts alone; the discount shows in the
    // lines only.
    EXPECT_EQ(header(cj), "100.0/100.0");
    // Posted, the discount line has a ledger row and no stock.
    ASSERT_TRUE(CheckDocument(cj));
    EXPECT_EQ(num("select gl_zje from jxc_goodslist where g_sn='00000000'"), -10);
    EXPECT_EQ(lastLog(), "审核采购进货单" + cj + "，共1种商品");
    EXPECT_EQ(num("select count(*) from jxc_tkc where g_sn='00000000'"), 0);

    const QString xs = saveSale("2024-03-10", {{"A", 1, 10}});
    SetXsDiscountLine(xs, 9, 10);
    EXPECT_EQ(
        text("select ls_zje||'/'||ls_je||'/'||g_zhxs||'/'||ghs_sn from jxc_lsxssp where g_sn='00000000'"),
        "-1.0/-1.0/1.0/100001");
    ParamXsjgts = "2";
    // At "2" the lines are left as they are: 5 against 10 would give -5, but the -1 of the earlier
    // call remains.
    SetXsDiscountLine(xs, 5, 10);
    EXPECT_EQ(num("select ls_zje from jxc_lsxssp where g_sn='00000000'"), -1);
}

}  // namespace
