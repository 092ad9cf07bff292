// The customer return window: lines through the picker and editor, the save, a pending line
// changed, the check through the confirmation, the whole return's sale mark, the refusals,
// the quick pick, and the numbers shared with another operator.
#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "documents/doc_print.h"
#include "documents/pending_tab.h"
#include "masterdata/register_partner_windows.h"
#include "platform/report/report.h"
#include "posting/balances.h"
#include "posting/posting_rows.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "sales/register_sales_windows.h"
#include "sales/sale_kinds.h"
#include "sales/sales_return_form.h"
#include "sales/sales_return_picker.h"
#include "sales/sales_return_search.h"
#include "support/fixtures.h"
#include "support/pdf_text.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// This wording belongs to the pending save, with ParamShdj at 0; a save that posts at once asks a
// different question.
const QString kAskReturnPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
    "退货单”面板中，进行修改及审核操作！");
// 240315 is the day of the fixed clock, and the tail is a running number that goes from 10001 to
// 10002 after the first save.
const QString kFirst = QStringLiteral("XT24031510001");

// 2024-03-15, two decimals, tax shown, auxiliary units, discounts, the refund following the
// due amount, returns saved pending. Customer K owes 500; goods C sells at 8.00; goods F's
// box 箱 of 6 sells at 40.00 and F costs 5.50 a unit in the warehouse.
class SalesReturnTest : public ProgramFolderTest {
protected:
    // The clock is fixed before a window is opened, because document numbers, the entry date and
    // the default periods follow it. A test that needs another switch sets it before calling
    // open().
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamHs = QStringLiteral("1");
        ParamFzdw = QStringLiteral("1");
        ParamXsje = QStringLiteral("0");
        // 0 leaves a saved return pending; the tests that post on save empty this switch or set it
        // to 1.
        ParamShdj = QStringLiteral("0");
        ParamJhzk = QStringLiteral("1");
        ParamXsdj = QStringLiteral("0");
        ParamTax = QStringLiteral("0");
        // 0 offers goods whether or not the customer bought them; with 1 the picker narrows to
        // what K bought from this warehouse in checked sales.
        ParamXt = QStringLiteral("0");
        // With 0 the goods go through the line editor; with 1 a double click takes them straight
        // into the list.
        ParamTmzdsc = QStringLiteral("0");
        ParamXgdj = QStringLiteral("1");
        ParamDjrq = QStringLiteral("0");
        RightShowCost = true;
        RightShowSalePrice = true;
        RegisterSalesWindows();
        RegisterPartnerWindows();

        fx::addCustomer(QStringLiteral("K"), QStringLiteral("客户K"));
        fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
        fx::addGoods(QStringLiteral("F"), QStringLiteral("商品F"));
        fx::addGoods(QStringLiteral("G"), QStringLiteral("商品G"));
        // g_sj is the price a line starts from. g_lsj is carried along into th_lsj and does not
        // enter the totals.
        Db().exec(QStringLiteral("update jxc_goods set g_sj=8,g_lsj=9 where g_sn='C'"));
        Db().exec(QStringLiteral("update jxc_goods set g_sj=7,g_lsj=8 where g_sn='F'"));
        // A box has a price and a code of its own. Its 40 is not 6 × 7 = 42, so a line priced by
        // multiplying up the main unit would be noticed.
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm,g_sj,g_lsj) values "
                           "('F','箱',6,'F6',40,45)"));
        // The one batch of F in this warehouse: 10 units at 5.5, made on 2024-01-20. The stock,
        // cost and production date expected later lead back to it. C gets no purchase and so has
        // no batch.
        fx::postPurchase(QStringLiteral("2024-03-01"),
                         {{QStringLiteral("F"), 10, 5.5, QStringLiteral("2024-01-20")}});
        // K's debt: a sale of 500 left unpaid.
        fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("G"), 1, 100}});
        // The single G bought above goes out with this sale, so its stock ends at 0. paid = 0
        // leaves the full 500 open, the starting balance for the ledger figures in the tests.
        fx::DocOptions owed;
        owed.party = QStringLiteral("K");
        owed.paid = 0;
        fx::postSale(QStringLiteral("2024-03-02"), {{QStringLiteral("G"), 1, 500}}, owed);
    }
    // The active document host and the window registry are globals. They are emptied before the
    // base class tears down its own state, so that neither refers to a window of a finished test.
    void TearDown() override {
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }

    static TF_Xsth* open() {
        TF_Xsth* f = Form(F_Xsth);
        f->show();  // activates it, as the main window's opening does
        return f;
    }
    // The customer chosen in the customer panel.
    static void chooseCustomer(TF_Xsth* f, const QString& code) {
        f->btnSeleGhsClick();
        ASSERT_TRUE(f->ghsGrid->Locate(QStringLiteral("kh_sn"), code));
        f->btnGhsOKClick();
        // The window's own party and the global CurKhSn have to agree after the choice.
        EXPECT_EQ(f->EntryParty(), code);
        EXPECT_EQ(CurKhSn, code);
    }
    // The values are text because they are typed into the editor's boxes, so the boxes' own
    // reading of numbers is tested too.
    struct Pick {
        QString goods;
        QString qty;
        QString discount;
        QString tax;
        int unit = 0;  // index in the unit box: 0 the main unit
    };
    // F2, each goods through the line editor, then 确定(F5).
    static void pick(TF_Xsth* f, const std::vector<Pick>& picks) {
        // btnAddOldClick at the end blocks while the modal picker is open, so the whole
        // conversation is queued before it: one script for the picker and one editor script for
        // each goods picked, in the order of the picks.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Xsth_Add&>(d);
            for (const Pick& one : picks) {
                ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), one.goods));
                p.btnSeleClick();
            }
            Screenshot(&d, QStringLiteral("sales_return_picker"));
            p.btnOKClick();
        });
        // one is captured by value, because the editor scripts run after this loop has ended.
        for (const Pick& one : picks)
            ui.Drive(QStringLiteral("TF_Xsth_Sele"), [one](QDialog& d) {
                d.findChild<QComboBox*>(QStringLiteral("comDw"))->setCurrentIndex(one.unit);
                SetText(&d, QStringLiteral("ttax"), one.tax);
                SetText(&d, QStringLiteral("tdzl"), one.discount);
                SetText(&d, QStringLiteral("tsl"), one.qty);
                if (one.goods == QLatin1String("F")) Screenshot(&d, QStringLiteral("sales_return_editor"));
                Click(&d, QStringLiteral("btnOK"));
            });
        f->btnAddOldClick();
    }
    static void save(TF_Xsth* f) {
        ScriptedUi ui;
        ui.Answer(kAskReturnPending, true);
        f->btnOKClick();
    }
    // C 3 at tax 13 and F 2 boxes at 0.95 without tax, for K.
    static void enterDoneWhenLines(TF_Xsth* f) {
        // C gives 3 × 8 × 1.13 = 27.12 and F gives 2 × 40 × 0.95 = 76, together 103.12. Two tests
        // rest on this sum, in figures and in words, so changed lines here change their
        // expectations.
        chooseCustomer(f, QStringLiteral("K"));
        pick(f, {{QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("13"), 0},
                 {QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("0.95"), QStringLiteral("0"), 1}});
    }
};

