// Units of measure: the unit dictionary windows and the shared look-ups of an item's units,
// factors and barcodes used by the document line editors.
#include "goods_fixture.h"

#include "common/goods_units.h"
#include "common/ui/goods_unit_combo.h"
#include "masterdata/unit_list_form.h"

#include <QComboBox>

namespace {

// Checks the look-ups of unit factors, barcodes and names against two goods, then drives the unit
// list window and its add dialog. SetUp gives 20000001 the units 箱 (24, barcode 691) and 袋 (6, no
// barcode), and 20000002 a 箱 of 12 with no barcode but two extra barcodes, so that each step of
// the barcode fallback has an item that reaches it. The look-ups of barcodes and names also depend
// on the global ParamFzdw, which two of the tests change.
class GoodsUnitsTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"), QStringLiteral("690"));
        addGoods(QStringLiteral("20000002"), QStringLiteral("雪碧"));
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs) values "
                           "('20000001','箱','691',24),('20000001','袋','',6),('20000002','箱','',12)"));
        Db().exec(QStringLiteral(
            "insert into jxc_goodstm (g_sn,g_sptm) values ('20000002','701'),('20000002','702')"));
    }
};

TEST_F(GoodsUnitsTest, FactorsOfUnits) {
    struct Case {
        const char* code;
        const char* unit;
        double factor;
    };
    // A unit the item has no row for counts as 1: 盒, the main unit, 桶, which the item does not
    // have, and 箱 of the unknown item 29999999 alike.
    for (const Case c : {Case{"20000001", "箱", 24}, Case{"20000001", "袋", 6}, Case{"20000001", "盒", 1},
                         Case{"20000001", "桶", 1}, Case{"20000002", "箱", 12}, Case{"29999999", "箱", 1}})
        EXPECT_DOUBLE_EQ(GetUnitFactor(QString::fromLatin1(c.code), QString::fromUtf8(c.unit)), c.factor)
            << c.code << c.unit;
}

TEST_F(GoodsUnitsTest, BarcodesOfUnitsFallBackToTheItemThenItsExtraBarcodes) {
    struct Case {
        const char* fzdw;
        const char* code;
        const char* unit;
        const char* barcode;
    };
    // With True, 箱 has its own 691, 袋 has none and takes the item's 690, and 20000002, with no
    // barcode on unit or item, takes the first extra one, 701. With False the unit's row is passed
    // over, so 箱 gives 690, and the extra barcodes are not used either: 20000002 gives an empty
    // text.
    const Case cases[] = {
        {"True", "20000001", "箱", "691"},  {"True", "20000001", "袋", "690"},
        {"True", "20000001", "盒", "690"},  {"True", "20000002", "箱", "701"},
        {"False", "20000001", "箱", "690"}, {"False", "20000002", "箱", ""},
        {"True", "29999999", "箱", ""},
    };
    for (const Case& c : cases) {
        ParamFzdw = QString::fromLatin1(c.fzdw);
        EXPECT_EQ(GetUnitBarcode(QString::fromLatin1(c.code), QString::fromUtf8(c.unit)),
                  QString::fromLatin1(c.barcode))
            << c.fzdw << c.code << c.unit;
    }
}

TEST_F(GoodsUnitsTest, TheUnitListOfALineHasTheMainUnitFirst) {
    QComboBox combo;
    FillGoodsUnits(&combo, QStringLiteral("20000001"));
    QStringList names;
    for (int i = 0; i < combo.count(); ++i) names << combo.itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("盒"), QStringLiteral("箱"), QStringLiteral("袋")}));
    // Filling the list selects nothing, so a caller that wants a unit shown has to set it
    // afterwards.
    EXPECT_EQ(combo.currentIndex(), -1);
    ParamFzdw = QStringLiteral("False");
    EXPECT_EQ(GoodsUnitNames(QStringLiteral("20000001")), QStringList{QStringLiteral("盒")});
}

TEST_F(GoodsUnitsTest, TheUnitListAddsAndDeletesNames) {
    TF_Dwgl* units = OpenWindow(F_Dwgl);
    EXPECT_EQ(units->cxGrid->RowCount(), 2);
    EXPECT_EQ(units->cxGrid->Text(units->cxGrid->Rows()[0], QStringLiteral("dw_name")), QStringLiteral("袋"));
    ScriptedUi ui;
    // The script has to be set before btnAdd is clicked, since it acts on the dialog that the
    // click opens.
    ui.Drive(QStringLiteral("TF_Dwgl_Add"), [](QDialog& d) {
        SetText(&d, QStringLiteral("dw_name"), QStringLiteral("  "));
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_TRUE(d.isVisible());
        SetText(&d, QStringLiteral("dw_name"), QStringLiteral("箱"));
        PressKey(&d, Qt::Key_F5);
    });
    Click(units, QStringLiteral("btnAdd"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("单位名称必须填写！")});
    EXPECT_EQ(RowsText(QStringLiteral("select dw_sn,dw_name from jxc_dw order by id desc limit 1")),
              QStringLiteral("100004/箱"));
    EXPECT_EQ(units->cxGrid->RowCount(), 3);

    // Deleting a name leaves the goods that use it as they are.
    ui.Answer(QStringLiteral("您确定要删除该单位信息吗！"), true);
    ASSERT_TRUE(units->cxGrid->Locate(QStringLiteral("dw_name"), QStringLiteral("盒")));
    Click(units, QStringLiteral("btnDel"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_dw where dw_name='盒'")), 0);
    EXPECT_EQ(value(QStringLiteral("select dw_name from jxc_goods where g_sn='20000001'")),
              QStringLiteral("盒"));
    EXPECT_TRUE(units->isVisible());
}

}  // namespace
