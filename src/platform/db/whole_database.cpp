/*
 * Copies, checks, swaps and deletes whole databases, handing the work to the server tools for a
 * server location and otherwise using short-lived raw SQLite connections. Backup and restore of a
 * file share one path: the source's pages go into a new file beside the target, that copy is
 * checked, and a rename puts it in the target's place. The target stays untouched until a good
 * copy exists. Restore adds a step before the rename, in which it must prove to be the target's
 * only user.
 */
#include "platform/db/whole_database.h"

#include "platform/db/server_tools.h"
#include "platform/db/sqlite_backend.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace db {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// One raw connection of the embedded engine, closed on every path.
class RawDb {
public:
    // readOnlyImmutable: a file chosen by the operator, read without locks or side files.
    bool open(const QString& path, bool create, bool readOnlyImmutable = false) {
        QByteArray name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
        int flags = SQLITE_OPEN_URI;
        if (readOnlyImmutable) {
            name += "?immutable=1";
            flags |= SQLITE_OPEN_READONLY;
        } else {
            // Without the create flag a missing file fails to open instead of turning into a new
            // empty database.
            flags |= SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        }
        // Engine-wide settings must come before the program's first connection, and this one may
        // be the first.
        detail::ConfigureSqliteEngine();
        const int rc = sqlite3_open_v2(name.constData(), &h, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite normally returns a handle even from a failed open; it carries the message and
            // still has to be closed. Only when none could be allocated does the text come from
            // the code alone.
            error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
            close();
            return false;
        }
        return true;
    }
    // The first value of each row of the statement; false when it failed.
    bool values(const char* sql, QStringList* out) {
        out->clear();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(h));
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            *out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The loop ends on any result but a row, so only SQLITE_DONE proves that all rows were
        // read. After a failure the list may hold the rows that came before it.
        const bool ok = rc == SQLITE_DONE;
        if (!ok) error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        return ok;
    }
    // A statement that succeeds without a row gives an empty text and true, so callers compare the
    // text as well as the result.
    bool value(const char* sql, QString* out) {
        QStringList all;
        const bool ok = values(sql, &all);
        *out = all.value(0);
        return ok;
    }
    bool close() {
        const bool ok = !h || sqlite3_close(h) == SQLITE_OK;
        h = nullptr;
        return ok;
    }
    ~RawDb() {
        if (h) sqlite3_close_v2(h);
    }

    sqlite3* h = nullptr;
    QString error;
};

// SQLite finds these files by name alone, so one left over from an earlier database could be
// applied to a new file of the same name. Missing ones are ignored.
void removeSideFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// The check yields the single row "ok" for a sound file and descriptions of the damage otherwise,
// so the first row decides.
bool soundDatabase(RawDb& d) {
    QString check;
    return d.value("PRAGMA quick_check", &check) && check == QLatin1String("ok");
}

