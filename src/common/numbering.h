#pragma once

#include <QString>

namespace db {
class Query;
}

// Numbers are not reserved: each is one more than the largest already stored, so two
// operators can draw the same one; the document forms test IsDjhUsed at save and draw again.

// Master codes: "100001" for the first record, then the largest code plus one.
QString GetNewSn(const QString& table, const QString& column);
// The same on the account-set register.
QString GetNewSnZT(const QString& table, const QString& column);

// Document numbers: prefix + the date as yymmdd + a counter from 10001, one more than the
// day's largest number of the prefix in the line table (for XS also over the till's sales and
// held sales, for XT over the till's returns, for YF/FK/YS/SK over the registrations).
QString GetTodayDjh(const QString& table, const QString& column, const QString& prefix);
// Today's number past every number of the prefix in the header table and in its line table
// (gl_djh), saved or still being entered: a window that shows it shares it with nobody yet.
QString GetTodayDjhPastLines(const QString& headerTable, const QString& lineTable, const QString& prefix);
QString GetNewDjh(const QString& table, const QString& column, const QString& prefix, const QString& date);

// True when the number stands in the table for another operator only, at the till (XS, XT),
// in the goods ledger (a posted document's), or is held by another running program.
bool IsDjhUsed(const QString& table, const QString& column, const QString& number);

// Provisional numbers belong to the program run that drew them (jxc_djhzy: line table, number,
// the run's token, program, machine and operator): the lines under such a number are written by
// that run alone, so the back office and the till of one operator never share lines. A hold
// whose run has no row in jxc_login any more (the program ended or died) holds nothing, and
// the draws above pass over the numbers held by other running programs.
// Inside the caller's write transaction: true when this run holds the number now (it held it,
// or no running program did and it is taken); false when another running program holds it.
bool HoldDjh(const QString& lineTable, const QString& number);
// True when another running program holds the number of the line table.
bool DjhHeldElsewhere(const QString& lineTable, const QString& number);
// True when a stopped run of another program held the number of the line table: its lines are
// that program's to take up again (the till's sale left open), not this one's.
bool DjhLeftByOtherProgram(const QString& lineTable, const QString& number);
// This run gives the number up (saved, cleared, or the window closed).
void ReleaseDjh(const QString& lineTable, const QString& number);
// True when a program run of that token is running (its row in jxc_login).
bool LoginRunIsRunning(const QString& token);
// The holds' table, made when missing (a database from before it).
void EnsureNumberHolds();

// Goods classes: "1000" on for a top-level class, parent's code + "100" on for a sub-class.
QString GetNewClassSn(const QString& key);
// Fills code, short code and gc_cid of the class row the query stands on, and posts it.
void SetClassCodes(db::Query& query);
// Renames the current class row and refreshes its short code.
void SetClassName(db::Query& query, const QString& name);

// A proposed eight-digit goods code inside the class number's range.
QString GetNewGoodsSn(const QString& classNumber);

// The import field id of jxc_import for a column caption of a table.
QString GetImportFieldId(const QString& caption, const QString& table);

// True when "select <column> from <table> <where clause>" gives a non-empty first value.
bool HasRecord(const QString& table, const QString& column, const QString& whereClause);
