// Data settlement over a fixture with known documents and ledgers, through its window.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "shell/settlement.h"
#include "shell/settlement_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace {

// Runs a data settlement up to a cut-off date and checks what it deletes, sums up and carries
// forward. SetUp fixes the clock, writeFixture() puts rows on both sides of the cut-off, settle()
// works the window, and column() reads the tables back. Summary lines go to jxc_nj, documents up
// to the cut-off disappear, and each ledger keeps one opening row per balance, dated at the
// cut-off. Dates are compared as text, so a value with a time on the cut-off day counts as later.
// The failure test calls SettleData directly.
const char kCutoff[] = "2025-12-31";

class SettlementTest : public ProgramFolderTest {
protected:
    // The fixed time decides several expected values: the backup's name ending in
    // 26_03_02_10_11_12, the settlement day 2026-03-02 in nj_jsrq, and the cut-off 2025-12-31 that
    // the window offers by itself.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2026, 3, 2), QTime(10, 11, 12)));
    }
    // Returns the first field of every row as text, in the order of the SQL; callers wanting a
    // fixed order add order by id. It runs on the data module's shared QuerySelect, so the query
    // is closed before returning.
    static QStringList column(const QString& sql) {
        OpenSelect(sql);
        db::Query& q = F_DataModule->QuerySelect;
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString();
        q.Close();
        return out;
    }
    // Settles through the window; returns the messages shown.
    QStringList settle(const QString& cutoff) {
        ScriptedUi ui;
        // An answer without a question text says yes to the confirmation, and it must be in place
        // before the modal window opens.
        ui.Answer(true);
        ui.Drive("TF_Nzjs", [&](QDialog& d) {
            SetText(&d, "dateCg", cutoff);
            // The warning label has to follow the date field, since it tells the user what will be
            // deleted.
            EXPECT_EQ(Text(&d, "ldate"), "将删除： " + cutoff + " 及该日期之前的全部数据！");
            Click(&d, "btn_OK");
            // The button is usable again once the settlement has finished, and the window is still
            // open.
            EXPECT_TRUE(Child<QWidget>(&d, "btn_OK")->isEnabled());
            // The grid is counted inside the callback, while the window is still showing its
            // result.
            listed_ = Child<DataGrid>(&d, "grid")->RowCount();
            Screenshot(&d, "TF_Nzjs");
        });
        ShowModalForm(Form(F_Nzjs));
        return ui.Texts();
    }
    // Number of rows the window's grid held after the last settle(); 0 until then.
    int listed_ = 0;
    // Documents, ledgers and journals on both sides of the cut-off.
    static void writeFixture() {
        // The statements run in this order, and it matters. Two G1 rows share 2025-06-01 and two
        // S1 rows share 2025-01-01, so only the order of insertion tells which is the last one to
        // carry. The update of gl_dj needs the CJ3 ledger row to exist already.
        for (const char* sql : {
                 // purchases: one checked inside, one pending inside, one checked after
                 "insert into jxc_jhd (j_sn,j_jhrq,j_yfje,j_status) values ('CJ1','2025-05-01',100,1)",
                 "insert into jxc_jhd (j_sn,j_jhrq,j_yfje,j_status) values ('CJ2','2025-06-01',50,0)",
                 "insert into jxc_jhd (j_sn,j_jhrq,j_yfje,j_status) values ('CJ3','2026-01-05',70,1)",
                 "insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('CJ1','G1',3)",
                 "insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('CJ1','G2',2)",
                 "insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('CJ2','G1',7)",
                 "insert into jxc_jhsp (j_sn,g_sn,jh_sl) values ('CJ3','G1',4)",
                 // sales: one on the cut-off day, one on it with a time (after the cut-off as text)
                 "insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_yfje,ls_status) values ('XS1','2025-12-31',30,1)",
                 "insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_yfje,ls_status) values ('XS2','2025-12-31 "
                 "14:05:00',40,1)",
                 "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl) values ('XS1','G1',1)",
                 "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl) values ('XS2','G1',2)",
                 "insert into jxc_thd (gl_djh,th_thrq,th_yfje,th_status) values ('CT1','2025-03-01',20,1)",
                 "insert into jxc_thsp (gl_djh,g_sn,th_sl) values ('CT1','G1',1)",
                 "insert into jxc_yyfy (fy_rq,fy_flag,fy_je) values ('2025-02-02','1',15)",
                 "insert into jxc_yyfy (fy_rq,fy_flag,fy_je) values ('2025-02-03','2',25)",
                 // goods ledger of G1 in warehouse A: three rows inside, one after
                 "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_sl,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_djh) "
                 "values ('G1','A','2025-01-01',5,5,2,10,'cj','CJ0')",
                 "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_sl,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_djh) "
                 "values ('G1','A','2025-06-01',3,8,2,16,'cj','CJ1')",
                 "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_sl,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_djh) "
                 "values ('G1','A','2025-06-01',-2,6,2.5,15,'xs','XS0')",
                 "insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_sl,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_djh) "
                 "values ('G1','A','2026-02-01',4,10,2.5,25,'cj','CJ3')",
                 "update jxc_goodslist set gl_dj=2.5 where gl_djh='CJ3'",
                 // customer K1 ends at 0 (an earlier balance of 100); K2 has 50 inside and 80 after
                 "insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_ljje,k_yfje,gl_djh) values "
                 "('kh','K1','2025-03-01',100,100,'XS8')",
                 "insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_ljje,k_yfje,gl_djh) values "
                 "('kh','K1','2025-04-01',0,-100,'SK1')",
                 "insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_ljje,k_yfje,gl_djh) values "
                 "('kh','K2','2025-05-01',50,50,'XS9')",
                 "insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_ljje,k_yfje,gl_djh) values "
                 "('kh','K2','2026-01-10',80,30,'XS10')",
                 // invoices: the last checked row carries, an unchecked later one goes
                 "insert into jxc_fpdjb (fp_type,fp_ghskh,fp_rq,fp_ljje,fp_yfje,fp_check) "
                 "values ('ghs','S1','2025-01-01',10,10,1)",
                 "insert into jxc_fpdjb (fp_type,fp_ghskh,fp_rq,fp_ljje,fp_yfje,fp_check) "
                 "values ('ghs','S1','2025-01-01',0,-10,1)",
                 "insert into jxc_fpdjb (fp_type,fp_ghskh,fp_rq,fp_ljje,fp_yfje,fp_check) "
                 "values ('ghs','S1','2025-02-01',7,7,0)",
                 // cash: the last checked row carries; an unchecked one goes
                 "delete from jxc_xjyh",
                 "insert into jxc_xjyh (xj_kmmc,xj_rq,xj_je,xj_ljje,xj_chk,gl_djh) values "
                 "('现金','2025-01-01',10,10,'1','A1')",
                 "insert into jxc_xjyh (xj_kmmc,xj_rq,xj_je,xj_ljje,xj_chk,gl_djh) values "
                 "('现金','2025-02-01',20,30,'1','A2')",
                 "insert into jxc_xjyh (xj_kmmc,xj_rq,xj_je,xj_ljje,xj_chk,gl_djh) values "
                 "('现金','2025-02-02',69,99,'0','A3')",
                 "insert into jxc_log (log_time,log_note) values ('2025-12-30 10:00:00','old')",
                 "insert into jxc_log (log_time,log_note) values ('2025-12-31 10:00:00','on the day')",
             })
            ExecSql(QString::fromUtf8(sql));
    }
};

