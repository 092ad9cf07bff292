// The stocktake window: batches picked and counted, saved behind its guards, checked from the
// pending tab behind the guard on later business, imported from a workbook, and every document
// after the last stocktake cancelled from the query tab.
#include "stock_window_fixture.h"

#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "documents/doc_window_kind.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/stocktake_form.h"
#include "inventory/stocktake_import_form.h"
#include "inventory/stocktake_line_dialogs.h"
#include "inventory/stocktake_query_tab.h"
#include "platform/excel/workbook_writer.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "support/conversion_fixtures.h"
#include "support/same_rows.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// These tests drive the real stocktake forms with scripted dialogs and read the tables back to see
// what was written. Together with the base fixture's 50 of T01, W1 holds four batches: T01, P01 of
// 2024-01-10 (12) and of 2024-02-05 (8), and P02 (30). Totals and row counts in the tests below
// depend on these figures.
class StocktakeWindowTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        // Set after the base SetUp, which puts "True" here. With "0" a saved stocktake stays at
        // pd_status 0, so the pending tab has something to check.
        ParamShdj = "0";
        ParamTmzdsc = "1";
        fx::addGoods("P01", "商品P01");
        fx::addGoods("P02", "商品P02");
        // P02 is given no production date. Its batch then carries the purchase day, which is why
        // the tests look it up under 2024-03-01.
        fx::postPurchase("2024-03-01",
                         {{"P01", 12, 4.50, "2024-01-10"}, {"P01", 8, 4.50, "2024-02-05"}, {"P02", 30, 1.25}},
                         {.warehouse = "W1"});
    }
    // W1 is chosen before the form is handed back, because the picker, the import and the lines'
    // book quantities all depend on the warehouse.
    TF_Kcpd* open() {
        TF_Kcpd* f = Form(F_Kcpd);
        f->show();
        f->comCk->SelectCode("W1");
        return f;
    }
    // Goods and date are both needed, since P01 has two batches. Without a match the current row
    // stays where it was and the result is false, so callers assert it before acting on the
    // current row.
    static bool selectBatch(DataGrid* grid, const QString& goods, const QString& date) {
        for (int row : grid->Rows())
            if (grid->Text(row, "g_sn") == goods && grid->Text(row, "t_scrq") == date) {
                grid->SetCurrentRow(row);
                return true;
            }
        return false;
    }
    // Counts P01 01-10 as 10 and P02 as 33 through the editor, P01 02-05 by quick selection.
    static void pickDoneWhen(TF_Kcpd* f, bool screenshot = false) {
        // The scripts have to be in place before the click that opens their dialog. Nothing in the
        // picker script runs until btnAddOldClick at the end of this method.
        ScriptedUi ui;
        ui.Drive("TF_Kcpd_Add", [&ui, screenshot](QDialog& d) {
            auto& p = static_cast<TF_Kcpd_Add&>(d);
            // Registers a script for the quantity editor, then opens the editor on the chosen
            // batch. An ASSERT failing in here leaves just this lambda, not the test.
            auto count = [&ui, &p](const QString& goods, const QString& date, const QString& qty) {
                ui.Drive("TF_Kcpd_Sele", [qty](QDialog& e) {
                    SetText(&e, "tsl", qty);
                    Click(&e, "btnOK");
                });
                ASSERT_TRUE(selectBatch(p.cxGridView, goods, date));
                p.btnSeleClick();
            };
            count("P01", "2024-01-10", "10");
            ASSERT_TRUE(selectBatch(p.cxGridView, "P01", "2024-02-05"));
            // The quick selection takes the book quantity as the count: this batch becomes a line
            // of 8 against 8 with no difference in value.
            p.goodsDblClick();
            count("P02", "2024-03-01", "33");
            // A batch already picked is refused at the pick.
            ASSERT_TRUE(selectBatch(p.cxGridView, "P01", "2024-02-05"));
            // The refused pick adds no line; the tests that follow still find three.
            p.goodsDblClick();
            EXPECT_EQ(ui.LastText(), "该商品已加入，不能重复加入！");
            if (screenshot) Screenshot(&p, "stocktake_picker");
            Click(&p, "btnOK");
        });
        f->btnAddOldClick();
    }
};

