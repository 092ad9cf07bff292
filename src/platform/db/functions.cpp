#include "platform/db/functions.h"

#include "platform/db/database.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace db {

QVariant ColumnValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, col));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                              sqlite3_column_bytes(stmt, col)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                                       sqlite3_column_bytes(stmt, col)));
        default:
            return QVariant();
    }
}

namespace {

QVariant argValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                              sqlite3_value_bytes(v)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
        default:
            return QVariant();
    }
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString argText(sqlite3_value* v) { return ValueToText(argValue(v)); }

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

double argNumber(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        case SQLITE_NULL:
            return 0;
        default:
            return ValOf(argText(v));
    }
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).left(std::max(0, static_cast<int>(argNumber(a[1])))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).right(std::max(0, static_cast<int>(argNumber(a[1])))));
}

void fnMid(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    const QString s = argText(a[0]);
    const int start = std::max(1, static_cast<int>(argNumber(a[1])));
    if (n >= 3)
        resultText(ctx, s.mid(start - 1, std::max(0, static_cast<int>(argNumber(a[2])))));
    else
        resultText(ctx, s.mid(start - 1));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, argText(a[0]).size());
}

void fnNz(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (!isNull(a[0])) return sqlite3_result_value(ctx, a[0]);
    if (n >= 2) return sqlite3_result_value(ctx, a[1]);
    sqlite3_result_int(ctx, 0);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_value(ctx, a[0]);
        case SQLITE_NULL:
            return sqlite3_result_null(ctx);
        default:
            sqlite3_result_double(ctx, ValOf(argText(a[0])));
    }
}

bool isNumericText(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_result_int(ctx, 1);
        case SQLITE_NULL:
            return sqlite3_result_int(ctx, 0);
        default:
            sqlite3_result_int(ctx, isNumericText(argText(a[0])) ? 1 : 0);
    }
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** a) { sqlite3_result_double(ctx, argNumber(a[0])); }

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** a) {
    // Banker's rounding, as the original conversion does.
    sqlite3_result_int64(ctx, static_cast<qint64>(std::nearbyint(argNumber(a[0]))));
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<qint64>(std::floor(argNumber(a[0]))));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, argText(a[0]).toLower());
}

void fnFormat(sqlite3_context* ctx, int n, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, FormatValue(argValue(a[0]), n >= 2 ? argText(a[1]) : QString()));
}

// A date and time of day with no zone: the dialect's dates are wall-clock values, so their
// arithmetic never consults the time zone (a local QDateTime asks the C library per row).
struct PlainDateTime {
    qint64 day = 0;  // Julian day
    qint64 secs = 0;  // seconds since midnight, 0 … 86399
    bool hasTime = false;
    bool valid = false;

