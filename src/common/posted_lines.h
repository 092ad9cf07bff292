#pragma once

#include <QString>

// A posting reads every line under its document's number into the goods ledger, so a line
// whose number has ledger rows belongs to a posted document: it leaves that number, or the
// database, only through the cancel of the posting, once the cancel has removed the ledger
// rows. Triggers on the line tables refuse anything else on both engines, whichever program
// writes; the windows and the till leave such lines alone before they get there.

// What the triggers refuse with.
QString PostedLinesRefusal();
// The SQL condition that the goods ledger holds rows under the number the expression gives
// ("?1", "old.gl_djh"); an empty number is never posted.
QString PostedNumberCondition(const QString& numberExpr);
bool NumberIsPosted(const QString& number);

// Deletes the operator's lines under the number unless a posting holds them; the lines deleted.
// Neither this nor the move touches a number another running program holds (numbering.h).
int DeleteUnpostedLines(const QString& table, const QString& key, const QString& number,
                        const QString& operatorName);
// Moves the operator's lines from one number to another unless a posting holds them; the
// lines moved.
int MoveUnpostedLines(const QString& table, const QString& key, const QString& from, const QString& to,
                      const QString& operatorName);

// The number column of a line table that a posting reads, "" for any other table.
QString PostedLineKey(const QString& table);
// (Re)creates the triggers of one line table (nothing for a table that has none).
void CreatePostedLineGuard(const QString& table);
// Every line table present gets its triggers again; called at the end of an upgrade.
void EnsurePostedLineGuards();
// Removes them all: an upgrade rewrites old rows before the rules hold.
void DropPostedLineGuards();
// Whether the table has its triggers.
bool HasPostedLineGuard(const QString& table);
