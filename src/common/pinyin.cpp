/*
 * Turns a name into pinyin initials by where each character stands in GB2312. GetPyInitial maps a
 * two-byte code to a letter, by a range search for first-level rows and a direct index for
 * second-level ones. GetPyJmGbk walks a byte string with it. charTable runs GetPyJmGbk once over
 * the 16-bit characters, so that GetPyJm needs one lookup per UTF-16 unit; the table is filled on
 * first use and only read afterwards.
 */
#include "common/pinyin.h"

#include <iconv.h>
#include <array>
#include <mutex>

namespace {

// First-level characters (rows B0 to D7) are ordered by pinyin: each letter covers a range.
struct LetterRange {
    // Both ends belong to the range and hold the two bytes as one number, lead byte high.
    unsigned short from, to;
    char letter;
};
// The ranges follow each other without a gap from B0A1 to D7FE, so one letter's end and the next
// one's start must change together. I, U and V are absent because no pinyin syllable starts with
// them.
constexpr LetterRange kFirstLevel[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7FE, 'Z'},
};

// 参 (B2CE) is read "shen" among the C range.
constexpr unsigned short kShenCode = 0xB2CE;

// Rows whose characters all share one letter: their GBK extension characters get it too.
constexpr unsigned char kOneLetterRows[] = {0xB1, 0xB3, 0xB5, 0xBA, 0xBC, 0xBD, 0xBE, 0xC1, 0xC3, 0xC7,
                                            0xC9, 0xCA, 0xCC, 0xCF, 0xD0, 0xD2, 0xD3, 0xD5, 0xD6, 0xD7};

