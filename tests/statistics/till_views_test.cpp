// The back office's till views: cash movements, scan-code payments, the journal, member
// spending, cashier takings and goods sold, over the till fixture.
#include "common/ui/coded_combo.h"
#include "common/ui/number_edit.h"
#include "statistics/scan_pay_query_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_cash_form.h"
#include "statistics/till_journal_form.h"
#include "till_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

// Opens each till view over the freshly posted fixture, searches it through its own controls and
// compares grids, footers and printed text with hand-worked figures. The helpers for dates and
// cashier only set the controls; the lists change when a search runs, by Search, F2 or a filter
// method. The paid fixture documents come to 12.00, 10.50, −3.50 and 20.00, together 39.00, and
// the till totals below are built from them. Rights, parameters and the selected key are globals
// read by the forms, so tests set them before a form is shown or activated.
class TillViewsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        docs = PostTillFixture();
    }
    // Sets the two date controls and nothing more: the caller has to search afterwards. Both dates
    // belong to the period.
    static void period(StatPage* p, const char* from, const char* to) {
        p->FromEdit()->setDate(QDate::fromString(QString::fromLatin1(from), Qt::ISODate));
        p->ToEdit()->setDate(QDate::fromString(QString::fromLatin1(to), Qt::ISODate));
    }
    // findText matches the whole entry, so 张三 cannot pick 张三丰. The ASSERT leaves only this helper
    // when the text is missing; the calling test goes on with the old choice.
    static void choose(QComboBox* c, const QString& text) {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    TillDocs docs;
};

// ---- cash in and out

TEST_F(TillViewsTest, CashMovementsAreStampedWithTheMomentAndListedForTheChosenCashierOnly) {
    TF_Posxs_Crk* crk = Form(F_Posxs_Crk);
    crk->show();
    ProcessEvents();
    // Drives the entry dialog once: first a zero amount, which must be refused with the dialog
    // still open, then the real amount, after whose confirmation it must close. The expected
    // question includes the document number. With takenMeanwhile a row under the number on display
    // is inserted before the confirmation.
    auto record = [crk](const char* button, double amount, const QString& question, bool takenMeanwhile) {
        ScriptedUi ui;
        ui.Drive("TF_Posxs_Crk_Add", [&](QDialog& d) {
            auto* add = static_cast<TF_Posxs_Crk_Add*>(&d);
            choose(add->comSyy, QStringLiteral("张三"));
            add->tJe->SetValue(0);
            add->btnOKClick();
            EXPECT_EQ(ui.LastText(), "金额不能为0，请重新输入！");
            EXPECT_TRUE(add->isVisible());
            if (takenMeanwhile)
                InsertRow("jxc_crk", {{"gl_djh", add->tDjh->text()},
                                      {"crk_rq", "2024-03-15 09:59:00"},
                                      {"crk_flag", "r"},
                                      {"crk_je", 5},
                                      {"crk_note", ""},
                                      {"a_name", "张三丰"}});
            add->tJe->SetValue(amount);
            ui.Answer(question, true);
            add->btnOKClick();
            EXPECT_FALSE(add->isVisible());
        });
        Click(crk, button);
    };
    // RK and CK are numbered separately, so both series start at 10001 on 2024-03-15.
    record("btnRk", 50, "您确认生成入款单吗 RK24031510001？", false);
    record("btnCk", 30, "您确认生成出款单 CK24031510001 吗？", false);
    EXPECT_TRUE(DocKind.isEmpty());
    EXPECT_EQ(RowsText("select gl_djh,crk_rq,crk_flag,crk_je,a_name from jxc_crk order by id"),
              "RK24031510001/2024-03-15 10:00:00/r/50/张三 CK24031510001/2024-03-15 10:00:00/c/30/张三");
    // The till took the number while the dialog was open: the movement gets the next one.
    record("btnRk", 20, "您确认生成入款单吗 RK24031510002？", true);
    // The question named RK24031510002, but 张三丰's row holds it by then; the 20 goes in under
    // RK24031510003 and the other row stays untouched.
    EXPECT_EQ(RowsText("select gl_djh,a_name,crk_je from jxc_crk where gl_djh like 'RK%' order by gl_djh"),
              "RK24031510001/张三/50 RK24031510002/张三丰/5 RK24031510003/张三/20");

    // 张三丰's 5.00 has to drop out although his name begins with 张三: the receipts are 50+20 = 70,
    // not 75.
    choose(crk->comSyy, QStringLiteral("张三"));
    crk->Page()->Search();
    DataGrid* g = crk->Page()->MasterGrid(0);
    EXPECT_EQ(TillRows(g, {"gl_djh", "rkje", "ckje", "dnote"}),
              "RK24031510003 20.00 0.00 POS 入款|CK24031510001 0.00 30.00 POS 出款|RK24031510001 50.00 0.00 "
              "POS 入款");
    EXPECT_DOUBLE_EQ(g->FooterSum("rkje"), 70);
    EXPECT_DOUBLE_EQ(g->FooterSum("ckje"), 30);
    EXPECT_TRUE(PreviewedText([crk] { crk->Page()->Print(); }).contains("RK24031510003"));
    Screenshot(crk, "TF_Posxs_Crk");
    ScriptedUi ui;
    ui.Drive("TF_Posxs_Crk_Add", [](QDialog& d) { Screenshot(&d, "TF_Posxs_Crk_Add"); });
    Click(crk, "btnCk");
}

