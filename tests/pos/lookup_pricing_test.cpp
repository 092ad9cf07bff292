#include "till_fixture.h"

#include "common/data_module.h"
#include "pos/till_sale.h"

#include <QCheckBox>
#include <QLabel>

using fx::num;
using fx::text;

namespace {

// Characters 3 to 7 the item code, then one or two fields with their implied decimals.
TEST(TillScaleLayouts, EachLayoutReadsItsFields) {
    TillSettings s;
    s.amountDecimals = 2;
    s.priceDecimals = 2;
    s.qtyDecimals = 3;
    const struct {
        int layout;
        const char* key;
        double price, discount;
        double qty, amount, unitPrice, lineDiscount;
    } cases[] = {
        {1, "2412345015007", 10, 0.9, 1.5, 13.5, 10, 0.9},                // weight × price × discount
        {2, "2412345012509", 5, 0.9, 2.5, 12.5, 5, 1},                    // amount ÷ price, 3 decimals
        {2, "2412345012509", 0, 1, 1, 12.5, 0, 1},                        // no price: one unit
        {3, "24123450150012345X", 10, 0.9, 1.5, 123.45, 82.3, 1},        // weight and amount
        {3, "24123450000012345X", 10, 1, 0, 123.45, 123.45, 1},          // no weight: price = amount
        {4, "24123450200001250X", 10, 0.5, 2, 12.5, 12.5, 0.5},          // weight and unit price
        {5, "241234512345015003", 10, 1, 1.5, 123.45, 82.3, 1},           // amount and weight
        {6, "241234501250020003", 10, 0, 2, 25, 12.5, 1},                 // price and weight; discount 0 is 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        s.scaleLayout = c.layout;
        const ScaleValues v = ScaleLineValues(QString::fromLatin1(c.key).left(c.layout == 1 || c.layout == 2 ? 13 : 18),
                                              s, c.price, c.discount);
        EXPECT_DOUBLE_EQ(v.qty, c.qty);
        EXPECT_DOUBLE_EQ(v.amount, c.amount);
        EXPECT_DOUBLE_EQ(v.price, c.unitPrice);
        EXPECT_DOUBLE_EQ(v.discount, c.lineDiscount);
    }
    EXPECT_DOUBLE_EQ(getSubStr(QStringLiteral("01234"), 2), 12.34);
    EXPECT_DOUBLE_EQ(getSubStr(QStringLiteral("01234"), 0), 1234);
    EXPECT_DOUBLE_EQ(getSubStr(QString(), 2), 0);
}

// The lookup's order and its edges over the walk-in fixture.
TEST_F(TillTest, TheLookupFindsBatchesWithRoomAndReportsWhatItCannotSell) {
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    const QString number = till->gldjh->text();
    // The oldest batch holds two: the third scan takes the next batch.
    for (int i = 0; i < 3; ++i) till->setFilterGoods(QStringLiteral("6901234567892"));
    EXPECT_EQ(lineTexts(number), (QStringList{QStringLiteral("A/1/12.5/2024-01-10"), QStringLiteral("A/1/12.5/2024-01-10"),
                                              QStringLiteral("A/1/12.5/2024-02-01")}));
    // A goods no longer sold is absent for its code, and the fragment search is not tried.
    Db().exec(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='B'"));
    till->setFilterGoods(QStringLiteral("12345"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
    // …but its scale code still adds it.
    till->setFilterGoods(QStringLiteral("2412345010003"));
    EXPECT_EQ(lineTexts(number).value(3), QStringLiteral("B/1/18.5/2024-03-01"));
    // A scale prefix while the layout is 0 is an ordinary barcode.
    Db().exec(QStringLiteral("update jxc_goods set g_jy=0,g_sptm='2412345010003' where g_sn='B'"));
    till->Sale().settings.scaleLayout = 0;
    till->setFilterGoods(QStringLiteral("2412345010003"));
    EXPECT_EQ(lineTexts(number).value(4), QStringLiteral("B/1/18.5/2024-03-01"));
    // A fragment of several goods opens the picker, one row per goods and batch.
    ui.Clear();
    till->setFilterGoods(QStringLiteral("商品"));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FALSE(till->RzPanel_Goods->isHidden());
    EXPECT_EQ(till->gridGoods->rowCount(), 3);
    till->gridGoods->setCurrentCell(2, 0);
    till->selectGoods();
    EXPECT_EQ(lineTexts(number).value(5), QStringLiteral("B/1/18.5/2024-03-01"));
    EXPECT_TRUE(till->RzPanel_Goods->isHidden());
    // A code stored in master data's form (a quote made full-width) is found as typed.
    Db().exec(QStringLiteral("update jxc_goods set g_sn='C‘1' where g_sn='A'"));
    Db().exec(QStringLiteral("update jxc_tkc set g_sn='C‘1' where g_sn='A'"));
    till->setFilterGoods(QStringLiteral("C'1"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where g_sn='C‘1'"), 1);
}

TEST_F(TillTest, TheMomentsPriceFollowsMemberLevelSpecialPriceAndMemberDay) {
    Db().exec(QStringLiteral("insert into jxc_hyfl (hl_sn,hl_name,hl_zk) values ('100009','金卡',0.9)"));
    Db().exec(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hl_sn,hy_status) values "
                             "('100002','9001','王芳','100009',1)"));
    TillSale sale;
    const auto price = [&sale](const char* goods, double base) {
        const TillPrice p = MomentPrice(sale, QString::fromLatin1(goods), base);
        return QStringLiteral("%1*%2").arg(db::FormatReal(p.price), db::FormatReal(p.discount));
    };
    Db().exec(QStringLiteral("update jxc_goods set g_dzll=0.95 where g_sn='B'"));
    EXPECT_EQ(price("A", 12.5), QStringLiteral("12.5*1"));
    EXPECT_EQ(price("B", 18.5), QStringLiteral("18.5*0.95"));
    sale.memberCard = QStringLiteral("9001");
    sale.levelDiscount = QStringLiteral("0.9");
    EXPECT_EQ(price("A", 12.5), QStringLiteral("12.5*0.9"));
    // A discount for the goods and the member's level wins.
    Db().exec(QStringLiteral("insert into jxc_dxdz (g_sn,hl_sn,hl_dxzk) values ('A','100009',0.8)"));
    EXPECT_EQ(price("A", 12.5), QStringLiteral("12.5*0.8"));
    // A special price in force: the member's special price at discount 1, the walk-in's own.
    Db().exec(QStringLiteral("update jxc_goods set g_tjsp=1,g_tjqx=1,g_ks='2024-03-01',g_js='2024-03-20',g_tj=10,"
                             "g_hyj=9 where g_sn='B'"));
    EXPECT_EQ(price("B", 18.5), QStringLiteral("9*1"));
    sale.memberCard.clear();
    sale.levelDiscount.clear();
    EXPECT_EQ(price("B", 18.5), QStringLiteral("10*1"));
    // Past its period the special price is gone, and the next start clears it.
    Db().exec(QStringLiteral("update jxc_goods set g_js='2024-03-14' where g_sn='B'"));
    EXPECT_EQ(price("B", 18.5), QStringLiteral("18.5*0.95"));
    ClearExpiredSpecialPrices();
    EXPECT_EQ(num("select g_tjsp from jxc_goods where g_sn='B'"), 0);
    // A member day: the member-day discount only.
    MemberDayToday = QStringLiteral("1");
    PointsHyrzk = QStringLiteral("0.85");
    EXPECT_EQ(price("B", 18.5), QStringLiteral("18.5*1"));
    sale.memberCard = QStringLiteral("9001");
    EXPECT_EQ(price("A", 12.5), QStringLiteral("12.5*0.85"));
    MemberDayToday.clear();
}

// The panel's refusals change nothing, the permanent price included; a split takes from the
// line's batch only what the other lines leave.
TEST_F(TillTest, ThePanelRefusesChangesNothingAndSplitsOverBatches) {
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    till->setFilterGoods(QStringLiteral("6901234567892"));
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString number = till->gldjh->text();
    const struct {
        double price, qty;
        const char* message;
    } refusals[] = {{-1, 1, "单价不能为负数，请重新输入！"},
                    {12.5, 0, "数量必须大于0，请重新输入！"},
                    {20, 12, "库存数量不足，不能出库！"}};
    for (const auto& r : refusals) {
        till->SelectLine(num("select max(id) from jxc_lsxssp"));
        ASSERT_TRUE(till->FormKeyDown(118));  // price mode
        till->spyj->SetValue(r.price);
        till->xsl->SetValue(r.qty);
        till->chkDj->setChecked(true);
        till->btnSaveClick();
        EXPECT_EQ(ui.LastText(), QString::fromUtf8(r.message));
        EXPECT_FALSE(till->RzPanel_Spsl->isHidden());
        // While the panel is open the till's keys rest.
        EXPECT_FALSE(till->FormKeyDown(119));
        EXPECT_FALSE(till->FormKeyDown(113));
        till->btnExitClick();
    }
    EXPECT_EQ(num("select g_sj from jxc_goods where g_sn='A'"), 12.5);
    EXPECT_EQ(lineTexts(number), (QStringList{QStringLiteral("A/1/12.5/2024-01-10"), QStringLiteral("A/1/12.5/2024-01-10")}));
    // The second line asks for 4: its batch has no room left besides the first line's one.
    till->SelectLine(num("select max(id) from jxc_lsxssp"));
    till->FormKeyDown(115);
    till->xsl->SetValue(4);
    till->btnSaveClick();
    EXPECT_EQ(lineTexts(number), (QStringList{QStringLiteral("A/1/12.5/2024-01-10"), QStringLiteral("A/1/12.5/2024-01-10"),
                                              QStringLiteral("A/3/37.5/2024-02-01")}));
    EXPECT_EQ(num("select sum(ls_zsl) from jxc_lsxssp where t_scrq='2024-01-10'"), 2);
    // A permanent price change with a saved panel.
    till->FormKeyDown(118);
    till->spyj->SetValue(11);
    till->chkDj->setChecked(true);
    till->btnSaveClick();
    EXPECT_EQ(num("select g_sj from jxc_goods where g_sn='A'"), 11);
    // A gift counts nothing; deleting removes this cashier's lines only.
    till->setZp();
    EXPECT_EQ(till->hjje->text(), QStringLiteral("50"));
    ui.Answer(QStringLiteral("您确定要删除所有信息吗！"), true);
    till->FormKeyDown(34);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
    EXPECT_EQ(till->hjje->text(), QStringLiteral("0"));
    EXPECT_EQ(till->pos_Status->text(), QStringLiteral("待销售状态"));
}

// Two tills never share a number: the one that finds it taken renumbers its own lines, on
// adding and again when paying.
TEST_F(TillTest, ANumberTakenByAnotherTillIsReplacedForThisCashiersLinesOnly) {
    TF_PosMainForm* till = openTill();
    const QString first = till->gldjh->text();
    // Another cashier started a sale under the same number.
    Db().exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,a_name,t_scrq,ls_zsl) values "
                             "(?1,'B',1,18.5,'amy','2024-03-01',1)"),
              {first});
    till->setFilterGoods(QStringLiteral("6901234567892"));
    const QString second = till->gldjh->text();
    EXPECT_NE(second, first);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1 and a_name='amy'", {first}), 1);
    // The other till pays under this sale's number meanwhile (or holds it).
    Db().exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,a_name) values (?1,'B','amy')"), {second});
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Fk"), [](QDialog& d) { Click(&d, QStringLiteral("btnSave")); });
    till->FormKeyDown(116);
    const QString paid = text("select gl_djh from jxc_lsxsd");
    EXPECT_NE(paid, second);
    EXPECT_NE(paid, first);
    EXPECT_EQ(num("select count(*) from jxc_posxssp where gl_djh=?1", {paid}), 1);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where a_name='amy'"), 1);
}

}  // namespace

