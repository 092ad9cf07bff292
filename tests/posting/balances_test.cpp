/*
 * Checks the running balances stored on party, cash and invoice rows, and the copy kept on the
 * supplier or customer record. The tests insert rows through the fixture helpers, recalculate from
 * a chosen date or row, then read the stored columns and the lookup functions, which return text.
 * A row carries the balance before it plus its own amounts, so a recalculation has to start no
 * later than the earliest changed row. Cash and invoice rows take part only once they are checked.
 */
#include "posting/balances.h"
#include "common/data_module.h"
#include "posting/ledger_recalc.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

using BalanceTest = PostingTest;

// Reads the balance stored on the row instead of adding up amounts, so a test sees what the last
// recalculation wrote.
double partyBalance(qint64 id) {
    return num("select k_ljje from jxc_ysyfk where id=?1", {id});
}
double cashBalance(qint64 id) {
    return num("select xj_ljje from jxc_xjyh where id=?1", {id});
}

// addPartyRow takes the amount due, the amount paid and then an opening amount. Here 500 + 300 -
// 100 = 700, and the supplier's record must follow the last row.
TEST_F(BalanceTest, OpeningAndReceiptOfOneDay) {
    addSupplier("S1");
    const qint64 opening = addPartyRow("S1", "ghs", "2024-03-01", 0, 0, 500);
    RecalcLedger("S1", "ghs", "2024-03-01");
    EXPECT_EQ(GetLedgerBalance("S1", "ghs", "0", "2024-03-01"), "500");
    const qint64 receipt = addPartyRow("S1", "ghs", "2024-03-01", 300, 100);
    RecalcLedger("S1", "ghs", "2024-03-01");
    EXPECT_EQ(partyBalance(opening), 500);
    EXPECT_EQ(partyBalance(receipt), 700);
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn='S1'"), 700);
}

// The first walk gives 100, then 100 + 50 - 20 = 130. The collection of 40 makes its own row 60
// and the later one 60 + 50 - 20 = 90, although that one has the lower id: date goes before id.
TEST_F(BalanceTest, BackDatedRowRewritesLaterBalancesAndTheCustomer) {
    addCustomer("C1");
    const qint64 a = addPartyRow("C1", "kh", "2024-03-01", 100, 0);
    const qint64 b = addPartyRow("C1", "kh", "2024-03-05", 50, 20);
    RecalcLedger("C1", "kh", "2024-03-01");
    EXPECT_EQ(partyBalance(b), 130);
    // A collection dated between them; the discount column never counts.
    const qint64 c = addPartyRow("C1", "kh", "2024-03-03", 0, 40);
    Db().exec("update jxc_ysyfk set k_yhje=999 where id=?1", {c});
    // Starts at the new row itself; the row of the 1st lies before the start and its stored 100 is
    // the base.
    RecalcLedgerFrom("C1", "kh", "2024-03-03", c);
    EXPECT_EQ(partyBalance(a), 100);
    EXPECT_EQ(partyBalance(c), 60);
    EXPECT_EQ(partyBalance(b), 90);
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='C1'"), 90);
    // Balances at a date, below a row, and the current one at two decimals.
    EXPECT_EQ(GetLedgerBalance("C1", "kh", "0", "2024-03-04"), "60");
    EXPECT_EQ(GetLedgerBalance("C1", "kh", "", "2024-03-02"), "100");
    // Below a row id: rows entered after it do not count, whatever their date.
    EXPECT_EQ(GetLedgerBalance("C1", "kh", QString::number(b), "9999-12-31"), "100");
    // Row b has a lower id than c but a later date, so it is the last row found. Its stored 90
    // already includes the 40 of c; adding up a and b would give 130.
    EXPECT_EQ(GetLedgerBalance("C1", "kh", QString::number(c), "9999-12-31"), "90");
    EXPECT_EQ(GetLedgerBalance("C1", "kh", "0", "2024-02-28"), "0");
    EXPECT_EQ(GetLedgerBalance("C9", "kh", "0", "9999-12-31"), "0");
    // A value no sum would give shows that both lookups read the stored column;
    // GetLastLedgerBalance rounds it to two decimals.
    Db().exec("update jxc_ysyfk set k_ljje=90.12345 where id=?1", {b});
    EXPECT_EQ(GetLastLedgerBalance("C1", "kh"), "90.12");
    EXPECT_EQ(GetLedgerBalance("C1", "kh", "0", "9999-12-31"), "90.12345");
    EXPECT_EQ(GetLastLedgerBalance("C9", "kh"), "0");
}

