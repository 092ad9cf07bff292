// The split and bundle window: a split and a bundle entered through their wizards, their
// lines picked and edited by the family's picker and editor, saved and posted; the refusals
// of the steps; the pending and query pages.
#include "stock_window_fixture.h"

#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/line_editor.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/split_bundle_form.h"
#include "inventory/split_bundle_query_tab.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "support/conversion_fixtures.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The fixture stocks warehouse W1 so that splits and bundles can be followed down to their rows:
// S01 is the goods to split, Q01 and Q02 its products without stock or cost, C01 and C02 the
// components, K01 the bundled goods. The tests call the page's button handlers directly and then
// read the database tables, so the quantities and prices set here are the base of the sums
// expected below. Changing one of them means working those sums out again.
class SplitBundleWindowTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        fx::addGoods("S01", "商品S01");
        fx::addGoods("Q01", "商品Q01");
        fx::addGoods("Q02", "商品Q02");
        // The quantity coefficient 4 makes one S01 into 4 of a product. It also puts S01 in the
        // split page's goods list, where goods without one do not appear.
        Db().exec("update jxc_goods set g_clxs=4 where g_sn='S01'");
        fx::postPurchase("2024-03-01", {{"S01", 10, 12.00}}, {.warehouse = "W1"});
        for (const char* g : {"C01", "C02", "K01"}) fx::addGoods(g, QStringLiteral("商品") + g);
        // C01 comes in two batches, 3 and 7 pieces, told apart by their dates. Lines without a
        // date get the purchase's own, which is why C02's batch is later looked up as 2024-03-01.
        fx::postPurchase("2024-03-01",
                         {{"C01", 3, 2.00, "2024-01-05"},
                          {"C01", 7, 2.00, "2024-02-20"},
                          {"C02", 20, 0.50},
                          {"K01", 1, 5.00}},
                         {.warehouse = "W1"});
    }
    TF_Cfkb* open() {
        TF_Cfkb* f = Form(F_Cfkb);
        f->show();
        return f;
    }
    // Chooses the goods (of the batch) in the page's goods list.
    static void choose(ConversionPage* p, const QString& goods) {
        // The warehouse is chosen before the goods list opens, so the list is that of W1. A failed
        // ASSERT leaves only this helper; the calling test runs on with no goods chosen.
        p->comCk->SelectCode("W1");
        p->btnGoodsSeleClick();
        ASSERT_TRUE(p->GoodsPanelShown());
        ASSERT_TRUE(p->cxGridGoods->Locate("g_sn", goods));
        if (goods == "S01") Screenshot(p->window(), "split_step1");
        p->btnOkClick();
        ASSERT_FALSE(p->GoodsPanelShown());
    }
    // Amounts are compared as text with two decimals, so the tiny errors of floating-point
    // division do not fail a test.
    static QString qtyText(NumberEdit* e) { return QString::number(e->Value(), 'f', 2); }
};

