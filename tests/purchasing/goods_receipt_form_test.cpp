// The goods receipt window: lines picked from the open purchase lines or scanned, saved,
// checked on the pending tab, the rest of a purchase receipt cancelled on the open-receipts
// tab and the cancel of a check refused on the query tab.
#include "goods_receipt_fixture.h"

#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "purchase_test_support.h"
#include "purchasing/goods_receipt_form.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/goods_receipt_picker.h"
#include "purchasing/register_purchasing_windows.h"
#include "support/ui_support.h"

#include "common/ui/coded_combo.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The question asked on saving while ParamShdj is "0". With "1" the window asks a different one,
// which the whole-receipt test answers.
const QString kAskPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
    "入库单”面板中，进行修改及审核操作！");

// Adds the windows to the receipt fixture. The tests open the real form, call its button handlers
// directly and compare the tables afterwards, while ScriptedUi answers the questions and drives
// the dialogs that open on the way.
class GoodsReceiptFormTest : public GoodsReceiptTest {
protected:
    void SetUp() override {
        GoodsReceiptTest::SetUp();
        RegisterPurchasingWindows();
    }
    // Undoes SetUp in reverse: the forms are freed while the registry and the base fixture still
    // exist, and the base goes last.
    void TearDown() override {
        FreeForms();
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        GoodsReceiptTest::TearDown();
    }

    static TF_Cgrk* open() {
        TF_Cgrk* f = Form(F_Cgrk);
        f->show();
        return f;
    }
    // The editor on the purchase line of the goods: `check` looks at it, then qty is entered.
    static void stage(ScriptedUi& ui, TF_Cgrk_Add& p, const QString& goods, const QString& qty,
                      std::function<void(TF_Cgrk_Sele&)> check = {}) {
        // The driver has to be in place before btnSeleClick, because the editor opens and closes
        // inside that call. When stage returns, the line has been accepted or refused, so the
        // caller can look at the tables at once.
        ui.Drive(QStringLiteral("TF_Cgrk_Sele"), [qty, check](QDialog& d) {
            auto& e = static_cast<TF_Cgrk_Sele&>(d);
            if (check) check(e);
            SetText(&e, QStringLiteral("tsl"), qty);
            Click(&e, QStringLiteral("btnOK"));
        });
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // next step.
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), goods));
        p.btnSeleClick();
    }
    // Answers yes to the pending question, so it fits only tests that leave ParamShdj at "0".
    static void save(TF_Cgrk* f) {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
    }
};

