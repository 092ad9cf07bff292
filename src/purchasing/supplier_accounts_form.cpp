/*
 * Shows suppliers' accounts on three tabs: their documents with a freight summary, the goods they
 * supplied, and the sales of their goods. Free functions build the SQL from a QueryFilter, the
 * supplier and a goods key; buildTab wraps them in lambdas that read the supplier box and the
 * shared goodsKey_ whenever a page searches. Tab 1 works with one resolved supplier code, tabs 2
 * and 3 with text matched by LIKE. The goods sums exist in two forms, a list read in portions and
 * a grouped statement, which must return the same columns because one grid shows either.
 */
#include "purchasing/supplier_accounts_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/party_accounts.h"
#include "documents/party_ledger.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/supplier_box.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Both stay null until the constructors below store the new window in them.
TF_WlzwGhs* F_WlzwGhs = nullptr;
TF_WlzwGhs_GhsGh* F_WlzwGhs_GhsGh = nullptr;

namespace {

using K = QueryColumnKind;

// Tab 2 and 3: the supplier box's text matched by LIKE, the goods key of the advanced query.
QString goodsCondition(const QString& key, const QString& alias = QStringLiteral("a")) {
    // An empty key adds no condition. Otherwise the text starts with " and ", so it can only
    // follow an existing condition. Both values go in through one arg call, which fills the places
    // in a single pass: a % followed by a digit in the typed key is not mistaken for a place.
    if (key.isEmpty()) return {};
    return QStringLiteral(" and (%2.g_name like %1 or %2.g_jm like %1 or %2.g_sn like %1)")
        .arg(SqlQuoteContains(key), alias);
}

}  // namespace

// The supplier is a code here, not a search text, and the filter is one of the strings of the
// filter menu in buildTab: empty, CJ, CT, qk or yh.
QString SupplierDocumentsSql(const QueryFilter& f, const QString& supplier, const QString& filter) {
    return PartyDocumentsSql(SupplierAccountsSide(), f, supplier, filter);
}

QString SupplierFreightSql(const QueryFilter& f, const QString& supplier) {
    return PartyFreightSql(SupplierAccountsSide(), f, supplier);
}

namespace {

// The suppliers the text names, matched as the tabs match it.
QString suppliersNamed(const QString& alias, const QString& text) {
    // The narrowing conditions below rest on these three terms, so they must accept every supplier
    // that a statement's own LIKE terms accept. A column added to a statement but not here would
    // lose rows, and only when the text happens to name few suppliers.
    return QStringLiteral("(%1.ghs_sn like %2 or %1.ghs_jm like %2 or %1.ghs_name like %2)")
        .arg(alias, SqlQuoteContains(text));
}

// Whether the text names few of the suppliers: their rows are then found through them (the
// ledger by supplier, or their goods' rows) rather than through every row of the kinds.
bool fewSuppliers(const QString& text) {
    // Two counts run against the database each time, so merely building one of the statements that
    // narrow by supplier already needs an open connection.
    const double named = Db().scalar(QStringLiteral("select count(*) from jxc_ghsxx y where ") +
                                     suppliersNamed(QStringLiteral("y"), text)).toDouble();
    const double all = Db().scalar(QStringLiteral("select count(*) from jxc_ghsxx")).toDouble();
    // Few means at most a quarter. Of 200 suppliers a text naming 50 passes (50 * 4 = 200), one
    // naming 51 does not (204). With no suppliers at all, 0 <= 0 also passes, which is harmless
    // because the statements join the supplier table and find nothing anyway.
    return named * 4 <= all;
}

QString throughSuppliers(const QString& column, const QString& text) {
    // An empty result means that reading through the suppliers does not pay. The supplied function
    // below also takes it as the sign to leave the kinds usable for the search.
    if (!fewSuppliers(text)) return {};
    return QStringLiteral(" and %1 in (select y.ghs_sn from jxc_ghsxx y where %2)")
        .arg(column, suppliersNamed(QStringLiteral("y"), text));
}

QString throughSuppliersGoods(const QString& column, const QString& text) {
    // Goes by the supplier on the goods item (jxc_goods.ghs_sn), not by one on the ledger row. Tab
    // 3 attributes sales this way, while tab 2 goes by the ledger row's own ghs_sn, so the two
    // narrowings cannot be exchanged.
    if (!fewSuppliers(text)) return {};
    return QStringLiteral(" and %1 in (select x.g_sn from jxc_goods x,jxc_ghsxx y where x.ghs_sn=y.ghs_sn and %2)")
        .arg(column, suppliersNamed(QStringLiteral("y"), text));
}

}  // namespace

