/*
 * Rows are inserted straight into a test database, the numbering functions are asked for the next
 * code, and the answer is compared with what the rows imply. GetNewDjh only proposes: a number
 * counts once a row holds it, so the cases alternate between asking and inserting. Document
 * numbers depend on kind and day, master codes on the largest stored code, and class codes on the
 * parent's code. IsDjhUsed also depends on the current operator, which the cases share through the
 * global CurOperatorName.
 */
#include "common/numbering.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class Numbering : public ProgramFolderTest {
protected:
    // The table name is spliced in because SQL cannot bind an identifier; the values are bound.
    // The default operator matters to IsDjhUsed, which treats the current operator's lines
    // differently.
    static void line(const QString& table, const QString& number, const QString& op = "admin") {
        Db().exec(QStringLiteral("insert into %1 (gl_djh,a_name) values (?,?)").arg(table), {number, op});
    }
    // A purchase receipt line (its number column is j_sn).
    static void receiptLine(const QString& number, const QString& op = "admin") {
        Db().exec("insert into jxc_jhsp (j_sn,a_name) values (?,?)", {number, op});
    }
};

TEST_F(Numbering, FirstNumberOfADayEndsIn10001AndTheNextFollowsTheSavedOne) {
    // The number is the kind, the date as yymmdd and a five-digit counter: CJ, 190405, 10001.
    EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"), "CJ19040510001");
    receiptLine("CJ19040510001");
    EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"), "CJ19040510002");
    // the header table serves as well as the lines
    Db().exec("insert into jxc_jhd (j_sn) values ('CJ19040510009')");
    EXPECT_EQ(GetNewDjh("jxc_jhd", "j_sn", "CJ", "2019-04-05"), "CJ19040510010");
}

TEST_F(Numbering, OnlyTheDayAndKindCount) {
    // The previous day, the next day and another kind on the same day each hold 10050, so a row
    // wrongly counted would turn the expected 10001 into 10051.
    receiptLine("CJ19040410050");
    receiptLine("CJ19040610050");
    receiptLine("CT19040510050");
    EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"), "CJ19040510001");
    // A date without leading zeros must give the same stem, or one day would have two number
    // series.
    EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-4-5"), "CJ19040510001");
}

// The day's stem ends in 9 on the 9th, 19th and 29th and in September: its range's upper end
// ("XS24121:") must sort after the digits on every engine and collation.
TEST_F(Numbering, DaysAndMonthsEndingIn9FollowTheirLargestNumber) {
    for (const char* day : {"2024-12-09", "2024-12-19", "2024-12-29", "2024-09-30", "2019-09-09"}) {
        SCOPED_TRACE(day);
        const QString first = GetNewDjh("jxc_lsxssp", "gl_djh", "XS", day);
        line("jxc_lsxssp", first);
        const QString second = GetNewDjh("jxc_lsxssp", "gl_djh", "XS", day);
        // A range that missed the stored row would propose 10001 again.
        EXPECT_EQ(second.right(5), "10002");
        line("jxc_lsxssp", second);
        EXPECT_EQ(GetNewDjh("jxc_lsxssp", "gl_djh", "XS", day).right(5), "10003");
        receiptLine(GetNewDjh("jxc_jhsp", "j_sn", "CJ", day));
        EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", day).right(5), "10002");
    }
}

TEST_F(Numbering, CounterBelow10000CountsAs10000) {
    // Plain addition would give 10000 here; the counter is raised to 10000 first and then
    // incremented, hence 10001.
    line("jxc_lsxssp", "XS19040509999");
    EXPECT_EQ(GetNewDjh("jxc_lsxssp", "gl_djh", "XS", "2019-04-05"), "XS19040510001");
}

