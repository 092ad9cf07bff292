#include "sales/customer_accounts_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "documents/party_accounts.h"
#include "documents/query_page.h"
#include "platform/db/grouped_sums.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

namespace {

QString caGoods(const QString& alias, const QString& goods) {
    if (goods.isEmpty()) return {};
    return QStringLiteral(" and (%1.g_sn like %2 or %1.g_name like %2 or %1.g_jm like %2)")
        .arg(alias, SqlQuoteContains(goods));
}

const char* const kCaSaleOrReturn = " and (%1.gl_flag='xs' or %1.gl_flag='xt')";

QString caKinds(const QString& alias) {
    return QString::fromLatin1(kCaSaleOrReturn).arg(alias);
}

// The per-group and per-customer sums of page 6.
const char* const kCaGroupSums =
    "sum(b.gl_sl) as xssl,sum(b.gl_zje) as xsje,sum(b.gl_lr) as xslr,sum(b.gl_je) as je,sum(b.gl_taxje) as "
    "taxje";

}  // namespace

QString CustomerDocumentsSql(const QueryFilter& f, const QString& customer, const QString& filter) {
    return PartyDocumentsSql(CustomerAccountsSide(), f, customer, filter);
}

QString CustomerFreightSql(const QueryFilter& f, const QString& customer) {
    return PartyFreightSql(CustomerAccountsSide(), f, customer);
}

namespace {

// The customers (e) a text names by code, name or short name.
QString caCustomerText(const QString& text) {
    return QStringLiteral(" and (e.kh_sn like %1 or e.kh_name like %1 or e.kh_jm like %1)").arg(SqlQuoteContains(text));
}

// Page 2's goods over a few days: the days' sales and returns, found by kind and date, summed
// per goods item.
QString caGoodsOfDays(const QueryFilter& f, const QString& text, const QString& goods) {
    return QStringLiteral(
               "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_jm,b.sl,"
               "b.zje,b.je,b.taxje from jxc_goods a,(select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,"
               "sum(c.gl_je) as je,sum(c.gl_taxje) as taxje from jxc_goodslist c,jxc_khxx e,jxc_ckxx d where "
               "c.ghs_sn=e.kh_sn and c.ck_sn=d.ck_sn%1%2%3%4%5 group by c.g_sn) b where a.g_sn=b.g_sn order by "
               "a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("d")), caKinds(QStringLiteral("c")),
             f.period(QStringLiteral("c.gl_kdrq")), caCustomerText(text), caGoods(QStringLiteral("c"), goods));
}

bool caWide(const QueryFilter& f) {
    return db::WideRange(Db(), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), f.fromText, f.toText);
}

}  // namespace

db::PartedList CustomerGoodsList(const QueryFilter& f, const QString& text, const QString& goods) {
    db::PartedList l;
    for (const char* c : {"g_sn", "g_name", "dw_name", "g_kc", "gg_name", "color_name", "g_sccs", "g_bz", "g_jm"})
        l.columns << QStringLiteral("a.") + QLatin1String(c);
    for (const char* c : {"sl", "zje", "je", "taxje"})
        l.columns << QStringLiteral("sum(c.gl_%1) as %1").arg(QLatin1String(c));
    // The kinds and the period only filter: each goods item's rows come from the ledger's
    // goods-and-partner index on the file, which holds every figure summed, and through the
    // key of the ledger's goods code on the server.
    // While no customer code is on two rows, the customer's row is a filter of each ledger row
    // too (joined, the server led with the walk-in customer's every sale); the same for the
    // warehouse. The customers the text names and the warehouses are each found once, a set each
    // ledger row is checked against (its customer sought and three patterns matched, a row at a
    // time, took half the list's time on the file; on the server each row's codes lowered for
    // the case-blind look-ups took more than the rest of it).
    // On the server a portion's goods find their rows by the key index of the ledger's code; every
    // row at once (the footer's figures) joins them by the codes' keys compared as bytes, each code
    // lowered once, where a look-up per goods item lowered every ledger row's code linguistically.
    const bool server = Db().isServer();
    const QString goodsRows = QStringLiteral(" from jxc_goods a join jxc_goodslist c on ");
    const QString goodsJoin =
        CodesEqual(QStringLiteral("jxc_goodslist"), QStringLiteral("c.g_sn"), QStringLiteral("a.g_sn"));
    l.tables = server ? goodsRows + goodsJoin : QStringLiteral(" from jxc_goods a,jxc_goodslist c");
    const qsizetype joined = l.tables.size();
    const QString customer = JoinedOrCodeAmong(l.tables, QStringLiteral("c.ghs_sn"), QStringLiteral("jxc_khxx"),
                                               QStringLiteral("e"), QStringLiteral("kh_sn"), caCustomerText(text));
    const QString warehouse =
        JoinedOrCodeAmong(l.tables, QStringLiteral("c.ck_sn"), QStringLiteral("jxc_ckxx"), QStringLiteral("d"),
                          QStringLiteral("ck_sn"), OperatorWarehouseBinding(QStringLiteral("d")));
    if (server)
        l.wholeTables = goodsRows + CaseKeysEqual(QStringLiteral("c.g_sn"), QStringLiteral("a.g_sn")) +
                        l.tables.mid(joined);
    l.where = (server ? QStringLiteral("1=1") : goodsJoin) + warehouse + QStringLiteral(" and ") +
              db::FilterOnly(caKinds(QStringLiteral("c")).mid(5) + f.period(QStringLiteral("c.gl_kdrq"))) + customer +
              caGoods(QStringLiteral("c"), goods);
    // A goods row's sums are those of its code, as when the code's sums were joined to it.
    l.group = QStringLiteral("a.id");
    l.id = QStringLiteral("a.id");
    l.order = {{QStringLiteral("a.id")}};
    l.key = {QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("je"), QStringLiteral("taxje")};
    l.rowPart = QStringLiteral(" from jxc_goods a where ");
    l.portions = true;
    return l;
}

