#pragma once

#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

// A local FTP server (python3-pyftpdlib) on a free port of 127.0.0.1, serving a temporary
// folder to one user with write rights; started by the constructor, stopped by the destructor.
class FtpTestServer {
public:
    FtpTestServer();
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool ok() const { return port_ != 0; }
    int port() const { return port_; }
    QString root() const { return root_.path() + QLatin1Char('/'); }
    QString error() const { return error_; }
    static QString user() { return QStringLiteral("shop"); }
    static QString password() { return QStringLiteral("pw123"); }

private:
    QTemporaryDir root_;
    QProcess process_;
    int port_ = 0;
    QString error_;
};

// A server on a free port of 127.0.0.1 that takes connections and never says a word.
class SilentTestServer {
public:
    SilentTestServer() { server_.listen(QHostAddress::LocalHost, 0); }
    bool ok() const { return server_.isListening(); }
    int port() const { return server_.serverPort(); }

private:
    QTcpServer server_;
};
