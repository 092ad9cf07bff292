#pragma once

#include "platform/db/database.h"

#include <QString>

namespace db {

// Copies a database of the server into one file (pg_dump's custom format); false with
// the reason when the client programs are missing or the dump fails. The file is written
// beside the target first and renamed into place, so a failed dump leaves no half file.
bool DumpServerDatabase(const ServerSettings& server, const QString& target, QString* error);
// True when the file is such a dump.
bool IsServerDump(const QString& path);
// Replaces the content of a database of the server with a dump (tables the dump lacks go
// too); false with the reason, also while another connection holds the database.
bool RestoreServerDatabase(const ServerSettings& server, const QString& dumpFile, QString* error);
// Creates a database on the server unless it exists (an account set's).
void CreateServerDatabase(const ServerSettings& server);
bool ServerDatabaseExists(const ServerSettings& server);
// Drops the database; false with the reason while a connection holds it.
bool DropServerDatabase(const ServerSettings& server, QString* error);
// The tables a dump holds; false when pg_restore cannot read it.
bool ListServerDumpTables(const QString& dumpFile, QStringList* tables);

}  // namespace db
