// Goods purchase statistics with its one-query search dialog, the document query over the ten
// kinds with their lines, and the business analysis overview.
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/stat_chart.h"
#include "common/ui/window_registry.h"
#include "statistics/business_analysis_form.h"
#include "statistics/document_query_form.h"
#include "statistics/inout_report_form.h"
#include "statistics/purchase_salesman_form.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/stat_page.h"
#include "stat_fixture.h"
#include "till_fixture.h"

#include "platform/report/preview_window.h"

#include <QRegularExpression>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

namespace {

// Checks the purchase, document, daily, monthly and overview statistics windows against one small
// set of posted documents. SetUp turns the tax flag on and posts the set, keeping the document
// numbers in docs. A test then takes a window through Form, activates it, sets its period,
// searches and compares the grid, the figures or the printed text with values worked out from
// those documents. The period is set after activation, because activating or reopening a window
// can put its dates and choices back. Rights, parameters and the current operator are globals that
// the windows read, so a test that changes them does so before activating the window.
class PurchaseStatTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The flag is set before the documents are posted, so posting and every window a test
        // opens later both see the tax columns switched on.
        ParamHs = QStringLiteral("True");
        docs = PostStatFixture();
    }
    // Both dates are ISO text. A text that does not parse gives an invalid QDate, which QDateEdit
    // ignores, so a mistyped date would silently leave the earlier period in place.
    static void period(StatPage* p, const char* from, const char* to) {
        p->FromEdit()->setDate(QDate::fromString(QLatin1String(from), Qt::ISODate));
        p->ToEdit()->setDate(QDate::fromString(QLatin1String(to), Qt::ISODate));
    }
    // Numbers of the posted documents: cj the purchase receipt, ct the purchase return, xs1 and
    // xs2 the sales, xt the customer's return. Tests compare with these instead of fixed numbers.
    StatDocs docs;
};

// Goods A stands at 90 because 100 were bought and 10 returned, at 2 each: 180.00. Every later
// expectation in this test builds on these three rows, so a change in the fixture moves them all.
TEST_F(PurchaseStatTest, PerGoodsCountsTheEndDayWholeAndTheDialogRestrictsOneQuery) {
    TF_Spcgtj* form = Form(F_Spcgtj);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    p->SetCurrentView(TF_Spcgtj::SummaryView);
    p->Search();
    const QStringList f = {"g_sn", "sl", "zje"};
    DataGrid* g = p->MasterGrid(TF_Spcgtj::SummaryView);
    EXPECT_EQ(StatRows(g, f), "A 90.00 180.00|B 50.00 200.00|C 20.00 30.00");

    // A return on the end day with a time is counted.
    fx::DocOptions s1;
    s1.party = "S1";
    // The ledger date carries a time here, and as text "2024-03-15 16:30:00" sorts after the bare
    // end date. An upper bound of "2024-03-15" alone would lose the return. Counted, it takes A
    // from 90 to 87 and from 180.00 to 174.00.
    fx::postPurchaseReturn("2024-03-15 16:30:00", {{"A", 3, 2}}, s1);
    p->Search();
    EXPECT_EQ(StatRows(g, f), "A 87.00 174.00|B 50.00 200.00|C 20.00 30.00");

    // The dialog: a typed supplier text restricts by name, short code or code; one query only.
    fx::addSupplier("S2", "远方贸易");
    // The lambda is called on the spot to build the options naming supplier S2. The date lies
    // inside the period already set, so only the supplier tells this receipt from the earlier
    // ones.
    fx::postPurchase("2024-03-03", {{"C", 1, 1}}, [] {
        fx::DocOptions o;
        o.party = "S2";
        return o;
    }());
    ScriptedUi ui;
    // The handler is registered before btnFindClick opens the dialog. It fills in only part of the
    // supplier's name and never picks one from the list, so the restriction has to come from the
    // typed text.
    ui.Drive("TF_Spcgtj_Cx", [](QDialog& d) {
        auto* dlg = static_cast<StatFilterDialog*>(&d);
        dlg->Partner()->Edit()->setText("远方");
        Click(&d, "btnOK");
    });
    form->btnFindClick();
    EXPECT_EQ(StatRows(g, f), "C 1.00 1.00");
    // The same period searched without the dialog: the supplier is forgotten and C holds both
    // receipts, 20 + 1 = 21 pieces for 30.00 + 1.00 = 31.00.
    p->Search();
    EXPECT_EQ(StatRows(g, f), "A 87.00 174.00|B 50.00 200.00|C 21.00 31.00");

    // The class page lists each class of its own, the chart draws them.
    p->SetCurrentView(TF_Spcgtj::ChartView);
    p->Search();
    EXPECT_EQ(p->Chart(TF_Spcgtj::ChartView)->Data().labels, QStringList({"饼干", "糖果", "果汁"}));
    EXPECT_EQ(p->Chart(TF_Spcgtj::ChartView)->Title(), "分类采购额(2024-03-01至2024-03-15)");
}

