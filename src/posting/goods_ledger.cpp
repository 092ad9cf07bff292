#include "posting/goods_ledger.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_scan.h"
#include "posting/posting_rows.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <limits>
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

constexpr const char* kWalkColumns = "id,gl_flag,gl_sl,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje";

struct LedgerRow {
    qint64 id;
    QString flag;
    double qty;
    double price;
    QVariant stored[5];  // gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje
};

LedgerRow readRow(db::Statement& st, int c) {
    LedgerRow r;
    r.id = st.value(c).toLongLong();
    r.flag = st.value(c + 1).toString();
    r.qty = st.value(c + 2).toDouble();
    r.price = st.value(c + 3).toDouble();
    for (int i = 0; i < 5; ++i) r.stored[i] = st.value(c + 4 + i);
    return r;
}

GoodsBalance readBalance(db::Statement& st, int c) {
    return {st.value(c + 7).toDouble(), st.value(c + 6).toDouble(), st.value(c + 8).toDouble()};
}

bool sameValue(const QVariant& stored, double value) {
    if (!stored.isValid() || stored.isNull()) return false;
    bool ok = false;
    const double d = stored.toDouble(&ok);
    return ok && d == value;
}

// Walks the rows on from b, handing each row whose stored figures differ to `changed`.
// Returns whether a priced row was walked.
bool walkRows(GoodsBalance& b, const std::vector<LedgerRow>& rows, const GoodsWalkDecimals& decimals,
              const std::function<void(qint64, const GoodsLedgerAppend::Figures&)>& changed) {
    bool priced = false;
    for (const LedgerRow& r : rows) {
        priced = priced || IsPricedFlag(r.flag, r.qty);
        const GoodsBalance next = NextGoodsBalance(b, r.flag, r.qty, r.price, decimals);
        const GoodsLedgerAppend::Figures values{b.qty, b.value, next.avg, next.qty, next.value};
        bool same = true;
        for (int i = 0; i < 5 && same; ++i) same = sameValue(r.stored[i], values[i]);
        if (!same) changed(r.id, values);
        b = next;
    }
    return priced;
}

const QString& figuresUpdate() {
    static const QString sql = QStringLiteral(
        "update jxc_goodslist set gl_sqsl=?1,gl_sqje=?2,gl_pjjj=?3,gl_kc=?4,gl_kczje=?5 where id=?6");
    return sql;
}

void queueWarehouseCost(db::Database& d, const QString& goods, const QString& warehouse, double avg) {
    d.execLater(QStringLiteral("update jxc_kcsp set kc_cbj=?1 where ck_sn=?2 and g_sn=?3"),
                {avg, warehouse, goods});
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
        d, QLatin1String(kWalkColumns), date, id, [&b](db::Statement& st, int c) { b = readBalance(st, c); },
        [&rows](db::Statement& st, int c) { rows.push_back(readRow(st, c)); });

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

    db::Statement update(d, figuresUpdate());
    // A walk begun at a sale still reprices the purchases after it (stock sold ahead enters
    // their average), so the warehouse cost follows whenever a priced row was walked.
    const bool pricedRowWalked = walkRows(b, rows, decimals, [&update](qint64 row, const auto& v) {
        update.executeLater({v[0], v[1], v[2], v[3], v[4], row});
    });
    if ((setWarehouseCost || pricedRowWalked) && !StrIsTrue(ParamCs009))
        queueWarehouseCost(d, goods, warehouse, b.avg);
    tx.commit();
}

// The server's statement of day tails: per row of `from` (the goods k.<goods>, the warehouse and
// the day), `key`, then the goods item's last row on or before the day (part_ 0) and its rows of
// later days (part_ 1), the walk's columns from the fourth on.
QString dayTailsSql(const QString& from, const QString& key, const QString& goods, const QString& warehouse,
                    const QString& day) {
    const QString arm = QStringLiteral(
                            "(select %1 as part_,gl_kdrq as date_,%2 from jxc_goodslist where g_sn=k.%3 and "
                            "ck_sn=%4 and gl_kdrq%5%6 order by %7)")
                            .arg(QStringLiteral("%1"), QLatin1String(kWalkColumns), goods, warehouse,
                                 QStringLiteral("%2"), day, QStringLiteral("%3"));
    return QStringLiteral(
               "select %1,x.* from %2 cross join lateral (%3 union all %4) x order by %1,x.part_,"
               "x.date_,x.id")
        .arg(key, from,
             arm.arg(QStringLiteral("0"), QStringLiteral("<="),
                     QStringLiteral("gl_kdrq desc,id desc limit 1")),
             arm.arg(QStringLiteral("1"), QStringLiteral(">"), QStringLiteral("gl_kdrq,id")));
}

