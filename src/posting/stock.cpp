#include "posting/stock.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/stock_totals.h"
#include "platform/db/grouped_sums.h"
#include "posting/doc_kinds.h"
#include "posting/posting_rows.h"

#include <memory>

QString GetStockQty(const QString& warehouse, const QString& goods) {
    const QString v = db::ValueToText(Db().scalar(
        QStringLiteral("select kc_sl from jxc_kcsp where g_sn=?1 and ck_sn=?2"), {goods, warehouse}));
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// An update and an insert of the row where there is none: inside a caller's transaction the
// pair needs no savepoint, since a failing insert leaves nothing of it behind. The insert asks
// for itself whether the row is there, so that neither waits for the other's answer.
static std::unique_ptr<db::Transaction> ownTransaction(db::Database& d) {
    return d.transactionDepth() == 0 ? std::make_unique<db::Transaction>(d) : nullptr;
}

static void changeBatch(const QString& goods, const QString& warehouse, double delta,
                        const QString& productionDate) {
    db::Database& d = Db();
    const std::unique_ptr<db::Transaction> tx = ownTransaction(d);
    d.execLater(QStringLiteral("update jxc_tkc set t_sl=t_sl+(?1) where g_sn=?2 and ck_sn=?3 and t_scrq=?4"),
                {delta, goods, warehouse, productionDate});
    d.execLater(QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_scrq,t_sl,ck_sn) select ?1,?2,'',?3,?4,?5 "
                               "where not exists (select 1 from jxc_tkc where g_sn=?6 and ck_sn=?7 and t_scrq=?8)"),
                {goods, productionDate, productionDate, delta, warehouse, goods, warehouse, productionDate});
    if (tx) tx->commit();
}

void IncBatchStock(const QString& goods, const QString& warehouse, double qty,
                   const QString& productionDate) {
    changeBatch(goods, warehouse, qty, productionDate);
}

void DecBatchStock(const QString& goods, const QString& warehouse, double qty,
                   const QString& productionDate) {
    changeBatch(goods, warehouse, -qty, productionDate);
}

namespace {

// A warehouse without its placeholder stock row (of the goods `placeholder`) or its row of the month.
QString monthRowsMissing(const QString& placeholder = QStringLiteral("?1"),
                         const QString& month = QStringLiteral("?2")) {
    return QStringLiteral(
               "select 1 from jxc_ckxx a where not exists (select 1 from jxc_kcsp b where b.g_sn=%1 and "
               "b.ck_sn=a.ck_sn) or not exists (select 1 from jxc_kcjs c where c.js_rq=%2 and "
               "c.ck_sn=a.ck_sn) "
               "limit 1")
        .arg(placeholder, month);
}

void writeMonthStock(const QString& warehouse, const QString& month, const StockTotal& total) {
    // A back-dated posting sets its own month; the warehouse's latest month row follows the
    // whole stock too, or it would stay stale until the next posting of that month.
    Db().execLater(QStringLiteral("update jxc_kcjs set js_sl=?1,js_zje=?2 where ck_sn=?4 and (js_rq=?3 or "
                                  "js_rq=(select max(b.js_rq) from jxc_kcjs b where b.ck_sn=?4))"),
                   {total.qty, total.value, month, warehouse});
}

// The kept sums as they are when this runs: after the posting's stock writes, whenever they were read.
void copyKeptMonthStock(const QString& warehouse, const QString& month) {
    Db().execLater(
        QStringLiteral("update jxc_kcjs set js_sl=k.hz_sl,js_zje=k.hz_je from jxc_kchz k where "
                       "k.ck_sn=?1 and jxc_kcjs.ck_sn=?2 and (jxc_kcjs.js_rq=?3 or jxc_kcjs.js_rq=(select "
                       "max(b.js_rq) from jxc_kcjs b where b.ck_sn=?4))"),
        {warehouse, warehouse, month, warehouse});
}

}  // namespace