// The five rows come kind after kind, not by date: both sales stand before the customer's return
// of 2024-03-12, although one of them is dated 2024-03-14. The expected text fixes that order.
TEST_F(PurchaseStatTest, DocumentQueryListsEachKindWithItsLines) {
    // A pending sale is not listed.
    fx::saveSale("2024-03-13", {{"A", 1, 3}});
    TF_Djcx* form = Form(F_Djcx);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    p->Search();
    DataGrid* g = p->MasterGrid(0);
    EXPECT_EQ(StatRows(g, {"djh", "zflx"}), docs.cj + " 采购进货单|" + docs.ct + " 采购退货单|" + docs.xs1 +
                                                " 商品销售单|" + docs.xs2 + " 商品销售单|" + docs.xt + " 顾客退货单");
    // The caption and the count sit in the footers of two neighbouring columns, so they are joined
    // before comparing. The count of five also shows that the pending sale was left out.
    EXPECT_EQ(g->FooterText("djh") + g->FooterText("rq"), "单据合计：5");
    // Row 0 is the purchase receipt, as receipts come first. Its lines add up to 100 + 50 + 20 =
    // 170, the quantity the per-day analysis shows for 2024-03-02.
    g->SetCurrentRow(0);
    p->LoadDetail();
    EXPECT_EQ(StatRows(p->DetailGrid(0), {"g_sn", "sl"}), "A 100.00|B 50.00|C 20.00");
    // The key matches the number.
    p->KeyEdit()->setText(docs.xt);
    p->Search();
    EXPECT_EQ(g->RowCount(), 1);
}

// The key matches a kind's number and note, and the partner's own number only on receipts and
// sales; quotes and wildcards cannot be typed into it. The lines keep their height in a small
// window and take half the rest of a tall one.
TEST_F(PurchaseStatTest, DocumentQueryKeyAndLinesPanel) {
    // Each update plants its text in a different column: the partner's number on the receipt and
    // the sale, the note on the two returns. KH77 is put in a sale's number and in a return's
    // note, so one key has to find both ways of matching.
    Db().exec(QStringLiteral("update jxc_jhd set j_sn2='GYS88' where j_sn=") + SqlQuote(docs.cj));
    Db().exec(QStringLiteral("update jxc_thd set th_note='破损退回' where gl_djh=") + SqlQuote(docs.ct));
    Db().exec(QStringLiteral("update jxc_lsxsd set gl_djh2='KH77' where gl_djh=") + SqlQuote(docs.xs1));
    Db().exec(QStringLiteral("update jxc_xsthd set th_note='KH77' where gl_djh=") + SqlQuote(docs.xt));
    TF_Djcx* form = Form(F_Djcx);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    DataGrid* g = p->MasterGrid(0);
    const struct {
        const char* key;
        // Numbers expected, joined as StatRows joins them, in the order of the kinds. An empty
        // text stands for a search that finds nothing.
        QString found;
    } cases[] = {{"GYS88", docs.cj}, {"破损", docs.ct}, {"KH77", docs.xs1 + "|" + docs.xt}, {"无此单据", ""}};
    for (const auto& c : cases) {
        p->KeyEdit()->setText(QString::fromUtf8(c.key));
        p->Search();
        EXPECT_EQ(StatRows(g, {"djh"}), c.found) << c.key;
    }
    p->KeyEdit()->clear();
    // Real key presses are needed here, because setText bypasses a line edit's input validation,
    // as the cases above do. Of the seven characters typed, the quote, percent sign, comma and
    // equals sign are refused and CJx remains.
    QTest::keyClicks(p->KeyEdit(), QStringLiteral("CJ'%,=x"));
    EXPECT_EQ(p->KeyEdit()->text(), "CJx");

    form->show();
    QWidget* lower = p->DetailGrid(0)->parentWidget();
    for (const auto& [height, lines] : std::vector<std::pair<int, int>>{{600, 245}, {900, 320}}) {
        form->resize(980, height);
        QApplication::processEvents();
        EXPECT_EQ(lower->height(), lines) << height;
    }
    form->hide();
}

// A loss only once checked, a redemption as soon as it exists, each in its kind's place; the
// redemption's lines show the goods' own unit.
TEST_F(PurchaseStatTest, DocumentQueryListsCheckedLossesAndEveryRedemption) {
    // Both codes are quoted once here and spliced into the inserts below as finished SQL literals.
    // Taking the smallest existing code keeps the rows tied to a real warehouse and user without
    // naming them.
    const QString wh = SqlQuote(GetSqlValue(QStringLiteral("select min(ck_sn) from jxc_ckxx")));
    const QString user = SqlQuote(GetSqlValue(QStringLiteral("select min(u_sn) from jxc_user")));
    // The two losses share date, warehouse and user and differ only in number and status, so if
    // just one is listed, the status must be the reason.
    for (const auto& [number, status] : std::vector<std::pair<QString, int>>{{"BS24031110001", 1}, {"BS24031110002", 0}})
        Db().exec(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,bs_note,a_name) values "
                                 "(%1,%2,'2024-03-11',%3,%4,'','admin')")
                      .arg(SqlQuote(number), wh)
                      .arg(status)
                      .arg(user));
    Db().exec(QStringLiteral("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_sl,dh_jf,dh_note,a_name,ck_sn) values "
                             "('DH24031310001','9001','2024-03-13',1,100,'','admin',%1)")
                  .arg(wh));
    Db().exec(QStringLiteral("insert into jxc_dhzp (gl_djh,g_sn,dh_zpjf,dh_sl,dh_jf,a_name) values "
                             "('DH24031310001','B',100,1,100,'admin')"));
    TF_Djcx* form = Form(F_Djcx);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    p->Search();
    DataGrid* g = p->MasterGrid(0);
    const QStringList numbers = StatRows(g, {"djh"}).split('|');
    // The first five rows are the fixture's own documents. Comparing everything after them as a
    // whole proves that the loss precedes the redemption and that the unchecked loss appears
    // nowhere at the end.
    EXPECT_EQ(numbers.mid(5), (QStringList{"BS24031110001", "DH24031310001"}));
    // Rows count from 0: the fixture's documents take 0 to 4, the checked loss 5 and the
    // redemption 6.
    g->SetCurrentRow(6);
    p->LoadDetail();
    // The inserted redemption line names no unit, so the one shown has to come from the goods row,
    // which is where the expected text reads it.
    EXPECT_EQ(StatRows(p->DetailGrid(0), {"g_sn", "dw_name", "sl"}),
              "B " + GetSqlValue(QStringLiteral("select dw_name from jxc_goods where g_sn='B'")) + " 1.00");
}