namespace {

// A statement of tabs 2 and 3 with its filters: %1 the warehouse binding (of `warehouse`), %2
// the period (of the ledger rows `rows`), %3 the condition on the supplier text (" and (…)"
// from the statement's own LIKE terms, each matching `?`), %4 the goods key, %5 what narrows the
// rows read to those of the suppliers named and %6 the rows' kinds. An empty text is no
// condition: every supplier, each row tested against nothing.
QString supplierStatement(const char* sql, const QString& textTerms, const QString& warehouse, const QString& rows,
                          const QueryFilter& f, const QString& text, const QString& goods, const QString& narrowing,
                          const QString& kinds) {
    // Each ? becomes the quoted text. The replacement does not look again at what it has put in,
    // so a question mark typed by the user stays part of the search text.
    const QString named =
        text.isEmpty() ? QString()
                       : QStringLiteral(" and (") + QString(textTerms).replace(QLatin1Char('?'), SqlQuoteContains(text)) +
                             QLatin1Char(')');
    // All six parts are filled in one pass, so % signs inside the quoted texts are left alone. The
    // goods key is built with the default alias, which obliges every statement given here to use
    // the alias a for the table whose g_name, g_jm and g_sn the key is to match.
    return QString::fromUtf8(sql).arg(OperatorWarehouseBinding(warehouse), f.period(rows + QStringLiteral(".gl_kdrq")),
                                      named, goodsCondition(goods), narrowing, kinds);
}

// Tab 3's sales and returns, and tab 2's receipts and returns, of the rows %1.
const char* const kSoldKinds = "(%1.gl_flag='xs' or %1.gl_flag='xt')";
// Here %1 stands for the alias of the ledger, since the statements give that table different
// aliases. The brackets keep the "or" together when further conditions follow with "and".
const char* const kSuppliedKinds = "(%1.gl_flag='cj' or %1.gl_flag='ct')";
// For the statements where the ledger is a. The portioned list fills kSoldKinds itself, because
// its subqueries read the ledger under another alias.
const QString kSold = QString::fromLatin1(kSoldKinds).arg(QLatin1Char('a'));

// Tab 2's receipts and returns: read through the suppliers named when they are few, the kinds
// then a filter only, so that the engine seeks the ledger by supplier and date.
QString supplied(const QString& rows, const QString& text, QString* narrowing) {
    *narrowing = throughSuppliers(rows + QStringLiteral(".ghs_sn"), text);
    // The caller must put both results into its statement: the kinds returned and the narrowing
    // handed back through the pointer. With the narrowing left out, the kinds would remain a mere
    // filter and nothing would guide the search.
    const QString kinds = QString::fromLatin1(kSuppliedKinds).arg(rows);
    return narrowing->isEmpty() ? kinds : db::FilterOnly(kinds);
}

// Tab 3's goods over a few days: summed per goods item first, the goods item and its supplier
// then looked up once per item, not once per sale row.
QString supplierSalesOfDays(const QueryFilter& f, const QString& text, const QString& goods) {
    // The supplier text (%3) stands outside the inner sum because only there is the supplier c
    // joined; warehouse, period, goods key, narrowing and kinds all restrict the ledger rows
    // before they are summed. The key therefore matches the names on the ledger rows. The margin
    // is profit over je, not over xsje: a profit of 25 on a je of 200 gives 12.50, and a je of 0
    // gives 0 instead of a division by zero.
    return supplierStatement(
        "select s.g_sn,s.gname,s.dwname,s.ggname,s.colorname,s.xssl,s.xsje,s.xslr,iif(s.je<>0,round(s.xslr/s.je*"
        "100.00,2),0) as lrl,c.ghs_name as ghsname,b.g_sccs as gsccs,b.g_bz as gbz,c.ghs_jm as ghsjm,b.g_kc as "
        "gkc,s.je,s.taxje from (select a.g_sn,max(a.g_name) as gname,max(a.dw_name) as dwname,max(a.gg_name) as "
        "ggname,max(a.color_name) as colorname,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,"
        "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_ckxx d where a.ck_sn=d.ck_sn and "
        "%6%1%2%4%5 group by a.g_sn) s,jxc_goods b,jxc_ghsxx c where s.g_sn=b.g_sn and b.ghs_sn=c.ghs_sn%3 "
        "order by s.g_sn",
        QStringLiteral("c.ghs_name like ? or c.ghs_jm like ? or c.ghs_sn like ?"), QStringLiteral("d"),
        QStringLiteral("a"), f, text, goods, throughSuppliersGoods(QStringLiteral("a.g_sn"), text), kSold);
}

// Tab 2's goods over a few days.
QString supplierGoodsOfDays(const QueryFilter& f, const QString& text, const QString& goods) {
    // Built before the statement because supplied fills it along with the kinds. Its alias c is
    // the ledger of the inner select below.
    QString narrowing;
    const QString kinds = supplied(QStringLiteral("c"), text, &narrowing);
    // In contrast to the sales above, the supplier text is tested inside the sum, on the supplier
    // of each ledger row, so an item bought from two suppliers counts only the rows of those
    // named. The goods key stands outside, where a is the goods item, and matches its present
    // names.
    return supplierStatement(
        "select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_kc,b.sl,b.zje,b.je,"
        "b.taxje,b.rq from jxc_goods a,(select c.g_sn,max(c.gl_kdrq) as rq,sum(c.gl_sl) as sl,sum(c.gl_zje) as "
        "zje,sum(c.gl_je) as je,sum(c.gl_taxje) as taxje from jxc_goodslist c,jxc_ghsxx d,jxc_ckxx e where "
        "%6 and c.ghs_sn=d.ghs_sn and c.ck_sn=e.ck_sn%1%2%3%5 group by c.g_sn) b where a.g_sn=b.g_sn and "
        "a.g_sn<>'00000000' and a.g_jy=0%4 order by a.g_sn",
        QStringLiteral("d.ghs_sn like ? or d.ghs_jm like ? or d.ghs_name like ?"), QStringLiteral("e"),
        QStringLiteral("c"), f, text, goods, narrowing, kinds);
}

}  // namespace

QString SupplierGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    QString narrowing;
    // The ledger is a in this statement, so the kinds and the narrowing are built for that alias.
    const QString kinds = supplied(QStringLiteral("a"), text, &narrowing);
    // The same rows as the sums of tab 2, unsummed. They come in the order they were entered in
    // the ledger, and the goods key matches the names stored on the row itself.
    return supplierStatement(
        "select a.* from jxc_goodslist a,jxc_ckxx b,jxc_ghsxx c where a.ck_sn=b.ck_sn and a.ghs_sn=c.ghs_sn and "
        "%6%2%3%1%4%5 order by a.id",
        QStringLiteral("c.ghs_sn like ? or c.ghs_jm like ? or c.ghs_name like ?"), QStringLiteral("b"),
        QStringLiteral("a"), f, text, goods, narrowing, kinds);
}

QString SupplierSalesRowsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    // The margin is worked out per ledger row from its own profit and amount, with 0 for a row
    // whose amount is 0. The supplier comes from the goods item c, as in the sums, since the
    // narrowing by goods codes would not fit otherwise.
    return supplierStatement(
        "select a.*,b.ghs_jm,iif(a.gl_je<>0,round(a.gl_lr/a.gl_je*100.00,2),0) as lrl from jxc_goodslist "
        "a,jxc_ghsxx b,jxc_goods c,jxc_ckxx d where a.g_sn=c.g_sn and b.ghs_sn=c.ghs_sn and a.ck_sn=d.ck_sn%1 and "
        "%6%2%3%4%5 order by a.gl_kdrq desc",
        QStringLiteral("b.ghs_name like ? or b.ghs_jm like ?"), QStringLiteral("d"), QStringLiteral("a"), f, text,
        goods, throughSuppliersGoods(QStringLiteral("a.g_sn"), text), kSold);
}

namespace {

// Whether the period takes in most of the ledger: a summed goods item for nearly every goods
// item, read in portions in the goods' order. On the file only: the analysed server still joins
// the whole ledger by hash and sorts at every portion.
bool wideLedger(const QueryFilter& f) {
    // On the server the test stops at the first half, so WideRange is not asked there and the
    // grouped statement is always taken.
    return !Db().isServer() &&
           db::WideRange(Db(), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), f.fromText, f.toText);
}

