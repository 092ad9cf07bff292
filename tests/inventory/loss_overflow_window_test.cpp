// The loss and overflow window: the kind chosen before the goods, a loss picked through the
// picker and its editor and checked on save with its expense row.
#include "stock_window_fixture.h"

#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/loss_overflow_form.h"
#include "inventory/stock_kinds.h"
#include "inventory/stock_query_tab.h"

#include <QMenu>
#include <QPushButton>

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

// The entry list shows the lines of the kind chosen, whichever way the kind was switched: its
// price, quantity and total, and the quantity's footer sum.
TEST_F(LossOverflowWindowTest, TheEntryListShowsTheLinesOfEitherKindAfterASwitch) {
    TF_Bsby* f = open();
    const struct {
        std::vector<int> switches;  // the kinds chosen in turn before the line is picked
        const char* qty;
        QString price, qtyField, total;
    } cases[] = {
        {{1}, "1", "by_dj", "by_sl", "by_zje"},
        {{1, 0}, "2", "bs_dj", "bs_sl", "bs_zje"},
        {{1, 0, 1}, "4", "by_dj", "by_sl", "by_zje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        for (int kind : c.switches) f->comDjlx->setCurrentIndex(kind);
        f->comCk->SelectCode("W1");
        pick(f, c.qty);
        DataGrid* grid = f->cxGrid;
        ASSERT_EQ(grid->RowCount(), 1);
        const int row = grid->Rows().front();
        const double qty = QString::fromLatin1(c.qty).toDouble();
        EXPECT_EQ(grid->DisplayText(row, c.price), FormatFloat(AmountColumnFormat(), 2.5));
        EXPECT_EQ(grid->DisplayText(row, c.qtyField), FormatFloat(QtyColumnFormat(), qty));
        EXPECT_EQ(grid->DisplayText(row, c.total), FormatFloat(AmountColumnFormat(), 2.5 * qty));
        EXPECT_EQ(grid->FooterText(c.qtyField), FormatFloat(QtySummaryFormat(), qty));
        if (c.qtyField == QLatin1String("by_sl")) Screenshot(f, "overflow_entry");
        // Saved, the window starts a loss again.
        ScriptedUi ui;
        ui.Answer(true);
        f->btnOKClick();
        ASSERT_EQ(f->comDjlx->currentIndex(), 0);
    }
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
    {
        // The lines read in the shared formats, as their footers do.
        auto* lines = f->cxTab2->findChild<DataGrid*>("cxGrid3");
        ASSERT_GT(lines->RowCount(), 0);
        for (int row = 0; row < lines->RowCount(); ++row)
            for (const auto& [field, amount] : std::vector<std::pair<QString, bool>>{{"dj", true}, {"sl", false}, {"zje", true}}) {
                const double v = lines->Text(row, field).toDouble();
                EXPECT_EQ(lines->DisplayText(row, field),
                          FormatFloat(amount ? AmountColumnFormat() : QtyColumnFormat(), v))
                    << field.toStdString();
            }
    }
    ScriptedUi ui;
    ui.Answer(LossKind().askCheckAll, true);
    Click(f->cxTab2, "btn_Check");
    EXPECT_EQ(rows("select bs_status from jxc_bsd union all select by_status from jxc_byd"), (QStringList{"1", "1"}));
    EXPECT_EQ(fx::num("select kc_sl from jxc_kcsp where g_sn='L01' and ck_sn='W1'"), 40);
}

// The loss window's own words: the picker counts "商品数：" and asks of picked goods on
// closing; the editor refuses a quantity of 0 with its text.
TEST_F(LossOverflowWindowTest, ThePickerAndTheEditorSpeakTheirOwnWords) {
    TF_Bsby* f = open();
    ScriptedUi ui;
    ui.AnswerCancel(QStringLiteral("所选商品还未保存，是否保存？"), AskResult::No);
    ui.Drive("TF_Bsby_Add", [&ui](QDialog& d) {
        auto& p = static_cast<GoodsPicker&>(d);
        EXPECT_EQ(p.cxGridView->FooterText("g_sn"), QStringLiteral("商品数："));
        ui.Drive("TF_Bsby_Sele", [](QDialog& e) {
            SetText(&e, "tsl", "0");
            Click(&e, "btnOK");
            EXPECT_TRUE(e.isVisible());
            SetText(&e, "tsl", "3");
            Click(&e, "btnOK");
        });
        ASSERT_TRUE(p.cxGridView->Locate("g_sn", "L01"));
        p.btnSeleClick();
        Screenshot(&p, "loss_picker_counts");
        p.reject();
    });
    f->btnAddOldClick();
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("数量不能为0，重新输入！"),
                                       QStringLiteral("所选商品还未保存，是否保存？")}));
    EXPECT_EQ(fx::num("select count(*) from jxc_bssp"), 0);
}

// The pending tab's menu holds the check and the delete; the lines count and sum; the query
// prints its views under the kind shown.
TEST_F(LossOverflowWindowTest, PendingMenuLineFootersAndQueryPrintTitlesByKind) {
    ParamShdj = "0";
    fx::saveLoss("2024-03-15", {{"L01", 2, 2.5, "2024-03-01"}, {"L01", 1, 2.5, "2024-03-01"}},
                 {.warehouse = "W1"});
    fx::postLoss("2024-03-15", {{"L01", 1, 2.5, "2024-03-01"}}, {.warehouse = "W1"});
    fx::postOverflow("2024-03-15", {{"L01", 4, 2.5}}, {.warehouse = "W1"});
    TF_Bsby* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    EXPECT_EQ(ShownActionTexts(pending->PopupMenu2),
              (QStringList{QStringLiteral("审核单据(&Y)"), QStringLiteral("删除单据(&Z)")}));
    auto* lines = f->cxTab2->findChild<DataGrid*>("cxGrid3");
    ASSERT_EQ(lines->RowCount(), 2);
    EXPECT_EQ(lines->FooterText("g_sn"), QStringLiteral("记录数：2"));
    EXPECT_EQ(lines->FooterText("sl"), QStringLiteral("3.00"));
    EXPECT_EQ(lines->FooterText("zje"), QStringLiteral("7.50"));

    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* query = static_cast<StockQueryTab*>(f->cxTab3);
    const struct {
        int kind;
        int view;
        const char* title;
    } cases[] = {{0, 0, "商品报损单据表"}, {0, 1, "商品报损汇总表"}, {0, 2, "商品报损明细表"},
                 {1, 0, "商品报溢单据表"}, {1, 1, "商品报溢汇总表"}, {1, 2, "商品报溢明细表"}};
    for (const auto& c : cases) {
        query->comType->setCurrentIndex(c.kind);
        query->Page()->SetCurrentView(c.view);
        query->btnSearchClick();
        EXPECT_TRUE(PreviewedText([query] {
                        query->Page()->PrintButton()->click();
                    }).contains(QString::fromUtf8(c.title)))
            << c.title;
    }
}

}  // namespace
