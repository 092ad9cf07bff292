#include "shell/backup.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/server_connection.h"
#include "platform/db/whole_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

std::function<void(int)> g_timerArm;

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

QString BackupFileName(const QString& folder, const QString& word) {
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f += QLatin1Char('/');
    return f + word + Now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

bool BackupAccountSet(const QString& fileName, const QString& target, QString* error) {
    const db::Location where = AccountSetLocation(fileName);
    if (!db::DatabaseExists(where)) {
        setError(error, QStringLiteral("数据库文件 %1 不存在！").arg(QDir::toNativeSeparators(where.text())));
        return false;
    }
    return db::BackupDatabase(where, target, error);
}

bool BackupOpenDatabase(const QString& target, QString* error) {
    return db::BackupDatabase(Db().location(), target, error);
}

bool IsSystemDatabase(const QString& path, QString* reason) {
    if (!QFileInfo(path).isFile()) {
        setError(reason, QStringLiteral("文件不存在！"));
        return false;
    }
    QStringList tables;
    if (!db::ReadBackup(AccountSetLocation(QStringLiteral("jxc.mdb")), path, &tables)) {
        setError(reason, QStringLiteral("所选文件不是有效的数据库文件！"));
        return false;
    }
    for (const char* t : {"jxc_xtcs", "jxc_admin", "jxc_goods", "jxc_company", "jxc_ckxx"}) {
        if (!tables.contains(QLatin1String(t), Qt::CaseInsensitive)) {
            setError(reason, QStringLiteral("所选文件不是本系统的数据库文件！"));
            return false;
        }
    }
    return true;
}

bool RestoreDatabaseFile(const QString& backupFile, const QString& fileName, QString* error) {
    if (fileName.trimmed().isEmpty()) {
        setError(error, QStringLiteral("没有指定要恢复的数据库文件！"));
        return false;
    }
    if (!IsSystemDatabase(backupFile, error)) return false;
    // The program's own connection to the set lets go while its content is replaced, and
    // opens again afterwards, also after a failure.
    TF_DataModule* dm = F_DataModule;
    const bool isMain = dm && dm->DatabaseFileName.compare(fileName, Qt::CaseInsensitive) == 0;
    if (isMain) dm->ADOConn.close();
    const bool ok = db::RestoreDatabase(AccountSetLocation(fileName), backupFile, error);
    if (isMain) ConnectDatabase(dm->DatabaseFileName);
    return ok;
}

int PruneBackupFiles(const QString& folder, int days) {
    if (days <= 0) return 0;
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(ProductWord) +
                                     QStringLiteral("\\d{2}(_\\d{2}){5}\\.DAT$"),
                                 QRegularExpression::CaseInsensitiveOption);
    const QDateTime midnight(Today(), QTime(0, 0));
    int deleted = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (!own.match(fi.fileName()).hasMatch()) continue;
        if (fi.lastModified().secsTo(midnight) > qint64(days) * 86400 && QFile::remove(fi.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

int PruneBackups(const QString& folder) {
    return PruneBackupFiles(folder, GetSqlValue(QStringLiteral("select back_days from jxc_backup")).toInt());
}

bool BackupDatabase(QString* error) {
    const QString folder = GetSqlValue(QStringLiteral("select back_path from jxc_backup")).trimmed();
    if (folder.isEmpty()) {
        setError(error, QStringLiteral("没有设置备份路径！"));
        return false;
    }
    if (!BackupOpenDatabase(BackupFileName(folder, ProductWord), error)) return false;
    PruneBackups(folder);
    return true;
}

bool BackupAtExit() {
    return BackupOnExit == QLatin1String("1") && BackupDatabase();
}

int AutoBackupIntervalMs() {
    return BackupAuto == QLatin1String("1") ? BackupHours * 3600000 : 0;
}

void SetBackupTimerArm(std::function<void(int)> arm) {
    g_timerArm = std::move(arm);
}

void ArmBackupTimer(int intervalMs) {
    if (g_timerArm) g_timerArm(intervalMs);
}
