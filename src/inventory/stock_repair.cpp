/*
 * Brings the stock rows, the ledger, the batches and the goods totals back into agreement, one
 * goods-and-warehouse pair at a time. The recomputation merges duplicate stock rows, walks each
 * pair's ledger again and then derives the totals from the result. The check list finds pairs
 * whose stock differs from their last ledger balance, and the synchronisation takes those rows and
 * copies one figure over another. Batch and cost edits change one figure and whatever is derived
 * from it. Each of these repairs, when it runs to its end, sums the latest month stock afresh,
 * because it writes stock rows outside any posting.
 */
#include "inventory/stock_repair.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/stock_totals.h"
#include "common/text_format.h"
#include "platform/db/database.h"
#include "posting/goods_ledger.h"
#include "posting/stock.h"

#include <QPair>
#include <QVector>
#include <cmath>

namespace {

using RepairPair = QPair<QString, QString>;  // goods, warehouse

// The result is read whole before it is returned, so the statement is finished by the time a
// caller's loop writes to the same tables.
QVector<RepairPair> repairPairs(const QString& sql, const QVariantList& params) {
    QVector<RepairPair> pairs;
    db::Statement st(Db(), sql);
    st.bindAll(params);
    while (st.step()) pairs.push_back({db::ValueToText(st.value(0)), db::ValueToText(st.value(1))});
    return pairs;
}

// One stock row per pair: quantities and sales summed, the cost weighted by book stock.
void mergeStockRows(const QString& goods, const QString& warehouse) {
    // The lowest id survives and the other rows of the pair are deleted, in one transaction, so
    // the summed row and its sources are not seen side by side. Two rows of 10 at cost 2 and 10 at
    // cost 4 give weighted 20+40=60 over kc_zsl 20, so the kept row has quantity 20 and cost 3.
    db::Database& d = Db();
    db::Transaction tx(d);
    qint64 keep = -1;
    double sl = 0, zsl = 0, xssl = 0, weighted = 0, firstCost = 0;
    {
        db::Statement st(d, QStringLiteral("select id,kc_sl,kc_zsl,kc_xssl,kc_cbj from jxc_kcsp "
                                           "where g_sn=?1 and ck_sn=?2 order by id"));
        st.bindAll({goods, warehouse});
        while (st.step()) {
            if (keep < 0) {
                keep = st.value(0).toLongLong();
                firstCost = st.value(4).toDouble();
            }
            sl += st.value(1).toDouble();
            zsl += st.value(2).toDouble();
            xssl += st.value(3).toDouble();
            weighted += st.value(4).toDouble() * st.value(2).toDouble();
        }
    }
    if (keep < 0) return;
    // Quantities of +5 and -5 leave zsl at 0 and no weight to divide by, so the cost of the lowest
    // id is kept. Mixed signs can also make the quotient negative; fabs keeps the stored cost from
    // going below zero.
    const double cost = zsl != 0 ? std::fabs(RoundHalfUp(weighted / zsl, AmountDecimals)) : firstCost;
    d.exec(QStringLiteral("update jxc_kcsp set kc_sl=?1,kc_zsl=?2,kc_xssl=?3,kc_cbj=?4 where id=?5"),
           {sl, zsl, xssl, cost, keep});
    d.exec(QStringLiteral("delete from jxc_kcsp where g_sn=?1 and ck_sn=?2 and id<>?3"), {goods, warehouse, keep});
    tx.commit();
}

// Sums kc_sl over every warehouse, so it has to run after the stock row is changed. Goods without
// a stock row get 0 through the coalesce, not null.
void setGoodsTotalStock(const QString& goods) {
    Db().exec(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(kc_sl) from jxc_kcsp k "
                             "where k.g_sn=jxc_goods.g_sn),0) where g_sn=?1"),
              {goods});
}

