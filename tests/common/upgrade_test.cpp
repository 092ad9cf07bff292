/*
 * Runs UpgradeDatabase on databases put back to an older structure and checks what the dated steps
 * restore and fill in. A test usually removes columns or tables, inserts rows in the old shape,
 * sets the stored version to a date before the step and then upgrades; the helpers of the fixture
 * do this through the shared Db() connection. The removal comes before the rows, so the rows carry
 * no values in the columns a step has to fill. Since later steps run as well, the expected values
 * are those at the end of the whole upgrade. Two parameterized suites cover plain column steps and
 * the choice of steps by version, and separate tests cover the large early steps, failure and
 * retry, and missing indexes.
 */
#include "common/upgrade.h"
#include "common/clock.h"
#include "common/data_module.h"
#include "common/ledger_month_sums.h"
#include "common/login_state.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

using Removed = std::vector<std::pair<const char*, QStringList>>;  // table, its columns to remove
using Checks = std::vector<std::pair<QString, QString>>;           // select, its first row as "a/b/c"

// A database of the current structure turned back into an older one: the columns and
// tables a step adds are removed and the version is set before the step.
class UpgradeTest : public ProgramFolderTest {
protected:
    // The fixed time and the operator's name are globals that outlive the test, so they are reset
    // here before the base class cleans up; otherwise a later test would run with the date and
    // name set by an earlier one.
    void TearDown() override {
        SetFixedNow(QDateTime());
        CurOperatorName.clear();
        ProgramFolderTest::TearDown();
    }

    // The structure version is a date kept as text in cs_employdate. Written year first with
    // two-digit months and days, such dates sort as text in time order, and an empty text sorts
    // before them.
    static QString Version() { return GetSqlValue("select cs_employdate from jxc_xtcs"); }
    static void SetVersion(const QString& v) { ExecSql("update jxc_xtcs set cs_employdate=" + SqlQuote(v)); }

    // SQLite refuses to drop an indexed column, so the indexes that use it go first.
    // An older file has no triggers keeping the ledger's month sums either (and they use its columns).
    static void DropColumns(const QString& table, const QStringList& columns) {
        // The triggers go when any column of the ledger is to be dropped, whichever it is. A
        // server database wants the table named in the statement, while SQLite has no "on" clause
        // in drop trigger, so the clause is added for a server only.
        if (table.compare(QLatin1String("jxc_goodslist"), Qt::CaseInsensitive) == 0)
            for (const char* t : kLedgerMonthSumsTriggers)
                Db().execAsWritten(QStringLiteral("drop trigger if exists %1%2")
                                       .arg(QLatin1String(t), Db().isServer() ? " on jxc_goodslist" : ""));
        for (const QString& c : columns) {
            // The indexes are read again for each column. An index over two of the columns is
            // dropped with the first and is no longer listed for the second, so it is not dropped
            // twice.
            for (const db::IndexInfo& ix : Db().indexes(table))
                if (ix.columns.contains(c, Qt::CaseInsensitive)) Db().exec("drop index [" + ix.name + "]");
            // One statement for each column, as SQLite's alter table drops a single column at a
            // time.
            Db().exec(QStringLiteral("alter table %1 drop column %2").arg(table, c));
        }
    }
    // Takes the entries in the order given. An entry without columns drops its table; otherwise
    // the table stays and DropColumns takes the listed columns along with the indexes that use
    // them.
    static void Remove(const Removed& removed) {
        for (const auto& [table, columns] : removed) {
            if (columns.isEmpty())
                Db().exec(QStringLiteral("drop table %1").arg(QString::fromLatin1(table)));
            else
                DropColumns(QString::fromLatin1(table), columns);
        }
    }
    // The counterpart of Remove, given the same list. For an entry without columns it checks that
    // the table is back, but not which columns it has; the selects of a test have to cover those.
    static void ExpectRestored(const Removed& removed) {
        for (const auto& [table, columns] : removed) {
            EXPECT_TRUE(Db().tableExists(table)) << table;
            for (const QString& c : columns)
                EXPECT_TRUE(Db().columnExists(table, c)) << table << "." << c.toStdString();
        }
    }
    // The fields of the first row as the program reads them, joined by "/".
    static QString Row(const QString& sql) {
        db::Query q(&Db());
        q.Open(sql);
        QStringList fields;
        // With no row the loop ends at once and the result is an empty text, the same as for one
        // empty field. Where null and empty must be told apart, the selects ask for it in a field
        // of its own: "j_yffs is not null,j_yffs" gives "1/" for an empty text that is not null.
        for (int i = 0; i < q.FieldCount() && !q.IsEmpty(); ++i) fields << q.Fields(i).AsString();
        return fields.join(QLatin1Char('/'));
    }
    // Both sides are turned into std::string so that gtest prints readable text, and the select is
    // added to the message because many checks share this one line.
    static void ExpectValues(const Checks& checks) {
        for (const auto& [sql, expected] : checks)
            EXPECT_EQ(Row(sql).toStdString(), expected.toStdString()) << sql.toStdString();
    }
    // Maps each table whose name starts with jxc to its column names in order. Types, indexes and
    // rows are not part of it, so two equal results mean that no table or column was added, lost
    // or moved.
    static std::map<QString, QStringList> Structure() {
        std::map<QString, QStringList> out;
        for (const QString& t : Db().tables())
            if (t.startsWith(QLatin1String("jxc"), Qt::CaseInsensitive)) out[t] = Db().columns(t);
        return out;
    }
};

// The strict comparison also rules out two steps with the same date, which a stored version could
// not tell apart. Adding a step means changing the count here, and the current version here and in
// the tests below that expect 2019-04-04.
TEST_F(UpgradeTest, StepsAreInDateOrderEndingAtTheCurrentVersion) {
    const QStringList dates = UpgradeStepDates();
    ASSERT_EQ(dates.size(), 53);
    for (int i = 1; i < dates.size(); ++i) EXPECT_LT(dates[i - 1], dates[i]);
    EXPECT_EQ(dates.first(), "2013-10-31");
    EXPECT_EQ(CurrentStructureVersion(), "2019-04-04");
}

