/*
 * Takes the fixed-asset register from its entry dialog to the table, the filtered grid and the
 * printed list. An increase is a positive amount and a decrease a negative one under the same
 * asset number, so the filters and sums work on the sign. The single test is one sequence: the
 * later steps use the rows that the earlier ones saved.
 */
#include "cash_fixture.h"

#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "finance/fixed_assets_form.h"
#include "platform/report/preview_window.h"

#include <QLineEdit>

namespace {

class FixedAssetsTest : public CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        form = Form(F_Gdzc);
        form->FormActivate();
    }
    TF_Gdzc* form = nullptr;
};

TEST_F(FixedAssetsTest, IncreasesAndDecreasesAreRegisteredAndFiltered) {
    ScriptedUi ui;
    ui.Drive("TF_Gdzc_Zj", [](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(&d, "tbh")->maxLength(), 16);
        SetText(&d, "tbh", "A-01");
        // Each refused OK leaves the dialog open, so one script can meet the checks in turn: first
        // the amount, then the name.
        Click(&d, "btnOK");
        SetText(&d, "tje", "5000");
        Click(&d, "btnOK");
        SetText(&d, "tmc", "电脑");
        SetText(&d, "tlx", "办公");
        SetText(&d, "dateCg", "2026-04-02");
        SetText(&d, "tnote", "财务部用");
        Screenshot(&d, "TF_Gdzc_Zj");
        Click(&d, "btnOK");
    });
    form->btn_AddClick();
    // Leaving the number of a known asset copies its fields and clears the amount.
    ui.Drive("TF_Gdzc_Zj", [](QDialog& d) {
        SetText(&d, "tbh", "A-01");
        // Filling the field from code does not move the focus, so the exit handler is called
        // directly.
        static_cast<TF_Gdzc_Zj&>(d).tbhExit();
        EXPECT_EQ(Text(&d, "tmc"), "电脑");
        EXPECT_EQ(Text(&d, "tlx"), "办公");
        EXPECT_EQ(Text(&d, "dateCg"), "2026-04-02");
        EXPECT_EQ(static_cast<NumberEdit*>(Child(&d, "tje"))->Value(), 0);
        // Pressed before an amount is typed: the refusal proves that the old 5000 was not carried
        // over.
        Click(&d, "btnOK");
        SetText(&d, "tje", "-1200");
        SetText(&d, "dateCg", "2026-04-20");
        Click(&d, "btnOK");
    });
    form->btn_AddClick();
    EXPECT_EQ(ui.Texts(), (QStringList{"金额不能为0！", "资产名称不能为空！", "金额不能为0！"}));
    EXPECT_EQ(RowsText("select zc_bh,zc_mc,zc_rq,zc_je,zc_note,u_name,a_name from jxc_gdzc order by id"),
              "A-01/电脑/2026-04-02/5000/财务部用/默认员工/admin A-01/电脑/2026-04-20/-1200/财务部用/默认员工/admin");

    const struct {
        const char* action;
        int rows;
        const char* sum;
    } views[] = {{"btnRAll", 2, "3800"}, {"btnRZj", 1, "5000"}, {"btnRJs", 1, "-1200"}};
    // The two filters split the same rows: 5000 - 1200 = 3800.
    for (const auto& v : views) {
        Click(form, QLatin1String(v.action));
        DataGrid* g = form->page()->MasterGrid(0);
        EXPECT_EQ(g->RowCount(), v.rows) << v.action;
        EXPECT_EQ(QString::number(g->FooterSum("zc_je")), QLatin1String(v.sum)) << v.action;
    }
    form->show();
    Click(form, "btnRAll");
    Screenshot(form, "TF_Gdzc");
    QString printed;
    ui.Drive("PreviewWindow", [&printed](QDialog& d) {
        // Collects the text of all pages, so the checks do not depend on where a page breaks.
        for (const report::PreparedPage& p : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
            printed += p.text();
    });
    Click(form, "btn_Prin");
    EXPECT_TRUE(printed.contains("固定资产台帐"));
    EXPECT_TRUE(printed.contains("3,800.00"));

    // Modify the current row, then delete it.
    form->page()->MasterGrid(0)->SetCurrentRow(0);
    ui.Drive("TF_Gdzc_Zj", [](QDialog& d) {
        EXPECT_EQ(static_cast<NumberEdit*>(Child(&d, "tje"))->Value(), 5000);
        SetText(&d, "tje", "4800");
        Click(&d, "btnOK");
    });
    form->btn_ModiClick();
    EXPECT_EQ(value("select zc_je from jxc_gdzc order by id limit 1"), "4800");
    ui.Answer("您确定要删除当前固定资产信息吗！", true);
    form->btn_DeleClick();
    EXPECT_EQ(value("select count(*) from jxc_gdzc"), "1");
}

}  // namespace
