/*
 * Prepares a till return from an earlier sale and keeps its quantities within what is left to take
 * back. LoadTillSaleForReturn copies the sale's open lines into jxc_xsthsp, where id2 points to
 * the sale line; SetTillReturnQty lowers a line, and TillReturnQtyRefusal compares the lines with
 * the sale again, since other returns may have been saved meanwhile. A return line counts as taken
 * back only when jxc_xsthd has a header under its number, so lines still being edited do not
 * reduce what others can return.
 */
#include "pos/till_return.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "pos/till_sale.h"

#include <cmath>

namespace {

// What the saved returns took back of a sale line (alias s) so far, leaving out the return
// being written (?1).
const char* const kTakenBack =
    "ifnull((select sum(o.th_sl) from jxc_xsthsp o where o.id2=s.id and o.gl_djh<>?1 and exists (select 1 "
    "from jxc_xsthd h where h.gl_djh=o.gl_djh)),0)";

// A sale marked returned with no till return taken from it was taken back whole elsewhere.
bool takenBackElsewhere(const QString& sale) {
    // One saved till return against any line of the sale makes this false even though ls_th is
    // set; the quantities then decide what can still come back.
    return !Db().scalar(QStringLiteral(
                            "select 1 from jxc_lsxsd a where a.gl_djh=?1 and a.ls_th<>0 and not exists "
                            "(select 1 from jxc_xsthsp o join jxc_lsxssp s on s.id=o.id2 where "
                            "s.gl_djh=a.gl_djh and exists (select 1 from jxc_xsthd h where "
                            "h.gl_djh=o.gl_djh)) limit 1"),
                        {sale})
                .isNull();
}

}  // namespace

// PrintTillReceipt recognises a return by this XT prefix.
QString NewTillReturnNumber() {
    return GetTodayDjhPastLines(QStringLiteral("jxc_xsthd"), QStringLiteral("jxc_xsthsp"),
                                QStringLiteral("XT"));
}

QString TillReturnQtyText() {
    return QStringLiteral("退货数量不能大于销售数量！");
}

