/*
 * Tests the goods receipt operations directly on the database, without their window: checking a
 * receipt, taking the check back, cancelling what never arrived and copying the open lines. A
 * check moves goods into the physical stock and counts them on the purchase line, an uncheck
 * reverses both, and cancelling the rest writes a purchase return that lowers the book stock and
 * the debt. Where an operation has to fail, the tests dump the tables before and after it and
 * expect no difference.
 */
#include "goods_receipt_fixture.h"

#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/document_posting.h"
#include "purchasing/goods_receipt_ops.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

namespace {

// One text serves three cases: the line is fully received, the receipt asks for more than was
// purchased, or the rest was cancelled.
const QString kOverA = QStringLiteral(
    "采购进货单【CJ26030510001】的商品【A】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n"
    "不能重复入库，请检查！");

// The receipt as posted: the book stock came in, the physical stock waits for the goods.
TEST_F(GoodsReceiptTest, PurchaseReceiptRaisesOnlyTheBookStock) {
    EXPECT_EQ(cj, QStringLiteral("CJ26030510001"));
    EXPECT_DOUBLE_EQ(Balance(), 530);
    // The starting point of the other tests: kc_zsl was raised by the check of the purchase, while
    // kc_sl rises only with a checked goods receipt.
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 10);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "B"), 60);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 0);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 0);
}

