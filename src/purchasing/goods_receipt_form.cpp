/*
 * Describes the goods receipt window as data and leaves the building and running of its tabs to
 * the shared tied-document form. The constructor fills one TiedFormTabs with columns, print
 * layouts, captions and statement functions, hands it over once, and only then picks up the cancel
 * buttons. The summary and the line list share one FROM and WHERE text from filteredLines and
 * splice their extra joins into it, so both follow the same filters. Closing the rest of a waiting
 * purchase receipt is passed on to CancelReceiptRest, which writes the return document.
 */
#include "purchasing/goods_receipt_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/purchase_kinds.h"

// Null until the constructor runs; constructing another form makes this point to the newer one.
TF_Cgrk* F_Cgrk = nullptr;

namespace {

using K = QueryColumnKind;

// The checked receipts' lines under the query tab's filters: a line a, its header h, the
// supplier b and the warehouse c.
QString filteredLines(const QueryFilter& f) {
    // The text begins at FROM, so a caller puts its own select list in front. The callers also
    // search it for the literal " from jxc_rksp a," to add joins: change that alias or spacing and
    // the replacement finds nothing, which leaves alias p undefined in their SQL. Aliases h and c
    // are named again in the period and warehouse conditions. The plain joins leave out a line
    // whose header, supplier or warehouse record is absent.
    QString sql =
        QStringLiteral(
            " from jxc_rksp a,jxc_rkd h,jxc_ghsxx b,jxc_ckxx c where a.gl_djh=h.gl_djh and h.ghs_sn=b.ghs_sn "
            "and h.ck_sn=c.ck_sn and h.rk_status=1") +
        f.period(QStringLiteral("h.rk_rq")) + OperatorWarehouseBinding(QStringLiteral("c"));
    // "-1" stands for all warehouses and adds no condition.
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and h.ck_sn=") + SqlQuote(f.warehouse);
    // The pattern puts no quotes around %1, so likeKey has to return a complete quoted SQL
    // literal. One arg call fills all four places.
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (h.gl_djh like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or b.ghs_sn like %1)")
                   .arg(f.likeKey());
    return sql;
}

// Per goods and unit: the quantities received, and those bought on the purchase lines they
// came against, each purchase line counted once.
QString summaryStatement(const QueryFilter& f) {
    // Works in two steps because several receipts can come against one purchase line. The inner
    // query groups by id2, adding up rk_sl but taking jh_sl once with max: a purchase line of 10
    // received as 4 and 6 gives rksl 10 and jhsl 10, where a plain sum would give 20. The outer
    // query then adds these up per goods and unit. jhsl is the purchase line's full quantity even
    // when the period covers only part of its receipts. Goods without a jxc_goods record drop out
    // at the outer join.
    return QStringLiteral(
               "select x.g_sn,max(g.g_name) as g_name,x.dw_name,max(g.gg_name) as gg_name,max(g.color_name) "
               "as "
               "color_name,max(g.g_sccs) as g_sccs,max(g.g_kc) as g_kc,max(g.g_bz) as g_bz,sum(x.rksl) as "
               "rksl,"
               "sum(x.jhsl) as jhsl from (select a.g_sn,a.dw_name,a.id2,sum(a.rk_sl) as rksl,max(p.jh_sl) as "
               "jhsl "
               "%1 group by a.g_sn,a.dw_name,a.id2) x join jxc_goods g on g.g_sn=x.g_sn group by "
               "x.g_sn,x.dw_name "
               "order by x.g_sn")
        .arg(filteredLines(f).replace(
            QStringLiteral(" from jxc_rksp a,"),
            QStringLiteral(" from jxc_rksp a left join jxc_jhsp p on p.id2=a.id2 and "
                           "p.j_sn=a.j_sn,")));
}

// A null goods string lists the lines of all goods. The test is isNull, so an empty but non-null
// string still adds the condition and matches only lines with an empty g_sn.
QString lineRowsStatement(const QueryFilter& f, const QString& goods) {
    QString lines = filteredLines(f);
    // Left joins keep a receipt line in the list when its purchase line or goods record is not
    // found; the columns from p and g are then null. The joins must stand directly behind a,
    // before the comma list goes on, since their conditions refer to a.
    lines.replace(
        QStringLiteral(" from jxc_rksp a,"),
        QStringLiteral(" from jxc_rksp a left join jxc_jhsp p on p.id2=a.id2 and p.j_sn=a.j_sn left join "
                       "jxc_goods g on g.g_sn=a.g_sn,"));
    QString sql =
        QStringLiteral(
            "select a.*,p.jh_sl,g.g_name,g.gg_name,g.color_name,b.ghs_name,c.ck_name,h.rk_rq,h.rk_checker,"
            "h.rk_chkrq,h.rk_note") +
        lines;
    if (!goods.isNull()) sql += QStringLiteral(" and a.g_sn=") + SqlQuote(goods);
    // The id order keeps the lines in a fixed sequence from one refresh to the next.
    return sql + QStringLiteral(" order by a.id");
}

}  // namespace

