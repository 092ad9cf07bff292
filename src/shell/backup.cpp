/*
 * Copies, checks, restores and prunes whole databases, for SQLite files and for a database server.
 * For SQLite, both directions go through backupInto, which writes a checked copy under a temporary
 * name, and replaceFile, which then renames it over the target, so a failed copy leaves the old
 * target in place. On a server the work goes to the db:: dump and restore functions instead.
 * BackupDatabase joins the stored folder, the copy and the pruning for unattended use. Failures
 * come back as false with a text for the operator, and the error pointer may be null.
 */
#include "shell/backup.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/server_connection.h"
#include "platform/db/server_tools.h"
#include "platform/sys/program_dir.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

// Empty until SetBackupTimerArm is called; ArmBackupTimer does nothing before that.
std::function<void(int)> g_timerArm;

// One raw connection, closed on every path.
class RawDb {
public:
    // readOnlyImmutable: a file chosen by the operator, read without locks or side files.
    bool open(const QString& path, bool create, bool readOnlyImmutable = false) {
        // The name is passed as a file URI, with characters such as '#', '?' and '%' in the path
        // encoded so that SQLite does not read them as URI syntax.
        QByteArray name;
        int flags = SQLITE_OPEN_URI;
        if (readOnlyImmutable) {
            name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
            flags |= SQLITE_OPEN_READONLY;
        } else {
            name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
            // Without the create flag a missing file is an error instead of a new empty database.
            flags |= SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        }
        const int rc = sqlite3_open_v2(name.constData(), &h, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite normally hands out a handle even when opening fails, and it holds the message
            // and must still be closed. Only without a handle does the text come from the result
            // code.
            error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
            close();
            return false;
        }
        return true;
    }
    // The first value of the statement's first row; false when it failed.
    bool value(const char* sql, QString* out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(h));
            return false;
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            *out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            out->clear();
        // A statement without rows is a success too, with *out left empty.
        const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (!ok) error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        return ok;
    }
    bool close() {
        // A connection that was never opened counts as closed. Clearing the handle keeps the
        // destructor from closing it a second time.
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

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A journal or WAL left beside a file of the same name could be applied to the new content. Files
// that don't exist are passed over.
void removeSideFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// quick_check returns the single row "ok" for a sound file, otherwise descriptions of problems, of
// which value() fetches the first.
bool soundDatabase(RawDb& d) {
    QString check;
    return d.value("PRAGMA quick_check", &check) && check == QLatin1String("ok");
}

// Writes the source's committed content into a new self-contained file at `part`.
bool backupInto(sqlite3* source, const QString& part, QString* error) {
    // A leftover from an interrupted run must not become the base of the new copy.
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
        // -1 copies all pages in one step, so the source cannot change midway; only SQLITE_DONE
        // means that the copy is complete.
        rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
    }
    QString mode;
    // A copy is one file: no journal or WAL beside it.
    const bool ok = rc == SQLITE_DONE && dst.value("PRAGMA journal_mode=DELETE", &mode) && soundDatabase(dst);
    // The text is taken before dst is closed, because SQLite's message belongs to the connection.
    const QString reason = !b                  ? QString::fromUtf8(sqlite3_errmsg(dst.h))
                           : rc != SQLITE_DONE ? QString::fromUtf8(sqlite3_errstr(rc))
                                               : dst.error;
    // close() stands first so that it runs even when the copy has failed: the file must be
    // released before it is removed.
    if (!dst.close() || !ok) {
        QFile::remove(part);
        removeSideFiles(part);
        setError(error, QStringLiteral("数据库复制不完整(%1)！").arg(reason));
        return false;
    }
    return true;
}

// Side files of the old target go first, since they don't belong to the content that takes its
// name. The part file lies in the target's folder, so the rename stays within one volume and can
// replace an existing file. The UTF-16 conversion keeps non-ASCII paths intact. When the rename
// fails the part file is deleted.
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

}  // namespace