TEST_F(BalanceTest, PartyWithoutRowsFromTheDateGetsTheBalanceBefore) {
    addCustomer("C1");
    addPartyRow("C1", "kh", "2024-03-01", 80, 0);
    RecalcLedger("C1", "kh", "2024-03-10");
    // The walk from the 10th meets no row and hands the customer the balance stored on the row of
    // the 1st, still 0 because no walk has covered that row.
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='C1'"), 0);
    RecalcLedger("C1", "kh", "2024-03-01");
    // Clears only the customer's copy; the row keeps its 80, from which the next walk must restore
    // it.
    Db().exec("update jxc_khxx set kh_lwje=0");
    RecalcLedger("C1", "kh", "2024-03-10");
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='C1'"), 80);
}

// The walk passes over the pending row, so the row after it gets 100 - 30 = 70.
TEST_F(BalanceTest, UncheckedCashRowNeitherCountsNorGetsABalance) {
    const qint64 a = addCashRow("工行", "2024-03-01", 100);
    const qint64 pending = addCashRow("工行", "2024-03-02", 40, false);
    const qint64 b = addCashRow("工行", "2024-03-03", -30);
    RecalcCashAccount("工行", "2024-03-01");
    EXPECT_EQ(cashBalance(a), 100);
    EXPECT_EQ(cashBalance(pending), 0);
    EXPECT_EQ(cashBalance(b), 70);
    EXPECT_EQ(GetCashBalance("工行"), "70");
    // Once checked and recomputed it counts.
    Db().exec("update jxc_xjyh set xj_chk='1' where id=?1", {pending});
    // Starting on the day of the newly checked row is enough: 100 + 40 = 140, then 140 - 30 = 110.
    RecalcCashAccount("工行", "2024-03-02");
    EXPECT_EQ(cashBalance(pending), 140);
    EXPECT_EQ(cashBalance(b), 110);
}

// A future date does not keep a checked row out: 10 + 5 = 15. The unchecked 1000 is skipped
// although it is dated last.
TEST_F(BalanceTest, CashBalanceIsTheLatestCheckedRowWhateverItsDate) {
    addCashRow("建行", "2024-03-01", 10);
    addCashRow("建行", "2030-01-01", 5);
    addCashRow("建行", "2031-01-01", 1000, false);
    RecalcCashAccount("建行", "2000-01-01");
    EXPECT_EQ(GetCashBalance("建行"), "15");
    EXPECT_EQ(GetCashBalance("无此账户"), "0");
}

TEST_F(BalanceTest, InvoiceRegisterCountsCheckedRows) {
    addSupplier("S1");
    const qint64 a = addInvoiceRow("S1", "ghs", "2024-03-01", 1000, 200);
    const qint64 open = addInvoiceRow("S1", "ghs", "2024-03-02", 300, 0, false);
    const qint64 b = addInvoiceRow("S1", "ghs", "2024-03-03", 0, 500);
    RecalcInvoiceLedger("S1", "ghs", "2024-03-01");
    EXPECT_EQ(num("select fp_ljje from jxc_fpdjb where id=?1", {a}), 800);
    EXPECT_EQ(num("select fp_ljje from jxc_fpdjb where id=?1", {open}), 0);
    EXPECT_EQ(num("select fp_ljje from jxc_fpdjb where id=?1", {b}), 300);
    // The unchecked row is the latest one by this date, yet the lookup passes over its stored 0
    // and returns 800.
    EXPECT_EQ(GetInvoiceBalance("S1", "ghs", "0", "2024-03-02"), "800");
    EXPECT_EQ(GetInvoiceBalance("S1", "ghs", "0", "9999-12-31"), "300");
    EXPECT_EQ(GetInvoiceBalance("S1", "kh", "0", "9999-12-31"), "0");
}

// Giving the row's id lets the walk start at that row instead of at the start of its day.
// Rewriting the whole day after each append would take 1 + 2 + 3 + 4 + 5 = 15 updates.
TEST_F(BalanceTest, AppendedRowIsWalkedAloneWithinItsDay) {
    watchUpdates("jxc_xjyh");
    LedgerRecalc recalc;
    qint64 last = 0;
    for (int i = 1; i <= 5; ++i) {
        last = addCashRow("备用金", "2024-03-15", 10);
        recalc.touchCash("备用金", "2024-03-15", last);
        recalc.run();
    }
    // Each append rewrote only itself.
    EXPECT_EQ(num("select count(*) from updated"), 5);
    EXPECT_EQ(cashBalance(last), 50);
}

