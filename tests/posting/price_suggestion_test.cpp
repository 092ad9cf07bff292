/*
 * Pins down the order in which a suggested sale price is looked up: a quotation to the customer,
 * then the last checked sale when ParamXsdj is "1", then the price of the customer's level, then
 * the goods' sale price, and finally "0". The tests set ParamXsdj and ParamCs013 as globals and
 * write prices, types and units straight into the tables, so a case depends on what was set before
 * it in the same test. Auxiliary units follow the same order but stay within their own prices.
 */
#include "posting/price_suggestion.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "support/posting_fixtures.h"

using namespace fx;

namespace {

class PriceTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1");
        addCustomer("C1");
        ParamCs013 = QStringLiteral("True");
        ParamXsdj = QStringLiteral("1");
    }
    // An empty QVariant is stored as NULL, which means no price, unlike 0, which is one. Leaving
    // out level3 therefore also clears a value set by an earlier call.
    static void setPrices(const QString& goods, const QVariant& retail, const QVariant& level2,
                          const QVariant& level3 = {}) {
        Db().exec("update jxc_goods set g_sj=?1,g_sj2=?2,g_sj3=?3 where g_sn=?4",
                  {retail, level2, level3, goods});
    }
    static void setType(const QString& customer, const QString& type) {
        Db().exec("update jxc_khxx set kt_sn=?1 where kh_sn=?2", {type, customer});
    }
    // Each quotation gets the same date, so where two exist for one customer and goods, only the
    // order of insertion tells which is newer.
    static void quote(const QString& customer, const QString& goods, double price) {
        Db().exec("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq) values (?1,?2,?3,'2024-03-01')",
                  {goods, price, customer});
    }
    // A sale to the customer at a price, checked or pending, in a unit of its line.
    static QString sale(const QString& customer, const QString& date, double price, bool isChecked = true,
                        const QString& unit = QStringLiteral("个")) {
        const QString n = saveSale(date, {{"G1", 1, price}}, {.party = customer});
        Db().exec("update jxc_lsxssp set dw_name=?1 where gl_djh=?2", {unit, n});
        if (isChecked) Db().exec("update jxc_lsxsd set ls_status=1 where gl_djh=?1", {n});
        return n;
    }
    static void addUnit(const QString& unit, const QVariant& retail, const QVariant& level2) {
        Db().exec("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sj,g_sj2) values ('G1',?1,12,?2,?3)",
                  {unit, retail, level2});
    }
};

TEST_F(PriceTest, QuotationWinsUnderEitherDefault) {
    setPrices("G1", 12, 11);
    sale("C1", "2024-03-01", 9);
    quote("C1", "G1", 7);
    quote("C1", "G1", 8.5);  // the newest quotation counts
    for (const char* xsdj : {"0", "1", ""}) {
        ParamXsdj = QString::fromLatin1(xsdj);
        EXPECT_EQ(GetSalePrice("C1", "G1"), "8.5") << xsdj;
    }
    // C9 has neither a customer row nor a sale, so the lookup falls through to the retail price of
    // 12.
    EXPECT_EQ(GetSalePrice("C9", "G1"), "12") << "a quotation to another customer does not count";
}

TEST_F(PriceTest, LastCheckedSaleInTheMainUnitComesNext) {
    setPrices("G1", 12, 11);
    setType("C1", "1002");
    sale("C1", "2024-03-01", 9);
    sale("C1", "2024-03-02", 9.5, false);      // pending: not a price the customer paid
    sale("C1", "2024-03-03", 40, true, "箱");  // a box is no main-unit price
    // Of the three sales only the first is both checked and in the main unit, so 9 wins although
    // the other two are later.
    EXPECT_EQ(GetSalePrice("C1", "G1"), "9");
    ParamXsdj = "0";
    EXPECT_EQ(GetSalePrice("C1", "G1"), "11") << "the level price when the last price is not the default";
}

