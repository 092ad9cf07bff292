// Goods issues without windows: checking one against the sale lines, cancelling the check,
// and cancelling the rest of a sale's issue through an automatic customer return.
#include "goods_issue_fixture.h"

#include "posting/cancel_posting.h"
#include "posting/document_posting.h"
#include "sales/goods_issue_ops.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

namespace {

const QString kOverA = QStringLiteral(
    "商品销售单【XS24031510001】的商品【A】\r\n\r\n已经完成出库或出库数量大于销售数量或已经取消出库，\r\n\r\n"
    "不能重复出库，请检查！");

// The sale as checked with the goods issue on: only the book stock went down.
TEST_F(GoodsIssueTest, TheSaleLowersOnlyTheBookStock) {
    EXPECT_EQ(sale, QStringLiteral("XS24031510001"));
    EXPECT_DOUBLE_EQ(SaleLine("ls_zje", "B"), 40.68);
    EXPECT_DOUBLE_EQ(Owed(), 190.68);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 120);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 60);
    EXPECT_DOUBLE_EQ(Stock("kc_xssl", "A"), 60);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "A"), 0);
}

// Stock and goods stock fall by the main-unit quantity, the sale line's issued quantity rises
// by the line's own; a second pending issue of the same sale line is refused once the first
// took it, and nothing of it is written.
TEST_F(GoodsIssueTest, CheckIssuesTheGoodsAndRefusesAnIssueBeyondTheSale) {
    const QString first = saveIssue({{"A", 3}, {"B", 1}});
    const QString second = saveIssue({{"A", 3}});
    EXPECT_EQ(first, QStringLiteral("CK24031510001"));
    ScriptedUi ui;
    ASSERT_TRUE(CheckSpck(first));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 84);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 9);
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='A'"), 84);
    EXPECT_DOUBLE_EQ(SaleLine("ls_cksl", "A"), 3);
    EXPECT_DOUBLE_EQ(SaleLine("ls_cksl", "B"), 1);
    EXPECT_DOUBLE_EQ(Batch("A"), 84);
    // The book stock and the sold-not-issued quantity belong to the sale.
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 60);
    EXPECT_DOUBLE_EQ(Stock("kc_xssl", "A"), 60);
    EXPECT_EQ(Str("select ck_status||'/'||ck_checker||'/'||ck_chkrq from jxc_ckd where gl_djh=?1", {first}),
              QStringLiteral("1/%1/2024-03-15").arg(CurOperatorName));
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核出库单CK24031510001，共2种商品"));
    EXPECT_TRUE(ui.Messages().empty());

    const fx::Dump before = fx::dumpTables();
    EXPECT_FALSE(CheckSpck(first));  // already checked: nothing posts twice
    EXPECT_FALSE(CheckSpck(second));
    EXPECT_EQ(ui.LastText(), kOverA);
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// An issue that became too big after its question (another one was checked meanwhile) is
// refused by the posting inside the check's transaction: nothing of the check stays.
TEST_F(GoodsIssueTest, ThePostingTestsTheLinesAgain) {
    const QString ck = saveIssue({{"A", 4}});
    Db().exec(QStringLiteral("update jxc_lsxssp set ls_cksl=2 where g_sn='A'"));
    const fx::Dump before = fx::dumpTables();
    CheckSteps steps;
    steps.post = &PostGoodsIssue;
    EXPECT_THROW(CheckDocument(ck, steps), PostingRefused);
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

TEST_F(GoodsIssueTest, CancellingTheRestReturnsWhatNeverLeft) {
    ScriptedUi ui;
    const QString ck = saveIssue({{"A", 2}, {"B", 1}});
    ASSERT_TRUE(CheckSpck(ck));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 96);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 9);

    const QString xt = CancelIssueRest(sale);
    ASSERT_EQ(xt, QStringLiteral("XT24031510001"));
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "A"), 3);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "B"), 3);
    EXPECT_EQ(Str("select th_status||'/'||th_xsrq||'/'||th_jsfs||'/'||th_note from jxc_xsthd where gl_djh=?1",
                  {xt}),
              QStringLiteral("1/2024-03-15/1/单据XS24031510001取消出库"));
    EXPECT_DOUBLE_EQ(Num("select th_yfje from jxc_xsthd where gl_djh=?1", {xt}), -120.51);
    EXPECT_DOUBLE_EQ(Num("select th_sfje from jxc_xsthd where gl_djh=?1", {xt}), 0);
    auto line = [&](const char* column, const char* goods) {
        return Num(QStringLiteral("select %1 from jxc_xsthsp where g_sn=?1 and gl_djh=?2")
                       .arg(QLatin1String(column)),
                   {QLatin1String(goods), xt});
    };
    EXPECT_DOUBLE_EQ(line("th_sl", "A"), 3);
    EXPECT_DOUBLE_EQ(line("th_zje", "A"), 90);
    EXPECT_DOUBLE_EQ(line("th_zsl", "A"), 36);
    EXPECT_DOUBLE_EQ(line("th_zcb", "A"), 72);
    EXPECT_DOUBLE_EQ(line("th_zje", "B"), 30.51);
    EXPECT_DOUBLE_EQ(line("th_je", "B"), 27);
    EXPECT_DOUBLE_EQ(line("th_taxje", "B"), 3.51);
    EXPECT_DOUBLE_EQ(line("th_dzl", "B"), 0.9);
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp a,jxc_lsxssp b where a.id2=b.id2 and a.g_sn=b.g_sn and "
                  "a.gl_djh=?1",
                  {xt}),
              2);
    EXPECT_DOUBLE_EQ(Num("select xj_je from jxc_xjyh where gl_djh=?1", {xt}), 0);
    EXPECT_EQ(Str("select k_djlx||'/'||k_djtxt||'/'||k_yfje from jxc_ysyfk where gl_djh=?1", {xt}),
              QStringLiteral("XT/顾客退货/-120.51"));
    EXPECT_DOUBLE_EQ(Owed(), 70.17);
    EXPECT_EQ(Str("select fp_djlx||'/'||fp_yfje from jxc_fpdjb where gl_djh=?1", {xt}),
              QStringLiteral("XT/-120.51"));
    EXPECT_DOUBLE_EQ(GetInvoiceBalance(kM, "kh", "0", "9999-12-31").toDouble(), 70.17);
    // Only the book stock comes back; the goods that never left stay where they are.
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 96);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "B"), 9);
    EXPECT_DOUBLE_EQ(Stock("kc_xssl", "A"), 24);
    EXPECT_DOUBLE_EQ(Stock("kc_xssl", "B"), 1);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 96);
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='A'"), 96);
    EXPECT_DOUBLE_EQ(Batch("A"), 96);
    EXPECT_DOUBLE_EQ(Num("select gl_sl from jxc_goodslist where g_sn='A' and gl_djh=?1", {xt}), -36);
    EXPECT_DOUBLE_EQ(Num("select gl_sysl from jxc_goodslist where g_sn='A' and gl_djh=?1", {xt}), 3);
    EXPECT_DOUBLE_EQ(Num("select gl_dj from jxc_goodslist where g_sn='A' and gl_djh=?1", {xt}), 2.5);
    // The ledger walk ran: the return's row carries the book stock after it.
    EXPECT_DOUBLE_EQ(Num("select gl_kc from jxc_goodslist where g_sn='A' and gl_djh=?1", {xt}), 96);
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加顾客退货单XT24031510001，共2种商品"));
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1 and ls_sl>ls_cksl+ls_qxsl", {sale}), 0);

    // The issue's check cannot be cancelled while the return holds its sale lines ...
    EXPECT_EQ(GoodsIssueUncheckRefusal(ck),
              QStringLiteral("出库单：CK24031510001，至少有一种商品做了取消出库，\r\n\r\n"
                             "请先取消审核顾客退货单：XT24031510001，\r\n\r\n然后才能取消审核该出库单！"));
    // ... and nothing is open any more: nothing is written, not an empty return.
    {
        const fx::Dump before = fx::dumpTables();
        EXPECT_EQ(CancelIssueRest(sale), QString());
        EXPECT_EQ(ui.LastText(), QStringLiteral("该单据没有未出库的商品！"));
        EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
    }

    // Once the return's check is cancelled, the sale lines are open again and the issue goes.
    ui.Answer(true);
    UncheckXsth(xt);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "A"), 0);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 60);
    EXPECT_DOUBLE_EQ(Owed(), 190.68);
    EXPECT_EQ(GoodsIssueUncheckRefusal(ck), QString());
    ASSERT_TRUE(UncheckSpck(ck));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 120);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 10);
    EXPECT_DOUBLE_EQ(Num("select g_kc from jxc_goods where g_sn='B'"), 10);
    EXPECT_DOUBLE_EQ(SaleLine("ls_cksl", "A"), 0);
    EXPECT_DOUBLE_EQ(Batch("A"), 120);
    EXPECT_EQ(Str("select ck_status||'/'||ck_checker||'/'||ck_chkrq from jxc_ckd where gl_djh=?1", {ck}),
              QStringLiteral("0//"));
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核商品出库单：CK24031510001"));
    // Pending again, it checks again.
    EXPECT_TRUE(CheckSpck(ck));
    EXPECT_DOUBLE_EQ(SaleLine("ls_cksl", "A"), 2);
}