TEST_F(SettlementTest, EmptyDatabaseWritesTwentyZeroLinesAfterABackup) {
    const QStringList shown = settle(kCutoff);
    const QString backup = dir() + ProductWord + "(数据结算)26_03_02_10_11_12.DAT";
    // The full list fixes the sequence: the question, then the backup message, then the end of the
    // settlement.
    EXPECT_EQ(shown,
              (QStringList{
                  "数据结算前将备份数据库。\r\n\r\n结算日期【2025-12-31】及之前的所有数据将被删除。\r\n\r\n"
                  "您确定要进行数据结算吗！",
                  "备份成功！备份文件保存在：" + QDir::toNativeSeparators(backup), "结算完成！"}));
    EXPECT_TRUE(QFileInfo::exists(backup));
    // Twenty lines are written even with nothing to sum, all zero. nj_jsrq holds the day the
    // settlement ran, while nj_year holds the full cut-off date, not just a year.
    EXPECT_EQ(
        GetSqlValue(
            "select count(*)||'/'||sum(nj_ds)||'/'||sum(nj_sl)||'/'||sum(nj_je)||'/'||min(nj_jsrq)||'/'||"
            "max(nj_year) from jxc_nj"),
        "20/0/0.0/0.0/2026-03-02/2025-12-31");
    // The grid lists the zero lines too.
    EXPECT_EQ(listed_, 20);
}

TEST_F(SettlementTest, SameOrEarlierCutOffIsRefused) {
    // The stored cut-off, 2026-06-30, lies after the 2025-12-31 that the window offers, so this
    // covers the earlier date.
    ExecSql(
        "insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
        "('2026-07-01','2026-06-30','采购进货单',0,0,0)");
    // No answer is scripted, because the refusal comes before the confirmation question and is the
    // only text shown.
    ScriptedUi ui;
    ui.Drive("TF_Nzjs", [](QDialog& d) {
        EXPECT_EQ(Text(&d, "dateCg"), "2025-12-31");
        Click(&d, "btn_OK");
    });
    ShowModalForm(Form(F_Nzjs));
    EXPECT_EQ(ui.Texts(), QStringList{"2025-12-31日期已经结算过了，不能重复结算！"});
    // The comparison is with nj_year, not nj_jsrq: 2026-07-01 is later than the settled
    // 2026-06-30, so no refusal text is returned, although a settlement ran on that very day.
    EXPECT_EQ(LaterSettlement("2026-07-01"), "");
}

