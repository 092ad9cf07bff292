/*
 * Checks the conversions between stored values and shown text: replacing characters that matter to
 * SQL, writing amounts in Chinese capitals, rendering numbers by a pattern, and rounding. The
 * pattern builders take the number of decimals as an argument, while FormatAmount, FormatQty, the
 * edit formats and the Round functions for amounts, quantities and totals read global decimals and
 * switches. Tests of the latter therefore set the globals first, and their fixture clears them
 * again. The weekday test depends on the fixed clock in the same way.
 */
#include "common/text_format.h"
#include "common/clock.h"
#include "common/login_state.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Significant characters turn into full-width look-alikes, so the text stays readable. The caret
// and the backtick are dropped, while * and # pass through: "*#^`" becomes "*#".
TEST(SafeText, SqlFormReplacesEverySignificantCharacter) {
    EXPECT_EQ(SafeSqlText("O'Neil (3.5%)"), "O‘Neil （3．5％）");
    EXPECT_EQ(SafeSqlText("a?b!c$d&e,f+g-h/i@j~k\"l"), "a？b！c￥d＆e，f＋g－h／i＠j～k“l");
    EXPECT_EQ(SafeSqlText("*#^`"), "*#");
    EXPECT_EQ(SafeSqlText("可口可乐 500ml"), "可口可乐 500ml");
}

// Points, parentheses and + - / * survive here, so 3.5 stays a number where the SQL form gives
// 3．5. Quotes, percent signs and commas are still replaced.
TEST(SafeText, NoteFormKeepsPointsParenthesesAndArithmetic) {
    EXPECT_EQ(SafeNoteText("O'Neil (3.5%)"), "O‘Neil (3.5％)");
    EXPECT_EQ(SafeNoteText("1+2-3/4*5"), "1+2-3/4*5");
    EXPECT_EQ(SafeNoteText("a?b!c$d&e,f@g~h\"i^j`k#"), "a？b！c￥d＆e，f＠g～h“ijk#");
}

// The amount is text, passed on as typed, because the spelling counts: ".05" and "0.05" read
// differently. Empty words mean the text is refused as an amount.
struct MoneyCase {
    const char* amount;
    const char* words;
};

class MoneyWords : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyWords, ReadsAsTheChequeWouldBeWritten) {
    EXPECT_EQ(MoneyToCapital(QString::fromUtf8(GetParam().amount)), QString::fromUtf8(GetParam().words))
        << GetParam().amount;
}

