// Sales per salesman: his documents, goods and lines under the query dialog; the commission
// summary and its lines under the five schemes, per operator.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "statistics/commission.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_page.h"
#include "stat_fixture.h"
#include "till_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QTabWidget>

namespace {

class SalesmanStatTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamHs = QStringLiteral("True");
        docs = PostStatFixture();
    }
    static QString summary() {
        QStringList rows;
        db::Query q(&Db());
        q.Open(CommissionSummaryStatement());
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList r = {q.FieldByName("hz_txt1").AsString(), q.FieldByName("hz_flag").AsString()};
            for (const char* f : {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje"})
                r << QString::number(q.FieldByName(QLatin1String(f)).AsFloat(), 'f', 2);
            rows << r.join(' ');
        }
        return rows.join('|');
    }
    StatDocs docs;
};

TEST_F(SalesmanStatTest, CommissionSummaryUnderEachScheme) {
    const QDate from(2024, 3, 1), to(2024, 3, 15);
    BuildCommissionSummary(from, to, "-1", 0);
    //                  name  flag   amount  commissionable profit commissionable-profit pieces commission
    EXPECT_EQ(summary(),
              "王五 2001 0.00 0.00 45.00 27.50 0.00 2.75|"
              "赵六 1001 30.00 20.00 0.00 0.00 0.00 1.00|"
              "赵六 1002 0.00 -10.00 0.00 0.00 0.00 -0.50|"
              "赵六 3001 0.00 0.00 0.00 0.00 4.00 2.00");
    EXPECT_EQ(fx::num("select count(*) from jxc_jxchz where hz_flag in ('101','201')"), 0);

    // One scheme only; another operator's rows stay apart.
    InsertRow("jxc_jxchz", {{"g_sn", "X"}, {"hz_flag", "1001"}, {"a_name", "别人"}});
    BuildCommissionSummary(from, to, "-1", 3);
    EXPECT_EQ(summary(), "赵六 3001 0.00 0.00 0.00 0.00 4.00 2.00");
    EXPECT_EQ(fx::num("select count(*) from jxc_jxchz where a_name='别人'"), 1);
    // One salesman.
    BuildCommissionSummary(from, to, "W5", 0);
    EXPECT_EQ(summary(), "王五 2001 0.00 0.00 45.00 27.50 0.00 2.75");

    // The lines behind it add up to the same commissions.
    db::Query lines(&Db());
    lines.Open(CommissionLinesStatement(from, to, "-1", 0));
    double w5 = 0, z6 = 0;
    for (lines.First(); !lines.Eof(); lines.Next())
        (lines.FieldByName("u_sn").AsString() == "W5" ? w5 : z6) += lines.FieldByName("tcje").AsFloat();
    EXPECT_NEAR(w5, 2.75, 1e-9);
    EXPECT_NEAR(z6, 1.00 - 0.50 + 2.00, 1e-9);
}

