// Operator passwords: one stored form, compared as bound values.
#include "common/operator_password.h"
#include "support/fixtures.h"

using OperatorPasswordTest = ProgramFolderTest;

TEST_F(OperatorPasswordTest, StoredTrimmedAndSanitisedOneWay) {
    SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("  $a'b.c  "));
    const QString stored = Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(PasswordText(QStringLiteral("$a'b.c"))));
    EXPECT_NE(PasswordText(QStringLiteral("$a'b.c")), QStringLiteral("$a'b.c"));  // the remark sanitiser ran
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("$a'b.c")));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral(" $a'b.c")));
    for (const char* typed : {"", "$a'b", "' or '1'='1", "$a'b.c' or '1'='1"})
        EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QString::fromUtf8(typed))) << typed;
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("nobody"), QStringLiteral("$a'b.c")));
}

// One function for every stored password: a new salt each time, the same check for all,
// an empty password stored empty, and a plain text of an older database still found.
TEST(PasswordHash, SaltedCheckedAndEmptyKeptEmpty) {
    const QString a = HashPassword(QStringLiteral("密码 1"));
    const QString b = HashPassword(QStringLiteral("密码 1"));
    EXPECT_NE(a, b);
    for (const QString& stored : {a, b}) {
        EXPECT_TRUE(IsPasswordHash(stored));
        EXPECT_TRUE(PasswordMatches(stored, QStringLiteral(" 密码 1 ")));
        EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("密码 2")));
        EXPECT_FALSE(PasswordMatches(stored, QString()));
    }
    EXPECT_EQ(HashPassword(QStringLiteral("   ")), QString());
    EXPECT_TRUE(PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordMatches(QString(), QStringLiteral("x")));
    EXPECT_TRUE(PasswordMatches(PasswordText(QStringLiteral("old")), QStringLiteral("old")));
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("pbkdf2-sha256$x$y$z")));
}

TEST_F(OperatorPasswordTest, AMissingPasswordCountsAsEmpty) {
    Db().exec(QStringLiteral("update jxc_admin set a_pwd=null"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("  ")));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("x")));
}