TEST_F(UpgradeTest, FreshDatabaseIsLeftUntouched) {
    EXPECT_EQ(Version(), "2019-04-04");
    // The version text alone would not show a step that wrote the same date again, so the count of
    // changes and the schema version are taken before the call and compared after it.
    const int before = Db().totalChanges();
    const QString schema = Db().schemaVersion();
    UpgradeDatabase();
    EXPECT_EQ(Db().totalChanges(), before);
    EXPECT_EQ(Db().schemaVersion(), schema);
    EXPECT_EQ(Version(), "2019-04-04");
}

// The columns the steps add are all there already, so the steps must pass over them. One expense
// type is deleted and the other left in place: a count of 1 for both shows that the missing one is
// put back and the present one is not doubled.
TEST_F(UpgradeTest, EmptyVersionOnCurrentStructureRunsEveryStepAndAddsNoColumn) {
    ExecSql("delete from jxc_fylx where fy_lx='运费'");
    SetVersion("");
    const auto before = Structure();
    UpgradeDatabase();
    EXPECT_EQ(Version(), "2019-04-04");
    EXPECT_EQ(Structure(), before);
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_fylx where fy_lx='运费'"), "1");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_fylx where fy_lx='包装费'"), "1");
}

// ------------------------------------------------------------------ steps that add columns

