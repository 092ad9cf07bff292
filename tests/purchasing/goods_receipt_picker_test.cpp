// The goods receipt's picker and line editor as the family's picker and editor over lines tied
// to purchase lines: what is open is what was bought less what was received and cancelled.
#include "goods_receipt_fixture.h"

#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "purchase_test_support.h"
#include "purchasing/goods_receipt_form.h"
#include "purchasing/goods_receipt_picker.h"
#include "purchasing/register_purchasing_windows.h"
#include "support/ui_support.h"

#include <QLabel>
#include <QPushButton>

namespace {

class GoodsReceiptPickerTest : public GoodsReceiptTest {
protected:
    void SetUp() override {
        GoodsReceiptTest::SetUp();
        RegisterPurchasingWindows();
        // A: 10 bought, 2 received, 3 cancelled: 5 open. B: 5 箱 bought, 1 cancelled: 4 open.
        Db().exec(QStringLiteral("update jxc_jhsp set jh_rksl=2,jh_qxsl=3 where g_sn='A'"));
        Db().exec(QStringLiteral("update jxc_jhsp set jh_qxsl=1 where g_sn='B'"));
    }
    void TearDown() override {
        ParamTmzdsc.clear();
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
};

// The quick take and the editor both stop at the open rest; a second take of a staged line is
// refused; closing with No leaves nothing behind.
TEST_F(GoodsReceiptPickerTest, TheOpenRestBoundsWhatIsTaken) {
    ParamTmzdsc = QStringLiteral("True");
    TF_Cgrk* f = open();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgrk_Add"), [&](QDialog& d) {
        auto& p = static_cast<TF_Cgrk_Add&>(d);
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
        p.goodsDblClick();
        EXPECT_EQ(RowTexts("select g_sn,ts_sl,ts_zsl,t_zp,t_jhrq from jxc_tempspxf2"),
                  QStringList{"A/5/5/CJ26030510001/2026-03-05"});
        p.goodsDblClick();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));

        ui.Drive(QStringLiteral("TF_Cgrk_Sele"), [&](QDialog& d) {
            auto& e = static_cast<TF_Cgrk_Sele&>(d);
            EXPECT_EQ(e.tsl->Value(), 4);
            EXPECT_EQ(e.tjhsl->Value(), 5);
            EXPECT_EQ(e.trksl->Value(), 0);
            EXPECT_EQ(e.dwname->text(), QStringLiteral("箱"));
            SetText(&e, QStringLiteral("tsl"), QStringLiteral("5"));
            Click(&e, QStringLiteral("btnOK"));
            EXPECT_EQ(ui.LastText(), QStringLiteral("入库数量不能大于进货数量！"));
            SetText(&e, QStringLiteral("tsl"), QStringLiteral("3"));
            Click(&e, QStringLiteral("btnOK"));
        });
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
        p.btnSeleClick();
        EXPECT_EQ(RowTexts("select g_sn,ts_sl,ts_zsl from jxc_tempspxf2 order by id"),
                  (QStringList{"A/5/5", "B/3/36"}));

        // The staged line changed through the editor keeps its purchase line.
        ASSERT_TRUE(p.cxGrid1View->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
        ui.Drive(QStringLiteral("TF_Cgrk_Sele"), [](QDialog& d) {
            auto& e = static_cast<TF_Cgrk_Sele&>(d);
            EXPECT_EQ(e.tsl->Value(), 3);
            SetText(&e, QStringLiteral("tsl"), QStringLiteral("2"));
            Click(&e, QStringLiteral("btnOK"));
        });
        p.btnModiClick();
        EXPECT_EQ(RowTexts("select g_sn,ts_sl,ts_zsl from jxc_tempspxf2 order by id"),
                  (QStringList{"A/5/5", "B/2/24"}));

        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
        p.close();
    });
    f->btnAddOldClick();
    EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_rksp"), 0);
}

// "整单入库" in the picker: every open line with its open rest, in the line's own unit.
TEST_F(GoodsReceiptPickerTest, TheWholeReceiptTakesEachLinesOpenRest) {
    TF_Cgrk* f = open();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Cgrk_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Cgrk_Add&>(d);
            ASSERT_FALSE(p.btnZdrk->isHidden());
            EXPECT_EQ(p.btnZdrk->text(), QStringLiteral("整单入库"));
            Click(&p, QStringLiteral("btnZdrk"));
        });
        f->btnAddOldClick();
    }
    EXPECT_EQ(RowTexts("select g_sn,rk_sl,rk_zsl,dw_name,j_sn from jxc_rksp where gl_djh='RK26030510001' "
                       "order by id"),
              (QStringList{"A/5/5/个/CJ26030510001", "B/4/48/箱/CJ26030510001"}));
    EXPECT_EQ(f->tyfje->Value(), 9);
}

}  // namespace