void PrepareMonthStock(const QString& month) {
    db::Database& d = Db();
    // Usually every warehouse has both rows already; the inserts below would write nothing.
    if (d.scalar(monthRowsMissing(), {kDiscountGoods, month}).isNull()) return;
    db::Transaction tx(d);
    // A warehouse without goods still gets its month row through its placeholder.
    d.exec(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,ck_sn,g_sn,kc_zsl) "
                          "select distinct 0,0,0,a.ck_sn,?1,0 from jxc_ckxx a where not exists "
                          "(select 1 from jxc_kcsp b where b.g_sn=?1 and b.ck_sn=a.ck_sn)"),
           {kDiscountGoods});
    d.exec(QStringLiteral(
               "insert into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,"
               "js_xscb) select distinct ?1,0,0,a.ck_sn,0,0,0,0,0,0 from jxc_ckxx a where not exists "
               "(select 1 from jxc_kcjs b where b.js_rq=?1 and b.ck_sn=a.ck_sn)"),
           {month});
    // Month rows already there stay as they are: the posts keep them up to date.
    if (d.changes() > 0) {
        // Summed afresh once a month, so the running sums never gather rounding for long.
        ForgetStockTotals();
        // Every warehouse's two sums in one pass over the stock rows: a till's start waits for it.
        // On the server grouped by the codes' exact texts first: grouped case-blind, every stock
        // row's code was lowered, twice the time.
        db::GroupedSums sums;
        sums.keys = {QStringLiteral("ck_sn")};
        sums.values = {QStringLiteral("sum(kc_sl) as sl"), QStringLiteral("sum(kc_sl*kc_cbj) as je")};
        sums.rows = QStringLiteral(" from jxc_kcsp");
        d.exec(QStringLiteral("update jxc_kcjs set js_sl=ifnull(s.sl,0),js_zje=ifnull(s.je,0) from (") +
                   sums.Sql(d) + QStringLiteral(") s where jxc_kcjs.js_rq=?1 and jxc_kcjs.ck_sn=s.ck_sn"),
               {month});
    }
    tx.commit();
}

void UpdateMonthStock(const QString& warehouse, const QString& month) {
    db::Database& d = Db();
    db::Transaction tx(d);
    const StockTotal total = WarehouseStockTotal(warehouse);
    // The kept sums hold the total now: the same write as a posting's where they are kept.
    if (StockTotalsKept())
        copyKeptMonthStock(warehouse, month);
    else
        writeMonthStock(warehouse, month, total);
    tx.commit();
}

MonthStockAhead::MonthStockAhead(const QString& header, const QVariantList& params) {
    QVariantList all = params;
    all << kDiscountGoods;
    // The placeholder's goods follow the header's parameters.
    const QString missing =
        monthRowsMissing(QStringLiteral("?%1").arg(all.size()), QStringLiteral("substr(h.d,1,7)"));
    st_ = ServerReadAhead(
        KeptStockTotalSql(missing, QStringLiteral("(%1) h").arg(header), QStringLiteral("h.w")), all);
}

MonthStockAhead::~MonthStockAhead() = default;

void PrepareAndUpdateMonthStock(const QString& warehouse, const QString& month, MonthStockAhead* ahead) {
    db::Database& d = Db();
    db::Transaction tx(d);
    const KeptStockTotal kept =
        ahead && ahead->st_ ? ReadKeptStockTotal(*ahead->st_)
                            : ReadKeptStockTotal(warehouse, monthRowsMissing(), {kDiscountGoods, month});
    if (kept.also.isNull() && kept.total) {
        // Read ahead, the sums are those before the posting's writes: the server copies them.
        copyKeptMonthStock(warehouse, month);
    } else {
        // New month rows refill every month row and drop the kept sums: the long way.
        PrepareMonthStock(month);
        UpdateMonthStock(warehouse, month);
    }
    tx.commit();
}

void AddMonthStock(const QString& warehouse, const QString& month, double qty, double value) {
    Db().execLater(
        QStringLiteral("update jxc_kcjs set js_sl=js_sl+(?1),js_zje=js_zje+(?2) where js_rq=?3 and ck_sn=?4"),
        {qty, value, month, warehouse});
}