// ---- scan-code payments

TEST_F(TillViewsTest, ScanPaymentsInYuanByKindAndOneRowDeleted) {
    // total_fee is in fen, so 1234 has to show as 12.34 yuan. The default time lies in the clock's
    // month; the one row given a February time must fall outside the period the window opens with.
    auto pay = [](const char* number, int fee, const char* type, const char* time = "2024-03-10 11:00:00") {
        InsertRow("jxc_wxfk", {{"gl_djh", number},
                               {"auth_code", "134567890123456789"},
                               {"total_fee", fee},
                               {"refund_fee", 0},
                               {"trade_type", type},
                               {"wx_flag", "spxs"},
                               {"wx_time", time},
                               {"a_name", "admin"},
                               {"err_msg", ""}});
    };
    pay("XS24031010001", 1234, "pay.weixin.micropay");
    pay("XS24031010002", 500, "");
    pay("XS24031010003", 2000, "pay.alipay.micropay");
    pay("XS24022810001", 900, "pay.weixin.micropay", "2024-02-28 11:00:00");  // last month
    TF_Wxcx* w = Form(F_Wxcx);
    w->show();
    ProcessEvents();
    DataGrid* g = w->Page()->MasterGrid(0);
    // kind is the index in comKind: 0 takes all payments, 1 the WeChat ones, 2 the Alipay ones. A
    // payment with an empty trade_type counts as WeChat, hence 5.00+12.34 = 17.34 for kind 1.
    struct Case {
        int kind;
        const char* rows;
        double sum;
    };
    for (const Case& c :
         {Case{0, "XS24031010003 20.00|XS24031010002 5.00|XS24031010001 12.34", 37.34},
          Case{1, "XS24031010002 5.00|XS24031010001 12.34", 17.34}, Case{2, "XS24031010003 20.00", 20.00}}) {
        w->comKind->setCurrentIndex(c.kind);
        w->Page()->Search();
        EXPECT_EQ(TillRows(g, {"gl_djh", "xsje"}), c.rows) << c.kind;
        EXPECT_NEAR(g->FooterSum("xsje"), c.sum, 1e-9) << c.kind;
    }
    w->comKind->setCurrentIndex(0);
    w->Page()->Search();
    const QString printed = PreviewedText([w] { w->Page()->Print(); });
    EXPECT_TRUE(printed.contains("微信支付宝付款信息表")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("金额合计：")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("37.34")) << printed.toStdString();
    Screenshot(w, "TF_Wxcx");

    // Row 1, counted from 0 with the newest on top, is XS24031010002. Declining keeps the row and
    // leaves it current, since the second click deletes it without a new choice.
    g->SetCurrentRow(1);
    {
        ScriptedUi ui;
        ui.Answer("您确定要删除该信息吗！", false);
        w->btnDelClick();
    }
    EXPECT_EQ(g->RowCount(), 3);
    {
        ScriptedUi ui;
        ui.Answer("您确定要删除该信息吗！", true);
        w->btnDelClick();
    }
    // The February payment is not in the list but must still be in the table: just the chosen row
    // is deleted.
    EXPECT_EQ(RowsText("select gl_djh from jxc_wxfk order by id"),
              "XS24031010001 XS24031010003 XS24022810001");
    EXPECT_EQ(TillRows(g, {"gl_djh"}), "XS24031010003|XS24031010001");
}