// The ledger rows x of the kinds, the period and the operator's warehouses (y), of goods item
// g's code. The kinds and the period only filter: the rows come from the ledger's index of goods
// and partner, which holds every figure summed.
QString rowsOfGoods(const char* kinds, const QueryFilter& f, const QString& x, const QString& y,
                    const QString& g) {
    // The result has no leading " and ", so the caller supplies it. The kinds and the period go
    // into FilterOnly together; with either left outside, the planner could choose an index on it
    // and give up the walk by goods code. The aliases are parameters because the sales list uses
    // these conditions twice in one statement, and both uses must pick the same rows.
    return CodesEqual(QStringLiteral("jxc_goodslist"), x + QStringLiteral(".g_sn"), g + QStringLiteral(".g_sn")) +
           QStringLiteral(" and %1.ck_sn=%2.ck_sn").arg(x, y) + OperatorWarehouseBinding(y) + QStringLiteral(" and ") +
           db::FilterOnly(QString::fromLatin1(kinds).arg(x) +
                          f.period(x + QStringLiteral(".gl_kdrq")));
}

// Every goods code (a code is never null where it meets the ledger): a range the file's planner
// walks along the goods' code index from the first portion on, where without it, given no
// other bound, it read every goods row and sorted them.
const QString kFromFirstCode = QStringLiteral("%1.g_sn>=''");

}  // namespace

// The portioned form of tab 2's sums. It joins the goods items straight to their ledger rows and
// groups afterwards, so that a portion can stop after some items, where supplierGoodsOfDays has to
// sum the whole period first.
db::PartedList SupplierGoodsList(const QueryFilter& f, const QString& text, const QString& goods) {
    db::PartedList l;
    // These come from the goods item under the alias a, in the order in which supplierGoodsOfDays
    // selects them.
    for (const char* c : {"g_sn", "g_name", "g_jm", "dw_name", "gg_name", "color_name", "g_sccs", "g_bz", "g_kc"})
        l.columns << QStringLiteral("a.") + QLatin1String(c);
    // For example "sl" becomes "sum(c.gl_sl) as sl", so each short name must have a ledger column
    // with the prefix gl_.
    for (const char* c : {"sl", "zje", "je", "taxje"})
        l.columns << QStringLiteral("sum(c.gl_%1) as %1").arg(QLatin1String(c));
    l.columns << QStringLiteral("max(c.gl_kdrq) as rq");
    // The suppliers named are a filter of each ledger row while no supplier code is on two rows.
    l.tables = QStringLiteral(" from jxc_goods a,jxc_goodslist c,jxc_ckxx e");
    // Written for the alias d, which the call below passes for the supplier table. It starts with
    // " and ", and stays empty when no supplier text is given.
    const QString terms =
        text.isEmpty() ? QString()
                       : QStringLiteral(" and (d.ghs_sn like %1 or d.ghs_jm like %1 or d.ghs_name like %1)")
                             .arg(SqlQuoteContains(text));
    // The table list is handed over here, so it has to be complete up to this point. The result
    // goes at the end of the condition, after the ledger's alias c has been bound to the goods
    // item.
    const QString named = JoinedOrCodeAmong(l.tables, QStringLiteral("c.ghs_sn"), QStringLiteral("jxc_ghsxx"),
                                            QStringLiteral("d"), QStringLiteral("ghs_sn"), terms);
    // The range from the first code has to stay visible to the planner, while the exclusion of one
    // code is wrapped as a filter so that it does not compete with that range. The goods key uses
    // the default alias a, the goods item, as in the grouped form.
    l.where = QStringLiteral("a.g_jy=0 and ") + kFromFirstCode.arg(QLatin1Char('a')) + QStringLiteral(" and ") +
              db::FilterOnly(QStringLiteral("a.g_sn<>'00000000'")) +
              goodsCondition(goods) + QStringLiteral(" and ") +
              rowsOfGoods(kSuppliedKinds, f, QStringLiteral("c"), QStringLiteral("e"), QStringLiteral("a")) +
              named;
    // Grouping by the id as well keeps two goods rows with the same code apart, so the names taken
    // without an aggregate belong to exactly one row.
    l.group = QStringLiteral("a.g_sn,a.id");
    l.id = QStringLiteral("a.id");
    // The code alone may not be unique; the id after it makes the order complete. Without it two
    // rows with equal codes could change places between portions and be shown twice or left out.
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("je"), QStringLiteral("taxje"),
             QStringLiteral("rq")};
    l.rowPart = QStringLiteral(" from jxc_goods a where ");
    l.portions = true;
    return l;
}


