/*
 * Accepts connections on a loopback port and answers each request through a handler the test sets.
 * The constructor starts a thread, moves an Impl there and waits until it listens;
 * incomingConnection wraps each connection in a plain or TLS socket, and serve gathers its data
 * until a request is whole, records it and answers. The handler and the recorded requests are
 * shared by the test's thread and the server's under one mutex. The destructor closes the listener
 * in its own thread and ends that thread before deleting Impl.
 */
#include "loopback_server.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct Identity {
    QString certFile;
    QSslCertificate cert;
    QSslKey key;
};

// One self-signed certificate for 127.0.0.1 per test run.
const Identity& SelfSigned() {
    static QTemporaryDir dir;
    static Identity id = [] {
        Identity i;
        const QString cert = dir.path() + QStringLiteral("/cert.pem");
        const QString key = dir.path() + QStringLiteral("/key.pem");
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                 QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // On a failure certFile stays empty, which the constructor reads as no identity; it is
        // filled in last, once both files have been read. The static keeps the result, so a failed
        // openssl is not tried again in this run.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return i;
        QFile cf(cert), kf(key);
        if (!cf.open(QIODevice::ReadOnly) || !kf.open(QIODevice::ReadOnly)) return i;
        i.cert = QSslCertificate(cf.readAll(), QSsl::Pem);
        i.key = QSslKey(kf.readAll(), QSsl::Rsa, QSsl::Pem);
        i.certFile = cert;
        return i;
    }();
    return id;
}

}  // namespace

QByteArray LoopbackServer::Request::header(const QByteArray& name) const {
    // Only the name asked for is lowered, as serve stores the names in lower case. The first of
    // repeated headers wins.
    for (const auto& h : headers)
        if (h.first == name.toLower()) return h.second;
    return {};
}

class LoopbackServer::Impl : public QTcpServer {
public:
    explicit Impl(bool tls) : tls_(tls) {}

    void setHandler(Handler h) {
        QMutexLocker lock(&mutex_);
        handler_ = std::move(h);
    }
    QList<Request> requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

protected:
    void incomingConnection(qintptr fd) override {
        QTcpSocket* s = nullptr;
        if (tls_) {
            auto* ssl = new QSslSocket(this);
            if (!ssl->setSocketDescriptor(fd)) {
                delete ssl;
                return;
            }
            ssl->setLocalCertificate(SelfSigned().cert);
            ssl->setPrivateKey(SelfSigned().key);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
            s = ssl;
        } else {
            s = new QTcpSocket(this);
            if (!s->setSocketDescriptor(fd)) {
                delete s;
                return;
            }
        }
        // A request may arrive in several pieces, so each connection has a buffer that lives as
        // long as the lambda holding it.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            serve(s, *buffer);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    void serve(QTcpSocket* s, QByteArray& buffer) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request req;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            req.headers.append({name, value});
            if (name == "content-length") length = value.toLongLong();
        }
        // Wait for more: the next readyRead parses the same buffer again from its start. With the
        // blank line at 100 and a Content-Length of 20, 124 bytes are needed; without that header
        // the body counts as empty.
        if (buffer.size() < end + 4 + length) return;
        req.body = buffer.mid(end + 4, length);
        buffer.clear();

        Handler handler;
        {
            // The handler is copied out and run after the lock is released: the mutex is not
            // recursive, so a handler that called requests() or setHandler() under it would
            // deadlock.
            QMutexLocker lock(&mutex_);
            requests_.append(req);
            handler = handler_;
        }
        const Response r = handler ? handler(req) : Response{};
        // The request is already recorded; the connection just stays open and the client waits.
        if (r.hang) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType +
                         "\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                         "\r\nConnection: close\r\n\r\n" + r.body;
        s->write(out);
        // Closes once the pending bytes are written; the disconnected signal then deletes the
        // socket.
        s->disconnectFromHost();
    }

    bool tls_;
    mutable QMutex mutex_;
    Handler handler_;
    QList<Request> requests_;
};

LoopbackServer::LoopbackServer(bool tls) {
    if (tls) {
        // Without a certificate no thread or Impl is made: port_ stays 0, ok() is false, and the
        // destructor, setHandler and requests check for the null pointers.
        if (SelfSigned().certFile.isEmpty()) return;
        caFile_ = SelfSigned().certFile;
    }
    thread_ = std::make_unique<QThread>();
    impl_ = new Impl(tls);
    impl_->moveToThread(thread_.get());
    thread_->start();
    quint16 port = 0;
    // Listening has to happen in the thread Impl now lives in, and blocking keeps the local port
    // in place until the lambda has written it. Asking for port 0 lets the system choose one.
    QMetaObject::invokeMethod(
        impl_,
        [this, &port] {
            if (impl_->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) port = impl_->serverPort();
        },
        Qt::BlockingQueuedConnection);
    port_ = port;
}

LoopbackServer::~LoopbackServer() {
    if (!thread_) return;
    QMetaObject::invokeMethod(
        impl_, [this] { impl_->close(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    // The thread has ended: its objects (and any open connection) go with the server.
    delete impl_;
}

QString LoopbackServer::hostPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString LoopbackServer::baseUrl() const {
    return (caFile_.isEmpty() ? QStringLiteral("http://") : QStringLiteral("https://")) + hostPort();
}

void LoopbackServer::setHandler(Handler h) {
    if (impl_) impl_->setHandler(std::move(h));
}

QList<LoopbackServer::Request> LoopbackServer::requests() const {
    return impl_ ? impl_->requests() : QList<Request>{};
}

quint16 LoopbackServer::ClosedPort() {
    // Bind a port, then let it go: nothing listens there afterwards.
    QTcpServer s;
    // Port 1 is the answer when no port can be bound.
    if (!s.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) return 1;
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
