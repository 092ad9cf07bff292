// The dialect's date functions compute on plain dates; their answers are those of the former
// implementation over date-times (kept here, in wall-clock time, as the reference) for every
// interval, count and date text form, on both engines.
#include "platform/db/database.h"
#include "platform/db/functions.h"

#include "support/fixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Compares the SQL functions dateadd, datediff, year, month, day and format with reference
// versions written on QDateTime. The fixture stores the texts of kTexts in a table, the tests run
// the SQL over its rows, and the reference reads the same text through referenceParse. Both sides
// are turned into text, with NULL as a word, and mismatches are collected so that one run lists
// them all. The parser gives an invalid date-time for text it cannot read and reports separately
// whether a time was written.
QDateTime referenceParse(const QString& text, bool* hasTime) {
    // Anchored at the front only, so trailing text is ignored: "2024-12-31x" is a date and
    // "2024-01-01 12:3x" reads as 12:03. An hour without minutes does not count as a time, and
    // "2024-123-01" fails because a separator must follow two month digits at most.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?)"));
    const auto m = re.match(text);
    *hasTime = false;
    if (!m.hasMatch()) return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime t(0, 0);
    if (m.capturedLength(4) > 0) {
        // Missing seconds are captured as empty text, which toInt turns into 0.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        *hasTime = true;
    }
    // Catches dates that fit the pattern but do not exist, such as "2024-02-30" or year 0000.
    if (!d.isValid()) return QDateTime();
    // An impossible time such as 25:00 becomes midnight, yet hasTime stays true, so the answer
    // still shows 00:00:00. UTC has no clock changes, so adding seconds moves the wall-clock time
    // by exactly that much.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), QTimeZone::utc());
}

QString referenceDateAdd(const QString& interval, double count, const QString& text) {
    bool hasTime = false;
    QDateTime d = referenceParse(text, &hasTime);
    if (!d.isValid()) return QStringLiteral("NULL");
    const QString iv = interval.trimmed().toLower();
    // The cast cuts the fraction off toward zero, so 2.7 counts as 2.
    const qint64 n = static_cast<qint64>(count);
    // Intervals not named in this chain, "d", "y", "w" and the unknown "x" among them, add days.
    // Month steps stop at the month's end: 2024-1-31 plus one month is 2024-02-29. Hours, minutes
    // and seconds set hasTime, so a plain date gains a time part even when the count is 0.
    if (iv == QLatin1String("ww"))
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
    return d.toString(hasTime ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

QString referenceDateDiff(const QString& interval, const QString& first, const QString& second) {
    bool t1 = false, t2 = false;
    const QDateTime d1 = referenceParse(first, &t1), d2 = referenceParse(second, &t2);
    if (!d1.isValid() || !d2.isValid()) return QStringLiteral("NULL");
    const QString iv = interval.trimmed().toLower();
    // Works on the dates alone: one second before midnight to midnight is already one day.
    const qint64 days = d1.date().daysTo(d2.date());
    qint64 r = days;
    // Here "w" means whole weeks like "ww", whereas in dateadd it adds single days. Months,
    // quarters and years count calendar boundaries crossed, so 2023/12/31 to 2024-01-01 is 1 for
    // each; for quarters that is 4 + (0 - 3). Hours and minutes count full units elapsed, cut
    // toward zero, so 23:59:59 to midnight gives 0 for both and 1 for "s".
    if (iv == QLatin1String("w") || iv == QLatin1String("ww"))
        r = days / 7;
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
    return QString::number(r);
}

// Writes NULL as a word, so it matches the reference's answer and stays distinct from an empty
// text.
QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : ValueToText(v); }

const char* const kTexts[] = {
    "2024-02-29",          "2024-1-31",           "2023/12/31 23:59:59", "2024.03.05T08:09",
    "  2024-03-05",        "2024-03-05 8:7:6",    "2024-02-30",          "2024-13-01",
    "0000-01-01",          "abc",                 "",                    "2024-01-01 25:00",
    "2024-01-01 12:3x",    "2024-01-01 12",       "2024-01-01 12:30:",   "2024-123-01",
    "1999-12-31 00:00:01", "2024-12-31x",         "2000-02-29 23:00",    "1900-03-01",
};
// " D " checks that blanks and case are ignored, and "x" that an unknown interval falls back to
// days.
const char* const kIntervals[] = {"d", "y", "w", "ww", "m", "q", "yyyy", "h", "n", "s", " D ", "x"};
const double kCounts[] = {-400, -13, -1, 0, 1, 2.7, 29, 1000};

class DateFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        scratch.open(d, tmp.path() + "/t.db");
        d.exec("create table [texts] ([id] integer primary key autoincrement, [x] varchar (32) collate nocase null)");
        for (const char* t : kTexts) d.exec("insert into texts (x) values (?1)", {QString::fromUtf8(t)});
    }
    // Members are destroyed in reverse order, so the database object goes before the scratch
    // helper and the folder holding its file. Keep this order.
    QTemporaryDir tmp;
    ScratchDatabase scratch;
    Database d;
};