// Under the warehouse binding a transfer is the operator's when it leaves one of his warehouses.
TEST_F(PurchaseStatTest, DocumentQueryMatchesTransfersOnTheirSourceUnderTheBinding) {
    fx::addWarehouse("W2", "二号仓");
    // Every warehouse but W2 is bound to operator 8001. W2 stays outside, which makes it the
    // foreign end of both transfers below.
    Db().exec("update jxc_ckxx set ck_asn='8001' where ck_sn<>'W2'");
    const QString user = SqlQuote(GetSqlValue(QStringLiteral("select min(u_sn) from jxc_user")));
    const QString main = SqlQuote(GetSqlValue(QStringLiteral("select min(ck_sn) from jxc_ckxx where ck_sn<>'W2'")));
    // Two mirrored transfers, one leaving the operator's warehouse for W2 and one coming back.
    // Each touches a warehouse of his, so a match on either end would list both; only the source
    // tells them apart.
    for (const auto& [number, out, in] : std::vector<std::tuple<QString, QString, QString>>{
             {"DB24031110001", main, "'W2'"}, {"DB24031110002", "'W2'", main}})
        Db().exec(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,db_note,a_name) "
                                 "values (%1,%2,%3,'2024-03-11',1,%4,'','admin')")
                      .arg(SqlQuote(number), out, in, user));
    // The destructor puts the binding off again when the test's scope ends, also on an early
    // return, so later tests do not run under it.
    struct BindingReset {
        ~BindingReset() { ParamCgyh = QStringLiteral("0"); }
    } reset;
    ParamCgyh = QStringLiteral("1");
    CurRoleSn = QStringLiteral("100002");
    CurOperatorSn = QStringLiteral("8001");
    TF_Djcx* form = Form(F_Djcx);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    p->Search();
    const QStringList numbers = StatRows(p->MasterGrid(0), {"djh"}).split('|');
    EXPECT_TRUE(numbers.contains("DB24031110001"));
    EXPECT_FALSE(numbers.contains("DB24031110002"));
    // Five fixture documents and the one outgoing transfer. The count also proves that the binding
    // does not hide the operator's other documents, whose warehouse is bound to him.
    EXPECT_EQ(numbers.size(), 6);
}

