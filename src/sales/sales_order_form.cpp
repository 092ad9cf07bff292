/*
 * Assembles the sales order window from the order's kind, a query tab setup and two query views,
 * all handed to OrderDocumentForm. The first view lists checked orders, with a detail grid for the
 * lines of one order; the second lists single lines joined to their order's header. Each view
 * supplies its columns together with functions that build the SQL, so a field added to a grid must
 * also be returned by the matching statement. The order of the views in the constructor gives the
 * indexes that adjustQueryColumns() uses.
 */
#include "sales/sales_order_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "sales/sales_order_kinds.h"

TF_Spdd* F_Spdd = nullptr;

namespace {

using SK = QueryColumnKind;

// Columns of the detail grid under the orders list. The retail price ls_lsj is always listed here;
// adjustQueryColumns() decides whether it is seen.
std::vector<QueryColumn> orderLineColumns() {
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ls_dzl"), QStringLiteral("打折率"), 50},
        {QStringLiteral("ls_lsj"), QStringLiteral("零售价"), 70, SK::Amount},
        {QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, SK::Amount},
        {QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, SK::Qty, true},
        {QStringLiteral("ls_je"), QStringLiteral("金额"), 80, SK::Amount, true},
        {QStringLiteral("ls_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, SK::Amount},
        {QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, SK::Amount, true},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 90, SK::Amount, true},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ls_bz"), QStringLiteral("备注"), 100},
    };
}

QueryView salesOrdersView() {
    QueryView v;
    v.name = QStringLiteral("rDjb");
    v.caption = QStringLiteral("单据表");
    v.master.gridName = QStringLiteral("cxGrid31");
    v.master.queryName = QStringLiteral("Q_Cgd");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("ls_yfje"), QStringLiteral("应付金额"), 90, SK::Amount, true},
        {QStringLiteral("ls_sfje"), QStringLiteral("实付金额"), 90, SK::Amount, true},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 160},
    };
    // The text stops inside its where clause, so what OrderQueryConditions() returns has to
    // continue that clause before the sort is added. The joins are inner ones: an order whose
    // customer, warehouse or handler row is missing does not appear. Sorting by id puts the order
    // entered last on top, whatever its date.
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral(
                   "select f.*,c.ck_name,d.u_name,b.kh_name from jxc_xsd f,jxc_khxx b,jxc_ckxx c,"
                   "jxc_user d where f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and f.kh_sn=b.kh_sn and "
                   "f.ls_status=1 ") +
               OrderQueryConditions(f, QStringLiteral("f"), QStringLiteral("ls_xsrq"),
                                    QStringLiteral("f.gl_djh,f.ls_note,b.kh_name,b.kh_jm,b.kh_sn")) +
               QStringLiteral(" order by f.id desc");
    };
    v.detail.gridName = QStringLiteral("cxGrid32");
    v.detail.queryName = QStringLiteral("Q_Cgsp");
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = orderLineColumns();
    // Names and sizes come from the present goods record, so a renamed item shows its new name on
    // old orders too, and a line whose goods row is gone drops out. The extra field dj is the
    // price after discount: 100 at rate 0.9 gives 90. The grid's columns show ls_dj, the price
    // before it.
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral(
                   "select a.*,a.ls_dj*a.ls_dzl as dj,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                   "b.g_bz from jxc_xssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("LMsg");
    v.detailCaption = [](db::Query& order) {
        return QStringLiteral("单据的详细信息：") + order.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    v.exportCaption = QStringLiteral("销售订单");
    return v;
}

// One row for each order line, with the header's fields repeated on it. It has no detail grid,
// unlike the orders view.
QueryView salesOrderLinesView() {
    QueryView v;
    v.name = QStringLiteral("rMxb");
    v.caption = QStringLiteral("明细表");
    v.master.gridName = QStringLiteral("cxGrid33");
    v.master.queryName = QStringLiteral("Q_Cgsp2");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, SK::Amount},
        {QStringLiteral("ls_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("ls_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, SK::Amount},
        {QStringLiteral("ls_je"), QStringLiteral("金额"), 80, SK::Amount, true},
        {QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, SK::Amount, true},
        {QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, SK::Qty, true},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 90, SK::Amount, true},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 140},
    };
    // The lines of pending orders of the period too.
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral(
                   "select a.*,b.kh_name,c.ck_name,d.u_name,f.ls_xsrq,f.ls_kmmc,f.ls_checker,f.ls_chkrq,"
                   "f.ls_note,e.g_name,e.gg_name,e.color_name,e.g_sccs from jxc_xssp a,jxc_khxx b,"
                   "jxc_ckxx c,jxc_user d,jxc_goods e,jxc_xsd f where a.gl_djh=f.gl_djh and "
                   "f.kh_sn=b.kh_sn and f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and a.g_sn=e.g_sn ") +
               OrderQueryConditions(f, QStringLiteral("f"), QStringLiteral("ls_xsrq"),
                                    QStringLiteral("a.gl_djh,f.ls_note,b.kh_sn,b.kh_name,b.kh_jm")) +
               QStringLiteral(" order by a.gl_djh desc,a.id desc");
    };
    v.exportCaption = QStringLiteral("销售订单明细");
    return v;
}

OrderQueryTabSetup salesOrderQueryTab() {
    OrderQueryTabSetup t;
    t.tabCaption = QStringLiteral("销售订单查询");
    t.periodCaption = QStringLiteral("查询时间：");
    t.warehouseCaption = QStringLiteral("收货仓库：");
    t.keyCaption = QStringLiteral("单据号/备注/客户信息：");
    t.uncheckName = QStringLiteral("btn_UnChk");
    t.viewName = QStringLiteral("btn_Chakan3");
    t.exitName = QStringLiteral("btn_Exit3");
    // Cancelling a check has its own right, 17; checking an order is governed by right 16 in the
    // order's kind.
    t.uncheckRight = {QStringLiteral("xsgl"), 17};
    t.f2Searches = false;
    return t;
}

}  // namespace

// View 0 is the orders list and view 1 the lines list; swapping them would make
// adjustQueryColumns() address the wrong grids.
TF_Spdd::TF_Spdd()
    : OrderDocumentForm(SalesOrderKind(), salesOrderQueryTab(), {salesOrdersView(), salesOrderLinesView()}) {
    // These are second pointers to buttons the base class holds, copied once its constructor has
    // run. They own nothing, and would not follow if the base later replaced a button.
    btn_UnChk = uncheckButton_;
    btn_Chakan3 = viewButton_;
    btn_Exit3 = exitButton_;
}

// Shows or hides the retail price according to ParamLsj. As the views are set up here, only the
// detail grid of view 0 has an ls_lsj column; the HasColumn() test passes over the other two, and
// would pick the column up if it were added to them.
void TF_Spdd::adjustQueryColumns() {
    for (DataGrid* g : {Page()->MasterGrid(0), Page()->DetailGrid(0), Page()->MasterGrid(1)})
        if (g->HasColumn(QStringLiteral("ls_lsj")))
            g->SetColumnVisible(QStringLiteral("ls_lsj"), StrIsTrue(ParamLsj));
}