// One purchase goes the whole way. The first receipt takes A 4 and B 2, and the second asks for A
// 7 while the first is still pending. Checking the first leaves 6 of A open, so the second is
// refused, and the rest, 6 of A and 3 箱 of B, is cancelled. Each step builds on the rows and
// numbers of the one before, so the order cannot change.
TEST_F(GoodsReceiptFormTest, PickedSavedCheckedAndTheRestCancelled) {
    TF_Cgrk* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("RK26030510001"));
    {
        ScriptedUi ui;
        // The whole picker session runs inside btnAddOldClick below, so its driver is registered
        // first. The editor driver that stage registers is nested in it.
        ui.Drive(QStringLiteral("TF_Cgrk_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Cgrk_Add&>(d);
            ASSERT_EQ(p.cxGridView->RowCount(), 2);
            EXPECT_FALSE(p.btnZdrk->isHidden());
            Screenshot(&p, QStringLiteral("goods_receipt_picker"));
            stage(ui, p, QStringLiteral("A"), QStringLiteral("11"), [&](TF_Cgrk_Sele& e) {
                EXPECT_EQ(e.tsl->Value(), 10);  // what is still open
                EXPECT_EQ(e.tjsn->text(), QStringLiteral("CJ26030510001"));
                // One more than the 10 still open, the smallest whole quantity over the limit.
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("11"));
                Click(&e, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QStringLiteral("入库数量不能大于进货数量！"));
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("0"));
                Click(&e, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QStringLiteral("数量不能为0！"));
                Screenshot(&e, QStringLiteral("goods_receipt_editor"));
            });
            // The dialog stayed open after the refusals: the driver entered 11 last, refused too.
            EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
            stage(ui, p, QStringLiteral("A"), QStringLiteral("4"));
            stage(ui, p, QStringLiteral("B"), QStringLiteral("2"));
            // Picked lines wait in jxc_tempspxf2 until the picker is confirmed. ts_sl is in the
            // line's unit and ts_zsl in the base unit: 2 箱 * 12 = 24.
            EXPECT_EQ(RowTexts("select g_sn,ts_sl,ts_zsl,t_zp from jxc_tempspxf2 order by id"),
                      (QStringList{"A/4/4/CJ26030510001", "B/2/24/CJ26030510001"}));
            // The same purchase line twice is refused.
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
            p.btnSeleClick();
            EXPECT_EQ(ui.LastText(),
                      QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
            // The button was visible when the picker opened on an empty entry and is hidden now
            // that lines are staged.
            EXPECT_TRUE(p.btnZdrk->isHidden());
            Click(&p, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
    }
    EXPECT_EQ(
        RowTexts(
            "select g_sn,rk_sl,rk_zsl,dw_name,j_sn from jxc_rksp where gl_djh='RK26030510001' order by id"),
        (QStringList{"A/4/4/个/CJ26030510001", "B/2/24/箱/CJ26030510001"}));
    // The total adds the quantities in each line's own unit, 4 + 2 = 6, not the 28 base units. The
    // header's rk_zsl below gets the same 6, although rk_zsl on a line is in the base unit.
    EXPECT_EQ(f->tyfje->Value(), 6);
    EXPECT_FALSE(f->comCk->isEnabled());
    Screenshot(f, QStringLiteral("goods_receipt_entry"));
    save(f);
    EXPECT_EQ(RowTexts("select rk_zsl,rk_status,ghs_sn,ck_sn from jxc_rkd where gl_djh='RK26030510001'"),
              QStringList{"6/0/100001/100001"});
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核入库单RK26030510001，共2种商品"));

    // A second receipt scanned and changed to 7, saved before the first is checked.
    EXPECT_EQ(f->jsn->text(), QStringLiteral("RK26030510002"));
    {
        ScriptedUi ui;
        // The first scan adds the line of A; the second finds it already there and is refused, as
        // the picker does.
        f->tSptm->setText(QStringLiteral("6901001"));
        f->tSptmKeyDown();
        f->tSptm->setText(QStringLiteral("6901001"));
        f->tSptmKeyDown();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        // A code that belongs to none of the open purchase lines.
        f->tSptm->setText(QStringLiteral("0000"));
        f->tSptmKeyDown();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"));
        // 7 is accepted because only checked receipts reduce what is open. The 4 of the first
        // receipt are still pending, so A still has all 10.
        ui.Drive(QStringLiteral("TF_Cgrk_Sele"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("7"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnModiClick();
    }
    EXPECT_EQ(RowTexts("select g_sn,rk_sl from jxc_rksp where gl_djh='RK26030510002'"), QStringList{"A/7"});
    save(f);

    // The pending tab checks the first and refuses the second.
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    // Loads the pending receipts; the Locate calls below pick from these rows.
    pending->btnSearch2Click();
    Screenshot(f, QStringLiteral("goods_receipt_pending"));
    // The list's menu has no date change and prints the list.
    EXPECT_EQ(ShownActionTexts(pending->PopupMenu2),
              (QStringList{QStringLiteral("单据审核(&W)"), QStringLiteral("查看单据(&X)"), QStringLiteral("删除单据(&Y)"),
                           QStringLiteral("导出Excel表(&E)"), QStringLiteral("打印(&Z)")}));
    EXPECT_TRUE(PreviewedText([&] { pending->N_Prin->trigger(); }).contains(QStringLiteral("待审核入库单")));
    // The check works on the current row, so each btnRChkClick needs a Locate on the wanted number
    // first.
    ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), QStringLiteral("RK26030510001")));
    {
        ScriptedUi ui;
        ui.Answer(true);
        pending->btnRChkClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("您确定要审核当前选中的单据吗！")});
    }
    // The stock counts base units and jh_rksl purchase units, so the 2 箱 of B appear as 24 here
    // and as 2 on the purchase line.
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 4);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 24);
    EXPECT_DOUBLE_EQ(Line("jh_rksl", "B"), 2);
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核入库单RK26030510001，共2种商品"));
    ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), QStringLiteral("RK26030510002")));
    {
        ScriptedUi ui;
        ui.Answer(true);
        // After the first check 10 - 4 = 6 of A are open and this receipt asks for 7.
        pending->btnRChkClick();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral(
                      "采购进货单【CJ26030510001】的商品【A】\r\n\r\n已经完成入库或入库数量大于采购数量或"
                      "已经取消入库，\r\n\r\n不能重复入库，请检查！"));
    }
    EXPECT_EQ(Num("select rk_status from jxc_rkd where gl_djh='RK26030510002'"), 0);

    // The open receipts: cancelling the rest writes the return and the receipt leaves the list.
    f->cxPage->setCurrentWidget(f->cxTab4);
    // From here on the name open means this grid and hides the helper open(), so the form has to
    // be opened before this line.
    DataGrid* open = f->OpenTab()->MasterGrid(0);
    ASSERT_EQ(open->RowCount(), 1);
    EXPECT_EQ(f->OpenTab()->DetailGrid(0)->RowCount(), 2);
    Screenshot(f, QStringLiteral("goods_receipt_open_receipts"));
    // The cancel applies to the current row of the grid, so one has to be selected.
    open->SetCurrentRow(open->Rows().front());
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->btn_QxckClick();
    }
    // The return is worth 6 * 8 + 3 * 90 = 318, booked as a negative amount, and is already
    // checked (status 1). The debt falls from 530 to 212.
    EXPECT_EQ(RowTexts("select th_yfje,th_status from jxc_thd"), QStringList{"-318/1"});
    EXPECT_DOUBLE_EQ(Balance(), 212);
    EXPECT_EQ(open->RowCount(), 0);

    // The query tab lists the checked receipt; its check cannot be cancelled before the return's.
    f->cxPage->setCurrentWidget(f->cxTab3);
    DataGrid* docs = f->QueryTab()->MasterGrid(TF_Cgrk::DocumentView);
    ASSERT_EQ(docs->RowCount(), 1);
    docs->SetCurrentRow(docs->Rows().front());
    Screenshot(f, QStringLiteral("goods_receipt_query"));
    {
        ScriptedUi ui;
        f->btnUnCheckClick();
        EXPECT_EQ(
            ui.LastText(),
            QStringLiteral("入库单：RK26030510001，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单："
                           "CT26030510001，\r\n\r\n然后才能取消审核该入库单！"));
    }
    // Rows in these two views stand for goods, so A and B give two rows where DocumentView shows
    // one receipt. The message is about the view and not about the return, which shows that the
    // view is tested first.
    for (int view : {TF_Cgrk::SummaryView, TF_Cgrk::DetailView}) {
        f->QueryTab()->SetCurrentView(view);
        f->btnSearch3Click();
        EXPECT_EQ(f->QueryTab()->MasterGrid(view)->RowCount(), 2);
        ScriptedUi ui;
        f->btnUnCheckClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核只能在单据表进行！"));
    }
    DataGrid* summary = f->QueryTab()->MasterGrid(TF_Cgrk::SummaryView);
    ASSERT_TRUE(summary->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
    // Both figures are in the purchase unit: 2 of 5 箱 came in. The 3 cancelled ones do not lower
    // the purchased quantity.
    EXPECT_EQ(summary->CurrentText(QStringLiteral("rksl")), QStringLiteral("2"));
    EXPECT_EQ(summary->CurrentText(QStringLiteral("jhsl")), QStringLiteral("5"));
    f->QueryTab()->SetCurrentView(TF_Cgrk::SummaryView);
    Screenshot(f, QStringLiteral("goods_receipt_query_summary"));
}

