// The till's daily settlement: what it gathers and stamps, its refusals, its atomicity, and the
// detail window with the documents behind a line.
#include "statistics/till_settlement.h"
#include "common/ui/messages.h"
#include "statistics/stat_page.h"
#include "statistics/till_settlement_form.h"
#include "till_fixture.h"

#include <QLabel>

namespace {

// Settles the fixture's till sales and compares the rows written, the documents stamped and what
// the windows show with hand-worked totals. Every test starts from freshly posted documents and
// settles them through the settlement window or directly with SettleTillSales, which takes a
// proposed number and returns the one used. The stamp pos_rjid ties a document to its settlement,
// which has to exist before the detail window can show its lines. That window takes the
// settlement's number from the global DocKind, so a test that sets it by hand clears it again.
class TillSettlementTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        docs = PostTillFixture();
    }
    TillDocs docs;
};

// a_name is the operator who settles, not the cashier, so 张三's 2 A and 李四's 3 A of 03-14 meet in
// one row of 5 for 17.50.
TEST_F(TillSettlementTest, SettlingGathersEveryPaidTillLineOncePerDayAndGoods) {
    TF_Posxs_Rj* rj = Form(F_Posxs_Rj);
    rj->FormActivate();
    {
        ScriptedUi ui;
        // The answer is registered before the click, because the question comes up inside
        // btnRjClick; its text already names the number to be used.
        ui.Answer(QStringLiteral("即将生成日结单：\r\n\r\nRJ24031510001\r\n\r\n确定日结吗？"), true);
        rj->btnRjClick();
    }
    // Two identical lines of one sale both count; the return lowers its day; the held sale waits.
    EXPECT_EQ(RowsText("select rj_xsrq,g_sn,rj_sl,rj_je,a_name from jxc_rjsp where gl_djh='RJ24031510001' "
                       "order by rj_xsrq,g_sn"),
              "2024-03-14/A/5/17.5/" + CurOperatorName + " 2024-03-14/B/1/5/" + CurOperatorName +
                  " 2024-03-15/A/-1/-3.5/" + CurOperatorName + " 2024-03-15/B/4/20/" + CurOperatorName);
    // The header adds up the four rows, the return included: 5+1−1+4 = 9 pieces and
    // 17.50+5−3.50+20 = 39.
    EXPECT_EQ(RowsText("select gl_djh,rj_rq,rj_sl,rj_je from jxc_rjd"), "RJ24031510001/2024-03-15/9/39");
    const QString stamped = "select gl_djh from %1 where pos_rjid='RJ24031510001' order by gl_djh";
    EXPECT_EQ(RowsText(QString(stamped).arg("jxc_posxsd")),
              docs.xs1 + " " + docs.xs2 + " " + docs.xs3 + " " + docs.xt);
    // jxc_posxsd holds all four paid documents; beside it the three sales are stamped in jxc_lsxsd
    // and the return in jxc_xsthd, so both places have to be marked.
    EXPECT_EQ(RowsText(QString(stamped).arg("jxc_lsxsd")), docs.xs1 + " " + docs.xs2 + " " + docs.xs3);
    EXPECT_EQ(RowsText(QString(stamped).arg("jxc_xsthd")), docs.xt);
    EXPECT_EQ(fx::text("select coalesce(pos_rjid,'') from jxc_posxsd where gl_djh=?1", {docs.held}), "");
    EXPECT_EQ(TillRows(rj->Page()->MasterGrid(0), {"gl_djh", "rj_sl", "rj_je"}), "RJ24031510001 9.00 39.00");
    EXPECT_EQ(rj->Page()->MasterGrid(0)->FooterText("gl_djh"), "单据数：1");
    const QString printed = PreviewedText([rj] { rj->Page()->Print(); });
    EXPECT_TRUE(printed.contains("RJ24031510001")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("2024-03-15 至 2024-03-15")) << printed.toStdString();

    // Nothing new: refused, no number used.
    EXPECT_FALSE(HasUnsettledTillSales());
    {
        ScriptedUi ui;
        rj->btnRjClick();
        EXPECT_EQ(ui.Texts(), QStringList{"系统中没有新的POS销售，不能进行日结！"});
    }
    EXPECT_EQ(fx::num("select count(*) from jxc_rjd"), 1);

    // A sale paid later goes into the next settlement alone.
    fx::TillSaleOptions zs;
    zs.cashier = QStringLiteral("张三");
    fx::addTillSale("2024-03-15 09:55:00", {{"A", 1, 3.5}}, zs);
    EXPECT_EQ(SettleTillSales("RJ24031510002"), "RJ24031510002");
    EXPECT_EQ(RowsText("select gl_djh,rj_sl,rj_je from jxc_rjd order by gl_djh"),
              "RJ24031510001/9/39 RJ24031510002/1/3.5");
}

