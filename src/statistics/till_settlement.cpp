#include "statistics/till_settlement.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "platform/db/database.h"

namespace {

void (*g_settlementHook)() = nullptr;

bool settlementNumberTaken(const QString& number) {
    return Db().scalar(QStringLiteral("select count(*) from jxc_rjd where gl_djh=?1"), {number}).toLongLong() > 0;
}

}  // namespace

QString UnsettledTillCondition(const QString& alias) {
    return QStringLiteral("(%1pos_rjid='' or %1pos_rjid is null) and (%1pos_note<>'gd' or %1pos_note is null)")
        .arg(alias);
}

bool HasUnsettledTillSales() {
    const QString sql = QStringLiteral("select count(*) from (select gl_djh from jxc_posxsd where %1 union all "
                                       "select gl_djh from jxc_posthd where %1) x")
                            .arg(UnsettledTillCondition());
    return Db().scalar(sql).toLongLong() > 0;
}

void SetSettlementStepHook(void (*hook)()) {
    g_settlementHook = hook;
}

QString SettleTillSales(const QString& proposed) {
    db::Database& d = Db();
    // BEGIN IMMEDIATE: a sale paid meanwhile waits until the stamps are written, so what is
    // gathered is exactly what is stamped.
    db::Transaction tx(d);
    if (!HasUnsettledTillSales()) return {};
    QString number = proposed;
    if (number.isEmpty() || settlementNumberTaken(number) ||
        IsDjhUsed(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), number))
        number = GetNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"), TodayText());
    const QString open = UnsettledTillCondition(QStringLiteral("b."));
    // Every line counts, two identical lines of one sale included.
    d.exec(QStringLiteral("insert into jxc_rjsp (gl_djh,rj_xsrq,g_sn,rj_sl,rj_je,a_name) select ?1,x.rq,x.g_sn,"
                          "sum(x.sl),sum(x.je),?2 from (select substr(b.pos_xsrq,1,10) as rq,a.g_sn,a.pos_sl as sl,"
                          "a.pos_zje as je from jxc_posxssp a,jxc_posxsd b where a.gl_djh=b.gl_djh and %1 union all "
                          "select substr(b.pos_xsrq,1,10) as rq,a.g_sn,a.pos_sl as sl,-a.pos_zje as je from "
                          "jxc_posthsp a,jxc_posthd b where a.gl_djh=b.gl_djh and %1) x group by x.rq,x.g_sn "
                          "order by x.rq,x.g_sn")
               .arg(open),
           {number, CurOperatorName});
    if (g_settlementHook) g_settlementHook();
    d.exec(QStringLiteral("insert into jxc_rjd (gl_djh,rj_rq,rj_sl,rj_je,a_name) select ?1,?2,sum(rj_sl),sum(rj_je),"
                          "?3 from jxc_rjsp where gl_djh=?1"),
           {number, TodayText(), CurOperatorName});
    // The documents first: they are found by the till headers' still empty marks.
    const QString openHeaders = QStringLiteral("select gl_djh from jxc_posxsd where %1 union all select gl_djh from "
                                               "jxc_posthd where %1")
                                    .arg(UnsettledTillCondition());
    d.exec(QStringLiteral("update jxc_lsxsd set pos_rjid=?1 where gl_djh in (%1)").arg(openHeaders), {number});
    d.exec(QStringLiteral("update jxc_xsthd set pos_rjid=?1 where gl_djh in (%1)").arg(openHeaders), {number});
    d.exec(QStringLiteral("update jxc_posxsd set pos_rjid=?1 where %1").arg(UnsettledTillCondition()), {number});
    d.exec(QStringLiteral("update jxc_posthd set pos_rjid=?1 where %1").arg(UnsettledTillCondition()), {number});
    tx.commit();
    return number;
}
