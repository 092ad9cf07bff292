#pragma once

#include "platform/db/database.h"

#include <QString>

// The engine both programs use: data/server.ini beside the program names a database
// server; without it the programs use the embedded file data/jxc.mdb.

QString ServerSettingsPath();
// True (and the settings) when data/server.ini names a server.
bool ReadServerSettings(db::ServerSettings* out);
// Writes data/server.ini; false with the reason when the file cannot be written.
bool WriteServerSettings(const db::ServerSettings& settings, QString* error = nullptr);
// Removes data/server.ini: the programs go back to the embedded file.
bool RemoveServerSettings();
// The server database of an account set: the main file is the configured database,
// another set's file "<name>.mdb" the database "<configured>_<name>".
QString AccountSetDatabaseName(const db::ServerSettings& settings, const QString& fileName);
// Where an account set's database lives with these settings: the file data/<fileName>
// without a server (nullptr), else its database on that server. AccountSetLocation
// (data_module.h) answers for the engine the run started on.
db::Location AccountSetLocationOn(const db::ServerSettings* server, const QString& fileName);