// Follows one return through entry, a print before saving, the pending save, a changed line and
// the check with a partial refund. Each stage starts from the amounts the one before left, so a
// change early on moves the figures after it.
TEST_F(SalesReturnTest, ReturnEnteredSavedCorrectedAndCheckedWithARefund) {
    TF_Xsth* f = open();
    EXPECT_EQ(f->jsn->text(), kFirst);
    EXPECT_EQ(f->dateCg->date(), QDate(2024, 3, 15));
    EXPECT_EQ(f->lyfje->text(), QStringLiteral("应收金额："));
    enterDoneWhenLines(f);
    // The taxed price is 8 × 1.13 = 9.04 and the total 3 × 9.04 = 27.12, of which 27.12 − 24 =
    // 3.12 is tax.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select th_dj,th_sl,th_je,th_tax,th_taxdj,th_zje,th_taxje,th_zsl,dw_name from "
                  "jxc_xsthsp where g_sn='C'")),
              QStringLiteral("8/3/24/13/9.04/27.12/3.12/3/个"));
    // Price and quantity are kept per box, while the stock quantity is in main units: 2 × 6 = 12.
    // A box costs 6 × 5.5 = 33 and both cost 66. The production date comes from the purchased
    // batch.
    EXPECT_EQ(
        RowsText(QStringLiteral("select th_dj,th_dzl,th_zje,th_zhje,th_zsl,th_cbj,th_zcb,g_zhxs,dw_name,"
                                "g_sptm,th_lsj,t_scrq from jxc_xsthsp where g_sn='F'")),
        QStringLiteral("40/0.95/76/76/12/33/66/6/箱/F6/45/2024-01-20"));
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 103.12);
    // The refund follows the due amount without being typed: 27.12 + 76 in both boxes.
    EXPECT_DOUBLE_EQ(f->tsfje->Value(), 103.12);
    // Customer and warehouse stay while the return has lines.
    EXPECT_FALSE(f->tghs->isEnabled());
    EXPECT_FALSE(f->comCk->isEnabled());
    Screenshot(f, QStringLiteral("sales_return_entry"));

    {
        // The entry print before the save: what the return gives back, as its saved print shows it.
        f->tsfje->SetValue(100);
        report::Report r;
        // The header is not in the table yet, so the print is given the window's own values.
        const EntryPrintValues v = f->EntryValues();
        setPrinPara(r, CustomerReturnKind(), f->jsn->text(), QStringLiteral("1"), &v);
        EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 2);
        ClosePrintLines();
        EXPECT_EQ(r.Variable(QStringLiteral("khName")), QStringLiteral("'客户K'"));
        EXPECT_EQ(r.Variable(QStringLiteral("yf")), QStringLiteral("'壹佰零叁元壹角贰分'"));
        EXPECT_EQ(r.Variable(QStringLiteral("sf")), QStringLiteral("'壹佰元整'"));
        EXPECT_EQ(r.Variable(QStringLiteral("khqk")), QStringLiteral("'500'"));
        // K's debt after the return is 500 − 103.12 + 100 = 496.88.
        EXPECT_EQ(r.Variable(QStringLiteral("ljqkje")), QStringLiteral("'496.88'"));
        // Put back, because the save stores the box as it stands and the full refund is expected
        // below.
        f->tsfje->SetValue(103.12);
    }

    save(f);
    // Amounts are positive in the window and in the lines but negative in the saved header. Status
    // 0 is pending.
    EXPECT_EQ(
        RowsText(QStringLiteral("select gl_djh,kh_sn,th_yfje,th_sfje,th_status,th_jsfs,th_hkje,th_qk,th_xsrq "
                                "from jxc_xsthd")),
        kFirst + QStringLiteral("/K/-103.12/-103.12/0/1/0/False/2024-03-15"));
    EXPECT_EQ(Str("select count(*) from jxc_log where log_note=?1",
                  {QStringLiteral("增加未审核销售退货单XT24031510001，共2种商品")}),
              QStringLiteral("1"));
    // The save leaves an emptied entry under the next number, with the choice of customer open
    // again.
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XT24031510002"));
    EXPECT_TRUE(f->btnOK->isEnabled());
    EXPECT_TRUE(f->tghs->isEnabled());

    // C becomes 4 on the pending tab: both amounts follow the lines.
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    EXPECT_TRUE(pending->btn_Check->isEnabled());
    // The sales documents' date dialog serves the return too.
    EXPECT_TRUE(pending->btn_Date->isEnabled());
    // The change applies to the current line, so C has to be current before the editor opens.
    ASSERT_TRUE(f->Q_Shsp.Locate(QStringLiteral("g_sn"), QStringLiteral("C")));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Sele"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("4"));
            Click(&d, QStringLiteral("btnOK"));
        });
        pending->btnTab2ModiClick();
    }
    // C is now 4 × 9.04 = 36.16, and with F's 76 the header comes to 112.16.
    EXPECT_EQ(RowsText(QStringLiteral("select th_yfje,th_sfje from jxc_xsthd")),
              QStringLiteral("-112.16/-112.16"));
    EXPECT_EQ(Num("select th_zje from jxc_xsthsp where g_sn='C'"), 36.16);
    Screenshot(f, QStringLiteral("sales_return_pending"));

    // 审核单据 with 100 paid back.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Check"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsfje"), QStringLiteral("100"));
            Screenshot(&d, QStringLiteral("sales_return_check"));
            Click(&d, QStringLiteral("btnOK"));
        });
        pending->btnRChkClick();
    }
    // The check replaces the stored refund with the 100 typed and leaves the due amount alone.
    EXPECT_EQ(RowsText(QStringLiteral("select th_status,th_yfje,th_sfje from jxc_xsthd")),
              QStringLiteral("1/-112.16/-100"));
    EXPECT_DOUBLE_EQ(Num("select sum(xj_je) from jxc_xjyh where gl_djh=?1", {kFirst}), -100);
    // 500 − 112.16 + 100 = 487.84: the 12.16 not paid back come off K's debt.
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("K"), QStringLiteral("kh")), QStringLiteral("487.84"));
    // F rises in main units, 10 + 12 = 22; C had no stock and gets its 4.
    EXPECT_EQ(
        RowsText(QStringLiteral("select g_sn,kc_sl from jxc_kcsp where g_sn in ('C','F') order by g_sn")),
        QStringLiteral("C/4 F/22"));
    EXPECT_EQ(f->Q_Shdj.RecordCount(), 0);
}

