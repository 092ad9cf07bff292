#include "support/till_fixtures.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "posting/goods_ledger.h"
#include "platform/db/database.h"
#include "posting/posting_rows.h"
#include "pos/till_sale.h"

namespace fx {

namespace {

// Fixes the clock at the moment while a till document is written.
class ClockAt {
public:
    explicit ClockAt(const QString& time) : previous_(Now()) {
        const QString t = time.size() <= 10 ? time + QStringLiteral(" 10:00:00") : time;
        SetFixedNow(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    ~ClockAt() { SetFixedNow(previous_); }

private:
    QDateTime previous_;
};

TillSale tillSaleOf(const TillSaleOptions& o) {
    TillSale sale;
    sale.cashier = o.cashier.isEmpty() ? CurOperatorName : o.cashier;
    sale.warehouse = o.warehouse;
    sale.memberCard = o.memberCard;
    sale.number = o.number.isEmpty()
                      ? GetTodayDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"))
                      : o.number;
    return sale;
}

double writeLines(TillSale& sale, const QVector<TillLine>& lines) {
    double total = 0;
    for (const TillLine& l : lines) {
        TillLineValues v;
        v.goods = l.goods;
        v.unit = l.unit.isEmpty() ? text(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {l.goods})
                                  : l.unit;
        v.barcode = text(QStringLiteral("select g_sptm from jxc_goods where g_sn=?1"), {l.goods});
        v.batch = l.batchDate.isEmpty() ? TodayText() : l.batchDate;
        v.factor = l.factor;
        v.qty = l.qty;
        v.price = l.gift ? 0 : l.price;
        v.discount = l.discount;
        v.amount = v.price * v.discount * v.qty;
        v.retail = num(QStringLiteral("select g_lsj from jxc_goods where g_sn=?1"), {l.goods});
        v.cost = GetAvgCost(l.goods, sale.warehouse, TodayText());
        v.gift = l.gift ? QStringLiteral("(赠品)") : QString();
        AddTillLine(sale, v);
        total += v.amount;
    }
    return total;
}

}  // namespace

QString addTillSale(const QString& time, const QVector<TillLine>& lines, const TillSaleOptions& o) {
    ClockAt clock(time);
    TillSale sale = tillSaleOf(o);
    const QString saved = CurOperatorName;
    CurOperatorName = sale.cashier;
    const double total = RoundHalfUp(writeLines(sale, lines), 2);
    TillPayment p;
    p.payable = total;
    p.rounding = o.rounding;
    p.storedValue = o.storedValue;
    p.bankCard = o.bankCard;
    p.voucher = o.voucher;
    p.wechat = o.wechat;
    p.alipay = o.alipay;
    p.cash = o.cash >= 0 ? o.cash
                         : RoundHalfUp(total - o.rounding - o.storedValue - o.bankCard - o.voucher - o.wechat -
                                           o.alipay,
                                       2);
    p.change = o.change;
    p.note = o.note;
    p.salesman = o.salesman;
    QString number;
    try {
        number = WriteTillDocument(TillSaleKind(), sale, p);
    } catch (...) {
        CurOperatorName = saved;
        throw;
    }
    CurOperatorName = saved;
    return number;
}

QString addHeldSale(const QString& date, const QVector<TillLine>& lines, const TillSaleOptions& o) {
    ClockAt clock(date);
    TillSale sale = tillSaleOf(o);
    const double total = RoundHalfUp(writeLines(sale, lines), 2);
    HoldTillSale(sale, total, o.salesman);
    return sale.number;
}

QString addTillReturn(const QString& time, const QVector<TillLine>& lines, const TillSaleOptions& o) {
    ClockAt clock(time);
    const QString cashier = o.cashier.isEmpty() ? CurOperatorName : o.cashier;
    QVector<Line> docLines;
    for (const TillLine& l : lines) docLines.push_back({l.goods, l.qty, l.price, l.batchDate});
    DocOptions d;
    d.warehouse = o.warehouse;
    d.handler = o.salesman;
    d.operatorName = cashier;
    d.number = o.number;
    db::Database& db = Db();
    db::Transaction tx(db);
    const QString number = postSalesReturn(TodayText(), docLines, d);
    const QString member = MemberOfCard(o.memberCard);
    db.exec(QStringLiteral(
                "insert into jxc_posxssp (gl_djh,g_sn,a_name,t_scrq,dw_name,g_sptm,g_zhxs,pos_dj,pos_sl,"
                "pos_zje,pos_dzl,pos_zhje,pos_cbj,pos_zcb,pos_lsj,pos_zsl,t_zp) select gl_djh,g_sn,?2,t_scrq,"
                "dw_name,g_sptm,g_zhxs,th_dj,-th_sl,-th_zje,th_dzl,-th_zje,th_cbj,-th_zcb,th_lsj,-th_zsl,'' "
                "from jxc_xsthsp where gl_djh=?1 order by id"),
            {number, cashier});
    const double total = num(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?1"), {number});
    InsertRow(QStringLiteral("jxc_posxsd"),
              {{"gl_djh", number},
               {"hy_sn", member},
               {"pos_xsrq", Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
               {"kh_sn", kCustomer},
               {"ck_sn", o.warehouse},
               {"pos_yfje", -total},
               {"pos_sfje", -total},
               {"pos_mlje", 0},
               {"pos_yhje", 0},
               {"pos_yhzkje", 0},
               {"a_name", cashier},
               {"u_sn", o.salesman},
               {"pos_note", o.note},
               {"pos_zffs", 1},
               {"pos_xj", -total},
               {"pos_czk", 0},
               {"pos_yhk", 0},
               {"pos_djq", 0},
               {"pos_wxje", 0},
               {"pos_zfbje", 0},
               {"pos_zlje", 0},
               {"pos_rjid", ""},
               {"pos_bcjf", 0},
               {"pos_zjf", 0},
               {"pos_jfye", 0}});
    db.exec(
        QStringLiteral("update jxc_xsthd set hy_sn=?2,a_name=?3,th_checker=?3,pos_rjid='' where gl_djh=?1"),
        {number, member, cashier});
    db.exec(QStringLiteral("update jxc_goodslist set gl_fdmc='99' where gl_djh=?1"), {number});
    tx.commit();
    return number;
}

}  // namespace fx