// The opening-kind row that carries the difference to a new ledger balance.
void appendAdjustingRow(const StockCheckRow& r, double balance) {
    // With ledger 8, new balance 10 and average cost 3, the row carries quantity 2 and amount 6,
    // previous quantity 8, balance 10 and balance value 30. A balance below the ledger gives a
    // negative quantity. Names and units come from the goods row, so goods missing from jxc_goods
    // get no ledger row.
    const QString today = TodayText();
    const double price = GetAvgCost(r.goods, r.warehouse, today);
    const double diff = balance - r.ledgerQty;
    Db().exec(QStringLiteral(
                  "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,gl_chkrq,g_sn,g_name,g_jm,dw_name,gg_name,"
                  "color_name,gl_dj,gl_pjjj,gl_taxdj,gl_sl,gl_sysl,gl_zje,gl_je,gl_lr,gl_dqkc,gl_tax,gl_taxje,"
                  "gl_lsj,gl_dzl,u_name,ghs_sn,gl_fdmc,gl_checker,a_name,ck_sn,ck_name,ghs_name,gl_sqsl,gl_sqje,"
                  "gl_kc,gl_kczje,gl_note) "
                  "select 'qc','',?1,?1,g_sn,g_name,g_jm,dw_name,gg_name,color_name,?2,?2,?2,?3,?3,?4,?4,0,0,0,0,"
                  "0,1,'','','','',?5,?6,?7,'同步',?8,?9,?10,?11,'库存同步' from jxc_goods where g_sn=?12"),
              {today, price, diff, price * diff, CurOperatorName, r.warehouse, r.warehouseName, r.ledgerQty,
               r.ledgerValue, balance, price * balance, r.goods});
}

// An overall cost of "-1" or 0 leaves the goods' costs as they are, so a goods item without a
// usable average does not lose the cost it has.
void setOverallGoodsCost(const QString& goods, bool alsoCostPrice) {
    const QString overall = GetOverallAvgCost(goods);
    if (overall == QLatin1String("-1") || overall.toDouble() == 0) return;
    Db().exec(alsoCostPrice ? QStringLiteral("update jxc_goods set g_pjjj=?1,g_cbj=?1 where g_sn=?2")
                            : QStringLiteral("update jxc_goods set g_pjjj=?1 where g_sn=?2"),
              {overall.toDouble(), goods});
}

// Postings move the month stock row by what they change; a repair rewrites stock rows
// outside any posting, so the latest month row of each warehouse is summed afresh.
void refreshLatestMonthStock() {
    // The cached stock totals are dropped first, since the stock rows beneath them have just been
    // rewritten. One month row per warehouse is refreshed, the one with its greatest js_rq;
    // earlier months stay as they are.
    db::Database& d = Db();
    ForgetStockTotals();
    db::Query q(&d);
    q.Open(QStringLiteral("select ck_sn,max(js_rq) as js_rq from jxc_kcjs group by ck_sn"));
    for (q.First(); !q.Eof(); q.Next())
        UpdateMonthStock(q.FieldByName(QStringLiteral("ck_sn")).AsString(),
                         q.FieldByName(QStringLiteral("js_rq")).AsString());
}

}  // namespace

