#include "posting/goods_ledger.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_scan.h"

#include <cmath>
#include <vector>

GoodsWalkDecimals GoodsWalkDecimals::current() {
    GoodsWalkDecimals d;
    d.qty = QtyDecimals;
    d.amount = AmountDecimals;
    d.value = StrIsTrue(ParamZjews) ? ParamJews.toInt() : AmountDecimals;
    return d;
}

GoodsBalance NextGoodsBalance(const GoodsBalance& before, const QString& flag, double s, double p,
                              const GoodsWalkDecimals& decimals) {
    double q = before.qty;
    double a = before.avg;
    double v = before.value;
    // The averaging sums: when the row and the stock have opposite signs both are
    // taken absolute, so stock sold ahead does not cancel out the price of what comes in.
    double qs = 0;
    double vs = 0;
    switch (FlagEffect(flag)) {
        case LedgerEffect::Added:
            if ((s > 0 && q < 0) || (s < 0 && q > 0)) {
                qs = std::fabs(q) + std::fabs(s);
                vs = std::fabs(v) + std::fabs(s * p);
            } else {
                qs = q + s;
                vs = v + s * p;
            }
            q = q + s;
            break;
        case LedgerEffect::Subtracted:
            q = q - s;
            break;
        case LedgerEffect::None:
            break;
    }
    if (IsPricedFlag(flag, s)) {
        if (q != 0 && qs != 0) {
            q = RoundHalfUp(q, decimals.qty);
            if (q != 0) a = std::fabs(vs / qs);
        }
        // Stock brought exactly to zero takes the row's own price; an opening row keeps the average.
        if (flag.trimmed().toLower() != QLatin1String("qc") && q == 0 && qs != 0) a = p;
    }
    a = RoundHalfUp(a, decimals.amount);
    q = RoundHalfUp(q, decimals.qty);
    v = q == 0 ? 0 : RoundHalfUp(a * q, decimals.value);
    return {q, a, v};
}

