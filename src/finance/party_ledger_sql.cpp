#include "finance/party_ledger_sql.h"

#include "common/data_module.h"
#include "common/schema.h"
#include "finance/registration_kinds.h"
#include "platform/db/parted_list.h"

namespace {

// The party's balance from its last row before (or up to) a date; %1 the party column.
QString balanceBefore(const PartySide& s, const QString& partyColumn, const QString& op, const QString& date,
                      const QString& handler) {
    QString sql = QStringLiteral("(select x.k_ljje from jxc_ysyfk x where x.k_type=%1 and x.k_ghskh=%2 and "
                                 "x.k_rq%3%4")
                      .arg(SqlQuote(s.type), partyColumn, op, SqlQuote(date));
    if (handler != QLatin1String("-1")) sql += QStringLiteral(" and x.u_sn=%1").arg(SqlQuote(handler));
    return sql + QStringLiteral(" order by x.k_rq desc,x.id desc limit 1)");
}

// `wide`: a period of most of the ledger is a filter only, so that the list walks the index of
// its order (party, date) instead of sorting every row the dates find. A month's rows lie among
// three years' rows of each party along that index: on the server the index of the months gives
// them alone, in the same order, and the dates are a filter that keeps nearly all of them (weighed
// besides the month they would make it look a few rows, read whole and sorted).
QString periodConditions(const PartySide& s, const LedgerFilter& f, const QString& end, bool wide = false) {
    const QString dates = QStringLiteral("a.k_rq>=%1 and a.k_rq<=%2").arg(SqlQuote(f.from), SqlQuote(end));
    const QString month = wide ? QString() : MonthCondition(QStringLiteral("a.k_rq"), f.from, f.to);
    QString sql = QStringLiteral(" a.k_type=%1 and %2%3")
                      .arg(SqlQuote(s.type), wide || !month.isEmpty() ? db::FilterOnly(dates) : dates, month);
    if (!f.party.isEmpty()) sql += QStringLiteral(" and a.k_ghskh=%1").arg(SqlQuote(f.party));
    if (f.handler != QLatin1String("-1")) sql += QStringLiteral(" and a.u_sn=%1").arg(SqlQuote(f.handler));
    if (!f.key.isEmpty()) {
        const QString like = SqlQuote(QLatin1Char('%') + f.key + QLatin1Char('%'));
        sql += QStringLiteral(" and (a.gl_djh like %1 or a.k_note like %1)").arg(like);
    }
    return sql;
}

const char* kNonZero = "abs(ifnull(%1,0))>0.0000001";

QString extraColumns(const PartySide& s) {
    return s.customer ? QStringLiteral("p.kh_tele as tele,p.kh_address as address")
                      : QStringLiteral("p.ghs_tele as tele,p.ghs_address as address");
}

}  // namespace