TEST_F(SplitBundleWindowTest, ASplitOfTwoProductsIsSavedAndPosted) {
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    ASSERT_EQ(p->gldjh->text(), "CF24031510001");
    choose(p, "S01");
    // The whole stock of S01 in W1, the 10 bought in SetUp, and the upper limit for the split
    // quantity.
    EXPECT_EQ(p->kcsl->text(), "10");
    p->tsl->SetValue(2);
    {
        ScriptedUi ui;
        // The script for the picker is set before btnAddClick opens the dialog, since that call
        // returns only after the dialog has closed. The editor's script is set in the same way,
        // inside the picker's, ahead of btnSeleClick.
        ui.Drive("TF_Cfkb_Add", [&ui](QDialog& d) {
            auto& picker = static_cast<GoodsPicker&>(d);
            // The source is not offered.
            EXPECT_FALSE(picker.cxGridView->Locate("g_sn", "S01"));
            for (const auto& [goods, price] : {std::pair{"Q01", ""}, std::pair{"Q02", "3.5"}}) {
                ui.Drive("TF_Cfkb_Sele", [price](QDialog& e) {
                    // With 2 of S01 at 12.00 the source is worth 24; the product's quantity is 2 ×
                    // 4 = 8, so the price offered is 24 / 8 = 3. The quantity field is disabled
                    // because it follows from the split quantity.
                    auto& editor = static_cast<LineEditor&>(e);
                    // Quantity coefficient × split quantity, cost the source's average over it.
                    EXPECT_EQ(editor.tsl->Value(), 8);
                    EXPECT_FALSE(editor.tsl->isEnabled());
                    EXPECT_EQ(editor.tgpjjj->Value(), 3);
                    // An empty price keeps the offered 3 for Q01, while Q02 gets 3.5 typed over
                    // it. The two lines so cover both the computed price and one set by hand.
                    if (QString(price) != "") SetText(&e, "tgpjjj", price);
                    Click(&e, "btnOK");
                });
                ASSERT_TRUE(picker.cxGridView->Locate("g_sn", goods));
                picker.btnSeleClick();
            }
            Screenshot(&d, "split_picker");
            Click(&d, "btnOK");
        });
        p->btnAddClick();
    }
    EXPECT_EQ(rows("select g_sn,cf_sl,cf_dj,cf_zje,ck_sn,a_name from jxc_cfsp order by id"),
              (QStringList{"Q01/8/3/24/W1/admin", "Q02/8/3.5/28/W1/admin"}));
    Screenshot(f, "split_step2");
    // Every product follows the split quantity.
    p->tsl->SetValue(3);
    // Only quantity and total move, the prices stay: 3 × 4 = 12 pieces give 12 × 3 = 36 and 12 ×
    // 3.5 = 42. Going back to 2 must restore the first figures exactly.
    EXPECT_EQ(rows("select cf_sl,cf_zje from jxc_cfsp order by id"), (QStringList{"12/36", "12/42"}));
    p->tsl->SetValue(2);
    EXPECT_EQ(rows("select cf_sl,cf_zje from jxc_cfsp order by id"), (QStringList{"8/24", "8/28"}));
    p->btnNextClick();
    ASSERT_TRUE(p->StepThreeShown());
    // The preview rows hold quantity and amount out, quantity and amount in, then the stock before
    // and after. S01 goes from 10 to 10 - 2 = 8, and the products from 0 to 8.
    EXPECT_EQ(
        rows(
            "select g_sn,tmp_cksl,tmp_ckje,tmp_rksl,tmp_rkje,tmp_currkc,tmp_kc from jxc_cfsptmp order by id"),
        (QStringList{"S01/2/24/0/0/10/8", "Q01/0/0/8/24/0/8", "Q02/0/0/8/28/0/8"}));
    Screenshot(f, "split_step3");
    {
        ScriptedUi ui;
        ui.Answer(SplitKind().askSaveChecked, true);
        f->KeyF5();
    }
    // The saved document keeps the source's unit cost 12, the quantity 2 and the batch 2024-03-01
    // it was taken from. The status is 1 because this save also posts.
    EXPECT_EQ(rows("select gl_djh,ck_sn,g_sn,cf_cbj,cf_sl,cf_status,t_scrq from jxc_cfd"),
              QStringList{"CF24031510001/W1/S01/12/2/1/2024-03-01"});
    EXPECT_EQ(rows("select g_sn,gl_sl,gl_zje from jxc_goodslist where gl_djh='CF24031510001' order by id"),
              (QStringList{"S01/-2/-24", "Q01/8/24", "Q02/8/28"}));
    // The products enter at 24 + 28 = 52 while the source leaves at 24. The difference of 28 is
    // booked as an expense row whose note carries the document number.
    EXPECT_EQ(rows("select fy_je,fy_note from jxc_yyfy"), QStringList{"28/拆分单CF24031510001成本差额"});
    EXPECT_EQ(rows("select g_sn,kc_sl from jxc_kcsp where g_sn in ('Q01','Q02') order by g_sn"),
              (QStringList{"Q01/8", "Q02/8"}));
    // Neither product had stock before, so the average cost becomes the price of its line.
    EXPECT_EQ(rows("select g_pjjj from jxc_goods where g_sn in ('Q01','Q02') order by g_sn"),
              (QStringList{"3", "3.5"}));
    // The page starts again with the next number.
    EXPECT_FALSE(p->StepThreeShown());
    EXPECT_EQ(p->gldjh->text(), "CF24031510002");
}