// Today is 2024-03-15 for the tests, a day without sales, hence 0 at first. Moving only the start
// date to 2024-03-01 then takes in the whole set of documents.
TEST_F(PurchaseStatTest, BusinessAnalysisOverview) {
    TF_Yyfx* form = Form(F_Yyfx);
    form->FormActivate();
    // Activation shows today.
    EXPECT_EQ(form->tdate1->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->Figure("xsds"), "0");
    form->tdate1->setDate(QDate(2024, 3, 1));
    form->btnSearch1Click();
    // Worked from the postings: 170 bought less 10 returned is 160, for 430 - 20 = 410.00. Sales
    // are 40 - 5 + 9 = 44 pieces for 175.00. Cost 116 leaves a profit of 59, and 59 / 175 =
    // 33.71%.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"cgds", "1"},        {"cgthds", "1"},     {"cgzsl", "160"},   {"cgzje", "410.00"},
        {"xsds", "2"},        {"xsthds", "1"},     {"xszsl", "44"},    {"xszje", "175.00"},
        {"xscb", "116元"}, {"xslr", "59元"}, {"xsmll", "33.71%"}};
    for (const auto& [field, value] : expected) EXPECT_EQ(form->Figure(field), QString::fromUtf8(value)) << field;
    // Figures in their shortest form, "元" where it belongs; the two totals and the payments with
    // two decimals.
    const QRegularExpression shortest(QStringLiteral("^-?[0-9]+(\\.[0-9]*[1-9])?元$"));
    // The pattern refuses a fraction ending in zero: 116元 and 0.6元 pass, while 0.60元 and 116.00元
    // fail.
    for (const char* f : {"cgje", "cgthje", "xsje", "xsthje", "bsje", "byje", "kczj", "xscb", "xslr"})
        EXPECT_TRUE(shortest.match(form->Figure(f)).hasMatch()) << f << " " << form->Figure(f).toStdString();
    const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    for (const char* f : {"cgzje", "xszje"})
        EXPECT_TRUE(twoDecimals.match(form->Figure(f)).hasMatch()) << f << " " << form->Figure(f).toStdString();
    const QRegularExpression twoDecimalsYuan(QStringLiteral("^-?[0-9]+\\.[0-9]{2}元$"));
    for (const char* f : {"yfghs", "sfghs", "yskh", "sskh"})
        EXPECT_TRUE(twoDecimalsYuan.match(form->Figure(f)).hasMatch()) << f << " " << form->Figure(f).toStdString();
    QString printed;
    {
        ScriptedUi ui;
        // The handler gathers the text of all pages into printed, which it captures by reference.
        // It is registered before the print button opens the preview, and the block ends this
        // scripted session before the next one starts.
        ui.Drive("PreviewWindow", [&printed](QDialog& d) {
            for (const report::PreparedPage& pg : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                printed += pg.text();
        });
        form->btnPrint1Click();
    }
    for (const QString& s : {QStringLiteral("营业(综合)分析"), QStringLiteral("销售毛利率：33.71%"),
                             QStringLiteral("采购单数：1"), QStringLiteral("2024-03-01 至 2024-03-15")})
        EXPECT_TRUE(printed.contains(s)) << s.toStdString() << "\n" << printed.toStdString();

    // A link opens its window by class name, the transfers with CallerTag "yyfx"; a link
    // whose window is not registered does nothing.
    static QString handed;
    // A class declared inside a function cannot use the function's automatic variables, so handed
    // is static. FormActivate copies CallerTag at the moment the window opens, which is when the
    // tag has to be set already.
    struct TransferStandIn : FormBase {
        TransferStandIn() : FormBase(QStringLiteral("TF_Kcdb"), QStringLiteral("库存调拨")) {}
        void FormActivate() override { handed = CallerTag; }
    };
    static TransferStandIn* standIn = nullptr;
    // Emptying the registry first leaves the transfers as the one registered window, which makes
    // TF_Bsby an unregistered link. The form is activated again afterwards so that its links are
    // enabled or disabled by the new registry.
    ClearWindowRegistry();
    RegisterWindow("TF_Kcdb", [] { return Form(standIn); });
    form->FormActivate();
    EXPECT_FALSE(form->findChild<QWidget*>("lnk_TF_Bsby")->isEnabled());
    EXPECT_TRUE(form->findChild<QWidget*>("lnk_TF_Kcdb")->isEnabled());
    {
        ScriptedUi ui;
        ui.Drive("TF_Kcdb", [](QDialog&) {});
        form->OpenLink("TF_Kcdb");
    }
    EXPECT_EQ(handed, "yyfx");
    form->OpenLink("TF_Bsby");
    form->tdate1->setDate(QDate(2024, 3, 1));

    // Per day: one row a ledger date.
    form->Tabs()->setCurrentIndex(TF_Yyfx::DayTab);
    period(form->DayPage(), "2024-03-01", "2024-03-15");
    form->DayPage()->Search();
    // Purchase quantity, sales quantity and profit for each day. Down the columns they add up to
    // 160, 44 and 59, the figures of the overview for the same period.
    const QString days = "2024-03-02 170.00 0.00 0.00|2024-03-05 -10.00 0.00 0.00|2024-03-10 0.00 40.00 50.00|"
                         "2024-03-12 0.00 -5.00 -5.00|2024-03-14 0.00 9.00 14.00";
    EXPECT_EQ(StatRows(form->DayPage()->MasterGrid(0), {"gl_kdrq", "cgsl", "xssl", "xslr"}), days);
    // Over all time the kinds and the period only filter: the same days among the others.
    period(form->DayPage(), "2000-01-01", "9999-12-31");
    form->DayPage()->Search();
    // The rows are searched for as one piece of text, so the five days must be unchanged and next
    // to each other; other days may only stand before or after them.
    EXPECT_TRUE(StatRows(form->DayPage()->MasterGrid(0), {"gl_kdrq", "cgsl", "xssl", "xslr"}).contains(days));
}

}  // namespace

namespace {

// Five rows in all: three for customer K1, two for K2. The test narrows them by a typed name, by a
// picked code and by an emptied choice, and each time comes back to five.
TEST_F(PurchaseStatTest, OutboundDailyAndMonthlyReportsRestrictByThePartnerShown) {
    TF_Ckrbyb* form = Form(F_Ckrbyb);
    form->FormActivate();
    StatPage* d = form->DailyPage();
    period(d, "2024-03-01", "2024-03-15");
    form->btnSearch1Click();
    DataGrid* g = d->MasterGrid(0);
    EXPECT_EQ(g->RowCount(), 5);
    // K1's name typed without picking: its rows.
    d->Partner()->Edit()->setText("东方超市");
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(g, {"ghs_sn", "gl_kdrq", "g_sn", "sl", "zje", "lr"}),
              "K1 2024-03-12 A -5.00 -15.00 -5.00|K1 2024-03-10 A 30.00 90.00 30.00|"
              "K1 2024-03-10 B 10.00 60.00 20.00");
    // The footers sum the rows listed, the return included: 30 + 10 - 5 = 35 pieces and 90 + 60 -
    // 15 = 135.
    EXPECT_DOUBLE_EQ(g->FooterSum("sl"), 35);
    EXPECT_DOUBLE_EQ(g->FooterSum("zje"), 135);
    EXPECT_EQ(d->DetailGrid(0)->RowCount(), 1);
    // Emptied: no restriction.
    d->Partner()->Edit()->clear();
    form->btnSearch1Click();
    EXPECT_EQ(g->RowCount(), 5);
    // Picked, then "确定(F5)" on a list filtered empty: an empty customer, and the query runs.
    d->Partner()->PickCode("K2");
    // No search button is pressed after PickCode: picking sets the current customer and runs the
    // query by itself, which leaves K2's two rows.
    EXPECT_EQ(CurKhSn, "K2");
    EXPECT_EQ(g->RowCount(), 2);
    d->Partner()->Edit()->setText("无此客户");
    // setText does not send textEdited, which Qt keeps for changes made by the user, so the signal
    // is sent by hand to make the partner list filter as if the name had been typed.
    emit d->Partner()->Edit()->textEdited("无此客户");
    EXPECT_TRUE(d->Partner()->Pick());
    EXPECT_EQ(d->Partner()->Text(), "");
    EXPECT_EQ(CurKhSn, "");
    EXPECT_FALSE(d->Partner()->PanelShown());
    EXPECT_EQ(g->RowCount(), 5);

