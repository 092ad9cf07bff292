/*
 * Calls the posting functions directly, without windows, on rows inserted by SQL, and reads back
 * the journal jxc_xjyh, the items in jxc_yyfy and the running balances. Checking a number books
 * its rows and recalculates the accounts they touch; un-checking takes that back. The tests repeat
 * calls and share numbers between documents to show that nothing is booked twice or removed by
 * mistake. Cash rows added directly are followed by RecalcCashAccount, so that posting starts from
 * correct balances.
 */
#include "cash_fixture.h"

#include "posting/balances.h"
#include "posting/cash_posting.h"
#include "posting/doc_kinds.h"
#include "support/posting_fixtures.h"

namespace {

// Adds writers for pending rows. Both take the amount with its sign, so money going out is passed
// as a negative number.
class CashPostingTest : public CashTest {
protected:
    // A pending journal row as the entry dialogs write it.
    static void pendingRow(const QString& number, const QString& account, const QString& date, double amount) {
        // Writes one side of a transfer; a whole transfer takes two calls with the same number and
        // opposite amounts. The running balance starts at 0 until the check.
        Db().exec(QStringLiteral("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_ljje,xj_kmmc,a_name) "
                                 "values (?1,?2,'0','现金银行转账',?3,0,?4,'admin')"),
                  {number, date, amount, account});
    }
    static void item(const QString& number, const QString& date, double amount, const QString& account,
                     const QString& flag = QStringLiteral("1"), const QString& dept = QStringLiteral("100001")) {
        // The flag "1" stores the item as 费用, any other value as 收入. The flag does not change the
        // sign of the amount.
        Db().exec(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,u_sn,de_sn,fy_kmmc,fy_chk,fy_je,fy_note,"
                                 "a_name,fy_sc,fy_flag) values (?1,?2,'运费','100001',?3,?4,'0',?5,'n','admin',"
                                 "?6,?7)"),
                  {number, date, dept, account, amount, flag == QLatin1String("1") ? "费用" : "收入", flag});
    }
};

TEST_F(CashPostingTest, ATransferChecksAndUnchecksBothRowsAndBothAccountsOnce) {
    // Dated after the transfer of 04-03, so that checking the transfer has a later balance to
    // move.
    fx::addCashRow(QStringLiteral("现金"), QStringLiteral("2026-04-05"), 500);
    RecalcCashAccount(QStringLiteral("现金"), QStringLiteral("2026-04-01"));
    pendingRow(QStringLiteral("XZ26040310001"), QStringLiteral("现金"), QStringLiteral("2026-04-03"), -200);
    pendingRow(QStringLiteral("XZ26040310001"), QStringLiteral("工行帐号"), QStringLiteral("2026-04-03"), 200);

    CheckCashEntry(QStringLiteral("XZ26040310001"));
    // The -200 of 04-03 comes before the 500 of 04-05: 0 - 200 = -200, then -200 + 500 = 300.
    // Posting lets the balance go below zero on the way.
    EXPECT_EQ(balances(QStringLiteral("现金")), "0 -200 300");
    EXPECT_EQ(balances(QStringLiteral("工行帐号")), "0 200");
    // A second check from a stale list books nothing twice.
    CheckCashEntry(QStringLiteral("XZ26040310001"));
    EXPECT_EQ(balances(QStringLiteral("现金")), "0 -200 300");
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), "300");

    UncheckCashEntry(QStringLiteral("XZ26040310001"));
    // balances() reads checked rows, so the transfer disappears from it; the count below shows
    // that both rows still exist as pending.
    EXPECT_EQ(balances(QStringLiteral("现金")), "0 500");
    EXPECT_EQ(GetCashBalance(QStringLiteral("工行帐号")), "0");
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh='XZ26040310001' and xj_chk='0'"), "2");

    // The catalogue posts and cancels the kind the same way.
    DocumentKindOf(QStringLiteral("XZ26040310001")).post(QStringLiteral("XZ26040310001"));
    EXPECT_EQ(GetCashBalance(QStringLiteral("工行帐号")), "200");
    // Emptied first, so that the "ok" can come from nothing but this cancel.
    UncheckResult.clear();
    DocumentKindOf(QStringLiteral("XZ26040310001")).cancel(QStringLiteral("XZ26040310001"));
    EXPECT_EQ(UncheckResult, "ok");
    EXPECT_EQ(GetCashBalance(QStringLiteral("工行帐号")), "0");
}

