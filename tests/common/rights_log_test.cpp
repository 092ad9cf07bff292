/*
 * Tests the permission checks and the operation log on a database in a test program folder. The
 * fixture stores one role and one operator and points the login globals at them, and the tests ask
 * for a right by column and position. The checks read those globals at call time, so changing
 * CurRoleSn, CurOperatorSn or ParamCgyh between two calls changes the answer. The log test fixes
 * the clock so that stored times are predictable.
 */
#include "common/rights_log.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Positions count from 1, so 0 and anything past the end deny. In "1011" position 2 holds '0'.
// Only the character '1' grants, which is why "2" denies.
TEST(RightsText, OnePerPositionAndShortTextsDeny) {
    EXPECT_TRUE(RightAt("1011", 1));
    EXPECT_FALSE(RightAt("1011", 2));
    EXPECT_TRUE(RightAt("1011", 3));
    EXPECT_TRUE(RightAt("1011", 4));
    EXPECT_FALSE(RightAt("1011", 5));
    EXPECT_FALSE(RightAt("1011", 0));
    EXPECT_FALSE(RightAt("", 1));
    EXPECT_TRUE(RightAt(QString(19, '1'), 19));
    EXPECT_FALSE(RightAt(QString(19, '1'), 20));
    EXPECT_FALSE(RightAt("2", 1));
}

class Rights : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Db().exec(
            "insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values "
            "('100002','营业员','1011','','','','','','0000001')");
        Db().exec("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张三','100002','')");
        CurOperatorSn = "100002";
        CurOperatorName = "张三";
        CurRoleSn = "100002";
    }
};

TEST_F(Rights, RoleTextDecidesEachRight) {
    EXPECT_TRUE(HasRight("cggl", 1));
    EXPECT_FALSE(HasRight("cggl", 2));
    EXPECT_TRUE(HasRight("cggl", 4));
    EXPECT_FALSE(HasRight("cggl", 5));
    EXPECT_FALSE(HasRight("xsgl", 1));
    // The column name matches in either case; the seventh character of 0000001 is the 1.
    EXPECT_TRUE(HasRight("QTCZ", 7));
    CurRoleSn = "999999";  // a role without a row holds nothing
    EXPECT_FALSE(HasRight("cggl", 1));
    EXPECT_THROW(HasRight("a_pwd", 1), db::DbError);
}

TEST_F(Rights, WarehouseBindingTakesEveryRightFromAnUnboundOperator) {
    for (const char* off : {"", "0"}) {
        ParamCgyh = off;
        EXPECT_TRUE(HasRight("cggl", 1)) << off;
    }
    ParamCgyh = "1";
    EXPECT_FALSE(HasRight("cggl", 1));
    EXPECT_FALSE(HasRight("qtcz", 7));
    // The list holds operator numbers, each followed by a comma. Being listed gives back the
    // role's own rights and no more: position 2 stays denied.
    Db().exec("update jxc_ckxx set ck_asn='100001,100002,' where ck_sn='100001'");
    EXPECT_TRUE(HasRight("cggl", 1));
    EXPECT_FALSE(HasRight("cggl", 2));
    // the administrator role is exempt from the binding only
    Db().exec("update jxc_ckxx set ck_asn=''");
    CurOperatorSn = "100001";
    CurRoleSn = "100001";
    EXPECT_TRUE(HasRight("cggl", 1));
    EXPECT_TRUE(HasRight("qtcz", 60));
    EXPECT_FALSE(HasRight("qtcz", 61));
}

TEST_F(Rights, NamedOperatorsRoleWithoutTheBinding) {
    ParamCgyh = "1";
    EXPECT_TRUE(UserHasRight("cggl", 3, "张三"));
    EXPECT_FALSE(UserHasRight("cggl", 2, "张三"));
    EXPECT_TRUE(UserHasRight("xsgl", 14, "admin"));
    EXPECT_FALSE(UserHasRight("cggl", 1, "nobody"));
    EXPECT_FALSE(UserHasRight("cggl", 1, "x' or '1'='1"));
}

TEST_F(Rights, LogRowCarriesTimeOperatorAndNote) {
    SetFixedNow(QDateTime(QDate(2019, 4, 5), QTime(8, 30, 15)));
    WriteLog("登录系统");
    SetFixedNow(QDateTime(QDate(2019, 4, 6), QTime(0, 0)));
    WriteLog("it's \"quoted\"");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log"), "2");
    EXPECT_EQ(GetSqlValue("select log_time||'|'||a_name||'|'||log_note from jxc_log order by id limit 1"),
              "2019-04-05 08:30:15|张三|登录系统");
    // A time of exactly midnight is stored as the date alone.
    EXPECT_EQ(GetSqlValue("select log_time||'|'||log_note from jxc_log order by id desc limit 1"),
              "2019-04-06|it's \"quoted\"");
    EXPECT_FALSE(F_DataModule->QuerySelect.Active());
}

}  // namespace
