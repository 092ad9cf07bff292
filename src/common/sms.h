#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Short messages to members through the provider's HTTP gateway, sent by both programs:
// the top-up and transfer notices, the till's purchase notice and the batches of the
// member desk. A message counts as sent only when the gateway took it; only then is it
// recorded in jxc_smshy.

// The gateway's address, scheme, host and port 8500 ("http://host:8500"); the request goes
// to this + "/shortMessage?". Tests aim it at a server of their own.
extern QString SmsGatewayAddress;

// The default top-up and purchase templates, offered while none is stored.
QString DefaultSmsRechargeNote();
QString DefaultSmsSaleNote();

enum class SmsOutcome {
    Sent,     // the gateway took it
    Skipped,  // SMS off, no account or no mobile number: nothing left the program
    Failed,   // time-out, transport error or an HTTP error status
};

struct SmsSendResult {
    SmsOutcome outcome = SmsOutcome::Skipped;
    QString error;  // the reason of a failure
    bool sent() const { return outcome == SmsOutcome::Sent; }
};

// Posts one finished message (placeholders filled, signature appended) to one number.
SmsSendResult SendSms(const QString& text, const QString& mobile);

// The form the gateway is sent, fields in their order, each value percent-encoded as UTF-8.
QByteArray SmsRequestBody(const QString& text, const QString& mobile);

// Every occurrence of each placeholder ("{hyname}" …), letter case ignored, replaced by its value.
QString FillSmsTemplate(QString text, const QList<QPair<QString, QString>>& values);
// The text with the signature "【" + SmsSign + "】" appended.
QString WithSmsSign(const QString& text);

// Sends the message to the member's number; when the gateway took it, records it in
// jxc_smshy under the number (a new SM number when empty). Returns "" when it was sent or
// nothing was to be sent, else "短信发送失败：" + the reason.
QString SendMemberSms(const QString& member, const QString& mobile, const QString& text,
                      const QString& number = {});
// Records one message sent to a member.
void RecordSms(const QString& number, const QString& member, const QString& mobile, const QString& text);