TEST_F(StocktakeWindowTest, PickedCountedSavedAndCheckedFromThePendingTab) {
    TF_Kcpd* f = open();
    // The number is PD, the day as 240315, then 10001. The entry is therefore dated 2024-03-15,
    // and the later and earlier documents in the other tests are placed around that day.
    ASSERT_EQ(f->jsn->text(), "PD24031510001");
    pickDoneWhen(f, true);
    // The lines are in jxc_kcpdsp before the document is saved. pd_zje is counted less book
    // quantity times the price: (10 - 12) * 4.5 = -9 and (33 - 30) * 1.25 = 3.75.
    EXPECT_EQ(rows("select g_sn,t_scrq,kc_sl,pd_sl,pd_dj,pd_zje,kc_zsl from jxc_kcpdsp order by id"),
              (QStringList{"P01/2024-01-10/12/10/4.5/-9/12", "P01/2024-02-05/8/8/4.5/0/0",
                           "P02/2024-03-01/30/33/1.25/3.75/30"}));
    // Counted 10 + 8 + 33 = 51 against a book stock of 12 + 8 + 30 = 50.
    EXPECT_EQ(f->tpdsl->text(), "51.00");
    EXPECT_EQ(f->tkcsl->text(), "50.00");
    // The warehouse is locked once there are lines, as their book quantities were taken from W1.
    EXPECT_FALSE(f->comCk->isEnabled());
    Screenshot(f, "stocktake_entry");
    {
        ScriptedUi ui;
        ui.Answer(StocktakeKind().askSavePending, true);
        f->btnOKClick();
    }
    EXPECT_EQ(rows("select gl_djh,ck_sn,u_sn,pd_sl,kc_sl,pd_status from jxc_kcpd"),
              QStringList{"PD24031510001/W1/100001/51/50/0"});
    // The 3 in the log counts lines, not different goods: P01 is there with two batches.
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"),
              "增加库存盘点单PD24031510001，共3种商品");

    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = qobject_cast<PendingTab*>(f->cxTab2);
    ASSERT_NE(tab, nullptr);
    Screenshot(f, "stocktake_pending");
    {
        // The list and the lines read in the shared formats, as their footers do.
        const struct {
            const char* grid;
            std::vector<std::pair<QString, bool>> fields;  // field, is an amount
        } grids[] = {
            {"cxGrid2", {{"pd_sl", false}, {"kc_sl", false}, {"cysl", false}}},
            {"cxGrid3", {{"kc_sl", false}, {"pd_sl", false}, {"cysl", false}, {"pd_dj", true}, {"pd_zje", true}}},
        };
        for (const auto& g : grids) {
            auto* grid = f->cxTab2->findChild<DataGrid*>(g.grid);
            // An empty grid would let the loops below pass without comparing anything.
            ASSERT_GT(grid->RowCount(), 0) << g.grid;
            for (int row = 0; row < grid->RowCount(); ++row)
                for (const auto& [field, amount] : g.fields) {
                    // The raw cell value is formatted here independently and compared with what
                    // the grid displays; the flag picks the amount format for price and value, the
                    // quantity format otherwise.
                    const double v = grid->Text(row, field).toDouble();
                    EXPECT_EQ(grid->DisplayText(row, field),
                              FormatFloat(amount ? AmountColumnFormat() : QtyColumnFormat(), v))
                        << g.grid << " " << field.toStdString();
                }
        }
    }
    {
        ScriptedUi ui;
        ui.Answer(true);
        tab->btnRChkClick();
    }
    EXPECT_EQ(rows("select pd_status from jxc_kcpd"), QStringList{"1"});
    // Checking posts the difference, not the count: 10 - 12 = -2, 8 - 8 = 0 and 33 - 30 = 3. The
    // line without a difference is posted too.
    EXPECT_EQ(rows("select gl_sl,round(gl_zje,2) from jxc_goodslist where gl_flag='pd' order by id"),
              (QStringList{"-2/-9", "0/0", "3/3.75"}));
    // The stock ends at the counted quantities, P01 at 10 + 8 = 18 over its two batches; the batch
    // table below shows them one by one.
    EXPECT_EQ(rows("select kc_sl from jxc_kcsp where ck_sn='W1' and g_sn in ('P01','P02') order by g_sn"),
              (QStringList{"18", "33"}));
    EXPECT_EQ(
        rows("select t_sl from jxc_tkc where ck_sn='W1' and g_sn in ('P01','P02') order by g_sn,t_scrq"),
        (QStringList{"10", "8", "33"}));
    // The value differences go into one expense row: -9 + 0 + 3.75 = -5.25.
    EXPECT_EQ(rows("select fy_je,fy_lx from jxc_yyfy"), QStringList{"-5.25/费用"});
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"),
              "库存盘点单通过PD24031510001审核，共3个商品");
}

