/*
 * Runs pyftpdlib as a child process on a loopback port and holds the constructor until that port
 * accepts a connection. port_ is set only then, so every failed start leaves ok() false and
 * callers must test it first. The destructor ends the child before root_, the folder it serves, is
 * removed.
 */
#include "ftp_test_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    // The probe's listener closes on return, which frees the number for the child to bind.
    return probe.serverPort();
}

}  // namespace

FtpTestServer::FtpTestServer() {
    const int port = freeLoopbackPort();
    if (port == 0) {
        error_ = QStringLiteral("no free port");
        return;
    }
    // The Debian package installs the module for the system's interpreter.
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(python, {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port), QStringLiteral("-w"),
                            QStringLiteral("-d"), root_.path(), QStringLiteral("-u"), user(), QStringLiteral("-P"),
                            password()});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("python3 did not start");
        return;
    }
    // Ready once it accepts a connection.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (s.waitForConnected(100)) {
            s.abort();
            port_ = port;
            return;
        }
        // A child that has exited will not open the port; otherwise the wait below serves as a 100
        // ms pause.
        if (process_.state() != QProcess::Running) break;
        process_.waitForFinished(100);
    }
    // With merged channels this includes the child's stderr.
    error_ = QString::fromLocal8Bit(process_.readAll());
}

FtpTestServer::~FtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}
