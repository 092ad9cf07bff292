/*
 * Collects gift lines in jxc_dhzp under a document number and operator, tests whether they can be
 * redeemed, and posts them. Adding a gift touches only the lines; confirming runs the check first
 * and then writes the header, points, expense, ledger, stock and month figures in one transaction.
 * The lines are the shared state between the three functions, selected by number plus
 * CurOperatorName, so all of them must run under the operator who added the gifts. Posting leaves
 * the lines in place, so a posted number must not be confirmed again.
 */
#include "members/points_redemption.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "posting/goods_ledger.h"
#include "posting/stock.h"

void AddRedemptionGift(const QString& number, const QString& goods) {
    db::Transaction tx(Db());
    // The gift is looked up by number, goods and operator, so a repeated pick raises the existing
    // line instead of making a second one.
    if (Db().scalar(
                QStringLiteral("select id from jxc_dhzp where gl_djh=?1 and g_sn=?2 and a_name=?3 limit 1"),
                {number, goods, CurOperatorName})
            .isValid()) {
        // Adds the line's own dh_zpjf, stored when the line was created, so a later change to the
        // gift's points does not alter it. A line of 2 pieces at 50 points holds 100 and becomes 3
        // pieces and 150.
        Db().exec(QStringLiteral(
                      "update jxc_dhzp set dh_sl=dh_sl+1,dh_jf=dh_jf+dh_zpjf where gl_djh=?1 and g_sn=?2 "
                      "and a_name=?3"),
                  {number, goods, CurOperatorName});
    } else {
        // Copies the points price from jxc_goods into the new line, with null counting as 0.
        // Because it is an insert from a select, an unknown goods number inserts no row and raises
        // no error.
        Db().exec(
            QStringLiteral("insert into jxc_dhzp (gl_djh,g_sn,dh_zpjf,dh_sl,dh_jf,a_name) select ?1,g_sn,"
                           "ifnull(g_zpjf,0),1,ifnull(g_zpjf,0),?2 from jxc_goods where g_sn=?3"),
            {number, CurOperatorName, goods});
    }
    tx.commit();
}

// The tests run in order and the first failure is returned as the text to show. No lines at all
// sum to 0 points and pass, so a caller that must not post an empty document tests for that
// itself.
QString CheckRedemption(const QString& number, const QString& card, bool ordinary, const QString& warehouse) {
    const double points =
        Db().scalar(QStringLiteral("select ifnull(sum(dh_jf),0) from jxc_dhzp where gl_djh=?1 and a_name=?2"),
                    {number, CurOperatorName})
            .toDouble();
    if (ordinary) {
        if (points != 0) return QStringLiteral("您只能兑换积分为0的商品！");
    } else {
        if (card.isEmpty()) return QStringLiteral("请选择会员！");
        const QVariant held = Db().scalar(
            QStringLiteral("select ifnull(hy_jf,0) from jxc_hyxx where hy_bh=?1 order by id limit 1"),
            {card});
        // An invalid result means no member row has this card; a member whose points are null
        // still yields a valid 0 and goes on to the comparison.
        if (!held.isValid()) return QStringLiteral("请选择会员！");
        if (held.toDouble() < points) return QStringLiteral("积分不足，不能兑换！");
    }
    // Pieces are summed per gift before comparing, and a gift with no stock row in this warehouse
    // counts as 0 held. Lines totalling 3 pieces against a stock of 2 are refused, while exactly 2
    // pass.
    if (!StrIsTrue(ParamKc)) {
        // Without negative stock, no gift leaves the warehouse in more pieces than it holds.
        const QVariant short_ = Db().scalar(
            QStringLiteral(
                "select a.g_sn from jxc_dhzp a left join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=?3 "
                "where a.gl_djh=?1 and a.a_name=?2 group by a.g_sn,b.kc_sl "
                "having sum(a.dh_sl)>ifnull(b.kc_sl,0) limit 1"),
            {number, CurOperatorName, warehouse});
        if (short_.isValid()) return QStringLiteral("该赠品数量不足，不能兑换！");
    }
    return {};
}

