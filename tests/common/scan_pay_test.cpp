/*
 * Runs the scan-to-pay session and its window against a loopback server that plays the gateway.
 * Helpers build signed XML replies, and the fixture's handler sorts requests by their body:
 * payments get payReply, queries take queryReplies in turn. A test sets the replies first, calls
 * Pay or Query, then checks the outcome, the session's pending flag and the rows of jxc_wxfk. The
 * form tests send the same exchange through the window, with order number, amount and flag handed
 * over in FormParam7 to FormParam9.
 */
#include "common/scan_pay.h"

#include "common/login_state.h"
#include "common/ui/number_edit.h"
#include "common/ui/scan_pay_form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include "support/ui_support.h"

#include "support/fixtures.h"
#include "support/loopback_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace {

const QString kKey = "K9secret";

// A reply signed the way the gateway signs: non-empty fields sorted by name, then the key.
QByteArray SignedReply(std::map<QString, QString> fields, const QString& key = kKey) {
    // std::map iterates in key order, which gives the sorted order the signature needs without a
    // separate sort.
    QStringList pairs;
    for (const auto& [name, value] : fields)
        if (!value.isEmpty()) pairs << name + "=" + value;
    pairs << "key=" + key;
    // The sign field joins the map only after the pairs are hashed, so the signature does not
    // cover itself but still travels in the XML.
    fields["sign"] = QString::fromLatin1(
        QCryptographicHash::hash(pairs.join("&").toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    QString xml = "<xml>";
    for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">";
    return (xml + "</xml>").toUtf8();
}

// total_fee is in fen: the 12.5 the tests pay appears here as 1250. There is no trade_state, which
// matters when this reply answers a query.
std::map<QString, QString> PaidFields() {
    return {{"status", "0"},
            {"result_code", "0"},
            {"service", "unified.trade.micropay"},
            {"out_trade_no", "XS1"},
            {"trade_type", "pay.weixin.micropay"},
            {"transaction_id", "T77"},
            {"out_transaction_id", "W88"},
            {"time_end", "20240102030405"},
            {"total_fee", "1250"}};
}

// Transaction number, trade type and time differ from those in PaidFields, so a stored row shows
// which of the two replies filled it.
std::map<QString, QString> QueryFields(const QString& state) {
    return {{"status", "0"},
            {"result_code", "0"},
            {"trade_state", state},
            {"total_fee", "1250"},
            {"out_trade_no", "XS1"},
            {"service", "unified.trade.query"},
            {"trade_type", "pay.alipay.micropay"},
            {"transaction_id", "T99"},
            {"time_end", "20240102030500"}};
}

// result_code 1 alone would be a refusal; need_query Y turns it into a payment still waiting. No
// order number is included, so the stored row has to take it from the caller.
std::map<QString, QString> PendingFields() {
    return {{"status", "0"},
            {"result_code", "1"},
            {"need_query", "Y"},
            {"err_code", "USERPAYING"},
            {"err_msg", "需要用户输入支付密码"},
            {"trade_type", "pay.weixin.micropay"}};
}

LoopbackServer::Response Xml(const QByteArray& body) {
    LoopbackServer::Response r;
    r.body = body;
    return r;
}

class ScanPayTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A fatal failure in SetUp also skips the test body, so no test goes on with a server that
        // did not start.
        ASSERT_TRUE(server.ok());
        // This is a reference to the shared gateway settings, not a copy: changes made here or in
        // a test stay until TearDown resets them.
        PayGateway& gw = CurrentPayGateway();
        gw.host = server.hostPort();
        gw.caFile = server.caFile();
        gw.connectTimeoutMs = 5000;
        gw.totalTimeoutMs = 10000;
        merchant = {"M100", kKey, "岚禾食品", "127.0.0.1", "张三"};
        // Payments get payReply; queries take queryReplies in turn.
        server.setHandler([this](const LoopbackServer::Request& req) {
            // The service name in the body is what tells a query from a payment, as the tests see
            // no difference in the handler otherwise.
            if (!req.body.contains("unified.trade.query")) return payReply;
            // Past the end of the list the last reply repeats: with two replies, a third query
            // gets the second again. An empty list yields a default response.
            const LoopbackServer::Response r =
                queryReplies.value(queries, queryReplies.value(queryReplies.size() - 1));
            ++queries;
            return r;
        });
    }
    void TearDown() override {
        // Without the reset, a host of a finished server or a time-out cut to 300 ms would carry
        // over into later tests.
        ResetPayGateway();
        ProgramFolderTest::TearDown();
    }

    int rows() { return Db().scalar("select count(*) from jxc_wxfk").toInt(); }
    // Reads from the newest row. The column is spliced into the SQL text, so pass only a plain
    // column name.
    QString cell(const QString& column) {
        return db::ValueToText(Db().scalar("select " + column + " from jxc_wxfk order by id desc limit 1"));
    }
    QStringList tmpFiles() { return QDir(dir() + "tmp").entryList(QDir::Files); }

    LoopbackServer server;
    PayMerchant merchant;
    ScanPaySession session;
    LoopbackServer::Response payReply;
    QList<LoopbackServer::Response> queryReplies;
    int queries = 0;
};

