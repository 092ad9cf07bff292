/*
 * Keeps the choice between a database server and the embedded file in one INI file, and turns that
 * choice into a database location. Reading gives complete settings or false, while writing and
 * removing the file switch the engine. The location functions take settings already read, or a
 * null pointer for the embedded engine, and derive the database from an account set's file name.
 * Nothing is cached, so each read goes back to the file.
 */
#include "common/server_connection.h"

#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

QString ServerSettingsPath() { return sys::ProgramPath(QStringLiteral("data/server.ini")); }

bool ReadServerSettings(db::ServerSettings* out) {
    const QString path = ServerSettingsPath();
    if (!QFileInfo::exists(path)) return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    db::ServerSettings s;
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    s.port = ini.value(QStringLiteral("port"), 5432).toInt();
    s.database = ini.value(QStringLiteral("database")).toString().trimmed();
    s.user = ini.value(QStringLiteral("user")).toString().trimmed();
    // Unlike the other texts, the password is not trimmed, since spaces at its ends may belong to
    // it.
    s.password = ini.value(QStringLiteral("password")).toString();
    // Text that is no number becomes 0 in toInt, so "abc" and 70000 both end as 5432, like a
    // missing port.
    if (s.port <= 0 || s.port > 65535) s.port = 5432;
    // On every false return the caller's settings stay untouched.
    if (!s.isValid()) return false;
    if (out) *out = s;
    return true;
}

bool WriteServerSettings(const db::ServerSettings& settings, QString* error) {
    QDir().mkpath(sys::ProgramPath(QStringLiteral("data")));
    const QString path = ServerSettingsPath();
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("server"));
        ini.setValue(QStringLiteral("host"), settings.host.trimmed());
        ini.setValue(QStringLiteral("port"), settings.port);
        ini.setValue(QStringLiteral("database"), settings.database.trimmed());
        ini.setValue(QStringLiteral("user"), settings.user.trimmed());
        ini.setValue(QStringLiteral("password"), settings.password);
        ini.endGroup();
        // Writes now, so that status() can report a failure; the destructor's own write would come
        // too late for that.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            if (error) *error = QStringLiteral("不能写入文件 %1！").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // The password is in the file: only its owner reads it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool RemoveServerSettings() {
    const QString path = ServerSettingsPath();
    // A file that is already absent counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QString AccountSetDatabaseName(const db::ServerSettings& settings, const QString& fileName) {
    const QString base = QFileInfo(fileName).completeBaseName().toLower();
    if (base.isEmpty() || base == QLatin1String("jxc")) return settings.database;
    QString name = base;
    // With the configured database "shop", "Branch-2.mdb" becomes "branch-2", then "branch_2", and
    // gives "shop_branch_2".
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return settings.database + QLatin1Char('_') + name;
}

db::Location AccountSetLocationOn(const db::ServerSettings* server, const QString& fileName) {
    db::Location where;
    if (server)
        where.server = server->withDatabase(AccountSetDatabaseName(*server, fileName));
    else
        where.file = sys::ProgramPath(QStringLiteral("data/") + fileName);
    return where;
}
