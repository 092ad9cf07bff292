/*
 * Tests whether a stocktake or a short batch stands in the way of a document, and renumbers
 * documents of several operators saved under one number. The document kind supplies table and
 * column names, which the builders put into SQL text while appending the values to a shared
 * parameter list, so the order of the appends fixes the placeholder numbers. Results become
 * message texts, which the Allows forms show and turn into a bool. Only ResolveDjhConflict writes
 * to the database, inside one transaction.
 */
#include "posting/guards.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/messages.h"
#include "posting/doc_kinds.h"

#include <stdexcept>
#include <vector>

namespace {

QString firstText(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalarKept(sql, params));
}

[[noreturn]] void notForKind(const QString& kind, const char* what) {
    throw std::runtime_error(
        QStringLiteral("单据类型%1不能%2").arg(kind, QString::fromUtf8(what)).toStdString());
}

// The header, lines and warehouse names all go into the SQL text, so a kind lacking one of them is
// stopped here by an exception instead of producing a malformed statement.
const DocumentKind& stocktakeKind(const QString& number) {
    const DocumentKind& k = DocumentKindOf(number);
    if (k.header.isEmpty() || k.lines.isEmpty() || k.warehouseColumn.isEmpty())
        notForKind(k.prefix, "做盘点检查");
    return k;
}

// The stocktake lock as a scalar statement: 1 a pending stocktake, 2 a counted one, 0 none. One
// read: the document's warehouse, then the stocktakes of its goods there (any stocktake for a
// document without one). No parameter is used twice: the server would type it as a code.
QString stocktakeLockSql(const DocumentKind& k, const QString& number, const QString& date,
                         QVariantList& params) {
    params << number;
    // Kept because the document's number is placed last, in the outer select, when the list has
    // grown past it.
    const int numberAt = static_cast<int>(params.size());
    const auto goodsOf = [&]() {
        params << number;
        QString g = QStringLiteral("b.g_sn in (select distinct g_sn from %1 where %2=?%3)")
                        .arg(k.lines, k.key)
                        .arg(params.size());
        // extraGoodsSql is a further select of goods codes by number; it gets its own copy of the
        // number, so such a kind uses one more parameter in each goods test.
        if (k.extraGoodsSql.isEmpty()) return g;
        params << number;
        return QStringLiteral("(%1 or b.g_sn in (%2))")
            .arg(g, k.extraGoodsSql.arg(QStringLiteral("?%1").arg(params.size())));
    };
    const auto exists = [&](const char* condition, bool ofGoods) {
        params << date;
        // The position is read right after the date is appended; goodsOf appends more values, so
        // reading it later would point at a number instead.
        const QString when = QString::fromLatin1(condition).arg(params.size());
        if (!ofGoods) return QStringLiteral("exists(select 1 from jxc_kcpd a where %1)").arg(when);
        return QStringLiteral(
                   "exists(select 1 from jxc_kcpd a,jxc_kcpdsp b where a.gl_djh=b.gl_djh and %1 and "
                   "a.ck_sn=w.ck and %2)")
            .arg(when, goodsOf());
    };
    // The day itself is treated differently by the two tests. For a document of day 5, a pending
    // stocktake of day 5 locks it, a counted one of day 5 does not, and a counted one of day 6
    // does.
    const char* pendingBefore = "a.pd_status=0 and a.pd_rq<=?%1";
    const char* countedAfter = "a.pd_status=1 and a.pd_rq>?%1";
    // These four calls must keep step with the list. Starting empty and without extraGoodsSql, the
    // number is ?1, the two date-only tests take ?2 and ?3, the pending goods test ?4 and ?5, and
    // the counted one ?6 and ?7.
    const QString anyPending = exists(pendingBefore, false);
    const QString anyCounted = exists(countedAfter, false);
    const QString goodsPending = exists(pendingBefore, true);
    const QString goodsCounted = exists(countedAfter, true);
    // A missing header or a null warehouse becomes '' and selects the date-only tests. In both
    // branches pending is tried before counted, so 1 wins when both hold. The last arg fills %8,
    // the only marker the first call leaves.
    return QStringLiteral(
               "select case when w.ck='' then (case when %1 then 1 when %2 then 2 else 0 end) else (case "
               "when %3 "
               "then 1 when %4 then 2 else 0 end) end from (select coalesce((select %5 from %6 where %7=?%8 "
               "order "
               "by id limit 1),'') as ck) w")
        .arg(anyPending, anyCounted, goodsPending, goodsCounted, k.warehouseColumn, k.header, k.key)
        .arg(numberAt);
}