// Second-level characters (rows D8 to F7) are ordered by radical: one letter per position,
// second byte A1 first; "_" marks a character without a letter, which gives a blank.
constexpr const char* kSecondLevel[] = {
    "CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSCYJSYYZPGKBZGYCYWYKGKLJSWKPJQHYZWDDZLSGMRYPYWWCCKZNKYDG",
    "TTNJJEYKKZYTCJNMCYLQLYPYQFQRPZSLWBTGKJFYXJWZLTBNCXJJJJZXDTTSQZYCDXXHGCKBPHFFSSYYBGMXLPBYLLLHLX",
    "SPZMYJHSOJNGHDZQYKLGJHXGQZHXQGKEZZWYSCSCJXYEYXADZPMDSSMZJZQJYZCDJEWQJBDZBXGZNZCPWHKXHQKMWFBPBY",
    "DTJZZKQHYLYGXFPTYJYYZPSZLFCHMQSHGMXXSXJJSDCSBBQBEFSJYHXWGZKPYLQBGLDLCCTNMAYDDKSSNGYCSGXLYZAYBN",
    "PTSDKDYLHGYMYLCXPYCJNDQJWXQXFYYFJLEJBZRXCCQWQQSBZKYMGPLBMJRQCFLNYMYQMSQYRBCJTHZTQFRXQHXMJJCJLX",
    "QGJMSHZKBSWYEMYLTXFSYDSGLYCJQXSJNQBSCTYHBFTDCYZDJWYGHQFRXWCKQKXEBPTLPXJZSRMEBWHJLBJSLYYSMDXLCL",
    "QKXLHXJRZJMFQHXHWYWSBHTRXXGLHQHFNMCYKLDYXZPWLGGSMTCFPAJJZYLJTYANJGBJPLQGDZYQYAXBKYSECJSZNSLYZH",
    "ZXLZCGHPXZHZNYTDSBCJKDLZAYFMYDLEBBGQYZKXGLDNDNYSKJSHDLYXBCGHXYPKDQMMZNGMMCLGWZSZXZJFZNMLZZTHCS",
    "YDBDLLSCDDNLKJYKJSYCJLKOHQASDKNHCSGANHDAASHTCPLCPQYBSDMPJLPCJOQLCDHJJYSPRCHNKNNLHLYYQYHWZPTCZG",
    "WWMZFFJQQQQYXACLBHKDJXDGMMYDJXZLLSYGXGKJRYWZWYCLZMSSJZLDBYDCPCXYHLXCHYZJQSQQAGMNYXPFRKSSBJLYXY",
    "SYGLNSCMHCWWMNZJJLXXHCHSYD_CTXRYCYXBYHCSMXJSZNPWGPXXTAYBGAJCXLYSDCCWZOCWKCCSBNHCPDYZNFCYYTYCKX",
    "KYBSQKKYTQQXFCWCHCYKELZQBSQYJQCCLMTHSYWHMKTLKJLYCXWHEQQHTQHZPQSQSCFYMMDMGBWHWLGSLLYSDLMLXPTHMJ",
    "HWLJZYHZJXHTXJLHXRSWLWZJCBXMHZQXSDZPMGFCSGLSXYMJSHXPJXWMYQKSMYPLRTHBXFTPMHYXLCHLHLZYLXGSSSSTCL",
    "SLDCLRPBHZHXYYFHBBGDMYCNQQWLQHJJZYWJZYEJJDHPBLQXTQKWHLCHQXAGTLXLJXMSLXHTZKZJECXJCJNMFBYCSFYWYB",
    "JZGNYSDZSQYRSLJPCLPWXSDWEJBJCBCNAYTWGMPABCLYQPCLZXSBNMSGGFNZJJBZSFZYNDXHPLQKZCZWALSBCCJXJYZHWK",
    "YPSGXFZFCDKHJGXDLQFSGDSLQWZKXTMHSBGZMJZRGLYJBPMLMSXLZJQQHZSJCZYDJWBMJKLDDPMJEGXYHYLXHLQYQHKYCW",
    "CJMYYXNATJHYCCXZPCQLBZWWYTWBQCMLPMYRJCCCXFPZNZZLJPLXXYZTZLGDLDCKLYRLZGQTGJHHGJLJAXFGFJZSLCFDQZ",
    "LCLGJDJCSNCLLJPJQDCCLCJXMYZFTSXGCGSBRZXJQQCTZHGYQTJQQLZXJYLYLBCYAMCSTYLPDJBYREGKJZYZHLYSZQLZNW",
    "CZCLLWJQJJJKDGJZOLBBZPPGLGHTGZXYGHZMYCNQSYCYHBHGXKAMTXYXNBSKYZZGJZLQJDFCJXDYGJQJJPMGWGJJJPKQSB",
    "GBMMCJSSCLPQPDXCDYYKYWCJDDYYGYWRHJRTGZNYQLDKLJSZZGZQZJGDYKSHPZMTLCPWNJAFYZDJCNMWESCYGLBTZCGMSS",
    "LLYXQSXSBSJSBBGGGHFJLYPMZJNLYYWDQSHZXTYYWHMCYHYWDBXBTLMSYYYFSXJCSDXXLHJHF_SXZQHFZMZCZTQCXZXRTT",
    "DJHNNYZQQMNQDMMGLYDXMJGDHCDYZBFFALLZTDLTFXMXQZDNGWQDBDCZJDXBZGSQQDDJCMBKZFFXMKDMDSYYSZCMLJDSYN",
    "SPRSKMKMPCKLGDBQTFZSWTFGGLYPLLJZHGJJGYPZLTCSMCNBTJBQFKTHBYZGKPBBYMTDSSXTBNPDKLEYCJNYCDYKZDDHQH",
    "SDZSCTARLLTKZLGECLLKJLQJAQNBDKKGHPJTZQKSECSHALQFMMGJNLYJBBTMLYZXDCJPLDLPCQDHZYCBZSCZBZMSLJFLKR",
    "ZJSNFRGJHXPDHYJYBZGDLJCSEZGXLBLHYXTWMABCHECMWYJYZLLJJYHLGBDJLSLYGKDZPZXJYYZLWCXSZFGWYYDLYHCLJS",
    "CMBJHBLYZLYCBLYDPDQYSXQZBYTDKYYJYYCNRJMPDJGKLCLJBCTBJDDBBLBLCZQRPPXJCGLZCSHLTOLJNMDDDLNGKAQHQH",
    "JHYKHEZNMSHRP_QQJCHGMFPRXHJGDYCHGHLYRZQLCYQJNZSQTKQJYMSZSWLCFQQQXYFGGYPTQWLMCRNFKKFSYYLQBMQAMM",
    "MYXCTPSHCPTXXZZSMPHPSHMCLMLDQFYQXSZYJDJJZZHQPDSZGLSTJBCKBXYQZJSGPSXQZQZRQTBDKYXZKHHGFLBCSMDLDG",
    "DZDBLZYYCXNNCSYBZBFGLZZXSWMSCCMQNJQSBDQSJTXXMBLTXZCLZSHZCXRQJGJYLXZFJPHYXZQQYDFQJJLZZNZJCDGZYG",
    "CTXMZYSCTLKPHTXHTLBJXJLXSCDQXCBBTJFQZFSLTJBTKQBXXJJLJCHCZDBZJDCZJDCPRNPQCJPFCZLCLZXBDMXMPHJSGZ",
    "GSZZQLYLWTJPFSYASMCJBTZYYCWMYTCSJJLQCQLWZMALBXYFBPNLSFHTGJWEJJXXGLLJSTGSHJQLZFKCGNNDSZFDEQFHBS",
    "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQHZ",
};

