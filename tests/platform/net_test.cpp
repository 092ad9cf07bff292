/*
 * Runs the HTTP client against a server on the local machine, so no outside network is needed.
 * Each test sets a handler that makes the reply, sends a request with options from Trusting, and
 * checks the reply and, for the POST, what the server received.
 */
#include "platform/net/http_client.h"

#include "support/loopback_server.h"

#include <gtest/gtest.h>

namespace {

// The client accepts the test server's certificate only through this CA file. The timeouts keep a
// stuck request from blocking the run.
net::Options Trusting(const LoopbackServer& server) {
    net::Options o;
    o.caFile = server.caFile();
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 10000;
    return o;
}

TEST(NetTest, PostsTheBodyOverHttpsAndReturnsTheReply) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.setHandler([](const LoopbackServer::Request&) {
        LoopbackServer::Response r;
        r.body = "<xml>答复</xml>";
        return r;
    });
    net::Options o = Trusting(server);
    o.headers = {{"X-Tag", "abc"}};
    // The body starts with a byte order mark and contains a space between tags, so any re-encoding
    // or trimming on the way would show in the comparison below.
    const QByteArray body = "\xEF\xBB\xBF<xml> <a>1</a></xml>";
    const net::Reply reply =
        net::HttpPost(server.baseUrl() + "/pay/gateway", body, "text/xml; charset=UTF-8", o);
    EXPECT_TRUE(reply.ok()) << reply.error.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray("<xml>答复</xml>"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/pay/gateway");
    EXPECT_EQ(requests[0].header("Content-Type"), "text/xml; charset=UTF-8");
    EXPECT_EQ(requests[0].header("X-Tag"), "abc");
    EXPECT_EQ(requests[0].body, body);
}

TEST(NetTest, GetsOverPlainHttp) {
    // Passing false makes the server speak plain HTTP. The handler echoes method and path, which
    // shows that the query string arrives as well.
    LoopbackServer server(false);
    ASSERT_TRUE(server.ok());
    server.setHandler([](const LoopbackServer::Request& req) {
        LoopbackServer::Response r;
        r.body = req.method + " " + req.path;
        return r;
    });
    const net::Reply reply = net::HttpGet(server.baseUrl() + "/a?b=1", Trusting(server));
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(reply.body, "GET /a?b=1");
}

// Every failure comes back as an error, whatever the server or the network does.
TEST(NetTest, FailuresAreErrorsNeverSuccess) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    enum class Case { HttpStatus, Hang, Untrusted, Refused, TooLarge, NotHttp };
    struct Row {
        Case c;
        const char* errorStart;
        bool timedOut;
    };
    const Row rows[] = {
        {Case::HttpStatus, "服务器返回错误 (HTTP 500)", false},
        {Case::Hang, "网络请求超时", true},
        {Case::Untrusted, "安全连接失败", false},
        {Case::Refused, "无法连接服务器", false},
        {Case::TooLarge, "服务器返回的数据过大", false},
        {Case::NotHttp, "网络地址无效", false},
    };
    for (const Row& row : rows) {
        // The handler is replaced on each pass, so a status or hang set for one row does not carry
        // over to the next.
        server.setHandler([&row](const LoopbackServer::Request&) {
            LoopbackServer::Response r;
            r.body = QByteArray(2000, 'x');
            if (row.c == Case::HttpStatus) r.status = 500;
            if (row.c == Case::Hang) r.hang = true;
            return r;
        });
        net::Options o = Trusting(server);
        QString url = server.baseUrl() + "/pay/gateway";
        // Each line below breaks one thing for its own case. The 300 ms limit makes the hang end
        // quickly, and the 2000-byte body exceeds the limit of 100 only in the TooLarge case.
        if (row.c == Case::Hang) o.totalTimeoutMs = 300;
        if (row.c == Case::Untrusted) o.caFile.clear();
        if (row.c == Case::Refused) url = QString("https://127.0.0.1:%1/x").arg(LoopbackServer::ClosedPort());
        if (row.c == Case::TooLarge) o.maxReplyBytes = 100;
        // A file URL must be refused as an invalid address instead of being read from disk.
        if (row.c == Case::NotHttp) url = "file:///etc/hostname";
        const net::Reply reply = net::HttpPost(url, "<xml/>", "text/xml", o);
        SCOPED_TRACE(row.errorStart);
        EXPECT_FALSE(reply.ok());
        EXPECT_TRUE(reply.error.startsWith(QString::fromUtf8(row.errorStart))) << reply.error.toStdString();
        EXPECT_EQ(reply.timedOut, row.timedOut);
    }
}

}  // namespace
