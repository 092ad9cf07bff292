#include "common/login_claim.h"

#include "common/data_module.h"
#include "platform/db/database.h"
#include "platform/db/functions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace {

QString g_claimed;
QString g_lost;
QString g_lostTo;
std::function<void(const QString&)> g_lostHandler;

// The claim table holds one row per running program. An older one (one row per operator, no
// process) is dropped: its rows are claims of programs that renew them again at their next beat.
void ensureTable() {
    if (Db().tableExists(QStringLiteral("jxc_login"))) {
        if (Db().columnExists(QStringLiteral("jxc_login"), QStringLiteral("lg_machine"))) return;
        Db().exec(QStringLiteral("drop table jxc_login"));
    }
    Db().exec(QStringLiteral(
        "create table if not exists jxc_login (lg_token varchar (40) not null primary key, "
        "lg_name varchar (50) collate nocase not null, lg_host varchar (100), lg_machine varchar (64), "
        "lg_program varchar (20), lg_pid int, lg_started varchar (24), lg_time varchar (20))"));
    Db().exec(QStringLiteral("create index if not exists ix_jxc_login_lg_name on jxc_login (lg_name)"));
}

// Seconds since the claim was last renewed, by the database's own clock (the server's, shared
// by every workstation). A clock set back reads as fresh.
qint64 claimAge(const QString& renewed, const QString& now) {
    const QDateTime a = db::ParseDateTimeText(renewed);
    const QDateTime b = db::ParseDateTimeText(now);
    if (!a.isValid() || !b.isValid()) return kLoginLeaseSeconds + 1;
    return std::max<qint64>(0, a.secsTo(b));
}

}  // namespace

