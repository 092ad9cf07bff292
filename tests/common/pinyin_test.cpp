#include "common/pinyin.h"

#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

struct PyCase {
    const char* name;
    const char* code;
};

class ShortCodes : public ::testing::TestWithParam<PyCase> {};

TEST_P(ShortCodes, FirstLettersOfTheName) {
    EXPECT_EQ(GetPyJm(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().code))
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShortCodes,
    ::testing::Values(PyCase{"可口可乐500ml", "KKKL500ML"}, PyCase{"所有类别", "SYLB"},
                      PyCase{"默认类别", "MRLB"}, PyCase{"参", "S"},  // B2CE among the C range reads S
                      PyCase{"啊", "A"},                              // B0A1, the first first-level character
                      PyCase{"座", "Z"},                              // D7F9, the last one
                      PyCase{"（新）面包", "XMB"},                    // full-width punctuation adds nothing
                      PyCase{"a-b (c)", "A-B (C)"},                   // ASCII punctuation and blanks stay
                      PyCase{"亍", "C"},                              // D8A1, second level, first entry
                      PyCase{"丌", "J"},                              // D8A2
                      PyCase{"兀", "W"},                              // D8A3
                      PyCase{"", ""}, PyCase{"ＡＢ", ""}, PyCase{"😀x", "X"}));

TEST(ShortCodes, SecondLevelTableByBytes) {
    EXPECT_EQ(GetPyInitial(0xD8, 0xA1), QChar('C'));
    EXPECT_EQ(GetPyInitial(0xD8, 0xFE), QChar('G'));
    EXPECT_EQ(GetPyInitial(0xF7, 0xA1), QChar('A'));
    EXPECT_EQ(GetPyInitial(0xF7, 0xFE), QChar('Z'));
    EXPECT_EQ(GetPyInitial(0xE2, 0xBA), QChar('D'));
    // the three blank entries
    EXPECT_EQ(GetPyInitial(0xE2, 0xBB), QChar(' '));
    EXPECT_EQ(GetPyInitial(0xEC, 0xEA), QChar(' '));
    EXPECT_EQ(GetPyInitial(0xF2, 0xAE), QChar(' '));
    EXPECT_TRUE(GetPyInitial(0xD8, 0x80).isNull());
}

TEST(ShortCodes, FirstLevelRangesAndExtensionRows) {
    EXPECT_EQ(GetPyInitial(0xB0, 0xC4), QChar('A'));
    EXPECT_EQ(GetPyInitial(0xB0, 0xC5), QChar('B'));
    EXPECT_EQ(GetPyInitial(0xB2, 0xCD), QChar('C'));
    EXPECT_EQ(GetPyInitial(0xB2, 0xCE), QChar('S'));
    EXPECT_EQ(GetPyInitial(0xB2, 0xCF), QChar('C'));
    EXPECT_EQ(GetPyInitial(0xCB, 0xFA), QChar('T'));
    // GBK extension characters (second byte below A1) of rows with one letter get it
    EXPECT_EQ(GetPyInitial(0xB1, 0x40), QChar('B'));
    EXPECT_EQ(GetPyInitial(0xD7, 0x80), QChar('Z'));
    EXPECT_TRUE(GetPyInitial(0xB0, 0x40).isNull());  // row B0 spans A and B
    EXPECT_TRUE(GetPyInitial(0xA1, 0xA2).isNull());  // symbols
    EXPECT_TRUE(GetPyInitial(0xF8, 0xA1).isNull());
}

TEST(ShortCodes, ByteRules) {
    // a name ending in a single high byte keeps it as a character
    EXPECT_EQ(GetPyJmGbk(QByteArray("\xBF\xC9"
                                    "a\xB0",
                                    4)),
              QString("KA") + QChar(0xB0));
    // a GBK extension character below the GB2312 rows gives nothing, its trail byte too
    EXPECT_EQ(GetPyJmGbk(QByteArray("\x81\x41"
                                    "x",
                                    3)),
              "X");
    EXPECT_EQ(GetPyJmGbk(QByteArray("\xE2\xBB"
                                    "1",
                                    3)),
              " 1");
}

TEST(ShortCodes, NamesAgreeWithTheirGbkBytes) {
    const QString name = QString::fromUtf8("黄河啤酒 330ml×24听（箱）");
    EXPECT_EQ(GetPyJm(name), "HHPJ 330ML24TX");
}

}  // namespace