TEST_F(SalesReturnTest, WholeReturnRefusalsAndItsSaleMark) {
    TF_Xsth* f = open();
    // The query of checked sales is there: 整单退货 opens it.
    EXPECT_TRUE(f->btnZdth->isEnabled());
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    {
        ScriptedUi ui;
        // Unsaved lines in the entry block the whole return, which would put a sale's lines among
        // those already entered.
        f->btnZdthClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("请先保存本次的退货单据！")});
    }

    // The query's whole return has named the sale: the save marks it.
    const QString sale = Str("select gl_djh from jxc_lsxsd where kh_sn='K'");
    // The return holds C while this sale sold G: the mark follows ZdthDjh and not a comparison of
    // the lines.
    ZdthDjh = sale;
    save(f);
    // If the save did not empty it, the next return would mark the same sale again.
    EXPECT_TRUE(ZdthDjh.isEmpty());
    EXPECT_EQ(RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where kh_sn='K'")),
              QStringLiteral("1/") + kFirst);

    // Deleting the pending return frees the sale for another whole return.
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除“待审核”单据吗！"), true);
        pending->btn_DeleClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where kh_sn='K'")),
              QStringLiteral("0/"));
    // The lines have to go with the header, or they would stay behind under a number without a
    // return.
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp"), 0);
    EXPECT_EQ(
        Str("select count(*) from jxc_log where log_note=?1", {QStringLiteral("删除顾客退货单：") + kFirst}),
        QStringLiteral("1"));
}

