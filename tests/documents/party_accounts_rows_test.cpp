// The accounts windows' statements as the shared frame now builds them, against the statements
// each side wrote for itself before, on one shop: the same rows in the same order with the same
// values, for each side, period, partner, key, filter and order a case sets.
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "documents/party_accounts.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "purchasing/supplier_accounts_form.h"
#include "purchasing/supplier_desk_form.h"
#include "sales/customer_accounts_form.h"
#include "sales/customer_desk_form.h"
#include "support/big_shop.h"
#include "support/portion_plans.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A side's former statements: its two selects, their date and number columns, the partner's
// column, and the freight summary it wrote out.
struct FormerSide {
    // Names the side in a failure's trace, since both sides run through the same loops.
    const char* what;
    QString documents, returns;
    // These names carry the table alias of the selects above them, because they are pasted into
    // the where clauses. A select that renames its alias needs its entry here changed with it.
    QString documentDate, returnDate, documentNumber, returnNumber, partyColumn;
    // Number prefixes that double as filter words: when the filter equals one of them, the list is
    // narrowed by document number instead of by a money column.
    QString prefixes[2];
    // The freight summary has its own statement per side, so it is kept as a function, whereas the
    // two document selects differ in little more than names and share formerDocumentsSql.
    std::function<QString(const QueryFilter&, const QString&)> freight;
    // The statements under test, called through the side so that one loop can compare suppliers
    // and customers alike.
    std::function<QString(const QueryFilter&, const QString&, const QString&)> now;
    std::function<QString(const QueryFilter&, const QString&)> freightNow;
};

// Period, warehouse, partner and number conditions go into both selects before the union, where
// the tables' own columns can be named. The filter goes outside, because wfje, yhje and djh exist
// under those names only in the united result.
QString formerDocumentsSql(const FormerSide& s, const QueryFilter& f, const QString& party, const QString& filter) {
    // Both selects of either side call the warehouse table d, so one binding text serves the
    // documents and the returns.
    QString extra = OperatorWarehouseBinding(QStringLiteral("d"));
    // An empty partner means no condition, hence the documents of all partners.
    if (!party.isEmpty()) extra += QStringLiteral(" and ") + s.partyColumn + QLatin1Char('=') + SqlQuote(party);
    QString documents = s.documents + f.period(s.documentDate) + extra;
    QString returns = s.returns + f.period(s.returnDate) + extra;
    // The key is matched against each select's own number column. For suppliers these differ,
    // a.j_sn for purchases and a.gl_djh for returns; for customers both are a.gl_djh, each in its
    // own table.
    if (!f.key.isEmpty()) {
        documents += QStringLiteral(" and ") + s.documentNumber + QStringLiteral(" like ") + f.likeKey();
        returns += QStringLiteral(" and ") + s.returnNumber + QStringLiteral(" like ") + f.likeKey();
    }
    // Stays empty for an empty or unknown filter, which then lists everything. The money filters
    // round to six places first, so a remainder such as 0.0000001 left by floating-point
    // subtraction does not count as owed.
    QString where;
    if (filter == s.prefixes[0] || filter == s.prefixes[1])
        where = QStringLiteral(" where djh like ") + SqlQuoteContains(filter);
    else if (filter == QLatin1String("qk"))
        where = QStringLiteral(" where round(wfje,6)<>0");
    else if (filter == QLatin1String("yh"))
        where = QStringLiteral(" where round(yhje,6)<>0");
    // Newest first turns the date and the number round but not dsort: within one day the documents
    // (1) stand before the returns (2) in either order.
    const QString order = f.sortOrder == 1 ? QStringLiteral(" order by rq desc,dsort,djh desc")
                                           : QStringLiteral(" order by rq,dsort,djh");
    // The four texts are filled in by one arg call, which does not scan inserted text again, so a
    // percent sign and digit inside a search pattern cannot be mistaken for a marker. The union,
    // unlike union all, also drops rows that are equal in every column.
    return QStringLiteral("select * from (%1 union %2) DERIVEDTBL%3%4").arg(documents, returns, where, order);
}

// The static local gives one instance for the whole run, which the document test relies on when it
// tells the sides apart by comparing addresses. The returns select fills the discount and freight
// columns with 0 or '' because both halves of a union need the same number of columns in the same
// order.
const FormerSide& supplierSide() {
    static const FormerSide s{
        "suppliers",
        QStringLiteral(
            "select a.j_sn as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
            "(a.j_yfje-a.j_sfje-a.j_yhje-a.j_hkje) as wfje,a.j_yhje as yhje,'进货支付' as "
            "zflx,a.u_sn,a.j_note as dnote,"
            "a.a_name,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'1' as dsort,a.j_checker as checker,a.j_chkrq "
            "as chkrq,"
            "a.j_hkje as hkje,a.j_yf,a.j_bzf,a.j_yffs from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
            "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.j_status=1"),
        QStringLiteral(
            "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
            "(a.th_yfje-a.th_sfje-a.th_hkje) as wfje,0 as yhje,'退货还款' as zflx,a.u_sn,a.th_note as "
            "dnote,a.a_name,"
            "b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'2' as dsort,a.th_checker as checker,a.th_chkrq as chkrq,"
            "a.th_hkje as hkje,0 as j_yf,0 as j_bzf,'' as j_yffs from jxc_thd a,jxc_ghsxx b,jxc_user "
            "c,jxc_ckxx d where "
            "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1"),
        QStringLiteral("a.j_jhrq"),
        QStringLiteral("a.th_thrq"),
        QStringLiteral("a.j_sn"),
        QStringLiteral("a.gl_djh"),
        QStringLiteral("b.ghs_sn"),
        {QStringLiteral("CJ"), QStringLiteral("CT")},
        [](const QueryFilter& f, const QString& supplier) {
            // The inner select n yields one row per checked purchase that carries freight, with
            // its goods quantities summed; only then are the headers m joined and summed. Joining
            // goods rows to headers directly would multiply the header's money. The purchase of
            // 100 and 50 pieces with freight 5 thus gives quantity 150 and freight 5, not 10.
            QString sql =
                QStringLiteral(
                    "select a.ghs_name,b.* from jxc_ghsxx a,(select m.ghs_sn,m.j_yffs,sum(m.j_yfje) as "
                    "yfje,sum(m.j_sfje) as sfje,"
                    "sum(m.j_yhje) as yhje,sum(m.j_yf) as yf,sum(m.j_bzf) as bzf,sum(n.sl2) as sl from "
                    "(select y.j_sn,"
                    "sum(y.jh_sl) as sl2 from jxc_jhd x,jxc_jhsp y,jxc_ckxx z where x.j_sn=y.j_sn and "
                    "x.ck_sn=z.ck_sn and "
                    "x.j_status=1%1%2 and (x.j_yf>0 or x.j_bzf>0) group by y.j_sn) n,jxc_jhd m where "
                    "m.j_sn=n.j_sn group by "
                    "m.ghs_sn,m.j_yffs) b where a.ghs_sn=b.ghs_sn")
                    .arg(f.period(QStringLiteral("x.j_jhrq")), OperatorWarehouseBinding(QStringLiteral("z")));
            // The partner can be tested after the grouping because the groups are made by partner
            // code and freight mode: a group belongs to one partner, so its sums do not change.
            if (!supplier.isEmpty()) sql += QStringLiteral(" and a.ghs_sn=") + SqlQuote(supplier);
            // The same key means something else here than in the document list: there it is looked
            // for in the document number, here in the partner's code, ghs_jm and name. One arg
            // call fills all three places, since they share the marker %1.
            if (!f.key.isEmpty())
                sql += QStringLiteral(" and (a.ghs_sn like %1 or a.ghs_jm like %1 or a.ghs_name like %1)")
                           .arg(f.likeKey());
            return sql + QStringLiteral(" order by a.ghs_sn");
        },
        [](const QueryFilter& f, const QString& party, const QString& filter) {
            return SupplierDocumentsSql(f, party, filter);
        },
        [](const QueryFilter& f, const QString& party) { return SupplierFreightSql(f, party); }};
    return s;
}

