/*
 * Shows the checked sales and customer returns of a period in four views: documents with their
 * lines, totals by goods item, ledger rows, and a chart by day. The conditions taken from the
 * page's filters go into the statement builders at the top; the page runs their SQL, and the lower
 * grids follow the row chosen above them. The constructor wires views, commands and menu, while
 * FormActivate resets the filters, applies rights and settings to buttons and columns, and then
 * searches. The commands act on the current document, and the form works either on its own or as a
 * picker for a return, which pickMode_ records.
 */
#include "sales/sales_query_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/stat_chart.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/party_accounts.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "posting/cancel_posting.h"
#include "sales/sales_return_form.h"
#include "sales/sales_return_search.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Xsdjcx* F_Xsdjcx = nullptr;

namespace {

// The names under which these windows are registered. A command whose window is not registered is
// disabled in applyRightsAndColumns, so a name changed here silently turns its command off.
const QString kSqReturnWindow = QStringLiteral("TF_Xsth");
const QString kSqReceiptWindow = QStringLiteral("TF_Yskgl_Sk");
const QString kSqWaybillWindow = QStringLiteral("TF_Kdddy_Sele");

// The document list: the checked sales and returns of the period, one row each. Amounts
// owed are rounded so binary residues do not count as owed. Its key columns (order, footer
// sums and what the list's filters look at) are read at opening, the rest by each kind's ids.
// keyAlone: the key rows from the headers alone, their customer, handler and warehouse only
// asked whether they exist (see KeyFromDocumentsAlone), for a list whose key reads no column of those.
db::UnitedList salesDocumentList(const DocQueryConditions& c, bool keyAlone = false) {
    // Picks the sale date or the check date for both bounds, and both bounds are inclusive. The
    // texts from c.from() and c.to() go in as they are, so they must already be SQL literals.
    auto period = [&c](const char* date, const char* checked) {
        return QStringLiteral(" and %1>=%2 and %1<=%3")
            .arg(QLatin1String(c.byCheckDate() ? checked : date), c.from(), c.to());
    };
    db::UnitedList l;
    // Kind "xt" leaves this source out and "xs" leaves out the one below; another value, such as
    // an empty one, unites both. The inner joins drop a header whose customer, handler or
    // warehouse does not exist. Owed is due less received, discount and repaid: 100 due, 70
    // received, 5 off and 20 repaid leave 5.
    if (c.kind != QLatin1String("xt"))
        l.sources.push_back(
            {QStringLiteral(" from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d"),
             QStringLiteral("a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.ls_status=1") +
                 (keyAlone ? QString() : c.binding(QStringLiteral("d"))) + period("a.ls_xsrq", "a.ls_chkrq"),
             QStringLiteral("a.id"),
             QStringList{QStringLiteral("a.gl_djh"),
                         QStringLiteral("a.kh_sn"),
                         QStringLiteral("a.ck_sn"),
                         QStringLiteral("a.ls_xsrq as rq"),
                         QStringLiteral("a.ls_yfje as yfje"),
                         QStringLiteral("a.ls_sfje as sfje"),
                         QStringLiteral("round(a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje,6) as wfje"),
                         QStringLiteral("a.ls_yhje as yhje"),
                         QStringLiteral("'商品销售' as gtype"),
                         QStringLiteral("a.u_sn"),
                         QStringLiteral("a.ls_note as dnote"),
                         QStringLiteral("a.a_name"),
                         QStringLiteral("a.gl_djh2"),
                         QStringLiteral("a.ls_th"),
                         QStringLiteral("b.kh_name"),
                         QStringLiteral("b.kh_jm"),
                         QStringLiteral("c.u_name"),
                         QStringLiteral("d.ck_name"),
                         QStringLiteral("'1' as dsort"),
                         QStringLiteral("a.ht_sn"),
                         QStringLiteral("a.ls_checker as checker"),
                         QStringLiteral("a.ls_chkrq as chkrq"),
                         QStringLiteral("a.ls_hkje as hkje"),
                         QStringLiteral("a.ls_yf"),
                         QStringLiteral("a.ls_bzf"),
                         QStringLiteral("a.ls_yffs")}});
    // A union matches columns by position, so this list must keep the number and order of the
    // sale's columns above. What a return header does not supply is filled with a constant, '' for
    // text and 0 for amounts. Its owed amount therefore has no discount term: 80 due, 50 paid and
    // 30 repaid give 0.
    if (c.kind != QLatin1String("xs"))
        l.sources.push_back(
            {QStringLiteral(" from jxc_xsthd a,jxc_khxx b,jxc_user c,jxc_ckxx d"),
             QStringLiteral("a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1") +
                 (keyAlone ? QString() : c.binding(QStringLiteral("d"))) + period("a.th_xsrq", "a.th_chkrq"),
             QStringLiteral("a.id"),
             QStringList{QStringLiteral("a.gl_djh"),
                         QStringLiteral("a.kh_sn"),
                         QStringLiteral("a.ck_sn"),
                         QStringLiteral("a.th_xsrq as rq"),
                         QStringLiteral("a.th_yfje as yfje"),
                         QStringLiteral("a.th_sfje as sfje"),
                         QStringLiteral("round(a.th_yfje-a.th_sfje-a.th_hkje,6) as wfje"),
                         QStringLiteral("0 as yhje"),
                         QStringLiteral("'顾客退货' as gtype"),
                         QStringLiteral("a.u_sn"),
                         QStringLiteral("a.th_note as dnote"),
                         QStringLiteral("a.a_name"),
                         QStringLiteral("'' as gl_djh2"),
                         QStringLiteral("0 as ls_th"),
                         QStringLiteral("b.kh_name"),
                         QStringLiteral("b.kh_jm"),
                         QStringLiteral("c.u_name"),
                         QStringLiteral("d.ck_name"),
                         QStringLiteral("'2' as dsort"),
                         QStringLiteral("'' as ht_sn"),
                         QStringLiteral("a.th_checker as checker"),
                         QStringLiteral("a.th_chkrq as chkrq"),
                         QStringLiteral("a.th_hkje as hkje"),
                         QStringLiteral("0 as ls_yf"),
                         QStringLiteral("0 as ls_bzf"),
                         QStringLiteral("'' as ls_yffs")}});
    // The tail works on the united rows, so it uses the aliases such as dnote, not the column
    // names of either table. The 1=1 lets further conditions be joined on without asking which one
    // comes first.
    l.outer = QStringLiteral(" where 1=1") +
              c.listTail(QStringLiteral(
                  "kh_sn like %1 or kh_name like %1 or kh_jm like %1 or gl_djh like %1 or dnote like %1"));
    // What the order, the footer and the list's filters read.
    l.key = QStringList{QStringLiteral("gl_djh"), QStringLiteral("rq"),    QStringLiteral("chkrq"),
                        QStringLiteral("dsort"),  QStringLiteral("yfje"),  QStringLiteral("sfje"),
                        QStringLiteral("wfje"),   QStringLiteral("hkje"),  QStringLiteral("yhje"),
                        QStringLiteral("ls_yf"),  QStringLiteral("ls_bzf")};
    // The search looks at these four columns besides the document number, which is in the key
    // already. They are added only when there is something to look for, so that the key rows stay
    // narrow otherwise. A column newly searched in the tail above has to be added here too.
    if (!c.f.key.isEmpty())
        l.key << QStringLiteral("kh_sn") << QStringLiteral("kh_name") << QStringLiteral("kh_jm")
              << QStringLiteral("dnote");
    // The same rule as for the search text: a filter's column joins the key only while that filter
    // is set.
    if (!c.warehouse.isEmpty()) l.key << QStringLiteral("ck_sn");
    if (!c.operatorName.isEmpty()) l.key << QStringLiteral("a_name");
    // Both kinds' sale dates have an index to read along; their check dates none.
    l.portions = !c.byCheckDate();
    // Each row is one header, its customer, operator and warehouse found by their unique codes,
    // and the two kinds differ in their type: no two rows are alike. A union that looked for
    // them sorted every unread row at each portion on the server.
    l.distinct = false;
    // The warehouse condition that the sources above left out is handed over here, together with
    // the customer table and its key. Without it, a list read from headers alone could hold rows
    // that the joined statement leaves out.
    if (keyAlone)
        for (db::UnitedList::Source& s : l.sources)
            KeyFromDocumentsAlone(s, QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), c.binding(QStringLiteral("d")));
    return l;
}