// The portioned form of tab 3's sums, with the columns of supplierSalesOfDays in the same order.
// The goods item is b here and the summed ledger a, so that the goods key's default alias again
// meets the ledger rows.
db::PartedList SupplierSalesList(const QueryFilter& f, const QString& text, const QString& goods) {
    // Each name the greatest of the goods item's rows, looked up as its row shows.
    auto ofRows = [&](const char* column, const char* name) {
        // The subquery repeats kinds, period, warehouses and goods key of the summed rows under
        // the aliases x and y. If a condition is changed in the main statement but not here, the
        // name shown may come from a row that is not in the sums. All four places are filled at
        // once because the inserted conditions may themselves contain % signs.
        return QStringLiteral("(select max(x.%1) from jxc_goodslist x,jxc_ckxx y where %2%3) as %4")
            .arg(QLatin1String(column), rowsOfGoods(kSoldKinds, f, QStringLiteral("x"), QStringLiteral("y"),
                                                    QStringLiteral("b")),
                 goodsCondition(goods, QStringLiteral("x")), QLatin1String(name));
    };
    db::PartedList l;
    // The margin divides the sums and does not average the rows: profits of 30 on 100 and 10 on
    // 300 give 40 / 400 = 10.00, not the mean of 30.00 and 3.33. A sum of 0 gives 0. The names
    // each cost a subquery, while the figures come from the one grouped read.
    l.columns = {QStringLiteral("b.g_sn"),
                 ofRows("g_name", "gname"),
                 ofRows("dw_name", "dwname"),
                 ofRows("gg_name", "ggname"),
                 ofRows("color_name", "colorname"),
                 QStringLiteral("sum(a.gl_sl) as xssl"),
                 QStringLiteral("sum(a.gl_zje) as xsje"),
                 QStringLiteral("sum(a.gl_lr) as xslr"),
                 QStringLiteral("iif(sum(a.gl_je)<>0,round(sum(a.gl_lr)/sum(a.gl_je)*100.00,2),0) as lrl"),
                 QStringLiteral("max(c.ghs_name) as ghsname"),
                 QStringLiteral("b.g_sccs as gsccs"),
                 QStringLiteral("b.g_bz as gbz"),
                 QStringLiteral("max(c.ghs_jm) as ghsjm"),
                 QStringLiteral("b.g_kc as gkc"),
                 QStringLiteral("sum(a.gl_je) as je"),
                 QStringLiteral("sum(a.gl_taxje) as taxje")};
    l.tables = QStringLiteral(" from jxc_goods b,jxc_ghsxx c,jxc_goodslist a,jxc_ckxx d");
    // The supplier c is the one on the goods item, joined at the start of the condition below, so
    // the text picks goods items and through them their sales.
    const QString named =
        text.isEmpty() ? QString()
                       : QStringLiteral(" and (c.ghs_name like %1 or c.ghs_jm like %1 or c.ghs_sn like %1)")
                             .arg(SqlQuoteContains(text));
    // The goods key is applied to the ledger rows a, as the name subqueries apply it to x. An item
    // some of whose rows carry an older name is thus summed over the matching rows only, just as
    // in the grouped form.
    l.where = QStringLiteral("b.ghs_sn=c.ghs_sn and ") + kFromFirstCode.arg(QLatin1Char('b')) + named +
              QStringLiteral(" and ") +
              rowsOfGoods(kSoldKinds, f, QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b")) +
              goodsCondition(goods);
    // A goods row's sums are those of its code, as when the code's sums were joined to it.
    l.group = QStringLiteral("b.g_sn,b.id");
    l.id = QStringLiteral("b.id");
    // As in the goods list, the id settles the order among equal codes, which reading in portions
    // depends on.
    l.order = {{QStringLiteral("b.g_sn")}, {QStringLiteral("b.id")}};
    l.key = {QStringLiteral("g_sn"), QStringLiteral("xssl"), QStringLiteral("xsje"), QStringLiteral("xslr"),
             QStringLiteral("lrl"), QStringLiteral("ghsname"), QStringLiteral("ghsjm"), QStringLiteral("je"),
             QStringLiteral("taxje")};
    l.rowPart = QStringLiteral(" from jxc_goods b where ");
    l.portions = true;
    return l;
}

namespace {

using GoodsList = db::PartedList (*)(const QueryFilter&, const QString&, const QString&);
using GoodsOfDays = QString (*)(const QueryFilter&, const QString&, const QString&);

// A goods tab's sums: over most of the ledger the list read in portions, else the days' rows
// found by kind and date and summed whole.
QString goodsSumsSql(GoodsList list, GoodsOfDays days, const QueryFilter& f, const QString& text,
                     const QString& goods) {
    // Makes the same choice as openGoodsSums, so the text returned is the one that would be opened
    // for the same filter. The two tests have to be changed together.
    return wideLedger(f) ? list(f, text, goods).Sql() : days(f, text, goods);
}

// Besides the text, a portioned list needs its reading instructions, which a plain string cannot
// carry; that is why the sums are opened here and not through the statement alone.
void openGoodsSums(GoodsList list, GoodsOfDays days, db::Query& q, const QueryFilter& f, const QString& text,
                   const QString& goods) {
    // Closed first, so that the statement is not exchanged under a query that is still open from
    // the search before.
    q.Close();
    if (wideLedger(f)) {
        // Built once and used for both arguments, so that the text and the way it is read come
        // from the same list.
        const db::PartedList l = list(f, text, goods);
        q.SetSql(l.Sql(), l.Read());
    } else {
        q.SetSql(days(f, text, goods));
    }
    q.Open();
}

}  // namespace

// Gives the text only; OpenSupplierGoods is the way to read a wide period in portions.
QString SupplierGoodsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return goodsSumsSql(SupplierGoodsList, supplierGoodsOfDays, f, text, goods);
}

void OpenSupplierGoods(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods) {
    openGoodsSums(SupplierGoodsList, supplierGoodsOfDays, q, f, text, goods);
}

QString SupplierSalesSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return goodsSumsSql(SupplierSalesList, supplierSalesOfDays, f, text, goods);
}

void OpenSupplierSales(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods) {
    openGoodsSums(SupplierSalesList, supplierSalesOfDays, q, f, text, goods);
}

// Expects a supplier code; the "ghs" picks the suppliers' side of the balance shared with other
// parties.
double SupplierClosingBalance(const QString& supplier, const QString& date) {
    return PartyClosingBalance(QStringLiteral("ghs"), supplier, date);
}

TF_WlzwGhs::TF_WlzwGhs() : PartyAccountsForm(SupplierAccountsSide()) {
    F_WlzwGhs = this;
    const char* captions[] = {"供货商所有单据", "供货商供货情况", "供货商商品销售情况"};
    // All three tabs are built before currentChanged is connected below. Adding the first tab
    // makes it current and emits that signal, which would otherwise start a search while the other
    // boxes and pages are not there yet.
    for (int tab = 0; tab < 3; ++tab) {
        auto* w = new QWidget(cxPage);
        w->setObjectName(QStringLiteral("cxTab%1").arg(tab + 1));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(buildTab(tab));
        cxPage->addTab(w, QString::fromUtf8(captions[tab]));
    }
    // Every change of tab searches at once. The index is already the new one when the signal
    // arrives, so activeTabSearch below reaches the tab just opened.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) return btnSearch2Click();
        // Tabs 2 and 3 start from the default supplier when none is shown.
        if (suppliers_[tab]->Text().isEmpty())
            suppliers_[tab]->SetSupplier(GetDefaultGhsSn(), GetDefaultGhsName());
        // CurGhsSn is shared beyond this window, so it is brought in line with the box of the tab
        // now showing.
        CurGhsSn = suppliers_[tab]->Code();
        // Tabs 2 and 3 share one goods key. It is dropped on entering tab 3, so that a key asked
        // for the supplied goods does not silently narrow the sales.
        if (tab == 2) goodsKey_.clear();
        pages_[tab]->SetCurrentView(0);
        activeTabSearch();
    });
}

