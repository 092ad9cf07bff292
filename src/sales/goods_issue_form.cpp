/*
 * Sets up the goods issue window by filling a TiedFormTabs with views for the issue documents, a
 * summary per goods, the single issue lines and the sales still waiting for issue, and passing it
 * to BuildTiedTabs. The summary and line lists share one source: issueLines writes the FROM and
 * WHERE part, which issueSummary groups and issueLineRows lists, so both apply the same filters to
 * the same checked issues. A row chosen in the summary leads back to issueLineRows with its goods
 * number.
 */
#include "sales/goods_issue_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "sales/goods_issue_ops.h"
#include "sales/sale_kinds.h"

TF_Spck* F_Spck = nullptr;

namespace {

using K = QueryColumnKind;

// The checked issues' lines under the query tab's filters: a line a, its header h, the
// customer b, the warehouse c and the sale line p it issued.
QString issueLines(const QueryFilter& f) {
    // The left joins keep an issue line even when its sale line or its goods record is not found.
    // The tables after the comma are inner joins, so a line without header, customer or warehouse
    // drops out. The ON conditions may name only a, p and g, because h, b and c are joined later.
    // The text ends inside the WHERE clause, so whatever is appended must begin with " and " or
    // close the conditions.
    QString sql =
        QStringLiteral(
            " from jxc_cksp a left join jxc_lsxssp p on p.id2=a.id2 and p.gl_djh=a.gl_djh2 left join "
            "jxc_goods g on g.g_sn=a.g_sn,jxc_ckd h,jxc_khxx b,jxc_ckxx c where a.gl_djh=h.gl_djh and "
            "h.kh_sn=b.kh_sn and h.ck_sn=c.ck_sn and h.ck_status=1") +
        f.period(QStringLiteral("h.ck_rq")) + OperatorWarehouseBinding(QStringLiteral("c"));
    // The value -1 stands for all warehouses and adds no condition.
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and h.ck_sn=") + SqlQuote(f.warehouse);
    // One arg call replaces all five %1 marks with the same pattern. There are no quotes around
    // the marks, so likeKey has to deliver a complete SQL literal. The brackets hold the or-chain
    // together; without them a match on one field would bypass the period, warehouse and status
    // conditions.
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (h.gl_djh like %1 or a.t_ph like %1 or b.kh_name like %1 or b.kh_jm like %1 or "
                   "b.kh_sn like %1)")
                   .arg(f.likeKey());
    return sql;
}

// Per goods and unit: the quantities issued, and those sold on the sale lines they issued,
// each sale line counted once.
QString issueSummary(const QueryFilter& f) {
    // Works in two steps. The inner query makes one row per goods, unit and sale line, adding up
    // the issued quantities but taking the sold quantity with max, since it repeats on each issue
    // line of the same sale line. The outer query then sums those rows. For a sale line of 10
    // issued as 4 and 6, the inner row holds 10 issued and 10 sold, where a plain sum would give
    // 20 sold. The goods fields are wrapped in max only because they are not in the GROUP BY.
    return QStringLiteral(
               "select x.g_sn,max(g.g_name) as g_name,x.dw_name,max(g.gg_name) as gg_name,max(g.color_name) "
               "as "
               "color_name,max(g.g_sccs) as g_sccs,max(g.g_kc) as g_kc,max(g.g_bz) as g_bz,sum(x.cksl) as "
               "cksl,"
               "sum(x.lssl) as lssl from (select a.g_sn,a.dw_name,a.id2,sum(a.ck_sl) as cksl,max(p.ls_sl) as "
               "lssl"
               "%1 group by a.g_sn,a.dw_name,a.id2) x join jxc_goods g on g.g_sn=x.g_sn group by "
               "x.g_sn,x.dw_name "
               "order by x.g_sn")
        .arg(issueLines(f));
}

// Lists the single issue lines under the filter, for one goods number or for all. A null string
// means all goods; an empty string that is not null still adds the condition and looks for an
// empty goods number.
QString issueLineRows(const QueryFilter& f, const QString& goods) {
    QString sql =
        QStringLiteral(
            "select a.*,p.ls_sl,g.g_name,g.gg_name,g.color_name,b.kh_name,c.ck_name,h.ck_rq,h.ck_checker,"
            "h.ck_chkrq,h.ck_note") +
        issueLines(f);
    if (!goods.isNull()) sql += QStringLiteral(" and a.g_sn=") + SqlQuote(goods);
    return sql + QStringLiteral(" order by a.id");
}

}  // namespace