    QDate date() const { return QDate::fromJulianDay(day); }
    QTime time() const { return QTime(0, 0).addSecs(static_cast<int>(secs)); }
    qint64 total() const { return day * 86400 + secs; }
    void setTotal(qint64 t) {
        day = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
        secs = t - day * 86400;
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDateSeparator(char c) { return c == '-' || c == '/' || c == '.'; }

// Up to `most` digits (at least one) at p; advances p.
bool digits(const char*& p, const char* end, int most, int* value) {
    int n = 0, v = 0;
    while (p < end && n < most && isDigit(*p)) v = v * 10 + (*p++ - '0'), ++n;
    *value = v;
    return n > 0;
}

// "yyyy-M-d" with "-", "/" or "." and an optional " h:m[:s]" or "Th:m[:s]"; what follows is
// ignored, as the original engine's conversion ignores it.
PlainDateTime parsePlain(const char* p, const char* end) {
    PlainDateTime r;
    while (p < end && isBlank(*p)) ++p;
    int y = 0, m = 0, d = 0;
    const char* start = p;
    if (!digits(p, end, 4, &y) || p - start != 4) return r;
    if (p >= end || !isDateSeparator(*p++)) return r;
    if (!digits(p, end, 2, &m) || p >= end || !isDateSeparator(*p++)) return r;
    if (!digits(p, end, 2, &d)) return r;
    const QDate date(y, m, d);
    if (!date.isValid()) return r;
    r.day = date.toJulianDay();
    r.valid = true;
    if (p < end && (*p == ' ' || *p == 'T')) {
        const char* q = p + 1;
        int h = 0, mi = 0, sec = 0;
        if (digits(q, end, 2, &h) && q < end && *q == ':' && (++q, digits(q, end, 2, &mi))) {
            if (q + 1 < end && *q == ':' && isDigit(q[1])) {
                ++q;
                digits(q, end, 2, &sec);
            }
            r.hasTime = true;
            // A time of day out of range reads as midnight, as the date conversion reads it.
            if (h < 24 && mi < 60 && sec < 60) r.secs = h * 3600 + mi * 60 + sec;
        }
    }
    return r;
}

PlainDateTime parsePlain(const QString& text) {
    const QByteArray b = text.toUtf8();
    return parsePlain(b.constData(), b.constData() + b.size());
}

void putNumber(char*& out, qint64 v, int width) {
    char buf[24];
    int n = 0;
    do buf[n++] = static_cast<char>('0' + v % 10), v /= 10;
    while (v > 0);
    for (int i = n; i < width; ++i) *out++ = '0';
    while (n > 0) *out++ = buf[--n];
}

void resultDate(sqlite3_context* ctx, const PlainDateTime& t, bool withTime) {
    const QDate d = t.date();
    if (d.year() < 0 || d.year() > 9999) {
        const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
        return resultText(ctx, withTime ? day + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss")) : day);
    }
    char buf[32];
    char* out = buf;
    putNumber(out, d.year(), 4);
    *out++ = '-';
    putNumber(out, d.month(), 2);
    *out++ = '-';
    putNumber(out, d.day(), 2);
    if (withTime) {
        *out++ = ' ';
        putNumber(out, t.secs / 3600, 2);
        *out++ = ':';
        putNumber(out, t.secs / 60 % 60, 2);
        *out++ = ':';
        putNumber(out, t.secs % 60, 2);
    }
    sqlite3_result_text(ctx, buf, static_cast<int>(out - buf), SQLITE_TRANSIENT);
}

PlainDateTime argDate(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        // Serial day number of the original engine (day 0 = 1899-12-30).
        const double d = sqlite3_value_double(v);
        PlainDateTime r;
        if (!std::isfinite(d) || std::fabs(d) > 3.0e6) return r;
        r.setTotal(QDate(1899, 12, 30).toJulianDay() * 86400 + std::llround(d * 86400.0));
        r.hasTime = std::fmod(d, 1.0) != 0;
        r.valid = true;
        return r;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text) return {};
    return parsePlain(text, text + sqlite3_value_bytes(v));
}

// The interval of datediff and dateadd: 'd', 'yyyy', 'h' …, trimmed and in lower case.
enum class Interval { Day, Week, WeekOfYear, Month, Quarter, Year, Hour, Minute, Second };

Interval intervalOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    QByteArray iv = text ? QByteArray(text, sqlite3_value_bytes(v)).trimmed().toLower() : QByteArray();
    if (iv == "ww") return Interval::WeekOfYear;
    if (iv == "w") return Interval::Week;
    if (iv == "m") return Interval::Month;
    if (iv == "q") return Interval::Quarter;
    if (iv == "yyyy") return Interval::Year;
    if (iv == "h") return Interval::Hour;
    if (iv == "n") return Interval::Minute;
    if (iv == "s") return Interval::Second;
    return Interval::Day;  // "d", "y" (day of year) and anything else
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(ctx);
    const Interval iv = intervalOf(a[0]);
    const PlainDateTime d1 = argDate(a[1]), d2 = argDate(a[2]);
    if (!d1.valid || !d2.valid) return sqlite3_result_null(ctx);
    const qint64 days = d2.day - d1.day;
    const qint64 secs = d2.total() - d1.total();
    qint64 r = days;
    switch (iv) {
        case Interval::Week:
        case Interval::WeekOfYear:
            r = days / 7;
            break;
        case Interval::Month:
        case Interval::Quarter:
        case Interval::Year: {
            const QDate x = d1.date(), y = d2.date();
            if (iv == Interval::Month)
                r = (y.year() - x.year()) * 12 + (y.month() - x.month());
            else if (iv == Interval::Year)
                r = y.year() - x.year();
            else
                r = (y.year() - x.year()) * 4 + ((y.month() - 1) / 3 - (x.month() - 1) / 3);
            break;
        }
        case Interval::Hour:
            r = secs / 3600;
            break;
        case Interval::Minute:
            r = secs / 60;
            break;
        case Interval::Second:
            r = secs;
            break;
        case Interval::Day:
            break;
    }
    sqlite3_result_int64(ctx, r);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[2])) return sqlite3_result_null(ctx);
    const Interval iv = intervalOf(a[0]);
    const qint64 n = static_cast<qint64>(argNumber(a[1]));
    PlainDateTime d = argDate(a[2]);
    if (!d.valid) return sqlite3_result_null(ctx);
    bool withTime = d.hasTime;
    switch (iv) {
        case Interval::Day:
            d.day += n;
            break;
        case Interval::Week:
            d.day += n;
            break;
        case Interval::WeekOfYear:
            d.day += n * 7;
            break;
        case Interval::Month:
        case Interval::Quarter:
        case Interval::Year: {
            const QDate x = d.date();
            const QDate y = iv == Interval::Year ? x.addYears(static_cast<int>(n))
                                                 : x.addMonths(static_cast<int>(iv == Interval::Quarter ? n * 3 : n));
            if (!y.isValid()) return sqlite3_result_null(ctx);
            d.day = y.toJulianDay();
            break;
        }
        case Interval::Hour:
        case Interval::Minute:
        case Interval::Second:
            d.setTotal(d.total() + n * (iv == Interval::Hour ? 3600 : iv == Interval::Minute ? 60 : 1));
            withTime = true;
            break;
    }
    resultDate(ctx, d, withTime);
}

