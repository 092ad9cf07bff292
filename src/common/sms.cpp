/*
 * Posts text messages to an HTTP gateway and logs the accepted ones in the database. SendMemberSms
 * joins the two steps: SendSms checks the preconditions, posts the form and classifies the reply,
 * and RecordSms runs only after a sent outcome. Filling a template and appending the signature are
 * separate steps that the caller takes first, because the sending path passes the text on as it
 * is. The account, the on/off switch and the signature come from shared globals read at each call.
 */
#include "common/sms.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "platform/net/http_client.h"

#include <QRegularExpression>
#include <QUrl>

// Read at each send, so a change applies from the next message. It has no trailing slash because
// the path is appended directly.
QString SmsGatewayAddress = QStringLiteral("http://sms-gateway:8500");

// The braces are part of each placeholder: FillSmsTemplate replaces whole keys such as "{czje}",
// and one without a matching pair stays in the text.
QString DefaultSmsRechargeNote() {
    return QStringLiteral(
        "尊敬的{hyname} 您好：您已成功充值{czje}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

QString DefaultSmsSaleNote() {
    return QStringLiteral(
        "尊敬的{hyname} 您好：您的会员卡{hybh}，消费{xfje}元，本次消费积分{bcjf}，当前总积分{zjf}，"
        "您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
}

QByteArray SmsRequestBody(const QString& text, const QString& mobile) {
    // A list rather than a map, which would sort the fields by key. The last two are sent with
    // empty values.
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("username"), SmsUser},
                                                   {QStringLiteral("passwd"), SmsPwd},
                                                   {QStringLiteral("phone"), mobile},
                                                   {QStringLiteral("msg"), text},
                                                   {QStringLiteral("needstatus"), QStringLiteral("true")},
                                                   {QStringLiteral("port"), QString()},
                                                   {QStringLiteral("sendtime"), QString()}};
    QByteArray body;
    for (const auto& f : fields) {
        if (!body.isEmpty()) body += '&';
        // Encoding keeps a "&" or "=" inside a message from being taken for a field boundary:
        // "a&b" is sent as "msg=a%26b".
        body += f.first.toLatin1() + '=' + QUrl::toPercentEncoding(f.second);
    }
    return body;
}

SmsSendResult SendSms(const QString& text, const QString& mobile) {
    SmsSendResult r;
    // The result still holds its default outcome, Skipped, so these cases are not reported as
    // failures.
    if (mobile.trimmed().isEmpty() || SmsUser.isEmpty() || SmsPwd.isEmpty() || !StrIsTrue(ParamSms)) return r;
    net::Options o;
    // The caller waits on the main thread: a gateway that does not answer must not hang the till.
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 10000;
    const net::Reply reply = net::HttpPost(SmsGatewayAddress + QStringLiteral("/shortMessage?"),
                                           SmsRequestBody(text, mobile.trimmed()),
                                           QStringLiteral("application/x-www-form-urlencoded"), o);
    if (reply.ok()) {
        r.outcome = SmsOutcome::Sent;
    } else {
        r.outcome = SmsOutcome::Failed;
        r.error = reply.timedOut ? QStringLiteral("连接短信网关超时") : reply.error;
    }
    return r;
}

QString FillSmsTemplate(QString text, const QList<QPair<QString, QString>>& values) {
    // The pairs run in order over the same text, so a value already inserted is searched again for
    // later placeholders.
    for (const auto& v : values) text.replace(v.first, v.second, Qt::CaseInsensitive);
    return text;
}

QString WithSmsSign(const QString& text) {
    return text + QStringLiteral("【") + SmsSign + QStringLiteral("】");
}

void RecordSms(const QString& number, const QString& member, const QString& mobile, const QString& text) {
    // Values are bound as parameters, so quotes in a message or name cannot break the statement.
    Db().exec(QStringLiteral("insert into jxc_smshy (gl_djh,hy_sn,hy_mobile,sms_rq,sms_note,a_name) "
                             "values (?1,?2,?3,?4,?5,?6)"),
              {number.isEmpty()
                   ? GetTodayDjh(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"))
                   : number,
               member, mobile, Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), text, CurOperatorName});
}

QString SendMemberSms(const QString& member, const QString& mobile, const QString& text,
                      const QString& number) {
    const SmsSendResult r = SendSms(text, mobile);
    if (r.outcome == SmsOutcome::Failed) return QStringLiteral("短信发送失败：") + r.error;
    // A skipped message gets here too, but leaves no row and returns the same empty string as a
    // sent one. The number is trimmed to match what was posted.
    if (r.sent()) RecordSms(number, member, mobile.trimmed(), text);
    return {};
}