struct ColumnStepCase {
    // gtest finds this by argument-dependent lookup and prints the case's name in its messages
    // instead of the bytes of the struct.
    friend void PrintTo(const ColumnStepCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* before;  // the version of the older database
    Removed removed;     // an empty column list removes the whole table
    // Statements run after the removal, so they can only name columns that are still there.
    std::vector<const char*> rows;
    Checks checks;
    std::vector<std::array<const char*, 3>> declared = {};  // table, column, its declared type
};

class ColumnStepTest : public UpgradeTest, public ::testing::WithParamInterface<ColumnStepCase> {};

// Takes one case through the whole sequence. SetVersion comes after the rows and just before the
// upgrade, so nothing but the upgrade moves the version on. The final version check shows that the
// steps after the tested one also ran to the end.
TEST_P(ColumnStepTest, AddsTheColumnsAndFillsThem) {
    const ColumnStepCase& c = GetParam();
    Remove(c.removed);
    for (const char* sql : c.rows) ExecSql(sql);
    SetVersion(c.before);
    UpgradeDatabase();
    ExpectRestored(c.removed);
    ExpectValues(c.checks);
    // The type is compared in upper case because the spelling in the database may be lower case,
    // while the cases write it in capitals, as in "NVARCHAR (64)".
    for (const auto& [table, column, type] : c.declared) EXPECT_EQ(Db().columnType(table, column).toUpper(), type);
    EXPECT_EQ(Version(), "2019-04-04");
}

// The date in a case's name is that of its step, and the version is set to the day before it or,
// for the last case, to the step before it. Several selects add up columns: in SQL one null makes
// the whole sum null, so a "0" proves that none of them was left unfilled. Sources that are
// missing are covered too: issue line CKX has no header in jxc_ckd to take a date from, so its
// t_jhrq stays null, while CK1 gets 2015-01-03 from its header.
const ColumnStepCase kColumnSteps[] = {
    {"Backup2014_02_08",
     "2014-02-07",
     {{"jxc_backup", {"back_days"}}},
     {"insert into jxc_backup (back_auto,back_sj) values (1,4)"},
     {{"select back_days from jxc_backup", "0"}, {"select typeof(back_days) from jxc_backup", "integer"}}},
    {"TillKeys2014_02_09",
     "2014-02-08",
     {{"jxc_poscs", {"pos_kxjk"}}},
     {},
     {{"select count(*) from jxc_poscs where pos_kxjk<>0 or pos_kxjk is null", "0"}}},
    {"Freight2014_02_13",
     "2014-02-12",
     {{"jxc_lsxsd", {"ls_yffs"}}, {"jxc_jhd", {"j_yf", "j_bzf", "j_yffs"}}},
     {"insert into jxc_jhd (j_sn,j_yfje) values ('JH1',10)",
      "insert into jxc_lsxsd (gl_djh,ls_yfje) values ('XS1',5)"},
     {{"select j_yf,j_bzf,j_yffs is not null,j_yffs from jxc_jhd", "0/0/1/"},
      {"select ls_yffs is not null,ls_yffs from jxc_lsxsd", "1/"}}},
    {"CashChecks2014_02_14",
     "2014-02-13",
     {{"jxc_xjyh", {"xj_ljje", "xj_chk"}}, {"jxc_yyfy", {"de_sn", "fy_kmmc", "fy_chk"}}, {"jxc_dept", {}}},
     {"insert into jxc_xjyh (gl_djh,xj_je) values ('SK1',12.5)",
      "insert into jxc_yyfy (fy_sc) values ('费用')"},
     {{"select xj_ljje,xj_chk from jxc_xjyh where gl_djh='SK1'", "12.5/1"},
      {"select de_sn,fy_chk,fy_kmmc,fy_flag from jxc_yyfy", "100001/1/现金/1"},
      {"select de_name from jxc_dept where de_sn='100001'", "默认部门"}}},
    {"Contracts2014_02_19",
     "2014-02-18",
     {{"jxc_jhd", {"ht_sn"}},
      {"jxc_lsxsd", {"ht_sn"}},
      {"jxc_xtcs", {"cs_ht"}},
      {"jxc_sms", {}},
      {"jxc_smshy", {}},
      {"jxc_smscs", {}}},
     {"insert into jxc_jhd (j_sn) values ('JH1')"},
     {{"select ht_sn is not null,ht_sn from jxc_jhd", "1/"}, {"select cs_ht from jxc_xtcs", "False"}}},
    {"PaymentColumns2015_03_16",
     "2015-03-15",
     {{"jxc_xtcs", {"cs_wxzf", "cs_mchid", "cs_key"}},
      {"jxc_lsxsd", {"ls_zftype", "ls_transactionid"}},
      {"jxc_posxsd", {"pos_wxje", "pos_zftype", "pos_transactionid"}},
      {"jxc_wxfk", {}}},
     {"insert into jxc_posxsd (gl_djh) values ('XS1')"},
     {{"select cs_wxzf,cs_mchid,cs_key from jxc_xtcs", "False//"}, {"select pos_wxje from jxc_posxsd", "0"}}},
    {"PartnerWarehouse2015_03_05",
     "2015-03-04",
     {{"jxc_ghsxx", {"ck_sn", "ck_name"}}, {"jxc_khxx", {"ck_sn", "ck_name"}}},
     {},
     {{"select ck_sn,ck_name from jxc_ghsxx where ghs_sn='100001'", "-1/所有仓库"},
      {"select ck_sn,ck_name from jxc_khxx where kh_sn='100001'", "-1/所有仓库"}}},
    {"ReceiptDates2015_03_07",
     "2015-03-06",
     {{"jxc_rksp", {"t_jhrq"}}, {"jxc_cksp", {"t_jhrq"}}},
     {"insert into jxc_rkd (gl_djh,rk_rq) values ('RK1','2015-01-02')",
      "insert into jxc_rksp (gl_djh,g_sn) values ('RK1','G1')",
      "insert into jxc_ckd (gl_djh,ck_rq) values ('CK1','2015-01-03')",
      "insert into jxc_cksp (gl_djh,g_sn) values ('CK1','G1')",
      "insert into jxc_cksp (gl_djh,g_sn) values ('CKX','G1')"},
     {{"select t_jhrq from jxc_rksp", "2015-01-02"},
      {"select t_jhrq from jxc_cksp where gl_djh='CK1'", "2015-01-03"},
      {"select count(*) from jxc_cksp where gl_djh='CKX' and t_jhrq is null", "1"}}},
    {"AlipayAndMemberSpending2015_04_28",
     "2015-04-27",
     {{"jxc_posxsd", {"pos_zfbje"}}, {"jxc_hyxf", {"gl_djh", "xf_wxje", "xf_zfbje", "xf_zlje"}}},
     {"insert into jxc_posxsd (pos_sfje) values (3)", "insert into jxc_hyxf (xf_je) values (8)"},
     {{"select pos_zfbje from jxc_posxsd", "0"}, {"select xf_wxje+xf_zfbje+xf_zlje from jxc_hyxf", "0"}}},
    {"MemberPoints2015_05_02",
     "2015-05-01",
     {{"jxc_hyxx", {"hy_zjf"}}},
     {"insert into jxc_hyxx (hy_sn,hy_jf) values ('H1',30.5)"},
     {{"select hy_zjf from jxc_hyxx where hy_sn='H1'", "30.5"}}},
    {"LineRemarks2015_05_04",
     "2015-05-03",
     {{"jxc_jhsp", {"jh_bz"}}, {"jxc_thsp", {"th_bz"}}, {"jxc_xsthsp", {"th_bz"}}, {"jxc_lsxssp", {"ls_bz"}}},
     {},
     {},
     {{"jxc_lsxssp", "ls_bz", "NVARCHAR (64)"}}},
    {"ReportRegister2015_05_05", "2015-05-04", {{"jxc_bbgl", {}}}, {}, {}},
    {"StaffCommission2016_06_09",
     "2016-06-08",
     {{"jxc_user", {"u_tcfs", "u_zdlr", "u_tctxt"}}, {"jxc_hyczzs", {}}},
     {},
     {{"select u_tcfs,u_zdlr,u_tctxt from jxc_user where u_sn='100001'", "0/0/按销售额提成"}}},
    {"Lending2016_07_18",
     "2016-07-17",
     {{"jxc_khjhsp", {"jh_yj", "jh_yj2", "jh_zj", "jh_ts", "jh_zzj", "jh_thyj", "jh_kmmc", "id2"}},
      {"jxc_khjh", {"jh_flag"}},
      {"jxc_khjhsptmp", {}}},
     {"insert into jxc_khjhsp (jh_sl) values (2)", "insert into jxc_khjh (gl_djh) values ('JC1')"},
     {{"select jh_yj+jh_yj2+jh_zj+jh_ts+jh_zzj+jh_thyj+id2 from jxc_khjhsp", "0"},
      {"select jh_kmmc from jxc_khjhsp", "现金"},
      {"select jh_flag from jxc_khjh", "jh"}}},
    {"ClassKeysAndOrders2018_12_28",
     "2018-12-27",
     {{"jxc_goodsclass", {"gc_key"}},
      {"jxc_xtcs",
       {"cs_cs007", "cs_cs008", "cs_cs009", "cs_cs010", "cs_cs011", "cs_cs012", "cs_cs013", "cs_cs014"}},
      {"jxc_jhsp", {"gl_djh2", "id3"}},
      {"jxc_lsxssp", {"id3"}},
      {"jxc_cgd", {}},
      {"jxc_cgsp", {}},
      {"jxc_xsd", {}},
      {"jxc_xssp", {}}},
     {},
     {{"select count(*) from jxc_goodsclass where gc_key is null or gc_key<>gc_cid", "0"},
      {"select cs_cs012,cs_cs013,cs_cs014 from jxc_xtcs", "False/True/False"}}},
    {"MemberDays2019_02_26",
     "2019-02-25",
     {{"jxc_jfsz", {"jf_hyr", "jf_hyr1", "jf_hyr2", "jf_hyrmy1", "jf_hyrmy2", "jf_hyrzk"}}},
     {},
     {{"select jf_hyr,jf_hyrzk,jf_hyr1 is not null,jf_hyrmy2 is not null from jxc_jfsz", "0/0/1/1"}}},
    {"Switches2019_04_01",
     "2019-03-31",
     {{"jxc_xtcs", {"cs_cs015", "cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"}}},
     {},
     {{"select cs_cs015,cs_cs020 from jxc_xtcs", "False/False"}}},
    {"SummaryLink2019_04_04",
     "2019-04-01",
     {{"jxc_jxchz", {"id2"}}},
     {},
     {},
     {{"jxc_jxchz", "id2", "INT"}}},
};

// The case name becomes the last part of the test name, so it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Steps, ColumnStepTest, ::testing::ValuesIn(kColumnSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the large early steps

TEST_F(UpgradeTest, Step2013_10_31MarksDocumentsCheckedAndOpensTheGoodsLedger) {
    // The documents lose their status, checker and check date, the ledger the columns that the
    // step works out, and jxc_jxchz goes as a whole. The rows below are then inserted as an older
    // program would have left them.
    Remove({{"jxc_jhd", {"j_status", "j_checker", "j_chkrq", "j_jsfs", "j_kmmc"}},
            {"jxc_thd", {"th_status", "th_checker", "th_chkrq", "th_jsfs", "th_kmmc"}},
            {"jxc_lsxsd", {"ls_status", "ls_checker", "ls_chkrq", "ls_jsfs", "ls_kmmc"}},
            {"jxc_xsthd", {"th_status", "th_checker", "th_chkrq", "th_jsfs", "th_kmmc"}},
            {"jxc_kcdbd", {"db_status", "db_checker", "db_chkrq"}},
            {"jxc_bsd", {"bs_status", "bs_checker", "bs_chkrq"}},
            {"jxc_byd", {"by_status", "by_checker", "by_chkrq"}},
            {"jxc_cfd", {"cf_status", "cf_checker", "cf_chkrq"}},
            {"jxc_kbd", {"kb_status", "kb_checker", "kb_chkrq"}},
            {"jxc_goodslist",
             {"gl_dzl", "gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker", "gl_chkrq",
              "gl_note"}},
            {"jxc_cfsptmp", {"a_name"}},
            {"jxc_dbsp", {"db_dj", "db_zje", "db_sj"}},
            {"jxc_jxchz", {}}});
    // The average cost of 2.5 feeds two results: the opening row, with 4 in stock worth 10, and
    // the transfer of 3 pieces, worth 7.5.
    ExecSql(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_pjjj,gg_name,color_name) "
        "values ('G1','苹果','PG','个',2.5,'大','红')");
    ExecSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('G1','100001',4)");
    ExecSql("insert into jxc_jhd (j_sn,a_name,j_jhrq) values ('JH1','张三','2013-05-06')");
    // The sale carries a time of day and a set ls_dhbz. The check date must come out as the bare
    // date 2013-05-07, and ls_dhbz must be back at 0.
    ExecSql(
        "insert into jxc_lsxsd (gl_djh,a_name,ls_xsrq,ls_dhbz) values ('XS1','李四','2013-05-07 "
        "10:11:12',1)");
    ExecSql("insert into jxc_bsd (gl_djh,a_name,bs_bsrq) values ('BS1','王五','2013-05-08')");
    // The price of 3 differs from the goods item's average of 2.5 on purpose: gl_pjjj must come
    // from the row's own price, not from jxc_goods.
    ExecSql(
        "insert into jxc_goodslist (gl_flag,gl_djh,g_sn,gl_dj,gl_kdrq,a_name) "
        "values ('cj','JH1','G1',3,'2013-05-01 08:00','张三')");
    ExecSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl) values ('DB1','G1',3)");
    // No goods item has this number, so there is no cost to look up; price and value must end as 0
    // rather than null.
    ExecSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl) values ('DB1','NOPE',2)");
    // Amounts under FK numbers change sign, so 100 becomes -100, while the 50 of the SK row below
    // stays as it is.
    ExecSql("insert into jxc_xjyh (gl_djh,xj_je) values ('FK1301010001',100)");
    ExecSql("insert into jxc_xjyh (gl_djh,xj_je) values ('SK1301010001',50)");
    // This row must be gone afterwards, as the upgrade empties jxc_kcpd.
    ExecSql("insert into jxc_kcpd (gl_djh) values ('PD1')");
    // The opening row is dated with the current day, so the clock is fixed to make 2024-03-05 the
    // expected date.
    SetFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    // The apostrophe checks that the name is quoted when it is written into the opening row.
    CurOperatorName = "O'Neil";
    SetVersion("");

    UpgradeDatabase();

    ExpectValues({
        {"select j_status,j_checker,j_chkrq,j_jsfs,j_kmmc from jxc_jhd", "1/张三/2013-05-06/0/现金"},
        {"select ls_status,ls_checker,ls_chkrq,ls_kmmc,ls_dhbz from jxc_lsxsd", "1/李四/2013-05-07/现金/0"},
        {"select bs_status,bs_checker,bs_chkrq from jxc_bsd", "1/王五/2013-05-08"},
        {"select gl_pjjj,gl_chkrq,gl_note,gl_dzl,gl_checker,gl_sqsl,gl_kc from jxc_goodslist where "
         "gl_flag='cj'",
         "3/2013-05-01/[-前期数据-]/1/张三/0/0"},
        // The stock carried forward as an opening row, dated today, by the operator.
        {"select count(*) from jxc_goodslist where gl_flag='qc' and g_sn='G1'", "1"},
        {"select "
         "gl_kdrq,g_name,g_jm,dw_name,gl_sl,gl_zje,gl_dj,gl_dzl,a_name,gl_note,ghs_name,gl_kc,gl_kczje,gl_"
         "sqsl,"
         "gl_sqje,gl_pjjj,gl_dqkc,gl_chkrq,gg_name,color_name,ck_sn from jxc_goodslist where gl_flag='qc' "
         "and g_sn='G1'",
         "2024-03-05/苹果/PG/个/4/10/2.5/1/O'Neil/期初结转/期初结转/4/10/4/10/2.5/0/2024-03-05/大/红/100001"},
        {"select count(*) from jxc_goodslist g, jxc_ckxx c where g.gl_flag='qc' and c.ck_sn=g.ck_sn and "
         "c.ck_name=g.ck_name",
         "1"},
        // Transfers valued at the average cost; unknown goods at 0.
        {"select db_dj,db_sj,db_zje from jxc_dbsp where g_sn='G1'", "2.5/2.5/7.5"},
        {"select db_dj,db_zje from jxc_dbsp where g_sn='NOPE'", "0/0"},
        {"select xj_je from jxc_xjyh where gl_djh like 'FK%'", "-100"},
        {"select xj_je from jxc_xjyh where gl_djh like 'SK%'", "50"},
        {"select count(*) from jxc_kcpd", "0"},
    });
    EXPECT_TRUE(Db().tableExists("jxc_jxchz"));
    EXPECT_TRUE(Db().columnExists("jxc_cfsptmp", "a_name"));
    EXPECT_EQ(Version(), "2019-04-04");
}

