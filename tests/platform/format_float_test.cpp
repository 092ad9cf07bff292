/*
 * Checks two functions that work from the same number patterns: FormatFloat turns a value into
 * text, and ExcelNumberFormat translates the pattern for a spreadsheet cell. Both tests run tables
 * of cases, so a new pattern is covered by adding a line.
 */
#include "platform/sys/format_float.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using sys::ExcelNumberFormat;
using sys::FormatFloat;

TEST(FormatFloat, PatternsOfTheAmountAndQuantityFormats) {
    struct Case {
        const char* pattern;
        double value;
        const char* shown;
    };
    // The part after the semicolon serves negative values and supplies its own minus sign. A comma
    // turns on thousands grouping, 0 forces a digit and # drops an unneeded one, so 0 under "#;-#"
    // is empty.
    const Case cases[] = {
        {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
        {"￥,0.00;-￥,0.00", -1234.5, "-￥1,234.50"},
        {"￥,0.000;-￥,0.000", 1234.5, "￥1,234.500"},
        {"￥,0.00;￥-,0.00", -3, "￥-3.00"},
        {"#,0.00;-#,0.00", 1234567.891, "1,234,567.89"},
        {"#,0;-#,0", -999.5, "-1,000"},
        {"#0.00;-#.00", 0.5, "0.50"},
        {"#0.00;-#.00", -0.5, "-.50"},
        {"#;-#", 12.4, "12"},
        {"#;-#", 0, ""},
        {"0.0000;-0.0000", 0.12345, "0.1235"},
        {"0.00%", 12.5, "12.50%"},  // the per cent sign is text: no scaling
        {"#.##", 1.5, "1.5"},
        {"#.##", 2, "2"},
        {"0.00", 2.675, "2.68"},   // half away from zero on the decimal form
        {"0.00", -0.001, "0.00"},  // rounds to zero: no minus sign
        {"0.00", 0.125, "0.13"},
        {"0", 1e15, "1000000000000000"},
        {"00000000", 42, "00000042"},
        {"\"共\"0\"件\"", 3, "共3件"},
        {"", 12.0, "12"},
        {"", 0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.shown))
            << c.pattern << " " << c.value;
}

TEST(FormatFloat, ExcelNumberFormatsLookTheSame) {
    struct Case {
        const char* pattern;
        const char* excel;
    };
    // Grouping is spelled #,## in Excel, and literal text, including the minus sign, is put in
    // quotes so that Excel shows it unchanged.
    const Case cases[] = {
        {"￥,0.00;-￥,0.00", "\"￥\"#,##0.00;\"-￥\"#,##0.00"},
        {"#,0.00;-#,0.00", "#,##0.00;\"-\"#,##0.00"},
        {"#0.00;-#.00", "#0.00;\"-\"#.00"},
        {"#;-#", "#;\"-\"#"},
        {"0.00%", "0.00\"%\""},
        {"#.##", "#.##"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExcelNumberFormat(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.excel)) << c.pattern;
}
