/*
 * Confirms a purchase receipt's check; the global follows the newest dialog, and destroying an
 * older one leaves it.
 */
#include "purchasing/purchase_receipt_check.h"

#include "purchasing/purchase_kinds.h"

TF_Cgjh_Check* F_Cgjh_Check = nullptr;

TF_Cgjh_Check::TF_Cgjh_Check() : CheckConfirmDialog(QStringLiteral("TF_Cgjh_Check"), PurchaseReceiptKind()) {
    F_Cgjh_Check = this;
}

TF_Cgjh_Check::~TF_Cgjh_Check() {
    if (F_Cgjh_Check == this) F_Cgjh_Check = nullptr;
}