    // Monthly: the months 2024-1 to 2024-3, a month typed "3" read "03".
    form->Tabs()->setCurrentIndex(TF_Rkrbyb::MonthlyTab);
    StatPage* m = form->MonthlyPage();
    m->YearFrom()->setValue(2024);
    // The month is typed without its zero. Compared as text, "2024-1" would sort after "2024-03"
    // and shut March out, so the expected rows depend on the padding.
    m->MonthFrom()->setText("1");
    m->YearTo()->setValue(2024);
    m->MonthTo()->setText("3");
    form->btnSearch2Click();
    // A month nets the days: K1's A is 30 sold less 5 returned, 25. That sale and that return are
    // also the two detail rows checked next.
    EXPECT_EQ(StatRows(m->MasterGrid(0), {"ghs_sn", "tjrq", "g_sn", "sl"}),
              "K1 2024-03 A 25.00|K1 2024-03 B 10.00|K2 2024-03 B 5.00|K2 2024-03 C 4.00");
    EXPECT_EQ(m->DetailGrid(0)->RowCount(), 2);
    m->MonthFrom()->setText("4");
    m->MonthTo()->setText("4");
    form->btnSearch2Click();
    EXPECT_EQ(m->MasterGrid(0)->RowCount(), 0);
}

// The monthly reports print the months given ("2024年 8月" to "2024年 9月"), the daily
// reports their dates.
TEST_F(PurchaseStatTest, TheDailyAndMonthlyReportsPrintTheirPeriods) {
    // One purchase in August and one sale in September, so over these two months the inbound and
    // the outbound report each have exactly one row, and both have something to print.
    fx::DocOptions s1;
    s1.party = "S1";
    fx::postPurchase("2024-08-20", {{"A", 5, 2}}, s1);
    fx::DocOptions k1;
    k1.party = "K1";
    fx::postSale("2024-09-03", {{"A", 2, 3}}, k1);
    TF_Rkrbyb* forms[] = {Form(F_Rkrbyb), Form(F_Ckrbyb)};
    for (TF_Rkrbyb* form : forms) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->FormActivate();
        StatPage* d = form->DailyPage();
        period(d, "2024-03-01", "2024-03-15");
        form->btnSearch1Click();
        const QString daily = PreviewedText([d] { d->Print(); });
        EXPECT_TRUE(daily.contains("查询日期：2024-03-01至2024-03-15")) << daily.toStdString();

        form->Tabs()->setCurrentIndex(TF_Rkrbyb::MonthlyTab);
        StatPage* m = form->MonthlyPage();
        m->YearFrom()->setValue(2024);
        m->MonthFrom()->setText("8");
        m->YearTo()->setValue(2024);
        m->MonthTo()->setText("9");
        form->btnSearch2Click();
        ASSERT_EQ(m->MasterGrid(0)->RowCount(), 1);
        const QString monthly = PreviewedText([m] { m->Print(); });
        EXPECT_TRUE(monthly.contains("查询日期：2024年 8月至2024年 9月")) << monthly.toStdString();
        EXPECT_TRUE(monthly.contains(form->Outbound() ? "出库商品月报表" : "入库商品月报表"));
        // Rows and totals alike with the configured decimals.
        const QRegularExpression number(QStringLiteral("^-?[0-9,]+(\\.([0-9]+))?$"));
        int numbers = 0;
        for (const QString& printed : {daily, monthly})
            for (const QString& line : printed.split(QLatin1Char('\n'))) {
                // The pattern takes only lines that are a number from end to end; captions and
                // dates are skipped. Group 2 holds the digits after the point, so 1,234.50 gives
                // two decimals and a whole number gives none.
                const QRegularExpressionMatch m = number.match(line);
                if (!m.hasMatch()) continue;
                ++numbers;
                const qsizetype decimals = m.captured(2).size();
                EXPECT_TRUE(decimals == QtyDecimals || decimals == AmountDecimals) << line.toStdString();
            }
        // Without this the loop would also pass on a print in which no line was recognised as a
        // number.
        EXPECT_GT(numbers, 0);
    }
}