// Mirrors the supplier side with the customers' tables. The kind of payment is called fktype here
// and zflx there, and the columns stand in another order, so the two sides' results cannot be
// compared with each other, only each with its own successor.
const FormerSide& customerSide() {
    static const FormerSide s{
        "customers",
        QStringLiteral(
            "select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,'商品销售付款' as fktype,"
            "a.ls_yfje as yfje,a.ls_sfje as sfje,(a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje) as wfje,"
            "a.ls_hkje as hkje,a.ls_yhje as yhje,a.ls_yf,a.ls_bzf,a.ls_yffs,a.ls_checker as checker,"
            "a.ls_chkrq as chkrq,a.u_sn,c.u_name,a.a_name,a.ls_note as dnote,b.kh_name,b.kh_jm,"
            "d.ck_name,'1' as dsort from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d where "
            "a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.ls_status=1"),
        QStringLiteral(
            "select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.th_xsrq as rq,'销售退货支出' as fktype,"
            "a.th_yfje as yfje,a.th_sfje as sfje,(a.th_yfje-a.th_sfje-a.th_hkje) as wfje,"
            "a.th_hkje as hkje,0 as yhje,0 as ls_yf,0 as ls_bzf,'' as ls_yffs,a.th_checker as "
            "checker,a.th_chkrq as chkrq,a.u_sn,c.u_name,a.a_name,a.th_note as dnote,b.kh_name,"
            "b.kh_jm,d.ck_name,'2' as dsort from jxc_xsthd a,jxc_khxx b,jxc_user c,jxc_ckxx d "
            "where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1"),
        QStringLiteral("a.ls_xsrq"),
        QStringLiteral("a.th_xsrq"),
        QStringLiteral("a.gl_djh"),
        QStringLiteral("a.gl_djh"),
        QStringLiteral("a.kh_sn"),
        {QStringLiteral("XS"), QStringLiteral("XT")},
        [](const QueryFilter& f, const QString& customer) {
            // Built like the supplier summary, with quantities summed per sale before the headers
            // are joined. The sale of 30 and 10 pieces with freight 6 counts as quantity 40 and
            // freight 6, and a customer gets one row for each freight mode used.
            QString sql =
                QStringLiteral(
                    "select a.kh_name,b.* from jxc_khxx a,(select m.kh_sn,m.ls_yffs,sum(m.ls_yfje) as yfje,"
                    "sum(m.ls_sfje) as sfje,sum(m.ls_yhje) as yhje,sum(m.ls_yf) as yf,sum(m.ls_bzf) as bzf,"
                    "sum(n.sl2) as sl from (select y.gl_djh,sum(y.ls_sl) as sl2 from jxc_lsxsd x,jxc_lsxssp y,"
                    "jxc_ckxx z where x.gl_djh=y.gl_djh and x.ck_sn=z.ck_sn and x.ls_status=1%1%2 and "
                    "(x.ls_yf>0 or x.ls_bzf>0) group by y.gl_djh) n,jxc_lsxsd m where m.gl_djh=n.gl_djh "
                    "group by m.kh_sn,m.ls_yffs) b where a.kh_sn=b.kh_sn")
                    .arg(f.period(QStringLiteral("x.ls_xsrq")), OperatorWarehouseBinding(QStringLiteral("z")));
            if (!customer.isEmpty()) sql += QStringLiteral(" and a.kh_sn=") + SqlQuote(customer);
            if (!f.key.isEmpty())
                sql += QStringLiteral(" and (a.kh_sn like %1 or a.kh_jm like %1 or a.kh_name like %1)")
                           .arg(f.likeKey());
            return sql + QStringLiteral(" order by a.kh_sn");
        },
        [](const QueryFilter& f, const QString& party, const QString& filter) {
            return CustomerDocumentsSql(f, party, filter);
        },
        [](const QueryFilter& f, const QString& party) { return CustomerFreightSql(f, party); }};
    return s;
}

// The rows under the columns the new statement names, whatever order the former one gave them.
QStringList rowsByName(const QString& former, const QString& now) {
    // RowsOf puts the column names first, joined by a bar, so the new statement's header can serve
    // as the select list over the former one. A column the former statement lacks makes that
    // select fail, while a column that only the former one had goes unnoticed.
    const QStringList header = RowsOf(now).value(0).split(QLatin1Char('|'));
    return RowsOf(QStringLiteral("select %1 from (%2) r").arg(header.join(QLatin1Char(',')), former));
}

// The supplier tabs' former statements: the goods text matched in the goods (a.).
QString formerGoods(const QString& key) {
    // No text adds no condition at all. A pattern that matches any text would not be the same,
    // because a row whose three columns are all null fails every like. The result starts with "
    // and ", so it can be appended to a where clause, and it needs an alias a that has the goods
    // columns.
    if (key.isEmpty()) return {};
    return QStringLiteral(" and (a.g_name like %1 or a.g_jm like %1 or a.g_sn like %1)").arg(SqlQuoteContains(key));
}

// The inner select sums purchases and returns per goods code, the outer one adds the goods' own
// data. The goods text is tested in the outer select against jxc_goods, so a renamed item is found
// by its present name. Goods with g_jy set and the code 00000000 are left out there too. An empty
// supplier text still leaves its like conditions in place.
QString formerSupplierGoodsSql(const QueryFilter& f, const QString& s, const QString& goods) {
    return QStringLiteral(
               "select "
               "a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_kc,b.sl,"
               "b.zje,"
               "b.je,b.taxje,b.rq from jxc_goods a,(select c.g_sn,max(c.gl_kdrq) as rq,sum(c.gl_sl) "
               "as sl,"
               "sum(c.gl_zje) as zje,sum(c.gl_je) as je,sum(c.gl_taxje) as taxje from jxc_goodslist "
               "c,jxc_ghsxx "
               "d,jxc_ckxx e where (c.gl_flag='cj' or c.gl_flag='ct') and c.ghs_sn=d.ghs_sn and "
               "c.ck_sn=e.ck_sn%1%2 and (d.ghs_sn like %3 or d.ghs_jm like %3 or d.ghs_name like %3) "
               "group by "
               "c.g_sn) b where a.g_sn=b.g_sn and a.g_sn<>'00000000' and a.g_jy=0%4 order by a.g_sn")
        .arg(OperatorWarehouseBinding(QStringLiteral("e")), f.period(QStringLiteral("c.gl_kdrq")),
             SqlQuoteContains(s), formerGoods(goods));
}

// Here alias a is the ledger, not the goods table, so the goods text is matched against the names
// the ledger rows hold. The goods table is not joined, hence neither g_jy nor the code 00000000
// leaves a row out, as they do in the totals above.
QString formerSupplierGoodsRowsSql(const QueryFilter& f, const QString& s, const QString& goods) {
    return QStringLiteral(
               "select a.* from jxc_goodslist a,jxc_ckxx b,jxc_ghsxx c where a.ck_sn=b.ck_sn and "
               "a.ghs_sn=c.ghs_sn and (a.gl_flag='cj' or a.gl_flag='ct')%1 and (c.ghs_sn like %2 or "
               "c.ghs_jm "
               "like %2 or c.ghs_name like %2)%3%4 order by a.id")
        .arg(f.period(QStringLiteral("a.gl_kdrq")), SqlQuoteContains(s),
             OperatorWarehouseBinding(QStringLiteral("b")), formerGoods(goods));
}

