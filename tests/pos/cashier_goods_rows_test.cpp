// The goods a cashier sold, as the cashier's list now reads them (the period's documents first,
// the names after the sums), against the statement it replaced, on one shop's till sales.
#include "pos/shift_handover_form.h"
#include "support/big_shop.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"

#include <QDate>

namespace {

QString formerCashierGoodsSql(const QString& cashier, const QDate& from, const QDate& to) {
    return QStringLiteral("select a.g_sn,sum(a.pos_sl) as sl,sum(a.pos_zje) as zje,max(c.g_name) as gname from "
                          "jxc_posxssp a,jxc_posxsd b,jxc_goods c where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and "
                          "a.a_name=%1 and b.pos_xsrq>=%2 and b.pos_xsrq<=%3 and (b.pos_note<>'gd' or b.pos_note "
                          "is null) group by a.g_sn order by a.g_sn desc")
        .arg(db::SqlQuote(cashier), db::SqlQuote(from.toString(QStringLiteral("yyyy-MM-dd"))),
             db::SqlQuote(to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")));
}

class CashierGoodsRowsTest : public PostingTest {};

TEST_F(CashierGoodsRowsTest, TheCashiersGoodsAreTheRowsTheyWere) {
    FillBigShop(BigShopShape::ofSize(0.002));
    // Held sales (left out), sales without a note, and lines another cashier keyed in.
    Db().exec(QStringLiteral("update jxc_posxsd set pos_note='gd' where id in (select id from jxc_posxsd order by id "
                             "limit 20)"));
    Db().exec(QStringLiteral("update jxc_posxsd set pos_note=null where id in (select id from jxc_posxsd order by "
                             "id desc limit 20)"));
    Db().exec(QStringLiteral("update jxc_posxssp set a_name='收银员2' where id in (select id from jxc_posxssp "
                             "order by id limit 30)"));
    // Codes of letters in both cases, whose case-blind order is not their bytes' order; the
    // last one's goods row spelt in the other case than its lines.
    for (const char* code : {"a1", "B2", "c3"}) {
        const QString was = fx::text(QStringLiteral("select max(g_sn) from jxc_posxssp where a_name='admin' and "
                                                    "g_sn not in ('a1','B2','c3')"));
        const QString own = QString::fromLatin1(code);
        Db().exec(QStringLiteral("update jxc_goods set g_sn=?1 where g_sn=?2"),
                  {own == QLatin1String("c3") ? own.toUpper() : own, was});
        Db().exec(QStringLiteral("update jxc_posxssp set g_sn=?1 where g_sn=?2"), {own, was});
    }
    // Lines whose cashier or document number is spelt in another case than elsewhere, in ASCII
    // letters and in others (the engines fold those as they each compare texts).
    Db().exec(QStringLiteral("update jxc_posxssp set a_name='ADMIN' where id in (select id from jxc_posxssp where "
                             "a_name='admin' order by id desc limit 15)"));
    Db().exec(QStringLiteral("update jxc_posxssp set gl_djh=lower(gl_djh) where id in (select id from jxc_posxssp "
                             "where a_name='admin' order by id desc limit 40 offset 15)"));
    Db().exec(QStringLiteral("update jxc_posxssp set a_name=?1 where id in (select id from jxc_posxssp order by id "
                             "limit 10 offset 30)"),
              {QStringLiteral("Émile")});
    Db().exec(QStringLiteral("update jxc_posxssp set a_name=?1 where id in (select id from jxc_posxssp order by id "
                             "limit 10 offset 40)"),
              {QStringLiteral("émile")});
    // The last day the administrator sold on.
    const QString last = fx::text(QStringLiteral("select max(b.pos_xsrq) from jxc_posxsd b,jxc_posxssp a where "
                                                 "a.gl_djh=b.gl_djh and a.a_name='admin'"))
                             .left(10);
    const QDate day = QDate::fromString(last, Qt::ISODate);
    ASSERT_TRUE(day.isValid());
    const struct {
        const char* what;
        QString cashier;
        QDate from, to;
        bool some;
    } cases[] = {{"the last day", QStringLiteral("admin"), day, day, true},
                 {"a year", QStringLiteral("admin"), day.addYears(-1), day, true},
                 {"all time", QStringLiteral("admin"), QDate(2000, 1, 1), QDate(9999, 12, 31), true},
                 {"another cashier", QStringLiteral("收银员2"), QDate(2000, 1, 1), QDate(9999, 12, 31), true},
                 {"a cashier spelt in other letters", QStringLiteral("émile"), QDate(2000, 1, 1),
                  QDate(9999, 12, 31), true},
                 {"a cashier without sales", QStringLiteral("nobody"), QDate(2000, 1, 1), QDate(9999, 12, 31), false},
                 {"days before any sale", QStringLiteral("admin"), QDate(2001, 1, 1), QDate(2001, 1, 31), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = RowsOf(formerCashierGoodsSql(c.cashier, c.from, c.to));
        EXPECT_EQ(RowsDiffer(before, RowsOf(CashierGoodsSql(c.cashier, c.from, c.to))), QString());
        EXPECT_EQ(before.size() > 1, c.some);
    }
}

}  // namespace
