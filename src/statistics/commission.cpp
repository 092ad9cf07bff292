/*
 * Works out salesmen's commission with SQL over receipts, documents and the goods ledger, either
 * as stored totals or as a statement listing the lines behind them. BuildCommissionSummary writes
 * the totals to jxc_jxchz under the current operator's name and CommissionSummaryStatement only
 * reads them, so the build has to run first. CommissionLinesStatement goes back to the source
 * tables and needs no build. Both calculations share CommissionScope and commissionPart, but each
 * spells out its own rules: a rule changed in one has to change in the other, or the lines no
 * longer explain the totals.
 */
#include "statistics/commission.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"

#include <QStringList>

#include <vector>

namespace {

// Holds the limits of one calculation and turns them into SQL. period and user return text that
// starts with " and ", so it has to follow a where clause that already has a condition.
struct CommissionScope {
    QString start;
    QString end;
    QString staff;  // "" for all
    bool bound = false;

    QString period(const QString& column) const {
        return QStringLiteral(" and %1>=%2 and %1<=%3").arg(column, SqlQuote(start), SqlQuote(end));
    }
    QString binding(const QString& alias) const { return OperatorWarehouseBinding(alias, bound); }
    QString user(const QString& prefix) const {
        return staff.isEmpty() ? QString() : QStringLiteral(" and %1u_sn=%2").arg(prefix, SqlQuote(staff));
    }
};

CommissionScope commissionScope(const QDate& from, const QDate& to, const QString& staff) {
    CommissionScope s;
    s.start = from.toString(QStringLiteral("yyyy-MM-dd"));
    // The end is stretched to the last second of its day: a bare date compares below a value with
    // a time on that same day, and the sales of the last day would be lost.
    s.end = to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    s.staff = staff == QLatin1String("-1") ? QString() : staff;
    s.bound = OperatorWarehouseRuleApplies();
    return s;
}

// With scheme 0 each part passes; otherwise just the equal one, so scheme 4 runs part 4 and skips
// 1, 2, 3 and 5.
bool commissionPart(int scheme, int part) {
    return scheme == 0 || scheme == part;
}

}  // namespace