db::UnitedList LedgerDetailList(const PartySide& s, const LedgerFilter& f) {
    const QString end = f.to + QStringLiteral(" 23:59:59");
    const QString opening = s.customer ? QStringLiteral("期初应收") : QStringLiteral("期初应付");
    db::UnitedList l;
    l.distinct = false;
    // No row of the kind before the period (all time): no party has an opening balance, and the
    // parties are not walked for one at every portion (a busy shop's thousands of customers, a
    // seek each). One step along the kind's date index.
    const bool earlier =
        f.handler == QLatin1String("-1") &&
        Db().scalar(QStringLiteral("select count(*) from (select 1 from jxc_ysyfk where k_type=? and k_rq<? limit 1) t"),
                    {s.type, f.from})
                .toInt() > 0;
    if (earlier) {
        // From the parties, so each finds its last earlier row through the index once.
        const QString balance =
            balanceBefore(s, QStringLiteral("p.") + s.code, QStringLiteral("<"), f.from, QStringLiteral("-1"));
        // The server put the look-up in every place the balance is named (the condition and two
        // columns), three seeks a party at each portion: joined beside the party it runs once. A
        // party without an earlier row has no balance, which leaves it out as the condition did.
        QString inner =
            Db().isServer()
                ? QStringLiteral("select p.%1 as k_ghskh,p.%2 as dwname,b.k_ljje as bal,p.id as pid from %3 p cross "
                                 "join lateral %4 b where p.%5=0")
                      .arg(s.code, s.name, s.source(), balance, s.forbid)
                : QStringLiteral("select p.%1 as k_ghskh,p.%2 as dwname,%3 as bal,p.id as pid from %4 p where p.%5=0")
                      .arg(s.code, s.name, balance, s.source(), s.forbid);
        if (!f.party.isEmpty()) inner += QStringLiteral(" and p.%1=%2").arg(s.code, SqlQuote(f.party));
        db::UnitedList::Source o;
        // On the server the opening rows' constants take the ledger rows' types: the two sources'
        // rows then unite as they are, and a portion merges what each read in its order. Of
        // other types they were sorted again, every code compared case-blind.
        auto typed = [server = Db().isServer()](const QString& value, const char* type) {
            return server ? value + QStringLiteral("::") + QLatin1String(type) : value;
        };
        o.columns = QStringList{QStringLiteral("o.k_ghskh"),
                                QStringLiteral("o.dwname"),
                                QStringLiteral("'' as gl_djh"),
                                typed(SqlQuote(f.from), "citext") + QStringLiteral(" as k_rq"),
                                SqlQuote(opening) + QStringLiteral(" as k_fkfs"),
                                SqlQuote(opening) + QStringLiteral(" as k_djtxt"),
                                SqlQuote(opening) + QStringLiteral(" as k_djlx"),
                                QStringLiteral("o.bal as k_qcje"),
                                typed(QStringLiteral("0"), "float8") + QStringLiteral(" as k_yfje"),
                                typed(QStringLiteral("0"), "float8") + QStringLiteral(" as k_sfje"),
                                QStringLiteral("0 as k_yhje"),
                                QStringLiteral("o.bal as k_ljje"),
                                QStringLiteral("'' as u_name"),
                                QStringLiteral("'' as a_name"),
                                QStringLiteral("'' as k_note"),
                                QStringLiteral("1 as dsort"),
                                typed(QStringLiteral("0"), "bigint") + QStringLiteral(" as id")};
        o.tables = QStringLiteral(" from (%1) o").arg(inner);
        o.where = QStringLiteral("o.bal is not null");
        if (f.hideZero)
            o.where += QStringLiteral(" and ") + QString::fromLatin1(kNonZero).arg(QStringLiteral("o.bal"));
        o.id = QStringLiteral("o.pid");
        // The rest by the parties' ids: their balances are not looked up again.
        o.rowPart = QStringLiteral(" from (select p.%1 as dwname,p.id as pid from %2 p) o where ")
                        .arg(s.name, s.source());
        l.sources.push_back(std::move(o));
    }
    db::UnitedList::Source a;
    a.columns = QStringList{QStringLiteral("a.k_ghskh"), QStringLiteral("p.%1 as dwname").arg(s.name),
                            QStringLiteral("a.gl_djh"),  QStringLiteral("a.k_rq"),
                            QStringLiteral("a.k_fkfs"),  QStringLiteral("a.k_djtxt"),
                            QStringLiteral("a.k_djlx"),  QStringLiteral("a.k_qcje"),
                            QStringLiteral("a.k_yfje"),  QStringLiteral("a.k_sfje"),
                            QStringLiteral("a.k_yhje"),  QStringLiteral("a.k_ljje"),
                            QStringLiteral("u.u_name"),  QStringLiteral("a.a_name"),
                            QStringLiteral("a.k_note"),  QStringLiteral("2 as dsort"),
                            QStringLiteral("a.id")};
    // The ledger leads: with planner statistics the engine would rather start from the few
    // parties and sort every row of theirs after the last one read at each portion. The server
    // reorders inner joins as it likes: the parties joined to the ledger's rows from the left
    // keep it leading there. The test of the party's flag fails a missing party, as the inner
    // join left its rows out, without making the join an inner one again, and the planner still
    // counts it by the flag's statistics (a guess of a few rows would have it sort them all).
    a.tables = QStringLiteral(" from jxc_ysyfk a left join %1 p on p.%2=a.k_ghskh cross join jxc_user u")
                   .arg(s.source(), s.code);
    a.where = QStringLiteral("p.%1 is not distinct from 0 and a.u_sn=u.u_sn and").arg(s.forbid) +
              periodConditions(s, f, end,
                               db::WideRange(Db(), QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq"), f.from, end,
                                             QStringLiteral("k_type=") + SqlQuote(s.type)));
    if (f.hideZero)
        a.where += QStringLiteral(" and ") +
                   QString::fromLatin1(kNonZero).arg(balanceBefore(
                       s, QStringLiteral("a.k_ghskh"), QStringLiteral("<="), end, QStringLiteral("-1")));
    a.id = QStringLiteral("a.id");
    // The row passed the conditions at opening: the rest needs its handler's name, and the
    // party's join, so that a code two parties share repeats the row as the list does.
    a.rowPart =
        QStringLiteral(
            " from jxc_ysyfk a,%1 p,jxc_user u where a.k_ghskh=p.%2 and a.u_sn=u.u_sn and p.%3=0 and ")
            .arg(s.source(), s.code, s.forbid);
    l.sources.push_back(std::move(a));
    l.alias = QStringLiteral("t");
    l.outer = QStringLiteral(" order by k_ghskh,k_rq,dsort,id");
    // The order, and the amounts the footer sums (the opening rows' balances among them).
    l.key = QStringList{QStringLiteral("k_ghskh"), QStringLiteral("k_rq"),   QStringLiteral("dsort"),
                        QStringLiteral("id"),      QStringLiteral("k_qcje"), QStringLiteral("k_yfje"),
                        QStringLiteral("k_sfje"),  QStringLiteral("k_ljje")};
    // The ledger by kind, party and date and the parties by code: each read along its index.
    l.portions = true;
    return l;
}

