// The arithmetic of a document line: how price, tax rate, tax price, discount rate,
// quantity and total follow one another, and what the confirmation writes.
#include "documents/line_arithmetic.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Act = std::function<void(LineArithmetic&)>;

// The last flag decides what a typed total changes. With false it is solved back into the price,
// so 318 at 6 % for 5 pieces gives 318 / 5 / 1.06 = 60.
constexpr LineSettings kPlain{2, false, 2, false};
// Differs from kPlain in the last flag alone: a typed total now moves the discount and keeps the
// price, so 100 over a tax price of 30 and a quantity of 4 gives 100 / 120 = 0.8333.
constexpr LineSettings kDiscount{2, false, 2, true};
// Totals are rounded here and prices are not touched by an edit: 3.333 times 3 is 9.999 and shows
// as 10, while the price stays 3.333.
constexpr LineSettings kRounded{2, true, 1, false};

void expectValues(const LineValues& got, const LineValues& want, const char* name) {
    EXPECT_NEAR(got.price, want.price, 1e-9) << name;
    EXPECT_NEAR(got.taxRate, want.taxRate, 1e-9) << name;
    EXPECT_NEAR(got.taxPrice, want.taxPrice, 1e-9) << name;
    EXPECT_NEAR(got.discount, want.discount, 1e-9) << name;
    EXPECT_NEAR(got.qty, want.qty, 1e-9) << name;
    EXPECT_NEAR(got.total, want.total, 1e-9) << name;
}

// Each case loads a line, fires its event and compares the whole line, so a field that should have
// stayed put is checked as strictly as one that should follow.
TEST(LineArithmeticTest, EventsRecomputeTheFieldsThatFollow) {
    struct Case {
        const char* name;
        LineSettings settings;
        // A start need not agree with itself. The first case has price 12.5 beside tax price 0 and
        // total 0, so the expected 12.5 * 1.08 = 13.5 and 13.5 * 0.8 * 4 = 43.2 can come from the
        // event alone.
        LineValues start;  // price, tax rate, tax price, discount, quantity, total
        Act act;
        LineValues want;
    };
    const Case cases[] = {
        {"tax rate: 12.50 at 8 %, 0.8, 4",
         kDiscount,
         {12.5, 0, 0, 0.8, 4, 0},
         [](LineArithmetic& c) { c.TaxRateChanged(8); },
         {12.5, 8, 13.5, 0.8, 4, 43.2}},
        {"quantity: the total only",
         kPlain,
         {10, 13, 11.3, 0.9, 1, 10.17},
         [](LineArithmetic& c) { c.QuantityChanged(3); },
         {10, 13, 11.3, 0.9, 3, 30.51}},
        {"discount: the total only",
         kDiscount,
         {10, 0, 10, 1, 2, 20},
         [](LineArithmetic& c) { c.DiscountChanged(0.5); },
         {10, 0, 10, 0.5, 2, 10}},
        {"price: tax price and total",
         kPlain,
         {0, 6, 0, 1, 5, 0},
         [](LineArithmetic& c) { c.PriceChanged(60); },
         {60, 6, 63.6, 1, 5, 318}},
        {"typed total 318 at 6 %, quantity 5",
         kPlain,
         {0, 6, 0, 1, 5, 0},
         [](LineArithmetic& c) { c.TotalKeyReleased(318); },
         {60, 6, 63.6, 1, 5, 318}},
        {"typed total 113 at 13 %, quantity 2",
         kPlain,
         {0, 13, 0, 1, 2, 0},
         [](LineArithmetic& c) { c.TotalKeyReleased(113); },
         {50, 13, 56.5, 1, 2, 113}},
        {"typed total adjusts the discount and stays as typed",
         kDiscount,
         {30, 0, 30, 1, 4, 120},
         [](LineArithmetic& c) { c.TotalKeyReleased(100); },
         {30, 0, 30, 0.833333333333333, 4, 100}},
        {"typed total without a tax price leaves the discount",
         kDiscount,
         {0, 0, 0, 1, 4, 0},
         [](LineArithmetic& c) { c.TotalKeyReleased(100); },
         {0, 0, 0, 1, 4, 100}},
        {"typed total at -100 % cannot give a price",
         kPlain,
         {5, -100, 0, 1, 2, 0},
         [](LineArithmetic& c) { c.TotalKeyReleased(10); },
         {5, -100, 0, 1, 2, 10}},
        {"a typed total leaves the next price edit its rule",
         kPlain,
         {0, 6, 0, 1, 5, 0},
         [](LineArithmetic& c) {
             // The order matters: the total first sets price 60, then the edit to 50 must give 50
             // * 1.06 = 53 and 53 * 5 = 265. A skip mark left behind by the typed total would
             // swallow the edit and keep the old tax price.
             c.TotalKeyReleased(318);
             c.PriceChanged(50);
         },
         {50, 6, 53, 1, 5, 265}},
        {"typed tax price at 8 %",
         kPlain,
         {0, 8, 0, 1, 2, 0},
         [](LineArithmetic& c) { c.TaxPriceKeyReleased(54); },
         {50, 8, 54, 1, 2, 108}},
        {"typed tax price without tax",
         kDiscount,
         {0, 0, 0, 0.5, 2, 0},
         [](LineArithmetic& c) { c.TaxPriceKeyReleased(7); },
         {7, 0, 7, 0.5, 2, 7}},
        {"totals rounded to one decimal",
         kRounded,
         {0, 0, 0, 1, 3, 0},
         [](LineArithmetic& c) { c.PriceChanged(3.333); },
         {3.333, 0, 3.333, 1, 3, 10}},
        {"unit chosen: its price, then the tax-price rule",
         kPlain,
         {10, 10, 11, 1, 2, 22},
         [](LineArithmetic& c) { c.UnitChosen(20); },
         {20, 10, 22, 1, 2, 44}},
        {"price change with the skip mark only clears it",
         kPlain,
         {10, 10, 11, 1, 2, 22},
         [](LineArithmetic& c) {
             // The mark is good for one price change: the new price 20 is stored, but tax price 11
             // and total 22 stay as loaded.
             c.ArmSkip();
             c.PriceChanged(20);
         },
         {20, 10, 11, 1, 2, 22}},
        {"history row: its price and quantity, no tax",
         kDiscount,
         {10, 13, 11.3, 0.9, 1, 10.17},
         [](LineArithmetic& c) { c.HistoryRowTaken(7, 6); },
         {7, 0, 7, 0.9, 6, 37.8}},
        {"quote row: its price, no tax",
         kPlain,
         {10, 13, 11.3, 1, 2, 22.6},
         [](LineArithmetic& c) { c.QuoteRowTaken(9); },
         {9, 0, 9, 1, 2, 18}},
    };
    for (const Case& c : cases) {
        LineArithmetic calc(c.settings);
        calc.Load(c.start);
        c.act(calc);
        expectValues(calc.Values(), c.want, c.name);
        // A mark still pending here would make the next price edit lose its recalculation.
        EXPECT_FALSE(calc.SkipPending()) << c.name;
    }
}