QString CustomerGoodsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return caWide(f) ? CustomerGoodsList(f, text, goods).Sql() : caGoodsOfDays(f, text, goods);
}

void OpenCustomerGoods(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods) {
    q.Close();
    // Over most of the ledger a summed goods item for nearly every goods item: the goods in their
    // order, summed a portion at a time, so that the first rows show at once.
    if (caWide(f)) {
        const db::PartedList l = CustomerGoodsList(f, text, goods);
        q.SetSql(l.Sql(), l.Read());
    } else {
        q.SetSql(caGoodsOfDays(f, text, goods));
    }
    q.Open();
}

QString CustomerGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods,
                             const QString& goodsCode) {
    // The goods item's rows come from its code's index; the kinds and the period only filter them
    // (over a long period their index would walk half the ledger).
    return QStringLiteral(
               "select a.* from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and "
               "a.ck_sn=c.ck_sn%1 and %2 and a.g_sn=%3 and (a.gl_djh like %4 or b.kh_name like %4 or "
               "b.kh_jm like %4)%5 order by a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("c")),
             db::FilterOnly(caKinds(QStringLiteral("a")).mid(5) + f.period(QStringLiteral("a.gl_kdrq"))),
             SqlQuote(goodsCode), SqlQuoteContains(text), caGoods(QStringLiteral("a"), goods));
}

QString CustomerFlowSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return QStringLiteral(
               "select a.*,a.gl_lr as lr,case when a.gl_je<>0 then round(a.gl_lr*100.00/a.gl_je,2) else 0 "
               "end "
               "as lrl,case a.gl_flag when 'xt' then '顾客退货' else '商品销售' end as gtype from "
               "jxc_goodslist a,jxc_ckxx b,jxc_khxx c where a.ck_sn=b.ck_sn and a.ghs_sn=c.kh_sn%1%2%3 and "
               "(c.kh_sn like %4 or c.kh_jm like %4 or c.kh_name like %4)%5 order by a.id")
        .arg(caKinds(QStringLiteral("a")), OperatorWarehouseBinding(QStringLiteral("b")),
             f.period(QStringLiteral("a.gl_kdrq")), SqlQuoteContains(text),
             caGoods(QStringLiteral("a"), goods));
}

QString CustomerMonthsSql(const QueryFilter& f, const QString& text) {
    return QStringLiteral(
               "select sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,substr(a.gl_kdrq,1,7) "
               "as kdrq from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and "
               "a.ck_sn=c.ck_sn%1 and a.gl_flag='xs'%2 and (a.ghs_name like %3 or b.kh_jm like %3) group by "
               "substr(a.gl_kdrq,1,7) order by substr(a.gl_kdrq,1,7) desc")
        .arg(OperatorWarehouseBinding(QStringLiteral("c")), f.period(QStringLiteral("a.gl_kdrq")),
             SqlQuoteContains(text));
}

namespace {

// Page 6 reads the period's sales and returns summed per customer and warehouse once, and
// groups those few rows by type or region and customer. The server sums each spelling of the
// codes on its own and merges the few sums case-blind; over most of the ledger, a pass over it.
QString caCustomerSums(const QueryFilter& f) {
    db::GroupedSums s;
    s.keys = {QStringLiteral("b.ghs_sn"), QStringLiteral("b.ck_sn")};
    for (const char* c : {"gl_sl", "gl_zje", "gl_lr", "gl_je", "gl_taxje"})
        s.values << QStringLiteral("sum(b.%1) as %1").arg(QLatin1String(c));
    s.rows = QStringLiteral(" from jxc_goodslist b where 1=1");
    const QString conditions = caKinds(QStringLiteral("b")).mid(5) + f.period(QStringLiteral("b.gl_kdrq"));
    // A few days' rows are found through the index of their kind and day.
    if (caWide(f))
        s.filter = conditions;
    else
        s.rows += QStringLiteral(" and ") + conditions;
    return QLatin1Char('(') + db::ExactGroups(Db(), s) + QLatin1Char(')');
}

const QString kCaZone = QStringLiteral("case when coalesce(a.z_name,'')='' then '无地区' else a.z_name end");

bool caNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Two sums added as the engine's sum adds them: NULL adds nothing, integers stay integers.
QVariant caAdd(const QVariant& a, const QVariant& b) {
    if (caNull(a)) return b;
    if (caNull(b)) return a;
    auto integer = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    if (integer(a) && integer(b)) return QVariant(a.toLongLong() + b.toLongLong());
    return QVariant(a.toDouble() + b.toDouble());
}

// The statement's columns: the group's number and name, the customer, then the sums.
enum { CaGroup, CaGroupName, CaCustomer, CaFirstSum };
const int kCaSums = 5;

QStringList caColumns(const QString& first) {
    return {first, QStringLiteral("xssl"), QStringLiteral("xsje"), QStringLiteral("xslr"), QStringLiteral("je"),
            QStringLiteral("taxje")};
}

}  // namespace