// For sales the supplier is found through the goods row, because the ledger's ghs_sn holds the
// customer's code in rows of kind xs and xt. The names are taken with max() since rows of one code
// may spell them differently. The rate lrl is guarded against a zero amount: 25 on 200 gives 12.5,
// anything on 0 gives 0.
QString formerSupplierSalesSql(const QueryFilter& f, const QString& s, const QString& goods) {
    return QStringLiteral(
               "select a.g_sn,max(a.g_name) as gname,max(a.dw_name) as dwname,max(a.gg_name) as "
               "ggname,"
               "max(a.color_name) as colorname,sum(a.gl_sl) as xssl,sum(a.gl_zje) as "
               "xsje,sum(a.gl_lr) as xslr,"
               "iif(sum(a.gl_je)<>0,round(sum(a.gl_lr)/sum(a.gl_je)*100.00,2),0) as "
               "lrl,max(c.ghs_name) as "
               "ghsname,max(b.g_sccs) as gsccs,max(b.g_bz) as gbz,max(c.ghs_jm) as ghsjm,max(b.g_kc) "
               "as gkc,"
               "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_goods "
               "b,jxc_ghsxx c,"
               "jxc_ckxx d where a.g_sn=b.g_sn and b.ghs_sn=c.ghs_sn and a.ck_sn=d.ck_sn and "
               "(a.gl_flag='xs' or "
               "a.gl_flag='xt')%1 and (c.ghs_name like %2 or c.ghs_jm like %2 or c.ghs_sn like "
               "%2)%3%4 group by "
               "a.g_sn order by a.g_sn")
        .arg(OperatorWarehouseBinding(QStringLiteral("d")), SqlQuoteContains(s),
             f.period(QStringLiteral("a.gl_kdrq")), formerGoods(goods));
}

// The supplier text is looked for in the name and ghs_jm here, not in the code as in the three
// statements above. Sorting by date alone leaves rows of one day in no fixed order, which is why
// the test compares this list up to ties on gl_kdrq.
QString formerSupplierSalesRowsSql(const QueryFilter& f, const QString& s, const QString& goods) {
    return QStringLiteral(
               "select a.*,b.ghs_jm,iif(a.gl_je<>0,round(a.gl_lr/a.gl_je*100.00,2),0) as lrl from "
               "jxc_goodslist a,jxc_ghsxx b,jxc_goods c,jxc_ckxx d where a.g_sn=c.g_sn and "
               "b.ghs_sn=c.ghs_sn and "
               "a.ck_sn=d.ck_sn%1 and (a.gl_flag='xs' or a.gl_flag='xt')%2 and (b.ghs_name like %3 "
               "or b.ghs_jm "
               "like %3)%4 order by a.gl_kdrq desc")
        .arg(OperatorWarehouseBinding(QStringLiteral("d")), f.period(QStringLiteral("a.gl_kdrq")),
             SqlQuoteContains(s), formerGoods(goods));
}

// Page 6's former statements of the customer accounts.
const char* const kFormerGroupSums =
    "sum(b.gl_sl) as xssl,sum(b.gl_zje) as xsje,sum(b.gl_lr) as xslr,sum(b.gl_je) as je,sum(b.gl_taxje) as "
    "taxje";
// Both shared pieces assume that the ledger is alias b, as it is in the four statements that
// follow. The brackets keep the "or" from taking in the conditions joined after it.
const char* const kFormerKinds = " and (b.gl_flag='xs' or b.gl_flag='xt')";

