/*
 * Builds the SQL for two reports over the goods ledger jxc_goodslist and carries average costs
 * back into ledger rows already written. The detail list gives each row a class from one ordered
 * table and spreads its price, quantity and amount over receipt or issue columns. The summary is
 * more than a text: the call refills the operator's rows in the work table jxc_jxchz, and the
 * select it returns reads them, so that select must run before the same operator's next summary
 * call. The cost sync collects goods and warehouse pairs, then reprices them one by one, each in
 * its own transaction, carrying changes on to some document lines and booked expenses.
 */
#include "inventory/jxc_statistics.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "posting/goods_ledger.h"

#include <QSet>
#include <cmath>

// The order is part of the meaning: a row's position plus one is its class number in the detail
// list, the first matching condition wins, and kSaleClass and kReturnClass point at positions 4
// and 5. An entry inserted above those two shifts them without a compile error. Each entry holds
// title, condition, whether it fills the receipt side, the sign applied to the stored figures, and
// the amount column. Conditions name gl_flag and gl_sl without an alias, so a joined table with
// such columns would make them ambiguous.
const std::vector<JxcRowClass>& JxcRowClasses() {
    static const std::vector<JxcRowClass> classes{
        {"期初数", "gl_flag='qc' and gl_sl<>0", true, 1, "gl_zje"},
        {"采购入库单", "gl_flag='cj'", true, 1, "gl_je"},
        {"采购退货单", "gl_flag='ct'", false, -1, "gl_je"},
        {"商品销售单", "gl_flag='xs' and gl_sl>=0", false, 1, "gl_je"},
        {"顾客退货单", "gl_flag='xt' or (gl_flag='xs' and gl_sl<0)", true, -1, "gl_je"},
        {"库存盘点单", "gl_flag='pd'", true, 1, "gl_zje"},
        {"库存调拨入库", "gl_flag='db' and gl_sl>0", true, 1, "gl_zje"},
        {"库存调拨出库", "gl_flag='db' and gl_sl<0", false, -1, "gl_zje"},
        {"商品报损", "gl_flag='bs'", false, -1, "gl_zje"},
        {"商品报溢", "gl_flag='by'", true, 1, "gl_zje"},
        {"被拆分出库", "gl_flag='cf' and gl_sl<0", false, -1, "gl_zje"},
        {"拆分入库", "gl_flag='cf' and gl_sl>0", true, 1, "gl_zje"},
        {"被捆绑出库", "gl_flag='kb' and gl_sl<0", false, -1, "gl_zje"},
        {"捆绑入库", "gl_flag='kb' and gl_sl>0", true, 1, "gl_zje"},
        {"积分换赠品", "gl_flag='dh'", false, 1, "gl_je"},
        {"生产入库单", "gl_flag='sc'", true, 1, "gl_zje"},
        {"次品返工单", "gl_flag='st'", false, -1, "gl_zje"},
        {"部门领用单", "gl_flag='ly'", false, 1, "gl_zje"},
        {"部门退回单", "gl_flag='lt'", true, -1, "gl_zje"},
        {"加工入库", "gl_flag='jg'", true, 1, "gl_zje"},
        {"配料出库", "gl_flag='pl'", false, -1, "gl_zje"},
        {"外发加工收货", "gl_flag='ws'", true, 1, "gl_zje"},
        {"外发配料消耗", "gl_flag='wp'", false, -1, "gl_zje"},
        {"外发配料调整", "gl_flag='wt'", false, -1, "gl_zje"},
        {"客户借货", "gl_flag='jh'", false, 1, "gl_zje"},
        {"客户还货", "gl_flag='hh'", true, 1, "gl_zje"},
    };
    return classes;
}

