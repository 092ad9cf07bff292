// Point gifts: a redemption line deleted gives everything back; the goods offered for points;
// the gift catalogue with its receipts.
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "customer/gift_forms.h"
#include "customer_fixture.h"
#include "members/points_redemption.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

class GiftTest : public CustomerWindowTest {
protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        fx::addGoods(QStringLiteral("P"), QStringLiteral("赠品P"));
        // P is a gift already on offer at 10 points a piece, so three pieces take 30 of the
        // member's 100 points.
        Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=10 where g_sn='P'"));
        fx::postPurchase(QStringLiteral("2026-05-01"), {{QStringLiteral("P"), 10, 4}});
        Db().exec(QStringLiteral("update jxc_goods set g_pjjj=4 where g_sn='P'"));
        // The member is found in two ways: ConfirmRedemption gets the card number 8001 (hy_bh),
        // while the checks on points read by hy_sn 100002.
        Db().exec(QStringLiteral(
            "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_jm,hy_status,hl_sn,hh_sn,hy_mm,hy_jf,"
            "hy_zjf,hy_zhje,hy_zje,hy_sj) values ('100002','8001','会员甲','',1,'100001','100002',"
            "'',100,100,0,0,1)"));
    }
    // 3 pieces of P for 30 points, as the redemption window confirms them.
    QString redeemThree() {
        const QString number = QStringLiteral("DH26050410001");
        // Each call adds one piece. Three calls with the same number and goods end as one line of
        // 3, which is why the tests expect a single grid row.
        for (int i = 0; i < 3; ++i) AddRedemptionGift(number, QStringLiteral("P"));
        // An empty string means the redemption went through; a refusal would show its message in
        // the test output.
        EXPECT_EQ(ConfirmRedemption(number, QStringLiteral("8001"), false, fx::kWarehouse), QString());
        return number;
    }
};