// Returns an empty text on success, otherwise the message to show. The return number and the sale
// are written only after the commit, so a refusal leaves the caller's values as they were.
QString LoadTillSaleForReturn(const QString& entry, const QString& cashier, QString& returnNumber,
                              TillReturnSale& sale, bool claimed) {
    db::Database& d = Db();
    const QString key = entry.trimmed();
    TillReturnSale s;
    {
        // Documents noted "gd" are treated as not existing. Null notes need their own test because
        // null<>'gd' is not true in SQL. The left join lets a sale without a member load with a
        // blank card.
        db::Statement st(
            d, QStringLiteral("select a.gl_djh,a.pos_xsrq,b.hy_bh,a.hy_sn,a.kh_sn,a.ck_sn,a.u_sn from "
                              "jxc_posxsd a left outer join jxc_hyxx b on a.hy_sn=b.hy_sn where "
                              "(a.pos_note<>'gd' or a.pos_note is null) and a.gl_djh=?1 order by a.id"));
        st.bind(1, key);
        if (!st.step()) return QStringLiteral("该销售单不存在！");
        s.number = db::ValueToText(st.value(0));
        s.date = db::ValueToText(st.value(1));
        s.memberCard = db::ValueToText(st.value(2));
        s.member = db::ValueToText(st.value(3));
        s.customer = db::ValueToText(st.value(4));
        s.warehouse = db::ValueToText(st.value(5));
        s.salesman = db::ValueToText(st.value(6));
    }
    db::Transaction tx(d);
    if (takenBackElsewhere(s.number)) return TillSaleReturnedText();
    QString number = returnNumber;
    // A header in either table means the number is already used by a saved document, and its lines
    // must not be touched.
    const bool saved =
        !d.scalar(QStringLiteral("select 1 from jxc_xsthd where gl_djh=?1 limit 1"), {number}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 limit 1"), {number}).isNull();
    // The window's own earlier lines make way for the sale's; only they may stand under its
    // number,
    // and anything else there (another running program's number too) gets the return a fresh one.
    const QString lines = QStringLiteral("jxc_xsthsp");
    const bool theirs = DjhHeldElsewhere(lines, number);
    if (claimed && !saved && !theirs)
        d.exec(QStringLiteral("delete from jxc_xsthsp where gl_djh=?1 and a_name=?2"), {number, cashier});
    // Lines that remain after the deletion are not this window's to replace, so the number is
    // given up as well. The hold is released only when it is not another program's.
    if (saved || theirs ||
        !d.scalar(QStringLiteral("select 1 from jxc_xsthsp where gl_djh=?1 limit 1"), {number}).isNull()) {
        if (!theirs) ReleaseDjh(lines, number);
        number = NewTillReturnNumber();
    }
    // Holds the final number, kept or fresh, before lines are written under it. In the insert, a
    // sale line of 5 at 10.00 with rate 0.9 and 2 already back offers 3 for 27.00. An untouched
    // line copies its stored amounts instead, so a full return gives back exactly what was
    // charged. th_zhje keeps the quantity sold.
    HoldDjh(lines, number);
    // Each line offers what earlier returns left of it; the sale's settlement line comes
    // back with its first return only.
    d.exec(
        QStringLiteral(
            "insert into jxc_xsthsp (gl_djh,g_sn,dw_name,g_sptm,g_zhxs,t_scrq,th_dj,th_sl,th_zhje,th_zje,"
            "th_je,th_dzl,th_tax,th_taxdj,th_taxje,th_lsj,th_cbj,th_zcb,th_zsl,a_name,id2) select ?1,g_sn,"
            "dw_name,g_sptm,g_zhxs,t_scrq,ls_dj,round(ls_sl-back,6),ls_sl,iif(back=0,ls_zje,"
            "ls_dj*ls_dzl*(ls_sl-back)),iif(back=0,ls_je,ls_dj*ls_dzl*(ls_sl-back)),ls_dzl,ls_tax,ls_taxdj,"
            "ls_taxje,ls_lsj,ls_cbj,iif(back=0,ls_zcb,ls_cbj*(ls_sl-back)),iif(back=0,ls_zsl,"
            "(ls_sl-back)*g_zhxs),?2,id from (select s.*,%1 as back,(select count(*) from jxc_xsthsp o "
            "where o.id2=s.id and exists (select 1 from jxc_xsthd h where h.gl_djh=o.gl_djh)) as "
            "taken from jxc_lsxssp s where s.gl_djh=?3) x where ls_sl-back>0.000001 or (g_sn="
            "'00000000' and taken=0) order by id")
            .arg(QLatin1String(kTakenBack)),
        {number, cashier, s.number});
    // No line with a positive quantity means nothing is left to return; leaving here skips the
    // commit.
    if (d.scalar(QStringLiteral("select count(*) from jxc_xsthsp where gl_djh=?1 and a_name=?2 and th_sl>0"),
                 {number, cashier})
            .toLongLong() == 0)
        return TillSaleReturnedText();
    tx.commit();
    returnNumber = number;
    sale = s;
    return {};
}

// A return without a sale has nothing to compare with and passes. Otherwise, of 5 sold with 2
// taken back by another saved return, 3 are left and asking for 4 is refused.
QString TillReturnQtyRefusal(const QString& number, const QString& cashier, const QString& sale) {
    if (sale.isEmpty()) return {};
    if (takenBackElsewhere(sale)) return TillSaleReturnedText();
    db::Statement st(Db(), QStringLiteral("select r.th_sl,s.ls_sl-%1 from jxc_xsthsp r join jxc_lsxssp s on "
                                          "s.id=r.id2 and s.gl_djh=?3 where r.gl_djh=?1 and r.a_name=?2 and "
                                          "r.g_sn<>'00000000'")
                               .arg(QLatin1String(kTakenBack)));
    // The text of kTakenBack uses ?1 as well, so the return's own number must be the first value
    // bound in each query that embeds it.
    st.bindAll({number, cashier, sale});
    bool over = false, anyLeft = false;
    while (st.step()) {
        const double asked = st.value(0).toDouble();
        const double left = st.value(1).toDouble();
        // The small tolerance absorbs the rounding error of summed fractional quantities such as
        // weights. If nothing is left on any line, the message says that the sale was returned,
        // not that a quantity is too large.
        if (left > 0.000001) anyLeft = true;
        if (asked > left + 0.000001) over = true;
    }
    if (!over) return {};
    return anyLeft ? TillReturnQtyText() : TillSaleReturnedText();
}

QString SetTillReturnQty(qint64 lineId, double qty) {
    if (qty <= 0) return QStringLiteral("数量必须大于0！");
    db::Database& d = Db();
    db::Transaction tx(d);
    const double now = d.scalar(QStringLiteral("select th_sl from jxc_xsthsp where id=?1"), {lineId}).toDouble();
    // The limit is the line's present quantity, which loading set to what was left. An unknown id
    // reads as 0, so any quantity is refused.
    if (qty > now) return TillReturnQtyText();
    d.exec(QStringLiteral("update jxc_xsthsp set th_sl=?1,th_zje=th_dj*th_dzl*?1,th_je=th_dj*th_dzl*?1,"
                          "th_zsl=?1*g_zhxs,th_zcb=th_cbj*?1 where id=?2"),
           {qty, lineId});
    tx.commit();
    return {};
}

// Rounds a refund up to the till's decimals: 12.01 becomes 13 with "0", 12.34 becomes 12.4 with
// "1" and 12.345 becomes 12.35 with "2". Totals that already fit stay unchanged.
QString TillRefundTotal(double total, const QString& decimals) {
    const QString text = db::FormatReal(total);
    if (decimals == QLatin1String("0")) {
        const double whole = std::floor(total);
        return whole < total ? db::FormatReal(whole + 1) : text;
    }
    const int n = decimals.toInt();
    const int point = text.indexOf(QLatin1Char('.'));
    // Cutting the text rather than multiplying and rounding keeps 12.3 from turning into 12.4
    // through a binary remainder.
    const QString cut = point < 0 ? text : text.left(point + n + 1);
    if (!(cut.toDouble() < total)) return cut;
    // Something was cut off, so one step of the last decimal is added; rounding to 6 places
    // removes the tail the addition can leave.
    return db::FormatReal(RoundHalfUp(cut.toDouble() + (n == 1 ? 0.1 : 0.01), 6));
}