// A rest cancelled, its return's check cancelled, issued in part and cancelled again: the
// second return covers only the second rest, not the first one again.
TEST_F(GoodsIssueTest, ASecondCancelReturnsOnlyItsOwnRest) {
    ScriptedUi ui;
    const QString first = CancelIssueRest(sale);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_DOUBLE_EQ(Owed(), 0);
    ui.Answer(true);
    UncheckXsth(first);
    EXPECT_DOUBLE_EQ(Owed(), 190.68);

    ASSERT_TRUE(CheckSpck(saveIssue({{"A", 5}, {"B", 3}})));
    const QString second = CancelIssueRest(sale);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp where gl_djh=?1", {second}), 1);
    EXPECT_DOUBLE_EQ(Num("select th_sl from jxc_xsthsp where g_sn='B' and gl_djh=?1", {second}), 1);
    EXPECT_DOUBLE_EQ(Num("select th_taxje from jxc_xsthsp where g_sn='B' and gl_djh=?1", {second}), 1.17);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "B"), 1);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "A"), 0);
    EXPECT_DOUBLE_EQ(Owed(), 180.51);
}

TEST_F(GoodsIssueTest, CancellingTheRestIsOneTransaction) {
    ScriptedUi ui;
    const fx::Dump before = fx::dumpTables();
    fx::injectFailure(QStringLiteral("no_ledger"), QStringLiteral("jxc_goodslist"), QStringLiteral("insert"));
    EXPECT_ANY_THROW(CancelIssueRest(sale));
    fx::removeFailure(QStringLiteral("no_ledger"), QStringLiteral("jxc_goodslist"));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// Who may cancel another operator's check (the checker's role must hold the issue's own
// cancel right, xsgl 13), and the stocktake after the issue.
TEST_F(GoodsIssueTest, UncheckGuards) {
    Db().exec(QStringLiteral(
        "insert into jxc_role (r_sn,r_name,xsgl) values ('200001','销售','0000000000000000')"));
    Db().exec(QStringLiteral(
        "insert into jxc_role (r_sn,r_name,xsgl) values ('200002','主管','0000000000001000')"));
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('900001','张三','200001')"));
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('900002','李四','200002')"));
    ScriptedUi ui;
    const QString byZhang = saveIssue({{"B", 1}});
    const QString byLi = saveIssue({{"A", 1}});
    const QString mine = saveIssue({{"B", 1}});
    for (const QString& n : {byZhang, byLi, mine}) ASSERT_TRUE(CheckSpck(n));
    Db().exec(QStringLiteral("update jxc_ckd set ck_checker='张三' where gl_djh=?1"), {byZhang});
    Db().exec(QStringLiteral("update jxc_ckd set ck_checker='李四' where gl_djh=?1"), {byLi});

    const QString savedRole = CurRoleSn;
    CurRoleSn = QStringLiteral("200001");
    EXPECT_EQ(GoodsIssueUncheckRefusal(byZhang),
              QStringLiteral("单据：%1，的审核人：张三\r\n\r\n不允许其他人取消审核！").arg(byZhang));
    EXPECT_EQ(GoodsIssueUncheckRefusal(byLi), QString());  // his role may cancel issues' checks
    EXPECT_EQ(GoodsIssueUncheckRefusal(mine), QString());
    // "全部取消" passes over the refused one and counts only what it cancelled.
    EXPECT_EQ(UncheckSpcks({byZhang, byLi, mine}), 2);
    EXPECT_EQ(Num("select ck_status from jxc_ckd where gl_djh=?1", {byZhang}), 1);
    CurRoleSn = savedRole;

    // A stocktake checked after the issue counted B: the cancel is refused and not counted.
    fx::addStocktake(QStringLiteral("2024-03-16"), {QStringLiteral("B")}, true);
    const QString pd = Str("select gl_djh from jxc_kcpd");
    EXPECT_EQ(GoodsIssueStocktakeLock(byZhang),
              QStringLiteral("在此单据‘%1’之后已做过库存盘点单，\r\n\r\n单号为：【%2】，\r\n\r\n"
                             "在库存盘点单之前的单据不能取消审核！")
                  .arg(byZhang, pd));
    const fx::Dump before = fx::dumpTables();
    EXPECT_EQ(UncheckSpcks({byZhang}), 0);
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
    Db().exec(QStringLiteral("update jxc_kcpd set pd_rq='2024-03-14'"));
    EXPECT_EQ(GoodsIssueStocktakeLock(byZhang), QStringLiteral("ok"));
}

// The cancel puts the goods back into the warehouse of the issue's own header and refreshes
// the month of its own date, whatever list the operator is looking at.
TEST_F(GoodsIssueTest, UncheckFollowsTheIssuesHeader) {
    fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二库"));
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj) values "
                       "('100002','B',0,0,0,0)"));
    ScriptedUi ui;
    const QString ck = saveIssue({{"B", 2}});
    ASSERT_TRUE(CheckSpck(ck));
    // The issue is moved to another warehouse and month behind the window's back.
    Db().exec(QStringLiteral("update jxc_ckd set ck_sn='100002',ck_rq='2024-02-20' where gl_djh=?1"), {ck});
    ASSERT_TRUE(UncheckSpck(ck));
    EXPECT_DOUBLE_EQ(Num("select kc_sl from jxc_kcsp where ck_sn='100002' and g_sn='B'"), 2);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 8);
    EXPECT_GT(Num("select count(*) from jxc_kcjs where ck_sn='100002' and js_rq='2024-02'"), 0);
}