TEST_F(SalesReturnTest, EditorRefusesQuantityAndDiscountAtZeroOrBelow) {
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    struct Case {
        const char* qty;
        const char* discount;
        QString message;
    };
    const QString qty = QStringLiteral("数量不能为0或负数！");
    const QString discount = QStringLiteral("打折率错误，重新输入！");
    // A case breaks one value and leaves the other at 1, so the message tells which check refused
    // it. Both values are tried at zero and below.
    const Case cases[] = {{"0", "1", qty}, {"-2", "1", qty}, {"1", "0", discount}, {"1", "-0.5", discount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(c.qty, c.discount).toStdString());
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Xsth_Add&>(d);
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("C")));
            p.btnSeleClick();
            // btnSeleClick comes back once the editor is gone. The refused line must not have
            // reached the temporary pick table by then, and confirming the empty pick adds nothing
            // to the return.
            EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
            p.btnOKClick();
        });
        ui.Drive(QStringLiteral("TF_Xsth_Sele"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QString::fromLatin1(c.qty));
            SetText(&d, QStringLiteral("tdzl"), QString::fromLatin1(c.discount));
            Click(&d, QStringLiteral("btnOK"));
            // The editor stays open with what was typed.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(ui.LastText(), c.message);
        });
        f->btnAddOldClick();
    }
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp"), 0);
    // Any positive quantity goes: nothing compares it with what K bought or with the stock.
    pick(f, {{QStringLiteral("C"), QStringLiteral("500"), QStringLiteral("0.5"), QStringLiteral("0"), 0}});
    // 500 × 8 × 0.5 = 2000.
    EXPECT_EQ(RowsText(QStringLiteral("select th_sl,th_zje from jxc_xsthsp")), QStringLiteral("500/2000"));
    // The next goods starts again at one, whatever the last line took.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xsth_Add"), [](QDialog& d) {
        auto& p = static_cast<TF_Xsth_Add&>(d);
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("F")));
        p.btnSeleClick();
    });
    ui.Drive(QStringLiteral("TF_Xsth_Sele"), [](QDialog& d) {
        // The line before took 500 and 0.5, so a value carried over would show here.
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tsl"))->Value(), 1);
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tdzl"))->Value(), 1);
    });
    f->btnAddOldClick();
}

TEST_F(SalesReturnTest, QuickPickTakesTheGoodsOwnUnitAndPriceWithOrWithoutABatch) {
    ParamTmzdsc = QStringLiteral("1");
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Add"), [](QDialog& d) {
            auto& p = static_cast<TF_Xsth_Add&>(d);
            // No editor script is queued, because the double click takes the goods without it. C
            // is taken twice and stays two lines, three in all, instead of becoming one line of 2.
            for (const char* goods : {"C", "F", "C"}) {
                ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QString::fromLatin1(goods)));
                p.goodsDblClick();
            }
            EXPECT_EQ(p.cxGrid1View->RowCount(), 3);
            p.btnOKClick();
        });
        f->btnAddOldClick();
    }
    // C has no batch in the warehouse: produced today; F comes from its batch at its cost.
    EXPECT_EQ(
        RowsText(QStringLiteral("select g_sn,th_sl,th_dj,th_zje,dw_name,g_sptm,t_scrq,th_cbj,th_zcb,th_zsl,"
                                "g_zhxs from jxc_xsthsp order by id")),
        QStringLiteral("C/1/8/8/个/C/2024-03-15/0/0/1/1 F/1/7/7/个/F/2024-01-20/5.5/5.5/1/1 "
                       "C/1/8/8/个/C/2024-03-15/0/0/1/1"));
    // 8 + 7 + 8 = 23; F counts at its main unit's 7 and not at the box price of 40.
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 23);
}

TEST_F(SalesReturnTest, PickerOffersWhatTheCustomerBoughtHereWhenReturnsAreLimited) {
    ParamXt = QStringLiteral("1");
    fx::addWarehouse(QStringLiteral("W2"));
    fx::DocOptions k;
    k.party = QStringLiteral("K");
    // C bought from here but only pending; F bought from another warehouse; G bought here.
    fx::saveSale(QStringLiteral("2024-03-03"), {{QStringLiteral("C"), 1, 8}}, k);
    fx::DocOptions elsewhere = k;
    elsewhere.warehouse = QStringLiteral("W2");
    // W2 needs F in stock before K can buy it there, so it gets a purchase of its own.
    fx::DocOptions bought;
    bought.warehouse = QStringLiteral("W2");
    fx::postPurchase(QStringLiteral("2024-03-01"), {{QStringLiteral("F"), 5, 5.5}}, bought);
    fx::postSale(QStringLiteral("2024-03-03"), {{QStringLiteral("F"), 1, 7}}, elsewhere);
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xsth_Add"), [](QDialog& d) {
        auto& p = static_cast<TF_Xsth_Add&>(d);
        // G alone is left. C drops out because its sale is unchecked, and F because it was sold
        // from W2, although this warehouse stocks F as well.
        EXPECT_EQ(p.cxGridView->RowCount(), 1);
        EXPECT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
        // The one piece of G went to K, so its stock is 0 and it is still offered: a return brings
        // goods in and needs none on hand.
        EXPECT_EQ(p.cxGridView->Cell(p.cxGridView->CurrentRow(), QStringLiteral("kc_sl")).toDouble(), 0);
    });
    f->btnAddOldClick();
}