TEST_F(SettlementTest, SummaryLinesAndCarriedBalances) {
    writeFixture();
    settle(kCutoff);
    // Lines with a zero count are left out here. Purchases count CJ1 alone, 3 + 2 = 5 pieces for
    // 100, because CJ2 is pending and CJ3 is later. The return is entered as a negative amount,
    // and fy_flag separates the 15 of expenses from the 25 of income.
    EXPECT_EQ(
        column("select nj_xm||':'||nj_ds||':'||nj_sl||':'||nj_je from jxc_nj where nj_ds<>0 order by id"),
        (QStringList{"采购进货单:1:5.0:100.0", "采购退货单:1:1.0:-20.0", "商品销售单:1:1.0:30.0",
                     "费用及收入--费用:1:0.0:15.0", "费用及收入--收入:1:0.0:25.0"}));
    // Documents up to the cut-off are gone, whatever their status; later ones stay.
    EXPECT_EQ(column("select j_sn from jxc_jhd order by id"), QStringList{"CJ3"});
    // Document number and quantity are joined without a separator: CJ3 and 4.0. The lines of CJ1
    // and CJ2 have gone with their documents.
    EXPECT_EQ(column("select j_sn||jh_sl from jxc_jhsp order by id"), QStringList{"CJ34.0"});
    // XS2 stays because '2025-12-31 14:05:00' sorts after '2025-12-31'; XS1, dated without a time,
    // is deleted.
    EXPECT_EQ(column("select gl_djh from jxc_lsxsd"), QStringList{"XS2"});
    EXPECT_EQ(column("select gl_djh from jxc_lsxssp"), QStringList{"XS2"});
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_yyfy"), "0");
    // Goods ledger: one opening row at the cut-off from the last row inside, the later row untouched.
    EXPECT_EQ(
        column(
            "select gl_kdrq||'|'||gl_flag||'|'||gl_sl||'|'||ifnull(gl_dj,'')||'|'||ifnull(gl_zje,'')||'|'||"
            "gl_kc||'|'||gl_djh||'|'||ifnull(gl_note,'') from jxc_goodslist order by id"),
        (QStringList{"2025-12-31|qc|6.0|2.5|15.0|6.0||数据结算结转", "2026-02-01|cj|4.0|2.5||10.0|CJ3|"}));
    // Party ledger: every party's last row inside carries, a zero balance too.
    EXPECT_EQ(
        column("select k_ghskh||'|'||k_rq||'|'||k_yfje||'|'||k_ljje||'|'||gl_djh from jxc_ysyfk order by id"),
        (QStringList{"K1|2025-12-31|0.0|0.0|", "K2|2025-12-31|50.0|50.0|", "K2|2026-01-10|30.0|80.0|XS10"}));
    // S1 carries 0, the balance of its last checked row; the unchecked 7 is deleted without being
    // carried.
    EXPECT_EQ(column("select fp_ghskh||'|'||fp_rq||'|'||fp_yfje from jxc_fpdjb"),
              QStringList{"S1|2025-12-31|0.0"});
    // The opening row's previous period is the stock it carries, as the stock-change query reads it.
    EXPECT_EQ(column("select gl_sqsl||'/'||gl_sqje||'/'||gl_kczje from jxc_goodslist order by id"),
              (QStringList{"6.0/15.0/15.0", "6.0/15.0/25.0"}));
    // The opening cash is 30, the running balance of A2 (10 + 20). The 99 of the unchecked A3 is
    // not used.
    EXPECT_EQ(column("select xj_kmmc||'|'||xj_rq||'|'||xj_je||'|'||xj_dlx from jxc_xjyh"),
              QStringList{"现金|2025-12-31|30.0|数据结算结转"});
    // The same text comparison applies to the log: the entry at 10:00 on the cut-off day stays,
    // the one from the day before goes.
    EXPECT_EQ(column("select log_note from jxc_log"), QStringList{"on the day"});
}

// A settlement that fails part-way changes nothing.
TEST_F(SettlementTest, AFailingSettlementChangesNothing) {
    // Settled rows are needed here, otherwise unchanged counts would prove nothing.
    writeFixture();
    DropTableIfExists("jxc_kdd");
    // The view offers an id and a date inside the period but cannot be deleted from, so the
    // settlement fails at this table.
    ExecSql("create view jxc_kdd as select 1 as id, '2025-01-01' as kd_rq");
    // Called without the window, so that the exception reaches the test.
    EXPECT_THROW(SettleData(kCutoff), db::DbError);
    EXPECT_EQ(Db().transactionDepth(), 0);
    // No summary line is left behind, and the counts are the fixture's own: CJ1 to CJ3 and the
    // four G1 ledger rows.
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_nj"), "0");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_jhd"), "3");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_goodslist"), "4");
}

}  // namespace
