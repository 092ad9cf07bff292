#include "purchasing/purchase_order_import_form.h"

#include "common/data_module.h"
#include "documents/doc_window_kind.h"
#include "purchasing/purchase_kinds.h"

TF_Cgjh_ImportDD* F_Cgjh_ImportDD = nullptr;

namespace {

QueryView orderView() {
    using K = QueryColumnKind;
    QueryView v;
    v.name = QStringLiteral("rbOrders");
    v.caption = QStringLiteral("采购订单");
    v.master.gridName = QStringLiteral("cxGrid3");
    v.master.queryName = QStringLiteral("Q_Cgd3");
    v.master.countField = QStringLiteral("ghs_name");
    v.master.columns = {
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
    };
    v.detail.gridName = QStringLiteral("cxGrid4");
    v.detail.queryName = QStringLiteral("Q_Cgsp3");
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 80},
        {QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("jh_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("jh_je"), QStringLiteral("金额"), 80, K::Amount, true},
        {QStringLiteral("jh_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("jh_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("jh_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 80, K::Amount, true},
    };
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_cgsp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("LMsg");
    v.detailCaption = [](db::Query& order) {
        return order.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               order.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    v.exportCaption = QStringLiteral("采购订单");
    return v;
}

OrderImportSetup purchaseOrderImport() {
    OrderImportSetup s;
    s.className = QStringLiteral("TF_Cgjh_ImportDD");
    s.caption = QStringLiteral("导入采购订单");
    s.orderKind = &PurchaseOrderKind();
    QueryPageOptions& o = s.options;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = QStringLiteral("开单日期：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("收货仓库：");
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = QStringLiteral("供货商/单据号：");
    s.view = orderView();
    s.okName = QStringLiteral("btnOK");
    s.exitName = QStringLiteral("btnExit");
    s.exitCaption = QStringLiteral("退出(Esc)");
    s.size = QSize(980, 600);
    s.selectFrom = QStringLiteral(
        "select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
        "where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ghs_sn=b.ghs_sn and a.j_status=1 ");
    s.dateColumn = QStringLiteral("j_jhrq");
    s.openCondition = QStringLiteral(" and a.j_qk=0 ");
    s.keyColumns = QStringLiteral("a.gl_djh,b.ghs_name,b.ghs_jm,b.ghs_sn");
    s.orderBy = QStringLiteral(" order by a.gl_djh desc,a.id desc");
    s.orderIsExternal = true;
    s.orderQty = QStringLiteral("jh_sl");
    // An order line checked before the lines carried their own id is linked by its row id.
    s.linesInsert = [](const DocWindowKind& kind, const QString& received) {
        const DocLineMap& l = kind.line;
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

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD() : OrderImportForm(purchaseOrderImport()) {}