// The entry's print previews the stocktake being entered through kcpdd.fr3.
TEST_F(StocktakeWindowTest, TheEntryPreviewsTheCountedLines) {
    QDir().mkpath(dir() + "report");
    // QFile::copy creates no folders, so the report folder is made first, and the template must be
    // there before the print button is clicked.
    QFile::copy(QString::fromUtf8(SOURCE_DIR) + "/resources/report/kcpdd.fr3", dir() + "report/kcpdd.fr3");
    TF_Kcpd* f = open();
    pickDoneWhen(f);
    QString shown;
    ScriptedUi ui;
    ui.Drive("PreviewWindow", [&shown](QDialog& d) {
        auto* w = qobject_cast<report::PreviewWindow*>(&d);
        ASSERT_NE(w, nullptr);
        // The text of the prepared pages is joined, so the checks hold wherever a page break
        // falls.
        for (const report::PreparedPage& p : w->preview()->report().pages) shown += p.text();
    });
    f->btnPrin->click();
    EXPECT_TRUE(shown.contains("PD24031510001")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("商品P02"));
    EXPECT_TRUE(shown.contains("2024-03-15"));
}

// 商品列表 lists the batches of the class chosen in the tree; the search filters the list shown.
TEST_F(StocktakeWindowTest, ThePickerListsBatchesByClass) {
    // The tree finds a node by gc_sn but selects it by gc_key, hence C9 and 90 for the same class
    // below.
    InsertRow("jxc_goodsclass", {{"gc_sn", "C9"},
                                 {"gc_name", "饮料"},
                                 {"gc_jm", "YL"},
                                 {"gc_key", 90},
                                 {"gc_pid", 1},
                                 {"gc_cid", 2}});
    Db().exec("update jxc_goods set gc_sn='C9' where g_sn='P02'");
    TF_Kcpd* f = open();
    ScriptedUi ui;
    ui.Drive("TF_Kcpd_Add", [](QDialog& d) {
        auto& p = static_cast<TF_Kcpd_Add&>(d);
        // The four batches in W1; the 10 of T01 in W2 are left out.
        EXPECT_EQ(p.cxGridView->RowCount(), 4);
        ASSERT_NE(p.DBTreeView->FindNodeByCode("C9"), nullptr);
        p.DBTreeView->SelectKey(90);
        p.cxPage->setCurrentIndex(1);
        EXPECT_EQ(p.VisibleList(), p.cxGridGoods2View);
        ASSERT_EQ(p.cxGridGoods2View->RowCount(), 1);
        EXPECT_EQ(p.cxGridGoods2View->Text(0, "g_sn"), "P02");
        p.cxPage->setCurrentIndex(0);
        // Typed in lower case, the search still finds both batches of P01.
        SetText(&d, "tkey", "p01");
        EXPECT_EQ(p.cxGridView->RowCount(), 2);
    });
    f->btnAddOldClick();
}

