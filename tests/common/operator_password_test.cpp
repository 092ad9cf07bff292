// Operator passwords: one stored form, compared as bound values.
#include "common/operator_password.h"
#include "support/fixtures.h"

using OperatorPasswordTest = ProgramFolderTest;

TEST_F(OperatorPasswordTest, StoredTrimmedAndSanitisedOneWay) {
    SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("  $a'b.c  "));
    EXPECT_EQ(Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString(),
              PasswordText(QStringLiteral("$a'b.c")));
    EXPECT_NE(PasswordText(QStringLiteral("$a'b.c")), QStringLiteral("$a'b.c"));  // the remark sanitiser ran
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("$a'b.c")));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral(" $a'b.c")));
    for (const char* typed : {"", "$a'b", "' or '1'='1", "$a'b.c' or '1'='1"})
        EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QString::fromUtf8(typed))) << typed;
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("nobody"), QStringLiteral("$a'b.c")));
}

TEST_F(OperatorPasswordTest, AMissingPasswordCountsAsEmpty) {
    Db().exec(QStringLiteral("update jxc_admin set a_pwd=null"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("  ")));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("x")));
}