namespace {

// Sales and customer returns are classes 4 and 5 (1-based); by cost they take the cost.
constexpr int kSaleClass = 4;
constexpr int kReturnClass = 5;

// Gives either an empty text or a fragment that starts with " and ", so callers can append it
// after any condition. An empty alias leaves the columns unqualified, for statements that read a
// single table.
QString ledgerKeyCondition(const JxcFilter& f, const QString& alias) {
    if (f.key.isEmpty()) return {};
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    if (f.exact) {
        const QString k = SqlQuote(f.key);
        return QStringLiteral(" and (%1g_sn=%2 or %1g_jm=%2 or %1g_name=%2 or %1gg_name=%2)").arg(a, k);
    }
    // The percent signs make it a search anywhere in the text. Alias and key go into the pattern
    // with one arg call, which doesn't scan inserted text again: a key of 2 becomes '%2%', and a
    // later chained arg would take that for a placeholder.
    const QString k = SqlQuote(QLatin1Char('%') + f.key + QLatin1Char('%'));
    return QStringLiteral(" and (%1g_sn like %2 or %1g_jm like %2 or %1g_name like %2 or %1gg_name like %2)").arg(a, k);
}

// Both bounds are inclusive. The end gets 23:59:59 because gl_kdrq can carry a time: a row stamped
// 14:05 on the last day would sort after the bare date and be lost. A warehouse of "-1" adds no
// condition, so all warehouses count.
QString rangeCondition(const JxcFilter& f, const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString s = QStringLiteral(" and %1gl_kdrq>=%2 and %1gl_kdrq<=%3")
                    .arg(a, SqlQuote(f.from), SqlQuote(f.to + QStringLiteral(" 23:59:59")));
    if (f.warehouse != QLatin1String("-1")) s += QStringLiteral(" and %1ck_sn=%2").arg(a, SqlQuote(f.warehouse));
    return s;
}

}  // namespace