// 整 closes an amount without 角 and 分, so 10 ends in it and 120000.5 does not. A third decimal is
// cut, not rounded: 12.345 reads as 12.34. A gap inside the number gives one 零, as in 1001. An
// empty text counts as zero and is not refused.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyWords,
    ::testing::Values(MoneyCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"}, MoneyCase{"1001", "壹仟零壹元整"},
                      MoneyCase{"10.05", "壹拾元零伍分"}, MoneyCase{"100000", "壹拾万元整"},
                      MoneyCase{"101000000", "壹亿零壹佰万元整"}, MoneyCase{"120000.5", "壹拾贰万元伍角"},
                      MoneyCase{"0", "零元整"}, MoneyCase{"-12.34", "负壹拾贰元叁角肆分"},
                      MoneyCase{"0.5", "伍角"}, MoneyCase{"3.10", "叁元壹角"},
                      MoneyCase{"12.345", "壹拾贰元叁角肆分"}, MoneyCase{"12a", ""},
                      MoneyCase{"10", "壹拾元整"}, MoneyCase{"100.05", "壹佰元零伍分"},
                      MoneyCase{"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
                      MoneyCase{"-1234567.89", "负壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
                      MoneyCase{"-0.5", "负伍角"}, MoneyCase{"100000000", "壹亿元整"},
                      MoneyCase{"10000001", "壹仟万零壹元整"}, MoneyCase{"0.00", "零元整"},
                      MoneyCase{"", "零元整"},
                      // a short fraction is read from its digits, not through a binary product
                      MoneyCase{".29", "贰角玖分"}, MoneyCase{".57", "伍角柒分"}, MoneyCase{".05", "伍分"},
                      MoneyCase{"0.05", "零伍分"},
                      // zero carries no sign; texts that are not an amount give nothing
                      MoneyCase{"-0", "零元整"}, MoneyCase{"-0.00", "零元整"}, MoneyCase{"1.2.3", ""},
                      MoneyCase{"1e5", ""}, MoneyCase{"1,000", ""}, MoneyCase{"--1", ""}));

TEST(MoneyWords, PlaceAndDigitWords) {
    EXPECT_EQ(DigitToCapital("0"), "零");
    EXPECT_EQ(DigitToCapital("9"), "玖");
    EXPECT_EQ(DigitToCapital("."), "");
    // Places count from 1 at the right, with 分 first; index 0 is filler so that p can index the
    // array directly. Place 3 has no word of its own, and from place 7 on every fourth place
    // carries a larger unit.
    const char* places[] = {"",   "分",     "角", "",   "拾",   "佰",     "仟", "万", "拾",   "佰", "仟",
                            "亿", "拾",     "佰", "仟", "万亿", "拾",     "佰", "仟", "亿亿", "拾", "佰",
                            "仟", "万亿亿", "拾", "佰", "仟",   "亿亿亿", "拾", "佰", "仟"};
    for (int p = 1; p <= 30; ++p) EXPECT_EQ(PlaceToCapital(p), QString::fromUtf8(places[p])) << p;
    EXPECT_EQ(PlaceToCapital(31), "");
}

TEST(MoneyWords, AmountsBeyondThirtyPlacesGiveNothing) {
    // Two places go to 角 and 分, so 28 whole digits fill all 30 places and a 29th would need place
    // 31, which has no word.
    EXPECT_FALSE(MoneyToCapital(QString(28, '9')).isEmpty());
    EXPECT_EQ(MoneyToCapital(QString(29, '9')), "");
}

struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

class FloatFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FloatFormats, RendersByThePattern) {
    EXPECT_EQ(FormatFloat(QString::fromUtf8(GetParam().format), GetParam().value),
              QString::fromUtf8(GetParam().text))
        << GetParam().format << " " << GetParam().value;
}

// Sections are split by semicolons: positive, negative, then zero. In "#0.00;-#.00" the negative
// part demands no whole digit, so -0.5 gives "-.50". A value that rounds to zero loses its sign:
// -0.001 gives "0.00". Halves are judged on the decimal digits, so 2.675 gives 2.68 although its
// binary value lies slightly below.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FloatFormats,
    ::testing::Values(FormatCase{"￥,0.000;-￥,0.000", 1234.5, "￥1,234.500"},
                      FormatCase{"￥,0.00;-￥,0.00", -1234567.891, "-￥1,234,567.89"},
                      FormatCase{"#,0.00;-#,0.00", 1234.5, "1,234.50"},
                      FormatCase{"#,0;-#,0", 999.5, "1,000"}, FormatCase{"#0.00;-#.00", -0.5, "-.50"},
                      FormatCase{"#0.00;-#.00", 0.5, "0.50"}, FormatCase{"#0.00;-#.00", 0, "0.00"},
                      FormatCase{"#;-#", 0, ""}, FormatCase{"#;-#", -3, "-3"},
                      FormatCase{"#0.00;-#.00", -0.001, "0.00"}, FormatCase{"0.00", 2.675, "2.68"},
                      FormatCase{"0.00", 1.005, "1.01"}, FormatCase{"0.00", -1.005, "-1.01"},
                      FormatCase{"#,0.00", 1e15, "1,000,000,000,000,000.00"}, FormatCase{"0.##", 1.5, "1.5"},
                      FormatCase{"0.00;(0.00);'zero'", -2, "(2.00)"},
                      FormatCase{"0.00;(0.00);'zero'", 0, "zero"}));

TEST(DisplayFormats, AmountPatternsFollowDecimalsAndCurrencySwitch) {
    EXPECT_EQ(AmountDisplayFormat(2, false), "￥,0.00;-￥,0.00");
    EXPECT_EQ(AmountDisplayFormat(0, false), "￥,0;-￥,0");
    // With the switch on, the currency sign gives way to a bare #.
    EXPECT_EQ(AmountDisplayFormat(2, true), "#,0.00;-#,0.00");
    EXPECT_EQ(AmountSummaryDisplayFormat(2), "#,0.00;-#,0.00");
    EXPECT_EQ(AmountSummaryDisplayFormat(0), "#,0;-#,0");
    EXPECT_EQ(QtyDisplayFormat(2), "#0.00;-#.00");
    // Without decimals the pattern has no compulsory digit, so a zero quantity shows as an empty
    // text.
    EXPECT_EQ(QtyDisplayFormat(0), "#;-#");
    // Decimals out of range give an empty pattern, not a clamped one.
    for (int d : {-1, 7}) {
        EXPECT_EQ(AmountDisplayFormat(d, false), "");
        EXPECT_EQ(AmountSummaryDisplayFormat(d), "");
        EXPECT_EQ(QtyDisplayFormat(d), "");
    }
}