// "整单入库" from the open receipts: the lines with their open rest, the receipt's supplier,
// warehouse, handler and remark, ready to save and check.
TEST_F(GoodsReceiptFormTest, WholeReceiptFillsTheEntryAndChecksOnSave) {
    // With "1" saving also checks the receipt, so it never waits on the pending tab.
    ParamShdj = QStringLiteral("1");
    // No where clause is needed with a single purchase. The note has to be there before
    // btn_Zdrk4Click copies it into the entry.
    Db().exec(QStringLiteral("update jxc_jhd set j_note='到货两批'"));
    TF_Cgrk* f = open();
    f->cxPage->setCurrentWidget(f->cxTab4);
    DataGrid* open = f->OpenTab()->MasterGrid(0);
    ASSERT_EQ(open->RowCount(), 1);
    open->SetCurrentRow(open->Rows().front());
    // Fills the entry without the picker and switches to the entry tab itself.
    f->btn_Zdrk4Click();
    EXPECT_EQ(f->cxPage->currentWidget(), f->cxTab1);
    EXPECT_EQ(f->tnote->text(), QStringLiteral("到货两批"));
    EXPECT_EQ(RowTexts("select g_sn,rk_sl,rk_zsl from jxc_rksp order by id"),
              (QStringList{"A/10/10", "B/5/60"}));
    // 10 of A and 5 箱 of B make 15, each line counted in its own unit.
    EXPECT_EQ(f->tyfje->Value(), 15);
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询"
                                 "”功能中取消审核！"),
                  true);
        f->btnOKClick();
    }
    EXPECT_EQ(RowTexts("select rk_status,rk_note from jxc_rkd"), QStringList{"1/到货两批"});
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 60);
    // A line is open while jh_sl exceeds received plus cancelled. For B that is now 5 against 5 +
    // 0, so no line is left to count.
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where jh_sl>jh_rksl+jh_qxsl"), 0);
}

