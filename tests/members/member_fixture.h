#pragma once

#include "common/login_state.h"
#include "common/sms.h"
#include "common/ui/form_base.h"
#include "support/loopback_server.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QDialog>
#include <QMutex>

// The member desk on the posting fixture (2024-03-15 10:00): points on top-up at 10 per
// point, a kind-0 scheme "100002" ×1.25, SMS on with the default templates and the sign
// 惠民超市, the gateway a loopback server that answers 200 unless told otherwise.
class MemberTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        PointsJfgz = QStringLiteral("0");
        PointsMfje = QStringLiteral("10");
        ParamSms = QStringLiteral("True");
        SmsUser = QStringLiteral("shop");
        SmsPwd = QStringLiteral("pw");
        SmsSign = QStringLiteral("惠民超市");
        SmsRechargeNote = DefaultSmsRechargeNote();
        SmsSaleNote = DefaultSmsSaleNote();
        Db().exec(QStringLiteral(
            "insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname,hh_note) "
            "values ('100002','金卡',0,1.25,0,0,'存款优惠','实际款=所付存款*1.25')"));
        savedGateway_ = SmsGatewayAddress;
        SmsGatewayAddress = server.baseUrl();
        server.setHandler([this](const LoopbackServer::Request& r) {
            LoopbackServer::Response out;
            QMutexLocker lock(&mutex_);
            if (failPhone_.size() && r.body.contains("phone=" + failPhone_)) out.status = 500;
            out.body = "ok";
            return out;
        });
    }
    void TearDown() override {
        SmsGatewayAddress = savedGateway_;
        FreeForms();
        PostingTest::TearDown();
    }

    void failFor(const QByteArray& phone) {
        QMutexLocker lock(&mutex_);
        failPhone_ = phone;
    }

    // The messages the gateway received, decoded.
    QStringList sentTexts() const;
    // A member added as the desk adds one: card, name, mobile, scheme 100002, auto-upgrade,
    // with a deposit paid in cash through the charge window. Returns hy_sn.
    QString addMember(const QString& card, const QString& name, const QString& mobile, double deposit);

    LoopbackServer server{false};

private:
    QString savedGateway_;
    QMutex mutex_;
    QByteArray failPhone_;
};