class CurrentFormats : public ::testing::Test {
protected:
    // These globals outlive the test. A ParamZjews left at True, for one, would make totals round
    // in whatever runs next.
    void TearDown() override {
        AmountDecimals = QtyDecimals = 0;
        ParamCs003.clear();
        ParamZjews.clear();
        ParamJews.clear();
    }
};

TEST_F(CurrentFormats, AmountFieldWithThreeDecimalsShowsCurrencySign) {
    AmountDecimals = 3;
    ParamCs003 = "False";
    const EditFormat f = AmountEditFormat();
    EXPECT_EQ(f.decimals, 3);
    // The length is 13 plus the decimals: 16 for 3, 22 for 9, and 15 for a quantity with 2.
    EXPECT_EQ(f.maxLength, 16);
    EXPECT_EQ(FormatAmount(1234.5), "￥1,234.500");
    ParamCs003 = "True";
    EXPECT_EQ(FormatAmount(1234.5), "1,234.500");
    // Nine decimals have no display pattern, yet the length still grows with them.
    AmountDecimals = 9;
    EXPECT_EQ(AmountEditFormat().maxLength, 22);
    EXPECT_EQ(AmountEditFormat().displayFormat, "");
}

TEST_F(CurrentFormats, QuantitiesShowNegativeHalvesWithoutLeadingZero) {
    QtyDecimals = 2;
    EXPECT_EQ(FormatQty(-0.5), "-.50");
    EXPECT_EQ(QtyEditFormat().maxLength, 15);
    EXPECT_EQ(QtySummaryFormat(), "#0.00;-#.00");
}

TEST_F(CurrentFormats, RoundingAddsTheNudgeAndRoundsHalfAwayFromZero) {
    // 2.675 is stored slightly below the half, and the nudge lifts it over. FormatFloat has no
    // such lean to one side: it prints -1.005 as -1.01.
    EXPECT_DOUBLE_EQ(RoundHalfUp(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(RoundHalfUp(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundHalfUp(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(RoundHalfUp(10.0 / 3.0, 4), 3.3333);
    EXPECT_DOUBLE_EQ(RoundHalfUp(-2.5, 0), -2);  // the nudge moves a negative half toward zero
    EXPECT_DOUBLE_EQ(RoundHalfUp(-2.6, 0), -3);
    EXPECT_DOUBLE_EQ(RoundHalfUp(0.0, 2), 0.0);
    AmountDecimals = 2;
    QtyDecimals = 3;
    EXPECT_DOUBLE_EQ(RoundAmount(53.345), 53.35);
    EXPECT_DOUBLE_EQ(RoundQty(1.23456), 1.235);
    // ParamJews is the number of decimals for totals, ParamZjews the switch. With the switch on, 0
    // decimals turn 12.5 into 13 and 1 decimal turns 12.55 into 12.6.
    ParamJews = "0";
    EXPECT_DOUBLE_EQ(RoundTotal(12.5), 12.5);  // totals are rounded only with the switch on
    ParamZjews = "True";
    EXPECT_DOUBLE_EQ(RoundTotal(12.5), 13);
    ParamJews = "1";
    EXPECT_DOUBLE_EQ(RoundTotal(12.55), 12.6);
}

TEST(Weekday, NamesTodayWithATrailingBlank) {
    const char* names[] = {"星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 ", "星期日 "};
    for (int i = 0; i < 7; ++i) {
        SetFixedNow(QDateTime(QDate(2019, 4, 1).addDays(i), QTime(9, 0)));  // 2019-04-01 is a Monday
        EXPECT_EQ(GetWeekdayName(), QString::fromUtf8(names[i]));
    }
    // A null time replaces the last fixed Sunday, so that date does not carry over into later
    // tests.
    SetFixedNow(QDateTime());
}

}  // namespace
