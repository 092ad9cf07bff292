#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// A small HTTP(S) server on 127.0.0.1 for the gateway tests, run on its own thread so
// that the blocking client of the code under test can talk to it. Each request is kept
// and answered by the test's handler.
class LoopbackServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/xml; charset=UTF-8";
        bool hang = false;  // read the request and never answer
    };
    using Handler = std::function<Response(const Request&)>;

    // tls: serve HTTPS with a self-signed certificate for 127.0.0.1 (made once per run
    // with the openssl command); otherwise plain HTTP.
    explicit LoopbackServer(bool tls = true);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // "127.0.0.1:<port>"
    QString hostPort() const;
    QString baseUrl() const;  // "https://127.0.0.1:<port>"
    // The certificate to trust (PEM file); empty for plain HTTP.
    QString caFile() const { return caFile_; }

    // Called on the server's thread for each request.
    void setHandler(Handler h);
    QList<Request> requests() const;

    // A port on 127.0.0.1 where nothing listens.
    static quint16 ClosedPort();

private:
    class Impl;
    Impl* impl_ = nullptr;
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
    QString caFile_;
};