TEST_F(CashPostingTest, AnItemsCheckWritesItsCashRowOnceAndItsUncheckRemovesOnlyThatRow) {
    item(QStringLiteral("FY26040610001"), QStringLiteral("2026-04-06"), -120, QStringLiteral("现金"));
    CheckExpenseItem(QStringLiteral("FY26040610001"));
    // The second check must add nothing: the query below finds a single row, and the balance is
    // -120 and not -240.
    CheckExpenseItem(QStringLiteral("FY26040610001"));
    EXPECT_EQ(RowsText("select xj_dlx,xj_je,ghs_name,xj_rq,xj_chk from jxc_xjyh where gl_djh='FY26040610001'"),
              "费用付款/-120/默认部门/2026-04-06/1");
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), "-120");
    EXPECT_EQ(value("select fy_chk from jxc_yyfy where gl_djh='FY26040610001'"), "1");

    // An item booked under a purchase's number shares it with the purchase's own payment row.
    fx::addCashRow(QStringLiteral("现金"), QStringLiteral("2026-04-07"), -300, true, QStringLiteral("CJ26040710001"));
    // Starts at 04-07 and carries on from the balance before it: -120 - 300 = -420. The item of
    // -15 then brings it to -435.
    RecalcCashAccount(QStringLiteral("现金"), QStringLiteral("2026-04-07"));
    item(QStringLiteral("CJ26040710001"), QStringLiteral("2026-04-07"), -15, QStringLiteral("现金"));
    CheckExpenseItem(QStringLiteral("CJ26040710001"));
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), "-435");
    UncheckExpenseItem(QStringLiteral("CJ26040710001"));
    // The item's row and the payment row share a number, so removing by number alone would take
    // the -300 as well. Only the -15 goes, and the balance returns to -420.
    EXPECT_EQ(RowsText("select xj_je from jxc_xjyh where gl_djh='CJ26040710001'"), "-300");
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), "-420");

    // 不记入账户 books nothing; an item whose department is gone is not checked.
    item(QStringLiteral("SR26040810001"), QStringLiteral("2026-04-08"), 40, kNoCashAccount, QStringLiteral("2"));
    item(QStringLiteral("SR26040810002"), QStringLiteral("2026-04-08"), 40, QStringLiteral("现金"),
         QStringLiteral("2"), QStringLiteral("999999"));
    CheckExpenseItem(QStringLiteral("SR26040810001"));
    CheckExpenseItem(QStringLiteral("SR26040810002"));
    EXPECT_EQ(value("select fy_chk from jxc_yyfy where gl_djh='SR26040810001'"), "1");
    EXPECT_EQ(value("select fy_chk from jxc_yyfy where gl_djh='SR26040810002'"), "0");
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh like 'SR%'"), "0");
}

TEST_F(CashPostingTest, ARenameReachesEveryStoredNameAndPendingBusinessCounts) {
    // The opening row alone does not count as business, while the unchecked item added next is
    // enough.
    EXPECT_FALSE(CashAccountHasBusiness(QStringLiteral("工行帐号")));
    item(QStringLiteral("FY26040610001"), QStringLiteral("2026-04-06"), -10, QStringLiteral("工行帐号"));
    EXPECT_TRUE(CashAccountHasBusiness(QStringLiteral("工行帐号")));
    Db().exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_fkfs,k_check) values ('SK26040610001','工行帐号',0)"));
    Db().exec(QStringLiteral("insert into jxc_jhd (j_sn,j_kmmc) values ('CJ26040610001','工行帐号')"));
    Db().exec(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_kmmc) values ('XS26040610001','工行帐号')"));

    RenameCashAccountEverywhere(QStringLiteral("工行帐号"), QStringLiteral("工商银行"));
    // Each table holds exactly one row for the account, in the journal its opening row, so a count
    // of 1 under the new name means that table was reached.
    for (const char* sql : {"select count(*) from jxc_xjyh where xj_kmmc='工商银行'",
                            "select count(*) from jxc_yyfy where fy_kmmc='工商银行'",
                            "select count(*) from jxc_ysyfk_dj where k_fkfs='工商银行'",
                            "select count(*) from jxc_jhd where j_kmmc='工商银行'",
                            "select count(*) from jxc_lsxsd where ls_kmmc='工商银行'"})
        EXPECT_EQ(value(QString::fromUtf8(sql)), "1") << sql;
    EXPECT_FALSE(CashAccountHasBusiness(QStringLiteral("工行帐号")));
}

}  // namespace
