#include "sales/sales_order_import_form.h"

#include "common/data_module.h"
#include "documents/doc_window_kind.h"
#include "sales/sales_order_kinds.h"

TF_Spxs_ImportDD* F_Spxs_ImportDD = nullptr;

namespace {

QueryView salesOrderImportView() {
    using K = QueryColumnKind;
    QueryView v;
    v.name = QStringLiteral("rbOrders");
    v.caption = QStringLiteral("销售订单");
    v.master.gridName = QStringLiteral("cxGrid1");
    v.master.queryName = QStringLiteral("Q_Cgd");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("ls_yfje"), QStringLiteral("应收金额"), 90, K::Amount, true},
        {QStringLiteral("ls_sfje"), QStringLiteral("实收金额"), 90, K::Amount, true},
        {QStringLiteral("ls_yhje"), QStringLiteral("优惠金额"), 80, K::Amount},
        {QStringLiteral("qkje"), QStringLiteral("欠款金额"), 80, K::Amount},
        {QStringLiteral("ls_kmmc"), QStringLiteral("付款方式"), 80},
        {QStringLiteral("ls_yf"), QStringLiteral("运费"), 60, K::Amount},
        {QStringLiteral("ls_bzf"), QStringLiteral("包装费"), 60, K::Amount},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 80},
        {QStringLiteral("ls_qk"), QStringLiteral("已导入"), 50},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("订单号"), 100},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 140},
    };
    v.detail.gridName = QStringLiteral("cxGrid11");
    v.detail.queryName = QStringLiteral("Q_Cgsp2");
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("ls_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("ls_je"), QStringLiteral("金额"), 80, K::Amount, true},
        {QStringLiteral("ls_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 80, K::Amount, true},
        {QStringLiteral("ls_bz"), QStringLiteral("备注"), 100},
    };
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_xssp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("LMsg");
    v.detailCaption = [](db::Query& order) {
        return order.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               order.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    v.exportCaption = QStringLiteral("销售订单");
    return v;
}

OrderImportSetup salesOrderImport() {
    OrderImportSetup s;
    s.className = QStringLiteral("TF_Spxs_ImportDD");
    s.caption = QStringLiteral("导入销售订单");
    s.orderKind = &SalesOrderKind();
    QueryPageOptions& o = s.options;
    o.fromName = QStringLiteral("tdate1");
    o.toName = QStringLiteral("tdate2");
    o.periodCaption = QStringLiteral("开单日期：");
    o.allTimeFrom = QDate(2010, 1, 1);
    o.keyName = QStringLiteral("tkey");
    o.keyCaption = QStringLiteral("客户/单据号：");
    s.view = salesOrderImportView();
    s.okName = QStringLiteral("btn_OK3");
    s.exitName = QStringLiteral("btn_Exit");
    s.exitCaption = QStringLiteral("退出");
    s.size = QSize(1000, 620);
    s.selectFrom = QStringLiteral(
        "select a.*,a.ls_yfje-a.ls_sfje-coalesce(a.ls_yhje,0) as qkje,'' as ls_yf,'' as ls_bzf,"
        "'' as ls_yffs,b.kh_name,c.ck_name,d.u_name from jxc_xsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
        "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ls_status=1 ");
    s.dateColumn = QStringLiteral("ls_xsrq");
    s.openCondition = QStringLiteral(" and a.ls_qk=0 ");
    s.keyColumns = QStringLiteral("a.gl_djh,b.kh_name,b.kh_jm,b.kh_sn");
    s.orderBy = QStringLiteral(" order by a.id desc");
    s.orderQty = QStringLiteral("ls_sl");
    // Each line carries its order line's id (id3).
    s.linesInsert = [](const DocWindowKind& kind, const QString& issued) {
        return QStringLiteral(
                   "insert into %1 (%2,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ls_je,ls_tax,"
                   "ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_zsl,dw_name,g_sptm,ls_cbj,ls_zcb,ls_cbj2,g_zhxs,"
                   "ls_bz,gl_djh2,id3,t_scrq) select ?1,ls_dj,ls_sl,ls_zje,g_sn,?2,ls_dzl,ls_zhje,'',"
                   "ls_je,ls_tax,ls_taxdj,ls_taxje,ls_lsj,%3,ls_zsl,dw_name,g_sptm,ls_cbj,ls_zcb,"
                   "ls_cbj2,g_zhxs,ls_bz,gl_djh2,id2,t_scrq from jxc_xssp where gl_djh=?3 order by id")
            .arg(kind.lineTable, kind.key, issued);
    };
    return s;
}

}  // namespace

TF_Spxs_ImportDD::TF_Spxs_ImportDD() : OrderImportForm(salesOrderImport()) {}
