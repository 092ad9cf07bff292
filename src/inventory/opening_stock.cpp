#include "inventory/opening_stock.h"

#include "platform/db/query.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/schema.h"
#include "platform/db/database.h"
#include "posting/stock.h"

bool OpeningEntryUsed(const QString& goods, const QString& warehouse) {
    return !Db()
                .scalar(QStringLiteral("select 1 from jxc_goodslist where g_sn=?1 and ck_sn=?2 and gl_djh<>'' "
                                       "limit 1"),
                        {goods, warehouse})
                .isNull();
}

QString AddOpeningStock(const OpeningEntry& e) {
    db::Database& d = Db();
    if (!d.scalar(QStringLiteral("select 1 from jxc_kcsp where g_sn=?1 and ck_sn=?2 limit 1"), {e.goods, e.warehouse})
             .isNull())
        return QStringLiteral("当前仓库中已存在该商品，不能重复建账！");
    const QString today = TodayText();
    const QString month = today.left(7);
    const QString firstUser = GetFirstUserName();
    db::Transaction tx(d);
    PrepareMonthStock(month);
    d.exec(QStringLiteral("update jxc_kcjs set js_sl=js_sl+(?1),js_zje=js_zje+(?2) where js_rq=?3 and ck_sn=?4"),
           {e.qty, e.qty * e.cost, month, e.warehouse});
    d.exec(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?1,?2,0,?3,?4,?1)"),
           {e.qty, e.cost, e.goods, e.warehouse});
    d.exec(QStringLiteral("update jxc_goods set g_kc=g_kc+(?1),g_jj=?2,g_scjj=?2,g_pjjj=?2 where g_sn=?3"),
           {e.qty, e.cost, e.goods});
    d.exec(QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_scrq,t_sl,ck_sn) values (?1,?2,'',?3,?4,?5)"),
           {e.goods, today, e.productionDate, e.qty, e.warehouse});
    d.exec(QStringLiteral(
               "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,gl_chkrq,g_sn,g_name,g_jm,dw_name,gg_name,"
               "color_name,gl_dj,gl_pjjj,gl_taxdj,gl_sl,gl_sysl,gl_kc,gl_zje,gl_kczje,gl_je,gl_lr,gl_dqkc,gl_sqsl,"
               "gl_sqje,gl_tax,gl_taxje,gl_lsj,gl_dzl,u_name,a_name,gl_checker,ck_sn,ck_name,ghs_sn,gl_fdmc,"
               "ghs_name,t_scrq,gl_note) select 'qc','',?1,?1,g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,"
               "g_jj,g_jj,?2,?2,?2,g_jj*?2,g_jj*?2,g_jj*?2,0,0,0,0,0,0,0,1,?3,?4,?4,?5,?6,'','','期初建账',?7,g_bz "
               "from jxc_goods where g_sn=?8"),
           {today, e.qty, firstUser, CurOperatorName, e.warehouse, e.warehouseName, e.productionDate, e.goods});
    tx.commit();
    return {};
}

QString ChangeOpeningStock(const OpeningEntry& e, double oldQty, double oldCost) {
    if (OpeningEntryUsed(e.goods, e.warehouse)) return QStringLiteral("该商品发生过业务，不能修改建账信息！");
    db::Database& d = Db();
    const QString today = TodayText();
    const QString month = today.left(7);
    db::Transaction tx(d);
    PrepareMonthStock(month);
    d.exec(QStringLiteral("update jxc_tkc set t_sl=0 where g_sn=?1 and ck_sn=?2"), {e.goods, e.warehouse});
    d.exec(QStringLiteral("update jxc_tkc set t_jhrq=?1,t_ph='',t_scrq=?2,t_sl=?3 where id=(select min(id) from "
                          "jxc_tkc where g_sn=?4 and ck_sn=?5)"),
           {today, e.productionDate, e.qty, e.goods, e.warehouse});
    d.exec(QStringLiteral("update jxc_kcsp set kc_cbj=?1,kc_sl=?2,kc_zsl=?2 where g_sn=?3 and ck_sn=?4"),
           {e.cost, e.qty, e.goods, e.warehouse});
    // Only the entry's own row: a synchronisation row of the pair keeps its difference.
    d.exec(QStringLiteral("update jxc_goodslist set gl_dj=?1,gl_taxdj=?1,gl_pjjj=?1,gl_sl=?2,gl_kc=?2,gl_zje=?3,"
                          "gl_je=?3,gl_kczje=?3,t_scrq=?4 where g_sn=?5 and ck_sn=?6 and gl_djh='' and "
                          "gl_flag='qc' and ghs_name='期初建账'"),
           {e.cost, e.qty, e.cost * e.qty, e.productionDate, e.goods, e.warehouse});
    d.exec(QStringLiteral("update jxc_goods set g_kc=g_kc+(?1),g_jj=?2,g_scjj=?2,g_pjjj=?2 where g_sn=?3"),
           {e.qty - oldQty, e.cost, e.goods});
    d.exec(QStringLiteral("update jxc_kcjs set js_sl=js_sl+(?1),js_zje=js_zje+(?2) where js_rq=?3 and ck_sn=?4"),
           {e.qty - oldQty, e.qty * e.cost - oldQty * oldCost, month, e.warehouse});
    tx.commit();
    return {};
}