TEST_F(ScanPayTest, PaymentRequestIsSignedOverTheSortedFieldsAndSentInBodyOrder) {
    // The reply must be in place before Pay, which returns only once the exchange is over.
    payReply = Xml(SignedReply(PaidFields()));
    session.Pay(merchant, "XS1", 12.5, "  134567890123  ", "spxs");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/pay/gateway");
    EXPECT_EQ(requests[0].header("content-type"), "text/xml; charset=UTF-8");
    // Drops the three bytes of the UTF-8 byte order mark, whose presence is checked on the raw
    // body next.
    const QString body = QString::fromUtf8(requests[0].body.mid(3));
    EXPECT_TRUE(requests[0].body.startsWith("\xEF\xBB\xBF<xml> "));
    // The nonce is random, so it is taken from the request and used to rebuild the expected
    // signature. If it is not 32 letters and digits the capture is empty and the test stops at the
    // size check.
    const QString nonce =
        QRegularExpression("<nonce_str><!\\[CDATA\\[([0-9a-zA-Z]{32})\\]\\]>").match(body).captured(1);
    ASSERT_EQ(nonce.size(), 32);

    // The fields stand in alphabetical order with the key appended last. The code has lost its
    // surrounding spaces, and 12.5 has become 1250.
    const QString signing =
        "auth_code=134567890123&body=岚禾食品&mch_create_ip=127.0.0.1&mch_id=M100&nonce_str=" + nonce +
        "&out_trade_no=XS1&service=unified.trade.micropay&total_fee=1250&key=K9secret";
    const QString sign = QString::fromLatin1(
        QCryptographicHash::hash(signing.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    // The body keeps its own order, not the sorted one: mch_id comes before body here, while the
    // signature has body first. The sign element is last.
    const QString expected =
        "<xml> <auth_code><![CDATA[134567890123]]></auth_code><mch_id><![CDATA[M100]]></mch_id>"
        "<nonce_str><![CDATA[" +
        nonce +
        "]]></nonce_str><body><![CDATA[岚禾食品]]></body>"
        "<out_trade_no><![CDATA[XS1]]></out_trade_no><total_fee><![CDATA[1250]]></total_fee>"
        "<service><![CDATA[unified.trade.micropay]]></service><mch_create_ip><![CDATA[127.0.0.1]]></"
        "mch_create_ip>"
        "<sign><![CDATA[" +
        sign + "]]></sign></xml>";
    EXPECT_EQ(body, expected);
    // The request and reply files are gone again.
    EXPECT_TRUE(tmpFiles().isEmpty()) << tmpFiles().join(",").toStdString();
}

TEST_F(ScanPayTest, EmptyValuesAreLeftOutOfSignatureAndBody) {
    payReply = Xml(SignedReply(PaidFields()));
    // An empty value has to vanish from both places. If it were dropped from the body but still
    // signed, the two sides would hash different texts.
    merchant.body.clear();
    session.Pay(merchant, "XS1", 1, "99", "pos");
    const QString body = QString::fromUtf8(server.requests().value(0).body);
    EXPECT_FALSE(body.contains("<body>"));

    session.Query(merchant, "XS1");
    const QString query = QString::fromUtf8(server.requests().value(1).body.mid(3));
    const QString nonce =
        QRegularExpression("<nonce_str><!\\[CDATA\\[(\\w+)\\]\\]>").match(query).captured(1);
    // A query carries four fields only. It is the second request of this test, hence index 1
    // above.
    const QString signing =
        "mch_id=M100&nonce_str=" + nonce + "&out_trade_no=XS1&service=unified.trade.query&key=K9secret";
    EXPECT_EQ(query,
              "<xml> <mch_id><![CDATA[M100]]></mch_id><nonce_str><![CDATA[" + nonce +
                  "]]></nonce_str><out_trade_no><![CDATA[XS1]]></out_trade_no>"
                  "<service><![CDATA[unified.trade.query]]></service><sign><![CDATA[" +
                  QString::fromLatin1(
                      QCryptographicHash::hash(signing.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()) +
                  "]]></sign></xml>");
}

TEST_F(ScanPayTest, SuccessfulPaymentIsRecorded) {
    auto fields = PaidFields();
    // The answered order number differs from the one sent, which shows that both out_trade_no and
    // gl_djh are stored from the reply.
    fields["out_trade_no"] = "XS1-gw";
    payReply = Xml(SignedReply(fields));
    const PayOutcome out = session.Pay(merchant, "XS1", 12.5, " 1345 ", "spxs");
    EXPECT_TRUE(out.paid);
    EXPECT_EQ(out.message, "支付成功");
    EXPECT_EQ(out.reply, QString::fromUtf8(payReply.body));
    EXPECT_FALSE(session.PendingQuery());
    ASSERT_EQ(rows(), 1);
    const std::map<QString, QString> expected = {{"auth_code", "1345"},
                                                 {"out_trade_no", "XS1-gw"},
                                                 {"gl_djh", "XS1-gw"},
                                                 {"total_fee", "1250"},
                                                 {"mch_create_ip", "127.0.0.1"},
                                                 {"service", "unified.trade.micropay"},
                                                 {"err_msg", ""},
                                                 {"trade_type", "pay.weixin.micropay"},
                                                 {"transaction_id", "T77"},
                                                 {"out_transaction_id", "W88"},
                                                 {"mch_id", "M100"},
                                                 {"wx_flag", "spxs"},
                                                 {"time_end", "20240102030405"},
                                                 {"a_name", "张三"}};
    for (const auto& [column, value] : expected) EXPECT_EQ(cell(column), value) << column.toStdString();
    // 19 characters is the length of a full date and time such as 2024-01-02 03:04:05. The value
    // itself depends on the clock.
    EXPECT_EQ(cell("wx_time").size(), 19);
    EXPECT_EQ(queries, 0);
}

// Whatever goes wrong, nothing is recorded as paid.
TEST_F(ScanPayTest, FailuresRecordNothing) {
    auto badSign = PaidFields();
    // The fields are those of a good payment; only the key differs. Nothing but the signature
    // check can turn this reply down.
    QByteArray forged = SignedReply(badSign, "other-key");
    auto refused = PaidFields();
    refused["result_code"] = "1";
    refused["err_msg"] = "授权码无效";
    // message is the beginning of the expected text, as some errors go on with details. sent is
    // true in each row because the request had left before anything went wrong.
    struct Row {
        const char* name;
        LoopbackServer::Response reply;
        const char* message;
        bool sent;
    };
    LoopbackServer::Response http500 = Xml("oops");
    http500.status = 500;
    LoopbackServer::Response hang;
    hang.hang = true;
    // The first reply is unsigned, yet it is reported as a failed payment and not as a bad
    // signature, so status is judged before the signature. The "unsigned" row claims success and
    // is therefore stopped by the signature check.
    const Row table[] = {
        {"gateway failure", Xml("<xml><status>1</status><message>签名错误</message></xml>"), "支付失败",
         true},
        {"refusal", Xml(SignedReply(refused)), "授权码无效", true},
        {"forged signature", Xml(forged), "返回信息签名验证失败，支付失败！", true},
        {"unsigned", Xml("<xml><status>0</status><result_code>0</result_code></xml>"),
         "返回信息签名验证失败，支付失败！", true},
        {"not xml", Xml("<html>bad gateway"), "返回信息格式错误，支付失败！", true},
        {"empty", Xml(""), "返回信息为空，付款结果未知！", true},
        {"http error", http500, "错误提示: 服务器返回错误 (HTTP 500)", true},
        {"time-out", hang, "错误提示: 网络请求超时", true},
    };
    // Keeps the row that never gets an answer short; the limit applies to the other rows as well.
    CurrentPayGateway().totalTimeoutMs = 300;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // All rows share one session and one table, so a pending flag or a stored row left by one
        // reply would fail the checks of the next.
        payReply = row.reply;
        const PayOutcome out = session.Pay(merchant, "XS1", 12.5, "1345", "spxs");
        EXPECT_FALSE(out.paid);
        EXPECT_TRUE(out.message.startsWith(QString::fromUtf8(row.message))) << out.message.toStdString();
        EXPECT_EQ(out.sent, row.sent);
        EXPECT_FALSE(session.PendingQuery());
        EXPECT_EQ(rows(), 0);
    }
    // The temporary files are removed after failed exchanges too, including the time-out.
    EXPECT_TRUE(tmpFiles().isEmpty());
}

TEST_F(ScanPayTest, RefusedInputSendsNothing) {
    EXPECT_EQ(session.Pay(merchant, "XS1", 12.5, "   ", "spxs").message, "授权码不能为空！");
    EXPECT_EQ(session.Pay(merchant, "XS1", 0, "1345", "spxs").message, "付款金额必须大于0！");
    EXPECT_EQ(session.Pay(merchant, "XS1", -1, "1345", "spxs").message, "付款金额必须大于0！");
    // The amount is judged in whole fen: 0.004 is 0.4 fen, rounds to 0 and is refused like zero.
    EXPECT_EQ(session.Pay(merchant, "XS1", 0.004, "1345", "spxs").message, "付款金额必须大于0！");
    EXPECT_TRUE(server.requests().isEmpty());
}

// A pending payment is stored as such and left to the operator's own queries: nothing is
// asked of the gateway meanwhile.
TEST_F(ScanPayTest, APendingPaymentWaitsForTheOperatorsQuery) {
    // This walks one payment through its states: waiting, asked once and still waiting, asked
    // again and paid.
    payReply = Xml(SignedReply(PendingFields()));
    const PayOutcome out = session.Pay(merchant, "XS1", 12.5, "1345", "pos");
    EXPECT_FALSE(out.paid);
    EXPECT_EQ(out.message, "需要用户输入支付密码");
    EXPECT_TRUE(session.PendingQuery());
    EXPECT_EQ(queries, 0);
    ASSERT_EQ(rows(), 1);
    // While the payment waits, err_msg holds this marker instead of the gateway's message, which
    // only reaches the caller.
    EXPECT_EQ(cell("err_msg"), "需要查询");
    EXPECT_EQ(cell("out_trade_no"), "XS1");
    EXPECT_EQ(cell("gl_djh"), "XS1");
    EXPECT_EQ(cell("service"), "");

    queryReplies = {Xml(SignedReply(QueryFields("USERPAYING"))), Xml(SignedReply(QueryFields("SUCCESS")))};
    const PayOutcome still = session.Query(merchant, "XS1");
    // A query that finds the payment still waiting changes neither the session's flag nor the
    // marker in the row.
    EXPECT_FALSE(still.paid);
    EXPECT_EQ(still.message, "USERPAYING—用户支付中 付款金额：1250 分");
    EXPECT_TRUE(session.PendingQuery());
    EXPECT_EQ(cell("err_msg"), "需要查询");

    const PayOutcome paid = session.Query(merchant, "XS1");
    EXPECT_TRUE(paid.paid);
    EXPECT_EQ(paid.message, "SUCCESS—支付成功 付款金额：1250 分");
    EXPECT_FALSE(session.PendingQuery());
    EXPECT_EQ(queries, 2);
    // The paid answer completes the waiting row in place. A second row would count the payment
    // twice.
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell("err_msg"), "");
    EXPECT_EQ(cell("transaction_id"), "T99");
    EXPECT_EQ(cell("trade_type"), "pay.alipay.micropay");
    EXPECT_EQ(cell("service"), "unified.trade.query");
    EXPECT_EQ(cell("time_end"), "20240102030500");
    EXPECT_EQ(cell("total_fee"), "1250");
    // The query reply knows nothing of this flag, so completing the row must leave what Pay
    // stored.
    EXPECT_EQ(cell("wx_flag"), "pos");
}

// A query answered with success and no trade state is a payment made: it is stored as one.
TEST_F(ScanPayTest, AQueryAnsweredPaidWithoutATradeStateIsAPaymentMade) {
    payReply = Xml(SignedReply(PendingFields()));
    session.Pay(merchant, "XS1", 12.5, "1345", "spxs");
    queryReplies = {Xml(SignedReply(PaidFields()))};
    const PayOutcome q = session.Query(merchant, "XS1");
    EXPECT_TRUE(q.paid);
    EXPECT_EQ(q.message, "支付成功");
    EXPECT_FALSE(session.PendingQuery());
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell("err_msg"), "");
    EXPECT_EQ(cell("service"), "unified.trade.micropay");
    EXPECT_EQ(cell("transaction_id"), "T77");
    // Code and flag come from the payment, the transaction data from the query's reply.
    EXPECT_EQ(cell("auth_code"), "1345");
    EXPECT_EQ(cell("total_fee"), "1250");
    EXPECT_EQ(cell("wx_flag"), "spxs");

    // Without a pending row of the order, the payment gets its row.
    ExecSql("delete from jxc_wxfk");
    // The one configured reply is served again for this second query.
    EXPECT_EQ(session.Query(merchant, "XS1").message, "支付成功");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell("gl_djh"), "XS1");
    EXPECT_EQ(cell("transaction_id"), "T77");
}