namespace {

// A box of six needs room for six in one batch; its price is the unit's own.
TEST_F(TillTest, AnAuxiliaryUnitBarcodeNeedsRoomForTheWholeUnit) {
    Db().exec(QStringLiteral("update jxc_xtcs set cs_fzdw=1"));
    Db().exec(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_lsj) values "
                             "('A','箱','6901234567999',6,70,72)"));
    TF_PosMainForm* till = openTill();
    ScriptedUi ui;
    const QString number = till->gldjh->text();
    till->setFilterGoods(QStringLiteral("6901234567999"));
    EXPECT_EQ(RowsText(QStringLiteral("select dw_name,ls_sl,ls_zsl,ls_dj,ls_lsj,g_zhxs,t_scrq,ls_cbj from jxc_lsxssp")),
              QStringLiteral("箱/1/6/70/72/6/2024-02-01/48"));
    // Four are left in that batch, two in the older one: no room for another box.
    till->setFilterGoods(QStringLiteral("6901234567999"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?1", {number}), 1);
}

// With warehouse binding an operator bound to no warehouse cannot start a sale.
TEST_F(TillTest, AnOperatorBoundToNoWarehouseCannotSell) {
    Db().exec(QStringLiteral("update jxc_xtcs set cs_cgyh=1"));
    Db().exec(QStringLiteral("update jxc_ckxx set ck_pos=1,ck_asn=''"));
    CurRoleSn = QStringLiteral("100002");
    ScriptedUi ui;
    TF_PosMainForm* till = openTill();
    EXPECT_EQ(ui.LastText(), QStringLiteral("请添加仓库信息！"));
    EXPECT_EQ(till->comCk->count(), 0);
    till->setFilterGoods(QStringLiteral("6901234567892"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("请添加仓库信息！"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
    // Bound to the till warehouse, he sells from it.
    Db().exec(QStringLiteral("update jxc_ckxx set ck_asn=?1"), {CurOperatorSn});
    till->setInitValue();
    EXPECT_EQ(till->comCk->CurrentCode(), fx::kWarehouse);
    till->setFilterGoods(QStringLiteral("6901234567892"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 1);
}

}  // namespace

namespace {

// With whole-amount lines on, the lines are rounded before the total is taken.
TEST_F(TillTest, WholeAmountLinesAreRoundedBeforeTheTotal) {
    TF_PosMainForm* till = openTill();
    ParamZjews = QStringLiteral("True");
    ParamJews = QStringLiteral("0");
    till->setFilterGoods(QStringLiteral("2412345012503"));
    EXPECT_EQ(till->hjje->text(), QStringLiteral("23"));
    EXPECT_EQ(num("select ls_zje from jxc_lsxssp"), 23);
}

}  // namespace