// The customer of a sale stands in the ledger's ghs_sn, hence the join to kh_sn. Groups are made
// by the type's name, not its code, so two types of the same name share one row with their sums
// added.
QString formerTypeSql(const QueryFilter& f, const QString& type) {
    return QStringLiteral(
               "select d.kt_name as khtype,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c,jxc_khtype d where "
               "a.kh_sn=b.ghs_sn and a.kt_sn=d.kt_sn and b.ck_sn=c.ck_sn%2%3%4 and d.kt_name like %5 group "
               "by "
               "d.kt_name order by d.kt_name")
        .arg(QString::fromLatin1(kFormerGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             QString::fromLatin1(kFormerKinds), f.period(QStringLiteral("b.gl_kdrq")), SqlQuoteContains(type));
}

// Takes the group's name exactly, not as a search text, so that a type whose name contains
// another's does not bring in foreign customers. Grouping by kh_name puts customers of the same
// name into one row.
QString formerTypeCustomersSql(const QueryFilter& f, const QString& type) {
    return QStringLiteral(
               "select a.kh_name,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c,jxc_khtype d where "
               "a.kh_sn=b.ghs_sn and a.kt_sn=d.kt_sn and b.ck_sn=c.ck_sn%2%3 and d.kt_name=%4%5 group by "
               "a.kh_name order by a.kh_name")
        .arg(QString::fromLatin1(kFormerGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             QString::fromLatin1(kFormerKinds), SqlQuote(type), f.period(QStringLiteral("b.gl_kdrq")));
}

// Customers with a null or empty region are grouped under one label. The search text is compared
// with the stored region, with null read as empty, and not with the label, so typing the label
// does not find the customers without a region.
QString formerZoneSql(const QueryFilter& f, const QString& zone) {
    return QStringLiteral(
               "select case when coalesce(a.z_name,'')='' then '无地区' else a.z_name end as khtype,%1 from "
               "jxc_khxx a,jxc_goodslist b,jxc_ckxx c where a.kh_sn=b.ghs_sn and b.ck_sn=c.ck_sn%2%3%4 and "
               "coalesce(a.z_name,'') like %5 group by case when coalesce(a.z_name,'')='' then '无地区' else "
               "a.z_name end order by 1")
        .arg(QString::fromLatin1(kFormerGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             QString::fromLatin1(kFormerKinds), f.period(QStringLiteral("b.gl_kdrq")), SqlQuoteContains(zone));
}

QString formerZoneCustomersSql(const QueryFilter& f, const QString& zone) {
    // The label is turned back into the empty region it stands for. Compared as it is, it would
    // not equal the '' that coalesce gives for a customer without a region, and the group would
    // open empty.
    const QString name = zone == QStringLiteral("无地区") ? QString() : zone;
    return QStringLiteral(
               "select a.kh_name,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c where a.kh_sn=b.ghs_sn and "
               "b.ck_sn=c.ck_sn%2%3 and coalesce(a.z_name,'')=%4%5 group by a.kh_name order by a.kh_name")
        .arg(QString::fromLatin1(kFormerGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             QString::fromLatin1(kFormerKinds), SqlQuote(name), f.period(QStringLiteral("b.gl_kdrq")));
}

// The customers' goods totals as they were: the code's sums over the days' sales and returns,
// found by kind and date, joined to the goods.
QString formerCustomerGoodsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    // The goods text is tested on the ledger rows before they are summed. An item sold under two
    // names is thus summed over the matching rows alone, unlike the supplier totals, which test
    // the goods table after summing.
    const QString goodsText =
        goods.isEmpty() ? QString()
                        : QStringLiteral(" and (c.g_sn like %1 or c.g_name like %1 or c.g_jm like %1)")
                              .arg(SqlQuoteContains(goods));
    // The sums are made per goods code first and joined to the goods afterwards, so two goods rows
    // with the same code both show the full sums of that code. The list runs by the goods' id, not
    // by code.
    return QStringLiteral(
               "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_jm,b.sl,"
               "b.zje,b.je,b.taxje from jxc_goods a,(select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,"
               "sum(c.gl_je) as je,sum(c.gl_taxje) as taxje from jxc_goodslist c,jxc_khxx e,jxc_ckxx d where "
               "c.ghs_sn=e.kh_sn and c.ck_sn=d.ck_sn%1 and (c.gl_flag='xs' or c.gl_flag='xt')%2 and (e.kh_sn "
               "like %3 or e.kh_name like %3 or e.kh_jm like %3)%4 group by c.g_sn) b where a.g_sn=b.g_sn "
               "order by a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("d")), f.period(QStringLiteral("c.gl_kdrq")),
             SqlQuoteContains(text), goodsText);
}

// The rows of one of those goods as they were, found by kind and date.
QString formerCustomerGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods,
                                   const QString& code) {
    // The same test as in the totals, under this statement's ledger alias a, so that the rows
    // opened for an item are drawn from those its sums were made of.
    const QString goodsText =
        goods.isEmpty() ? QString()
                        : QStringLiteral(" and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1)")
                              .arg(SqlQuoteContains(goods));
    // The text is matched here against the document number, the customer's name and kh_jm, where
    // the totals match the customer's code, name and kh_jm. A text that fits just a code can
    // therefore give totals without giving rows here.
    return QStringLiteral(
               "select a.* from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and "
               "a.ck_sn=c.ck_sn%1 and (a.gl_flag='xs' or a.gl_flag='xt') and a.g_sn=%2%3 and (a.gl_djh like %4 "
               "or b.kh_name like %4 or b.kh_jm like %4)%5 order by a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("c")), SqlQuote(code), f.period(QStringLiteral("a.gl_kdrq")),
             SqlQuoteContains(text), goodsText);
}

// The partner desks' former statement: both kinds of documents united whole, then the partner's.
QString formerDeskSql(const PartyDeskForm& desk, const QString& code, const QString& binding) {
    // Table, column and label names are taken from the desk itself, so the comparison is about the
    // shape of the statement, how it unites, filters and sorts, and not about the names in it.
    const PartyDeskSide& side = desk.Side();
    const DocParty& p = side.party;
    auto checked = [&](const PartyDeskDocs& d, int order) {
        // The nine markers are filled in one call, so inserted text is not searched for markers
        // again. The binding comes last and brings its own " and ", or is empty; it has to name
        // the warehouse as d.
        return QStringLiteral(
                   "select a.%1 as djh,a.%2_yfje as yfje,a.%2_sfje as sfje,'%3' as "
                   "%4,c.u_name,d.ck_name,a.%5,"
                   "%6 as dsort,a.id from %7 a,%8 b,jxc_user c,jxc_ckxx d where a.%5=b.%5 and a.u_sn=c.u_sn "
                   "and a.ck_sn=d.ck_sn and a.%2_status=1%9")
            .arg(d.number, d.prefix, d.label, QLatin1String(side.columns.type), p.code, QString::number(order),
                 d.table, p.table, binding);
    };
    // The partner is chosen outside the union, after both kinds have been put together. Sorting by
    // dsort and then id lists the whole first kind before the second, whatever the dates.
    return QStringLiteral("select * from (%1 union %2) DERIVEDTBL where %3=%4 order by dsort,id")
        .arg(checked(side.documents[0], 1), checked(side.documents[1], 2), p.code, SqlQuote(code));
}

// A small shop with documents of both kinds of each side, some owed, some discounted, some
// with freight, on days apart and on one day together.
class PartyAccountsRowsTest : public PostingTest {
protected:
    // The base class sets up first, since everything here is written into the database it
    // prepares. The hand-made documents give known cases for the filters; the generated shop adds
    // volume.
    void SetUp() override {
        PostingTest::SetUp();
        fx::addGoods(QStringLiteral("A"), QStringLiteral("苏打饼干"));
        fx::addGoods(QStringLiteral("B"), QStringLiteral("水果糖"));
        fx::addSupplier(QStringLiteral("S1"), QStringLiteral("华联食品"));
        fx::addCustomer(QStringLiteral("K1"), QStringLiteral("东方超市"));
        // Documents posted with these options belong to S1 or K1. Those posted without them take
        // the fixture's default partner, so that choosing a partner has something to leave out.
        const fx::DocOptions s1{.party = QStringLiteral("S1")};
        const fx::DocOptions k1{.party = QStringLiteral("K1")};
        const QString cj1 = fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("A"), 100, 2}, {QStringLiteral("B"), 50, 4}}, s1);
        const QString cj2 = fx::postPurchase(QStringLiteral("2024-03-05"), {{QStringLiteral("A"), 40, 2}});
        // Shares its day with the purchase before it, so the order within a day rests on dsort.
        // The sale and the sales return of 12 March do the same for customers, and the April
        // returns fall outside the month case.
        fx::postPurchaseReturn(QStringLiteral("2024-03-05"), {{QStringLiteral("A"), 10, 2}}, s1);
        fx::postPurchaseReturn(QStringLiteral("2024-04-01"), {{QStringLiteral("B"), 5, 4}});
        const QString xs1 = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 30, 3}, {QStringLiteral("B"), 10, 6}}, k1);
        const QString xs2 = fx::postSale(QStringLiteral("2024-03-12"), {{QStringLiteral("B"), 5, 6}});
        fx::postSalesReturn(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 5, 3}}, k1);
        fx::postSalesReturn(QStringLiteral("2024-04-02"), {{QStringLiteral("B"), 1, 6}});
        // Written straight into the headers after posting. The discount gives the yh filter a row,
        // and the freight in j_yf here with j_bzf alone in the next document covers both halves of
        // the summary's "j_yf>0 or j_bzf>0".
        Db().exec(QStringLiteral("update jxc_jhd set j_yhje=3,j_yf=5,j_yffs='到付',j_sfje=50 where j_sn=?1"), {cj1});
        Db().exec(QStringLiteral("update jxc_jhd set j_bzf=2,j_yffs='现付' where j_sn=?1"), {cj2});
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_yhje=4,ls_yf=6,ls_yffs='到付',ls_sfje=20 where gl_djh=?1"),
                  {xs1});
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_bzf=1,ls_yffs='现付' where gl_djh=?1"), {xs2});
        // Adds enough rows for reads of 3 or 20 at a time to break into several portions, which
        // the few documents above would not do.
        FillBigShop(BigShopShape::ofSize(0.002));
    }

    struct Case {
        const char* what;
        QString from, to;
        QString key;
        int sortOrder = 0;
    };
    // The order of the list matters: other tests take the first entry as all time with no key, and
    // the second as the same newest first. The start 2000-01-01 also serves them as the mark of an
    // all-time case when they check whether a page reads in portions.
    static std::vector<Case> cases() {
        return {{"all time", "2000-01-01", "9999-12-31", {}, 0},
                {"all time, newest first", "2000-01-01", "9999-12-31", {}, 1},
                {"a month", "2024-03-01", "2024-03-31", {}, 0},
                {"a year and a number", "2024-01-01", "2024-12-31", QStringLiteral("1"), 1}};
    }
    // Dates and their texts are both filled from the same strings, so they cannot disagree. The
    // strings must be ISO dates, as QDate::fromString gives an invalid date for anything else.
    static QueryFilter filterOf(const Case& c) {
        QueryFilter f;
        f.from = QDate::fromString(c.from, Qt::ISODate);
        f.to = QDate::fromString(c.to, Qt::ISODate);
        f.fromText = c.from;
        f.toText = c.to;
        f.key = c.key;
        f.sortOrder = c.sortOrder;
        return f;
    }
};