// "全部取消" counts only the receipts it really cancelled: a later stocktake keeps one.
TEST_F(GoodsReceiptFormTest, CancelAllCountsWhatItCancelled) {
    ScriptedUi ui;
    const QString a = saveReceipt({{"A", 1}});
    const QString b = saveReceipt({{"B", 1}});
    ASSERT_TRUE(CheckGoodsReceipt(a));
    ASSERT_TRUE(CheckGoodsReceipt(b));
    // Dated after both receipts but counting only A, so it locks the first receipt and leaves the
    // second free.
    fx::addStocktake(QStringLiteral("2026-03-06"), {QStringLiteral("A")}, true);
    TF_Cgrk* f = open();
    f->cxPage->setCurrentWidget(f->cxTab3);
    ASSERT_EQ(f->QueryTab()->MasterGrid(TF_Cgrk::DocumentView)->RowCount(), 2);
    // A single yes covers the whole batch. The locked receipt shows up only in the closing
    // message, as the difference between 2 found and 1 cancelled.
    ui.Answer(true);
    f->btnUnCheckAllClick();
    EXPECT_EQ(ui.LastText(),
              QStringLiteral(
                  "取消审核完成，共 2 个单据，\r\n\r\n取消审核 1 个单据，\r\n\r\n如果有未取消审核的单据，"
                  "\r\n\r\n请单独取消审核！"));
    // Status 1 is still checked, 0 is pending again. The second receipt therefore leaves the query
    // list, which keeps one row.
    EXPECT_EQ(RowTexts("select gl_djh,rk_status from jxc_rkd order by id"),
              (QStringList{a + "/1", b + "/0"}));
    EXPECT_EQ(f->QueryTab()->MasterGrid(TF_Cgrk::DocumentView)->RowCount(), 1);
    // The 1 箱 of B, 12 base units, has left the physical stock again.
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 0);
}

