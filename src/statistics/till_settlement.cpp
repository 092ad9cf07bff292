/*
 * Turns the till's open sales and returns into one numbered settlement. A single shared condition
 * picks the open headers in jxc_posxsd and jxc_posthd, both for the check whether anything waits
 * and for the stamping. Once the headers carry the number, the settlement lines, the settlement
 * header and the marks on jxc_lsxsd and jxc_xsthd are derived from it, all in one transaction.
 */
#include "statistics/till_settlement.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "platform/db/database.h"

namespace {

void (*g_settlementHook)() = nullptr;

bool settlementNumberTaken(const QString& number) {
    return Db().scalar(QStringLiteral("select count(*) from jxc_rjd where gl_djh=?1"), {number})
               .toLongLong() > 0;
}

}  // namespace

QString UnsettledTillCondition(const QString& alias) {
    // The null tests are needed because in SQL a comparison with null is not true: without them a
    // header whose pos_note is null would never be settled. The alias must bring its own dot, so
    // "a." gives a.pos_rjid, and an empty one gives the bare column names.
    return QStringLiteral(
               "(%1pos_rjid='' or %1pos_rjid is null) and (%1pos_note<>'gd' or %1pos_note is null)")
        .arg(alias);
}

bool HasUnsettledTillSales() {
    const QString sql = QStringLiteral(
                            "select count(*) from (select gl_djh from jxc_posxsd where %1 union all "
                            "select gl_djh from jxc_posthd where %1) x")
                            .arg(UnsettledTillCondition());
    return Db().scalar(sql).toLongLong() > 0;
}

void SetSettlementStepHook(void (*hook)()) {
    g_settlementHook = hook;
}

QString SettleTillSales(const QString& proposed) {
    db::Database& d = Db();
    db::Transaction tx(d);
    QString number = proposed;
    // The proposal may be stale by now, since the user was asked to confirm it first; an empty or
    // used number is replaced before anything is stamped with it.
    if (number.isEmpty() || settlementNumberTaken(number) ||
        IsDjhUsed(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), number))
        number =
            GetNewDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"), TodayText());
    // The till headers are stamped first and everything after reads them by the stamp: what is
    // counted is exactly what is stamped, and a sale paid meanwhile waits for the next one.
    d.exec(QStringLiteral("update jxc_posxsd set pos_rjid=?1 where %1").arg(UnsettledTillCondition()),
           {number});
    d.exec(QStringLiteral("update jxc_posthd set pos_rjid=?1 where %1").arg(UnsettledTillCondition()),
           {number});
    // Both halves use ?1, so one bound number serves the count here and the two document updates
    // at the end.
    const QString stamped = QStringLiteral(
        "select gl_djh from jxc_posxsd where pos_rjid=?1 union all select gl_djh "
        "from jxc_posthd where pos_rjid=?1");
    if (d.scalar(QStringLiteral("select count(*) from (%1) x").arg(stamped), {number}).toLongLong() == 0) {
        tx.rollback();
        return {};
    }
    // Every line counts, two identical lines of one sale included.
    d.exec(QStringLiteral(
               "insert into jxc_rjsp (gl_djh,rj_xsrq,g_sn,rj_sl,rj_je,a_name) select ?1,x.rq,x.g_sn,"
               "sum(x.sl),sum(x.je),?2 from (select substr(b.pos_xsrq,1,10) as rq,a.g_sn,a.pos_sl as sl,"
               "a.pos_zje as je from jxc_posxsd b,jxc_posxssp a where b.pos_rjid=?1 and a.gl_djh=b.gl_djh "
               "union all select substr(b.pos_xsrq,1,10) as rq,a.g_sn,a.pos_sl as sl,-a.pos_zje as je "
               "from jxc_posthd b,jxc_posthsp a where b.pos_rjid=?1 and a.gl_djh=b.gl_djh) x group by "
               "x.rq,x.g_sn order by x.rq,x.g_sn"),
           {number, CurOperatorName});
    if (g_settlementHook) g_settlementHook();
    // The header is summed from the lines just written, so the two agree: lines of 120 and -20
    // give a rj_je of 100.
    d.exec(QStringLiteral(
               "insert into jxc_rjd (gl_djh,rj_rq,rj_sl,rj_je,a_name) select ?1,?2,sum(rj_sl),sum(rj_je),"
               "?3 from jxc_rjsp where gl_djh=?1"),
           {number, TodayText(), CurOperatorName});
    d.exec(QStringLiteral("update jxc_lsxsd set pos_rjid=?1 where gl_djh in (%1)").arg(stamped), {number});
    d.exec(QStringLiteral("update jxc_xsthd set pos_rjid=?1 where gl_djh in (%1)").arg(stamped), {number});
    tx.commit();
    return number;
}
