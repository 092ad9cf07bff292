#include "pos/till_return.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "pos/till_sale.h"

#include <cmath>

QString LoadTillSaleForReturn(const QString& entry, const QString& cashier, QString& returnNumber,
                              TillReturnSale& sale) {
    db::Database& d = Db();
    const QString key = entry.trimmed();
    db::Statement st(d, QStringLiteral("select a.gl_djh,a.pos_xsrq,b.hy_bh,a.hy_sn,a.kh_sn,a.ck_sn,a.u_sn from "
                                       "jxc_posxsd a left outer join jxc_hyxx b on a.hy_sn=b.hy_sn where "
                                       "(a.pos_note<>'gd' or a.pos_note is null) and a.gl_djh=?1 order by a.id"));
    st.bind(1, key);
    if (!st.step()) return QStringLiteral("该销售单不存在！");
    TillReturnSale s;
    s.number = db::ValueToText(st.value(0));
    s.date = db::ValueToText(st.value(1));
    s.memberCard = db::ValueToText(st.value(2));
    s.member = db::ValueToText(st.value(3));
    s.customer = db::ValueToText(st.value(4));
    s.warehouse = db::ValueToText(st.value(5));
    s.salesman = db::ValueToText(st.value(6));
    if (!d.scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?1 and ls_th<>0 limit 1"), {s.number})
             .isNull())
        return TillSaleReturnedText();
    db::Transaction tx(d);
    if (!d.scalar(QStringLiteral("select 1 from jxc_xsthsp where gl_djh=?1 and a_name<>?2 limit 1"),
                  {returnNumber, cashier})
             .isNull())
        returnNumber = GetTodayDjh(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    d.exec(QStringLiteral("delete from jxc_xsthsp where gl_djh=?1"), {returnNumber});
    d.exec(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,dw_name,g_sptm,g_zhxs,t_scrq,th_dj,th_sl,th_zhje,th_zje,"
                          "th_je,th_dzl,th_tax,th_taxdj,th_taxje,th_lsj,th_cbj,th_zcb,th_zsl,a_name) select ?1,g_sn,"
                          "dw_name,g_sptm,g_zhxs,t_scrq,ls_dj,ls_sl,ls_sl,ls_zje,ls_je,ls_dzl,ls_tax,ls_taxdj,ls_taxje,"
                          "ls_lsj,ls_cbj,ls_zcb,ls_zsl,?2 from jxc_lsxssp where gl_djh=?3 order by id"),
           {returnNumber, cashier, s.number});
    tx.commit();
    sale = s;
    return {};
}

QString SetTillReturnQty(qint64 lineId, double qty) {
    if (qty <= 0) return QStringLiteral("数量必须大于0！");
    db::Database& d = Db();
    db::Transaction tx(d);
    const double now = d.scalar(QStringLiteral("select th_sl from jxc_xsthsp where id=?1"), {lineId}).toDouble();
    if (qty > now) return QStringLiteral("退货数量不能大于销售数量！");
    d.exec(QStringLiteral("update jxc_xsthsp set th_sl=?1,th_zje=th_dj*th_dzl*?1,th_je=th_dj*th_dzl*?1,"
                          "th_zsl=?1*g_zhxs,th_zcb=th_cbj*?1 where id=?2"),
           {qty, lineId});
    tx.commit();
    return {};
}

QString TillRefundTotal(double total, const QString& decimals) {
    const QString text = db::FormatReal(total);
    if (decimals == QLatin1String("0")) {
        const double whole = std::floor(total);
        return whole < total ? db::FormatReal(whole + 1) : text;
    }
    const int n = decimals.toInt();
    const int point = text.indexOf(QLatin1Char('.'));
    const QString cut = point < 0 ? text : text.left(point + n + 1);
    if (!(cut.toDouble() < total)) return cut;
    return db::FormatReal(RoundHalfUp(cut.toDouble() + (n == 1 ? 0.1 : 0.01), 6));
}