TEST_F(SplitBundleWindowTest, TheSplitStepsRefuseWhatCannotBeSplit) {
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    // One script serves the whole test and collects the messages; LastText must be read right
    // after the step that raised it, before the next one adds its own.
    ScriptedUi ui;
    p->btnAddClick();
    EXPECT_EQ(ui.LastText(), "请选择被拆分商品！");
    p->btnNextClick();
    EXPECT_EQ(ui.LastText(), "被拆分商品不存在，请选择被拆分商品！");
    choose(p, "S01");
    // Zero is refused as soon as a product is to be added, whereas too large a quantity is tested
    // on the way to step three: 11 against the 10 in stock.
    p->tsl->SetValue(0);
    p->btnAddClick();
    EXPECT_EQ(ui.LastText(), "被拆分商品数量必须大于0！");
    p->tsl->SetValue(11);
    p->btnNextClick();
    EXPECT_EQ(ui.LastText(), "拆分数量不允许大于库存数量！");
    EXPECT_FALSE(p->StepThreeShown());
    // Goods without a coefficient are never offered.
    p->btnGoodsSeleClick();
    EXPECT_FALSE(p->cxGridGoods->Locate("g_sn", "Q01"));
}

// Leaving the page with unsaved lines asks: Cancel stays, No discards, Yes shows the preview.
TEST_F(SplitBundleWindowTest, LeavingUnsavedLinesAsks) {
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    choose(p, "S01");
    p->tsl->SetValue(2);
    // The line is written straight to the table, past the picker, under the page's own number and
    // the current operator. The page has not seen it, so setButtons is called afterwards to bring
    // its state up to date.
    InsertRow("jxc_cfsp", {{"gl_djh", p->gldjh->text()},
                           {"g_sn", "Q01"},
                           {"cf_dj", 3},
                           {"cf_sl", 8},
                           {"cf_zje", 24},
                           {"ck_sn", "W1"},
                           {"a_name", CurOperatorName},
                           {"t_scrq", "2024-03-01"}});
    p->setButtons();
    {
        ScriptedUi ui;
        ui.AnswerCancel("当前单据还未保存，是否保存？", AskResult::Cancel);
        f->cxPage->setCurrentIndex(1);
    }
    EXPECT_EQ(f->cxPage->currentWidget(), p);
    {
        ScriptedUi ui;
        ui.AnswerCancel("当前单据还未保存，是否保存？", AskResult::Yes);
        f->cxPage->setCurrentIndex(2);
    }
    // Yes does not save at once and does not change the page either: the switch is undone and the
    // split page moves on to step three, where the save is still to be made.
    EXPECT_EQ(f->cxPage->currentWidget(), p);
    EXPECT_TRUE(p->StepThreeShown());
    {
        ScriptedUi ui;
        ui.AnswerCancel("当前单据还未保存，是否保存？", AskResult::No);
        f->cxPage->setCurrentIndex(1);
    }
    EXPECT_EQ(f->cxPage->currentWidget(), f->pageKb);
    // No deletes the operator's lines from the table; they are not kept for a later visit.
    EXPECT_EQ(fx::num("select count(*) from jxc_cfsp"), 0);
}

// The number carries the date: a new date draws it again and the unsaved lines follow it. A
// future date is asked about once; the answer is the window's, for both pages, until a reset.
TEST_F(SplitBundleWindowTest, ANewDateRenumbersAndAFutureDateIsAskedOnce) {
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    ConversionPage* kb = f->pageKb;
    const auto future = [](const char* date) {
        return QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：2024-03-15，\r\n\r\n确认继续吗？")
            .arg(QLatin1String(date));
    };
    InsertRow("jxc_cfsp", {{"gl_djh", p->gldjh->text()},
                           {"g_sn", "Q01"},
                           {"cf_dj", 3},
                           {"cf_sl", 4},
                           {"cf_zje", 12},
                           {"ck_sn", "W1"},
                           {"a_name", CurOperatorName},
                           {"t_scrq", "2024-03-01"}});
    p->dateCf->setDate(QDate(2024, 3, 10));
    // The number is the prefix, the date as yymmdd and a running number that starts at 10001 for
    // the day, so 10 March gives CF, 240310, 10001.
    EXPECT_EQ(p->gldjh->text(), "CF24031010001");
    EXPECT_EQ(rows("select gl_djh from jxc_cfsp"), QStringList{"CF24031010001"});
    EXPECT_EQ(p->cxGridLines->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Answer(future("2024-03-20"), false);
        p->dateCf->setDate(QDate(2024, 3, 20));
    }
    // Refusing the future date puts back the last accepted one, 10 March, and not the computer's
    // date; the number stays that of 10 March.
    EXPECT_EQ(p->dateCf->date(), QDate(2024, 3, 10));
    EXPECT_EQ(p->gldjh->text(), "CF24031010001");
    {
        ScriptedUi ui;
        ui.Answer(future("2024-03-20"), true);
        p->dateCf->setDate(QDate(2024, 3, 20));
        p->dateCf->setDate(QDate(2024, 3, 21));
        kb->dateCf->setDate(QDate(2024, 3, 22));
        // Three future dates, two on the split page and one on the bundle page, must bring up a
        // single question. The count of texts proves that the answer is shared.
        EXPECT_EQ(ui.Texts().size(), 1);
    }
    EXPECT_EQ(p->gldjh->text(), "CF24032110001");
    EXPECT_EQ(rows("select gl_djh from jxc_cfsp"), QStringList{"CF24032110001"});
    EXPECT_EQ(kb->gldjh->text(), "KB24032210001");
    // Entering the bundle page resets it, and a future date is asked about again.
    Db().exec("delete from jxc_cfsp");
    f->cxPage->setCurrentIndex(1);
    EXPECT_EQ(kb->gldjh->text(), "KB24031510001");
    {
        ScriptedUi ui;
        ui.Answer(future("2024-03-18"), true);
        kb->dateCf->setDate(QDate(2024, 3, 18));
    }
    EXPECT_EQ(kb->gldjh->text(), "KB24031810001");
}

