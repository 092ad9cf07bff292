/*
 * Collects scan-code payments by exchanging signed XML with a payment gateway and keeping the
 * results in jxc_wxfk. Pay checks its input, stores the payment's details in the session's members
 * and sends them through post; Query sends little more than the order number. Both hand a
 * non-empty reply to getFkParsed, which records nothing until the reply's status and signature
 * have passed. A payment left open gets a row marked with the pending text, and a later successful
 * query finds that row and completes it. The records take what the reply does not carry from the
 * members, so these must be set before a reply is parsed.
 */
#include "common/scan_pay.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "platform/net/http_client.h"
#include "platform/sys/program_dir.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// The gateway's host. Tests point CurrentPayGateway() at a server of their own.
constexpr char kGatewayHost[] = "pay.lanhesoft.com";
constexpr char kGatewayPath[] = "/pay/gateway";

// Stored in err_msg of a waiting payment's row and compared by recordQuerySuccess to find that row
// again. Changing the text would leave rows that already wait unfound, and their success would be
// written as a second row.
const QString kPendingText = QStringLiteral("需要查询");

PayGateway DefaultGateway() {
    PayGateway g;
    g.host = QString::fromLatin1(kGatewayHost);
    return g;
}

QString NowText() {
    return Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The order number names a file in tmp/: keep it to characters that cannot leave the folder.
QString FileSafe(const QString& name) {
    // Other characters are replaced, not dropped, so "A/1" becomes "A_1". An empty name becomes
    // "_", which keeps the caller's file from being called just ".xml".
    QString out;
    for (QChar c : name)
        out +=
            (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString TmpPath(const QString& name) {
    return sys::ProgramPath(QStringLiteral("tmp/")) + name;
}

// Reads the document element's children; false when the text is not an XML document.
bool ParseReply(const QByteArray& bytes, PayReply* out) {
    QXmlStreamReader xml(bytes);
    // Steps into the document element whatever its name is; the loop below then walks its direct
    // children.
    if (!xml.readNextStartElement()) return false;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Reading the text also consumes the child up to its end tag, which is what lets the loop
        // go on to the next sibling. Nested elements add their text instead of raising an error,
        // and a name that comes twice keeps its last value.
        out->fields[name] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A reply cut off in the middle ends the loop just as the closing tag does; only the error
    // state tells them apart. The fields read until then stay in out, so the caller has to look at
    // the result first.
    if (xml.hasError()) return false;
    return true;
}

// A reply is trusted only when its own signature, made the same way as ours, matches.
bool SignatureValid(const PayReply& r, const QString& key) {
    const QString sign = r[QStringLiteral("sign")];
    if (sign.isEmpty()) return false;
    PayParams params;
    // The map's order does not matter here, because PaySign drops empty values and sorts by name
    // itself. "sign" stays out, since a signature cannot cover itself.
    for (const auto& [name, value] : r.fields)
        if (name != QLatin1String("sign")) params.append({name, value});
    return PaySign(params, key).compare(sign, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString GetNonceStr() {
    static const char chars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s;
    // bounded(62) gives 0 to 61, exactly the indexes of the 62 characters before the terminating
    // null. The two numbers must change together.
    for (int i = 0; i < 32; ++i) s += QLatin1Char(chars[QRandomGenerator::system()->bounded(62)]);
    return s;
}

// Values are joined as they are, without percent-encoding: PaySign hashes this text, and encoding
// it would change the signature.
QString BuildQueryString(const PayParams& params) {
    QStringList parts;
    for (const auto& p : params) parts << p.first + QLatin1Char('=') + p.second;
    return parts.join(QLatin1Char('&'));
}

QString BuildXml(const PayParams& params) {
    QString s = QStringLiteral("<xml> ");
    for (const auto& p : params)
        s += QLatin1Char('<') + p.first + QStringLiteral("><![CDATA[") + p.second + QStringLiteral("]]></") +
             p.first + QLatin1Char('>');
    return s + QStringLiteral("</xml>");
}

QByteArray WriteUtf8File(const QString& name, const QString& text) {
    // The byte-order mark is part of the returned bytes, so the request body post sends begins
    // with it, and so does the text getFkParsed gives to the XML reader.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QDir().mkpath(sys::ProgramPath(QStringLiteral("tmp")));
    QFile f(TmpPath(name));
    // A file that cannot be written costs nothing: the bytes are used from memory.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return bytes;
}

// For b=2, a=1 and an empty c with the key "k", c is dropped, the rest is sorted and the hashed
// text is "a=1&b=2&key=k". Requests and the check of replies both come through here, so a change
// affects both directions.
QString PaySign(const PayParams& params, const QString& key) {
    PayParams list;
    for (const auto& p : params)
        if (!p.second.isEmpty()) list.append(p);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Added after the sort, so the key stays last even when parameter names such as "mch_id" would
    // sort behind it.
    if (!key.isEmpty()) list.append({QStringLiteral("key"), key});
    return QString::fromLatin1(
        QCryptographicHash::hash(BuildQueryString(list).toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

PayParams SignedPayParams(const PayParams& params, const QString& key) {
    PayParams out;
    for (const auto& p : params)
        if (!p.second.isEmpty()) out.append(p);
    // The signature is taken over the list before "sign" joins it. The order of the other
    // parameters is kept as given, because PaySign sorts a copy.
    out.append({QStringLiteral("sign"), PaySign(out, key)});
    return out;
}

QString PayGateway::url() const {
    return QStringLiteral("https://") + host + QLatin1String(kGatewayPath);
}

PayGateway& CurrentPayGateway() {
    // Made at the first call and handed out by reference, so a change made through it holds for
    // every later request until ResetPayGateway replaces the whole struct.
    static PayGateway g = DefaultGateway();
    return g;
}

void ResetPayGateway() {
    CurrentPayGateway() = DefaultGateway();
}

QString PayReply::operator[](const QString& name) const {
    // Looked up with find because the map's own brackets would insert a missing name and are not
    // const. A missing field and an empty one therefore look the same to callers.
    const auto it = fields.find(name);
    return it == fields.end() ? QString() : it->second;
}

QString TradeStateText(const QString& state) {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("SUCCESS"), QStringLiteral("SUCCESS—支付成功")},
        {QStringLiteral("REFUND"), QStringLiteral("REFUND—转入退款")},
        {QStringLiteral("NOTPAY"), QStringLiteral("NOTPAY—未支付")},
        {QStringLiteral("CLOSED"), QStringLiteral("CLOSED—已关闭")},
        {QStringLiteral("REVOKED"), QStringLiteral("REVOKED—已冲正")},
        {QStringLiteral("USERPAYING"), QStringLiteral("USERPAYING—用户支付中")},
        {QStringLiteral("PAYERROR"), QStringLiteral("PAYERROR—支付失败(其他原因，如银行返回失败)")},
    };
    const auto it = texts.find(state);
    return it == texts.end() ? QString() : it->second;
}

PayOutcome ScanPaySession::Pay(const PayMerchant& merchant, const QString& orderNo, double amount,
                               const QString& authCode, const QString& callerTag) {
    // Cleared before the input checks, so even a refused attempt ends the wait for the payment
    // before it.
    pending_ = false;
    PayOutcome out;
    const QString code = authCode.trimmed();
    if (code.isEmpty()) {
        out.message = QStringLiteral("授权码不能为空！");
        return out;
    }
    // The gateway counts in whole fen: less than one fen is nothing to collect.
    const qint64 fen = amount > 0 ? std::llround(amount * 100) : 0;
    // Rounding matters: 19.99 * 100 is slightly below 1999 in floating point, and cutting it off
    // would charge 1998. An amount of 0.004 rounds to 0 and is refused, as are negative amounts
    // and a NaN, which fail the test above.
    if (fen < 1) {
        out.message = QStringLiteral("付款金额必须大于0！");
        return out;
    }
    // Kept before sending, because the signature check and the record read these members rather
    // than the arguments. A refused attempt returns earlier and leaves the former values.
    merchant_ = merchant;
    orderNo_ = orderNo;
    authCode_ = code;
    callerTag_ = callerTag;
    fen_ = fen;

    const PayParams params = {
        {QStringLiteral("auth_code"), code},
        {QStringLiteral("mch_id"), merchant.mchId},
        {QStringLiteral("nonce_str"), GetNonceStr()},
        {QStringLiteral("body"), merchant.body},
        {QStringLiteral("out_trade_no"), orderNo},
        {QStringLiteral("total_fee"), QString::number(fen_)},
        {QStringLiteral("service"), QStringLiteral("unified.trade.micropay")},
        {QStringLiteral("mch_create_ip"), merchant.localIp},
    };
    out = post(merchant, orderNo, params);
    // Without a reply nothing is recorded and post's message stands. Here paid being false means
    // the result is unknown, not that the payment failed.
    if (!out.sent || out.reply.isEmpty()) return out;
    // A payment the customer still confirms on the phone waits for the operator's query.
    out.message = getFkParsed(out.reply, Mode::Pay, &out.paid);
    return out;
}

PayOutcome ScanPaySession::Query(const PayMerchant& merchant, const QString& orderNo) {
    const PayParams params = {
        {QStringLiteral("mch_id"), merchant.mchId},
        {QStringLiteral("nonce_str"), GetNonceStr()},
        {QStringLiteral("out_trade_no"), orderNo},
        {QStringLiteral("service"), QStringLiteral("unified.trade.query")},
    };
    PayOutcome out = post(merchant, orderNo, params);
    if (!out.sent || out.reply.isEmpty()) return out;
    // The reply's signature is checked with merchant_.key and its row is looked up by orderNo_, so
    // both are set before parsing. The code, the tag and the amount keep what Pay left, or stay
    // empty and 0 when this session has paid nothing.
    merchant_ = merchant;
    orderNo_ = orderNo;
    out.message = getFkParsed(out.reply, Mode::Query, &out.paid);
    return out;
}

PayOutcome ScanPaySession::post(const PayMerchant& merchant, const QString& orderNo,
                                const PayParams& params) {
    PayOutcome out;
    const QString fileName = FileSafe(orderNo) + QStringLiteral(".xml");
    // The merchant key goes into the signature alone; it is in neither the file nor the request.
    // The file exists only while the request runs, and what is sent are the returned bytes.
    const QByteArray bytes = WriteUtf8File(fileName, BuildXml(SignedPayParams(params, merchant.key)));
    const PayGateway& gw = CurrentPayGateway();
    net::Options o;
    o.connectTimeoutMs = gw.connectTimeoutMs;
    o.totalTimeoutMs = gw.totalTimeoutMs;
    o.caFile = gw.caFile;
    const net::Reply reply = net::HttpPost(gw.url(), bytes, QStringLiteral("text/xml; charset=UTF-8"), o);
    // Removed before the reply is looked at, so the error returns below leave no file behind.
    QFile::remove(TmpPath(fileName));
    out.sent = true;
    if (!reply.ok()) {
        out.message = QStringLiteral("错误提示: ") + reply.error;
        return out;
    }
    out.reply = QString::fromUtf8(reply.body);
    if (out.reply.isEmpty()) out.message = QStringLiteral("返回信息为空，付款结果未知！");
    return out;
}

QString ScanPaySession::getFkParsed(const QString& reply, Mode mode, bool* paid) {
    *paid = false;
    const QString fileName =
        QStringLiteral("w") + Now().toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral("xml");
    const QByteArray bytes = WriteUtf8File(fileName, reply);
    PayReply r;
    const bool parsed = ParseReply(bytes, &r);
    QFile::remove(TmpPath(fileName));
    const QString failed = mode == Mode::Pay ? QStringLiteral("支付失败") : QStringLiteral("查询失败");
    if (!parsed) return QStringLiteral("返回信息格式错误，") + failed + QStringLiteral("！");

    const QString status = r[QStringLiteral("status")];
    // Any other status ends here with the fixed text, before the signature is checked, so nothing
    // from such a reply is shown or recorded.
    if (status != QLatin1String("0")) return failed;
    if (!SignatureValid(r, merchant_.key))
        return QStringLiteral("返回信息签名验证失败，") + failed + QStringLiteral("！");

    if (r[QStringLiteral("result_code")] != QLatin1String("0")) {
        if (r[QStringLiteral("need_query")] == QLatin1String("Y")) {
            // A query answered "ask again": the payment's pending row is already there.
            if (mode == Mode::Pay) recordPayment(r, true);
            // PendingQuery() now answers true until a reply reports success or Pay is called
            // again.
            pending_ = true;
            return r[QStringLiteral("err_msg")];
        }
        // A refusal without words still tells the operator it failed.
        return r[QStringLiteral("err_msg")].isEmpty() ? failed : r[QStringLiteral("err_msg")];
    }
    const QString state = r[QStringLiteral("trade_state")];
    // Only SUCCESS changes anything here. States such as NOTPAY or USERPAYING just give their
    // text, and the flag and the waiting row stay as they are, so the operator can query again.
    if (!state.isEmpty()) {
        if (state == QLatin1String("SUCCESS")) {
            recordQuerySuccess(r);
            pending_ = false;
            *paid = true;
        }
        return TradeStateText(state) + QStringLiteral(" 付款金额：") + r[QStringLiteral("total_fee")] +
               QStringLiteral(" 分");
    }
    // Paid without a trade state, whether a payment or a query says so.
    if (mode == Mode::Query) {
        recordQuerySuccess(r);
        pending_ = false;
    } else {
        recordPayment(r, false);
    }
    *paid = true;
    return QStringLiteral("支付成功");
}

void ScanPaySession::recordPayment(const PayReply& r, bool pending) {
    db::Transaction t(Db());
    db::Query& q = F_DataModule->QuerySelect;
    // The condition is never true: the query is opened for its columns alone, so that a row can be
    // appended.
    OpenQuery(q, QStringLiteral("select * from jxc_wxfk where 1>2"));
    q.Append();
    // The "or" binds tighter than the "?", so a pending payment keeps our own order number
    // whatever the reply says, and a paid one does so when the reply names none.
    const QString tradeNo =
        pending || r[QStringLiteral("out_trade_no")].isEmpty() ? orderNo_ : r[QStringLiteral("out_trade_no")];
    q.FieldByName(QStringLiteral("auth_code")).SetAsString(authCode_);
    q.FieldByName(QStringLiteral("out_trade_no")).SetAsString(tradeNo);
    q.FieldByName(QStringLiteral("gl_djh")).SetAsString(tradeNo);
    // A query of a payment not made in this run knows its amount from the reply only.
    q.FieldByName(QStringLiteral("total_fee"))
        .SetAsFloat(fen_ > 0 ? static_cast<double>(fen_) : r[QStringLiteral("total_fee")].toDouble());
    q.FieldByName(QStringLiteral("mch_create_ip")).SetAsString(merchant_.localIp);
    if (pending) {
        q.FieldByName(QStringLiteral("err_msg")).SetAsString(kPendingText);
    } else {
        q.FieldByName(QStringLiteral("service")).SetAsString(r[QStringLiteral("service")]);
        q.FieldByName(QStringLiteral("err_code")).SetAsString(r[QStringLiteral("err_code")]);
        q.FieldByName(QStringLiteral("err_msg")).SetAsString(r[QStringLiteral("err_msg")]);
    }
    for (const char* f : {"trade_type", "transaction_id", "out_transaction_id", "time_end"})
        q.FieldByName(QLatin1String(f)).SetAsString(r[QLatin1String(f)]);
    q.FieldByName(QStringLiteral("mch_id")).SetAsString(merchant_.mchId);
    q.FieldByName(QStringLiteral("wx_flag")).SetAsString(callerTag_);
    q.FieldByName(QStringLiteral("wx_time")).SetAsString(NowText());
    q.FieldByName(QStringLiteral("a_name")).SetAsString(merchant_.operatorName);
    q.Post();
    q.Close();
    t.commit();
}

void ScanPaySession::recordQuerySuccess(const PayReply& r) {
    // The payment that waited is now paid: its row says so, as a direct payment's would. A
    // payment without its waiting row gets a row of its own.
    db::Database& d = Db();
    // An order tried more than once may have several waiting rows; the newest is taken. With none,
    // max() still returns a row, holding null, which the test below relies on.
    const QVariant id =
        d.scalar(QStringLiteral("select max(id) from jxc_wxfk where out_trade_no=?1 and err_msg=?2"),
                 {orderNo_, kPendingText});
    if (id.isNull()) {
        recordPayment(r, false);
        return;
    }
    db::Transaction t(d);
    // Overwriting err_msg is what ends the wait: the row no longer carries the pending text. The
    // amount, code and operator stay as the pending record wrote them.
    d.exec(QStringLiteral(
               "update jxc_wxfk set service=?1, err_code=?2, err_msg=?3, trade_type=?4, transaction_id=?5,"
               " out_transaction_id=?6, time_end=?7 where id=?8"),
           {r[QStringLiteral("service")], r[QStringLiteral("err_code")], r[QStringLiteral("err_msg")],
            r[QStringLiteral("trade_type")], r[QStringLiteral("transaction_id")],
            r[QStringLiteral("out_transaction_id")], r[QStringLiteral("time_end")], id});
    t.commit();
}
