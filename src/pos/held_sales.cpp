/*
 * Moves sales between the working lines in jxc_lsxssp and the held ones, which have a header in
 * jxc_posxsd marked pos_note 'gd' and lines in jxc_posxssp. Holding and recalling copy the lines
 * and then delete the source in one transaction, so a sale is not left in both places. Recalling
 * and deleting return an empty text on success and otherwise the message to show.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "pos/till_sale_internal.h"

// Held sales: holding the lines aside, recalling and deleting them, and the purge of
// earlier days.

using till_internal::txt;

void PurgeHeldSales() {
    // Only "0" and "False" switch the purge off; any other value, also an empty one, lets it run.
    if (ParamPoshooktoday == QLatin1String("0") || ParamPoshooktoday == QLatin1String("False")) return;
    db::Transaction tx(Db());
    // The lines go first because they are found through their headers; with the headers gone, this
    // subquery would match nothing.
    Db().exec(QStringLiteral("delete from jxc_posxssp where gl_djh in (select gl_djh from jxc_posxsd where "
                             "pos_note='gd' and pos_xsrq<?1)"),
              {TodayText()});
    Db().exec(QStringLiteral("delete from jxc_posxsd where pos_note='gd' and pos_xsrq<?1"), {TodayText()});
    tx.commit();
}

void HoldTillSale(const TillSale& sale, double total, const QString& salesman) {
    db::Database& d = Db();
    // The copy and the delete below share these two keys, so exactly the lines that were copied
    // are removed.
    const QVariantList mine{sale.number, sale.cashier};
    db::Transaction tx(d);
    d.exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_scrq,"
                          "pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs,t_zp) select gl_djh,g_sn,ls_dj,"
                          "ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,t_scrq,ls_cbj,ls_zcb,ls_lsj,ls_zsl,dw_name,g_sptm,"
                          "g_zhxs,t_zp from jxc_lsxssp where gl_djh=?1 and a_name=?2 order by id"),
           mine);
    d.exec(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_sfje,pos_note,a_name,u_sn,ck_sn) "
                          "values (?1,?2,?3,?4,0,'gd',?5,?6,?7)"),
           {sale.number, MemberOfCard(sale.memberCard), TodayText(), total, sale.cashier, salesman, sale.warehouse});
    d.exec(QStringLiteral("delete from jxc_lsxssp where gl_djh=?1 and a_name=?2"), mine);
    ReleaseDjh(QStringLiteral("jxc_lsxssp"), sale.number);
    tx.commit();
}

QString HeldSaleGoneText() {
    return QStringLiteral("该挂单已不存在，可能已在其他收银台解挂！");
}

QString RecallHeldSale(const QString& number, const QString& cashier, QString& member) {
    db::Database& d = Db();
    db::Transaction tx(d);
    // Looked up inside the transaction, because another till may have taken the sale since the
    // list was shown. On refusal member keeps its old value.
    const QVariant held =
        d.scalar(QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=?1 and pos_note='gd' order by id limit 1"),
                 {number});
    if (held.isNull()) return HeldSaleGoneText();
    member = txt(held);
    // The recalled sale is entered by this run again.
    HoldDjh(QStringLiteral("jxc_lsxssp"), number);
    // The lines now belong to the cashier who recalls them, not to the one who held them. ls_dhdj
    // is not kept with a held sale and is worked out again from pos_dj and pos_dzl.
    d.exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ls_je,"
                          "ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_cbj,ls_zcb,ls_dhdj,t_scrq,ls_zsl,dw_name,g_sptm,"
                          "g_zhxs) select gl_djh,pos_dj,pos_sl,pos_zje,g_sn,?2,pos_dzl,pos_zje,t_zp,pos_zje,0,pos_dj,0,"
                          "pos_lsj,pos_sl,pos_cbj,pos_zcb,pos_dj*pos_dzl,t_scrq,pos_zsl,dw_name,g_sptm,g_zhxs from "
                          "jxc_posxssp where gl_djh=?1 order by id"),
           {number, cashier});
    d.exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?1"), {number});
    d.exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?1"), {number});
    tx.commit();
    return {};
}

QString DeleteHeldSale(const QString& number) {
    db::Database& d = Db();
    db::Transaction tx(d);
    // The deletes below go by number alone, so this check is what limits them to held sales.
    if (d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 and pos_note='gd' limit 1"), {number})
            .isNull())
        return HeldSaleGoneText();
    d.exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?1"), {number});
    d.exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?1"), {number});
    tx.commit();
    return {};
}