// How the list is read in parts. On the server, without a key to look for in the customer's
// names, the key rows come from the headers alone: joined, each header's customer, handler and
// warehouse were looked up case-blind, every code lowered at every step of an index.
db::DeferredRead salesDocumentReading(const DocQueryConditions& c) {
    // The warehouse and operator filters do not stand in the way of this, since ck_sn and a_name
    // are columns of the header itself. Only the search text needs kh_name and kh_jm from the
    // customer.
    return salesDocumentList(c, Db().isServer() && c.f.key.isEmpty()).Read();
}

// The ledger rows of one goods item under the filters of its total.
QString salesGoodsRowsStatement(const DocQueryConditions& c, const QString& goods) {
    // The goods class is joined from the left, so an item without a known class keeps its rows and
    // shows an empty class. Customer, goods and warehouse are inner joins, so a ledger row lacking
    // one of them is left out.
    QString sql = QStringLiteral(
                      "select a.*,d.gc_name from jxc_goodslist a join jxc_khxx b on a.ghs_sn=b.kh_sn join "
                      "jxc_goods c on a.g_sn=c.g_sn join jxc_ckxx e on a.ck_sn=e.ck_sn left join "
                      "jxc_goodsclass d on c.gc_sn=d.gc_sn where 1=1") +
                  c.binding(QStringLiteral("e")) + c.flag(QStringLiteral("a")) +
                  QStringLiteral(" and a.g_sn=") + SqlQuote(goods) + c.ledgerPeriod(QStringLiteral("a"));
    // The key is put into this piece before the piece is appended. Calling arg on the whole
    // statement instead would also replace a %1 that happened to stand in a goods number.
    if (!c.f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or b.kh_name like %1 or b.kh_jm like %1 or a.gl_note like %1)")
                   .arg(c.key());
    // The ordering must stay last, because the conditions before it still belong to the where
    // clause.
    return sql + c.ledgerAdvanced(QStringLiteral("a"), QStringLiteral("c")) +
           c.ledgerOrder(QStringLiteral("a"));
}

// Every ledger row of sales and returns in the period, with its margin.
QString salesDetailStatement(const DocQueryConditions& c) {
    // The margin rate is a percentage of gl_je: a margin of 30 on 120 gives 25. A row with an
    // amount of 0 gets the rate 0, which avoids a division by zero. Flag 'xt' is named a return
    // and every other flag a sale, so the rows must already be limited by c.flag below.
    QString sql = QStringLiteral(
                      "select a.*,a.gl_lr as lr,case when a.gl_je<>0 then a.gl_lr*100.00/a.gl_je else 0 end "
                      "as lrl,case a.gl_flag when 'xt' then '顾客退货' else '商品销售' end as "
                      "gtype,c.gc_name,e.kh_address,"
                      "e.kh_lxr,e.kh_tele,d.ck_name as ckname from jxc_goodslist a join jxc_goods b on "
                      "a.g_sn=b.g_sn join jxc_ckxx d on a.ck_sn=d.ck_sn join jxc_khxx e on a.ghs_sn=e.kh_sn "
                      "left join jxc_goodsclass c on b.gc_sn=c.gc_sn where 1=1") +
                  c.binding(QStringLiteral("d")) + c.flag(QStringLiteral("a")) +
                  c.ledgerPeriod(QStringLiteral("a"));
    // Here the customer's name is looked for in the ledger row itself, not in the customer's
    // record as in the goods rows above, and the short code is not searched.
    if (!c.f.key.isEmpty())
        sql +=
            QStringLiteral(" and (a.gl_djh like %1 or a.ghs_name like %1 or a.gl_note like %1)").arg(c.key());
    return sql + c.ledgerAdvanced(QStringLiteral("a"), QStringLiteral("b")) +
           c.ledgerOrder(QStringLiteral("a"));
}

