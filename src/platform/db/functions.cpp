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

QString dateText(const QDateTime& dt, bool withTime) {
    return withTime ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : dt.toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime argDate(sqlite3_value* v, bool* hasTime = nullptr) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        // Serial day number of the original engine (day 0 = 1899-12-30).
        double d = sqlite3_value_double(v);
        QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        if (hasTime) *hasTime = std::fmod(d, 1.0) != 0;
        return base.addSecs(static_cast<qint64>(std::llround(d * 86400.0)));
    }
    return ParseDateTimeText(argText(v), hasTime);
}

QString intervalOf(sqlite3_value* v) { return argText(v).trimmed().toLower(); }

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(ctx);
    const QString iv = intervalOf(a[0]);
    const QDateTime d1 = argDate(a[1]), d2 = argDate(a[2]);
    if (!d1.isValid() || !d2.isValid()) return sqlite3_result_null(ctx);
    qint64 r = 0;
    if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        r = d1.date().daysTo(d2.date()) / (iv == QLatin1String("w") ? 7 : 1);
    else if (iv == QLatin1String("ww"))
        r = d1.date().daysTo(d2.date()) / 7;
    else if (iv == QLatin1String("m"))
        r = (d2.date().year() - d1.date().year()) * 12 + (d2.date().month() - d1.date().month());
    else if (iv == QLatin1String("yyyy"))
        r = d2.date().year() - d1.date().year();
    else if (iv == QLatin1String("q"))
        r = (d2.date().year() - d1.date().year()) * 4 + ((d2.date().month() - 1) / 3 - (d1.date().month() - 1) / 3);
    else if (iv == QLatin1String("h"))
        r = d1.secsTo(d2) / 3600;
    else if (iv == QLatin1String("n"))
        r = d1.secsTo(d2) / 60;
    else if (iv == QLatin1String("s"))
        r = d1.secsTo(d2);
    else
        r = d1.date().daysTo(d2.date());
    sqlite3_result_int64(ctx, r);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[2])) return sqlite3_result_null(ctx);
    const QString iv = intervalOf(a[0]);
    const qint64 n = static_cast<qint64>(argNumber(a[1]));
    bool hasTime = false;
    QDateTime d = argDate(a[2], &hasTime);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        d = d.addDays(n);
    else if (iv == QLatin1String("ww"))
        d = d.addDays(n * 7);
    else if (iv == QLatin1String("m"))
        d = d.addMonths(static_cast<int>(n));
    else if (iv == QLatin1String("q"))
        d = d.addMonths(static_cast<int>(n * 3));
    else if (iv == QLatin1String("yyyy"))
        d = d.addYears(static_cast<int>(n));
    else if (iv == QLatin1String("h"))
        d = d.addSecs(n * 3600), hasTime = true;
    else if (iv == QLatin1String("n"))
        d = d.addSecs(n * 60), hasTime = true;
    else if (iv == QLatin1String("s"))
        d = d.addSecs(n), hasTime = true;
    else
        d = d.addDays(n);
    resultText(ctx, dateText(d, hasTime));
}

void fnYear(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    QDateTime d = argDate(a[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, d.date().year());
}

void fnMonth(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    QDateTime d = argDate(a[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, d.date().month());
}

void fnDay(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    QDateTime d = argDate(a[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, d.date().day());
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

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
    {"datediff", 3, fnDateDiff, true}, {"dateadd", 3, fnDateAdd, true},   {"year", 1, fnYear, true},
    {"month", 1, fnMonth, true},       {"day", 1, fnDay, true},           {"now", 0, fnNow, false},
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
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?)"));
    const auto m = re.match(text);
    if (hasTime) *hasTime = false;
    if (!m.hasMatch()) return QDateTime();
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime t(0, 0);
    if (m.capturedLength(4) > 0) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (hasTime) *hasTime = true;
    }
    return QDateTime(d, t);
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

QString formatDate(const QDateTime& dt, const QString& pattern) {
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
            out += n >= 4 ? QString::number(dt.date().year()) : dt.toString(QStringLiteral("yy"));
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            n = run(c);
            if (lastWasHour)
                out += n >= 2 ? dt.toString(QStringLiteral("mm")) : QString::number(dt.time().minute());
            else
                out += n >= 2 ? dt.toString(QStringLiteral("MM")) : QString::number(dt.date().month());
            lastWasHour = false;
        } else if (c == QLatin1Char('d')) {
            n = run(c);
            out += n >= 2 ? dt.toString(QStringLiteral("dd")) : QString::number(dt.date().day());
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            n = run(c);
            out += n >= 2 ? dt.toString(QStringLiteral("hh")) : QString::number(dt.time().hour());
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            n = run(c);
            out += n >= 2 ? dt.toString(QStringLiteral("mm")) : QString::number(dt.time().minute());
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            n = run(c);
            out += n >= 2 ? dt.toString(QStringLiteral("ss")) : QString::number(dt.time().second());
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
        QDateTime dt;
        if (value.typeId() == QMetaType::QString) dt = ParseDateTimeText(value.toString());
        if (!dt.isValid()) return ValueToText(value);
        return formatDate(dt, p);
    }
    bool ok = false;
    double v = value.toDouble(&ok);
    if (!ok) v = ValOf(value.toString());
    return formatNumber(v, p);
}

}  // namespace db