// Writes the source's committed content into a new self-contained file at `part`.
bool backupInto(sqlite3* source, const QString& part, QString* error) {
    // A part left by an interrupted run would be opened and written over instead of starting from
    // an empty file.
    QFile::remove(part);
    removeSideFiles(part);
    RawDb dst;
    if (!dst.open(part, true)) {
        setError(error, QStringLiteral("不能写入文件 %1！").arg(QDir::toNativeSeparators(part)));
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(dst.h, "main", source, "main");
    int rc = SQLITE_ERROR;
    if (b) {
        // -1 copies every page in one step, so no writer can slip in between two steps. A busy or
        // locked result is not retried and counts as a failed copy.
        rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
    }
    QString mode;
    // A copy is one file: no journal or WAL beside it.
    const bool ok = rc == SQLITE_DONE && dst.value("PRAGMA journal_mode=DELETE", &mode) && soundDatabase(dst);
    // The reason is gathered before the close below, as the messages belong to the open
    // connection. A failed start of the backup leaves its error on the destination, a failed step
    // only has its code.
    const QString reason = !b                  ? QString::fromUtf8(sqlite3_errmsg(dst.h))
                           : rc != SQLITE_DONE ? QString::fromUtf8(sqlite3_errstr(rc))
                                               : dst.error;
    // The close comes first in the condition so that the file is released on both outcomes, before
    // it is deleted here or renamed by the caller.
    if (!dst.close() || !ok) {
        QFile::remove(part);
        removeSideFiles(part);
        setError(error, QStringLiteral("数据库复制不完整(%1)！").arg(reason));
        return false;
    }
    return true;
}

// The part lies in the target's own folder, so the rename stays on one file system and replaces
// the old file in one step. The old side files go first, or they would stand beside the new
// content.
bool replaceFile(const QString& part, const QString& target, QString* error) {
    removeSideFiles(target);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(part);
        setError(error, QStringLiteral("不能写入文件 %1！").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

bool folderOf(const QString& target, QString* error) {
    if (QFileInfo(target).absoluteDir().exists()) return true;
    setError(error, QStringLiteral("文件夹不存在！"));
    return false;
}

bool backupFile(const QString& source, const QString& target, QString* error) {
    if (!QFileInfo(source).isFile()) {
        setError(error, QStringLiteral("数据库文件 %1 不存在！").arg(QDir::toNativeSeparators(source)));
        return false;
    }
    // A connection of its own reads the last committed state, whatever others are writing.
    RawDb src;
    if (!src.open(source, false)) {
        setError(error, QStringLiteral("不能打开数据库文件 %1！").arg(QDir::toNativeSeparators(source)));
        return false;
    }
    const QString part = target + QStringLiteral(".part");
    return backupInto(src.h, part, error) && replaceFile(part, target, error);
}

// The order protects the target: the backup is copied and checked first, then the target is tested
// for other users, and only then is it replaced.
bool restoreFile(const QString& target, const QString& backup, QString* error) {
    const QString part = target + QStringLiteral(".restore");
    {
        RawDb src;
        if (!src.open(backup, false, true)) {
            setError(error, QStringLiteral("所选文件不是有效的数据库文件！"));
            return false;
        }
        if (!backupInto(src.h, part, error)) return false;
    }
    bool ok = true;
    // A target that does not exist has no users to test for, and the probe, which creates nothing,
    // would fail on it.
    if (QFileInfo::exists(target)) {
        // Leaving WAL mode needs the only connection to the file: it fails while another
        // program (the till) has it open, and folds a pending WAL into the file otherwise.
        RawDb probe;
        QString mode;
        ok = probe.open(target, false) && sqlite3_busy_timeout(probe.h, 0) == SQLITE_OK &&
             probe.value("PRAGMA journal_mode=DELETE", &mode) && mode == QLatin1String("delete") && probe.close();
        if (!ok) setError(error, DatabaseInUseMessage());
    }
    if (ok) ok = replaceFile(part, target, error);
    // Clears the copy when the target was in use; after a successful rename nothing is left under
    // this name.
    QFile::remove(part);
    return ok;
}

}  // namespace

QString DatabaseInUseMessage() {
    return QStringLiteral("数据库正在被其他程序使用，请先关闭其他程序(如前台收银)！");
}

bool DatabaseExists(const Location& where) {
    if (where.isServer()) return ServerDatabaseExists(where.server);
    return QFileInfo(where.file).isFile();
}

// Success is judged by the file being gone, not by the result of the removal, so dropping a
// database that does not exist succeeds.
bool DropDatabase(const Location& where, QString* error) {
    if (where.isServer()) return DropServerDatabase(where.server, error);
    QFile::remove(where.file);
    removeSideFiles(where.file);
    if (!QFileInfo::exists(where.file)) return true;
    setError(error, QStringLiteral("不能删除文件 %1！").arg(QDir::toNativeSeparators(where.file)));
    return false;
}

bool BackupDatabase(const Location& from, const QString& target, QString* error) {
    if (!folderOf(target, error)) return false;
    // On the server the copy is a dump, read in one snapshot.
    if (from.isServer()) return DumpServerDatabase(from.server, target, error);
    return backupFile(from.file, target, error);
}

// The caller's list is written only on success and keeps its old content otherwise.
bool ReadBackup(const Location& where, const QString& file, QStringList* tables) {
    QStringList found;
    if (where.isServer()) {
        if (!IsServerDump(file) || !ListServerDumpTables(file, &found)) return false;
    } else {
        RawDb d;
        // The escape makes the underscore literal, so sqlite_sequence is left out while a table
        // called sqlitedata would stay in.
        if (!d.open(file, false, true) || !soundDatabase(d) ||
            !d.values("select name from sqlite_master where type='table' and name not like 'sqlite\\_%' escape '\\'",
                      &found))
            return false;
    }
    if (tables) *tables = found;
    return true;
}

// Within this function backupFile is the parameter and hides the helper of that name. The backup
// is verified before either engine starts to replace anything.
bool RestoreDatabase(const Location& where, const QString& backupFile, QString* error) {
    if (!ReadBackup(where, backupFile)) {
        setError(error, QStringLiteral("所选文件不是有效的数据库文件！"));
        return false;
    }
    if (where.isServer()) return RestoreServerDatabase(where.server, backupFile, error);
    return restoreFile(where.file, backupFile, error);
}

}  // namespace db
