#include "sales/customer_desk_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/doc_print.h"
#include "sales/sale_kinds.h"

TF_Khzhgl* F_Khzhgl = nullptr;

namespace {

PartyDeskSide customerDeskSide() {
    PartyDeskSide s;
    s.className = QStringLiteral("TF_Khzhgl");
    s.caption = QStringLiteral("客户管理");
    s.party = CustomerParty();
    s.boxNames = {QStringLiteral("RzPanelKh"), QStringLiteral("cxGridKhView"), QStringLiteral("btnKhOK"),
                  QStringLiteral("btnKhExit")};
    s.searchCaption = QStringLiteral("输入客户名称或编号：");
    s.infoCaption = QStringLiteral("客户信息");
    s.nameLabel = QStringLiteral("kh_name");
    s.nameCaption = QStringLiteral("客户名称：");
    s.contactLabel = QStringLiteral("kh_lxr");
    s.teleLabel = QStringLiteral("kh_tele");
    s.addressLabel = QStringLiteral("kh_address");
    s.addressCaption = QStringLiteral("客户地址：");
    s.dueLabel = QStringLiteral("ysje");
    s.dueCaption = QStringLiteral("应收金额：");
    s.paidLabel = QStringLiteral("ssje");
    s.paidCaption = QStringLiteral("实收金额：");
    s.owedLabel = QStringLiteral("qkje");
    s.owedCaption = QStringLiteral("欠款金额：");
    s.docsGroup = QStringLiteral("销售/退货/付款记录");
    s.tab1Caption = QStringLiteral("客户销售情况");
    s.docsGrid = QStringLiteral("cxGrid11");
    s.linesGrid = QStringLiteral("cxGrid12");
    s.contactsGrid = QStringLiteral("cxGrid21");
    s.dueColumnCaption = QStringLiteral("应付金额");
    s.paidColumnCaption = QStringLiteral("实付金额");
    s.typeField = QStringLiteral("fktype");
    s.documentsSql = [](const QString& code, const QString& binding) {
        return QStringLiteral(
                   "select * from (select a.gl_djh as djh,a.kh_sn,a.ls_yfje as yfje,a.ls_sfje as sfje,"
                   "'销售单' as fktype,c.u_name,d.ck_name,1 as dsort,a.id from jxc_lsxsd a,jxc_khxx b,"
                   "jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and "
                   "a.ls_status=1%1 union select a.gl_djh as djh,a.kh_sn,a.th_yfje as yfje,a.th_sfje as sfje,"
                   "'退货单' as fktype,c.u_name,d.ck_name,2 as dsort,a.id from jxc_xsthd a,jxc_khxx b,"
                   "jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and "
                   "a.th_status=1%1) DERIVEDTBL where kh_sn=%2 order by dsort,id")
            .arg(binding, SqlQuote(code));
    };
    // The posted rows: 金额 before tax and the price with tax as stored.
    s.linesSql = [](const QString& number) {
        return QStringLiteral(
                   "select a.g_sn,a.gl_sl as sl,a.gl_dj as dj,a.gl_zje as zje,a.gl_tax as tax,a.gl_je as je,"
                   "a.gl_taxdj as taxdj,a.gl_taxje as taxje,b.g_name,b.dw_name from jxc_goodslist a,"
                   "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(number));
    };
    s.preview = [](const QString& number, QWidget* parent) { PreviewDocument(number, parent); };
    s.ledgerType = QStringLiteral("kh");
    s.priceColumns = {QStringLiteral("dj"),    QStringLiteral("je"),    QStringLiteral("tax"),
                      QStringLiteral("taxdj"), QStringLiteral("taxje"), QStringLiteral("zje")};
    s.priceRight = [] { return RightShowSalePrice; };
    s.taxColumns = [] { return StrIsTrue(ParamHs); };
    s.noteColumn = QStringLiteral("kh_note");
    s.contactsTable = QStringLiteral("jxc_khlx");
    s.contactsQuery = []() -> db::Query& { return F_DataModule->Q_Khlx; };
    s.contactAddWindow = QStringLiteral("TF_Khlx_Add");
    s.contactModifyWindow = QStringLiteral("TF_Khlx_Modi");
    s.listButton = QStringLiteral("btnKhgl");
    s.listButtonCaption = QStringLiteral("客户管理");
    s.listWindow = QStringLiteral("TF_Khgl");
    s.accountsButton = QStringLiteral("btnKhzw");
    s.accountsButtonCaption = QStringLiteral("客户账务");
    s.accountsWindow = QStringLiteral("TF_WlzwKh");
    return s;
}

}  // namespace

TF_Khzhgl::TF_Khzhgl() : PartyDeskForm(customerDeskSide()) {
    F_Khzhgl = this;
}