// A sale paid while the settlement is being written.
void payASaleMeanwhile() {
    fx::TillSaleOptions zs;
    zs.cashier = QStringLiteral("张三");
    fx::addTillSale("2024-03-15 09:58:00", {{"B", 1, 5}}, zs);
}

TEST_F(TillSettlementTest, ASalePaidMeanwhileWaitsForTheNextSettlement) {
    // The hook runs inside SettleTillSales, so the new sale of one B falls between the steps of
    // the settlement.
    SetSettlementStepHook(&payASaleMeanwhile);
    const QString first = SettleTillSales("RJ24031510001");
    // Cleared before the second settlement, which would otherwise post yet another sale while it
    // runs.
    SetSettlementStepHook(nullptr);
    EXPECT_EQ(RowsText("select rj_sl,rj_je from jxc_rjd where gl_djh='RJ24031510001'"), "9/39");
    // Four stamps, not five: a late sale stamped without having been summed would be missing from
    // every settlement with its 5.00.
    EXPECT_EQ(RowsText("select count(*) from jxc_posxsd where pos_rjid='RJ24031510001'"), "4");
    EXPECT_TRUE(HasUnsettledTillSales());
    EXPECT_EQ(SettleTillSales("RJ24031510002"), "RJ24031510002");
    EXPECT_EQ(RowsText("select rj_xsrq,g_sn,rj_sl,rj_je from jxc_rjsp where gl_djh='RJ24031510002'"),
              "2024-03-15/B/1/5");
    EXPECT_EQ(RowsText("select count(*) from jxc_lsxsd where pos_rjid='RJ24031510002'"), "1");
    EXPECT_EQ(first, "RJ24031510001");
}

TEST_F(TillSettlementTest, AFailureBeforeTheHeaderLeavesNothingAndATakenNumberIsRedrawn) {
    const fx::Dump before = fx::dumpTables();
    // The insert of the header is made to fail, and the tables must then equal the dump taken
    // before. A stamp left behind would make a sale count as settled without a settlement.
    fx::injectFailure("no_header", "jxc_rjd", "insert");
    EXPECT_ANY_THROW(SettleTillSales("RJ24031510001"));
    fx::removeFailure("no_header", "jxc_rjd");
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());

    // Another operator's settlement took the number meanwhile.
    InsertRow("jxc_rjd", {{"gl_djh", "RJ24031510001"},
                          {"rj_rq", "2024-03-15"},
                          {"rj_sl", 0},
                          {"rj_je", 0},
                          {"a_name", "李四"}});
    // The proposed number is now occupied, so the call returns the next one; a caller has to go on
    // with the returned number, not the one it passed.
    EXPECT_EQ(SettleTillSales("RJ24031510001"), "RJ24031510002");
    EXPECT_EQ(fx::num("select count(*) from jxc_rjsp where gl_djh='RJ24031510001'"), 0);
    EXPECT_EQ(fx::num("select rj_je from jxc_rjd where gl_djh='RJ24031510002'"), 39);
}