void BuildCommissionSummary(const QDate& from, const QDate& to, const QString& staff, int scheme) {
    const CommissionScope c = commissionScope(from, to, staff);
    db::Database& d = Db();
    const QString op = SqlQuote(CurOperatorName);
    // A part's rows, each salesman's under his name: "… from jxc_user a" and what follows.
    auto head = [&op](const char* text, const char* flag, const QString& values) {
        // values has to supply eight expressions in the order hz_kc, hz_kczje, hz_rksl, hz_rkzje,
        // hz_cksl, hz_ckzje, hz_glkc, hz_glkczje. A finished row has its commission in hz_ckzje,
        // and a salesman's own rate goes to hz_glkczje. The text stops after table a, so the
        // caller adds a subquery or a where.
        return QStringLiteral(
                   "insert into jxc_jxchz (g_sn,hz_txt1,hz_txt2,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,"
                   "hz_ckzje,hz_glkc,hz_glkczje,a_name) select a.u_sn,a.u_name,%1,%2,%3,%4 from jxc_user a")
            .arg(SqlQuote(QString::fromUtf8(text)), SqlQuote(QLatin1String(flag)), values, op);
    };
    auto insert = [&d, &head](const char* text, const char* flag, const QString& values, const QString& sub,
                              const QString& join) {
        d.exec(head(text, flag, values) + QStringLiteral(",(%1) b where %2").arg(sub, join));
    };
    // Commission is a percentage of b.sfje: with 800 and an a.u_tc of 5 it is 800*5*0.01 = 40.
    // u_tc is stored beside it so that later steps can read the rate back from the row.
    const QString byAmount = QStringLiteral("b.yfje,b.sfje,0,0,0,b.sfje*a.u_tc*0.01,0,a.u_tc");
    // The one amount fills both hz_kc and hz_kczje, so a deduction leaves their difference alone,
    // and that difference is what the 1002 row is made from.
    const QString byAmountDeduct = QStringLiteral("b.zje,b.zje,0,0,0,b.zje*a.u_tc*0.01,0,a.u_tc");
    const QString amountSalesman = QStringLiteral("a.u_sn=b.u_sn and a.u_tcfs=0 and a.u_tc>0");
    // Over most of the sales' days the goods with a commission class lead: few goods have one.
    const bool wide = db::WideRange(d, QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_xsrq"), c.start, c.end);

    db::Transaction tx(d);
    // This comes before the inserts because the working rows below are read back by operator name;
    // rows left from an earlier run would be added into the new totals.
    d.exec(QStringLiteral("delete from jxc_jxchz where a_name=") + op);
    if (commissionPart(scheme, 1)) {
        const char* text = "业务员按销售额提成";
        // Returns are few: their headers lead, and the receipts found by their numbers are only
        // filtered by kind and period.
        const QString received = QStringLiteral("x.k_type='kh'") + c.period(QStringLiteral("x.k_rq"));
        for (const QString& tables :
             {QStringLiteral("jxc_ysyfk x cross join jxc_lsxsd y cross join jxc_ckxx z where x.gl_djh=y.gl_djh and "
                             "y.ck_sn=z.ck_sn and y.ls_status=1 and ") +
                  received,
              QStringLiteral("jxc_xsthd y cross join jxc_ysyfk x cross join jxc_ckxx z where x.gl_djh=y.gl_djh and "
                             "y.ck_sn=z.ck_sn and y.th_status=1 and ") +
                  db::FilterOnly(received)})
            insert(text, "101", byAmount,
                   QStringLiteral("select x.u_sn,sum(x.k_yfje) as yfje,sum(x.k_sfje) as sfje from ") + tables +
                       c.binding(QStringLiteral("z")) + c.user(QStringLiteral("x.")) +
                       QStringLiteral(" group by x.u_sn"),
                   amountSalesman);
        // Receipts of k_djlx YS or SK are taken without a document header, so the period and the
        // salesman limit them but the warehouse binding does not.
        insert(text, "101", byAmount,
               QStringLiteral("select u_sn,sum(k_yfje) as yfje,sum(k_sfje) as sfje from jxc_ysyfk where k_type='kh' "
                              "and (k_djlx='YS' or k_djlx='SK')") +
                   c.period(QStringLiteral("k_rq")) + c.user(QString()) + QStringLiteral(" group by u_sn"),
               amountSalesman);
        // Goods with a commission class of their own earn by it, not by the salesman's amount;
        // a line without a gift mark is no gift.
        insert(text, "101", byAmountDeduct,
               QStringLiteral("select v.u_sn,-1*(sum(x.ls_zje)) as zje from ") +
                   (wide ? QStringLiteral("jxc_goods w cross join jxc_lsxssp x cross join jxc_lsxsd v cross join "
                                          "jxc_user y cross join jxc_ckxx z")
                         : QStringLiteral("jxc_lsxsd v cross join jxc_lsxssp x cross join jxc_user y cross join "
                                          "jxc_ckxx z cross join jxc_goods w")) +
                   QStringLiteral(" where v.u_sn=y.u_sn and v.ck_sn=z.ck_sn and x.gl_djh=v.gl_djh "
                              "and y.u_tcfs=0 and y.u_tc>0 and x.g_sn=w.g_sn and w.g_tclb<>0 and v.ls_status=1 and "
                              "coalesce(x.t_zp,'')<>'赠品'") +
                   c.period(QStringLiteral("v.ls_xsrq")) + c.binding(QStringLiteral("z")) +
                   c.user(QStringLiteral("v.")) + QStringLiteral(" group by v.u_sn"),
               QStringLiteral("a.u_sn=b.u_sn"));
        // Returned goods with a commission class come back with a plus sign, undoing the deduction
        // made for their sale: lines of 300 sold and 100 returned leave -300+100 = -200.
        insert(text, "101", byAmountDeduct,
               QStringLiteral("select v.u_sn,sum(x.th_zje) as zje from jxc_xsthd v cross join jxc_xsthsp x "
                              "cross join jxc_user y cross join jxc_ckxx z cross join jxc_goods w where v.u_sn=y.u_sn and v.ck_sn=z.ck_sn and x.gl_djh=v.gl_djh "
                              "and y.u_tcfs=0 and y.u_tc>0 and x.g_sn=w.g_sn and w.g_tclb<>0 and v.th_status=1") +
                   c.period(QStringLiteral("v.th_xsrq")) + c.binding(QStringLiteral("z")) +
                   c.user(QStringLiteral("v.")) + QStringLiteral(" group by v.u_sn"),
               QStringLiteral("a.u_sn=b.u_sn"));
        // Folds a salesman's 101 rows into one 1001 row, so it has to follow the inserts above.
        // Those rows all carry the same u_tc, and max just picks it. For a k_yfje of 1000, a
        // k_sfje of 800, a deduction of 300 and a rate of 5, the row shows 700 and 500 with a
        // commission of 40-15 = 25.
        insert(text, "1001", QStringLiteral("b.yfje,b.sfje,0,0,0,b.tcje,0,b.tc"),
               QStringLiteral("select g_sn,max(hz_glkczje) as tc,sum(hz_kc) as yfje,sum(hz_kczje) as sfje,"
                              "sum(hz_ckzje) as tcje from jxc_jxchz where hz_flag='101' and a_name=") +
                   op + QStringLiteral(" group by g_sn"),
               QStringLiteral("a.u_sn=b.g_sn"));
        // Takes the difference between the two sums with its sign turned: 700 and 500 give -200,
        // and at a rate of 5 a commission of -10. It reads the 101 rows, not the 1001 row, so
        // these two inserts do not depend on each other.
        insert("业务员按销售额提成欠款", "1002", QStringLiteral("0,b.zje,0,0,0,b.zje*b.tc*0.01,0,b.tc"),
               QStringLiteral("select g_sn,max(hz_glkczje) as tc,-1*(sum(hz_kc-hz_kczje)) as zje from jxc_jxchz "
                              "where hz_flag='101' and a_name=") +
                   op + QStringLiteral(" group by g_sn"),
               QStringLiteral("a.u_sn=b.g_sn"));
    }
    // The goods ledger's parts in one statement: per salesman and goods commission class, each
    // part's sums (those by profit kept apart by kind, as three rows).
    struct Sums {
        QString salesman;
        int cls = 0;
        QVariant v[11];  // NULL where nothing was summed, as the rows were
        // How many ledger lines went into the xs, the xt and the gift sums, in that order; a kind
        // with 0 gets no row.
        qint64 n[3] = {};
    };
    std::vector<Sums> sums;
    // Its two sources read their own rows only: the rows of the salesmen paid by profit when
    // there are any, and the rows of the goods with a commission class when there are any,
    // from those goods when they are few and the period takes in most days.
    const bool byProfit =
        commissionPart(scheme, 2) &&
        d.scalar(QStringLiteral("select count(*) from jxc_user where u_tcfs=1 and u_tc>0") + c.user(QString()))
                .toLongLong() > 0;
    QStringList classes;
    // The goods schemes 3, 4 and 5 stand for g_tclb 1, 2 and 3, hence part - 2.
    for (int part = 3; part <= 5; ++part)
        if (commissionPart(scheme, part)) classes << QString::number(part - 2);
    bool classedFirst = false;
    if (!classes.isEmpty()) {
        db::Statement goods(d, QStringLiteral("select count(*),sum(case when g_tclb in (%1) then 1 else 0 end) "
                                              "from jxc_goods")
                                   .arg(classes.join(QLatin1Char(','))));
        goods.step();
        const qint64 all = goods.value(0).toLongLong(), classed = goods.value(1).toLongLong();
        goods.reset();
        if (classed == 0) classes.clear();
        // The goods lead only when at most a tenth of them have a wanted class and the period is
        // wide: 50 of 600 gives 500 <= 600 and qualifies, 80 gives 800 and does not.
        classedFirst = wide && classed * 10 <= all;
    }
    if (byProfit || !classes.isEmpty()) {
        const QString margin = QStringLiteral("x.gl_dj-x.gl_cbj>y.u_zdlr");
        const QString gift = QStringLiteral("(x.g_sn='00000000' or x.g_name like '%(赠品)')");
        auto when = [](const QString& cond, const QString& value) {
            // There is no else, so a sum without a matching line is NULL and not 0, while count
            // below gives 0. That count, not the sum, decides whether a profit row is written.
            return QStringLiteral("sum(case when %1 then %2 end)").arg(cond, value);
        };
        auto count = [](const QString& cond) { return QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(cond); };
        const QString xs = QStringLiteral("x.gl_flag='xs'"), xt = QStringLiteral("x.gl_flag='xt'");
        // Only the part above u_zdlr earns: at gl_dj 30, gl_cbj 20, u_zdlr 4 and gl_sl 3 it is
        // (30-20-4)*3 = 18.
        const QString tclr = QStringLiteral("(x.gl_dj-x.gl_cbj-y.u_zdlr)*x.gl_sl");
        // The reader below relies on this order: salesman and class first, then eleven sums for v,
        // then three counts for n. An added or moved sum shifts the indexes that follow it.
        const QString figures =
            QStringLiteral("select y.u_sn,w.g_tclb,") +
            QStringList{when(xs + QStringLiteral(" and ") + margin, QStringLiteral("x.gl_lr")),
                        when(xs + QStringLiteral(" and ") + margin, tclr),
                        when(xt + QStringLiteral(" and ") + margin, QStringLiteral("x.gl_lr")),
                        when(xt + QStringLiteral(" and ") + margin, tclr),
                        when(xs + QStringLiteral(" and ") + gift, QStringLiteral("x.gl_lr")),
                        QStringLiteral("sum(x.gl_sl)"),
                        QStringLiteral("sum(x.gl_sl*w.g_tc)"),
                        QStringLiteral("sum(x.gl_zje)"),
                        QStringLiteral("sum(x.gl_zje*w.g_tc)*0.01"),
                        QStringLiteral("sum(x.gl_lr)"),
                        QStringLiteral("sum(x.gl_lr*w.g_tc)*0.01"),
                        count(xs + QStringLiteral(" and ") + margin),
                        count(xt + QStringLiteral(" and ") + margin),
                        count(xs + QStringLiteral(" and ") + gift)}
                .join(QLatin1Char(','));
        // The ledger's date range drives a source unless its goods lead (cross join keeps the
        // embedded engine from starting at the salesmen and reading every ledger row of theirs);
        // from the goods, the kinds and the period only filter each goods item's rows, read by
        // its index.
        const QString kinds = QStringLiteral("(x.gl_flag='xs' or x.gl_flag='xt')") + c.period(QStringLiteral("x.gl_kdrq"));
        auto scope = [&c, &kinds](bool goodsFirst) {
            return (goodsFirst ? QStringLiteral(" from jxc_goods w cross join jxc_goodslist x cross join jxc_user y "
                                                "cross join jxc_ckxx z")
                               : QStringLiteral(" from jxc_goodslist x cross join jxc_user y cross join jxc_ckxx z "
                                                "cross join jxc_goods w")) +
                   QStringLiteral(" where x.u_name=y.u_name and x.ck_sn=z.ck_sn and x.g_sn=w.g_sn and ") +
                   (goodsFirst ? db::FilterOnly(kinds) : kinds) + c.binding(QStringLiteral("z")) +
                   c.user(QStringLiteral("y."));
        };
        // The two sources cannot overlap, since one takes g_tclb 0 and the other the classes from
        // 1 up; union all therefore counts no ledger line twice.
        QStringList sources;
        if (byProfit)
            sources << figures + scope(false) +
                           QStringLiteral(" and w.g_tclb=0 and y.u_tcfs=1 and y.u_tc>0 group by y.u_sn,w.g_tclb");
        if (!classes.isEmpty())
            sources << figures + scope(classedFirst) +
                           QStringLiteral(" and w.g_tclb in (%1) group by y.u_sn,w.g_tclb")
                               .arg(classes.join(QLatin1Char(',')));
        db::Statement st(d, sources.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1"));
        while (st.step()) {
            Sums r;
            r.salesman = db::ValueToText(st.value(0));
            r.cls = st.value(1).toInt();
            // The sums start at column 2, after the salesman and the class, and the counts at 13 =
            // 2 + 11.
            for (int i = 0; i < 11; ++i) r.v[i] = st.value(2 + i);
            for (int i = 0; i < 3; ++i) r.n[i] = st.value(13 + i).toLongLong();
            sums.push_back(r);
        }
    }
    // A part's row of a salesman from the figures of the pass.
    auto row = [&d, &head](const char* text, const char* flag, const QString& values, const Sums& r,
                           const QVariantList& figures) {
        d.exec(head(text, flag, values) + QStringLiteral(" where a.u_sn=?1"), QVariantList{r.salesman} + figures);
    };
    if (byProfit) {
        const char* text = "业务员按利润提成";
        // Commission stays 0 in these working rows; the 2001 row works it out. Sales use the pair
        // v[0] and v[1], returns v[2] and v[3]; gifts have a single sum, v[4], which goes to both
        // places.
        const QString values = QStringLiteral("0,0,?2,?3,0,0,a.u_zdlr,a.u_tc");
        // By kind as the rows were: the sales, the returns, then the gifts.
        for (int kind = 0; kind < 3; ++kind)
            for (const Sums& r : sums)
                if (r.cls == 0 && r.n[kind] > 0)
                    row(text, "201", values, r, {r.v[2 * kind], kind < 2 ? r.v[2 * kind + 1] : r.v[4]});
        // Sums the kinds per salesman, so the 201 rows have to be there already. With 18 in
        // hz_rkzje and a rate of 10 the commission is 18*10*0.01 = 1.8.
        insert(text, "2001", QStringLiteral("0,0,b.yfje,b.sfje,0,b.sfje*b.tc*0.01,a.u_zdlr,b.tc"),
               QStringLiteral("select g_sn,max(hz_glkczje) as tc,sum(hz_rksl) as yfje,sum(hz_rkzje) as sfje from "
                              "jxc_jxchz where hz_flag='201' and a_name=") +
                   op + QStringLiteral(" group by g_sn"),
               QStringLiteral("a.u_sn=b.g_sn"));
    }
    // Class 0 matches no branch here, having been used above. The goods' g_tc is already inside
    // the figures, so no salesman's rate is applied: 12 pieces at 0.5 give 6, and an amount of
    // 1000 at 2 gives 1000*2*0.01 = 20.
    for (const Sums& r : sums) {
        if (r.cls == 1)
            row("商品按件提成", "3001", QStringLiteral("0,0,0,0,?2,?3,0,0"), r, {r.v[5], r.v[6]});
        else if (r.cls == 2)
            row("商品按金额提成", "4001", QStringLiteral("?2,?2,0,0,0,?3,0,0"), r, {r.v[7], r.v[8]});
        else if (r.cls == 3)
            row("商品按利润提成", "5001", QStringLiteral("0,0,?2,?2,0,?3,0,0"), r, {r.v[9], r.v[10]});
    }
    // The working rows can go only after the totals are built from them; left in place,
    // CommissionSummaryStatement would return them as well.
    d.exec(QStringLiteral("delete from jxc_jxchz where a_name=%1 and (hz_flag='101' or hz_flag='201')").arg(op));
    // The residue of binary fractions is no commission.
    d.exec(QStringLiteral("delete from jxc_jxchz where a_name=%1 and hz_flag='1002' and abs(hz_ckzje)<0.000001")
               .arg(op));
    tx.commit();
}

// The operator's name is taken when this is called, so it has to be the one the build ran under.
QString CommissionSummaryStatement() {
    return QStringLiteral("select * from jxc_jxchz where a_name=%1 order by g_sn,hz_flag").arg(SqlQuote(CurOperatorName));
}

QString CommissionLinesStatement(const QDate& from, const QDate& to, const QString& staff, int scheme) {
    const CommissionScope c = commissionScope(from, to, staff);
    // Each part of the union starts with these four columns, then gives eleven that describe the
    // line and seven with its figures. The order has to be the same throughout, because a union
    // matches columns by place.
    const QString head = QStringLiteral("select a.u_sn,a.u_name,%1 as tcfs,%2 as dsort,");
    const QString ledgerCols = QStringLiteral(
        "b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.gl_djh,b.gl_kdrq,b.ghs_sn,b.ghs_name,b.gl_sl,b.gl_taxdj,");
    const QString emptyGoods = QStringLiteral(
        "'' as g_sn,'' as g_name,'' as dw_name,'' as gg_name,'' as color_name,b.gl_djh,b.k_rq as gl_kdrq,"
        "b.k_ghskh as ghs_sn,e.kh_name as ghs_name,0 as gl_sl,0 as gl_taxdj,");
    const QString ledgerTables = QStringLiteral(
        " from jxc_goodslist b cross join jxc_user a cross join jxc_ckxx c cross join jxc_goods d where "
        "a.u_name=b.u_name and b.ck_sn=c.ck_sn and b.g_sn=d.g_sn");
    const QString ledgerScope = c.period(QStringLiteral("b.gl_kdrq")) + c.binding(QStringLiteral("c")) +
                                c.user(QStringLiteral("a."));
    auto q = [](const char* s) { return SqlQuote(QString::fromUtf8(s)); };
    QStringList parts;
    if (commissionPart(scheme, 1)) {
        const QString h = head.arg(q("业务员按销售额提成"), q("1001"));
        for (const char* header : {"jxc_lsxsd", "jxc_xsthd"})
            parts << h + emptyGoods +
                         QStringLiteral("b.k_sfje as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,"
                                        "b.k_sfje*a.u_tc*0.01 as tcje from jxc_user a,jxc_ysyfk b,jxc_ckxx c,%1 d,"
                                        "jxc_khxx e where a.u_sn=b.u_sn and c.ck_sn=d.ck_sn and b.k_ghskh=d.kh_sn and "
                                        "a.u_tcfs=0 and a.u_tc>0 and b.gl_djh=d.gl_djh and d.kh_sn=e.kh_sn and "
                                        "b.k_type='kh' and b.k_sfje<>0")
                             .arg(QLatin1String(header)) +
                         c.period(QStringLiteral("b.k_rq")) + c.binding(QStringLiteral("c")) +
                         c.user(QStringLiteral("a."));
        parts << h + emptyGoods +
                     QStringLiteral("b.k_sfje-b.k_yfje as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,"
                                    "b.k_sfje*a.u_tc*0.01 as tcje from jxc_user a,jxc_ysyfk b,jxc_khxx e where "
                                    "a.u_sn=b.u_sn and b.k_ghskh=e.kh_sn and a.u_tcfs=0 and a.u_tc>0 and "
                                    "b.k_djlx='SK' and b.k_type='kh'") +
                     c.period(QStringLiteral("b.k_rq")) + c.user(QStringLiteral("a."));
        // The same deduction as in the summary, but line by line from the ledger with the sign
        // turned: a gl_zje of 300 at a rate of 5 shows as -300 and -15.
        parts << head.arg(q("业务员按销售额提成-扣除商品提成"), q("1001")) + ledgerCols +
                     QStringLiteral("-b.gl_zje as gl_zje,0 as gl_lr,b.gl_cbj,b.gl_zcb,a.u_tc,a.u_zdlr,"
                                    "-b.gl_zje*a.u_tc*0.01 as tcje") +
                     ledgerTables +
                     QStringLiteral(" and a.u_tcfs=0 and a.u_tc>0 and d.g_tclb<>0 and (b.gl_flag='xs' or "
                                    "b.gl_flag='xt') and b.gl_zje<>0") +
                     ledgerScope;
        // One line per salesman for the whole period, without a document or customer. It borrows
        // the start of the period as its date, which the ordering needs.
        parts << head.arg(q("业务员按销售额提成欠款"), q("1002")) +
                     QStringLiteral("'' as g_sn,'' as g_name,'' as dw_name,'' as gg_name,'' as color_name,'' as "
                                    "gl_djh,%1 as gl_kdrq,'' as ghs_sn,'' as ghs_name,0 as gl_sl,0 as gl_taxdj,b.yfje "
                                    "as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,b.yfje*a.u_tc*0.01 "
                                    "as tcje from jxc_user a,(select u_sn,-1*(sum(k_yfje-k_sfje)) as yfje from "
                                    "jxc_ysyfk where k_type='kh'")
                         .arg(SqlQuote(c.start)) +
                     c.period(QStringLiteral("k_rq")) + c.user(QString()) +
                     QStringLiteral(" group by u_sn) b where a.u_sn=b.u_sn and a.u_tcfs=0 and a.u_tc>0");
    }
    if (commissionPart(scheme, 2)) {
        const QString h = head.arg(q("业务员按利润提成"), q("2001")) + ledgerCols;
        for (const char* flag : {"xs", "xt"})
            parts << h +
                         QStringLiteral("b.gl_zje,(b.gl_dj-b.gl_cbj-a.u_zdlr)*b.gl_sl as gl_lr,b.gl_cbj,b.gl_zcb,"
                                        "a.u_tc,a.u_zdlr,(b.gl_dj-b.gl_cbj-a.u_zdlr)*b.gl_sl*a.u_tc*0.01 as tcje") +
                         ledgerTables +
                         QStringLiteral(" and a.u_tcfs=1 and a.u_tc>0 and d.g_tclb=0 and b.gl_dj-b.gl_cbj>a.u_zdlr "
                                        "and b.gl_flag='%1'")
                             .arg(QLatin1String(flag)) +
                         ledgerScope;
        // Gift lines earn on their whole gl_lr, with no u_zdlr taken off and no margin required.
        parts << h +
                     QStringLiteral("b.gl_zje,b.gl_lr,b.gl_cbj,b.gl_zcb,a.u_tc,a.u_zdlr,b.gl_lr*a.u_tc*0.01 as tcje") +
                     ledgerTables +
                     QStringLiteral(" and a.u_tcfs=1 and a.u_tc>0 and d.g_tclb=0 and b.gl_flag='xs' and "
                                    "(b.g_sn='00000000' or b.g_name like '%(赠品)')") +
                     ledgerScope;
    }
    // What differs between the goods schemes; the loop adds the common rest. g_tc is given out as
    // u_tc so that it lands in the rate column of the other parts. Only the first multiplies by it
    // directly, the other two take it as a percentage.
    const struct {
        int part;
        const char* text;
        const char* sort;
        int cls;
        const char* values;
    } goodsParts[] = {
        {3, "商品按件提成", "3001", 1, "b.gl_zje,0 as gl_lr,b.gl_cbj,b.gl_zcb,d.g_tc as u_tc,0 as u_zdlr,b.gl_sl*d.g_tc as tcje"},
        {4, "商品按金额提成", "4001", 2,
         "b.gl_zje,0 as gl_lr,b.gl_cbj,b.gl_zcb,d.g_tc as u_tc,0 as u_zdlr,b.gl_zje*d.g_tc*0.01 as tcje"},
        {5, "商品按利润提成", "5001", 3,
         "b.gl_zje,b.gl_lr,b.gl_cbj,b.gl_zcb,d.g_tc as u_tc,0 as u_zdlr,b.gl_lr*d.g_tc*0.01 as tcje"}};
    for (const auto& g : goodsParts) {
        if (!commissionPart(scheme, g.part)) continue;
        parts << head.arg(q(g.text), q(g.sort)) + ledgerCols + QLatin1String(g.values) + ledgerTables +
                     QStringLiteral(" and d.g_tclb=%1 and (b.gl_flag='xs' or b.gl_flag='xt')").arg(g.cls) + ledgerScope;
    }
    // The union is wrapped so that it can be ordered by column name. scheme has to be 0 to 5;
    // another value adds no part and leaves the brackets empty.
    return QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") lines order by u_sn,dsort,gl_kdrq desc");
}