TEST_F(Numbering, SalesCountTheTillAndHeldSales) {
    // The largest counter across the sales tables wins: 10007 beats 10003 and gives 10008, then
    // 10011 in jxc_lsxssptemp gives 10012.
    line("jxc_posxssp", "XS19040510007");
    line("jxc_lsxssp", "XS19040510003");
    EXPECT_EQ(GetNewDjh("jxc_lsxssp", "gl_djh", "XS", "2019-04-05"), "XS19040510008");
    line("jxc_lsxssptemp", "XS19040510011");
    EXPECT_EQ(GetNewDjh("jxc_lsxssp", "gl_djh", "XS", "2019-04-05"), "XS19040510012");
    // another kind does not look at the till
    EXPECT_EQ(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"), "CJ19040510001");
}

TEST_F(Numbering, ReturnsAndRegistrationsCountTheirOwnExtraTables) {
    line("jxc_posthsp", "XT19040510020");
    EXPECT_EQ(GetNewDjh("jxc_xsthsp", "gl_djh", "XT", "2019-04-05"), "XT19040510021");
    Db().exec("insert into jxc_ysyfk_dj (gl_djh) values ('SK19040510030')");
    EXPECT_EQ(GetNewDjh("jxc_ysyfk", "gl_djh", "SK", "2019-04-05"), "SK19040510031");
    // The kind filters the extra table too: the SK row with 10030 does not move FK off 10001.
    EXPECT_EQ(GetNewDjh("jxc_ysyfk", "gl_djh", "FK", "2019-04-05"), "FK19040510001");
}

TEST_F(Numbering, TodayIsTheClocksDay) {
    // The clock is fixed before the call, since GetTodayDjh takes its date from it and the
    // expected number contains that day.
    SetFixedNow(QDateTime(QDate(2019, 4, 5), QTime(10, 0)));
    receiptLine("CJ19040510001");
    EXPECT_EQ(GetTodayDjh("jxc_jhsp", "j_sn", "CJ"), "CJ19040510002");
}

TEST_F(Numbering, AFullDayAndABadDateAreRefused) {
    // 99999 is the last five-digit counter, so the call throws instead of widening the number or
    // starting over.
    receiptLine("CJ19040599999");
    EXPECT_THROW(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"), db::DbError);
    EXPECT_THROW(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-13-45"), db::DbError);
}

TEST_F(Numbering, NumberTakenByAnotherOperatorOrTheTill) {
    receiptLine("CJ19040510001", "admin");
    EXPECT_FALSE(IsDjhUsed("jxc_jhsp", "j_sn", "CJ19040510001"));  // only my own lines
    receiptLine("CJ19040510002", "张三");
    EXPECT_TRUE(IsDjhUsed("jxc_jhsp", "j_sn", "CJ19040510002"));
    // One line of the current operator is enough to make the number usable, even though another
    // operator's line holds it as well.
    receiptLine("CJ19040510002", "admin");
    EXPECT_FALSE(IsDjhUsed("jxc_jhsp", "j_sn", "CJ19040510002"));  // mine as well
    EXPECT_FALSE(IsDjhUsed("jxc_jhsp", "j_sn", "CJ19040510003"));

    // These lines carry the default operator admin and still count as taken: the exemption for
    // one's own lines does not extend to these tables.
    line("jxc_lsxssptemp", "XS19040510001");
    line("jxc_posxssp", "XS19040510002");
    line("jxc_posthsp", "XT19040510001");
    EXPECT_TRUE(IsDjhUsed("jxc_lsxssp", "gl_djh", "XS19040510001"));
    EXPECT_TRUE(IsDjhUsed("jxc_lsxssp", "gl_djh", "XS19040510002"));
    EXPECT_FALSE(IsDjhUsed("jxc_lsxssp", "gl_djh", "XS19040510003"));
    EXPECT_TRUE(IsDjhUsed("jxc_xsthsp", "gl_djh", "XT19040510001"));
    EXPECT_FALSE(IsDjhUsed("jxc_xsthsp", "gl_djh", "XT19040510002"));
    // a quote in the operator's name stays inside its literal
    CurOperatorName = "O'Neil";
    receiptLine("CJ19040510005", "O'Neil");
    EXPECT_FALSE(IsDjhUsed("jxc_jhsp", "j_sn", "CJ19040510005"));
}

TEST_F(Numbering, MasterCodes) {
    ExecSql("delete from jxc_zone");
    EXPECT_EQ(GetNewSn("jxc_zone", "z_sn"), "100001");
    // Blank and null codes are skipped, and the gap after 100007 is not filled; only the largest
    // code, 100042, matters.
    Db().exec("insert into jxc_zone (z_sn) values ('100042'),('100007'),(''),(null)");
    EXPECT_EQ(GetNewSn("jxc_zone", "z_sn"), "100043");
    // The codes must be compared as numbers: as text 999999 sorts after 1000000, and the next code
    // would repeat 1000000.
    Db().exec("insert into jxc_zone (z_sn) values ('999999'),('1000000')");
    EXPECT_EQ(GetNewSn("jxc_zone", "z_sn"), "1000001");  // past six digits the codes keep growing
    Db().exec("insert into jxc_zone (z_sn) values ('ABCDEFGH')");
    EXPECT_THROW(GetNewSn("jxc_zone", "z_sn"), db::DbError);
}

TEST_F(Numbering, MasterCodesOfTheAccountSetRegister) {
    // The account set connection must be open before ADOConnZT is used, and is closed again at the
    // end.
    ConnectAccountSets();
    F_DataModule->ADOConnZT.exec(
        "create table if not exists zt_codes (id integer primary key autoincrement, zt_sn varchar (8))");
    EXPECT_EQ(GetNewSnZT("zt_codes", "zt_sn"), "100001");
    F_DataModule->ADOConnZT.exec("insert into zt_codes (zt_sn) values ('100003')");
    EXPECT_EQ(GetNewSnZT("zt_codes", "zt_sn"), "100004");
    CloseAccountSets();
}

class ClassCodes : public Numbering {
protected:
    // A blank sn stands for a class still waiting for its code. gc_cid simply repeats the key.
    static void addClass(int key, int pid, const QString& sn, const QString& name = "x") {
        Db().exec("insert into jxc_goodsclass (gc_key,gc_pid,gc_sn,gc_name,gc_cid) values (?,?,?,?,?)",
                  {key, pid, sn, name, key});
    }
};

TEST_F(ClassCodes, TopLevelAndSubClasses) {
    addClass(3, 1, "");
    EXPECT_EQ(GetNewClassSn("3"), "1001");  // the seeded default class holds 1000
    addClass(4, 1, "1003");
    addClass(5, 4, "");
    // A subclass appends three digits to its parent's code, starting at 100: 1003 gives 1003100,
    // the next sibling 1003101, and a child of 1003100 gets 1003100100.
    EXPECT_EQ(GetNewClassSn("5"), "1003100");
    addClass(6, 4, "1003100");
    addClass(7, 4, "");
    EXPECT_EQ(GetNewClassSn("7"), "1003101");
    addClass(8, 6, "");
    EXPECT_EQ(GetNewClassSn("8"), "1003100100");
    EXPECT_THROW(GetNewClassSn("99"), db::DbError);
    EXPECT_THROW(GetNewClassSn("1 or 1=1"), db::DbError);
}

TEST_F(ClassCodes, FullRangesAreRefusedRatherThanRepeated) {
    // A top-level code has four digits and a subclass suffix three, so 9999 and 999 leave no
    // successor of the same width.
    addClass(3, 1, "9999");
    addClass(4, 1, "");
    EXPECT_THROW(GetNewClassSn("4"), db::DbError);
    addClass(5, 2, "1000999");
    addClass(6, 2, "");
    EXPECT_THROW(GetNewClassSn("6"), db::DbError);
}

TEST_F(ClassCodes, NewClassRowGetsCodesAndShortCode) {
    db::Query& q = F_DataModule->ADOQueryGoodsClass;
    OpenQuery(q, "select * from jxc_goodsclass order by gc_key");
    q.Append();
    q.FieldByName("gc_key").SetAsInteger(3);
    q.FieldByName("gc_pid").SetAsInteger(1);
    q.FieldByName("gc_name").SetAsString("饮料酒水");
    q.Post();
    // The row is posted with key, parent and name only; this call fills in the code, the short
    // code and gc_cid.
    SetClassCodes(q);
    EXPECT_EQ(GetSqlValue("select gc_sn||'|'||gc_jm||'|'||gc_cid from jxc_goodsclass where gc_key=3"),
              "1001|YLJS|3");
    SetClassName(q, "碳酸饮料");
    EXPECT_EQ(GetSqlValue("select gc_name||'|'||gc_jm from jxc_goodsclass where gc_key=3"), "碳酸饮料|TSYL");
    q.Close();
}

TEST_F(ClassCodes, GoodsCodesInsideTheClassRange) {
    // The class key is padded with zeros to seven digits and followed by a counter: 2 gives
    // 20000001, 15 gives 15000001.
    EXPECT_EQ(GetNewGoodsSn("2"), "20000001");
    EXPECT_EQ(GetNewGoodsSn("15"), "15000001");
    // A code with a letter or with nine digits is ignored, so 20000005 is the largest.
    Db().exec("insert into jxc_goods (g_sn) values ('20000005'),('2000000A'),('200000123')");
    EXPECT_EQ(GetNewGoodsSn("2"), "20000006");
    // An eight-digit key is cut to its first seven digits to leave room for the counter.
    EXPECT_EQ(GetNewGoodsSn("12345678"), "12345671");
}

TEST_F(Numbering, ImportFieldAndRecordLookups) {
    EXPECT_EQ(GetImportFieldId("商品编号", "jxc_goods"), "g_sn");
    EXPECT_EQ(GetImportFieldId("不存在的'字段", "jxc_goods"), "");
    EXPECT_TRUE(HasRecord("jxc_admin", "a_name", "where a_name='admin'"));
    EXPECT_FALSE(HasRecord("jxc_admin", "a_name", "where a_name='nobody'"));
    ExecSql("update jxc_zone set z_name=null where z_sn='100001'");
    EXPECT_FALSE(HasRecord("jxc_zone", "z_name", "where z_sn='100001'"));  // an empty value counts as none
    EXPECT_TRUE(HasRecord("jxc_admin", "a_name", "where a_name like '%adm%' order by id"));
}

}  // namespace
