/*
 * Describes the customer side of the party desk window and hands it to PartyDeskForm, whose
 * constructor receives control names, captions, document tables, the line query and the rights
 * checks in one PartyDeskSide. The form class itself adds only the global pointer to the window.
 */
#include "sales/customer_desk_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/doc_print.h"
#include "sales/sale_kinds.h"

TF_Khzhgl* F_Khzhgl = nullptr;

namespace {

PartyDeskSide customerDeskSide() {
    PartyDeskSide s;
    s.party = CustomerParty();
    s.names = {"TF_Khzhgl", "RzPanelKh", "cxGridKhView", "btnKhOK", "btnKhExit", "kh_name",
               "kh_lxr",    "kh_tele",   "kh_address",   "ysje",    "ssje",      "qkje",
               "cxGrid11",  "cxGrid12",  "cxGrid21",     "btnKhgl", "btnKhzw"};
    s.documents = {{{QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("ls"),
                     QStringLiteral("销售单")},
                    {QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("th"),
                     QStringLiteral("退货单")}}};
    // The posted rows: 金额 before tax and the price with tax as stored.
    s.linesSql = [](const QString& number) {
        // The aliases are the field names the desk works with, and the price columns below refer
        // to them. The inner join leaves out lines whose goods number is not in jxc_goods.
        return QStringLiteral(
                   "select a.g_sn,a.gl_sl as sl,a.gl_dj as dj,a.gl_zje as zje,a.gl_tax as tax,a.gl_je as je,"
                   "a.gl_taxdj as taxdj,a.gl_taxje as taxje,b.g_name,b.dw_name from jxc_goodslist a,"
                   "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(number));
    };
    s.preview = [](const QString& number, QWidget* parent) { PreviewDocument(number, parent); };
    s.captions = {QStringLiteral("应收金额："), QStringLiteral("实收金额："), QStringLiteral("欠款金额："),
                  QStringLiteral("销售/退货/付款记录"), QStringLiteral("客户销售情况")};
    s.columns = {"fktype", "kh", "kh_note", "jxc_khlx"};
    // The return type is written out because the lambda would otherwise return a copy instead of
    // the data module's own query.
    s.contactsQuery = []() -> db::Query& { return F_DataModule->Q_Khlx; };
    s.windows = {"TF_Khgl", "TF_WlzwKh", "TF_Khlx_Add", "TF_Khlx_Modi"};
    s.priceColumns = {QStringLiteral("dj"),    QStringLiteral("je"),    QStringLiteral("tax"),
                      QStringLiteral("taxdj"), QStringLiteral("taxje"), QStringLiteral("zje")};
    // Passed as functions, so the right and the tax setting are read when asked for, not when the
    // window is created.
    s.priceRight = [] { return RightShowSalePrice; };
    s.taxColumns = [] { return StrIsTrue(ParamHs); };
    return s;
}

}  // namespace

TF_Khzhgl::TF_Khzhgl() : PartyDeskForm(customerDeskSide()) {
    F_Khzhgl = this;
}