RepairRun RecomputeGoodsLedger(const QString& fromDate, const QString& warehouse, const PairProgress& progress) {
    db::Database& d = Db();
    const bool oneWarehouse = warehouse != QLatin1String("-1");
    {
        db::Transaction tx(d);
        d.exec(QStringLiteral("delete from jxc_goodslist where (ghs_name='期初结转' or ghs_name='库存同步') "
                              "and gl_flag='qc'"));
        tx.commit();
    }
    // The fragment starts with "and", which is why the first statement carries "where 1=1". The
    // parameter is bound only when the fragment holds ?1, so both must change together.
    const QString where = oneWarehouse ? QStringLiteral(" and ck_sn=?1") : QString();
    const QVariantList params = oneWarehouse ? QVariantList{warehouse} : QVariantList{};
    for (const RepairPair& p :
         repairPairs(QStringLiteral("select g_sn,ck_sn from jxc_kcsp where 1=1") + where +
                         QStringLiteral(" group by ck_sn,g_sn having count(*)>1 order by ck_sn,g_sn"),
                     params))
        mergeStockRows(p.first, p.second);

    // Read after the merge, so each pair has one stock row when its ledger is walked. Goods code
    // 00000000 takes part in the merge but is left out of the walk.
    const QVector<RepairPair> pairs =
        repairPairs(QStringLiteral("select distinct g_sn,ck_sn from jxc_kcsp where g_sn<>'00000000'") + where +
                        QStringLiteral(" order by ck_sn,g_sn"),
                    params);
    RepairRun run;
    const bool fixedCost = StrIsTrue(ParamCs009);
    for (const RepairPair& p : pairs) {
        // Asked before the pair's transaction opens, so a waiting window holds no transaction and
        // a stop falls between pairs. Stopping returns before the closing totals below, which are
        // set by a run that reaches the end.
        if (progress && !progress(run.pairs, int(pairs.size()))) {
            run.stopped = true;
            return run;
        }
        db::Transaction tx(d);
        RecalcGoodsLedgerFrom(p.first, p.second, fromDate, 0, true, true);
        // With ParamCs009 on, g_pjjj keeps its stored value. Otherwise it follows the recalculated
        // ledger within the pair's own transaction; "-1" means there is no average to store.
        if (!fixedCost) {
            const QString overall = GetOverallAvgCost(p.first);
            if (overall != QLatin1String("-1"))
                d.exec(QStringLiteral("update jxc_goods set g_pjjj=?1 where g_sn=?2"), {overall.toDouble(), p.first});
        }
        tx.commit();
        ++run.pairs;
    }

    db::Transaction tx(d);
    d.exec(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(k.kc_sl) from jxc_kcsp k "
                          "where k.g_sn=jxc_goods.g_sn),0)"));
    // Sales are the ledger quantities flagged xs or xt. The exists condition matters: a sum over
    // no rows is null, so without it a pair that has neither flag would have its kc_xssl
    // overwritten with null.
    d.exec(QStringLiteral(
        "update jxc_kcsp set kc_xssl=(select sum(l.gl_sl) from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn "
        "and l.ck_sn=jxc_kcsp.ck_sn and (l.gl_flag='xs' or l.gl_flag='xt')) where exists (select 1 from "
        "jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn and (l.gl_flag='xs' or "
        "l.gl_flag='xt'))"));
    refreshLatestMonthStock();
    tx.commit();
    return run;
}

bool BookStockInUse() {
    return StrIsTrue(ParamSprk) || StrIsTrue(ParamSpck);
}

QString StockCheckListSql(const QString& warehouse, const QString& key, bool bookStock) {
    db::Database& d = Db();
    // The scratch rows belong to one operator by a_name: each call deletes that operator's rows
    // and writes them again, so lists of different operators don't mix. hz_kc holds a ledger row
    // id here, not a quantity. Pairs without a ledger row yield null and are dropped, so they
    // don't appear in the list.
    const bool oneWarehouse = warehouse != QLatin1String("-1");
    {
        db::Transaction tx(d);
        d.exec(QStringLiteral("delete from jxc_jxchz where a_name=?1"), {CurOperatorName});
        // The last row of each pair is one seek down the pair's (date, id) index.
        d.exec(QStringLiteral("insert into jxc_jxchz (hz_kc,a_name) select x.id,?1 from (select (select l.id "
                              "from jxc_goodslist l where l.g_sn=p.g_sn and l.ck_sn=p.ck_sn order by "
                              "l.gl_kdrq desc,l.id desc limit 1) as id from (select distinct g_sn,ck_sn "
                              "from jxc_kcsp") +
                   (oneWarehouse ? QStringLiteral(" where ck_sn=?2") : QString()) +
                   QStringLiteral(") p) x where x.id is not null"),
               oneWarehouse ? QVariantList{CurOperatorName, warehouse} : QVariantList{CurOperatorName});
        tx.commit();
    }
    // The returned statement reads the scratch rows, so it is valid only until the same operator's
    // next call. A pair is listed only while its stock and last balance differ; with bookStock,
    // book 12, stock 10 and balance 12 is not listed, although kc_sl differs.
    QString sql = QStringLiteral(
                      "select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.g_pjjj,a.gg_name,a.color_name,b.kc_sl,b.kc_zsl,"
                      "b.ck_sn,d.ck_name,d.gl_kc,d.gl_kczje from jxc_jxchz j inner join jxc_goodslist d on "
                      "d.id=j.hz_kc inner join jxc_kcsp b on b.g_sn=d.g_sn and b.ck_sn=d.ck_sn inner join "
                      "jxc_goods a on a.g_sn=b.g_sn where j.a_name=%1 and ")
                      .arg(SqlQuote(CurOperatorName)) +
                  (bookStock ? QStringLiteral("b.kc_zsl<>d.gl_kc") : QStringLiteral("b.kc_sl<>d.gl_kc"));
    if (oneWarehouse) sql += QStringLiteral(" and b.ck_sn=") + SqlQuote(warehouse);
    // One arg call fills every %1 with the same quoted pattern. An empty key adds no condition.
    if (!key.isEmpty()) {
        const QString k = SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
        sql += QStringLiteral(" and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1 or a.gg_name like %1 or "
                              "a.color_name like %1 or d.ck_name like %1)")
                   .arg(k);
    }
    return sql + QStringLiteral(" order by a.g_sn");
}