TEST_F(DateFunctionsTest, DateAddAnswersAsBeforeForEveryIntervalCountAndForm) {
    QStringList wrong;
    for (const char* iv : kIntervals)
        for (double n : kCounts) {
            Statement st(d, "select x, dateadd(?1, ?2, x) from texts order by id");
            st.bindAll({QString::fromLatin1(iv), n});
            // The text is read back from the row, so the reference works on exactly what the
            // function was given.
            while (st.step()) {
                const QString x = st.value(0).toString();
                const QString want = referenceDateAdd(QString::fromLatin1(iv), n, x);
                const QString got = shown(st.value(1));
                if (got != want)
                    wrong << QStringLiteral("dateadd('%1',%2,'%3') = %4, was %5").arg(iv).arg(n).arg(x, got, want);
            }
        }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

TEST_F(DateFunctionsTest, DateDiffAnswersAsBeforeForEveryIntervalAndPair) {
    QStringList wrong;
    for (const char* iv : kIntervals) {
        // The table is joined with itself, so each text meets every other in both directions and
        // also itself, which covers negative and zero differences.
        Statement st(d, "select a.x, b.x, datediff(?1, a.x, b.x) from texts a, texts b order by a.id, b.id");
        st.bindAll({QString::fromLatin1(iv)});
        while (st.step()) {
            const QString a = st.value(0).toString(), b = st.value(1).toString();
            const QString want = referenceDateDiff(QString::fromLatin1(iv), a, b);
            const QString got = shown(st.value(2));
            if (got != want) wrong << QStringLiteral("datediff('%1','%2','%3') = %4, was %5").arg(iv, a, b, got, want);
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

TEST_F(DateFunctionsTest, PartsAndFormatsReadTheSameDate) {
    QStringList wrong;
    // In this format "mm" is the month and "nn" the minutes, while the Qt pattern below writes
    // them as "MM" and "mm".
    Statement st(d, "select x, year(x), month(x), day(x), format(x, 'yyyy-mm-dd hh:nn:ss') from texts order by id");
    while (st.step()) {
        const QString x = st.value(0).toString();
        bool hasTime = false;
        const QDateTime r = referenceParse(x, &hasTime);
        // Unreadable text makes the three parts NULL, but format hands the text back unchanged. A
        // plain date is formatted with 00:00:00, so hasTime plays no part here.
        const QStringList want =
            r.isValid() ? QStringList{QString::number(r.date().year()), QString::number(r.date().month()),
                                      QString::number(r.date().day()), r.toString("yyyy-MM-dd hh:mm:ss")}
                        : QStringList{"NULL", "NULL", "NULL", x};
        const QStringList got{shown(st.value(1)), shown(st.value(2)), shown(st.value(3)), shown(st.value(4))};
        if (got != want) wrong << x + ": " + got.join(',') + " / was " + want.join(',');
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

// The original engine's serial day numbers (the embedded engine's own reading of a number).
TEST_F(DateFunctionsTest, SerialDayNumbersCountFromTheEngineEpoch) {
    if (TestsRunOnServer()) GTEST_SKIP() << "numbers are not dates on the server";
    // Day 0 is 1899-12-30, which makes 45351 the date 2024-02-29, and a fraction is a part of a
    // day. Negative numbers run straight back: -1.25 is 1899-12-28 18:00, and one hour more gives
    // 19:00. A number far beyond the calendar gives NULL.
    const struct {
        const char* expr;
        const char* want;
    } cases[] = {
        {"dateadd('d', 1, 45351)", "2024-03-01"},
        {"dateadd('d', 0, 45351.5)", "2024-02-29 12:00:00"},
        {"dateadd('h', 1, -1.25)", "1899-12-28 19:00:00"},
        {"datediff('d', 0, '1900-01-01')", "2"},
        {"year(1e300)", "NULL"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(d.scalar(QString("select ") + c.expr)), c.want) << c.expr;
}

}  // namespace
