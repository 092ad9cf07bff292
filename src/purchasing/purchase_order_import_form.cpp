/*
 * Configures the shared import dialog that copies a checked purchase order into the document being
 * entered. The setup names the filter boxes, both grids and the buttons, supplies the select for
 * the orders, and gives a function that builds the insert for the lines. The target table and
 * columns come from the document kind passed to that function, while the source is the purchase
 * order line table.
 */
#include "purchasing/purchase_order_import_form.h"

#include "common/data_module.h"
#include "documents/doc_window_kind.h"
#include "purchasing/purchase_kinds.h"

TF_Cgjh_ImportDD* F_Cgjh_ImportDD = nullptr;

namespace {

OrderImportSetup purchaseOrderImport() {
    using K = QueryColumnKind;
    OrderImportSetup s;
    QueryPageOptions& o = s.options;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("收货仓库：");
    o.keyName = QStringLiteral("tKey3");
    s.orders = {QStringLiteral("cxGrid3"),
                QStringLiteral("Q_Cgd3"),
                {
                    {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
                    {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                    {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 90},
                    {QStringLiteral("ck_name"), QStringLiteral("入库仓库"), 90},
                    {QStringLiteral("j_yfje"), QStringLiteral("订单金额"), 90, K::Amount, true},
                    {QStringLiteral("j_qk"), QStringLiteral("已导入"), 50},
                    {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
                    {QStringLiteral("j_chkrq"), QStringLiteral("审核时间"), 90},
                    {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                    {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                    {QStringLiteral("j_note"), QStringLiteral("备注"), 140},
                },
                QStringLiteral("ghs_name")};
    s.lines = {QStringLiteral("cxGrid4"), QStringLiteral("Q_Cgsp3"), QStringLiteral("ck_name"),
               QStringLiteral("产品规格"), QStringLiteral("批准文号")};
    s.buttons = {QStringLiteral("btnOK"), QStringLiteral("btnExit"), QStringLiteral("退出(Esc)")};
    s.size = QSize(980, 600);
    // The text ends inside the where clause with a trailing space, so further conditions can
    // follow with "and" before the order by.
    s.selectFrom = QStringLiteral(
        "select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
        "where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ghs_sn=b.ghs_sn and a.j_status=1 ");
    s.orderBy = QStringLiteral(" order by a.gl_djh desc,a.id desc");
    s.orderIsExternal = true;
    // An order line checked before the lines carried their own id is linked by its row id.
    s.linesInsert = [](const DocWindowKind& kind, const QString& received) {
        const DocLineMap& l = kind.line;
        // The first two arg calls fill %1 to %9 and %10 to %18 with names from the kind, and the
        // last puts received into %19 as an SQL expression. Both column lists must keep the same
        // order, since values are matched by position. Of the bound values, ?1 goes to the
        // document key, ?2 to a_name and ?3 picks the order. A line with id2 empty and id 57 is
        // linked as 57.
        return QStringLiteral(
                   "insert into %1 (%2,%3,%4,%5,g_sn,a_name,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,"
                   "%18) select ?1,jh_dj,jh_sl,jh_zje,g_sn,?2,jh_je,jh_tax,jh_taxdj,jh_taxje,%19,jh_zsl,"
                   "dw_name,g_sptm,jh_dzl,jh_bz,gl_djh,coalesce(id2,id),t_scrq from jxc_cgsp where "
                   "gl_djh=?3 order by id")
            .arg(kind.lineTable, kind.key, l.price, l.qty, l.total, l.amount, l.taxRate, l.taxPrice,
                 l.taxAmount)
            .arg(l.received, l.baseQty, l.unit, l.barcode, l.discount, l.remark, l.orderLink, l.orderLineLink,
                 l.batchDate)
            .arg(received);
    };
    return s;
}

}  // namespace

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD()
    : OrderImportForm(QStringLiteral("TF_Cgjh_ImportDD"), PurchaseOrderKind(), purchaseOrderImport()) {}