// The daily and monthly prints keep every column on the paper: the outbound one's 毛利 and
// its total too.
TEST_F(PurchaseStatTest, TheDailyAndMonthlyPrintsKeepEveryColumnOnThePage) {
    TF_Rkrbyb* forms[] = {Form(F_Rkrbyb), Form(F_Ckrbyb)};
    for (TF_Rkrbyb* form : forms) {
        form->FormActivate();
        period(form->DailyPage(), "2024-03-01", "2024-03-31");
        form->btnSearch1Click();
        form->Tabs()->setCurrentIndex(TF_Rkrbyb::MonthlyTab);
        StatPage* m = form->MonthlyPage();
        m->YearFrom()->setValue(2024);
        m->MonthFrom()->setText("3");
        m->YearTo()->setValue(2024);
        m->MonthTo()->setText("3");
        form->btnSearch2Click();
        StatPage* pages[] = {form->DailyPage(), m};
        for (StatPage* page : pages) {
            // An empty list could print no row that reaches past the paper, so the width check
            // means something only with rows.
            ASSERT_GT(page->MasterGrid(0)->RowCount(), 0);
            SCOPED_TRACE(form->objectName().toStdString() + " " + page->objectName().toStdString());
            QStringList beyond;
            QString text;
            // Made anew for every page, since its handler writes into beyond and text, which
            // belong to this round of the loop.
            ScriptedUi ui;
            ui.Drive("PreviewWindow", [&](QDialog& d) {
                const report::PreparedReport& prepared = static_cast<report::PreviewWindow&>(d).preview()->report();
                beyond = ItemsBeyondThePrintableWidth(prepared);
                for (const report::PreparedPage& pg : prepared.pages) text += pg.text();
            });
            page->Print();
            EXPECT_TRUE(beyond.isEmpty()) << beyond.join('\n').toStdString();
            EXPECT_EQ(text.contains("毛利"), form->Outbound()) << text.toStdString();
        }
    }
}

// Rows are netted per day and goods and come newest day first, so the return of 10 A on 2024-03-05
// stands above the receipt of 2024-03-02 instead of being taken off its 100.
TEST_F(PurchaseStatTest, InboundDailyReportNetsReceiptsAndReturnsPerDay) {
    TF_Rkrbyb* form = Form(F_Rkrbyb);
    form->FormActivate();
    StatPage* d = form->DailyPage();
    period(d, "2024-03-01", "2024-03-15");
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(d->MasterGrid(0), {"gl_kdrq", "g_sn", "sl", "zje"}),
              "2024-03-05 A -10.00 -20.00|2024-03-02 A 100.00 200.00|2024-03-02 B 50.00 200.00|"
              "2024-03-02 C 20.00 30.00");
    // "确定(F5)" on a supplier list filtered empty does nothing.
    d->Partner()->Edit()->setText("无此供货商");
    emit d->Partner()->Edit()->textEdited("无此供货商");
    // The opposite of the outbound report, where the same step returns true and clears the
    // customer: here Pick returns false and both the panel and the typed text stay.
    EXPECT_FALSE(d->Partner()->Pick());
    EXPECT_TRUE(d->Partner()->PanelShown());
    EXPECT_EQ(d->Partner()->Text(), "无此供货商");
}