// ---- the journal

TEST_F(TillViewsTest, TheJournalListsEveryTillDocumentHeldOnesIncludedToTheLastSecondOfThePeriod) {
    TF_Posxs_Lsz* lsz = Form(F_Posxs_Lsz);
    lsz->show();
    ProcessEvents();
    StatPage* docsPage = lsz->Page(TF_Posxs_Lsz::DocTab);
    DataGrid* g = docsPage->MasterGrid(0);
    // Newest first. The held sale is posted with a date but no time, so it stands below the two
    // documents of 03-15 that have one and above those of 03-14, with nothing paid. An empty
    // member number leaves the trailing blank.
    EXPECT_EQ(TillRows(g, {"gl_djh", "pos_sfje", "hy_bh"}), docs.xs3 + " 20.00 |" + docs.xt + " -3.50 |" +
                                                                docs.held + " 0.00 |" + docs.xs2 +
                                                                " 10.50 9001|" + docs.xs1 + " 12.00 ");
    EXPECT_EQ(g->FooterText("pos_xsrq"), "记录数：5");
    EXPECT_DOUBLE_EQ(g->FooterSum("pos_sfje"), 39);
    choose(lsz->comSyy, QStringLiteral("李四"));
    docsPage->Search();
    EXPECT_EQ(TillRows(g, {"gl_djh"}), docs.xs2);
    // Index 0 stands for all cashiers; with 李四 still chosen, 张三's sales added below would not be
    // listed.
    lsz->comSyy->setCurrentIndex(0);
    Screenshot(lsz, "TF_Posxs_Lsz");

    // The period's bounds: 23:59:58 of the end day in, 00:00:00 of the next day out.
    fx::TillSaleOptions zs;
    zs.cashier = QStringLiteral("张三");
    const QString late = fx::addTillSale("2024-03-13 23:59:58", {{"A", 1, 3.5}}, zs);
    fx::addTillSale("2024-03-14 00:00:00", {{"A", 1, 3.5}}, zs);
    // A sale whose salesman has left the staff list is listed too.
    fx::addHandler("H9", "临时工");
    fx::TillSaleOptions alone = zs;
    alone.salesman = QStringLiteral("H9");
    const QString noSalesman = fx::addTillSale("2024-03-13 12:00:00", {{"A", 1, 3.5}}, alone);
    // The staff row goes only after the sale is posted, which leaves the sale pointing at nobody;
    // a search that requires a matching salesman would drop it.
    Db().exec("delete from jxc_user where u_sn='H9'");
    period(docsPage, "2024-03-01", "2024-03-13");
    docsPage->Search();
    EXPECT_EQ(
        TillRows(g, {"gl_djh", "u_name"}),
        late + " " + fx::text("select u_name from jxc_user where u_sn='100001'") + "|" + noSalesman + " ");

    // The goods page searches alone, with its own period; the lines carry the gift marker.
    lsz->Tabs()->setCurrentIndex(TF_Posxs_Lsz::LineTab);
    StatPage* lines = lsz->Page(TF_Posxs_Lsz::LineTab);
    period(lines, "2024-03-14", "2024-03-14");
    lines->KeyEdit()->setText("9001");
    // F2 goes to the window and must search the page in front. 9001 is the member's number, which
    // only 李四's sale of 3 A carries.
    PressKey(lsz, Qt::Key_F2);
    EXPECT_EQ(TillRows(lines->MasterGrid(0), {"gl_djh", "g_name", "pos_sl", "pos_zje"}),
              docs.xs2 + " 苏打饼干 3.00 10.50");
    EXPECT_EQ(docsPage->FromEdit()->date(), QDate(2024, 3, 1));
    Screenshot(lsz, "TF_Posxs_Lsz_lines");

    // Without the sale-price right the goods page hides prices and amounts and cannot print.
    RightShowSalePrice = false;
    // The window is activated again so that it takes up the changed right.
    lsz->FormActivate();
    for (const char* f : {"pos_dj", "pos_dzl", "pos_zje"})
        EXPECT_FALSE(lines->MasterGrid(0)->ColumnVisible(f)) << f;
    EXPECT_FALSE(lines->PrintButton()->isEnabled());
    EXPECT_TRUE(g->ColumnVisible("pos_sfje"));
    RightShowSalePrice = true;
}