// A header click reads the batches again in its order: the stock shown is the current one,
// and the search typed stays applied.
TEST_F(SplitBundleWindowTest, SortingTheGoodsListReadsItAgain) {
    TF_Cfkb* f = open();
    f->cxPage->setCurrentIndex(1);
    ConversionPage* p = f->pageKb;
    p->comCk->SelectCode("W1");
    p->btnGoodsSeleClick();
    DataGrid* g = p->cxGridGoods;
    const auto column = [g](const char* field) {
        QStringList out;
        for (int row : g->Rows()) out << g->Text(row, field);
        return out;
    };
    // The stock is changed behind the open list. K01 was read with 1 piece and would sort behind
    // C02 with 20; it can come first, showing 100, only if the sort reads the database again.
    Db().exec("update jxc_tkc set t_sl=100 where g_sn='K01'");
    g->SortBy("t_sl", Qt::DescendingOrder);
    EXPECT_EQ(column("g_sn").value(0), "K01");
    EXPECT_EQ(g->Cell(g->Rows().at(0), "t_sl").toDouble(), 100);
    // The search text is only set, with no search started; the next sort picks it up. "C0" leaves
    // the two C01 batches and C02, and K01 drops out.
    p->tGoods->setText("C0");
    g->SortBy("kc_cbj", Qt::AscendingOrder);
    EXPECT_EQ(column("g_sn"), (QStringList{"C02", "C01", "C01"}));
    g->SortBy("g_sn", Qt::DescendingOrder);
    EXPECT_EQ(column("g_sn"), (QStringList{"C02", "C01", "C01"}));
    // The first row, C02, is skipped. The two C01 rows tie on the goods number and stay in
    // ascending batch date, although the column itself is sorted descending.
    EXPECT_EQ(column("t_scrq").mid(1), (QStringList{"2024-01-05", "2024-02-20"}));
}

