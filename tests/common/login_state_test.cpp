/*
 * Pins how stored switch texts and member-day settings are read, with the two price rights, shared
 * global flags, set before each pay-switch check because they change its answer.
 */
#include "common/login_state.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// The two readers differ only on empty text: off for the plain switch, on for the pay one. Case
// matters: "False" is off, yet "false" counts as on.
TEST(Switches, StoredSwitchIsOnUnlessEmptyZeroOrFalse) {
    struct {
        const char* text;
        bool on, onForPay;
    } cases[] = {{"", false, true}, {"0", false, false}, {"False", false, false}, {"false", true, true},
                 {"1", true, true}, {"-1", true, true},  {"True", true, true}};
    // With both rights granted, the "all" scope withholds nothing, so onForPay depends on the text
    // alone.
    RightShowCost = RightShowSalePrice = true;
    for (const auto& c : cases) {
        EXPECT_EQ(StrIsTrue(c.text), c.on) << c.text;
        EXPECT_EQ(StrIsTruePay(c.text, "all"), c.onForPay) << c.text;
    }
}

// "cj" needs the cost right, "xs" the sale price right, "all" both and "other" neither.
TEST(Switches, PaySwitchFollowsThePriceRightsOfItsScope) {
    struct {
        bool cost, sale;
        bool all, cj, xs, other;
    } cases[] = {{true, true, true, true, true, true},
                 {false, true, false, false, true, true},
                 {true, false, false, true, false, true},
                 {false, false, false, false, false, true}};
    for (const auto& c : cases) {
        RightShowCost = c.cost;
        RightShowSalePrice = c.sale;
        EXPECT_EQ(StrIsTruePay("1", "all"), c.all);
        EXPECT_EQ(StrIsTruePay("1", "cj"), c.cj);
        EXPECT_EQ(StrIsTruePay("1", "xs"), c.xs);
        EXPECT_EQ(StrIsTruePay("1", "other"), c.other);
        // A stored "0" stays off even in the scope that needs no right.
        EXPECT_FALSE(StrIsTruePay("0", "other"));
    }
    RightShowCost = RightShowSalePrice = false;
}

TEST(MemberDays, MonthlyRangeComparesTwoDigitDays) {
    // Compared as text, an unpadded "7" would sort after "10" and miss the range; "07" falls
    // inside.
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 7), "1", "05", "10", "", ""), "1");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 5), "1", "05", "10", "", ""), "1");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 10), "1", "05", "10", "", ""), "1");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 11), "1", "05", "10", "", ""), "");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 4), "1", "05", "10", "", ""), "");
    // Empty bounds match no day rather than every day.
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 7), "1", "", "", "", ""), "");
}

TEST(MemberDays, SinglePeriodComparesDates) {
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 2), "2", "", "", "2019-03-01", "2019-03-03"), "1");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 3), "2", "", "", "2019-03-01", "2019-03-03"), "1");
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 4), "2", "", "", "2019-03-01", "2019-03-03"), "");
    // Kind "0" gives no member day though both ranges cover the date.
    EXPECT_EQ(MemberDayOf(QDate(2019, 3, 2), "0", "01", "31", "2019-03-01", "2019-03-03"), "");
}

}  // namespace