TEST_F(SalesmanStatTest, ASalesmansDocumentsGoodsAndTheQueryDialog) {
    FormParam6 = "王五";
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    EXPECT_EQ(form->comYwy->currentText(), "王五");
    EXPECT_TRUE(FormParam6.isEmpty());
    StatPage* p = form->SalesPage();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"djh", "yfje", "lr", "lrl", "fktype"}),
              docs.xt + " -15.00 -5.00 33.33 退货支出|" + docs.xs1 + " 150.00 50.00 33.33 销售付款");
    EXPECT_EQ(p->DetailGrid(0)->RowCount(), 1);
    p->SetCurrentView(TF_Ywyxstj::GoodsView);
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(p->MasterGrid(TF_Ywyxstj::GoodsView), {"g_sn", "sl"}), "A 25.00|B 10.00");

    // The dialog's kind restricts the documents until the window closes.
    p->SetCurrentView(TF_Ywyxstj::DocumentView);
    ScriptedUi ui;
    ui.Drive("TF_Ywyxstj_Cx", [](QDialog& d) {
        Child<QComboBox>(&d, "comDj")->setCurrentIndex(2);
        Click(&d, "btnOK");
    });
    form->btnQueryClick();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 1);
    form->FormClose();
    form->FormActivate();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 3);

    // The commission page starts with every salesman and the summary.
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    EXPECT_EQ(form->comYwy2->currentIndex(), 0);
    StatPage* c = form->CommissionPage();
    c->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch2Click();
    EXPECT_EQ(c->MasterGrid(0)->RowCount(), 4);
    form->comLb->setCurrentIndex(3);
    c->SetCurrentView(TF_Ywyxstj::CommissionLinesView);
    form->btnSearch2Click();
    EXPECT_EQ(StatRows(c->MasterGrid(1), {"u_sn", "g_sn", "gl_sl", "tcje"}), "Z6 C 4.00 2.00");

    // Shown again, the page starts over with this month, every salesman and the summary, run at
    // once; the scheme chosen stays.
    c->FromEdit()->setDate(QDate(2024, 2, 1));
    form->comYwy2->setCurrentIndex(1);
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::SalesTab);
    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    EXPECT_EQ(c->FromEdit()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(c->ToEdit()->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->comYwy2->currentIndex(), 0);
    EXPECT_EQ(c->CurrentView(), TF_Ywyxstj::SummaryView);
    EXPECT_EQ(form->comLb->currentIndex(), 3);
    EXPECT_EQ(StatRows(c->MasterGrid(0), {"hz_txt1", "hz_flag", "hz_ckzje"}), "赵六 3001 2.00");
}

}  // namespace

#include "platform/report/preview_window.h"

namespace {

TEST_F(SalesmanStatTest, TheDocumentsPrintGroupedBySalesman) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    QString text;
    {
        ScriptedUi ui;
        ui.Drive("PreviewWindow", [&text](QDialog& d) {
            for (const report::PreparedPage& pg : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += pg.text();
        });
        p->Print();
    }
    for (const QString& s : {QStringLiteral("所有员工销售明细单据表"), QStringLiteral("业务员：王五"),
                             QStringLiteral("业务员：赵六"), docs.xs2})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf("业务员：王五"), text.indexOf(docs.xs1));
    // The period is the statistics' and the amounts' sums are captioned under the documents.
    for (const QString& s : {QStringLiteral("统计日期：2024-03-01至2024-03-15"), QStringLiteral("应付金额合计：175.00"),
                             QStringLiteral("实付金额合计：165.00")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("查询日期："));
    // The list keeps the salesman order.
    EXPECT_EQ(p->MasterGrid(0)->Text(p->MasterGrid(0)->Rows().front(), "uname"), "王五");
}

// The lines of a goods export from their right-click menu; the commission summary prints
// the statistics' period.
TEST_F(SalesmanStatTest, GoodsLinesExportAndTheCommissionPrintsItsPeriod) {
    TF_Ywyxstj* form = Form(F_Ywyxstj);
    form->FormActivate();
    StatPage* p = form->SalesPage();
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    p->SetCurrentView(TF_Ywyxstj::GoodsView);
    form->btnSearch1Click();
    p->MasterGrid(TF_Ywyxstj::GoodsView)->SetCurrentRow(0);
    p->LoadDetail();
    DataGrid* lines = p->DetailGrid(TF_Ywyxstj::GoodsView);
    ASSERT_GT(lines->RowCount(), 0);
    auto* a = lines->findChild<QAction*>("N_Export");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "导出为Excel(&E)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.xlsx"));
    {
        ScriptedUi ui;
        ui.ChooseFile(path);
        a->trigger();
    }
    EXPECT_GT(QFileInfo(path).size(), 0);

    form->Tabs()->setCurrentIndex(TF_Ywyxstj::CommissionTab);
    StatPage* c = form->CommissionPage();
    c->FromEdit()->setDate(QDate(2024, 3, 1));
    form->btnSearch2Click();
    const QString printed = PreviewedText([c] { c->Print(); });
    EXPECT_TRUE(printed.contains("统计日期：2024-03-01至2024-03-15")) << printed.toStdString();
}

}  // namespace
