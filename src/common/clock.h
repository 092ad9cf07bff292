#pragma once

#include <QDate>
#include <QDateTime>

// The program's notion of "now". Everything that stamps or numbers by today's date asks
// here, so that tests can fix the day (member days, numbers of a given day, weekdays).
QDateTime Now();
QDate Today();
// A date as the database stores dates: yyyy-MM-dd.
QString DateText(const QDate& d);
// Today as the database stores it.
QString TodayText();

// Fixes the clock at a moment; an invalid QDateTime returns it to the system clock.
void SetFixedNow(const QDateTime& moment);