// Lines belong to a return by number and operator together. The test puts a second operator's line
// under the same number and follows it through the total, the print and the save, which have to
// pass it by.
TEST_F(SalesReturnTest, AnotherOperatorsLinesUnderTheNumberStayOutOfTotalsPrintAndSave) {
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    // Another operator's picker wrote under the same provisional number at the same time.
    Db().exec(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,a_name,th_sl,th_dj,th_zje,th_dzl) values "
                             "(?1,'C','李四',1,1000,1000,1)"),
              {kFirst});
    f->updateBottomJe();
    // 2 × 8 = 16; with the other operator's line it would be 1016.
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 16);
    {
        report::Report r;
        const EntryPrintValues v = f->EntryValues();
        setPrinPara(r, CustomerReturnKind(), f->jsn->text(), QStringLiteral("1"), &v);
        EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 1);
        ClosePrintLines();
    }
    save(f);
    EXPECT_EQ(RowsText(QStringLiteral("select th_yfje from jxc_xsthd")), QStringLiteral("-16"));
    // The other line is neither taken into the saved return nor deleted: it still stands under the
    // number for its own operator.
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp where gl_djh=?1 and a_name='李四'", {kFirst}), 1);
}

TEST_F(SalesReturnTest, DeletingAPendingReturnLeavesAnotherOperatorsReturnUnderTheSameNumber) {
    // Two pending returns under one number (the till and the back office drew it at once).
    const auto header = [](const QString& op, double due) {
        Db().exec(
            QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_yfje,th_sfje,a_name,"
                           "th_status,th_jsfs) values (?1,'K',?2,?3,'2024-03-15',?4,?4,?5,0,1)"),
            {kFirst, fx::kWarehouse, fx::kHandler, -due, op});
        Db().exec(
            QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,a_name,th_sl,th_dj,th_zje,th_dzl) values "
                           "(?1,'C',?2,1,?3,?3,1)"),
            {kFirst, op, due});
    };
    header(QStringLiteral("李四"), 10);
    header(CurOperatorName, 20);
    const QString sale = Str("select gl_djh from jxc_lsxsd where kh_sn='K'");
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_th=1,ls_fdmc=?1 where gl_djh=?2"), {kFirst, sale});

    TF_Xsth* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    // Both rows carry the same number, so the operator is what picks out the right one.
    ASSERT_TRUE(f->Q_Shdj.Locate(QStringLiteral("a_name"), CurOperatorName));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除“待审核”单据吗！"), true);
        pending->btn_DeleClick();
    }
    // The delete has to go by number and operator; by number alone it would take the other
    // return's header and line as well.
    EXPECT_EQ(RowsText(QStringLiteral("select a_name,th_yfje from jxc_xsthd")), QStringLiteral("李四/-10"));
    EXPECT_EQ(RowsText(QStringLiteral("select a_name,th_zje from jxc_xsthsp")), QStringLiteral("李四/10"));
    // Each return has a number of its own again.
    EXPECT_EQ(Num("select count(*) from jxc_xsthsp a,jxc_xsthd b where a.gl_djh=b.gl_djh"), 1);
}

TEST_F(SalesReturnTest, AFailedSaveWritesNothingAndSavesAgain) {
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    // The failure sits on the update that marks the sale, which this save makes because ZdthDjh is
    // set. Whatever else the save has written must be undone together with it.
    fx::injectFailure(QStringLiteral("no_return"), QStringLiteral("jxc_lsxsd"), QStringLiteral("update"));
    ZdthDjh = Str("select gl_djh from jxc_lsxsd where kh_sn='K'");
    {
        ScriptedUi ui;
        ui.Answer(kAskReturnPending, true);
        EXPECT_ANY_THROW(f->btnOKClick());
    }
    // Lifted before the second save, which goes through the same update.
    fx::removeFailure(QStringLiteral("no_return"), QStringLiteral("jxc_lsxsd"));
    EXPECT_EQ(Num("select count(*) from jxc_xsthd"), 0);
    EXPECT_EQ(Num("select ls_th from jxc_lsxsd where kh_sn='K'"), 0);
    // The button has to come back after the failure, or the return could not be saved again.
    EXPECT_TRUE(f->btnOK->isEnabled());
    save(f);
    EXPECT_EQ(Num("select count(*) from jxc_xsthd"), 1);
    // The second save marks the sale too, so the failed one has to leave ZdthDjh set.
    EXPECT_EQ(Num("select ls_th from jxc_lsxsd where kh_sn='K'"), 1);
}

}  // namespace

