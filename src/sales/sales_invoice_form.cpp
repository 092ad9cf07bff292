/*
 * Configures the shared invoice register and its three dialogs for sales. One InvoiceRegisterSide
 * carries the captions, control names, report templates and the customer as partner, and the four
 * constructors pass that same object to their base classes. The side in turn holds callbacks that
 * lead from the register to the dialogs. Each constructor also stores its window in the matching
 * global pointer, the one the callbacks go through.
 */
#include "sales/sales_invoice_form.h"

#include "common/login_state.h"
#include "documents/doc_print.h"
#include "sales/sale_kinds.h"

TF_Fpxs* F_Fpxs = nullptr;
TF_Fpxs_Sele* F_Fpxs_Sele = nullptr;
TF_Fpxs_Js* F_Fpxs_Js = nullptr;
TF_Fpxs_Sele2* F_Fpxs_Sele2 = nullptr;

namespace {

// Built once, on the first call, and kept until the program ends, so a reference to it stays valid
// for the lifetime of the windows.
const InvoiceRegisterSide& salesInvoiceSide() {
    static const InvoiceRegisterSide s = [] {
        InvoiceRegisterSide s;
        s.data = &CustomerInvoiceParty();
        s.party = CustomerParty();
        s.boxNames = {QStringLiteral("RzPanel_Kh"), QStringLiteral("cxGridKh"), QStringLiteral("btnKhOK"),
                      QStringLiteral("btnKhExit")};
        s.resolveTypedName = true;
        s.className = QStringLiteral("TF_Fpxs");
        s.caption = QStringLiteral("销售发票管理");
        s.tabCaptions[0] = QStringLiteral("销售发票管理");
        s.tabCaptions[1] = QStringLiteral("销售发票统计");
        s.boxNamesOfTabs[0] = QStringLiteral("tkey21");
        s.boxNamesOfTabs[1] = QStringLiteral("tKhName1");
        s.docPrefix = QStringLiteral("XS");
        s.registerOnly = QStringLiteral("只能登记销售单的发票信息！");
        s.checkRight = 15;
        // Opens a preview just for numbers beginning with XS or XT, compared case-sensitively.
        // Other numbers, such as manual entries with XP, are passed over without a message.
        s.preview = [](const QString& number, QWidget* parent) {
            if (number.startsWith(QLatin1String("XS")) || number.startsWith(QLatin1String("XT")))
                PreviewDocument(number, parent);
        };
        s.detailTemplate = QStringLiteral("fpxsmxb.fr3");
        s.summaryTemplate = QStringLiteral("fpxshzb.fr3");
        s.statisticsTitle = QStringLiteral("销售发票统计");
        s.waitingDetailTitle = QStringLiteral("待审核销售发票明细表");
        s.waitingSummaryTitle = QStringLiteral("未开发票汇总表");
        s.entryClass = QStringLiteral("TF_Fpxs_Sele");
        s.entryCaption = QStringLiteral("销售发票设置");
        s.entryAddTitle = QStringLiteral("增加销售发票");
        s.entryModifyTitle = QStringLiteral("修改销售发票");
        s.registrationClass = QStringLiteral("TF_Fpxs_Sele2");
        s.registrationCaption = QStringLiteral("销售发票设置");
        s.documentDateCaption = QStringLiteral("销售日期：");
        s.numberCaption = QStringLiteral("销售编号：");
        s.recalcClass = QStringLiteral("TF_Fpxs_Js");
        s.recalcHint = QStringLiteral(
            "说明：一般情况下不需要重新计算，本功能只用于期末应开发票金额\n与应开、已开金额不符时，重新计算各"
            "客户的"
            "期末应开发票金额。");
        s.recalcDateName = QStringLiteral("ksrq");
        s.recalcPartyName = QStringLiteral("ghsname");
        s.dlgParty = QStringLiteral("ghs_name");
        s.dlgNumber = QStringLiteral("gldjh");
        s.dlgDue = QStringLiteral("yfye");
        s.dlgDate = QStringLiteral("dateCg");
        s.dlgAmount = QStringLiteral("tkpje");
        s.dlgDocDate = QStringLiteral("fp_rq");
        // Form() runs when the callback is used, not while the side is being built. This matters
        // because each dialog's constructor calls salesInvoiceSide() itself, and entering a static
        // again during its own initialisation is undefined behaviour.
        s.entryDialog = [] { return static_cast<FormBase*>(Form(F_Fpxs_Sele)); };
        s.registrationDialog = [] { return static_cast<FormBase*>(Form(F_Fpxs_Sele2)); };
        s.recalcDialog = [] { return static_cast<FormBase*>(Form(F_Fpxs_Js)); };
        return s;
    }();
    return s;
}

}  // namespace

// The global is set after the base constructor has finished, so code running inside that
// constructor cannot yet reach the window through F_Fpxs. The three dialogs below follow the same
// order.
TF_Fpxs::TF_Fpxs() : InvoiceRegisterForm(salesInvoiceSide()) {
    F_Fpxs = this;
}

TF_Fpxs_Sele::TF_Fpxs_Sele() : InvoiceEntryDialog(salesInvoiceSide()) {
    F_Fpxs_Sele = this;
}

TF_Fpxs_Js::TF_Fpxs_Js() : InvoiceRecalcDialog(salesInvoiceSide()) {
    F_Fpxs_Js = this;
}

TF_Fpxs_Sele2::TF_Fpxs_Sele2() : InvoiceRegistrationDialog(salesInvoiceSide()) {
    F_Fpxs_Sele2 = this;
}