// The sales of each day, both kinds, always by document date.
QString salesDailyStatement(const DocQueryConditions& c) {
    // The first ten characters of the date make the day, so rows of 2024-05-01 09:00 and
    // 2024-05-01 16:30 fall into one group. A day without rows gives no row and so no point in the
    // chart. The flags are fixed here, so the filter for one kind does not change this view. The
    // aliases are what setChartValue reads, and max(a.g_sn) only makes the column allowed beside
    // the grouping.
    QString sql = QStringLiteral(
                      "select sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,substr(a.gl_kdrq,1,10) as ls_xsrq,"
                      "max(a.g_sn) as gsn,sum(a.gl_lr) as xslr from jxc_goodslist a,jxc_khxx b,jxc_ckxx c "
                      "where a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.gl_flag in ('xs','xt')") +
                  c.binding(QStringLiteral("c")) +
                  QStringLiteral(" and a.gl_kdrq>=%1 and a.gl_kdrq<=%2").arg(c.from(), c.to());
    if (!c.f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or b.kh_sn like %1 or b.kh_jm like %1 or b.kh_name like %1)")
                   .arg(c.key());
    // The grouping repeats the expression of the select list, so the two have to be changed
    // together.
    return sql + QStringLiteral(" group by substr(a.gl_kdrq,1,10) order by substr(a.gl_kdrq,1,10)");
}

// The checked sales of one goods item by day, from the sale lines.
QString salesGoodsDailyStatement(const DocQueryConditions& c, const QString& goods) {
    // Gives the same column names as the statement for all goods, so the same chart can draw
    // either. The margin is not the ledger's stored one but is worked out from the goods record's
    // g_jj: 10 pieces sold for 150 in total with g_jj at 12 give 150-10*12=30. Of the conditions
    // only the period is used. One arg call fills all three places, so a %1 inside the goods
    // number stays text.
    return QStringLiteral(
               "select sum(a.ls_sl) as xssl,sum(a.ls_zje) as xsje,substr(b.ls_xsrq,1,10) as ls_xsrq,"
               "max(c.g_sn) as gsn,sum(a.ls_zje-a.ls_sl*c.g_jj) as xslr from jxc_lsxssp a,jxc_lsxsd b,"
               "jxc_goods c where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and b.ls_status=1 and "
               "b.ls_xsrq>=%1 and b.ls_xsrq<=%2 and a.g_sn=%3 group by substr(b.ls_xsrq,1,10) "
               "order by substr(b.ls_xsrq,1,10)")
        .arg(c.from(), c.to(), SqlQuote(goods));
}

using SqK = QueryColumnKind;

// The field names are those of the ledger rows, which the detail statement selects with a.*.
// JoinColumns keeps the groups in this order, with the shared amount columns between quantity and
// remarks. Columns holding cost or price are shown or hidden by these names in
// applyRightsAndColumns, so a new one needs an entry there.
std::vector<QueryColumn> salesLineColumns() {
    return JoinColumns({{
                            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, SqK::Amount},
                            {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, SqK::Amount},
                            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, SqK::Amount},
                            {QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 60},
                            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, SqK::Qty, true},
                            {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, SqK::Amount, true},
                        },
                        LedgerAmountColumns(),
                        {
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
                            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                            {QStringLiteral("gl_bz"), QStringLiteral("备注"), 140},
                        }});
}

// The goods item is named in the label above this grid, so its number and name are not repeated
// here. Class comes from the left join and may be empty; the customer's name is the one in the
// ledger row.
std::vector<QueryColumn> salesGoodsRowColumns() {
    return JoinColumns({{
                            {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 130},
                            {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                            {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
                            {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, SqK::Amount},
                            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, SqK::Amount},
                            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, SqK::Qty, true},
                        },
                        LedgerAmountColumns(),
                        {
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
                        }});
}