// A pending receipt changed on its tab: a line added through the picker, one changed through
// the editor, the total following, the last line taking the header with it.
TEST_F(GoodsReceiptFormTest, PendingReceiptLinesChange) {
    const QString rk = saveReceipt({{"A", 4}});
    TF_Cgrk* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), rk));
    // Loads the lines of the header just located, so the Locate on the headers has to come before
    // it.
    pending->setShspList();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Cgrk_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Cgrk_Add&>(d);
            EXPECT_TRUE(p.btnZdrk->isHidden());  // only for an empty entry
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
            p.btnSeleClick();  // already on the receipt
            EXPECT_EQ(ui.LastText(),
                      QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
            stage(ui, p, QStringLiteral("B"), QStringLiteral("2"));
            Click(&p, QStringLiteral("btnOK"));
        });
        pending->btnAddClick();
    }
    EXPECT_EQ(RowTexts("select g_sn,rk_sl,rk_zsl from jxc_rksp where gl_djh=?1 order by id", {rk}),
              (QStringList{"A/4/4", "B/2/24"}));
    // The header total is rewritten with the new line: 4 + 2 = 6, in line units.
    EXPECT_EQ(Num("select rk_zsl from jxc_rkd where gl_djh=?1", {rk}), 6);

    ASSERT_TRUE(f->PendingLines().Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Cgrk_Sele"), [](QDialog& d) {
            auto& e = static_cast<TF_Cgrk_Sele&>(d);
            // The editor starts from the quantity saved on the line, not from the 10 still open on
            // the purchase.
            EXPECT_EQ(e.tsl->Value(), 4);
            SetText(&e, QStringLiteral("tsl"), QStringLiteral("3"));
            Click(&e, QStringLiteral("btnOK"));
        });
        pending->btnTab2ModiClick();
    }
    EXPECT_EQ(Num("select rk_sl from jxc_rksp where gl_djh=?1 and g_sn='A'", {rk}), 3);
    // Changing A from 4 to 3 brings the total to 3 + 2 = 5.
    EXPECT_EQ(Num("select rk_zsl from jxc_rkd where gl_djh=?1", {rk}), 5);

    // Each pass selects the header, reloads its lines and answers one question. After A is deleted
    // the header must still be found, because B remains; only deleting B leaves the receipt
    // without lines and removes the header.
    for (const char* goods : {"A", "B"}) {
        ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), rk));
        pending->setShspList();
        ASSERT_TRUE(f->PendingLines().Locate(QStringLiteral("g_sn"), QLatin1String(goods)));
        ScriptedUi ui;
        ui.Answer(true);
        pending->btnDeleClick();
    }
    EXPECT_EQ(Num("select count(*) from jxc_rkd"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_rksp"), 0);
}

// Tied lines are never taken twice: the barcode panel's menu offers the editor switch and
// "隐藏条码输入面板(&Y)", no duplicate switch.
TEST_F(GoodsReceiptFormTest, TheBarcodePanelMenuOfTiedLines) {
    TF_Cgrk* f = open();
    auto* options = f->RzPanel_Tm->findChild<QToolButton*>(QStringLiteral("btnTmMenu"));
    // findChild gives null when no button has that name, so this stops the test before the menu is
    // read.
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(ShownActionTexts(options->menu()), (QStringList{QStringLiteral("添加完商品后打开修改窗口(&Z)"),
                                                              QStringLiteral("隐藏条码输入面板(&Y)")}));
}

}  // namespace
