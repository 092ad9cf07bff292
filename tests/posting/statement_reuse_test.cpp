#include "common/data_module.h"
#include "posting/check_sequence.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

class StatementReuseTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"A", "B"}) addGoods(g);
    }
    static QString ledger(const QString& goods) {
        return text("select group_concat(gl_sl||'/'||gl_kc||'/'||gl_pjjj,'; ') from (select * from "
                    "jxc_goodslist where g_sn=?1 order by gl_kdrq,id)",
                    {goods});
    }
};

// A second posting of the same shape prepares nothing: every statement it runs was kept from
// the first. A posting that fails part-way leaves the kept statements usable: the same
// document posts afterwards with the right figures.
TEST_F(StatementReuseTest, PostingsReuseTheirStatementsAndSurviveAFailure) {
    postPurchase("2024-03-10", {{"A", 10, 5}, {"B", 4, 2.5}});
    const QString second = savePurchase("2024-03-11", {{"A", 2, 6}, {"B", 1, 3}});
    const qint64 prepared = Db().preparedStatementCount();
    ASSERT_TRUE(CheckDocument(second));
    EXPECT_EQ(Db().preparedStatementCount(), prepared);

    const QString third = savePurchase("2024-03-12", {{"A", 3, 7}, {"B", 5, 2}});
    injectFailure("fail_user", "jxc_user", "update");  // the posting's last write
    EXPECT_ANY_THROW(CheckDocument(third));
    removeFailure("fail_user", "jxc_user");
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {third}), 0);

    ASSERT_TRUE(CheckDocument(third));
    EXPECT_EQ(ledger("A"), "10.0/10.0/5.0; 2.0/12.0/5.17; 3.0/15.0/5.54");
    EXPECT_EQ(ledger("B"), "4.0/4.0/2.5; 1.0/5.0/2.6; 5.0/10.0/2.3");
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn=?1", {kWarehouse}), 15);
    EXPECT_EQ(num("select u_cgpl from jxc_user where u_sn=?1", {kHandler}), 3);
}

}  // namespace