QString LedgerDetailSql(const PartySide& side, const LedgerFilter& f) {
    return LedgerDetailList(side, f).Sql();
}

QString LedgerSummarySql(const PartySide& s, const LedgerFilter& f) {
    const QString end = f.to + QStringLiteral(" 23:59:59");
    QString sums = QStringLiteral("select a.k_ghskh,sum(a.k_yfje) as yfje,sum(a.k_sfje) as sfje,"
                                  "sum(ifnull(a.k_qcje,0)) as pqc from jxc_ysyfk a where") +
                   periodConditions(s, f, end) + QStringLiteral(" group by a.k_ghskh");
    const QString opening = QStringLiteral("ifnull(") +
                            balanceBefore(s, QStringLiteral("p.") + s.code, QStringLiteral("<"), f.from, f.handler) +
                            QStringLiteral(",0)");
    QStringList parts;
    parts << QStringLiteral("select p.%1 as k_ghskh,p.%2 as dwname,%3,%4 as qcje,ifnull(g.yfje,0) as yfje,"
                            "ifnull(g.sfje,0) as sfje,%4+g.pqc+ifnull(g.yfje,0)-ifnull(g.sfje,0) as wfje "
                            "from (%5) g,%6 p where g.k_ghskh=p.%1 and p.%7=0")
                 .arg(s.code, s.name, extraColumns(s), opening, sums, s.source(), s.forbid);
    if (f.allParties && f.handler == QLatin1String("-1")) {
        QString rest = QStringLiteral(
                           "select p.%1 as k_ghskh,p.%2 as dwname,%3,%4 as qcje,0 as yfje,0 as sfje,%4 as wfje "
                           "from %5 p where p.%6=0 and exists (select 1 from jxc_ysyfk x where x.k_type=%7 and "
                           "x.k_ghskh=p.%1 and x.k_rq<%8) and not exists (select 1 from jxc_ysyfk a where "
                           "a.k_ghskh=p.%1 and")
                           .arg(s.code, s.name, extraColumns(s), opening, s.source(), s.forbid, SqlQuote(s.type),
                                SqlQuote(f.from)) +
                       periodConditions(s, LedgerFilter{f.from, f.to, {}, QStringLiteral("-1"), {}, false, false},
                                        end) +
                       QStringLiteral(")");
        if (!f.party.isEmpty()) rest += QStringLiteral(" and p.%1=%2").arg(s.code, SqlQuote(f.party));
        parts << rest;
    }
    QString sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) + QStringLiteral(") t");
    if (f.hideZero) sql += QStringLiteral(" where ") + QString::fromLatin1(kNonZero).arg(QStringLiteral("wfje"));
    return sql + QStringLiteral(" order by k_ghskh");
}
