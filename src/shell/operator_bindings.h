#pragma once

#include <QString>

// Each warehouse lists its bound operators in ck_aname (names) and ck_asn (codes), every
// entry followed by a comma ("admin,bob,"). Entries are compared whole and without regard
// to case, so a name that is part of a longer name is never touched.

// The list with every entry equal to oldEntry replaced by newEntry.
QString RenameListEntry(const QString& list, const QString& oldEntry, const QString& newEntry);
// The list without the entries equal to entry.
QString RemoveListEntry(const QString& list, const QString& entry);

// Rewrites ck_aname of every warehouse that lists the old name.
void RenameOperatorInWarehouses(const QString& oldName, const QString& newName);
// Takes the operator's name and code out of every warehouse's lists, so that a later
// operator given the same code inherits no binding.
void RemoveOperatorFromWarehouses(const QString& code, const QString& name);
