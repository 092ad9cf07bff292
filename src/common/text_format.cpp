/*
 * Turns figures and typed text into the forms the program shows, prints and stores: widened SQL
 * characters, number patterns, rounded values and capital money words. The decimals and the
 * currency sign come from the current settings at each call; no pattern is kept. The pattern
 * builders feed the column formats, which in turn feed the edit formats and FormatAmount and
 * FormatQty. MoneyToCapital works on text, digit by digit, with DigitToCapital for the digit and
 * PlaceToCapital for its unit.
 */
#include "common/text_format.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "platform/db/database.h"
#include "platform/sys/format_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

struct Replacement {
    char16_t from;
    const char16_t* to;  // empty: deleted
};

// In the order they are applied; * and # are listed by the rules but stay as they are.
constexpr Replacement kSqlReplacements[] = {
    {u'\'', u"\u2018"}, {u'?', u"？"}, {u'.', u"．"}, {u'%', u"％"}, {u'!', u"！"}, {u'$', u"￥"},
    {u'&', u"＆"},      {u',', u"，"}, {u'(', u"（"}, {u')', u"）"}, {u'+', u"＋"}, {u'-', u"－"},
    {u'/', u"／"},      {u'@', u"＠"}, {u'^', u""},   {u'~', u"～"}, {u'`', u""},   {u'"', u"\u201C"},
};

// No replacement text holds a character that is itself replaced, so the order of the table does
// not change the result, and sanitising a text twice gives the same as once.
QString replaceAll(const QString& text, bool note) {
    QString out = text;
    for (const Replacement& r : kSqlReplacements) {
        if (note && (r.from == u'.' || r.from == u'(' || r.from == u')' || r.from == u'+' || r.from == u'-' ||
                     r.from == u'/'))
            continue;
        out.replace(QChar(r.from), QString::fromUtf16(r.to));
    }
    return out;
}

bool decimalsInRange(int d) {
    return d >= 0 && d <= 6;
}

QString zeros(int d) {
    return QString(d, QLatin1Char('0'));
}

const char16_t* const kCapitalDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                          u"伍", u"陆", u"柒", u"捌", u"玖"};

}  // namespace

QString SafeSqlText(const QString& text) {
    return replaceAll(text, false);
}

QString SafeNoteText(const QString& text) {
    return replaceAll(text, true);
}

// The typed text stands first, and a form is added only when it differs from those before it:
// "a.b" gives "a.b" and "a．b", as the note form leaves the point alone, and "ab" gives one entry.
QStringList SearchTextForms(const QString& typed) {
    QStringList forms{typed};
    for (const QString& f : {SafeSqlText(typed), SafeNoteText(typed)})
        if (!forms.contains(f)) forms << f;
    return forms;
}

QString FormatFloat(const QString& format, double value) {
    return sys::FormatFloat(format, value);
}

QString AmountDisplayFormat(int decimals, bool noCurrencySign) {
    if (!decimalsInRange(decimals)) return {};
    const QString sign = noCurrencySign ? QStringLiteral("#") : QStringLiteral("￥");
    const QString body =
        QStringLiteral(",0") + (decimals > 0 ? QLatin1Char('.') + zeros(decimals) : QString());
    return sign + body + QStringLiteral(";-") + sign + body;
}

QString AmountSummaryDisplayFormat(int decimals) {
    if (!decimalsInRange(decimals)) return {};
    const QString frac = decimals > 0 ? QLatin1Char('.') + zeros(decimals) : QString();
    return QStringLiteral("#,0") + frac + QStringLiteral(";-#,0") + frac;
}

QString QtyDisplayFormat(int decimals) {
    if (!decimalsInRange(decimals)) return {};
    if (decimals == 0) return QStringLiteral("#;-#");
    return QStringLiteral("#0.") + zeros(decimals) + QStringLiteral(";-#.") + zeros(decimals);
}

EditFormat AmountEditFormat() {
    return {AmountDecimals, AmountDecimals + 13, AmountColumnFormat()};
}

EditFormat QtyEditFormat() {
    return {QtyDecimals, QtyDecimals + 13, QtyColumnFormat()};
}

