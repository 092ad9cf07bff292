#include "purchasing/supplier_desk_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/doc_print.h"
#include "purchasing/purchase_kinds.h"

TF_GhsZhgl* F_GhsZhgl = nullptr;

namespace {

PartyDeskSide supplierDeskSide() {
    PartyDeskSide s;
    s.className = QStringLiteral("TF_GhsZhgl");
    s.caption = QStringLiteral("供货商管理");
    s.party = PurchaseReceiptKind().party;
    s.boxNames = {QStringLiteral("RzPanel_Ghs1"), QStringLiteral("cxGrid2Ghs"), QStringLiteral("btnGhsOK"),
                  QStringLiteral("btnGhsExit")};
    s.searchCaption = QStringLiteral("输入供货商名称或编号：");
    s.infoCaption = QStringLiteral("供货商信息");
    s.nameLabel = QStringLiteral("lghsname");
    s.nameCaption = QStringLiteral("供货商名称：");
    s.contactLabel = QStringLiteral("llxr");
    s.teleLabel = QStringLiteral("ltele");
    s.addressLabel = QStringLiteral("laddress");
    s.addressCaption = QStringLiteral("供货商地址：");
    s.dueLabel = QStringLiteral("wfyf");
    s.dueCaption = QStringLiteral("我方应付：");
    s.paidLabel = QStringLiteral("wfsf");
    s.paidCaption = QStringLiteral("我方实付：");
    s.owedLabel = QStringLiteral("wfqk");
    s.owedCaption = QStringLiteral("我方欠款：");
    s.docsGroup = QStringLiteral("采购/退货/付款记录");
    s.tab1Caption = QStringLiteral("供货商供货情况");
    s.docsGrid = QStringLiteral("cxGrid1");
    s.linesGrid = QStringLiteral("cxGrid2");
    s.contactsGrid = QStringLiteral("cxGrid3");
    s.dueColumnCaption = QStringLiteral("应付金额");
    s.paidColumnCaption = QStringLiteral("实付金额");
    s.typeField = QStringLiteral("zflx");
    s.documentsSql = [](const QString& code, const QString& binding) {
        return QStringLiteral(
                   "select * from (select a.j_sn as djh,a.j_yfje as yfje,a.j_sfje as sfje,'进货单' as zflx,"
                   "c.u_name,d.ck_name,b.ghs_sn,1 as dsort,a.id from jxc_jhd a,jxc_ghsxx b,jxc_user c,"
                   "jxc_ckxx d where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and "
                   "a.j_status=1%1 "
                   "union select a.gl_djh as djh,a.th_yfje as yfje,a.th_sfje as sfje,'退货单' as "
                   "zflx,c.u_name,"
                   "d.ck_name,b.ghs_sn,2 as dsort,a.id from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d "
                   "where "
                   "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1%1) DERIVEDTBL "
                   "where ghs_sn=%2 order by dsort,id")
            .arg(binding, SqlQuote(code));
    };
    s.linesSql = [](const QString& number) {
        if (number.startsWith(QLatin1String("CT")))
            return QStringLiteral(
                       "select a.g_sn,a.th_sl as sl,a.th_dj as dj,a.th_zje as zje,a.th_tax as tax,"
                       "a.th_je as je,a.th_taxdj as taxdj,a.th_taxje as taxje,b.g_name,b.dw_name from "
                       "jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
                .arg(SqlQuote(number));
        return QStringLiteral(
                   "select a.g_sn,a.jh_sl as sl,a.jh_dj as dj,a.jh_zje as zje,a.jh_tax as tax,"
                   "a.jh_je as je,a.jh_taxdj as taxdj,a.jh_taxje as taxje,b.g_name,b.dw_name from "
                   "jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=%1 order by a.id")
            .arg(SqlQuote(number));
    };
    s.preview = [](const QString& number, QWidget* parent) {
        PreviewDocument(number.startsWith(QLatin1String("CT")) ? PurchaseReturnKind() : PurchaseReceiptKind(),
                        number, QStringLiteral("2"), nullptr, parent);
    };
    s.ledgerType = QStringLiteral("ghs");
    s.priceColumns = {QStringLiteral("dj"), QStringLiteral("zje")};
    s.priceRight = [] { return RightShowCost; };
    s.taxColumns = [] { return StrIsTruePay(ParamHs, QStringLiteral("cj")); };
    s.noteColumn = QStringLiteral("ghs_note");
    s.contactsTable = QStringLiteral("jxc_ghslx");
    s.contactsQuery = []() -> db::Query& { return F_DataModule->Q_Ghslx; };
    s.contactAddWindow = QStringLiteral("TF_Ghslx_Add");
    s.contactModifyWindow = QStringLiteral("TF_Ghslx_Modi");
    s.listButton = QStringLiteral("btnGhsgl");
    s.listButtonCaption = QStringLiteral("供货商管理");
    s.listWindow = QStringLiteral("TF_Ghsgl");
    s.accountsButton = QStringLiteral("btnGhszw");
    s.accountsButtonCaption = QStringLiteral("供货商账务");
    s.accountsWindow = QStringLiteral("TF_WlzwGhs");
    return s;
}

}  // namespace

TF_GhsZhgl::TF_GhsZhgl() : PartyDeskForm(supplierDeskSide()) {
    F_GhsZhgl = this;
}
