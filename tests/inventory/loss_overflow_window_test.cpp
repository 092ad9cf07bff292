// The loss and overflow window: the kind chosen before the goods, a loss picked through the
// picker and its editor and checked on save with its expense row.
#include "stock_window_fixture.h"

#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "inventory/loss_overflow_form.h"
#include "inventory/stock_kinds.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace {

class LossOverflowWindowTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        fx::addGoods("L01", "商品L01");
        fx::postPurchase("2024-03-01", {{"L01", 40, 2.50}}, {.warehouse = "W1"});
    }
    TF_Bsby* open() {
        TF_Bsby* f = Form(F_Bsby);
        f->show();
        f->comCk->SelectCode("W1");
        return f;
    }
    // Picks L01 through the picker, qty typed in its editor.
    static void pick(TF_Bsby* f, const QString& qty) {
        ScriptedUi ui;
        ui.Drive("TF_Bsby_Add", [&ui, qty](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            ui.Drive("TF_Bsby_Sele", [qty](QDialog& e) {
                SetText(&e, "tsl", qty);
                Click(&e, "btnOK");
            });
            ASSERT_TRUE(p.cxGridView->Locate("g_sn", "L01"));
            p.btnSeleClick();
            Screenshot(&p, "loss_picker");
            Click(&p, "btnOK");
        });
        f->btnAddOldClick();
    }
};

TEST_F(LossOverflowWindowTest, APickedLossIsCheckedOnSaveWithItsExpense) {
    TF_Bsby* f = open();
    EXPECT_EQ(f->jsn->text(), "BS24031510001");
    pick(f, "6");
    // Priced at the warehouse's cost, two decimals, from the goods' batch.
    EXPECT_EQ(rows("select gl_djh,bs_sl,bs_dj,bs_zje,t_scrq from jxc_bssp"),
              QStringList{"BS24031510001/6/2.5/15/2024-03-01"});
    EXPECT_FALSE(f->comDjlx->isEnabled());
    Screenshot(f, "loss_entry");
    {
        ScriptedUi ui;
        ui.Answer(LossKind().askSaveChecked, true);
        f->btnOKClick();
    }
    EXPECT_EQ(rows("select bs_status from jxc_bsd where gl_djh='BS24031510001'"), QStringList{"1"});
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='L01' and ck_sn='W1'"), 34);
    EXPECT_EQ(rows("select fy_je,fy_note from jxc_yyfy"), QStringList{"-15/报损单BS24031510001成本差额"});
}

TEST_F(LossOverflowWindowTest, TheKindChosenDecidesNumberTablesAndPosting) {
    TF_Bsby* f = open();
    f->comDjlx->setCurrentIndex(1);
    EXPECT_EQ(f->jsn->text(), "BY24031510001");
    pick(f, "2");
    EXPECT_EQ(fx::num("select count(*) from jxc_bssp"), 0);
    EXPECT_EQ(rows("select gl_djh,by_sl,by_dj from jxc_bysp"), QStringList{"BY24031510001/2/2.5"});
    {
        ScriptedUi ui;
        ui.Answer(OverflowKind().askSaveChecked, true);
        f->btnOKClick();
    }
    EXPECT_EQ(rows("select by_status from jxc_byd"), QStringList{"1"});
    EXPECT_EQ(rows("select fy_je,fy_lx,fy_flag from jxc_yyfy"), QStringList{"5/收入/2"});
    // Each save returns to a loss.
    EXPECT_EQ(f->comDjlx->currentIndex(), 0);
    EXPECT_EQ(f->jsn->text(), "BS24031510001");
}

// Saved pending, the loss and the overflow share the pending list and are checked from it.
TEST_F(LossOverflowWindowTest, ThePendingListHoldsBothKinds) {
    ParamShdj = "0";
    fx::saveLoss("2024-03-15", {{"L01", 1, 2.5, "2024-03-01"}}, {.warehouse = "W1"});
    fx::saveOverflow("2024-03-15", {{"L01", 1, 2.5}}, {.warehouse = "W1"});
    TF_Bsby* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* list = f->cxTab2->findChild<DataGrid*>("cxGrid2");
    ASSERT_EQ(list->RowCount(), 2);
    Screenshot(f, "loss_pending");
    ScriptedUi ui;
    ui.Answer(LossKind().askCheckAll, true);
    Click(f->cxTab2, "btn_Check");
    EXPECT_EQ(rows("select bs_status from jxc_bsd union all select by_status from jxc_byd"), (QStringList{"1", "1"}));
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='L01' and ck_sn='W1'"), 40);
}

}  // namespace