namespace {

TEST_F(SalesReturnTest, AdvancedSearchOpensOnTheMonthBeforeAndTakesAPickedCustomer) {
    ScriptedUi ui;
    TF_Xsth_Search* search = Form(F_Xsth_Search);
    // The dialogs are nested: the click on btnGhs opens the customer pop-up inside this handler
    // and returns when it has closed, so the name can be checked on the next line.
    ui.Drive(QStringLiteral("TF_Xsth_Search"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tdate1")), QStringLiteral("2024-02-01"));
        EXPECT_EQ(Text(&d, QStringLiteral("tdate2")), QStringLiteral("2024-03-15"));
        EXPECT_EQ(Text(&d, QStringLiteral("comCk")), QStringLiteral("所有仓库"));
        EXPECT_EQ(Text(&d, QStringLiteral("comAdmin")), QStringLiteral("所有操作员"));
        Click(&d, QStringLiteral("btnGhs"));
        EXPECT_EQ(Text(&d, QStringLiteral("tkh")), QStringLiteral("客户K"));
        Screenshot(&d, QStringLiteral("sales_return_search"));
        // F5 confirms the search, which the caller sees as RunMode 1.
        PressKey(&d, Qt::Key_F5);
    });
    ui.Drive(QStringLiteral("TF_Xsth_Search_KhSele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tkey"), QStringLiteral("客户K"));
        EXPECT_EQ(Child<DataGrid>(&d, QStringLiteral("cxGridKh"))->RowCount(), 1);
        Screenshot(&d, QStringLiteral("sales_return_search_customers"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // Both globals carry the dialog's answer back, so they are emptied first; a leftover 1 would
    // look like a confirmation.
    RunMode.clear();
    SelectedKey.clear();
    ShowModalForm(WindowInstance(QStringLiteral("TF_Xsth_Search")));
    // Confirmed without a class: the caller reads the boxes and an empty class.
    EXPECT_EQ(RunMode, QStringLiteral("1"));
    EXPECT_TRUE(SelectedKey.isEmpty());
    // The boxes can still be read after the dialog has closed, because the window instance lives
    // on.
    EXPECT_EQ(search->tkh->text(), QStringLiteral("客户K"));
    RunMode.clear();
}

}  // namespace

namespace {

// The query of checked sales in DialogMode "xsth" stands in here for the window that takes a
// sale back whole: it copies the sale's lines under the return's number and names the sale.
TEST_F(SalesReturnTest, WholeReturnThroughTheSalesQueryComesIntoTheEntry) {
    // Static, so that the lambda needs no capture and hands out the same window at each call. It
    // is deleted at the end of the test and set to null, so that a later run builds a new one.
    static FormBase* query = nullptr;
    RegisterWindow(QStringLiteral("TF_Xsdjcx"), [] {
        if (!query) query = new FormBase(QStringLiteral("TF_Xsdjcx"), QStringLiteral("销售单据查询"));
        return query;
    });
    TF_Xsth* f = open();
    EXPECT_TRUE(f->btnZdth->isEnabled());
    const QString sale = Str("select gl_djh from jxc_lsxsd where kh_sn='K'");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xsdjcx"), [&](QDialog& d) {
        // This mode tells the query that it was opened by a return.
        EXPECT_EQ(DialogMode, QStringLiteral("xsth"));
        // Does the query's part: the lines go in under the entry's number and the current
        // operator, since the entry counts a line as its own by both.
        Db().exec(
            QStringLiteral(
                "insert into jxc_xsthsp (gl_djh,g_sn,a_name,th_sl,th_dj,th_je,th_tax,th_taxdj,th_taxje,"
                "th_zje,th_dzl,th_zsl,dw_name,t_scrq) select ?1,g_sn,?2,ls_sl,ls_dj,ls_je,ls_tax,"
                "ls_taxdj,ls_taxje,ls_zje,ls_dzl,ls_zsl,dw_name,t_scrq from jxc_lsxssp where gl_djh=?3"),
            {F_Xsth->EntryNumber(), CurOperatorName, sale});
        EntryHeaderValues v;
        v.partyCode = QStringLiteral("K");
        v.partyName = QStringLiteral("客户K");
        // K's sale was 1 G at 500; due and paid alike mean a full refund.
        v.due = 500;
        v.paid = 500;
        F_Xsth->SetEntryHeader(v);
        ZdthDjh = sale;
        DocKind = QStringLiteral("spxs");  // the query's own kind meanwhile
        d.accept();
    });
    f->btnZdthClick();
    EXPECT_TRUE(DialogMode.isEmpty());
    // The query left its own kind in this global. The return has to put it back, or the steps
    // after it would run as another kind of document.
    EXPECT_EQ(DocKind, QStringLiteral("xsth"));
    EXPECT_EQ(f->Q_Lines.RecordCount(), 1);
    // isVisibleTo asks for the button's state in relation to the window, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(f->btnModi->isVisibleTo(f));
    EXPECT_FALSE(f->comCk->isEnabled());
    // Shown again by the query itself: the entry stays as the query filled it, for a return.
    DocKind = QStringLiteral("cgjh");
    f->FormActivate();
    EXPECT_EQ(DocKind, QStringLiteral("xsth"));
    EXPECT_EQ(f->Q_Lines.RecordCount(), 1);
    EXPECT_EQ(f->tghs->text(), QStringLiteral("客户K"));
    {
        ScriptedUi closing;
        // Two questions come one after the other: the closing one, which can also be cancelled,
        // and then the save's own.
        closing.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::Yes);
        closing.Answer(kAskReturnPending, true);
        f->close();
    }
    // Yes at closing saves the return and marks the sale the same way.
    EXPECT_EQ(RowsText(QStringLiteral("select kh_sn,th_yfje,th_sfje from jxc_xsthd")),
              QStringLiteral("K/-500/-500"));
    EXPECT_EQ(RowsText(QStringLiteral("select ls_th,ls_fdmc from jxc_lsxsd where kh_sn='K'")),
              QStringLiteral("1/") + kFirst);
    EXPECT_TRUE(ZdthDjh.isEmpty());
    // Deleted while the test still owns it; the pointer is reset because the registered lambda
    // tests it before building a window.
    delete query;
    query = nullptr;
}

}  // namespace