// A bundle runs the other way from a split: components leave stock and K01 enters. Its unit cost
// is the lines' total divided by the bundle quantity, until a total is typed by hand.
TEST_F(SplitBundleWindowTest, ABundleTakesItsCostFromTheComponentsAndIsPosted) {
    TF_Cfkb* f = open();
    f->cxPage->setCurrentIndex(1);
    ConversionPage* p = f->pageKb;
    ASSERT_EQ(p->gldjh->text(), "KB24031510001");
    choose(p, "K01");
    p->tsl->SetValue(2);
    // Before any line cost and total stay 0.
    EXPECT_EQ(p->tcbjKb->Value(), 0);
    // Adds one component line through both dialogs and returns the messages shown meanwhile. A new
    // script is made for each call, so the texts of one pick do not mix with those of another.
    auto pick = [&](const QString& goods, const QString& batch, const QString& qty) {
        ScriptedUi ui;
        ui.Drive("TF_Cfkb_Add2", [&](QDialog& d) {
            auto& picker = static_cast<GoodsPicker&>(d);
            ASSERT_NE(picker.comCk, nullptr);
            picker.comCk->SelectCode("W1");
            EXPECT_FALSE(picker.cxGridView->Locate("g_sn", "K01"));
            ui.Drive("TF_Cfkb_Sele2", [&](QDialog& e) {
                auto* batches = e.findChild<DataGrid*>("cxGridPc");
                ASSERT_TRUE(batches->Locate("t_scrq", batch));
                // Locate only moves to the batch row. The handler that takes the batch is called
                // by hand before the quantity is typed, so that the line is made for this batch.
                static_cast<LineEditor&>(e).setSppc();
                SetText(&e, "tsl", qty);
                Click(&e, "btnOK");
            });
            ASSERT_TRUE(picker.cxGridView->Locate("g_sn", goods));
            picker.btnSeleClick();
            Click(&d, "btnOK");
        });
        p->btnAddClick();
        return ui.Texts();
    };
    // More than the batch holds is refused, negative stock allowed or not.
    {
        ScriptedUi outer;
        // C01 has 3 + 7 = 10 pieces in W1, so 8 would be covered by the goods' whole stock. It is
        // refused because the batch of 2024-02-20 holds only 7, and no line is written.
        const QStringList texts = pick("C01", "2024-02-20", "8");
        EXPECT_TRUE(texts.contains("被捆绑商品的数量不能大于库存数量！")) << texts.join("|").toStdString();
    }
    EXPECT_EQ(fx::num("select count(*) from jxc_kbsp"), 0);
    pick("C01", "2024-02-20", "4");
    pick("C02", "2024-03-01", "6");
    EXPECT_EQ(rows("select g_sn,kb_sl,kb_dj,kb_zje,ck_sn,t_scrq from jxc_kbsp order by id"),
              (QStringList{"C01/4/2/8/W1/2024-02-20", "C02/6/0.5/3/W1/2024-03-01"}));
    // The lines come to 4 × 2 + 6 × 0.5 = 11, and for 2 bundles that is 5.50 each.
    EXPECT_EQ(qtyText(p->tcbjKb), "5.50");
    EXPECT_EQ(qtyText(p->tzjeKb), "11.00");
    Screenshot(f, "bundle_step2");
    p->tzjeKb->SetValue(12);
    // The key handler is called by hand after the total is set, and works the unit cost out again:
    // 12 / 2 = 6. From then on the typed total holds: 4 bundles give 12 / 4 = 3, and 2 give 6
    // again.
    p->tzjeKeyUp();
    EXPECT_EQ(qtyText(p->tcbjKb), "6.00");
    p->tsl->SetValue(4);
    EXPECT_EQ(qtyText(p->tcbjKb), "3.00");
    p->tsl->SetValue(2);
    EXPECT_EQ(qtyText(p->tcbjKb), "6.00");
    p->btnNextClick();
    ASSERT_TRUE(p->StepThreeShown());
    {
        ScriptedUi ui;
        ui.Answer(BundleKind().askSaveChecked, true);
        f->KeyF5();
    }
    EXPECT_EQ(rows("select g_sn,gl_sl,gl_zje from jxc_goodslist where gl_djh='KB24031510001' order by id"),
              (QStringList{"K01/2/12", "C01/-4/-8", "C02/-6/-3"}));
    // K01 enters at 12 while the components leave at 8 + 3 = 11, so 1 is booked as the difference.
    EXPECT_EQ(rows("select fy_je from jxc_yyfy"), QStringList{"1"});
    // K01 already had 1 piece at 5.00, so the new average is (5 + 12) / 3 = 5.67, rounded to two
    // decimals.
    EXPECT_EQ(fx::num("select g_pjjj from jxc_goods where g_sn='K01'"), 5.67);
}