TEST_F(UpgradeTest, Step2013_12_08RetypesProductionDatesKeepingBatchesAndBindsWarehouses) {
    // Puts the production date back to its older type. The step has to turn it into varchar (16)
    // without losing the date or the batch number stored in the same row.
    Db().alterColumnType("jxc_jhsp", "t_scrq", "datetime");
    Remove({{"jxc_lsxssp", {"t_zp"}},
            {"jxc_tempspxf", {"t_zp"}},
            {"jxc_posxssp", {"t_ph"}},
            {"jxc_skin", {"a_name"}},
            {"jxc_ckxx", {"ck_aname", "ck_asn"}},
            {"jxc_khxx", {"kh_uname", "kh_usn"}}});
    ExecSql("insert into jxc_jhsp (j_sn,g_sn,t_ph,t_scrq) values ('JH1','G1','B001','2013-05-01')");
    ExecSql("insert into jxc_lsxssp (gl_djh,g_sn) values ('XS1','G1')");
    // The name goes into the warehouse's list of names, so its apostrophe has to survive the
    // copying.
    ExecSql("update jxc_admin set a_name='D''Arcy' where r_sn='100001'");
    SetVersion("2013-12-07");

    UpgradeDatabase();

    EXPECT_EQ(Db().columnType("jxc_jhsp", "t_scrq"), "varchar (16)");
    // The lists of numbers and names end each entry with a comma, hence "100001,". A warehouse
    // gets the administrator renamed above, a customer the first user by id. In the last select
    // ifnull turns a null into an empty text, as a null compared with 'admin' would not be counted
    // and an unfilled row would go unnoticed.
    ExpectValues({
        {"select t_scrq,t_ph from jxc_jhsp", "2013-05-01/B001"},
        {"select t_zp is not null,t_zp from jxc_lsxssp", "1/"},
        {"select ck_asn,ck_aname from jxc_ckxx where ck_sn='100001'", "100001,/D'Arcy,"},
        {"select kh_usn,kh_uname from jxc_khxx where kh_sn='100001'",
         "100001,/" + GetSqlValue("select u_name from jxc_user order by id limit 1") + ","},
        {"select count(*) from jxc_skin where ifnull(a_name,'')<>'admin'", "0"},
    });
    // Added back where missing; where it was there, the guarded add failed and was passed over.
    EXPECT_TRUE(Db().columnExists("jxc_posxssp", "t_ph"));
    EXPECT_EQ(Version(), "2019-04-04");
}

