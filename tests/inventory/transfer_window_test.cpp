// The transfer window: a case scanned, changed in the editor and saved is checked at once;
// the save's refusals; the pending tab's check of all beside a stocktake; another
// operator's lines under the shown number; the import from a workbook.
#include "stock_window_fixture.h"

#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/loss_overflow_form.h"
#include "inventory/stock_kinds.h"
#include "inventory/stock_query_tab.h"
#include "inventory/transfer_form.h"
#include "inventory/transfer_import_form.h"
#include "platform/excel/workbook_writer.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

class TransferWindowTest : public StockWindowTest {
protected:
    TF_Kcdb* open() {
        TF_Kcdb* f = Form(F_Kcdb);
        f->show();
        f->comCk->SelectCode(QStringLiteral("W1"));
        f->comCk2->SelectCode(QStringLiteral("W2"));
        return f;
    }
    static void scan(TF_Kcdb* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
    static void save(TF_Kcdb* f) {
        ScriptedUi ui;
        ui.Answer(TransferKind().askSaveChecked, true);
        f->btnOKClick();
    }
};

TEST_F(TransferWindowTest, ACaseScannedChangedAndSavedIsCheckedAtOnce) {
    TF_Kcdb* f = open();
    EXPECT_EQ(f->jsn->text(), "DB24031510001");
    scan(f, "T01X");
    // One case at the out warehouse's cost of six, from its oldest batch.
    EXPECT_EQ(rows("select db_sl,db_dj,db_zsl,dw_name,t_scrq,db_sj,db_zje,g_sptm from jxc_dbsp"),
              QStringList{"1/19.2/6/箱/2024-02-10/45/19.2/T01X"});
    {
        ScriptedUi ui;
        ui.Drive("TF_Kcdb_Sele", [](QDialog& d) {
            SetText(&d, "tsl", "3");
            Screenshot(&d, "transfer_editor");
            Click(&d, "btnOK");
        });
        f->btnModiClick();
    }
    EXPECT_EQ(rows("select db_sl,db_dj,db_zsl,db_zje,db_sj from jxc_dbsp"), QStringList{"3/19.2/18/57.6/45"});
    Screenshot(f, "transfer_entry");
    save(f);

    EXPECT_EQ(rows("select gl_djh,db_status,ck_out,ck_in from jxc_kcdbd"), QStringList{"DB24031510001/1/W1/W2"});
    EXPECT_EQ(fx::num("select kc_cbj from jxc_kcsp where g_sn='T01' and ck_sn='W2'"), 3.49);
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='T01' and ck_sn='W1'"), 32);
    EXPECT_EQ(fx::text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核库存调拨单DB24031510001，共1种商品");
    // The entry tab is ready for the next document.
    EXPECT_EQ(f->jsn->text(), "DB24031510002");
    EXPECT_EQ(f->cxGrid->RowCount(), 0);
    f->cxPage->setCurrentWidget(f->cxTab2);
    Screenshot(f, "transfer_pending");
    f->cxPage->setCurrentWidget(f->cxTab3);
    Screenshot(f, "transfer_query");
}

// With the sale price setting the amount is the sale amount; the cost carried is unchanged.
TEST_F(TransferWindowTest, SalePriceAmountsKeepTheCost) {
    ParamDbdj = "1";
    TF_Kcdb* f = open();
    scan(f, "T01X");
    {
        ScriptedUi ui;
        ui.Drive("TF_Kcdb_Sele", [](QDialog& d) {
            SetText(&d, "tsl", "3");
            Click(&d, "btnOK");
        });
        f->btnModiClick();
    }
    EXPECT_EQ(rows("select db_dj,db_zje from jxc_dbsp"), QStringList{"19.2/135"});
    save(f);
    EXPECT_EQ(fx::num("select kc_cbj from jxc_kcsp where g_sn='T01' and ck_sn='W2'"), 3.49);
}

TEST_F(TransferWindowTest, SaveAndQueryRefusals) {
    struct Case {
        const char* name;
        std::function<void()> act;
        QString message;
    };
    const Case cases[] = {
        {"no lines", [this] { open()->btnOKClick(); }, "没有调拨商品，不能保存！"},
        {"same warehouses",
         [this] {
             TF_Kcdb* f = open();
             scan(f, "T01X");
             f->comCk2->SelectCode("W1");
             f->btnOKClick();
         },
         "调出仓库与调入仓库不能相同！"},
        {"loss without lines",
         [] {
             TF_Bsby* f = Form(F_Bsby);
             f->show();
             f->btnOKClick();
         },
         "请选择商品！"},
        {"cancel outside the document list",
         [this] {
             TF_Kcdb* f = open();
             f->cxPage->setCurrentWidget(f->cxTab3);
             auto* tab = static_cast<StockQueryTab*>(f->cxTab3);
             tab->Page()->SetCurrentView(1);
             tab->btn_UnChkClick();
         },
         "取消审核操作只能在“单据表”进行。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        c.act();
        EXPECT_EQ(ui.LastText(), c.message);
        EXPECT_EQ(fx::num("select count(*) from jxc_kcdbd"), 0);
        EXPECT_EQ(fx::num("select count(*) from jxc_bsd"), 0);
        FreeForms();
        Db().exec("delete from jxc_dbsp");
    }
}

// A pending stocktake of W1 stops the transfer out of W1; the one out of W2 is checked.
TEST_F(TransferWindowTest, CheckAllGoesOnPastALockedDocument) {
    const QString fromW1 = fx::saveTransfer("2024-03-15", {{"T01", 1, 3.2, "2024-02-10"}},
                                            {.warehouse = "W1", .inWarehouse = "W2"});
    const QString fromW2 = fx::saveTransfer("2024-03-15", {{"T01", 1, 4.0}}, {.warehouse = "W2", .inWarehouse = "W1"});
    fx::addStocktake("2024-03-14", {"T01"}, false, "W1");
    TF_Kcdb* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    tab->btnSearch2Click();
    ASSERT_EQ(tab->cxGrid2->RowCount(), 2);
    ScriptedUi ui;
    ui.Answer(TransferKind().askCheckAll, true);
    tab->btn_CheckClick();
    EXPECT_TRUE(ui.Texts().contains(
        "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！"));
    EXPECT_EQ(fx::num("select db_status from jxc_kcdbd where gl_djh=?1", {fromW1}), 0);
    EXPECT_EQ(fx::num("select db_status from jxc_kcdbd where gl_djh=?1", {fromW2}), 1);
    EXPECT_EQ(tab->cxGrid2->RowCount(), 1);
}

// Another operator's unsaved lines hold the shown number: the scan draws the next one and
// the save keeps only our lines.
TEST_F(TransferWindowTest, AnotherOperatorsLinesKeepTheirNumber) {
    InsertRow("jxc_dbsp", {{"gl_djh", "DB24031510001"}, {"g_sn", "T01"}, {"db_sl", 1}, {"db_dj", 1}, {"db_zje", 1},
                           {"db_zsl", 1}, {"a_name", "bob"}, {"t_scrq", ""}});
    TF_Kcdb* f = open();
    EXPECT_EQ(f->jsn->text(), "DB24031510001");
    scan(f, "T01X");
    EXPECT_EQ(f->jsn->text(), "DB24031510002");
    save(f);
    EXPECT_EQ(rows("select gl_djh,db_status from jxc_kcdbd"), QStringList{"DB24031510002/1"});
    EXPECT_EQ(rows("select gl_djh,a_name from jxc_dbsp order by id"),
              (QStringList{"DB24031510001/bob", "DB24031510002/admin"}));
}

// A pending transfer gets another date: the next number of that day, lines and header along.
TEST_F(TransferWindowTest, ThePendingTabRenamesADocumentOnItsNewDate) {
    const QString number =
        fx::saveTransfer("2024-03-15", {{"T01", 1, 3.2, "2024-02-10"}}, {.warehouse = "W1", .inWarehouse = "W2"});
    InsertRow("jxc_dbsp", {{"gl_djh", "DB24031110001"}, {"g_sn", "T01"}, {"db_sl", 1}, {"a_name", "bob"}});
    TF_Kcdb* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    tab->btnSearch2Click();
    ScriptedUi ui;
    ui.Drive("TF_ModiDate", [](QDialog& d) {
        d.findChild<QDateEdit*>("dateCg")->setDate(QDate(2024, 3, 11));
        Screenshot(&d, "modi_date");
        Click(&d, "btnSave");
    });
    tab->btn_DateClick();
    EXPECT_EQ(rows("select gl_djh,db_dbrq from jxc_kcdbd"), QStringList{"DB24031110002/2024-03-11"});
    EXPECT_EQ(fx::num("select count(*) from jxc_dbsp where gl_djh='DB24031110002'"), 1);
    EXPECT_EQ(fx::num("select count(*) from jxc_dbsp where gl_djh=?1", {number}), 0);
}

TEST_F(TransferWindowTest, ImportStagesEveryRowAndWritesCompleteLines) {
    const QString path = dir() + "transfer.xlsx";
    const QList<QVariantList> sheet{
        {"T01", "商品T01", "个", "", "", 2},   {"T01", "商品T01", "箱", "", "", 1}, {"X9", "商品X9", "个", "", "", 1},
        {"T01", "商品T01", "个", "", "", 0},   {"T01", "", "个", "", "", 1},
    };
    excel::WriteWorkbook(path, {{"Sheet1", StockImportTemplateCaptions(), sheet, {}, {}}});
    TF_Kcdb* f = open();
    ScriptedUi ui;
    QStringList staged;
    ui.Drive("TF_Kcdb_Import", [&](QDialog& d) {
        auto& imp = static_cast<TF_Kcdb_Import&>(d);
        ASSERT_TRUE(imp.ReadWorkbook(path));
        imp.btnNextClick();
        staged = rows("select ts_dzl,ts_note from jxc_tempspxf order by id");
        Screenshot(&d, "transfer_import_step2");
        imp.btnImportClick();
    });
    f->btnImportClick();
    // The row without a name is no staging row but a failure.
    EXPECT_EQ(staged, (QStringList{"0/可顺利导入", "1/单位不一致", "2/商品不存在", "2/数量不能为零或负数"}));
    EXPECT_EQ(ui.LastText(), "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条");
    // Main unit, base quantity, price, amount, barcode and the oldest batch: ready to post.
    EXPECT_EQ(rows("select db_sl,db_zsl,dw_name,db_dj,db_zje,g_sptm,t_scrq,a_name from jxc_dbsp order by id"),
              (QStringList{"2/2/个/3.2/6.4/T01/2024-02-10/admin", "1/1/个/3.2/3.2/T01/2024-02-10/admin"}));
    EXPECT_EQ(f->cxGrid->RowCount(), 2);
}

TEST_F(TransferWindowTest, AQuantityThatIsNoNumberReadsAsEmpty) {
    const QString path = dir() + "text.xlsx";
    excel::WriteWorkbook(path, {{"Sheet1", StockImportTemplateCaptions(), {{"T01", "商品T01", "个", "", "", "abc"}}, {}, {}}});
    Form(F_Kcdb_Import);
    ASSERT_TRUE(F_Kcdb_Import->ReadWorkbook(path));
    EXPECT_EQ(rows("select ts_dzl,ts_note,ifnull(ts_sl,'') from jxc_tempspxf"), QStringList{"2/数量不能为空/"});
    EXPECT_EQ(F_Kcdb_Import->RowsFailed(), 1);
}

// Yes on closing runs the save; when the save refuses, the window and its lines stay.
TEST_F(TransferWindowTest, ARefusedSaveOnClosingKeepsTheWindowOpen) {
    TF_Kcdb* f = open();
    scan(f, "T01X");
    f->comCk2->SelectCode("W1");
    ScriptedUi ui;
    ui.AnswerCancel("当前单据还未保存，是否保存？", AskResult::Yes);
    EXPECT_FALSE(f->FormCloseQuery());
    EXPECT_EQ(ui.LastText(), "调出仓库与调入仓库不能相同！");
    EXPECT_EQ(fx::num("select count(*) from jxc_dbsp"), 1);
    EXPECT_EQ(fx::num("select count(*) from jxc_kcdbd"), 0);
}

// F2 on the query tab searches the checked documents again.
TEST_F(TransferWindowTest, F2OnTheQueryTabSearches) {
    TF_Kcdb* f = open();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* tab = static_cast<StockQueryTab*>(f->cxTab3);
    EXPECT_EQ(tab->Page()->MasterGrid(0)->RowCount(), 0);
    fx::postTransfer("2024-03-15", {{"T01", 1, 3.2, "2024-02-10"}}, {.warehouse = "W1", .inWarehouse = "W2"});
    f->KeyF2();
    EXPECT_EQ(tab->Page()->MasterGrid(0)->RowCount(), 1);
}

// Opened from the business analysis the window starts on its pending documents.
TEST_F(TransferWindowTest, TheBusinessAnalysisOpensThePendingTab) {
    CallerTag = "yyfx";
    TF_Kcdb* f = open();
    EXPECT_EQ(f->cxPage->currentWidget(), f->cxTab2);
    EXPECT_TRUE(CallerTag.isEmpty());
}

// The transfer's own words: its picker counts "商品数" and its picked goods "商品数:" (a goods
// without a sale price among them) and asks of them on closing; the grid's panel switch carries (&T); the
// pending menu holds the check and the delete, and the pending lines count "记录数：" and sum quantity and
// amount.
TEST_F(TransferWindowTest, PickerGridMenuAndPendingTabInTheTransfersWords) {
    TF_Kcdb* f = open();
    {
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::No);
        ui.Drive("TF_Kcdb_Add", [&ui](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            // The list is read in portions: its count shows once it is read to its end.
            p.cxGridView->Rows();
            EXPECT_EQ(p.cxGridView->FooterText("g_sn"), QStringLiteral("商品数"));
            EXPECT_EQ(p.cxGridView->FooterText("g_name"), QStringLiteral("1"));
            ui.Drive("TF_Kcdb_Sele", [](QDialog& e) { Click(&e, "btnOK"); });
            ASSERT_TRUE(p.cxGridView->Locate("g_sn", "T01"));
            p.btnSeleClick();
            EXPECT_EQ(p.cxGrid1View->FooterText("g_name"), QStringLiteral("商品数:1"));
            Screenshot(&p, "transfer_picker_counts");
            p.reject();
        });
        f->btnAddOldClick();
        EXPECT_TRUE(ui.Texts().contains(QStringLiteral("所选商品还未保存，是否保存？")));
    }
    QStringList switches;
    for (QAction* a : f->gridMenu->actions())
        if (a->objectName() == QLatin1String("mnuTmPanel")) switches << a->text();
    EXPECT_EQ(switches, QStringList{QStringLiteral("隐藏条码输入面板(&T)")});

    fx::saveTransfer("2024-03-15", {{"T01", 2, 3.2, "2024-02-10"}, {"T01", 1, 3.2, "2024-02-10"}},
                     {.warehouse = "W1", .inWarehouse = "W2"});
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    tab->btnSearch2Click();
    EXPECT_EQ(ShownActionTexts(tab->PopupMenu2),
              (QStringList{QStringLiteral("审核单据(&Y)"), QStringLiteral("删除单据(&Z)")}));
    auto* lines = f->cxTab2->findChild<DataGrid*>("cxGrid3");
    ASSERT_EQ(lines->RowCount(), 2);
    EXPECT_EQ(lines->FooterText("g_sn"), QStringLiteral("记录数：2"));
    Screenshot(f, "transfer_pending_sums");
    EXPECT_FALSE(lines->FooterText("db_sl").isEmpty());
    EXPECT_FALSE(lines->FooterText("db_zje").isEmpty());
    // The sale price reads as the other amounts.
    EXPECT_EQ(lines->DisplayText(0, "db_sj"), QStringLiteral("￥0.00"));
}

// The pickers list in their own order, not by purchase frequency: the transfer's flat list
// by the warehouse's stock rows as they were made and its class list by code, newest codes
// first; the loss and overflow's both by code.
TEST_F(TransferWindowTest, ThePickersListInTheirOwnOrder) {
    fx::addGoods("T03", "商品T03");
    fx::addGoods("T02", "商品T02");
    // Stock rows of W1: T01 (the fixture's), T03, T02.
    fx::postPurchase("2024-03-03", {{"T03", 5, 1}}, {.warehouse = "W1"});
    fx::postPurchase("2024-03-04", {{"T02", 5, 1}}, {.warehouse = "W1"});
    Db().exec("update jxc_goods set g_cgpl=case g_sn when 'T02' then 9 when 'T03' then 5 else 0 end");
    struct Case {
        const char* picker;
        std::function<void()> open;
        QStringList flat;
        QStringList byClass;
    };
    const Case cases[] = {
        {"TF_Kcdb_Add", [this] { open()->btnAddOldClick(); }, {"T01", "T03", "T02"}, {"T03", "T02", "T01"}},
        {"TF_Bsby_Add",
         [] {
             TF_Bsby* f = Form(F_Bsby);
             f->show();
             f->comCk->SelectCode("W1");
             f->btnAddOldClick();
         },
         {"T01", "T02", "T03"},
         {"T01", "T02", "T03"}},
    };
    auto listed = [](DataGrid* grid) {
        QStringList codes;
        for (int row : grid->Rows()) codes << grid->Text(row, "g_sn");
        return codes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        ScriptedUi ui;
        ui.Drive(QString::fromLatin1(c.picker), [&](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            EXPECT_EQ(listed(p.cxGridView), c.flat);
            Db().exec("update jxc_goods set gc_sn=?1", {GoodsClassTree::CodeOf(p.DBTreeView->currentItem())});
            p.cxPage->setCurrentWidget(p.cxTab2);
            EXPECT_EQ(listed(p.cxGridGoods2View), c.byClass);
            p.reject();
        });
        c.open();
    }
}

}  // namespace