TEST_F(ScanPayTest, QueryStatesOtherThanSuccessStoreNothing) {
    payReply = Xml(SignedReply(PendingFields()));
    session.Pay(merchant, "XS1", 12.5, "1345", "spxs");
    // Even a closed trade leaves the flag and the marker as they were: an answer clears them only
    // by reporting the payment as made.
    queryReplies = {Xml(SignedReply(QueryFields("CLOSED")))};
    const PayOutcome out = session.Query(merchant, "XS1");
    EXPECT_EQ(out.message, "CLOSED—已关闭 付款金额：1250 分");
    EXPECT_FALSE(out.paid);
    EXPECT_TRUE(session.PendingQuery());
    EXPECT_EQ(cell("err_msg"), "需要查询");

    queryReplies = {Xml("<xml><status>1</status></xml>")};
    // Restarting the count makes the next query read the new list from its first entry.
    queries = 0;
    EXPECT_EQ(session.Query(merchant, "XS1").message, "查询失败");
    EXPECT_TRUE(session.PendingQuery());
    EXPECT_EQ(rows(), 1);
}

TEST_F(ScanPayTest, AQueryThatTimesOutLeavesThePaymentPendingAndUnpaid) {
    payReply = Xml(SignedReply(PendingFields()));
    session.Pay(merchant, "XS1", 12.5, "1345", "spxs");
    LoopbackServer::Response hang;
    hang.hang = true;
    queryReplies = {hang};
    // Shortened only after Pay, so the payment itself still had the full limit.
    CurrentPayGateway().totalTimeoutMs = 300;
    const PayOutcome out = session.Query(merchant, "XS1");
    EXPECT_FALSE(out.paid);
    EXPECT_TRUE(out.message.startsWith("错误提示: 网络请求超时"));
    EXPECT_TRUE(session.PendingQuery());
    // One request only: a timed-out query is not repeated without the operator asking.
    EXPECT_EQ(queries, 1);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell("err_msg"), "需要查询");
}