QString AmountColumnFormat() {
    return AmountDisplayFormat(AmountDecimals, StrIsTrue(ParamCs003));
}

QString QtyColumnFormat() {
    return QtyDisplayFormat(QtyDecimals);
}

QString AmountSummaryFormat() {
    return AmountSummaryDisplayFormat(AmountDecimals);
}

QString QtySummaryFormat() {
    return QtyDisplayFormat(QtyDecimals);
}

QString FormatAmount(double value) {
    return FormatFloat(AmountColumnFormat(), value);
}

QString FormatQty(double value) {
    return FormatFloat(QtyColumnFormat(), value);
}

QString FormatAmountText(double value) {
    return FormatFloat(AmountSummaryFormat(), value);
}

// Rounds on decimal digits, not by scaling the double, whose binary error could tip a half. For
// 2.345 at two decimals the mantissa is 234500000100000 with one digit before the point; "2" and
// "34" are taken, the dropped 5 carries, and "235" becomes 2.35.
double RoundHalfUp(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    // The nudge lifts a half that is stored slightly too low. It is added to the signed value, so
    // a negative half goes toward zero: -2.345 becomes -2.344999999 and then -2.34 at two
    // decimals.
    const double v = value + 0.000000001;
    double a = std::fabs(v);
    // NaN and infinity have no digits to cut and come out as 0.
    if (!std::isfinite(a)) a = 0;
    // The 15 significant digits the stored values read as, then half up at the decimals.
    char sci[48];
    const char* end = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 14).ptr;
    const char* e = std::find(static_cast<const char*>(sci), end, 'e');
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a "+" after the e is stepped over.
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    char mantissa[15];
    mantissa[0] = sci[0];
    std::memcpy(mantissa + 1, sci + 2, 14);
    const int pointAt = exponent + 1;  // digits before the decimal point
    std::string all;
    all.reserve(std::max(pointAt, 1) + decimals + 2);
    // Digits before the point, then the decimals taken and the first one dropped.
    int fracStart;  // index into mantissa of the first decimal (may be negative: leading zeros)
    // Below one, 0.05 has exponent -2, so fracStart is -1: its first decimal lies before the
    // mantissa and reads 0, its second is the 5.
    if (pointAt <= 0) {
        all += '0';
        fracStart = pointAt;
    } else if (pointAt >= 15) {
        all.append(mantissa, 15);
        all.append(pointAt - 15, '0');
        fracStart = 15;
    } else {
        all.append(mantissa, pointAt);
        fracStart = pointAt;
    }
    auto fracDigit = [&](int i) {  // i-th decimal digit, '0' beyond the mantissa
        const int m = fracStart + i;
        return m < 0 || m >= 15 ? '0' : mantissa[m];
    };
    for (int i = 0; i < decimals; ++i) all += fracDigit(i);
    // The first dropped digit decides. The text holds no point yet, so a carry runs straight from
    // the decimals into the whole digits: 9.995 at two decimals goes from "999" to "000" and gains
    // a leading 1, giving 10.00.
    bool carry = fracDigit(decimals) >= '5';
    for (int i = static_cast<int>(all.size()) - 1; carry && i >= 0; --i) {
        if (all[i] == '9') {
            all[i] = '0';
        } else {
            ++all[i];
            carry = false;
        }
    }
    if (carry) all.insert(all.begin(), '1');
    if (decimals > 0) all.insert(all.end() - decimals, '.');
    double r = 0;
    std::from_chars(all.data(), all.data() + all.size(), r);
    // The sign is that of the nudged value, and a zero result stays 0, not -0.
    return v < 0 && r != 0 ? -r : r;
}

double RoundAmount(double value) {
    return RoundHalfUp(value, AmountDecimals);
}

double RoundQty(double value) {
    return RoundHalfUp(value, QtyDecimals);
}

double RoundTotal(double value) {
    return StrIsTrue(ParamZjews) ? RoundHalfUp(value, ParamJews.toInt()) : value;
}