// Per goods item of a warehouse, its last row on or before the day (`before`), then its rows of
// later days. The server reads every item's rows in one statement: each is a round trip there.
void readDayTails(db::Database& d, const QStringList& goods, const QString& warehouse, const QString& date,
                  const std::function<void(int, bool, db::Statement&, int)>& row) {
    if (!d.isServer()) {
        for (int i = 0; i < goods.size(); ++i) {
            LedgerScan scan{QStringLiteral("jxc_goodslist"),
                            QStringLiteral("g_sn=?1 and ck_sn=?2"),
                            QStringLiteral("gl_kdrq"),
                            {goods.at(i), warehouse}};
            scan.walk(
                d, QLatin1String(kWalkColumns), date, std::numeric_limits<qint64>::max(),
                [&](db::Statement& st, int c) { row(i, true, st, c); },
                [&](db::Statement& st, int c) { row(i, false, st, c); });
        }
        return;
    }
    QStringList quoted;
    for (QString g : goods)
        quoted << QLatin1Char('"') +
                      g.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                          .replace(QLatin1Char('"'), QLatin1String("\\\"")) +
                      QLatin1Char('"');
    db::Statement st(d, dayTailsSql(QStringLiteral("unnest(cast(?1 as text array)) with ordinality k(g,n)"),
                                    QStringLiteral("k.n-1"), QStringLiteral("g::citext"),
                                    QStringLiteral("?2"), QStringLiteral("?3")));
    st.planOnce();
    st.bindAll({QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}'), warehouse, date});
    while (st.step()) row(st.value(0).toInt(), st.value(1).toInt() == 0, st, 3);
}

}  // namespace

DayTailsAhead::DayTailsAhead(const QString& source, const QVariantList& params)
    // Planned once: one index range per goods item, whatever the values.
    : st_(ServerReadAhead(dayTailsSql(QStringLiteral("(%1) k").arg(source), QStringLiteral("k.g"),
                                      QStringLiteral("g"), QStringLiteral("k.w"), QStringLiteral("k.d")),
                          params, true)) {}

DayTailsAhead::~DayTailsAhead() = default;

GoodsLedgerAppend::GoodsLedgerAppend(const QString& warehouse, const QString& date, const QString& flag)
    : warehouse_(warehouse), date_(date), flag_(flag) {}

void GoodsLedgerAppend::add(const QString& goods, double qty, double price, const QVariant& opening) {
    int ledger = 0;
    while (ledger < static_cast<int>(ledgers_.size()) && ledgers_[static_cast<size_t>(ledger)].goods != goods)
        ++ledger;
    if (ledger == static_cast<int>(ledgers_.size())) ledgers_.push_back({goods, opening, {}, false, 0});
    rows_.push_back({ledger, qty, price});
}

bool GoodsLedgerAppend::compute(DayTailsAhead* ahead) {
    QStringList goods;
    for (const Ledger& l : ledgers_) goods << l.goods;
    if (CodesDifferInCaseAlone(goods)) return false;
    const GoodsWalkDecimals decimals = GoodsWalkDecimals::current();
    std::vector<GoodsBalance> balances(ledgers_.size());
    std::vector<bool> found(ledgers_.size(), false);
    std::vector<std::vector<LedgerRow>> later(ledgers_.size());
    auto tail = [&](int i, bool before, db::Statement& st, int c) {
        const auto at = static_cast<size_t>(i);
        if (before) {
            balances[at] = readBalance(st, c);
            found[at] = true;
        } else {
            later[at].push_back(readRow(st, c));
        }
    };
    if (ahead && ahead->st_) {
        // Its goods are the document's; any not added here (a line without stock) is passed over.
        QHash<QString, int> ledgerOf;
        for (int i = 0; i < goods.size(); ++i) ledgerOf.insert(goods.at(i), i);
        db::Statement& st = *ahead->st_;
        while (st.step())
            if (const auto it = ledgerOf.constFind(st.value(0).toString()); it != ledgerOf.cend())
                tail(*it, st.value(1).toInt() == 0, st, 3);
    } else if (!goods.isEmpty()) {
        readDayTails(Db(), goods, warehouse_, date_, tail);
    }
    // A ledger without rows before opens at the average its first row is written with.
    for (size_t i = 0; i < ledgers_.size(); ++i)
        if (!found[i]) balances[i].avg = ledgers_[i].opening.toDouble();

    figures_.clear();
    for (const Row& r : rows_) {
        const auto at = static_cast<size_t>(r.ledger);
        GoodsBalance& b = balances[at];
        const GoodsBalance next = NextGoodsBalance(b, flag_, r.qty, r.price, decimals);
        figures_.push_back({b.qty, b.value, next.avg, next.qty, next.value});
        ledgers_[at].setsCost =
            ledgers_[at].setsCost || SetsWarehouseCost(flag_) || IsPricedFlag(flag_, r.qty);
        b = next;
    }
    for (size_t i = 0; i < ledgers_.size(); ++i) {
        Ledger& l = ledgers_[i];
        l.laterUpdates.clear();
        if (walkRows(balances[i], later[i], decimals,
                     [&l](qint64 row, const Figures& v) { l.laterUpdates.emplace_back(row, v); }))
            l.setsCost = true;
        l.lastAvg = balances[i].avg;
    }
    return true;
}

void GoodsLedgerAppend::finish() const {
    db::Statement update(Db(), figuresUpdate());
    for (const Ledger& l : ledgers_)
        for (const auto& [row, v] : l.laterUpdates) update.executeLater({v[0], v[1], v[2], v[3], v[4], row});
}

std::vector<std::pair<QString, double>> GoodsLedgerAppend::warehouseCosts() const {
    std::vector<std::pair<QString, double>> costs;
    if (StrIsTrue(ParamCs009)) return costs;
    for (const Ledger& l : ledgers_)
        if (l.setsCost) costs.emplace_back(l.goods, l.lastAvg);
    return costs;
}

namespace {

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