TEST_F(ScanPayTest, OrderNumberCannotPlaceTheRequestFileOutsideTmp) {
    QStringList whileSending;
    // Replaces the fixture's handler to list the folder while the request is under way, since the
    // files are gone once Pay returns. It captures a local by reference, so no request may come in
    // after this test ends.
    server.setHandler([&](const LoopbackServer::Request&) {
        whileSending = tmpFiles();
        return Xml(SignedReply(PaidFields()));
    });
    EXPECT_TRUE(session.Pay(merchant, "../../data/x", 1, "1345", "spxs").paid);
    // Dots and slashes each become an underscore: the six characters of "../../" give six, the
    // slash before x one more, and the extension is added afterwards.
    EXPECT_EQ(whileSending, QStringList({"______data_x.xml"}));
    EXPECT_TRUE(tmpFiles().isEmpty());
}

TEST_F(ScanPayTest, RefusalWithoutMessageSaysItFailed) {
    // PaidFields has no err_msg, so the refusal carries no text and the general one is used.
    auto refused = PaidFields();
    refused["result_code"] = "1";
    payReply = Xml(SignedReply(refused));
    EXPECT_EQ(session.Pay(merchant, "XS1", 1, "1345", "spxs").message, "支付失败");
}

// The window, as the sales form and the till open it.
class ScanPayFormTest : public ScanPayTest {
protected:
    void SetUp() override {
        // The base set-up goes first: it opens the test folder and points the gateway at the
        // server before the window's parameters are filled in.
        ScanPayTest::SetUp();
        ParamMchid = "M100";
        ParamKey = kKey;
        CompanyShortName = "岚禾食品";
        LocalIp = "127.0.0.1";
        FormParam7 = "XS1";
        FormParam8 = "12.5";
        FormParam9 = "spxs";
    }
    // Shows the window and lets fn act in it.
    void Open(std::function<void(TF_Wxfk&)> fn) {
        // The script has to be registered before the window is shown, because ShowModalForm
        // returns only after the dialog closes. The cast relies on the dialog of this name being a
        // TF_Wxfk.
        ui.Drive("TF_Wxfk", [&](QDialog& d) { fn(static_cast<TF_Wxfk&>(d)); });
        ShowModalForm(Form(F_Wxfk));
    }
    ScriptedUi ui;
};