// The start of a process in clock ticks since boot (field 22 of its stat), "" when it is gone.
QString LoginProcessStart(qint64 pid) {
    if (pid <= 0) return {};
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    // The name in brackets may hold spaces: the fields are counted after its closing bracket.
    const int close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

namespace {

QString machineId() {
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
}

bool sameMachine(const QString& machine) {
    return !machine.isEmpty() && machine == ThisLoginSeat().machine;
}

void insertClaim(const QString& operatorName, const QString& now) {
    const LoginSeat& me = ThisLoginSeat();
    Db().exec(QStringLiteral("delete from jxc_login where lg_token=?1"), {me.token});
    Db().exec(QStringLiteral("insert into jxc_login (lg_token,lg_name,lg_host,lg_machine,lg_program,lg_pid,"
                             "lg_started,lg_time) values (?1,?2,?3,?4,?5,?6,?7,?8)"),
              {me.token, operatorName, me.host, me.machine, me.program, me.pid, me.started, now});
}

QString programCaption(const QString& program) {
    return program == QLatin1String("tirul") ? QStringLiteral("（前台收银）") : QStringLiteral("（后台管理）");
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
    static LoginSeat w{QUuid::createUuid().toString(QUuid::WithoutBraces),
                       QSysInfo::machineHostName(),
                       machineId(),
                       QCoreApplication::applicationName(),
                       static_cast<qint64>(::getpid()),
                       LoginProcessStart(static_cast<qint64>(::getpid()))};
    return w;
}

bool LoginProcessRunning(qint64 pid, const QString& started) {
    if (pid <= 0) return false;
    const QString now = LoginProcessStart(pid);
    if (!now.isEmpty()) return started.isEmpty() || now == started;
    // Without /proc: whether a process of that id exists at all.
    return !QFile::exists(QStringLiteral("/proc/self")) && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString ClaimOperatorLogin(const QString& operatorName) {
    const LoginSeat& me = ThisLoginSeat();
    db::Transaction tx(Db());
    ensureTable();
    const QString now = Db().scalar(QStringLiteral("select now()")).toString();
    struct Other {
        QString token, host, machine, program, time;
        qint64 pid;
        QString started;
    };
    QList<Other> others;
    {
        db::Statement st(Db(), QStringLiteral("select lg_token,lg_host,lg_machine,lg_program,lg_time,lg_pid,lg_started "
                                              "from jxc_login where lg_name=?1 and lg_token<>?2"));
        st.bindAll({operatorName, me.token});
        while (st.step())
            others.append({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                           st.value(3).toString(), st.value(4).toString(), st.value(5).toLongLong(),
                           st.value(6).toString()});
    }
    QStringList gone;
    for (const Other& o : others) {
        if (sameMachine(o.machine)) {
            // The programs of this workstation share the operator; one that died here is
            // seen to be gone, and its claim is taken over at once.
            if (!LoginProcessRunning(o.pid, o.started)) gone << o.token;
            continue;
        }
        const qint64 age = claimAge(o.time, now);
        if (age > kLoginLeaseSeconds) {
            gone << o.token;
            continue;
        }
        tx.rollback();
        const QDateTime last = db::ParseDateTimeText(o.time);
        return QStringLiteral("操作员“%1”已经在工作站“%2”%3上登录！\r\n\r\n"
                              "同一个操作员不可以同时在不同的机器上登录，因为系统要记录正在操作的操作员。"
                              "请换一个操作员登录，或者先在那台机器上退出系统。\r\n\r\n"
                              "那台机器最后一次应答是在 %4；如果它已经停止运行，最多 %5 秒后即可登录。")
            .arg(operatorName, o.host.isEmpty() ? QStringLiteral("未知") : o.host, programCaption(o.program),
                 last.isValid() ? last.toString(QStringLiteral("hh:mm:ss")) : o.time,
                 QString::number(kLoginLeaseSeconds + 1 - age));
    }
    for (const QString& token : gone) Db().exec(QStringLiteral("delete from jxc_login where lg_token=?1"), {token});
    insertClaim(operatorName, now);
    tx.commit();
    g_claimed = operatorName;
    g_lost.clear();
    g_lostTo.clear();
    if (QTimer* t = renewTimer()) t->start(kLoginRenewSeconds * 1000);
    return {};
}

bool RenewOperatorLogin() {
    if (g_claimed.isEmpty() || !Db().isOpen()) return true;
    // A statement still open or a transaction under way: renew a moment later instead.
    if (Db().activeStatementCount() > 0 || Db().transactionDepth() > 0) return false;
    QString takenBy;
    try {
        const LoginSeat& me = ThisLoginSeat();
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("update jxc_login set lg_time=now() where lg_token=?1 and lg_name=?2"),
                  {me.token, g_claimed});
        if (Db().changes() == 0) {
            // The row is gone: another machine took the operator once the claim had lapsed (a
            // program asleep or stalled past the lease), or the table was cleared (a restored
            // file). The first loses the claim; after the second it is claimed again.
            db::Statement st(Db(), QStringLiteral("select lg_host,lg_machine from jxc_login where lg_name=?1 "
                                                  "and lg_token<>?2"));
            st.bindAll({g_claimed, me.token});
            while (st.step())
                if (!sameMachine(st.value(1).toString())) {
                    takenBy = st.value(0).toString();
                    if (takenBy.isEmpty()) takenBy = QStringLiteral("未知");
                    break;
                }
            st.reset();
            if (takenBy.isEmpty()) {
                ensureTable();
                insertClaim(g_claimed, Db().scalar(QStringLiteral("select now()")).toString());
            }
        }
        tx.commit();
    } catch (const db::DbError&) {
        // A busy database or a lost connection: the next beat tries again, well within the lease.
        return false;
    }
    if (!takenBy.isEmpty()) {
        g_lost = g_claimed;
        g_lostTo = takenBy;
        g_claimed.clear();
        if (QTimer* t = renewTimer()) t->stop();
        const QString message = QStringLiteral("操作员“%1”已经在工作站“%2”上登录，本机的登录已失效！\r\n\r\n"
                                               "本机暂停使用，请重新登录。")
                                    .arg(g_lost, g_lostTo);
        if (g_lostHandler) g_lostHandler(message);
    }
    return true;
}

void ReleaseOperatorLogin() {
    if (QTimer* t = renewTimer()) t->stop();
    g_lost.clear();
    g_lostTo.clear();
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

QString LostOperatorLogin() {
    return g_lost;
}

QString LostLoginRefusal() {
    if (g_lost.isEmpty()) return {};
    return QStringLiteral("操作员“%1”已经在工作站“%2”上登录，本机的登录已失效，不能保存！请重新登录。")
        .arg(g_lost, g_lostTo);
}

void SetLostLoginHandler(std::function<void(const QString& message)> handler) {
    g_lostHandler = std::move(handler);
}