// Each purchase list prints its own period caption and footer: captioned sums beside the
// row count, the per-goods lists counting "共N条记录".
TEST_F(PurchaseStatTest, PurchaseListsPrintTheirCaptionsAndCaptionedSums) {
    TF_Spcgtj* spcgtj = Form(F_Spcgtj);
    spcgtj->FormActivate();
    TF_Ywycgtj* ywy = Form(F_Ywycgtj);
    ywy->FormActivate();
    // The counts differ by what a row is: four lines (three bought, one returned), two documents
    // or three goods. Quantity and amount stay 160.00 and 410.00 throughout. The paid amount is
    // checked by its caption alone.
    const struct {
        StatPage* page;
        int view;
        std::vector<const char*> shown;
    } cases[] = {
        {spcgtj->Page(), TF_Spcgtj::DetailView,
         {"采购日期：2024-03-01至2024-03-15", "记录数：4", "数量合计：160.00", "金额合计：410.00"}},
        {spcgtj->Page(), TF_Spcgtj::SummaryView,
         {"统计日期：2024-03-01至2024-03-15", "共3条记录", "总数量：160.00", "总金额：410.00"}},
        {spcgtj->Page(), TF_Spcgtj::ClassView, {"统计日期：2024-03-01至2024-03-15", "总数量：160.00", "总金额：410.00"}},
        {ywy->Page(), TF_Ywycgtj::DocumentView,
         {"统计日期：2024-03-01至2024-03-15", "记录数：2", "合计应付金额：410.00", "合计实付金额："}},
        {ywy->Page(), TF_Ywycgtj::DetailView,
         {"采购日期：2024-03-01至2024-03-15", "记录数：4", "数量合计：160.00", "金额合计：410.00"}},
        {ywy->Page(), TF_Ywycgtj::SummaryView,
         {"统计日期：2024-03-01至2024-03-15", "共3条记录", "总数量：160.00", "总金额：410.00"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        period(c.page, "2024-03-01", "2024-03-15");
        c.page->SetCurrentView(c.view);
        c.page->Search();
        const QString printed = PreviewedText([&c] { c.page->Print(); });
        for (const char* s : c.shown) EXPECT_TRUE(printed.contains(QString::fromUtf8(s))) << s << "\n" << printed.toStdString();
        // This caption belongs to the daily and monthly reports, so finding it would mean that a
        // list printed a general heading in place of its own.
        EXPECT_FALSE(printed.contains("查询日期：")) << printed.toStdString();
    }
}

// The purchase lists and the per-day analysis write their rows from the right-click menu too.
TEST_F(PurchaseStatTest, ListsExportFromTheirMenu) {
    QTemporaryDir dir;
    TF_Spcgtj* spcgtj = Form(F_Spcgtj);
    spcgtj->FormActivate();
    TF_Ywycgtj* ywy = Form(F_Ywycgtj);
    ywy->FormActivate();
    TF_Yyfx* yyfx = Form(F_Yyfx);
    yyfx->FormActivate();
    const struct {
        StatPage* page;
        int view;
    } cases[] = {{spcgtj->Page(), TF_Spcgtj::SummaryView}, {spcgtj->Page(), TF_Spcgtj::ClassView},
                 {ywy->Page(), TF_Ywycgtj::DocumentView},  {ywy->Page(), TF_Ywycgtj::DetailView},
                 {ywy->Page(), TF_Ywycgtj::SummaryView},   {yyfx->DayPage(), 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        period(c.page, "2024-03-01", "2024-03-15");
        c.page->SetCurrentView(c.view);
        c.page->Search();
        DataGrid* g = c.page->MasterGrid(c.view);
        ASSERT_GT(g->RowCount(), 0);
        auto* a = g->findChild<QAction*>("N_Export");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), "导出为Excel(&E)");
        // The number moves on here, after the trace has used it, so each list writes a file of its
        // own and cannot pass on what an earlier one left.
        const QString path = dir.filePath(QStringLiteral("list%1.xlsx").arg(n++));
        ScriptedUi ui;
        // The answer to the file dialog must be ready before the action is triggered. QFileInfo
        // gives size 0 for a file that does not exist, so the last check covers both a missing and
        // an empty export.
        ui.ChooseFile(path);
        a->trigger();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

// The monthly analysis exports from its right-click menu through the list's own export.
TEST_F(PurchaseStatTest, MonthlyAnalysisExportsFromItsMenu) {
    // Writes a month sum for 2024-03 for each warehouse, whatever warehouses the fixture made. The
    // grid is then expected to show the single month as one row.
    Db().exec(QStringLiteral("insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn) select '2024-03',1,2,ck_sn from jxc_ckxx"));
    TF_Yyfx* form = Form(F_Yyfx);
    form->FormActivate();
    form->nian1->setValue(2024);
    form->yue1->setText(QStringLiteral("3"));
    form->nian2->setValue(2024);
    form->yue2->setText(QStringLiteral("3"));
    form->btnSearch3Click();
    ASSERT_EQ(form->gridMonth->RowCount(), 1);
    auto* a = form->gridMonth->findChild<QAction*>("N_Export");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "导出为Excel(&E)");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("month.xlsx"));
    ScriptedUi ui;
    ui.ChooseFile(path);
    a->trigger();
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// The columns each right and flag hides: the inbound report's amounts follow the cost right and
// its tax columns the tax flag alone; the outbound report's amounts follow the sale-price right,
// its tax amounts the tax flag together with it, its rate the flag alone; the per-day analysis
// shows its purchase figures and the sales tax only with the cost right and the tax flag.
TEST_F(PurchaseStatTest, ColumnsFollowTheRightsAndTheTaxAndDiscountFlags) {
    // These globals are shared with other tests and put back at the end. The checks in between are
    // EXPECT, not ASSERT, so a failed one still reaches the lines that restore them.
    const bool cost0 = RightShowCost, sale0 = RightShowSalePrice;
    const QString hs0 = ParamHs, jhzk0 = ParamJhzk;
    // Returns the visible ones of the given fields in the order given, not in the grid's order, so
    // the expected texts below must follow the order of the field lists.
    auto shown = [](DataGrid* g, const QStringList& fields) {
        QStringList out;
        for (const QString& f : fields)
            if (g->ColumnVisible(f)) out << f;
        return out.join(' ');
    };
    const QStringList outFields = {"gl_dj", "gl_dzl", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje", "gl_cbj", "gl_lr"};
    const QStringList outReport = {"je", "taxje", "zje", "zcb", "lr"};
    const QStringList inFields = {"gl_dj", "gl_dzl", "gl_je", "gl_tax", "gl_taxdj", "gl_zje"};
    const QStringList dayFields = {"cgje", "cgtaxje", "cgzje", "xsje", "xstaxje", "xscb"};
    // Each row after the first switches something off. The second drops the sale right and the
    // discount flag: gl_dzl leaves the inbound details but stays in the outbound ones. The third
    // drops the cost right: gl_cbj and gl_lr go, and of the day fields only xsje is left. The
    // fourth turns tax off: the tax columns go, and gl_je with them, while gl_zje stays.
    const struct {
        bool cost, sale;
        const char* hs;
        const char* jhzk;
        const char* out;
        const char* outReport;
        const char* in;
        const char* day;
    } cases[] = {
        {true, true, "True", "True", "gl_dj gl_dzl gl_je gl_tax gl_taxdj gl_taxje gl_zje gl_cbj gl_lr",
         "je taxje zje zcb lr", "gl_dj gl_dzl gl_je gl_tax gl_taxdj gl_zje", "cgje cgtaxje cgzje xsje xstaxje xscb"},
        {true, false, "True", "0", "gl_dzl gl_tax gl_cbj gl_lr", "zcb lr", "gl_dj gl_je gl_tax gl_taxdj gl_zje",
         "cgje cgtaxje cgzje xsje xstaxje xscb"},
        {false, true, "True", "True", "gl_dj gl_dzl gl_je gl_tax gl_taxdj gl_taxje gl_zje", "je taxje zje",
         "gl_dzl gl_je gl_tax gl_taxdj", "xsje"},
        {true, true, "0", "True", "gl_dj gl_dzl gl_zje gl_cbj gl_lr", "zje zcb lr", "gl_dj gl_dzl gl_zje",
         "cgzje xscb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("cost %1 sale %2 tax %3").arg(c.cost).arg(c.sale).arg(c.hs).toStdString());
        // Set before the windows are activated, because activation is what applies them to the
        // columns and print buttons, also in a window already used by an earlier case.
        RightShowCost = c.cost;
        RightShowSalePrice = c.sale;
        ParamHs = c.hs;
        ParamJhzk = c.jhzk;
        TF_Ckrbyb* out = Form(F_Ckrbyb);
        out->FormActivate();
        for (StatPage* p : {out->DailyPage(), out->MonthlyPage()}) {
            EXPECT_EQ(shown(p->DetailGrid(0), outFields), c.out);
            EXPECT_EQ(shown(p->MasterGrid(0), outReport), c.outReport);
        }
        // The outbound report shows both cost and sale prices, so printing needs both rights; the
        // inbound one below needs the cost right alone.
        EXPECT_EQ(out->DailyPage()->PrintButton()->isEnabled(), c.cost && c.sale);
        TF_Rkrbyb* in = Form(F_Rkrbyb);
        in->FormActivate();
        for (StatPage* p : {in->DailyPage(), in->MonthlyPage()}) EXPECT_EQ(shown(p->DetailGrid(0), inFields), c.in);
        EXPECT_EQ(in->MonthlyPage()->PrintButton()->isEnabled(), c.cost);
        TF_Yyfx* yyfx = Form(F_Yyfx);
        yyfx->FormActivate();
        EXPECT_EQ(shown(yyfx->DayPage()->MasterGrid(0), dayFields), c.day);
    }
    RightShowCost = cost0;
    RightShowSalePrice = sale0;
    ParamHs = hs0;
    ParamJhzk = jhzk0;
}

}  // namespace

namespace {

// Documents are listed newest first here, the return before the receipt, and the total nets them:
// 430 - 20 = 410. The current row is the return, whose one line fills the detail grid.
TEST_F(PurchaseStatTest, PurchasesPerHandlerAndTheSearchDialog) {
    TF_Ywycgtj* form = Form(F_Ywycgtj);
    form->FormActivate();
    StatPage* p = form->Page();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch1Click();
    DataGrid* g = p->MasterGrid(0);
    EXPECT_EQ(StatRows(g, {"djh", "zflx", "yfje"}), docs.ct + " 采购退货 -20.00|" + docs.cj + " 采购进货 430.00");
    EXPECT_DOUBLE_EQ(g->FooterSum("yfje"), 410);
    EXPECT_EQ(g->FooterText("u_name"), "记录数：2");
    EXPECT_EQ(p->DetailGrid(0)->RowCount(), 1);

    // The dialog: returns only, and its handler becomes the window's handler.
    ScriptedUi ui;
    ui.Drive("TF_Ywycgtj_Cx", [](QDialog& d) {
        Child<QComboBox>(&d, "comDj")->setCurrentIndex(2);
        auto* user = Child<CodedCombo>(&d, "comUser");
        user->setCurrentIndex(user->count() - 1);
        Click(&d, "btnOK");
    });
    form->btnFindClick();
    EXPECT_EQ(form->comYwy->currentIndex(), form->comYwy->count() - 1);
    // The dialog's handler is handed over to the window's own box and no longer kept in the
    // choice, so that the box alone decides and the user can lift it there.
    EXPECT_TRUE(form->Choice().handler.isEmpty());
    form->comYwy->setCurrentIndex(0);
    form->btnSearch1Click();
    // With the handler lifted, one row instead of two shows that the dialog's returns-only choice
    // still holds for a plain search, unlike the goods purchase dialog, which restricts a single
    // query.
    EXPECT_EQ(g->RowCount(), 1);
    // Until the window closes.
    form->FormClose();
    form->FormActivate();
    period(p, "2024-03-01", "2024-03-15");
    form->btnSearch1Click();
    EXPECT_EQ(g->RowCount(), 2);
    // Per goods, end day whole.
    fx::DocOptions s1;
    s1.party = "S1";
    fx::postPurchaseReturn("2024-03-15 16:30:00", {{"A", 3, 2}}, s1);
    p->SetCurrentView(TF_Ywycgtj::SummaryView);
    form->btnSearch1Click();
    EXPECT_EQ(StatRows(p->MasterGrid(TF_Ywycgtj::SummaryView), {"g_sn", "sl", "zje"}),
              "A 87.00 174.00|B 50.00 200.00|C 20.00 30.00");
}

}  // namespace