namespace {

struct LedgerRow {
    qint64 id;
    QString flag;
    double qty;
    double price;
    QVariant stored[5];  // gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje
};

bool sameValue(const QVariant& stored, double value) {
    if (!stored.isValid() || stored.isNull()) return false;
    bool ok = false;
    const double d = stored.toDouble(&ok);
    return ok && d == value;
}

void walkGoods(const QString& goods, const QString& warehouse, const QString& date, qint64 id,
               qint64 excludeId, bool setWarehouseCost, bool zeroStart = false) {
    db::Database& d = Db();
    db::Transaction tx(d);
    const GoodsWalkDecimals decimals = GoodsWalkDecimals::current();

    LedgerScan scan{QStringLiteral("jxc_goodslist"),
                    QStringLiteral("g_sn=?1 and ck_sn=?2 and id<>?3"),
                    QStringLiteral("gl_kdrq"),
                    {goods, warehouse, excludeId}};
    GoodsBalance b;
    // Read the rows first: the updates below must not disturb the cursor.
    std::vector<LedgerRow> rows;
    const bool found = scan.walk(
        d, QStringLiteral("id,gl_flag,gl_sl,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje"), date, id,
        [&b](db::Statement& st, int c) {
            b.qty = st.value(c + 7).toDouble();
            b.avg = st.value(c + 6).toDouble();
            b.value = st.value(c + 8).toDouble();
        },
        [&rows](db::Statement& st, int c) {
            LedgerRow r;
            r.id = st.value(c).toLongLong();
            r.flag = st.value(c + 1).toString();
            r.qty = st.value(c + 2).toDouble();
            r.price = st.value(c + 3).toDouble();
            for (int i = 0; i < 5; ++i) r.stored[i] = st.value(c + 4 + i);
            rows.push_back(std::move(r));
        });

    // The ledger opens at the average its first row holds: the goods' g_pjjj as that row was
    // posted, kept by every walk since. The goods' g_pjjj of today would revalue stock sold
    // ahead of any purchase whenever a purchase elsewhere moves it, and a walk from the first
    // row would then disagree with the walks that went before.
    if (!found && !zeroStart) {
        const QVariant first = rows.empty() ? QVariant() : rows.front().stored[2];
        b.avg =
            first.isValid() && !first.isNull()
                ? first.toDouble()
                : d.scalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?1"), {goods}).toDouble();
    }

    db::Statement update(d,
                         QStringLiteral("update jxc_goodslist set gl_sqsl=?1,gl_sqje=?2,gl_pjjj=?3,gl_kc=?4,"
                                        "gl_kczje=?5 where id=?6"));
    // A walk begun at a sale still reprices the purchases after it (stock sold ahead enters
    // their average), so the warehouse cost follows whenever a priced row was walked.
    bool pricedRowWalked = false;
    for (const LedgerRow& r : rows) {
        pricedRowWalked = pricedRowWalked || IsPricedFlag(r.flag, r.qty);
        const GoodsBalance next = NextGoodsBalance(b, r.flag, r.qty, r.price, decimals);
        const double values[5] = {b.qty, b.value, next.avg, next.qty, next.value};
        bool same = true;
        for (int i = 0; i < 5 && same; ++i) same = sameValue(r.stored[i], values[i]);
        if (!same) update.executeLater({values[0], values[1], values[2], values[3], values[4], r.id});
        b = next;
    }

    if ((setWarehouseCost || pricedRowWalked) && !StrIsTrue(ParamCs009))
        d.execLater(QStringLiteral("update jxc_kcsp set kc_cbj=?1 where ck_sn=?2 and g_sn=?3"),
                    {b.avg, warehouse, goods});
    tx.commit();
}

double avgCost(const QString& goods, const QString& warehouse, const QString& date, bool ledgerFirst) {
    db::Database& d = Db();
    QString v;
    if (ledgerFirst) {
        db::Statement before(
            d, QStringLiteral("select gl_pjjj from jxc_goodslist where ck_sn=?1 and g_sn=?2 and "
                              "gl_kdrq<=?3 order by gl_kdrq desc,id desc limit 1"));
        before.bindAll({warehouse, goods, date});
        if (before.step()) {
            v = db::ValueToText(before.value(0));
        } else {
            db::Statement after(d,
                                QStringLiteral("select gl_pjjj from jxc_goodslist where ck_sn=?1 and g_sn=?2 "
                                               "and gl_kdrq>?3 order by gl_kdrq,id limit 1"));
            after.bindAll({warehouse, goods, date});
            if (after.step()) v = db::ValueToText(after.value(0));
        }
    }
    if (v.isEmpty() || (ledgerFirst && v == QLatin1String("0")))
        v = db::ValueToText(d.scalar(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn=?1 and g_sn=?2"),
                                     {warehouse, goods}));
    if (v.isEmpty())
        v = db::ValueToText(d.scalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?1"), {goods}));
    return RoundHalfUp(v.toDouble(), AmountDecimals);
}

}  // namespace

void RecalcGoodsLedger(qint64 rowId, bool exclude) {
    QString goods, warehouse, date, flag;
    {
        db::Statement row(Db(),
                          QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_flag from jxc_goodslist where id=?1"));
        row.bind(1, rowId);
        // A row that does not exist has no ledger to walk.
        if (!row.step()) return;
        goods = row.value(0).toString();
        warehouse = row.value(1).toString();
        date = row.value(2).toString();
        flag = row.value(3).toString();
    }
    walkGoods(goods, warehouse, date, rowId, exclude ? rowId : 0, SetsWarehouseCost(flag));
}

void RecalcGoodsLedgerFrom(const QString& goods, const QString& warehouse, const QString& date, qint64 id,
                           bool setWarehouseCost, bool zeroStart) {
    walkGoods(goods, warehouse, date, id, 0, setWarehouseCost, zeroStart);
}

double GetAvgCost(const QString& goods, const QString& warehouse, const QString& date) {
    return avgCost(goods, warehouse, date, !StrIsTrue(ParamCs009));
}

double GetLedgerAvgCost(const QString& goods, const QString& warehouse, const QString& date) {
    return avgCost(goods, warehouse, date, true);
}