// lr, lrl and ckname are aliases made in salesDetailStatement and must be spelt the same in both
// places.
std::vector<QueryColumn> salesDetailColumns() {
    return JoinColumns({{
                            {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
                            {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
                            {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 130},
                            {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, SqK::Amount},
                            {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, SqK::Amount},
                            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, SqK::Amount},
                            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, SqK::Qty, true},
                            {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, SqK::Amount, true},
                        },
                        LedgerAmountColumns(),
                        {
                            {QStringLiteral("lr"), QStringLiteral("毛利"), 80, SqK::Amount},
                            {QStringLiteral("lrl"), QStringLiteral("毛利率"), 60, SqK::Amount},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
                            {QStringLiteral("ckname"), QStringLiteral("仓库"), 80},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
                            {QStringLiteral("gl_djh2"), QStringLiteral("原始单号"), 110},
                            {QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70},
                            {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90},
                            {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                            {QStringLiteral("gl_bz"), QStringLiteral("商品备注"), 120},
                            {QStringLiteral("gl_note"), QStringLiteral("单据备注"), 120},
                            {QStringLiteral("kh_lxr"), QStringLiteral("客户联系人"), 80},
                            {QStringLiteral("kh_address"), QStringLiteral("客户地址"), 140},
                            {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
                        }});
}

// These captions and the field names below are matched by position: the box's index 1 is the
// quantity and reads xssl. A fourth entry needs a place in both arrays and a higher upper bound in
// setChartValue.
const char* const kSqChartContents[] = {"销售总金额", "销售总数量", "销售总毛利"};
const char* const kSqChartFields[] = {"xsje", "xssl", "xslr"};

// Tells the shared query form what the two kinds of document are called, where they are kept and
// which function cancels each. The designated initialisers have to follow the order in which the
// struct declares its members, or it does not compile. The prefixes XS and XT are also tested
// literally in btn_FukuanClick.
DocumentQuerySide salesQuerySide() {
    return {
        .forwardPrefix = QStringLiteral("XS"),
        .backPrefix = QStringLiteral("XT"),
        .forwardFlag = QStringLiteral("xs"),
        .backFlag = QStringLiteral("xt"),
        .forwardType = QStringLiteral("商品销售"),
        .forwardTable = QStringLiteral("jxc_lsxsd"),
        .forwardKey = QStringLiteral("gl_djh"),
        .wholeReturnField = QStringLiteral("ls_th"),
        .numberField = QStringLiteral("gl_djh"),
        .partyTable = QStringLiteral("jxc_khxx"),
        .partyKey = QStringLiteral("kh_sn"),
        .partyName = QStringLiteral("kh_name"),
        .partyShort = QStringLiteral("kh_jm"),
        .cancelForward = &UncheckSpxs,
        .cancelBack = &UncheckXsth,
        .printNeedsSalePrice = true,
        .partyCaption = QStringLiteral("客户名称"),
        .documentTitle = QStringLiteral("商品销售单据表"),
        .summaryTitle = QStringLiteral("商品销售总表"),
        .detailTitle = QStringLiteral("销售退货明细表"),
        .detailTemplate = QStringLiteral("xsthmxb.fr3"),
        .detailDataSet = QStringLiteral("xsthmxb"),
    };
}

}  // namespace

TF_Xsdjcx::TF_Xsdjcx()
    : DocumentQueryForm(QStringLiteral("TF_Xsdjcx"), QStringLiteral("销售退货查询"), salesQuerySide()) {
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("查询日期：");
    o.initialPeriod = PeriodPreset::LastMonth;
    o.dateBases = QStringList{QStringLiteral("开单日期"), QStringLiteral("审核日期")};
    o.dateBasisName = QStringLiteral("comRq");
    o.keyName = QStringLiteral("tchkKey");
    o.keyCaption = QStringLiteral("客户/单号/备注：");
    o.sortOrders = QStringList{QStringLiteral("倒序"), QStringLiteral("顺序")};
    o.searchOnComboChange = true;

    // Asks the form again at each call, so a statement built later sees the filters as they are
    // then and not as they were when the page was made.
    auto conditions = [this] { return this->conditions(); };

    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid2");
    docs.master.queryName = QStringLiteral("Q_Lsxsd");
    docs.master.countField = QStringLiteral("gl_djh");
    // The columns marked true are summed in the footer, and each of them also stands in the key of
    // salesDocumentList. A column newly marked here has to be added to that key.
    docs.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("rq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("yfje"), QStringLiteral("应收金额"), 90, SqK::Amount, true},
        {QStringLiteral("sfje"), QStringLiteral("实收金额"), 90, SqK::Amount, true},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 90, SqK::Amount, true},
        {QStringLiteral("hkje"), QStringLiteral("回款金额"), 90, SqK::Amount, true},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, SqK::Amount, true},
        {QStringLiteral("ls_yf"), QStringLiteral("运费"), 70, SqK::Amount, true},
        {QStringLiteral("ls_bzf"), QStringLiteral("包装费"), 70, SqK::Amount, true},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 80},
        {QStringLiteral("gtype"), QStringLiteral("单据类型"), 70},
        {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("原始单号"), 110},
        {QStringLiteral("dnote"), QStringLiteral("备注 "), 160},
    };
    docs.statement = [conditions](const QueryFilter&) { return salesDocumentList(conditions()).Sql(); };
    // A busy shop's years of documents: the list shows its first rows at once.
    docs.openMaster = [conditions](db::Query& q, const QueryFilter&) {
        // The conditions are taken once, so the full statement and its reading in parts are built
        // from the same filters and describe the same rows.
        const DocQueryConditions c = conditions();
        q.SetSql(salesDocumentList(c).Sql(), salesDocumentReading(c));
        q.Open();
    };
    docs.detail.gridName = QStringLiteral("cxGrid3");
    docs.detail.queryName = QStringLiteral("Q_Lsxssp2");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = salesLineColumns();
    // Runs for the current row of the upper grid and finds the lines by document number, in the
    // order of their ids. The inner join leaves out a line whose goods item has no record.
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,a.gl_dj*a.gl_dzl as sj from jxc_goodslist a,jxc_goods b where a.g_sn=b.g_sn "
                   "and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("ghsname");
    docs.detailCaption = [](db::Query& doc) {
        return doc.FieldByName(QStringLiteral("gl_djh")).AsString() + QStringLiteral("  ") +
               doc.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("单据表(&Y)");
    docs.detailExportCaption = QStringLiteral("单据的详细信息(&Z)");
    docs.customPrint = [this] { previewList(); };
    docs.masterDoubleClicked = [this] { btn_ChaKanClick(); };

    QueryView summary;
    summary.name = QStringLiteral("rHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid4");
    summary.master.queryName = QStringLiteral("Q_GXsHZ");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.countPrefix = QStringLiteral("记录数：");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("sl"), QStringLiteral("数量"), 80, SqK::Qty, true},
        {QStringLiteral("je"), QStringLiteral("税前金额"), 90, SqK::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 80, SqK::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, SqK::Amount, true},
        {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 80, SqK::Qty, true},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = [conditions](const QueryFilter&) { return conditions().summaryStatement(); };
    summary.detail.gridName = QStringLiteral("cxGrid1");
    summary.detail.queryName = QStringLiteral("Q_GList");
    summary.detail.countField = QStringLiteral("ghs_name");
    summary.detail.columns = salesGoodsRowColumns();
    summary.detailStatement = [conditions](db::Query& goods) {
        return salesGoodsRowsStatement(conditions(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("gname");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    summary.exportCaption = QStringLiteral("汇总表(&Y)");
    summary.detailExportCaption = QStringLiteral("单据明细表(&Z)");
    summary.customPrint = [this] { previewList(); };
    // Set on the lower grid, because a row of totals is a goods item and names no document, while
    // the rows below it carry a document number.
    summary.detailDoubleClicked = [this] { btn_ChaKanClick(); };

    QueryView detail;
    // This view has a single grid: every ledger row already shows both its document and its goods
    // item.
    detail.name = QStringLiteral("rMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid5");
    detail.master.queryName = QStringLiteral("Q_GList2");
    detail.master.countField = QStringLiteral("gl_kdrq");
    detail.master.columns = salesDetailColumns();
    detail.statement = [conditions](const QueryFilter&) { return salesDetailStatement(conditions()); };
    detail.exportCaption = QStringLiteral("明细表");
    detail.customPrint = [this] { previewList(); };
    detail.masterDoubleClicked = [this] { btn_ChaKanClick(); };

    QueryView chart;
    // The view has a query like the others, but its list stays hidden and the chart reads the
    // query instead. The chart's own controls come from buildChartPanel, and each search ends in
    // afterChartSearch, which redraws.
    chart.name = QStringLiteral("rTjt");
    chart.caption = QStringLiteral("日销售统计图");
    chart.master.gridName = QStringLiteral("cxGridTjt");
    chart.master.queryName = QStringLiteral("Q_ChartXsdjcs");
    chart.statement = [conditions](const QueryFilter&) { return salesDailyStatement(conditions()); };
    chart.listHidden = true;
    chart.noExport = true;
    chart.extraWidget = [this](QWidget* panel) { return buildChartPanel(panel); };
    chart.afterSearch = [this] { afterChartSearch(); };

    std::vector<QueryView> views;
    // The views are addressed elsewhere by DocumentView, SummaryView, DetailView and ChartView, so
    // this order must agree with those positions. They are moved, so the local variables must not
    // be used after this.
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    views.push_back(std::move(chart));
    page_ = new QueryPage(o, std::move(views), this);

    // "数据过滤" and "高级查询" sit with the filters.
    btn_GuoLv = addDataFilter(QStringLiteral("btn_GuoLv"), PopupMenu_Filter, "mnuXs",
                              QStringLiteral("销售单(&X)"), "mnuXt");
    btn_ChaZhao = NewButton(page_, QStringLiteral("btn_ChaZhao"), QStringLiteral("高级查询"));
    connect(btn_ChaZhao, &QPushButton::clicked, this, &TF_Xsdjcx::btn_ChaZhaoClick);
    page_->AddFilter(btn_ChaZhao);

    // The buttons are kept in members because applyRightsAndColumns enables, disables or hides
    // them at each activation.
    btn_Fukuan = page_->AddCommand(QStringLiteral("btn_Fukuan"), QStringLiteral("销售收款"),
                                   [this] { btn_FukuanClick(); });
    btnKdd =
        page_->AddCommand(QStringLiteral("btnKdd"), QStringLiteral("打快递单"), [this] { btnKddClick(); });
    btn_ChaKan = page_->AddCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"),
                                   [this] { btn_ChaKanClick(); });
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                  [this] { btn_UnChkClick(); });
    btn_UnChkAll = page_->AddCommand(QStringLiteral("btn_UnChkAll"), QStringLiteral("全部取消"),
                                     [this] { btn_UnChkAllClick(); });
    btn_Zdth = page_->AddCommand(QStringLiteral("btn_Zdth"), QStringLiteral("整单退货"),
                                 [this] { btn_ZdthClick(); });
    btn_Exit = page_->AddCommand(QStringLiteral("btn_Exit"), QStringLiteral("退出"), [this] { close(); });

    DataGrid* list = page_->MasterGrid(DocumentView);
    list->setToolTip(QStringLiteral("已做过“整单退货”的销售单，“单据类型”显示为红色文字。"));
    // The menu entries run the same handlers as the buttons. That is why those handlers test the
    // button's state themselves and why the entries are given the same state as their buttons.
    barPopupMenu = new QMenu(this);
    btnRUnCheck = addMenuItem(barPopupMenu, "btnRUnCheck", QStringLiteral("取消审核(&W)"));
    btnRZdth = addMenuItem(barPopupMenu, "btnRZdth", QStringLiteral("整单退货(&X)"));
    btnRSk = addMenuItem(barPopupMenu, "btnRSk", QStringLiteral("单据收款(&Y)"));
    btnRHt = addMenuItem(barPopupMenu, "btnRHt", QStringLiteral("查看合同(&Z)"));
    connect(btnRUnCheck, &QAction::triggered, this, &TF_Xsdjcx::btn_UnChkClick);
    connect(btnRZdth, &QAction::triggered, this, &TF_Xsdjcx::btn_ZdthClick);
    connect(btnRSk, &QAction::triggered, this, &TF_Xsdjcx::btn_FukuanClick);
    connect(btnRHt, &QAction::triggered, this, &TF_Xsdjcx::btnRHtClick);
    popupOn(list, barPopupMenu, true);

    // A sale returned whole, a payment taken back, an amount still owed.
    colourDocumentList();
    for (const char* hidden : {"kh_sn", "ck_sn", "u_sn", "kh_jm", "ls_th", "dsort"})
        list->SetColumnVisible(QLatin1String(hidden), false);

    SetNameFieldFilter(page_->KeyEdit());
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(1180, 660);
}

