/*
 * Binds three line editors to their purchase document kinds; the constructors add nothing else to
 * the shared LineEditor base.
 */
#include "purchasing/purchase_line_editor.h"

#include "purchasing/purchase_kinds.h"

TF_Cgjh_Sele* F_Cgjh_Sele = nullptr;
TF_Cgd_Sele* F_Cgd_Sele = nullptr;
TF_Cgth_Sele* F_Cgth_Sele = nullptr;

TF_Cgjh_Sele::TF_Cgjh_Sele() : LineEditor(PurchaseReceiptKind()) {}

TF_Cgd_Sele::TF_Cgd_Sele() : LineEditor(PurchaseOrderKind()) {}

TF_Cgth_Sele::TF_Cgth_Sele() : LineEditor(PurchaseReturnKind()) {}
