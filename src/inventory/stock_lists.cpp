#include "inventory/stock_lists.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/expiry_list.h"
#include "common/ledger_month_sums.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "platform/db/sums_per_key.h"

namespace {

QString containsKey(const QString& key) {
    return SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
}

int valueDecimals() {
    return StrIsTrue(ParamZjews) ? ParamJews.toInt() : AmountDecimals;
}

}  // namespace

namespace {

// The ids of a list in portions along its order, the columns shown first and the rest as rows
// show. A part's rows are those of the list's tables, so that a row listed as often as the list
// holds it finds its values each time.
void readInPortions(db::PartedList& l, const QStringList& shown, const QString& partTables = {}) {
    const QString partFrom = (partTables.isEmpty() ? l.tables : partTables) + QStringLiteral(" where ");
    l.parts = {{partFrom, shown}};
    l.rowPart = partFrom;
    l.portions = true;
}

// The current stock as a list read in parts: the stock columns at once (the footer sums them),
// the goods' own as they show. Its ids come in portions along the goods code's index, so that
// the first rows of a hundred thousand goods show at once: over all warehouses each goods
// item's stock is summed from its own stock rows found down the stock index, never by grouping
// every stock row first. Goods of one code (a class listed twice, in one warehouse a doubled
// stock row) follow their ids.
db::PartedList currentStockList(const StockListFilter& f) {
    const QString n = QString::number(valueDecimals());
    const QString ad = QString::number(AmountDecimals);
    const bool one = f.warehouse != QLatin1String("-1");
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_goods"))) l.columns << QStringLiteral("a.") + c;
    l.columns << QStringLiteral("c.gc_name");
    l.tables = QStringLiteral(" from jxc_goods a inner join jxc_goodsclass c on a.gc_sn=c.gc_sn");
    l.where = NotGiftCode(QStringLiteral("a.g_sn"));
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}, {QStringLiteral("c.id")}};
    // Over all warehouses each goods item's stock rows summed (see SumsPerKey).
    db::SumsPerKey stock(Db(), QStringLiteral(" from jxc_kcsp k"), QStringLiteral("k.g_sn"),
                         QStringLiteral("a.g_sn"), QStringLiteral("s"));
    QString kcsl, cbjj, kczje, xszje;
    if (one) {
        // The warehouse a filter only: the stock rows of a warehouse, sorted, are no way to
        // the first goods codes.
        l.tables += QStringLiteral(" inner join jxc_kcsp b on a.g_sn=b.g_sn and ") +
                    db::FilterOnly(QStringLiteral("b.ck_sn=") + SqlQuote(f.warehouse));
        // The server bounds the stock rows' goods code too, else it walks them from the first.
        l.order.front().same = QStringLiteral("b.g_sn");
        l.order.push_back({QStringLiteral("b.id")});
        kcsl = QStringLiteral("b.kc_sl");
        cbjj = QStringLiteral("round(b.kc_cbj+0.000000001,%1)").arg(ad);
        kczje = QStringLiteral("round(%1*%2+0.000000001,%3)").arg(cbjj, kcsl, n);
        xszje = QStringLiteral("a.g_sj*%1").arg(kcsl);
        l.columns << kcsl + QStringLiteral(" as kcsl") << QStringLiteral("b.kc_zsl as kczsl")
                  << QStringLiteral("b.kc_xssl as xssl");
    } else {
        // An expression over several sums is one value of the goods item's stock rows, never
        // each sum again.
        const QString average =
            QStringLiteral("(case when sum(kc_zsl)<>0 then abs(round(sum(kc_zsl*kc_cbj)/sum(kc_zsl)+0.000000001,%1)) "
                           "else a.g_pjjj end)")
                .arg(ad);
        kcsl = stock.Value(QStringLiteral("sum(kc_sl)"));
        cbjj = stock.Value(average);
        kczje = stock.Value(QStringLiteral("round(%1*sum(kc_sl)+0.000000001,%2)").arg(average, n));
        xszje = stock.Value(QStringLiteral("a.g_sj*sum(kc_sl)"));
        l.columns << kcsl + QStringLiteral(" as kcsl")
                  << stock.Value(QStringLiteral("sum(kc_zsl)")) + QStringLiteral(" as kczsl")
                  << stock.Value(QStringLiteral("sum(kc_xssl)")) + QStringLiteral(" as xssl");
    }
    l.columns << cbjj + QStringLiteral(" as cbjj") << kczje + QStringLiteral(" as kczje")
              << xszje + QStringLiteral(" as xszje");
    if (!f.classCode.isEmpty())
        l.where += QStringLiteral(" and a.gc_sn like ") + SqlQuote(f.classCode + QLatin1Char('%'));
    if (!f.key.isEmpty())
        l.where += QStringLiteral(
                       " and (a.g_sn like %1 or a.g_jm like %1 or a.g_name like %1 or a.gg_name like %1 or "
                       "a.g_sptm like %1 or a.color_name like %1)")
                       .arg(containsKey(f.key));
    // A condition on the stock is the goods item's group's on the file (see SumsPerKey).
    const auto onStock = [&](const QString& condition) {
        l.where += one ? QStringLiteral(" and ") + condition : stock.Where(condition);
    };
    if (f.hideZero) onStock(kcsl + QStringLiteral("<>0"));
    if (!f.showDisabled) l.where += QStringLiteral(" and a.g_jy=0");
    if (f.bySupplier || !f.supplier.isEmpty())
        l.where += QStringLiteral(" and a.ghs_sn=") + SqlQuote(f.supplier);
    static const QStringList operators{QStringLiteral("="),  QStringLiteral(">="), QStringLiteral("<="),
                                       QStringLiteral("<>"), QStringLiteral(">"),  QStringLiteral("<")};
    if (operators.contains(f.stockOperator)) onStock(kcsl + f.stockOperator + db::FormatReal(f.stockValue));
    l.id = QStringLiteral("a.id");
    l.key = {QStringLiteral("gc_name"), QStringLiteral("kcsl"), QStringLiteral("kczsl"),
             QStringLiteral("xssl"),    QStringLiteral("cbjj"), QStringLiteral("kczje"),
             QStringLiteral("xszje")};
    // The goods' own columns by their ids, from the goods alone.
    const QString goodsTables = l.tables;
    // Over every goods item (the footer's figures) the stock rows grouped once on the server.
    if (Db().isServer() && !one) l.wholeTables = goodsTables + stock.WholeJoin();
    l.tables += stock.Join();
    // Grouped by the list's row on the file, its stock rows joined: the order's terms.
    l.group = stock.Group(QStringLiteral("a.g_sn,a.id,c.id"));
    readInPortions(l, {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_scjj", "g_sj"}, goodsTables);
    return l;
}

// On the server a portion seeks by ranges over the goods code and the leading id only, the rows
// of the last one read one range filtered by the later ids: each range is planned anew at every
// portion, and a batch's six terms made eight of them.
void openParted(db::Query& q, const db::PartedList& l) {
    db::DeferredRead r = l.Read();
    r.seekTerms = 2;
    q.Close();
    q.SetSql(l.Sql(), r);
    q.Open();
}

}  // namespace