QString ConfirmRedemption(const QString& number, const QString& card, bool ordinary,
                          const QString& warehouse) {
    // Runs before the transaction opens, so a refusal returns with nothing written.
    const QString refusal = CheckRedemption(number, card, ordinary, warehouse);
    if (!refusal.isEmpty()) return refusal;
    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString now = Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    db::Transaction tx(Db());
    // An ordinary customer is posted under member number 100001. That row has to exist in
    // jxc_hyxx, since the ledger insert below joins on the member and would otherwise produce no
    // lines.
    const QString member =
        ordinary
            ? QStringLiteral("100001")
            : db::ValueToText(Db().scalar(
                  QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?1 order by id limit 1"), {card}));
    db::Statement tot(Db(), QStringLiteral("select ifnull(sum(dh_jf),0),ifnull(sum(dh_sl),0) from jxc_dhzp "
                                           "where gl_djh=?1 and a_name=?2"));
    tot.bindAll({number, CurOperatorName});
    tot.step();
    const double points = tot.value(0).toDouble();
    const double pieces = tot.value(1).toDouble();
    Db().exec(QStringLiteral("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_sl,dh_jf,dh_note,a_name,ck_sn) "
                             "values (?1,?2,?3,?4,?5,'兑换',?6,?7)"),
              {number, member, now, pieces, points, CurOperatorName, warehouse});
    // For an ordinary customer this subtracts 0, because the check has already refused any lines
    // worth points.
    Db().exec(QStringLiteral("update jxc_hyxx set hy_jf=ifnull(hy_jf,0)-?1 where hy_sn=?2"),
              {points, member});
    // Cost is pieces times the goods' current g_pjjj. Two pieces at 3.5 give 7, entered below as
    // -7; a total of 0 writes no expense row.
    const double cost =
        Db().scalar(QStringLiteral("select ifnull(sum(a.dh_sl*ifnull(b.g_pjjj,0)),0) from jxc_dhzp a,"
                                   "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=?1 and a.a_name=?2"),
                    {number, CurOperatorName})
            .toDouble();
    if (cost != 0)
        Db().exec(
            QStringLiteral(
                "insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,"
                "de_sn,fy_kmmc,fy_chk) values (?1,?2,'费用',?3,?4,?5,?6,'费用','1','100001','现金','1')"),
            {number, today, -cost, GetFirstUserSn(),
             QStringLiteral("兑换赠品数量 ") + db::FormatReal(pieces) + QStringLiteral(" 的成本费用"),
             CurOperatorName});
    // Builds one 'dh' ledger row per gift line, valued at g_pjjj. The header must already be
    // inserted, because the select starts from jxc_dhd, and the inner joins drop a line whose
    // goods, warehouse or member row is missing.
    Db().exec(
        QStringLiteral(
            "insert into jxc_goodslist "
            "(gl_flag,gl_djh,gl_kdrq,gl_chkrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
            "gl_dj,gl_pjjj,gl_taxdj,gl_sl,gl_sysl,gl_zje,gl_je,gl_lr,gl_dqkc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,"
            "gl_tax,"
            "gl_taxje,gl_lsj,gl_dzl,u_name,a_name,gl_checker,ck_sn,ck_name,ghs_sn,ghs_name,gl_fdmc,gl_note) "
            "select "
            "'dh',a.gl_djh,?1,?1,c.g_sn,c.g_name,c.g_jm,c.dw_name,c.gg_name,c.color_name,ifnull(c.g_pjjj,0),"
            "ifnull(c.g_pjjj,0),ifnull(c.g_pjjj,0),b.dh_sl,b.dh_sl,b.dh_sl*ifnull(c.g_pjjj,0),"
            "b.dh_sl*ifnull(c.g_pjjj,0),0,0,0,0,0,0,0,0,0,1,?2,b.a_name,?3,a.ck_sn,d.ck_name,e.hy_sn,e.hy_"
            "name,'',"
            "a.dh_note from jxc_dhd a,jxc_dhzp b,jxc_goods c,jxc_ckxx d,jxc_hyxx e where a.gl_djh=b.gl_djh "
            "and "
            "b.g_sn=c.g_sn and a.ck_sn=d.ck_sn and a.hy_sn=e.hy_sn and a.gl_djh=?4 and b.a_name=?3 order by "
            "b.id"),
        {today, GetFirstUserName(), CurOperatorName, number});
    // Reads the new ledger rows back because the loop needs their ids, which the insert from a
    // select does not hand over.
    db::Query rows(&Db());
    rows.Open(QStringLiteral(
                  "select a.id,a.g_sn,a.gl_sl,ifnull(b.g_pjjj,0) as cost from jxc_goodslist a,jxc_goods b "
                  "where a.g_sn=b.g_sn and a.gl_djh=%1 and a.gl_flag='dh' order by a.id")
                  .arg(SqlQuote(number)));
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QString goods = rows.CellText(r, 1);
        const double qty = rows.Cell(r, 2).toDouble();
        // Each gift goes out of both the warehouse stock and the goods' total g_kc, so the two
        // figures move by the same quantity. The ledger row is recalculated only after both have
        // changed.
        ChangeWarehouseStock(goods, warehouse, -qty, -qty, 0, rows.Cell(r, 3).toDouble());
        Db().exec(QStringLiteral("update jxc_goods set g_kc=ifnull(g_kc,0)-?1 where g_sn=?2"), {qty, goods});
        RecalcGoodsLedger(rows.Cell(r, 0).toLongLong());
    }
    WriteLog(QStringLiteral("增加赠品兑换单") + number + QStringLiteral("，共") +
             QString::number(rows.RecordCount()) + QStringLiteral("种商品"));
    const QString month = Today().toString(QStringLiteral("yyyy-MM"));
    // Comes after the loop so that the month's figures are updated once every gift has left the
    // stock, and before the commit so that they belong to the same transaction.
    PrepareAndUpdateMonthStock(warehouse, month);
    tx.commit();
    return {};
}