// Compares in two steps: the former statement with the present one, then the present one with
// itself read in parts. A difference in the first lies in the statement, one in the second in how
// the portions are cut and merged.
TEST_F(PartyAccountsRowsTest, BothSidesListTheDocumentsAndFreightTheyListedBefore) {
    for (const FormerSide* side : {&supplierSide(), &customerSide()}) {
        SCOPED_TRACE(side->what);
        // An empty text for all partners, then the partner of the hand-made documents, then one
        // more code.
        const QString parties[] = {QString(), side == &supplierSide() ? QStringLiteral("S1") : QStringLiteral("K1"),
                                   QStringLiteral("100001")};
        const QString filters[] = {QString(), side->prefixes[0], side->prefixes[1], QStringLiteral("qk"),
                                   QStringLiteral("yh")};
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what);
            const QueryFilter f = filterOf(c);
            for (const QString& party : parties) {
                SCOPED_TRACE(party.toStdString());
                for (const QString& filter : filters) {
                    SCOPED_TRACE(filter.toStdString());
                    const QString now = side->now(f, party, filter);
                    // Documents sharing a number tie: the engine orders those as its plan falls.
                    EXPECT_EQ(RowsDifferUpToTies(rowsByName(formerDocumentsSql(*side, f, party, filter), now),
                                                 RowsOf(now), {"rq", "dsort", "djh"}),
                              QString());
                    // The list as the page reads it: in parts, each kind's rest by its own ids.
                    const PartyAccountsSide& accounts =
                        side == &supplierSide() ? SupplierAccountsSide() : CustomerAccountsSide();
                    // This list is expected to be deferred for each period, partner and filter,
                    // even where it is short.
                    db::Query parts(&Db());
                    OpenPartyDocuments(parts, accounts, f, party, filter);
                    EXPECT_TRUE(parts.Deferred());
                    EXPECT_EQ(RowsDifferUpToTies(RowsOf(now), RowsOf(parts), {"rq", "dsort", "djh"}),
                              QString());
                    // A few rows at a time, both kinds merged portion by portion: the same list.
                    db::DeferredRead few = PartyDocumentsReading(accounts, f, party, filter);
                    // Three rows are few enough to end portions in the middle of a day and between
                    // a document and a return, where a wrong continuation would lose or repeat
                    // rows.
                    few.portion = 3;
                    db::Query portions(&Db());
                    portions.SetSql(PartyDocumentsSql(accounts, f, party, filter), few);
                    portions.Open();
                    // The loop has no body because ReadMore itself appends the next portion and
                    // returns false once nothing is left.
                    while (portions.ReadMore()) {
                    }
                    // No ties are allowed for here: two reads in portions have to agree row by
                    // row, whatever the size of a portion, while a whole read may order documents
                    // with the same number differently.
                    EXPECT_EQ(RowsDiffer(RowsOf(parts), RowsOf(portions)), QString());
                }
                const QString freight = side->freightNow(f, party);
                // The freight summary does not take the filter, so it is compared once per
                // partner. Its columns kept their order, so the rows can be compared without
                // rowsByName.
                EXPECT_EQ(RowsDiffer(side->freight(f, party), freight), QString());
            }
        }
        // The cases above list something: every document all time, and the freight of some.
        const QueryFilter all = filterOf(cases().front());
        // Two empty lists would agree as well, so this proves that there was something to compare.
        // The first row holds the column names, hence more than 10 means at least ten documents.
        EXPECT_GT(RowsOf(side->now(all, {}, {})).size(), 10);
        EXPECT_GT(RowsOf(side->freightNow(all, {})).size(), 2);
    }
}

// A document whose partner, handler or warehouse code is written in other letters than its row's
// is listed as the join listed it: the server finds the plain spellings among the rows' texts and
// looks only the others up case-blind. Each case spells one more code of every header so.
TEST_F(PartyAccountsRowsTest, DocumentsWhoseCodesAreInOtherLettersAreListedAsTheJoinListedThem) {
    struct Spelling {
        const char* what;
        const char* column;  // "" the side's partner code
    };
    const Spelling spellings[] = {{"the partner's code", ""}, {"the handler's code", "u_sn"}, {"the warehouse's code", "ck_sn"}};
    struct Side {
        const FormerSide* former;
        const PartyAccountsSide* accounts;
        QString party;
        QStringList tables;
    };
    const Side sides[] = {
        {&supplierSide(), &SupplierAccountsSide(), QStringLiteral("ghs_sn"), {QStringLiteral("jxc_jhd"), QStringLiteral("jxc_thd")}},
        {&customerSide(), &CustomerAccountsSide(), QStringLiteral("kh_sn"), {QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_xsthd")}}};
    const QueryFilter f = filterOf(cases().front());
    for (const Side& side : sides) {
        SCOPED_TRACE(side.former->what);
        // Counted before any code is respelled, as the number of documents that must still be
        // listed after each step.
        const qsizetype listed = RowsOf(side.former->now(f, {}, {})).size();
        // The changes add up: the handler's codes are respelled while the partner's already are,
        // and the warehouse's come last, so the final round has all three in other letters at
        // once.
        for (const Spelling& sp : spellings) {
            SCOPED_TRACE(sp.what);
            // The first character of an empty C string is the terminating zero, so the test is
            // false for "" and the side's own partner column is taken.
            const QString column = *sp.column ? QString::fromLatin1(sp.column) : side.party;
            // Lower case where the rows spell a code in capitals, capitals where in lower case.
            for (const QString& table : side.tables)
                Db().exec(QStringLiteral("update %1 set %2=case when %2=upper(%2) then lower(%2) else upper(%2) end")
                              .arg(table, column));
            const QStringList codes = RowsOf(QStringLiteral("select distinct %1 from %2").arg(column, side.tables.front()));
            EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](const QString& c) { return c.toUpper() != c.toLower(); }))
                << "no code with letters to spell otherwise: " << codes.join(QLatin1Char(' ')).toStdString();
            const QString now = side.former->now(f, {}, {});
            // Comparing the two statements is not enough, as both could lose the same documents if
            // codes were matched by exact letters. The count taken at the start shows such a loss.
            EXPECT_EQ(RowsOf(now).size(), listed);
            EXPECT_EQ(RowsDifferUpToTies(rowsByName(formerDocumentsSql(*side.former, f, {}, {}), now), RowsOf(now),
                                         {"rq", "dsort", "djh"}),
                      QString());
            // Read in portions of three as well, because the rest of a list is fetched by
            // statements of its own, and those too have to match the respelled codes.
            db::DeferredRead few = PartyDocumentsReading(*side.accounts, f, {}, {});
            few.portion = 3;
            db::Query portions(&Db());
            portions.SetSql(PartyDocumentsSql(*side.accounts, f, {}, {}), few);
            portions.Open();
            while (portions.ReadMore()) {
            }
            EXPECT_EQ(RowsDifferUpToTies(RowsOf(now), RowsOf(portions), {"rq", "dsort", "djh"}), QString());
        }
    }
}

// Documents of two days, every third numbered in small letters: a portion merges both kinds'
// documents in the list's order, numbers compared case-blind, so that read a few at a time the
// list is the one read whole (the server merges by each number's lowered text).
TEST_F(PartyAccountsRowsTest, DocumentsOfADayNumberedInOtherLettersReadInPortionsAsTheyReadWhole) {
    struct Kind {
        const char* table;
        const char* date;
        const char* number;
    };
    struct Side {
        const PartyAccountsSide* accounts;
        Kind kinds[2];
    };
    const Side sides[] = {
        {&SupplierAccountsSide(), {{"jxc_jhd", "j_jhrq", "j_sn"}, {"jxc_thd", "th_thrq", "gl_djh"}}},
        {&CustomerAccountsSide(), {{"jxc_lsxsd", "ls_xsrq", "gl_djh"}, {"jxc_xsthd", "th_xsrq", "gl_djh"}}}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.accounts->className.toStdString());
        // With whole-number division id-2*(id/2) is the remainder by 2. An id of 6 gives 0 and
        // goes to 6 May, 7 gives 1 and goes to 7 May. In the same way ids 6 and 9 get their
        // numbers in small letters and 7 keeps its own.
        for (const Kind& k : side.kinds)
            Db().exec(QStringLiteral("update %1 set %2=case when id-2*(id/2)=0 then '2024-05-06' else '2024-05-07' end,"
                                     "%3=case when id-3*(id/3)=0 then lower(%3) else %3 end")
                          .arg(QLatin1String(k.table), QLatin1String(k.date), QLatin1String(k.number)));
        // Both all-time cases, oldest and newest first, since the merge has to hold in either
        // direction. The month case would list nothing, as the documents now lie in May.
        for (const Case& c : {cases()[0], cases()[1]}) {
            SCOPED_TRACE(c.what);
            const QueryFilter f = filterOf(c);
            const QString whole = PartyDocumentsSql(*side.accounts, f, {}, {});
            // The first row is cut off because it is the column name djh, which would itself pass
            // for a number in small letters in the check below.
            const QStringList numbers = RowsOf(QStringLiteral("select djh from (%1) t").arg(whole)).mid(1);
            // More than 20 documents at three a time make at least seven portions over two days,
            // so several of them end inside a day, where the order hangs on the number.
            ASSERT_GT(numbers.size(), 20);
            // Both spellings have to be present, or the merge would not be tried on mixed letters
            // at all.
            EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [](const QString& n) { return n != n.toUpper(); }));
            EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [](const QString& n) { return n != n.toLower(); }));
            db::DeferredRead few = PartyDocumentsReading(*side.accounts, f, {}, {});
            few.portion = 3;
            db::Query portions(&Db());
            portions.SetSql(whole, few);
            portions.Open();
            while (portions.ReadMore()) {
            }
            EXPECT_EQ(RowsDifferUpToTies(RowsOf(whole), RowsOf(portions), {"rq", "dsort", "djh"}), QString());
        }
    }
}

