/*
 * Turns a scale barcode or a goods' base price into the price, discount and amount of a sale line.
 * Discounts are factors throughout: 1 is the full price and 0.9 takes a tenth off. MomentPrice
 * decides both values from the member day, the sale's member and level, and the goods' records.
 * RepriceTillLines applies it again to the lines already stored in jxc_lsxssp under the sale's
 * number and cashier, so a change of precedence in MomentPrice also changes what a repricing
 * writes.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "pos/till_sale_internal.h"

#include <iterator>
#include <utility>
#include <vector>

// The till's settings and the price of the moment: scale barcodes read by their layout,
// special prices, member and level discounts, and the repricing when the member changes.

using till_internal::dbl;
using till_internal::txt;

namespace {

// What the scale writes in the barcode's first and second field, by layout 1 … 6:
// q the quantity, a the amount, p the price, 0 nothing.
struct ScaleLayout {
    char first, second;
};
// The stored layout number minus one is the index here, so the order of the entries is fixed by
// the setting. Each entry without an amount carries a quantity, which ScaleLineValues relies on to
// compute the amount.
const ScaleLayout kScaleLayouts[] = {{'q', 0}, {'a', 0}, {'q', 'a'}, {'q', 'p'}, {'a', 'q'}, {'p', 'q'}};

bool memberChosen(const TillSale& sale) {
    return !sale.memberCard.trimmed().isEmpty();
}

}  // namespace

// Without a row in jxc_poscs the defaults of TillSettings stand.
TillSettings ReadTillSettings() {
    TillSettings s;
    db::Statement st(Db(), QStringLiteral("select pos_qxjk,pos_kxjk,pos_dkqx,pos_tmlx,pos_jzqz,pos_jsqz,pos_jews,"
                                          "pos_djws,pos_zlws from jxc_poscs order by id limit 1"));
    if (!st.step()) return s;
    s.drawerPort = st.value(0).toInt();
    s.displayPort = st.value(1).toInt();
    s.drawerOnPay = StrIsTrue(db::ValueToText(st.value(2), true));
    s.scaleLayout = st.value(3).toInt();
    s.weighedPrefix = txt(st.value(4));
    s.countedPrefix = txt(st.value(5));
    s.amountDecimals = st.value(6).toInt();
    s.priceDecimals = st.value(7).toInt();
    s.qtyDecimals = st.value(8).toInt();
    return s;
}

// Puts the decimal point into bare digits: "01234" with 3 decimals gives 1.234. Shorter digits are
// padded on the left first, so "5" with 3 decimals gives 0.005 and the insert position cannot
// become negative.
double getSubStr(const QString& digits, int decimals) {
    if (digits.isEmpty()) return 0;
    QString d = digits;
    if (decimals > 0) {
        if (d.size() < decimals) d = QString(decimals - d.size(), QLatin1Char('0')) + d;
        d.insert(d.size() - decimals, QLatin1Char('.'));
    }
    return d.toDouble();
}

// An unknown layout returns the given price and discount with nothing read from the key. A
// discount of zero or less counts as 1, or the amount would come out as zero or negative.
ScaleValues ScaleLineValues(const QString& key, const TillSettings& s, double price, double discount) {
    ScaleValues v;
    v.price = price;
    v.discount = discount > 0 ? discount : 1;
    if (s.scaleLayout < 1 || s.scaleLayout > int(std::size(kScaleLayouts))) return v;
    const ScaleLayout& layout = kScaleLayouts[s.scaleLayout - 1];
    bool qtyRead = false, amountRead = false;
    auto read = [&](char field, const QString& digits) {
        if (field == 'q') {
            v.qty = getSubStr(digits, s.qtyDecimals);
            qtyRead = true;
        } else if (field == 'a') {
            v.amount = getSubStr(digits, s.amountDecimals);
            amountRead = true;
        } else if (field == 'p') {
            v.price = getSubStr(digits, s.priceDecimals);
        }
    };
    // The first seven characters are skipped, then each field is five digits. A layout with a
    // single field passes 0 as the second, which read ignores.
    read(layout.first, key.mid(7, 5));
    read(layout.second, key.mid(12, 5));
    if (!amountRead) {
        v.amount = v.qty * v.price * v.discount;
        return v;
    }
    // The scale's amount is what the customer pays: no discount on it, and the missing
    // quantity or price follows from it.
    v.discount = 1;
    // With layout 3, a quantity of 1.234 and an amount of 9.87 give a price of 7.998. With layout
    // 2 only the amount is known, so 9.87 at a price of 8.00 gives a quantity of 1.234. The zero
    // tests avoid a division by zero.
    if (qtyRead)
        v.price = v.qty <= 0 ? v.amount : RoundHalfUp(v.amount / v.qty, 3);
    else
        v.qty = v.price > 0 ? RoundHalfUp(v.amount / v.price, 3) : 1;
    return v;
}

TillPrice MomentPrice(const TillSale& sale, const QString& goods, double basePrice, bool repricing) {
    TillPrice p{basePrice, 1};
    const bool member = memberChosen(sale);
    // On a member day the one member rate replaces all other discounts and special prices;
    // customers without a card pay the base price.
    if (MemberDayToday == QLatin1String("1")) {
        p.discount = member ? PointsHyrzk.toDouble() : 1;
        if (p.discount <= 0) p.discount = 1;
        return p;
    }
    db::Statement st(Db(), QStringLiteral("select g_tjsp,g_tjqx,g_ks,g_js,g_tj,g_hyj,g_dzll,g_dxdz from jxc_goods "
                                          "where g_sn=?1 order by id limit 1"));
    st.bind(1, goods);
    double special = 0, memberSpecial = 0, own = 1;
    // Only a repricing lets g_dxdz switch the per-goods discount off; otherwise it is looked up
    // regardless.
    bool perLevel = true;
    if (st.step()) {
        const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const bool on = st.value(0).toInt() != 0;
        const bool limited = st.value(1).toInt() != 0;
        const QString from = txt(st.value(2)), to = txt(st.value(3));
        // The dates are compared as text, which works because year-first, zero-padded times sort
        // in time order. A special price without a time limit skips the comparison.
        if (on && (!limited || (from <= now && !(now > to)))) {
            special = dbl(st.value(4));
            memberSpecial = dbl(st.value(5));
        }
        own = st.value(6).isNull() ? 1 : st.value(6).toDouble();
        if (repricing) perLevel = st.value(7).toInt() != 0;
    }
    const double level = sale.levelDiscount.toDouble();
    if (member && !sale.levelDiscount.isEmpty() && level != 1)
        p.discount = level;
    else if (own != 1)
        p.discount = own;
    const QVariant perGoods =
        !perLevel ? QVariant()
        : member ? Db().scalar(QStringLiteral("select a.hl_dxzk from jxc_dxdz a,jxc_hyxx b where a.hl_sn=b.hl_sn and "
                                            "b.hy_bh=?1 and a.g_sn=?2 order by a.id limit 1"),
                             {sale.memberCard.trimmed(), goods})
               : Db().scalar(QStringLiteral("select hl_dxzk from jxc_dxdz where hl_sn='' and g_sn=?1 "
                                            "order by id limit 1"),
                             {goods});
    if (!perGoods.isNull()) {
        p.discount = perGoods.toDouble();
    } else if (member && memberSpecial != 0) {
        // A member whose goods have no member special price keeps the discount chosen above and
        // does not get the general special price.
        p.price = memberSpecial;
        p.discount = 1;
    } else if (!member && special != 0) {
        p.price = special;
        p.discount = 1;
    }
    if (p.discount <= 0) p.discount = 1;
    return p;
}

// Special prices without a time limit stay, and so do those with a null end, since a comparison
// with null is not true in SQL.
void ClearExpiredSpecialPrices() {
    Db().exec(QStringLiteral("update jxc_goods set g_tjsp=0,g_tjqx=0,g_ks=null,g_js=null where g_tjsp<>0 and "
                             "g_tjqx<>0 and g_js<?1"),
              {TodayText()});
}

// Runs in one transaction, so a failure halfway does not leave lines priced for two different
// members.
void RepriceTillLines(const TillSale& sale) {
    db::Database& d = Db();
    const QVariantList mine{sale.number, sale.cashier};
    const bool memberDay = MemberDayToday == QLatin1String("1");
    db::Transaction tx(d);
    if (memberChosen(sale)) {
        const double rate = memberDay ? PointsHyrzk.toDouble() : sale.levelDiscount.toDouble();
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?3,ls_dhdj=ls_dj*?3,ls_zje=ls_sl*ls_dj*?3,"
                              "ls_zhje=ls_sl*ls_dj*?3 where gl_djh=?1 and a_name=?2"),
               {sale.number, sale.cashier, rate});
    } else {
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=1,ls_zje=ls_sl*ls_dj,ls_zhje=ls_sl*ls_dj,ls_dhdj=ls_dj "
                              "where (t_zp='' or t_zp is null) and gl_djh=?1 and a_name=?2"),
               mine);
    }
    // On a member day the single rate written above is final. On other days each goods can have
    // its own price and discount, so the non-gift lines are worked out again one goods at a time.
    if (!memberDay) {
        db::Statement goods(d, QStringLiteral("select distinct a.g_sn,b.g_sj from jxc_lsxssp a,jxc_goods b where "
                                              "a.g_sn=b.g_sn and (a.t_zp='' or a.t_zp is null) and a.gl_djh=?1 "
                                              "and a.a_name=?2"));
        goods.bind(1, sale.number);
        goods.bind(2, sale.cashier);
        // The goods are collected before any update, because the updates write to the table this
        // query reads.
        std::vector<std::pair<QString, double>> items;
        while (goods.step()) items.emplace_back(txt(goods.value(0)), dbl(goods.value(1)));
        for (const auto& [g, base] : items) {
            const TillPrice p = MomentPrice(sale, g, base, true);
            // The amounts use the bound net price, since ls_dj on the right side of an update
            // still means the old price. Two pieces at 10 with 0.9 get a net price of 9 and an
            // amount of 18.
            d.exec(QStringLiteral("update jxc_lsxssp set ls_dj=?4,ls_dzl=?5,ls_dhdj=?6,ls_zje=ls_sl*?6,ls_zhje=ls_sl*?6 "
                                  "where g_zhxs=1 and (t_zp='' or t_zp is null) and g_sn=?3 and gl_djh=?1 and "
                                  "a_name=?2"),
                   {sale.number, sale.cashier, g, p.price, p.discount, p.price * p.discount});
            // Lines with g_zhxs above 1 keep their own ls_dj and take only the discount, because
            // the price from MomentPrice starts from the goods' g_sj.
            d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?4,ls_dhdj=ls_dj*?4,ls_zje=ls_sl*ls_dj*?4,"
                                  "ls_zhje=ls_sl*ls_dj*?4 where g_zhxs>1 and (t_zp='' or t_zp is null) and g_sn=?3 "
                                  "and gl_djh=?1 and a_name=?2"),
                   {sale.number, sale.cashier, g, p.discount});
        }
    }
    tx.commit();
}