TEST_F(UpgradeTest, Step2013_12_15CopiesTheSalePriceIntoTheFivePriceLevels) {
    // With jxc_khtype gone as well, the step has to create the table, put rows into it and give
    // the existing customer type 1000 with its name.
    Remove({{"jxc_goods", {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"}},
            {"jxc_khxx", {"kt_sn"}},
            {"jxc_khtype", {}}});
    ExecSql("insert into jxc_goods (g_sn,g_name,g_sj) values ('G1','梨',9.9)");
    SetVersion("2013-12-14");

    UpgradeDatabase();

    ExpectValues({
        {"select g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn='G1'", "9.9/9.9/9.9/9.9/9.9"},
        {"select kt_sn,kt_name from jxc_khxx where kh_sn='100001'", "1000/零售客户"},
        {"select count(*)>0 from jxc_khtype", "1"},
    });
}

TEST_F(UpgradeTest, Step2014_01_01BackFillsTaxAndBookQuantitiesAndMovesRegistrations) {
    // Narrows the name to 32 characters so that the step has something to widen; the goods item
    // inserted below must still have its name at 64.
    Db().alterColumnType("jxc_goods", "g_name", "nvarchar (32)");
    Remove({{"jxc_kcsp", {"kc_zsl"}},
            {"jxc_kcpdsp", {"kc_zsl"}},
            {"jxc_goods", {"g_tclb", "g_tc", "g_lsj"}},
            {"jxc_jhd", {"j_hkje"}},
            {"jxc_jhsp", {"jh_je", "jh_tax", "jh_taxdj", "jh_taxje", "jh_rksl"}},
            {"jxc_thsp", {"th_je", "th_tax", "th_taxdj", "th_taxje"}},
            {"jxc_lsxsd", {"ls_hkje"}},
            {"jxc_lsxssp", {"ls_je", "ls_tax", "ls_taxdj", "ls_taxje", "ls_lsj", "ls_cksl"}},
            {"jxc_xsthsp", {"th_je", "th_tax", "th_taxdj", "th_taxje"}},
            {"jxc_goodslist", {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_lsj"}},
            {"jxc_zone", {"z_jm"}},
            {"jxc_ysyfk", {"gl_djh2", "k_ghskh"}},
            {"jxc_ysyfk_dj", {}},
            {"jxc_rksp", {}}});
    ExecSql("insert into jxc_goods (g_sn,g_name,g_sj) values ('G1','梨',6)");
    ExecSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('G1','100001',7)");
    // Without tax the new columns follow from the old ones: 2 pieces at 3 give an amount of 6, a
    // tax of 0, a taxed price equal to the plain 3 and a received quantity of 2. The sales line
    // below works the same way with 1 piece at 8.
    ExecSql("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_zje) values ('JH1','G1',2,3,6)");
    ExecSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values ('XS1','G1',1,8,8)");
    ExecSql("insert into jxc_goodslist (gl_flag,g_sn,gl_dj,gl_zje) values ('xs','G1',8,8)");
    // The blanks around the name must not reach the initials, which are expected as HD.
    ExecSql("insert into jxc_zone (z_sn,z_name) values ('100004',' 华东 ')");
    // Two ledger rows of different kinds: YF1 has to be moved to jxc_ysyfk_dj, marked as checked
    // by its own a_name on its own date, while XS1 must not appear there. jxc_ysyfk itself ends up
    // empty.
    ExecSql(
        "insert into jxc_ysyfk (gl_djh,k_rq,k_yfje,k_djlx,a_name) values "
        "('YF1','2013-11-01',20,'YF','张三')");
    ExecSql(
        "insert into jxc_ysyfk (gl_djh,k_rq,k_yfje,k_djlx,a_name) values "
        "('XS1','2013-11-02',30,'XS','张三')");
    // A value other than the default of 1, so that the check at the end can tell a rebuilt
    // jxc_xtcs from one left as it was.
    ExecSql("update jxc_xtcs set cs_xsjgts=0");
    ExecSql("delete from jxc_fylx where fy_lx in ('运费','包装费')");
    SetVersion("2013-12-31");

    UpgradeDatabase();

    EXPECT_EQ(Db().columnType("jxc_goods", "g_name"), "nvarchar (64)");
    ExpectValues({
        {"select kc_zsl from jxc_kcsp where g_sn='G1'", "7"},
        {"select g_lsj,g_tclb,g_tc,g_name from jxc_goods where g_sn='G1'", "6/0/0/梨"},
        {"select jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl from jxc_jhsp", "6/0/3/0/2"},
        {"select ls_je,ls_taxdj,ls_lsj,ls_cksl from jxc_lsxssp", "8/8/8/1"},
        {"select gl_je,gl_lsj from jxc_goodslist", "8/8"},
        {"select z_jm from jxc_zone where z_sn='100004'", "HD"},
        {"select z_jm from jxc_zone where z_sn='100001'", "SHDQ"},
        // The old ledger is recreated; its registrations moved into their own table, checked.
        {"select count(*) from jxc_ysyfk", "0"},
        {"select count(*) from jxc_ysyfk_dj", "1"},
        {"select gl_djh,k_yfje,k_check,k_checker,k_chkrq,k_ghskh is null from jxc_ysyfk_dj",
         "YF1/20/True/张三/2013-11-01/1"},
        {"select count(*) from jxc_fylx where fy_lx in ('运费','包装费')", "2"},
    });
    // The working table used while the ledger is recreated must not be left behind.
    EXPECT_FALSE(Db().tableExists("upgrade_ysyfk"));
    EXPECT_TRUE(Db().tableExists("jxc_rksp"));
    EXPECT_TRUE(Db().columnExists("jxc_kcpdsp", "kc_zsl"));
    // jxc_xtcs came back with its defaults, and still records the last step.
    EXPECT_EQ(GetSqlValue("select cs_xsjgts from jxc_xtcs"), "1");
    EXPECT_EQ(Version(), "2019-04-04");
}

TEST_F(UpgradeTest, Step2014_01_02FillsCostsLinksLedgerRowsAndCopiesUnitsAndBarcodes) {
    Remove({{"jxc_jhd", {"j_fpno", "j_fpje"}},
            {"jxc_jhsp", {"jh_zsl", "jh_dzl", "dw_name", "g_sptm", "id2"}},
            {"jxc_thd", {"th_fpno", "th_fpje", "th_hkje"}},
            {"jxc_thsp", {"th_zsl", "th_dzl", "dw_name", "g_sptm"}},
            {"jxc_lsxsd", {"ls_fpno", "ls_fpje", "ls_yf", "ls_bzf"}},
            {"jxc_lsxssp", {"ls_zsl", "dw_name", "g_sptm", "g_zhxs", "ls_cbj", "ls_zcb", "id2"}},
            {"jxc_xsthd", {"th_fpno", "th_fpje", "th_hkje"}},
            {"jxc_xsthsp", {"th_zsl", "th_lsj", "dw_name", "g_sptm", "g_zhxs", "th_cbj", "th_zcb"}},
            {"jxc_dbsp", {"db_zsl", "dw_name", "g_sptm"}},
            {"jxc_posxssp", {"pos_zsl", "dw_name", "g_sptm", "g_zhxs", "pos_cbj", "pos_zcb", "pos_lsj"}},
            {"jxc_goodslist", {"gl_cbj", "gl_zcb", "gl_djh2", "id2"}},
            {"jxc_goodstm", {}},
            {"jxc_goodsdw", {}}});
    // Unit, barcode and average cost of 4 are what the document lines below have to take over from
    // the goods item.
    ExecSql("insert into jxc_goods (g_sn,g_name,dw_name,g_sptm,g_pjjj) values ('G1','梨','箱','690123',4)");
    ExecSql("insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('JH1','G1',2)");
    // The sale of 3 gets a unit cost of 4 and a total of 12. The line after it names goods that do
    // not exist, so its cost stays null and its unit and barcode read as empty.
    ExecSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl) values ('XS1','G1',3)");
    ExecSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl) values ('XS2','NOPE',1)");
    ExecSql("insert into jxc_thd (gl_djh,th_sfje) values ('TH1',15)");
    ExecSql("insert into jxc_goodslist (gl_djh,g_sn,gl_sl) values ('JH1','G1',2)");
    // A sale stands in the ledger with a negative quantity, and the cost total keeps that sign: -3
    // at 4 gives -12, while the purchase above gives 2 at 4, or 8.
    ExecSql("insert into jxc_goodslist (gl_djh,g_sn,gl_sl) values ('XS1','G1',-3)");
    SetVersion("2014-01-01");

    UpgradeDatabase();

    // The ids are read back rather than assumed. Each ledger row must hold in id2 the id of the
    // document line with the same document number and goods.
    const QString jhId = GetSqlValue("select id from jxc_jhsp");
    const QString xsId = GetSqlValue("select id from jxc_lsxssp where gl_djh='XS1'");
    ExpectValues({
        {"select jh_zsl,jh_dzl,dw_name,g_sptm,id2 from jxc_jhsp", "2/1/箱/690123/" + jhId},
        {"select ls_zsl,g_zhxs,ls_cbj,ls_zcb,dw_name,g_sptm,id2 from jxc_lsxssp where gl_djh='XS1'",
         "3/1/4/12/箱/690123/" + xsId},
        {"select dw_name,g_sptm,ls_cbj is null from jxc_lsxssp where gl_djh='XS2'", "//1"},
        {"select th_hkje,th_fpno is not null from jxc_thd", "15/1"},
        {"select id2,gl_cbj,gl_zcb from jxc_goodslist where gl_djh='JH1'", jhId + "/4/8"},
        {"select id2,gl_cbj,gl_zcb from jxc_goodslist where gl_djh='XS1'", xsId + "/4/-12"},
    });
    EXPECT_TRUE(Db().tableExists("jxc_goodstm"));
    EXPECT_EQ(Version(), "2019-04-04");
}

TEST_F(UpgradeTest, Steps2014_01_03And04GiveReceiptsAndIssuesTheirPartners) {
    // The headers lose their partner columns and the lines the total quantity, unit and barcode.
    // The partner can then only be found through the lines: receipt RK1 has a line naming purchase
    // JH1, whose supplier is 100002, and issue CK1 has a line naming sale XS1, whose customer is
    // O'K.
    Remove({{"jxc_rkd", {"ghs_sn"}},
            {"jxc_rksp", {"rk_zsl", "dw_name", "g_sptm"}},
            {"jxc_ckd", {"kh_sn"}},
            {"jxc_cksp", {"ck_zsl", "dw_name", "g_sptm"}}});
    ExecSql("insert into jxc_goods (g_sn,g_name,dw_name,g_sptm) values ('G1','梨','箱','690123')");
    ExecSql("insert into jxc_jhd (j_sn,ghs_sn) values ('JH1','100002')");
    ExecSql("insert into jxc_rkd (gl_djh) values ('RK1')");
    ExecSql("insert into jxc_rksp (gl_djh,j_sn,g_sn,rk_sl) values ('RK1','JH1','G1',5)");
    // The customer number holds an apostrophe, so copying it to the issue works only if it is
    // quoted on the way.
    ExecSql("insert into jxc_lsxsd (gl_djh,kh_sn) values ('XS1','O''K')");
    ExecSql("insert into jxc_ckd (gl_djh) values ('CK1')");
    ExecSql("insert into jxc_cksp (gl_djh,gl_djh2,g_sn,ck_sl) values ('CK1','XS1','G1',2)");
    // The day of the step before, so the steps of both 2014-01-03 and 2014-01-04 are still to run.
    SetVersion("2014-01-02");

    UpgradeDatabase();

    ExpectValues({
        {"select ghs_sn from jxc_rkd", "100002"},
        {"select kh_sn from jxc_ckd", "O'K"},
        {"select rk_zsl,dw_name,g_sptm from jxc_rksp", "5/箱/690123"},
        {"select ck_zsl,dw_name,g_sptm from jxc_cksp", "2/箱/690123"},
    });
}

// The receipt's own supplier 100009 differs from the 100002 of the purchase it refers to, so a
// step that overwrote it would show. Nothing is removed here, as the column has to hold a value
// before the step runs.
TEST_F(UpgradeTest, Step2014_01_04LeavesReceiptsThatHaveASupplier) {
    ExecSql("insert into jxc_jhd (j_sn,ghs_sn) values ('JH1','100002')");
    ExecSql("insert into jxc_rkd (gl_djh,ghs_sn) values ('RK1','100009')");
    ExecSql("insert into jxc_rksp (gl_djh,j_sn) values ('RK1','JH1')");
    SetVersion("2014-01-03");
    UpgradeDatabase();
    EXPECT_EQ(GetSqlValue("select ghs_sn from jxc_rkd"), "100009");
}

// ------------------------------------------------------------------ which steps run

struct LaterStepsCase {
    friend void PrintTo(const LaterStepsCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* before;
    std::vector<const char*> rows;
    Checks checks;
    std::vector<std::array<const char*, 3>> declared = {};  // table, column, its declared type
};

// Separate from ColumnStepTest because its cases start from the current structure, with nothing
// removed.
class LaterStepsTest : public UpgradeTest, public ::testing::WithParamInterface<LaterStepsCase> {};

// Only the stored version is old here, so whether a step ran shows in what it did to the rows, not
// in the columns.
TEST_P(LaterStepsTest, RunsOnlyTheStepsAfterTheVersion) {
    const LaterStepsCase& c = GetParam();
    for (const char* sql : c.rows) ExecSql(sql);
    SetVersion(c.before);
    UpgradeDatabase();
    ExpectValues(c.checks);
    EXPECT_EQ(Version(), "2019-04-04");
}

// The first three cases insert the same two rows; they differ in the version, which alone decides
// which of the tables is emptied.
const char* const kSettlementRows[] = {"insert into jxc_nj (nj_xm) values ('销售')",
                                       "insert into jxc_jxchz (g_sn) values ('G1')"};

// A step runs when its date is later than the stored version and is skipped when the two are
// equal. With 2016-08-07 both tables are emptied, with 2016-09-01 only jxc_nj, and with 2016-09-02
// neither. The expense types show the same limit: the deleted type returns from 2013-12-31 but not
// from 2014-01-01. For the roles, '0110' becomes '01101' and '1' becomes '11', each with one "1"
// added at the end.
const LaterStepsCase kLaterSteps[] = {
    {"BeforeSummaryScratch",
     "2016-08-07",
     {kSettlementRows[0], kSettlementRows[1]},
     {{"select count(*) from jxc_nj", "0"}, {"select count(*) from jxc_jxchz", "0"}}},
    {"BetweenScratchAndSettlement",
     "2016-09-01",
     {kSettlementRows[0], kSettlementRows[1]},
     {{"select count(*) from jxc_nj", "0"}, {"select count(*) from jxc_jxchz", "1"}}},
    {"AfterSettlement",
     "2016-09-02",
     {kSettlementRows[0], kSettlementRows[1]},
     {{"select count(*) from jxc_nj", "1"}, {"select count(*) from jxc_jxchz", "1"}}},
    {"ExpenseTypesBeforeTheirStep",
     "2013-12-31",
     {"delete from jxc_fylx where fy_lx='运费'"},
     {{"select count(*) from jxc_fylx where fy_lx='运费'", "1"}}},
    {"ExpenseTypesAtTheirStep",
     "2014-01-01",
     {"delete from jxc_fylx where fy_lx='运费'"},
     {{"select count(*) from jxc_fylx where fy_lx='运费'", "0"}}},
    // Roles gain one granted position in purchasing and sales; the administrator's stay.
    {"RoleRights",
     "2015-02-23",
     {"insert into jxc_role (r_sn,r_name,cggl,xsgl) values ('100009','仓管','0110','1')",
      "update jxc_role set cggl='0110' where r_sn='100001'"},
     {{"select cggl,xsgl from jxc_role where r_sn='100009'", "01101/11"},
      {"select cggl from jxc_role where r_sn='100001'", "0110"}}},
    {"RoleRightsAfterTheirStep",
     "2015-02-24",
     {"insert into jxc_role (r_sn,r_name,cggl,xsgl) values ('100009','仓管','0110','1')"},
     {{"select cggl,xsgl from jxc_role where r_sn='100009'", "0110/1"}}},
    // Express companies come back with all their seeds when 1018 is missing; 1022 is then there.
    {"ExpressWithout1018",
     "2015-03-10",
     {"delete from jxc_kdgs where kg_sn='1018'",
      "insert into jxc_kdgs (kg_sn,kg_name) values ('9999','自有车队')"},
     {{"select count(*) from jxc_kdgs where kg_sn in ('1018','1022')", "2"},
      {"select count(*) from jxc_kdgs where kg_sn='9999'", "0"}}},
    {"ExpressWith1022",
     "2015-03-17",
     {"delete from jxc_kdgs where kg_sn='1018'",
      "insert into jxc_kdgs (kg_sn,kg_name) values ('9999','自有车队')"},
     {{"select count(*) from jxc_kdgs where kg_sn='1018'", "0"},
      {"select count(*) from jxc_kdgs where kg_sn='9999'", "1"}}},
};

// With the prefix, a single case can be picked by name, as in
// Versions/LaterStepsTest.RunsOnlyTheStepsAfterTheVersion/RoleRights.
INSTANTIATE_TEST_SUITE_P(Versions, LaterStepsTest, ::testing::ValuesIn(kLaterSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ failure and retry

TEST_F(UpgradeTest, FailedStepRollsBackKeepsTheVersionBeforeItAndIsRetried) {
    // cs_cs015 missing but cs_cs016 there: the step's second add fails half-way.
    Remove({{"jxc_xtcs", {"cs_cs015"}}});
    // Leaves the steps of 2019-02-26 and 2019-04-01 to run, the second being the one that fails.
    SetVersion("2019-01-01");
    EXPECT_THROW(UpgradeDatabase(), db::DbError);
    EXPECT_EQ(Version(), "2019-02-26");  // the step before committed
    // The first add had worked before the second failed, so a missing column here shows that the
    // rollback took back the structure change too.
    EXPECT_FALSE(Db().columnExists("jxc_xtcs", "cs_cs015"));
    // The exception must not leave a transaction open, or the retry below would run inside it.
    EXPECT_EQ(Db().transactionDepth(), 0);

    // Removes the columns that stood in the way, so the failed step can run from its beginning;
    // the upgrade resumes after the recorded 2019-02-26.
    Remove({{"jxc_xtcs", {"cs_cs016", "cs_cs017", "cs_cs018", "cs_cs019", "cs_cs020"}}});
    UpgradeDatabase();
    EXPECT_EQ(Version(), "2019-04-04");
    EXPECT_EQ(Row("select cs_cs015,cs_cs020 from jxc_xtcs"), "False/False");
}

TEST_F(UpgradeTest, SyncGoodsUnitAndBarcodeCopiesFromTheGoodsItem) {
    ExecSql("insert into jxc_goods (g_sn,g_name,dw_name,g_sptm) values ('G1','梨','箱','690123')");
    ExecSql("insert into jxc_thsp (gl_djh,g_sn,dw_name,g_sptm) values ('TH1','G1','','')");
    // No goods item G9 is inserted, so this line has nothing to copy from and must keep its own
    // unit and barcode instead of being blanked.
    ExecSql("insert into jxc_thsp (gl_djh,g_sn,dw_name,g_sptm) values ('TH2','G9','袋','1')");
    // Called directly, without a version or an upgrade, on a table that has both columns already.
    SyncGoodsUnitAndBarcode("jxc_thsp");
    EXPECT_EQ(Row("select dw_name,g_sptm from jxc_thsp where gl_djh='TH1'"), "箱/690123");
    EXPECT_EQ(Row("select dw_name,g_sptm from jxc_thsp where gl_djh='TH2'"), "袋/1");
}

}  // namespace

TEST_F(UpgradeTest, AnOlderDatabaseGetsTheIndexesItLacks) {
    // Names are put in lower case and sorted, so indexes created again in another order or
    // spelling still compare equal.
    const auto names = [](const QString& table) {
        QStringList n;
        for (const db::IndexInfo& ix : Db().indexes(table)) n << ix.name.toLower();
        n.sort();
        return n;
    };
    const QStringList ledger = names("jxc_goodslist");
    const QStringList lines = names("jxc_lsxssp");
    // An empty list would make the comparisons after the upgrade pass without proving anything, so
    // the test stops here if there are no indexes.
    ASSERT_FALSE(ledger.isEmpty());
    ASSERT_FALSE(lines.isEmpty());
    // The ledger loses every index and jxc_lsxssp just one, which covers a table without indexes
    // and a table with some of them left.
    for (const QString& ix : ledger) Db().exec("drop index [" + ix + "]");
    Db().exec("drop index [" + lines.first() + "]");
    // The version is still the current one, so no dated step is due: missing indexes have to be
    // added whatever the version says.
    UpgradeDatabase();
    EXPECT_EQ(names("jxc_goodslist"), ledger);
    EXPECT_EQ(names("jxc_lsxssp"), lines);
    // A second run has nothing left to add and writes nothing.
    const QString schema = Db().schemaVersion();
    UpgradeDatabase();
    EXPECT_EQ(Db().schemaVersion(), schema);
}