template <int (QDate::*part)() const>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    const PlainDateTime d = argDate(a[0]);
    if (!d.valid) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, (d.date().*part)());
}

// now() and date() are read per row: the local time is worked out once a second, not per call.
QString currentText(bool withTime) {
    thread_local qint64 second = -1;
    thread_local QString now, today;
    const qint64 s = QDateTime::currentSecsSinceEpoch();
    if (s != second) {
        const QDateTime local = QDateTime::currentDateTime();
        now = local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        today = now.left(10);
        second = s;
    }
    return withTime ? now : today;
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, currentText(true)); }

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, currentText(false)); }

struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const Fn kFunctions[] = {
    {"left", 2, fnLeft, true},         {"right", 2, fnRight, true},       {"mid", 2, fnMid, true},
    {"mid", 3, fnMid, true},           {"len", 1, fnLen, true},           {"nz", 1, fnNz, true},
    {"nz", 2, fnNz, true},             {"val", 1, fnVal, true},           {"isnumeric", 1, fnIsNumeric, true},
    {"cstr", 1, fnCStr, true},         {"cdbl", 1, fnCDbl, true},         {"clng", 1, fnCLng, true},
    {"cint", 1, fnCLng, true},         {"int", 1, fnInt, true},           {"ucase", 1, fnUCase, true},
    {"lcase", 1, fnLCase, true},       {"format", 1, fnFormat, true},     {"format", 2, fnFormat, true},
    {"datediff", 3, fnDateDiff, true}, {"dateadd", 3, fnDateAdd, true},   {"year", 1, fnDatePart<&QDate::year>, true},
    {"month", 1, fnDatePart<&QDate::month>, true}, {"day", 1, fnDatePart<&QDate::day>, true}, {"now", 0, fnNow, false},
    {"date", 0, fnDate, false},
};

}  // namespace