// The batches as a list read in parts: which batches with their stock and value at once (the
// footer sums them), in portions along the goods code's index of the batches.
db::PartedList StockBatchList(const StockListFilter& f) {
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_tkc"))) l.columns << QStringLiteral("a.") + c;
    for (const char* c : {"b.g_name", "b.g_jm", "c.gc_name", "b.dw_name", "b.gg_name", "b.g_sccs", "b.g_bz",
                          "b.g_bzq", "d.ck_name", "e.kc_cbj", "a.t_sl*e.kc_cbj as zje"})
        l.columns << QLatin1String(c);
    // Each batch looks its stock rows up (see JoinPerRow), on the server by the goods code's key:
    // one lowering a batch, where each step down the stock index lowered both codes.
    const QString stockCode =
        CodesEqual(QStringLiteral("jxc_kcsp"), QStringLiteral("a.g_sn"), QStringLiteral("e.g_sn"));
    const QString stockRows = db::JoinPerRow(Db(), QStringLiteral("jxc_kcsp"), QStringLiteral("e"),
                                             stockCode + QStringLiteral(" and a.ck_sn=e.ck_sn"));
    l.tables = QStringLiteral(
                   " from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_goodsclass c on "
                   "c.gc_sn=nullif(b.gc_sn,null) inner join jxc_ckxx d on %1")
                   .arg(db::FilterOnly(QStringLiteral("a.ck_sn=d.ck_sn"))) +
               stockRows;
    // Over every batch (the footer's figures) the server hashes each table once: a hundred
    // thousand look-ups of the stock rows took seconds.
    if (Db().isServer())
        l.wholeTables = QStringLiteral(
            " from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_goodsclass c on "
            "c.gc_sn=b.gc_sn inner join jxc_ckxx d on a.ck_sn=d.ck_sn inner join jxc_kcsp e on "
            "a.g_sn=e.g_sn and a.ck_sn=e.ck_sn");
    // The class is found from the goods and never the goods from their class, the warehouse and
    // the class are filters only, and an empty class or key is no condition (every row has a
    // goods code and a class): a planner that knows the tables would otherwise start from the
    // classes, warehouses or stock rows and sort every batch at each portion.
    QStringList where;
    if (!f.classCode.isEmpty())
        where << db::FilterOnly(QStringLiteral("c.gc_sn like ") + SqlQuote(f.classCode + QLatin1Char('%')));
    if (!f.key.isEmpty())
        where << QStringLiteral("(a.g_sn like %1 or b.g_jm like %1 or b.g_name like %1)").arg(containsKey(f.key));
    if (f.warehouse != QLatin1String("-1"))
        where << db::FilterOnly(QStringLiteral("a.ck_sn=") + SqlQuote(f.warehouse));
    l.where = where.isEmpty() ? QStringLiteral("1=1") : where.join(QStringLiteral(" and "));
    l.id = QStringLiteral("a.id");
    // A goods code, class, warehouse or stock row listed twice lists the batch twice, in their ids' order.
    // The server bounds the goods' code too, else it walks them from the first.
    l.order = {{QStringLiteral("a.g_sn"), false, QStringLiteral("b.g_sn")},
               {QStringLiteral("a.id")},
               {QStringLiteral("b.id")},
               {QStringLiteral("c.id")},
               {QStringLiteral("d.id")},
               {QStringLiteral("e.id")}};
    l.key = {QStringLiteral("t_sl"), QStringLiteral("zje"), QStringLiteral("gc_name"),
             QStringLiteral("ck_name"), QStringLiteral("kc_cbj")};
    readInPortions(l, {"g_sn", "g_name", "dw_name", "gg_name", "g_sccs", "t_scrq", "g_bz"});
    return l;
}

