/*
 * Builds till documents by calling the program's own till functions, so tests read rows shaped
 * like those of the real till. The entry points set the clock first, since numbers, batch dates
 * and costs depend on the day, then write or load the lines, work out the total from them, and
 * finally write or hold the document. Sales and returns also switch the global CurOperatorName to
 * the cashier while writing and put it back afterwards.
 */
#include "support/till_fixtures.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "posting/goods_ledger.h"
#include "platform/db/database.h"
#include "posting/posting_rows.h"
#include "pos/till_return.h"
#include "pos/till_sale.h"

#include <stdexcept>

namespace fx {

namespace {

// Fixes the clock at the moment while a till document is written.
class ClockAt {
public:
    // Now() is read in the initializer, before the clock is changed, so the destructor can set it
    // to the earlier moment.
    explicit ClockAt(const QString& time) : previous_(Now()) {
        // A bare yyyy-MM-dd is ten characters long and gets 10:00:00 added; anything longer is
        // taken as a full moment.
        const QString t = time.size() <= 10 ? time + QStringLiteral(" 10:00:00") : time;
        SetFixedNow(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    ~ClockAt() { SetFixedNow(previous_); }

private:
    QDateTime previous_;
};

// Call it with the clock already set, because a number that is not given is drawn for the current
// day.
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

// Adds the lines to the sale and returns the sum of their amounts unrounded; callers round it to 2
// decimals. Price 10 at discount 0.9 for 3 pieces adds 27.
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
        // A gift has price 0 and so adds nothing to the total, while its retail price and cost are
        // still filled in below.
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
    // Set before the lines are written, so that lines and document are both written under the
    // sale's cashier.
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
    // A negative cash means the rest: a total of 100 with 30 by bank card and 20 by WeChat leaves
    // 50. Cash of 0 or more is taken as given, and change is not worked into it.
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
        // Put back before rethrowing, so a test that expects the failure goes on under its own
        // operator.
        CurOperatorName = saved;
        throw;
    }
    CurOperatorName = saved;
    return number;
}

// Takes no payment, so of the options only cashier, warehouse, member card, number and salesman
// count here.
QString addHeldSale(const QString& date, const QVector<TillLine>& lines, const TillSaleOptions& o) {
    ClockAt clock(date);
    TillSale sale = tillSaleOf(o);
    const double total = RoundHalfUp(writeLines(sale, lines), 2);
    HoldTillSale(sale, total, o.salesman);
    return sale.number;
}

// Loads the sale into return lines, adjusts them to the quantities, then refunds what they add up
// to. A refusal text from the till's functions becomes a runtime_error, so a test cannot go on
// with a half-made return.
QString addTillReturn(const QString& time, const QString& saleNumber, const QVector<double>& returnedQty,
                      const TillReturnOptions& o) {
    ClockAt clock(time);
    const QString cashier = o.cashier.isEmpty() ? CurOperatorName : o.cashier;
    QString number = o.number.isEmpty() ? NewTillReturnNumber() : o.number;
    TillReturnSale s;
    QString refusal = LoadTillSaleForReturn(saleNumber, cashier, number, s);
    if (!refusal.isEmpty()) throw std::runtime_error(refusal.toStdString());
    // The quantities follow the sale's lines; a line nothing is left of is not offered again.
    QVector<qint64> saleLines;
    {
        // Ordered by id, as this order decides which entry of returnedQty belongs to which line.
        db::Statement st(Db(), QStringLiteral("select id from jxc_lsxssp where gl_djh=?1 order by id"));
        st.bind(1, saleNumber);
        while (st.step()) saleLines.push_back(st.value(0).toLongLong());
    }
    if (saleLines.size() != returnedQty.size())
        throw std::runtime_error("addTillReturn: one quantity for each line of the sale");
    // Collected first and changed afterwards, so that the select is finished before the deletes
    // and updates on the same table begin.
    std::vector<std::pair<qint64, double>> offered;
    {
        db::Statement st(
            Db(), QStringLiteral("select id,id2 from jxc_xsthsp where gl_djh=?1 and a_name=?2 order by id"));
        st.bindAll({number, cashier});
        while (st.step()) {
            const qsizetype line = saleLines.indexOf(st.value(1).toLongLong());
            if (line < 0) throw std::runtime_error("addTillReturn: a return line of no line of the sale");
            offered.emplace_back(st.value(0).toLongLong(), returnedQty[line]);
        }
    }
    for (const auto& [id, qty] : offered) {
        // A quantity of 0 removes the line instead of leaving an empty one in the return.
        if (qty == 0) {
            Db().exec(QStringLiteral("delete from jxc_xsthsp where id=?1"), {id});
            continue;
        }
        refusal = SetTillReturnQty(id, qty);
        if (!refusal.isEmpty()) throw std::runtime_error(refusal.toStdString());
    }
    // Summed only after the quantities are final, because the refund is taken from the stored line
    // amounts.
    const double sum = num(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?1 and a_name=?2"),
                           {number, cashier});
    TillSale sale;
    sale.number = number;
    sale.cashier = cashier;
    sale.warehouse = s.warehouse;
    TillPayment p;
    p.payable = TillRefundTotal(sum, ParamPosfkws).toDouble();
    p.storedValue = o.storedValue;
    p.bankCard = o.bankCard;
    p.voucher = o.voucher;
    p.wechat = o.wechat;
    p.alipay = o.alipay;
    // Works as for a sale but from the refund: 80 with 50 back to stored value leaves 30 in cash.
    p.cash = o.cash >= 0 ? o.cash
                         : RoundHalfUp(p.payable - o.storedValue - o.bankCard - o.voucher - o.wechat - o.alipay, 2);
    p.change = o.change;
    p.note = o.note;
    p.salesman = s.salesman;
    // Ties the return to the sale as loaded; salesman, customer and member are likewise the
    // sale's, not options.
    p.returnedSale = s.number;
    p.customer = s.customer;
    p.member = s.member;
    p.authoriser = o.authoriser;
    const QString saved = CurOperatorName;
    CurOperatorName = cashier;
    try {
        number = WriteTillDocument(TillReturnKind(), sale, p);
    } catch (...) {
        CurOperatorName = saved;
        throw;
    }
    CurOperatorName = saved;
    return number;
}

}  // namespace fx