// Builds the page first and its supplier box afterwards. The lambdas given to the page read
// suppliers_, so they may only run once this method has gone past the creation of the box; until
// then the entry is not set.
QueryPage* TF_WlzwGhs::buildTab(int tab) {
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate%1_1").arg(tab + 1);
    o.toName = QStringLiteral("tdate%1_2").arg(tab + 1);
    o.keyName = QStringLiteral("tKey%1").arg(tab + 1);
    std::vector<QueryView> views;
    // The tab decides the views and, further down, the commands. The names given here, such as
    // tdate1_1 for the first tab, are numbered from 1, while tab itself counts from 0.
    if (tab == 0) {
        o.keyCaption = QStringLiteral("单据号：");
        o.sortOrders = {QStringLiteral("顺序"), QStringLiteral("倒序")};
        o.searchOnComboChange = true;

        QueryView docs;
        docs.name = QStringLiteral("rbDjb");
        docs.caption = QStringLiteral("单据表");
        docs.master.gridName = QStringLiteral("cxGrid1");
        docs.master.queryName = QStringLiteral("Q_GhsDJ");
        docs.master.countField = QStringLiteral("ghs_name");
        docs.master.columns = {
            {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
            {QStringLiteral("rq"), QStringLiteral("日期"), 85},
            {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
            {QStringLiteral("zflx"), QStringLiteral("支付类型"), 70},
            {QStringLiteral("yfje"), QStringLiteral("应付金额"), 85, K::Amount, true},
            {QStringLiteral("sfje"), QStringLiteral("实付金额"), 85, K::Amount, true},
            {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, K::Amount, true},
            {QStringLiteral("hkje"), QStringLiteral("付款金额"), 85, K::Amount, true},
            {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, K::Amount, true},
            {QStringLiteral("j_yf"), QStringLiteral("运费"), 70, K::Amount, true},
            {QStringLiteral("j_bzf"), QStringLiteral("包装费"), 70, K::Amount, true},
            {QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 80},
            {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
            {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85},
            {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
            {QStringLiteral("dnote"), QStringLiteral("备注"), 160},
        };
        // Runs at each search, so it takes the supplier and docFilter_ as they are at that moment.
        // It asks for the code without a message, because btnSearch2Click has already told the
        // user.
        docs.statement = [this](const QueryFilter& f) {
            QString code;
            // A text not taken from the panel lists nothing rather than another supplier's rows.
            if (!supplierOf(0, code, false))
                return SupplierDocumentsSql(f, QStringLiteral("\x01"), docFilter_);
            return SupplierDocumentsSql(f, code, docFilter_);
        };
        // Opens what the statement above describes and must fall back to the same impossible code;
        // otherwise the rows shown and the statement's text could belong to different suppliers.
        docs.openMaster = [this](db::Query& q, const QueryFilter& f) {
            QString code;
            OpenPartyDocuments(q, SupplierAccountsSide(), f,
                               supplierOf(0, code, false) ? code : QStringLiteral("\x01"), docFilter_);
        };
        docs.detail.gridName = QStringLiteral("cxGrid11");
        docs.detail.queryName = QStringLiteral("Q_GoodsList");
        docs.detail.countField = QStringLiteral("g_sn");
        docs.detail.columns = {
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
            {QStringLiteral("gl_dzl"), QStringLiteral("折扣率"), 60},
            {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, K::Amount, true},
            {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
            {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
            {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
            {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        };
        // The lines are found by the document number of the current master row and ordered by id,
        // so they appear in the order in which they were stored.
        docs.detailStatement = [](db::Query& doc) {
            return QStringLiteral("select * from jxc_goodslist where gl_djh=%1 order by id")
                .arg(SqlQuote(doc.FieldByName(QStringLiteral("djh")).AsString()));
        };
        docs.detailLabelName = QStringLiteral("Label4");
        docs.detailCaption = [](db::Query& doc) {
            const QString number = doc.FieldByName(QStringLiteral("djh")).AsString();
            const QString where = number.startsWith(QLatin1String("CT")) ? QStringLiteral("入货仓库：")
                                                                         : QStringLiteral("出货仓库：");
            return number + QLatin1Char(' ') + doc.FieldByName(QStringLiteral("ghs_name")).AsString() +
                   QStringLiteral("  ") + where + doc.FieldByName(QStringLiteral("ck_name")).AsString();
        };
        docs.exportCaption = QStringLiteral("供货商所有单据");
        docs.customPrint = [this] { btnPrintClick(); };
        // A double click takes the same path as the 查看单据 button, including its guards for a
        // missing row.
        docs.masterDoubleClicked = [this] { btnChaKanClick(); };

        QueryView freight;
        freight.name = QStringLiteral("rbFyhz");
        freight.caption = QStringLiteral("费用汇总表");
        freight.master.gridName = QStringLiteral("cxGrid13");
        freight.master.queryName = QStringLiteral("Q_KhQk");
        freight.master.countField = QStringLiteral("ghs_name");
        freight.master.columns = {
            {QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70},
            {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
            {QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 90},
            {QStringLiteral("sl"), QStringLiteral("数量"), 70, K::Qty, true},
            {QStringLiteral("yfje"), QStringLiteral("应付金额"), 85, K::Amount, true},
            {QStringLiteral("sfje"), QStringLiteral("实付金额"), 85, K::Amount, true},
            {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, K::Amount, true},
            {QStringLiteral("yf"), QStringLiteral("运费"), 70, K::Amount, true},
            {QStringLiteral("bzf"), QStringLiteral("包装费"), 70, K::Amount, true},
        };
        // Uses the supplier box but not docFilter_: the filter menu affects the document table and
        // leaves this summary alone.
        freight.statement = [this](const QueryFilter& f) {
            QString code;
            if (!supplierOf(0, code, false)) return SupplierFreightSql(f, QStringLiteral("\x01"));
            return SupplierFreightSql(f, code);
        };
        freight.exportCaption = QStringLiteral("费用汇总表");
        freight.print.title = QStringLiteral("供货商运费汇总表");
        freight.print.countRows = true;
        freight.print.columns = {{QStringLiteral("供货商名称"), QStringLiteral("ghs_name"), 50},
                                 {QStringLiteral("付费方式"), QStringLiteral("j_yffs"), 26},
                                 {QStringLiteral("数量"), QStringLiteral("sl"), 22, 2, true},
                                 {QStringLiteral("运费"), QStringLiteral("yf"), 24, 2, true},
                                 {QStringLiteral("包装费"), QStringLiteral("bzf"), 24, 2, true}};
        // The document table goes in first, ahead of the summary. Code that asks for DocumentView
        // relies on this position.
        views.push_back(std::move(docs));
        views.push_back(std::move(freight));
    } else if (tab == 1) {
        o.keyCaption.clear();
        QueryView sum;
        sum.name = QStringLiteral("rbHzb2");
        sum.caption = QStringLiteral("汇总表");
        sum.master.gridName = QStringLiteral("cxGrid21");
        sum.master.queryName = QStringLiteral("Q_GHsGh");
        sum.master.countField = QStringLiteral("g_sn");
        sum.master.columns = {
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("sl"), QStringLiteral("数量"), 70, K::Qty, true},
            {QStringLiteral("je"), QStringLiteral("金额"), 85, K::Amount, true},
            {QStringLiteral("taxje"), QStringLiteral("税额"), 70, K::Amount, true},
            {QStringLiteral("zje"), QStringLiteral("总金额"), 85, K::Amount, true},
            {QStringLiteral("rq"), QStringLiteral("最后进货日期"), 95},
            {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, K::Qty},
            {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        };
        // Passes the text of the box and not a resolved code, so part of a name is enough and the
        // sums may cover several suppliers. An empty box covers all of them.
        sum.statement = [this](const QueryFilter& f) {
            return SupplierGoodsSql(f, SafeSqlText(suppliers_[1]->Text()), goodsKey_);
        };
        // Must use the same text and key as the statement above; it differs only in that a wide
        // period is read in portions.
        sum.openMaster = [this](db::Query& q, const QueryFilter& f) {
            OpenSupplierGoods(q, f, SafeSqlText(suppliers_[1]->Text()), goodsKey_);
        };
        sum.exportCaption = QStringLiteral("供货商供货汇总表");
        sum.print.title = QStringLiteral("供货商供货汇总表");
        sum.print.countRows = true;
        sum.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 50},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                             {QStringLiteral("数量"), QStringLiteral("sl"), 22, 2, true},
                             {QStringLiteral("总金额"), QStringLiteral("zje"), 26, 2, true},
                             {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 22}};
        QueryView rows;
        rows.name = QStringLiteral("rbLsb2");
        rows.caption = QStringLiteral("流水表");
        rows.master.gridName = QStringLiteral("cxGrid22");
        rows.master.queryName = QStringLiteral("Q_GoodsList");
        rows.master.countField = QStringLiteral("gl_djh");
        rows.master.columns = {
            {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
            {QStringLiteral("gl_kdrq"), QStringLiteral("日期"), 85},
            {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
            {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
            {QStringLiteral("ck_name"), QStringLiteral("仓库"), 80},
        };
        // No openMaster is given for the ledger rows; unlike the sums they have no portioned form
        // and are read from this one statement.
        rows.statement = [this](const QueryFilter& f) {
            return SupplierGoodsRowsSql(f, SafeSqlText(suppliers_[1]->Text()), goodsKey_);
        };
        rows.exportCaption = QStringLiteral("供货商供货流水表");
        rows.print.title = QStringLiteral("供货商供货流水表");
        rows.print.countRows = true;
        rows.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                              {QStringLiteral("日期"), QStringLiteral("gl_kdrq"), 22},
                              {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                              {QStringLiteral("数量"), QStringLiteral("gl_sl"), 20, 2, true},
                              {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 24, 2, true}};
        views.push_back(std::move(sum));
        views.push_back(std::move(rows));
    } else {
        QueryView sum;
        sum.name = QStringLiteral("rbHzb3");
        sum.caption = QStringLiteral("汇总表");
        sum.master.gridName = QStringLiteral("cxGrid31");
        sum.master.queryName = QStringLiteral("Q_GhsXs");
        sum.master.countField = QStringLiteral("g_sn");
        sum.master.columns = {
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("gname"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dwname"), QStringLiteral("单位"), 50},
            {QStringLiteral("ggname"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("xssl"), QStringLiteral("销售数量"), 70, K::Qty, true},
            {QStringLiteral("xsje"), QStringLiteral("销售金额"), 85, K::Amount, true},
            {QStringLiteral("xslr"), QStringLiteral("毛利"), 80, K::Amount, true},
            {QStringLiteral("lrl"), QStringLiteral("毛利率(%)"), 70},
            {QStringLiteral("gkc"), QStringLiteral("库存数量"), 70, K::Qty},
            {QStringLiteral("ghsname"), QStringLiteral("供货商名称"), 140},
        };
        // As on tab 2, the text may name several suppliers; an empty one does not get this far
        // through btnSearch3Click, which refuses it.
        sum.statement = [this](const QueryFilter& f) {
            return SupplierSalesSql(f, SafeSqlText(suppliers_[2]->Text()), goodsKey_);
        };
        sum.openMaster = [this](db::Query& q, const QueryFilter& f) {
            OpenSupplierSales(q, f, SafeSqlText(suppliers_[2]->Text()), goodsKey_);
        };
        sum.exportCaption = QStringLiteral("商品销售情况");
        // A print of its own, because the title starts with the supplier in the box, known only
        // when printing. The period is likewise taken from the page at that moment, so a date
        // changed since the last search shows in the heading at once.
        sum.customPrint = [this] {
            ListReport list;
            list.title = suppliers_[2]->Text() + QStringLiteral("商品销售情况");
            list.countRows = true;
            list.from = pages_[2]->Filter().from;
            list.to = pages_[2]->Filter().to;
            list.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("gname"), 50},
                            {QStringLiteral("销售数量"), QStringLiteral("xssl"), 22, 2, true},
                            {QStringLiteral("销售金额"), QStringLiteral("xsje"), 26, 2, true},
                            {QStringLiteral("毛利"), QStringLiteral("xslr"), 24, 2, true}};
            PreviewGridList(pages_[2]->MasterGrid(0), list, this);
        };
        QueryView rows;
        rows.name = QStringLiteral("rbLsb3");
        rows.caption = QStringLiteral("流水表");
        rows.master.gridName = QStringLiteral("cxGrid32");
        rows.master.queryName = QStringLiteral("Q_Glist7");
        rows.master.countField = QStringLiteral("gl_djh");
        rows.master.columns = {
            {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
            {QStringLiteral("gl_kdrq"), QStringLiteral("日期"), 85},
            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
            {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
            {QStringLiteral("gl_lr"), QStringLiteral("毛利"), 80, K::Amount, true},
            {QStringLiteral("lrl"), QStringLiteral("毛利率(%)"), 70},
            {QStringLiteral("ck_name"), QStringLiteral("仓库"), 80},
        };
        rows.statement = [this](const QueryFilter& f) {
            return SupplierSalesRowsSql(f, SafeSqlText(suppliers_[2]->Text()), goodsKey_);
        };
        rows.exportCaption = QStringLiteral("商品销售流水表");
        // Like the print of the sums, but it reads master grid 1, the ledger rows. The number
        // follows the order in which the views are added below.
        rows.customPrint = [this] {
            ListReport list;
            list.title = suppliers_[2]->Text() + QStringLiteral("商品销售流水表");
            list.countRows = true;
            list.from = pages_[2]->Filter().from;
            list.to = pages_[2]->Filter().to;
            list.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("日期"), QStringLiteral("gl_kdrq"), 22},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                            {QStringLiteral("数量"), QStringLiteral("gl_sl"), 20, 2, true},
                            {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 24, 2, true}};
            PreviewGridList(pages_[2]->MasterGrid(1), list, this);
        };
        // The order matters: the prints above address the grids as 0 for the sums and 1 for the
        // rows, and entering the tab selects view 0.
        views.push_back(std::move(sum));
        views.push_back(std::move(rows));
    }

    // The views are moved into the page and are empty afterwards; later changes have to go through
    // the page.
    auto* page = new QueryPage(o, std::move(views), this);
    page->setObjectName(QStringLiteral("queryPage%1").arg(tab + 1));
    pages_[tab] = page;
    auto* box = new QWidget(page);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("供货商："), box));
    const char* boxNames[] = {"tghs1", "tghs2", "tghs3"};
    // The window is passed along with the parent widget box, so the SupplierBox is laid out in the
    // filter bar while still knowing the whole window.
    suppliers_[tab] = new SupplierBox(QString::fromLatin1(boxNames[tab]), this, box);
    bl->addWidget(suppliers_[tab]);
    page->AddFilter(box);
    // Choosing a supplier searches straight away. The box lies on its own tab, so that tab is the
    // current one when activeTabSearch looks.
    connect(suppliers_[tab], &SupplierBox::Chosen, this, [this, tab] {
        CurGhsSn = suppliers_[tab]->Code();
        activeTabSearch();
    });
    // "查询(F2)" asks about the supplier box first.
    disconnect(page->SearchButton(), &QPushButton::clicked, page, nullptr);
    // Takes the place of the page's own reaction to the button, which has just been disconnected.
    // Were both connected, one click would search twice, the first time without the checks on the
    // supplier box.
    connect(page->SearchButton(), &QPushButton::clicked, this, [this] { activeTabSearch(); });

    if (tab == 0) {
        page->AddCommand(QStringLiteral("btnChaKan"), QStringLiteral("查看单据"),
                         [this] { btnChaKanClick(); });
        // Kept in a member because FormActivate shows or hides the button according to the
        // settings.
        btnFk =
            page->AddCommand(QStringLiteral("btnFk"), QStringLiteral("采购付款"), [this] { btnFkClick(); });
        btnFilter = NewButton(page, QStringLiteral("btnFilter"), QStringLiteral("数据过滤"));
        // The third string of each entry is what reaches SetDocumentFilter, and from there the
        // statement's filter. The first entry's empty string brings all documents back.
        PopupMenu_Filter = NewDocumentFilterMenu(btnFilter,
                                                 {{"N_All", "所有单据(&V)", ""},
                                                  {"N_Cj", "进货单(&W)", "CJ"},
                                                  {"N_Ct", "退货单(&X)", "CT"},
                                                  {"N_Qk", "欠款单据查询(&Y)", "qk"},
                                                  {"N_Yh", "优惠单据查询(&Z)", "yh"}},
                                                 [this](const QString& f) { SetDocumentFilter(f); });
        page->AddFilter(btnFilter);
        ColourOwedAndCollected(page->MasterGrid(DocumentView));
    } else {
        // The numbering gives btnGjcx2 and btnGjcx3. Tab 1 has no such button, since its
        // statements take no goods key.
        page->AddCommand(QStringLiteral("btnGjcx%1").arg(tab + 1), QStringLiteral("高级查询"),
                         [this] { btnGjcxClick(); });
    }
    page->AddCommand(QStringLiteral("btnExit%1").arg(tab + 1), QStringLiteral("退出"), [this] { close(); });
    return page;
}

// Pass tell as true where the user has just asked for something, and false from statements, which
// may run several times for one search. The code may be used only when the result is true.
bool TF_WlzwGhs::supplierOf(int tab, QString& code, bool tell) {
    return suppliers_[tab]->Resolve(code, tell);
}

// Prepares the window afresh at each opening: everything is reset first, then the opener's
// supplier is entered, then the columns follow settings and rights, and only at the end is there
// one search.
void TF_WlzwGhs::FormActivate() {
    for (QueryPage* p : pages_) p->Reset();
    docFilter_.clear();
    OpenGhsListByCk();
    for (SupplierBox* s : suppliers_) s->HidePanel();
    // Without the block, going back to the first tab would emit currentChanged and search before
    // the opener's supplier and the column rights are set.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    if (!FormParam6.isEmpty()) {
        // Opened for one supplier (CurGhsSn set by the opener).
        suppliers_[0]->SetSupplier(CurGhsSn, FormParam6);
        // Cleared after use; otherwise the next ordinary opening would again start with this
        // supplier.
        FormParam6.clear();
    }
    // One setting governs both the payment button and the hkje column, so payments are either
    // offered and shown or neither.
    const bool payments = StrIsTrue(ParamBarunique);
    btnFk->setVisible(payments);
    DataGrid* docs = pages_[0]->MasterGrid(DocumentView);
    docs->SetColumnVisible(QStringLiteral("hkje"), payments);
    for (const char* f : {"yfje", "sfje", "wfje", "yhje"})
        docs->SetColumnAllowed(QLatin1String(f), RightShowCost);
    // With freight off, its three columns disappear, and so do the two buttons that switch between
    // document table and freight summary.
    const bool freight = StrIsTrue(ParamKddy);
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"}) docs->SetColumnVisible(QLatin1String(f), freight);
    for (const char* name : {"rbDjb", "rbFyhz"})
        if (QWidget* w = pages_[0]->findChild<QWidget*>(QLatin1String(name))) w->setVisible(freight);
    DataGrid* lines = pages_[0]->DetailGrid(DocumentView);
    for (const char* f : {"gl_dj", "gl_zje"}) lines->SetColumnAllowed(QLatin1String(f), RightShowCost);
    // Without tax on purchases the tax columns go, and gl_je with them; gl_zje remains as the
    // amount of the line.
    const bool tax = StrIsTruePay(ParamHs, QStringLiteral("cj"));
    for (const char* f : {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"})
        lines->SetColumnVisible(QLatin1String(f), tax);
    // The discount needs two things, the setting and the right to see cost.
    lines->SetColumnVisible(QStringLiteral("gl_dzl"), StrIsTrue(ParamJhzk) && RightShowCost);
    // The printed sums of tab 2 contain purchase amounts, so printing needs the right to see cost.
    pages_[1]->PrintButton()->setEnabled(RightShowCost);
    // Tab 3 prints sales amounts and profit side by side. As profit and sales amount together give
    // the cost away, both rights are needed; the sales amount alone, further below, needs only the
    // one for sale prices.
    pages_[2]->PrintButton()->setEnabled(RightShowCost && RightShowSalePrice);
    for (const char* f : {"xslr", "lrl"})
        pages_[2]->MasterGrid(0)->SetColumnAllowed(QLatin1String(f), RightShowCost && RightShowSalePrice);
    pages_[2]->MasterGrid(0)->SetColumnAllowed(QStringLiteral("xsje"), RightShowSalePrice);
    // Called directly, as the tab change above was kept silent.
    btnSearch2Click();
}

void TF_WlzwGhs::FormClose() {
    // Closes the queries of all three pages, not just the visible one, since each tab keeps its
    // own results open while another is shown.
    for (QueryPage* p : pages_) p->CloseQueries();
    for (SupplierBox* s : suppliers_) s->HidePanel();
}

void TF_WlzwGhs::activeTabSearch() {
    // The one entry for F2, the search buttons, a chosen supplier and a tab change, so that none
    // of them gets past the checks of the tab's own search.
    switch (cxPage->currentIndex()) {
        case 0:
            return btnSearch2Click();
        case 1:
            return btnSearch11Click();
        default:
            return btnSearch3Click();
    }
}

void TF_WlzwGhs::btnSearch2Click() {
    QString code;
    // Only this tab insists on a resolved supplier. The tell argument is true, because the user is
    // waiting for an answer here.
    if (!supplierOf(0, code, true)) {
        // The rows and totals of the supplier before would read as those of the name typed.
        pages_[0]->CloseQueries();
        return;
    }
    pages_[0]->Search();
}

void TF_WlzwGhs::btnSearch11Click() {
    // No check is needed: an empty box is allowed on this tab and stands for every supplier.
    pages_[1]->Search();
}

void TF_WlzwGhs::btnSearch3Click() {
    // Unlike tab 2, this tab does not accept an empty box, so the sales of all suppliers' goods
    // are never summed by leaving it blank.
    if (suppliers_[2]->Text().isEmpty()) {
        MsgInfo(QStringLiteral("请选择供货商！"));
        return;
    }
    pages_[2]->Search();
}

void TF_WlzwGhs::KeyF2() {
    activeTabSearch();
}

void TF_WlzwGhs::KeyF5() {
    const int tab = cxPage->currentIndex();
    // Acts only while the list of suppliers is open, so F5 at any other time does not change the
    // supplier.
    if (suppliers_[tab]->PanelOpen()) suppliers_[tab]->TakeCurrent();
}

void TF_WlzwGhs::KeyEsc() {
    const int tab = cxPage->currentIndex();
    // The first Esc closes only the open supplier list; the next one gets through to the base
    // class.
    if (suppliers_[tab]->PanelOpen()) return suppliers_[tab]->HidePanel();
    FormBase::KeyEsc();
}

void TF_WlzwGhs::btnChaKanClick() {
    // The freight summary has no document numbers, so there is nothing to open from it.
    if (pages_[0]->CurrentView() != DocumentView) return;
    DataGrid* docs = pages_[0]->MasterGrid(DocumentView);
    if (docs->CurrentRow() < 0) return;
    const QString number = docs->CurrentText(QStringLiteral("djh"));
    // The number's prefix decides the kind: one starting with CT opens as a purchase return, any
    // other as a receipt.
    PreviewDocument(number.startsWith(QLatin1String("CT")) ? PurchaseReturnKind() : PurchaseReceiptKind(),
                    number, QStringLiteral("2"), nullptr, this);
}

void TF_WlzwGhs::btnFkClick() {
    // A message is shown here, while viewing a document just does nothing in the other view.
    if (pages_[0]->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("付款只能在单据表进行！"));
        return;
    }
    DataGrid* docs = pages_[0]->MasterGrid(DocumentView);
    // Ends quietly if no row is current or the payment window is not in the registry; the window
    // is opened by name, so it must have been registered beforehand.
    if (docs->CurrentRow() < 0 || !IsWindowRegistered(Side().settleWindow)) return;
    // After a payment the paid and owed amounts in the grid are out of date, hence the new search.
    // A result of false leaves the grid and its current row as they are.
    if (SettlePartyDocument(Side(), docs)) pages_[0]->Search();
}

void TF_WlzwGhs::btnPrintClick() {
    DataGrid* docs = pages_[0]->MasterGrid(DocumentView);
    // Reached through the customPrint of the document view. With no rows there is nothing to
    // state, and the supplier is not even asked about.
    if (docs->RowCount() == 0) return;
    QString code;
    // Resolved anew, since the box may have been changed after the last search. The statement is
    // made from the filter and the code, not from the rows in the grid.
    if (!supplierOf(0, code, true)) return;
    previewStatement(pages_[0]->Filter(), code, suppliers_[0]->Text());
}

void TF_WlzwGhs::btnGjcxClick() {
    const int tab = cxPage->currentIndex();
    // The dialog starts with the tab's current period and supplier text. Only tabs 2 and 3 have
    // the button, so the search that follows uses the shared goods key.
    if (askGoodsKey(Form(F_WlzwGhs_GhsGh), pages_[tab]->Filter(), suppliers_[tab]->Text())) activeTabSearch();
}

// ---------------------------------------------------------------- the goods key dialog

TF_WlzwGhs_GhsGh::TF_WlzwGhs_GhsGh()
    : GoodsKeyDialog({.className = QStringLiteral("TF_WlzwGhs_GhsGh"),
                      .caption = QStringLiteral("供货商供货情况高级查询"),
                      .partyLabel = QStringLiteral("供货商："),
                      .keyLabel = QStringLiteral("商品编号/名称：")}) {
    // Stored in the global that btnGjcxClick and the window registry pass to Form. The className
    // above has to equal the name under which the dialog is registered.
    F_WlzwGhs_GhsGh = this;
}