// More batches than a first portion: the list comes in portions in the goods' and dates' order
// and gives the former statement's rows (batches of one goods and date in either order); a
// search looks at the batches read and at each portion read on, never reading again what it has.
TEST_F(StocktakeWindowTest, ThePickerReadInPortionsListsTheFormerStatementsRows) {
    ParamHcj = "False";  // every key searches
    {
        // One transaction spares a commit for every inserted row.
        db::Transaction tx(Db());
        // 1300 batches over 700 goods: Q0000 to Q0599 get two each, Q0600 to Q0699 one. Rows where
        // i divides by 11 go to W2 and those where it divides by 13 have no stock, so neither kind
        // may be listed.
        for (int i = 0; i < 1300; ++i) {
            const QString goods = QStringLiteral("Q%1").arg(i % 700, 4, 10, QLatin1Char('0'));
            if (i < 700) fx::addGoods(goods, QStringLiteral("批次商品%1").arg(i));
            // Two batches of one date for some goods, none in stock for others, some elsewhere.
            InsertRow("jxc_tkc", {{"g_sn", goods},
                                  {"ck_sn", i % 11 == 0 ? "W2" : "W1"},
                                  {"t_sl", i % 13 == 0 ? 0 : i % 7 + 1},
                                  {"t_scrq", QStringLiteral("2024-0%1-01").arg(i % 3 + 1)}});
        }
        // Q0005 has stock but must be missing from the list, as the former statement asks for
        // g_jy=0.
        Db().exec("update jxc_goods set g_jy=1 where g_sn='Q0005'");
        tx.commit();
    }
    const QString former = QStringLiteral(
        "select a.id,a.g_sn,a.t_scrq,a.t_sl as kc_sl,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.g_sptm,b.color_name,"
        "b.gc_sn from jxc_tkc a join jxc_goods b on a.g_sn=b.g_sn where a.ck_sn='W1' and a.t_sl>0 and b.g_jy=0 "
        "and b.g_sn<>'00000000' order by a.g_sn,a.t_scrq");
    TF_Kcpd* f = open();
    ScriptedUi ui;
    ui.Drive("TF_Kcpd_Add", [&former](QDialog& d) {
        auto& p = static_cast<TF_Kcpd_Add&>(d);
        db::Query& q = *p.cxGridView->Query();
        // If the first portion already held everything, the rest of this test would prove nothing
        // about reading on.
        EXPECT_TRUE(q.Incomplete());
        const int read = q.RecordCount();
        SetText(&d, "tkey", "q000");
        EXPECT_EQ(q.RecordCount(), read);
        // Reads the remaining portions while the search is still set, so rows arriving now must be
        // filtered as well.
        while (q.ReadMore()) {
        }
        int found = 0;
        for (int r : p.cxGridView->Rows()) {
            EXPECT_TRUE(p.cxGridView->Text(r, "g_sn").startsWith("Q000")) << r;
            ++found;
        }
        // The reference rows start with the id and then the goods code, so the pattern skips the
        // digits and the separator to apply the same search to them.
        EXPECT_EQ(found, int(RowsOf(former).filter(QRegularExpression("^[0-9]+\\|Q000")).size()));
        // The query keeps the rows the search hides, so it can be compared with the whole former
        // result even though the grid shows fewer.
        EXPECT_EQ(RowsDifferUpToTies(RowsOf(former), RowsOf(q), {"g_sn", "t_scrq"}), QString());
        SetText(&d, "tkey", "");
    });
    f->btnAddOldClick();
}

TEST_F(StocktakeWindowTest, SaveRefusesALaterStocktakeAndMissingBoxes) {
    // The later stocktake is in another warehouse and of goods not counted here, and it still
    // blocks the save.
    fx::addStocktake("2024-03-16", {"T01"}, false, "W2");
    TF_Kcpd* f = open();
    pickDoneWhen(f);
    ScriptedUi ui;
    f->btnOKClick();
    EXPECT_EQ(ui.LastText(), "在【2024-03-15】日期之后已有盘点单，不能再次盘点！");
    // The later stocktake still exists, yet the message is now about the operator: that check
    // comes first.
    f->comUser->setCurrentIndex(-1);
    f->btnOKClick();
    EXPECT_EQ(ui.LastText(), "请选择经办人！");
    EXPECT_EQ(fx::num("select count(*) from jxc_kcpd where pd_rq='2024-03-15'"), 0);
    // A refused save writes no document but keeps the three counted lines, so the entry can be
    // corrected and saved again.
    EXPECT_EQ(fx::num("select count(*) from jxc_kcpdsp where gl_djh='PD24031510001'"), 3);
}

// A sale of one of its goods after its day, posted between save and check: "审核全部" shows
// the refusal once and the stocktake stays pending.
TEST_F(StocktakeWindowTest, LaterBusinessKeepsTheStocktakePending) {
    // Saved before the sale exists, so it is the check that meets the later business.
    const QString n =
        fx::saveStocktake("2024-03-15", {{"P02", "2024-03-01", 30, 33, 1.25}}, {.warehouse = "W1"});
    // Gives W2 the stock for the sale. That sale is in another warehouse than the stocktake and
    // still keeps it from being checked.
    fx::postPurchase("2024-03-01", {{"P02", 5, 1.25}}, {.warehouse = "W2"});
    fx::postSale("2024-03-17", {{"P02", 1, 2.00}}, {.warehouse = "W2"});
    TF_Kcpd* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = qobject_cast<PendingTab*>(f->cxTab2);
    ScriptedUi ui;
    ui.Answer(StocktakeKind().askCheckAll, true);
    tab->btn_CheckClick();
    EXPECT_EQ(
        ui.LastText(),
        QString{"在【2024-03-"
                "15】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS24031710001】，\r\n\r\n不能盘点，"
                "该盘点单 PD24031510001 已作废！"});
    // Two texts: the question before checking and a single refusal.
    EXPECT_EQ(ui.Texts().size(), 2);
    EXPECT_EQ(rows("select pd_status from jxc_kcpd where gl_djh=?1", {n}), QStringList{"0"});
}