// Callers compare with the literal "ok", so that text must stay the same here and in them. Values
// other than 1 and 2 count as no lock.
QString stocktakeLockText(const QString& number, int lock) {
    if (lock == 1)
        return QStringLiteral(
            "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    if (lock == 2)
        return QStringLiteral("在单据‘%1’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！")
            .arg(number);
    return QStringLiteral("ok");
}

const DocumentKind& batchKind(const QString& kind) {
    const DocumentKind& k = DocumentKindOf(kind);
    if (k.batchQtyColumn.isEmpty()) notForKind(k.prefix, "做批次检查");
    return k;
}

// The first goods code whose batch the document's lines exceed, as a scalar statement.
QString batchShortageSql(const DocumentKind& k, const QString& number, const QString& warehouse,
                         QVariantList& params) {
    // Counts from what the list already holds, so the statement can stand alone or follow another
    // one: with seven values before it, number, warehouse and kDiscountGoods become ?8, ?9 and
    // ?10.
    const int base = static_cast<int>(params.size());
    params << number << warehouse << kDiscountGoods;
    // Lines are summed per g_sn and t_scrq before the comparison, so two lines of 3 and 4 are held
    // as 7 against a t_sl of 5 and reported, though each alone would fit. Ordering by g_sn makes
    // the reported code the same on each run.
    return QStringLiteral(
               "select a.g_sn from (select g_sn,sum(%1) as sl,t_scrq from %2 where %3=?%4 and g_sn<>?%6 "
               "group by g_sn,t_scrq) a,jxc_tkc b where a.g_sn=b.g_sn and a.t_scrq=b.t_scrq and "
               "a.sl>b.t_sl and b.t_sl>0 and b.ck_sn=?%5 order by a.g_sn limit 1")
        .arg(k.batchQtyColumn, k.lines, k.key)
        .arg(base + 1)
        .arg(base + 2)
        .arg(base + 3);
}

QString shortageText(const DocumentKind& k, const QString& goods) {
    if (goods.isEmpty()) return QString();
    QString text = QStringLiteral("该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“") + goods;
    // The wording follows the same ParamKc test as shortageAllows: a question when it is on, a
    // refusal when it is off. Change both together, or a refusal would be asked as a question.
    if (StrIsTrue(ParamKc))
        text += QStringLiteral("”：%1将会出现负库存，是否继续？").arg(k.batchVerb);
    else
        text += QStringLiteral("”：不能%1！").arg(k.batchVerb);
    return text;
}

// A shortage refused (shown) without negative stock, asked with it.
bool shortageAllows(const QString& shortage) {
    if (shortage.isEmpty()) return true;
    if (!StrIsTrue(ParamKc)) {
        MsgInfo(shortage);
        return false;
    }
    return MsgAsk(shortage);
}

}  // namespace

QString CheckStocktakeLock(const QString& number, const QString& date) {
    const DocumentKind& k = stocktakeKind(number);
    QVariantList params;
    const QString sql = stocktakeLockSql(k, number, date, params);
    return stocktakeLockText(number, Db().scalarKept(sql, params).toInt());
}

// Finds the document's last ledger row, then looks for a 'pd' row that comes later by id and is
// not dated earlier. With a last row of id 50 on day 5, a 'pd' row of id 60 on day 5 refuses,
// while id 60 on day 4 or id 40 on day 5 does not. The warehouse compared is the one of that last
// row.
QString CheckStocktakeLockUncheck(const QString& number) {
    qint64 lastId = 0;
    QString date, warehouse;
    {
        db::Statement last(Db(), QStringLiteral("select id,gl_kdrq,ck_sn from jxc_goodslist where gl_djh=?1 "
                                                "order by id desc limit 1"));
        last.bind(1, number);
        // A document without ledger rows has nothing a stocktake could have counted.
        if (!last.step()) return QStringLiteral("ok");
        lastId = last.value(0).toLongLong();
        date = last.value(1).toString();
        warehouse = last.value(2).toString();
    }
    const QString stocktake = firstText(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag='pd' and gl_kdrq>=?1 and id>?2 "
                       "and ck_sn=?3 and g_sn in (select distinct g_sn from jxc_goodslist where gl_djh=?4 "
                       "and ck_sn=?3) order by id limit 1"),
        {date, lastId, warehouse, number});
    if (stocktake.isEmpty()) return QStringLiteral("ok");
    return QStringLiteral(
               "在此单据‘%1’之后已做过库存盘点单，\r\n\r\n单号为：【%"
               "2】，\r\n\r\n在库存盘点单之前的单据不能取消审核！")
        .arg(number, stocktake);
}

QString CheckBatchStock(const QString& number, const QString& warehouse, const QString& kind) {
    const DocumentKind& k = batchKind(kind);
    QVariantList params;
    const QString sql = batchShortageSql(k, number, warehouse, params);
    return shortageText(k, firstText(sql, params));
}

bool StocktakeLockAllows(const QString& number, const QString& date) {
    const QString lock = CheckStocktakeLock(number, date);
    if (lock == QLatin1String("ok")) return true;
    MsgInfo(lock);
    return false;
}