// Rows appended in any date order, beside unchecked rows and a later row whose stored balance
// is stale, leave each ledger as a walk from its start leaves it, the customer's balance its
// last row's, and the unchecked rows as they were.
TEST_F(BalanceTest, AppendedRowsLeaveEveryLedgerAsAWalkFromItsStart) {
    addCustomer("C1");
    addPartyRow("C1", "kh", "2024-03-05", 100, 0);
    addCashRow("现金", "2024-03-05", 100);
    addCashRow("现金", "2024-03-04", 999, false);
    addInvoiceRow("C1", "kh", "2024-03-05", 100, 0);
    addInvoiceRow("C1", "kh", "2024-03-04", 999, 0, false);
    RecalcLedger("C1", "kh", "2024-01-01");
    RecalcCashAccount("现金", "2024-01-01");
    RecalcInvoiceLedger("C1", "kh", "2024-01-01");
    // The -7 is a marker: a walk that rewrote the unchecked row would wipe it out.
    Db().exec("update jxc_xjyh set xj_ljje=-7 where xj_chk='0'");
    Db().exec("update jxc_ysyfk set k_ljje=12345");  // stale: the first append, dated before, rewrites it

    struct Append {
        const char* date;
        double due, paid;
    };
    // Dates before the first row, after the last, on the same day, on the same day with a time,
    // and before everything with a negative amount due.
    const Append appends[] = {{"2024-03-01", 50.1, 0.2},
                              {"2024-03-06", 30, 10},
                              {"2024-03-05", 0, 40},
                              {"2024-03-05 10:30:00", 7.7, 7.7},
                              {"2024-02-28", -20, 0}};
    const auto balances = [](const char* sql) {
        std::vector<std::pair<qint64, double>> out;
        db::Statement st(Db(), QString::fromLatin1(sql));
        while (st.step()) out.emplace_back(st.value(0).toLongLong(), st.value(1).toDouble());
        return out;
    };
    const char* party = "select id,k_ljje from jxc_ysyfk order by id";
    const char* cash = "select id,xj_ljje from jxc_xjyh order by id";
    const char* invoice = "select id,fp_ljje from jxc_fpdjb order by id";
    for (const Append& a : appends) {
        SCOPED_TRACE(a.date);
        {
            db::Transaction tx(Db());
            AppendPartyRow({{"k_type", "kh"},
                            {"k_ghskh", "C1"},
                            {"k_rq", a.date},
                            {"k_yfje", a.due},
                            {"k_sfje", a.paid},
                            {"k_qcje", 0},
                            {"k_ljje", 0},
                            {"k_flag", 1}});
            AppendCashRow({{"xj_kmmc", "现金"}, {"xj_rq", a.date}, {"xj_je", a.paid}, {"xj_chk", "1"}});
            AppendInvoiceRow({{"fp_type", "kh"},
                              {"fp_ghskh", "C1"},
                              {"fp_rq", a.date},
                              {"fp_yfje", a.due},
                              {"fp_kpje", a.paid},
                              {"fp_check", 1}});
            tx.commit();
        }
        // These copies must be taken before the walks below, which overwrite the same columns.
        const auto appended = std::tuple{balances(party), balances(cash), balances(invoice)};
        const double customer = num("select kh_lwje from jxc_khxx where kh_sn='C1'");
        RecalcLedger("C1", "kh", "2000-01-01");
        RecalcCashAccount("现金", "2000-01-01");
        RecalcInvoiceLedger("C1", "kh", "2000-01-01");
        // Later rows add up their amounts in another order than a walk: equal to the last bits.
        const auto expectNear = [](const auto& got, const auto& walked) {
            // A failed ASSERT leaves the lambda, so the loop cannot index past the shorter list.
            ASSERT_EQ(got.size(), walked.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].first, walked[i].first);
                EXPECT_NEAR(got[i].second, walked[i].second, 1e-9) << "row " << got[i].first;
            }
        };
        expectNear(std::get<0>(appended), balances(party));
        expectNear(std::get<1>(appended), balances(cash));
        expectNear(std::get<2>(appended), balances(invoice));
        EXPECT_NEAR(customer, num("select kh_lwje from jxc_khxx where kh_sn='C1'"), 1e-9);
    }
    EXPECT_EQ(num("select xj_ljje from jxc_xjyh where xj_chk='0'"), -7);
    // The row of the 6th stays last by date and must end at 109.9; the 7.7 due and 7.7 paid cancel
    // out.
    EXPECT_EQ(num("select k_ljje from jxc_ysyfk order by k_rq desc,id desc limit 1"),
              100 + 30 - 10 + 50.1 - 0.2 - 40 - 20);
}

// Touches of one party merge into one walk from the earliest date: 5 on the 2nd, then 5 + 10 = 15
// on the 5th.
TEST_F(BalanceTest, CollectorRecomputesFromTheEarliestTouch) {
    addCustomer("C1");
    const qint64 a = addPartyRow("C1", "kh", "2024-03-05", 10, 0);
    const qint64 b = addPartyRow("C1", "kh", "2024-03-02", 5, 0);
    LedgerRecalc recalc;
    recalc.touchParty("C1", "kh", "2024-03-05", a);
    recalc.touchParty("C1", "kh", "2024-03-02", b);
    // A touch without a row id, dated after both rows, must not move the start forward.
    recalc.touchParty("C1", "kh", "2024-03-09");
    recalc.run();
    EXPECT_EQ(partyBalance(b), 5);
    EXPECT_EQ(partyBalance(a), 15);
    EXPECT_EQ(num("select kh_lwje from jxc_khxx where kh_sn='C1'"), 15);
}

}  // namespace
