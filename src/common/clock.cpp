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

QString TodayText() { return Today().toString(QStringLiteral("yyyy-MM-dd")); }