void RegisterDialectFunctions(sqlite3* db) {
    for (const Fn& f : kFunctions) {
        int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
}

QDateTime ParseDateTimeText(const QString& text, bool* hasTime) {
    const PlainDateTime t = parsePlain(text);
    if (hasTime) *hasTime = t.valid && t.hasTime;
    if (!t.valid) return QDateTime();
    return QDateTime(t.date(), t.time());
}

QString RewriteDialect(const QString& sql) {
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("right"), Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n && sql[j] != close) ++j;
            out += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c.isLetter() && (i == 0 || !isWord(sql[i - 1]))) {
            int j = i;
            while (j < n && isWord(sql[j])) ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            int k = j;
            while (k < n && sql[k].isSpace()) ++k;
            if (k < n && sql[k] == QLatin1Char('(') &&
                (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ||
                 word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)) {
                out += QLatin1Char('"') + word.toString().toLower() + QLatin1Char('"');
            } else {
                out += word;
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

double ValOf(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?))"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return 0;
    return m.captured(1).toDouble();
}

namespace {

// Number patterns such as "0", "0.00", "#,##0.00", "#0.0%".
QString formatNumber(double v, const QString& pattern) {
    QString p = pattern;
    const bool percent = p.endsWith(QLatin1Char('%'));
    if (percent) {
        p.chop(1);
        v *= 100;
    }
    const int dot = p.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0) decimals = p.size() - dot - 1;
    const bool grouping = p.contains(QLatin1Char(','));
    QString s;
    const double rounded = std::round(v * std::pow(10.0, decimals) + (v >= 0 ? 1e-9 : -1e-9)) / std::pow(10.0, decimals);
    if (grouping)
        s = QLocale(QLocale::English).toString(rounded, 'f', decimals);
    else
        s = QString::number(rounded, 'f', decimals);
    if (dot < 0 ? p.startsWith(QLatin1Char('#')) && !p.contains(QLatin1Char('0')) : false) {
        if (s == QLatin1String("0")) s.clear();
    }
    if (percent) s += QLatin1Char('%');
    return s;
}

QString formatDate(const QDate& date, const QTime& time, const QString& pattern) {
    // Original date tokens: yyyy yy mm m dd d hh h nn n ss s; "mm" after hh means minutes.
    QString out;
    const QString p = pattern;
    bool lastWasHour = false;
    for (int i = 0; i < p.size();) {
        auto run = [&](QChar c) {
            int j = i;
            while (j < p.size() && p[j].toLower() == c) ++j;
            return j - i;
        };
        const QChar c = p[i].toLower();
        int n = 1;
        if (c == QLatin1Char('y')) {
            n = run(c);
            out += n >= 4 ? QString::number(date.year()) : date.toString(QStringLiteral("yy"));
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            n = run(c);
            if (lastWasHour)
                out += n >= 2 ? time.toString(QStringLiteral("mm")) : QString::number(time.minute());
            else
                out += n >= 2 ? date.toString(QStringLiteral("MM")) : QString::number(date.month());
            lastWasHour = false;
        } else if (c == QLatin1Char('d')) {
            n = run(c);
            out += n >= 2 ? date.toString(QStringLiteral("dd")) : QString::number(date.day());
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            n = run(c);
            out += n >= 2 ? time.toString(QStringLiteral("hh")) : QString::number(time.hour());
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            n = run(c);
            out += n >= 2 ? time.toString(QStringLiteral("mm")) : QString::number(time.minute());
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            n = run(c);
            out += n >= 2 ? time.toString(QStringLiteral("ss")) : QString::number(time.second());
            lastWasHour = false;
        } else {
            out += p[i];
        }
        i += n;
    }
    return out;
}

}  // namespace

QString FormatValue(const QVariant& value, const QString& pattern) {
    const QString p = pattern.trimmed();
    const QString lp = p.toLower();
    if (p.isEmpty()) return ValueToText(value);
    const bool isDatePattern = lp.contains(QLatin1Char('y')) || lp.contains(QLatin1Char('d')) ||
                               lp.contains(QLatin1Char('h')) || lp.contains(QLatin1Char('n')) ||
                               (lp.contains(QLatin1Char('m')) && !lp.contains(QLatin1Char('0')));
    if (isDatePattern) {
        PlainDateTime t;
        if (value.typeId() == QMetaType::QString) t = parsePlain(value.toString());
        if (!t.valid) return ValueToText(value);
        return formatDate(t.date(), t.time(), p);
    }
    bool ok = false;
    double v = value.toDouble(&ok);
    if (!ok) v = ValOf(value.toString());
    return formatNumber(v, p);
}

}  // namespace db