// Both receipts are saved while A still has 10 open, since saving reserves nothing. Checking the
// first takes 4 and leaves 6, so the 7 of the second no longer fit.
TEST_F(GoodsReceiptTest, CheckReceivesTheGoodsAndRefusesAReceiptThatWouldExceedThePurchase) {
    const QString rk = saveReceipt({{"A", 4}, {"B", 2}});
    const QString second = saveReceipt({{"A", 7}});
    EXPECT_EQ(rk, QStringLiteral("RK26030510001"));
    EXPECT_EQ(second, QStringLiteral("RK26030510002"));
    // On a line rk_zsl is in the base unit: 2 箱 * 12 = 24.
    EXPECT_DOUBLE_EQ(Num("select rk_zsl from jxc_rksp where gl_djh=?1 and g_sn='B'", {rk}), 24);

    ScriptedUi ui;
    ASSERT_TRUE(CheckGoodsReceipt(rk));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 4);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 24);
    // g_kc on the goods row follows the physical stock too, so a check has to update it along with
    // the warehouse row.
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='A'"), 4);
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='B'"), 24);
    // The purchase line counts in its own unit, so B shows 2 where the stock and the batches show
    // 24.
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "A"), 4);
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "B"), 2);
    EXPECT_DOUBLE_EQ(Batch("A"), 4);
    EXPECT_DOUBLE_EQ(Batch("B"), 24);
    // The book stock belongs to the purchase receipt's post.
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 10);
    // Joined into one string so that a single comparison covers status, checker and check date.
    // The date is that of the fixed clock.
    EXPECT_EQ(Str("select rk_status||'/'||rk_checker||'/'||rk_chkrq from jxc_rkd where gl_djh=?1", {rk}),
              QStringLiteral("1/%1/2026-03-05").arg(CurOperatorName));
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核入库单RK26030510001，共2种商品"));
    // A successful check neither asks nor reports anything; the confirmation seen on the pending
    // tab belongs to the window.
    EXPECT_TRUE(ui.Messages().empty());

    // A second check of the same number posts nothing.
    const fx::Dump before = fx::dumpTables();
    // One dump taken beforehand covers both refusals, so neither of them may leave a change.
    EXPECT_FALSE(CheckGoodsReceipt(rk));
    // The other receipt, saved before, now takes A past its purchase line.
    EXPECT_FALSE(CheckGoodsReceipt(second));
    EXPECT_EQ(ui.LastText(), kOverA);
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// What another receipt took since the question is caught inside the check's transaction:
// nothing of the check stays.
TEST_F(GoodsReceiptTest, ThePostingTestsTheLinesAgain) {
    // Each receipt alone fits the 10 of A, but together they make 11.
    const QString first = saveReceipt({{"A", 6}});
    const QString second = saveReceipt({{"A", 5}});
    ScriptedUi ui;
    ASSERT_TRUE(CheckGoodsReceipt(first));
    const fx::Dump before = fx::dumpTables();
    // Calling CheckDocument with just the post step goes past CheckGoodsReceipt and its own test,
    // so PostGoodsReceipt has to find by itself that 6 + 5 exceeds 10.
    CheckSteps steps;
    steps.post = &PostGoodsReceipt;
    // Caught by hand because the message is compared as well. Any other exception leaves the test
    // body and fails it.
    try {
        CheckDocument(second, steps);
        ADD_FAILURE() << "the posting went on";
    } catch (const PostingRefused& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("采购进货单【CJ26030510001】的商品【A】\r\n\r\n已经完成入库或入库数量大于"
                                 "采购数量或已经取消入库，\r\n\r\n不能重复入库，请检查！"));
    }
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// With A 4 of 10 and B 2 of 5 received, the return has to take 6 of A and 3 箱 of B. The test
// follows it through the purchase lines, the return's header and lines, the balances, the goods
// ledger and the stock.
TEST_F(GoodsReceiptTest, CancellingTheRestReturnsWhatNeverCameAndClosesTheReceipt) {
    const QString rk = saveReceipt({{"A", 4}, {"B", 2}});
    ScriptedUi ui;
    ASSERT_TRUE(CheckGoodsReceipt(rk));
    // Kept to show that the cancel moves only the book stock: goods that never came in cannot
    // leave the physical stock.
    const double physicalA = Stock("kc_sl", "A");

    const QString ct = CancelReceiptRest(cj);
    ASSERT_EQ(ct, QStringLiteral("CT26030510001"));
    // In the purchase unit, so received plus cancelled reaches the purchased quantity: 4 + 6 = 10
    // for A and 2 + 3 = 5 for B.
    EXPECT_DOUBLE_EQ(Line("jh_qxsl", "A"), 6);
    EXPECT_DOUBLE_EQ(Line("jh_qxsl", "B"), 3);
    EXPECT_EQ(Str("select th_status||'/'||th_thrq||'/'||th_note from jxc_thd where gl_djh=?1", {ct}),
              QStringLiteral("1/2026-03-05/单据CJ26030510001取消出库"));
    // 6 * 8 + 3 * 90 = 318, negative because it lowers what is owed to the supplier.
    EXPECT_DOUBLE_EQ(Num("select th_yfje from jxc_thd where gl_djh=?1", {ct}), -318);
    // Nothing was paid on the purchase, so no money comes back and the full 318 goes against the
    // debt.
    EXPECT_DOUBLE_EQ(Num("select th_sfje from jxc_thd where gl_djh=?1", {ct}), 0);
    EXPECT_DOUBLE_EQ(Num("select th_sl from jxc_thsp where g_sn='A' and gl_djh=?1", {ct}), 6);
    EXPECT_DOUBLE_EQ(Num("select th_zje from jxc_thsp where g_sn='A' and gl_djh=?1", {ct}), 48);
    EXPECT_DOUBLE_EQ(Num("select th_sl from jxc_thsp where g_sn='B' and gl_djh=?1", {ct}), 3);
    EXPECT_DOUBLE_EQ(Num("select th_zsl from jxc_thsp where g_sn='B' and gl_djh=?1", {ct}), 36);
    EXPECT_DOUBLE_EQ(Num("select th_zje from jxc_thsp where g_sn='B' and gl_djh=?1", {ct}), 270);
    EXPECT_DOUBLE_EQ(Num("select xj_je from jxc_xjyh where gl_djh=?1", {ct}), 0);
    EXPECT_DOUBLE_EQ(Num("select k_yfje from jxc_ysyfk where gl_djh=?1", {ct}), -318);
    EXPECT_DOUBLE_EQ(Balance(), 212);
    EXPECT_DOUBLE_EQ(GetInvoiceBalance(fx::kSupplier, "ghs", "0", "9999-12-31").toDouble(), 212);
    // Ledger rows of a return are negative. gl_sl is in the base unit and gl_sysl in the line's
    // unit, so the 3 箱 of B give -36 and -3.
    EXPECT_DOUBLE_EQ(Num("select gl_sl from jxc_goodslist where g_sn='A' and gl_djh=?1", {ct}), -6);
    EXPECT_DOUBLE_EQ(Num("select gl_sl from jxc_goodslist where g_sn='B' and gl_djh=?1", {ct}), -36);
    EXPECT_DOUBLE_EQ(Num("select gl_sysl from jxc_goodslist where g_sn='A' and gl_djh=?1", {ct}), -6);
    EXPECT_DOUBLE_EQ(Num("select gl_sysl from jxc_goodslist where g_sn='B' and gl_djh=?1", {ct}), -3);
    EXPECT_DOUBLE_EQ(Num("select gl_dj from jxc_goodslist where g_sn='A' and gl_djh=?1", {ct}), 8);
    // The ledger price is per base unit, to match gl_sl: 90 / 12 = 7.5.
    EXPECT_DOUBLE_EQ(Num("select gl_dj from jxc_goodslist where g_sn='B' and gl_djh=?1", {ct}), 7.5);
    // The ledger walk ran: the return's row carries the stock after it.
    EXPECT_DOUBLE_EQ(Num("select gl_kc from jxc_goodslist where g_sn='B' and gl_djh=?1", {ct}), 24);
    // The book stock falls to what really arrived, 10 - 6 = 4 and 60 - 36 = 24, and now equals the
    // physical stock.
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 4);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "B"), 24);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), physicalA);
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加采购退货单CT26030510001，共2种商品"));
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where j_sn=?1 and jh_sl>jh_rksl+jh_qxsl", {cj}), 0);

    // The receipt's check cannot be cancelled while the return holds its lines.
    EXPECT_EQ(GoodsReceiptUncheckRefusal(rk),
              QStringLiteral("入库单：RK26030510001，至少有一种商品做了取消入库，\r\n\r\n"
                             "请先取消审核退货单：CT26030510001，\r\n\r\n然后才能取消审核该入库单！"));

    // Nothing open any more: nothing is written, not an empty return.
    const fx::Dump before = fx::dumpTables();
    // An empty result tells the caller that no return was made; the reason goes to the user as a
    // message.
    EXPECT_EQ(CancelReceiptRest(cj), QString());
    EXPECT_EQ(ui.LastText(), QStringLiteral("该单据没有未入库的商品！"));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// A rest cancelled, its return's check cancelled, received in part and cancelled again: the
