/*
 * Posts collections, payments and plain receivable or payable entries between existing ledger
 * rows, then checks the running balances, the party's stored balance, the cash rows and the log.
 * Each test first inserts rows on both sides of the document's date, so a posting has to recompute
 * what comes after it. The cancelling tests dump the tables before checking a document and compare
 * again after the cancel, where nothing but added log rows may differ.
 */
#include "posting/payment_posting.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/balances.h"
#include "posting/doc_kinds.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

class PaymentPostingTest : public PostingTest {};

// The opening 1000 less the 300 collected leaves 700 on the new row, and the later row's 50 raises
// that to 750. The customer's stored balance must equal the last row's figure, not the figure at
// the collection's date.
TEST_F(PaymentPostingTest, ACollectionBeforeLaterRowsRecomputesThem) {
    addPartyRow(kCustomer, "kh", "2024-03-01", 0, 0, 1000);
    const qint64 later = addPartyRow(kCustomer, "kh", "2024-03-12", 50, 0);
    RecalcLedger(kCustomer, "kh", "2024-03-01");
    const QString sk = postCollection("2024-03-10", 300, {.operatorName = "clerk", .note = "货款"});
    // SQLite renders a real number as text with its decimal point, hence 700.0 rather than 700.
    // Joining with || also yields NULL as soon as one column is NULL, so the match proves that
    // each column here was filled.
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
    // The checker is the user who posts, admin here, while the rows above keep the clerk who
    // entered the document.
    EXPECT_EQ(text("select k_check||'/'||k_checker from jxc_ysyfk_dj where gl_djh=?1", {sk}), "1/admin");
}

// The account runs 1000 - 200 + 10 = 810 at its later row, and the supplier's balance drops from
// 500 to 300. The payment itself is stored as a negative cash amount.
TEST_F(PaymentPostingTest, APaymentLeavesItsAccountAndIsCancelledWhole) {
    addPartyRow(kSupplier, "ghs", "2024-03-01", 500, 0);
    RecalcLedger(kSupplier, "ghs", "2024-03-01");
    addCashRow("工行帐号", "2024-03-05", 1000);
    const qint64 laterCash = addCashRow("工行帐号", "2024-03-20", 10);
    RecalcCashAccount("工行帐号", "2024-03-01");
    const QString fk = savePayment("2024-03-10", 200, {.account = "工行帐号"});
    // Taken while the payment is saved but not yet checked, so the cancel must also put the
    // registration back to pending.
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
    // The pattern is anchored at the start, so the check's own log row, which lacks the leading
    // 取消, is not counted. The total stays at 1 because the second UncheckFk found nothing to
    // cancel.
    EXPECT_EQ(num("select count(*) from jxc_log where log_note like '取消审核付款%'"), 1);
    EXPECT_THROW(UncheckSk(fk), std::exception);
}

// Receivable and payable entries post into the party's ledger alone, through their kinds.
TEST_F(PaymentPostingTest, EntriesPostWithoutACashRowAndCancelWhole) {
    // Both parties have the code 100001; the type, kh or ghs, is what tells their ledgers apart.
    const struct {
        const char* prefix;
        const char* party;
        const char* type;
        const char* checkLog;
        const char* cancelLog;
    } kinds[] = {
        {"YS", "100001", "kh", "审核应收款，客户：普通客户，金额：80", "取消审核应收款，客户：普通客户，金额：80"},
        {"YF", "100001", "ghs", "审核应付款，供货商：普通供货商，金额：80", "取消审核应付款，供货商：普通供货商，金额：80"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.prefix);
        const QString party = QString::fromLatin1(k.party);
        const QString type = QString::fromLatin1(k.type);
        addPartyRow(party, type, "2024-03-01", 100, 0);
        const qint64 later = addPartyRow(party, type, "2024-03-12", 0, 30);
        RecalcLedger(party, type, "2024-03-01");
        const QString number = QString::fromLatin1(k.prefix) + "24030510001";
        Db().exec("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,k_yhje,"
                  "k_qcje,k_ljje,k_flag,k_note,u_sn,a_name,k_check,k_checker,k_chkrq,gl_djh2) values "
                  "(?1,'2024-03-05',?2,?3,?4,'增加','应收款',80,0,0,0,0,1,'',?5,'clerk',0,'','','')",
                  {number, party, type, QString::fromLatin1(k.prefix), kHandler});
        const Dump before = dumpTables();
        const DocumentKind& kind = DocumentKindOf(number);
        ASSERT_TRUE(kind.post);
        kind.post(number);
        // The entry adds its 80 to the 100 before it, giving 180, and the later row then takes off
        // its 30, giving 150.
        EXPECT_EQ(num("select k_ljje from jxc_ysyfk where gl_djh=?1", {number}), 180);
        EXPECT_EQ(num("select k_ljje from jxc_ysyfk where id=?1", {later}), 150);
        // The check date is 2024-03-15 and not the document's own 2024-03-05, and the clerk stays
        // as the one who entered it.
        EXPECT_EQ(text("select a_name||'/'||k_check||'/'||k_chkrq from jxc_ysyfk_dj where gl_djh=?1", {number}),
                  "clerk/1/2024-03-15");
        EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?1", {number}), 0);
        EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QString::fromUtf8(k.checkLog));
        // Emptied in each round, or the "ok" of the first kind would satisfy the second.
        UncheckResult.clear();
        ASSERT_TRUE(kind.cancel);
        kind.cancel(number);
        EXPECT_EQ(UncheckResult, "ok");
        EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QString::fromUtf8(k.cancelLog));
        QStringList changes = diffDumps(before, dumpTables());
        changes.removeIf([](const QString& d) { return d.startsWith("+jxc_log#"); });
        EXPECT_EQ(changes, QStringList{});
    }
}

}  // namespace
