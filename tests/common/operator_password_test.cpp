// Operator passwords: one stored form, compared as bound values.
#include "common/operator_password.h"
#include "support/fixtures.h"

#include <QPasswordDigestor>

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

namespace {

// A hash as an older release stored it: its cost, made with Qt's own PBKDF2.
QString olderHash(const QString& typed, int iterations) {
    const QByteArray salt("0123456789abcdef");
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, PasswordText(typed).toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QString storedAdminPassword() {
    return Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString();
}

}  // namespace

// A hash of the older cost still logs in, and is then stored again at today's; a wrong
// password leaves it as it was.
TEST_F(OperatorPasswordTest, AnOlderCostLogsInAndIsStoredAgainAtTodays) {
    const QString older = olderHash(QStringLiteral("老密码"), 30000);
    ASSERT_TRUE(IsPasswordHash(older));
    EXPECT_TRUE(PasswordHashIsWeak(older));
    Db().exec(QStringLiteral("update jxc_admin set a_pwd=?1 where a_name='admin'"), {older});

    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("新密码")));
    EXPECT_EQ(storedAdminPassword(), older);

    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral(" 老密码")));
    const QString renewed = storedAdminPassword();
    EXPECT_NE(renewed, older);
    EXPECT_TRUE(IsPasswordHash(renewed));
    EXPECT_FALSE(PasswordHashIsWeak(renewed));
    EXPECT_EQ(renewed.section(QLatin1Char('$'), 1, 1).toInt(), PasswordHashCost());
    EXPECT_GE(PasswordHashCost(), 600000);
    // Today's hash is checked as the older one was, and is not made again.
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("老密码")));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("新密码")));
    EXPECT_EQ(storedAdminPassword(), renewed);
}

// A stored cost no release ever wrote is refused rather than computed at length.
TEST(PasswordHash, AnAbsurdCostIsNoMatch) {
    const QStringList parts = HashPassword(QStringLiteral("secret")).split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_FALSE(
        PasswordMatches(QStringLiteral("pbkdf2-sha256$2000000000$") + parts[2] + QLatin1Char('$') + parts[3],
                        QStringLiteral("secret")));
}
