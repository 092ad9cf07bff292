/*
 * Seeds a temporary program with stock and one checked but unissued sale, so that issue tests
 * start from known figures. SetUp fixes clock and parameters, then posts goods, customer, purchase
 * and sale in that order, each step resting on the rows before it. Tests save issues against that
 * sale and read stock, sale lines and the customer's debt back from the tables. The sale's number,
 * kept in the fixture, is the default source of an issue and the key of the sale line reads.
 */
#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/balances.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"
#include "sales/sale_kinds.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"
#include "support/tied_fixtures.h"

#include <QDateTime>

// 2024-03-15 with goods issues on (ParamSpck "1"), tax-inclusive prices, auxiliary units,
// invoicing, amounts at two decimals, no negative stock. Goods A (瓶, the 箱 of 12) 120 in
// stock at 2.00 and B 10 at 7.00. Customer M (100002) has the checked sale XS24031510001 on
// account, nothing issued yet: A 5 箱 at 30.00, B 4 at 10.00 with tax 13 and discount 0.9
// (ls_zje 40.68); M owes 190.68.
class GoodsIssueTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The window numbers its documents by the current day, so tests can expect CK24031510001.
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamHs = QStringLiteral("1");
        ParamFzdw = QStringLiteral("1");
        ParamXsje = QStringLiteral("0");
        ParamShdj = QStringLiteral("0");
        ParamSpck = QStringLiteral("1");
        ParamKc = QStringLiteral("0");
        ParamKp = QStringLiteral("True");
        ParamZjews = QStringLiteral("0");
        ParamTax = QStringLiteral("13");
        ParamTmzdsc = QStringLiteral("0");
        RightShowSalePrice = true;
        RightShowCost = true;
        fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
        fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
        Db().exec(QStringLiteral("update jxc_goods set dw_name='瓶',g_sptm='6900001' where g_sn='A'"));
        Db().exec(QStringLiteral("update jxc_goods set dw_name='个',g_sptm='6900002' where g_sn='B'"));
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm) values "
                           "('A','箱',12,'6900012')"));
        fx::addCustomer(kM, QStringLiteral("客户M"));
        fx::postPurchase(QStringLiteral("2024-03-01"),
                         {{QStringLiteral("A"), 120, 2}, {QStringLiteral("B"), 10, 7}});
        // The fifth value is the unit's factor: 5 箱 of 12 take 60 瓶 of A, while B counts singly
        // and carries tax 13.
        sale =
            postSaleOf(kM, {{QStringLiteral("A"), 5, 30, {}, 12}, {QStringLiteral("B"), 4, 10, {}, 1, 13}});
    }

    static inline const QString kM = QStringLiteral("100002");

    // A checked sale on account, nothing issued: A's lines in 箱, B's at discount 0.9.
    static QString postSaleOf(const QString& customer, const QVector<fx::Line>& lines) {
        fx::DocOptions o;
        o.party = customer;
        o.paid = 0;
        o.settlement = 1;
        o.inStock = false;
        const QString number = fx::saveSale(QStringLiteral("2024-03-15"), lines, o);
        Db().exec(QStringLiteral(
                      "update jxc_lsxssp set dw_name='箱',g_sptm='6900012' where g_sn='A' and gl_djh=?1"),
                  {number});
        // Right-hand sides see the row as it was before the update, so 0.9 is repeated instead of
        // reading ls_dzl. For the fixture's B: 4 × 10 × 0.9 = 36 net, 4.68 tax, 40.68 in all.
        Db().exec(
            QStringLiteral("update jxc_lsxssp set g_sptm='6900002',ls_dzl=0.9,ls_je=ls_sl*ls_dj*0.9,"
                           "ls_taxje=ls_sl*ls_dj*0.9*ls_tax/100,ls_zje=ls_sl*ls_taxdj*0.9 where g_sn='B' and "
                           "gl_djh=?1"),
            {number});
        // The lines have changed since the save, so the header is summed again: 150 + 40.68 =
        // 190.68. This must precede the check, which posts the debt.
        Db().exec(
            QStringLiteral("update jxc_lsxsd set ls_yfje=(select round(sum(ls_zje),2) from jxc_lsxssp where "
                           "gl_djh=?1) where gl_djh=?1"),
            {number});
        CheckDocument(number);
        return number;
    }

    // A pending goods issue of the sale's lines as the window saves it: quantities in the sale
    // line's unit.
    QString saveIssue(const QVector<QPair<QString, double>>& lines, const QString& of = {},
                      const QString& customer = kM) {
        // An empty `of` means the fixture's sale; for another customer's sale, pass that customer
        // too. {{"A", 2}} issues 2 箱, which is 24 瓶.
        const QString source = of.isEmpty() ? sale : of;
        return fx::saveTiedDocument(GoodsIssueKind(), source, lines, nextIssueNumber(),
                                    QStringLiteral("2024-03-15"), customer);
    }

    static QString nextIssueNumber() {
        return fx::nextTiedNumber(GoodsIssueKind(), QStringLiteral("2024-03-15"));
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
    // Column names cannot be bound as parameters, hence the arg(). Checking a sale already lowers
    // kc_zsl, while kc_sl falls only when an issue is checked.
    static double Stock(const QString& column, const QString& goods) {
        return fx::num(QStringLiteral("select %1 from jxc_kcsp where ck_sn='100001' and g_sn=?1").arg(column),
                       {goods});
    }
    // Looks only at the fixture's own sale, in the line's unit: with 2 of A's 5 箱 issued and the
    // rest cancelled, ls_qxsl is 3.
    double SaleLine(const QString& column, const QString& goods) const {
        return fx::num(QStringLiteral("select %1 from jxc_lsxssp where gl_djh=?1 and g_sn=?2").arg(column),
                       {sale, goods});
    }
    static double Batch(const QString& goods) {
        return fx::num(QStringLiteral("select sum(t_sl) from jxc_tkc where ck_sn='100001' and g_sn=?1"),
                       {goods});
    }
    // The wide date range takes in every posting: 190.68 after SetUp, 70.17 once a return of
    // 120.51 is posted.
    static double Owed(const QString& customer = kM) {
        return GetLedgerBalance(customer, QStringLiteral("kh"), "0", "9999-12-31").toDouble();
    }

    QString sale;
};