// The exception is tested first, as the ranges would give C for it. 0xBFC9 (可) lies between 0xBFA6
// and 0xC0AB and gives K; a code outside B0A1 to D7FE gives 0.
char firstLevelLetter(unsigned short code) {
    if (code == kShenCode) return 'S';
    for (const LetterRange& r : kFirstLevel)
        if (code >= r.from && code <= r.to) return r.letter;
    return 0;
}

bool inTrailRange(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// What one character of the name contributes, by the byte rules over its GBK bytes.
struct CharTable {
    // Indexed by UTF-16 unit; 0 means the character adds nothing. Entries below 0x80 stay 0, since
    // GetPyJm keeps those characters itself.
    std::array<char16_t, 0x10000> contribution{};
};

// Under call_once, concurrent first callers wait for a single build. Nothing called during the
// build may come back here, because entering the same once_flag again would deadlock; GetPyJmGbk
// therefore has to work without GetPyJm. When iconv_open fails the table stays all zero, and names
// keep just their ASCII characters.
const CharTable& charTable() {
    static CharTable table;
    static std::once_flag once;
    std::call_once(once, [] {
        iconv_t cd = iconv_open("GBK", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (unsigned cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // surrogate halves are not characters
            char in[2] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
            char out[8];
            char* inp = in;
            char* outp = out;
            size_t inLeft = sizeof in, outLeft = sizeof out;
            // Resets the converter, so a failed conversion leaves no state behind for the next
            // character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
            // 口 converts to BF DA and stores K; a full-width sign gives an empty text and its
            // entry stays 0.
            const QString code = GetPyJmGbk(QByteArray(out, static_cast<int>(outp - out)));
            if (!code.isEmpty()) table.contribution[cp] = code.at(0).unicode();
        }
        iconv_close(cd);
    });
    return table;
}

QString upperLatin(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

}  // namespace

QChar GetPyInitial(unsigned char first, unsigned char second) {
    if (first >= 0xB0 && first <= 0xD7) {
        if (inTrailRange(second)) {
            const char l = firstLevelLetter(static_cast<unsigned short>(first << 8 | second));
            return l ? QChar(QLatin1Char(l)) : QChar();
        }
        // A trail byte below A1 marks a GBK extension character, which has no place in the pinyin
        // order. The row's first cell lends its letter: B1 40 reads B1A1 and gives B, but B0 40
        // gives none, as row B0 holds both A and B.
        for (unsigned char row : kOneLetterRows)
            if (row == first)
                return QLatin1Char(firstLevelLetter(static_cast<unsigned short>(first << 8 | 0xA1)));
        return {};
    }
    if (first >= 0xD8 && first <= 0xF7 && inTrailRange(second)) {
        // The trail test keeps the index inside the table: D8 A1 is row 0, position 0, and F7 FE
        // is row 31, position 93.
        const char l = kSecondLevel[first - 0xD8][second - 0xA1];
        return l == '_' ? QChar(QLatin1Char(' ')) : QChar(QLatin1Char(l));
    }
    return {};
}

// The lead byte decides the step, one byte or two. BF C9 61 gives K for the first pair, then the
// single 61 is kept as "a" and capitalised: "KA".
QString GetPyJmGbk(const QByteArray& gbk) {
    QString r;
    const int n = static_cast<int>(gbk.size());
    int i = 0;
    while (n - i >= 2) {
        const auto h = static_cast<unsigned char>(gbk[i]);
        if (h >= 0xA0) {
            const QChar l = GetPyInitial(h, static_cast<unsigned char>(gbk[i + 1]));
            if (!l.isNull()) r += l;
            i += 2;
        } else if (h >= 0x81) {
            // A GBK extension character below the GB2312 rows has no letter; its trail
            // byte is not a character of its own.
            i += 2;
        } else {
            r += QChar(h);
            ++i;
        }
    }
    // The loop needs two bytes, so a single one left over, such as the ASCII character ending a
    // name, is added here.
    if (i < n) r += QChar(static_cast<unsigned char>(gbk[i]));
    return upperLatin(r);
}

// A character without a GBK code drops out alone and the rest of the name is kept. One beyond the
// 16-bit range arrives as two surrogates, whose entries are 0, and adds nothing.
QString GetPyJm(const QString& name) {
    const CharTable& table = charTable();
    QString r;
    r.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            r += c;
        else if (const char16_t l = table.contribution[u])
            r += QChar(l);
    }
    return upperLatin(r);
}
