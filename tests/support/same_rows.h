#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
struct PartedList;
struct UnitedList;
}

// The rows of a statement as the program reads them (every field as text, joined by "|"),
// in the statement's order, after a first line of the column names.
QStringList RowsOf(const QString& sql);
// The same of an open query, a list read in parts included (it is read whole first).
QStringList RowsOf(const db::Query& q);
// The same of a list of several sources read a few rows at a time, portion by portion.
QStringList RowsInPortions(const db::UnitedList& list, int portion);
QStringList RowsInPortions(const db::PartedList& list, int portion);

// Empty when the two statements give the same rows in the same order; else what differs
// first, for a test's message. A rewritten statement is checked against the one it replaces
// on the same data with this.
QString RowsDiffer(const QString& before, const QString& after);
QString RowsDiffer(const QStringList& before, const QStringList& after);
// The same, except that rows the order's columns leave tied (a number two documents share, a
// row a join repeats) may come in either order: the same rows, in the same order of those columns.
QString RowsDifferUpToTies(const QStringList& before, const QStringList& after,
                           const QStringList& orderColumns);

// Sums added in another order may differ in the last binary places: every field with a
// decimal point rounded to a millionth, to compare two statements' rows.
QStringList RowsToMillionths(QStringList rows);