// Builds the controls above the chart, the chart, and below it the panel for choosing a goods
// item. It fills the members that the chart's handlers use, so these stay null until the page has
// asked for the panel.
QWidget* TF_Xsdjcx::buildChartPanel(QWidget* panel) {
    auto* box = new QWidget(panel);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("统计内容："), box));
    comNr = new QComboBox(box);
    comNr->setObjectName(QStringLiteral("comNr"));
    // The captions are plain char literals in UTF-8, so they are converted as such; their
    // positions become the indexes into kSqChartFields.
    for (const char* c : kSqChartContents) comNr->addItem(QString::fromUtf8(c));
    bar->addWidget(comNr);
    rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), box);
    rZxt->setObjectName(QStringLiteral("rZxt"));
    rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), box);
    rQxt->setObjectName(QStringLiteral("rQxt"));
    rZxt->setChecked(true);
    bar->addWidget(rZxt);
    bar->addWidget(rQxt);
    bar->addSpacing(20);
    bar->addWidget(new QLabel(QStringLiteral("商品："), box));
    tTjtKey = new QLineEdit(box);
    tTjtKey->setObjectName(QStringLiteral("tTjtKey"));
    tTjtKey->setPlaceholderText(QStringLiteral("输入商品编号/名称/助记码"));
    bar->addWidget(tTjtKey);
    btnGoods = NewButton(box, QStringLiteral("btnGoods"), QStringLiteral("选择商品"));
    bar->addWidget(btnGoods);
    bar->addStretch(1);
    lay->addLayout(bar);

    DBChart_Tjh = new StatChart(box);
    DBChart_Tjh->setObjectName(QStringLiteral("DBChart_Tjh"));
    lay->addWidget(DBChart_Tjh, 1);

    // The panel stays hidden until the user types in the goods box or presses the button beside
    // it.
    RzPanel_Goods = new QFrame(box);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* goodsLay = new QVBoxLayout(RzPanel_Goods);
    // The form owns this query and the grid gets only a pointer to it. afterChartSearch fills it
    // and FormClose closes it.
    goodsList_ = std::make_unique<db::Query>(&Db(), QStringLiteral("Q_GoodsCX"));
    cxGrid6 = new DataGrid(RzPanel_Goods);
    cxGrid6->setObjectName(QStringLiteral("cxGrid6"));
    cxGrid6->SetQuery(goodsList_.get());
    cxGrid6->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGrid6->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    cxGrid6->AddColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90);
    cxGrid6->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    cxGrid6->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90);
    goodsLay->addWidget(cxGrid6, 1);
    auto* goodsBtns = new QHBoxLayout;
    goodsBtns->addStretch(1);
    btnKhOK = NewButton(RzPanel_Goods, QStringLiteral("btnKhOK"), QStringLiteral("确定(F5)"));
    btnKhExit = NewButton(RzPanel_Goods, QStringLiteral("btnKhExit"), QStringLiteral("退出(Esc)"));
    goodsBtns->addWidget(btnKhOK);
    goodsBtns->addWidget(btnKhExit);
    goodsLay->addLayout(goodsBtns);
    RzPanel_Goods->setMinimumHeight(220);
    RzPanel_Goods->hide();
    lay->addWidget(RzPanel_Goods);

    // Connected only now, after the box has its entries and a radio button is checked. Both of
    // those emit signals and would have asked for a drawing before the panel was complete.
    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { setChartValue(); });
    // Switching between the two buttons emits toggled twice, once for the button going off and
    // once for the one going on. Acting on the latter alone draws the chart once.
    connect(rZxt, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setChartValue();
    });
    connect(rQxt, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setChartValue();
    });
    connect(btnGoods, &QPushButton::clicked, this, &TF_Xsdjcx::btnGoodsClick);
    connect(btnKhOK, &QPushButton::clicked, this, &TF_Xsdjcx::btnKhOKClick);
    connect(btnKhExit, &QPushButton::clicked, this, &TF_Xsdjcx::btnKhExitClick);
    connect(cxGrid6, &DataGrid::RowDoubleClicked, this, [this] { btnKhOKClick(); });
    // textEdited comes from typing only, not from setText or clear. So taking an item in
    // btnKhOKClick and emptying the box after a search do not open the panel again.
    connect(tTjtKey, &QLineEdit::textEdited, this, [this](const QString& text) {
        RzPanel_Goods->show();
        // The text is trimmed and put in capitals before it is matched against short code, name
        // and number. Text of blanks only counts as empty and shows all goods again.
        const QString t = text.trimmed().toUpper();
        if (t.isEmpty())
            cxGrid6->ClearFilter();
        else
            cxGrid6->SetQuickFilter(
                t, {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    });
    return box;
}

// The order matters: the mode and the filters left from the last use are reset first, then buttons
// and columns are set, and the search runs last so that it works with the fresh state. DialogMode
// is read here once; the rest of the form goes by pickMode_.
void TF_Xsdjcx::FormActivate() {
    pickMode_ = DialogMode == QLatin1String("xsth");
    ZdthDjh.clear();
    clearAdvanced();
    page_->Reset();
    // The chart's controls may not have been built yet.
    if (comNr) {
        // Without the blockers, changing the content or the chart type would redraw the chart from
        // the previous query just before the new search. They end with this block. Index 1 is the
        // total quantity.
        const QSignalBlocker b1(comNr), b2(rZxt), b3(rQxt);
        comNr->setCurrentIndex(1);
        rZxt->setChecked(true);
    }
    if (RzPanel_Goods) RzPanel_Goods->hide();
    applyRightsAndColumns();
    page_->Search();
}

void TF_Xsdjcx::FormClose() {
    page_->CloseQueries();
    // The goods query exists only once the chart panel has been built.
    if (goodsList_) goodsList_->Close();
}

// Runs at each activation, so changed rights or settings take effect the next time the window is
// opened. The column calls below overlap on purpose of order: where two name the same column, the
// later one decides.
void TF_Xsdjcx::applyRightsAndColumns() {
    const bool cancelSales = HasRight(QStringLiteral("xsgl"), 11);
    const bool cancelReturns = HasRight(QStringLiteral("xsgl"), 12);
    // One of the two rights is enough to cancel a single document. Cancelling the whole list takes
    // both, since it may hold sales and returns together.
    btn_UnChk->setEnabled(cancelSales || cancelReturns);
    btnRUnCheck->setEnabled(btn_UnChk->isEnabled());
    btn_UnChkAll->setEnabled(cancelSales && cancelReturns);
    btn_Zdth->setEnabled(IsWindowRegistered(kSqReturnWindow) && HasRight(QStringLiteral("xsgl"), 2));
    btnRZdth->setEnabled(btn_Zdth->isEnabled());
    // One setting governs both the waybill button and, further down, the freight and packing
    // columns of the document list.
    const bool kdd = StrIsTrue(ParamKddy);
    btnKdd->setVisible(kdd);
    btnKdd->setEnabled(IsWindowRegistered(kSqWaybillWindow));
    const bool receipts = StrIsTrue(ParamZerocost);
    btn_Fukuan->setVisible(receipts);
    btn_Fukuan->setEnabled(IsWindowRegistered(kSqReceiptWindow));
    // The button can be enabled while hidden, because its enabled state depends only on the window
    // being registered. The menu entry has no hidden state here, so it has to take the setting
    // into account as well.
    btnRSk->setEnabled(receipts && btn_Fukuan->isEnabled());
    const bool contracts = StrIsTrue(ParamHt);
    btnRHt->setEnabled(contracts && IsWindowRegistered(kContractWindowName));
    const bool cost = RightShowCost;
    const bool price = RightShowSalePrice;
    page_->PrintButton()->setEnabled(cost && price);

    DataGrid* docs = page_->MasterGrid(DocumentView);
    DataGrid* lines = page_->DetailGrid(DocumentView);
    DataGrid* totals = page_->MasterGrid(SummaryView);
    DataGrid* goodsRows = page_->DetailGrid(SummaryView);
    DataGrid* rows = page_->MasterGrid(DetailView);
    auto show = [](DataGrid* g, std::initializer_list<const char*> fields, bool on) {
        for (const char* f : fields) g->SetColumnVisible(QLatin1String(f), on);
    };
    show(rows, {"lr", "lrl", "gl_cbj", "gl_zcb"}, cost);
    show(lines, {"gl_cbj", "gl_zcb"}, cost);
    show(docs, {"ls_yf", "ls_bzf", "ls_yffs"}, kdd);
    show(docs, {"hkje"}, receipts);
    show(docs, {"yfje", "sfje", "wfje", "yhje"}, price);
    show(lines, {"gl_dj", "gl_dzl", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje"}, price);
    show(totals, {"je", "taxje", "zje"}, price);
    for (DataGrid* g : {goodsRows, rows})
        show(g, {"gl_dj", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje"}, price);
    // Narrows the earlier call that went by the cost right alone. The margin together with the
    // amount would reveal the cost, and the margin rate the price, so both rights are needed.
    show(rows, {"lr", "lrl"}, cost && price);
    const bool lsj = StrIsTrue(ParamLsj);
    for (DataGrid* g : {rows, goodsRows, lines}) show(g, {"gl_lsj"}, lsj);
    // The tax columns also need the price right, so this can only hide what the price calls above
    // have shown. With the price right but tax switched off, gl_je appears first and is hidden
    // again here, while gl_zje stays.
    const bool tax = price && StrIsTruePay(ParamHs, QStringLiteral("xs"));
    for (DataGrid* g : {goodsRows, lines, rows}) show(g, {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"}, tax);
    show(totals, {"je", "taxje"}, tax);
    const bool external = StrIsTrue(ParamYsdh);
    show(docs, {"gl_djh2"}, external);
    show(rows, {"gl_djh2"}, external);
    show(docs, {"ht_sn"}, contracts);
    // Has to come after the price call for the lines, which shows gl_dzl without asking about the
    // discount setting.
    show(lines, {"gl_dzl"}, StrIsTrue(ParamJhzk) && price);
}

// F5 and Esc belong to the goods panel while it is open, and returning at once keeps them from the
// base class. With the panel closed they go there like every other key.
void TF_Xsdjcx::keyPressEvent(QKeyEvent* e) {
    if (RzPanel_Goods && RzPanel_Goods->isVisible()) {
        if (e->key() == Qt::Key_F5) {
            btnKhOKClick();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            btnKhExitClick();
            return;
        }
    }
    FormBase::keyPressEvent(e);
}

void TF_Xsdjcx::btnSearch2Click() {
    page_->Search();
}

void TF_Xsdjcx::SetFilterKind(const QString& kind) {
    setFilterKind(kind);
}

void TF_Xsdjcx::btn_ChaZhaoClick() {
    // The chart's statements take no advanced conditions, so the dialog would have no effect on
    // this view.
    if (page_->CurrentView() == ChartView) return;
    // The dialog is passed as a function, so it is fetched when runAdvancedSearch asks for it and
    // not before.
    runAdvancedSearch(QStringLiteral("xsdjcx"), [] { return Form(F_Xsth_Search); });
}

void TF_Xsdjcx::btn_ChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    PreviewDocument(number, this);
}

void TF_Xsdjcx::btn_UnChkClick() {
    // The menu entry leads here too, so the state set from the rights is tested again before
    // anything is cancelled.
    if (!btn_UnChk->isEnabled()) return;
    cancelCurrentDocument();
}

void TF_Xsdjcx::btn_UnChkAllClick() {
    if (!btn_UnChkAll->isEnabled()) return;
    cancelAllListed();
}

void TF_Xsdjcx::btn_ZdthClick() {
    if (!btn_Zdth->isEnabled()) return;
    if (page_->CurrentView() == ChartView) {
        MsgInfo(QStringLiteral("整单退货不能在统计图界面完成！"));
        return;
    }
    const QString number = currentNumber();
    // Without a current document, or when the document may not be returned whole, nothing has been
    // changed yet and the command simply ends.
    if (number.isEmpty() || !mayReturnWhole(number)) return;
    TF_Xsth* returns = Form(F_Xsth);
    // The second argument tells the return form whether the query stands on its own or was opened
    // by that form. If the sale is not taken over, the query stays open as it was.
    if (!returns->TakeWholeSale(number, !pickMode_)) return;
    if (pickMode_) {
        // The return that opened the query shows the lines when it comes back.
        close();
    } else {
        ShowModalForm(returns);
        // Searched again after the modal window has closed, so that a return made there shows in
        // the list.
        page_->Search();
    }
    OpenKhList();
}

void TF_Xsdjcx::btn_FukuanClick() {
    if (!StrIsTrue(ParamZerocost) || !btn_Fukuan->isEnabled()) return;
    // The amounts tested below are read from the document list's own columns, which the other
    // views do not have.
    if (page_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("收款只能在“单据表”进行！"));
        return;
    }
    const int row = currentDocument();
    if (row < 0) return;
    DataGrid* docs = page_->MasterGrid(DocumentView);
    auto amount = [docs, row](const char* field) { return docs->Cell(row, QLatin1String(field)).toDouble(); };
    const QString number = docs->Text(row, QStringLiteral("gl_djh"));
    // Stays true for a number with neither prefix, so such a document is passed on to the receipt
    // window without this test.
    bool owes = true;
    if (number.startsWith(QLatin1String("XS")))
        owes = std::abs(RoundAmount(amount("yfje"))) >
               std::abs(RoundAmount(amount("sfje") + amount("yhje") + amount("hkje")));
    else if (number.startsWith(QLatin1String("XT")))
        owes = RoundAmount(amount("sfje") + amount("hkje")) > RoundAmount(amount("yfje"));
    if (!owes) {
        MsgInfo(QStringLiteral("该单据不需要收款！"));
        return;
    }
    payDocument(number, kSqReceiptWindow);
}

void TF_Xsdjcx::btnRHtClick() {
    if (currentDocument() < 0 || !btnRHt->isEnabled()) return;
    showContract();
}

void TF_Xsdjcx::btnKddClick() {
    if (!btnKdd->isEnabled()) return;
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // The waybill window gets the document number and its mode through these two shared variables,
    // so both must be set before it is shown.
    FormParam6 = number;
    DialogMode = QStringLiteral("kdddy_add");
    ShowModalForm(WindowInstance(kSqWaybillWindow));
    // The mode is put back to what this query was opened with, and the number is emptied so that
    // it does not reach a window opened later.
    DialogMode = pickMode_ ? QStringLiteral("xsth") : QString();
    FormParam6.clear();
}

void TF_Xsdjcx::afterChartSearch() {
    // A search brings back the chart of all goods, so the name of an item chosen earlier must not
    // remain in the box.
    tTjtKey->clear();
    setChartValue();
    OpenQuery(
        *goodsList_,
        QStringLiteral(
            "select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,b.gc_name from jxc_goods a left "
            "join jxc_goodsclass b on a.gc_sn=b.gc_sn where a.g_jy=0 and a.g_sn<>'00000000' order by a.id"));
    // Emptying the box above does not emit textEdited, so a filter left from earlier typing has to
    // be removed here.
    cxGrid6->ClearFilter();
}

void TF_Xsdjcx::setChartValue() {
    if (!DBChart_Tjh) return;
    // A box without a selection gives -1, which is raised to 0; the upper bound is the last
    // position in kSqChartFields.
    const int i = std::clamp(comNr->currentIndex(), 0, 2);
    db::Query& q = page_->MasterQuery(ChartView);
    // Before the first search, or after the queries were closed, there is nothing to read and the
    // chart is emptied.
    if (!q.Active()) {
        DBChart_Tjh->Clear();
        return;
    }
    DBChart_Tjh->Draw(rZxt->isChecked() ? StatChartKind::Bar : StatChartKind::Line,
                      StatChart::FromQuery(q, QStringLiteral("ls_xsrq"), QLatin1String(kSqChartFields[i])),
                      QString(), comNr->currentText());
}

void TF_Xsdjcx::btnGoodsClick() {
    RzPanel_Goods->show();
    cxGrid6->setFocus();
}

void TF_Xsdjcx::btnKhOKClick() {
    const int row = cxGrid6->CurrentRow();
    // An empty list or no chosen row leaves panel and chart as they are.
    if (row < 0 || cxGrid6->RowCount() == 0) return;
    const QString goods = cxGrid6->Text(row, QStringLiteral("g_sn"));
    tTjtKey->setText(cxGrid6->Text(row, QStringLiteral("g_name")));
    RzPanel_Goods->hide();
    // Only the page's plain filter is copied, which is enough because salesGoodsDailyStatement
    // takes nothing but the period from it.
    DocQueryConditions c;
    c.f = page_->Filter();
    // Replaces the rows of the chart view's own query with those of the one item. Changing content
    // or chart type then redraws that item, until the next search opens the statement for all
    // goods again.
    OpenQuery(page_->MasterQuery(ChartView), salesGoodsDailyStatement(c, goods));
    setChartValue();
}

void TF_Xsdjcx::btnKhExitClick() {
    // The typed text and the chart shown so far stay as they are.
    RzPanel_Goods->hide();
}