// The order is also the default: the synchronisation dialog selects the first entry. Without book
// stock only the two directions between stock and ledger are offered.
std::vector<std::pair<SyncDirection, QString>> SyncDirections(bool bookStock) {
    if (bookStock)
        return {{SyncDirection::LedgerToBook, QStringLiteral("用结存数量替换帐面库存数量")},
                {SyncDirection::BookToLedger, QStringLiteral("用帐面库存数量替换结存数量")},
                {SyncDirection::StockToBook, QStringLiteral("用当前库存数量替换帐面库存数量")},
                {SyncDirection::BookToStock, QStringLiteral("用帐面库存数量替换当前库存数量")}};
    return {{SyncDirection::LedgerToStock, QStringLiteral("用结存数量替换当前库存数量")},
            {SyncDirection::StockToLedger, QStringLiteral("用当前库存数量替换结存数量")}};
}

// The quantities in rows are those of the list when it was read, not read again here, so the list
// must be searched afresh before another run. Rows are handled in the order given, each in its own
// transaction, and run.pairs counts the committed ones.
RepairRun SyncStock(const std::vector<StockCheckRow>& rows, SyncDirection direction, const PairProgress& progress) {
    db::Database& d = Db();
    RepairRun run;
    for (const StockCheckRow& r : rows) {
        if (progress && !progress(run.pairs, int(rows.size()))) {
            run.stopped = true;
            return run;
        }
        db::Transaction tx(d);
        const QVariantList pair{r.goods, r.warehouse};
        switch (direction) {
            case SyncDirection::LedgerToStock:
                RespreadBatches(r.goods, r.warehouse, r.ledgerQty);
                d.exec(QStringLiteral("update jxc_kcsp set kc_sl=?1,kc_zsl=?1 where g_sn=?2 and ck_sn=?3"),
                       {r.ledgerQty, r.goods, r.warehouse});
                setGoodsTotalStock(r.goods);
                break;
            // The ledger's history is not rewritten: an adjusting row brings its balance to the
            // stock, so stock 10 over balance 8 adds a row of 2. The book stock is set to the
            // current stock as well.
            case SyncDirection::StockToLedger:
                d.exec(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where g_sn=?1 and ck_sn=?2"), pair);
                if (r.stock - r.ledgerQty != 0) appendAdjustingRow(r, r.stock);
                RespreadBatches(r.goods, r.warehouse, r.stock);
                break;
            case SyncDirection::LedgerToBook:
                d.exec(QStringLiteral("update jxc_kcsp set kc_zsl=?1 where g_sn=?2 and ck_sn=?3"),
                       {r.ledgerQty, r.goods, r.warehouse});
                RespreadBatches(r.goods, r.warehouse, r.ledgerQty);
                setGoodsTotalStock(r.goods);
                break;
            // Only the ledger moves to the book figure. The stock row keeps both quantities, so
            // the batches are still matched to the current stock.
            case SyncDirection::BookToLedger:
                if (r.book - r.ledgerQty != 0) appendAdjustingRow(r, r.book);
                RespreadBatches(r.goods, r.warehouse, r.stock);
                break;
            case SyncDirection::StockToBook:
                d.exec(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where g_sn=?1 and ck_sn=?2"), pair);
                RespreadBatches(r.goods, r.warehouse, r.stock);
                break;
            case SyncDirection::BookToStock:
                d.exec(QStringLiteral("update jxc_kcsp set kc_sl=kc_zsl where g_sn=?1 and ck_sn=?2"), pair);
                RespreadBatches(r.goods, r.warehouse, r.book);
                setGoodsTotalStock(r.goods);
                break;
        }
        tx.commit();
        ++run.pairs;
    }
    // Run once after all pairs, because it sums every warehouse and would repeat the same work for
    // each row.
    db::Transaction tx(d);
    refreshLatestMonthStock();
    tx.commit();
    return run;
}

// Batches of 3 and 4 stay untouched for a quantity of 7, since their split is still valid; for 10
// the older becomes 0 and the newest 10. The transaction opens even when SyncStock already holds
// one, so db::Transaction has to allow nesting.
void RespreadBatches(const QString& goods, const QString& warehouse, double qty) {
    db::Database& d = Db();
    const double sum =
        d.scalar(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=?1 and ck_sn=?2"),
                 {goods, warehouse})
            .toDouble();
    // Compared after rounding, so that the binary remainder of a sum such as 0.1+0.2 does not
    // count as a difference and wipe the split.
    if (RoundHalfUp(sum, QtyDecimals) == RoundHalfUp(qty, QtyDecimals)) return;
    const QVariant newest = d.scalar(
        QStringLiteral("select id from jxc_tkc where g_sn=?1 and ck_sn=?2 order by t_scrq desc,id desc limit 1"),
        {goods, warehouse});
    // Goods kept without batches have nothing to spread over; no batch is created.
    if (!newest.isValid() || newest.isNull()) return;
    db::Transaction tx(d);
    d.exec(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn=?1 and ck_sn=?2"), {goods, warehouse});
    d.exec(QStringLiteral("update jxc_tkc set t_sl=?1 where id=?2"), {qty, newest});
    tx.commit();
}

// The batch is written first and kc_sl is then summed from all batches of the pair: batches 3 and
// 4 with the first set to 5 give stock 9. The goods total follows from the stock rows, so this
// order must stay. The book stock is not changed, and an unknown id returns before anything is
// written.
void CorrectBatch(qint64 batchId, double qty) {
    db::Database& d = Db();
    db::Transaction tx(d);
    QString goods, warehouse;
    {
        db::Statement st(d, QStringLiteral("select g_sn,ck_sn from jxc_tkc where id=?1"));
        st.bind(1, batchId);
        if (!st.step()) return;
        goods = db::ValueToText(st.value(0));
        warehouse = db::ValueToText(st.value(1));
    }
    d.exec(QStringLiteral("update jxc_tkc set t_sl=?1 where id=?2"), {qty, batchId});
    d.exec(QStringLiteral("update jxc_kcsp set kc_sl=(select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=?1 "
                          "and ck_sn=?2) where g_sn=?1 and ck_sn=?2"),
           {goods, warehouse});
    setGoodsTotalStock(goods);
    refreshLatestMonthStock();
    tx.commit();
}

// Zero is accepted, only a negative cost is refused, and that happens before a transaction opens.
// The last ledger row is revalued with the stock row, so a balance of 12 at new cost 2.5 gets
// value 30.
QString SetAverageCost(const QString& goods, const QString& warehouse, double cost) {
    if (cost < 0) return QStringLiteral("商品均价不能为负数！");
    db::Database& d = Db();
    db::Transaction tx(d);
    // The last row in the ledger's own order: a back-dated row entered later is not the last.
    const QString lastRow = QStringLiteral(
        "update jxc_goodslist set gl_pjjj=?1,gl_kczje=gl_kc*?1 where id=(select l.id from jxc_goodslist l "
        "where l.g_sn=?2 and l.ck_sn=?3 order by l.gl_kdrq desc,l.id desc limit 1)");
    // A single warehouse changes only part of the goods' stock, so the goods' own cost is taken
    // from the overall average after the edit. For every warehouse the new cost is the goods' cost
    // directly.
    if (warehouse != QLatin1String("-1")) {
        d.exec(QStringLiteral("update jxc_kcsp set kc_cbj=?1 where g_sn=?2 and ck_sn=?3"), {cost, goods, warehouse});
        d.exec(lastRow, {cost, goods, warehouse});
        setOverallGoodsCost(goods, true);
    } else {
        d.exec(QStringLiteral("update jxc_kcsp set kc_cbj=?1 where g_sn=?2"), {cost, goods});
        d.exec(QStringLiteral("update jxc_goods set g_pjjj=?1,g_cbj=?1 where g_sn=?2"), {cost, goods});
        // The warehouses are taken from the ledger rather than from the stock rows, so one that
        // has ledger rows but no stock row gets its last balance revalued too.
        for (const RepairPair& p :
             repairPairs(QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where g_sn=?1"), {goods}))
            d.exec(lastRow, {cost, goods, p.second});
    }
    refreshLatestMonthStock();
    tx.commit();
    return {};
}
