/*
 * Carries out HTTP and FTP requests through libcurl and reports the outcome as a Reply with
 * status, body and error text. Each public function builds a Transfer, whose constructor applies
 * the common settings, then adds its protocol's options and calls run(), which blocks until the
 * transfer ends. A wrong address, an unreadable local file, a curl failure and a status of 400 or
 * more are all reported in Reply::error. curl keeps pointers into the Transfer and, for a post,
 * into the caller's body, so both must stay in place until run() returns.
 */
#include "platform/net/http_client.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace net {

namespace {

// call_once makes transfers started at the same time on several threads wait until the one global
// initialisation is finished.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One easy handle with the settings every transfer shares; the protocol functions add
// their own and call run().
class Transfer {
public:
    // When curl gives no handle, curl_ stays null and the settings are skipped. The protocol
    // functions therefore test handle() before adding options, and run() reports the failure.
    Transfer(const QString& url, const Options& options) : options_(options) {
        GlobalInit();
        curl_ = curl_easy_init();
        if (!curl_) return;
        url_ = url.toUtf8();
        errbuf_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_URL, url_.constData());
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errbuf_);
        // No signals: a time-out must not rely on SIGALRM in a program with threads.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
        // Covers the whole transfer, connecting included: with 5000 ms to connect and 3000 ms in
        // total, it ends after 3000. A total of 0 means no limit to curl.
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
        // A redirect is handed back as it came: a 302 is below 400, so run() sets no error and the
        // caller must look at the status.
        curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 requires the certificate to match the host name; the option above checks its chain of
        // trust.
        curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.isEmpty()) {
            caFile_ = options.caFile.toLocal8Bit();
            curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.constData());
        }
        // A password without a user name is ignored.
        if (!options.userName.isEmpty()) {
            user_ = options.userName.toUtf8();
            password_ = options.password.toUtf8();
            curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
            curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
        }
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Transfer::onData);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
    }

    ~Transfer() {
        if (headers_) curl_slist_free_all(headers_);
        if (curl_) curl_easy_cleanup(curl_);
    }

    // curl holds `this` and errbuf_, so a copy's data would arrive in the original, and both
    // destructors would free the same handle.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* handle() const { return curl_; }

    // curl_slist_append copies the line, so a temporary may be passed. Lines must be added before
    // run() hands the list to curl.
    void addHeader(const QByteArray& line) { headers_ = curl_slist_append(headers_, line.constData()); }

    // Meant for one call per Transfer: a second would add the option headers again and append to
    // the body already received.
    Reply run() {
        Reply reply;
        if (!curl_) {
            reply.error = QStringLiteral("网络组件初始化失败");
            return reply;
        }
        for (const auto& h : options_.headers) addHeader(h.first + ": " + h.second);
        if (headers_) curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);

        const CURLcode rc = curl_easy_perform(curl_);
        // Stays 0 when no response arrived, for example when the connection failed.
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        // Filled on failure as well, so the text of an error page, or the part received before a
        // time-out, reaches the caller.
        reply.body = body_;
        if (rc != CURLE_OK) {
            reply.error = describe(rc);
            reply.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        } else if (status >= 400) {
            reply.error = QStringLiteral("服务器返回错误 (HTTP %1)").arg(status);
        }
        return reply;
    }

private:
    // The size is checked before appending, so body_ never grows past maxReplyBytes: with a limit
    // of 1000 and 900 held, a piece of 100 is taken but one of 101 stops the transfer.
    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        if (t->body_.size() + static_cast<qint64>(n) > t->options_.maxReplyBytes) {
            t->tooLarge_ = true;
            return 0;  // makes curl stop with a write error
        }
        t->body_.append(data, static_cast<qsizetype>(n));
        return n;
    }

    QString describe(CURLcode rc) const {
        // curl may leave the error buffer empty; its general text for the code is used then.
        const QString detail = QString::fromUtf8(errbuf_[0] ? errbuf_ : curl_easy_strerror(rc));
        QString what;
        switch (rc) {
            case CURLE_OPERATION_TIMEDOUT:
                what = QStringLiteral("网络请求超时");
                break;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY:
                what = QStringLiteral("无法解析服务器地址");
                break;
            case CURLE_COULDNT_CONNECT:
                what = QStringLiteral("无法连接服务器");
                break;
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_CERTPROBLEM:
                what = QStringLiteral("安全连接失败");
                break;
            case CURLE_WRITE_ERROR:
                // onData's refusal reaches here as a write error; tooLarge_ tells it apart from
                // other write errors.
                what = tooLarge_ ? QStringLiteral("服务器返回的数据过大") : QStringLiteral("网络请求失败");
                break;
            case CURLE_LOGIN_DENIED:
                what = QStringLiteral("服务器拒绝登录");
                break;
            default:
                what = QStringLiteral("网络请求失败");
                break;
        }
        return what + QStringLiteral(" (") + detail + QLatin1Char(')');
    }