// second return covers only the second rest, not the first one again.
TEST_F(GoodsReceiptTest, ASecondCancelReturnsOnlyItsOwnRest) {
    ScriptedUi ui;
    // Nothing has been received yet, so this returns the whole purchase and the debt goes from 530
    // to 0.
    const QString first = CancelReceiptRest(cj);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_DOUBLE_EQ(Balance(), 0);
    // UncheckCgth asks for confirmation, so the answer has to be queued before the call.
    ui.Answer(true);
    UncheckCgth(first);
    EXPECT_DOUBLE_EQ(Line("jh_qxsl", "A"), 0);
    EXPECT_DOUBLE_EQ(Balance(), 530);

    // A arrives in full and B with 4 of 5, which leaves 1 箱 open.
    const QString rk = saveReceipt({{"A", 10}, {"B", 4}});
    ASSERT_TRUE(CheckGoodsReceipt(rk));
    const QString second = CancelReceiptRest(cj);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    // A has no rest, so it gets no line at all instead of one with quantity 0.
    EXPECT_EQ(Num("select count(*) from jxc_thsp where gl_djh=?1", {second}), 1);
    EXPECT_DOUBLE_EQ(Num("select th_sl from jxc_thsp where g_sn='B' and gl_djh=?1", {second}), 1);
    // 1 and not 5 + 1: the uncheck of the first return had set the cancelled quantity back to 0.
    EXPECT_DOUBLE_EQ(Line("jh_qxsl", "B"), 1);
    // Only the last 箱 is taken off the debt: 530 - 90 = 440.
    EXPECT_DOUBLE_EQ(Balance(), 440);
}