// Checks the state after the redemption first, then deletes the line through the window and
// expects every table to read as it did before. Without the first three checks, a redemption that
// changed nothing would also pass.
TEST_F(GiftTest, DeletingARedemptionLineGivesPointsStockLedgerAndExpenseBack) {
    const QString number = redeemThree();
    EXPECT_EQ(Num(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100002'")), 70);
    // The expense is booked as a negative amount: 3 pieces at a cost of 4 give -12.
    EXPECT_EQ(Num(QStringLiteral("select fy_je from jxc_yyfy where gl_djh=?1"), {number}), -12);
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='P'")), 7);

    TF_Zpgl* f = Form(F_Zpgl);
    f->FormActivate();
    ASSERT_EQ(f->cxGrid->RowCount(), 1);
    f->show();
    Screenshot(f, QStringLiteral("gift_redemptions"));

    {
        ScriptedUi ui;
        // The answer is scripted before the click because the question comes up while btnDelClick
        // is still running.
        ui.Answer(QStringLiteral("您确定要删除该兑换商品信息吗！"), true);
        f->btnDelClick();
    }
    EXPECT_EQ(Num(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100002'")), 100);
    // The stock is held in three places, kc_sl and kc_zsl of the stock row and g_kc of the goods,
    // and all must return to 10.
    EXPECT_EQ(Num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='P'")), 10);
    EXPECT_EQ(Num(QStringLiteral("select kc_zsl from jxc_kcsp where g_sn='P'")), 10);
    EXPECT_EQ(Num(QStringLiteral("select g_kc from jxc_goods where g_sn='P'")), 10);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?1"), {number}), 0);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_dhd")), 0);
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_yyfy where gl_djh=?1"), {number}), 0);
    // The month's ledger is back to the two purchases: 20 of G at 12.50 and 10 of P at 4 make 30
    // pieces and 250 + 40 = 290.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select js_sl,js_zje from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'")),
              QStringLiteral("30/290"));
    // The test does not reload the list, so the empty grid shows that the deletion itself
    // refreshed it.
    EXPECT_EQ(f->cxGrid->RowCount(), 0);
}

// One line of two goes: the header keeps the other's pieces and points, the expense the other's cost.
TEST_F(GiftTest, DeletingOneOfTwoLinesKeepsTheOther) {
    fx::addGoods(QStringLiteral("Q"), QStringLiteral("赠品Q"));
    // Q costs 5 points and 2 in money, unlike P's 10 and 4, so a deletion that took off the wrong
    // line's figures would show.
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=1,g_zpjf=5 where g_sn='Q'"));
    fx::postPurchase(QStringLiteral("2026-05-01"), {{QStringLiteral("Q"), 10, 2}});
    Db().exec(QStringLiteral("update jxc_goods set g_pjjj=2 where g_sn='Q'"));
    const QString number = QStringLiteral("DH26050410001");
    AddRedemptionGift(number, QStringLiteral("P"));
    AddRedemptionGift(number, QStringLiteral("Q"));
    ASSERT_EQ(ConfirmRedemption(number, QStringLiteral("8001"), false, fx::kWarehouse), QString());
    EXPECT_EQ(Num(QStringLiteral("select fy_je from jxc_yyfy where gl_djh=?1"), {number}), -6);
    TF_Zpgl* f = Form(F_Zpgl);
    f->FormActivate();
    // The deletion works on the current row, so P is located first instead of relying on the order
    // of the rows.
    ASSERT_TRUE(f->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("P")));
    ScriptedUi ui;
    ui.Answer(true);
    f->btnDelClick();
    EXPECT_EQ(RowsText(QStringLiteral("select dh_sl,dh_jf from jxc_dhd")), QStringLiteral("1/5"));
    EXPECT_EQ(Num(QStringLiteral("select fy_je from jxc_yyfy where gl_djh=?1"), {number}), -2);
    // Both gifts took 15 points, leaving 85; deleting P gives back 10, which makes 95.
    EXPECT_EQ(Num(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn='100002'")), 95);
}

TEST_F(GiftTest, GoodsAreOfferedForPointsAndRevoked) {
    fx::addGoods(QStringLiteral("R"), QStringLiteral("赠品R"));
    // R is a gift not yet offered (g_sy=0), so it stands in gridGoods while P, with g_sy=1, stands
    // in gridZp. G is not marked as a gift and appears in neither.
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sy=0 where g_sn='R'"));
    TF_Zpgl* f = Form(F_Zpgl);
    f->FormActivate();
    f->cxPage->setCurrentWidget(f->cxTab2);
    ASSERT_EQ(f->gridGoods->RowCount(), 1);
    ASSERT_EQ(f->gridZp->RowCount(), 1);
    f->gridGoods->SetCurrentRow(0);
    {
        ScriptedUi ui;
        // The steps run inside btnAdd2Click while the dialog is open. The first OK with -1 is
        // refused and leaves the dialog up, so the second OK can try 0, the lowest value accepted.
        ui.Drive(QStringLiteral("TF_Zpgl_Sele"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tJf"), QStringLiteral("-1"));
            Click(&d, QStringLiteral("btnOK"));
            Screenshot(&d, QStringLiteral("gift_points"));
            SetText(&d, QStringLiteral("tJf"), QStringLiteral("0"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAdd2Click();
        // Exactly one message is expected: -1 brought it and 0 passed without one.
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("积分不能为负数！")});
    }
    EXPECT_EQ(RowsText(QStringLiteral("select g_sy,g_zpjf from jxc_goods where g_sn='R'")),
              QStringLiteral("True/0"));
    EXPECT_EQ(f->gridZp->RowCount(), 2);
    ASSERT_TRUE(f->gridZp->Locate(QStringLiteral("g_sn"), QStringLiteral("P")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要撤销该赠品信息吗！"), true);
        f->btnUndoClick();
    }
    // Revoking clears the points as well as the offer, so P's 10 becomes 0.
    EXPECT_EQ(RowsText(QStringLiteral("select g_sy,g_zpjf from jxc_goods where g_sn='P'")),
              QStringLiteral("False/0"));
    // R left this list when it was offered and P came back when it was revoked, so the count is 1
    // again.
    EXPECT_EQ(f->gridGoods->RowCount(), 1);
}

TEST_F(GiftTest, CatalogueReceiptsFixTheGiftAndItsMovementsAreListed) {
    TF_Zpgl2* f = Form(F_Zpgl2);
    f->FormActivate();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Zpgl2_Add"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tSn"), QStringLiteral("Z01"));
            SetText(&d, QStringLiteral("tName"), QStringLiteral("纪念杯"));
            SetText(&d, QStringLiteral("tSl"), QStringLiteral("5"));
            SetText(&d, QStringLiteral("tJf"), QStringLiteral("20"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddClick();
    }
    // A code that differs only by blanks is the same code.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Zpgl2_Add"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tSn"), QStringLiteral(" Z01 "));
            SetText(&d, QStringLiteral("tName"), QStringLiteral("杯"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("赠品编号已经存在，请重新输入！")});
    }
    ASSERT_EQ(f->cxGrid->RowCount(), 1);
    // Nobody typed zp_jm: JNB is made from the name, the pinyin initials of 纪念杯.
    EXPECT_EQ(RowsText(QStringLiteral("select zp_sn,zp_name,zp_jm,zp_sl,zp_jf from jxc_zpxx")),
              QStringLiteral("Z01/纪念杯/JNB/5/20"));
    f->cxGrid->SetCurrentRow(0);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Zpgl2_Jh"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tSl"), QStringLiteral("10"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnJhClick();
    }
    // One row only, so the opening quantity of 5 is not recorded as a receipt. The date comes from
    // the fixed clock and the note 进货 was not typed.
    EXPECT_EQ(RowsText(QStringLiteral("select zp_sn,zp_jhrq,zp_sl,zp_note,a_name from jxc_zpjh")),
              QStringLiteral("Z01/2026-05-04/10/进货/admin"));
    // The receipt is added to the opening quantity: 5 + 10 = 15.
    EXPECT_EQ(Num(QStringLiteral("select zp_sl from jxc_zpxx")), 15);
    ASSERT_EQ(f->cxGrid2->RowCount(), 1);
    EXPECT_EQ(f->cxGrid2->Text(0, QStringLiteral("zp_note")), QStringLiteral("进货"));
    f->show();
    Screenshot(f, QStringLiteral("gift_catalogue"));

    {
        // No answer is scripted: with a receipt on record the deletion is refused by this single
        // message, without a confirmation question before it.
        ScriptedUi ui;
        f->btnDelClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("该赠品已经发生过业务，不能删除！")});
    }
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Zpgl2_Modi"), [](QDialog& d) {
            // When a gift is changed its code and quantity are locked, so the quantity of 15 below
            // must survive the edit of the points.
            EXPECT_FALSE(Child(&d, QStringLiteral("tSn"))->isEnabled());
            EXPECT_FALSE(Child(&d, QStringLiteral("tSl"))->isEnabled());
            SetText(&d, QStringLiteral("tJf"), QStringLiteral("30"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnModiClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select zp_sn,zp_sl,zp_jf from jxc_zpxx")),
              QStringLiteral("Z01/15/30"));
}

// The list of redemptions prints under its period as "统计日期：", with its count and the sum
// of the pieces.
TEST_F(GiftTest, TheRedemptionListPrintsItsPeriodAndTotals) {
    redeemThree();
    TF_Zpgl* f = Form(F_Zpgl);
    f->FormActivate();
    ASSERT_EQ(f->cxGrid->RowCount(), 1);
    const QString shown = PreviewedText([f] { f->btnPrintClick(); });
    // The record count is 1 although three pieces were redeemed, because they form one line.
    for (const char* part : {"统计日期：", "记录数：1", "合计"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << shown.toStdString();
}

}  // namespace
