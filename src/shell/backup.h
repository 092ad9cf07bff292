#pragma once

#include <QString>

#include <functional>

// Backups of the database, on either engine (see platform/db/whole_database.h): a copy is
// complete and checked before it replaces the target.

// The longest backup folder the settings keep: a longer one serves the backup made now and
// is stored empty.
inline constexpr int kBackupPathMax = 128;

// folder + "/" (unless it ends with "/" or "\") + word + now as "yy_MM_dd_hh_mm_ss" + ".DAT".
QString BackupFileName(const QString& folder, const QString& word);

// Copies the open main database into the file (replacing it). False with the reason on failure.
bool BackupOpenDatabase(const QString& target, QString* error = nullptr);
// Copies the database of an account set (its file name in the register, "jxc_100002.mdb").
bool BackupAccountSet(const QString& fileName, const QString& target, QString* error = nullptr);

// True when the file is a sound backup holding this system's tables, of the engine in use;
// else the reason, in the system's words.
bool IsSystemDatabase(const QString& path, QString* reason = nullptr);

// Puts the backup in place of the database of the account set <fileName>. The backup is
// checked first; when the set is the open main database, this program's connection to it
// is closed meanwhile and opened again (also after a failure). Nothing is replaced while
// another program holds the database. False with the reason when nothing was replaced.
bool RestoreDatabaseFile(const QString& backupFile, const QString& fileName, QString* error = nullptr);

// Deletes the backups of this program (the product word + a time + ".DAT") in the folder
// whose last change lies more than `days` days before today's midnight; 0 keeps all.
// Returns how many were deleted.
int PruneBackupFiles(const QString& folder, int days);
// The same with the keep period stored in jxc_backup.
int PruneBackups(const QString& folder);

// The silent backup of the main window's timer and of closing: into the stored backup
// folder, then pruning. False, with the reason, when no folder is set or the copy failed.
bool BackupDatabase(QString* error = nullptr);
// Closing the program: BackupDatabase when backup on exit is on (BackupOnExit "1").
bool BackupAtExit();

// The interval of the main window's backup timer in ms (BackupHours × 3,600,000), 0 when
// automatic backup is off.
int AutoBackupIntervalMs();
// The main window tells how it arms its backup timer (0: stop it); the backup window calls
// it when the operator saves the automatic backup on or off.
void SetBackupTimerArm(std::function<void(int intervalMs)> arm);
void ArmBackupTimer(int intervalMs);
