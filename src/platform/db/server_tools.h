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
// Replaces the content of a database of the server with a dump; false with the reason.
bool RestoreServerDatabase(const ServerSettings& server, const QString& dumpFile, QString* error);
// Creates a database on the server unless it exists (an account set's).
void CreateServerDatabase(const ServerSettings& server);

}  // namespace db