void IncUserCgpl(const QString& handler) {
    Db().execLater(QStringLiteral("update jxc_user set u_cgpl=u_cgpl+1 where u_sn=?1"), {handler});
}

void IncUserXspl(const QString& handler) {
    Db().execLater(QStringLiteral("update jxc_user set u_xspl=u_xspl+1 where u_sn=?1"), {handler});
}

void ChangeWarehouseStock(const QString& goods, const QString& warehouse, double physical, double book,
                          double sold, double newRowCost) {
    db::Database& d = Db();
    const std::unique_ptr<db::Transaction> tx = ownTransaction(d);
    d.execLater(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?1),kc_zsl=kc_zsl+(?2),kc_xssl=kc_xssl+(?3) "
                               "where ck_sn=?4 and g_sn=?5"),
                {physical, book, sold, warehouse, goods});
    d.execLater(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) select ?1,?2,?3,?4,?5,?6 "
                               "where not exists (select 1 from jxc_kcsp where ck_sn=?7 and g_sn=?8)"),
                {physical, newRowCost, sold, goods, warehouse, book, warehouse, goods});
    if (tx) tx->commit();
}

WarehouseStockChanges::Row& WarehouseStockChanges::row(const QString& goods) {
    if (auto it = rowOf_.constFind(goods); it != rowOf_.cend()) return rows_[*it];
    rowOf_.insert(goods, rows_.size());
    Row r;
    r.goods = goods;
    rows_.push_back(r);
    return rows_.back();
}

void WarehouseStockChanges::change(const QString& goods, double physical, double book, double sold,
                                   double newRowCost) {
    Row& r = row(goods);
    // The first change of a missing row creates it.
    if (!r.moved) r.newRowCost = newRowCost;
    r.moved = true;
    r.physical += physical;
    r.book += book;
    r.sold += sold;
}

void WarehouseStockChanges::batch(const QString& goods, double qty, const QString& productionDate) {
    const QString key = goods + QLatin1Char('\n') + productionDate;
    if (auto it = batchOf_.constFind(key); it != batchOf_.cend()) {
        batches_[*it].qty += qty;
        return;
    }
    batchOf_.insert(key, batches_.size());
    batches_.push_back({goods, productionDate, qty});
}

void WarehouseStockChanges::setCost(const QString& goods, double cost) {
    row(goods).cost = cost;
}

void WarehouseStockChanges::countGoods(const QString& goods, double stock, int count, double price) {
    Row& r = row(goods);
    r.counted = true;
    r.stock += stock;
    r.count += count;
    r.price = price;
}

// Codes differing in case alone name one row, which one statement would meet once for both:
// then each code's changes are written by statements of their own, one after the other, as a
// line at a time would be.
std::vector<std::pair<size_t, size_t>> WarehouseStockChanges::statements(size_t count) const {
    QStringList codes;
    for (const Row& r : rows_) codes << r.goods;
    std::vector<std::pair<size_t, size_t>> spans;
    if (!CodesDifferInCaseAlone(codes)) {
        if (count > 0) spans.emplace_back(0, count);
        return spans;
    }
    for (size_t i = 0; i < count; ++i) spans.emplace_back(i, i + 1);
    return spans;
}

static QString goodsAverage(const QString& price) {
    // The overall average over every warehouse, or the price where it would be -1; never negative.
    return QStringLiteral(
               "(select iif(sum(kc_zsl)<>0,abs(round(sum(kc_cbj*kc_zsl)/sum(kc_zsl)+0.000000001,%1)),%2) "
               "from jxc_kcsp k where k.g_sn=jxc_goods.g_sn)")
        .arg(AmountDecimals)
        .arg(price);
}