// "整单出库": every open line of the sale with its open rest, in its own unit, replacing only
// the operator's own lines under the number.
TEST_F(GoodsIssueTest, WholeSaleCopiesTheOpenRestOfEachLine) {
    ScriptedUi ui;
    ASSERT_TRUE(CheckSpck(saveIssue({{"B", 1}})));
    const QString n = QStringLiteral("CK24031510009");
    InsertRow(QStringLiteral("jxc_cksp"),
              {{"gl_djh", n}, {"g_sn", "A"}, {"ck_sl", 1}, {"a_name", CurOperatorName}});
    InsertRow(QStringLiteral("jxc_cksp"), {{"gl_djh", n}, {"g_sn", "A"}, {"ck_sl", 1}, {"a_name", "王五"}});
    EXPECT_EQ(CopyOpenSaleLines(sale, n), 2);
    EXPECT_EQ(Num("select count(*) from jxc_cksp where gl_djh=?1 and a_name=?2", {n, CurOperatorName}), 2);
    EXPECT_EQ(Num("select count(*) from jxc_cksp where gl_djh=?1 and a_name='王五'", {n}), 1);
    const QVariantList mineA{n, CurOperatorName};
    EXPECT_DOUBLE_EQ(Num("select ck_sl from jxc_cksp where gl_djh=?1 and g_sn='A' and a_name=?2", mineA), 5);
    EXPECT_DOUBLE_EQ(Num("select ck_zsl from jxc_cksp where gl_djh=?1 and g_sn='A' and a_name=?2", mineA),
                     60);
    EXPECT_EQ(Str("select dw_name||'/'||gl_djh2||'/'||t_jhrq from jxc_cksp where gl_djh=?1 and g_sn='A' and "
                  "a_name=?2",
                  mineA),
              QStringLiteral("箱/XS24031510001/2024-03-15"));
    EXPECT_DOUBLE_EQ(Num("select ck_sl from jxc_cksp where gl_djh=?1 and g_sn='B'", {n}), 3);

    // The stock test: a goods whose open rest is more than the warehouse holds.
    Db().exec(QStringLiteral("update jxc_kcsp set kc_sl=50 where g_sn='A'"));
    EXPECT_EQ(GoodsIssueShortGoods(sale, fx::kWarehouse), QStringLiteral("A"));
    EXPECT_FALSE(GoodsIssueWholeAllowed(sale, fx::kWarehouse));
    EXPECT_EQ(ui.LastText(), QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’不能整单出库！"));
    ParamKc = QStringLiteral("1");
    ui.Answer(QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’继续出库吗？"), true);
    EXPECT_TRUE(GoodsIssueWholeAllowed(sale, fx::kWarehouse));
}

}  // namespace