// Moved to another batch in the editor, a line counts against that batch (0 without one).
TEST_F(StocktakeWindowTest, AChangedProductionDateTakesThatBatchsBookQuantity) {
    TF_Kcpd* f = open();
    pickDoneWhen(f);
    struct Case {
        QDate date;
        QString expected;
    };
    // The count of 10 and the price of 4.5 stay. Against the batch of 02-05 the value is (10 - 8)
    // * 4.5 = 9; no batch has the date 02-06, so the book quantity is 0 and the value 10 * 4.5 =
    // 45.
    for (const Case& c :
         {Case{QDate(2024, 2, 5), "2024-02-05/8/10/9"}, Case{QDate(2024, 2, 6), "2024-02-06/0/10/45"}}) {
        // The first case moves the line away from 2024-01-10, so the second finds it by its count
        // of 10, which no other line has.
        ASSERT_TRUE(f->cxGrid->Locate("t_scrq", "2024-01-10") || f->cxGrid->Locate("pd_sl", 10));
        ScriptedUi ui;
        ui.Drive("TF_Kcpd_Sele", [&c](QDialog& e) {
            e.findChild<QDateEdit*>("dateScrq")->setDate(c.date);
            Click(&e, "btnOK");
        });
        f->btnModiClick();
        EXPECT_EQ(rows("select t_scrq,kc_sl,pd_sl,pd_zje from jxc_kcpdsp where pd_sl=10"),
                  QStringList{c.expected});
    }
}

TEST_F(StocktakeWindowTest, ImportCountsGoodsOnceAndAsAWhole) {
    const QString path = dir() + "count.xlsx";
    // The rows mix good ones with a count that is no number, a negative one, unknown goods and a
    // repeat. The quantity comes before the goods code.
    excel::WriteWorkbook(
        path, {{"Sheet1",
                {"盘点数量", "商品编号"},
                {{18, "P01"}, {"abc", "P02"}, {-1, "P02"}, {0, "X99"}, {29, "P02"}, {5, "P01"}, {1, "T01"}},
                {},
                {}}});
    TF_Kcpd* f = open();
    ScriptedUi ui;
    QStringList staged;
    ui.Drive("TF_Kcpd_Import", [&](QDialog& d) {
        auto& imp = static_cast<TF_Kcpd_Import&>(d);
        EXPECT_EQ(imp.LabelCK->text(), "一号仓");
        ASSERT_TRUE(imp.ReadWorkbook(path));
        imp.btnNextClick();
        staged = rows("select g_sn,ghs_sn,ts_note from jxc_tempspxf order by id");
        imp.btnImportClick();
    });
    f->btnImportClick();
    // ghs_sn is 0 for a row that can be imported and 2 for a refused one. A refused row does not
    // claim its goods: P02 fails twice and is then accepted with 29, while the second P01 is
    // refused because the first was good.
    EXPECT_EQ(staged, (QStringList{"P01/0/可顺利导入", "P02/2/数量不能为空", "P02/2/数量不能为负数",
                                   "X99/2/当前仓库中不存在该商品", "P02/0/可顺利导入",
                                   "P01/2/该商品已加入，不能重复加入！", "T01/0/可顺利导入"}));
    EXPECT_EQ(ui.LastText(), "导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入3条\r\n\r\n失败4条");
    // The whole warehouse stock as the book quantity, no batch, the value at two decimals.
    EXPECT_EQ(rows("select g_sn,kc_sl,pd_sl,pd_dj,pd_zje,ifnull(t_scrq,'') from jxc_kcpdsp order by id"),
              (QStringList{"P01/20/18/4.5/-9/", "P02/30/29/1.25/-1.25/", "T01/50/1/3.2/-156.8/"}));
    EXPECT_EQ(f->cxGrid->RowCount(), 3);
    // A second import finds them already counted.
    ScriptedUi again;
    again.Drive("TF_Kcpd_Import", [&](QDialog& d) {
        auto& imp = static_cast<TF_Kcpd_Import&>(d);
        ASSERT_TRUE(imp.ReadWorkbook(path));
        // The notes are there as soon as the workbook is read. T01, importable the first time, is
        // now refused because of the line the first import left in the entry.
        EXPECT_EQ(rows("select ts_note from jxc_tempspxf where g_sn='T01'"),
                  QStringList{"该商品已加入，不能重复加入！"});
    });
    f->btnImportClick();
}

