#include "posting/payment_posting.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/balances.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

class PaymentPostingTest : public PostingTest {};

TEST_F(PaymentPostingTest, ACollectionBeforeLaterRowsRecomputesThem) {
    addPartyRow(kCustomer, "kh", "2024-03-01", 0, 0, 1000);
    const qint64 later = addPartyRow(kCustomer, "kh", "2024-03-12", 50, 0);
    RecalcLedger(kCustomer, "kh", "2024-03-01");
    const QString sk = postCollection("2024-03-10", 300, {.operatorName = "clerk", .note = "货款"});
    EXPECT_EQ(
        text("select k_ljje||'/'||k_sfje||'/'||k_type||'/'||k_djlx||'/'||k_flag||'/'||a_name||'/'||k_note "
             "from jxc_ysyfk where gl_djh=?1",
             {sk}),
        "700.0/300.0/kh/SK/-1/clerk/货款");
    EXPECT_EQ(num("select k_ljje from jxc_ysyfk where id=?1", {later}), 750);
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn=?1", {kCustomer}), 750);
    EXPECT_EQ(
        text("select xj_je||'/'||xj_dlx||'/'||a_name||'/'||xj_kmmc||'/'||xj_note||'/'||ck_name from jxc_xjyh "
             "where gl_djh=?1",
             {sk}),
        "300.0/收款单/clerk/现金/货款/");
    EXPECT_EQ(text("select k_check||'/'||k_checker from jxc_ysyfk_dj where gl_djh=?1", {sk}), "1/admin");
}

TEST_F(PaymentPostingTest, APaymentLeavesItsAccountAndIsCancelledWhole) {
    addPartyRow(kSupplier, "ghs", "2024-03-01", 500, 0);
    RecalcLedger(kSupplier, "ghs", "2024-03-01");
    addCashRow("工行帐号", "2024-03-05", 1000);
    const qint64 laterCash = addCashRow("工行帐号", "2024-03-20", 10);
    RecalcCashAccount("工行帐号", "2024-03-01");
    const QString fk = savePayment("2024-03-10", 200, {.account = "工行帐号"});
    const Dump before = dumpTables();
    CheckFk(fk);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {fk}), -200);
    EXPECT_EQ(num("select xj_ljje from jxc_xjyh where id=?1", {laterCash}), 810);
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?1", {kSupplier}), 300);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "审核付款，供货商：普通供货商，金额：200");

    UncheckFk(fk);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "取消审核付款，供货商：普通供货商，金额：200");
    QStringList changes = diffDumps(before, dumpTables());
    changes.removeIf([](const QString& d) { return d.startsWith("+jxc_log#"); });
    EXPECT_EQ(changes, QStringList{});
    // A pending registration has nothing to take back.
    UncheckFk(fk);
    EXPECT_EQ(num("select count(*) from jxc_log where log_note like '取消审核付款%'"), 1);
    EXPECT_THROW(UncheckSk(fk), std::exception);
}

}  // namespace
