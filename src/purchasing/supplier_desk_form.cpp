/*
 * Configures the shared partner desk for suppliers: one function fills a PartyDeskSide with names,
 * tables, statements and callbacks, and the constructor hands it to PartyDeskForm. The callbacks
 * run later, so they read rights and settings at that moment.
 */
#include "purchasing/supplier_desk_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/doc_print.h"
#include "purchasing/purchase_kinds.h"

TF_GhsZhgl* F_GhsZhgl = nullptr;

namespace {

PartyDeskSide supplierDeskSide() {
    PartyDeskSide s;
    s.party = PurchaseReceiptKind().party;
    s.names = {"TF_GhsZhgl", "RzPanel_Ghs1", "cxGrid2Ghs", "btnGhsOK", "btnGhsExit", "lghsname",
               "llxr",       "ltele",        "laddress",   "wfyf",     "wfsf",       "wfqk",
               "cxGrid1",    "cxGrid2",      "cxGrid3",    "btnGhsgl", "btnGhszw"};
    s.documents = {
        {{QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("j"), QStringLiteral("进货单")},
         {QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("th"),
          QStringLiteral("退货单")}}};
    s.linesSql = [](const QString& number) {
        // The number's prefix picks the table: one starting with "CT" reads the return lines by
        // gl_djh, any other the receipt lines by j_sn. Both statements alias to the same names
        // (sl, dj, zje …), so one grid serves both.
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
    s.captions = {QStringLiteral("我方应付："), QStringLiteral("我方实付："), QStringLiteral("我方欠款："),
                  QStringLiteral("采购/退货/付款记录"), QStringLiteral("供货商供货情况")};
    s.columns = {"zflx", "ghs", "ghs_note", "jxc_ghslx"};
    // The explicit return type matters: without it the lambda would return a Query by value
    // instead of the data module's own.
    s.contactsQuery = []() -> db::Query& { return F_DataModule->Q_Ghslx; };
    s.windows = {"TF_Ghsgl", "TF_WlzwGhs", "TF_Ghslx_Add", "TF_Ghslx_Modi"};
    s.priceColumns = {QStringLiteral("dj"), QStringLiteral("zje")};
    // Asked on each call, so a right changed after the window was built still counts.
    s.priceRight = [] { return RightShowCost; };
    s.taxColumns = [] { return StrIsTruePay(ParamHs, QStringLiteral("cj")); };
    return s;
}

}  // namespace

TF_GhsZhgl::TF_GhsZhgl() : PartyDeskForm(supplierDeskSide()) {
    F_GhsZhgl = this;
}