// Every document over all time, read a few at a time: each portion walks the index of each
// kind's date, with planner statistics (an analyzed file, the server) too. A distinct over the
// joined partners had the server sort every document at each portion.
TEST_F(PartyAccountsRowsTest, TheDocumentsPagesPortionsWalkTheIndexOfTheirDate) {
    // Gathers the planner's statistics. With them the engine may choose other plans than without,
    // and the choice made with them is the one checked here.
    Db().exec(QStringLiteral("analyze"));
    for (const PartyAccountsSide* side : {&SupplierAccountsSide(), &CustomerAccountsSide()}) {
        SCOPED_TRACE(side->className.toStdString());
        QStringList portions;
        // Runs beside portions: the values at an index are those bound to the statement at the
        // same index, and the plan check needs the pair.
        std::vector<QVariantList> values;
        {
            // The trace lives only in this block, around the reading. What it gathered is copied
            // out before the block ends and judged afterwards.
            PortionTrace trace;
            const QueryFilter f = filterOf(cases().front());
            db::DeferredRead few = PartyDocumentsReading(*side, f, {}, {});
            few.portion = 20;
            db::Query q(&Db());
            q.SetSql(PartyDocumentsSql(*side, f, {}, {}), few);
            q.Open();
            while (q.ReadMore()) {
            }
            portions = trace.portions;
            values = trace.values;
        }
        // The first portion starts at the top, the later ones go on from a position, so a list
        // read in one go would leave the continuing statements unchecked.
        ASSERT_GE(portions.size(), 3) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i)
            EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
    }
}

TEST_F(PartyAccountsRowsTest, TheSuppliersGoodsAndTheirSalesAreTheRowsTheyWere) {
    // Texts naming one supplier (its rows then read through it), a few, and every supplier.
    const QString texts[] = {QStringLiteral("华联食品"), QStringLiteral("普通供货商"), QStringLiteral("供货商"),
                             QString()};
    const struct {
        const char* what;
        QString (*former)(const QueryFilter&, const QString&, const QString&);
        QString (*now)(const QueryFilter&, const QString&, const QString&);
        // Null means that the order is complete and the rows must agree one by one. A column name
        // allows rows with equal values in it to change places.
        const char* tiedBy;  // the rows' order where it leaves ties, in which any order is the statement's
        // The list as the page opens it, and read in portions over most of the ledger.
        void (*open)(db::Query&, const QueryFilter&, const QString&, const QString&) = nullptr;
        db::PartedList (*list)(const QueryFilter&, const QString&, const QString&) = nullptr;
    } statements[] = {
        {"supplied goods", formerSupplierGoodsSql, SupplierGoodsSql, nullptr, OpenSupplierGoods, SupplierGoodsList},
        {"supplied rows", formerSupplierGoodsRowsSql, SupplierGoodsRowsSql, nullptr},
        {"sold goods", formerSupplierSalesSql, SupplierSalesSql, nullptr, OpenSupplierSales, SupplierSalesList},
        {"sold rows", formerSupplierSalesRowsSql, SupplierSalesRowsSql, "gl_kdrq"}};
    int listed = 0;
    for (const auto& st : statements) {
        SCOPED_TRACE(st.what);
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what);
            const QueryFilter f = filterOf(c);
            for (const QString& text : texts) {
                SCOPED_TRACE(text.toStdString());
                for (const QString& goods : {QString(), QStringLiteral("饼干")}) {
                    // Run once and used as the yardstick for each way of reading that follows: the
                    // whole statement, the page as it opens, and small portions.
                    const QStringList before = RowsOf(st.former(f, text, goods));
                    const QStringList now = RowsOf(st.now(f, text, goods));
                    EXPECT_EQ(st.tiedBy ? RowsDifferUpToTies(before, now, {QLatin1String(st.tiedBy)})
                                        : RowsDiffer(before, now),
                              QString());
                    listed += int(before.size()) - 1;
                    // The two row lists have no opener and no parted list, so for them the
                    // comparison of the whole statements is the entire check.
                    if (!st.open) continue;
                    db::Query page(&Db());
                    st.open(page, f, text, goods);
                    // In portions on the file only.
                    EXPECT_EQ(page.Deferred(), c.from == QLatin1String("2000-01-01") && !TestsRunOnServer());
                    EXPECT_EQ(RowsDiffer(before, RowsOf(page)), QString());
                    // A page read in one go has no portions to cut, so the small reading is tried
                    // just where the page itself defers.
                    if (!page.Deferred()) continue;
                    // Portions of a few rows, so that some end inside the list.
                    const db::PartedList l = st.list(f, text, goods);
                    db::DeferredRead small = l.Read();
                    small.portion = 3;
                    db::Query few(&Db());
                    few.SetSql(l.Sql(), small);
                    few.Open();
                    // No ReadMore loop stands before this: the query is handed over with rows
                    // outstanding, and equal lists mean that they were all read out.
                    EXPECT_EQ(RowsDiffer(before, RowsOf(few)), QString());
                }
            }
        }
    }
    // Summed over all combinations, because single ones may rightly be empty, such as a search
    // text without matches in the chosen month.
    EXPECT_GT(listed, 100);
}

