#pragma once

#include "platform/db/database.h"

#include <QString>
#include <QStringList>

// Whole databases, on either engine: whether one exists, its removal, its backup into one
// file and its restore from one. The embedded engine copies with SQLite's online backup
// (never a plain file copy: with WAL it can miss committed data); the server dumps and
// restores with pg_dump/pg_restore.

namespace db {

// True when the database is there: its file, or its database on the server.
bool DatabaseExists(const Location& where);

// Removes the database: the file with its side files, or the server's database. False, with
// the reason, when it is still there (another program holds it).
bool DropDatabase(const Location& where, QString* error = nullptr);

// Writes the committed content of the database into the file `target`, replacing it. The
// copy is made beside the target first and checked; a failed copy leaves no file behind.
// False with the reason.
bool BackupDatabase(const Location& from, const QString& target, QString* error = nullptr);

// True when the file is a sound backup that a database at `where` can take (a database file
// of the embedded engine, a dump of the server); `tables` receives the tables it holds.
bool ReadBackup(const Location& where, const QString& file, QStringList* tables = nullptr);

// Replaces the whole content of the database with the backup. The caller's own connections
// to it must be closed; while another program holds it, nothing is replaced and the reason
// says so. False with the reason.
bool RestoreDatabase(const Location& where, const QString& backupFile, QString* error = nullptr);

// The reason RestoreDatabase gives while another program holds the database.
QString DatabaseInUseMessage();

}  // namespace db