void WarehouseStockChanges::writeStock() const {
    db::Database& d = Db();
    const ValueType c = ValueType::Code, n = ValueType::Number;
    std::vector<const Row*> moved;
    for (const Row& r : rows_)
        if (r.moved || r.cost) moved.push_back(&r);
    for (const auto& [from, to] : statements(moved.size())) {
        QVariantList params{warehouse_};
        for (size_t i = from; i < to; ++i) {
            const Row& r = *moved[i];
            params << r.goods << r.physical << r.book << r.sold << (r.cost ? QVariant(*r.cost) : QVariant())
                   << r.newRowCost;
        }
        const QString values = TypedValues({c, n, n, n, n, n}, static_cast<int>(to - from), 2);
        d.execLater(
            QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+v.column2,kc_zsl=kc_zsl+v.column3,"
                           "kc_xssl=kc_xssl+v.column4,kc_cbj=coalesce(v.column5,kc_cbj) from %1 v where "
                           "jxc_kcsp.ck_sn=?1 and jxc_kcsp.g_sn=v.column1")
                .arg(values),
            params);
        d.execLater(
            QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) select "
                           "v.column2,coalesce(v.column5,v.column6),v.column4,v.column1,?1,v.column3 from "
                           "%1 v where not exists (select 1 from jxc_kcsp k where k.ck_sn=?1 and "
                           "k.g_sn=v.column1)")
                .arg(values),
            params);
    }
    for (const auto& [from, to] : statements(batches_.size())) {
        QVariantList params{warehouse_};
        for (size_t i = from; i < to; ++i) params << batches_[i].goods << batches_[i].date << batches_[i].qty;
        const QString values = TypedValues({c, ValueType::Text, n}, static_cast<int>(to - from), 2);
        d.execLater(
            QStringLiteral("update jxc_tkc set t_sl=t_sl+v.column3 from %1 v where jxc_tkc.g_sn=v.column1 "
                           "and jxc_tkc.ck_sn=?1 and jxc_tkc.t_scrq=v.column2")
                .arg(values),
            params);
        d.execLater(
            QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_scrq,t_sl,ck_sn) select v.column1,"
                           "v.column2,'',v.column2,v.column3,?1 from %1 v where not exists (select 1 from "
                           "jxc_tkc k where k.g_sn=v.column1 and k.ck_sn=?1 and k.t_scrq=v.column2)")
                .arg(values),
            params);
    }
}

void WarehouseStockChanges::writeGoods(const GoodsRecord& record) const {
    // A receipt's supplier is ?1; the rows' values follow.
    const bool supplied = !record.supplier.isEmpty();
    QString set = QStringLiteral("g_kc=g_kc+v.column2,%1=%1+v.column3").arg(record.counter);
    if (supplied) set += QStringLiteral(",g_scjj=v.column4,ghs_sn=?1");
    if (record.average) set += QStringLiteral(",g_pjjj=") + goodsAverage(QStringLiteral("v.column4"));
    std::vector<const Row*> counted;
    for (const Row& r : rows_)
        if (r.counted) counted.push_back(&r);
    for (const auto& [from, to] : statements(counted.size())) {
        QVariantList params;
        if (supplied) params << record.supplier;
        for (size_t i = from; i < to; ++i)
            params << counted[i]->goods << counted[i]->stock << counted[i]->count << counted[i]->price;
        const ValueType n = ValueType::Number;
        Db().execLater(QStringLiteral("update jxc_goods set %1 from %2 v where jxc_goods.g_sn=v.column1")
                           .arg(set, TypedValues({ValueType::Code, n, n, n}, static_cast<int>(to - from),
                                                 supplied ? 2 : 1)),
                       params);
    }
}

QString GetOverallAvgCost(const QString& goods) {
    const QString sql =
        QStringLiteral(
            "select iif(sum(kc_zsl)<>0,abs(round(sum(kc_cbj*kc_zsl)/sum(kc_zsl)+0.000000001,%1)),-1) "
            "from jxc_kcsp where g_sn=?1")
            .arg(AmountDecimals);
    const QString v = db::ValueToText(Db().scalar(sql, {goods}));
    return v.isEmpty() ? QStringLiteral("0") : v;
}

void UpdateGoodsAvgCost(const QString& goods, double price) {
    Db().execLater(QStringLiteral("update jxc_goods set g_pjjj=%1 where g_sn=?2")
                       .arg(goodsAverage(QStringLiteral("?1"))),
                   {price, goods});
}
