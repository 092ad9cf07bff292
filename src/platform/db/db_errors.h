#pragma once

// How the layer sorts the engines' failures: the codes beyond database.h's, the system's words
// for a failure the step can be repeated after, and which failures end the program.

#include "platform/db/database.h"

#include <QString>

namespace db {

namespace errc {
inline constexpr int IoError = 10;       // the disk failed a read or a write
inline constexpr int Full = 13;          // no room left on the disk (the server's included)
inline constexpr int Unwritable = 1010;  // at start: the data folder or file cannot be written
inline constexpr int Resources = 1011;   // the server is short of memory or connections
}  // namespace errc

// The file or the server's database cannot be used at all (it cannot be opened, is no
// database, is damaged, or cannot be written at start): the program cannot go on. After any
// other failure nothing of the step was saved and it may be repeated.
bool EndsProgram(const DbError& e);
// The message is the layer's own words (a full disk, a read-only file, a disk error, a lock
// time-out, a cancelled statement, a lost or short server), naming the folder or the server:
// shown as it stands.
bool IsWordedFailure(const DbError& e);

// The words of those failures. `place` names where the data lives: FolderPlace for the
// embedded engine's file, ServerPlace for the server.
QString FullDiskText(const QString& place);
QString ReadOnlyText(const QString& place);
QString DiskErrorText(const QString& place);
QString ConnectionLostText();
QString ServerResourcesText();
QString FolderPlace(const QString& file);
QString ServerPlace(const QString& host);

}  // namespace db
