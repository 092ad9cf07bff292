/*
 * Sets up the window that copies a checked sales order into the document being entered. The setup
 * gives OrderImportForm the grids, the query that lists the orders, and a function that builds the
 * statement copying the chosen order's lines. The base class runs these; the order's tables are
 * written into the SQL, while the receiving table comes from the kind passed to that function.
 */
#include "sales/sales_order_import_form.h"

#include "common/data_module.h"
#include "documents/doc_window_kind.h"
#include "sales/sales_order_kinds.h"

TF_Spxs_ImportDD* F_Spxs_ImportDD = nullptr;

namespace {

OrderImportSetup salesOrderImport() {
    using K = QueryColumnKind;
    OrderImportSetup s;
    s.options.allTimeFrom = QDate(2010, 1, 1);
    s.options.keyName = QStringLiteral("tkey");
    s.orders = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_Cgd"),
                {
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
                },
                QStringLiteral("gl_djh")};
    s.lines = {QStringLiteral("cxGrid11"),
               QStringLiteral("Q_Cgsp2"),
               QStringLiteral("kh_name"),
               QStringLiteral("规格型号"),
               QStringLiteral("颜色"),
               60,
               true};
    s.buttons = {QStringLiteral("btn_OK3"), QStringLiteral("btn_Exit"), QStringLiteral("退出")};
    s.size = QSize(1000, 620);
    // qkje is what is still owed: 1000 due, 300 received and 50 discount leave 650. A null
    // discount counts as 0, since it would otherwise turn the whole result null. The freight,
    // packing and payer fields are returned as empty text because the grid has columns for them
    // while the order's kind maps none. The text ends within the where clause, leaving room for
    // further conditions.
    s.selectFrom = QStringLiteral(
        "select a.*,a.ls_yfje-a.ls_sfje-coalesce(a.ls_yhje,0) as qkje,'' as ls_yf,'' as ls_bzf,"
        "'' as ls_yffs,b.kh_name,c.ck_name,d.u_name from jxc_xsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
        "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ls_status=1 ");
    s.orderBy = QStringLiteral(" order by a.id desc");
    // Each line carries its order line's id (id3).
    s.linesInsert = [](const DocWindowKind& kind, const QString& issued) {
        // Both column lists are paired by position, so a field must be added at the same place in
        // each. ?1 is the receiving document's number, ?2 the operator and ?3 the order's number;
        // issued is an SQL expression put in for ls_cksl, not a bound value. id3 is filled from
        // id2, the column the order's kind names as its check link. t_zp is emptied instead of
        // copied, and sorting by id keeps the lines in their entry order.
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

// The kind passed here is the order's, the source of the copy.
TF_Spxs_ImportDD::TF_Spxs_ImportDD()
    : OrderImportForm(QStringLiteral("TF_Spxs_ImportDD"), SalesOrderKind(), salesOrderImport()) {}