TEST_F(PriceTest, LevelPriceThenSalePriceThenZero) {
    struct Case {
        const char* xsdj;
        const char* type;
        bool levels;
        QVariant retail, level2, level3;
        const char* expected;
    };
    // C1 has no sale and no quotation here, so "1" and "0" reach the level step alike. The type's
    // last digit picks the column: 1002 reads g_sj2 and 1003 reads g_sj3. With retail 12 and level
    // two 11, type 1002 gives 11, but 12 once levels are off.
    const Case cases[] = {
        {"1", "1002", true, 12, QVariant(), QVariant(), "12"},  // NULL level price falls through
        {"1", "1002", true, 12, 0, QVariant(), "0"},            // a stored 0 is a price
        {"1", "1002", true, 12, 11, QVariant(), "11"},
        {"1", "1002", false, 12, 11, QVariant(), "12"},  // levels off: retail
        {"1", "1000", true, 12, 11, QVariant(), "12"},
        {"0", "1000", true, 12, 11, QVariant(), "12"},
        {"0", "1003", true, 12, 11, 10.5, "10.5"},
        {"0", "1003", true, 12, 11, QVariant(), "12"},
        {"1", "1009", true, 12, 11, 10, "12"},  // a type that names no level: the sale price
        {"0", "1009", true, 12, 11, 10, "12"},
        {"0", "", true, 12, 11, 10, "12"},
        {"1", "1002", true, QVariant(), QVariant(), QVariant(), "0"},
        {"", "1002", true, 12, 11, QVariant(), "12"},  // neither default: quotation, then g_sj
    };
    for (const Case& c : cases) {
        ParamXsdj = QString::fromLatin1(c.xsdj);
        ParamCs013 = c.levels ? "True" : "False";
        setType("C1", QString::fromLatin1(c.type));
        setPrices("G1", c.retail, c.level2, c.level3);
        EXPECT_EQ(GetSalePrice("C1", "G1"), c.expected) << c.xsdj << " " << c.type << " " << c.levels;
    }
    EXPECT_EQ(GetSalePrice("C1", "NOPE"), "0");
}

// Half-to-even rounding would turn 2.345 into 2.34 and, with no decimals, 2.5 into 2; the expected
// 2.35 and 3 rule it out. Trailing zeros are dropped, so 7.0 becomes "7".
TEST_F(PriceTest, RoundsHalfAwayFromZeroToTheAmountDecimals) {
    for (auto [price, expected] :
         {std::pair{3.14159, "3.14"}, {2.345, "2.35"}, {2.344, "2.34"}, {7.0, "7"}}) {
        setPrices("G1", price, QVariant());
        EXPECT_EQ(GetSalePrice("C1", "G1"), expected) << price;
    }
    AmountDecimals = 0;
    setPrices("G1", 2.5, QVariant());
    EXPECT_EQ(GetSalePrice("C1", "G1"), "3");
}

TEST_F(PriceTest, AuxiliaryUnitUsesItsOwnPricesOnly) {
    setPrices("G1", 12, 11);
    setType("C1", "1002");
    addUnit("箱", 140, QVariant());
    addUnit("包", 30, 28);
    sale("C1", "2024-03-01", 9);  // main unit: not the box's last price
    // The box has a retail price of 140 but no level-two price, and the answer is still "0". This
    // differs from the main unit, where a missing level price falls back to retail.
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "箱"), "0") << "no level price of the box: not the main unit's";
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "包"), "28");
    sale("C1", "2024-03-02", 139, true, "箱");
    sale("C1", "2024-03-01", 135, true, "箱");  // entered later, sold earlier
    // The sale's date decides, not the order of entry: 139 from March 2 beats 135, which was saved
    // later but dated March 1.
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "箱"), "139");
    EXPECT_EQ(GetSalePrice("C1", "G1"), "9") << "a box sale is no main-unit price";
    ParamXsdj = "0";
    // With the last price no longer the default, the 139 is ignored and the missing level price
    // gives "0" again. Type 1000 then reads the box's retail price of 140.
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "箱"), "0");
    setType("C1", "1000");
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "箱"), "140");
    setType("C1", "1007");
    EXPECT_EQ(GetUnitSalePrice("C1", "G1", "包"), "30")
        << "a type that names no level: the unit's sale price";
}

// An unknown customer, an empty type and switched-off levels each give 1000, the retail level.
// PriceLevelColumn likewise answers g_sj for a code it has no column for, such as 1006.
TEST_F(PriceTest, PriceLevelOfACustomer) {
    setType("C1", "1004");
    EXPECT_EQ(GetKhPriceLevel("C1"), "1004");
    EXPECT_EQ(GetKhPriceLevel("C9"), "1000");
    setType("C1", "");
    EXPECT_EQ(GetKhPriceLevel("C1"), "1000");
    setType("C1", "1004");
    ParamCs013 = "False";
    EXPECT_EQ(GetKhPriceLevel("C1"), "1000");
    EXPECT_EQ(PriceLevelColumn("1005"), "g_sj5");
    EXPECT_EQ(PriceLevelColumn("1000"), "g_sj");
    EXPECT_EQ(PriceLevelColumn("1006"), "g_sj");
    EXPECT_EQ(PriceLevelColumn("x"), "g_sj");
}

}  // namespace
