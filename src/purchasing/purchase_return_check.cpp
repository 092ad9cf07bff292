/*
 * Confirms a purchase return's check; the global follows the newest dialog, and destroying an
 * older one leaves it.
 */
#include "purchasing/purchase_return_check.h"

#include "purchasing/purchase_kinds.h"

TF_Cgth_Check* F_Cgth_Check = nullptr;

TF_Cgth_Check::TF_Cgth_Check() : CheckConfirmDialog(QStringLiteral("TF_Cgth_Check"), PurchaseReturnKind()) {
    F_Cgth_Check = this;
}

TF_Cgth_Check::~TF_Cgth_Check() {
    if (F_Cgth_Check == this) F_Cgth_Check = nullptr;
}