// The stock of each goods item of the warehouse at the end of a day: its last ledger row up to
// then, found by one seek down the (goods, warehouse, date, id) index (see RowPerKey). Nothing
// is written: the rows come in portions along the goods code's index, so that the first of a
// hundred thousand goods show at once; the warehouse and the class are filters only, which no
// planner takes to start from the stock rows and sort them, and a portion never joins the ledger
// whole. A goods code or class listed twice, or a doubled stock row, lists the goods item as
// often, in their ids' order.
db::PartedList StockAtDateList(const StockListFilter& f, const QDate& day) {
    db::RowPerKey last(Db(),
                       QStringLiteral(" from jxc_goodslist l where l.gl_kdrq<=%1")
                           .arg(SqlQuote(DateText(day) + QStringLiteral(" 23:59:59"))),
                       {{QStringLiteral("l.g_sn"), QStringLiteral("b.g_sn")},
                        {QStringLiteral("l.ck_sn"), QStringLiteral("b.ck_sn")}},
                       QStringLiteral("l.gl_kdrq desc,l.id desc"), QStringLiteral("h"));
    db::PartedList l;
    l.columns = QStringList{QStringLiteral("a.g_sn"),    QStringLiteral("a.g_name"),  QStringLiteral("c.gc_name"),
                            QStringLiteral("a.dw_name"), QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")};
    for (const char* c : {"gl_pjjj", "gl_kc", "gl_kczje"})
        l.columns << last.Value(QStringLiteral("l.") + QLatin1String(c)) + QStringLiteral(" as ") +
                         QLatin1String(c);
    // A goods item without a ledger row up to the day is not listed: the look-up is joined.
    const auto tables = [&f](const QString& goodsOfStock) {
        return QStringLiteral(
                   " from jxc_goods a inner join jxc_goodsclass c on a.gc_sn=c.gc_sn "
                   "inner join jxc_kcsp b on %1 and %2")
            .arg(goodsOfStock, db::FilterOnly(QStringLiteral("b.ck_sn=") + SqlQuote(f.warehouse)));
    };
    l.tables = tables(QStringLiteral("a.g_sn=b.g_sn"));
    l.where = QStringLiteral("a.g_jy=0 and ") + NotGiftCode(QStringLiteral("a.g_sn"));
    if (!f.classCode.isEmpty())
        l.where += QStringLiteral(" and ") +
                   db::FilterOnly(QStringLiteral("a.gc_sn like ") + SqlQuote(f.classCode + QLatin1Char('%')));
    if (!f.key.isEmpty())
        l.where += QStringLiteral(
                       " and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1 or a.gg_name like %1 or "
                       "a.color_name like %1 or %2 like %1)")
                       .arg(containsKey(f.key), last.Value(QStringLiteral("l.ck_name")));
    // The footer's figures take every goods item's row at once, and its goods by the codes' keys:
    // a hundred thousand look-ups took seconds on the server. Only the warehouse's rows are sorted.
    if (Db().isServer())
        l.wholeTables = tables(CaseKeysEqual(QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn"))) +
                        last.WholeJoin(Db().caseKey(QStringLiteral("l.ck_sn")) + QLatin1Char('=') +
                                       Db().caseKey(SqlQuote(f.warehouse)));
    l.tables += last.Join();
    l.id = QStringLiteral("a.id");
    // The server bounds the stock rows' goods code too, else it walks them from the first.
    l.order = {{QStringLiteral("a.g_sn"), false, QStringLiteral("b.g_sn")},
               {QStringLiteral("a.id")},
               {QStringLiteral("c.id")},
               {QStringLiteral("b.id")}};
    l.key = {QStringLiteral("gc_name"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kc"),
             QStringLiteral("gl_kczje")};
    readInPortions(l, {"g_sn", "g_name", "dw_name", "gg_name", "color_name"});
    return l;
}

QString CurrentStockSql(const StockListFilter& f) {
    return currentStockList(f).Sql();
}

void OpenCurrentStock(db::Query& q, const StockListFilter& f) {
    openParted(q, currentStockList(f));
}

QString StockBatchSql(const StockListFilter& f) {
    return StockBatchList(f).Sql();
}

void OpenStockBatches(db::Query& q, const StockListFilter& f) {
    openParted(q, StockBatchList(f));
}

QString StockAtDateSql(const StockListFilter& f, const QDate& day) {
    return StockAtDateList(f, day).Sql();
}

void OpenStockAtDate(db::Query& q, const StockListFilter& f, const QDate& day) {
    openParted(q, StockAtDateList(f, day));
}

QString GoodsBatchesSql(const QString& goods, const QString& warehouse) {
    QString sql = QStringLiteral("select a.*,b.g_name from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn where "
                                 "a.g_sn=") +
                  SqlQuote(goods);
    if (warehouse != QLatin1String("-1")) sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(warehouse);
    return sql + QStringLiteral(" order by a.id desc");
}

QString StockAlarmSql(const QString& warehouse, const QString& key) {
    const QString k = containsKey(key);
    if (warehouse == QLatin1String("-1"))
        return QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zdkc,g_kc as kc,g_sccs,g_scjj,g_jj "
                              "from jxc_goods where g_kc<g_zdkc and g_sn<>'00000000' and g_jy=0 and (g_sn like %1 "
                              "or g_name like %1 or g_jm like %1) order by g_kc")
            .arg(k);
    return QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc,a.g_sccs,"
                          "a.g_scjj,a.g_jj from jxc_goods a inner join jxc_kcsp b on a.g_sn=b.g_sn where "
                          "b.kc_sl<a.g_zdkc and b.ck_sn=%1 and (a.g_sn like %2 or a.g_name like %2 or a.g_jm like "
                          "%2) order by b.kc_sl")
        .arg(SqlQuote(warehouse), k);
}

QString GoodsMovementsSql(const QString& goods, const QString& warehouse, const QString& from, const QString& to) {
    const QString tail = QStringLiteral(" inner join jxc_ckxx c on h.ck_sn=c.ck_sn inner join jxc_user u on "
                                        "h.u_sn=u.u_sn where s.g_sn=%1")
                             .arg(SqlQuote(goods));
    QString sql =
        QStringLiteral("select * from (select 1 as xh,'进货入库' as dnote,h.j_jhrq as rq,h.j_sn as djh,g.ghs_name as "
                       "ghskh,s.jh_sl as rksl,0 as cksl,h.ck_sn,c.ck_name,u.u_name,h.a_name,s.g_sn from jxc_jhd h "
                       "inner join jxc_jhsp s on s.j_sn=h.j_sn inner join jxc_ghsxx g on h.ghs_sn=g.ghs_sn") +
        tail + QStringLiteral(" and h.j_status=1 union all select 2,'退货出库',h.th_thrq,h.gl_djh,g.ghs_name,0,s.th_sl,"
                              "h.ck_sn,c.ck_name,u.u_name,h.a_name,s.g_sn from jxc_thd h inner join jxc_thsp s on "
                              "s.gl_djh=h.gl_djh inner join jxc_ghsxx g on h.ghs_sn=g.ghs_sn") +
        tail + QStringLiteral(" and h.th_status=1 union all select 3,'销售出库',h.ls_xsrq,h.gl_djh,k.kh_name,0,s.ls_sl,"
                              "h.ck_sn,c.ck_name,u.u_name,h.a_name,s.g_sn from jxc_lsxsd h inner join jxc_lsxssp s on "
                              "s.gl_djh=h.gl_djh inner join jxc_khxx k on h.kh_sn=k.kh_sn") +
        tail + QStringLiteral(" and h.ls_status=1 union all select 4,'退货入库',h.th_xsrq,h.gl_djh,k.kh_name,s.th_sl,0,"
                              "h.ck_sn,c.ck_name,u.u_name,h.a_name,s.g_sn from jxc_xsthd h inner join jxc_xsthsp s on "
                              "s.gl_djh=h.gl_djh inner join jxc_khxx k on h.kh_sn=k.kh_sn") +
        tail + QStringLiteral(" and h.th_status=1) m where m.rq>=%1 and m.rq<=%2")
                   .arg(SqlQuote(from), SqlQuote(to + QStringLiteral(" 23:59:59")));
    if (warehouse != QLatin1String("-1")) sql += QStringLiteral(" and m.ck_sn=") + SqlQuote(warehouse);
    return sql + QStringLiteral(" order by m.xh");
}

QString MonthlyStockCostSql(const QString& fromMonth, const QString& toMonth, const QString& warehouse,
                            const QString& warehouseText) {
    const bool one = warehouse != QLatin1String("-1");
    return QStringLiteral(
               "select a.js_rq,%1 as ckname,a.sl,a.zje,c.cgsl,c.cgje3,c.cgtaxje3,c.cgje,c.xssl,c.xsje3,c.xstaxje3,"
               "c.xsje,c.xslr,c.xscb from (select k.js_rq,sum(k.js_sl) as sl,round(sum(k.js_zje)+0.000000001,2) "
               "as zje from jxc_kcjs k inner join jxc_ckxx w on k.ck_sn=w.ck_sn where k.js_rq>=%2 and k.js_rq<=%3%4 "
               "group by k.js_rq) a left outer join (%5) c on a.js_rq=c.yf order by a.js_rq desc")
        .arg(SqlQuote(one ? warehouseText : QStringLiteral("所有仓库")), SqlQuote(fromMonth), SqlQuote(toMonth),
             one ? QStringLiteral(" and k.ck_sn=") + SqlQuote(warehouse) : QString(),
             LedgerMonthSumsSql(fromMonth, toMonth, one ? warehouse : QString()));
}

namespace {

// The batches' conditions; the list is in the order of the batches (a.id).
QString shelfLifeConditions(const QString& key, const QString& days, const QString& warehouse, const QDate& today) {
    bool ok = false;
    const int n = days.trimmed().isEmpty() ? 1 : days.trimmed().toInt(&ok);
    // A batch without a production date (the expiry condition asks for one), or goods without a
    // shelf life, never expire.
    QString sql = QStringLiteral("b.g_bzq>0 and ") + ExpiryGoodsKeyCondition(key) +
                  ExpiresWithinCondition(days.trimmed().isEmpty() || ok ? n : 1, today);
    if (warehouse != QLatin1String("-1") && !warehouse.isEmpty())
        sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(warehouse);
    return sql;
}

}  // namespace

QString ShelfLifeSql(const QString& key, const QString& days, const QString& warehouse, const QDate& today) {
    return QStringLiteral("select ") + kExpiryListColumns + ExpiryListTables() + QStringLiteral(" where ") +
           shelfLifeConditions(key, days, warehouse, today) + QStringLiteral(" order by a.id");
}

void OpenShelfLife(db::Query& q, const QString& key, const QString& days, const QString& warehouse,
                   const QDate& today) {
    // Three years of batches: their ids come in portions along the batches, so the first rows
    // show at once and the rest reads on.
    OpenExpiryList(q, ShelfLifeSql(key, days, warehouse, today),
                   QStringLiteral("select a.id,a.t_sl") + ExpiryListTables() + QStringLiteral(" where "),
                   shelfLifeConditions(key, days, warehouse, today));
}