QString DigitToCapital(const QString& digit) {
    // isDigit also accepts digits of other scripts, which would index past the table; the last
    // test keeps '0' to '9' only.
    if (digit.size() != 1 || !digit.at(0).isDigit() || digit.at(0).unicode() > '9') return {};
    return QString::fromUtf16(kCapitalDigits[digit.at(0).unicode() - '0']);
}

// Places count from the right of an amount in fen. From 7 on, every fourth place has a group unit
// of its own (7 is 万, 11 is 亿), and the places between repeat 拾, 佰, 仟. Place 3 gives an empty
// text, since MoneyToCapital writes 元 itself.
QString PlaceToCapital(int place) {
    switch (place) {
        case 1:
            return QStringLiteral("分");
        case 2:
            return QStringLiteral("角");
        case 7:
            return QStringLiteral("万");
        case 11:
            return QStringLiteral("亿");
        case 15:
            return QStringLiteral("万亿");
        case 19:
            return QStringLiteral("亿亿");
        case 23:
            return QStringLiteral("万亿亿");
        case 27:
            return QStringLiteral("亿亿亿");
        default:
            break;
    }
    if (place < 4 || place > 30) return {};
    switch (place % 4) {
        case 0:
            return QStringLiteral("拾");
        case 1:
            return QStringLiteral("佰");
        case 2:
            return QStringLiteral("仟");
        default:
            return {};
    }
}

QString MoneyToCapital(const QString& amount) {
    QString sign, rest = amount;
    if (rest.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("负");
        rest.remove(0, 1);
    }
    for (QChar c : rest)
        if (!(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) return {};
    if (rest.count(QLatin1Char('.')) > 1) return {};

    const int point = static_cast<int>(rest.indexOf(QLatin1Char('.')));
    QString whole = point < 0 ? rest : rest.left(point);
    // Padded on the right because the first decimal is tenths: ".5" is 50 fen, not 5.
    const QString cents =
        (point < 0 ? QString() : rest.mid(point + 1)).left(2).leftJustified(2, QLatin1Char('0'));
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    QString fen;
    if (rest.size() < 4 && whole.isEmpty())
        fen = QString::number(cents.toInt());  // a short amount below one yuan: its fen as a number
    else
        fen = whole + cents;
    if (fen.size() > 30) return {};

    QString words;
    // zeroPending lets a run of zeros be read as one 零 before the next digit. groupWritten is true
    // while a digit has come since the last group unit, so a zero at the next group place must
    // still write that unit. 100000.00 thus gives 壹拾万元整, but 100000000.00 gives 壹亿元整 without 万, as
    // the group after 亿 is all zeros.
    bool zeroPending = false, groupWritten = true;
    const int n = static_cast<int>(fen.size());
    for (int i = 0; i < n; ++i) {
        const int p = n - i;
        const bool groupPlace = p > 4 && (p + 1) % 4 == 0;
        if (fen[i] != QLatin1Char('0')) {
            if (zeroPending) words += QStringLiteral("零");
            words += DigitToCapital(QString(fen[i])) + PlaceToCapital(p);
            zeroPending = false;
            groupWritten = !groupPlace;
        } else {
            zeroPending = true;
            if (groupPlace && groupWritten) {
                words += PlaceToCapital(p);
                zeroPending = false;
                groupWritten = false;
            }
        }
        // 元 is written even for a zero digit and ends the run of zeros before it: 10.05 gives
        // 壹拾元零伍分.
        if (p == 3) {
            words += QStringLiteral("元");
            zeroPending = false;
        }
    }
    // For "0.00" no digit has been written, so 整 stands alone here and the test below makes it
    // 零元整.
    if (fen.endsWith(QLatin1String("00"))) words += QStringLiteral("整");
    // Zero has no sign: "-0" and "-0.00" read as zero too.
    if (words.isEmpty() || words == QStringLiteral("整")) return QStringLiteral("零元整");
    return sign + words;
}

QString GetWeekdayName() {
    static const char16_t* const names[] = {u"星期一 ", u"星期二 ", u"星期三 ", u"星期四 ",
                                            u"星期五 ", u"星期六 ", u"星期日 "};
    return QString::fromUtf16(names[Today().dayOfWeek() - 1]);
}