// Decides the class once per row in an inner case and lets the outer cases pick title, price,
// quantity and amount by its number. A db row with gl_sl -5, for example, is class 8, an issue
// with sign -1: cksl shows 5 and rksl 0. With wideRange the period is only a filter and doesn't
// steer the choice of index.
db::PartedList JxcDetailList(const JxcFilter& f, bool wideRange) {
    const auto& classes = JxcRowClasses();
    // The row's class (1-based) from the table, NULL for a row of none. Each class's condition
    // is a filter's: the server compares the kinds as plain texts, not lowercasing every row's
    // kind under the database's collation again for each of the columns the class decides.
    QString k = QStringLiteral("(case");
    // The same conditions joined with or form the where clause, so rows of no class, such as a qc
    // row with quantity 0, don't appear at all.
    QStringList any;
    for (size_t i = 0; i < classes.size(); ++i) {
        k += QStringLiteral(" when %1 then %2")
                 .arg(db::FilterOnly(QLatin1Char('(') + QLatin1String(classes[i].condition) + QLatin1Char(')')))
                 .arg(i + 1);
        any << QLatin1Char('(') + QLatin1String(classes[i].condition) + QLatin1Char(')');
    }
    k += QStringLiteral(" end)");
    // The class number is the operand of a simple case, so each "when" below compares with a plain
    // number instead of evaluating the conditions again.
    QString dnote = QStringLiteral("case ") + k;
    QString in[3] = {dnote, dnote, dnote};
    QString out[3] = {dnote, dnote, dnote};
    for (size_t i = 0; i < classes.size(); ++i) {
        const JxcRowClass& c = classes[i];
        const int n = int(i) + 1;
        dnote += QStringLiteral(" when %1 then '%2'").arg(n).arg(QString::fromUtf8(c.dnote));
        // By cost, only sales and customer returns change their source: price from gl_cbj and
        // amount from gl_zcb. The other classes show the same figures in both modes.
        const bool cost = f.byCost && (n == kSaleClass || n == kReturnClass);
        const QString price = cost ? QStringLiteral("l.gl_cbj") : QStringLiteral("l.gl_dj");
        const QString qty = c.sign < 0 ? QStringLiteral("-l.gl_sl") : QStringLiteral("l.gl_sl");
        QString amount = (c.sign < 0 ? QStringLiteral("-l.") : QStringLiteral("l.")) + QLatin1String(c.amount);
        // The return's amount is taken absolute instead of through the class's sign. An xs row
        // with gl_sl -2 and gl_zcb -30 shows rksl 2 and rkje 30.
        if (cost) amount = n == kSaleClass ? QStringLiteral("l.gl_zcb") : QStringLiteral("abs(l.gl_zcb)");
        // A class adds its branches to one side only; on the other side its rows fall through to
        // the "else 0" appended after the loop.
        QString* side = c.in ? in : out;
        side[0] += QStringLiteral(" when %1 then %2").arg(n).arg(price);
        side[1] += QStringLiteral(" when %1 then %2").arg(n).arg(qty);
        side[2] += QStringLiteral(" when %1 then %2").arg(n).arg(amount);
    }
    dnote += QStringLiteral(" end");
    for (QString* s : {in, out})
        for (int i = 0; i < 3; ++i) s[i] += QStringLiteral(" else 0 end");

    db::PartedList l;
    l.columns = QStringList{QStringLiteral("m.gc_name"), QStringLiteral("n.dw_name"), QStringLiteral("n.gg_name"),
                            QStringLiteral("n.color_name")};
    for (const char* c : {"id", "gl_flag", "gl_djh", "gl_kdrq", "g_sn", "g_name", "gl_kc", "gl_pjjj", "gl_kczje",
                          "gl_checker", "gl_chkrq", "gl_sqsl", "gl_sqje", "a_name", "ghs_name", "ck_name", "gl_note"})
        l.columns << QStringLiteral("l.") + QLatin1String(c);
    // These aliases are referred to by name in l.key below, so both places must change together.
    l.columns << dnote + QStringLiteral(" as dnote") << in[0] + QStringLiteral(" as rkdj")
              << in[1] + QStringLiteral(" as rksl") << in[2] + QStringLiteral(" as rkje")
              << out[0] + QStringLiteral(" as ckdj") << out[1] + QStringLiteral(" as cksl")
              << out[2] + QStringLiteral(" as ckje");
    // The goods' class by the codes' keys: on the server a case-blind code compared with each of
    // the classes in turn lowered both under the collation, four-tenths of a portion's time.
    const QString byClass = QStringLiteral(" inner join jxc_goodsclass m on ") +
                            CaseKeysEqual(QStringLiteral("m.gc_sn"), QStringLiteral("n.gc_sn"));
    const QString goods =
        QStringLiteral(" from jxc_goodslist l inner join jxc_goods n on n.g_sn=l.g_sn") + byClass;
    // A portion's rows each look their goods item up by the code's key: on the server a
    // case-blind code compared on the way down the goods' index lowered both codes at every
    // step, near half of a portion, and joined as a whole the goods were hashed for the few rows
    // left of a month. A statement over every row joins the goods as a whole, in parallel.
    l.tables = QStringLiteral(" from jxc_goodslist l") +
               JoinByCode(QStringLiteral("jxc_goods"), QStringLiteral("n"), QStringLiteral("g_sn"),
                          QStringLiteral("l.g_sn")) +
               byClass;
    l.wholeTables = QStringLiteral(" from jxc_goodslist l inner join jxc_goods n on ") +
                    CaseKeysEqual(QStringLiteral("n.g_sn"), QStringLiteral("l.g_sn")) + byClass;
    // Neither the kinds nor a range over most of the ledger lead: the engine walks the index of
    // the list's order instead of sorting every row they find.
    QString where = db::FilterOnly(QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    // Cutting five characters is sound because rangeCondition begins with the date bounds in every
    // case and is therefore never empty.
    const QString range = rangeCondition(f, QStringLiteral("l")).mid(5);  // without " and "
    // A month's rows lie scattered among every other month's along the order's index: on the
    // server the month's own index gives them in the list's order. The period's bounds are then
    // a filter the planner takes for nearly every row of the month (as they are): weighed as a
    // condition of their own besides the month, they would make the month look a few rows,
    // read whole and sorted.
    const QString month = wideRange ? QString() : MonthCondition(QStringLiteral("l.gl_kdrq"), f.from, f.to);
    // Three ways to state the same period. The range text also carries the warehouse, so that
    // moves into the filter or the case along with the dates. The month's text is appended without
    // a joining word, so it has to bring its own " and "; when it is empty, the bounds stand as
    // ordinary conditions.
    if (wideRange)
        where += QStringLiteral(" and ") + db::FilterOnly(QLatin1Char('(') + range + QLatin1Char(')'));
    else if (!month.isEmpty())
        where += QStringLiteral(" and (case when %1 then 1 else 0 end)<>0").arg(range) + month;
    else
        where += QStringLiteral(" and ") + range;
    // The key is compared with the goods record n, not with the copies of code and name in the
    // ledger row. An item whose name differs between the two is found here by the one in
    // jxc_goods.
    if (!f.key.isEmpty()) {
        if (f.exact) {
            const QString q = SqlQuote(f.key);
            where += QStringLiteral(" and (n.g_sn=%1 or n.g_jm=%1 or n.g_name=%1 or n.gg_name=%1)").arg(q);
        } else {
            const QString q = SqlQuote(QLatin1Char('%') + f.key + QLatin1Char('%'));
            where += QStringLiteral(" and (n.g_sn like %1 or n.g_jm like %1 or n.g_name like %1 or n.gg_name like %1)")
                         .arg(q);
        }
    }
    if (!f.classCode.isEmpty()) where += QStringLiteral(" and m.gc_sn=") + SqlQuote(f.classCode);
    l.where = where;
    l.id = QStringLiteral("l.id");
    // The id comes last to make the order total: rows of one warehouse, item and time would
    // otherwise have no fixed sequence.
    l.order = {{QStringLiteral("l.ck_name")}, {QStringLiteral("l.g_sn")}, {QStringLiteral("l.gl_kdrq")},
               {QStringLiteral("l.id")}};
    // The footer's sums with the rows; the goods' columns and the ledger's as rows are shown.
    l.key = {QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckje")};
    l.parts = {{goods + QStringLiteral(" where "),
                {QStringLiteral("gc_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                 QStringLiteral("color_name")}}};
    l.rowPart = QStringLiteral(" from jxc_goodslist l where ");
    l.portions = true;
    return l;
}

// Passes false for wideRange, so the period can lead the search, through the month's condition
// where there is one.
QString JxcDetailSql(const JxcFilter& f) {
    return JxcDetailList(f, false).Sql();
}

// Fills the work table in three steps under the operator's name: movements per item, then closing
// stock per item and warehouse, then opening stock likewise. The steps write to different columns
// and put 0 in the others, so the final select can simply add everything up per item.
QString JxcSummarySql(const JxcFilter& f) {
    db::Database& d = Db();
    const QString op = CurOperatorName;
    // Unqualified, because the movement insert reads jxc_goodslist alone. Here the key is tested
    // against the ledger's own columns.
    const QString filter = ledgerKeyCondition(f, {}) + rangeCondition(f, {});
    // The kinds pd and qc are in neither this list nor the issues. They are counted with their own
    // sign on the receipt side: a pd row of -3 lowers the receipts by 3 and leaves the issues
    // alone.
    const QString receipts = QStringLiteral(
        "(gl_flag in ('cj','xt','lt','sc','jg','ws','by','hh') or (gl_flag in ('db','cf','kb') and gl_sl>0) "
        "or (gl_flag='xs' and gl_sl<0))");
    const QString issues = QStringLiteral(
        "((gl_flag='xs' and gl_sl>0) or gl_flag in ('ct','ly','st','pl','wp','bs','wt','dh','bf','jh') or "
        "(gl_flag in ('db','cf','kb') and gl_sl<0))");
    const QString costReturn = QStringLiteral("(gl_flag='xt' or (gl_flag='xs' and gl_sl<0))");
    const QString costSale = QStringLiteral("(gl_flag='xs' and gl_sl>0)");
    // Rows of this code count by amount only: their quantity is 0 on both sides, cj rows go to the
    // receipts' amount and xs rows to the issues' amount, each with its sign kept.
    const QString disc = QStringLiteral("g_sn='00000000'");
    const QString rq = QStringLiteral("case when %1 then 0 when gl_flag in ('pd','qc') then gl_sl when %2 then "
                                      "abs(gl_sl) else 0 end")
                           .arg(disc, receipts);
    // The cost branch must stand before the general receipts branch, which matches returns as
    // well, since the first match wins. An xt row with gl_je 50 and gl_zcb 30 gives 30 by cost and
    // 50 otherwise.
    const QString ra =
        QStringLiteral("case when %1 then (case when gl_flag='cj' then gl_je else 0 end) when gl_flag in "
                       "('pd','qc') then gl_je ")
            .arg(disc) +
        (f.byCost ? QStringLiteral("when %1 then abs(gl_zcb) ").arg(costReturn) : QString()) +
        QStringLiteral("when %1 then abs(gl_je) else 0 end").arg(receipts);
    const QString iq = QStringLiteral("case when %1 then 0 when %2 then abs(gl_sl) else 0 end").arg(disc, issues);
    const QString ia =
        QStringLiteral("case when %1 then (case when gl_flag='xs' then gl_je else 0 end) ").arg(disc) +
        (f.byCost ? QStringLiteral("when %1 then abs(gl_zcb) ").arg(costSale) : QString()) +
        QStringLiteral("when %1 then abs(gl_je) else 0 end").arg(issues);
    // Both halves are in parentheses because the filter is appended with "and". Goods 00000000
    // pass for cj and xs only, the two kinds whose amounts the cases above take for them.
    const QString classified =
        QStringLiteral("(gl_flag in ('pd','qc') or %1 or %2) and (%3 and gl_flag in ('cj','xs') or not %3)")
            .arg(receipts, issues, QStringLiteral("g_sn='00000000'"));

    // The pairs come from the stock table jxc_kcsp, not from the period's movements, so an item
    // that did not move can still show its opening and closing stock.
    QString pairs = QStringLiteral("select distinct k.g_sn,k.ck_sn from jxc_kcsp k inner join jxc_goods n on "
                                   "n.g_sn=k.g_sn where k.g_sn<>'00000000'");
    pairs += ledgerKeyCondition(f, QStringLiteral("n"));
    if (f.warehouse != QLatin1String("-1")) pairs += QStringLiteral(" and k.ck_sn=?2");
    // Reads the operator's rows in the work table, so the movement insert must have run before
    // lastRows is used; earlier, the list would be empty and no stock would be found.
    if (f.thisPeriod) pairs += QStringLiteral(" and k.g_sn in (select g_sn from jxc_jxchz where a_name=?1)");
    // The last row of each pair up to a date: one seek down the pair's (date, id) index.
    auto lastRows = [&](const QString& dateCondition, const QString& into) {
        // The argument into must supply exactly the eight values between g_sn and a_name. Among
        // rows of the same time the highest id is the last. A pair without a row up to the date
        // yields a null id, which the join drops, so it adds nothing to the sums.
        return QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,"
                              "hz_glkc,hz_glkczje,a_name) select l.g_sn,%1,?1 from (select (select x.id from "
                              "jxc_goodslist x where x.g_sn=p.g_sn and x.ck_sn=p.ck_sn and %2 order by "
                              "x.gl_kdrq desc,x.id desc limit 1) as id from (%3) p) q inner join jxc_goodslist l "
                              "on l.id=q.id")
            .arg(into, dateCondition, pairs);
    };
    // The second value is bound only when the pairs' text contains ?2, keeping the number of
    // values equal to the number of parameters.
    const QVariantList params =
        f.warehouse != QLatin1String("-1") ? QVariantList{op, f.warehouse} : QVariantList{op};

    db::Transaction tx(d);
    // The final select sums all rows under the operator's name, so any left from an earlier
    // summary would be counted again.
    d.exec(QStringLiteral("delete from jxc_jxchz where a_name=?1"), {op});
    d.exec(QStringLiteral("insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,"
                          "hz_glkczje,a_name) select g_sn,0,0,sum(rq),sum(ra),sum(iq),sum(ia),0,0,?1 from (select "
                          "g_sn,") +
               rq + QStringLiteral(" as rq,") + ra + QStringLiteral(" as ra,") + iq + QStringLiteral(" as iq,") + ia +
               QStringLiteral(" as ia from jxc_goodslist where ") + classified + filter +
               QStringLiteral(") m group by g_sn"),
           {op});
    // Every warehouse's stock at the end, also of warehouses that did not move: opening plus
    // receipts less issues then gives the closing.
    d.exec(lastRows(QStringLiteral("x.gl_kdrq<=") + SqlQuote(f.to + QStringLiteral(" 23:59:59")),
                    QStringLiteral("0,0,0,0,0,0,l.gl_kc,l.gl_kczje")),
           params);
    // Strictly before the first day, so that day's rows count as movements and not as opening
    // stock too. With opening 10, receipts 5 and issues 3 the closing row should read 12.
    d.exec(lastRows(QStringLiteral("x.gl_kdrq<") + SqlQuote(f.from), QStringLiteral("l.gl_kc,l.gl_kczje,0,0,0,0,0,0")),
           params);
    tx.commit();

    // An item has one movement row at most, but an opening and a closing row per warehouse, which
    // the grouping merges: openings of 4 and 6 in two warehouses give gl_kc 10. The key's
    // condition is added after arg has run, so its percent signs are not read as placeholders.
    QString sql = QStringLiteral(
                      "select b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,c.gc_name,h.gl_kc,h.gl_kczje,h.rksl,"
                      "h.rkzje,h.cksl,h.ckzje,h.glkc,h.glkczje from (select g_sn,sum(hz_kc) as gl_kc,"
                      "sum(hz_kczje) as gl_kczje,sum(hz_rksl) as rksl,sum(hz_rkzje) as rkzje,sum(hz_cksl) as cksl,"
                      "sum(hz_ckzje) as ckzje,sum(hz_glkc) as glkc,sum(hz_glkczje) as glkczje from jxc_jxchz where "
                      "a_name=%1 group by g_sn) h inner join jxc_goods b on b.g_sn=h.g_sn inner join "
                      "jxc_goodsclass c on b.gc_sn=c.gc_sn where 1=1")
                      .arg(SqlQuote(op)) +
                  ledgerKeyCondition(f, QStringLiteral("b"));
    // The class is applied only here; the work table holds the items of all classes. Only this
    // exact code matches, not codes beneath it.
    if (!f.classCode.isEmpty()) sql += QStringLiteral(" and b.gc_sn=") + SqlQuote(f.classCode);
    return sql + QStringLiteral(" order by b.g_sn");
}

namespace {

// The kinds that take their price or cost from the ledger's average. Despite the name it includes
// receipts such as by, hh, xt and lt. The search for pairs and the repricing share this text, so
// they agree on which rows are concerned.
const char* const kOutboundFlags =
    "gl_flag in ('bs','by','pl','wp','wt','hh','xt','lt','xs','ly','dh','jh')";

// The price is gl_dj and the cost gl_cbj; which of them is compared with the average depends on
// the flag.
struct OutboundRow {
    qint64 id;
    QString flag, number, date;
    double price, cost;
};

// Brings one item in one warehouse up to date from fromDate on. Ledger rows, document lines and
// booked expenses are committed together, so they can't end up at different costs.
void repriceOutboundPair(const QString& goods, const QString& warehouse, const QString& fromDate) {
    db::Database& d = Db();
    db::Transaction tx(d);
    std::vector<OutboundRow> rows;
    {
        // All rows are read into memory and the statement is closed by the block before the first
        // update, so the loop doesn't walk a result whose table it is changing. Flags are lowered
        // because the comparisons below use lower-case texts.
        db::Statement st(d, QStringLiteral("select id,gl_flag,gl_djh,gl_kdrq,gl_dj,gl_cbj from jxc_goodslist where "
                                           "g_sn=?1 and ck_sn=?2 and gl_kdrq>=?3 and ") +
                                QLatin1String(kOutboundFlags) + QStringLiteral(" order by gl_kdrq,id"));
        st.bindAll({goods, warehouse, fromDate});
        while (st.step())
            rows.push_back({st.value(0).toLongLong(), db::ValueToText(st.value(1)).toLower(),
                            db::ValueToText(st.value(2)), db::ValueToText(st.value(3)), st.value(4).toDouble(),
                            st.value(5).toDouble()});
    }
    db::Statement priced(d, QStringLiteral("update jxc_goodslist set gl_dj=?1,gl_zje=gl_sl*?1 where id=?2"));
    // An update sees the old column values on its right side, so the profit repeats gl_sl*?1
    // instead of using the new gl_zcb. With gl_sl 4, gl_zje 50 and cost 10, gl_zcb becomes 40 and
    // gl_lr 10.
    db::Statement costed(
        d, QStringLiteral("update jxc_goodslist set gl_cbj=?1,gl_zcb=gl_sl*?1,gl_lr=gl_zje-gl_sl*?1 where id=?2"));
    // A line in an auxiliary unit holds the cost of that unit: the base cost times its factor.
    db::Statement saleLine(d, QStringLiteral("update jxc_lsxssp set ls_cbj=?1*(case when coalesce(ls_sl,0)<>0 and "
                                             "coalesce(ls_zsl,0)<>0 then ls_zsl*1.0/ls_sl else 1 end),ls_zcb=ls_sl*?1*"
                                             "(case when coalesce(ls_sl,0)<>0 and coalesce(ls_zsl,0)<>0 then "
                                             "ls_zsl*1.0/ls_sl else 1 end) where g_sn=?2 and gl_djh=?3"));
    // With th_sl 2 and th_zsl 24 the factor is 12, so a base cost of 1.5 gives th_cbj 18 and
    // th_zcb 36. The 1.0 prevents integer division, and a missing or zero quantity falls back to
    // factor 1.
    db::Statement returnLine(d, QStringLiteral("update jxc_xsthsp set th_cbj=?1*(case when coalesce(th_sl,0)<>0 and "
                                               "coalesce(th_zsl,0)<>0 then th_zsl*1.0/th_sl else 1 end),th_zcb=th_sl*?1*"
                                               "(case when coalesce(th_sl,0)<>0 and coalesce(th_zsl,0)<>0 then "
                                               "th_zsl*1.0/th_sl else 1 end) where g_sn=?2 and gl_djh=?3"));
    // A set, because a document can have several rows of the pair while its expense needs to be
    // written once, after the last of them is repriced.
    QSet<QString> expenseDocs;
    for (const OutboundRow& r : rows) {
        const double cost = GetLedgerAvgCost(goods, warehouse, r.date);
        // Sales and returns keep their selling price in gl_dj; only cost and profit change. The
        // continue keeps them away from the repricing below, which would overwrite that price with
        // the cost.
        if (r.flag == QLatin1String("xs") || r.flag == QLatin1String("xt")) {
            if (std::fabs(r.cost - cost) < 1e-9) continue;
            costed.execute({cost, r.id});
            (r.flag == QLatin1String("xs") ? saleLine : returnLine).execute({cost, goods, r.number});
            continue;
        }
        // Differences below 1e-9 are floating-point noise. Skipping such rows also leaves their
        // document lines and expenses untouched, so a repeated run with unchanged averages writes
        // nothing.
        if (std::fabs(r.price - cost) < 1e-9) continue;
        priced.execute({cost, r.id});
        // Document lines are found by item and number, so every line of the item in that document
        // gets this cost. Kinds without a branch here, such as ly or pl, change in the ledger
        // only.
        if (r.flag == QLatin1String("bs")) {
            d.exec(QStringLiteral("update jxc_bssp set bs_dj=?1,bs_zje=bs_sl*?1 where g_sn=?2 and gl_djh=?3"),
                   {cost, goods, r.number});
            expenseDocs.insert(r.number);
        } else if (r.flag == QLatin1String("by")) {
            d.exec(QStringLiteral("update jxc_bysp set by_dj=?1,by_zje=by_sl*?1 where g_sn=?2 and gl_djh=?3"),
                   {cost, goods, r.number});
            expenseDocs.insert(r.number);
        } else if (r.flag == QLatin1String("jh") || r.flag == QLatin1String("hh")) {
            d.exec(QStringLiteral("update jxc_khjhsp set jh_dj=?1,jh_zje=jh_sl*?1 where g_sn=?2 and gl_djh=?3"),
                   {cost, goods, r.number});
        }
    }
    // The booked cost difference of a loss or overflow follows its repriced rows.
    for (const QString& number : expenseDocs) {
        // Summed over the whole document, not just this pair, since the expense covers its other
        // items too. Each later pair that changes the same document computes the total afresh.
        const double total =
            d.scalar(QStringLiteral("select coalesce(sum(gl_zje),0) from jxc_goodslist where gl_djh=?1"), {number})
                .toDouble();
        d.exec(QStringLiteral("update jxc_yyfy set fy_je=?1 where gl_djh=?2"),
               {RoundHalfUp(total, AmountDecimals), number});
    }
    tx.commit();
}

}  // namespace

RepairRun SyncOutboundCost(const QString& fromDate, const QString& warehouse, const PairProgress& progress) {
    // The full list is gathered before any repricing: it gives the progress its total, and the
    // reading statement is closed by the time the updates start.
    QVector<QPair<QString, QString>> pairs;
    {
        const bool one = warehouse != QLatin1String("-1");
        db::Statement st(Db(), QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where g_sn<>'00000000' "
                                              "and gl_kdrq>=?1 and ") +
                                   QLatin1String(kOutboundFlags) + (one ? QStringLiteral(" and ck_sn=?2") : QString()) +
                                   QStringLiteral(" order by g_sn,ck_sn"));
        st.bindAll(one ? QVariantList{fromDate, warehouse} : QVariantList{fromDate});
        while (st.step()) pairs.push_back({db::ValueToText(st.value(0)), db::ValueToText(st.value(1))});
    }
    RepairRun run;
    for (const auto& p : pairs) {
        // Asked before each pair with the number finished so far: three pairs report 0, 1 and 2 of
        // 3, and no call follows the last one. An empty callback lets the run go through without
        // asking.
        if (progress && !progress(run.pairs, int(pairs.size()))) {
            run.stopped = true;
            return run;
        }
        repriceOutboundPair(p.first, p.second, fromDate);
        ++run.pairs;
    }
    return run;
}
