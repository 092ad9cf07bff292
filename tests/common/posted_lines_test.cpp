// Lines of a posted document stay under its number: the database refuses their delete and
// their move to another number, whichever statement tries it, until the ledger rows are gone;
// the helpers the windows use leave them alone; an older database gets the rule at upgrade.
#include "common/posted_lines.h"
#include "common/upgrade.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class PostedLinesTest : public ProgramFolderTest {
protected:
    static int count(const QString& sql, const QVariantList& params = {}) {
        return Db().scalar(sql, params).toInt();
    }
    static void ledgerRow(const QString& number) {
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,gl_sl) values ('xs',?1,'A',1)"),
                  {number});
    }
    static void line(const QString& table, const QString& key, const QString& number) {
        Db().exec(QStringLiteral("insert into %1 (%2,g_sn,a_name) values (?1,'A',?2)").arg(table, key),
                  {number, CurOperatorName});
    }
    // The refusal of a statement, "" when it ran.
    static QString refusal(const QString& sql, const QVariantList& params) {
        try {
            db::Transaction tx(Db());
            Db().exec(sql, params);
            tx.commit();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(PostedLinesTest, EveryLineTableKeepsPostedLinesUnderTheirNumber) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"jxc_jhsp", "j_sn"},   {"jxc_thsp", "gl_djh"}, {"jxc_lsxssp", "gl_djh"}, {"jxc_xsthsp", "gl_djh"},
        {"jxc_dbsp", "gl_djh"}, {"jxc_cfsp", "gl_djh"}, {"jxc_kbsp", "gl_djh"},   {"jxc_bssp", "gl_djh"},
        {"jxc_bysp", "gl_djh"}, {"jxc_kcpdsp", "gl_djh"}, {"jxc_khjhsp", "gl_djh"},
    };
    const QString posted = QStringLiteral("XX24031510001"), open = QStringLiteral("XX24031510002");
    ledgerRow(posted);
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table), key = QString::fromLatin1(t.key);
        SCOPED_TRACE(t.table);
        EXPECT_EQ(PostedLineKey(table), key);
        EXPECT_TRUE(HasPostedLineGuard(table));
        line(table, key, posted);
        line(table, key, open);
        const QString byNumber = QStringLiteral(" where %1=?1").arg(key);
        const struct {
            const char* name;
            QString sql;
            QVariantList params;
            bool refused;
        } statements[] = {
            {"delete a posted line", QStringLiteral("delete from ") + table + byNumber, {posted}, true},
            {"move a posted line", QStringLiteral("update %1 set %2='XS-MOVED'").arg(table, key) + byNumber,
             {posted}, true},
            {"delete every line of the table", QStringLiteral("delete from ") + table, {}, true},
            {"change a posted line's other columns", QStringLiteral("update %1 set a_name='amy'").arg(table) + byNumber,
             {posted}, false},
            {"set a posted line's number to itself", QStringLiteral("update %1 set %2=%2").arg(table, key) + byNumber,
             {posted}, false},
        };
        for (const auto& s : statements) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(refusal(s.sql, s.params), s.refused ? PostedLinesRefusal() : QString());
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + byNumber, {posted}), 1);
            EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table + byNumber, {open}), 1);
        }
        Db().exec(QStringLiteral("update %1 set a_name=?1").arg(table), {CurOperatorName});
        // The windows' helpers take only the open number's lines.
        EXPECT_EQ(MoveUnpostedLines(table, key, posted, QStringLiteral("XX24031510009"), CurOperatorName), 0);
        EXPECT_EQ(DeleteUnpostedLines(table, key, posted, CurOperatorName), 0);
        EXPECT_EQ(MoveUnpostedLines(table, key, open, QStringLiteral("XX24031510003"), CurOperatorName), 1);
        EXPECT_EQ(DeleteUnpostedLines(table, key, QStringLiteral("XX24031510003"), CurOperatorName), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), 1);
    }
    // Once the cancel has taken the ledger rows, the lines go as any others.
    Db().exec(QStringLiteral("delete from jxc_goodslist where gl_djh=?1"), {posted});
    EXPECT_FALSE(NumberIsPosted(posted));
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        EXPECT_EQ(refusal(QStringLiteral("delete from ") + table, {}), QString()) << t.table;
        EXPECT_EQ(count(QStringLiteral("select count(*) from ") + table), 0) << t.table;
    }
}

// Ledger rows without a number (the opening stock's) hold no line.
TEST_F(PostedLinesTest, AnEmptyNumberIsNeverPosted) {
    ledgerRow(QString());
    EXPECT_FALSE(NumberIsPosted(QString()));
    line(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QString());
    EXPECT_EQ(DeleteUnpostedLines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QString(),
                                  CurOperatorName),
              1);
}

// A database of an older release has no triggers, and one made anew has them; the upgrade
// gives them to the first and keeps them on the second.
TEST_F(PostedLinesTest, TheUpgradeGivesAnOlderDatabaseTheRule) {
    const QStringList tables{QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_lsxssp"), QStringLiteral("jxc_khjhsp")};
    DropPostedLineGuards();
    for (const QString& t : tables) EXPECT_FALSE(HasPostedLineGuard(t)) << t.toStdString();
    UpgradeDatabase();
    for (const QString& t : tables) EXPECT_TRUE(HasPostedLineGuard(t)) << t.toStdString();
    UpgradeDatabase();
    ledgerRow(QStringLiteral("XS24031510001"));
    line(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS24031510001"));
    EXPECT_EQ(refusal(QStringLiteral("delete from jxc_lsxssp"), {}), PostedLinesRefusal());
    // The steps of an older release run without the rule and get it back after them.
    Db().exec(QStringLiteral("update jxc_xtcs set cs_employdate='2019-04-01'"));
    UpgradeDatabase();
    for (const QString& t : tables) EXPECT_TRUE(HasPostedLineGuard(t)) << t.toStdString();
    EXPECT_EQ(refusal(QStringLiteral("delete from jxc_lsxssp"), {}), PostedLinesRefusal());
}

}  // namespace