TEST(LineArithmeticTest, ConfirmationGivesTheAmountsToWrite) {
    struct Case {
        const char* name;
        LineSettings settings;
        LineValues values;
        // The tax amount is the price difference times discount and quantity, not total less
        // amount. With prices rounded to 3.33 and 3.67, three pieces give 9.99 and 0.34 * 3 =
        // 1.02, while the total stays at the shown 11.
        LineAmounts want;  // qty, dj, tax rate, taxdj, discount, je, taxje, zje
    };
    const Case cases[] = {
        {"tax and discount",
         kDiscount,
         {12.5, 8, 13.5, 0.8, 4, 43.2},
         {4, 12.5, 8, 13.5, 0.8, 40, 3.2, 43.2}},
        {"only a total typed: no tax, no discount",
         kDiscount,
         {0, 5, 0, 0.7, 4, 100},
         {4, 25, 0, 25, 1, 100, 0, 100}},
        {"10 at 13 %, 0.9, 3",
         kPlain,
         {10, 13, 11.3, 0.9, 3, 30.51},
         {3, 10, 13, 11.3, 0.9, 27, 3.51, 30.51}},
        {"prices rounded, total as shown",
         kPlain,
         {3.3333, 10, 3.6666, 1, 3, 11},
         {3, 3.33, 10, 3.67, 1, 9.99, 1.02, 11}},
        {"amounts rounded with the totals",
         kRounded,
         {3.33, 0, 3.33, 1, 3, 10},
         {3, 3.33, 0, 3.33, 1, 10, 0, 10}},
        {"a negative quantity as it stands",
         kPlain,
         {10, 0, 10, 1, -2, -20},
         {-2, 10, 0, 10, 1, -20, 0, -20}},
    };
    for (const Case& c : cases) {
        LineArithmetic calc(c.settings);
        calc.Load(c.values);
        // Confirming needs a quantity, as a line with just a total gets its price by division: 100
        // / 4 = 25. A failure here ends the test and the later cases do not run.
        ASSERT_FALSE(calc.QuantityMissing()) << c.name;
        const LineAmounts a = calc.Confirm();
        EXPECT_NEAR(a.qty, c.want.qty, 1e-9) << c.name;
        EXPECT_NEAR(a.price, c.want.price, 1e-9) << c.name;
        EXPECT_NEAR(a.taxRate, c.want.taxRate, 1e-9) << c.name;
        EXPECT_NEAR(a.taxPrice, c.want.taxPrice, 1e-9) << c.name;
        EXPECT_NEAR(a.discount, c.want.discount, 1e-9) << c.name;
        EXPECT_NEAR(a.amount, c.want.amount, 1e-9) << c.name;
        EXPECT_NEAR(a.taxAmount, c.want.taxAmount, 1e-9) << c.name;
        EXPECT_NEAR(a.total, c.want.total, 1e-9) << c.name;
        EXPECT_FALSE(calc.Writing()) << c.name;
    }
}

// Zero counts as missing, while a negative quantity is accepted, as the case with -2 above shows.
// The total still follows the edit and becomes 0.
TEST(LineArithmeticTest, AZeroQuantityCannotBeConfirmed) {
    LineArithmetic calc(kPlain);
    calc.Load({10, 0, 10, 1, 2, 20});
    EXPECT_FALSE(calc.QuantityMissing());
    calc.QuantityChanged(0);
    EXPECT_TRUE(calc.QuantityMissing());
    EXPECT_DOUBLE_EQ(calc.Values().total, 0);
}

}  // namespace