public:
    // An upload's bytes, read by curl.
    QByteArray upload;
    qsizetype uploaded = 0;
    // Hands curl the next piece and moves `uploaded` on. With 100 bytes to send and a buffer of
    // 64, the calls give 64, then 36, then 0, which means the end.
    static size_t onRead(char* buffer, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const qsizetype n = qMin<qsizetype>(qsizetype(size * count), t->upload.size() - t->uploaded);
        memcpy(buffer, t->upload.constData() + t->uploaded, size_t(n));
        t->uploaded += n;
        return size_t(n);
    }

private:
    Options options_;
    CURL* curl_ = nullptr;
    QByteArray url_, caFile_, user_, password_;
    curl_slist* headers_ = nullptr;
    QByteArray body_;
    bool tooLarge_ = false;
    // curl writes here during the transfer and requires at least CURL_ERROR_SIZE bytes.
    char errbuf_[CURL_ERROR_SIZE];
};

// Looks at the scheme alone, in either case; the rest of the address is left for curl to judge.
bool IsHttpUrl(const QString& url) {
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

Reply NotHttp(const QString& url) {
    Reply r;
    r.error = QStringLiteral("网络地址无效: ") + url;
    return r;
}

// ftp://host:port/folder/name, each part percent-encoded (names may be Chinese).
QString ftpUrl(const FtpTarget& target, const QString& remoteName) {
    // Empty folder parts are dropped, so folder "/a//b/" and name "c d.txt" end in
    // "/a/b/c%20d.txt". Encoding part by part keeps the slashes between folders as separators.
    QString url = QStringLiteral("ftp://%1:%2/").arg(target.host).arg(target.port);
    for (const QString& part : target.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QString::fromLatin1(QUrl::toPercentEncoding(part)) + QLatin1Char('/');
    return url + QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
}

void ftpSettings(Transfer& t) {
    curl_easy_setopt(t.handle(), CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(t.handle(), CURLOPT_TRANSFERTEXT, 0L);  // binary
    curl_easy_setopt(t.handle(), CURLOPT_FTPPORT, nullptr);  // passive
    // Changes to the target folder with one CWD command instead of one for each level.
    curl_easy_setopt(t.handle(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
}

}  // namespace

// The local file is opened first, so an unreadable one fails without any connection. Its content
// is then held in memory for the whole upload.
Reply FtpPut(const FtpTarget& target, const QString& remoteName, const QString& localFile, const Options& options) {
    Reply failed;
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly)) {
        failed.error = QStringLiteral("文件无法读取: ") + localFile;
        return failed;
    }
    Transfer t(ftpUrl(target, remoteName), options);
    if (t.handle()) {
        t.upload = in.readAll();
        ftpSettings(t);
        curl_easy_setopt(t.handle(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(t.handle(), CURLOPT_READFUNCTION, &Transfer::onRead);
        curl_easy_setopt(t.handle(), CURLOPT_READDATA, &t);
        // Taken from the loaded bytes, so `upload` must be filled before this.
        curl_easy_setopt(t.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t.upload.size()));
    }
    return t.run();
}

// The download is gathered in memory first, so maxReplyBytes limits the file's size too.
Reply FtpGet(const FtpTarget& target, const QString& remoteName, const QString& localFile, const Options& options) {
    Transfer t(ftpUrl(target, remoteName), options);
    if (t.handle()) ftpSettings(t);
    Reply r = t.run();
    if (!r.ok()) return r;
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile out(localFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(r.body) != r.body.size() || !out.commit())
        r.error = QStringLiteral("文件无法写入: ") + localFile;
    return r;
}

Reply HttpPost(const QString& url, const QByteArray& body, const QString& contentType,
               const Options& options) {
    if (!IsHttpUrl(url)) return NotHttp(url);
    Transfer t(url, options);
    if (t.handle()) {
        curl_easy_setopt(t.handle(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(t.handle(), CURLOPT_POST, 1L);
        curl_easy_setopt(t.handle(), CURLOPT_POSTFIELDS, body.constData());
        // With the length given, curl does not look for a terminating zero, and a body may contain
        // zero bytes.
        curl_easy_setopt(t.handle(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        t.addHeader("Content-Type: " + contentType.toUtf8());
        // A server that does not answer "100 Continue" must not add a second of delay.
        t.addHeader("Expect:");
    }
    return t.run();
}

Reply HttpGet(const QString& url, const Options& options) {
    if (!IsHttpUrl(url)) return NotHttp(url);
    Transfer t(url, options);
    if (t.handle()) {
        curl_easy_setopt(t.handle(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(t.handle(), CURLOPT_HTTPGET, 1L);
    }
    return t.run();
}

}  // namespace net
