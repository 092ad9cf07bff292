/*
 * Serves the current moment from one stored override, using the system clock while that override
 * is invalid.
 */
#include "common/clock.h"

namespace {
QDateTime g_fixedNow;
}

QDateTime Now() {
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

QDate Today() {
    return Now().date();
}

void SetFixedNow(const QDateTime& moment) {
    g_fixedNow = moment;
}

QString DateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TodayText() {
    return DateText(Today());
}