bool BatchStockAllows(const QString& number, const QString& warehouse, const QString& kind) {
    return shortageAllows(CheckBatchStock(number, warehouse, kind));
}

bool StocktakeLockAndBatchStockAllow(const QString& number, const QString& date, const QString& warehouse) {
    const DocumentKind& k = stocktakeKind(number);
    // Called only for its exception, so that a kind without batches fails before anything is read.
    batchKind(number);
    // Both asked in one read; the lock is answered first, as when asked apart.
    QVariantList params;
    // Both builders share one list, and bindAll binds it in order, so the lock must be built
    // before the shortage and nothing may be inserted between their values.
    const QString lock = stocktakeLockSql(k, number, date, params);
    const QString shortage = batchShortageSql(k, number, warehouse, params);
    db::Statement st(Db(), QStringLiteral("select (%1),(%2)").arg(lock, shortage));
    st.keepPlan();
    st.bindAll(params);
    // A select of two scalar subqueries without a from clause gives exactly one row, so the result
    // of step needs no test; a subquery that finds nothing gives null.
    st.step();
    const QString locked = stocktakeLockText(number, st.value(0).toInt());
    const QString goods = db::ValueToText(st.value(1));
    // Returning here keeps a locked document from also raising the shortage question.
    if (locked != QLatin1String("ok")) {
        MsgInfo(locked);
        return false;
    }
    return shortageAllows(shortageText(k, goods));
}

// With pending headers 3 of operator A and 5 and 7 of operator B, and none checked, A keeps the
// number, 5 and B's lines get a fresh one and 7 is deleted. Had 7 been checked, B's 5 would be
// deleted and A's 3 renumbered.
void ResolveDjhConflict(const QString& number, const QString& kind) {
    const DocumentKind& k = DocumentKindOf(kind);
    if (!k.resolvesNumberClash) notForKind(k.prefix, "重新编号");
    db::Database& d = Db();
    // Names cannot be bound as parameters, so they are replaced in the text; the values stay
    // bound.
    auto sql = [&k](const char* text) {
        return QString::fromLatin1(text)
            .replace(QLatin1String("<header>"), k.header)
            .replace(QLatin1String("<lines>"), k.lines)
            .replace(QLatin1String("<key>"), k.key)
            .replace(QLatin1String("<status>"), k.statusColumn)
            .replace(QLatin1String("<date>"), k.dateColumn);
    };

    // Read before the transaction: one rolled back for nothing costs the server a round trip.
    if (d.scalarKept(sql("select count(*) from <header> where <key>=?1"), {number}).toLongLong() <= 1) return;
    db::Transaction tx(d);

    bool taken = false;
    bool checked = false;
    QString checker;
    {
        db::Statement st(
            d, sql("select a_name from <header> where <status>=1 and <key>=?1 order by id desc limit 1"));
        st.bind(1, number);
        checked = st.step();
        if (checked) checker = st.value(0).toString();
    }
    if (checked) {
        // The checker's own leftovers under the number go; his checked document keeps it.
        d.exec(sql("delete from <header> where <status>=0 and a_name=?1 and <key>=?2"), {checker, number});
        if (d.scalar(sql("select count(*) from <header> where <status>=0 and <key>=?1"), {number})
                .toLongLong() == 0) {
            // Without this commit the delete above would be rolled back on return.
            tx.commit();
            return;
        }
        // Pending headers of other operators remain, and since the number belongs to the checked
        // document, the loop below renumbers the first group too.
        taken = true;
    }

    struct Group {
        QString operatorName;
        qint64 lowestId;
    };
    // Read to the end before any change, because the loop alters the very keys and rows this query
    // selects on.
    std::vector<Group> groups;
    {
        db::Statement st(
            d, sql("select a_name,min(id) from <header> where <status>=0 and <key>=?1 group by a_name "
                   "order by a_name"));
        st.bind(1, number);
        while (st.step()) groups.push_back({st.value(0).toString(), st.value(1).toLongLong()});
    }
    for (const Group& g : groups) {
        if (!taken) {
            taken = true;
            continue;
        }
        // Cut to ten characters, the length of a yyyy-mm-dd day, in case the stored value carries
        // a time.
        const QString date =
            db::ValueToText(d.scalar(sql("select <date> from <header> where id=?1"), {g.lowestId})).left(10);
        const QString fresh = GetNewDjh(k.lines, k.key, k.prefix, date);
        d.exec(sql("update <header> set <key>=?1 where id=?2"), {fresh, g.lowestId});
        // Lines have no link to a header id here, only number and operator, so all of this
        // operator's lines under the old number follow his lowest header.
        d.exec(sql("update <lines> set <key>=?1 where <key>=?2 and a_name=?3"),
               {fresh, number, g.operatorName});
        d.exec(sql("delete from <header> where <status>=0 and <key>=?1 and a_name=?2 and id<>?3"),
               {number, g.operatorName, g.lowestId});
    }
    tx.commit();
}
