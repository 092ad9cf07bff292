#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <map>

// Scan-code payment: a customer's payment code is sent to the payment gateway (service
// "unified.trade.micropay"), a pending payment is queried ("unified.trade.query"), and
// successful and pending payments are recorded in jxc_wxfk. Shared by both programs'
// payment window; no windows here.

// Name and value pairs in the order they are written.
using PayParams = QList<QPair<QString, QString>>;

// 32 random characters of 0-9, a-z and A-Z.
QString GetNonceStr();
// "a=1&b=2", in list order.
QString BuildQueryString(const PayParams& params);
// "<xml> <a><![CDATA[1]]></a>…</xml>", in list order.
QString BuildXml(const PayParams& params);
// Writes tmp/<name> under the program folder as UTF-8 with a byte-order mark, creating
// the folder; returns the bytes written (also when the file could not be written).
QByteArray WriteUtf8File(const QString& name, const QString& text);

// The signature of a set of parameters: the non-empty ones sorted by name, then
// "key" = the merchant key, joined as a query string; MD5 in upper-case hexadecimal.
QString PaySign(const PayParams& params, const QString& key);
// The parameters as sent: empty values dropped, "sign" appended.
PayParams SignedPayParams(const PayParams& params, const QString& key);

// Where and how the gateway is reached: the one place the program keeps it.
struct PayGateway {
    QString host;    // "host" or "host:port"; the path is always /pay/gateway
    QString caFile;  // certificates to trust instead of the system's (tests)
    int connectTimeoutMs = 90000;
    int totalTimeoutMs = 90000;

    QString url() const;
};
// The gateway in use; tests change it and put it back with ResetPayGateway.
PayGateway& CurrentPayGateway();
void ResetPayGateway();

// The merchant and the operator a request is made for (from the login state).
struct PayMerchant {
    QString mchId;         // ParamMchid
    QString key;           // ParamKey
    QString body;          // CompanyShortName
    QString localIp;       // LocalIp
    QString operatorName;  // CurOperatorName
};

// What a payment or query came to.
struct PayOutcome {
    QString reply;      // the gateway's reply as text (empty when none came)
    QString message;    // for the operator
    bool sent = false;  // a request went out
    bool paid = false;  // the gateway confirmed the payment
};

// The reply's fields, each empty when missing.
struct PayReply {
    std::map<QString, QString> fields;
    QString operator[](const QString& name) const;
};

// One payment window's protocol state: the pending-query flag lives for the whole run.
class ScanPaySession {
public:
    // Sends a payment (refusing an empty code or an amount of 0 or less without sending) and
    // records it; a payment the gateway asks to query waits, recorded as pending, for Query.
    PayOutcome Pay(const PayMerchant& merchant, const QString& orderNo, double amount,
                   const QString& authCode, const QString& callerTag);
    // Queries the payment of an order once.
    PayOutcome Query(const PayMerchant& merchant, const QString& orderNo);

    // Set while a payment waits to be queried.
    bool PendingQuery() const { return pending_; }

private:
    enum class Mode { Pay, Query };
    // Posts the parameters; the outcome carries the reply or the error.
    PayOutcome post(const PayMerchant& merchant, const QString& orderNo, const PayParams& params);
    // Reads a reply, records it and sets the flag; the message for the operator.
    QString getFkParsed(const QString& reply, Mode mode, bool* paid);
    void recordPayment(const PayReply& r, bool pending);
    void recordQuerySuccess(const PayReply& r);

    bool pending_ = false;
    // What the current payment was made with, for its records.
    PayMerchant merchant_;
    QString orderNo_, authCode_, callerTag_;
    qint64 fen_ = 0;
};

// The operator's text for a query's trade_state ("" for an unknown state).
QString TradeStateText(const QString& state);