TF_Spck::TF_Spck() : TiedDocumentForm(GoodsIssueKind()) {
    F_Spck = this;
    // The references docs, summary, detail and waiting below point into this local structure, so
    // each view must be complete before it is moved into BuildTiedTabs at the end.
    TiedFormTabs t;
    t.queryCaption = QStringLiteral("出库查询");
    t.queryKeyName = QStringLiteral("tKey");
    t.queryKeyCaption = QStringLiteral("客户/单据号：");

    // Only columns, counting field and print layout are given for the documents. Unlike the
    // summary and the line list, this view gets no statement here.
    QueryView& docs = t.documents;
    docs.name = QStringLiteral("rDjb");
    docs.master.queryName = QStringLiteral("Q_Rkd");
    docs.master.countField = QStringLiteral("gl_djh");
    docs.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ck_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ck_name"), QStringLiteral("出库仓库"), 90},
        {QStringLiteral("ck_zsl"), QStringLiteral("出库数量"), 80, K::Qty, true},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ck_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ck_chkrq"), QStringLiteral("审核时间"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ck_note"), QStringLiteral("备注"), 160},
    };
    docs.detail.queryName = QStringLiteral("Q_Rksp2");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    docs.print.title = QStringLiteral("出库单据清单");
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 34},
                          {QStringLiteral("开单日期"), QStringLiteral("ck_rq"), 24},
                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 28},
                          {QStringLiteral("出库数量"), QStringLiteral("ck_zsl"), 24, 2, true},
                          {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 40},
                          {QStringLiteral("经办人"), QStringLiteral("u_name"), 20},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20}};

    QueryView& summary = t.summary;
    summary.name = QStringLiteral("rHzb");
    summary.master.queryName = QStringLiteral("Q_Rkhz");
    summary.master.countField = QStringLiteral("g_sn");
    // The names must match the result columns of issueSummary. Its cksl and lssl are the issued
    // and sold sums, and lssl may be totalled because each sale line went into it once.
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("g_kc"), QStringLiteral("总库存数"), 80, K::Qty, true},
        {QStringLiteral("cksl"), QStringLiteral("出库数量"), 80, K::Qty, true},
        {QStringLiteral("lssl"), QStringLiteral("销售数量"), 80, K::Qty, true},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = &issueSummary;
    summary.detail.queryName = QStringLiteral("Q_Rkhz2");
    summary.detail.countField = QStringLiteral("gl_djh");
    // The sold quantity has no total in this list, unlike the issued one. A sale line issued in
    // several parts shows its full quantity on each row, so 10 issued as 4 and 6 would add up to
    // 20.
    summary.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位名称"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格名称"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    // Takes the query tab's filter at the moment of the call and adds the goods number of the
    // current summary row, so the lines obey the same kind of conditions as the sums above them.
    summary.detailStatement = [this](db::Query& goods) {
        return issueLineRows(QueryTab()->Filter(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("gname");
    summary.print.title = QStringLiteral("商品出库汇总表");
    summary.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                             {QStringLiteral("出库数量"), QStringLiteral("cksl"), 22, 2, true},
                             {QStringLiteral("销售数量"), QStringLiteral("lssl"), 22, 2, true},
                             {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 22, 2, true},
                             {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24}};

    QueryView& detail = t.detail;
    detail.name = QStringLiteral("rMxb");
    detail.master.queryName = QStringLiteral("Q_Rklist");
    detail.master.countField = QStringLiteral("gl_djh");
    // As in the summary's line list, only the issued quantity is totalled; the sold quantity can
    // repeat over partial issues. The printed columns follow the same rule.
    detail.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ck_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("ck_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ck_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
        {QStringLiteral("ck_note"), QStringLiteral("备注"), 120},
    };
    // The null string leaves out the goods condition, so every line that passes the filter is
    // listed.
    detail.statement = [](const QueryFilter& f) { return issueLineRows(f, QString()); };
    detail.print.title = QStringLiteral("商品出库明细表");
    detail.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                            {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                            {QStringLiteral("出库数量"), QStringLiteral("ck_sl"), 22, 2, true},
                            {QStringLiteral("销售数量"), QStringLiteral("ls_sl"), 22},
                            {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("开单日期"), QStringLiteral("ck_rq"), 22}};

    t.viewName = QStringLiteral("btn_Chakan3");
    t.uncheckName = QStringLiteral("btn_UnChk");
    t.uncheckAllName = QStringLiteral("btn_UnChkAll");
    t.exitName3 = QStringLiteral("btn_Exit3");
    t.cancelRight = {QStringLiteral("xsgl"), 13};

    t.waitingCaption = QStringLiteral("待出库单据查询");
    t.waitingKeyCaption = QStringLiteral("按客户/单据号/单据备注查询：");
    // The fields of this view belong to the sale, not to the issue, hence the ls_ names. As with
    // the documents, no statement is given here.
    QueryView& waiting = t.waiting;
    waiting.name = QStringLiteral("rbWaiting");
    waiting.caption = QStringLiteral("待出库单据");
    waiting.master.queryName = QStringLiteral("Q_Lsxsd");
    waiting.master.countField = QStringLiteral("gl_djh");
    waiting.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ls_yfje"), QStringLiteral("应收金额"), 85, K::Amount, true},
        {QStringLiteral("ls_sfje"), QStringLiteral("实收金额"), 85, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 160},
    };
    waiting.detail.queryName = QStringLiteral("Q_Lsxssp2");
    waiting.detail.countField = QStringLiteral("g_sn");
    waiting.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("ls_cksl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty, true},
        {QStringLiteral("ls_taxdj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
    };

    t.cancelRestCaption = QStringLiteral("取消出库");
    t.exitName4 = QStringLiteral("btn_Exit4");
    // These two name fields of the waiting sales and must agree with the columns listed above.
    t.sourceNote = QStringLiteral("ls_note");
    t.sourceDate = QStringLiteral("ls_xsrq");
    // The sales' amounts only with the right to see sale prices.
    t.priceRight = &RightShowSalePrice;
    // The first list covers the amount columns of the sales, the second those of their lines.
    // Together they name each column marked as an amount in the waiting view, so an amount column
    // added there has to be entered here too, or the right would not cover it.
    t.priceColumns = {QStringLiteral("ls_yfje"), QStringLiteral("ls_sfje")};
    t.linePriceColumns = {QStringLiteral("ls_taxdj"), QStringLiteral("ls_zje")};
    // The text tells the user what cancelling does: the quantities not yet issued will no longer
    // go out, and a new customer return is created to offset them. It has to stay true to what
    // CancelIssueRest does.
    t.cancelRestQuestion = QStringLiteral(
        "您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成"
        "一个新的顾客退货单据\r\n\r\n冲平未出库商品的数量，确认吗？");
    t.cancelRest = &CancelIssueRest;
    // The structure is given away here, so neither t nor the references into it may be used
    // afterwards. The two buttons are fetched only now because they belong to the tabs this call
    // builds.
    BuildTiedTabs(std::move(t));
    btn_UnChk = UncheckButton();
    btn_UnChkAll = UncheckAllButton();
}
