#include "common/rights_log.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"

namespace {

// The group column enters the statement as a name, so only the seven groups pass.
QString rightsColumn(const QString& column) {
    static const QStringList groups = {QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                                       QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
                                       QStringLiteral("qtcz")};
    const QString c = column.trimmed().toLower();
    if (!groups.contains(c)) throw db::DbError(QStringLiteral("未知的权限组：%1").arg(column));
    return c;
}

const QString kAdminRole = QStringLiteral("100001");

}  // namespace

bool RightAt(const QString& rights, int position) {
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

bool HasRight(const QString& column, int position) {
    const QString c = rightsColumn(column);
    if (ParamCgyh == QLatin1String("1") && CurRoleSn != kAdminRole) {
        const QString ck =
            GetSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_asn like %1 limit 1")
                            .arg(SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%'))));
        if (ck.isEmpty()) return false;
    }
    return RightAt(
        GetSqlValue(QStringLiteral("select %1 from jxc_role where r_sn=%2").arg(c, SqlQuote(CurRoleSn))),
        position);
}

bool UserHasRight(const QString& column, int position, const QString& operatorName) {
    const QString c = rightsColumn(column);
    return RightAt(
        GetSqlValue(QStringLiteral("select a.%1 from jxc_role a,jxc_admin b where a.r_sn=b.r_sn and "
                                   "b.a_name=%2")
                        .arg(c, SqlQuote(operatorName))),
        position);
}

QString LogTimeText(const QDateTime& moment) {
    const QString date = moment.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (moment.time() == QTime(0, 0)) return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm:ss"));
}

void WriteLog(const QString& note) {
    // Nobody asks for a log row's id: inserted from a select, it goes to the server with a
    // posting's next statement instead of taking a round trip of its own.
    Db().execLater(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) select ?1,?2,?3"),
                   {LogTimeText(Now()), CurOperatorName, note});
}