// An imported line has no batch: the editor shows its book quantity and keeps it undated.
TEST_F(StocktakeWindowTest, AnImportedLineIsEditedWithoutABatch) {
    TF_Kcpd* f = open();
    // The line is written straight to the table under the entry's number and the current operator;
    // openGridViewData then brings it into the grid.
    InsertRow("jxc_kcpdsp", {{"gl_djh", f->jsn->text()},
                             {"g_sn", "P02"},
                             {"t_scrq", ""},
                             {"kc_sl", 30},
                             {"pd_sl", 29},
                             {"pd_dj", 1.25},
                             {"pd_zje", -1.25},
                             {"kc_zsl", 30},
                             {"a_name", CurOperatorName}});
    f->openGridViewData(f->jsn->text());
    ScriptedUi ui;
    ui.Drive("TF_Kcpd_Sele", [](QDialog& e) {
        EXPECT_EQ(e.findChild<QLabel*>("tkcsl")->text(), "30.00");
        EXPECT_FALSE(e.findChild<QDateEdit*>("dateScrq")->isEnabled());
        SetText(&e, "tsl", "31");
        Click(&e, "btnOK");
    });
    f->btnModiClick();
    // The value is worked out again from the kept book quantity: (31 - 30) * 1.25 = 1.25.
    EXPECT_EQ(rows("select kc_sl,pd_sl,pd_zje,ifnull(t_scrq,'') from jxc_kcpdsp"),
              QStringList{"30/31/1.25/"});
}

TEST_F(StocktakeWindowTest, CancelsEveryDocumentAfterTheLastStocktake) {
    fx::addGoods("X01");
    fx::postPurchase("2024-03-01", {{"X01", 50, 1.00}}, {.warehouse = "W1"});
    // Counted as booked, 12 against 12. Its day, 2024-03-10, is the limit: the purchases of 03-01
    // stay out of the cancelling, the documents from 03-12 on fall under it.
    fx::postStocktake("2024-03-10", {{"P01", "2024-01-10", 12, 12, 4.5}}, {.warehouse = "W1"});
    fx::postSale("2024-03-12", {{"X01", 2, 3.00}}, {.warehouse = "W1"});
    fx::postPurchase("2024-03-13", {{"X01", 5, 1.10}}, {.warehouse = "W1"});
    fx::postTransfer("2024-03-13", {{"X01", 3, 1.00, "2024-03-01"}},
                     {.warehouse = "W1", .inWarehouse = "W2"});
    fx::postLoss("2024-03-14", {{"X01", 1, 1.00, "2024-03-01"}}, {.warehouse = "W1"});
    // A dh row dated after the stocktake is counted among the documents found but is not
    // cancelled, which makes the message say 5 documents and 4 cancelled.
    fx::addGoodsRow("dh", "2024-03-14", "X01", 1, 1.00, "W1", "DH24031410001");
    TF_Kcpd* f = open();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* tab = qobject_cast<StocktakeQueryTab*>(f->cxTab3);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->btnUnChkAll->isVisibleTo(tab));
    tab->btnSearchClick();
    ASSERT_EQ(tab->Page()->MasterGrid(0)->RowCount(), 1);
    Screenshot(f, "stocktake_query");
    ScriptedUi ui;
    ui.Answer(
        "您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：PD24031010001，开单日期：2024-03-"
        "10，\r\n\r\n之后的所有其他业务单据，确认吗？",
        true);
    tab->btnUnChkAllClick();
    EXPECT_EQ(ui.LastText(), "取消审核完成，共5个单据，\r\n\r\n取消审核 4 个单据。");
    // The sale, purchase, transfer and loss have left the posted rows; dh is excluded because its
    // row remains.
    EXPECT_EQ(fx::num("select count(*) from jxc_goodslist where gl_kdrq>'2024-03-10' and gl_flag<>'dh'"), 0);
    // The stocktake itself stays checked, as the cancelling stops short of it.
    EXPECT_EQ(rows("select pd_status from jxc_kcpd"), QStringList{"1"});
}

}  // namespace
