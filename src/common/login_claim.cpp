#include "common/login_claim.h"

#include "common/data_module.h"
#include "platform/db/database.h"
#include "platform/db/functions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

QString g_claimed;

void ensureTable() {
    if (Db().tableExists(QStringLiteral("jxc_login"))) return;
    Db().exec(QStringLiteral(
        "create table if not exists jxc_login (lg_name varchar (50) collate nocase not null primary key, "
        "lg_token varchar (40), lg_host varchar (100), lg_program varchar (20), lg_time varchar (20))"));
}

// Seconds since the claim was last renewed, by the database's own clock (the server's, shared
// by every workstation). A clock set back reads as fresh.
qint64 claimAge(const QString& renewed, const QString& now) {
    const QDateTime a = db::ParseDateTimeText(renewed);
    const QDateTime b = db::ParseDateTimeText(now);
    if (!a.isValid() || !b.isValid()) return kLoginLeaseSeconds + 1;
    return std::max<qint64>(0, a.secsTo(b));
}

QTimer* renewTimer() {
    static QTimer* timer = nullptr;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kLoginRenewSeconds * 1000);
        // After a failed renewal the next try comes soon, well before the claim lapses.
        QObject::connect(timer, &QTimer::timeout, [] {
            timer->setInterval((RenewOperatorLogin() ? kLoginRenewSeconds : 2) * 1000);
        });
    }
    return timer;
}

}  // namespace

LoginSeat& ThisLoginSeat() {
    static LoginSeat w{QUuid::createUuid().toString(QUuid::WithoutBraces), QSysInfo::machineHostName(),
                         QCoreApplication::applicationName()};
    return w;
}

QString ClaimOperatorLogin(const QString& operatorName) {
    const LoginSeat& me = ThisLoginSeat();
    db::Transaction tx(Db());
    ensureTable();
    const QString now = Db().scalar(QStringLiteral("select now()")).toString();
    {
        db::Statement st(Db(), QStringLiteral("select lg_token,lg_host,lg_program,lg_time from jxc_login "
                                              "where lg_name=?1"));
        st.bindAll({operatorName});
        if (st.step()) {
            const QString token = st.value(0).toString();
            const QString host = st.value(1).toString();
            const QString program = st.value(2).toString();
            const qint64 age = claimAge(st.value(3).toString(), now);
            st.reset();
            if (token != me.token && age <= kLoginLeaseSeconds) {
                tx.rollback();
                const QString where = program == QLatin1String("tirul") ? QStringLiteral("（前台收银）")
                                                                          : QStringLiteral("（后台管理）");
                return QStringLiteral("操作员“%1”已经在工作站“%2”%3上登录！\r\n\r\n"
                                      "同一个操作员不可以同时在不同的机器上登录，因为系统要记录正在操作的操作员。"
                                      "请换一个操作员登录，或者先在那台机器上退出系统。")
                    .arg(operatorName, host.isEmpty() ? QStringLiteral("未知") : host, where);
            }
        }
    }
    Db().exec(QStringLiteral("delete from jxc_login where lg_name=?1 or lg_token=?2"), {operatorName, me.token});
    Db().exec(QStringLiteral("insert into jxc_login (lg_name,lg_token,lg_host,lg_program,lg_time) "
                             "values (?1,?2,?3,?4,?5)"),
              {operatorName, me.token, me.host, me.program, now});
    tx.commit();
    g_claimed = operatorName;
    if (QTimer* t = renewTimer()) t->start();
    return {};
}

bool RenewOperatorLogin() {
    if (g_claimed.isEmpty() || !Db().isOpen()) return true;
    // A statement still open or a transaction under way: renew a moment later instead.
    if (Db().activeStatementCount() > 0 || Db().transactionDepth() > 0) return false;
    try {
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("update jxc_login set lg_time=now() where lg_name=?1 and lg_token=?2"),
                  {g_claimed, ThisLoginSeat().token});
        // The row is gone (a restored file, a cleared table): claim again unless another took it.
        if (Db().changes() == 0 &&
            Db().scalar(QStringLiteral("select lg_token from jxc_login where lg_name=?1"), {g_claimed}).isNull()) {
            const LoginSeat& me = ThisLoginSeat();
            Db().exec(QStringLiteral("insert into jxc_login (lg_name,lg_token,lg_host,lg_program,lg_time) "
                                     "values (?1,?2,?3,?4,now())"),
                      {g_claimed, me.token, me.host, me.program});
        }
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        // A busy database or a lost connection: the next beat tries again, well within the lease.
        return false;
    }
}

void ReleaseOperatorLogin() {
    if (QTimer* t = renewTimer()) t->stop();
    if (g_claimed.isEmpty()) return;
    g_claimed.clear();
    try {
        if (!Db().isOpen() || Db().transactionDepth() > 0) return;
        if (!Db().tableExists(QStringLiteral("jxc_login"))) return;
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("delete from jxc_login where lg_token=?1"), {ThisLoginSeat().token});
        tx.commit();
    } catch (const db::DbError&) {
        // Leaving anyway: the claim lapses by itself.
    }
}
