// The till sales to take a sale back from, as the list now reads them (in parts, along the
// numbers over most of the days), against the statement it replaced, on one shop's till sales.
#include "common/login_state.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "pos/till_return_form.h"
#include "support/big_shop.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"

#include <QDate>

namespace {

// Builds a one-shot select as the yardstick, then runs it and the parted list over the same
// filters and compares their rows. The test first plants awkward rows, then for each case sets the
// operator globals, fills one filter and passes it to both sides. Those globals must be set before
// the yardstick is built, because its text depends on them. The fixture saves them beforehand and
// puts them back afterwards.
QString formerTakeBackSql(const QueryFilter& f) {
    QString sql = QStringLiteral("select e.*,f.hy_bh,f.hy_name from (select a.*,b.u_name,c.ck_name from jxc_posxsd a "
                                 "left outer join jxc_user b on a.u_sn=b.u_sn left outer join jxc_ckxx c on "
                                 "a.ck_sn=c.ck_sn where a.pos_xsrq>=%1 and a.pos_xsrq<=%2 ")
                      .arg(db::SqlQuote(f.fromText), db::SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    // With operator X9 the pattern is '%X9%', which matches a ck_asn of '|X9|'. A sale without a
    // warehouse row has a null ck_asn, so this condition drops it despite the outer join.
    if (ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001"))
        sql += QStringLiteral(" and c.ck_asn like ") + db::SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%'));
    sql += QStringLiteral(") e left outer join (select hy_sn,hy_bh,hy_name from jxc_hyxx) f on e.hy_sn=f.hy_sn ");
    // A sale without a member has null f columns, so only its number can match the key.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" where (e.gl_djh like %1 or f.hy_name like %1 or f.hy_bh like %1 or f.hy_sn like %1) ")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by e.gl_djh desc");
}

class TillSalesToTakeBackRowsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        saved_ = {ParamCgyh, CurRoleSn, CurOperatorSn};
    }
    // Runs even when an ASSERT leaves the test early, so a bound case can't leak its operator into
    // later tests.
    void TearDown() override {
        ParamCgyh = saved_[0];
        CurRoleSn = saved_[1];
        CurOperatorSn = saved_[2];
        PostingTest::TearDown();
    }

private:
    // Order matters: ParamCgyh, CurRoleSn, CurOperatorSn, read back by index.
    QStringList saved_;
};

TEST_F(TillSalesToTakeBackRowsTest, TheListReadInPartsIsTheListItWas) {
    FillBigShop(BigShopShape::ofSize(0.002));
    // A sale whose salesman is gone, one of a member, and a warehouse bound to one operator.
    Db().exec(QStringLiteral("update jxc_posxsd set u_sn='GONE' where id=(select min(id) from jxc_posxsd)"));
    const QString member = fx::text(QStringLiteral("select hy_sn from jxc_hyxx order by id limit 1"));
    ASSERT_FALSE(member.isEmpty());
    Db().exec(QStringLiteral("update jxc_posxsd set hy_sn=?1 where id=(select max(id) from jxc_posxsd)"), {member});
    const QString memberName = fx::text(QStringLiteral("select hy_name from jxc_hyxx where hy_sn=?1"), {member});
    Db().exec(QStringLiteral("update jxc_ckxx set ck_asn='|X9|' where id=(select min(id) from jxc_ckxx)"));
    // The ranges hang on the newest sale, not on today; left(10) cuts a time such as "2024-03-15
    // 11:00:00" to its date.
    const QString last = fx::text(QStringLiteral("select max(pos_xsrq) from jxc_posxsd")).left(10);
    const QDate day = QDate::fromString(last, Qt::ISODate);
    ASSERT_TRUE(day.isValid());
    const struct {
        const char* what;
        QDate from, to;
        QString key;
        bool bound;  // an operator who sees his warehouses only
        bool some;
    } cases[] = {{"all time", QDate(2000, 1, 1), QDate(9999, 12, 31), {}, false, true},
                 {"the last month", day.addMonths(-1), day, {}, false, true},
                 {"the last day", day, day, {}, false, true},
                 {"all time, a number", QDate(2000, 1, 1), QDate(9999, 12, 31), QStringLiteral("XS"), false, true},
                 {"all time, a member", QDate(2000, 1, 1), QDate(9999, 12, 31), memberName, false, true},
                 {"all time, bound", QDate(2000, 1, 1), QDate(9999, 12, 31), {}, true, true},
                 {"days before any sale", QDate(2001, 1, 1), QDate(2001, 1, 31), {}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop doesn't reset these, so a case listed after a bound one runs bound too; the
        // empty range expects no sales either way.
        if (c.bound) {
            ParamCgyh = QStringLiteral("1");
            CurRoleSn = QStringLiteral("100002");
            CurOperatorSn = QStringLiteral("X9");
        }
        QueryFilter f;
        f.from = c.from;
        f.to = c.to;
        // The yardstick reads only the texts, so they must name the same days as from and to.
        f.fromText = c.from.toString(QStringLiteral("yyyy-MM-dd"));
        f.toText = c.to.toString(QStringLiteral("yyyy-MM-dd"));
        f.key = c.key;
        const db::PartedList l = TillSalesToTakeBack(f);
        // A few rows a portion, each placed after the last one read.
        db::DeferredRead few = l.Read();
        few.portion = 7;
        db::Query q(&Db());
        q.SetSql(l.Sql(), few);
        q.Open();
        while (q.ReadMore()) {
        }
        const QStringList before = RowsOf(formerTakeBackSql(f));
        // Rows sharing a gl_djh may swap places, since the sort doesn't settle their order.
        EXPECT_EQ(RowsDifferUpToTies(before, RowsOf(q), {QStringLiteral("gl_djh")}), QString());
        // The same statement read without portions: if only the check above fails, look at the
        // reading in parts.
        EXPECT_EQ(RowsDifferUpToTies(before, RowsOf(l.Sql()), {QStringLiteral("gl_djh")}), QString());
        // Keeps two empty results from passing as agreement.
        EXPECT_EQ(before.size() > 1, c.some);
    }
}

}  // namespace
