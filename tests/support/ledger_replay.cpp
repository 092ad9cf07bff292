/*
 * Walks one goods item's ledger in one warehouse from its first row, keeping a running quantity,
 * value and average, and gives the figures each row should hold. fullReplay takes from each row
 * only its flag, quantity and price; replayDifferences then fetches the stored figures by id
 * through goodsRow and describes the rows that disagree. Nothing is written. The rounding settings
 * are globals, so they must be the ones the ledger was posted under.
 */
#include "support/ledger_replay.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "support/posting_fixtures.h"

#include <QSet>
#include <cmath>

namespace fx {

std::vector<ReplayedRow> fullReplay(const QString& goods, const QString& warehouse) {
    static const QSet<QString> added{"cj", "sc", "pd", "ct", "st", "db", "bh", "cf", "kb", "bs",
                                     "by", "jg", "pl", "bf", "wp", "ws", "wt", "qc", "hh"};
    static const QSet<QString> subtracted{"xs", "xt", "lt", "ly", "dh", "jh"};
    static const QSet<QString> priced{"cj", "ct", "jg", "sc", "st", "qc", "kb", "ws", "pd"};
    static const QSet<QString> pricedInbound{"db", "bh", "cf"};
    const int qd = QtyDecimals, ad = AmountDecimals;
    const int vd = StrIsTrue(ParamZjews) ? ParamJews.toInt() : AmountDecimals;

    // The ledger opens at the average its first row holds, else the goods' own.
    double Q = 0, V = 0;
    const QString opening =
        text("select gl_pjjj from jxc_goodslist where g_sn=?1 and ck_sn=?2 order by gl_kdrq,id limit 1",
             {goods, warehouse});
    double A =
        opening.isEmpty() ? num("select g_pjjj from jxc_goods where g_sn=?1", {goods}) : opening.toDouble();
    std::vector<ReplayedRow> out;
    db::Statement st(Db(),
                     "select id,gl_flag,gl_sl,gl_dj from jxc_goodslist where g_sn=?1 and ck_sn=?2 "
                     "order by gl_kdrq,id");
    st.bindAll({goods, warehouse});
    while (st.step()) {
        const QString f = st.value(1).toString();
        const double s = st.value(2).toDouble(), p = st.value(3).toDouble();
        ReplayedRow e{st.value(0).toLongLong(), Q, V, 0, 0, 0};
        double Qs = 0, Vs = 0;
        if (added.contains(f)) {
            // A row that pulls against the stock's sign is averaged on absolute figures, so the
            // two sides do not cancel out. Stock -5 worth -10 with 10 added at 3 gives
            // (10+30)/(5+10), 2.67 at two decimals; the signed sums would give 20/5, 4.
            if ((s > 0 && Q < 0) || (s < 0 && Q > 0)) {
                Qs = std::fabs(Q) + std::fabs(s);
                Vs = std::fabs(V) + std::fabs(s * p);
            } else {
                Qs = Q + s;
                Vs = V + s * p;
            }
            Q = Q + s;
        } else if (subtracted.contains(f)) {
            Q = Q - s;
        }
        if (priced.contains(f) || (s > 0 && pricedInbound.contains(f))) {
            if (Q != 0 && Qs != 0) {
                Q = RoundHalfUp(Q, qd);
                if (Q != 0) A = std::fabs(Vs / Qs);
            }
            // Stock that lands on zero has no average to work out, so the row's price is kept for
            // the rows after it: -5 with 5 added at 3 leaves an average of 3.
            if (f != "qc" && Q == 0 && Qs != 0) A = p;
        }
        A = RoundHalfUp(A, ad);
        Q = RoundHalfUp(Q, qd);
        // The value is rebuilt from the rounded average, not carried over from Vs: 3 pieces at
        // 3.33 are worth 9.99 even when they cost 10.
        V = Q == 0 ? 0 : RoundHalfUp(A * Q, vd);
        e.pjjj = A;
        e.kc = Q;
        e.kczje = V;
        out.push_back(e);
    }
    return out;
}

QStringList replayDifferences(const QString& goods, const QString& warehouse) {
    QStringList out;
    for (const ReplayedRow& e : fullReplay(goods, warehouse)) {
        const GoodsRow r = goodsRow(e.id);
        // No tolerance here: a stored double must equal the replayed one exactly.
        if (r.beforeQty != e.sqsl || r.beforeValue != e.sqje || r.avg != e.pjjj || r.qty != e.kc ||
            r.value != e.kczje)
            out << QStringLiteral("ledger row %1 (%2/%3): stored %4/%5/%6/%7/%8, replayed %9/%10/%11/%12/%13")
                       .arg(e.id)
                       .arg(goods, warehouse)
                       .arg(r.beforeQty)
                       .arg(r.beforeValue)
                       .arg(r.avg)
                       .arg(r.qty)
                       .arg(r.value)
                       .arg(e.sqsl)
                       .arg(e.sqje)
                       .arg(e.pjjj)
                       .arg(e.kc)
                       .arg(e.kczje);
    }
    return out;
}

}  // namespace fx