TEST_F(PartyAccountsRowsTest, TheCustomersConsumptionByTypeAndRegionIsWhatItWas) {
    // Puts two customers into one region, so that the region page has a group with a name to
    // search for by 东.
    Db().exec(QStringLiteral("update jxc_khxx set z_name='东区' where kh_sn in ('K1',?1)"), {BigShopCustomer(1)});
    Db().exec(QStringLiteral("update jxc_khxx set kt_sn='1001' where kh_sn=?1"), {BigShopCustomer(2)});
    // Ledger rows whose customer, warehouse and kind are in other letters' case than their rows':
    // summed with the others of their customer and warehouse.
    fx::addCustomer(QStringLiteral("kB"), QStringLiteral("北城超市"));
    fx::addWarehouse(QStringLiteral("Wa"), QStringLiteral("西仓"));
    Db().exec(QStringLiteral("update jxc_khxx set z_name='东区' where kh_sn='kB'"));
    for (const char* day : {"2024-03-15", "2024-03-16"})
        fx::postSale(QString::fromLatin1(day), {{QStringLiteral("A"), 2, 3}}, {.party = QStringLiteral("kB")});
    // Chosen by date alone, so each ledger row of 15 March becomes one of KB in WA with kind XS.
    // The next update leaves the customer and kind of 16 March as they are. The two sales thus
    // name the same customer and warehouse in different letters and have to end up in one sum.
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_sn='KB',ck_sn='WA',gl_flag='XS' where gl_kdrq='2024-03-15'"));
    Db().exec(QStringLiteral("update jxc_goodslist set ck_sn='Wa' where gl_kdrq='2024-03-16'"));
    // One read per refresh gives the groups and each group's customers the former statements gave.
    const struct {
        const char* what;
        bool zone;
        QString (*groups)(const QueryFilter&, const QString&);
        QString (*customers)(const QueryFilter&, const QString&);
        QStringList choices;
    } pages[] = {{"types", false, formerTypeSql, formerTypeCustomersSql, {QString(), QStringLiteral("客户")}},
                 {"regions", true, formerZoneSql, formerZoneCustomersSql, {QString(), QStringLiteral("东")}}};
    int customersListed = 0;
    for (const auto& page : pages) {
        SCOPED_TRACE(page.what);
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.what);
            const QueryFilter f = filterOf(c);
            for (const QString& choice : page.choices) {
                SCOPED_TRACE(choice.toStdString());
                // Filled by one Read and then asked for the groups and for each group's customers,
                // so both levels come from the same figures.
                CustomerGroupSums sums;
                sums.Read(f, page.zone, choice);
                db::Query groups(&Db()), customers(&Db());
                sums.OpenGroups(groups);
                // Both sides are brought to millionths before comparing, because sums added up in
                // another order can differ in their last binary digits.
                const QStringList before = RowsToMillionths(RowsOf(page.groups(f, choice)));
                EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(groups))), QString());
                // Only the all-time case is sure to have groups; the shorter periods may have none
                // for a choice. More than one row means at least one group, as the first row holds
                // the column names.
                if (c.key.isEmpty() && c.from == QLatin1String("2000-01-01")) {
                    EXPECT_GT(before.size(), 1);
                }
                // Groups are counted from 0 both in CellText and in OpenCustomers, unlike
                // SetRecNo, which counts from 1. The same index serves both because the groups are
                // opened in the order they are kept.
                for (int g = 0; g < groups.RecordCount(); ++g) {
                    // The first column is the group's label, and it is all the former customers
                    // statement takes to find the group again, including 无地区 for those without a
                    // region.
                    const QString name = groups.CellText(g, 0);
                    SCOPED_TRACE(name.toStdString());
                    sums.OpenCustomers(customers, g);
                    const QStringList former = RowsToMillionths(RowsOf(page.customers(f, name)));
                    EXPECT_EQ(RowsDiffer(former, RowsToMillionths(RowsOf(customers))), QString());
                    customersListed += int(former.size()) - 1;
                }
            }
        }
    }
    EXPECT_GT(customersListed, 20);
}

TEST_F(PartyAccountsRowsTest, TheCustomersGoodsTotalsAreTheRowsTheyWere) {
    // A second goods row under a code already used gets the code's sums, as the join gave it.
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,dw_name,g_kc) values ('A','苏打饼干（二）','包',0)"));
    // A customer whose code the ledger holds in other letters' case, and one with no code.
    fx::addCustomer(QStringLiteral("kA"), QStringLiteral("西城便利"));
    fx::postSale(QStringLiteral("2024-03-11"), {{QStringLiteral("A"), 7, 3}}, {.party = QStringLiteral("kA")});
    fx::postSalesReturn(QStringLiteral("2024-03-13"), {{QStringLiteral("A"), 2, 3}}, {.party = QStringLiteral("kA")});
    // Only the sale is respelled and the return keeps kA, so the customer's figures must be drawn
    // together from rows in two spellings.
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_sn='KA' where ghs_sn='kA' and gl_flag='xs'"));
    // A ledger row of no customer is in no customer's figures.
    fx::postSale(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 4, 3}}, {.party = QStringLiteral("kA")});
    // Both conditions are needed: the shop has other documents on 12 March, and this customer has
    // sales on other days that must stay counted.
    Db().exec(QStringLiteral("update jxc_goodslist set ghs_sn=null where gl_kdrq='2024-03-12' and ghs_sn='kA'"));
    // Its name contains 西城, so that search finds this row too. Having no code it must bring in no
    // ledger rows, not even the one whose customer was just set to null, since null equals nothing
    // in a join.
    Db().exec(QStringLiteral("insert into jxc_khxx (kh_name) values ('西城便利店')"));
    // Ledger rows whose goods and warehouse codes are in other letters' case than their rows', and
    // one of a warehouse that is no more: the codes compare case-blind, the warehouse's row
    // filters.
    fx::addWarehouse(QStringLiteral("Wa"), QStringLiteral("西仓"));
    fx::postSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 3, 3}, {QStringLiteral("B"), 2, 6}},
                 {.party = QStringLiteral("kA")});
    Db().exec(QStringLiteral("update jxc_goodslist set g_sn='a',ck_sn='WA' where gl_kdrq='2024-03-14' and g_sn='A'"));
    // No warehouse row has this code, so the inner join drops the ledger row, and the sale of B on
    // that day must be missing from the totals.
    Db().exec(QStringLiteral("update jxc_goodslist set ck_sn='gone' where gl_kdrq='2024-03-14' and g_sn='B'"));
    // Texts naming one customer by name and by code (in either case), a few customers, and every
    // one; a goods text read from the ledger rows' own columns.
    const QString texts[] = {QString(),          QStringLiteral("东方超市"), BigShopCustomer(1),
                             QStringLiteral("客户1"), QStringLiteral("西城"),   QStringLiteral("Ka")};
    const QString goodsTexts[] = {QString(), QStringLiteral("饼干"), BigShopGoodsCode(3)};
    int listed = 0, parted = 0, rowLists = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const QueryFilter f = filterOf(c);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            for (const QString& goods : goodsTexts) {
                SCOPED_TRACE(goods.toStdString());
                const QStringList before = RowsToMillionths(RowsOf(formerCustomerGoodsSql(f, text, goods)));
                EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(CustomerGoodsSql(f, text, goods)))), QString());
                // As the page reads them: over all time in portions along the goods.
                db::Query page(&Db());
                OpenCustomerGoods(page, f, text, goods);
                const bool deferred = page.Deferred();
                // Deferred for all time on the file and on the server alike, whereas the supplier
                // lists above are read in portions on the file alone.
                EXPECT_EQ(deferred, c.from == QLatin1String("2000-01-01"));
                EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(page))), QString());
                // Portions of a few rows, so that some end inside the list.
                const db::PartedList l = CustomerGoodsList(f, text, goods);
                db::DeferredRead small = l.Read();
                small.portion = 3;
                db::Query few(&Db());
                few.SetSql(l.Sql(), small);
                few.Open();
                EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(few))), QString());
                listed += int(before.size()) - 1;
                // Counted apart from the others, so that the portioned reading is known to have
                // had rows and not just empty lists.
                if (deferred) parted += int(before.size()) - 1;
                // Each goods item's rows, found through its code.
                for (int r = 1; r < before.size(); ++r) {
                    // The goods code is the first column of a row, the text before the first bar.
                    // An item listed twice under one code is simply checked twice.
                    const QString code = before[r].section(QLatin1Char('|'), 0, 0);
                    EXPECT_EQ(RowsDiffer(formerCustomerGoodsRowsSql(f, text, goods, code),
                                         CustomerGoodsRowsSql(f, text, goods, code)),
                              QString())
                        << code.toStdString();
                    ++rowLists;
                }
            }
        }
    }
    EXPECT_GT(listed, 100);
    EXPECT_GT(parted, 20);
    EXPECT_GT(rowLists, 100);
}

// A customer or warehouse code on two rows: each ledger row counts once per customer and
// warehouse row, as under the join.
TEST_F(PartyAccountsRowsTest, TheCustomersGoodsTotalsCountACustomerCodeOnTwoRowsAsTheJoinDid) {
    // The second row is added on top of the first, so the last round has a doubled customer and a
    // doubled warehouse together. With K1 on two rows, the sale of 30 pieces to it counts as 60
    // when no text is given.
    const char* doubled[] = {"insert into jxc_khxx (kh_sn,kh_name) values ('K1','东方超市二部')",
                             "insert into jxc_ckxx (ck_sn,ck_name) select ck_sn,'二号库' from jxc_ckxx where id=(select "
                             "min(id) from jxc_ckxx)"};
    const QueryFilter f = filterOf(cases().front());
    for (const char* row : doubled) {
        SCOPED_TRACE(row);
        Db().exec(QString::fromUtf8(row));
        // Both rows of K1 have to be hit by each text: 东方 is in both names, and k1 finds both
        // through the code in other letters. A text that fits one name only would not show the
        // double counting.
        for (const QString& text : {QString(), QStringLiteral("东方"), QStringLiteral("k1")}) {
            SCOPED_TRACE(text.toStdString());
            const QStringList before = RowsToMillionths(RowsOf(formerCustomerGoodsSql(f, text, {})));
            EXPECT_GT(before.size(), 1);
            db::Query page(&Db());
            OpenCustomerGoods(page, f, text, {});
            EXPECT_TRUE(page.Deferred());
            EXPECT_EQ(RowsDiffer(before, RowsToMillionths(RowsOf(page))), QString());
        }
    }
}