// Another warehouse for a product: the line enters it, at the product's average cost there.
TEST_F(SplitBundleWindowTest, AProductMayEnterAnotherWarehouseAtItsCostThere) {
    // This gives Q01 a cost of its own in W2, different from the 12 / 4 = 3 the split would offer,
    // so the price shows which of the two was used.
    fx::postPurchase("2024-03-02", {{"Q01", 5, 2.80}}, {.warehouse = "W2"});
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    choose(p, "S01");
    p->tsl->SetValue(1);
    ScriptedUi ui;
    ui.Drive("TF_Cfkb_Add", [&ui](QDialog& d) {
        auto& picker = static_cast<GoodsPicker&>(d);
        ui.Drive("TF_Cfkb_Sele", [](QDialog& e) {
            auto& editor = static_cast<LineEditor&>(e);
            ASSERT_NE(editor.comCk, nullptr);
            EXPECT_EQ(editor.comCk->currentText(), "一号仓");
            // The editor opens on the source's warehouse W1. Choosing W2 must replace the offered
            // price with 2.8 at once, before OK, and the quantity stays 1 × 4 = 4.
            editor.comCk->SelectCode("W2");
            EXPECT_EQ(editor.tgpjjj->Value(), 2.8);
            Click(&e, "btnOK");
        });
        ASSERT_TRUE(picker.cxGridView->Locate("g_sn", "Q01"));
        picker.btnSeleClick();
        Click(&d, "btnOK");
    });
    p->btnAddClick();
    EXPECT_EQ(rows("select g_sn,cf_sl,cf_dj,ck_sn from jxc_cfsp"), QStringList{"Q01/4/2.8/W2"});
}

// The components leave the warehouse chosen in the picker, each held against its batch there.
TEST_F(SplitBundleWindowTest, ComponentsLeaveTheWarehouseChosenInThePicker) {
    fx::postPurchase("2024-03-05", {{"C01", 5, 2.40, "2024-03-05"}}, {.warehouse = "W2"});
    TF_Cfkb* f = open();
    f->cxPage->setCurrentIndex(1);
    ConversionPage* p = f->pageKb;
    choose(p, "K01");
    p->tsl->SetValue(1);
    ScriptedUi ui;
    ui.Drive("TF_Cfkb_Add2", [&ui](QDialog& d) {
        auto& picker = static_cast<GoodsPicker&>(d);
        picker.comCk->SelectCode("W2");
        // Only goods with a stock row in the chosen warehouse.
        EXPECT_FALSE(picker.cxGridView->Locate("g_sn", "C02"));
        ASSERT_TRUE(picker.cxGridView->Locate("g_sn", "C01"));
        ui.Drive("TF_Cfkb_Sele2", [](QDialog& e) {
            auto* batches = e.findChild<DataGrid*>("cxGridPc");
            // C01 has two batches in W1 and one in W2. A single row proves that the batch list
            // follows the picker's warehouse.
            ASSERT_EQ(batches->RowCount(), 1);
            EXPECT_EQ(batches->Text(0, "t_scrq"), "2024-03-05");
            static_cast<LineEditor&>(e).setSppc();
            SetText(&e, "tsl", "2");
            Click(&e, "btnOK");
        });
        picker.btnSeleClick();
        // The picker is put back to W1 after the line was picked. The line must keep the W2 it was
        // made with, and not take the warehouse showing when the picker closes.
        picker.comCk->SelectCode("W1");
        Click(&d, "btnOK");
    });
    p->btnAddClick();
    EXPECT_EQ(rows("select g_sn,kb_sl,kb_dj,ck_sn,t_scrq from jxc_kbsp"),
              QStringList{"C01/2/2.4/W2/2024-03-05"});
}

// Another operator's lines under the same number: the save moves the operator's own lines to a
// fresh number, and the two documents stay apart.
TEST_F(SplitBundleWindowTest, TheSaveNeverMergesTwoOperatorsLines) {
    // With this setting at "0" a save leaves the document pending, which is why another question
    // is expected than in the posting tests.
    ParamShdj = "0";
    TF_Cfkb* f = open();
    ConversionPage* p = f->pageCf;
    choose(p, "S01");
    p->tsl->SetValue(1);
    const QString shown = p->gldjh->text();
    // Both lines carry the number the page shows and differ only in their operator, as when two
    // operators are given the same number before either has saved.
    for (const char* op : {"admin", "other"})
        InsertRow("jxc_cfsp", {{"gl_djh", shown},
                               {"g_sn", "Q01"},
                               {"cf_dj", 3},
                               {"cf_sl", 4},
                               {"cf_zje", 12},
                               {"ck_sn", "W1"},
                               {"a_name", QString::fromLatin1(op)},
                               {"t_scrq", "2024-03-01"}});
    p->setButtons();
    p->btnNextClick();
    {
        ScriptedUi ui;
        ui.Answer(SplitKind().askSavePending, true);
        EXPECT_TRUE(p->btnSaveClick());
    }
    EXPECT_EQ(rows("select gl_djh,a_name from jxc_cfd"), QStringList{"CF24031510002/admin"});
    // The operator's own line moves with the document to 10002, and the other's stays under 10001.
    // The log counts one kind of goods, so the foreign line is not counted either.
    EXPECT_EQ(rows("select gl_djh,a_name from jxc_cfsp order by a_name"),
              (QStringList{"CF24031510002/admin", "CF24031510001/other"}));
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核拆分单CF24031510002，共1种商品");
}