// The journal's cashier and salesman filters show their all-items whole, and its date columns
// the sales' times: nothing cut ("所有收银", "2024-03-10 1…").
TEST_F(TillViewsTest, TheJournalShowsItsFiltersAndTheSalesTimesWhole) {
    TF_Posxs_Lsz* lsz = Form(F_Posxs_Lsz);
    lsz->show();
    ProcessEvents();
    for (QComboBox* c : {static_cast<QComboBox*>(lsz->comSyy), static_cast<QComboBox*>(lsz->comJbr)}) {
        // The style works out the edit field as it does for drawing, the combo less its frame and
        // arrow. Comparing the text with the widget's full width would let a cut text pass.
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.currentText = c->currentText();
        opt.subControls = QStyle::SC_All;
        const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        EXPECT_GE(room, c->fontMetrics().horizontalAdvance(c->currentText())) << c->currentText().toStdString();
    }
    EXPECT_EQ(lsz->comSyy->currentText(), QStringLiteral("所有收银员"));
    EXPECT_EQ(lsz->comJbr->currentText(), QStringLiteral("所有经办人"));
    for (int tab : {int(TF_Posxs_Lsz::DocTab), int(TF_Posxs_Lsz::LineTab)}) {
        lsz->Tabs()->setCurrentIndex(tab);
        StatPage* p = lsz->Page(tab);
        p->Search();
        DataGrid* g = p->MasterGrid(0);
        ASSERT_GT(g->RowCount(), 0);
        const QString stamp = g->Text(g->Rows().front(), QStringLiteral("pos_xsrq"));
        // A date, a blank and a time to the second make 10+1+8 = 19 characters, so the width check
        // below measures the full text.
        EXPECT_EQ(stamp.size(), 19) << stamp.toStdString();
        EXPECT_GT(g->ColumnWidth(QStringLiteral("pos_xsrq")), g->fontMetrics().horizontalAdvance(stamp) + 6)
            << stamp.toStdString();
    }
    lsz->hide();
}

TEST_F(TillViewsTest, TheJournalPrintsEachPageOnItsTemplateAndShowsADocument) {
    TF_Posxs_Lsz* lsz = Form(F_Posxs_Lsz);
    lsz->show();
    ProcessEvents();
    StatPage* p = lsz->Page(TF_Posxs_Lsz::DocTab);
    const QString printed = PreviewedText([p] { p->Print(); });
    EXPECT_TRUE(printed.contains("POS销售流水账")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(docs.xs2)) << printed.toStdString();
    // The preview follows the current row. This sale is used because its B line brings 水果糖 into
    // the text, which the member's sale does not have.
    p->MasterGrid(0)->Locate("gl_djh", docs.xs1);
    const QString doc = PreviewedText([lsz] { Click(lsz->Page(TF_Posxs_Lsz::DocTab), "btnView"); });
    EXPECT_TRUE(doc.contains("POS销售单")) << doc.toStdString();
    EXPECT_TRUE(doc.contains("水果糖")) << doc.toStdString();
}

// A double click on a row of either page shows its till document, as "查看单据" does.
TEST_F(TillViewsTest, ADoubleClickOnAJournalRowShowsItsDocument) {
    TF_Posxs_Lsz* lsz = Form(F_Posxs_Lsz);
    lsz->show();
    ProcessEvents();
    for (int tab : {int(TF_Posxs_Lsz::DocTab), int(TF_Posxs_Lsz::LineTab)}) {
        SCOPED_TRACE(tab);
        lsz->Tabs()->setCurrentIndex(tab);
        // Lets the page just brought forward lay itself out, so that visualRect gives the place
        // where the row is really drawn.
        ProcessEvents();
        DataGrid* g = lsz->Page(tab)->MasterGrid(0);
        ASSERT_TRUE(g->Locate("gl_djh", docs.xs1));
        const QRect cell = g->visualRect(g->model()->index(g->currentIndex().row(), 0));
        const QString doc = PreviewedText([g, cell] {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        });
        EXPECT_TRUE(doc.contains("POS销售单")) << doc.toStdString();
        EXPECT_TRUE(doc.contains(docs.xs1)) << doc.toStdString();
    }
    lsz->hide();
}

// ---- member spending