// The order matters at the end: the description must be complete before BuildTiedTabs takes it,
// and the buttons are asked for after that.
TF_Cgrk::TF_Cgrk() : TiedDocumentForm(GoodsReceiptKind()) {
    F_Cgrk = this;
    TiedFormTabs t;
    t.queryCaption = QStringLiteral("入库查询");
    t.queryKeyName = QStringLiteral("tKey3");
    t.queryKeyCaption = QStringLiteral("供货商/单据号：");

    // A reference into t, like summary, detail and open below: what is set through it lands
    // directly in the description.
    QueryView& docs = t.documents;
    docs.name = QStringLiteral("rbDjb");
    docs.master.queryName = QStringLiteral("Q_Rkd");
    docs.master.countField = QStringLiteral("ghs_name");
    docs.master.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("rk_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ck_name"), QStringLiteral("入库仓库"), 90},
        {QStringLiteral("rk_zsl"), QStringLiteral("入库数量"), 80, K::Qty, true},
        {QStringLiteral("rk_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("rk_chkrq"), QStringLiteral("审核时间"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("rk_note"), QStringLiteral("备注"), 160},
    };
    docs.detail.queryName = QStringLiteral("Q_Rksp");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("rk_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    docs.print.title = QStringLiteral("入库单据清单");
    // Print columns start with the caption and then the field, the reverse of the screen columns
    // above. Both are strings, so a swapped pair compiles and shows up only when the list is used.
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 34},
                          {QStringLiteral("开单日期"), QStringLiteral("rk_rq"), 24},
                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 28},
                          {QStringLiteral("入库数量"), QStringLiteral("rk_zsl"), 24, 2, true},
                          {QStringLiteral("经办人"), QStringLiteral("u_name"), 20},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20},
                          {QStringLiteral("备注"), QStringLiteral("rk_note"), 40}};

    QueryView& summary = t.summary;
    summary.name = QStringLiteral("rbHzb");
    summary.master.queryName = QStringLiteral("Q_RkHz");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("rksl"), QStringLiteral("入库数量"), 80, K::Qty, true},
        {QStringLiteral("jhsl"), QStringLiteral("进货数量"), 80, K::Qty, true},
        {QStringLiteral("g_kc"), QStringLiteral("总库存数"), 80, K::Qty, true},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    // Stored as a function, not as finished SQL, so the statement can be made anew from the filter
    // it is given.
    summary.statement = &summaryStatement;
    summary.detail.queryName = QStringLiteral("Q_RkHzMx");
    summary.detail.countField = QStringLiteral("gl_djh");
    summary.detail.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("rk_sl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    // Runs with the tab's filter as it stands at the moment of the call, plus the goods of the
    // summary row passed in. The match is on the goods number alone, so receipts of the same goods
    // in another unit appear too, told apart by dw_name.
    summary.detailStatement = [this](db::Query& goods) {
        return lineRowsStatement(QueryTab()->Filter(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("LMsg32");
    summary.print.title = QStringLiteral("商品入库汇总表");
    summary.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                             {QStringLiteral("入库数量"), QStringLiteral("rksl"), 22, 2, true},
                             {QStringLiteral("进货数量"), QStringLiteral("jhsl"), 22, 2, true},
                             {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 22, 2, true},
                             {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24}};

    QueryView& detail = t.detail;
    detail.name = QStringLiteral("rbMxb");
    detail.master.queryName = QStringLiteral("Q_RkMx");
    detail.master.countField = QStringLiteral("gl_djh");
    // jh_sl repeats the purchase line's whole quantity on each receipt line that came against it.
    // With 10 bought and received as 4 and 6, two rows show 10, so this column cannot be added up
    // as the summary's jhsl can.
    detail.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("rk_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库"), 80},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("rk_sl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("rk_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("rk_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("rk_note"), QStringLiteral("备注"), 120},
    };
    // The null QString is what makes lineRowsStatement leave out the goods condition; an empty
    // literal would not do the same.
    detail.statement = [](const QueryFilter& f) { return lineRowsStatement(f, QString()); };
    detail.print.title = QStringLiteral("商品入库明细表");
    detail.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                            {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                            {QStringLiteral("入库数量"), QStringLiteral("rk_sl"), 22, 2, true},
                            {QStringLiteral("进货数量"), QStringLiteral("jh_sl"), 22},
                            {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("开单日期"), QStringLiteral("rk_rq"), 22}};
    t.viewName = QStringLiteral("btnChaKan3");
    t.uncheckName = QStringLiteral("btnUnCheck");
    t.uncheckAllName = QStringLiteral("btnUnCheckAll");
    t.exitName3 = QStringLiteral("btnExit3");
    t.cancelRight = {QStringLiteral("cggl"), 12};

    t.waitingCaption = QStringLiteral("待入库单据查询");
    t.waitingKeyCaption = QStringLiteral("按供货商/单据号/单据备注查询：");
    QueryView& open = t.waiting;
    open.name = QStringLiteral("rbOpen");
    open.caption = QStringLiteral("待入库单据");
    open.master.queryName = QStringLiteral("Q_Jhd4");
    open.master.countField = QStringLiteral("j_sn");
    open.master.columns = {
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 85, K::Amount, true},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 85, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 160},
    };
    open.detail.queryName = QStringLiteral("Q_Jhsp4");
    open.detail.countField = QStringLiteral("g_sn");
    // What is still to come on a line is jh_sl less jh_rksl less the cancelled jh_qxsl, and the
    // last has no column here. A line of 10 with 6 received and 4 cancelled therefore shows 6
    // against 10 though nothing is open.
    open.detail.columns = {
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("jh_rksl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty, true},
        {QStringLiteral("jh_taxdj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
    };
    t.cancelRestCaption = QStringLiteral("取消入库");
    t.exitName4 = QStringLiteral("btnExit4");
    t.sourceNote = QStringLiteral("j_note");
    t.sourceDate = QStringLiteral("j_jhrq");
    // Prices of the purchase receipts only with the right to see costs.
    t.priceRight = &RightShowCost;
    // These names and those in linePriceColumns must match field names in the master and detail
    // columns above. A further money column in either table has to be named here as well to come
    // under the right.
    t.priceColumns = {QStringLiteral("j_yfje"), QStringLiteral("j_sfje")};
    t.linePriceColumns = {QStringLiteral("jh_taxdj"), QStringLiteral("jh_zje")};
    // CancelReceiptRest asks nothing itself and starts writing as soon as it finds open lines, so
    // this question is the place where the user learns of the return document it creates.
    t.cancelRestQuestion = QStringLiteral(
        "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n"
        "将会自动生成一个新的采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？");
    t.cancelRest = &CancelReceiptRest;
    // t is moved from here on, and docs, summary, detail and open refer into it, so none of them
    // may be used below this line.
    BuildTiedTabs(std::move(t));
    // The header gives both button pointers no initial value; they can be used only once these two
    // lines have run.
    btnUnCheck = UncheckButton();
    btnUnCheckAll = UncheckAllButton();
}