// The time has a fixed width, which the pattern in PruneBackupFiles relies on; change the two
// together. Two backups within the same second get the same name, and the later replaces the
// earlier.
QString BackupFileName(const QString& folder, const QString& word) {
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
    return f + word + Now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

bool CopyDatabaseFile(const QString& source, const QString& target, QString* error) {
    if (!folderOf(target, error)) return false;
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

bool BackupOpenDatabase(const QString& target, QString* error) {
    // On the server the copy is a dump of the account set's database, read in one snapshot.
    if (Db().isServer()) return folderOf(target, error) && db::DumpServerDatabase(Db().server(), target, error);
    return CopyDatabaseFile(Db().fileName(), target, error);
}

// For a server only the dump format is checked. For SQLite the file must pass quick_check and
// contain the five tables named below.
bool IsSystemDatabase(const QString& path, QString* reason) {
    if (!QFileInfo(path).isFile()) {
        setError(reason, QStringLiteral("文件不存在！"));
        return false;
    }
    if (F_DataModule && Db().isServer()) {
        if (db::IsServerDump(path)) return true;
        setError(reason, QStringLiteral("所选文件不是有效的数据库文件！"));
        return false;
    }
    RawDb d;
    if (!d.open(path, false, true) || !soundDatabase(d)) {
        setError(reason, QStringLiteral("所选文件不是有效的数据库文件！"));
        return false;
    }
    QString count;
    d.value(
        "select count(*) from sqlite_master where type='table' and name in "
        "('jxc_xtcs','jxc_admin','jxc_goods','jxc_company','jxc_ckxx')",
        &count);
    // Table names are unique in a database, so 5 means that all of them are there. A failed query
    // leaves the count empty and is rejected here as well.
    if (count != QLatin1String("5")) {
        setError(reason, QStringLiteral("所选文件不是本系统的数据库文件！"));
        return false;
    }
    return true;
}

bool RestoreDatabaseFile(const QString& backupFile, const QString& fileName, QString* error) {
    if (fileName.trimmed().isEmpty()) {
        setError(error, QStringLiteral("没有指定要恢复的数据库文件！"));
        return false;
    }
    if (!IsSystemDatabase(backupFile, error)) return false;
    TF_DataModule* dataModule = F_DataModule;
    if (dataModule && Db().isServer()) {
        db::ServerSettings configured = Db().server();
        ReadServerSettings(&configured);
        const db::ServerSettings set = configured.withDatabase(AccountSetDatabaseName(configured, fileName));
        // Database names are compared, not register names: the main connection is closed only when
        // its own database is the one being replaced.
        const bool isMain = set.database == Db().server().database;
        if (isMain) dataModule->ADOConn.close();
        const bool ok = db::RestoreServerDatabase(set, backupFile, error);
        if (isMain) ConnectDatabase(dataModule->DatabaseFileName);
        return ok;
    }
    const QString target = sys::ProgramPath(QStringLiteral("data/") + fileName);
    const QString part = target + QStringLiteral(".restore");
    {
        // The copy is made while the main connection is still open, so an unreadable backup
        // returns from here with the live database and its connection untouched. The block closes
        // the backup file before the replacement starts.
        RawDb src;
        if (!src.open(backupFile, false, true)) {
            setError(error, QStringLiteral("所选文件不是有效的数据库文件！"));
            return false;
        }
        if (!backupInto(src.h, part, error)) return false;
    }

    TF_DataModule* dm = F_DataModule;
    const bool isMain = dm && dm->DatabaseFileName.compare(fileName, Qt::CaseInsensitive) == 0;
    // This has to come before the probe below, which would otherwise meet the program's own
    // connection.
    if (isMain) dm->ADOConn.close();
    bool ok = true;
    // A set whose file does not exist yet has nothing to probe and goes straight to the rename.
    if (QFileInfo::exists(target)) {
        // Leaving WAL mode needs the only connection to the file: it fails while another
        // program (the till) has it open, and folds a pending WAL into the file otherwise.
        RawDb probe;
        QString mode;
        ok = probe.open(target, false) && sqlite3_busy_timeout(probe.h, 0) == SQLITE_OK &&
             probe.value("PRAGMA journal_mode=DELETE", &mode) && mode == QLatin1String("delete") &&
             probe.close();
        if (!ok) setError(error, QStringLiteral("数据库正在被其他程序使用，请先关闭其他程序(如前台收银)！"));
    }
    if (ok) ok = replaceFile(part, target, error);
    // Needed when the probe refused; after a successful rename there is nothing left under this
    // name.
    QFile::remove(part);
    if (isMain) ConnectDatabase(dm->DatabaseFileName);
    return ok;
}

int PruneBackupFiles(const QString& folder, int days) {
    if (days <= 0) return 0;
    // Matches the product word, six two-digit groups joined by "_" and ".DAT", so other files in
    // the folder are left alone. The word is escaped because it is used literally.
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(ProductWord) +
                                     QStringLiteral("\\d{2}(_\\d{2}){5}\\.DAT$"),
                                 QRegularExpression::CaseInsensitiveOption);
    const QDateTime midnight(Today(), QTime(0, 0));
    int deleted = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (!own.match(fi.fileName()).hasMatch()) continue;
        // Age comes from the file's modification time, not its name. With days = 7 the limit is
        // 604,800 seconds before midnight: a file exactly that old stays, one second older goes.
        // Files that can't be removed are not counted.
        if (fi.lastModified().secsTo(midnight) > qint64(days) * 86400 && QFile::remove(fi.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

int PruneBackups(const QString& folder) {
    // Without a stored row the value converts to 0, and nothing is deleted.
    return PruneBackupFiles(folder, GetSqlValue(QStringLiteral("select back_days from jxc_backup")).toInt());
}

bool BackupDatabase(QString* error) {
    const QString folder = GetSqlValue(QStringLiteral("select back_path from jxc_backup")).trimmed();
    if (folder.isEmpty()) {
        setError(error, QStringLiteral("没有设置备份路径！"));
        return false;
    }
    if (!BackupOpenDatabase(BackupFileName(folder, ProductWord), error)) return false;
    // Old backups are pruned only after the new one has succeeded, so failing runs never use up
    // the existing copies.
    PruneBackups(folder);
    return true;
}

bool BackupAtExit() {
    // False means either that the switch is off or that the backup failed; the caller can't tell
    // which.
    return BackupOnExit == QLatin1String("1") && BackupDatabase();
}

int AutoBackupIntervalMs() {
    // Two hours give 7,200,000 ms.
    return BackupAuto == QLatin1String("1") ? BackupHours * 3600000 : 0;
}

void SetBackupTimerArm(std::function<void(int)> arm) {
    g_timerArm = std::move(arm);
}

void ArmBackupTimer(int intervalMs) {
    if (g_timerArm) g_timerArm(intervalMs);
}