TEST_F(TillViewsTest, MemberSpendingListsTheMembersPaidDocumentsWithTheirLinesAndLedgerRows) {
    fx::TillSaleOptions member;
    member.cashier = QStringLiteral("李四");
    member.memberCard = QStringLiteral("9001");
    const QString held = fx::addHeldSale("2024-03-15", {{"B", 1, 5}}, member);
    TF_Posxs_Hy* hy = Form(F_Posxs_Hy);
    hy->show();
    ProcessEvents();
    StatPage* p = hy->Page();
    // section keeps the first two pieces between blanks, the number and the kind, so the remaining
    // fields are not compared.
    EXPECT_EQ(TillRows(p->MasterGrid(0), {"gl_djh", "dlx", "hl_name", "pos_sfje"}).section(' ', 0, 1),
              docs.xs2 + " 商品销售单");
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 1) << held.toStdString();
    EXPECT_EQ(TillRows(p->DetailGrid(0), {"g_sn", "pos_sl", "pos_zje"}), "A 3.00 10.50");
    EXPECT_EQ(Child<QLabel>(hy, "lblDoc")->text(), "单据的详细信息：" + docs.xs2 + "  商品销售单");
    Screenshot(hy, "TF_Posxs_Hy");
    for (int h : {640, 900}) {
        hy->resize(1000, h);
        ProcessEvents();
        // The detail panel has two heights, 205 in a low window and 290 in a high one; the two
        // sizes tried lie on either side of 650.
        EXPECT_EQ(p->DetailGrid(0)->parentWidget()->height(), h <= 650 ? 205 : 290) << h;
    }

    struct Case {
        const char* key;
        const char* kind;
        int rows;
    };
    // WF is the member's short code and 139 the start of the mobile number. XT finds nothing
    // because the member has returned nothing, and 张 fits neither the member nor the cashier of
    // that sale.
    for (const Case& c : {Case{"WF", "", 1}, Case{"139", "XS", 1}, Case{"", "XT", 0}, Case{"张", "", 0}}) {
        p->KeyEdit()->setText(QString::fromUtf8(c.key));
        // SetKindFilter runs the search itself, with the key just typed; no Search call comes
        // before the rows are counted.
        hy->SetKindFilter(QString::fromLatin1(c.kind));
        EXPECT_EQ(p->MasterGrid(0)->RowCount(), c.rows) << c.key << c.kind;
    }
    // The last case left 张 as the key, which would empty the goods view too.
    p->KeyEdit()->clear();
    hy->SetKindFilter({});
    p->SetCurrentView(TF_Posxs_Hy::GoodsView);
    p->Search();
    EXPECT_EQ(TillRows(p->MasterGrid(1), {"gl_djh", "g_sn", "gl_sl", "gl_zje", "hl_name"}).section(' ', 0, 3),
              docs.xs2 + " A 3.00 10.50");
    Screenshot(hy, "TF_Posxs_Hy_goods");
}

// ---- cashier takings