TEST_F(ScanPayFormTest, PaidSaleHandsTheAmountBack) {
    payReply = Xml(SignedReply(PaidFields()));
    Open([&](TF_Wxfk& f) {
        EXPECT_EQ(Text(&f, "tddh"), "XS1");
        EXPECT_EQ(f.tzje->Value(), 12.5);
        // The query button stays hidden until a payment is left waiting.
        EXPECT_FALSE(f.btnFkcx->isVisibleTo(&f));
        SetText(&f, "tsqm", "134567");
        // F5 pays, as a click on btnFk does; Escape below closes the window.
        PressKey(&f, Qt::Key_F5);
        EXPECT_EQ(f.rfk->toPlainText(), QString::fromUtf8(payReply.body));
        PressKey(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(ui.Texts(), QStringList({"支付成功"}));
    EXPECT_EQ(FormParam8, "12.5");
    EXPECT_EQ(cell("a_name"), CurOperatorName);
    EXPECT_EQ(cell("wx_flag"), "spxs");
}

TEST_F(ScanPayFormTest, PendingPaymentKeepsTheCallersAmountUntilAQuerySaysPaid) {
    payReply = Xml(SignedReply(PendingFields()));
    queryReplies = {Xml(SignedReply(QueryFields("USERPAYING")))};
    Open([&](TF_Wxfk& f) {
        SetText(&f, "tsqm", "134567");
        // Changed from 12.5 so that the result shows whose amount comes back: while the payment
        // waits, FormParam8 must keep the caller's 12.5, not 10.
        f.tzje->SetValue(10);
        Click(&f, "btnFk");
        EXPECT_TRUE(f.btnFkcx->isVisibleTo(&f));
        EXPECT_TRUE(f.btnFk->isEnabled());
        EXPECT_EQ(queries, 0);
        // F6 works here because the query button now shows.
        PressKey(&f, Qt::Key_F6);
    });
    EXPECT_EQ(ui.Texts(), QStringList({"需要用户输入支付密码", "USERPAYING—用户支付中 付款金额：1250 分"}));
    EXPECT_EQ(FormParam8, "12.5");

    // Opened again: the query button is hidden, but F6 is there only while it shows; the
    // flag survives, so the amount still stays the caller's.
    FormParam8 = "12.5";
    // Reset so that the check after this opening counts only its own queries.
    queries = 0;
    Open([&](TF_Wxfk& f) {
        EXPECT_FALSE(f.btnFkcx->isVisibleTo(&f));
        PressKey(&f, Qt::Key_F6);
    });
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(FormParam8, "12.5");

    queryReplies = {Xml(SignedReply(QueryFields("SUCCESS")))};
    Open([&](TF_Wxfk& f) {
        f.btnFkcx->show();  // as after a payment still waiting in this opening
        f.tzje->SetValue(12);
        PressKey(&f, Qt::Key_F6);
    });
    // The flag from the first opening is cleared by this paid answer, and from then on the amount
    // in the field is handed back: 12, written without decimals.
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(ui.LastText(), "SUCCESS—支付成功 付款金额：1250 分");
    EXPECT_EQ(FormParam8, "12");
    EXPECT_EQ(cell("err_msg"), "");
}

TEST_F(ScanPayFormTest, CallerGetsTheAmountAndTheHandOverIsCleared) {
    payReply = Xml(SignedReply(PaidFields()));
    ui.Drive("TF_Wxfk", [&](QDialog& d) {
        EXPECT_EQ(Text(&d, "tddh"), "XS9");
        SetText(&d, "tsqm", "134567");
        Click(&d, "btnFk");
        Click(&d, "btnExit");
    });
    // The caller gets the amount as text. The three parameters are cleared on return, so the next
    // window cannot pick up old values.
    EXPECT_EQ(ShowScanPayWindow("XS9", "30", "pos"), "30");
    EXPECT_EQ(FormParam7 + FormParam8 + FormParam9, "");
    EXPECT_EQ(cell("wx_flag"), "pos");
    EXPECT_EQ(cell("gl_djh"), "XS1");  // the number the gateway answered with
}

TEST_F(ScanPayFormTest, FailedPaymentShowsTheErrorAndHandsBackTheAmountField) {
    LoopbackServer::Response hang;
    hang.hang = true;
    payReply = hang;
    CurrentPayGateway().totalTimeoutMs = 300;
    Open([&](TF_Wxfk& f) {
        SetText(&f, "tsqm", "134567");
        f.tzje->SetValue(8);
        Click(&f, "btnFk");
        // No reply arrived, so the reply box stays empty; the error text appears only in the
        // message.
        EXPECT_EQ(f.rfk->toPlainText(), "");
        EXPECT_FALSE(f.btnFkcx->isVisibleTo(&f));
        EXPECT_TRUE(f.btnFk->isEnabled());
    });
    ASSERT_EQ(ui.Texts().size(), 1);
    EXPECT_TRUE(ui.LastText().startsWith("错误提示: 网络请求超时"));
    // Unlike a waiting payment, a failed one hands back the field's amount, 8, although nothing
    // was paid.
    EXPECT_EQ(FormParam8, "8");
    EXPECT_EQ(rows(), 0);
}

TEST_F(ScanPayFormTest, EnterFromTheScannerMovesOnWithoutPaying) {
    Open([&](TF_Wxfk& f) {
        f.tsqm->setFocus();
        TypeText(&f, "tsqm", "134567");
        // A scanner usually ends its input with Enter. That key may only move the focus on; if it
        // paid, a scan would send the payment before the operator confirms the amount.
        PressKey(f.tsqm, Qt::Key_Return);
        EXPECT_FALSE(f.tsqm->hasFocus());
    });
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.Texts().isEmpty());
}

TEST(ScanPayTexts, BuildersAndStates) {
    EXPECT_EQ(BuildQueryString({{"a", "1"}, {"b", "2"}}), "a=1&b=2");
    EXPECT_EQ(BuildQueryString({}), "");
    // CDATA lets markup characters through unescaped, so "<1>" appears as it is.
    EXPECT_EQ(BuildXml({{"a", "<1>"}}), "<xml> <a><![CDATA[<1>]]></a></xml>");
    EXPECT_EQ(GetNonceStr().size(), 32);
    EXPECT_NE(GetNonceStr(), GetNonceStr());
    EXPECT_EQ(TradeStateText("REVOKED"), "REVOKED—已冲正");
    // A state without a known text gives an empty string, not the bare code.
    EXPECT_EQ(TradeStateText("OTHER"), "");
    EXPECT_EQ(CurrentPayGateway().url(), "https://" + CurrentPayGateway().host + "/pay/gateway");
}

}  // namespace