// The walk-in customer's goods over all time, a few at a time and with planner statistics: each
// portion walks the goods in their order. The customer joined as a table let the server lead
// with the customer's every ledger row and sort them at each portion.
TEST_F(PartyAccountsRowsTest, TheCustomersGoodsPortionsWalkTheGoods) {
    Db().exec(QStringLiteral("analyze"));
    const QueryFilter f = filterOf(cases().front());
    // The empty text covers all customers, the second narrows the list to a customer text. The
    // plan has to start from the goods in both, though the narrowed one tempts the engine to start
    // from the customer.
    for (const QString& text : {QString(), QStringLiteral("普通客户")}) {
        SCOPED_TRACE(text.toStdString());
        QStringList portions;
        std::vector<QVariantList> values;
        {
            PortionTrace trace;
            const db::PartedList l = CustomerGoodsList(f, text, {});
            db::DeferredRead few = l.Read();
            few.portion = 20;
            db::Query q(&Db());
            q.SetSql(l.Sql(), few);
            q.Open();
            while (q.ReadMore()) {
            }
            portions = trace.portions;
            values = trace.values;
        }
        // As with the documents, the continuing portions are what is examined, and they exist only
        // if the list is longer than two portions of 20.
        ASSERT_GE(portions.size(), 3) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i)
            EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
    }
}

// The former lists of a region's customers left out those whose region is literally "无地区",
// which the region's total counted: a group's customers now add up to its total.
TEST_F(PartyAccountsRowsTest, AGroupsCustomersAddUpToItsTotal) {
    Db().exec(QStringLiteral("update jxc_khxx set z_name='无地区' where kh_sn='K1'"));
    // Gives the region page a second, named group beside 无地区, so that a customer put into the
    // wrong group would show in the sums.
    Db().exec(QStringLiteral("update jxc_khxx set z_name='东区' where kh_sn=?1"), {BigShopCustomer(1)});
    const QueryFilter f = filterOf(cases().front());
    for (const bool zone : {false, true}) {
        SCOPED_TRACE(zone ? "regions" : "types");
        CustomerGroupSums sums;
        sums.Read(f, zone, QString());
        db::Query groups(&Db()), customers(&Db());
        sums.OpenGroups(groups);
        ASSERT_GT(groups.RecordCount(), 0);
        bool k1Listed = false;
        for (int g = 0; g < groups.RecordCount(); ++g) {
            sums.OpenCustomers(customers, g);
            // All five sums are checked, not just the quantity, since each is gathered separately
            // for the group and for its customers.
            for (const char* field : {"xssl", "xsje", "xslr", "je", "taxje"}) {
                double total = 0;
                for (int r = 0; r < customers.RecordCount(); ++r) {
                    // SetRecNo counts from 1, while the loops and CellText count from 0, hence the
                    // added one here and for the group below.
                    customers.SetRecNo(r + 1);
                    total += customers.FieldByName(QLatin1String(field)).AsFloat();
                }
                groups.SetRecNo(g + 1);
                EXPECT_NEAR(total, groups.FieldByName(QLatin1String(field)).AsFloat(), 1e-6) << field;
            }
            // Looks for K1 over all groups, since the group it falls into differs between types
            // and regions. That it is listed at all is what the literal 无地区 would have prevented.
            for (int r = 0; r < customers.RecordCount(); ++r)
                if (customers.CellText(r, 0) == QStringLiteral("东方超市")) k1Listed = true;
        }
        EXPECT_TRUE(k1Listed);
    }
    // Out of range, a group lists no customer.
    CustomerGroupSums none;
    db::Query customers(&Db());
    // Nothing was read into these sums, so index 0 is already out of range. The query is still
    // opened, with no rows, so a caller can go on asking for its count instead of handling a
    // closed query.
    none.OpenCustomers(customers, 0);
    EXPECT_TRUE(customers.Active());
    EXPECT_EQ(customers.RecordCount(), 0);
}

TEST_F(PartyAccountsRowsTest, TheDesksListThePartnersDocumentsTheyListedBefore) {
    // The forms are created only to be asked for their lists; they are not shown. Both are used
    // through PartyDeskForm, so one loop covers them.
    TF_Khzhgl customers;
    TF_GhsZhgl suppliers;
    // The binding is given as a finished condition and names the warehouse table by the alias d,
    // which the desk statements have to keep for it to fit.
    const QString someWarehouse = QStringLiteral(" and d.ck_sn=") + SqlQuote(BigShopWarehouse(0));
    const struct {
        const char* what;
        const PartyDeskForm* desk;
        // The partner "none" has no documents and tests the empty list. The supplier taken from
        // jxc_jhd is sure to have at least one purchase, which a made-up code would not guarantee.
        QStringList partners;
    } desks[] = {{"customers", &customers, {QStringLiteral("K1"), BigShopCustomer(0), BigShopCustomer(1),
                                             QStringLiteral("none")}},
                 {"suppliers", &suppliers,
                  {QStringLiteral("S1"), fx::text(QStringLiteral("select max(ghs_sn) from jxc_jhd")),
                   QStringLiteral("none")}}};
    int listed = 0;
    for (const auto& d : desks) {
        SCOPED_TRACE(d.what);
        for (const QString& partner : d.partners) {
            SCOPED_TRACE(partner.toStdString());
            for (const QString& binding : {QString(), someWarehouse}) {
                SCOPED_TRACE(binding.toStdString());
                const db::UnitedList l = d.desk->documentsList(partner, binding);
                const QStringList before = RowsOf(formerDeskSql(*d.desk, partner, binding));
                // Compared without allowing for ties, since the order by kind and then id is meant
                // to fix each row's place.
                EXPECT_EQ(RowsDiffer(before, RowsOf(l.Sql())), QString());
                db::Query parts(&Db());
                parts.SetSql(l.Sql(), d.desk->documentsReading(partner, binding));
                parts.Open();
                EXPECT_EQ(RowsDiffer(before, RowsOf(parts)), QString());
                // A few rows at a time: the same list.
                db::DeferredRead few = d.desk->documentsReading(partner, binding);
                few.portion = 3;
                db::Query portions(&Db());
                portions.SetSql(l.Sql(), few);
                portions.Open();
                // The list has to be read to its end before the sums are taken below, as they are
                // drawn from the same query.
                while (portions.ReadMore()) {
                }
                EXPECT_EQ(RowsDiffer(before, RowsOf(portions)), QString());
                // The figures above the list are its sums, once read a few rows at a time.
                const auto [due, paid] = PartyDeskForm::documentsSums(portions);
                const QString former = formerDeskSql(*d.desk, partner, binding);
                // For the partner without documents sum() gives null, which coalesce turns into 0,
                // so the desk's figures must be 0 there as well.
                EXPECT_NEAR(due, fx::num("select coalesce(sum(yfje),0) from (" + former + ") x"), 1e-6);
                EXPECT_NEAR(paid, fx::num("select coalesce(sum(sfje),0) from (" + former + ") x"), 1e-6);
                listed += int(before.size()) - 1;
            }
        }
    }
    EXPECT_GT(listed, 20);
}

}  // namespace