TEST_F(TillViewsTest, CashierTakingsToTheSecondLeaveHeldSalesOutAndTheDocumentsAddUp) {
    TF_Posxs_Sytj* s = Form(F_Posxs_Sytj);
    s->show();
    ProcessEvents();
    StatPage* p = s->Page();
    period(p, "2024-03-14", "2024-03-15");
    p->SetCurrentView(TF_Posxs_Sytj::SummaryView);
    p->Search();
    // For 张三 it is 12−3.50+20 = 28.50; his held sale of 4 A adds nothing. 张三丰 has sold nothing yet
    // and gets no row.
    EXPECT_EQ(TillRows(p->MasterGrid(1), {"sn", "a_name", "yfje", "sfje"}),
              "8001 张三 28.50 28.50|8002 李四 10.50 10.50");
    EXPECT_EQ(Child<QLabel>(s, "lblSyy")->text(), "收银员收银明细：张三");
    DataGrid* d = p->DetailGrid(1);
    EXPECT_EQ(TillRows(d, {"gl_djh"}), docs.xs3 + "|" + docs.xt + "|" + docs.xs1);
    EXPECT_DOUBLE_EQ(d->FooterSum("pos_sfje"), 28.5);
    const QString printed = PreviewedText([p] { p->Print(); });
    EXPECT_TRUE(printed.contains("收银员收银汇总表") && printed.contains("28.50")) << printed.toStdString();
    Screenshot(s, "TF_Posxs_Sytj_summary");

    // 张三丰 contains 张三: choosing 张三 still gives 张三 alone.
    fx::TillSaleOptions zsf;
    // His 3.50 would come as a second row if the filter matched part of a name.
    zsf.cashier = QStringLiteral("张三丰");
    fx::addTillSale("2024-03-15 09:30:00", {{"A", 1, 3.5}}, zsf);
    choose(s->comSyy, QStringLiteral("张三"));
    p->Search();
    EXPECT_EQ(TillRows(p->MasterGrid(1), {"a_name", "sfje"}), "张三 28.50");

    // The lines of one hour of the 15th.
    p->SetCurrentView(TF_Posxs_Sytj::LineView);
    period(p, "2024-03-15", "2024-03-15");
    // The times narrow the day to 09:00–10:00, which holds the return at 09:05 and the sale at
    // 09:40. 张三丰's sale at 09:30 lies in it too, but 张三 is still the chosen cashier.
    s->tTime1->setTime(QTime(9, 0, 0));
    s->tTime2->setTime(QTime(10, 0, 0));
    p->Search();
    EXPECT_EQ(TillRows(p->MasterGrid(0), {"gl_djh", "g_sn", "pos_sl", "lr"}),
              docs.xt + " A -1.00 -3.50|" + docs.xs3 + " B 2.00 10.00|" + docs.xs3 + " B 2.00 10.00");
    // At 1024×768 every column shows its text whole, and the list shows whole up to the quantity.
    DataGrid* lines = p->MasterGrid(0);
    EXPECT_EQ(CutCells(lines), QStringList{});
    QHeaderView* header = lines->horizontalHeader();
    int quantity = -1;
    for (int c = 0; c < header->count(); ++c)
        if (lines->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("数量")) quantity = c;
    ASSERT_GE(quantity, 0);
    // Left edge plus width is the column's right edge in the viewport; within the viewport's width
    // it is visible without scrolling.
    EXPECT_LE(header->sectionViewportPosition(quantity) + header->sectionSize(quantity),
              lines->viewport()->width());
    Screenshot(s, "TF_Posxs_Sytj");
}

// The lines' columns by the cost and sale-price rights and the discount parameter.
TEST_F(TillViewsTest, CashierLineColumnsFollowTheRightsAndTheDiscountParameter) {
    // shown names the visible columns in the order of fields. Without the cost right pos_cbj,
    // pos_zcb and lr go, without the sale-price right pos_dj, pos_dzl and pos_zje; pos_dzl also
    // needs the discount parameter to be True.
    struct Case {
        bool cost, sale;
        const char* discount;
        const char* shown;
    };
    const QStringList fields = {"pos_dj", "pos_cbj", "pos_dzl", "pos_zcb", "pos_zje", "lr"};
    for (const Case& c : {Case{true, true, "True", "pos_dj pos_cbj pos_dzl pos_zcb pos_zje lr"},
                          Case{true, true, "False", "pos_dj pos_cbj pos_zcb pos_zje lr"},
                          Case{false, true, "True", "pos_dj pos_dzl pos_zje"},
                          Case{true, false, "False", "pos_cbj pos_zcb lr"}}) {
        RightShowCost = c.cost;
        RightShowSalePrice = c.sale;
        ParamJhzk = QString::fromLatin1(c.discount);
        TF_Posxs_Sytj* s = Form(F_Posxs_Sytj);
        s->FormActivate();
        QStringList shown;
        for (const QString& f : fields)
            if (s->Page()->MasterGrid(TF_Posxs_Sytj::LineView)->ColumnVisible(f)) shown << f;
        EXPECT_EQ(shown.join(' '), c.shown) << c.cost << c.sale << c.discount;
    }
    RightShowCost = RightShowSalePrice = true;
}