TEST_F(TillSettlementTest, TheDetailListsTheDocumentsOfALineAndShowsATillReturnWithItsLines) {
    SettleTillSales("RJ24031510001");
    TF_Posxs_Rj* rj = Form(F_Posxs_Rj);
    rj->FormActivate();
    TF_Posxs_Rjmx* mx = Form(F_Posxs_Rjmx);
    {
        ScriptedUi ui;
        ui.Drive("TF_Posxs_Rjmx", [mx](QDialog&) {
            mx->FormActivate();
            StatPage* p = mx->Page();
            EXPECT_EQ(TillRows(p->MasterGrid(0), {"rj_xsrq", "g_sn", "rj_sl"}),
                      "2024-03-14 A 5.00|2024-03-14 B 1.00|2024-03-15 A -1.00|2024-03-15 B 4.00");
            // The current line is the first, A on 03-14: its 5 pieces come from sales of 3 and 2,
            // its 17.50 from 10.50+7.00, latest sale first.
            EXPECT_EQ(TillRows(p->DetailGrid(0), {"gl_djh", "pos_sl", "pos_zje"}),
                      "XS24031410002 3.00 10.50|XS24031410001 2.00 7.00");
            EXPECT_EQ(p->DetailGrid(0)->FooterText("gl_djh"), "单据数：2");
            EXPECT_EQ(Child<QLabel>(mx, "lblGoods")->text(), "商品明细信息：苏打饼干 2024-03-14");
            Screenshot(mx, "TF_Posxs_Rjmx");
        });
        rj->btnMxClick();
    }
    // Once the detail window is closed, no settlement number stays behind in DocKind.
    EXPECT_TRUE(DocKind.isEmpty());

    // The return's line: the return document, its lines previewed from the till copy.
    DocKind = "RJ24031510001";
    mx->FormActivate();
    StatPage* p = mx->Page();
    // Rows count from 0, so 2 is the line of A on 03-15, whose only document is the return.
    p->MasterGrid(0)->SetCurrentRow(2);
    p->LoadDetail();
    EXPECT_EQ(TillRows(p->DetailGrid(0), {"gl_djh", "pos_sl", "pos_zje"}), docs.xt + " -1.00 -3.50");
    const QString text = PreviewedText([mx] { mx->btnViewClick(); });
    EXPECT_TRUE(text.contains("POS退货单")) << text.toStdString();
    EXPECT_TRUE(text.contains("苏打饼干")) << text.toStdString();
    EXPECT_TRUE(text.contains("2024-03-15 09:05:00")) << text.toStdString();
    // The reports below still name the settlement, so they rely on what the window has loaded and
    // not on DocKind.
    DocKind.clear();

    // The lines' report and the documents' report.
    EXPECT_TRUE(PreviewedText([mx] { mx->PrintLines(); }).contains("日结单“RJ24031510001”明细表"));
    EXPECT_TRUE(
        PreviewedText([mx] { mx->PrintDocuments(); }).contains("商品“苏打饼干 2024-03-15”销售单据明细表"));
    rj->show();
    Screenshot(rj, "TF_Posxs_Rj");
}

// The till return tables, which nothing in the system writes, take part with their amount
// negated and preview on their own template.
TEST_F(TillSettlementTest, AReturnOnlyInTheTillReturnTablesIsSettledNegatedAndPreviewedOnItsTemplate) {
    InsertRow("jxc_posthd", {{"gl_djh", "XT24031510009"},
                             {"pos_xsrq", "2024-03-15 09:30:00"},
                             {"ck_sn", "100001"},
                             {"pos_yfje", 5},
                             {"pos_sfje", 5},
                             {"a_name", "张三"},
                             {"u_sn", "100001"},
                             {"pos_note", ""}});
    InsertRow("jxc_posthsp", {{"gl_djh", "XT24031510009"},
                              {"g_sn", "B"},
                              {"pos_dj", 5},
                              {"pos_sl", 1},
                              {"pos_zje", 5},
                              {"pos_dzl", 1},
                              {"a_name", "张三"}});
    EXPECT_EQ(SettleTillSales("RJ24031510001"), "RJ24031510001");
    // The amount is 20−5 = 15, while the quantity is taken as stored, 4+1 = 5.
    EXPECT_EQ(RowsText("select rj_sl,rj_je from jxc_rjsp where rj_xsrq='2024-03-15' and g_sn='B'"), "5/15");
    EXPECT_EQ(RowsText("select pos_rjid from jxc_posthd"), "RJ24031510001");

    DocKind = "RJ24031510001";
    TF_Posxs_Rjmx* mx = Form(F_Posxs_Rjmx);
    mx->FormActivate();
    StatPage* p = mx->Page();
    // Row 3 is B on 03-15. Its documents come one row per till line, so XS24031510003 shows twice
    // and the return is the third row, selected below for the preview.
    p->MasterGrid(0)->SetCurrentRow(3);
    p->LoadDetail();
    EXPECT_EQ(TillRows(p->DetailGrid(0), {"gl_djh", "pos_sl", "pos_zje"}),
              docs.xs3 + " 2.00 10.00|" + docs.xs3 + " 2.00 10.00|XT24031510009 -1.00 -5.00");
    p->DetailGrid(0)->SetCurrentRow(2);
    const QString text = PreviewedText([mx] { mx->btnViewClick(); });
    EXPECT_TRUE(text.contains("POS退货单")) << text.toStdString();
    EXPECT_TRUE(text.contains("水果糖")) << text.toStdString();
    EXPECT_TRUE(text.contains("2024-03-15 09:30:00")) << text.toStdString();
    DocKind.clear();
}

}  // namespace
