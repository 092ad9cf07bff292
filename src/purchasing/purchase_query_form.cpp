/*
 * Searches checked purchase receipts and returns in three views: a document list with its lines,
 * totals per goods item with the ledger rows behind them, and a flat ledger list. The constructor
 * describes each view as columns plus a function that builds SQL from the current conditions, and
 * the page runs them. FormActivate clears old state, applies rights and settings, then searches.
 * Commands preview, cancel, return or pay the selected document. DialogMode and ZdthDjh form the
 * link with the return window: opened for picking, this window leaves a receipt number there;
 * otherwise it opens that window itself.
 */
#include "purchasing/purchase_query_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "posting/cancel_posting.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_query_search_form.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Jthcx* F_Jthcx = nullptr;

namespace {

// Both names are looked up in the window registry before use, so they must match the registered
// names exactly; otherwise the return and payment commands stay disabled.
const QString kReturnWindow = QStringLiteral("TF_Cgth");
const QString kPaymentWindow = QStringLiteral("TF_Yfkgl_Fk");

// Amounts left owing, without the residue of binary fractions.
const char* const kReceiptOwed = "round(%1.j_yfje-%1.j_sfje-%1.j_yhje-%1.j_hkje,6)";
const char* const kReturnOwed = "round(%1.th_yfje-%1.th_sfje-%1.th_hkje,6)";

// The alias replaces every %1 in the formula, so the same expression serves the document list (a)
// and the subquery of the ledger filter (h). With 100 due, 60 paid, 10 discount and 30 in j_hkje
// the result is 0. Rounding to six places lets a comparison with zero work when the stored
// fractions do not cancel exactly.
QString receiptOwed(const QString& alias) {
    return QString::fromLatin1(kReceiptOwed).arg(alias);
}
QString returnOwed(const QString& alias) {
    return QString::fromLatin1(kReturnOwed).arg(alias);
}

// The document list: the checked receipts and returns of the period, one row each.
QString documentStatement(const DocQueryConditions& c) {
    // The date basis chosen by the user decides which column the period is tested on. The rq
    // column shown stays the document date in either case.
    const QString receiptDate = c.byCheckDate() ? QStringLiteral("a.j_chkrq") : QStringLiteral("a.j_jhrq");
    const QString returnDate = c.byCheckDate() ? QStringLiteral("a.th_chkrq") : QStringLiteral("a.th_thrq");
    QStringList parts;
    // Kind "ct" drops the receipts and "cj" drops the returns, while another value, the empty one
    // included, keeps both. The kind cannot equal both codes, so at least one select is left and
    // the outer statement is never built around an empty subquery.
    if (c.kind != QLatin1String("ct"))
        parts << QStringLiteral(
                     "select a.j_sn as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
                     "%1 as wfje,a.j_yhje as yhje,'采购进货' as gtype,a.u_sn,a.j_note as dnote,a.a_name,"
                     "a.j_sn2,a.j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'1' as dsort,a.ht_sn,"
                     "a.j_checker as checker,a.j_chkrq as chkrq,a.j_hkje as hkje,a.j_yf,a.j_bzf,a.j_yffs "
                     "from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn and "
                     "a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.j_status=1%2 and %3>=%4 and %3<=%5")
                     .arg(receiptOwed(QStringLiteral("a")), c.binding(QStringLiteral("d")), receiptDate,
                          c.from(), c.to());
    // A union matches columns by position, so this select must list its values in the same order
    // as the receipt select. Where a return has no such value, such as discount, freight or
    // contract, it supplies 0 or an empty text. The differing dsort values keep a receipt and a
    // return from being merged as duplicates.
    if (c.kind != QLatin1String("cj"))
        parts << QStringLiteral(
                     "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,a.th_yfje as yfje,"
                     "a.th_sfje as sfje,%1 as wfje,0 as yhje,'采购退货' as gtype,a.u_sn,a.th_note as dnote,"
                     "a.a_name,'' as j_sn2,0 as j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'2' as dsort,"
                     "'' as ht_sn,a.th_checker as checker,a.th_chkrq as chkrq,a.th_hkje as hkje,0 as j_yf,"
                     "0 as j_bzf,'' as j_yffs from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
                     "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1%2 and "
                     "%3>=%4 and %3<=%5")
                     .arg(returnOwed(QStringLiteral("a")), c.binding(QStringLiteral("d")), returnDate,
                          c.from(), c.to());
    // The outer select makes the aliases djh, dnote and the like usable in conditions, which a
    // where clause beside the original columns could not do. "where 1=1" lets the tail start with
    // "and" whether or not there are other conditions.
    return QStringLiteral("select * from (%1) docs where 1=1").arg(parts.join(QStringLiteral(" union "))) +
           c.listTail(QStringLiteral("ghs_sn like %1 or ghs_name like %1 or ghs_jm like %1 or djh like %1 or "
                                     "j_sn2 like %1 or dnote like %1"));
}

// Under "qk" the ledger rows of documents that still owe an amount.
QString owedLedgerRows(const QString& a) {
    // Each ledger row is checked against its own document through a correlated exists, with the
    // table chosen by gl_flag. A row with another flag, or whose document is not in status 1, is
    // left out. The text begins with "and", so it can only follow an existing where clause.
    return QStringLiteral(
               " and ((%1.gl_flag='cj' and exists (select 1 from jxc_jhd h where h.j_sn=%1.gl_djh and "
               "h.j_status=1 and %2>0)) or (%1.gl_flag='ct' and exists (select 1 from jxc_thd h where "
               "h.gl_djh=%1.gl_djh and h.th_status=1 and %3>0)))")
        .arg(a, receiptOwed(QStringLiteral("h")), returnOwed(QStringLiteral("h")));
}

// The alias a is fixed in this text, so a statement that uses it must call the ledger table a. A
// flag other than 'ct' is labelled as a receipt.
const QString kLedgerType =
    QStringLiteral("case a.gl_flag when 'ct' then '采购退货' else '采购进货' end as gtype");

// The ledger rows of one goods item under the same filters as its total.
QString goodsRowsStatement(const DocQueryConditions& c, const QString& goods) {
    // The class is left joined so that goods without a class still appear, while supplier, goods
    // and warehouse must exist. The arg call applies to the literal alone, before the other parts
    // are joined on, so a percent sign in a filter value cannot be taken for a placeholder.
    QString sql =
        QStringLiteral(
            "select a.*,%1,d.gc_name from jxc_goodslist a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn join "
            "jxc_goods c on a.g_sn=c.g_sn join jxc_ckxx e on a.ck_sn=e.ck_sn left join "
            "jxc_goodsclass d on c.gc_sn=d.gc_sn where 1=1")
            .arg(kLedgerType) +
        c.binding(QStringLiteral("e")) + c.flag(QStringLiteral("a")) + QStringLiteral(" and a.g_sn=") +
        SqlQuote(goods);
    // With an empty key the condition is left out altogether. Supplier fields are read from the
    // supplier table here, which is why this statement joins it and detailStatement does not.
    if (!c.f.key.isEmpty())
        sql += QStringLiteral(
                   " and (b.ghs_sn like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or a.gl_djh like %1 or "
                   "a.gl_note like %1)")
                   .arg(c.key());
    // The helpers receive aliases, not tables: a is the ledger and c the goods in this statement.
    // In detailStatement the goods are b and the warehouse is d, so these arguments cannot be
    // copied from one to the other.
    return sql + c.ledgerPeriod(QStringLiteral("a")) +
           c.ledgerAdvanced(QStringLiteral("a"), QStringLiteral("c")) + c.ledgerOrder(QStringLiteral("a"));
}

// Every ledger row of receipts and returns in the period.
QString detailStatement(const DocQueryConditions& c) {
    // The supplier name comes from the ledger row itself. The test gl_djh<>'' drops rows without a
    // document number, and rows where it is null as well, because a comparison with null is not
    // true in SQL.
    QString sql = QStringLiteral(
                      "select a.*,%1,c.gc_name from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn join "
                      "jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where 1=1")
                      .arg(kLedgerType) +
                  c.binding(QStringLiteral("d")) + c.flag(QStringLiteral("a")) +
                  QStringLiteral(" and a.gl_djh<>''");
    if (!c.f.key.isEmpty())
        sql +=
            QStringLiteral(" and (a.gl_djh like %1 or a.ghs_name like %1 or a.gl_note like %1)").arg(c.key());
    return sql + c.ledgerPeriod(QStringLiteral("a")) +
           c.ledgerAdvanced(QStringLiteral("a"), QStringLiteral("b")) + c.ledgerOrder(QStringLiteral("a"));
}

using K = QueryColumnKind;

std::vector<QueryColumn> lineColumns() {
    // These are the columns for the lines of one document, so date, number and supplier are left
    // out: they are in the row above. The field names are used again in applyRightsAndColumns,
    // which restricts prices and tax by name; rename a field in both places.
    return JoinColumns({{
                            {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
                            {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
                            {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
                            {QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 60},
                        },
                        LedgerAmountColumns(),
                        {
                            {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
                            {QStringLiteral("gl_note"), QStringLiteral("备注"), 140},
                        }});
}

// The ledger rows with their document: date, number, kind and supplier first, then the goods
// and what moved, the rest after.
std::vector<QueryColumn> ledgerColumns(bool withGoods) {
    std::vector<QueryColumn> cols = {
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gtype"), QStringLiteral("单据类型"), 70},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 130},
    };
    // The goods columns are needed in the flat list. Below a summary row each ledger row belongs
    // to the same goods item, so there they would repeat one value and withGoods is false.
    if (withGoods) {
        cols.push_back({QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90});
        cols.push_back({QStringLiteral("g_name"), QStringLiteral("商品名称"), 130});
        cols.push_back({QStringLiteral("dw_name"), QStringLiteral("单位"), 50});
    }
    const std::vector<QueryColumn> rest =
        JoinColumns({{
                         {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
                         {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
                     },
                     LedgerAmountColumns(),
                     {
                         {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
                         {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
                         {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                         {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90},
                         {QStringLiteral("gl_note"), QStringLiteral("备注"), 140},
                     }});
    cols.insert(cols.end(), rest.begin(), rest.end());
    // Specification and class go to the far right, so the amounts stay near the goods name.
    if (withGoods) {
        cols.push_back({QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80});
        cols.push_back({QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80});
    }
    return cols;
}

struct ClosePrintLinesAfter {
    // Running this in a destructor closes the print lines on every way out of the scope, an
    // exception from the preview included.
    ~ClosePrintLinesAfter() { ClosePrintLines(); }
};

DocumentQuerySide purchaseQuerySide() {
    // Designated initialisers must follow the order in which DocumentQuerySide declares its
    // members, so a new entry has its fixed place. Forward means the receipt and back the return.
    // The CJ prefix is also tested as a literal in btnChaKanClick and btnFkClick, so a change here
    // must be made there too.
    return {
        .forwardPrefix = QStringLiteral("CJ"),
        .backPrefix = QStringLiteral("CT"),
        .forwardFlag = QStringLiteral("cj"),
        .backFlag = QStringLiteral("ct"),
        .forwardType = QStringLiteral("采购进货"),
        .forwardTable = QStringLiteral("jxc_jhd"),
        .forwardKey = QStringLiteral("j_sn"),
        .wholeReturnField = QStringLiteral("j_th"),
        .numberField = QStringLiteral("djh"),
        .partyTable = QStringLiteral("jxc_ghsxx"),
        .partyKey = QStringLiteral("ghs_sn"),
        .partyName = QStringLiteral("ghs_name"),
        .partyShort = QStringLiteral("ghs_jm"),
        .cancelForward = &UncheckCgjh,
        .cancelBack = &UncheckCgth,
        .owedLedger = owedLedgerRows,
        .partyCaption = QStringLiteral("供货商名称"),
        .documentTitle = QStringLiteral("采购进货单据表"),
        .summaryTitle = QStringLiteral("商品采购进货汇总表"),
        .detailTitle = QStringLiteral("采购进退货明细表"),
        .detailTemplate = QStringLiteral("jthmxb.fr3"),
        .detailDataSet = QStringLiteral("jthmxb"),
    };
}

}  // namespace

TF_Jthcx::TF_Jthcx()
    : DocumentQueryForm(QStringLiteral("TF_Jthcx"), QStringLiteral("进退货查询"), purchaseQuerySide()) {
    // These options shape the filter row shared by the three views. The entries of dateBases give
    // the user the choice between document date and check date that documentStatement honours.
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("查询日期：");
    o.initialPeriod = PeriodPreset::LastMonth;
    o.dateBases = QStringList{QStringLiteral("开单日期"), QStringLiteral("审核日期")};
    o.keyName = QStringLiteral("tKey");
    o.keyCaption = QStringLiteral("按供货商/单据号/单据备注查询：");
    o.sortOrders = QStringList{QStringLiteral("倒序"), QStringLiteral("顺序")};
    o.searchOnComboChange = true;

    // Each view keeps a copy of this small function and calls it whenever it builds a statement,
    // so the SQL follows the conditions of that moment and not those from construction. It
    // captures this, so the views must not outlive the window.
    auto conditions = [this] { return this->conditions(); };

    QueryView docs;
    docs.name = QStringLiteral("rbDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid1");
    docs.master.queryName = QStringLiteral("Q_Jhd");
    docs.master.countField = QStringLiteral("djh");
    docs.master.columns = {
        {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gtype"), QStringLiteral("单据类型"), 70},
        {QStringLiteral("rq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("yfje"), QStringLiteral("应付金额"), 90, K::Amount, true},
        {QStringLiteral("sfje"), QStringLiteral("实付金额"), 90, K::Amount, true},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, K::Amount, true},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 90, K::Amount, true},
        {QStringLiteral("hkje"), QStringLiteral("付款金额"), 90, K::Amount, true},
        {QStringLiteral("j_yf"), QStringLiteral("运费"), 70, K::Amount, true},
        {QStringLiteral("j_bzf"), QStringLiteral("包装费"), 70, K::Amount, true},
        {QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 90},
        {QStringLiteral("j_sn2"), QStringLiteral("原始单号"), 110},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 80},
        {QStringLiteral("dnote"), QStringLiteral("备注"), 160},
    };
    // The page's own filter argument is ignored on purpose: conditions() also carries the document
    // kind and the date basis used by documentStatement.
    docs.statement = [conditions](const QueryFilter&) { return documentStatement(conditions()); };
    docs.detail.gridName = QStringLiteral("cxGrid2");
    docs.detail.queryName = QStringLiteral("Q_Jhsp2");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = lineColumns();
    // The lines are found by document number alone, without the period or key of the search, so
    // the document appears with its full set of ledger rows even if the search matched on
    // something else.
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral("select * from jxc_goodslist where gl_djh=%1 order by id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("LMsg");
    docs.detailCaption = [](db::Query& doc) {
        return QStringLiteral("单据详细信息：") + doc.FieldByName(QStringLiteral("djh")).AsString() +
               QStringLiteral("  ") + doc.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("采购单据表(&Y)");
    docs.detailExportCaption = QStringLiteral("单据的详细信息(&Z)");
    docs.customPrint = [this] { previewList(); };
    docs.masterDoubleClicked = [this] { btnChaKanClick(); };

    QueryView summary;
    summary.name = QStringLiteral("rbHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid3");
    summary.master.queryName = QStringLiteral("Q_GoodsHZ");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
        {QStringLiteral("sl"), QStringLiteral("数量"), 80, K::Qty, true},
        {QStringLiteral("je"), QStringLiteral("税前金额"), 90, K::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 80, K::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, K::Amount, true},
        {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 80, K::Qty},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = [conditions](const QueryFilter&) { return conditions().summaryStatement(); };
    summary.detail.gridName = QStringLiteral("cxGrid4");
    summary.detail.queryName = QStringLiteral("Q_GoodsList");
    summary.detail.countField = QStringLiteral("gl_kdrq");
    summary.detail.columns = ledgerColumns(false);
    // The goods number of the selected total and the current conditions together select the rows.
    // Without the conditions the rows below would cover other periods and no longer explain the
    // total above them.
    summary.detailStatement = [conditions](db::Query& goods) {
        return goodsRowsStatement(conditions(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("LMsg2");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    summary.exportCaption = QStringLiteral("汇总表(&Y)");
    summary.detailExportCaption = QStringLiteral("商品采购明细表(&Z)");
    summary.customPrint = [this] { previewList(); };
    // The double click is attached to the lower grid because a row of the upper one is a goods
    // item, which has no single document to show.
    summary.detailDoubleClicked = [this] { btnChaKanClick(); };

    QueryView detail;
    detail.name = QStringLiteral("rbMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid5");
    detail.master.queryName = QStringLiteral("Q_GoodsList");
    detail.master.countField = QStringLiteral("gl_kdrq");
    detail.master.columns = ledgerColumns(true);
    detail.statement = [conditions](const QueryFilter&) { return detailStatement(conditions()); };
    detail.exportCaption = QStringLiteral("明细表");
    detail.customPrint = [this] { previewList(); };
    detail.masterDoubleClicked = [this] { btnChaKanClick(); };

    // The order here gives the view indexes: documents first, then summary, then detail.
    // DocumentView, SummaryView and DetailView are used as those indexes below, so a new order
    // would apply rights and menus to the wrong grids. The views are moved, so docs, summary and
    // detail must not be read afterwards.
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    page_ = new QueryPage(o, std::move(views), this);

    // "数据过滤" and "高级查询" sit with the filters.
    btnFilter = addDataFilter(QStringLiteral("btnFilter"), FilterMenu, "mnuCj", QStringLiteral("进货单(&X)"),
                              "mnuCt");
    // The actions are taken by position: everything, receipts, returns, owed. The menu must
    // therefore hold at least these four in this order, since at() requires a valid index and a
    // changed order would attach the members to the wrong filters.
    const QList<QAction*> filters = FilterMenu->actions();
    mnuAllDocs = filters.at(0);
    mnuCj = filters.at(1);
    mnuCt = filters.at(2);
    mnuQk = filters.at(3);
    btnAdvSearch = NewButton(page_, QStringLiteral("btnAdvSearch"), QStringLiteral("高级查询"));
    connect(btnAdvSearch, &QPushButton::clicked, this, &TF_Jthcx::btnAdvSearchClick);
    page_->AddFilter(btnAdvSearch);

    btnChaKan = page_->AddCommand(QStringLiteral("btnChaKan"), QStringLiteral("查看单据"),
                                  [this] { btnChaKanClick(); });
    btnUnCheck = page_->AddCommand(QStringLiteral("btnUnCheck"), QStringLiteral("取消审核"),
                                   [this] { btnUnCheckClick(); });
    btnUnCheckAll = page_->AddCommand(QStringLiteral("btnUnCheckAll"), QStringLiteral("全部取消"),
                                      [this] { btnUnCheckAllClick(); });
    btnZdth =
        page_->AddCommand(QStringLiteral("btnZdth"), QStringLiteral("整单退货"), [this] { btnZdthClick(); });
    btnFk = page_->AddCommand(QStringLiteral("btnFk"), QStringLiteral("采购付款"), [this] { btnFkClick(); });
    btnExit = page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    // The right-click menus of the document list and of its lines.
    DataGrid* list = page_->MasterGrid(DocumentView);
    list->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    // The menu entries are connected to the same handlers as the buttons, so the checks inside
    // those handlers cover both ways in. The window is the parent of the menu and deletes it.
    PopupMenu1 = new QMenu(this);
    N_UnCheck = addMenuItem(PopupMenu1, "N_UnCheck", QStringLiteral("取消审核(&W)"));
    N_Zdth = addMenuItem(PopupMenu1, "N_Zdth", QStringLiteral("整单退货(&X)"));
    N_Fk = addMenuItem(PopupMenu1, "N_Fk", QStringLiteral("单据付款(&Y)"));
    N_Ht = addMenuItem(PopupMenu1, "N_Ht", QStringLiteral("查看合同(&Z)"));
    connect(N_UnCheck, &QAction::triggered, this, &TF_Jthcx::btnUnCheckClick);
    connect(N_Zdth, &QAction::triggered, this, &TF_Jthcx::btnZdthClick);
    connect(N_Fk, &QAction::triggered, this, &TF_Jthcx::btnFkClick);
    connect(N_Ht, &QAction::triggered, this, &TF_Jthcx::N_HtClick);
    popupOn(list, PopupMenu1, false);
    PopupMenu2 = new QMenu(this);
    N_Th = addMenuItem(PopupMenu2, "N_Th", QStringLiteral("退货(&Z)"));
    // The menu on the lines starts the same handler as the whole return, so it acts on the
    // document and not on the line under the pointer.
    connect(N_Th, &QAction::triggered, this, &TF_Jthcx::btnZdthClick);
    popupOn(page_->DetailGrid(DocumentView), PopupMenu2, false);

    // A document that took back a whole receipt, a payment made, an amount owed.
    colourDocumentList();

    // F2 is bound to the page's search button, so the key and a click take the same path.
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(1180, 660);
}

void TF_Jthcx::FormActivate() {
    // The mode is copied once on opening, because DialogMode is shared between windows and
    // btnZdthClick changes it for a while. "cgth" means that the return window opened this one to
    // pick a receipt.
    pickMode_ = DialogMode == QLatin1String("cgth");
    // Clearing the number first means that leaving the window without a choice cannot hand over
    // the receipt picked last time. The search comes last, after the filter is cleared and the
    // columns have been set for the current user.
    ZdthDjh.clear();
    filterKind_.clear();
    page_->Reset();
    applyRightsAndColumns();
    page_->Search();
}

void TF_Jthcx::FormClose() {
    page_->CloseQueries();
}

void TF_Jthcx::applyRightsAndColumns() {
    // Rights 10 and 11 of cggl cover cancelling receipts and returns separately. One of them is
    // enough to enable the single cancel, but cancelling the whole list needs both because the
    // list may mix the two kinds.
    const bool cancelReceipts = HasRight(QStringLiteral("cggl"), 10);
    const bool cancelReturns = HasRight(QStringLiteral("cggl"), 11);
    btnUnCheck->setEnabled(cancelReceipts || cancelReturns);
    N_UnCheck->setEnabled(btnUnCheck->isEnabled());
    btnUnCheckAll->setEnabled(cancelReceipts && cancelReturns);
    // The return window and the payment dialog belong to other windows: without them the
    // commands stay off.
    const bool returns = IsWindowRegistered(kReturnWindow);
    btnZdth->setEnabled(returns && HasRight(QStringLiteral("cggl"), 2));
    N_Zdth->setEnabled(returns);
    N_Th->setEnabled(returns);
    // In this window ParamBarunique switches payments: it shows the button and the hkje column and
    // is needed for the menu entry. The menu entry tests it separately because a hidden button can
    // still count as enabled.
    const bool payments = StrIsTrue(ParamBarunique);
    btnFk->setVisible(payments);
    btnFk->setEnabled(IsWindowRegistered(kPaymentWindow));
    N_Fk->setEnabled(payments && btnFk->isEnabled());
    const bool contracts = StrIsTrue(ParamHt);
    N_Ht->setEnabled(contracts && IsWindowRegistered(kContractWindowName));
    page_->PrintButton()->setEnabled(RightShowCost);

    DataGrid* docs = page_->MasterGrid(DocumentView);
    // Two switches are used on the columns: SetColumnAllowed follows the user's cost right, and
    // SetColumnVisible follows the program's settings. Keep them apart, so that turning on a
    // setting does not show prices to a user without the right.
    for (const char* f : {"yfje", "sfje", "wfje", "yhje"})
        docs->SetColumnAllowed(QLatin1String(f), RightShowCost);
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"})
        docs->SetColumnVisible(QLatin1String(f), StrIsTrue(ParamKddy));
    docs->SetColumnVisible(QStringLiteral("hkje"), payments);
    docs->SetColumnVisible(QStringLiteral("j_sn2"), StrIsTrue(ParamYsdh));
    docs->SetColumnVisible(QStringLiteral("ht_sn"), contracts);

    const bool tax = StrIsTruePay(ParamHs, QStringLiteral("cj"));
    // These are the three grids with ledger columns: the lines of a document, the rows behind a
    // total, and the flat list. A further grid with such columns must be added here, or its prices
    // would not follow the cost right.
    for (DataGrid* g :
         {page_->DetailGrid(DocumentView), page_->DetailGrid(SummaryView), page_->MasterGrid(DetailView)}) {
        for (const char* f : {"gl_dj", "gl_zje"}) g->SetColumnAllowed(QLatin1String(f), RightShowCost);
        // The tax breakdown needs both conditions, the cost right and the tax setting. Without tax
        // the user still sees the unit price and the total, gl_dj and gl_zje, which the loop above
        // handles.
        for (const char* f : {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje"}) {
            g->SetColumnAllowed(QLatin1String(f), RightShowCost);
            g->SetColumnVisible(QLatin1String(f), tax);
        }
    }
    // The discount rate is shown when discounts are switched on and the user may see costs; either
    // one missing hides it.
    page_->DetailGrid(DocumentView)
        ->SetColumnVisible(QStringLiteral("gl_dzl"), StrIsTrue(ParamJhzk) && RightShowCost);
    DataGrid* totals = page_->MasterGrid(SummaryView);
    totals->SetColumnAllowed(QStringLiteral("zje"), RightShowCost);
    for (const char* f : {"je", "taxje"}) {
        totals->SetColumnAllowed(QLatin1String(f), RightShowCost);
        totals->SetColumnVisible(QLatin1String(f), tax);
    }
}

void TF_Jthcx::btnSearch2Click() {
    page_->Search();
}

void TF_Jthcx::SetTypeFilter(const QString& filter) {
    setFilterKind(filter);
}

void TF_Jthcx::btnAdvSearchClick() {
    // The dialog is passed as a function, so the form is fetched when the search asks for it and
    // not before.
    runAdvancedSearch(QStringLiteral("cgth_zdth"), [] { return Form(F_Cgth_Zdth_Search); });
}

void TF_Jthcx::btnChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // A number starting with CJ is a receipt and goes to the general document preview. Another
    // number is handled as a return, whose print data is prepared here by hand. An empty number
    // means there is no current document, and nothing happens.
    if (number.startsWith(QLatin1String("CJ"))) {
        PreviewDocument(PurchaseReceiptKind(), number, QStringLiteral("2"), nullptr, this);
        return;
    }
    // This must be declared before the report: locals are destroyed in reverse order, so the
    // report goes first and the print lines it may still be using are closed after it.
    ClosePrintLinesAfter close;
    report::Report r;
    PrepareDocumentPrint(r, number, QStringLiteral("cgth"), QStringLiteral("2"));
    r.Preview(this, QStringLiteral("采购退货单"));
}

void TF_Jthcx::btnUnCheckClick() {
    if (!btnUnCheck->isEnabled()) return;
    cancelCurrentDocument();
}

void TF_Jthcx::btnUnCheckAllClick() {
    // Both buttons are tested because the handler can be called by code as well as by a click. The
    // single cancel must be available before the cancel of the whole list may run.
    if (!btnUnCheck->isEnabled() || !btnUnCheckAll->isEnabled()) return;
    cancelAllListed();
}

void TF_Jthcx::btnZdthClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    if (!IsWindowRegistered(kReturnWindow)) return;
    if (!mayReturnWhole(number)) return;
    // The receipt as the return window will take it: with its supplier, warehouse and handler.
    if (Db().scalar(QStringLiteral("select count(*) from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where "
                                   "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_sn=?1"),
                    {number})
            .toLongLong() == 0)
        return;
    // The number is set after the last check, so a refused receipt never reaches the return
    // window.
    ZdthDjh = number;
    if (pickMode_) {
        // The return window that opened the query takes the receipt when it closes.
        page_->CloseQueries();
        accept();
        return;
    }
    FormBase* returns = WindowInstance(kReturnWindow);
    // DialogMode is a shared variable: the return window has to find "cgth" there while it is
    // open, and afterwards the old value is put back for the code that runs next. pickMode_ is not
    // affected, since it was copied on opening.
    const QString mode = DialogMode;
    DialogMode = QStringLiteral("cgth");
    ShowModalForm(returns);
    DialogMode = mode;
    // The return window may have saved changes, so the supplier list is reopened and the search
    // repeated to show current amounts.
    OpenGhsList();
    page_->Search();
}

void TF_Jthcx::btnFkClick() {
    // The setting and the registry are tested again because the menu entry calls this handler too,
    // and the window must exist before payDocument is given its name.
    if (!StrIsTrue(ParamBarunique) || !IsWindowRegistered(kPaymentWindow)) return;
    // The amounts due and paid are columns of the document list; the other views have no such
    // fields to read.
    if (page_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("付款只能在“单据表”进行！"));
        return;
    }
    const int row = currentDocument();
    if (row < 0) return;
    DataGrid* docs = page_->MasterGrid(DocumentView);
    // Cells are read by the aliases from documentStatement, so receipts and returns share the same
    // field names here. A cell that holds no number counts as 0.
    auto amount = [docs, row](const char* field) { return docs->Cell(row, QLatin1String(field)).toDouble(); };
    const QString number = docs->Text(row, QStringLiteral("djh"));
    const bool receipt = number.startsWith(QLatin1String("CJ"));
    const double due = RoundAmount(amount("yfje"));
    // Sums are rounded before they are compared, since 0.1 plus 0.2 is not exactly 0.3 in binary.
    // For a receipt with 100 due, 60 paid, 10 discount and 20 in hkje, 90 is below 100 and the
    // payment goes on; with 30 in hkje the sides are equal and the message appears.
    const bool owes = receipt ? RoundAmount(amount("sfje") + amount("yhje") + amount("hkje")) < due
                              : RoundAmount(amount("sfje") + amount("hkje")) > due;
    if (!owes) {
        MsgInfo(QStringLiteral("该单据不需要付款！"));
        return;
    }
    payDocument(number, kPaymentWindow);
}

void TF_Jthcx::N_HtClick() {
    // The row is tested first, as the contract belongs to the selected document, and ParamHt is
    // the same setting that shows the contract column.
    if (currentDocument() < 0 || !StrIsTrue(ParamHt)) return;
    showContract();
}