// Under the warehouse binding a cashier's documents are those of the summary row.
TEST_F(TillViewsTest, UnderTheWarehouseBindingTheCashiersDocumentsAddUpToHisRow) {
    fx::addWarehouse("W2", "二号仓");
    // Binds warehouse 100001 to operator 8001. The sale of 5.00 from W2 below would raise the
    // total from 28.50 to 33.50 if the binding were ignored.
    Db().exec("update jxc_ckxx set ck_asn='8001' where ck_sn='100001'");
    fx::TillSaleOptions other;
    other.cashier = QStringLiteral("张三");
    other.warehouse = QStringLiteral("W2");
    fx::addTillSale("2024-03-15 09:50:00", {{"B", 1, 5}}, other);
    ParamCgyh = QStringLiteral("1");
    CurRoleSn = QStringLiteral("100002");
    CurOperatorSn = QStringLiteral("8001");
    CurOperatorName = QStringLiteral("张三");
    TF_Posxs_Sytj* s = Form(F_Posxs_Sytj);
    s->show();
    ProcessEvents();
    StatPage* p = s->Page();
    period(p, "2024-03-14", "2024-03-15");
    choose(s->comSyy, QStringLiteral("张三"));
    p->SetCurrentView(TF_Posxs_Sytj::SummaryView);
    p->Search();
    EXPECT_EQ(TillRows(p->MasterGrid(1), {"a_name", "sfje"}), "张三 28.50");
    // The summary and the documents are two lists; if just one of them kept to the binding, they
    // would differ by 5.00.
    EXPECT_DOUBLE_EQ(p->DetailGrid(1)->FooterSum("pos_sfje"), 28.5);
    EXPECT_EQ(p->DetailGrid(1)->RowCount(), 3);
    ParamCgyh = QStringLiteral("0");
}

// ---- goods sold

TEST_F(TillViewsTest, GoodsSoldAreNetOfReturnsWithoutHeldSalesAndTheDetailKeepsThePeriod) {
    fx::TillSaleOptions zsf;
    zsf.cashier = QStringLiteral("张三丰");
    fx::addTillSale("2024-03-16 08:00:00", {{"A", 1, 3.5}}, zsf);  // after the period
    TF_Posxs_Tj* tj = Form(F_Posxs_Tj);
    tj->show();
    ProcessEvents();
    StatPage* p = tj->Page();
    period(p, "2024-03-14", "2024-03-15");
    p->Search();
    // A is 2+3−1 = 4 for 7+10.50−3.50 = 14.00, B is 1+2+2 = 5 for 25.00. Neither the 4 held A nor
    // the sale of 03-16 is counted.
    EXPECT_EQ(TillRows(p->MasterGrid(0), {"g_sn", "gname", "sl", "zje"}),
              "A 苏打饼干 4.00 14.00|B 水果糖 5.00 25.00");
    // The short code is stored as SDBG, so the key must match regardless of case.
    p->KeyEdit()->setText("sdbg");
    PressKey(tj, Qt::Key_F2);
    EXPECT_EQ(TillRows(p->MasterGrid(0), {"g_sn"}), "A");
    const QString printed = PreviewedText([p] { p->Print(); });
    EXPECT_TRUE(printed.contains("2024-03-14")) << printed.toStdString();
    Screenshot(tj, "TF_Posxs_Tj");

    TF_Posxs_Tjmx* mx = Form(F_Posxs_Tjmx);
    ScriptedUi ui;
    ui.Drive("TF_Posxs_Tjmx", [&](QDialog&) {
        EXPECT_EQ(SelectedKey, "A");
        // The dates come over from the calling window, whose last search left A as the sole row
        // and so as the key.
        EXPECT_EQ(mx->Page()->FromEdit()->date(), QDate(2024, 3, 14));
        EXPECT_EQ(mx->lblGoods->text(), "商品名称：苏打饼干");
        DataGrid* g = mx->Page()->MasterGrid(0);
        // Three documents hold A in the period: two sales and the return. Extending it to 03-16
        // brings in 张三丰's sale as the fourth.
        EXPECT_EQ(g->RowCount(), 3);
        period(mx->Page(), "2024-03-14", "2024-03-16");
        mx->Page()->Search();
        EXPECT_EQ(g->RowCount(), 4);
        choose(mx->comSyy, QStringLiteral("张三"));
        mx->Page()->Search();
        EXPECT_EQ(TillRows(g, {"gl_djh", "pos_sl"}), docs.xt + " -1.00|" + docs.xs1 + " 2.00");
        // The sale and its return leave 2−1 = 1 piece and 7−3.50 = 3.50.
        EXPECT_DOUBLE_EQ(g->FooterSum("pos_sl"), 1);
        EXPECT_DOUBLE_EQ(g->FooterSum("pos_zje"), 3.5);
        EXPECT_EQ(g->FooterText("pos_xsrq"), "单据数：2");
        Screenshot(mx, "TF_Posxs_Tjmx");
    });
    tj->btnMxClick();
    // SelectedKey carries the goods number into the detail while that is open and must be empty
    // again afterwards.
    EXPECT_TRUE(SelectedKey.isEmpty());
}

}  // namespace