TEST_F(GoodsReceiptTest, CancellingTheRestIsOneTransaction) {
    ScriptedUi ui;
    const fx::Dump before = fx::dumpTables();
    // Makes inserts into jxc_goodslist fail, where the cancel writes the return's ledger rows.
    // Whatever it wrote before that point has to be rolled back with it.
    fx::injectFailure(QStringLiteral("no_ledger"), QStringLiteral("jxc_goodslist"), QStringLiteral("insert"));
    EXPECT_ANY_THROW(CancelReceiptRest(cj));
    // Lifted under the same name before the tables are compared.
    fx::removeFailure(QStringLiteral("no_ledger"), QStringLiteral("jxc_goodslist"));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// Every figure the check raised has to return to its value before it: warehouse stock, goods
// stock, received quantities and batches. The receipt itself stays and becomes pending again.
TEST_F(GoodsReceiptTest, UncheckTakesTheGoodsBackAndReopensThePurchaseLines) {
    const QString rk = saveReceipt({{"A", 4}, {"B", 2}});
    ScriptedUi ui;
    ASSERT_TRUE(CheckGoodsReceipt(rk));
    // An empty string means that nothing stands in the way of the uncheck.
    EXPECT_EQ(GoodsReceiptUncheckRefusal(rk), QString());
    ASSERT_TRUE(UncheckGoodsReceipt(rk));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 0);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 0);
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='B'"), 0);
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "A"), 0);
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "B"), 0);
    EXPECT_DOUBLE_EQ(Batch("A"), 0);
    EXPECT_DOUBLE_EQ(Batch("B"), 0);
    // In SQL a null operand makes the whole concatenation null, so "0//" also shows that checker
    // and date are emptied, not set to null.
    EXPECT_EQ(Str("select rk_status||'/'||rk_checker||'/'||rk_chkrq from jxc_rkd where gl_djh=?1", {rk}),
              QStringLiteral("0//"));
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核商品入库单：RK26030510001"));
    // Pending again, it checks again.
    EXPECT_TRUE(CheckGoodsReceipt(rk));
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "A"), 4);
}

