#include "common/pinyin.h"

#include "support/fixtures.h"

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

TEST(ShortCodes, LetterOfEachPairOfBytes) {
    const struct {
        unsigned char first, second;
        char letter;  // 0: none
    } cases[] = {
        // first level: the pinyin ranges, 参 (B2CE) reads S
        {0xB0, 0xC4, 'A'},
        {0xB0, 0xC5, 'B'},
        {0xB2, 0xCD, 'C'},
        {0xB2, 0xCE, 'S'},
        {0xB2, 0xCF, 'C'},
        {0xCB, 0xFA, 'T'},
        // GBK extension characters (second byte below A1) of rows with one letter get it
        {0xB1, 0x40, 'B'},
        {0xD7, 0x80, 'Z'},
        {0xB0, 0x40, 0},  // row B0 spans A and B
        // second level: the table, and its three blank entries
        {0xD8, 0xA1, 'C'},
        {0xD8, 0xFE, 'G'},
        {0xF7, 0xA1, 'A'},
        {0xF7, 0xFE, 'Z'},
        {0xE2, 0xBA, 'D'},
        {0xE2, 0xBB, ' '},
        {0xEC, 0xEA, ' '},
        {0xF2, 0xAE, ' '},
        {0xD8, 0x80, 0},
        // symbols and the rows above the second level
        {0xA1, 0xA2, 0},
        {0xF8, 0xA1, 0},
    };
    for (const auto& c : cases) {
        const QChar l = GetPyInitial(c.first, c.second);
        if (c.letter)
            EXPECT_EQ(l, QChar(c.letter)) << std::hex << int(c.first) << int(c.second);
        else
            EXPECT_TRUE(l.isNull()) << std::hex << int(c.first) << int(c.second);
    }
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