namespace {

TEST_F(SalesReturnTest, SavedWithTheCheckOnSaveItIsPostedAtOnce) {
    ParamShdj.clear();  // an empty switch counts as on
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    // One box of F: 40 paid back and 6 main units returned to the stock.
    pick(f, {{QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 1}});
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral(
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中"
                      "取消审核！"),
                  true);
        f->btnOKClick();
    }
    // Status 1 straight after the save, with the saving operator entered as the checker.
    EXPECT_EQ(RowsText(QStringLiteral("select th_status,th_yfje,th_sfje,th_checker from jxc_xsthd")),
              QStringLiteral("1/-40/-40/") + CurOperatorName);
    // 10 + 1 × 6 = 16.
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='F'"), 16);
    // Paid back in full: K's debt stays.
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("K"), QStringLiteral("kh")), QStringLiteral("500"));
}

// Each of the three templates prints the saved return: its title, number, customer, lines and
// the amounts in words as positive sums.
TEST_F(SalesReturnTest, EveryReturnTemplatePrintsTheSavedReturn) {
    // QFile::copy does not create folders, so the target folder has to exist first. The templates
    // come from the program's own report folder, so the test covers the ones in use there.
    QDir().mkpath(dir() + "report");
    for (const char* name : {"xsth.fr3", "xsth2.fr3", "xsth4.fr3"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/report/" + name,
                                dir() + "report/" + name))
            << name;
    TF_Xsth* f = open();
    enterDoneWhenLines(f);
    save(f);
    for (const char* name : {"xsth.fr3", "xsth2.fr3", "xsth4.fr3"}) {
        SCOPED_TRACE(name);
        SalesReturnTemplate = QString::fromLatin1(name);
        const QString pdf = dir() + name + QStringLiteral(".pdf");
        {
            report::Report r;
            // Mode 2 prints a saved return by its number. No entry values are passed, unlike the
            // print before the save, so the amounts come from the stored header, where they are
            // negative.
            setPrinPara(r, CustomerReturnKind(), kFirst, QStringLiteral("2"));
            ASSERT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
            ClosePrintLines();
        }
        // Pages are joined and blanks removed, so that spacing in the extracted text cannot split
        // a name or a sum.
        const QString page = PdfPageTexts(pdf).join("\n").remove(' ');
        for (const QString& e : {QStringLiteral("销售退货单"), kFirst, QStringLiteral("客户K"),
                                 QStringLiteral("商品C"), QStringLiteral("商品F")})
            EXPECT_TRUE(page.contains(e)) << e.toStdString() << "\n" << page.toStdString();
        // 负 is the word for minus in an amount written out; it would turn up if the stored -103.12
        // were put into words as it is.
        EXPECT_FALSE(page.contains(QStringLiteral("负")));
        // Only the template for operators who may not see prices leaves the amounts out.
        const bool priced = QLatin1String(name) != QLatin1String("xsth4.fr3");
        // 27.12 is the total of C's line, and the sum in words is the 103.12 of the whole return.
        EXPECT_EQ(page.contains(QStringLiteral("27.12")), priced);
        EXPECT_EQ(page.contains(QStringLiteral("壹佰零叁元壹角贰分")), priced);
    }
}

}  // namespace

namespace {

TEST_F(SalesReturnTest, GoodsAddedToAPendingReturnJoinItAndLeaveTheEntryAlone) {
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    save(f);
    // The entry goes on with the default customer; the pending return is K's.
    const QString entryCustomer = f->EntryParty();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    {
        // F2 and F5 on this tab still add goods to, and save, the return being entered.
        ScriptedUi ui;
        // The script leaves the picker without taking goods. The entry is empty after the save, so
        // the refusal that F5 brings shows it worked on the entry and not on the pending return,
        // which has a line.
        ui.Drive(QStringLiteral("TF_Xsth_Add"), [](QDialog&) {});
        f->KeyF2();
        f->KeyF5();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("单据中没有业务发生，不能保存！")});
    }
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Xsth_Add"), [](QDialog& d) {
            auto& p = static_cast<TF_Xsth_Add&>(d);
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("F")));
            p.btnSeleClick();
            p.btnOKClick();
        });
        ui.Drive(QStringLiteral("TF_Xsth_Sele"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("2"));
            Click(&d, QStringLiteral("btnOK"));
        });
        // The tab's own button adds to the selected pending return instead.
        pending->btnAddClick();
    }
    EXPECT_EQ(DocKind, QStringLiteral("xsth"));
    // F joins under the saved number at its main unit's price, 2 × 7 = 14, and the header goes
    // from 8 to 22.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,g_sn,th_zje from jxc_xsthsp order by id")),
              kFirst + QStringLiteral("/C/8 ") + kFirst + QStringLiteral("/F/14"));
    EXPECT_EQ(RowsText(QStringLiteral("select th_yfje,th_sfje from jxc_xsthd")), QStringLiteral("-22/-22"));
    EXPECT_EQ(f->Q_Shsp.RecordCount(), 2);
    EXPECT_EQ(f->EntryParty(), entryCustomer);
    // Adding to K's return must not leave K in the global customer, or the entry would go on with
    // a customer it does not show.
    EXPECT_EQ(CurKhSn, entryCustomer);
}

}  // namespace

