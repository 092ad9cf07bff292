/*
 * Sets up the shared invoice register windows for suppliers. One settings record holds the
 * captions, templates, class names, control names and callbacks, and the four constructors hand
 * that same record to their base classes. Each constructor also stores its object in a global
 * pointer, and three of these pointers are what the record's dialog callbacks pass to Form.
 */
#include "purchasing/purchase_invoice_form.h"

#include "common/login_state.h"
#include "documents/doc_print.h"
#include "purchasing/purchase_kinds.h"

TF_Fpcg* F_Fpcg = nullptr;
TF_Fpcg_Sele* F_Fpcg_Sele = nullptr;
TF_Fpcg_Js* F_Fpcg_Js = nullptr;
TF_Fpcg_Sele2* F_Fpcg_Sele2 = nullptr;

namespace {

const InvoiceRegisterSide& purchaseInvoiceSide() {
    // The lambda runs once, at the first call; later calls return the same object, so a reference
    // to it stays valid for the rest of the run.
    static const InvoiceRegisterSide s = [] {
        InvoiceRegisterSide s;
        // The address is stored, not a copy, so the object behind it has to outlive this record.
        s.data = &SupplierInvoiceParty();
        s.party = PurchaseReceiptKind().party;
        s.boxNames = {QStringLiteral("RzPanel_Ghs1"), QStringLiteral("cxGrid2Ghs"),
                      QStringLiteral("btnGhsOK"), QStringLiteral("btnGhsExit")};
        s.className = QStringLiteral("TF_Fpcg");
        s.caption = QStringLiteral("进货发票管理");
        // Index 0 is the management tab and index 1 the statistics tab; boxNamesOfTabs follows the
        // same order.
        s.tabCaptions[0] = QStringLiteral("进货发票管理");
        s.tabCaptions[1] = QStringLiteral("进货发票统计");
        s.boxNamesOfTabs[0] = QStringLiteral("tkey21");
        s.boxNamesOfTabs[1] = QStringLiteral("tkey");
        s.docPrefix = QStringLiteral("CJ");
        s.registerOnly = QStringLiteral("只能登记采购单的发票信息！");
        s.checkRight = 14;
        // The prefix of the number chooses the document: CJ previews a purchase receipt, CT a
        // purchase return. Any other number, such as a manual CP entry, opens nothing.
        s.preview = [](const QString& number, QWidget* parent) {
            if (number.startsWith(QLatin1String("CJ")))
                PreviewDocument(PurchaseReceiptKind(), number, QStringLiteral("2"), nullptr, parent);
            else if (number.startsWith(QLatin1String("CT")))
                PreviewDocument(PurchaseReturnKind(), number, QStringLiteral("2"), nullptr, parent);
        };
        s.detailTemplate = QStringLiteral("fpcgmxb.fr3");
        s.summaryTemplate = QStringLiteral("fpcghzb.fr3");
        s.statisticsTitle = QStringLiteral("进货发票统计");
        s.waitingDetailTitle = QStringLiteral("进货发票管理明细表");
        s.waitingSummaryTitle = QStringLiteral("进货发票管理汇总表");
        s.entryClass = QStringLiteral("TF_Fpcg_Sele");
        s.entryCaption = QStringLiteral("进货发票设置 ");
        s.entryAddTitle = QStringLiteral("增加进货发票");
        s.entryModifyTitle = QStringLiteral("修改进货发票");
        s.registrationClass = QStringLiteral("TF_Fpcg_Sele2");
        s.registrationCaption = QStringLiteral("采购发票设置");
        s.documentDateCaption = QStringLiteral("采购日期：");
        s.numberCaption = QStringLiteral("单据号：");
        s.recalcClass = QStringLiteral("TF_Fpcg_Js");
        s.recalcHint = QStringLiteral(
            "说明：本功能只用于期末应开发票金额与应开、已开金额不符时，\n重新计算各供货商的期末应开发票金额"
            "。");
        s.recalcDateName = QStringLiteral("ldate");
        s.recalcPartyName = QStringLiteral("lghs");
        s.dlgParty = QStringLiteral("lghs");
        s.dlgNumber = QStringLiteral("ldjh");
        s.dlgDue = QStringLiteral("lyfje");
        s.dlgDate = QStringLiteral("tdate");
        s.dlgAmount = QStringLiteral("tje");
        s.dlgDocDate = QStringLiteral("lcgrq");
        // The pointer is read when the callback runs, not when the record is built, so the record
        // can exist before its dialogs do.
        s.entryDialog = [] { return static_cast<FormBase*>(Form(F_Fpcg_Sele)); };
        s.registrationDialog = [] { return static_cast<FormBase*>(Form(F_Fpcg_Sele2)); };
        s.recalcDialog = [] { return static_cast<FormBase*>(Form(F_Fpcg_Js)); };
        return s;
    }();
    return s;
}

}  // namespace

TF_Fpcg::TF_Fpcg() : InvoiceRegisterForm(purchaseInvoiceSide()) {
    F_Fpcg = this;
}

TF_Fpcg_Sele::TF_Fpcg_Sele() : InvoiceEntryDialog(purchaseInvoiceSide()) {
    F_Fpcg_Sele = this;
}

TF_Fpcg_Js::TF_Fpcg_Js() : InvoiceRecalcDialog(purchaseInvoiceSide()) {
    F_Fpcg_Js = this;
}

TF_Fpcg_Sele2::TF_Fpcg_Sele2() : InvoiceRegistrationDialog(purchaseInvoiceSide()) {
    F_Fpcg_Sele2 = this;
}
