#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Blocking network transfers over libcurl for the gateways the programs talk to (payment,
// SMS) and the file server. Every call has a connect and a total time-out; a failure of any
// kind, a time-out included, comes back as an error and never as a success.
namespace net {

struct Options {
    int connectTimeoutMs = 30000;  // reaching the server and the TLS handshake
    int totalTimeoutMs = 60000;    // the whole transfer
    // Certificates (PEM) to trust instead of the system's store; empty: the system's.
    QString caFile;
    // Login for servers that ask for one (file server, basic authentication).
    QString userName;
    QString password;
    // Extra request headers, e.g. {"Accept", "text/xml"}.
    QList<QPair<QByteArray, QByteArray>> headers;
    // A reply body larger than this is an error (protects against a runaway server).
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

struct Reply {
    // The server's status: the HTTP status code (200 …); 0 when none was received.
    long status = 0;
    QByteArray body;
    // Empty on success. A transport failure, a time-out or an HTTP status of 400 or more.
    QString error;
    bool timedOut = false;

    bool ok() const { return error.isEmpty(); }
};

// POSTs the body with the given content type ("text/xml; charset=UTF-8") to an http:// or
// https:// address. Redirects are not followed; TLS peers and host names are verified.
Reply HttpPost(const QString& url, const QByteArray& body, const QString& contentType,
               const Options& options = {});

// GETs an http:// or https:// address.
Reply HttpGet(const QString& url, const Options& options = {});

// A file server reached by FTP: address, port and the remote folder ("" the login folder).
struct FtpTarget {
    QString host;
    int port = 21;
    QString folder;
};

// Uploads a local file into the folder under the remote name, replacing a file of that
// name; binary, passive mode, the login in options.
Reply FtpPut(const FtpTarget& target, const QString& remoteName, const QString& localFile,
             const Options& options = {});

// Downloads the remote file of the folder into the local file, which is written (replaced)
// only when the whole transfer succeeded.
Reply FtpGet(const FtpTarget& target, const QString& remoteName, const QString& localFile,
             const Options& options = {});

}  // namespace net
