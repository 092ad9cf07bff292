#pragma once

#include <QString>

// The account-set register: jxc_xtzt in data/codeinfo.dll, one row per set, each set a
// database file in data/ (or, with a server, a database of the server; the register stays a
// local file of each workstation). The set coded "100001" is the built-in one, the main database.

inline constexpr char kBuiltInAccountSet[] = "100001";
inline constexpr char kAccountSetPassword[] = "wbn417";

// Connects the register, making its table with the built-in set when the file lacks it.
void OpenAccountSetRegister();

// Makes the database of jxc_<code>.mdb with every table and its seed rows, then records the set;
// returns its code. The main connection is on its own file again afterwards, also when
// making the file failed.
QString CreateAccountSet(const QString& name, const QString& note, bool isDefault, bool forbid);
// Changes a set's name, remark and flags; a new default set takes the flag from the others.
void ModifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool forbid);
// Gives the built-in set the default flag when no set has it.
void SetDefaultAccountSet();
// Deletes the set's row and its database; false when the database could not be removed.
bool DeleteAccountSet(qint64 id, const QString& dbName);

// Where a set's database is: its file, or its database on the server.
QString AccountSetPath(const QString& dbName);
