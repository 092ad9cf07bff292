/*
 * Builds the shared document form with the purchase receipt kind.
 */
#include "purchasing/purchase_receipt_form.h"

#include "purchasing/purchase_kinds.h"

TF_Cgjh* F_Cgjh = nullptr;

TF_Cgjh::TF_Cgjh() : DocumentForm(PurchaseReceiptKind()) {}