void DeleteOpeningStock(const QString& goods, const QString& warehouse) {
    db::Database& d = Db();
    const QString month = TodayText().left(7);
    double qty = 0, cost = 0;
    {
        db::Statement st(d, QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2 order by id"));
        st.bindAll({goods, warehouse});
        if (st.step()) {
            qty = st.value(0).toDouble();
            cost = st.value(1).toDouble();
        }
    }
    const QString name =
        db::ValueToText(d.scalar(QStringLiteral("select g_name from jxc_goods where g_sn=?1"), {goods}));
    db::Transaction tx(d);
    WriteLog(QStringLiteral("删除期初建账商品数据商品编号：") + goods + QStringLiteral("，商品名称：") + name +
             QStringLiteral("，操作员：") + CurOperatorName + QStringLiteral("，仓库编号：") + warehouse +
             QStringLiteral("，库存数量：") + db::FormatReal(qty));
    PrepareMonthStock(month);
    d.exec(QStringLiteral("delete from jxc_kcsp where g_sn=?1 and ck_sn=?2"), {goods, warehouse});
    if (qty != 0)
        d.exec(QStringLiteral("update jxc_kcjs set js_sl=js_sl-(?1),js_cgsl=js_cgsl-(?1),js_zje=js_zje-(?2),"
                              "js_cgje=js_cgje-(?2) where js_rq=?3 and ck_sn=?4"),
               {qty, qty * cost, month, warehouse});
    d.exec(QStringLiteral("update jxc_goods set g_kc=g_kc-(?1) where g_sn=?2"), {qty, goods});
    d.exec(QStringLiteral("delete from jxc_tkc where g_sn=?1 and ck_sn=?2"), {goods, warehouse});
    d.exec(QStringLiteral("delete from jxc_goodslist where g_sn=?1 and ck_sn=?2 and ghs_name='期初建账'"),
           {goods, warehouse});
    tx.commit();
}

namespace {

const QString kOpeningGoodsOrder = QStringLiteral("a.g_sn,a.id");

QString openingGoodsFrom(const QString& order) {
    return QStringLiteral(" from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' order by ") + order;
}

// The code when the goods has a stock row in the warehouse: one probe down the stock index.
QString stockRowProbe(const QString& warehouse) {
    return QStringLiteral("(select b.g_sn from jxc_kcsp b where b.ck_sn=%1 and b.g_sn=a.g_sn limit 1) as gsn")
        .arg(SqlQuote(warehouse));
}

}  // namespace

QString OpeningGoodsSql(const QString& warehouse, const QString& order) {
    return QStringLiteral("select a.*,") + stockRowProbe(warehouse) + openingGoodsFrom(order);
}

void OpenOpeningGoods(db::Query& q, const QString& warehouse, const QString& order) {
    db::DeferredRead parts;
    if (order == kOpeningGoodsOrder) {
        // The usual order: the ids of a hundred thousand goods come in portions down the goods
        // code's index.
        parts.keySql = QStringLiteral("select a.id,a.g_sn as o_1,a.id as o_2 from jxc_goods a where ");
        parts.keyWhere = QStringLiteral("a.g_jy=0 and a.g_sn<>'00000000'");
        parts.order = {{QStringLiteral("a.g_sn"), QStringLiteral("o_1")},
                       {QStringLiteral("a.id"), QStringLiteral("o_2")}};
        parts.blockReadsBeforeRest = 0;
    } else {
        parts.keySql = QStringLiteral("select a.id") + openingGoodsFrom(order);
    }
    // What the list shows and searches, the red mark, then the rest of the goods record.
    parts.parts = {QStringLiteral("select a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.g_sccs from "
                                  "jxc_goods a where "),
                   QStringLiteral("select a.id,") + stockRowProbe(warehouse) + QStringLiteral(" from jxc_goods a where "),
                   QStringLiteral("select a.* from jxc_goods a where ")};
    parts.idColumn = QStringLiteral("a.id");
    parts.columns = Db().columns(QStringLiteral("jxc_goods"));
    parts.columns << QStringLiteral("gsn");
    q.Close();
    q.SetSql(OpeningGoodsSql(warehouse, order), parts);
    q.Open();
}

namespace {

// The warehouse's stock rows down the goods, batch and class indexes (a join led by the class
// would build a temporary index of stock and batches at every opening).
QString openingStockFrom(const QString& warehouse) {
    return QStringLiteral(" from jxc_kcsp p cross join jxc_goods m cross join jxc_tkc q cross join jxc_goodsclass n "
                          "where p.ck_sn=%1 and m.g_sn=p.g_sn and q.g_sn=p.g_sn and q.ck_sn=p.ck_sn and "
                          "n.gc_sn=m.gc_sn")
        .arg(SqlQuote(warehouse));
}

// Whether the goods has documents in the warehouse: one probe down the ledger's goods index.
QString documentsProbe(const QString& warehouse) {
    return QStringLiteral("(select l.g_sn from jxc_goodslist l where l.g_sn=m.g_sn and l.ck_sn=%1 and l.gl_djh<>'' "
                          "limit 1) as ggsn")
        .arg(SqlQuote(warehouse));
}

// Batches of one goods item and class code in batch order, then the rows a class or stock row
// listed twice adds, by what tells them apart: the list is distinct on its columns, so these
// terms order every row.
const QString kOpeningStockOrder = QStringLiteral("n.gc_sn,m.id,q.id,n.gc_name,p.kc_sl,p.kc_cbj");
const QStringList kOpeningStockGoodsColumns{"g_sn", "g_name", "dw_name", "gg_name", "color_name",
                                            "g_jm", "g_bzq",  "g_sccs",  "g_jj",    "g_sptm"};

QString openingStockOrder(const QString& sortField, bool descending) {
    if (sortField.isEmpty()) return kOpeningStockOrder;
    return sortField + (descending ? QStringLiteral(" desc,") : QStringLiteral(",")) + kOpeningStockOrder;
}

const QString kOpeningStockKeyColumns =
    QStringLiteral("m.id,q.id as tid,n.gc_sn,n.gc_name,q.t_sl as kc_sl,p.kc_sl as kc_sl2,p.kc_cbj,q.t_scrq");

}  // namespace

QString OpeningStockSql(const QString& warehouse, const QString& sortField, bool descending) {
    return QStringLiteral(
               "select distinct m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,m.gg_name,m.color_name,"
               "q.id as tid,q.t_sl as kc_sl,p.kc_sl as kc_sl2,p.kc_cbj,m.g_jm,m.g_bzq,m.g_sccs,m.g_jj,"
               "q.t_scrq,m.g_sptm,") +
           documentsProbe(warehouse) + openingStockFrom(warehouse) +
           QStringLiteral(" and m.g_jy=0 and m.g_sn<>'00000000' order by ") + openingStockOrder(sortField, descending);
}

void OpenOpeningStock(db::Query& q, const QString& warehouse, const QString& sortField, bool descending) {
    // Which batches, in which order, at once; each goods item's own columns and whether it has
    // documents there as they show. Those depend on the goods id alone, so the list stays
    // distinct on the rest.
    db::DeferredRead parts;
    const QString conditions = QStringLiteral(
                                   "p.ck_sn=%1 and m.gc_sn=n.gc_sn and p.g_sn=m.g_sn and q.g_sn=p.g_sn and "
                                   "q.ck_sn=p.ck_sn and m.g_jy=0 and m.g_sn<>'00000000'")
                                   .arg(SqlQuote(warehouse));
    if (sortField.isEmpty()) {
        // A shop's batches run to a hundred thousand and more: their ids come in portions down
        // the goods' class index (the class code and the goods id in order; the class table's
        // code repeats when a class is listed twice), then the stock and batch indexes. The
        // batch's quantity is one probe by its id, so that the batch index serves alone. The
        // list is distinct as before: of a class or stock row listed twice with the same
        // values only the first counts, and the order's terms then tell every row apart.
        // The two rows' column equal, or NULL in both ("is": planned at once on the server,
        // where a list of alternatives took longer to plan than the portion to read).
        const auto same = [](const char* a, const char* b, const char* column) {
            return QStringLiteral("%1.%3 is %2.%3").arg(QLatin1String(a), QLatin1String(b), QLatin1String(column));
        };
        QString key = QStringLiteral(
            "select m.id,q.id as tid,n.gc_sn,n.gc_name,(select t.t_sl from jxc_tkc t where t.id=q.id) as kc_sl,"
            "p.kc_sl as kc_sl2,p.kc_cbj,q.t_scrq");
        // On the server the goods id is bounded apart from the class code (its planner would
        // estimate a bound over both by a shop's one or two class codes and sort the warehouse
        // at every portion), and the rows of the last goods item read are one range filtered
        // by the later terms: a portion's ranges are planned anew each time.
        // The ranges a portion reads are merged by these values: on the server the class code and
        // name as their lowered keys, each lowered once, where sorting the case-blind texts
        // lowered both under the database's collation at every comparison (half a portion's time).
        // The keys bound the next portion as the texts would, without regard to case.
        int i = 0;
        for (QString t : kOpeningStockOrder.split(QLatin1Char(','))) {
            if (t == QLatin1String("n.gc_sn")) t = QStringLiteral("m.gc_sn");
            parts.order.push_back({t, QStringLiteral("o_%1").arg(++i), false, {}, t == QLatin1String("m.id")});
            const bool text = t == QLatin1String("m.gc_sn") || t == QLatin1String("n.gc_name");
            key += QLatin1Char(',') + (Db().isServer() && text ? ServerCodeKey(t) : t) + QStringLiteral(" as ") +
                   parts.order.back().column;
        }
        parts.seekTerms = 2;
        const QString classOnce =
            QStringLiteral(" and not exists (select 1 from jxc_goodsclass n2 where n2.gc_sn=n.gc_sn and %1 and "
                           "n2.id<n.id)")
                .arg(same("n2", "n", "gc_name"));
        if (Db().isServer()) {
            // Each goods item's stock rows in one look-up, the first of those alike ranked first:
            // a second look-up per row to find an earlier one alike took a third of a portion.
            // They are found by the goods code's key: one lowering a goods item, where each step
            // down the stock index lowered both codes.
            parts.keySql = key + QStringLiteral(
                                     " from jxc_goods m cross join jxc_goodsclass n cross join lateral (select "
                                     "p1.*,row_number() over (partition by p1.kc_sl,p1.kc_cbj order by p1.id) as "
                                     "p_rank from jxc_kcsp p1 where %2 and p1.ck_sn=%1) p cross join "
                                     "jxc_tkc q where ")
                                     .arg(SqlQuote(warehouse),
                                          CodesEqual(QStringLiteral("jxc_kcsp"), QStringLiteral("p1.g_sn"),
                                                     QStringLiteral("m.g_sn")));
            parts.keyWhere = QStringLiteral(
                                 "p.p_rank=1 and m.gc_sn=n.gc_sn and q.g_sn=p.g_sn and q.ck_sn=p.ck_sn and "
                                 "m.g_jy=0 and m.g_sn<>'00000000'") +
                             classOnce;
        } else {
            parts.keySql = key + QStringLiteral(
                                     " from jxc_goods m cross join jxc_goodsclass n cross join jxc_kcsp p "
                                     "cross join jxc_tkc q where ");
            parts.keyWhere =
                conditions + classOnce +
                QStringLiteral(
                    " and not exists (select 1 from jxc_kcsp p2 where p2.g_sn=p.g_sn and "
                    "p2.ck_sn=p.ck_sn and %1 and %2 and p2.id<p.id)")
                    .arg(same("p2", "p", "kc_sl"), same("p2", "p", "kc_cbj"));
        }
        parts.blockReadsBeforeRest = 0;
    } else {
        QString key = QStringLiteral("select distinct ") + kOpeningStockKeyColumns;
        if (kOpeningStockGoodsColumns.contains(sortField)) key += QStringLiteral(",m.") + sortField;
        parts.keySql = key + openingStockFrom(warehouse) +
                       QStringLiteral(" and m.g_jy=0 and m.g_sn<>'00000000' order by ") +
                       openingStockOrder(sortField, descending);
    }
    // As often as the list holds the goods item, whatever its stock, batch and class rows: the
    // goods ids lead, so that a block of them is found by id.
    parts.parts = {QStringLiteral("select m.id,m.") + kOpeningStockGoodsColumns.join(QStringLiteral(",m.")) +
                   QStringLiteral(",") + documentsProbe(warehouse) +
                   QStringLiteral(" from jxc_goods m cross join jxc_kcsp p cross join jxc_tkc q cross join "
                                  "jxc_goodsclass n where ") +
                   conditions + QStringLiteral(" and ")};
    parts.idColumn = QStringLiteral("m.id");
    parts.columns = QStringList{"id",         "gc_sn", "g_sn",   "g_name", "gc_name", "dw_name", "gg_name",
                                "color_name", "tid",   "kc_sl",  "kc_sl2", "kc_cbj",  "g_jm",    "g_bzq",
                                "g_sccs",     "g_jj",  "t_scrq", "g_sptm", "ggsn"};
    q.Close();
    q.SetSql(OpeningStockSql(warehouse, sortField, descending), parts);
    q.Open();
}