// Who may cancel another operator's check, and the stocktake after the receipt.
TEST_F(GoodsReceiptTest, UncheckGuards) {
    fx::addHandler(QStringLiteral("100002"));
    // The two roles differ only in the tenth character of cggl, and each of the two operators
    // below gets one of them.
    Db().exec(
        QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('200001','采购','000000000000')"));
    Db().exec(
        QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('200002','主管','000000000100')"));
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('900001','张三','200001')"));
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('900002','李四','200002')"));
    ScriptedUi ui;
    // Three receipts of 1 stay well within the 10 of A, so all of them can be checked.
    const QString byZhang = saveReceipt({{"A", 1}});
    const QString byLi = saveReceipt({{"A", 1}});
    const QString mine = saveReceipt({{"A", 1}});
    for (const QString& n : {byZhang, byLi, mine}) ASSERT_TRUE(CheckGoodsReceipt(n));
    // rk_checker holds a name, matched with a_name above. The checks entered the current operator
    // on all three receipts, so two are handed to the other operators here.
    Db().exec(QStringLiteral("update jxc_rkd set rk_checker='张三' where gl_djh=?1"), {byZhang});
    Db().exec(QStringLiteral("update jxc_rkd set rk_checker='李四' where gl_djh=?1"), {byLi});

    // CurRoleSn is global and is put back below. Only EXPECTs lie in between, so a failed
    // comparison does not skip the restore.
    const QString savedRole = CurRoleSn;
    CurRoleSn = QStringLiteral("200001");
    // The caller stays the same for all three receipts, so the different results come from who
    // checked each one.
    EXPECT_EQ(GoodsReceiptUncheckRefusal(byZhang),
              QStringLiteral("单据：%1，的审核人：张三\r\n\r\n不允许其他人取消审核！").arg(byZhang));
    EXPECT_EQ(GoodsReceiptUncheckRefusal(byLi), QString());  // his role may let others cancel
    EXPECT_EQ(GoodsReceiptUncheckRefusal(mine), QString());
    // "全部取消" passes over the refused one and counts only what it cancelled.
    EXPECT_EQ(UncheckGoodsReceipts({byZhang, byLi, mine}), 2);
    EXPECT_EQ(Num("select rk_status from jxc_rkd where gl_djh=?1", {byZhang}), 1);
    CurRoleSn = savedRole;

    // A stocktake checked after the receipt counted A: the cancel is refused and not counted.
    fx::addStocktake(QStringLiteral("2026-03-06"), {QStringLiteral("A")}, true);
    // The table holds a single stocktake, so the query needs no condition.
    const QString pd = Str("select gl_djh from jxc_kcpd");
    EXPECT_EQ(GoodsReceiptStocktakeLock(byZhang),
              QStringLiteral("在此单据‘%1’之后已做过库存盘点单，\r\n\r\n单号为：【%2】，\r\n\r\n"
                             "在库存盘点单之前的单据不能取消审核！")
                  .arg(byZhang, pd));
    const fx::Dump before = fx::dumpTables();
    // The return value counts successful cancels, so a refused receipt gives 0 instead of an
    // error.
    EXPECT_EQ(UncheckGoodsReceipts({byZhang}), 0);
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
    // One of another warehouse, or one before the receipt, locks nothing.
    Db().exec(QStringLiteral("update jxc_kcpd set pd_rq='2026-03-04'"));
    // The stocktake is now dated the day before the receipt. A free receipt gives "ok" here,
    // whereas GoodsReceiptUncheckRefusal gives an empty string, so the two results cannot be
    // tested alike.
    EXPECT_EQ(GoodsReceiptStocktakeLock(byZhang), QStringLiteral("ok"));
}

// With 2 of the 5 箱 of B received, the copy has to hold the rest of each line: A 10 and B 3.
TEST_F(GoodsReceiptTest, WholeReceiptCopiesTheOpenRestOfEachLine) {
    const QString rk = saveReceipt({{"B", 2}});
    ScriptedUi ui;
    ASSERT_TRUE(CheckGoodsReceipt(rk));
    // Earlier lines of the operator under the number are replaced.
    InsertRow(QStringLiteral("jxc_rksp"),
              {{"gl_djh", "RK26030510009"}, {"g_sn", "A"}, {"rk_sl", 1}, {"a_name", CurOperatorName}});
    // Returns the number of lines copied. The row of A with quantity 1 put in above has to be
    // gone, so two lines remain and A reads 10.
    EXPECT_EQ(CopyOpenReceiptLines(cj, QStringLiteral("RK26030510009")), 2);
    EXPECT_EQ(Num("select count(*) from jxc_rksp where gl_djh='RK26030510009'"), 2);
    EXPECT_DOUBLE_EQ(Num("select rk_sl from jxc_rksp where gl_djh='RK26030510009' and g_sn='A'"), 10);
    EXPECT_DOUBLE_EQ(Num("select rk_sl from jxc_rksp where gl_djh='RK26030510009' and g_sn='B'"), 3);
    // The base quantity is worked out from the rest, 3 * 12 = 36, not from the 60 purchased.
    EXPECT_DOUBLE_EQ(Num("select rk_zsl from jxc_rksp where gl_djh='RK26030510009' and g_sn='B'"), 36);
    // The copied line keeps the purchase unit, number and date, which tie it to its purchase line.
    EXPECT_EQ(
        Str("select dw_name||'/'||j_sn||'/'||t_jhrq from jxc_rksp where gl_djh='RK26030510009' and g_sn='B'"),
        QStringLiteral("箱/CJ26030510001/2026-03-05"));
}

}  // namespace