QString CustomerGroupCustomersSql(const QueryFilter& f, bool zone, const QString& group) {
    // The groups numbered as the engine groups their names (a name differing only in case is
    // the same group).
    const QString by = zone ? kCaZone : QStringLiteral("d.kt_name");
    return QStringLiteral(
               "select dense_rank() over (order by %1) as grp,%1 as khtype,a.kh_name,%2 from jxc_khxx a,%3 b,"
               "jxc_ckxx c%4 where a.kh_sn=b.ghs_sn%5 and b.ck_sn=c.ck_sn%6 and %7 like %8 group by %1,a.kh_name "
               "order by %1,a.kh_name")
        .arg(by, QString::fromLatin1(kCaGroupSums), caCustomerSums(f),
             zone ? QString() : QStringLiteral(",jxc_khtype d"),
             zone ? QString() : QStringLiteral(" and a.kt_sn=d.kt_sn"), OperatorWarehouseBinding(QStringLiteral("c")),
             zone ? QStringLiteral("coalesce(a.z_name,'')") : QStringLiteral("d.kt_name"), SqlQuoteContains(group));
}

void CustomerGroupSums::Read(const QueryFilter& f, bool zone, const QString& group) {
    rows_.clear();
    groups_.clear();
    db::Statement st(Db(), CustomerGroupCustomersSql(f, zone, group));
    QVariant last;
    while (st.step()) {
        std::vector<QVariant> row;
        row.reserve(CaFirstSum + kCaSums);
        for (int i = 0; i < CaFirstSum + kCaSums; ++i) row.push_back(st.value(i));
        const int at = int(rows_.size());
        if (groups_.empty() || row[CaGroup] != last) groups_.push_back({at, at});
        last = row[CaGroup];
        ++groups_.back().end;
        rows_.push_back(std::move(row));
    }
}

void CustomerGroupSums::OpenGroups(db::Query& q) const {
    std::vector<std::vector<QVariant>> out;
    out.reserve(groups_.size());
    for (const Group& g : groups_) {
        std::vector<QVariant> row{rows_[g.first][CaGroupName]};
        for (int s = 0; s < kCaSums; ++s) {
            QVariant sum;
            for (int r = g.first; r < g.end; ++r) sum = caAdd(sum, rows_[r][CaFirstSum + s]);
            row.push_back(sum);
        }
        out.push_back(std::move(row));
    }
    q.OpenRows(caColumns(QStringLiteral("khtype")), std::move(out));
}

void CustomerGroupSums::OpenCustomers(db::Query& q, int group) const {
    std::vector<std::vector<QVariant>> out;
    if (group >= 0 && group < int(groups_.size()))
        for (int r = groups_[group].first; r < groups_[group].end; ++r) {
            std::vector<QVariant> row{rows_[r][CaCustomer]};
            row.insert(row.end(), rows_[r].begin() + CaFirstSum, rows_[r].end());
            out.push_back(std::move(row));
        }
    q.OpenRows(caColumns(QStringLiteral("kh_name")), std::move(out));
}

QString InactiveCustomersSql(int days) {
    // Inactive: the last sale or return is older than the cut-off day (dates compare as text).
    const QString cutoff = Today().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral(
               "select a.*,b.xssl,b.xsje,b.xslr from jxc_khxx a,(select x.ghs_sn,sum(x.gl_sl) as xssl,"
               "sum(x.gl_zje) as xsje,sum(x.gl_lr) as xslr from jxc_goodslist x,jxc_ckxx y where "
               "x.ck_sn=y.ck_sn%1%2 group by x.ghs_sn having max(x.gl_kdrq)<%3) b where a.kh_sn=b.ghs_sn "
               "and not exists (select 1 from jxc_goodslist z where z.ghs_sn=a.kh_sn and z.gl_flag in "
               "('xs','xt') and z.gl_kdrq>=%3) order by a.kh_sn")
        .arg(OperatorWarehouseBinding(QStringLiteral("y")), caKinds(QStringLiteral("x")), SqlQuote(cutoff));
}

QString InactiveCustomerRowsSql(const QString& customer) {
    return QStringLiteral(
               "select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.gl_dj,a.gl_sl,"
               "a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje from jxc_goodslist a,jxc_ckxx b where "
               "a.ck_sn=b.ck_sn%1%2 and a.ghs_sn=%3 order by a.id desc")
        .arg(OperatorWarehouseBinding(QStringLiteral("b")), caKinds(QStringLiteral("a")), SqlQuote(customer));
}
