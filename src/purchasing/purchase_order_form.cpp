/*
 * Describes the purchase order window as data for a shared order form. Two query views, one row
 * per checked order with its lines below and one row per order line, each pair grid columns with a
 * function that builds the SQL from the filter. The constructor hands both views, the texts of the
 * query tab and the document kind to the base, then publishes the buttons the base holds. One list
 * of goods columns serves both views, and adjustQueryColumns ties the discounted price to the cost
 * right.
 */
#include "purchasing/purchase_order_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "purchasing/purchase_kinds.h"

TF_Cgd* F_Cgd = nullptr;

namespace {

using K = QueryColumnKind;

// The goods columns of an order line.
std::vector<QueryColumn> lineColumns() {
    // Both views use this list, and ordersView inserts into its copy by position, so a column
    // added or removed before jh_sl moves the place where dj lands.
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("jh_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("jh_je"), QStringLiteral("金额"), 80, K::Amount, true},
        {QStringLiteral("jh_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("jh_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("jh_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 90, K::Amount, true},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("jh_bz"), QStringLiteral("商品备注"), 100},
    };
}

QueryView ordersView() {
    QueryView v;
    v.name = QStringLiteral("rbDjb");
    v.caption = QStringLiteral("单据表");
    v.master.gridName = QStringLiteral("cxGrid4");
    v.master.queryName = QStringLiteral("Q_Cgd");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 150},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 90, K::Amount, true},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 90, K::Amount, true},
        {QStringLiteral("j_kmmc"), QStringLiteral("付款方式"), 80},
        {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 160},
    };
    v.statement = [](const QueryFilter& f) {
        // The joins are inner joins: an order whose supplier, warehouse or handler row is missing
        // drops out of the list. OrderQueryConditions is appended inside the open where clause and
        // refers to the tables as f and b, so a changed alias must be changed in its arguments
        // too.
        return QStringLiteral(
                   "select f.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd f,jxc_ghsxx b,jxc_ckxx c,"
                   "jxc_user d where f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and f.ghs_sn=b.ghs_sn and "
                   "f.j_status=1 ") +
               OrderQueryConditions(f, QStringLiteral("f"), QStringLiteral("j_jhrq"),
                                    QStringLiteral("f.gl_djh,f.j_note,b.ghs_name,b.ghs_jm,b.ghs_sn")) +
               QStringLiteral(" order by f.id desc");
    };
    v.detail.gridName = QStringLiteral("cxGrid5");
    v.detail.queryName = QStringLiteral("Q_Cgsp");
    v.detail.countField = QStringLiteral("g_sn");
    std::vector<QueryColumn> lines = lineColumns();
    // Position 7 is just before jh_sl: jh_dj is at 5 and jh_dzl at 6, so the discounted price
    // follows the two values it is made from. linesView does not get this column, and its
    // statement does not select dj.
    lines.insert(lines.begin() + 7,
                 QueryColumn{QStringLiteral("dj"), QStringLiteral("折后价"), 70, K::Amount});
    v.detail.columns = lines;
    v.detailStatement = [](db::Query& order) {
        // The discounted price is computed here and not read from a column: a price of 20 with a
        // discount of 0.9 shows 18. The order number becomes a literal in the text, hence
        // SqlQuote.
        return QStringLiteral(
                   "select a.*,a.jh_dj*a.jh_dzl as dj,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                   "b.g_bz from jxc_cgsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("ghsname3");
    v.detailCaption = [](db::Query& order) {
        return order.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    v.exportCaption = QStringLiteral("采购订单");
    return v;
}

QueryView linesView() {
    QueryView v;
    v.name = QStringLiteral("rbMxb");
    v.caption = QStringLiteral("明细表");
    v.master.gridName = QStringLiteral("cxGrid6");
    v.master.queryName = QStringLiteral("Q_Cgsp2");
    v.master.countField = QStringLiteral("gl_djh");
    std::vector<QueryColumn> columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
    };
    // The goods columns go between the order's identity and its payment and check data, so each
    // row reads as order, goods, then the rest of the order.
    for (const QueryColumn& c : lineColumns()) columns.push_back(c);
    for (const QueryColumn& c : std::initializer_list<QueryColumn>{
             {QStringLiteral("j_kmmc"), QStringLiteral("付款方式"), 80},
             {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
             {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
             {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
             {QStringLiteral("j_note"), QStringLiteral("备注"), 140},
         })
        columns.push_back(c);
    v.master.columns = columns;
    // Lines of pending orders too; the remark is the order's.
    v.statement = [](const QueryFilter& f) {
        // Each row is a line joined to its order by gl_djh, so the order's values repeat on every
        // one of its lines. The sort by number and then by line id keeps the lines of one order
        // together.
        return QStringLiteral(
                   "select a.*,b.ghs_name,c.ck_name,d.u_name,f.j_jhrq,f.j_kmmc,f.j_checker,f.j_chkrq,"
                   "f.j_note,e.g_name,e.gg_name,e.color_name,e.g_sccs from jxc_cgsp a,jxc_ghsxx b,"
                   "jxc_ckxx c,jxc_user d,jxc_goods e,jxc_cgd f where a.gl_djh=f.gl_djh and "
                   "f.ghs_sn=b.ghs_sn and f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and a.g_sn=e.g_sn ") +
               OrderQueryConditions(f, QStringLiteral("f"), QStringLiteral("j_jhrq"),
                                    QStringLiteral("a.gl_djh,f.j_note,b.ghs_sn,b.ghs_name,b.ghs_jm")) +
               QStringLiteral(" order by a.gl_djh desc,a.id desc");
    };
    v.exportCaption = QStringLiteral("采购订单明细");
    return v;
}

OrderQueryTabSetup purchaseOrderQueryTab() {
    OrderQueryTabSetup t;
    t.tabCaption = QStringLiteral("采购订单查询");
    t.periodCaption = QStringLiteral("开单日期：");
    t.warehouseCaption = QStringLiteral("仓库：");
    t.keyCaption = QStringLiteral("单据号/备注/供货商信息：");
    t.uncheckName = QStringLiteral("btnUncheck");
    t.viewName = QStringLiteral("btnChaKan3");
    t.exitName = QStringLiteral("btnExit3");
    t.uncheckRight = {QStringLiteral("cggl"), 15};
    t.taxNeedsPriceRight = true;
    return t;
}

}  // namespace

TF_Cgd::TF_Cgd()
    : OrderDocumentForm(PurchaseOrderKind(), purchaseOrderQueryTab(), {ordersView(), linesView()}) {
    // The base constructor has finished by this point, so its button members can be copied. These
    // are second pointers to the same buttons, not further buttons to be deleted.
    btnUncheck = uncheckButton_;
    btnChaKan3 = viewButton_;
    btnExit3 = exitButton_;
}

void TF_Cgd::adjustQueryColumns() {
    // Index 0 is the first view given to the base, ordersView, whose detail grid is the one with
    // dj. Changing the order of the views in the constructor would aim this call at the wrong
    // grid. The discounted price would reveal the cost, so it follows the same right.
    Page()->DetailGrid(0)->SetColumnAllowed(QStringLiteral("dj"), RightShowCost);
}
