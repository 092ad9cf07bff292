/*
 * Dumps, recognises, restores and creates PostgreSQL databases. Dumping and restoring start
 * pg_dump and pg_restore through runClient, which blocks until the program ends and returns its
 * merged output for the callers' error text. Creating a database needs no client program: it runs
 * SQL over a connection of its own.
 */
#include "platform/db/server_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace db {

namespace {

// The search path wins; otherwise the version directories are tried in descending name order, 16
// before 15, skipping those without the program. Empty when nothing is found.
QString clientProgram(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& v : versions) {
            const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
            if (QFileInfo(p).isExecutable()) return p;
        }
    }
    return found;
}

// Runs a client program against the server; the password goes through the environment.
bool runClient(const QString& program, QStringList args, const ServerSettings& server, QString* output) {
    const QString path = clientProgram(program);
    if (path.isEmpty()) {
        *output = QStringLiteral("没有找到程序 %1，请安装 postgresql-client-15！").arg(program);
        return false;
    }
    args << QStringLiteral("-h") << server.host << QStringLiteral("-p") << QString::number(server.port);
    if (!server.user.isEmpty()) args << QStringLiteral("-U") << server.user;
    // A password prompt could not be answered here, and the wait below has no limit; a missing
    // password must fail instead.
    args << QStringLiteral("--no-password");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no password set, a PGPASSWORD inherited from the program's own environment stays in
    // force.
    if (!server.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), server.password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, args);
    if (!p.waitForStarted(10000)) {
        *output = QStringLiteral("不能运行程序 %1！").arg(program);
        return false;
    }
    p.waitForFinished(-1);
    *output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

bool DumpServerDatabase(const ServerSettings& server, const QString& target, QString* error) {
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QString out;
    if (!runClient(QStringLiteral("pg_dump"),
                   {QStringLiteral("-Fc"), QStringLiteral("--no-owner"), QStringLiteral("-f"), part,
                    QStringLiteral("-d"), server.database},
                   server, &out)) {
        QFile::remove(part);
        setError(error, QStringLiteral("数据库复制不完整(%1)！").arg(out));
        return false;
    }
    // QFile::rename does not overwrite, so the old target goes first, but only once the new dump
    // is complete.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        setError(error, QStringLiteral("不能写入文件 %1！").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

bool IsServerDump(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The custom format starts with these five bytes; a shorter file yields fewer and compares
    // unequal.
    return f.read(5) == "PGDMP";
}

bool RestoreServerDatabase(const ServerSettings& server, const QString& dumpFile, QString* error) {
    // Checked before pg_restore starts, because --clean drops existing objects.
    if (!IsServerDump(dumpFile)) {
        setError(error, QStringLiteral("所选文件不是有效的数据库文件！"));
        return false;
    }
    // One transaction: a restore that fails half-way leaves the database as it was.
    QString out;
    if (!runClient(QStringLiteral("pg_restore"),
                   {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                    QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("-d"),
                    server.database, dumpFile},
                   server, &out)) {
        setError(error, QStringLiteral("数据库恢复失败(%1)！").arg(out));
        return false;
    }
    return true;
}

void CreateServerDatabase(const ServerSettings& server) {
    Database admin;
    // Connects to the postgres database, since the wanted one may not exist yet.
    admin.openServer(server.withDatabase(QStringLiteral("postgres")));
    if (admin.scalar(QStringLiteral("select count(*) from pg_database where datname=?1"), {server.database}).toInt() > 0)
        return;
    QString name = server.database;
    // An identifier cannot be a bound parameter, so it is quoted: a"b becomes "a""b". Quoting also
    // keeps its case, matching the exact comparison above.
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    admin.exec(QStringLiteral("create database \"%1\"").arg(name));
}

}  // namespace db