// Saved pending, a bundle is checked from its pending page and cancelled from its query page.
TEST_F(SplitBundleWindowTest, PendingAndQueryPages) {
    ParamShdj = "0";
    // The bundle is saved by the fixture, not through the wizard: 2 of K01 at 5.5, which matches
    // the components' 4 × 2.00 + 6 × 0.50 = 11.
    const QString n =
        fx::saveBundle("2024-03-15", {"K01", 2, 5.5},
                       {{"C01", 4, 2.00, "2024-02-20"}, {"C02", 6, 0.50, "2024-03-01"}}, {.warehouse = "W1"});
    TF_Cfkb* f = open();
    f->cxPage->setCurrentIndex(3);
    auto* list = f->pendingKb->findChild<DataGrid*>("cxGrid2");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 1);
    Screenshot(f, "bundle_pending");
    // The list's numbers read in the shared formats.
    for (const auto& [field, amount] :
         std::vector<std::pair<QString, bool>>{{"kb_cbj", true}, {"kb_sl", false}, {"zje", true}}) {
        // The expected text is built from the cell's raw value and the shared format, so the check
        // still holds if the format is changed.
        const int row = list->Rows().front();
        EXPECT_EQ(list->DisplayText(row, field),
                  FormatFloat(amount ? AmountColumnFormat() : QtyColumnFormat(), list->Text(row, field).toDouble()))
            << field.toStdString();
    }
    // A deleted component takes its amount out of the bundle's cost.
    auto* lines = f->pendingKb->findChild<DataGrid*>("cxGrid3");
    ASSERT_TRUE(lines->Locate("g_sn", "C02"));
    // The page's own pending lines are placed on the same row as the grid before the delete, so
    // that both point at C02.
    f->pageKb->PendingLines().Locate("g_sn", "C02");
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->pendingKb->btnDeleClick();
    }
    EXPECT_EQ(rows("select g_sn from jxc_kbsp"), QStringList{"C01"});
    // Without C02's 6 × 0.50 = 3 the lines come to 8, and 8 / 2 bundles gives the new unit cost 4.
    EXPECT_EQ(rows("select kb_cbj from jxc_kbd"), QStringList{"4"});
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->pendingKb->btnRChkClick();
    }
    EXPECT_EQ(rows("select kb_status from jxc_kbd where gl_djh=?1", {n}), QStringList{"1"});
    f->cxPage->setCurrentIndex(5);
    DataGrid* checked = f->queryKb->Page()->MasterGrid(0);
    ASSERT_EQ(checked->RowCount(), 1);
    // 查看单据 previews the checked bundle through kbd.fr3.
    QDir().mkpath(dir() + "report");
    QFile::copy(QString::fromUtf8(SOURCE_DIR) + "/resources/report/kbd.fr3", dir() + "report/kbd.fr3");
    {
        QString shown;
        ScriptedUi ui;
        ui.Drive("PreviewWindow", [&shown](QDialog& d) {
            auto* w = qobject_cast<report::PreviewWindow*>(&d);
            ASSERT_NE(w, nullptr);
            // The text of all prepared pages is joined, so the checks below do not depend on where
            // the page breaks fall.
            for (const report::PreparedPage& page : w->preview()->report().pages) shown += page.text();
        });
        f->queryKb->btn_ChaKanClick();
        EXPECT_TRUE(shown.contains(n)) << shown.toStdString();
        EXPECT_TRUE(shown.contains("商品K01"));
        EXPECT_TRUE(shown.contains("商品C01"));
    }
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->queryKb->btn_UnChkClick();
    }
    // Cancelling the check does not delete the document: it goes back to status 0, and its ledger
    // rows are removed.
    EXPECT_EQ(rows("select kb_status from jxc_kbd where gl_djh=?1", {n}), QStringList{"0"});
    EXPECT_EQ(fx::num("select count(*) from jxc_goodslist where gl_djh=?1", {n}), 0);
}

}  // namespace
