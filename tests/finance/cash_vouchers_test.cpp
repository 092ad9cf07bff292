/*
 * Checks how an amount is split over the digit cells of a printed voucher, and what the voucher of
 * a cash journal row or an expense item puts into a report. The first test flattens the map of
 * SetVoucherAmountDigits into one string per amount. The second writes rows by SQL, builds a
 * voucher from a row's id, passes it to FillVoucher and reads the report's variables back. Those
 * variables are quoted literals, so the expected texts carry their own single quotes.
 */
#include "cash_fixture.h"

#include "finance/cash_vouchers.h"
#include "platform/report/report.h"

namespace {

using CashVoucherTest = CashTest;

// fen jiao yuan shi bai qian wan shiwan … shiyi, "." for an empty cell.
QString cellsOf(double amount) {
    const QMap<QString, QString> d = SetVoucherAmountDigits(amount);
    QStringList out;
    for (const char* c : {"fen", "jiao", "yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi",
                          "shiyi"}) {
        const QString v = d.value(QLatin1String(c));
        out << (v.isEmpty() ? QStringLiteral(".") : v);
    }
    return out.join(QLatin1Char(' '));
}

TEST_F(CashVoucherTest, TheAmountIsLaidOutOneDigitPerCell) {
    const struct {
        double amount;
        // Cells run from the smallest unit up: 1234.5 gives 0 fen, 5 jiao, then 4 3 2 1, with ￥ in
        // the cell above the highest digit. Below one yuan there is no ￥, -12 puts its minus
        // between the digits and ￥, and 0.005 rounds up to 1 fen. Ten digits before the point fill
        // all twelve cells and leave no room for ￥.
        const char* cells;
    } cases[] = {
        {1234.5, "0 5 4 3 2 1 ￥ . . . . ."},
        {0.5, "0 5 . . . . . . . . . ."},
        {-12, "0 0 2 1 - ￥ . . . . . ."},
        {0, "0 0 . . . . . . . . . ."},
        {80, "0 0 0 8 ￥ . . . . . . ."},
        {1234567890.12, "2 1 0 9 8 7 6 5 4 3 2 1"},
        // Eleven digits before the point: the highest one is not printed.
        {12345678901.0, "0 0 1 0 9 8 7 6 5 4 3 2"},
        {0.005, "1 0 . . . . . . . . . ."},
    };
    for (const auto& c : cases) EXPECT_EQ(cellsOf(c.amount), QString::fromUtf8(c.cells)) << c.amount;
}

TEST_F(CashVoucherTest, AJournalRowAndAnItemPrintAsReceiptOrPayment) {
    // The short name becomes the front of the title: 店 followed by 付款单 or 收款单.
    CompanyShortName = QStringLiteral("店");
    Db().exec(QStringLiteral(
        "insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_ljje,xj_kmmc,u_name,xj_note,a_name) values "
        "('XZ26041010001','2026-04-10','1','现金银行转账',-250,0,'农行帐号','张三','n','admin'),"
        "('XZ26041010001','2026-04-10','1','现金银行转账',250,0,'工行帐号','张三','n','admin'),"
        "('XC26040510001','2026-04-05','1','现金银行付款',-300,0,'农行帐号','张三','','admin')"));
    const struct {
        const char* number;
        const char* account;
        const char* title;
        const char* cells;
    } rows[] = {
        {"XZ26041010001", "农行帐号", "'店付款单'", "0 0 0 5 2 ￥"},
        {"XZ26041010001", "工行帐号", "'店收款单'", "0 0 0 5 2 ￥"},
        {"XC26040510001", "农行帐号", "'店付款单'", "0 0 0 0 3 ￥"},
    };
    for (const auto& r : rows) {
        // Both halves of a transfer share one number, so the account is needed to pick the row.
        // The sign then chooses the title: -250 prints as a payment and 250 as a receipt, with the
        // same digits and no minus.
        const qint64 id = Db().scalar(QStringLiteral("select id from jxc_xjyh where gl_djh=?1 and xj_kmmc=?2"),
                                      {QLatin1String(r.number), QString::fromUtf8(r.account)})
                              .toLongLong();
        const auto v = CashRowVoucher(id);
        ASSERT_TRUE(v);
        report::Report rep;
        FillVoucher(rep, *v);
        EXPECT_EQ(rep.Variable("bTitle"), QString::fromUtf8(r.title)) << r.number << r.account;
        QStringList cells;
        for (const char* c : {"fen", "jiao", "yuan", "shi", "bai", "qian"}) cells << rep.Variable(c).mid(1).chopped(1);
        EXPECT_EQ(cells.join(' '), QString::fromUtf8(r.cells)) << r.number << r.account;
        EXPECT_EQ(rep.Variable("gldjh"), QLatin1Char('\'') + QLatin1String(r.number) + QLatin1Char('\''));
    }

    Db().exec(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,u_sn,de_sn,fy_kmmc,fy_chk,fy_je,fy_note,a_name,"
                             "fy_sc,fy_flag) values ('FY26040610001','2026-04-06','运费','100001','100001','农行帐号',"
                             "'1',-120,'it''s','admin','费用','1')"));
    const auto item = ExpenseItemVoucher(Db().scalar(QStringLiteral("select max(id) from jxc_yyfy")).toLongLong());
    ASSERT_TRUE(item);
    report::Report rep;
    FillVoucher(rep, *item);
    EXPECT_EQ(rep.Variable("bTitle"), "'店付款单'");
    EXPECT_EQ(rep.Variable("fymc"), "'运费'");
    // The stored note is it's; inside a quoted literal its quote has to stay doubled.
    EXPECT_EQ(rep.Variable("pnote"), "'it''s'");
    EXPECT_EQ(rep.Variable("sf"), "'壹佰贰拾元整'");
    EXPECT_EQ(rep.Variable("shi"), "'2'");
    EXPECT_EQ(rep.Variable("bai"), "'1'");
    EXPECT_EQ(rep.Variable("qian"), "'￥'");
    // An item whose handler is gone has no voucher.
    Db().exec(QStringLiteral("delete from jxc_user"));
    EXPECT_FALSE(ExpenseItemVoucher(Db().scalar(QStringLiteral("select max(id) from jxc_yyfy")).toLongLong()));
}

}  // namespace
