/*
 * Turns a number into text through a pattern, and the pattern into its Excel counterpart. Both
 * paths split the pattern at its semicolons and parse a section into literal text and digit
 * counts. FormatFloat then picks a section by the sign of the value and renders it, while
 * ExcelNumberFormat writes the sections out again. Rounding works on decimal digits, and the same
 * rounding decides whether a value counts as zero.
 */
#include "platform/sys/format_float.h"

#include "platform/db/database.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace sys {

namespace {

// One section of a pattern, taken apart.
struct Section {
    QString prefix;      // text before the first digit
    QString suffix;      // text after the last digit
    int intZeros = 0;    // "0" before the point: digits always shown
    int intDigits = 0;   // "0" and "#" before the point
    // Counts up to the last "0", so ".#0" gives 2, not 1.
    int fracZeros = 0;   // "0" after the point
    int fracDigits = 0;  // "0" and "#" after the point
    bool grouping = false;
    bool hasDigits = false;
};

// Quotes stay in the pieces because parse needs them to tell literal text from pattern characters.
// The list has at least one entry, so sections.at(0) is valid for any pattern.
QStringList splitSections(const QString& pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Section parse(const QString& s) {
    Section sec;
    bool afterPoint = false;
    QString pending;  // literal text not yet placed
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pending += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!sec.hasDigits) sec.prefix += pending;
            pending.clear();  // text between digits is not shown
            sec.hasDigits = true;
            const bool zero = c == QLatin1Char('0');
            if (afterPoint) {
                ++sec.fracDigits;
                if (zero) sec.fracZeros = sec.fracDigits;  // a "0" forces the digits before it
            } else {
                ++sec.intDigits;
                if (zero) ++sec.intZeros;
            }
        } else if (c == QLatin1Char('.')) {
            if (!sec.hasDigits) sec.prefix += pending, pending.clear();
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            sec.grouping = true;
        } else {
            pending += c;
        }
    }
    if (sec.hasDigits)
        sec.suffix = pending;
    else
        sec.prefix += pending;
    return sec;
}

// |value| rounded to `decimals` places, half away from zero, on its 15-digit decimal form.
void roundDecimal(double value, int decimals, QString& intPart, QString& fracPart) {
    // Fifteen significant digits hide the binary error: 1.005 is stored slightly too low but
    // prints as 1.00500000000000e+00, so two places give 1.01.
    const QString e = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde±x
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos).remove(QLatin1Char('.'));
    int exp = e.mid(ePos + 1).toInt();
    // digits with the point after position exp+1
    int pointPos = exp + 1;
    // For 0.05 the exponent is -2 and pointPos -1: one zero goes in front and the point moves to
    // 0, which reads as .05.
    if (pointPos < 0) {
        digits = QString(-pointPos, QLatin1Char('0')) + digits;
        pointPos = 0;
    }
    if (pointPos > digits.size()) digits += QString(pointPos - digits.size(), QLatin1Char('0'));
    const int keep = pointPos + decimals;
    if (keep < digits.size()) {
        const bool up = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // No digit could take the carry. 9.99 to one place keeps "99", which turns into "00"
            // and then "100" with the point after two digits: 10.0. With no digit kept, 0.5 to
            // zero places becomes 1.
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++pointPos;
            }
        }
    } else {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    intPart = digits.left(pointPos);
    fracPart = digits.mid(pointPos);
    while (intPart.size() > 1 && intPart.at(0) == QLatin1Char('0')) intPart.remove(0, 1);
    // Zero leaves an empty integer part. roundsToZero relies on this, and render puts back as many
    // zeros as the pattern demands.
    if (intPart == QLatin1String("0")) intPart.clear();
}

// Writes no minus sign, since roundDecimal drops it; the caller or the section's own text must
// supply it.
QString render(const Section& sec, double value) {
    if (!sec.hasDigits) return sec.prefix;
    QString ip, fp;
    // Rounds to the most places the pattern allows; the loop below then drops trailing zeros down
    // to fracZeros. 1.5 through "0.0##" becomes 1.500 and then 1.5.
    roundDecimal(value, sec.fracDigits, ip, fp);
    while (fp.size() > sec.fracZeros && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    // Padding comes before grouping so that added zeros are grouped too: 5 through "0,000" becomes
    // 0005 and then 0,005.
    if (ip.size() < sec.intZeros) ip = QString(sec.intZeros - ip.size(), QLatin1Char('0')) + ip;
    if (sec.grouping)
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char(','));
    QString out = sec.prefix + ip;
    if (!fp.isEmpty()) out += QLatin1Char('.') + fp;
    return out + sec.suffix;
}

bool roundsToZero(const Section& sec, double value) {
    QString ip, fp;
    roundDecimal(value, sec.fracDigits, ip, fp);
    return ip.isEmpty() && !fp.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

}  // namespace

QString FormatFloat(const QString& pattern, double value) {
    if (pattern.isEmpty()) return db::FormatReal(value);
    const QStringList sections = splitSections(pattern);
    const Section pos = parse(sections.at(0));
    // The positive section's decimals decide what counts as zero, also for negative values: -0.001
    // through "0.00" shows 0.00 without a minus.
    if (value == 0 || roundsToZero(pos, value)) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty()) return render(parse(sections.at(2)), 0);
        return render(pos, 0);
    }
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty()) return render(parse(sections.at(1)), value);
        // A missing or empty negative section puts the minus ahead of the prefix: -5 through
        // "￥0.00" gives -￥5.00.
        return QLatin1Char('-') + render(pos, value);
    }
    return render(pos, value);
}

QString ExcelNumberFormat(const QString& pattern) {
    if (pattern.isEmpty()) return {};
    QStringList out;
    for (const QString& s : splitSections(pattern)) {
        const Section sec = parse(s);
        // Double quotes inside the text are removed, as they would end the quoted literal early.
        auto quoted = [](const QString& t) {
            return t.isEmpty() ? QString()
                               : QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QString()) +
                                     QLatin1Char('"');
        };
        QString f = quoted(sec.prefix);
        if (sec.hasDigits) {
            QString ip = QString(sec.intDigits - sec.intZeros, QLatin1Char('#')) +
                         QString(sec.intZeros, QLatin1Char('0'));
            // The zeros follow a fixed "#,##", so the count of "#" in the pattern no longer
            // matters: ",0" and "#,##0" both give #,##0.
            if (sec.grouping)
                ip = QStringLiteral("#,##") +
                     (sec.intZeros > 0 ? QString(sec.intZeros, QLatin1Char('0')) : QStringLiteral("#"));
            f += ip;
            if (sec.fracDigits > 0)
                f += QLatin1Char('.') + QString(sec.fracZeros, QLatin1Char('0')) +
                     QString(sec.fracDigits - sec.fracZeros, QLatin1Char('#'));
            f += quoted(sec.suffix);
        }
        out << f;
    }
    return out.join(QLatin1Char(';'));
}

}  // namespace sys