namespace {

// An operator who may only cancel checks of returns keeps up the pending returns but checks none.
TEST_F(SalesReturnTest, WithoutTheCheckRightPendingReturnsAreKeptButNotChecked) {
    // The return is saved before the role changes, so that a pending document is there to look at.
    // The window is then closed and opened again, because the rights take effect on activation.
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    save(f);
    f->close();
    QString xsgl(60, QLatin1Char('0'));
    // Index 11 is right 12 counted from 1, and it is the single right this role has.
    xsgl[11] = QLatin1Char('1');
    const QString none(60, QLatin1Char('0'));
    InsertRow(QStringLiteral("jxc_role"), {{"r_sn", "900001"},
                                           {"r_name", "退货取消审核"},
                                           {"cggl", none},
                                           {"xsgl", xsgl},
                                           {"kcgl", none},
                                           {"wlzk", none},
                                           {"tjgl", none},
                                           {"rcgl", none},
                                           {"qtcz", none}});
    CurRoleSn = QStringLiteral("900001");
    f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    EXPECT_FALSE(pending->btn_Check->isEnabled());
    EXPECT_FALSE(pending->N_Check->isEnabled());
    EXPECT_TRUE(pending->btn_Dele->isEnabled());
    EXPECT_TRUE(pending->btnAdd->isEnabled());
    EXPECT_TRUE(pending->btnTab2Modi->isEnabled());
    {
        ScriptedUi ui;
        // Called directly, past the disabled buttons: the handlers have to test the right
        // themselves and return without a message.
        pending->btnRChkClick();
        pending->btn_CheckClick();
        EXPECT_TRUE(ui.Texts().isEmpty());
    }
    EXPECT_EQ(Num("select th_status from jxc_xsthd"), 0);
}

}  // namespace

namespace {

TEST_F(SalesReturnTest, AnUnfinishedStocktakeLeavesTheReturnSavedButPending) {
    ParamShdj = QStringLiteral("1");
    // The stocktake covers F, the goods returned below, and is left unfinished, which holds up the
    // posting.
    fx::addStocktake(QStringLiteral("2024-03-10"), {QStringLiteral("F")}, false);
    TF_Xsth* f = open();
    chooseCustomer(f, QStringLiteral("K"));
    pick(f, {{QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), 0}});
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->btnOKClick();
        // The save question comes first, then the message about the check that did not go through.
        ASSERT_EQ(ui.Messages().size(), 2u);
        EXPECT_FALSE(ui.LastText().isEmpty());
    }
    EXPECT_EQ(RowsText(QStringLiteral("select th_status,th_yfje from jxc_xsthd")), QStringLiteral("0/-7"));
    // Still the 10 purchased, as nothing was posted; the number below moves on all the same,
    // because the return itself was saved.
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='F'"), 10);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XT24031510002"));
}

// The customer pop-up keeps its last search and filter from one showing to the next; the class
// tree opens shown down to the first class without sub-classes, its first node chosen.
TEST_F(SalesReturnTest, TheAdvancedSearchKeepsItsCustomerSearchAndShowsTheFirstLeafClass) {
    // Puts a class below the one with key 2, so that this parent has to be expanded for the new
    // leaf to be seen.
    Db().exec(QStringLiteral(
        "insert into jxc_goodsclass (gc_key,gc_pid,gc_cid,gc_sn,gc_name) values (3,2,3,'1000100','果汁')"));
    TF_Xsth_Search* search = Form(F_Xsth_Search);
    ScriptedUi ui;
    // The same window instance is shown twice, and the second showing has to find what the first
    // one typed. Both scripts are queued anew for each showing.
    for (int showing = 0; showing < 2; ++showing) {
        ui.Drive(QStringLiteral("TF_Xsth_Search"), [search](QDialog& d) {
            QTreeWidgetItem* leaf = search->classTree->FindNodeByName(QStringLiteral("果汁"));
            ASSERT_NE(leaf, nullptr);
            EXPECT_TRUE(leaf->parent()->isExpanded());
            EXPECT_TRUE(GoodsClassTree::IsRoot(search->classTree->currentItem()));
            Click(&d, QStringLiteral("btnGhs"));
            // Escape leaves the search without confirming it, so the kept key does not depend on a
            // confirmed search.
            PressKey(&d, Qt::Key_Escape);
        });
        ui.Drive(QStringLiteral("TF_Xsth_Search_KhSele"), [showing](QDialog& d) {
            auto* grid = Child<DataGrid>(&d, QStringLiteral("cxGridKh"));
            if (showing == 0) {
                // More than one customer has to be listed before the key is typed, or the drop to
                // one row would prove nothing.
                ASSERT_GT(grid->RowCount(), 1);
                SetText(&d, QStringLiteral("tkey"), QStringLiteral("客户K"));
            } else {
                EXPECT_EQ(Text(&d, QStringLiteral("tkey")), QStringLiteral("客户K"));
            }
            // In the second round no key is typed, so a single row means that the filter was kept
            // and not just the text in the box.
            EXPECT_EQ(grid->RowCount(), 1);
            Screenshot(&d, QStringLiteral("advanced_search_customers_kept"));
            Click(&d, QStringLiteral("btnExit"));
        });
        ShowModalForm(WindowInstance(QStringLiteral("TF_Xsth_Search")));
    }
    RunMode.clear();
}

}  // namespace
